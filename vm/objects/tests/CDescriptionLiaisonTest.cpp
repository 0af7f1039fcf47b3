// Binding descriptions: the split of element paths, their standard form,
// the parse of a description under a root and the renaming of a source.
#include "vm/objects/CDescriptionLiaison.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vj {
namespace {

using Chemin = std::vector<std::pair<std::wstring, int>>;

Chemin chemin(const CDescriptionProprieteLiaison::STChemin& st) {
  Chemin c;
  for (int i = 0; i < st.nGetNbElement(); ++i) {
    c.emplace_back(st.tabNom[static_cast<std::size_t>(i)], st.tabOperateur[static_cast<std::size_t>(i)]);
  }
  return c;
}

Chemin decoupe(const wchar_t* psz, bool* pbOk = nullptr) {
  CDescriptionProprieteLiaison::STChemin st;
  const bool b = CDescriptionProprieteLiaison::__s_bDecoupeChaine(psz, st);
  if (pbOk != nullptr) *pbOk = b;
  return chemin(st);
}

TEST(CDescriptionLiaison, ChaqueSeparateurDonneSonOperateur) {
  EXPECT_EQ(decoupe(L"a.b..c:d::e[2]"),
            (Chemin{{L"a", 1}, {L"b", 1}, {L"c", 2}, {L"d", 3}, {L"e", 1}, {L"[2]", 4}, {L"", 0}}));
  EXPECT_EQ(decoupe(L"t[1][2].x"), (Chemin{{L"t", 1}, {L"[1]", 4}, {L"[2]", 4}, {L"x", 1}, {L"", 0}}));
  EXPECT_EQ(decoupe(L":a.b"), (Chemin{{L"a", 1}, {L"b", 1}, {L"", 0}}));
}

TEST(CDescriptionLiaison, LesGuillemetsProtegentLesSeparateurs) {
  EXPECT_EQ(decoupe(L"\"x.y\".z"), (Chemin{{L"x.y", 1}, {L"z", 1}, {L"", 0}}));
  // Two quoted parts: the quotes stay.
  EXPECT_EQ(decoupe(L"\"a\"\"b\".c"), (Chemin{{L"\"a\"\"b\"", 1}, {L"c", 1}, {L"", 0}}));
}

TEST(CDescriptionLiaison, UnElementVideFaitEchouer) {
  for (const wchar_t* psz : {L"a.", L".a", L"a::", L"a..b.", L"a.:b", L"::a", L"\"\".c", L"a.\"\""}) {
    bool b = true;
    EXPECT_TRUE(decoupe(psz, &b).empty()) << psz;
    EXPECT_FALSE(b) << psz;
  }
  bool b = false;
  EXPECT_EQ(decoupe(L"", &b), (Chemin{{L"", 0}}));
  EXPECT_TRUE(b);
  EXPECT_EQ(decoupe(nullptr, &b), (Chemin{{L"", 0}}));
  EXPECT_TRUE(b);
}

TEST(CDescriptionLiaison, AvecObjetLePremierElementEstLeNomDObjet) {
  CDescriptionProprieteLiaison cl;
  ASSERT_TRUE(cl.bDecoupeNomElement(L"Fen.Champ.Valeur"));
  EXPECT_EQ(cl.sGetNomObjet(), L"Fen");
  EXPECT_EQ(chemin(cl.stGetSource()), (Chemin{{L"Champ", 1}, {L"Valeur", 1}, {L"", 0}}));
  cl.ModifieSource(L"Fen.Champ.Valeur", 1);
  EXPECT_EQ(chemin(cl.stGetSource()), (Chemin{{L"Valeur", 1}, {L"", 0}}));
  cl.ModifieSource(L"x", 5);  // never past the terminator
  EXPECT_EQ(chemin(cl.stGetSource()), (Chemin{{L"", 0}}));

  ASSERT_TRUE(cl.bDecoupeNomElement(L""));
  EXPECT_EQ(cl.sGetNomObjet(), L"");
  EXPECT_EQ(chemin(cl.stGetSource()), (Chemin{{L"", 0}}));
}

TEST(CDescriptionLiaison, FormeStandardEtProfondeur) {
  struct {
    const wchar_t* psz;
    int nLongueur;
    const wchar_t* pszAttendu;
    int nProfondeur;
  } tab[] = {
      {L":a::b[1].c", -1, L"a.b[1].c", 3},
      {L"a..b:c", -1, L"a.b.c", 2},
      {L"abc", -1, L"abc", 0},
      {L"", -1, L"", -1},
      {nullptr, -1, L"", -1},
      {L"a.b.c", 0, L"", -1},
      {L"a.b.c", 3, L"a.b", 1},
  };
  for (const auto& c : tab) {
    std::wstring s;
    int n = 99;
    EXPECT_EQ(CDescriptionLiaison::__s_nStandardiseLiaison(c.psz, c.nLongueur, s, n),
              static_cast<int>(std::wstring(c.pszAttendu).size()));
    EXPECT_EQ(s, c.pszAttendu);
    EXPECT_EQ(n, c.nProfondeur);
  }
}

TEST(CDescriptionLiaison, LaRacineRetireSesElementsDesSources) {
  CDescriptionLiaison cl;
  ASSERT_TRUE(cl.bDeserialise(L"Root", L"Root.Member\tValeur\r\nOther.Member\tLibelle\topt\topt2\r\n"));
  ASSERT_EQ(cl.nGetNbPropriete(), 2);
  EXPECT_EQ(chemin(cl[0].stGetSource()), (Chemin{{L"Member", 1}, {L"", 0}}));
  EXPECT_EQ(chemin(cl[0].stGetCible()), (Chemin{{L"Valeur", 1}, {L"", 0}}));
  EXPECT_EQ(cl[0].sGetSource(), L"Root.Member");
  EXPECT_EQ(chemin(cl[1].stGetSource()), (Chemin{{L"Other", 1}, {L"Member", 1}, {L"", 0}}));
  // Case and accents aside.
  ASSERT_TRUE(cl.bDeserialise(L"r\u00e9f", L"REF.x\ty"));
  EXPECT_EQ(chemin(cl[0].stGetSource()), (Chemin{{L"x", 1}, {L"", 0}}));

  EXPECT_FALSE(cl.bDeserialise(L"Root", L"RootX.Member\tValeur"));
  EXPECT_FALSE(cl.bDeserialise(L"Root", L"Root.\tValeur"));
  EXPECT_FALSE(cl.bDeserialise(L"", L"a\tb.\r\n"));
}

TEST(CDescriptionLiaison, SansRacineLaSourceAUnNomDObjet) {
  CDescriptionLiaison cl;
  ASSERT_TRUE(cl.bDeserialise(nullptr, L"Client.Nom\t\r\nCompteur\tValeur"));
  ASSERT_EQ(cl.nGetNbPropriete(), 2);
  EXPECT_EQ(cl[0].sGetNomObjet(), L"Client");
  EXPECT_EQ(chemin(cl[0].stGetSource()), (Chemin{{L"Nom", 1}, {L"", 0}}));
  EXPECT_EQ(chemin(cl[0].stGetCible()), (Chemin{{L"", 0}}));
  EXPECT_EQ(cl[1].sGetNomObjet(), L"Compteur");
  // A new parse starts again from nothing.
  ASSERT_TRUE(cl.bDeserialise(nullptr, L""));
  EXPECT_EQ(cl.nGetNbPropriete(), 0);
}

TEST(CDescriptionLiaison, RenommageDuPrefixe) {
  EXPECT_EQ(CDescriptionLiaison::s_RenommeLiaisonSource(L"Win.Var.x", L"Win.Var", L"Win.Val"), L"Win.Val.x");
  EXPECT_EQ(CDescriptionLiaison::s_RenommeLiaisonSource(L"Win.Variable", L"Win.Var", L"Win.Val"), L"Win.Variable");
  EXPECT_EQ(CDescriptionLiaison::s_RenommeLiaisonSource(L"win::var", L"Win.Var", L"W.V"), L"W.V");
  EXPECT_EQ(CDescriptionLiaison::s_RenommeLiaisonSource(L"Win.Var", L"", L"X"), L"Win.Var");
}

}  // namespace
}  // namespace vj

// The column node: its value read from the current record of the bound
// item, its types, and the choice of a column for a key search.
#include "sql/expressions/COpColonne.h"

#include <gtest/gtest.h>

#include "tests/support/AccesDonneesScripte.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

class CNoeudColonneTest : public CTestArbresSQL {
 protected:
  void TearDown() override {
    m_clAcces.m_tabItems.clear();  // their values are the machine's blocks
    CTestArbresSQL::TearDown();
  }
  COpColonne* Colonne(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice = -1) {
    return Tient(new COpColonne(new CColonne(pszTable, pszColonne, nIndice, nullptr, nullptr), &m_clCommande));
  }
  CAccesDonneesScripte m_clAcces{L"CLIENT"};
};

TEST_F(CNoeudColonneTest, AnIndexCountedFromOneReadsTheElementCountedFromZero) {
  CItemDataScripte* pi = m_clAcces.Ajoute(L"TEL", 4);
  pi->m_tabValeurs = {AnyEntier32(100), AnyEntier32(1), AnyEntier32(2)};
  COpColonne* pclIndice = Colonne(L"", L"TEL", 2);
  COpColonne* pclTout = Colonne(L"", L"TEL");
  EXPECT_FALSE(pclIndice->bEvalue());
  EXPECT_EQ(pclIndice->pclGetValeur(), nullptr);  // unbound: no value
  pclIndice->xpiInitItemData(&m_clAcces);
  pclTout->xpiInitItemData(&m_clAcces);
  EXPECT_TRUE(pclIndice->bEvalue());
  EXPECT_EQ(test::Lit<i32>(Evalue(pclIndice)), 2);
  EXPECT_EQ(pi->m_nDernierElement, 1);
  EXPECT_EQ(test::Lit<i32>(Evalue(pclTout)), 100);
  EXPECT_EQ(pi->m_nDernierElement, -1);
  EXPECT_EQ(pi->m_nDernieresOptions, 0u);
  // An enumerated value is read with option 32.
  pclTout->SetFlagsA(pclTout->byGetFlagsA() | COpExpression::kA_VALEUR_ENUMEREE);
  Evalue(pclTout);
  EXPECT_EQ(pi->m_nDernieresOptions, 32u);
  // The binding set the access's alias in the query.
  EXPECT_EQ(m_clAcces.m_sAlias, L"");
}

TEST_F(CNoeudColonneTest, OutsideItsFileTheValueIsNull) {
  CItemDataScripte* pi = m_clAcces.Ajoute(L"NOM", 2);
  pi->m_tabValeurs = {AnyTexte(L"Durand")};
  COpColonne* pcl = Colonne(L"CLIENT", L"NOM");
  pcl->xpiInitItemData(&m_clAcces);
  ASSERT_NE(pcl->pclGetValeur(), nullptr);
  EXPECT_FALSE(pcl->pclGetValeur()->bEstNull());
  m_clAcces.m_bEnDehors = true;
  EXPECT_TRUE(pcl->pclGetValeur()->bEstNull());
}

TEST_F(CNoeudColonneTest, AnOuterColumnPrintsAsItsCurrentValueForAnInnerAccess) {
  CItemDataScripte* pi = m_clAcces.Ajoute(L"NOM", 2);
  pi->m_tabValeurs = {AnyTexte(L"d'Arc")};
  CItemDataScripte* piNum = m_clAcces.Ajoute(L"NUM", 4);
  piNum->m_tabValeurs = {AnyEntier32(12)};
  COpColonne* pcl = Colonne(L"CLIENT", L"NOM");
  COpColonne* pclNum = Colonne(L"", L"NUM");
  pcl->xpiInitItemData(&m_clAcces);
  pclNum->xpiInitItemData(&m_clAcces);
  CAccesDonneesScripte clInterne(L"LIGNE");
  CXYString<wchar_t> s;
  ASSERT_TRUE(pcl->vbGetSQL(&s, &clInterne));
  ASSERT_TRUE(pclNum->vbGetSQL(&s, &clInterne));
  EXPECT_STREQ(s.pszGet(), L"'d''Arc' 12 ");
  CXYString<wchar_t> s2;
  ASSERT_TRUE(pcl->vbGetSQL(&s2, &m_clAcces));
  ASSERT_TRUE(pcl->vbGetSQL(&s2, nullptr));
  EXPECT_STREQ(s2.pszGet(), L"CLIENT.NOM CLIENT.NOM ");
}

TEST_F(CNoeudColonneTest, BoundItemsTypeTheNodeWithAutomaticIdentifiersAsIntegers) {
  const struct {
    u32 eAnalyse;
    u32 eNoeud;
  } tab[] = {{24, 25}, {33, 5}, {38, 5}, {8, 9}, {10, 2}, {29, 2}, {13, 7}, {18, 30}, {40, 39}, {4, 4}, {41, 41}};
  for (const auto& c : tab) {
    EXPECT_EQ(COpColonne::s_eTypeNoeud(c.eAnalyse), c.eNoeud) << c.eAnalyse;
  }
  m_clAcces.Ajoute(L"ID8", 24);
  m_clAcces.Ajoute(L"ID4", 38);
  COpColonne* pcl8 = Colonne(L"", L"ID8");
  COpColonne* pcl4 = Colonne(L"", L"ID4");
  pcl8->xpiInitItemData(&m_clAcces);
  pcl4->xpiInitItemData(&m_clAcces);
  EXPECT_EQ(pcl8->eGetTypeQB(nullptr, nullptr, nullptr), 25u);
  EXPECT_EQ(pcl4->eGetTypeQB(nullptr, nullptr, nullptr), 5u);
  // Unbound and registered: the item access's type, not normalised.
  CCorrecteurScripte clCorrecteur(nullptr);
  m_clCommande.AjouteFrom(L"CLIENT");
  clCorrecteur.m_eType = 24;
  COpColonne* pclLiee = Colonne(L"CLIENT", L"ID");
  ASSERT_TRUE(pclLiee->bVerifie(&clCorrecteur, 0));
  EXPECT_EQ(pclLiee->eGetTypeQB(), 24u);
}

TEST_F(CNoeudColonneTest, TheBestColumnIsAnIdentifierThenAKeyAndNeverAMemoOverAnotherItem) {
  m_clAcces.Ajoute(L"AUTO", 24);
  m_clAcces.Ajoute(L"CLE", 4)->m_clItem.m_wCle = 1;
  m_clAcces.Ajoute(L"SIMPLE", 4);
  CItemDataScripte* piMemo = m_clAcces.Ajoute(L"MEMO", 2);
  piMemo->m_bMemo = true;
  piMemo->m_clItem.m_wCle = 1;
  COpColonne* pclAuto = Colonne(L"", L"AUTO");
  COpColonne* pclCle = Colonne(L"", L"CLE");
  COpColonne* pclSimple = Colonne(L"", L"SIMPLE");
  COpColonne* pclMemo = Colonne(L"", L"MEMO");
  COpColonne* pclAbsente = Colonne(L"", L"ABSENTE");
  const struct {
    COpColonne* a;
    COpColonne* b;
    COpColonne* pclAttendue;
  } tab[] = {
      {pclCle, pclAuto, pclAuto},     {pclAuto, pclCle, pclAuto},   {pclSimple, pclCle, pclCle},
      {pclCle, pclSimple, pclCle},    {pclMemo, pclSimple, pclSimple}, {pclSimple, pclMemo, pclSimple},
      {pclAbsente, pclSimple, pclSimple}, {pclSimple, pclAbsente, pclSimple}, {pclMemo, pclAbsente, pclMemo},
      {nullptr, pclMemo, pclMemo},    {pclMemo, nullptr, pclMemo},
  };
  for (const auto& c : tab) {
    EXPECT_EQ(COpColonne::sBestColonne(c.a, c.b, &m_clAcces), c.pclAttendue)
        << (c.a != nullptr ? c.a->vpszGetNomComplet() : L"-") << " " << (c.b != nullptr ? c.b->vpszGetNomComplet() : L"-");
  }
  // A comparison asks its operands, which answer for their own table only.
  COpColonne* pclAutre = Colonne(L"AUTRE", L"AUTO");
  COpColonne* pclIci = Colonne(L"CLIENT", L"CLE");
  COpExpression* pclEgal = Tient(Op(op::kEGAL, pclAutre, pclIci));
  EXPECT_EQ(pclEgal->pclGetBestColonne(&m_clAcces), pclIci);
}

TEST_F(CNoeudColonneTest, EqualColumnsHaveTheSameNameTableAndIndex) {
  EXPECT_TRUE(Colonne(L"T", L"C")->operator==(*Colonne(L"t", L"C")));
  EXPECT_FALSE(Colonne(L"T", L"C")->operator==(*Colonne(L"T", L"c")));
  EXPECT_FALSE(Colonne(L"T", L"C", 1)->operator==(*Colonne(L"T", L"C", 2)));
  COpColonne* pcl = Colonne(L"T", L"C", 2);
  COpExpression* pclCopie = Tient(pcl->Duplique(0, 0));
  EXPECT_TRUE(pclCopie->operator==(*pcl));
  const wchar_t* psz = nullptr;
  EXPECT_FALSE(Colonne(L"A", L"X")->vbJointureMultiFichier(&psz));
  EXPECT_FALSE(Colonne(L"a", L"Y")->vbJointureMultiFichier(&psz));
  EXPECT_TRUE(Colonne(L"B", L"Y")->vbJointureMultiFichier(&psz));
}

}  // namespace
}  // namespace vj::test

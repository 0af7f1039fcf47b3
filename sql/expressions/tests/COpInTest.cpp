// The IN node: its values compared in the tested expression's form, NULLs,
// trailing spaces, collation, decimals, lists given by a parameter, text,
// sort, enumerations and lists that change from row to row; and the
// splitting of one parameter's text into the values of a list.
#include "sql/expressions/COpIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "include/IEnumerationVM.h"
#include "include/IUnicodeManager.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpParametre.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/CParameterValueSet.h"
#include "util/containers/CHashTableBounce.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/EnumerationNommee.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/MachineCalculTest.h"
#include "util/strings/CXYString.h"

namespace vj::test {
namespace {

std::vector<std::wstring> Items(const wchar_t* psz) {
  CTSimpleArray<CAny*> tab;
  COpIn::_ExtraitListe(psz, &tab);
  std::vector<std::wstring> tabTextes;
  for (unsigned i = 0; i < tab.nGetNbElement(); ++i) {
    EXPECT_EQ(tab[i]->nGetTypeCode(), 110);
    CXYString<wchar_t> sItem;
    tab[i]->__nFillString(&sItem, nullptr);
    tabTextes.emplace_back(sItem.pszGet());
    delete tab[i];
  }
  return tabTextes;
}

class ListeIn : public CTestMachineCalcul {};

TEST_F(ListeIn, SeparatorsQuotesAndEmptyItems) {
  using V = std::vector<std::wstring>;
  const struct {
    const wchar_t* psz;
    V tab;
  } tab[] = {
      {L"a;b;c", V{L"a", L"b", L"c"}},
      {L"'x;y';z", V{L"x;y", L"z"}},
      {L"'a''b'", V{L"a'b"}},
      {L"'open", V{}},
      {L" a ", V{L"a "}},
      {L"a;'b;c'; d", V{L"a", L"b;c", L"d"}},
      {L"a\r\nb", V{L"a", L"b"}},
      {L"a\nb", V{L"a\nb"}},
      {L"", V{L""}},
      {L"a;", V{L"a", L""}},
      {L"a;;b", V{L"a", L"", L"b"}},
      {L"a\tb", V{L"a", L"b"}},
      {L" 'q' rest;z", V{L"q", L"z"}},
  };
  for (const auto& c : tab) EXPECT_EQ(Items(c.psz), c.tab) << c.psz;
}

TEST_F(ListeIn, TheEightBitFormGivesAnsiStrings) {
  CTSimpleArray<CAny*> tab;
  COpIn::_ExtraitListe("x;'y''z'", &tab);
  ASSERT_EQ(tab.nGetNbElement(), 2u);
  EXPECT_EQ(tab[0]->nGetTypeCode(), 18);
  EXPECT_STREQ(*static_cast<const char* const*>(tab[1]->pGetValeur()), "y'z");
  for (unsigned i = 0; i < tab.nGetNbElement(); ++i) delete tab[i];
}

class OrdreIn : public CTestArbresSQL {};

TEST_F(OrdreIn, ValuesSortByTheLanguageOrCollationAndANullNeverSortsFirst) {
  CAny clNull = AnyEntier32(0);
  clNull.SetNull(true);
  std::vector<COpExpression*> tab = {Tient(Lit(3)), Tient(Lit(clNull)), Tient(Lit(1)), Tient(Lit(2))};
  const CCmpOp cmp(nullptr, false);
  // A NULL never sorts before another value and every other value sorts
  // before it: an order strict enough for a sort (a NULL equivalent to 1
  // and to 2 would make 1 and 2 equivalent).
  for (COpExpression* a : tab) EXPECT_FALSE(cmp(tab[1], a));
  for (COpExpression* a : tab) EXPECT_EQ(cmp(a, tab[1]), a != tab[1]);
  EXPECT_TRUE(cmp(tab[2], tab[0]));
  EXPECT_FALSE(cmp(tab[0], tab[2]));
  std::stable_sort(tab.begin(), tab.end(), cmp);
  ASSERT_EQ(tab.size(), 4u);
  EXPECT_TRUE(tab[3]->pclGetValeur()->bEstNull());
  // Many NULLs among many values: every NULL last, the values in order
  // (a sort past its threshold for insertion, under the address sanitizer).
  std::vector<COpExpression*> tabLongue;
  for (int i = 0; i < 200; ++i) tabLongue.push_back(i % 3 == 0 ? Tient(Lit(clNull)) : Tient(Lit((i * 37) % 101)));
  std::sort(tabLongue.begin(), tabLongue.end(), cmp);
  const std::size_t nValeurs = 133;
  for (std::size_t i = 0; i < tabLongue.size(); ++i)
    EXPECT_EQ(tabLongue[i]->pclGetValeur()->bEstNull(), i >= nValeurs) << i;
  for (std::size_t i = 1; i < nValeurs; ++i) EXPECT_FALSE(cmp(tabLongue[i], tabLongue[i - 1])) << i;
  // By collation: a node without a collator in a statement without one
  // throws the collator's error.
  COpExpression* pclA = Tient(Lit(AnyTexte(L"b")));
  COpExpression* pclB = Tient(Lit(AnyTexte(L"\u00e0")));
  COpColonneTest* pclCol = Col(L"T.U", 39);
  Tient(pclCol);
  pclCol->m_piCollateur = m_piCollateur;
  EXPECT_TRUE(CCmpOp(pclCol, true)(pclB, pclA));
  EXPECT_FALSE(CCmpOp(pclCol, true)(pclA, pclB));
  COpColonneTest* pclSans = Col(L"T.V", 39);
  Tient(pclSans);
  EXPECT_EQ(nErreurDe([&] { CCmpOp(pclSans, true)(pclA, pclB); }), static_cast<unsigned>(ERRSQL_UNICODE));
}


class NoeudIn : public CTestArbresSQL {
 protected:
  // x IN (values) over the tested expression, the node held by the fixture.
  COpIn* In(COpExpression* pclTeste, std::initializer_list<COpExpression*> lst, bool bNon = false) {
    auto* pcl = Tient(new COpIn(pclTeste, bNon ? 1 : 0, &m_clCommande));
    for (COpExpression* v : lst) pcl->AjouteValeur(v);
    return pcl;
  }
  static int Verite(const CAny& cl) { return cl.bEstNull() ? -1 : *static_cast<const i32*>(cl.pGetValeur()); }
  static std::wstring Sql(COpExpression* pcl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
};

TEST_F(NoeudIn, EqualValuesMakeOneEntryAndNullsNeverMatch) {
  COpColonneTest* x = Col(L"T.X", 4);
  COpIn* pcl = In(x, {Lit(1), Lit(2), Lit(2)});
  x->m_clValeur = AnyEntier32(2);
  EXPECT_EQ(Verite(Evalue(pcl)), 1);
  EXPECT_EQ(pcl->nGetNbEntreesEnsemble(), 2u);

  // NOT IN (1, 2): NULL for a NULL tested value, true for 3, false for 1.
  COpColonneTest* y = Col(L"T.Y", 4);
  COpIn* pclNon = In(y, {Lit(1), Lit(2)}, true);
  const struct {
    bool bNull;
    int n;
    int nAttendu;
  } tab[] = {{true, 0, -1}, {false, 3, 1}, {false, 1, 0}};
  for (const auto& c : tab) {
    y->m_clValeur = AnyEntier32(c.n);
    y->m_clValeur.SetNull(c.bNull);
    EXPECT_EQ(Verite(Evalue(pclNon)), c.nAttendu) << c.n;
  }

  // A NULL in the list: x IN (1, NULL) false for 2, NOT IN true.
  COpColonneTest* z = Col(L"T.Z", 4);
  z->m_clValeur = AnyEntier32(2);
  EXPECT_EQ(Verite(Evalue(In(z, {Lit(1), LitNull()}))), 0);
  EXPECT_EQ(Verite(Evalue(In(Tient(z), {Lit(1), LitNull()}, true))), 1);
}

TEST_F(NoeudIn, APaddedTextColumnIgnoresTrailingSpacesOnBothSides) {
  COpColonneTest* x = Col(L"T.S", 2);
  x->m_nTailleEspaces = 10;
  COpIn* pcl = In(x, {LitTexte(L"abc")});
  x->m_clValeur = AnyTexte(CXYString<char>("abc "));
  EXPECT_EQ(Verite(Evalue(pcl)), 1);
  COpIn* pcl2 = In(Tient(x), {LitTexte(L"abc  ")});
  x->m_clValeur = AnyTexte(CXYString<char>("abc"));
  EXPECT_EQ(Verite(Evalue(pcl2)), 1);
  x->m_clValeur = AnyTexte(CXYString<char>("abd"));
  EXPECT_EQ(Verite(Evalue(pcl2)), 0);
}

TEST_F(NoeudIn, ACaseInsensitiveCollatorMatchesCaseVariants) {
  ILocale* piSansCasse = CUnicodeCharge::s_piManager()->piGetLocale("FR\tFR\t", nullptr, 0, 1);
  ASSERT_NE(piSansCasse, nullptr);
  {
    const struct {
      u16 wCle;  // the key type: 0 compares texts, 0x20 key forms
    } tab[] = {{0}, {0x20}};
    for (const auto& c : tab) {
      COpColonneTest* x = Col(L"T.U", 39);
      x->m_piCollateur = piSansCasse;
      x->m_wCle = c.wCle;
      COpIn* pcl = In(x, {Lit(AnyTexte(L"\u00c9t\u00e9")), Lit(AnyTexte(L"hiver"))});
      x->m_clValeur = AnyTexte(L"\u00e9T\u00c9");
      EXPECT_EQ(Verite(Evalue(pcl)), 1) << c.wCle;
      x->m_clValeur = AnyTexte(L"HIVER");
      EXPECT_EQ(Verite(Evalue(pcl)), 1) << c.wCle;
      x->m_clValeur = AnyTexte(L"printemps");
      EXPECT_EQ(Verite(Evalue(pcl)), 0) << c.wCle;
      EXPECT_NE(pcl->byGetFlagsB() & COpExpression::kB_UNICODE, 0);
    }
  }
  piSansCasse->Release();
}

TEST_F(NoeudIn, ADecimalBeyondTheColumnsPrecisionIsLeftOut) {
  COpColonneTest* x = Col(L"T.D", 41);
  x->SetParties(3, 2);
  COpIn* pcl = In(x, {LitTexte(L"1.234"), LitTexte(L"1.5"), LitTexte(L"99999999999")});
  x->m_clValeur = AnyTexte(CXYString<char>("1.50"));
  EXPECT_EQ(Verite(Evalue(pcl)), 1);
  EXPECT_EQ(pcl->nGetNbEntreesEnsemble(), 1u);
  x->m_clValeur = AnyTexte(CXYString<char>("1.23"));
  EXPECT_EQ(Verite(Evalue(pcl)), 0);
}

TEST_F(NoeudIn, AListThatNamesAColumnIsAnsweredRowByRow) {
  COpColonneTest* x = Col(L"T.X", 4);
  COpColonneTest* y = Col(L"T.Y", 4);
  COpIn* pcl = In(x, {y, Lit(1)});
  const struct {
    int x, y, nAttendu;
  } tab[] = {{5, 5, 1}, {5, 6, 0}, {6, 6, 1}, {1, 9, 1}};
  for (const auto& c : tab) {
    x->m_clValeur = AnyEntier32(c.x);
    y->m_clValeur = AnyEntier32(c.y);
    EXPECT_EQ(Verite(Evalue(pcl)), c.nAttendu) << c.x << " " << c.y;
  }
  EXPECT_EQ(pcl->nGetNbEntreesEnsemble(), 0u);
}

TEST_F(NoeudIn, OneParameterStandsForTheListItsTextHolds) {
  CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  CParameterValueSet clParametres;
  clParametres.Fixe(L"liste", AnyTexte(L"a;'b;c'; d"));
  COpExpression* pcl = new COpIn(Col(L"T.S", 2), 0, &m_clCommande);
  static_cast<COpIn*>(pcl)->AjouteValeur(new COpParametre(1, L"{liste}", kPARAM_SIMPLE, nullptr));
  pcl->dwAddRef();
  ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pcl, clParametres, &clErreur, 0));
  ASSERT_NE(pcl, nullptr);
  auto* pclIn = static_cast<COpIn*>(pcl);
  ASSERT_EQ(pclIn->nGetNbValeur(), 3u);
  const wchar_t* tab[] = {L"a", L"b;c", L"d"};
  for (unsigned i = 0; i < 3; ++i) {
    ASSERT_EQ(pclIn->pclGetValeurListe(i)->eGetOperateur(), op::kLITTERAL);
    CXYString<wchar_t> s;
    pclIn->pclGetValeurListe(i)->pclGetValeur()->__nFillString(&s, nullptr);
    EXPECT_STREQ(s.pszGet(), tab[i]);
  }
  pcl->dwRelease();

  // NULL, an empty text or no value: the condition leaves its parent, and
  // the drop is noted for the statements that write.
  CAny clNull = AnyTexte(L"x");
  clNull.SetNull(true);
  const CAny tabValeurs[] = {clNull, AnyTexte(L"")};
  for (const CAny& cl : tabValeurs) {
    CParameterValueSet clP;
    clP.Fixe(L"liste", cl);
    COpExpression* pclEt = Op(op::kET, Op(op::kEGAL, Col(L"T.A", 4), Lit(1)), nullptr);
    auto* pclListe = new COpIn(Col(L"T.S", 2), 0, &m_clCommande);
    pclListe->AjouteValeur(new COpParametre(1, L"{liste}", kPARAM_SIMPLE, nullptr));
    pclEt->SetOperande2(pclListe);
    pclEt->dwAddRef();
    ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pclEt, clP, &clErreur, 0));
    ASSERT_NE(pclEt, nullptr);
    EXPECT_EQ(pclEt->eGetOperateur(), op::kEGAL);
    EXPECT_EQ(clP.tabAbandons().size(), 1u);
    pclEt->dwRelease();
  }
  CParameterValueSet clSans;
  COpExpression* pclSeul = new COpIn(Col(L"T.S", 2), 0, &m_clCommande);
  static_cast<COpIn*>(pclSeul)->AjouteValeur(new COpParametre(1, L"{liste}", kPARAM_SIMPLE, nullptr));
  pclSeul->dwAddRef();
  ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pclSeul, clSans, &clErreur, 0));
  EXPECT_EQ(pclSeul, nullptr);
  EXPECT_EQ(clSans.tabAbandons().size(), 1u);
}

TEST_F(NoeudIn, NotInWritesItsValuesJoinedAndSortsOnce) {
  COpColonneTest* x = Col(L"T.X", 4);
  COpExpression* a = Lit(3);
  COpExpression* b = Lit(1);
  COpIn* pcl = In(x, {a, b}, true);
  EXPECT_EQ(Sql(pcl), Sql(x) + L"NOT " + L"IN" + L" (" + Sql(a) + L", " + Sql(b) + L") ");
  CXYString<wchar_t> sNorme;
  pcl->vxNormalize(&sNorme, nullptr);
  EXPECT_NE(std::wstring(sNorme.pszGet()).find(L" NOT IN ("), std::wstring::npos);

  pcl->SortTabValeur();
  EXPECT_EQ(pcl->pclGetValeurListe(0), b);
  EXPECT_EQ(pcl->pclGetValeurListe(1), a);
  EXPECT_NE(pcl->byGetFlagsB() & COpIn::kB_TRIE, 0);
  // Once sorted, the list is left as it is.
  unsigned int n1 = 1;
  unsigned int n2 = 2;
  std::swap(*pcl->vppclGetOperande(n1), *pcl->vppclGetOperande(n2));
  pcl->SortTabValeur();
  EXPECT_EQ(pcl->pclGetValeurListe(0), a);
  // The flag follows duplicates and copies.
  auto* pclDup = Tient(static_cast<COpIn*>(pcl->Duplique(0, 0)));
  EXPECT_NE(pclDup->byGetFlagsB() & COpIn::kB_TRIE, 0);
  EXPECT_TRUE(pclDup->operator==(*pcl));
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  auto* pclCopie = Tient(static_cast<COpIn*>(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0)));
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_NE(pclCopie->byGetFlagsB() & COpIn::kB_TRIE, 0);
  EXPECT_EQ(Sql(pclCopie), Sql(pcl));
  // IN and NOT IN of the same list are not equal.
  EXPECT_FALSE(In(Tient(x), {Lit(3), Lit(1)})->operator==(*pcl));
}

TEST_F(NoeudIn, EnumerationListsAreConvertedAndMarkedOnlyWhenAllValuesAreLiterals) {
  CEnumerationNommee clEnumeration(L"SAISON", {L"ETE", L"HIVER", L"AUTOMNE"});
  CSqlErreur clErreur;
  CCorrecteurSql clCorrecteur(&clErreur);
  COpColonneTest* x = Col(L"T.SAISON", 42);
  x->m_piEnumeration = &clEnumeration;
  COpExpression* a = LitTexte(L"HIVER");
  COpExpression* b = LitTexte(L"AUTOMNE");
  COpIn* pcl = In(x, {a, b});
  ASSERT_TRUE(pcl->bVerifie(&clCorrecteur, 0));
  EXPECT_NE(x->byGetFlagsA() & COpExpression::kA_VALEUR_ENUMEREE, 0);
  EXPECT_NE(a->byGetFlagsA() & COpExpression::kA_VALEUR_ENUMEREE, 0);
  long long n = 0;
  ASSERT_EQ(b->pclGetValeur()->nGetINT_64(&n), 0);
  EXPECT_EQ(n, 3);
  // A column among the values: nothing is marked.
  COpColonneTest* x2 = Col(L"T.SAISON", 42);
  x2->m_piEnumeration = &clEnumeration;
  COpColonneTest* y = Col(L"T.AUTRE", 42);
  y->m_piEnumeration = &clEnumeration;
  COpIn* pcl2 = In(x2, {LitTexte(L"ETE"), y});
  ASSERT_TRUE(pcl2->bVerifie(&clCorrecteur, 0));
  EXPECT_EQ(x2->byGetFlagsA() & COpExpression::kA_VALEUR_ENUMEREE, 0);
  // A name the enumeration does not know fails the check.
  COpColonneTest* x3 = Col(L"T.SAISON", 42);
  x3->m_piEnumeration = &clEnumeration;
  EXPECT_FALSE(In(x3, {LitTexte(L"PRINTEMPS")})->bVerifie(&clCorrecteur, 0));
  EXPECT_TRUE(clErreur.bErreurLevee());
}

// A node whose set holds far fewer values than its list (repeated values,
// NULLs, which the set leaves out) frees the set's values once the set is
// gone: walking the set to free them while it may still shrink would hash
// values already freed.
TEST_F(NoeudIn, ASetOfFewValuesForALongListIsFreedWhole) {
  for (const unsigned n : {17u, 40u, 200u}) {
    COpColonneTest* x = Col(L"T.X", 4);
    auto* pcl = new COpIn(x, 0, &m_clCommande);
    pcl->dwAddRef();
    for (unsigned i = 0; i < n; ++i) pcl->AjouteValeur(i % 3 == 0 ? LitNull() : Lit(static_cast<int>(i % 2)));
    x->m_clValeur = AnyEntier32(1);
    EXPECT_EQ(Verite(Evalue(pcl)), 1) << n;
    x->m_clValeur = AnyEntier32(2);
    EXPECT_EQ(Verite(Evalue(pcl)), 0) << n;
    pcl->dwRelease();
  }
}

}  // namespace
}  // namespace vj::test

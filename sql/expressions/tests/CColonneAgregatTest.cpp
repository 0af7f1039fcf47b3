// The item informations of aggregates as the engine reads them: the names
// of the aggregate and of its argument item, their kinds, types and
// default values, the separator of a string aggregation, the argument
// computed per source record, and copies for another context.
#include "sql/expressions/CColonneAgregat.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "include/IEnumInfoRubrique.h"

#include "sql/expressions/CExpEvaluable.h"
#include "sql/expressions/COpColonne.h"
#include "tests/support/AccesDonneesScripte.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/EnumColonnesSortie.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

// Passed to Agregat as the kind, together with a second operand whose constant is the separator.
constexpr int kSTRING_AGG = 136;

// The text "%p" gives for an address.
std::wstring Adresse(const void* p) {
  wchar_t sz[40];
  // The expected aliases end with this text, so it has to be formatted just as the aliases' own
  // addresses are. Forty characters are ample for a 64-bit address.
  std::swprintf(sz, 40, L"%p", p);
  return sz;
}

// Builds aggregates over small expression trees and keeps one counted reference on each until
// TearDown, so that a test can hold several at once and compare their names, which contain their
// addresses.
class CColonneAgregatTest : public CTestArbresSQL {
 protected:
  // Gives back one reference per entry, the one taken when it was pushed, and does so before the
  // base class tears down its own part.
  void TearDown() override {
    for (IInfoRubrique* pi : m_tabInfos) pi->dwRelease();
    m_tabInfos.clear();
    CTestArbresSQL::TearDown();
  }
  // The new column is not held yet: it goes to Agregat, Op or Tient. An nIndice of -1 stands for a
  // column without an index.
  COpColonne* Colonne(const wchar_t* pszColonne, int nIndice = -1, const wchar_t* pszTable = L"T") {
    return new COpColonne(new CColonne(pszTable, pszColonne, nIndice, nullptr, nullptr), &m_clCommande);
  }
  // The aggregate, held by the test as the statement holds it. The
  // argument and second operand stay the test's.
  CColonneAgregat* Agregat(int eKind, COpExpression* pclArgument, COpExpression* pclSecond = nullptr,
                           const wchar_t* pszAlias = nullptr) {
    // The operands are held before the aggregate is built on them. Either may be null, as for a
    // count without argument.
    if (pclArgument != nullptr) Tient(pclArgument);
    if (pclSecond != nullptr) Tient(pclSecond);
    auto* pcl = new CColonneAgregat(eKind, pclArgument, pclSecond, pszAlias);
    // This reference is the one TearDown releases.
    pcl->dwAddRef();
    m_tabInfos.push_back(pcl);
    return pcl;
  }
  // Whatever is pushed here must carry a reference of its own, or TearDown would release one that
  // belongs to another holder.
  std::vector<IInfoRubrique*> m_tabInfos;
};

// The alias is the column's name, its index when it has one, then the address of the argument
// object. The address keeps two arguments over one column apart, and the aggregate answers with
// its argument's alias and index.
TEST_F(CColonneAgregatTest, TheArgumentItemIsNamedByTheColumnItsIndexAndItsAddress) {
  struct Cas {
    int nIndice;
    const wchar_t* pszDebut;
  };
  for (const Cas& c : {Cas{2, L"C_2_"}, Cas{-1, L"C_"}}) {
    CColonneAgregat* pcl = Agregat(op::kCOUNT, Colonne(L"C", c.nIndice));
    CColonneCalcAgregat* pclArgument = pcl->pclGetColonneCalc();
    ASSERT_NE(pclArgument, nullptr);
    const std::wstring sAttendu = c.pszDebut + Adresse(pclArgument);
    EXPECT_EQ(std::wstring(pclArgument->pszGetNomRubrique()), sAttendu);
    EXPECT_EQ(std::wstring(pcl->pszGetAliasColInterne()), sAttendu);
    EXPECT_EQ(pclArgument->eGetTypeRubrique(), IInfoRubrique::kRUBRIQUE_NORMALE);
    EXPECT_EQ(pclArgument->nGetIndice(), c.nIndice);
    EXPECT_EQ(pcl->nGetIndice(), c.nIndice);
    EXPECT_EQ(std::wstring(pclArgument->pszGetNomRubriqueOriginale()), L"C");
    EXPECT_EQ(std::wstring(pclArgument->pszGetNomFichier()), L"T");
  }
  // A long name is cut at the alias's room.
  const std::wstring sLong(300, L'C');
  // With 300 letters the name alone fills the 256 characters kept, so neither the underscore nor
  // the address is left in this alias.
  CColonneAgregat* pcl = Agregat(op::kCOUNT, Colonne(sLong.c_str()));
  EXPECT_EQ(std::wstring(pcl->pszGetAliasColInterne()), sLong.substr(0, 256));
}

TEST_F(CColonneAgregatTest, AnAggregateIsNamedByItsAliasElseByAGeneratedTextBeginningWithALineBreak) {
  CColonneAgregat* pclNomme = Agregat(op::kSUM, Colonne(L"C"), nullptr, L"TOTAL");
  EXPECT_EQ(std::wstring(pclNomme->pszGetNomRubrique()), L"TOTAL");
  EXPECT_EQ(std::wstring(pclNomme->vpszGetNomAlias()), L"TOTAL");
  CColonneAgregat* pcl = Agregat(op::kSUM, Colonne(L"C"));
  // The address here is the aggregate's own, whereas the internal alias carries that of its
  // argument.
  EXPECT_EQ(std::wstring(pcl->pszGetNomRubrique()), L"\r\nCOLONNEAGREGAT" + Adresse(pcl));
  EXPECT_EQ(pcl->eGetTypeRubrique(), IInfoRubrique::kRUBRIQUE_AGREGAT);
  EXPECT_EQ(pcl->piGetColonneAgregat(), pcl);
  EXPECT_EQ(pcl->eGetOpExpression(), op::kSUM);
  EXPECT_EQ(std::wstring(pcl->pszGetNomFichier()), L"");
  // A long alias is cut at its room.
  const std::wstring sLong(300, L'A');
  // The argument may be null here, since the name comes from the alias alone.
  EXPECT_EQ(std::wcslen(Agregat(op::kSUM, nullptr, nullptr, sLong.c_str())->pszGetNomRubrique()), 256u);
}

// Once C stands inside an addition, the argument no longer answers with that column's name, file
// or index: its original name is its generated alias, its file is empty and its index is -1.
TEST_F(CColonneAgregatTest, AnArgumentOverAnExpressionIsAComputedItemUnderAnInternalAlias) {
  CColonneAgregat* pcl = Agregat(op::kSUM, Op(op::kPLUS, Colonne(L"C"), Lit(1)));
  CColonneCalcAgregat* pclArgument = pcl->pclGetColonneCalc();
  EXPECT_EQ(pclArgument->eGetTypeRubrique(), IInfoRubrique::kRUBRIQUE_VALUEE);
  EXPECT_EQ(std::wstring(pclArgument->pszGetNomRubrique()), L"\r\nCOLONNECALCAGREGAT" + Adresse(pclArgument));
  EXPECT_EQ(std::wstring(pclArgument->pszGetNomRubriqueOriginale()), pclArgument->pszGetNomRubrique());
  EXPECT_EQ(std::wstring(pclArgument->pszGetNomFichier()), L"");
  EXPECT_EQ(pclArgument->nGetIndice(), -1);
  EXPECT_EQ(pcl->nGetIndice(), -1);
  // The argument is not an aggregate itself: it gives null and -1 where the aggregate gives itself
  // and its kind.
  EXPECT_EQ(pclArgument->piGetColonneAgregat(), nullptr);
  EXPECT_EQ(pclArgument->eGetOpExpression(), -1);
}

TEST_F(CColonneAgregatTest, WithoutArgumentAnAggregateIsAFourByteIntegerDefaultingToZero) {
  CColonneAgregat* pcl = Agregat(op::kCOUNT, nullptr);
  // A null access will do here, as there is no argument whose type would have to be looked up in
  // it.
  EXPECT_EQ(pcl->eGetTypeQB(nullptr), 5);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr), m_clQBUtil.nQB6PhysicalItemSize(5, 20, 38));
  EXPECT_EQ(pcl->pszGetAliasColInterne(), nullptr);
  EXPECT_EQ(pcl->pclGetStringAggParameter(), nullptr);
  EXPECT_EQ(pcl->pszGetUnicodeLocale(nullptr), nullptr);
  // 11 and 12 are arbitrary marks: finding them again shows that the call leaves both outputs
  // untouched when there is no argument.
  int nEntiers = 11;
  int nDecimales = 12;
  pcl->GetIntegerAndDecimalPart(nullptr, &nEntiers, &nDecimales);
  EXPECT_EQ(nEntiers, 11);
  EXPECT_EQ(nDecimales, 12);
  // Both overloads must agree on a zero of type 8, a signed integer of four bytes, that is not
  // null.
  for (const CAny& cl : {pcl->clGetValeurDefaut(nullptr), pcl->clGetValeurDefaut()}) {
    EXPECT_EQ(cl.nGetTypeCode(), 8);
    EXPECT_FALSE(cl.bEstNull());
    EXPECT_EQ(test::Lit<i32>(cl), 0);
  }
  EXPECT_EQ(pcl->pclGetValeurDefaut(), nullptr);
  EXPECT_EQ(pcl->eGetOption(), 1);
  EXPECT_FALSE(pcl->vbIsInvisible());
  EXPECT_EQ(pcl->piGetNewColonneCalcule(nullptr), nullptr);
}

// The separator is read from the second operand, here a wide literal compared as ANSI text; an
// aggregate built without that operand gives null.
TEST_F(CColonneAgregatTest, AStringAggregationsSeparatorIsItsSecondOperandsConstant) {
  CColonneAgregat* pcl = Agregat(kSTRING_AGG, Colonne(L"NOM"), LitTexte(L", "));
  const CAny* pclSeparateur = pcl->pclGetStringAggParameter();
  ASSERT_NE(pclSeparateur, nullptr);
  EXPECT_EQ(ChaineA(*pclSeparateur), CXYString<char>(", "));
  EXPECT_EQ(Agregat(op::kMAX, Colonne(L"NOM"))->pclGetStringAggParameter(), nullptr);
}

TEST_F(CColonneAgregatTest, TheArgumentIsTypedAndComputedThroughTheSourceAccess) {
  // N an 8-byte automatic identifier.
  CAccesMemoire clAcces(L"T", {{L"N", CAccesMemoire::kENTIER_8, 8, 1, 24}});
  // The single record holds 41 as a signed 8-byte integer, so the argument N + 1 must come to 42,
  // which is expected below as type 8, of four bytes.
  const CAny clN = AnyEntier(9, 41);
  ASSERT_TRUE(clAcces.Ajoute({&clN}));
  COpColonne* pclInstruction = Colonne(L"N");
  CColonneAgregat* pcl = Agregat(op::kSUM, Op(op::kPLUS, pclInstruction, Lit(1)));
  CColonneCalcAgregat* pclArgument = pcl->pclGetColonneCalc();
  // Binding to an access hands back the argument's own evaluator, not a new object. That evaluator
  // works on a column other than the statement's, which is why pclInstruction has no item data
  // afterwards.
  IExpEvaluable* pi = pclArgument->piGetNewColonneCalcule(clAcces.pi());
  ASSERT_EQ(pi, pclArgument->pclGetEvaluateur());
  // The statement's own column stays unbound.
  EXPECT_EQ(pclInstruction->piGetItemData(), nullptr);
  CAny cl;
  ASSERT_TRUE(pi->bEvalue(&cl));
  EXPECT_EQ(cl.nGetTypeCode(), 8);
  EXPECT_EQ(test::Lit<i32>(cl), 42);
  EXPECT_EQ(pcl->eGetTypeQB(clAcces.pi()), 25);
  EXPECT_EQ(pcl->nGetTaillePhysique(clAcces.pi()), m_clQBUtil.nQB6PhysicalItemSize(25, 20, 38));
  // No reference for the engine: it takes its own.
  EXPECT_EQ(pi->dwGetRefCount(), 1u);
}

TEST_F(CColonneAgregatTest, TheArgumentGivesItsDigitsLocaleAndPlace) {
  CAccesDonneesScripte clAcces(L"T");
  CItemDataScripte* piD = clAcces.Ajoute(L"D", 41);
  piD->m_clItem.m_nEntiere = 12;
  piD->m_clItem.m_nDecimale = 3;
  CItemDataScripte* piU = clAcces.Ajoute(L"U", 39);
  piU->m_clItem.m_sLocale = L"fr-FR";
  CInfoToken stTable;
  stTable.nLigneDebut = stTable.nLigneFin = 2;
  stTable.nColonneDebut = 5;
  stTable.nColonneFin = 5;
  CInfoToken stColonne = stTable;
  stColonne.nColonneDebut = 7;
  stColonne.nColonneFin = 7;
  auto* pclD = new COpColonne(new CColonne(L"T", L"D", -1, &stTable, &stColonne), &m_clCommande);
  CColonneAgregat* pcl = Agregat(op::kSUM, pclD);
  int nEntiers = 0;
  int nDecimales = 0;
  // 12 and 3 come from the scripted item D: the aggregate asks its argument, which finds them
  // through the access.
  pcl->GetIntegerAndDecimalPart(&clAcces, &nEntiers, &nDecimales);
  EXPECT_EQ(nEntiers, 12);
  EXPECT_EQ(nDecimales, 3);
  const tagRECT st = pcl->pclGetColonneCalc()->stGetPosition();
  EXPECT_EQ(st.left, 5);
  EXPECT_EQ(st.right, 7);
  EXPECT_EQ(st.top, 2);
  // The aggregate itself has no place.
  EXPECT_EQ(pcl->stGetPosition().right, 0);
  // The locale follows the argument's item: U has one set, D has none and gives null.
  EXPECT_STREQ(Agregat(op::kMAX, Colonne(L"U"))->pszGetUnicodeLocale(&clAcces), L"fr-FR");
  EXPECT_EQ(Agregat(op::kMAX, Colonne(L"D"))->pszGetUnicodeLocale(&clAcces), nullptr);
  clAcces.m_tabItems.clear();
}

// Equality takes in the kind and the argument, and an aggregate without argument differs from one
// that has it.
TEST_F(CColonneAgregatTest, EqualAggregatesHaveTheSameKindAndEqualArguments) {
  CColonneAgregat* a = Agregat(op::kCOUNT, nullptr);
  EXPECT_TRUE(*a == *Agregat(op::kCOUNT, nullptr));
  EXPECT_FALSE(*a == *Agregat(op::kSUM, nullptr));
  EXPECT_FALSE(*a == *Agregat(op::kCOUNT, Colonne(L"C")));
  // Two argument columns have their own aliases.
  EXPECT_FALSE(*Agregat(op::kSUM, Colonne(L"C")) == *Agregat(op::kSUM, Colonne(L"C")));
}

TEST_F(CColonneAgregatTest, ACopyForAnotherContextHasItsOwnArgumentColumnWithTheSameNames) {
  CColonneAgregat* pcl = Agregat(kSTRING_AGG, Colonne(L"NOM"), LitTexte(L"-"), L"NOMS");
  // The map is keyed by the addresses of the source objects, so its hash and its comparison must
  // work on pointer values, and both are set before the copy uses them.
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  IInfoRubrique* piCopie = pcl->vxpclCopyContextAlt(&clCopies, nullptr, 0);
  ASSERT_NE(piCopie, nullptr);
  // The test takes its own reference on the copy, since TearDown will release it like the
  // aggregates made by Agregat.
  piCopie->dwAddRef();
  m_tabInfos.push_back(piCopie);
  auto* pclCopie = static_cast<CColonneAgregat*>(piCopie);
  EXPECT_EQ(std::wstring(pclCopie->pszGetNomRubrique()), L"NOMS");
  EXPECT_EQ(pclCopie->eGetOpExpression(), kSTRING_AGG);
  ASSERT_NE(pclCopie->pclGetColonneCalc(), nullptr);
  EXPECT_NE(pclCopie->pclGetColonneCalc(), pcl->pclGetColonneCalc());
  // The copied alias still ends with the address of the source's argument, not of the new one.
  // Names built afresh would differ, and the equality checked below would fail as it does for two
  // separate aggregates over C.
  EXPECT_EQ(std::wstring(pclCopie->pszGetAliasColInterne()), pcl->pszGetAliasColInterne());
  EXPECT_NE(pclCopie->pclGetColonneCalc()->pclGetEvaluateur(), pcl->pclGetColonneCalc()->pclGetEvaluateur());
  EXPECT_NE(pclCopie->pclGetColonneCalc()->pclGetSecond(), pcl->pclGetColonneCalc()->pclGetSecond());
  EXPECT_EQ(ChaineA(*pclCopie->pclGetStringAggParameter()), CXYString<char>("-"));
  EXPECT_TRUE(*pclCopie == *pcl);
  // The map knows the copy of each object once.
  void* pv = nullptr;
  // Both sides are cast to IInfoRubrique because the map compares plain addresses, and the address
  // of a base may differ from that of the whole object.
  ASSERT_TRUE(clCopies.bGetElement(static_cast<IInfoRubrique*>(pcl), &pv, nullptr));
  EXPECT_EQ(pv, static_cast<IInfoRubrique*>(pclCopie));
}

TEST_F(CColonneAgregatTest, AMergeGivesTheArgumentItsNewExpressionAndAlias) {
  CColonneAgregat* pcl = Agregat(op::kSUM, Op(op::kPLUS, Colonne(L"C"), Lit(1)), LitTexte(L"a"));
  CColonneCalcAgregat* pclArgument = pcl->pclGetColonneCalc();
  COpExpression* pclNouveau = Tient(Colonne(L"D", 3));
  COpExpression* pclSecond = Tient(LitTexte(L"b"));
  // The argument object stays and its content is replaced: from a computed item it becomes a
  // normal one, named D_3_ and its unchanged address. The expression is checked by value, the
  // second operand by pointer, so pclSecond must remain held while the argument uses it.
  pclArgument->PatchAferMergeSubQuery(pclNouveau, pclSecond);
  EXPECT_EQ(pclArgument->eGetTypeRubrique(), IInfoRubrique::kRUBRIQUE_NORMALE);
  EXPECT_EQ(std::wstring(pclArgument->pszGetNomRubrique()), L"D_3_" + Adresse(pclArgument));
  EXPECT_TRUE(*pclArgument->pclGetEvaluateur()->pclGetExpression() == *pclNouveau);
  EXPECT_EQ(pclArgument->pclGetSecond(), pclSecond);
}

// The engine's grouping view computes each aggregate from the source item
// named by its internal alias: the engine's own code, from the library that
// holds the engine's utility object.
TEST_F(CColonneAgregatTest, TheEnginesGroupingViewFindsEachArgumentByItsInternalAlias) {
  // RTLD_NOLOAD gives a handle only when the library is already in the process, so a null here
  // means that it was not loaded beforehand.
  void* h = dlopen(VJ_UTIL_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  // dlsym returns an untyped address: this signature has to match the library's function exactly,
  // as nothing checks it.
  auto pfn = reinterpret_cast<long (*)(IEnumInfoRubrique*, int, const int*, double*)>(dlsym(h, "nVJGroupementMoteur"));
  ASSERT_NE(pfn, nullptr);
  CEnumColonnesSortie clColonnes;
  clColonnes.m_tab = {Agregat(op::kCOUNT, nullptr, nullptr, L"CNT"), Agregat(op::kCOUNT, Colonne(L"N"), nullptr, L"CNTN"),
                      Agregat(op::kSUM, Colonne(L"N"), nullptr, L"SUMN"),
                      Agregat(op::kSUM, Op(op::kPLUS, Colonne(L"N"), Lit(1)), nullptr, L"SUMN1")};
  // The arguments of CNTN, SUMN and SUMN1 per record (the last one as the
  // engine would have computed it).
  const std::vector<int> tabValeurs = {1, 1, 2, INT_MIN, INT_MIN, INT_MIN, 3, 3, 4};
  // The values are three records of three arguments: (1, 1, 2), one of INT_MIN throughout, which
  // stands for null, and (3, 3, 4). CNT has no argument and so no column there. It counts 3
  // records, CNTN 2 values, SUMN 1 + 3 = 4 and SUMN1 2 + 4 = 6.
  double ar[4] = {};
  ASSERT_EQ(pfn(&clColonnes, 3, tabValeurs.data(), ar), 1);
  EXPECT_EQ(ar[0], 3);
  EXPECT_EQ(ar[1], 2);
  EXPECT_EQ(ar[2], 4);
  EXPECT_EQ(ar[3], 6);
  // Gives back the reference that dlopen added, even though it loaded nothing.
  dlclose(h);
}

}  // namespace
}  // namespace vj::test

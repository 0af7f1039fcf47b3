// Composite-key ranges on a memory table keyed K (A, B descending) and K2
// (A, S ignoring case and accents) and K3 (A, S keeping case), and on a
// local data file keyed K (A, B descending): the key values of the two ends
// as the engine builds them, their key forms, the use of the key for an
// ORDER BY, and the intervals' own rules.
#include "sql/filters/CConditionCleComp.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "sql/filters/CBorne.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/MoteurParShop.h"
#include "util/any/CAnyOperateurs.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

// The range tests give a CConditionCleComp one bound per key component, in key order, let it build
// its two ends, and compare them with keys built directly by the same data access, so no expected
// byte layout is written here. The order of calls is fixed: xAjouteBorne, then
// xConstruitValCondition, then xFormateIndex, which replaces the two ends by their key forms. The
// condition receives raw bound pointers; the fixture owns the bounds until its TearDown. The same
// descending case runs on a memory table and on a local file, and the last test exercises
// CInterval alone.
constexpr u32 kK = 3, kK2 = 4, kK3 = 5;

// A null end or a nonzero return code counts as unequal, so a missing end fails an expectation
// instead of being dereferenced. False is therefore weaker evidence than true: the tests that
// expect two ends to differ first prove each of them by an equality.
bool CCleCompTest_bEgal(const CAny* a, const CAny& b) {
  if (a == nullptr) return false;
  signed char bRes = 0;
  return nEgalite(*a, b, &bRes, 0) == 0 && bRes != 0;
}

class CCleCompTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    // An entry's position, from 0, is the index passed to the engine: K is entry 3, hence kK = 3.
    // An entry inserted before the keys shifts the three constants. Key sizes are the sums of the
    // components, K = 4 + 4 = 8 and K2 = 4 + 10 = 14, and the tests repeat them as the third
    // constructor argument. In the component lists "-" marks descending order and "~" the
    // comparison ignoring case and accents.
    m_pclTable = std::make_unique<CAccesMemoire>(
        L"T", std::initializer_list<STRubriqueMemoire>{
                  {L"A", CAccesMemoire::kENTIER_4, 4},
                  {L"B", CAccesMemoire::kENTIER_4, 4},
                  {L"S", CAccesMemoire::kTEXTE, 10},
                  {L"K", CAccesMemoire::kTEXTE, 8, 1, 0, true, false, L"A,B-"},
                  {L"K2", CAccesMemoire::kTEXTE, 14, 1, 0, true, false, L"A,S~"},
                  {L"K3", CAccesMemoire::kTEXTE, 14, 1, 0, true, false, L"A,S"},
              });
    ASSERT_TRUE(m_pclTable->bPret());
  }
  // Undoes SetUp in reverse. Left to the destructors, the bounds, whose column nodes refer to
  // m_clCommande, would go only after the base class TearDown has run.
  void TearDown() override {
    m_tabBornes.clear();
    m_pclTable.reset();
    CTestArbresSQL::TearDown();
  }
  IDataAccess* pi() const { return m_pclTable->pi(); }
  // A bound on the column: its ends (null: none) with their comparisons.
  CBorne* Borne(const wchar_t* pszColonne, COpExpression* pclMin, eOPEXPRESSION eMin, COpExpression* pclMax,
                eOPEXPRESSION eMax) {
    // A null literal skips SetMin or SetMax, so the comparison given with it is ignored and
    // callers pass 0. The returned pointer stays owned by m_tabBornes and outlives any condition
    // local to a test.
    auto* pcl = new CBorne(Tient(new COpColonne(new CColonne(L"T", pszColonne, -1, nullptr, nullptr), &m_clCommande)));
    if (pclMin != nullptr) pcl->SetMin(Tient(pclMin), eMin);
    if (pclMax != nullptr) pcl->SetMax(Tient(pclMax), eMax);
    m_tabBornes.emplace_back(pcl);
    return pcl;
  }
  // An equality is a bound closed on both sides by the same value, each side carrying kEGAL rather
  // than a pair of >= and <=.
  CBorne* Egal(const wchar_t* pszColonne, int n) { return Borne(pszColonne, Lit(n), op::kEGAL, Lit(n), op::kEGAL); }
  // The key value the engine builds from those component values.
  CAny Cle(u32 nCle, std::initializer_list<CAny> lst) {
    // The list's elements are const while the builder takes CAny*, hence this copy. The vector
    // must not grow once ptab holds its addresses. Passing fewer values than the key has
    // components gives a prefix key: {1} on K2 covers A alone.
    std::vector<CAny> tab(lst);
    std::vector<CAny*> ptab;
    for (CAny& cl : tab) ptab.push_back(&cl);
    CAny cl;
    pi()->vxHBuildKeyValueByIndice(&cl, nCle, static_cast<u32>(ptab.size()), ptab.data());
    return cl;
  }
  static bool bEgal(const CAny* a, const CAny& b) { return CCleCompTest_bEgal(a, b); }

  std::unique_ptr<CAccesMemoire> m_pclTable;
  std::vector<std::unique_ptr<CBorne>> m_tabBornes;
};

TEST_F(CCleCompTest, AnEqualityThenALowerBoundGiveTheLowerKeyOfBothAndTheUpperKeyOfTheFirst) {
  // On K2 (A ascending, S ascending).
  CConditionCleComp cl(L"K2", kK2, 14);
  cl.xAjouteBorne(Egal(L"A", 1));
  // S has no upper side, so the upper key stops at A: the range runs from (1, 'm') to the prefix
  // (1), both included.
  cl.xAjouteBorne(Borne(L"S", LitTexte(L"m"), op::kSUP_EGAL, nullptr, 0));
  cl.xConstruitValCondition(pi());
  EXPECT_TRUE(bEgal(cl.pclGetValMin(), Cle(kK2, {AnyEntier32(1), AnyTexte(CXYString<char>("m"))})));
  EXPECT_TRUE(bEgal(cl.pclGetValMax(), Cle(kK2, {AnyEntier32(1)})));
  // Shows that the prefix key and the full key really differ; otherwise the two checks above could
  // not tell a wrong end from a right one.
  EXPECT_FALSE(bEgal(cl.pclGetValMin(), *cl.pclGetValMax()));
  EXPECT_TRUE(cl.bIsMinIn());
  EXPECT_TRUE(cl.bIsMaxIn());
  EXPECT_TRUE(cl.bIsActif());
}

TEST_F(CCleCompTest, AStrictUpperBoundOnAnAscendingComponentIsTheExcludedUpperEnd) {
  CConditionCleComp cl(L"K2", kK2, 14);
  cl.xAjouteBorne(Egal(L"A", 1));
  // Strictness applies to the whole key: S < 'q' excludes the end (1, 'q'), while the lower end,
  // the prefix (1), stays included.
  cl.xAjouteBorne(Borne(L"S", nullptr, 0, LitTexte(L"q"), op::kINFERIEUR));
  cl.xConstruitValCondition(pi());
  EXPECT_TRUE(bEgal(cl.pclGetValMin(), Cle(kK2, {AnyEntier32(1)})));
  EXPECT_TRUE(bEgal(cl.pclGetValMax(), Cle(kK2, {AnyEntier32(1), AnyTexte(CXYString<char>("q"))})));
  EXPECT_TRUE(cl.bIsMinIn());
  EXPECT_FALSE(cl.bIsMaxIn());
}

TEST_F(CCleCompTest, ADescendingComponentTakesItsLowerBoundAsTheUpperSide) {
  // K: B descending; A = 1 AND B >= 3 bounds the upper end with 3.
  CConditionCleComp cl(L"K", kK, 8);
  cl.xAjouteBorne(Egal(L"A", 1));
  // Within A = 1 the key runs through B as 5, 4, 3, so the rows with B >= 3 come first: the range
  // starts at the prefix (1) and stops at (1, 3).
  cl.xAjouteBorne(Borne(L"B", Lit(3), op::kSUP_EGAL, nullptr, 0));
  cl.xConstruitValCondition(pi());
  EXPECT_TRUE(bEgal(cl.pclGetValMin(), Cle(kK, {AnyEntier32(1)})));
  EXPECT_TRUE(bEgal(cl.pclGetValMax(), Cle(kK, {AnyEntier32(1), AnyEntier32(3)})));
  // A = 1 AND B < 5: 5 is the lower side, excluded.
  CConditionCleComp cl2(L"K", kK, 8);
  cl2.xAjouteBorne(Egal(L"A", 1));
  // The rows with B < 5 follow (1, 5) in key order, B = 4 being the next, so the range starts just
  // after that key and runs to the end of A = 1.
  cl2.xAjouteBorne(Borne(L"B", nullptr, 0, Lit(5), op::kINFERIEUR));
  cl2.xConstruitValCondition(pi());
  EXPECT_TRUE(bEgal(cl2.pclGetValMin(), Cle(kK, {AnyEntier32(1), AnyEntier32(5)})));
  EXPECT_FALSE(cl2.bIsMinIn());
  EXPECT_TRUE(bEgal(cl2.pclGetValMax(), Cle(kK, {AnyEntier32(1)})));
  EXPECT_TRUE(cl2.bIsMaxIn());
}

TEST_F(CCleCompTest, NoUsableSideGivesAnUnboundedActiveRange) {
  CConditionCleComp cl(L"K", kK, 8);
  // A bound with neither side is still accepted. Its null ends mean no limit, not an empty range,
  // which is why the condition must stay active.
  cl.xAjouteBorne(Borne(L"A", nullptr, 0, nullptr, 0));
  cl.xConstruitValCondition(pi());
  EXPECT_EQ(cl.pclGetValMin(), nullptr);
  EXPECT_EQ(cl.pclGetValMax(), nullptr);
  EXPECT_TRUE(cl.bIsMinIn());
  EXPECT_TRUE(cl.bIsMaxIn());
  EXPECT_TRUE(cl.bIsActif());
}

TEST_F(CCleCompTest, ANullComponentNeverReachesTheEngine) {
  // The engine refuses a null component (72339): it becomes the empty value
  // of its type.
  CConditionCleComp cl(L"K", kK, 8);
  // The null flag is set on an integer, so the value keeps a type from which the empty value can
  // be taken.
  CAny clNull = AnyEntier32(0);
  clNull.SetNull(true);
  cl.xAjouteBorne(Borne(L"A", Lit(clNull), op::kEGAL, Lit(clNull), op::kEGAL));
  EXPECT_NO_THROW(cl.xConstruitValCondition(pi()));
  // Both ends must exist: a null replaced by an empty value still bounds the range, whereas a null
  // pointer would open it.
  EXPECT_NE(cl.pclGetValMin(), nullptr);
  EXPECT_NE(cl.pclGetValMax(), nullptr);
}

TEST_F(CCleCompTest, TheKeyFormIsTheEnginesModeZeroBelowAndFourAbove) {
  CConditionCleComp cl(L"K2", kK2, 14);
  cl.xAjouteBorne(Egal(L"A", 1));
  cl.xAjouteBorne(Borne(L"S", LitTexte(L"m"), op::kSUP_EGAL, LitTexte(L"p"), op::kINF_EGAL));
  cl.xConstruitValCondition(pi());
  // Copied by value before xFormateIndex, which changes the ends; the expected forms must start
  // from the unformatted keys.
  const CAny clMin = *cl.pclGetValMin(), clMax = *cl.pclGetValMax();
  cl.xFormateIndex(pi(), false);
  IItemData* piCle = pi()->piGetItemDataIndice(static_cast<int>(kK2));
  ASSERT_NE(piCle, nullptr);
  CAny clMin0, clMax4;
  piCle->vxCalculateKeyValue(&clMin0, &clMin, 0);
  piCle->vxCalculateKeyValue(&clMax4, &clMax, 4);
  EXPECT_TRUE(bEgal(cl.pclGetValMin(), clMin0));
  EXPECT_TRUE(bEgal(cl.pclGetValMax(), clMax4));
  // S has the same pair of comparisons, >= and <=, as a LIKE prefix, but ordinary literals must
  // not make it one.
  EXPECT_FALSE(cl.bIsCommancePar());
}

TEST_F(CCleCompTest, ALikePrefixBoundsOnlyAKeyIgnoringCaseAndAccentsKeyedFromRawBytes) {
  // A = 1 AND S LIKE 'ab%' as the pre-filter gives it: S >= 'ab' and the
  // prefix's upper literal.
  const auto Prefixe = [&](CConditionCleComp* pcl) {
    pcl->xAjouteBorne(Egal(L"A", 1));
    // Both sides hold the same text 'ab'; only the second constructor argument tells this literal
    // from an ordinary one. Read as a plain S <= 'ab', the bound would leave out 'abc'.
    auto* pclSup = new COpLitteral(new CAny(AnyTexte(CXYString<char>("ab"))), 1);
    pclSup->SetRequete(&m_clCommande);
    pcl->xAjouteBorne(Borne(L"S", LitTexte(L"ab"), op::kSUP_EGAL, pclSup, op::kINF_EGAL));
  };
  CConditionCleComp cl(L"K2", kK2, 14);
  Prefixe(&cl);
  EXPECT_TRUE(cl.bIsCommancePar());
  cl.xConstruitValCondition(pi());
  const CAny clMax = *cl.pclGetValMax();
  cl.xFormateIndex(pi(), false);
  IItemData* piCle = pi()->piGetItemDataIndice(static_cast<int>(kK2));
  void* p = nullptr;
  unsigned long n = 0;
  // The expected upper form is rebuilt by hand: the bytes and length of the unformatted key are
  // wrapped as a binary value and formatted in mode 7, where an ordinary upper end is passed as it
  // is in mode 4.
  const_cast<CAny&>(clMax).pclGetKind()->nGetDataAdr(&p);
  clMax.pclGetKind()->nGetDataSize(&n);
  const CAny clOctets = AnyBinaire(CKLBIN(static_cast<const unsigned char*>(p), static_cast<int>(n)));
  CAny clMax7;
  piCle->vxCalculateKeyValue(&clMax7, &clOctets, 7);
  EXPECT_TRUE(bEgal(cl.pclGetValMax(), clMax7));
  // On K3, whose S keeps case and accents, the prefix bounds nothing: the
  // range is A = 1 alone and the rows are checked one by one.
  CConditionCleComp cl3(L"K3", kK3, 14);
  Prefixe(&cl3);
  cl3.xConstruitValCondition(pi());
  // The lower side is dropped along with the upper one: 'ab' reaches neither end, and both are the
  // prefix (1).
  EXPECT_TRUE(bEgal(cl3.pclGetValMin(), Cle(kK3, {AnyEntier32(1)})));
  EXPECT_TRUE(bEgal(cl3.pclGetValMax(), Cle(kK3, {AnyEntier32(1)})));
}

TEST_F(CCleCompTest, TheKeyServesAnOrderByOnlyPastComponentsFixedByEqualities) {
  const wchar_t* tabB[] = {L"B"};
  const wchar_t* tabAB[] = {L"A", L"B"};
  // One flag per ORDER BY column: false is ascending, true descending.
  const bool bAsc[] = {false, false};
  const bool bAscDesc[] = {false, true};
  CConditionCleComp clEgal(L"K2", kK2, 14);
  clEgal.xAjouteBorne(Egal(L"A", 1));
  const wchar_t* tabS[] = {L"S"};
  // With A fixed at 1, the keys follow one another in the order of S. The answer comes from the
  // bounds alone, before any end is built.
  EXPECT_TRUE(clEgal.bCleCompOkPourTri(pi(), tabS, bAsc, 1));
  CConditionCleComp clSans(L"K2", kK2, 14);
  // With A free, (1, 'z') comes before (2, 'a'), so the key's order is not that of S. A > 1 below
  // fails likewise, since it still spans several values of A.
  EXPECT_FALSE(clSans.bCleCompOkPourTri(pi(), tabS, bAsc, 1));
  CConditionCleComp clSup(L"K2", kK2, 14);
  clSup.xAjouteBorne(Borne(L"A", Lit(1), op::kSUPERIEUR, nullptr, 0));
  EXPECT_FALSE(clSup.bCleCompOkPourTri(pi(), tabS, bAsc, 1));
  // On K (A, B descending): ORDER BY A, B DESC follows the key, A, B not.
  CConditionCleComp clK(L"K", kK, 8);
  EXPECT_TRUE(clK.bCleCompOkPourTri(pi(), tabAB, bAscDesc, 2));
  // Within A = 1 the key gives B = 5 before B = 3, the reverse of what this ORDER BY asks.
  EXPECT_FALSE(clK.bCleCompOkPourTri(pi(), tabAB, bAsc, 2));
  EXPECT_FALSE(clK.bCleCompOkPourTri(pi(), tabB, bAsc, 1));
}

TEST_F(CCleCompTest, ACopyForAnotherContextKeepsTheKeyItsBoundsAndItsCount) {
  CConditionCleComp cl(L"K2", kK2, 14);
  cl.xAjouteBorne(Egal(L"A", 1));
  cl.xAjouteBorne(Borne(L"S", LitTexte(L"m"), op::kSUP_EGAL, nullptr, 0));
  cl.xConstruitValCondition(pi());
  cl.SetNbEnr(12);
  CHashTableBounce clCopies(7);
  // The map is keyed by pointers, so its hash and comparison functions are set before the copy
  // uses it.
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  CInterval* pcl = cl.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pcl, nullptr);
  // The test takes its own count on the copy and gives it back with dwRelease on the last line,
  // after which pcl must not be used.
  pcl->dwAddRef();
  auto* pclCopie = dynamic_cast<CConditionCleComp*>(pcl);
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_STREQ(pclCopie->sGetCle().pszGet(), L"K2");
  EXPECT_EQ(pclCopie->nGetIndiceCle(), kK2);
  EXPECT_EQ(pclCopie->llGetNbEnr(), 12);
  EXPECT_EQ(pclCopie->nGetTailleCle(), 14u);
  ASSERT_EQ(pclCopie->nGetNbBornes(), 2);
  EXPECT_STREQ(pclCopie->pstGetBorne(1)->sComposante.pszGet(), L"S");
  EXPECT_TRUE(*pclCopie == cl);
  // The map knows the copy.
  ISQLInterval* piDeja = nullptr;
  // Looking up the original finds its copy, so an interval reached twice during one copy can share
  // a single instance.
  EXPECT_TRUE(cl.bGetInterfaceHashReference(&piDeja, &clCopies, 0));
  EXPECT_EQ(piDeja, static_cast<ISQLInterval*>(pcl));
  pcl->dwRelease();
}

// The local data file T of a real engine context (the engine library
// loaded by the machine's library shop): A, B integers, K the composite key
// (A, B descending); the SQL library's data access on it from the table
// manager.
class CCleCompFichierTest : public CTestArbresSQL {
 protected:
  // Each step needs the one before it, and a failed ASSERT leaves SetUp at once. TearDown still
  // runs then, which is why it tests m_piAcces for null.
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_pclMoteur = std::make_unique<test::CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    // A, B and K take the positions 0, 1 and 2, so K's index is 2 here, not kK.
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse("analyse A generation=1\n"
                                           "table T id=1 guid=G1 abr=T physique=t typebase=100\n"
                                           "rubrique T A id=11 type=5 taille=4\n"
                                           "rubrique T B id=12 type=5 taille=4\n"
                                           "rubrique T K id=13 type=2 taille=8 cle=2 composantes=0,264\n"))
        << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"T", nullptr));
    _CXErrorModule28 clErreur;
    m_piAcces = m_pclMoteur->piTableManager()->vpiGetNewDataAccess(L"T", &clErreur);
    ASSERT_NE(m_piAcces, nullptr);
  }
  void TearDown() override {
    m_tabBornes.clear();
    // The access goes back to the table manager that supplied it, so this must come before the
    // engine is reset.
    if (m_piAcces != nullptr) m_pclMoteur->piTableManager()->CloseDataAccess(m_piAcces);
    m_piAcces = nullptr;
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }
  CBorne* Borne(const wchar_t* pszColonne, COpExpression* pclMin, eOPEXPRESSION eMin, COpExpression* pclMax,
                eOPEXPRESSION eMax) {
    auto* pcl = new CBorne(Tient(new COpColonne(new CColonne(L"T", pszColonne, -1, nullptr, nullptr), &m_clCommande)));
    if (pclMin != nullptr) pcl->SetMin(Tient(pclMin), eMin);
    if (pclMax != nullptr) pcl->SetMax(Tient(pclMax), eMax);
    m_tabBornes.emplace_back(pcl);
    return pcl;
  }
  CAny Cle(std::initializer_list<CAny> lst) {
    std::vector<CAny> tab(lst);
    std::vector<CAny*> ptab;
    for (CAny& cl : tab) ptab.push_back(&cl);
    CAny cl;
    m_piAcces->vxHBuildKeyValueByIndice(&cl, 2, static_cast<u32>(ptab.size()), ptab.data());
    return cl;
  }

  std::unique_ptr<test::CMoteurParShop> m_pclMoteur;
  IDataAccess* m_piAcces = nullptr;
  std::vector<std::unique_ptr<CBorne>> m_tabBornes;
};

TEST_F(CCleCompFichierTest, ADescendingComponentChangesSidesOnALocalFile) {
  CConditionCleComp cl(L"K", 2, 8);
  cl.xAjouteBorne(Borne(L"A", Lit(1), op::kEGAL, Lit(1), op::kEGAL));
  // Same case as on the memory table, A = 1 AND B >= 3: the 3 must again land in the upper end,
  // this time with keys built by the file's data access.
  cl.xAjouteBorne(Borne(L"B", Lit(3), op::kSUP_EGAL, nullptr, 0));
  cl.xConstruitValCondition(m_piAcces);
  ASSERT_NE(cl.pclGetValMin(), nullptr);
  ASSERT_NE(cl.pclGetValMax(), nullptr);
  EXPECT_TRUE(CCleCompTest_bEgal(cl.pclGetValMin(), Cle({AnyEntier32(1)})));
  EXPECT_TRUE(CCleCompTest_bEgal(cl.pclGetValMax(), Cle({AnyEntier32(1), AnyEntier32(3)})));
  EXPECT_FALSE(CCleCompTest_bEgal(cl.pclGetValMin(), *cl.pclGetValMax()));
  EXPECT_TRUE(cl.bIsMinIn());
  EXPECT_TRUE(cl.bIsMaxIn());
  // The key forms come from the engine; a null component never reaches it.
  EXPECT_NO_THROW(cl.xFormateIndex(m_piAcces, false));
  CConditionCleComp clNull(L"K", 2, 8);
  CAny clN = AnyEntier32(0);
  clN.SetNull(true);
  clNull.xAjouteBorne(Borne(L"A", Lit(clN), op::kEGAL, Lit(clN), op::kEGAL));
  EXPECT_NO_THROW(clNull.xConstruitValCondition(m_piAcces));
  const wchar_t* tabAB[] = {L"A", L"B"};
  const bool bAscDesc[] = {false, true};
  // Asked once the ends are in key form: the answer must still follow from the key's order, A then
  // B descending.
  EXPECT_TRUE(cl.bCleCompOkPourTri(m_piAcces, tabAB, bAscDesc, 2));
}

class CIntervalleTest : public CTestMachineCalcul {};

TEST_F(CIntervalleTest, EndsInclusionAndEqualityIgnoreTheActiveFlag) {
  CInterval a, b;
  const CAny un = AnyEntier32(1), cinq = AnyEntier32(5), trois = AnyEntier32(3);
  a.SetValMin(&un);
  a.SetMinIn(true);
  a.SetValMax(&cinq);
  a.SetMaxIn(false);
  // The interval is [1, 5): 1 and 3 belong to it, 5 does not. It was never made active, and the
  // membership test must not depend on that.
  EXPECT_TRUE(a.bValeurEstDansInterval(un));
  EXPECT_TRUE(a.bValeurEstDansInterval(trois));
  EXPECT_FALSE(a.bValeurEstDansInterval(cinq));
  b.SetValMin(&un);
  b.SetMinIn(true);
  b.SetValMax(&cinq);
  b.SetMaxIn(false);
  // The active flag is now the only setting in which b was given something a was not, and the two
  // must still compare equal; a single inclusion flag changed below is enough to separate them.
  b.SetActif(true);
  EXPECT_TRUE(a == b);
  b.SetMaxIn(true);
  EXPECT_FALSE(a == b);
  b._Reset();
  EXPECT_EQ(b.pclGetValMin(), nullptr);
  EXPECT_FALSE(b.bIsActif());
}

}  // namespace
}  // namespace vj::test

// The array object: capacities, addressing, automatic growth, the storage
// cores (insertion, resize, deletion, exchange, move, copy), sums, text
// cutting and the access check.
#include "vm/arrays/CObjetTableau.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LecteurDumpMemoire.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/types/CompteMT.h"

namespace vj {
namespace {

// An array of 32-bit integers (or the type given), one reference held.
struct CTableau {
  // The constructor passes no error object, so a failed allocation shows only in ok. The type is
  // set before the allocation, an order the cases that build their array by hand keep too.
  explicit CTableau(std::vector<int> tab, u16 wType = 8) : p(new CObjetTableau()) {
    p->AddRef();
    p->vSetType(wType);
    ok = p->bAllocDynamique(static_cast<int>(tab.size()), tab.data(), CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1,
                            nullptr, nullptr);
  }
  // Gives back the constructor's reference. Keep the struct as a local and pass it by reference: a
  // copy would share p, and its destructor would release the same reference a second time.
  ~CTableau() { p->vRelease(); }
  // Indices count from 1. The result stays at -999 when the address is refused, so a test should
  // not store that value. Four bytes are read whatever the element type, which suits type 8.
  i32 Lit(std::vector<int> ind) {
    unsigned char* pby = p->__pbyGetAdresseElement_USC(nullptr, static_cast<int>(ind.size()), 1, ind.data(), 1,
                                                       nullptr, nullptr);
    i32 n = -999;
    if (pby != nullptr) std::memcpy(&n, pby, sizeof n);
    return n;
  }
  // The address call may itself enlarge the array when a growth mode is set, so a write one past
  // the end can change the sizes. The ASSERT leaves this helper alone: the calling test is marked
  // failed but goes on.
  void Ecrit(std::vector<int> ind, i32 n) {
    unsigned char* pby = p->__pbyGetAdresseElement_USC(nullptr, static_cast<int>(ind.size()), 1, ind.data(), 1,
                                                       nullptr, nullptr);
    ASSERT_NE(pby, nullptr);
    std::memcpy(pby, &n, sizeof n);
  }
  std::vector<int> Dims() const { return std::vector<int>(p->pnGetTabDim(), p->pnGetTabDim() + p->nGetNbDim()); }
  CObjetTableau* p;
  bool ok = false;
};

class CObjetTableauTest : public ::testing::Test {
 protected:
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CObjetTableauTest, CapaciteALAllocation) {
  // The figures fit a spare room that is the larger of 10 elements and a tenth of the count: 50
  // gives 60 rather than 55, 1000 gives 1100 rather than 1010, and both rules meet at 100.
  for (auto [n, c] : {std::pair{0, 10}, std::pair{50, 60}, std::pair{100, 110}, std::pair{1000, 1100}}) {
    CTableau t({n});
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.p->nGetCapacite(), c) << n;
    EXPECT_EQ(t.p->nGetNbElement(), n);
    EXPECT_EQ(t.p->wGetEtat(), CObjetTableau::kETAT_VALIDE);
  }
  CTableau sans({});
  // With no dimension at all the count is the empty product, 1, unlike one dimension of size 0,
  // which holds no element.
  EXPECT_EQ(sans.p->nGetNbElement(), 1);
}

TEST_F(CObjetTableauTest, TaillesRefuseesSansRienChanger) {
  auto* p = new CObjetTableau();
  p->AddRef();
  p->vSetType(8);
  const int anNeg[1] = {-1};
  // A refused allocation must leave the object in its unallocated state, because the same object
  // is tried again below with other sizes.
  EXPECT_FALSE(p->bAllocDynamique(1, anNeg, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2329u);
  EXPECT_EQ(p->wGetEtat(), CObjetTableau::kETAT_NON_ALLOUE);
  // Ten sizes whose product leaves 32 bits.
  const int anGrand[3] = {100000, 100000, 100000};
  // The product is 10^15, and the first two sizes alone already give 10^10. The overflow has its
  // own code, 1063, apart from the 2329 of a negative size.
  EXPECT_FALSE(p->bAllocDynamique(3, anGrand, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1063u);
  EXPECT_EQ(p->wGetEtat(), CObjetTableau::kETAT_NON_ALLOUE);
  XISectionCritiqueRelease clSection;
  // An array that was not allocated is refused with 2301; one that was allocated and then freed
  // gives 2302 in the two-array test further down.
  EXPECT_EQ(CObjetTableau::s_eValideAcces(p, CObjetTableau::kDEMANDE_ERREUR, clSection, nullptr, &m_clErreur), 1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2301u);
  p->vRelease();
}

TEST_F(CObjetTableauTest, AdressageLigneParLigne) {
  CTableau t({3, 4});
  // (2, 3) base 1 is element 1 × 4 + 2 = 6.
  const int an[2] = {2, 3};
  EXPECT_EQ(t.p->__pbyGetAdresseElement_USC(nullptr, 2, 1, an, 1, nullptr, nullptr),
            t.p->pbyGetAdresseStructure(6));
  // The address lies 2 bytes inside a 4-byte element, and the reverse lookup rounds down to the
  // element that contains it.
  EXPECT_EQ(t.p->nGetOffsetStructure(t.p->pbyGetAdresseStructure(6) + 2), 6);
  const int anZero[2] = {0, 1};
  // Index 0 is below the base and gets 2329, the code of a negative size, whereas an index past
  // the end gets 2304. Callers that tell errors apart depend on this split.
  EXPECT_EQ(t.p->__pbyGetAdresseElement_USC(nullptr, 2, 1, anZero, 1, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2329u);
  const int anTrois[3] = {1, 1, 1};
  EXPECT_EQ(t.p->__pbyGetAdresseElement_USC(nullptr, 3, 1, anTrois, 1, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2303u);
  const int anHors[2] = {4, 1};
  // Row 4 of 3 is refused rather than added, since no growth mode has been set on this array.
  EXPECT_EQ(t.p->__pbyGetAdresseElement_USC(nullptr, 2, 1, anHors, 1, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2304u);
}

TEST_F(CObjetTableauTest, AgrandissementAutomatique) {
  CTableau t({3});
  // Mode 1 lets an access add one element just past the end: 4 on a size of 3 grows the array,
  // while 6 on a size of 4 is refused and leaves the size alone. Mode 2, set below, accepts the
  // jump from 4 to 6 and keeps the values already there.
  t.p->SetModeAgrandissement(1);
  t.Ecrit({4}, 44);
  EXPECT_EQ(t.Dims(), std::vector<int>{4});
  EXPECT_EQ(t.Lit({4}), 44);
  const int an[1] = {6};
  EXPECT_EQ(t.p->__pbyGetAdresseElement_USC(nullptr, 1, 1, an, 1, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2304u);
  EXPECT_EQ(t.Dims(), std::vector<int>{4});
  t.p->SetModeAgrandissement(2);
  t.Ecrit({6}, 66);
  EXPECT_EQ(t.Dims(), std::vector<int>{6});
  EXPECT_EQ(t.Lit({4}), 44);
  t.p->SetModeAgrandissement(0);
  // The growth mode lives in flag bits 2 and 4, so going back to mode 0 must clear both.
  EXPECT_EQ(t.p->nGetFlags() & 6u, 0u);
}

TEST_F(CObjetTableauTest, InsertionAuxPositions) {
  // Appending, at a position, past the end.
  CTableau w({3});
  w.Ecrit({1}, 1);
  w.Ecrit({2}, 2);
  w.Ecrit({3}, 3);
  // Position -1 means append. The other positions of the insertion count from 0, while Lit and
  // Ecrit count from 1.
  unsigned char* pby = w.p->__pbyInsereElements_USC(-1, 1, nullptr, &m_clErreur);
  ASSERT_NE(pby, nullptr);
  EXPECT_EQ(w.Dims(), std::vector<int>{4});
  // Inserting at 0 moves each row up by one and leaves the new row zeroed: value 1 is now read at
  // index 2 and value 3 at index 4.
  ASSERT_NE(w.p->__pbyInsereElements_USC(0, 1, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(w.Lit({1}), 0);
  EXPECT_EQ(w.Lit({2}), 1);
  EXPECT_EQ(w.Lit({4}), 3);
  ASSERT_NE(w.p->__pbyInsereElements_USC(5, 1, nullptr, &m_clErreur), nullptr);  // at the row count: appends
  // The array has 6 rows after the previous append, so 6 would be the last position accepted; 8
  // would leave a gap.
  EXPECT_EQ(w.p->__pbyInsereElements_USC(8, 1, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2304u);
}

TEST_F(CObjetTableauTest, CapaciteDesAjouts) {
  struct STCas {
    int nNb, nAttendu;
  };
  for (const STCas& c : {STCas{100, 111}, STCas{5, 15}}) {
    // Allocated with no spare room, then the default growth.
    auto* p = new CObjetTableau();
    p->AddRef();
    p->vSetType(8);
    // A step of 0 and a factor of 1.0 make the capacity equal the count, so the append below finds
    // no free place and has to enlarge the storage.
    p->SetAgrandissement(1, 0, 1.0);
    ASSERT_TRUE(p->bAllocDynamique(1, &c.nNb, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, nullptr, nullptr));
    ASSERT_EQ(p->nGetCapacite(), c.nNb);
    p->SetAgrandissement(1, 10, 1.1);
    ASSERT_NE(p->__pbyInsereElements_USC(-1, 1, nullptr, nullptr), nullptr);
    // For 5 elements the result is 5 + 10 = 15: the step is added to the old capacity, not to the
    // 6 elements now needed.
    EXPECT_EQ(p->nGetCapacite(), c.nAttendu) << c.nNb;
    EXPECT_EQ(p->nGetNbElement(), c.nNb + 1);
    p->vRelease();
  }
}

TEST_F(CObjetTableauTest, RedimensionnementGardeLeCoinHautGauche) {
  CTableau t({3, 4});
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 4; ++c) t.Ecrit({r, c}, r * 10 + c);
  }
  const int an[2] = {2, 5};
  // The row length goes from 4 to 5, so element (2, 1) moves from position 4 to position 5.
  // Keeping the bytes in place would mix the rows, even though 10 elements need less room than the
  // 12 before. Row 3 is dropped and the new column reads 0.
  ASSERT_TRUE(t.p->__bRedimensionne_USC(2, an, nullptr, &m_clErreur));
  EXPECT_EQ(t.Dims(), (std::vector<int>{2, 5}));
  for (int r = 1; r <= 2; ++r) {
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(t.Lit({r, c}), r * 10 + c);
    EXPECT_EQ(t.Lit({r, 5}), 0);
  }
  const int anUn[1] = {2};
  // A resize changes sizes but not the number of dimensions; one size for a two-dimension array is
  // refused with 2307.
  EXPECT_FALSE(t.p->__bRedimensionne_USC(1, anUn, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2307u);
}

TEST_F(CObjetTableauTest, SuppressionEchangeDeplacement) {
  CTableau t({4});
  for (int i = 1; i <= 4; ++i) t.Ecrit({i}, i);
  // Positions count from 0 here: 1 2 3 4 becomes 4 2 3 1.
  ASSERT_TRUE(t.p->__bEchangeElement_USC(0, 3, &m_clErreur));
  EXPECT_EQ(t.Lit({1}), 4);
  EXPECT_EQ(t.Lit({4}), 1);
  ASSERT_TRUE(t.p->__bDeplaceElement_USC(0, 2, &m_clErreur));  // 4 2 3 1 -> 2 3 4 1
  EXPECT_EQ(t.Lit({1}), 2);
  EXPECT_EQ(t.Lit({3}), 4);
  const int nCapacite = t.p->nGetCapacite();
  ASSERT_TRUE(t.p->__bSupprimeElement_USC(0, nullptr, &m_clErreur));
  EXPECT_EQ(t.Dims(), std::vector<int>{3});
  EXPECT_EQ(t.Lit({1}), 3);
  // Three elements remain, at positions 0 to 2, so 3 is now out of range. Neither the deletion nor
  // the refusal changes the capacity.
  EXPECT_FALSE(t.p->__bSupprimeElement_USC(3, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2304u);
  EXPECT_EQ(t.p->nGetCapacite(), nCapacite);
  CTableau seul({1});
  // Deleting the last element leaves an allocated array of size 0 that keeps its 1 + 10 places.
  ASSERT_TRUE(seul.p->__bSupprimeElement_USC(0, nullptr, &m_clErreur));
  EXPECT_EQ(seul.p->nGetNbElement(), 0);
  EXPECT_EQ(seul.p->nGetCapacite(), 11);
}

TEST_F(CObjetTableauTest, RecopieDansLuiMemeDoubleSesLignes) {
  CTableau t({2});
  t.Ecrit({1}, 7);
  t.Ecrit({2}, 8);
  // Source and target are the same array, so the copy has to stop at the two rows present at the
  // start; following the growing count would copy rows it had just added.
  ASSERT_TRUE(t.p->__bRecopieElementsDansTableau_USC(t.p, 0, nullptr, &m_clErreur));
  EXPECT_EQ(t.Dims(), std::vector<int>{4});
  EXPECT_EQ(t.Lit({1}), 7);
  EXPECT_EQ(t.Lit({2}), 8);
  EXPECT_EQ(t.Lit({3}), 7);
  EXPECT_EQ(t.Lit({4}), 8);
  CTableau r({2}, 12);
  // This copy does not convert: reals (type 12) into 32-bit integers give 2333. The value services
  // tested further down do convert between element types.
  EXPECT_FALSE(t.p->__bRecopieElementsDansTableau_USC(r.p, 0, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2333u);
}

TEST_F(CObjetTableauTest, Sommes) {
  {
    CTableau t({2}, 2);
    // The bytes are written directly because Ecrit copies four bytes and would run over the
    // neighbouring one-byte elements. 200 + 100 = 300 does not fit in a byte, which is why the sum
    // comes back as type 8.
    t.p->pbyGetAdresseStructure(0)[0] = 200;
    t.p->pbyGetAdresseStructure(1)[0] = 100;
    CAny a;
    int n = 0;
    ASSERT_EQ(t.p->__eSomme_USC(a, 0, CTypeCommun(static_cast<u16>(2)), n, nullptr, nullptr), 0u);
    EXPECT_EQ(a.nGetType(), 8);
    int nSomme = 0;
    EXPECT_EQ(a.nGetINT(&nSomme), 0);
    EXPECT_EQ(nSomme, 300);
    EXPECT_EQ(n, 2);
  }
  struct STCas {
    std::vector<i32> tab;
    u16 wAttendu;
    long long nAttendu;
  };
  // The result widens from type 8 to type 9 according to the sum. The largest 32-bit value,
  // 2147483647, already counts as too large even as a lone element; 2147483646 is the last one
  // that stays type 8.
  for (const STCas& c : {STCas{{2000000000, 2000000000}, 9, 4000000000LL}, STCas{{2147483647}, 9, 2147483647LL},
                         STCas{{2147483646}, 8, 2147483646LL}, STCas{{-5, 3}, 8, -2}}) {
    CTableau t({static_cast<int>(c.tab.size())});
    for (size_t i = 0; i < c.tab.size(); ++i) t.Ecrit({static_cast<int>(i) + 1}, c.tab[i]);
    CAny a;
    int n = 0;
    ASSERT_EQ(t.p->__eSomme_USC(a, 0, CTypeCommun(static_cast<u16>(8)), n, nullptr, nullptr), 0u);
    EXPECT_EQ(a.nGetType(), c.wAttendu);
    long long v = 0;
    EXPECT_EQ(a.nGetINT_64(&v), 0);
    EXPECT_EQ(v, c.nAttendu);
  }
  CTableau t({1}, 16);
  CAny a;
  int n = 0;
  // Texts have no sum. The refusal has its own result, kSOMME_TYPE, distinct from the kSOMME_ECHEC
  // of a bad column or dimension.
  EXPECT_EQ(t.p->__eSomme_USC(a, 0, CTypeCommun(static_cast<u16>(16)), n, nullptr, nullptr), CObjetTableau::kSOMME_TYPE);
}

// A column of a 3 x 2 array, the one column of a vector, reals, and the
// column and dimension errors; sums of members need one dimension.
TEST_F(CObjetTableauTest, SommesDeColonneEtDeMembre) {
  CTableau t({3, 2});
  for (int i = 1; i <= 3; ++i) {
    t.Ecrit({i, 1}, i);
    t.Ecrit({i, 2}, 10 * i);
  }
  struct STCas {
    int nColonne;
    i32 nAttendu;
  };
  for (const STCas& c : {STCas{1, 6}, STCas{2, 60}}) {
    CAny a;
    int n = 0;
    ASSERT_EQ(t.p->veSommeColonne_USC(a, c.nColonne, n, nullptr, &m_clErreur), 0u) << c.nColonne;
    EXPECT_EQ(a.nGetType(), 8);
    int v = 0;
    EXPECT_EQ(a.nGetINT(&v), 0);
    EXPECT_EQ(v, c.nAttendu);
    // n receives the number of elements added, here one for each of the 3 rows, not the 6 elements
    // of the array.
    EXPECT_EQ(n, 3);
  }
  for (int nColonne : {0, 3, -1}) {
    CAny a;
    int n = 0;
    // A new error object for each pass keeps a code left by the previous column from satisfying
    // the check. Column -1 is refused here because the array has two dimensions.
    CXError clErreur(&gstMyModuleInfo0);
    EXPECT_EQ(t.p->veSommeColonne_USC(a, nColonne, n, nullptr, &clErreur), CObjetTableau::kSOMME_ECHEC) << nColonne;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 2315u) << nColonne;
  }
  CAny a;
  int n = 0;
  CXError clMembre(&gstMyModuleInfo0);
  // The dimension check comes before the question of members: two dimensions give 2311, while a
  // vector of integers gets as far as kVE_NON_OFFERT.
  EXPECT_EQ(t.p->veSommeMembre_USC(a, L"x", n, nullptr, &clMembre), CObjetTableau::kSOMME_ECHEC);
  EXPECT_EQ(clMembre.nGetUserErrorCode(), 2311u);

  // A vector: column -1 and 1 both sum it, 2 is refused; its integers
  // have no members.
  CTableau v({3});
  for (int i = 1; i <= 3; ++i) v.Ecrit({i}, -i);
  for (int nColonne : {-1, 1}) {
    ASSERT_EQ(v.p->veSommeColonne_USC(a, nColonne, n, nullptr, &m_clErreur), 0u);
    int x = 0;
    EXPECT_EQ(a.nGetINT(&x), 0);
    EXPECT_EQ(x, -6);
  }
  CXError clColonne(&gstMyModuleInfo0);
  EXPECT_EQ(v.p->veSommeColonne_USC(a, 2, n, nullptr, &clColonne), CObjetTableau::kSOMME_ECHEC);
  EXPECT_EQ(clColonne.nGetUserErrorCode(), 2315u);
  EXPECT_EQ(v.p->veSommeMembre_USC(a, L"x", n, nullptr, &m_clErreur), CObjetTableau::kVE_NON_OFFERT);

  // Three dimensions have no column.
  CTableau c({2, 2, 2});
  CXError clDimension(&gstMyModuleInfo0);
  EXPECT_EQ(c.p->veSommeColonne_USC(a, 1, n, nullptr, &clDimension), CObjetTableau::kSOMME_ECHEC);
  EXPECT_EQ(clDimension.nGetUserErrorCode(), 2310u);

  // Reals (type 12) sum as reals.
  CTableau r({3}, 12);
  const double ad[3] = {1.5, 2.25, -0.75};
  // Ecrit takes 32-bit integers, so the reals are copied in by position. The three values and
  // their sum are exact in binary.
  for (int i = 0; i < 3; ++i) std::memcpy(r.p->pbyGetAdresseStructure(i), &ad[i], sizeof(double));
  ASSERT_EQ(r.p->veSommeColonne_USC(a, 1, n, nullptr, &m_clErreur), 0u);
  EXPECT_EQ(a.nGetType(), 12);
  double d = 0;
  EXPECT_EQ(a.nGetREAL(&d), 0);
  EXPECT_DOUBLE_EQ(d, 3.0);
  EXPECT_EQ(n, 3);
}

// The dump declares the array once (zone 16, count x element size), then
// every element at its address, used by the array's zone, in storage order.
TEST_F(CObjetTableauTest, DumpMemoireDesElements) {
  CTableau t({2, 2});
  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  clDump.EcritEntete();
  t.p->pDumpMemoire_USC(L"t", clDump);
  std::vector<test::STEnregistrementMemoire> tab;
  ASSERT_TRUE(test::bLitDumpMemoire(clDump.clGetBuffer(), tab));
  // One record for the block and one for each of the 4 elements. The block's size of 16 is 4
  // elements of 4 bytes and has nothing to do with its zone number, also 16.
  ASSERT_EQ(tab.size(), 5u);
  EXPECT_EQ(tab[0].nTag, CDumpMemoire::kTAG_BLOC);
  EXPECT_EQ(tab[0].nZone, 16u);
  EXPECT_EQ(tab[0].nTaille, 16u);
  EXPECT_EQ(tab[0].sNom, L"t");
  EXPECT_EQ(tab[0].nExtra, 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tab[i + 1].nTag, CDumpMemoire::kTAG_REFERENCE) << i;
    EXPECT_EQ(tab[i + 1].nVers, reinterpret_cast<std::uintptr_t>(t.p->pbyGetAdresseStructure(i))) << i;
  }
  // An empty array is one zone of size 0.
  CTableau v({0});
  // A second fingerprint and dump keep the first array's records out of the count. tab is reused,
  // so the reader must replace its contents rather than append to them.
  CEmpreinteMemoire clEmpreinte2;
  CDumpMemoire clDump2(clEmpreinte2, CDumpMemoire::MODE_COMPLET, nullptr);
  clDump2.EcritEntete();
  v.p->pDumpMemoire_USC(L"v", clDump2);
  ASSERT_TRUE(test::bLitDumpMemoire(clDump2.clGetBuffer(), tab));
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0].nTaille, 0u);
  EXPECT_EQ(tab[0].sNom, L"v");
}

// GoogleTest ties a suite name to one fixture class, so the case that needs the other base has its
// own suite. It has no m_clErreur and builds its own error object.
class CObjetTableauTexteTest : public test::CTestAllocateurCompte {};

TEST_F(CObjetTableauTexteTest, TexteVersTableau) {
  auto* p = new CObjetTableau();
  p->AddRef();
  p->vSetType(16);
  const int an[2] = {1, 1};
  ASSERT_TRUE(p->bAllocDynamique(2, an, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, nullptr, nullptr));
  CXError clErreur(&gstMyModuleInfo0);
  // The array starts as 1 x 1 and the call reshapes it to the 1 row and 2 columns asked for. The
  // last column takes the rest of the line, separators included, hence "b;c".
  ASSERT_TRUE(p->__bChaineVersTableau_USC(L"a;b;c", L"\r\n", L";", 1, 2, nullptr, &clErreur));
  auto Texte = [&](int r, int c) {
    const int ind[2] = {r, c};
    unsigned char* pby = p->__pbyGetAdresseElement_USC(nullptr, 2, 1, ind, 1, nullptr, nullptr);
    // The element's bytes are the string object itself, so this is a view into the array, not a
    // copy. pszGet must give a non-null pointer even for an empty text, since cell (2, 2) passes
    // through here.
    CXYString<wchar_t>* ps = reinterpret_cast<CXYString<wchar_t>*>(pby);
    return std::wstring(ps->pszGet());
  };
  EXPECT_EQ(Texte(1, 1), L"a");
  EXPECT_EQ(Texte(1, 2), L"b;c");
  // Three pieces for four cells: the short second line leaves its missing cell empty, and no text
  // of the previous content remains.
  ASSERT_TRUE(p->__bChaineVersTableau_USC(L"x;y\r\nz", L"\r\n", L";", 2, 2, nullptr, &clErreur));
  EXPECT_EQ(Texte(1, 2), L"y");
  EXPECT_EQ(Texte(2, 1), L"z");
  EXPECT_EQ(Texte(2, 2), L"");
  p->vRelease();
}

TEST_F(CObjetTableauTest, AccesApresLiberationEtDeuxTableaux) {
  CTableau a({2}), b({2});
  XISectionCritiqueReleaseDouble clDouble;
  EXPECT_EQ(CObjetTableau::s_eValideAcces(a.p, 1, b.p, 1, clDouble, nullptr, &m_clErreur), 0);
  // The result tells which array was refused: 0 for neither, 1 for the first, 3 for the second. A
  // null second array gives 3.
  EXPECT_EQ(CObjetTableau::s_eValideAcces(a.p, 1, nullptr, 1, clDouble, nullptr, &m_clErreur), 3);
  // Frees the content while b still holds its reference, so the object can be examined and its
  // destructor still has a reference to release.
  b.p->Delete_USC(nullptr);
  EXPECT_EQ(CObjetTableau::s_eValideAcces(a.p, 1, b.p, 1, clDouble, nullptr, &m_clErreur), 3);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2302u);
  // While threads run, both sections are entered, lower address first.
  const signed char bAncien = gbMTEnCours;
  // The flag is global, so it is put back at the end for the tests that follow. The checks in
  // between are EXPECT, not ASSERT, because leaving early would skip that.
  gbMTEnCours = 1;
  // The freed array now comes first, hence 1 instead of 3. Both sections are entered despite the
  // refusal, so the caller still has to free them.
  EXPECT_EQ(CObjetTableau::s_eValideAcces(b.p, 4, a.p, 4, clDouble, nullptr, &m_clErreur), 1);
  const CObjetTableau* pclBas = a.p < b.p ? a.p : b.p;
  (void)pclBas;
  EXPECT_NE(clDouble.pclGetSection(0), nullptr);
  EXPECT_NE(clDouble.pclGetSection(1), nullptr);
  CReleasableWaitableRefMutex* p0 = clDouble.pclGetSection(0);
  clDouble.Libere();
  EXPECT_EQ(CObjetTableau::s_eValideAcces(a.p, 4, b.p, 4, clDouble, nullptr, &m_clErreur), 3);
  // With the arguments swapped, the same section is still in slot 0: the order follows the
  // objects, not the call. Two threads naming the same pair in opposite orders therefore cannot
  // block each other.
  EXPECT_EQ(clDouble.pclGetSection(0), p0);
  clDouble.Libere();
  gbMTEnCours = bAncien;
}

// Element n in storage order goes into a slot; outside the elements, 2304.
// Through the machine's value services: an array into one of another
// element type, element by element, with the source's sizes; the array
// object behind its interface.
TEST_F(CObjetTableauTest, TheServicesCopyAnArrayOfAnotherElementTypeAndFindItBehindItsInterface) {
  CTableau tEntiers({3});
  tEntiers.Ecrit({1}, 1);
  tEntiers.Ecrit({2}, -2);
  tEntiers.Ecrit({3}, 30);
  CTableau tReels({1}, 12);
  CServicesValeur& s = gclServicesValeurVM;
  // The target starts with one real and must take the source's size of 3 as well as its converted
  // values.
  ASSERT_TRUE(s.vbCopieTableauHeterogene(tReels.p, tEntiers.p, L"t", nullptr, &m_clErreur))
      << m_clErreur.pszGetUserMessage();
  ASSERT_EQ(tReels.Dims(), (std::vector<int>{3}));
  std::vector<double> tab(3);
  for (int i = 0; i < 3; ++i) std::memcpy(&tab[static_cast<std::size_t>(i)], tReels.p->pbyGetAdresseStructure(i), 8);
  EXPECT_EQ(tab, (std::vector<double>{1.0, -2.0, 30.0}));
  // Copying an array into itself must succeed and leave its values as they were.
  EXPECT_TRUE(s.vbCopieTableauHeterogene(tEntiers.p, tEntiers.p, L"t", nullptr, &m_clErreur));
  EXPECT_EQ(tEntiers.Lit({2}), -2);
  // The interface gives its array, one count more.
  const i32 nAvant = tEntiers.p->nGetCompteur();
  EXPECT_EQ(s.vpGetObjetTableau(static_cast<IKLTableau*>(tEntiers.p)), tEntiers.p);
  EXPECT_EQ(tEntiers.p->nGetCompteur(), nAvant + 1);
  // Gives back the count added by the lookup; without it the release in the destructor would not
  // be the last and the array would stay alive.
  tEntiers.p->LibereReference(nullptr);
  EXPECT_EQ(s.vpGetObjetTableau(nullptr), nullptr);
}

TEST_F(CObjetTableauTest, AnElementIsPushedByItsPositionInTheStorage) {
  CTableau t({2, 3});
  ASSERT_TRUE(t.ok);
  // Rows have 3 elements, so the position is (2 - 1) x 3 + (1 - 1) = 3.
  t.Ecrit({2, 1}, 77);  // row 2, column 1: position 3
  CSLevel clNiveau;
  ASSERT_TRUE(t.p->bEmpileElement_USC(nullptr, 3, &clNiveau, nullptr, &m_clErreur));
  EXPECT_EQ(clNiveau.wGetTypeMasque(), 8);
  EXPECT_EQ(clNiveau.Lit<i32>(), 77);
  // The six elements are at positions 0 to 5, so these are the nearest values outside on each
  // side. The reset in the loop makes the second pass prove its own error code.
  for (int n : {-1, 6}) {
    EXPECT_FALSE(t.p->bEmpileElement_USC(nullptr, n, &clNiveau, nullptr, &m_clErreur)) << n;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), ERR_VM_TABLEAU_INDICE);
    m_clErreur.RAZ();
  }
}

// The shape an array must have for a declared parameter: the same element
// type, the declared dimensions (-1 takes any size).
TEST_F(CObjetTableauTest, AnArrayIsCheckedAgainstADeclaredDescription) {
  CTableau t({2, 3});
  ASSERT_TRUE(t.ok);
  const struct {
    u16 wElement;
    std::vector<int> tabDim;
    unsigned int nErreur;
  } tabCas[] = {
      {8, {2, 3}, 0},
      {8, {-1, 3}, 0},
      {8, {}, 0},  // no dimension declared: any array
      {16, {2, 3}, ERR_VM_TABLEAU_TYPE_ELEMENT},
      {8, {2}, ERR_VM_TABLEAU_NB_DIMENSION},
      {8, {2, 4}, ERR_VM_TABLEAU_DIMENSION},
  };
  for (const auto& c : tabCas) {
    // The description is itself an array object that is given a type and dimensions but is not
    // allocated: the check needs its shape, not its elements.
    auto* pclDescription = new CObjetTableau();
    pclDescription->AddRef();
    pclDescription->vSetType(c.wElement);
    for (int n : c.tabDim) pclDescription->AddDim(n);
    EXPECT_EQ(t.p->bVerifieDescription(*pclDescription, &m_clErreur), c.nErreur == 0) << c.wElement;
    pclDescription->vRelease();
    // An accepted case must leave the code at 0. Each refused case differs from the array in one
    // respect, so the table does not fix which error wins when several apply.
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), c.nErreur);
    m_clErreur.RAZ();
  }
}

}  // namespace
}  // namespace vj

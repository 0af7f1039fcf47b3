// The type descriptor: sizes on this build and per platform, adaptation of
// type words, comparisons, ownership of the extra information and the list
// of result types.
#include "vm/types/CTypeCommun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "include/IDecimal.h"

#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/types/CAssociatifCommun.h"

namespace vj {
namespace {

using test::nDescriptionsVivantes;
using CClasse = test::CClasseDeuxMembres;  // a class of the machine's own, counted while alive

// A descriptor linking a description (one reference taken).
CTypeCommun Lie(u16 w, CBaseTypeStructure* pcl) {
  CTypeCommun cl(w);
  // A new class description counts no reference until SetTypeStructure takes one, so after Lie its
  // count reads 1 and the returned descriptor is its only owner.
  cl.SetTypeStructure(pcl);
  return cl;
}

// The machine's description of a fixed array (its type manager's for a
// declaration) of an element type and sizes.
CObjetTableau* pclTableau(const CTypeCommun& clElement, std::initializer_list<int> tabDim) {
  // Returned with no owner yet: the tests hand it straight to Lie, whose descriptor then keeps it
  // alive and releases it.
  auto* pcl = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pcl->SetTypeElement(clElement);
  for (int n : tabDim) pcl->AddDim(n);
  return pcl;
}

// A class that counts its ends.
class CClasseTermine final : public test::CClasseTest {
 public:
  explicit CClasseTermine(const wchar_t* pszNom) { SetNom(pszNom); }
  void Termine() override {
    // Counted before the base's Termine runs, so the class still ends in the usual way and a test
    // can read how many times it was asked to.
    ++m_nTermine;
    CClasseTest::Termine();
  }
  int m_nTermine = 0;
};

TEST(CTypeCommunTest, SizesOnThisBuild) {
  const CTypeCommun clTableau = Lie(34, pclTableau(CTypeCommun::TypeI4, {3}));  // 3 x 4 bytes
  // For the text types the second argument is a length. Type 16 of length 10 takes (10 + 1) x 4 =
  // 44 bytes and type 19 of length 5 takes 5 + 1 = 6, while types 22 and 23 add nothing and take 5
  // and 7. Length 0 is not an empty text of one unit: types 16, 19 and 28 then take 8 bytes. Flags
  // may leave the size alone (0x0108 is as large as 8) or change it: 34 is measured by its
  // elements, 0x1022 takes 8.
  struct {
    CTypeCommun cl;
    int nTaille;
  } cas[] = {
      {CTypeCommun(16, 10), 44},  {CTypeCommun(16, 0), 8},     {CTypeCommun(13, 0), 18},  {CTypeCommun(13, 0x2606), 16},
      {CTypeCommun(13, 0x0A02), 5}, {CTypeCommun(19, 5), 6},    {CTypeCommun(19, 0), 8},   {CTypeCommun(21, 5), 6},
      {CTypeCommun(22, 5), 5},    {CTypeCommun(23, 7), 7},     {CTypeCommun(28, 7), 7},   {CTypeCommun(28, 0), 8},
      {CTypeCommun(37), 20},      {CTypeCommun(0x4025), 20},   {CTypeCommun(0x1022), 8},  {CTypeCommun(62), 8},
      {CTypeCommun(31), 64},      {CTypeCommun(50), 64},       {CTypeCommun(24), 36},     {CTypeCommun(25), 40},
      {CTypeCommun(128), 9},      {CTypeCommun(129), 10},      {CTypeCommun(8), 4},       {CTypeCommun(0x108), 4},
      {CTypeCommun(14), 8},       {CTypeCommun(15), 4},        {CTypeCommun(10), 10},     {CTypeCommun(61), 8},
      {CTypeCommun(107), 0},      {CTypeCommun(151), 16},      {CTypeCommun(51), 0},      {CTypeCommun(0), 0},
  };
  for (const auto& c : cas) EXPECT_EQ(c.cl.nGetSize(), c.nTaille) << "type " << c.cl.wGetType();
  EXPECT_EQ(clTableau.nGetSize(), 12);
  EXPECT_EQ(CTypeCommun::TypeDECIMALPrecisionDefaut.nGetSize(), IDecimal::mg_PToN[38]);
}

// A declared length that the code or a description gives may be any 32-bit
// number: the size of its fixed text or buffer never wraps round to a small
// or negative one (the layouts would give it fewer bytes than its writers
// fill); past the largest integer it stays at the largest, which no frame,
// class or array admits.
TEST(CTypeCommunTest, SizesOfLengthsNearTheLargestDoNotWrap) {
  constexpr int kMAX = INT32_MAX;
  // The rows sit on both sides of the limit. Type 16 of length 0x1FFFFFFE takes 0x1FFFFFFF x 4 =
  // 0x7FFFFFFC, which fits; one more gives 0x80000000, which is held at kMAX. On platform 0 a unit
  // is 2 bytes, so that second length still fits, as 0x40000000. Type 23 adds no unit, so its
  // length 0x7FFFFFFF is an exact size and not a clamped one. With 0xFFFFFFFF the added unit alone
  // would wrap to 0 in 32 bits.
  struct {
    CTypeCommun cl;
    int nTaille;
    int nTaille0Unicode;  // platform 0 with the Unicode flag
    int nTaille7;
  } cas[] = {
      {CTypeCommun(16, 0x1FFFFFFE), 0x7FFFFFFC, 0x3FFFFFFE, 0x7FFFFFFC},
      {CTypeCommun(16, 0x1FFFFFFF), kMAX, 0x40000000, kMAX},
      {CTypeCommun(16, 0x3FFFFFFF), kMAX, kMAX, kMAX},
      {CTypeCommun(16, 0x40000000), kMAX, kMAX, kMAX},
      {CTypeCommun(16, 0xFFFFFFFF), kMAX, kMAX, kMAX},
      {CTypeCommun(19, 0x7FFFFFFE), 0x7FFFFFFF, kMAX, 0x7FFFFFFF},
      {CTypeCommun(19, 0x7FFFFFFF), kMAX, kMAX, kMAX},
      {CTypeCommun(19, 0xFFFFFFFF), kMAX, kMAX, kMAX},
      {CTypeCommun(21, 0xFFFFFFFF), kMAX, kMAX, kMAX},
      {CTypeCommun(22, 0x80000000), kMAX, kMAX, kMAX},
      {CTypeCommun(23, 0x7FFFFFFF), 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
      {CTypeCommun(28, 0x80000000), kMAX, kMAX, kMAX},
      {CTypeCommun(28, 0xFFFFFFFF), kMAX, kMAX, kMAX},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(c.cl.nGetSize(), c.nTaille) << "type " << c.cl.wGetType() << " length " << c.cl.dwGetExtra();
    // The Unicode flag doubles type 19 on platform 0: length 0x7FFFFFFE fits at one byte a unit
    // but passes the limit at two, so this column differs from the others.
    EXPECT_EQ(c.cl.nGetTailleType(TPE_0, 1), c.nTaille0Unicode)
        << "type " << c.cl.wGetType() << " length " << c.cl.dwGetExtra();
    EXPECT_EQ(c.cl.nGetTailleType(TPE_7, 0), c.nTaille7) << "type " << c.cl.wGetType() << " length " << c.cl.dwGetExtra();
  }
  // An array of ten such texts is as large as can be, not ten times the
  // wrapped size.
  const CTypeCommun clTableau = Lie(34, pclTableau(CTypeCommun(16, 0x40000000), {10}));
  // In 32 bits (0x40000000 + 1) x 4 wraps to 4, and ten such elements would pass for 40 bytes. The
  // limit must therefore hold in the element's size and again in the product.
  EXPECT_EQ(clTableau.nGetSize(), kMAX);
  EXPECT_EQ(clTableau.nGetTailleType(TPE_7, 0), kMAX);
}

TEST(CTypeCommunTest, SizesPerPlatform) {
  // Indexed by platform number, so it needs an entry for each value below TPE_NB. A 0 means that
  // the platform gives type 31 no size.
  const int nAny[] = {32, 32, 0, 36, 0, 0, 52, 56};
  for (int p = 0; p < TPE_NB; ++p) {
    EXPECT_EQ(CTypeCommun(31).nGetTailleType(static_cast<eTYPEPLATEFORMEEXEC>(p), 0), nAny[p]) << p;
  }
  // The same type is measured by the platform asked for, not by this build: type 16 of length 10
  // takes 11 x 2 = 22 bytes on platform 0 and 11 x 4 = 44 on platform 7. The Unicode flag counts
  // on platform 0, where type 19 of length 5 goes from 6 to 12, but not on platform 3, where it
  // stays at 6. A size of 0 answers for a type that the platform lacks, such as 8 on platform 2 or
  // 12 on platform 5.
  struct {
    CTypeCommun cl;
    eTYPEPLATEFORMEEXEC p;
    signed char bUnicode;
    int nTaille;
  } cas[] = {
      {CTypeCommun(16, 10), TPE_0, 0, 22}, {CTypeCommun(16, 10), TPE_7, 0, 44}, {CTypeCommun(16, 0), TPE_3, 0, 8},
      {CTypeCommun(19, 5), TPE_0, 1, 12},  {CTypeCommun(19, 5), TPE_0, 0, 6},   {CTypeCommun(19, 5), TPE_3, 1, 6},
      {CTypeCommun(128), TPE_0, 1, 18},    {CTypeCommun(128), TPE_0, 0, 9},     {CTypeCommun(17), TPE_0, 1, 2},
      {CTypeCommun(129), TPE_7, 1, 10},    {CTypeCommun(0x1025), TPE_3, 0, 20}, {CTypeCommun(37), TPE_6, 0, 12},
      {CTypeCommun(0x1022), TPE_0, 0, 4},  {CTypeCommun(62), TPE_7, 0, 8},     {CTypeCommun(15), TPE_7, 0, 0},
      {CTypeCommun(81), TPE_6, 0, 4},      {CTypeCommun(24), TPE_1, 0, 18},     {CTypeCommun(25), TPE_7, 0, 40},
      {CTypeCommun(8), TPE_2, 0, 0},       {CTypeCommun(12), TPE_5, 0, 0},      {CTypeCommun(12), TPE_6, 0, 8},
      {CTypeCommun(111), TPE_3, 0, 8},     {CTypeCommun(13, 0), TPE_1, 0, 18},  {CTypeCommun(50), TPE_0, 0, 32},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(c.cl.nGetTailleType(c.p, c.bUnicode), c.nTaille) << "type " << c.cl.wGetType() << " platform " << c.p;
  }
  // A structure's size on a platform is its class's.
  auto* pclStructure = new CClasse(L"S");
  const CTypeCommun clStructure = Lie(36, pclStructure);
  // Checked first because the equality below would also hold if both sides gave 0.
  EXPECT_GT(pclStructure->vnGetTailleType(TPE_3, 0), 0);
  EXPECT_EQ(clStructure.nGetTailleType(TPE_3, 0), pclStructure->vnGetTailleType(TPE_3, 0));
  // Platform 9 lies past the last one known, and the answer is 0 instead of a read outside the
  // sizes.
  EXPECT_EQ(CTypeCommun(8).nGetTailleType(static_cast<eTYPEPLATEFORMEEXEC>(9), 0), 0);
}

TEST(CTypeCommunTest, TheTableSizeOfOlderCodeAndTheValuesHeldInPlace) {
  // These two functions see only the type word, so the text types 16 and 19, whose size depends on
  // a length, give 0. The table also differs from nGetSize: 14 gives 4 here and 8 there, 31 gives
  // 52 and 64. A size other than 0 does not mean that the value is held in place, as 14, 31, 37
  // and 111 show.
  struct {
    u16 wType;
    int nTaille;
    bool bEnPlace;
  } const tabCas[] = {{0, 0, false},     {1, 4, true},     {2, 1, true},    {8, 4, true},   {0x0108, 4, true},
                      {10, 10, true},    {12, 8, true},    {24, 36, true},  {151, 16, true}, {14, 4, false},
                      {16, 0, false},    {19, 0, false},   {31, 52, false}, {37, 12, false}, {111, 4, false},
                      {0x1022, 0, false}, {200, 0, false}};
  for (const auto& c : tabCas) {
    EXPECT_EQ(CTypeCommun::s_nGetTailleTable(c.wType), c.nTaille) << c.wType;
    EXPECT_EQ(CTypeCommun::s_bValeurEnPlace(c.wType), c.bEnPlace) << c.wType;
  }
}

TEST(CTypeCommunTest, AdaptedAndExecutionWords) {
  // Words 18 and 110 follow the dynamic flag: with it they become 19 and 16, without it they stay
  // as they are, even when the ANSI flag is set for 110. Word 122 gives 19 with both flags and 110
  // with neither. Words that need no adaptation, such as 8 and 0x1022, come back whole, flags
  // included.
  struct {
    u16 w;
    signed char bAnsi, bDynamique;
    u16 wAttendu;
  } cas[] = {
      {18, 0, 1, 19},   {18, 0, 0, 18},   {74, 0, 0, 50},   {110, 1, 1, 16},  {110, 1, 0, 110},
      {121, 1, 0, 19},  {126, 0, 1, 16},  {130, 1, 1, 19},  {122, 1, 1, 19},  {127, 0, 1, 16},
      {131, 1, 0, 18},  {122, 0, 0, 110}, {8, 1, 1, 8},     {0x1022, 1, 1, 0x1022},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(CTypeCommun::wGetFullTypeAdapte(c.w, c.bAnsi, c.bDynamique), c.wAttendu) << c.w;
  }
  // 0x0116 is 22 with the flag 0x0100: the flag is dropped first, then 22 runs as 19, and the
  // length 10 plays no part.
  EXPECT_EQ(CTypeCommun(0x0116, 10).wGetTypeExecution(), 19);
  EXPECT_EQ(CTypeCommun(21).wGetTypeExecution(), 19);
  EXPECT_EQ(CTypeCommun(0x0108).wGetTypeExecution(), 8);
  EXPECT_TRUE(CTypeCommun(0x0125).bAutoriseInstanceNull());
  EXPECT_FALSE(CTypeCommun(36).bAutoriseInstanceNull());
  // The flag 0x1000 is not enough by itself: with 36 it makes a reference to an element, with 34
  // it does not.
  EXPECT_TRUE(CTypeCommun(0x1024).bReferenceElement());
  EXPECT_FALSE(CTypeCommun(0x1022).bReferenceElement());
}

TEST(CTypeCommunTest, IdentityAndSameDescription) {
  // The strict comparison takes the whole word, so the flag 0x0100 separates these two; the
  // comparison of descriptions ignores that flag.
  EXPECT_FALSE(CTypeCommun::s_bIdentique(CTypeCommun(8), CTypeCommun(0x0108)));
  EXPECT_TRUE(CTypeCommun::s_bDescriptionIdentique(CTypeCommun(8), CTypeCommun(0x0108)));
  EXPECT_FALSE(CTypeCommun::s_bIdentique(CTypeCommun(16, 10), CTypeCommun(16, 11)));
  // What the extra number means depends on the type: for 13 it is part of the description, for 24
  // just below it is ignored. Type 15 is never the same as another, not even as an equal word.
  EXPECT_FALSE(CTypeCommun::s_bDescriptionIdentique(CTypeCommun(13, 0x2606), CTypeCommun(13, 0x2605)));
  EXPECT_TRUE(CTypeCommun::s_bDescriptionIdentique(CTypeCommun(24, 1), CTypeCommun(24, 2)));
  EXPECT_FALSE(CTypeCommun::s_bDescriptionIdentique(CTypeCommun(15), CTypeCommun(15)));

  // Arrays by their descriptions' rule, structures by class name.
  const CTypeCommun a1 = Lie(0x1022, pclTableau(CTypeCommun::TypeI4, {5}));
  const CTypeCommun a2 = Lie(0x1022, pclTableau(CTypeCommun::TypeI4, {7}));  // sizes are not compared
  const CTypeCommun a3 = Lie(0x1022, pclTableau(CTypeCommun::TypeI8, {5}));
  EXPECT_TRUE(CTypeCommun::s_bIdentique(a1, a2));
  EXPECT_FALSE(CTypeCommun::s_bIdentique(a1, a3));
  EXPECT_TRUE(CTypeCommun::s_bDescriptionIdentique(a1, a2));
  const CTypeCommun s1 = Lie(36, new CClasse(L"Client"));
  const CTypeCommun s2 = Lie(36, new CClasse(L"Client"));
  const CTypeCommun s3 = Lie(36, new CClasse(L"client"));
  EXPECT_TRUE(CTypeCommun::s_bIdentique(s1, s2));
  // Class names are compared with their case, unlike the names of external types.
  EXPECT_FALSE(CTypeCommun::s_bIdentique(s1, s3));
  EXPECT_FALSE(CTypeCommun::s_bIdentique(CTypeCommun(36), CTypeCommun(36)));  // both must be present
  EXPECT_FALSE(CTypeCommun::s_bStructureIdentique(nullptr, nullptr));

  // Walks.
  EXPECT_TRUE(CTypeCommun::s_bTypeCompatibleParcours(CTypeCommun(0x4025), CTypeCommun(0x1025)));
  EXPECT_TRUE(CTypeCommun::s_bTypeCompatibleParcours(CTypeCommun(37), CTypeCommun(0x4025)));
  EXPECT_TRUE(CTypeCommun::s_bTypeCompatibleParcours(CTypeCommun(0x1025), CTypeCommun(0x4025)));
  EXPECT_FALSE(CTypeCommun::s_bTypeCompatibleParcours(CTypeCommun(0x4025), CTypeCommun(37)));
  EXPECT_TRUE(CTypeCommun::s_bTypeCompatibleParcours(a1, a2));
  EXPECT_TRUE(CTypeCommun::s_bTypeCompatibleParcours(CTypeCommun(8), CTypeCommun(0x0108)));
  EXPECT_FALSE(CTypeCommun::s_bTypeCompatibleParcours(CTypeCommun(16, 4), CTypeCommun(16, 5)));
}

class CTypeCommunReferences : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    // The descriptors are locals of the test body and are gone by now, so a description still
    // alive means that a reference was taken and not given back.
    EXPECT_EQ(nDescriptionsVivantes(), 0);
    CTestAllocateurCompte::TearDown();
  }
};

TEST_F(CTypeCommunReferences, CopyOfAStructureSharesItsDescription) {
  auto* pcl = new CClasse(L"Client");
  CTypeCommun a = Lie(36, pcl);
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  CTypeCommun b;
  b.Copy(a);
  EXPECT_EQ(pcl->nGetCompteur(), 2);
  EXPECT_EQ(b.pclGetTypeStructure(), pcl);
  // Drops one of the two references, so the description must outlive this reset for b.
  a.Init();
  EXPECT_EQ(nDescriptionsVivantes(), 1);
  b.Init();
  EXPECT_EQ(nDescriptionsVivantes(), 0);
  b.Init();  // a second reset releases nothing
}

TEST_F(CTypeCommunReferences, NullFlagOwnsNothing) {
  auto* pcl = new CClasse(L"Client");
  CTypeCommun a = Lie(36, pcl);
  CTypeCommun b(0x0124);
  // The word is 36 with the flag 0x0100, and the pointer is stored without a reference. Copy and
  // Init must then leave the count alone: a release here would take away the one reference that a
  // relies on.
  b.SetExtraPointeur(pcl);
  CTypeCommun c;
  c.Copy(b);
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  c.Init();
  b.Init();
  EXPECT_EQ(pcl->nGetCompteur(), 1);
}

TEST_F(CTypeCommunReferences, NamedTypesCopyTheirNames) {
  CTypeCommun a;
  a.SetTypeNomme(107, L"MonType");
  CTypeCommun b;
  b.Copy(a);
  EXPECT_STREQ(b.pszGetNom(), L"MonType");
  // Two addresses show that the name was duplicated; had it been shared, the reset of b below
  // would free the name that a still reads.
  EXPECT_NE(static_cast<const void*>(a.pszGetNom()), static_cast<const void*>(b.pszGetNom()));
  b.Init();
  EXPECT_STREQ(a.pszGetNom(), L"MonType");
  CTypeCommun c;
  c.SetTypeNomme(0x106B, L"");
  EXPECT_EQ(c.pGetExtra(), nullptr);
  // The one block left is the name in a: b has freed its own and an empty name allocates nothing.
  EXPECT_EQ(m_alloc.nBlocsVivants(), 1);
}

// A copy made by construction or assignment is the one Copy makes, with or
// without extra information: plain words, a shared description, a
// duplicated name; what the assigned descriptor held is released.
TEST_F(CTypeCommunReferences, CopiesByConstructionAndAssignmentAreCopy) {
  auto* pcl = new CClasse(L"Client");
  CTypeCommun nomme;
  nomme.SetTypeNomme(107, L"MonType");
  // Types 36 and 107 come both with and without their extra information, since a copy must also
  // accept a null pointer for them.
  const CTypeCommun tabSource[] = {CTypeCommun(8), CTypeCommun(16, 40), CTypeCommun(36), Lie(36, pcl), nomme,
                                   CTypeCommun(107)};
  for (const CTypeCommun& a : tabSource) {
    CTypeCommun attendu;
    attendu.Copy(a);
    // Read after attendu has taken its reference, so the two more expected at the end of the round
    // are those of construit and affecte.
    const int nCompteur = pcl->nGetCompteur();
    const CTypeCommun construit(a);
    // Starts with a description of its own so that the assignment has something to release; a leak
    // would show in the count of living descriptions.
    CTypeCommun affecte = Lie(36, new CClasse(L"Ancien"));
    const int nVivantes = nDescriptionsVivantes();
    affecte = a;
    EXPECT_EQ(nDescriptionsVivantes(), nVivantes - 1) << a.wGetType();  // the former description released
    // The cast gives both pointers one type, without which the braced list cannot be deduced.
    for (const CTypeCommun* p : {&construit, static_cast<const CTypeCommun*>(&affecte)}) {
      EXPECT_EQ(p->wGetType(), attendu.wGetType()) << a.wGetType();
      // Only null or not null is compared here, because a duplicated name lies at another address
      // in each copy. The length of type 16 is compared exactly below.
      EXPECT_EQ(p->dwGetExtra() != 0, attendu.dwGetExtra() != 0) << a.wGetType();
      EXPECT_EQ(p->pclGetTypeStructure(), attendu.pclGetTypeStructure()) << a.wGetType();
      EXPECT_STREQ(p->pszGetNom(), attendu.pszGetNom()) << a.wGetType();
      if (a.wGetType() == 16) EXPECT_EQ(p->dwGetExtra(), 40u);
    }
    EXPECT_EQ(pcl->nGetCompteur(), a.pclGetTypeStructure() != nullptr ? nCompteur + 2 : nCompteur) << a.wGetType();
  }
}

TEST_F(CTypeCommunReferences, SetTypeStructureReplacesAndAcceptsItsOwnDescription) {
  auto* p1 = new CAssociatifCommun();
  auto* p2 = new CAssociatifCommun();
  p1->AddRef();  // the test's, to see the descriptor's go
  p2->AddRef();
  CTypeCommun a = Lie(62, p1);
  a.SetTypeStructure(p1);  // the same description: kept, still one reference
  // The two are the test's reference and the descriptor's. Setting the same description again must
  // neither add one nor lose one.
  EXPECT_EQ(p1->nGetCompteur(), 2);
  a.SetTypeStructure(p2);
  EXPECT_EQ(p1->nGetCompteur(), 1);
  EXPECT_EQ(p2->nGetCompteur(), 2);
  // A null description releases the old one but leaves the type word, as the last check shows.
  a.SetTypeStructure(nullptr);
  EXPECT_EQ(p2->nGetCompteur(), 1);
  p1->Release();
  p2->Release();
  EXPECT_EQ(a.wGetType(), 62);
}

TEST_F(CTypeCommunReferences, TypeDescriptionEndsNativeClasses) {
  auto* pcl = new CClasseTermine(L"Natif");
  // The test's own reference keeps the class alive after the descriptors let go, so that its
  // counter can still be read.
  pcl->AddRef();
  CTypeDescription d;
  d.clGetType() = Lie(111, pcl);
  // For type 111 the end reaches the class itself and the descriptor goes back to 0. For type 36
  // below, Termine leaves both the class and the descriptor as they were.
  d.Termine();
  EXPECT_EQ(pcl->m_nTermine, 1);
  EXPECT_EQ(d.clGetType().wGetType(), 0);
  CTypeDescription e;
  e.clGetType() = Lie(36, pcl);
  e.Termine();
  EXPECT_EQ(pcl->m_nTermine, 1);
  EXPECT_EQ(e.clGetType().wGetType(), 36);
  // Termine left this descriptor linked, so it is reset by hand before the test gives up its own
  // reference.
  e.clGetType().Init();
  pcl->Release();
}

TEST(CTypeMultipleTest, PrepareSetTypeAndCopy) {
  CTypeMultiple m;
  m.Prepare(3);
  EXPECT_EQ(m.clGetTete().wGetType(), 139);
  EXPECT_EQ(m.nGetNbElement(), 3);
  m.clGetElement(1) = CTypeCommun(12);
  m.Prepare(2);  // the list is kept, the count changes
  EXPECT_EQ(m.nGetNbElement(), 2);
  EXPECT_EQ(m.clGetElement(1).wGetType(), 12);
  CTypeMultiple copie(m);
  EXPECT_TRUE(CTypeMultiple::s_bIdentique(copie, m));
  // A single type replaces the list: the head then holds the type itself and the count is 1.
  m.SetType(CTypeCommun(8));
  EXPECT_FALSE(m.bAListe());
  EXPECT_EQ(m.nGetNbElement(), 1);
  // Given as a type, 139 carries the number of results in its extra information, and each of the
  // two elements starts as 50.
  m.SetType(CTypeCommun(139, 2));
  EXPECT_EQ(m.clGetElement(0).wGetType(), 50);
  EXPECT_EQ(m.clGetElement(1).wGetType(), 50);
  // One result needs no list, so the head goes from 139 back to 0 until a type is set.
  m.Prepare(1);
  EXPECT_EQ(m.clGetTete().wGetType(), 0);
}

TEST(CTypeMultipleTest, MergeOfPossibleResults) {
  CTypeMultiple a, b;
  a.SetType(CTypeCommun(8));
  b.SetType(CTypeCommun(12));
  a.Fusionne(b);
  EXPECT_EQ(a.nGetNbElement(), 1);
  // Two single types that differ, 8 and 12, merge into 50 and remain one result.
  EXPECT_EQ(a.clGetTete().wGetType(), 50);

  CTypeMultiple c, d;
  c.SetType(CTypeCommun(8));
  d.Prepare(2);
  d.clGetElement(0) = CTypeCommun(8);
  d.clGetElement(1) = CTypeCommun(16);
  c.Fusionne(d);
  // One result against two cannot be matched by position: the head becomes 139 with a count of 0
  // and no list, although the first types are both 8.
  EXPECT_EQ(c.clGetTete().wGetType(), 139);
  EXPECT_EQ(c.nGetNbElement(), 0);
  EXPECT_FALSE(c.bAListe());

  CTypeMultiple e, f;
  f.Prepare(2);
  f.clGetElement(0) = CTypeCommun(8);
  f.clGetElement(1) = CTypeCommun(16);
  e.Fusionne(f);  // an empty head takes the other's list
  EXPECT_EQ(e.nGetNbElement(), 2);
  // The list moves and is not copied, so the source is left empty and must not be read as a list
  // afterwards.
  EXPECT_FALSE(f.bAListe());
  EXPECT_EQ(f.clGetTete().wGetType(), 0);

  CTypeMultiple g;
  g.Prepare(2);
  g.clGetElement(0) = CTypeCommun(8);
  g.clGetElement(1) = CTypeCommun(12);
  e.Fusionne(g);
  // Lists of equal length merge by position: 8 with 8 stays 8, while 16 with 12 becomes 50.
  EXPECT_EQ(e.clGetElement(0).wGetType(), 8);
  EXPECT_EQ(e.clGetElement(1).wGetType(), 50);
}

}  // namespace
}  // namespace vj

/*
 * Drives the kind object that a value hands out through pclGetKind(): steps, sign, sizes and
 * addresses, setting, copying and release. A test builds a value with a helper or with __SetType,
 * acts on it through that object, then reads the outcome from the raw bytes at pGetValeur(), from
 * a getter or from a reference count. Status codes are compared as plain numbers: 0 for success, 1
 * for a step that left the range, 102 for a size or content asked of the empty kind, 105 for an
 * operation the kind does not offer. For shared buffers and counted objects the count is read
 * through a holder outside the value, so a share lost or taken twice shows.
 */
#include "util/any/CAnyKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJUnknown.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CMoney.h"

namespace vj {
namespace {

using test::AnyEntier;
using test::AnyNatif;
using test::Lit;

class AnyKinds : public test::CAnySansMachine {};

// The stored value wraps whatever the status says. Types 9 and 14 wrap with status 0. Type 5
// reports when the result gains its top bit, not when it passes 2^64: 0x7FFF...FF + 1 gives 1,
// while ~0 + 1 = 0 gives 0.
TEST_F(AnyKinds, IntegerStepsWrapAndReportLeavingTheRange) {
  struct Case {
    u16 type;
    u64 avant;
    bool plus;
    int statut;
    u64 apres;   // the bit pattern, read on 8 bytes and masked to the type
  };
  constexpr u64 kMax63 = 0x7FFFFFFFFFFFFFFFull;
  const Case cases[] = {
      {6, 127, true, 1, 0x80},                     // 127 + 1 = -128
      {6, 0x80, false, 1, 127},                    // -128 - 1 = 127
      {6, 0xFF, true, 0, 0},                       // -1 + 1
      {7, 0x7FFF, true, 1, 0x8000},
      {7, 0x8000, false, 1, 0x7FFF},
      {8, 0x7FFFFFFF, true, 1, 0x80000000},
      {8, 0x80000000, false, 1, 0x7FFFFFFF},
      {9, kMax63, true, 0, 0x8000000000000000ull},   // wraps silently
      {2, 255, true, 1, 0},
      {2, 0, false, 1, 255},
      {2, 7, true, 0, 8},
      {3, 0xFFFF, true, 1, 0},
      {4, 0xFFFFFFFF, true, 1, 0},
      {4, 0, false, 1, 0xFFFFFFFF},
      {5, kMax63, true, 1, 0x8000000000000000ull},   // the new top bit
      {5, ~0ull, true, 0, 0},
      {5, 0, false, 1, ~0ull},
      {14, ~0ull, true, 0, 0},
      {14, 0, false, 0, ~0ull},
  };
  for (const Case& c : cases) {
    CAny a = AnyEntier(c.type, c.avant);
    CAny_Intern* k = a.pclGetKind();
    EXPECT_EQ(c.plus ? k->nIncremente() : k->nDecremente(), c.statut) << c.type << " " << c.avant;
    unsigned long n = 0;
    k->nGetSize(&n);
    // Starts at zero because only the kind's own n bytes are copied in: 127 + 1 on type 6 reads
    // back as 0x80, with no sign extension. The low bytes must come first in memory for this to
    // match the table.
    u64 v = 0;
    std::memcpy(&v, a.pGetValeur(), n);
    EXPECT_EQ(v, c.apres) << c.type << " " << c.avant;
  }
}

TEST_F(AnyKinds, KindsWithoutSteps) {
  for (u16 n : {0, 1, 13, 26, 27, 28, 29, 30, 83, 108, 150, 151}) {
    CAny a;
    // Code 13 is asked for as 0, so that pass runs on the empty kind, which refuses steps with the
    // same 105.
    a.__SetType(n == 13 ? 0 : n);
    EXPECT_EQ(a.pclGetKind()->nIncremente(), 105) << n;
    EXPECT_EQ(a.pclGetKind()->nDecremente(), 105) << n;
  }
}

TEST_F(AnyKinds, RealAndCurrencySteps) {
  const double d = 1.5;
  CAny r8 = AnyNatif(12, &d);
  EXPECT_EQ(r8.pclGetKind()->nIncremente(), 0);
  EXPECT_EQ(Lit<double>(r8), 2.5);

  // Computed in double: only a result beyond the largest float reports.
  const float fMax = std::numeric_limits<float>::max();
  // One added to the largest float is lost in the rounding of a double, so the sum equals fMax
  // again: status 0 and an unchanged value.
  CAny r4 = AnyNatif(11, &fMax);
  EXPECT_EQ(r4.pclGetKind()->nIncremente(), 0);
  EXPECT_EQ(Lit<float>(r4), fMax);
  // Minus infinity stays infinite after the step, so its magnitude is beyond the largest float and
  // the status is 1.
  const float fInf = -std::numeric_limits<float>::infinity();
  CAny r4i = AnyNatif(11, &fInf);
  EXPECT_EQ(r4i.pclGetKind()->nDecremente(), 1);
  const float fUn = 1.0f;
  CAny r4b = AnyNatif(11, &fUn);
  EXPECT_EQ(r4b.pclGetKind()->nDecremente(), 0);
  EXPECT_EQ(Lit<float>(r4b), 0.0f);

  // A currency step is one whole unit and keeps the fraction: 2.5 becomes 3.5, and below zero -0.5
  // becomes -1.5.
  CMoney m;
  ASSERT_NE(pstDoubleVersMonetaire(&m, 2.5), nullptr);
  CAny cy = AnyNatif(10, &m);
  EXPECT_EQ(cy.pclGetKind()->nIncremente(), 0);
  CMoney apres = Lit<CMoney>(cy);
  EXPECT_EQ(dMonetaireVersDouble(&apres), 3.5);
  ASSERT_NE(pstDoubleVersMonetaire(&m, -0.5), nullptr);
  CAny cyMoins = AnyNatif(10, &m);
  EXPECT_EQ(cyMoins.pclGetKind()->nDecremente(), 0);
  apres = Lit<CMoney>(cyMoins);
  EXPECT_EQ(dMonetaireVersDouble(&apres), -1.5);
  EXPECT_FALSE(cyMoins.pclGetKind()->bIsPositive());
}

// The answer follows the comparison "value >= 0", not the sign bit: -0.0 counts as positive and
// NaN does not. The same bits differ by type: ~0 is positive as type 5 and negative as type 9. The
// empty kind and a boolean of 0 answer true.
TEST_F(AnyKinds, Sign) {
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  const double dMoinsZero = -0.0;
  const double dMoins = -1.0;
  CMoney mMoins;
  pstDoubleVersMonetaire(&mMoins, -3.0);
  struct Case {
    CAny valeur;
    bool positif;
  };
  const Case cases[] = {
      {AnyEntier(2, 200), true},     {AnyEntier(5, ~0ull), true},   {AnyEntier(6, 0xFF), false},
      {AnyEntier(7, 0), true},       {AnyEntier(8, 0x80000000), false}, {AnyEntier(9, ~0ull), false},
      {AnyNatif(11, &fNaN), false},  {AnyNatif(12, &dMoinsZero), true}, {AnyNatif(12, &dMoins), false},
      {AnyNatif(10, &mMoins), false}, {AnyEntier(1, 0), true},      {CAny(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.valeur.pclGetKind()->bIsPositive(), c.positif) << c.valeur.nGetType();
}

// In these kinds the value is stored in place, so the native, data and useful sizes agree and both
// addresses are that of the value's own bytes.
TEST_F(AnyKinds, SizesOfTheFixedKinds) {
  struct Case {
    u16 type;
    unsigned long taille;
  };
  const Case cases[] = {{1, 4},  {2, 1},  {3, 2},  {4, 4},  {5, 8},  {6, 1},  {7, 2},   {8, 4},  {9, 8},
                        {10, 10}, {11, 4}, {12, 8}, {14, 8}, {26, 8}, {27, 8}, {150, 8}, {151, 16}};
  for (const Case& c : cases) {
    CAny a;
    a.__SetType(c.type);
    const CAny_Intern* k = a.pclGetKind();
    unsigned long n = 0, nData = 0, nUtile = 0;
    void* p = nullptr;
    void* pData = nullptr;
    EXPECT_EQ(k->nGetSize(&n), 0);
    EXPECT_EQ(k->nGetDataSize(&nData), 0);
    EXPECT_EQ(k->nGetUtilDataSize(&nUtile), 0);
    EXPECT_EQ(n, c.taille) << c.type;
    EXPECT_EQ(nData, c.taille) << c.type;
    EXPECT_EQ(nUtile, c.taille) << c.type;
    EXPECT_EQ(k->nGetAdr(&p), 0);
    EXPECT_EQ(k->nGetDataAdr(&pData), 0);
    EXPECT_EQ(p, a.pGetValeur());
    EXPECT_EQ(pData, a.pGetValeur());
    // Starts non-null so that the check below proves that a refused getter also clears its output.
    const char* psz = "x";
    EXPECT_EQ(k->nGetPCASTR(&psz), 105);
    EXPECT_EQ(psz, nullptr);
  }
}

TEST_F(AnyKinds, TheEmptyKind) {
  CAny a;
  CAny_Intern* k = a.pclGetKind();
  // n and p start with non-zero contents, so the zero and the null expected below can only come
  // from the calls.
  unsigned long n = 9;
  void* p = &n;
  EXPECT_EQ(k->nGetSize(&n), 102);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(k->nGetAdr(&p), 102);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(k->nGetDataSize(&n), 102);
  EXPECT_EQ(k->nGetUtilDataSize(&n), 102);
  EXPECT_EQ(k->nFillBuffer(&n), 102);
  EXPECT_EQ(k->nFillUtilDataBuffer(&n), 102);
  const wchar_t* psz = L"x";
  // Text requests get 105, as from a kind that has no text, where sizes, addresses and fills get
  // 102.
  EXPECT_EQ(k->nGetPCWSTR(&psz), 105);
  EXPECT_EQ(psz, nullptr);
  EXPECT_EQ(k->nGetSTRLEN(&n), 105);
  // Setting the empty kind succeeds and stores nothing: the status is 0 and the type word stays 0.
  // A caller must choose a type first, since the status will not tell it that the value was
  // dropped.
  EXPECT_EQ(k->SetValue(&n), 0);
  EXPECT_EQ(k->SetValueFromANSI_CP(1252, "x", 1), 0);
  EXPECT_EQ(a.nGetType(), 0);
}

TEST_F(AnyKinds, BooleanTakesAtMostFourBytes) {
  // Starts with every bit set, so that the two-byte set below must also clear the upper bytes: {1,
  // 2} gives 0x00000201, not 0xFFFF0201.
  CAny a = AnyEntier(1, 0xFFFFFFFF);
  const unsigned char aby[6] = {1, 2, 3, 4, 5, 6};
  a.pclGetKind()->SetValue(aby, 2);
  EXPECT_EQ(Lit<u32>(a), 0x0201u);
  a.pclGetKind()->SetValue(aby, 6);
  EXPECT_EQ(Lit<u32>(a), 0x04030201u);
  // Base forwarding: the length is dropped, the native form read.
  CAny b = AnyEntier(8, 0);
  // The source must hold the full native size whatever length is passed: with a length of 1, four
  // bytes are still read.
  b.pclGetKind()->SetValueFromANSI(aby, 1);
  EXPECT_EQ(Lit<u32>(b), 0x04030201u);
}

TEST_F(AnyKinds, SharedByteBuffer) {
  const unsigned char aby[5] = {9, 8, 7, 6, 5};
  CAny a;
  a.__SetType(28);
  CAny_Intern* k = a.pclGetKind();
  ASSERT_EQ(k->SetValue(aby, 5), 0);
  unsigned long n = 0;
  EXPECT_EQ(k->nGetDataSize(&n), 0);
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(k->nGetSize(&n), 0);
  // The native size is that of the shared buffer object, 8 bytes, and does not depend on the 5
  // bytes of content.
  EXPECT_EQ(n, 8u);
  unsigned char out[5] = {};
  EXPECT_EQ(k->nFillDataBuffer(out), 0);
  EXPECT_EQ(std::memcmp(out, aby, 5), 0);
  // nFillBuffer shares the block instead of copying the bytes, so this object becomes its second
  // holder. It then serves to watch the count: 3 once b is copied from a, 2 after a lets go.
  CKLBIN partage;
  EXPECT_EQ(k->nFillBuffer(&partage), 0);
  EXPECT_EQ(partage.nGetCompteur(), 2);
  CAny b(a);
  EXPECT_EQ(partage.nGetCompteur(), 3);
  EXPECT_EQ(k->SetValue(aby, 0), 0);   // 0 bytes release the buffer
  EXPECT_EQ(partage.nGetCompteur(), 2);
  EXPECT_EQ(static_cast<const CKLBIN*>(a.pGetValeur())->pbyGet(), nullptr);
}

// A binary buffer copied over every kind of destination (assignment and
// copy construction) ends as the kinds' own Duplique leaves it over an
// empty value: the same type word and flags, the source's block shared
// (one share more each), the bytes; a destination's former block let go.
TEST_F(AnyKinds, BinaryCopiesEndAsTheKindsDuplicateOverAnEmptyValue) {
  const unsigned char aby[5] = {9, 8, 7, 6, 5};
  const unsigned char abyAutre[3] = {1, 2, 3};
  // With n of 0 the value has type 28 but no block, which is the "no block" source and the "empty
  // buffer" destination.
  auto binaire = [](const unsigned char* p, unsigned long n) {
    CAny a;
    a.__SetType(28);
    if (n != 0) EXPECT_EQ(a.pclGetKind()->SetValue(p, n), 0);
    return a;
  };
  // Reads the value's bytes as a CKLBIN, which is valid only when the type code is 28; hence the
  // test on dest before it is used below.
  auto bloc = [](const CAny& a) { return static_cast<const CKLBIN*>(a.pGetValeur()); };
  // The tables' values are copies: the flags are set on their elements,
  // not through the copies under test.
  std::vector<std::pair<const char*, CAny>> destinations = {
      {"empty", CAny()},
      {"integer", AnyEntier(8, 77)},
      {"null integer", [] { CAny a = AnyEntier(8, 1); a.SetNull(true); return a; }()},
      {"real", [] { CAny a; a.__SetType(12); return a; }()},
      {"text", test::AnyTexte(L"texte")},
      {"other buffer", binaire(abyAutre, 3)},
      {"empty buffer", binaire(nullptr, 0)},
      {"null buffer", binaire(abyAutre, 3)},
  };
  destinations.back().second.SetFlags(CAny::kFLAG_NULL);
  std::vector<std::pair<const char*, CAny>> sources = {
      {"bytes", binaire(aby, 5)},
      {"no block", binaire(nullptr, 0)},
      {"null bytes", binaire(aby, 5)},
  };
  sources.back().second.SetFlags(CAny::kFLAG_NULL);
  ASSERT_TRUE(sources.back().second.bEstNull());
  for (const auto& [pszSource, source] : sources) {
    CAny clReference;
    ASSERT_EQ(source.pclGetKind()->Duplique(&clReference), 0);
    // Read while clReference already holds its share, so that the two copies made in the inner
    // loop account for exactly nAvant + 2.
    const i32 nAvant = bloc(source)->nGetCompteur();
    for (const auto& [pszDest, dest] : destinations) {
      SCOPED_TRACE(std::string(pszSource) + " over " + pszDest);
      CAny clDest(dest);
      // Taken after clDest, so the block then has three holders: dest, clDest and clAncien. The
      // assignment must bring that to two. Other kinds of destination get an empty buffer here,
      // and the count check is skipped.
      const CKLBIN clAncien = dest.nGetTypeCode() == 28 ? *bloc(dest) : CKLBIN();
      const i32 nAncien = clAncien.nGetCompteur();
      clDest = source;
      CAny clConstruite(source);
      EXPECT_EQ(clDest.nGetType(), clReference.nGetType());
      EXPECT_EQ(clConstruite.nGetType(), clReference.nGetType());
      EXPECT_EQ(bloc(clDest)->pbyGet(), bloc(source)->pbyGet());
      EXPECT_EQ(bloc(clConstruite)->pbyGet(), bloc(source)->pbyGet());
      EXPECT_EQ(bloc(clDest)->nGetTaille(), bloc(source)->nGetTaille());
      if (!bloc(source)->bEstVide()) EXPECT_EQ(bloc(source)->nGetCompteur(), nAvant + 2);
      // The destination's own block lost its share (the copy of dest held one).
      if (!clAncien.bEstVide()) EXPECT_EQ(clAncien.nGetCompteur(), nAncien - 1);
      unsigned long n = 0;
      EXPECT_EQ(clDest.pclGetKind()->nGetDataSize(&n), 0);
      EXPECT_EQ(n, static_cast<unsigned long>(bloc(source)->nGetTaille()));
    }
    // Both copies of each pass have gone out of scope, so their shares must have been given back.
    EXPECT_EQ(bloc(source)->nGetCompteur(), nAvant);
  }
}

// Type 29 keeps only the address and the length: the copy points at the same aby, and the caller
// must keep that memory alive as long as the values use it. The array is on the stack, so a value
// must not free it.
TEST_F(AnyKinds, CallersBufferIsNeverOwned) {
  unsigned char aby[4] = {1, 2, 3, 4};
  CAny a;
  a.__SetType(29);
  a.pclGetKind()->SetValue(aby, 4);
  CAny b(a);
  unsigned long n = 0;
  void* p = nullptr;
  EXPECT_EQ(b.pclGetKind()->nGetDataSize(&n), 0);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(b.pclGetKind()->nGetDataAdr(&p), 0);
  EXPECT_EQ(p, aby);
  // Without a length the value records 0 bytes, even though the address is valid.
  b.pclGetKind()->SetValue(aby);
  EXPECT_EQ(b.pclGetKind()->nGetDataSize(&n), 0);
  EXPECT_EQ(n, 0u);
}

TEST_F(AnyKinds, ArraysOfValuesAreCopiedElementByElement) {
  CAny elements[3] = {AnyEntier(8, 1), test::AnyTexte(CXYString<char>("deux")), AnyEntier(12, 0)};
  CAny a;
  a.__SetType(83);
  ASSERT_EQ(a.pclGetKind()->SetValue(elements, 3), 0);
  STTabAny st;
  // s_bGetDirect gives a view of the array the value holds, not a copy. The view must be fetched
  // again after each change to the value, as is done below, because the array may have been
  // replaced.
  ASSERT_TRUE(CAny_KLTABANY::s_bGetDirect(st, a));
  ASSERT_EQ(st.nNb, 3);
  EXPECT_NE(st.pclTab, elements);
  EXPECT_EQ(st.pclTab[1].nGetType(), 19);
  unsigned long n = 0;
  EXPECT_EQ(a.pclGetKind()->nGetDataSize(&n), 0);
  // For an array the data size is the number of elements, not of bytes.
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(a.pclGetKind()->nFillDataBuffer(&n), 105);
  EXPECT_EQ(a.pclGetKind()->nFillUtilDataBuffer(&n), 105);

  CAny b(a);
  STTabAny stB;
  ASSERT_TRUE(CAny_KLTABANY::s_bGetDirect(stB, b));
  EXPECT_NE(stB.pclTab, st.pclTab);
  int v = 0;
  EXPECT_EQ(stB.pclTab[0].nGetINT(&v), 0);
  EXPECT_EQ(v, 1);

  // Setting from one of its own elements.
  ASSERT_EQ(b.pclGetKind()->SetValue(&stB.pclTab[1]), 0);
  ASSERT_TRUE(CAny_KLTABANY::s_bGetDirect(stB, b));
  EXPECT_EQ(stB.nNb, 1);
  EXPECT_EQ(stB.pclTab[0].nGetType(), 19);

  // Assigning one of its own elements to the array value.
  b = stB.pclTab[0];
  EXPECT_EQ(b.nGetType(), 19);
  EXPECT_EQ(std::string(static_cast<const CXYString<char>*>(b.pGetValeur())->pszGet()), "deux");
  b.__SetType(83);

  // Taking an array over.
  CAny* pcl = CAny_KLTABANY::s_pclAlloueTableau(2);
  ASSERT_NE(pcl, nullptr);
  pcl[0] = AnyEntier(8, 5);
  // The value takes the array itself, with no copy: the pointer read back is pcl. The test does
  // not free it afterwards, since it now belongs to b.
  CAny_KLTABANY::s_SetDirect(&b, STTabAny{pcl, 2});
  ASSERT_TRUE(CAny_KLTABANY::s_bGetDirect(stB, b));
  EXPECT_EQ(stB.pclTab, pcl);
  // Given the pointer it already holds, the value must only change the count, from 2 to 1; freeing
  // the old array first would leave it with a dead pointer.
  CAny_KLTABANY::s_SetDirect(&b, STTabAny{pcl, 1});   // its own array again
  ASSERT_TRUE(CAny_KLTABANY::s_bGetDirect(stB, b));
  EXPECT_EQ(stB.pclTab, pcl);
  EXPECT_EQ(stB.nNb, 1);
  EXPECT_FALSE(CAny_KLTABANY::s_bGetDirect(stB, AnyEntier(8, 1)));
  // A null array value refuses direct access, although its type code is still 83.
  b.SetNull(true);
  EXPECT_FALSE(CAny_KLTABANY::s_bGetDirect(stB, b));
}

class CObjetCompte : public CVJUnknown {};

TEST_F(AnyKinds, CountedObjectsOfTheLibrary) {
  CObjetCompte* p = new CObjetCompte;
  // The test's own reference. A new object starts at 0, so this makes 1 and keeps the object alive
  // for the count checks after the values are gone.
  p->dwAddRef();
  {
    CAny a;
    a.__SetType(30);
    a.pclGetKind()->SetValue(p);
    EXPECT_EQ(p->dwGetRefCount(), 2u);
    a.pclGetKind()->SetValue(p);   // the same object again: one reference still
    EXPECT_EQ(p->dwGetRefCount(), 2u);
    a.SetNull(true);
    CAny b(a);
    // 0x011E is type 30 (0x1E) with the null flag 0x100: the copy keeps the flag and still takes a
    // reference to the object.
    EXPECT_EQ(b.nGetType(), 0x011E);
    EXPECT_EQ(p->dwGetRefCount(), 3u);
    b.pclGetKind()->SetValue(nullptr);
    EXPECT_EQ(p->dwGetRefCount(), 2u);
  }
  EXPECT_EQ(p->dwGetRefCount(), 1u);
  p->dwRelease();
}

// Starts at one reference and does not delete itself at zero, so it can live on the stack and its
// count can be read at any time.
class CObjetMachineTest : public IObjetProcedure {
 public:
  unsigned int AddRef() override { return ++nRef; }
  unsigned int Release() override { return --nRef; }
  // Returns the object's own address as a marker to compare; no method is called through it.
  ITraitement* piGetTraitement() override { return reinterpret_cast<ITraitement*>(this); }
  unsigned int nRef = 1;
};

TEST_F(AnyKinds, ObjectsOfTheMachineAreCopiedWithoutFlags) {
  CObjetMachineTest o;
  CObjetMachineTest autre;
  {
    CAny a;
    a.__SetType(141);
    a.pclGetKind()->SetValue(static_cast<IObjetMachine*>(&o));
    EXPECT_EQ(o.nRef, 2u);
    EXPECT_EQ(a.piGetTraitement(), reinterpret_cast<ITraitement*>(&o));
    a.SetNull(true);
    EXPECT_EQ(a.piGetTraitement(), nullptr);   // the word is no longer exactly 141
    CAny b(a);
    EXPECT_EQ(b.nGetType(), 141);
    EXPECT_EQ(o.nRef, 3u);
    EXPECT_EQ(b.piGetTraitement(), reinterpret_cast<ITraitement*>(&o));
    // Replacing the held object releases the old one and references the new one: o goes from 3 to
    // 2, autre from 1 to 2.
    b.pclGetKind()->SetValue(static_cast<IObjetMachine*>(&autre));
    EXPECT_EQ(o.nRef, 2u);
    EXPECT_EQ(autre.nRef, 2u);

    CAny d;
    d.__SetType(111);
    d.pclGetKind()->SetValue(static_cast<IObjetMachine*>(&o));
    d.SetNull(true);
    CAny e(d);
    EXPECT_EQ(e.nGetType(), 111);
    // One from the start, plus a, d and e; b now holds autre.
    EXPECT_EQ(o.nRef, 4u);
    // Type 111 holds the object as well but does not hand out this interface, even with no flag
    // set.
    EXPECT_EQ(e.piGetTraitement(), nullptr);
    CAny vide;
    vide.__SetType(108);
    EXPECT_EQ(vide.piGetTraitement(), nullptr);
  }
  EXPECT_EQ(o.nRef, 1u);
  EXPECT_EQ(autre.nRef, 1u);
}

TEST_F(AnyKinds, PointAndRectangle) {
  const i32 r[4] = {-1, 2, -3, 4};
  CAny a = AnyNatif(151, r);
  CAny b(a);
  i32 out[4] = {};
  EXPECT_EQ(b.pclGetKind()->nFillBuffer(out), 0);
  EXPECT_EQ(std::memcmp(out, r, sizeof r), 0);
  const i32 pt[2] = {7, -8};
  CAny c = AnyNatif(150, pt);
  long long ll = 0;
  // A point has no integer reading, even though its two 4-byte coordinates fill exactly the 8
  // bytes asked for.
  EXPECT_EQ(c.nGetINT_64(&ll), 105);
  i32 outPt[2] = {};
  EXPECT_EQ(c.pclGetKind()->nFillDataBuffer(outPt), 0);
  EXPECT_EQ(outPt[1], -8);
}

// The integer kinds asked of __SetType by their word alone are built on a
// road of their own: over every kind of value they leave what the general
// construction leaves (asked with a flag, which it drops), the kind's
// class, the type word and, with the value initialised, its bytes; over a
// value that owns memory, that memory goes back (LeakSanitizer).
TEST_F(AnyKinds, IntegerKindsSetByTheirWordAsByTheGeneralConstruction) {
  const double dReel = 2.5;
  const std::vector<std::pair<const char*, CAny>> tabDepart = {
      {"empty", CAny()},
      {"int32", AnyEntier(8, 7)},
      {"int64", AnyEntier(9, 0x123456789ull)},
      {"uint32", AnyEntier(4, 9)},
      {"uint64", AnyEntier(5, 11)},
      {"int8", AnyEntier(6, 3)},
      {"real", AnyNatif(12, &dReel)},
      {"text", test::AnyTexte(L"a text long enough to own its block")},
      {"bytes", test::AnyTexte(CXYString<char>("eight-bit text"))},
  };
  for (const auto& [pszDepart, clDepart] : tabDepart) {
    for (const u16 nCode : {static_cast<u16>(4), static_cast<u16>(5), static_cast<u16>(8), static_cast<u16>(9)}) {
      if (clDepart.nGetType() == nCode) continue;  // (nothing to do on either road)
      for (const signed char bSansInit : {static_cast<signed char>(0), static_cast<signed char>(1)}) {
        SCOPED_TRACE(std::string(pszDepart) + " to " + std::to_string(nCode) + (bSansInit != 0 ? " uninit" : ""));
        CAny a(clDepart);
        CAny b(clDepart);
        EXPECT_EQ(a.__SetType(nCode, bSansInit), 0);
        // The added 0x100 makes the word differ from the bare code, which is what sends b down the
        // general road.
        EXPECT_EQ(b.__SetType(static_cast<u16>(nCode | 0x100), bSansInit), 0);
        EXPECT_EQ(a.nGetType(), nCode);
        EXPECT_EQ(a.nGetType(), b.nGetType());
        EXPECT_EQ(a.nGetTypeCode(), b.nGetTypeCode());
        const CAny_Intern& clKindA = *a.pclGetKind();
        const CAny_Intern& clKindB = *b.pclGetKind();
        EXPECT_TRUE(typeid(clKindA) == typeid(clKindB));
        // With bSansInit set the bytes are left unspecified, so they are compared only when
        // initialisation was asked for; all of them must then be zero, not just the integer's own.
        if (bSansInit == 0) {
          EXPECT_EQ(std::memcmp(a.pGetValeur(), b.pGetValeur(), CAny_Intern::kTAILLE_VALEUR), 0);
          const unsigned char abyZero[CAny_Intern::kTAILLE_VALEUR] = {};
          EXPECT_EQ(std::memcmp(a.pGetValeur(), abyZero, sizeof abyZero), 0);
        }
        // The kind set works as the integer it is.
        const u64 n = 0xFEDCBA9876543210ull;
        a.pclGetKind()->SetValue(&n);
        b.pclGetKind()->SetValue(&n);
        // Only the integer's own width is compared, because the bytes after it may be
        // uninitialised. Types 4 and 8 keep the low half of n, 0x76543210.
        EXPECT_EQ(std::memcmp(a.pGetValeur(), b.pGetValeur(), nCode == 4 || nCode == 8 ? 4 : 8), 0);
      }
    }
  }
}

}  // namespace
}  // namespace vj

/*
 * Checks how a CAny behaves in memory: its layout, the kind chosen by a type code, typed reads,
 * copies, string sharing, raw transfers and the holder count. The fixture binds no machine, so the
 * tests also show which operations work without one and which answer an error status. Its
 * allocator counts string blocks, so a value that fails to release its text is noticed at
 * tear-down. Strings are shared by reference: equal pointers mean one common block, and
 * nGetCompteur tells how many hold it. Methods that return a status answer 0 for success.
 */
#include "util/any/CAny.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/ValeursAny.h"
#include "util/any/CAnyKinds.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

using test::AnyEntier;
using test::AnyNatif;
using test::Bin;
using test::ChaineA;
using test::ChaineW;
using test::Lit;

// Every test runs without a machine bound, with a string allocator that
// counts its blocks.
class AnyValeur : public test::CAnySansMachine {};

TEST_F(AnyValeur, LayoutHolderCountThenKind) {
  CAny a = AnyEntier(8, 0x11223344);
  a.SetNull(true);
  unsigned char aby[sizeof(CAny)];
  std::memcpy(aby, static_cast<const void*>(&a), sizeof a);
  // The type word at 16 and the value at 24 leave 40 bytes up to the end of the object. Adding or
  // moving a member shifts these offsets and fails here.
  EXPECT_EQ(sizeof(CAny), 64u);
  EXPECT_EQ(aby[0], 0);                                       // holder count, 0 after construction
  EXPECT_EQ(aby[16], 0x08);                                   // type word after the table pointer
  EXPECT_EQ(aby[17], 0x01);                                   // null flag in its high byte
  EXPECT_EQ(static_cast<const unsigned char*>(a.pGetValeur()) - reinterpret_cast<const unsigned char*>(&a), 24);
  EXPECT_EQ(aby[24], 0x44);                                   // the value, little-endian
  EXPECT_EQ(aby[27], 0x11);
}

// Flags in the requested word are dropped, so 0x0510 gives plain 16. Codes such as 20, 200 and 255
// give the empty kind 0 and still answer 0, so a caller that must know whether its code was taken
// has to read the type back. Code 15 becomes 9.
TEST_F(AnyValeur, TypeCodeChoosesTheKind) {
  struct Case {
    u16 demande;
    u16 mot;
  };
  const Case cases[] = {{15, 9}, {148, 148}, {149, 149}, {200, 0}, {20, 0}, {0x0108, 8}, {0x0510, 16},
                        {255, 0}, {151, 151}, {111, 111}, {141, 141}};
  for (const Case& c : cases) {
    CAny a;
    EXPECT_EQ(a.__SetType(c.demande), 0) << c.demande;
    EXPECT_EQ(a.nGetType(), c.mot) << c.demande;
  }
}

// The whole word is compared, flags included. Asking for 0x0110 while the value is 0x0110 changes
// nothing; once the null flag is cleared the word is 0x0010, and the same request destroys the
// text.
TEST_F(AnyValeur, TheSameWordKeepsValueAndFlags) {
  CAny a = test::AnyTexte(CXYString<wchar_t>(L"abc"));
  a.SetNull(true);
  EXPECT_EQ(a.__SetType(0x0110), 0);
  EXPECT_EQ(a.nGetType(), 0x0110);
  EXPECT_EQ(ChaineW(a).nGetLongueur(), 3);

  // The same code under other flags re-creates an empty value, flags clear.
  a.SetNull(false);
  EXPECT_EQ(a.__SetType(0x0110), 0);
  EXPECT_EQ(a.nGetType(), 16);
  EXPECT_TRUE(ChaineW(a).bEstVide());
}

// A new time holds nine zero digits while a new date is an empty text, in the wide kinds 25 and 24
// as in the 8-bit kinds 129 and 128. Kinds checked in the loop must start with 16 zero bytes.
TEST_F(AnyValeur, InitialValues) {
  CAny a;
  a.__SetType(25);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(a.pGetValeur())), L"000000000");
  a.__SetType(24);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(a.pGetValeur())), L"");
  a.__SetType(129);
  EXPECT_EQ(std::string(static_cast<const char*>(a.pGetValeur())), "000000000");
  a.__SetType(128);
  EXPECT_EQ(std::string(static_cast<const char*>(a.pGetValeur())), "");
  for (u16 n : {1, 2, 5, 8, 10, 12, 26, 27, 28, 29, 30, 83, 108, 150, 151}) {
    CAny b = AnyEntier(9, 0xFFFFFFFFFFFFFFFFull);   // bits left by a previous kind
    b.__SetType(n);
    unsigned char zero[16] = {};
    EXPECT_EQ(std::memcmp(b.pGetValeur(), zero, sizeof zero), 0) << n;
  }
}

// A second argument of 1 changes the kind but leaves the bytes, so 1234 stored as i32 is read as
// u32. The caller has to store a value of the new kind itself if the old bytes do not suit it.
TEST_F(AnyValeur, WithoutInitialisationTheStorageIsLeft) {
  CAny a = AnyEntier(8, 1234);
  a.__SetType(4, 1);
  EXPECT_EQ(a.nGetType(), 4);
  EXPECT_EQ(Lit<u32>(a), 1234u);
}

// The failure is not neutral: the integer held before is gone and the value is left empty.
TEST_F(AnyValeur, ADecimalNeedsTheFactory) {
  CAny a = AnyEntier(8, 1);
  EXPECT_EQ(a.__SetType(13), 100);
  EXPECT_EQ(a.nGetType(), 0);
}

// The signed byte 0xFF passes as 255 by its bits, while -1 in type 7 or 8 is refused with 115, as
// is 256 in type 3. Types 1 and 12 and a value with the null flag are refused whatever they hold.
TEST_F(AnyValeur, ReadsAByte) {
  struct Case {
    u16 type;
    u64 valeur;
    int statut;
    int octet;   // -1: left untouched
  };
  const Case cases[] = {
      {6, 0xFF, 0, 255},   {2, 200, 0, 200},     {7, 0xFFFF, 115, -1}, {3, 255, 0, 255},      {3, 256, 115, -1},
      {8, 255, 0, 255},    {8, 0xFFFFFFFF, 115, -1}, {4, 7, 0, 7},      {9, 200, 0, 200},      {5, 1ull << 40, 115, -1},
      {14, 5, 0, 5},       {1, 1, 115, -1},      {12, 0, 115, -1},     {0x0102, 1, 115, -1},
  };
  for (const Case& c : cases) {
    // The code and the flags are set separately, because __SetType drops flags given in the type
    // word.
    CAny a = AnyEntier(c.type & 0xFF, c.valeur);
    a.SetFlags(c.type & 0xFF00);
    // 42 is a mark: a refused read must leave the output alone.
    unsigned char by = 42;
    EXPECT_EQ(a.nGetBYTE(by), c.statut) << c.type << " " << c.valeur;
    EXPECT_EQ(by, c.octet < 0 ? 42 : c.octet) << c.type << " " << c.valeur;
  }
}

TEST_F(AnyValeur, ReadsIntegersAndReals) {
  struct Case {
    u16 type;
    u64 valeur;
    int nINT;                  // status of nGetINT, then its value
    int vINT;
    int nINT64;
    long long vINT64;
    int nBits;
    unsigned long long vBits;
  };
  // The type can decide before the value does: nGetINT refuses 5 and 14 even for 7 and 3, which
  // would fit. nGetINT_64 takes type 4, so 0xFFFFFFFF comes out as 4294967295. Signed types are
  // sign-extended in the bit field, 0x8000 of type 7 giving 0xFFFFFFFFFFFF8000.
  const Case cases[] = {
      {6, 0xFF, 0, -1, 0, -1, 0, ~0ull},
      {7, 0x8000, 0, -32768, 0, -32768, 0, 0xFFFFFFFFFFFF8000ull},
      {8, 0xFFFFFFFF, 0, -1, 0, -1, 0, ~0ull},
      {2, 0xFF, 0, 255, 0, 255, 0, 255},
      {3, 0xFFFF, 0, 65535, 0, 65535, 0, 65535},
      {4, 0xFFFFFFFF, 105, 0, 0, 4294967295ll, 0, 0xFFFFFFFFull},
      {5, 7, 105, 0, 105, 0, 0, 7},
      {9, 0x8000000000000000ull, 105, 0, 0, std::numeric_limits<long long>::min(), 0, 0x8000000000000000ull},
      {14, 3, 105, 0, 105, 0, 0, 3},
      {1, 1, 0, 1, 0, 1, 105, 0},
      {12, 0, 105, 0, 105, 0, 105, 0},
  };
  for (const Case& c : cases) {
    const CAny a = AnyEntier(c.type, c.valeur);
    // Starting from 99 shows that these three reads write 0 when they refuse, unlike nGetBYTE,
    // which leaves its output alone.
    int n = 99;
    long long ll = 99;
    unsigned long long bits = 99;
    EXPECT_EQ(a.nGetINT(&n), c.nINT) << c.type;
    EXPECT_EQ(n, c.vINT) << c.type;
    EXPECT_EQ(a.nGetINT_64(&ll), c.nINT64) << c.type;
    EXPECT_EQ(ll, c.vINT64) << c.type;
    EXPECT_EQ(a.nGetBitField_64(bits), c.nBits) << c.type;
    EXPECT_EQ(bits, c.vBits) << c.type;
  }

  const float f = 1.5f;
  const double d = -2.25;
  // A refused nGetREAL leaves r as it was, so the value of the successful read before it must
  // still be there.
  double r = 7;
  EXPECT_EQ(AnyNatif(11, &f).nGetREAL(&r), 0);
  EXPECT_EQ(r, 1.5);
  EXPECT_EQ(AnyNatif(12, &d).nGetREAL(&r), 0);
  EXPECT_EQ(r, -2.25);
  EXPECT_EQ(AnyEntier(8, 1).nGetREAL(&r), 105);
  EXPECT_EQ(r, -2.25);
}

TEST_F(AnyValeur, CopiesCarryTheFlags) {
  CAny a = AnyEntier(8, 5);
  a.SetFlags(CAny::kFLAG_NULL | CAny::kFLAG_FORME_SIMPLE);
  // Raises the count of a to 1, so a count copied by mistake would show in b.
  a.dwAddRef();
  CAny b;
  b = a;
  EXPECT_EQ(b.nGetType(), 0x0508);
  EXPECT_EQ(Lit<i32>(b), 5);
  EXPECT_EQ(b.dwGetRefCount(), 0u);   // the holder count is not copied
  // Assigning a value to itself must not release the contents before they are copied.
  b = b;
  EXPECT_EQ(b.nGetType(), 0x0508);

  // A 148 text copies as 16, sharing the block.
  const CXYString<wchar_t> xyz(L"xyz");
  CAny t = AnyNatif(148, &xyz);
  CAny u(t);
  EXPECT_EQ(u.nGetType(), 16);
  EXPECT_EQ(ChaineW(u).pszGet(), ChaineW(t).pszGet());
  // The three holders are xyz, t and u.
  EXPECT_EQ(ChaineW(u).nGetCompteur(), 3);

  // The empty kind only adds the flags.
  CAny vide;
  vide.SetNull(true);
  CAny c(vide);
  EXPECT_EQ(c.nGetType(), 0x0100);
}

// A copy of a fixed-size value or of a shared string leaves what the source
// kind's Duplique leaves, byte for byte: the native bytes, zeros after them
// (also when the source's storage holds older bytes there), the code and the
// flags; whatever the destination held before.
TEST_F(AnyValeur, CopiesOfPlainKindsAreWhatTheKindsDuplicateGives) {
  std::vector<CAny> tabSource;
  unsigned char abyVieux[16];
  std::memset(abyVieux, 0xA5, sizeof abyVieux);
  const unsigned char abyValeur[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (u16 n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 26, 27, 150, 151}) {
    // Older bytes left in the storage past the value's own.
    CAny a = AnyNatif(151, abyVieux);
    // The 1 keeps the A5 bytes of the previous 16-byte value, so a two-byte kind has older bytes
    // behind it. A copy that took the whole storage would carry them along, where zeros are
    // expected.
    a.__SetType(n, 1);
    a.pclGetKind()->SetValue(abyValeur);
    tabSource.push_back(a);
    // Adds the same value a second time with both flags set.
    a.SetFlags(CAny::kFLAGS);
    tabSource.push_back(a);
  }
  const CXYString<wchar_t> w(L"wide");
  const CXYString<char> s("narrow");
  for (u16 n : {16, 148, 149}) tabSource.push_back(AnyNatif(n, &w));
  tabSource.push_back(AnyNatif(19, &s));
  tabSource.back().SetNull(true);

  // The destinations cover an empty value, a short one, one that fills 16 bytes and one that holds
  // a share of a string, so leftovers and missed releases both show.
  std::vector<CAny> tabCible;
  tabCible.emplace_back();
  tabCible.push_back(AnyEntier(8, 7));
  tabCible.push_back(AnyNatif(151, abyValeur));
  tabCible.push_back(AnyNatif(16, &w));
  for (const CAny& clSource : tabSource) {
    for (const CAny& clAvant : tabCible) {
      // Two copies of the same destination give both ways the same start: Duplique produces the
      // expected result and the assignment the one under test.
      CAny clAttendu(clAvant);
      clSource.pclGetKind()->Duplique(&clAttendu);
      CAny clCopie(clAvant);
      clCopie = clSource;
      EXPECT_EQ(clCopie.nGetType(), clAttendu.nGetType()) << clSource.nGetType() << " over " << clAvant.nGetType();
      EXPECT_EQ(std::memcmp(clCopie.pGetValeur(), clAttendu.pGetValeur(), CAny_Intern::kTAILLE_VALEUR), 0)
          << clSource.nGetType() << " over " << clAvant.nGetType();
      // The copy constructor has no earlier contents to replace, yet must give the same bytes as a
      // copy made over each destination.
      const CAny clConstruite(clSource);
      EXPECT_EQ(clConstruite.nGetType(), clAttendu.nGetType()) << clSource.nGetType();
      EXPECT_EQ(std::memcmp(clConstruite.pGetValeur(), clAttendu.pGetValeur(), CAny_Intern::kTAILLE_VALEUR), 0)
          << clSource.nGetType();
    }
  }
  // Each copy shared the string and gave its share back: w, three sources
  // and one former destination hold it.
  EXPECT_EQ(w.nGetCompteur(), 5);
}

// A view gives the address of the value's own data and makes no copy, so it is usable while the
// value keeps that string or buffer.
TEST_F(AnyValeur, ViewsOfStringsAndBuffers) {
  const CAny w = test::AnyTexte(CXYString<wchar_t>(L"ab"));
  const CAny s = test::AnyTexte(CXYString<char>("ab"));
  const CAny b = test::AnyBinaire(CKLBIN(reinterpret_cast<const unsigned char*>("\1\2"), 2));
  STManipAUB v;
  // A value other than 0 shows that the call clears the field itself.
  v.qwReserve = 77;
  ASSERT_EQ(w.nGetManipAUB(&v), 0);
  EXPECT_EQ(v.pValeur, ChaineW(w).pszGet());
  EXPECT_EQ(v.nType, 16);
  EXPECT_EQ(v.qwReserve, 0u);
  ASSERT_EQ(s.nGetManipAUB(&v), 0);
  EXPECT_EQ(v.pValeur, ChaineA(s).pszGet());
  EXPECT_EQ(v.nType, 19);
  ASSERT_EQ(b.nGetManipAUB(&v), 0);
  EXPECT_EQ(v.pValeur, Bin(b).pbyGet());
  EXPECT_EQ(v.nType, 28);
  EXPECT_EQ(AnyEntier(8, 1).nGetManipAUB(&v), 105);
  // An empty text of type 148 succeeds with a null pointer, so a caller has to test pValeur even
  // after status 0.
  CAny vide;
  vide.__SetType(148);
  ASSERT_EQ(vide.nGetManipAUB(&v), 0);
  EXPECT_EQ(v.pValeur, nullptr);
  EXPECT_EQ(v.nType, 148);
}

// b receives its own block with the same text and a is left as the one holder of the first. A kind
// without a string has nothing to separate and answers 0.
TEST_F(AnyValeur, UnshareMakesTheStringPrivate) {
  CAny a = test::AnyTexte(CXYString<char>("abc"));
  CAny b(a);
  ASSERT_EQ(ChaineA(a).nGetCompteur(), 2);
  EXPECT_EQ(b.nUnshare(), 0);
  EXPECT_NE(ChaineA(a).pszGet(), ChaineA(b).pszGet());
  EXPECT_EQ(ChaineA(a).nGetCompteur(), 1);
  EXPECT_EQ(std::string(ChaineA(b).pszGet()), "abc");
  EXPECT_EQ(AnyEntier(8, 1).nUnshare(), 0);
}

TEST_F(AnyValeur, SetStringConvertsToTheCodePage) {
  CAny a = AnyEntier(8, 1);
  a.SetNull(true);
  STOCAW st;
  st.nCodePage = 1252;
  EXPECT_EQ(a.__nSetString(L"\u00e9t\u00e9", 3, &st), 0);
  EXPECT_EQ(a.nGetType(), 19);
  EXPECT_EQ(std::string(ChaineA(a).pszGet()), "\xE9t\xE9");
  EXPECT_EQ(a.__nSetString(L"abcd", 2, nullptr), 0);
  EXPECT_EQ(std::string(ChaineA(a).pszGet()), "ab");
}

// The bytes are taken as they are and no reference is added: the value becomes the owner of
// whatever they hold. The string "old" must be released on the way, which the block count checks.
TEST_F(AnyValeur, TransferTakesARawValueAndReleasesTheOldOne) {
  CAny a = test::AnyTexte(CXYString<char>("old"));
  unsigned char aby[CAny_Intern::kTAILLE_VALEUR] = {};
  const i32 n = -7;
  std::memcpy(aby, &n, sizeof n);
  a.__TransfertValeurInterne(8, aby);
  EXPECT_EQ(a.nGetType(), 8);
  EXPECT_EQ(Lit<i32>(a), -7);

  // A shared string handed over with its reference.
  CXYString<wchar_t> s(L"new");
  // The string built here takes one reference and is not destroyed afterwards, because
  // __TransfertValeurInterne hands that reference to a. The count is then 2, for s and a; a
  // destructor call on abyS would release it twice.
  unsigned char abyS[CAny_Intern::kTAILLE_VALEUR] = {};
  ::new (static_cast<void*>(abyS)) CXYString<wchar_t>(s);   // one reference for the value
  a.__TransfertValeurInterne(16, abyS);
  EXPECT_EQ(ChaineW(a).pszGet(), s.pszGet());
  EXPECT_EQ(s.nGetCompteur(), 2);
  const unsigned char abyVide[CAny_Intern::kTAILLE_VALEUR] = {};
  // Unlike __SetType, which keeps the value when the word is the same, the transfer replaces it,
  // so the count falls back to 1.
  a.__TransfertValeurInterne(16, const_cast<unsigned char*>(abyVide));   // same word: still released
  EXPECT_EQ(s.nGetCompteur(), 1);
}

// Both casts need a binary value of exactly 8 bytes, whose bytes are kept as they are under code
// 27 or 26. With 7 or 9 bytes, or from type 8, the status is 104 and the type code stays; a binary
// value keeps its size as well.
TEST_F(AnyValeur, EightBytesOfBinaryBecomeADurationOrADateTime) {
  const unsigned char aby[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    u16 type;
    int taille;
    bool duree;   // which cast
    int statut;
    u16 mot;
  };
  const Case cases[] = {{28, 8, true, 0, 27}, {28, 8, false, 0, 26}, {28, 7, true, 104, 28},
                        {28, 9, false, 104, 28}, {8, 8, true, 104, 8}};
  for (const Case& c : cases) {
    CAny a = c.type == 28 ? test::AnyBinaire(CKLBIN(aby, c.taille)) : AnyEntier(8, 3);
    // Sets the null flag first, so that a successful cast can be seen to clear it.
    if (c.type == 28) a.SetNull(true);
    const int n = c.duree ? a.nCastFrom_BIN_DUREE_To_DUREE() : a.nCastFrom_BIN_DATEHEURE_To_DATEHEURE();
    EXPECT_EQ(n, c.statut);
    EXPECT_EQ(a.nGetTypeCode(), c.mot);
    if (c.statut == 0) {
      EXPECT_EQ(a.nGetType(), c.mot);   // flags clear
      EXPECT_EQ(std::memcmp(a.pGetValeur(), aby, 8), 0);
    } else if (c.type == 28) {
      EXPECT_EQ(Bin(a).nGetTaille(), c.taille);
    }
  }
}

// A refused conversion leaves both sides alone: a stays type 8 and s keeps its text. Casting to
// the code already held succeeds since it needs no conversion.
TEST_F(AnyValeur, WithoutTheMachineNothingConverts) {
  CAny a = AnyEntier(8, 5);
  EXPECT_EQ(a.__nCastTo(8, nullptr, 0), 0);   // its own code: nothing to call
  EXPECT_EQ(a.__nCastTo(12, nullptr, 0), 105);
  EXPECT_EQ(a.nGetType(), 8);
  CXYString<wchar_t> s(L"kept");
  EXPECT_EQ(a.__nFillString(&s, nullptr), 105);
  EXPECT_EQ(std::wstring(s.pszGet()), L"kept");
  i32 n = 0;
  EXPECT_EQ(CAny::__s_nCastTo(&n, L"3", 8, nullptr), 105);
}

// When the value's text has the same character width as the target string, filling needs no
// machine: the target drops its old text and shares the value's block.
TEST_F(AnyValeur, StringFillingSharesAStringValue) {
  const CAny a = test::AnyTexte(CXYString<wchar_t>(L"abc"));
  CXYString<wchar_t> s(L"old");
  EXPECT_EQ(a.__nFillString(&s, nullptr), 0);
  EXPECT_EQ(s.pszGet(), ChaineW(a).pszGet());
  const CAny b = test::AnyTexte(CXYString<char>("xy"));
  CXYString<char> t;
  EXPECT_EQ(b.__nFillString(&t, nullptr), 0);
  EXPECT_EQ(t.pszGet(), ChaineA(b).pszGet());
}

TEST_F(AnyValeur, HeldOnTheHeapUntilTheLastHolderLetsGo) {
  // The count starts at 0 and the first holder has to add itself. The release that brings it back
  // to 0 frees the object, so p must not be used or deleted after it.
  CAny* p = new CAny(test::AnyTexte(CXYString<char>("held")));
  EXPECT_EQ(p->dwAddRef(), 1u);
  EXPECT_EQ(p->dwAddRef(), 2u);
  EXPECT_EQ(p->dwRelease(), 1u);
  EXPECT_EQ(p->dwRelease(), 0u);   // freed with its string (checked at tear-down)
}

}  // namespace
}  // namespace vj

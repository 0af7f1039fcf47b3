/*
 * Checks the bytes a CAny writes to a CVJBuffer and what it reads back from them. The record
 * expected here is the marker 01 80, a 32-bit length L counted from just after itself, a 16-bit
 * header size H counted from its own first byte, the type word with its flags in the high byte,
 * then the value bytes. The usual path is to build a value, call Serialise at the cursor, rewind,
 * and call Deserialise on another value. An older form with no marker, made of type word, 32-bit
 * byte count and bytes, goes through the same reading call. Small helpers turn hex text into
 * buffers and back, so expected records can stand in the tests as text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/Octets.h"
#include "util/any/AnyRecord.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

using test::Hex;

// Shows the whole buffer, wherever the cursor stands. The two-argument call inside picks
// test::Hex, so this overload does not call itself.
std::string Hex(const CVJBuffer& cl) { return Hex(cl.pGetBuffer(), cl.dwGetSize()); }

// Reads two hex digits at a time until sscanf finds no more. Blanks before a number are skipped by
// %2x and counted by %n, so "01 80" moves on by 2 characters, then by 3, and gives {0x01, 0x80}.
// An empty string gives an empty vector.
std::vector<u8> Octets(const char* pszHex) {
  std::vector<u8> v;
  unsigned int n = 0;
  int nLus = 0;
  // %n adds nothing to the count sscanf returns, so 1 means that a byte was read; at the end of
  // the text it returns EOF and the loop stops.
  while (std::sscanf(pszHex, "%2x%n", &n, &nLus) == 1) {
    v.push_back(static_cast<u8>(n));
    pszHex += nLus;
  }
  return v;
}

// Callers read from the buffer straight after this without a seek, so they rely on SetAll leaving
// the cursor at 0.
void Remplit(CVJBuffer& cl, const char* pszHex) {
  const std::vector<u8> v = Octets(pszHex);
  cl.SetAll(v.data(), static_cast<unsigned long>(v.size()));
}

// Writes the value alone into a new buffer. Comparing two such strings compares type word, flags
// and value bytes at once; for a kind that writes no value bytes it compares the type word alone.
std::string Enregistrement(const CAny& v) {
  CVJBuffer cl;
  v.Serialise(cl);
  return Hex(cl);
}

std::wstring Large(const CAny& v) {
  const wchar_t* psz = nullptr;
  unsigned long n = 0;
  if (v.pclGetKind()->nGetPCWSTR(&psz) != 0 || v.pclGetKind()->nGetSTRLEN(&n) != 0) return L"<none>";
  return std::wstring(psz, n);
}

// Same reading as Large for 8-bit text; the result is a std::string, so comparisons with a literal
// compare characters and not pointers.
std::string Etroit(const CAny& v) {
  const char* psz = nullptr;
  unsigned long n = 0;
  if (v.pclGetKind()->nGetPCASTR(&psz) != 0 || v.pclGetKind()->nGetSTRLEN(&n) != 0) return "<none>";
  return std::string(psz, n);
}

// Copies the first sizeof(T) bytes of the storage without looking at the type code, so the caller
// must choose a T that suits the kind. A T smaller than the value gives its leading bytes, as the
// u16 read of a type 10 value does further down.
template <typename T>
T Stockage(const CAny& v) {
  T x{};
  std::memcpy(&x, v.pGetValeur(), sizeof(T));
  return x;
}

// A value of type nType set from its native form (or, with n, from n bytes).
template <typename T>
CAny Native(u16 nType, const T& x, u16 wFlags = 0) {
  // The flags go on last because __SetType leaves them clear when it creates a value. The checks
  // are EXPECT and not ASSERT because an ASSERT can't be used in a function that returns a value.
  CAny v;
  EXPECT_EQ(v.__SetType(nType), 0);
  EXPECT_EQ(v.pclGetKind()->SetValue(&x), 0);
  v.SetFlags(wFlags);
  return v;
}
// A freshly typed value.
CAny Type(u16 nType, u16 wFlags = 0) {
  CAny v;
  EXPECT_EQ(v.__SetType(nType), 0);
  v.SetFlags(wFlags);
  return v;
}
// n counts bytes, not characters: with the 4-byte wchar_t assumed here, L"ab" needs n = 8,
// terminator left out.
CAny Valeur(u16 nType, const void* p, unsigned long n, u16 wFlags = 0) {
  CAny v;
  EXPECT_EQ(v.__SetType(nType), 0);
  EXPECT_EQ(v.pclGetKind()->SetValue(p, n), 0);
  v.SetFlags(wFlags);
  return v;
}

// Every test runs with a recording allocator and checks that values leave
// no string block behind.
class CAnySerialiseTest : public test::CTestAllocateurCompte {};

// ---- Known bytes

TEST_F(CAnySerialiseTest, NullInt32IsWrittenAsKnownBytesAndReadsBackNull) {
  CVJBuffer cl;
  // L = 8 is 2 bytes of H, 2 of type word and 4 of value, so the record takes 6 + 8 = 14 bytes.
  // The type word 08 01 is 0x0108, code 8 with the null flag 0x0100. A null value still carries
  // its 5, which must come back too.
  Native<i32>(8, 5, CAny::kFLAG_NULL).Serialise(cl);
  EXPECT_EQ(Hex(cl), "01 80 08 00 00 00 04 00 08 01 05 00 00 00");
  EXPECT_EQ(cl.dwGetOffset(), 14u);

  // Writing left the cursor at 14, and Deserialise reads from the cursor.
  cl.SeekNoResize(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CAny v;
  ASSERT_TRUE(v.Deserialise(cl));
  EXPECT_EQ(v.nGetType(), 0x108);
  EXPECT_EQ(Stockage<i32>(v), 5);
  EXPECT_EQ(cl.dwGetOffset(), 14u);
}

// The leading AA moves the record to offset 1, so a writer or reader that assumed offset 0 would
// fail here. L = 5 is the 4-byte header and one value byte.
TEST_F(CAnySerialiseTest, RecordIsAppendedAtTheCursor) {
  CVJBuffer cl;
  cl << u8{0xAA};
  Native<u8>(2, 7).Serialise(cl);
  EXPECT_EQ(Hex(cl), "AA 01 80 05 00 00 00 04 00 02 00 07");
  cl.SeekNoResize(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CAny v;
  ASSERT_TRUE(v.Deserialise(cl));
  EXPECT_EQ(v.nGetType(), 2);
  EXPECT_EQ(Stockage<u8>(v), 7);
}

// L = 6 because an empty wide text still writes its two-byte terminator after the 4-byte header.
TEST_F(CAnySerialiseTest, EmptyWideTextHasLengthSix) {
  EXPECT_EQ(Enregistrement(Type(16)), "01 80 06 00 00 00 04 00 10 00 00 00");
}

// Characters above U+FFFF travel as surrogate pairs and come back as one
// character; what is no character is written as U+FFFD, never shortening the text.
TEST_F(CAnySerialiseTest, CharactersAboveBmpAreWrittenAsSurrogatePairs) {
  // For 0x1F600, taking away 0x10000 leaves 0xF600; its upper ten bits 0x3D give D83D and its
  // lower ten 0x200 give DE00, hence the bytes 3D D8 00 DE. In the first case L is 4 + 2 + 4 + 2
  // and 2 for the terminator, 14 or 0E. The strings in the table leave the terminator out.
  struct {
    u16 nType;
    std::vector<wchar_t> vEcrit;
    const char* pszEnregistrement;
    std::wstring sRelu;
  } const aCas[] = {
      {16, {L'a', static_cast<wchar_t>(0x1F600), L'b'},
       "01 80 0E 00 00 00 04 00 10 00 61 00 3D D8 00 DE 62 00",
       std::wstring(L"a") + static_cast<wchar_t>(0x1F600) + L"b"},
      {110, {static_cast<wchar_t>(0x10FFFF), static_cast<wchar_t>(0x10000)},
       "01 80 0E 00 00 00 04 00 6E 00 FF DB FF DF 00 D8 00 DC",
       std::wstring() + static_cast<wchar_t>(0x10FFFF) + static_cast<wchar_t>(0x10000)},
      // A pair held as two characters is written as it is.
      {16, {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)},
       "01 80 0A 00 00 00 04 00 10 00 3D D8 00 DE", std::wstring(1, static_cast<wchar_t>(0x1F600))},
      // Beyond U+10FFFF, a lone low or high surrogate.
      {16, {static_cast<wchar_t>(0x03000000), static_cast<wchar_t>(0xDC00), L'x', static_cast<wchar_t>(0xD800)},
       "01 80 0E 00 00 00 04 00 10 00 FD FF FD FF 78 00 FD FF", L"\xFFFD\xFFFDx\xFFFD"},
  };
  for (const auto& st : aCas) {
    SCOPED_TRACE(st.pszEnregistrement);
    const CAny v = Valeur(st.nType, st.vEcrit.data(), st.vEcrit.size() * sizeof(wchar_t));
    const std::string s = Enregistrement(v);
    // Adds the terminator that the table leaves out but that L already counts.
    EXPECT_EQ(s, std::string(st.pszEnregistrement) + " 00 00");
    CVJBuffer cl;
    Remplit(cl, s.c_str());
    CAny w;
    ASSERT_TRUE(w.Deserialise(cl));
    EXPECT_EQ(w.nGetType(), st.nType);
    EXPECT_EQ(Large(w), st.sRelu);
    // Writing the value read gives the same bytes even where the characters differ from those
    // first set: two held surrogates come back as one character, which is written as the same pair
    // again, and U+FFFD stays U+FFFD.
    EXPECT_EQ(Enregistrement(w), s);
  }
  // A wide character has one unit.
  EXPECT_EQ(Enregistrement(Native<wchar_t>(81, static_cast<wchar_t>(0x1F600))), "01 80 06 00 00 00 04 00 51 00 FD FF");
  // With one unit and no terminator, L is 4 + 2 = 6. There is no room for a pair and a surrogate
  // alone is no character, so both cases write FD FF.
  EXPECT_EQ(Enregistrement(Native<wchar_t>(81, static_cast<wchar_t>(0xD800))), "01 80 06 00 00 00 04 00 51 00 FD FF");
}

// No text is set after __SetType, yet the zero byte is written and counted: L = 4 + 1. The second
// __SetType also takes the same object from code 18 to 19.
TEST_F(CAnySerialiseTest, AbsentEightBitTextIsWrittenAsEmpty) {
  CAny v;
  ASSERT_EQ(v.__SetType(18), 0);
  EXPECT_EQ(Enregistrement(v), "01 80 05 00 00 00 04 00 12 00 00");
  ASSERT_EQ(v.__SetType(19), 0);
  EXPECT_EQ(Enregistrement(v), "01 80 05 00 00 00 04 00 13 00 00");
}

// ---- Every kind: the value bytes, then the same record from the value read

struct STCas {
  // Also serves as the test's name, so it must be unique in the list and hold letters and digits
  // alone.
  const char* pszNom;
  // A function and not a ready value: the test calls it in its own body, so the strings are
  // allocated while the fixture's recording allocator is at work, and not when the parameter list
  // is built.
  std::function<CAny()> fValeur;
  const char* pszValeur;  // the value bytes
  // Flags included: 0x107 is code 7 with the null flag. I8From15 expects 9 because __SetType
  // already turns code 15 into 9 before anything is written.
  u16 nTypeRelu;          // the type word read back
};

// Passed with sizeof, so the byte count takes in the terminator: 9 characters for the date and 10
// for the time. The records hold 8 and 9 digits, one byte per digit.
const wchar_t kDate[] = L"20240229";
const wchar_t kHeure[] = L"123456789";
const u8 kMonnaie[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A};
// The zero in the middle shows that binary data is carried by its length and not cut at a zero
// byte.
const u8 kBinaire[3] = {1, 0, 0xFF};
const i32 kRectangle[4] = {1, 2, 3, 4};

// Joins the fixture to gtest's parameter interface, so the check for leftover string blocks runs
// for each kind separately.
class CAnySerialiseKinds : public CAnySerialiseTest, public ::testing::WithParamInterface<STCas> {};

TEST_P(CAnySerialiseKinds, WritesTheValueBytesAndReadsTheSameValueBack) {
  const STCas& st = GetParam();
  const CAny v = st.fValeur();
  CVJBuffer cl;
  v.Serialise(cl);
  // The separating space is added when there are value bytes, since Hex leaves no blank at the end
  // of a record that stops at its type word.
  const std::string sValeur = Octets(st.pszValeur).empty() ? "" : std::string(" ") + st.pszValeur;
  char acEntete[64];
  // L is printed as one byte followed by three fixed zeros, which holds while 4 plus the value
  // size stays below 256; the longest value in the list has 10 bytes. The type word follows low
  // byte first.
  std::snprintf(acEntete, sizeof(acEntete), "01 80 %02X 00 00 00 04 00 %02X %02X",
                4 + static_cast<unsigned>(Octets(st.pszValeur).size()), v.nGetType() & 0xFF, v.nGetType() >> 8);
  EXPECT_EQ(Hex(cl), acEntete + sValeur);

  cl << u8{0xEE};  // the next record's first byte stays unread
  cl.SeekNoResize(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CAny w;
  ASSERT_TRUE(w.Deserialise(cl));
  // The buffer ends with the extra EE, so a cursor one short of the size has stopped exactly at
  // the record's end.
  EXPECT_EQ(cl.dwGetOffset(), cl.dwGetSize() - 1);
  EXPECT_EQ(w.nGetType(), st.nTypeRelu);
  if (st.nTypeRelu == v.nGetType()) {
    EXPECT_EQ(Enregistrement(w), Enregistrement(v));
  }
}

// Numbers are little-endian: -1000 is FFFFFFFFFFFFFC18 and is written 18 FC FF FF FF FF FF FF.
// Wide text goes from 4 bytes per character in memory to 2 in the record, with a terminator. An
// empty value string means that the record stops at the type word, so such a case checks the type
// and the flags but not the contents.
INSTANTIATE_TEST_SUITE_P(
    All, CAnySerialiseKinds,
    ::testing::Values(
        STCas{"Booleen", [] { return Native<i32>(1, 1); }, "01 00 00 00", 1},
        STCas{"UI1", [] { return Native<u8>(2, 200); }, "C8", 2},
        STCas{"UI2", [] { return Native<u16>(3, 0x1234); }, "34 12", 3},
        STCas{"UI4", [] { return Native<u32>(4, 0xDEADBEEF); }, "EF BE AD DE", 4},
        STCas{"UI8", [] { return Native<u64>(5, 0x0102030405060708ull); }, "08 07 06 05 04 03 02 01", 5},
        STCas{"I1", [] { return Native<i8>(6, -2); }, "FE", 6},
        STCas{"I2Null", [] { return Native<i16>(7, -2, CAny::kFLAG_NULL); }, "FE FF", 0x107},
        STCas{"I4Plain", [] { return Native<i32>(8, -2, CAny::kFLAG_FORME_SIMPLE); }, "FE FF FF FF", 0x408},
        STCas{"I8BothFlags", [] { return Native<i64>(9, -2, CAny::kFLAGS); }, "FE FF FF FF FF FF FF FF", 0x509},
        STCas{"I8From15", [] { return Native<i64>(15, 3); }, "03 00 00 00 00 00 00 00", 9},
        STCas{"Monnaie", [] { return Valeur(10, kMonnaie, sizeof(kMonnaie)); },
              "01 02 03 04 05 06 07 08 09 0A", 10},
        STCas{"R4", [] { return Native<float>(11, 1.5f); }, "00 00 C0 3F", 11},
        STCas{"R8", [] { return Native<double>(12, -2.5); }, "00 00 00 00 00 00 04 C0", 12},
        STCas{"UIX", [] { return Native<u64>(14, 7); }, "07 00 00 00 00 00 00 00", 14},
        STCas{"TexteLarge", [] { return Valeur(16, L"ab", 8); }, "61 00 62 00 00 00", 16},
        STCas{"TexteLargeNull", [] { return Valeur(16, L"ab", 8, CAny::kFLAG_NULL); }, "61 00 62 00 00 00", 0x110},
        STCas{"TexteLargeVide", [] { return Type(16); }, "00 00", 16},
        STCas{"Caractere", [] { return Native<char>(17, 'x'); }, "78", 17},
        STCas{"TexteAlloue", [] { return Valeur(18, "hi", 2); }, "68 69 00", 18},
        STCas{"TexteAlloueVide", [] { return Type(18); }, "00", 18},
        STCas{"TexteAnsi", [] { return Valeur(19, "hey", 3); }, "68 65 79 00", 19},
        STCas{"TexteAnsiVide", [] { return Type(19, CAny::kFLAG_NULL); }, "00", 0x113},
        STCas{"Date", [] { return Valeur(24, kDate, sizeof(kDate)); }, "32 30 32 34 30 32 32 39", 24},
        STCas{"Heure", [] { return Valeur(25, kHeure, sizeof(kHeure)); }, "31 32 33 34 35 36 37 38 39", 25},
        STCas{"DateHeure", [] { return Native<u64>(26, 0x07E8021D00BC614Eull); }, "4E 61 BC 00 1D 02 E8 07", 26},
        STCas{"Duree", [] { return Native<i64>(27, -1000); }, "18 FC FF FF FF FF FF FF", 27},
        STCas{"Binaire", [] { return Valeur(28, kBinaire, sizeof(kBinaire)); }, "01 00 FF", 28},
        STCas{"BinaireVide", [] { return Valeur(28, kBinaire, 0); }, "", 28},
        STCas{"CaractereLarge", [] { return Native<wchar_t>(81, L'\xE9'); }, "E9 00", 81},
        STCas{"TexteLargeAlloue", [] { return Valeur(110, L"xy", 8); }, "78 00 79 00 00 00", 110},
        STCas{"TexteLargeAlloueVide", [] { return Type(110); }, "00 00", 110},
        STCas{"DateAnsi", [] { return Valeur(128, "20240229", 8); }, "32 30 32 34 30 32 32 39", 128},
        STCas{"HeureAnsi", [] { return Valeur(129, "123456789", 9); }, "31 32 33 34 35 36 37 38 39", 129},
        STCas{"Vide", [] { return CAny(); }, "", 0},
        STCas{"TexteLarge148", [] { return Valeur(148, L"ab", 8); }, "", 148},
        STCas{"TexteLarge149", [] { return Valeur(149, L"ab", 8); }, "", 149},
        STCas{"Point", [] { return Native<u64>(150, 0x0000000200000001ull); }, "", 150},
        STCas{"Rectangle", [] { return Valeur(151, kRectangle, sizeof(kRectangle)); }, "", 151},
        STCas{"Tampon", [] { return Valeur(29, kBinaire, sizeof(kBinaire)); }, "", 29},
        STCas{"TableauVide", [] { return Type(83); }, "", 83},
        STCas{"ObjetVide", [] { return Type(108); }, "", 108},
        STCas{"ObjetNull", [] { return Type(141, CAny::kFLAG_NULL); }, "", 0x18D}),
    [](const ::testing::TestParamInfo<STCas>& info) { return std::string(info.param.pszNom); });

// The decimal's 18-byte packed form: precision, scale, 16-byte mantissa.
TEST_F(CAnySerialiseTest, DecimalIsWrittenInItsPackedFormAndReadBack) {
  // Declared before the values because decimals need the machine: without one, __SetType(13)
  // fails. The inner block destroys both values while the machine is still there, and then the
  // count of live decimals must be back where it started.
  test::CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  const int nAvant = clMachine.nDecimauxVivants();
  {
    // 38 is the precision and 2 the scale; the mantissa bytes 39 30 are 0x3039 = 12345, read as
    // 123.45. The other 14 bytes are zero.
    u8 abyPSB[18] = {38, 2, 0x39, 0x30};  // 123.45
    CAny v;
    ASSERT_EQ(v.__SetType(13), 0);
    ASSERT_EQ(v.pclGetKind()->SetValue(abyPSB, sizeof(abyPSB)), 0);
    v.SetFlags(CAny::kFLAG_NULL);
    CVJBuffer cl;
    v.Serialise(cl);
    // L is 0x16 = 22, the 4-byte header and the 18 packed bytes.
    EXPECT_EQ(Hex(cl), "01 80 16 00 00 00 04 00 0D 01 26 02 39 30 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // The older form: the packed form after its count.
    cl << u16{13} << u32{18};
    // Changes the mantissa to 0x3007 = 12295, so the second record differs from the first and a
    // read that left the old decimal in w would show.
    abyPSB[2] = 0x07;
    cl.Set(abyPSB, sizeof(abyPSB));
    cl.SeekNoResize(0, CVJBuffer::BUFFER_SEEK_DEBUT);

    CAny w;
    ASSERT_TRUE(w.Deserialise(cl));
    EXPECT_EQ(w.nGetType(), 0x10D);
    EXPECT_EQ(Enregistrement(w), Enregistrement(v));
    // Reads on from where the first record ended, over a decimal already held. The type word is
    // now 13 without 0x100, so the null flag of the first record must not stay.
    ASSERT_TRUE(w.Deserialise(cl));
    EXPECT_EQ(w.nGetType(), 13);
    EXPECT_EQ(Enregistrement(w), "01 80 16 00 00 00 04 00 0D 00 26 02 07 30 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(cl.dwGetOffset(), cl.dwGetSize());
  }
  EXPECT_EQ(clMachine.nDecimauxVivants(), nAvant);
}

// ---- Values read over values already held

TEST_F(CAnySerialiseTest, TypesWithoutValueBytesReadBackFreshOrKept) {
  // Codes 148 and 150, 94 and 96 in hex, write no value bytes, so what a reader ends up with
  // depends on what it held before. The empty v becomes a fresh 148 with an empty text.
  CVJBuffer cl;
  Valeur(148, L"ab", 8).Serialise(cl);
  Native<u64>(150, 0x0000000200000001ull).Serialise(cl);
  EXPECT_EQ(Hex(cl), "01 80 04 00 00 00 04 00 94 00 01 80 04 00 00 00 04 00 96 00");
  cl.SeekNoResize(0, CVJBuffer::BUFFER_SEEK_DEBUT);

  CAny v;
  ASSERT_TRUE(v.Deserialise(cl));
  EXPECT_EQ(v.nGetType(), 148);
  EXPECT_EQ(Large(v), L"");

  // A value that already had the very type word keeps its contents.
  CAny w = Native<u64>(150, 0x0000000400000003ull);
  ASSERT_TRUE(w.Deserialise(cl));
  EXPECT_EQ(w.nGetType(), 150);
  EXPECT_EQ(Stockage<u64>(w), 0x0000000400000003ull);
}

// The type word is the one v already has, and asking for the same word keeps the contents, so the
// empty text has to be stored explicitly or "old" would remain.
TEST_F(CAnySerialiseTest, EmptyAllocatedWideTextReadIntoAllocatedWideTextLeavesItEmpty) {
  CVJBuffer cl;
  Remplit(cl, "01 80 06 00 00 00 04 00 6E 00 00 00");
  CAny v = Valeur(110, L"old", 12);
  ASSERT_TRUE(v.Deserialise(cl));
  EXPECT_EQ(v.nGetType(), 110);
  EXPECT_EQ(Large(v), L"");
}

// A shorter text over a longer one of the same type: the length must follow the new text, 2
// characters and not 6.
TEST_F(CAnySerialiseTest, TextReadIntoTheSameTypeReplacesIt) {
  CVJBuffer cl;
  Remplit(cl, "01 80 07 00 00 00 04 00 12 00 61 62 00");
  CAny v = Valeur(18, "longer", 6);
  ASSERT_TRUE(v.Deserialise(cl));
  EXPECT_EQ(Etroit(v), "ab");
}

// ---- Later writers and short value bytes

TEST_F(CAnySerialiseTest, LongerHeaderIsSkippedAndTheCursorEndsAtTheRecordEnd) {
  CVJBuffer cl;
  // H = 8 puts the value at 6 + 8 = 14, past four header bytes this reader does not know. L = 12
  // puts the end at 6 + 12 = 18, so DD is left for the next reader.
  Remplit(cl, "01 80 0C 00 00 00 08 00 08 00 EE EE EE EE 07 00 00 00 DD");
  CAny v;
  ASSERT_TRUE(v.Deserialise(cl));
  EXPECT_EQ(v.nGetType(), 8);
  EXPECT_EQ(Stockage<i32>(v), 7);
  EXPECT_EQ(cl.dwGetOffset(), 18u);
}

TEST_F(CAnySerialiseTest, ValueBytesBeyondTheFormAreSkipped) {
  CVJBuffer cl;
  // L = 10 leaves 6 value bytes where type 3 takes 2. The cursor must follow L to 6 + 10 = 16 and
  // not stop after the value, or the next read would start among the FF bytes.
  Remplit(cl, "01 80 0A 00 00 00 04 00 03 00 34 12 FF FF FF FF DD");
  CAny v;
  ASSERT_TRUE(v.Deserialise(cl));
  EXPECT_EQ(Stockage<u16>(v), 0x1234);
  EXPECT_EQ(cl.dwGetOffset(), 16u);
}

// Such a record is still accepted: the cursor passes it, the type is taken, and the value is left
// as a new one of that type instead of being half filled.
TEST_F(CAnySerialiseTest, ValueBytesShorterThanAFixedFormAreNotRead) {
  const char* const apsz[] = {
      "01 80 06 00 00 00 04 00 08 00 05 00",                    // 2 of 4 bytes
      "01 80 0A 00 00 00 04 00 18 00 31 32 33 34 35 36",        // a date of 6 bytes
      "01 80 05 00 00 00 04 00 51 00 41",                       // half a unit
  };
  for (const char* psz : apsz) {
    SCOPED_TRACE(psz);
    CVJBuffer cl;
    Remplit(cl, psz);
    CAny v;
    ASSERT_TRUE(v.Deserialise(cl));
    EXPECT_EQ(cl.dwGetOffset(), cl.dwGetSize());
    CAny frais;
    // A new value of the type read gives the expected record, so the check needs no knowledge of
    // each kind's initial contents.
    ASSERT_EQ(frais.__SetType(v.nGetType()), 0);
    EXPECT_EQ(Enregistrement(v), Enregistrement(frais));
  }
}

// ---- Damaged records: false, nothing read, the value and the buffer kept

TEST_F(CAnySerialiseTest, DamagedRecordsAreRefusedWithoutMovingOrGrowing) {
  // In the case past the end by one, L says 9 and 8 bytes follow it. With L = FFFFFFFF, the sum 6
  // + L would wrap to 5 in 32 bits and look as if it fitted, so the bound has to hold without such
  // a sum.
  const char* const apsz[] = {
      "",                                                 // nothing
      "01",                                               // half a marker
      "01 80 05 00",                                      // half a length
      "01 80 02 00 00 00 04 00",                          // L too short for the header
      "01 80 04 00 00 00 06 00 08 00",                    // H > L
      "01 80 08 00 00 00 FF FF 08 00 05 00 00 00",        // H > L
      "01 80 09 00 00 00 04 00 08 00 05 00 00 00",        // L past the end by one
      "01 80 FF FF FF 7F 04 00 08 00 05 00 00 00",        // L far past the end
      "01 80 FF FF FF FF 04 00 08 00 05 00 00 00",        // L at its largest
      "08 00 04 00",                                      // older record, half a count
      // Text units that are no UTF-16, and older wide characters that are
      // no character.
      "01 80 08 00 00 00 04 00 10 00 00 DC 00 00",        // a lone low surrogate
      "01 80 0A 00 00 00 04 00 10 00 3D D8 61 00 00 00",  // a high one not followed by a low one
      "01 80 08 00 00 00 04 00 6E 00 3D D8 00 00",        // a high one at the end
      "01 80 06 00 00 00 04 00 51 00 00 D8",              // a wide character that is a surrogate
      "10 00 08 00 00 00 00 00 00 03 00 00 00 00",        // older: above U+10FFFF
      "10 00 08 00 00 00 00 D8 00 00 00 00 00 00",        // older: a surrogate code point
      "6E 00 08 00 00 00 00 00 11 00 00 00 00 00",        // older: U+110000
  };
  for (const char* psz : apsz) {
    SCOPED_TRACE(psz);
    CVJBuffer cl;
    Remplit(cl, psz);
    const u64 nTaille = cl.dwGetSize();
    // Starts from a text value, so a refusal that had already changed the type or released the
    // string would be seen.
    CAny v = Valeur(16, L"kept", 16);
    EXPECT_FALSE(v.Deserialise(cl));
    EXPECT_EQ(cl.dwGetOffset(), 0u);
    EXPECT_EQ(cl.dwGetSize(), nTaille);
    EXPECT_EQ(v.nGetType(), 16);
    EXPECT_EQ(Large(v), L"kept");
  }
}

// Here false comes with a moved cursor: the record is well formed and has been passed when the
// string can't be allocated. A caller can't conclude from false alone that the cursor is still at
// the record's start.
TEST_F(CAnySerialiseTest, FailedTextAllocationAnswersFalseAfterTheRecord) {
  CVJBuffer cl;
  Remplit(cl, "01 80 08 00 00 00 04 00 10 00 61 00 00 00");
  m_alloc.nAccordees = 0;
  CAny v;
  EXPECT_FALSE(v.Deserialise(cl));
  EXPECT_EQ(cl.dwGetOffset(), cl.dwGetSize());
  m_alloc.nAccordees = -1;
}

// ---- Older records

TEST_F(CAnySerialiseTest, OlderEmptyRecordConsumesTwoBytes) {
  CVJBuffer cl;
  // The word 0x0100 is code 0 with the null flag. An older record of code 0 has no byte count, so
  // the FF bytes belong to what follows; the flag is dropped and the value ends with type 0.
  Remplit(cl, "00 01 FF FF FF FF");
  CAny v = Native<i32>(8, 5, CAny::kFLAG_NULL);
  ASSERT_TRUE(v.Deserialise(cl));
  EXPECT_EQ(v.nGetType(), 0);
  EXPECT_EQ(cl.dwGetOffset(), 2u);
}

TEST_F(CAnySerialiseTest, OlderEightBitTextWithItsZero) {
  CVJBuffer cl;
  // The count of 4 includes the terminating zero, while the text read has length 3. The record
  // ends at 2 + 4 + 4 = 10, before DD.
  Remplit(cl, "13 00 04 00 00 00 61 62 63 00 DD");
  CAny v;
  ASSERT_TRUE(v.Deserialise(cl));
  EXPECT_EQ(v.nGetType(), 19);
  EXPECT_EQ(Etroit(v), "abc");
  EXPECT_EQ(cl.dwGetOffset(), 10u);
}

TEST_F(CAnySerialiseTest, OlderRecordsByType) {
  // Older wide text uses 4 bytes per character, terminator counted: "ab" takes 12 bytes where the
  // marked form takes 6. Two bytes do not make a character, so that case reads as empty. Flags in
  // the older type word are kept, as 0x46E shows.
  struct {
    const char* pszEnregistrement;
    u16 nType;
    // Each case brings its own check, because the native form to read depends on the type.
    std::function<void(const CAny&)> fVerifie;
  } const aCas[] = {
      {"08 01 04 00 00 00 05 00 00 00", 0x108, [](const CAny& v) { EXPECT_EQ(Stockage<i32>(v), 5); }},
      {"10 00 0C 00 00 00 61 00 00 00 62 00 00 00 00 00 00 00", 16, [](const CAny& v) { EXPECT_EQ(Large(v), L"ab"); }},
      // Not a multiple of 4: whole characters before the last byte.
      {"10 00 09 00 00 00 61 00 00 00 62 00 00 00 00", 16, [](const CAny& v) { EXPECT_EQ(Large(v), L"ab"); }},
      {"6E 04 0C 00 00 00 78 00 00 00 79 00 00 00 00 00 00 00", 0x46E,
       [](const CAny& v) { EXPECT_EQ(Large(v), L"xy"); }},
      {"6E 00 02 00 00 00 78 00", 110, [](const CAny& v) { EXPECT_EQ(Large(v), L""); }},
      {"12 00 03 00 00 00 68 69 00", 18, [](const CAny& v) { EXPECT_EQ(Etroit(v), "hi"); }},
      {"1C 00 03 00 00 00 01 00 FF", 28,
       [](const CAny& v) {
         unsigned long n = 0;
         EXPECT_EQ(v.pclGetKind()->nGetDataSize(&n), 0);
         EXPECT_EQ(n, 3u);
       }},
      // A count past the end is cut to the bytes present.
      {"03 00 10 00 00 00 34 12", 3, [](const CAny& v) { EXPECT_EQ(Stockage<u16>(v), 0x1234); }},
      // Shorter than the native form: zero-extended, nothing read past.
      {"09 00 02 00 00 00 01 02", 9, [](const CAny& v) { EXPECT_EQ(Stockage<i64>(v), 0x0201); }},
      {"0A 00 01 00 00 00 07", 10, [](const CAny& v) { EXPECT_EQ(Stockage<u16>(v), 7); }},
      {"08 00 00 00 00 00", 8, [](const CAny& v) { EXPECT_EQ(Stockage<i32>(v), 0); }},
  };
  for (const auto& st : aCas) {
    SCOPED_TRACE(st.pszEnregistrement);
    CVJBuffer cl;
    Remplit(cl, st.pszEnregistrement);
    CAny v;
    // Goes through the free function LoadAnyFromBuffer, where the other tests call Deserialise on
    // the value.
    ASSERT_TRUE(LoadAnyFromBuffer(cl, v));
    EXPECT_EQ(v.nGetType(), st.nType);
    // Holds for the cut count too: 16 bytes are announced, 2 are present, and the cursor stops at
    // the end of the buffer.
    EXPECT_EQ(cl.dwGetOffset(), cl.dwGetSize());
    st.fVerifie(v);
  }
}

TEST_F(CAnySerialiseTest, OlderRecordBytesAreNeverTakenForReferences) {
  // For these codes the 16 bytes of 0x41 must not reach the storage, where they could be taken for
  // a pointer and released later. The record is still consumed whole, 2 + 4 + 16 = 22 bytes, and
  // the value equals a new one of its type.
  const u8 aCodes[] = {29, 30, 50, 65, 83, 108, 111, 135, 136, 137, 138, 139, 140, 141, 142, 143};
  for (const u8 nCode : aCodes) {
    SCOPED_TRACE(nCode);
    CVJBuffer cl;
    cl << u16{nCode} << u32{16};
    for (int i = 0; i < 16; ++i) cl << u8{0x41};
    cl.SeekNoResize(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CAny v;
    ASSERT_TRUE(v.Deserialise(cl));
    EXPECT_EQ(cl.dwGetOffset(), 22u);
    CAny frais;
    ASSERT_EQ(frais.__SetType(nCode), 0);
    EXPECT_EQ(v.nGetType(), frais.nGetType());
    if (frais.nGetType() != 0) {
      EXPECT_EQ(std::memcmp(v.pGetValeur(), frais.pGetValeur(), 16), 0);
    }
  }  // destroying v releases nothing it does not hold
}

// ---- A coded buffer is decoded before the record is read

TEST_F(CAnySerialiseTest, RecordsInACodedPartAreReadAfterDecoding) {
  CVJBuffer cl(CVJBuffer::BUFFER_PACK_2, 0, 64);
  cl << u32{0x12345678};
  // The first four bytes stay outside the coded part, so the records start exactly where it
  // begins.
  cl.DefineFirstCodedByte(4);
  Native<i32>(8, 5, CAny::kFLAG_NULL).Serialise(cl);
  // The repetition gives the packing something to shrink; the size check after __CodeBuffer relies
  // on it.
  for (int i = 0; i < 40; ++i) Valeur(19, "repeated text", 13).Serialise(cl);
  cl << u16{0x0003} << u32{2} << u16{0x1234};  // an older record
  const u64 nPlain = cl.dwGetSize();
  cl.__CodeBuffer();
  ASSERT_TRUE(cl.bIsCoded());
  ASSERT_LT(cl.dwGetSize(), nPlain);

  // The cursor is set while the buffer is still coded; the first Deserialise has to decode before
  // it reads. The later offset is compared with nPlain, the size before coding, since positions
  // count decoded bytes.
  cl.SeekNoResize(4, CVJBuffer::BUFFER_SEEK_DEBUT);
  CAny v;
  ASSERT_TRUE(v.Deserialise(cl));
  EXPECT_EQ(v.nGetType(), 0x108);
  EXPECT_EQ(Stockage<i32>(v), 5);
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(v.Deserialise(cl));
    EXPECT_EQ(Etroit(v), "repeated text");
  }
  ASSERT_TRUE(v.Deserialise(cl));
  EXPECT_EQ(v.nGetType(), 3);
  EXPECT_EQ(Stockage<u16>(v), 0x1234);
  EXPECT_EQ(cl.dwGetOffset(), nPlain);
}

TEST_F(CAnySerialiseTest, CodedPartThatCannotBeDecodedThrowsTheBufferError) {
  CVJBuffer cl(CVJBuffer::BUFFER_PACK_2, 0, 64);
  // Marker and length stand in the plain part and the rest of the record in the coded part, so the
  // reader recognises the record and then needs bytes it can't decode. This gives an exception and
  // not false, with cursor and type as they were.
  cl << u16{0x8001} << u32{6};
  cl.DefineFirstCodedByte(6);
  const u8 abyAbime[12] = {0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3, 4, 5, 6, 7, 8};
  cl.SetCodedData(abyAbime, sizeof(abyAbime));
  ASSERT_TRUE(cl.bIsCoded());
  cl.SeekNoResize(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CAny v = Native<i32>(8, 3);
  EXPECT_THROW(v.Deserialise(cl), CXError);
  EXPECT_EQ(cl.dwGetOffset(), 0u);
  EXPECT_EQ(v.nGetType(), 8);
}

}  // namespace
}  // namespace vj

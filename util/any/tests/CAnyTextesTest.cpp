// The text kinds of the dynamic value: shared strings (16/148/149, 19),
// owned C strings (18, 110), characters (17, 81) and the date and time texts
// (24, 25, 128, 129).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EchecAllocation.h"
#include "tests/support/FakeInfoLocale.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/platform/XMalloc.h"
#include "util/strings/CXYString.h"
#include "util/values/CDateTimeBase.h"

namespace vj {
namespace {

using test::CFakeInfoLocale;
using test::CInfoLocaleScope;
using test::Hex;

// These flags are carried in the same number as the type: a value of type 18 with this one set
// answers 18 | kNull from nGetType.
constexpr u16 kNull = CAny::kFLAG_NULL;
constexpr u16 kSimple = CAny::kFLAG_FORME_SIMPLE;

// The value's text as the kind gives it (8-bit or wide), "<105>" when it has
// none of that form.
std::string TexteA(const CAny& v) {
  // The pointer is read only when the call returned 0. A refusal becomes text instead, so a table
  // row can hold the expected text or the expected code in one string field: code 105 gives
  // "<105>".
  const char* psz = nullptr;
  const int r = v.pclGetKind()->nGetPCASTR(&psz);
  return r == 0 ? std::string(psz) : "<" + std::to_string(r) + ">";
}
// Wide counterpart of TexteA, with the same rule: the code is spelled out when the kind gives no
// wide text.
std::wstring TexteW(const CAny& v) {
  const wchar_t* psz = nullptr;
  const int r = v.pclGetKind()->nGetPCWSTR(&psz);
  return r == 0 ? std::wstring(psz) : L"<" + std::to_wstring(r) + L">";
}
// For kinds that have a length. The date and time texts answer 105 here, so calling this on them
// fails the test. The count is in characters, without the ending zero.
unsigned long Longueur(const CAny& v) {
  // 99 is no length these tests expect, so a call that returned 0 without writing its result would
  // show up in the caller's comparison.
  unsigned long n = 99;
  EXPECT_EQ(v.pclGetKind()->nGetSTRLEN(&n), 0);
  return n;
}

// The base class supplies m_alloc, the counting allocator through which the allocation failure
// test makes the string layer refuse its blocks.
class AnyTextKindsTest : public test::CTestAllocateurCompte {
 protected:
  // A value of that type set by `f` on its kind.
  static void Type(CAny& v, u16 nType) { ASSERT_EQ(v.__SetType(nType, 0), 0); }
};

// ---- Sizes, by kind: native / data / useful data.

struct STTailles {
  // One row of the size table. All three sizes are in bytes; the same type may come back in
  // several rows, since data and useful size can depend on the text held.
  u16 nType;
  // A row whose function just returns 0 leaves the value as its type made it, which gives the
  // sizes of a fresh value.
  std::function<int(CAny_Intern*)> fixe;   // sets the value
  // Native is what nFillBuffer hands out: a pointer-sized object or the fixed characters. Data
  // adds the ending zero where the kind has one, and useful data counts the characters alone.
  unsigned long nNatif, nData, nUtile;
};

// Checks the three announced sizes of each row, then checks that the two data fills write as many
// bytes as announced and no more.
TEST_F(AnyTextKindsTest, SizesOfEveryTextKind) {
  // The rows capture these two strings by reference, so they must stay alive until the loop below
  // has run.
  const CXYString<wchar_t> w(L"abc");
  const CXYString<char> a("abc");
  // With 4-byte wide characters, L"abc" in type 16 has 8 native bytes for the pointer, (3 + 1) * 4
  // = 16 of data and 3 * 4 = 12 useful. Type 25 holding L"1234" keeps its native 9 * 4 = 36 and
  // data 10 * 4 = 40, and only the useful size drops to 4 * 4 = 16. The single characters 17 and
  // 81 have no ending zero, so their three sizes are equal.
  const std::vector<STTailles> cas = {
      {16, [&](CAny_Intern* k) { return k->SetValue(&w); }, 8, 16, 12},
      {148, [&](CAny_Intern* k) { return k->SetValue(&w); }, 8, 16, 12},
      {16, [](CAny_Intern*) { return 0; }, 8, 4, 0},
      {17, [](CAny_Intern* k) { return k->SetValue("x"); }, 1, 1, 1},
      {81, [](CAny_Intern* k) { return k->SetValue(L"x"); }, 4, 4, 4},
      {18, [](CAny_Intern* k) { return k->SetValue("abc"); }, 8, 4, 3},
      {18, [](CAny_Intern*) { return 0; }, 8, 1, 0},
      {110, [](CAny_Intern* k) { return k->SetValue(L"abc"); }, 8, 16, 12},
      {110, [](CAny_Intern*) { return 0; }, 8, 4, 0},
      {19, [&](CAny_Intern* k) { return k->SetValue(&a); }, 8, 4, 3},
      {19, [](CAny_Intern*) { return 0; }, 8, 1, 0},
      {24, [](CAny_Intern* k) { return k->SetValue(L"20240131"); }, 32, 36, 32},
      {25, [](CAny_Intern* k) { return k->SetValue(L"123456789"); }, 36, 40, 36},
      {25, [](CAny_Intern* k) { return k->SetValue(L"1234"); }, 36, 40, 16},
      {128, [](CAny_Intern* k) { return k->SetValue("20240131"); }, 8, 9, 8},
      {129, [](CAny_Intern* k) { return k->SetValue("123456789"); }, 9, 10, 9},
      {129, [](CAny_Intern* k) { return k->SetValue("12"); }, 9, 10, 2},
  };
  for (const STTailles& c : cas) {
    SCOPED_TRACE(testing::Message() << "type " << c.nType << ", useful " << c.nUtile);
    CAny v;
    // The type comes first, because the setter in the row is called on the kind that belongs to
    // it.
    Type(v, c.nType);
    ASSERT_EQ(c.fixe(v.pclGetKind()), 0);
    unsigned long n = 0;
    EXPECT_EQ(v.pclGetKind()->nGetSize(&n), 0);
    EXPECT_EQ(n, c.nNatif);
    EXPECT_EQ(v.pclGetKind()->nGetDataSize(&n), 0);
    EXPECT_EQ(n, c.nData);
    EXPECT_EQ(v.pclGetKind()->nGetUtilDataSize(&n), 0);
    EXPECT_EQ(n, c.nUtile);

    // The data and useful-data fills write exactly their sizes, from the
    // data address.
    void* pData = nullptr;
    ASSERT_EQ(v.pclGetKind()->nGetDataAdr(&pData), 0);
    // 64 bytes leave room after the largest data size of the table, 40, so the byte checked just
    // past each fill is still inside the buffer.
    std::vector<unsigned char> buf(64, 0xAA);
    EXPECT_EQ(v.pclGetKind()->nFillDataBuffer(buf.data()), 0);
    EXPECT_EQ(Hex(buf.data(), c.nData), Hex(pData, c.nData));
    // The byte after the data must still be the filler, which shows that the fill stopped in time.
    // In the useful-data check below, a size of 0 means that even the first byte stays untouched.
    EXPECT_EQ(buf[c.nData], 0xAA);
    // The first fill left its data in the buffer; without a new filler, the check after the
    // shorter useful data would meet bytes of that earlier fill.
    std::fill(buf.begin(), buf.end(), 0xAA);
    EXPECT_EQ(v.pclGetKind()->nFillUtilDataBuffer(buf.data()), 0);
    EXPECT_EQ(Hex(buf.data(), c.nUtile), Hex(pData, c.nUtile));
    EXPECT_EQ(buf[c.nUtile], 0xAA);
  }
}

// ---- Native forms.

TEST_F(AnyTextKindsTest, SharedStringsGiveTheirStringObjectAndShareIt) {
  // Follows the holders of one string block by its counter: the source string, then the value,
  // then a string object filled from the value.
  CAny v;
  Type(v, 16);
  const CXYString<wchar_t> w(L"abc");
  ASSERT_EQ(v.pclGetKind()->SetValue(&w), 0);
  EXPECT_EQ(w.nGetCompteur(), 2);   // shared, not copied

  // For the shared kinds the address given is that of the value's own storage, which holds a
  // pointer to the characters. One more dereference is needed to reach the text.
  void* pAdr = nullptr;
  ASSERT_EQ(v.pclGetKind()->nGetAdr(&pAdr), 0);
  EXPECT_EQ(pAdr, v.pGetValeur());
  EXPECT_EQ(*static_cast<const wchar_t* const*>(pAdr), w.pszGet());

  // The destination is a live string object that already holds a text, so the fill has to replace
  // "old" and join the block. Equal pointers, not just equal texts, prove the sharing.
  CXYString<wchar_t> autre(L"old");
  ASSERT_EQ(v.pclGetKind()->nFillBuffer(&autre), 0);
  EXPECT_EQ(autre.pszGet(), w.pszGet());
  EXPECT_EQ(w.nGetCompteur(), 3);

  CAny a;
  Type(a, 19);
  const CXYString<char> s("xyz");
  ASSERT_EQ(a.pclGetKind()->SetValue(&s), 0);
  CXYString<char> copie;
  ASSERT_EQ(a.pclGetKind()->nFillBuffer(&copie), 0);
  EXPECT_EQ(copie.pszGet(), s.pszGet());
  // Three holders again: s itself, the value and copie.
  EXPECT_EQ(s.nGetCompteur(), 3);
  EXPECT_EQ(TexteA(a), "xyz");
}

TEST_F(AnyTextKindsTest, OwnedStringsGiveTheirPointerOrTheEmptyText) {
  CAny a;
  Type(a, 18);
  // Starts from a pointer that is neither null nor a text, so what is seen after the call can only
  // have been written by the fill.
  const char* psz = reinterpret_cast<const char*>(1);
  // No text has been set yet. The fill must still give a readable empty string, so that callers
  // need no null test.
  ASSERT_EQ(a.pclGetKind()->nFillBuffer(&psz), 0);
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, "");
  ASSERT_EQ(a.pclGetKind()->SetValue("abc"), 0);
  ASSERT_EQ(a.pclGetKind()->nFillBuffer(&psz), 0);
  EXPECT_STREQ(psz, "abc");
  // What is handed out is the value's own pointer, not a copy: the caller does not own it and must
  // not use it once the value has changed its text or is gone.
  EXPECT_EQ(psz, *static_cast<char* const*>(a.pGetValeur()));

  CAny w;
  Type(w, 110);
  const wchar_t* pszW = nullptr;
  ASSERT_EQ(w.pclGetKind()->nFillBuffer(&pszW), 0);
  EXPECT_STREQ(pszW, L"");
  // The empty text comes from the fill alone; the value's own slot stays null and owns nothing.
  EXPECT_EQ(*static_cast<wchar_t* const*>(w.pGetValeur()), nullptr);
}

// These kinds keep their characters in the value itself, and their native form has no ending zero.
TEST_F(AnyTextKindsTest, FixedTextsFillTheirNativeBytesOnly) {
  struct STCas {
    u16 nType;
    const void* pTexte;
    // Character count times character size: 8 * 4 = 32 for type 24 and 9 * 1 = 9 for type 129.
    std::size_t nOctets;
  };
  const STCas cas[] = {
      {24, L"20240131", 32}, {25, L"123456789", 36}, {128, "20240131", 8}, {129, "123456789", 9}, {17, "q", 1},
      {81, L"q", 4},
  };
  for (const STCas& c : cas) {
    SCOPED_TRACE(c.nType);
    CAny v;
    Type(v, c.nType);
    ASSERT_EQ(v.pclGetKind()->SetValue(c.pTexte), 0);
    // 48 bytes exceed the largest native size, 36, so the sentinel byte after it can be read.
    unsigned char buf[48];
    std::memset(buf, 0xAA, sizeof buf);
    ASSERT_EQ(v.pclGetKind()->nFillBuffer(buf), 0);
    EXPECT_EQ(Hex(buf, c.nOctets), Hex(c.pTexte, c.nOctets));
    // An ending zero written by the fill would land on this byte. A caller that wants a C string
    // has to add the zero itself.
    EXPECT_EQ(buf[c.nOctets], 0xAA);
    void* p = nullptr;
    ASSERT_EQ(v.pclGetKind()->nGetAdr(&p), 0);
    // The address is the value's storage and the characters lie right there, unlike the string
    // kinds, where a pointer does.
    EXPECT_EQ(p, v.pGetValeur());
  }
}

// ---- Setters.

struct STSetter {
  // One row of the setter table: a label for the trace, the type, the setter call, and what both
  // text accessors must answer afterwards. In each row exactly one of the two forms is a text and
  // the other is "<105>".
  const char* pszNom;
  u16 nType;
  std::function<int(CAny_Intern*)> fixe;
  std::string sA;    // expected 8-bit text ("<105>": none)
  std::wstring sW;   // expected wide text
};

// Runs each setter on a fresh value, so no row depends on the one before it.
TEST_F(AnyTextKindsTest, SettersByKind) {
  // The unit of a length depends on the setter. SetValue and SetValueFromUNICODE count bytes: 14
  // bytes of wide text are 14 / 4 = 3 characters, 17 bytes are 4, and the odd bytes are dropped.
  // SetValueFromANSI counts 8-bit characters, and SetValueOption counts characters of the kind, so
  // 4 gives L"abcd" for type 110. The single-character kinds take their first character whatever
  // the length, even 0. Type 24 does not apply the given page: "\xC0" with 1251 stays U+00C0.
  const std::vector<STSetter> cas = {
      // 16: ANSI from the current code page, by length, from a given page.
      {"16 ANSI", 16, [](CAny_Intern* k) { return k->SetValueFromANSI("abc"); }, "<105>", L"abc"},
      {"16 ANSI n", 16, [](CAny_Intern* k) { return k->SetValueFromANSI("abcd", 2); }, "<105>", L"ab"},
      {"16 ANSI 1252", 16, [](CAny_Intern* k) { return k->SetValueFromANSI("\x80\xE9"); }, "<105>", L"\u20AC\u00E9"},
      {"16 ANSI_CP", 16, [](CAny_Intern* k) { return k->SetValueFromANSI_CP(1251, "\xC0"); }, "<105>", L"\u0410"},
      {"16 ANSI_CP n", 16, [](CAny_Intern* k) { return k->SetValueFromANSI_CP(1251, "\xC0\xC1", 1); }, "<105>",
       L"\u0410"},
      {"16 bytes", 16, [](CAny_Intern* k) { return k->SetValue(L"abcdef", 14); }, "<105>", L"abc"},
      {"16 UNICODE", 16, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"xyz"); }, "<105>", L"xyz"},
      {"16 UNICODE n", 16, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"xyz", 8); }, "<105>", L"xy"},
      // 19: bytes copied as they are; wide text converted.
      {"19 ANSI", 19, [](CAny_Intern* k) { return k->SetValueFromANSI("abc"); }, "abc", L"<105>"},
      {"19 ANSI n", 19, [](CAny_Intern* k) { return k->SetValueFromANSI("abcd", 3); }, "abc", L"<105>"},
      {"19 bytes", 19, [](CAny_Intern* k) { return k->SetValue("\x80xy", 2); }, "\x80x", L"<105>"},
      {"19 UNICODE", 19, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"\u00E9t\u20AC"); }, "\xE9t\x80",
       L"<105>"},
      // 17: one byte; wide characters through Windows-1252 or a given page.
      {"17", 17, [](CAny_Intern* k) { return k->SetValue("xyz"); }, "x", L"<105>"},
      {"17 UNICODE", 17, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"\u20ACz"); }, "\x80", L"<105>"},
      {"17 UNICODE outside", 17, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"\u4E00"); }, "?", L"<105>"},
      {"17 UNICODE_CP", 17, [](CAny_Intern* k) { return k->SetValueFromUNICODE_CP(1251, L"\u0410"); }, "\xC0",
       L"<105>"},
      {"17 UNICODE_CP n", 17, [](CAny_Intern* k) { return k->SetValueFromUNICODE_CP(1251, L"\u0411", 0); }, "\xC1",
       L"<105>"},
      {"17 UNICODE n", 17, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"A", 4); }, "A", L"<105>"},
      // 81: one character; bytes through Windows-1252 or a given page.
      {"81", 81, [](CAny_Intern* k) { return k->SetValue(L"\u4E00b"); }, "<105>", L"\u4E00"},
      {"81 ANSI", 81, [](CAny_Intern* k) { return k->SetValueFromANSI("\x80z"); }, "<105>", L"\u20AC"},
      {"81 ANSI n", 81, [](CAny_Intern* k) { return k->SetValueFromANSI("\xE9z", 7); }, "<105>", L"\u00E9"},
      {"81 ANSI_CP", 81, [](CAny_Intern* k) { return k->SetValueFromANSI_CP(1251, "\xC0"); }, "<105>", L"\u0410"},
      {"81 ANSI_CP n", 81, [](CAny_Intern* k) { return k->SetValueFromANSI_CP(1251, "\xC1", 3); }, "<105>",
       L"\u0411"},
      // 18: copies, at most n bytes.
      {"18", 18, [](CAny_Intern* k) { return k->SetValue("abc"); }, "abc", L"<105>"},
      {"18 n", 18, [](CAny_Intern* k) { return k->SetValue("abcdef", 4); }, "abcd", L"<105>"},
      {"18 n longer", 18, [](CAny_Intern* k) { return k->SetValue("ab", 40); }, "ab", L"<105>"},
      {"18 ANSI", 18, [](CAny_Intern* k) { return k->SetValueFromANSI("\x80"); }, "\x80", L"<105>"},
      {"18 option", 18, [](CAny_Intern* k) { return k->SetValueOption("abcdef", 4, 1); }, "abcd", L"<105>"},
      {"18 option short", 18, [](CAny_Intern* k) { return k->SetValueOption("ab", 8, 1); }, "ab", L"<105>"},
      {"18 no option", 18, [](CAny_Intern* k) { return k->SetValueOption("abcdef", 3, 0); }, "abc", L"<105>"},
      // 110: copies; bytes through Windows-1252 whatever the locale's page.
      {"110", 110, [](CAny_Intern* k) { return k->SetValue(L"abc"); }, "<105>", L"abc"},
      {"110 bytes", 110, [](CAny_Intern* k) { return k->SetValue(L"abcdef", 17); }, "<105>", L"abcd"},
      {"110 ANSI", 110, [](CAny_Intern* k) { return k->SetValueFromANSI("\x80\xE9"); }, "<105>", L"\u20AC\u00E9"},
      {"110 ANSI n", 110, [](CAny_Intern* k) { return k->SetValueFromANSI("abc", 2); }, "<105>", L"ab"},
      {"110 ANSI_CP", 110, [](CAny_Intern* k) { return k->SetValueFromANSI_CP(1251, "\xC0\xC1"); }, "<105>",
       L"\u0410\u0411"},
      {"110 ANSI_CP n", 110, [](CAny_Intern* k) { return k->SetValueFromANSI_CP(1251, "\xC0\xC1", 1); }, "<105>",
       L"\u0410"},
      {"110 UNICODE", 110, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"wx"); }, "<105>", L"wx"},
      {"110 option", 110, [](CAny_Intern* k) { return k->SetValueOption(L"abcdef", 4, 1); }, "<105>", L"abcd"},
      {"110 no option", 110, [](CAny_Intern* k) { return k->SetValueOption(L"abcdef", 2, 0); }, "<105>", L"ab"},
      // Dates and times: at most their characters.
      {"24", 24, [](CAny_Intern* k) { return k->SetValue(L"2024013199"); }, "<105>", L"20240131"},
      {"24 short", 24, [](CAny_Intern* k) { return k->SetValue(L"2024"); }, "<105>", L"2024"},
      {"24 ANSI", 24, [](CAny_Intern* k) { return k->SetValueFromANSI("20240131XYZ"); }, "<105>", L"20240131"},
      {"24 ANSI n", 24, [](CAny_Intern* k) { return k->SetValueFromANSI("20240131", 4); }, "<105>", L"2024"},
      {"24 ANSI_CP", 24, [](CAny_Intern* k) { return k->SetValueFromANSI_CP(1251, "\xC0"); }, "<105>", L"\u00C0"},
      {"25", 25, [](CAny_Intern* k) { return k->SetValue(L"12345678901"); }, "<105>", L"123456789"},
      {"25 ANSI", 25, [](CAny_Intern* k) { return k->SetValueFromANSI("1234567890"); }, "<105>", L"123456789"},
      {"25 ANSI n", 25, [](CAny_Intern* k) { return k->SetValueFromANSI("123456", 3); }, "<105>", L"123"},
      {"128", 128, [](CAny_Intern* k) { return k->SetValue("2024013199"); }, "20240131", L"<105>"},
      {"128 UNICODE", 128, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"20240131\u00E9"); }, "20240131",
       L"<105>"},
      {"128 UNICODE 1252", 128, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"\u20AC\u4E00"); }, "\x80?",
       L"<105>"},
      {"129", 129, [](CAny_Intern* k) { return k->SetValue("1234567890"); }, "123456789", L"<105>"},
      {"129 UNICODE", 129, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"1234567890"); }, "123456789",
       L"<105>"},
  };
  // The current ANSI page is Windows-1252 unless a case says otherwise.
  CFakeInfoLocale locale;
  // Declared after the locale it points to, so it is destroyed first. It must also be in place
  // before the loop, since the conversions run when a row's function is called, not when the table
  // is built.
  CInfoLocaleScope scope(&locale);
  for (const STSetter& c : cas) {
    SCOPED_TRACE(c.pszNom);
    CAny v;
    Type(v, c.nType);
    ASSERT_EQ(c.fixe(v.pclGetKind()), 0);
    EXPECT_EQ(TexteA(v), c.sA);
    EXPECT_EQ(TexteW(v), c.sW);
    // Setting through the kind changes the text only: the type stays the same and no flag is
    // added.
    EXPECT_EQ(v.nGetType(), c.nType);
  }
}

// Separates the kinds that follow the locale's page (16 and 19) from the owned wide string (110),
// which does not. Page 1251 is chosen because it reads 0xC0 as U+0410, where Windows-1252 reads
// U+00C0.
TEST_F(AnyTextKindsTest, AnsiSettersOfTheWideStringUseTheLocalesCodePage) {
  CFakeInfoLocale locale;
  locale.SetCodePage(1251);
  CInfoLocaleScope scope(&locale);
  CAny v;
  Type(v, 16);
  ASSERT_EQ(v.pclGetKind()->SetValueFromANSI("\xC0\xC1"), 0);
  EXPECT_EQ(TexteW(v), L"\u0410\u0411");
  // A length of 1 takes 0xC2 alone, and the result replaces the two characters set before instead
  // of being added to them.
  ASSERT_EQ(v.pclGetKind()->SetValueFromANSI("\xC2\xC3", 1), 0);
  EXPECT_EQ(TexteW(v), L"\u0412");

  CAny a;
  Type(a, 19);
  // The opposite direction uses the same page: U+0410 goes back to the byte 0xC0, while plain b is
  // unchanged.
  ASSERT_EQ(a.pclGetKind()->SetValueFromUNICODE(L"\u0410b"), 0);
  // The literal is cut in two because b is a hexadecimal digit: written in one piece, the escape
  // would swallow it.
  EXPECT_EQ(TexteA(a), "\xC0" "b");

  // The owned wide string and the character read Windows-1252 whatever the
  // locale says.
  CAny w;
  Type(w, 110);
  // Under the locale's page 1251 this byte would have become U+0410.
  ASSERT_EQ(w.pclGetKind()->SetValueFromANSI("\xC0"), 0);
  EXPECT_EQ(TexteW(w), L"\u00C0");
}

// The length is in characters once converted: not the 12 bytes they take as wide text, nor 4 with
// the ending zero.
TEST_F(AnyTextKindsTest, ThreeCharacterAnsiTextGivesLengthThree) {
  CAny v;
  Type(v, 16);
  ASSERT_EQ(v.pclGetKind()->SetValueFromANSI("abc"), 0);
  EXPECT_EQ(Longueur(v), 3u);
}

// With bit 0 of the option set, the setter makes a buffer of n characters plus a zero, however
// short the text. The checks read the block directly, since the ordinary text access would stop at
// the first zero.
TEST_F(AnyTextKindsTest, OptionBitZeroKeepsFourOfSixCharactersTerminated) {
  CAny v;
  Type(v, 18);
  ASSERT_EQ(v.pclGetKind()->SetValueOption("abcdef", 4, 1), 0);
  const char* psz = *static_cast<char* const*>(v.pGetValeur());
  // Five bytes are compared: the four characters kept and the zero that must follow them.
  EXPECT_EQ(Hex(psz, 5), "61 62 63 64 00");
  EXPECT_EQ(Longueur(v), 4u);
  // A shorter text still gets a buffer of n characters, zeros after it.
  ASSERT_EQ(v.pclGetKind()->SetValueOption("ab", 4, 1), 0);
  // The pointer is read again after each setter, because a new text may live in another block and
  // the old pointer would then be stale.
  psz = *static_cast<char* const*>(v.pGetValeur());
  EXPECT_EQ(Hex(psz, 5), "61 62 00 00 00");
  // And no text at all, a buffer of zeros.
  ASSERT_EQ(v.pclGetKind()->SetValueOption(nullptr, 2, 1), 0);
  psz = *static_cast<char* const*>(v.pGetValeur());
  // The option makes the difference here: without it, a null text leaves the slot null, as the
  // next test shows.
  ASSERT_NE(psz, nullptr);
  EXPECT_EQ(Hex(psz, 3), "00 00 00");
}

// An owned string with no characters is stored as a null pointer, not as a block holding one zero.
// Each row reaches that state by another road: empty text, null text or a zero length.
TEST_F(AnyTextKindsTest, EmptyOrAbsentTextsLeaveNoOwnedString) {
  struct STCas {
    u16 nType;
    std::function<int(CAny_Intern*)> fixe;
  };
  const STCas cas[] = {
      {18, [](CAny_Intern* k) { return k->SetValue(""); }},
      {18, [](CAny_Intern* k) { return k->SetValue(nullptr); }},
      {18, [](CAny_Intern* k) { return k->SetValue("abc", 0); }},
      {18, [](CAny_Intern* k) { return k->SetValueOption("abc", 0, 0); }},
      {110, [](CAny_Intern* k) { return k->SetValue(L""); }},
      {110, [](CAny_Intern* k) { return k->SetValue(L"abc", 3); }},   // less than one character
      {110, [](CAny_Intern* k) { return k->SetValueFromANSI(""); }},
      {110, [](CAny_Intern* k) { return k->SetValueFromANSI("abc", 0); }},
      {110, [](CAny_Intern* k) { return k->SetValueFromANSI_CP(1251, nullptr); }},
  };
  for (const STCas& c : cas) {
    SCOPED_TRACE(c.nType);
    CAny v;
    Type(v, c.nType);
    // The value first owns a text, so the null found afterwards shows that the setter dropped it.
    // The cast gives both branches of the conditional the common type const void*.
    ASSERT_EQ(v.pclGetKind()->SetValue(c.nType == 18 ? static_cast<const void*>("old") : L"old"), 0);
    ASSERT_EQ(c.fixe(v.pclGetKind()), 0);
    EXPECT_EQ(*static_cast<void* const*>(v.pGetValeur()), nullptr);
    EXPECT_EQ(Longueur(v), 0u);
  }
}

// An owned 8-bit text of at most n bytes takes them up to their first zero
// and reads none past the n (each buffer below is exactly n bytes of the
// heap, so a read past it is caught), whatever the zero's place: none, the
// first byte, inside, the last; without a bound it reads to the zero.
TEST_F(AnyTextKindsTest, AnOwnedTextOfAtMostNBytesStopsAtItsFirstZeroAndReadsNoFurther) {
  // The lengths sit on and around 8, 16 and 32, with very short and long ones added, so that a
  // copy working by blocks is tried at its edges.
  for (const unsigned long n : {1ul, 2ul, 7ul, 8ul, 15ul, 16ul, 17ul, 20ul, 31ul, 32ul, 33ul, 64ul, 300ul}) {
    // -1 stands for no zero at all. For small n some places coincide: with n = 2, the values 1, n
    // / 2 and n - 1 are all 1, and the case simply runs again.
    for (const long nZero : {-1l, 0l, 1l, static_cast<long>(n / 2), static_cast<long>(n) - 1}) {
      // Only the fixed place 1 can fall outside, when n is 1.
      if (nZero >= static_cast<long>(n)) continue;
      SCOPED_TRACE(testing::Message() << n << " bytes, zero at " << nZero);
      // Exactly n bytes, with no ending zero added: one extra byte would hide a read past the
      // bound.
      const auto pby = std::make_unique<char[]>(n);
      for (unsigned long i = 0; i < n; ++i) pby[i] = static_cast<char>('a' + i % 26);
      if (nZero >= 0) pby[nZero] = 0;
      // Built with an explicit length, as the buffer may hold no zero. For n = 8 and a zero at 4,
      // the expected text is "abcd".
      const std::string sAttendu(pby.get(), nZero >= 0 ? static_cast<std::size_t>(nZero) : n);
      CAny v;
      Type(v, 18);
      ASSERT_EQ(v.pclGetKind()->SetValue(pby.get(), n), 0);
      EXPECT_EQ(Longueur(v), sAttendu.size());
      // A zero in first place means an empty text, which must leave a null slot here too.
      if (sAttendu.empty()) {
        EXPECT_EQ(*static_cast<void* const*>(v.pGetValeur()), nullptr);
      } else {
        EXPECT_EQ(TexteA(v), sAttendu);
      }
      // The form without a bound reads until it meets a zero, so it may be called only when the
      // buffer contains one.
      if (nZero >= 0) {
        ASSERT_EQ(v.pclGetKind()->SetValue(pby.get()), 0);
        EXPECT_EQ(Longueur(v), sAttendu.size());
      }
    }
  }
}

// The block an owned 8-bit text's value gives back is kept by its thread
// for its next owned text that fits in it (one block, of at most 64 usable
// bytes); every text reads as the heap's road gives it, and a refusal of
// the heap on demand still refuses. Each case runs on a thread of its own,
// which starts keeping no block (its end gives the kept block back: the
// sanitizers' leak check of the tests' build holds it).
namespace {
// Reads the slot without going through the kind, so that an empty text shows as null and block
// addresses can be compared.
const char* BlocTexteA(const CAny& v) { return *static_cast<const char* const*>(v.pGetValeur()); }
// Makes v an owned 8-bit text holding s. The length is passed explicitly, so an empty s is a zero
// length and leaves no block.
void FixeTexteA(CAny& v, const std::string& s) {
  ASSERT_EQ(v.__SetType(18, 0), 0);
  ASSERT_EQ(v.pclGetKind()->SetValue(s.data(), static_cast<unsigned long>(s.size())), 0);
}
// Runs f on a new thread and waits for its end. The join is what makes it right for f to capture
// the caller's locals by reference, and it also means that the thread's own objects are gone on
// return.
template <class F>
void SurUnFil(F f) {
  std::thread cl(f);
  cl.join();
}
}  // namespace

// Gives back the block of a first text, sets a second one on the same thread and checks by address
// whether the block came back.
TEST_F(AnyTextKindsTest, AnOwnedTextsBlockGivenBackServesItsThreadsNextTextThatFitsIt) {
  struct STCas {
    unsigned long nPremier, nSuivant;  // the lengths of the text given back, then of the next one
  };
  // 0: the usable bytes of the first text's block less one (the longest
  // text it holds with its zero); 1: one more than that.
  constexpr unsigned long kPlein = 1000, kTropLong = 1001;
  // The rows cover an equal, a shorter, a just fitting and a just too long second text, then first
  // texts whose blocks pass the 64-byte limit (70 and 200). Each row gets its own thread, so no
  // block kept by an earlier row can interfere.
  for (const STCas st : std::vector<STCas>{{8, 8}, {8, 1}, {8, kPlein}, {8, kTropLong}, {1, 20}, {20, 20},
                                           {40, 40}, {70, 5}, {200, 5}}) {
    SurUnFil([&] {
      SCOPED_TRACE(testing::Message() << st.nPremier << " then " << st.nSuivant);
      const char* pBloc = nullptr;
      unsigned long nUtiles = 0;
      {
        // This value lives in an inner scope, so its block is given back before the second text is
        // set.
        CAny v;
        FixeTexteA(v, std::string(st.nPremier, 'p'));
        pBloc = BlocTexteA(v);
        // The usable size has to be asked while the block is still held. After the scope, pBloc
        // serves as an address to compare and is not read.
        nUtiles = XMALLOC_nTaille_(const_cast<char*>(pBloc));
      }
      // The two markers are replaced here, as the usable size is known only at run time. If the
      // block had 24 usable bytes, kPlein would give 23 characters, which fit with their zero, and
      // kTropLong 24, which need 25 bytes.
      const unsigned long n = st.nSuivant == kPlein ? nUtiles - 1 : st.nSuivant == kTropLong ? nUtiles : st.nSuivant;
      std::string s(n, 'x');
      for (unsigned long i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
      CAny v;
      FixeTexteA(v, s);
      EXPECT_EQ(TexteA(v), s);
      EXPECT_EQ(Longueur(v), n);
      EXPECT_EQ(BlocTexteA(v)[n], 0);
      // Reuse is expected exactly when the block was small enough to be kept and the text leaves
      // room for its zero: n < nUtiles means n + 1 <= nUtiles.
      EXPECT_EQ(BlocTexteA(v) == pBloc, nUtiles <= 64 && n < nUtiles);
    });
  }
}

// Follows one thread's kept block through an empty text, a refused allocation and the next text
// that fits, to show which of them uses it up.
TEST_F(AnyTextKindsTest, AThreadKeepsOneGivenBackBlockAndARefusalOfTheHeapStillRefusesItsText) {
  SurUnFil([] {
    const char* pPremier = nullptr;
    const char* pSecond = nullptr;
    CAny clRefus;
    // Set before any block is given back, and held throughout, so this value's block is neither of
    // the two compared below.
    FixeTexteA(clRefus, "avant");
    {
      // Held by pointers so that the order of destruction is chosen by hand. Both texts are alive
      // together, hence their addresses differ.
      auto pclA = std::make_unique<CAny>();
      auto pclB = std::make_unique<CAny>();
      FixeTexteA(*pclA, "premier");
      FixeTexteA(*pclB, "second");
      pPremier = BlocTexteA(*pclA);
      pSecond = BlocTexteA(*pclB);
      pclA.reset();  // kept
      pclB.reset();  // freed: the thread keeps one block
    }
    // An empty text makes no block and leaves the kept one.
    CAny clVide;
    FixeTexteA(clVide, "");
    EXPECT_EQ(BlocTexteA(clVide), nullptr);
    // Refused on demand, the text is not set, the value as it was, the
    // block still kept.
    {
      // The refusal lasts for this scope only. "refus" needs 6 bytes and would fit in the block
      // kept from "premier", which held 8, yet the setter must still report the failure instead of
      // quietly using that block.
      test::CEchecAllocation clEchec(0);
      EXPECT_EQ(clRefus.pclGetKind()->SetValue("refus", 5), STRMEM_ERR_MEMOIRE);
    }
    EXPECT_EQ(TexteA(clRefus), "avant");
    CAny clUn;
    FixeTexteA(clUn, "un");
    // Getting the first block proves two things at once: it was the one kept, not the second, and
    // neither the empty text nor the refused one took it.
    EXPECT_EQ(BlocTexteA(clUn), pPremier);
    EXPECT_EQ(TexteA(clUn), "un");
    // None kept now: the next text is the heap's (not the second block, which the heap
    // may give again, nor the first, which clUn holds).
    CAny clDeux;
    FixeTexteA(clDeux, "deux");
    EXPECT_NE(BlocTexteA(clDeux), pPremier);
    EXPECT_EQ(TexteA(clDeux), "deux");
    (void)pSecond;
  });
}

// The kept block belongs to one thread: another thread must not receive it, and a text released
// after the keeper itself has ended must go back to the heap.
TEST_F(AnyTextKindsTest, ABlockKeptByOneThreadIsNotAnothersAndATextGivenBackAsAThreadEndsIsFreed) {
  const char* pAutre = nullptr;
  std::thread clA([&pAutre] {
    // A value held by an object of the thread made before its first kept
    // block ends after the keeper: its text is freed then, not kept (the
    // sanitizers' leak check holds it).
    thread_local CAny tl_clTenu;
    {
      CAny v;
      FixeTexteA(v, "du fil A");
      pAutre = BlocTexteA(v);
    }  // kept by thread A while it lives
    // Thread B starts while A is waiting for it, so A is still alive and has its block in keeping
    // when B asks for one of a text of the same length.
    SurUnFil([pAutre] {
      CAny v;
      FixeTexteA(v, "du fil B");
      EXPECT_NE(BlocTexteA(v), pAutre);
    });
    FixeTexteA(tl_clTenu, "tenu jusqu'au bout");
    // This local value is destroyed when the function returns, before the thread's own objects
    // are, so its block still finds the keeper in place.
    CAny v;
    FixeTexteA(v, "dernier");
  });
  // After the join the thread-local value has been destroyed as well, and pAutre, which the thread
  // captured by reference, may go out of scope.
  clA.join();
}

// The source given to a setter may point into the very text being replaced. The setter must
// therefore read it before it frees or overwrites the old text.
TEST_F(AnyTextKindsTest, SettersAcceptTheValuesOwnText) {
  CAny a;
  Type(a, 18);
  ASSERT_EQ(a.pclGetKind()->SetValue("abcdef"), 0);
  // The source starts two characters inside the value's own block. Releasing that block before
  // copying would read freed memory.
  ASSERT_EQ(a.pclGetKind()->SetValue(*static_cast<char* const*>(a.pGetValeur()) + 2), 0);
  EXPECT_EQ(TexteA(a), "cdef");
  CAny w;
  Type(w, 110);
  ASSERT_EQ(w.pclGetKind()->SetValue(L"abcdef"), 0);
  // From the second character, two characters: L"bc". Here the option asks for a sized buffer,
  // which must not change the order of copy and release.
  ASSERT_EQ(w.pclGetKind()->SetValueOption(*static_cast<wchar_t* const*>(w.pGetValeur()) + 1, 2, 1), 0);
  EXPECT_EQ(TexteW(w), L"bc");
  CAny t;
  Type(t, 25);
  ASSERT_EQ(t.pclGetKind()->SetValue(L"123456789"), 0);
  // This kind stores its text in the value, so source and destination overlap in the same array,
  // shifted by three characters.
  ASSERT_EQ(t.pclGetKind()->SetValue(static_cast<const wchar_t*>(t.pGetValeur()) + 3), 0);
  EXPECT_EQ(TexteW(t), L"456789");
  CAny s;
  Type(s, 16);
  ASSERT_EQ(s.pclGetKind()->SetValueFromUNICODE(L"abcdef"), 0);
  const wchar_t* psz = nullptr;
  ASSERT_EQ(s.pclGetKind()->nGetPCWSTR(&psz), 0);
  // 8 bytes are two wide characters, taken from the second one on.
  ASSERT_EQ(s.pclGetKind()->SetValue(psz + 1, 8), 0);
  EXPECT_EQ(TexteW(s), L"bc");
}

// Gives twelve characters to kinds that hold eight or nine and looks for the zero in the storage
// itself, through each family of setters.
TEST_F(AnyTextKindsTest, DateAndTimeTextsAreTerminatedAtTheirLength) {
  struct STCas {
    u16 nType;
    std::function<int(CAny_Intern*)> fixe;
    // Counted in characters, not bytes: it equals the number of characters the type holds, 8 or 9.
    int nIndex;   // where the zero must be
    bool bLarge;
  };
  const STCas cas[] = {
      {24, [](CAny_Intern* k) { return k->SetValueFromANSI("123456789ABC"); }, 8, true},
      {24, [](CAny_Intern* k) { return k->SetValueFromANSI("123456789ABC", 12); }, 8, true},
      {24, [](CAny_Intern* k) { return k->SetValue(L"123456789ABC"); }, 8, true},
      {25, [](CAny_Intern* k) { return k->SetValueFromANSI("123456789ABC"); }, 9, true},
      {25, [](CAny_Intern* k) { return k->SetValueFromANSI("123456789ABC", 12); }, 9, true},
      {25, [](CAny_Intern* k) { return k->SetValue(L"123456789ABC"); }, 9, true},
      {128, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"123456789ABC"); }, 8, false},
      {128, [](CAny_Intern* k) { return k->SetValue("123456789ABC"); }, 8, false},
      {129, [](CAny_Intern* k) { return k->SetValueFromUNICODE(L"123456789ABC"); }, 9, false},
      {129, [](CAny_Intern* k) { return k->SetValue("123456789ABC"); }, 9, false},
  };
  for (const STCas& c : cas) {
    SCOPED_TRACE(c.nType);
    CAny v;
    Type(v, c.nType);
    ASSERT_EQ(c.fixe(v.pclGetKind()), 0);
    if (c.bLarge) {
      const wchar_t* p = static_cast<const wchar_t*>(v.pGetValeur());
      EXPECT_EQ(p[c.nIndex], 0);
      // The expected text is the input cut to its capacity: "12345678" for index 8 and all nine
      // digits for index 9.
      EXPECT_EQ(TexteW(v), std::wstring(L"123456789").substr(0, static_cast<std::size_t>(c.nIndex)));
    } else {
      const char* p = static_cast<const char*>(v.pGetValeur());
      EXPECT_EQ(p[c.nIndex], 0);
      EXPECT_EQ(TexteA(v), std::string("123456789").substr(0, static_cast<std::size_t>(c.nIndex)));
    }
  }
}

// ---- Text access.

TEST_F(AnyTextKindsTest, TextAccessOfEachForm) {
  CAny c;
  Type(c, 17);
  EXPECT_EQ(TexteA(c), "");   // the zero character
  // A character kind has length 1 even when its character is zero, though its text then reads as
  // empty. Length and text need not agree for it.
  EXPECT_EQ(Longueur(c), 1u);
  EXPECT_EQ(TexteW(c), L"<105>");
  ASSERT_EQ(c.pclGetKind()->SetValue("z"), 0);
  EXPECT_EQ(TexteA(c), "z");
  EXPECT_EQ(Longueur(c), 1u);

  CAny w;
  Type(w, 81);
  EXPECT_EQ(Longueur(w), 1u);
  EXPECT_EQ(TexteA(w), "<105>");

  CAny s;
  Type(s, 19);
  const char* psz = nullptr;
  ASSERT_EQ(s.pclGetKind()->nGetPCASTR(&psz), 0);
  // An unset shared string gives the address of the common empty text, not null. Comparing
  // pointers shows that no block was made for it.
  EXPECT_EQ(psz, CXYString<char>::ChaineVide);
  ASSERT_EQ(s.pclGetKind()->SetValueFromANSI("hello"), 0);
  EXPECT_EQ(Longueur(s), 5u);

  CAny l;
  Type(l, 16);
  const wchar_t* pszW = nullptr;
  ASSERT_EQ(l.pclGetKind()->nGetPCWSTR(&pszW), 0);
  EXPECT_EQ(pszW, CXYString<wchar_t>::ChaineVide);
  void* pData = nullptr;
  ASSERT_EQ(l.pclGetKind()->nGetDataAdr(&pData), 0);
  // The data address falls back to the same empty text, which agrees with the data size of 4 for a
  // fresh type 16: one wide zero.
  EXPECT_EQ(pData, CXYString<wchar_t>::ChaineVide);
  ASSERT_EQ(l.pclGetKind()->SetValueFromUNICODE(L"hello"), 0);
  EXPECT_EQ(Longueur(l), 5u);

  CAny o;
  Type(o, 110);
  ASSERT_EQ(o.pclGetKind()->SetValue(L"h\u00E9"), 0);
  EXPECT_EQ(Longueur(o), 2u);

  // The date and time texts give their text, not a length.
  for (u16 n : {24, 25, 128, 129}) {
    CAny d;
    Type(d, n);
    // Starts at a value other than 0, to show that the refusal also writes 0 to the result.
    unsigned long nLong = 7;
    EXPECT_EQ(d.pclGetKind()->nGetSTRLEN(&nLong), 105) << n;
    EXPECT_EQ(nLong, 0u);
  }
}

// A new date is empty but a new time is not: it reads as nine zero digits, in the wide and in the
// 8-bit kind alike.
TEST_F(AnyTextKindsTest, FreshDateAndTimeTexts) {
  CAny d, t, da, ta;
  Type(d, 24);
  Type(t, 25);
  Type(da, 128);
  Type(ta, 129);
  EXPECT_EQ(TexteW(d), L"");
  EXPECT_EQ(TexteW(t), L"000000000");
  EXPECT_EQ(TexteA(da), "");
  EXPECT_EQ(TexteA(ta), "000000000");
}

TEST_F(AnyTextKindsTest, TextKindsAreNeitherSignedNorCounted) {
  // The sign question is answered with true for texts, while the two counting calls are refused
  // with 105.
  for (u16 n : {16, 17, 18, 19, 24, 25, 81, 110, 128, 129, 148, 149}) {
    CAny v;
    Type(v, n);
    EXPECT_TRUE(v.pclGetKind()->bIsPositive()) << n;
    EXPECT_EQ(v.pclGetKind()->nIncremente(), 105) << n;
    EXPECT_EQ(v.pclGetKind()->nDecremente(), 105) << n;
  }
}

// ---- Copies.

struct STCopie {
  u16 nType;
  std::function<int(CAny_Intern*)> fixe;
  // The type the copy must have. It differs from the source for 148 and 149, which both become 16;
  // the other rows keep their type.
  u16 nTypeCopie;
};

// Crosses each kind with the four combinations of the two flags, and checks assignment as well as
// copy construction.
TEST_F(AnyTextKindsTest, CopiesKeepTextAndFlags) {
  const CXYString<wchar_t> w(L"wide");
  const CXYString<char> a("narrow");
  const std::vector<STCopie> cas = {
      {16, [&](CAny_Intern* k) { return k->SetValue(&w); }, 16},
      {148, [&](CAny_Intern* k) { return k->SetValue(&w); }, 16},
      {149, [&](CAny_Intern* k) { return k->SetValue(&w); }, 16},
      {19, [&](CAny_Intern* k) { return k->SetValue(&a); }, 19},
      {17, [](CAny_Intern* k) { return k->SetValue("c"); }, 17},
      {81, [](CAny_Intern* k) { return k->SetValue(L"\u4E00"); }, 81},
      {18, [](CAny_Intern* k) { return k->SetValue("owned"); }, 18},
      {18, [](CAny_Intern*) { return 0; }, 18},
      {110, [](CAny_Intern* k) { return k->SetValue(L"owned"); }, 110},
      {24, [](CAny_Intern* k) { return k->SetValue(L"20240131"); }, 24},
      {25, [](CAny_Intern* k) { return k->SetValue(L"235959999"); }, 25},
      {128, [](CAny_Intern* k) { return k->SetValue("20240131"); }, 128},
      {129, [](CAny_Intern* k) { return k->SetValue("235959999"); }, 129},
  };
  for (const STCopie& c : cas) {
    for (u16 wFlags : {u16(0), kNull, kSimple, u16(kNull | kSimple)}) {
      SCOPED_TRACE(testing::Message() << "type " << c.nType << ", flags " << wFlags);
      CAny v;
      Type(v, c.nType);
      ASSERT_EQ(c.fixe(v.pclGetKind()), 0);
      v.SetFlags(wFlags);
      CAny copie;
      // The target already has another type, so the assignment must change its type and not only
      // its content.
      Type(copie, 8);
      copie = v;
      // The flags pass through even when the type is changed: 148 with kNull must give 16 | kNull.
      EXPECT_EQ(copie.nGetType(), c.nTypeCopie | wFlags);
      EXPECT_EQ(TexteA(copie), TexteA(v));
      EXPECT_EQ(TexteW(copie), TexteW(v));
      // The two sizes start different, so that two calls writing nothing would not pass for equal
      // sizes.
      unsigned long n1 = 0, n2 = 1;
      v.pclGetKind()->nGetDataSize(&n1);
      copie.pclGetKind()->nGetDataSize(&n2);
      EXPECT_EQ(n1, n2);
      const CAny construite(v);
      EXPECT_EQ(construite.nGetType(), c.nTypeCopie | wFlags);
      EXPECT_EQ(TexteW(construite), TexteW(v));
    }
  }
}

// A shared string is copied by adding a holder to its block, an owned one by making a second
// block.
TEST_F(AnyTextKindsTest, CopiesShareSharedStringsAndCopyOwnedOnes) {
  CAny v;
  Type(v, 148);
  const CXYString<wchar_t> w(L"shared");
  ASSERT_EQ(v.pclGetKind()->SetValue(&w), 0);
  CAny copie(v);
  EXPECT_EQ(copie.nGetType(), 16);
  // The holders are w, v and the copy. The type went from 148 to 16 without a new block being
  // made.
  EXPECT_EQ(w.nGetCompteur(), 3);
  EXPECT_EQ(*static_cast<const wchar_t* const*>(copie.pGetValeur()), w.pszGet());

  CAny o;
  Type(o, 18);
  ASSERT_EQ(o.pclGetKind()->SetValue("owned"), 0);
  CAny oc(o);
  // Each value releases the block it owns, so two values holding one pointer would free it twice.
  EXPECT_NE(*static_cast<char* const*>(oc.pGetValeur()), *static_cast<char* const*>(o.pGetValeur()));
  EXPECT_EQ(TexteA(oc), "owned");
}

// ---- Release.

TEST_F(AnyTextKindsTest, ChangingTypeOrDestroyingReleasesTheText) {
  CXYString<wchar_t> w(L"held");
  {
    CAny v;
    Type(v, 16);
    ASSERT_EQ(v.pclGetKind()->SetValue(&w), 0);
    EXPECT_EQ(w.nGetCompteur(), 2);
    Type(v, 8);   // releases the share
    EXPECT_EQ(w.nGetCompteur(), 1);
    Type(v, 16);
    // Set again so that the end of the scope has a share to release, separately from the change of
    // type tested above.
    ASSERT_EQ(v.pclGetKind()->SetValue(&w), 0);
  }
  EXPECT_EQ(w.nGetCompteur(), 1);
  w.Vide();
  // Owned and private texts: ASan reports a leak if one stays.
  for (u16 n : {16, 18, 19, 110}) {
    CAny v;
    Type(v, n);
    ASSERT_EQ(v.pclGetKind()->SetValueFromANSI("text"), 0);
    // The copy outlives the source's text: v drops its own by becoming type 0 while c still holds
    // one, and c releases it at the end of the turn.
    CAny c(v);
    Type(v, 0);
  }
}

// ---- Failures of the string layer leave the value as it was.

TEST_F(AnyTextKindsTest, AllocationFailureLeavesTheTextUnchanged) {
  CAny w, a;
  Type(w, 16);
  Type(a, 19);
  ASSERT_EQ(w.pclGetKind()->SetValueFromANSI("keep"), 0);
  ASSERT_EQ(a.pclGetKind()->SetValueFromANSI("keep"), 0);
  // Texts longer than the blocks held, so that each needs a new block.
  const std::string sLong(300, 'z');
  const std::wstring wLong(300, L'z');
  // From here on the string layer is granted no block; -1 further down lifts the limit.
  m_alloc.nAccordees = 0;
  EXPECT_EQ(w.pclGetKind()->SetValueFromANSI(sLong.c_str()), 100);
  EXPECT_EQ(w.pclGetKind()->SetValue(wLong.c_str(), 4 * wLong.size()), 100);
  EXPECT_EQ(w.pclGetKind()->SetValueFromUNICODE(wLong.c_str()), 100);
  EXPECT_EQ(a.pclGetKind()->SetValue(sLong.c_str(), sLong.size()), 100);
  EXPECT_EQ(a.pclGetKind()->SetValueFromUNICODE(wLong.c_str()), 100);
  const unsigned short u[] = {'x'};
  CAny copie(w);   // sharing needs no allocation; the block is now shared
  // One character would fit in the present block, but that block is shared with copie and may not
  // be written. A new one is needed, so the call fails too.
  EXPECT_EQ(CAny_KLDSTRW::s_SetFromUTF16(&w, u, 1), 100);
  m_alloc.nAccordees = -1;
  EXPECT_EQ(TexteW(w), L"keep");
  EXPECT_EQ(TexteW(copie), L"keep");
  EXPECT_EQ(TexteA(a), "keep");
}

TEST_F(AnyTextKindsTest, LengthsBeyondTheStringLimitAreRefused) {
  CAny w, a, o;
  Type(w, 16);
  Type(a, 19);
  Type(o, 18);
  // 2^32 * 16 = 2^36 bytes, or 2^34 wide characters. The low 32 bits are zero in both, so a length
  // cut down to 32 bits would pass for 0 instead of being refused.
  const unsigned long nEnorme = 0x100000000ul * 16;
  EXPECT_EQ(w.pclGetKind()->SetValue(L"abc", nEnorme), 108);
  EXPECT_EQ(w.pclGetKind()->SetValueFromANSI("abc", nEnorme), 108);
  EXPECT_EQ(a.pclGetKind()->SetValue("abc", nEnorme), 108);
  // With the option the buffer is sized by n and not by the text, so three characters do not save
  // the call.
  EXPECT_EQ(o.pclGetKind()->SetValueOption("abc", nEnorme, 1), 108);
  EXPECT_EQ(TexteW(w), L"");
  EXPECT_EQ(TexteA(a), "");
  // Without the option, only the text's own length counts.
  EXPECT_EQ(o.pclGetKind()->SetValueOption("abc", nEnorme, 0), 0);
  EXPECT_EQ(TexteA(o), "abc");
}

// ---- From UTF-16.

TEST_F(AnyTextKindsTest, WideStringFromUtf16KeepsSurrogatesApart) {
  CAny v;
  Type(v, 16);
  const unsigned short u[] = {'a', 0xD83D, 0xDE00, 'b'};
  ASSERT_EQ(CAny_KLDSTRW::s_SetFromUTF16(&v, u, 4), 0);
  EXPECT_EQ(TexteW(v), std::wstring(L"a") + wchar_t(0xD83D) + wchar_t(0xDE00) + L"b");
  EXPECT_EQ(Longueur(v), 4u);

  // A shared block is not written: the other holder keeps its text.
  CXYString<wchar_t> autre;
  // Makes a second holder of the value's block, the situation in which writing in place would
  // change someone else's text.
  ASSERT_EQ(v.pclGetKind()->nFillBuffer(&autre), 0);
  ASSERT_EQ(CAny_KLDSTRW::s_SetFromUTF16(&v, u, 1), 0);
  EXPECT_EQ(TexteW(v), L"a");
  EXPECT_EQ(std::wstring(autre.pszGet()), std::wstring(L"a") + wchar_t(0xD83D) + wchar_t(0xDE00) + L"b");
  // The count is back to 1: the value moved to a block of its own and left the old one to this
  // string.
  EXPECT_EQ(autre.nGetCompteur(), 1);

  // A zero or negative count is accepted as an empty text and leaves the slot null.
  for (int n : {0, -1}) {
    ASSERT_EQ(CAny_KLDSTRW::s_SetFromUTF16(&v, u, n), 0);
    EXPECT_EQ(*static_cast<const wchar_t* const*>(v.pGetValeur()), nullptr) << n;
  }
}

// Same conversion for the owned wide string and for the single character, which differ on a count
// of 0: the string becomes empty, the character keeps what it had.
TEST_F(AnyTextKindsTest, OwnedWideStringAndCharacterFromUtf16) {
  const unsigned short u[] = {0xD83D, 0xDE00, 'z'};
  CAny v;
  Type(v, 110);
  ASSERT_EQ(CAny_KLPSTRW::s_SetFromUTF16(&v, u, 0), 0);
  EXPECT_EQ(*static_cast<wchar_t* const*>(v.pGetValeur()), nullptr);
  ASSERT_EQ(CAny_KLPSTRW::s_SetFromUTF16(&v, u, 3), 0);
  EXPECT_EQ(TexteW(v), std::wstring() + wchar_t(0xD83D) + wchar_t(0xDE00) + L"z");
  ASSERT_EQ(CAny_KLPSTRW::s_SetFromUTF16(&v, u + 2, 1), 0);   // not fresh: the old text goes
  EXPECT_EQ(TexteW(v), L"z");

  CAny c;
  Type(c, 81);
  ASSERT_EQ(CAny_KLCARW::s_SetFromUTF16(&c, u + 2, 1), 0);
  EXPECT_EQ(TexteW(c), L"z");
  // With no unit to read, the call succeeds and z stays in place.
  ASSERT_EQ(CAny_KLCARW::s_SetFromUTF16(&c, u, 0), 0);
  EXPECT_EQ(TexteW(c), L"z");
  // Only the first unit is taken, even when it is the first half of a pair.
  ASSERT_EQ(CAny_KLCARW::s_SetFromUTF16(&c, u, 3), 0);
  EXPECT_EQ(TexteW(c), std::wstring(1, wchar_t(0xD83D)));

  // Only on a value of their own kind.
  CAny autre;
  Type(autre, 19);
  // These functions check the type of the value they are given: on a type 19 they return 105 and,
  // as the last check shows, write nothing.
  EXPECT_EQ(CAny_KLDSTRW::s_SetFromUTF16(&autre, u, 1), 105);
  EXPECT_EQ(CAny_KLPSTRW::s_SetFromUTF16(&autre, u, 1), 105);
  EXPECT_EQ(CAny_KLCARW::s_SetFromUTF16(&autre, u, 1), 105);
  EXPECT_EQ(TexteA(autre), "");
}

// ---- The 8-bit time text of a date-time value.

TEST(AnyTimeTextTest, EightBitTimeTextIsPaddedWithZeros) {
  struct STCas {
    const wchar_t* psz;
    unsigned long n;
    const char* pszAttendu;
  };
  // L"12" for 4 gives "1200", and ten digits for 20 stop at nine. U+20AC keeps its low byte 0xAC,
  // where a Windows-1252 conversion would give 0x80. That literal is cut in two because 1 would
  // otherwise be read as part of the escape.
  const STCas cas[] = {
      {L"0000", 9, "000000000"}, {L"12", 4, "1200"},       {nullptr, 3, "000"},
      {L"1234567890", 20, "123456789"}, {L"\u20AC1", 2, "\xAC" "1"}, {L"", 0, ""},
  };
  for (const STCas& c : cas) {
    char buf[16];
    // Filled with a letter so that a zero not written would show in the string comparison, above
    // all for n = 0, where the ending zero is the only byte expected.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(CDateTimeBase::nChaineVersHeure(buf, c.psz, c.n), 0);
    EXPECT_STREQ(buf, c.pszAttendu);
  }
  EXPECT_STREQ(CDateTimeBase::ms_pcszValeurInitDate, L"");
  // Four zeros are enough as the starting time text: padded to nine as in the first row, they give
  // the "000000000" that a fresh time value reads as.
  EXPECT_STREQ(CDateTimeBase::ms_pcszValeurInitTime, L"0000");
}

}  // namespace
}  // namespace vj

// The conversion matrix: numbers into numbers with their overflow notices,
// texts read as numbers, text forms, dates and times, buffers, the early
// clearing of pointer targets, and what FinConversion releases.
#include "vm/Source/Conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/FakeInfoLocale.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDecimal.h"
#include "util/values/CMoney.h"
#include "vm/Source/TabCalcul.h"
#include "util/values/CVMFactory.h"
#include "vm/Source/CVM.h"

namespace vj {
namespace {

struct alignas(8) STZone {
  unsigned char ab[40];
  STZone() { std::memset(ab, 0xCC, sizeof ab); }
};

template <typename T>
T Lit(const STZone& z) {
  T v;
  std::memcpy(&v, z.ab, sizeof v);
  return v;
}

class Conversion : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override { m_nDecimaux = gclVMFactory.nNbDecimauxUtilises(); }
  void TearDown() override {
    EXPECT_EQ(gclVMFactory.nNbDecimauxUtilises(), m_nDecimaux);
    test::CTestAllocateurCompte::TearDown();
  }
  // Converts and releases the result; the text of a wide or 8-bit result.
  static int nConvertit(const void* p, u16 nSource, STZone& z, u16 nCible, u32 nOptions = 0) {
    return nConversionDepassementInterne(p, nSource, z.ab, nCible, nOptions, nullptr);
  }
  static std::wstring sTexte(STZone& z, u16 nType) {
    std::wstring s;
    if (nType == KLT_DSTRW) s = reinterpret_cast<const CWString*>(z.ab)->pszGet();
    if (nType == KLT_DSTRA) {
      const char* psz = reinterpret_cast<const CAString*>(z.ab)->pszGet();
      s.assign(psz, psz + std::strlen(psz));
    }
    if (nType == KLT_PSTRW) s = Lit<const wchar_t*>(z);
    if (nType == KLT_PSTRA) {
      const char* psz = Lit<const char*>(z);
      s.assign(psz, psz + std::strlen(psz));
    }
    if (nType == KLT_DATEW || nType == KLT_TIMEW || nType == KLT_CARW) s = reinterpret_cast<const wchar_t*>(z.ab);
    if (nType == KLT_DATEA || nType == KLT_TIMEA || nType == KLT_CARA) {
      const char* psz = reinterpret_cast<const char*>(z.ab);
      s.assign(psz, psz + std::strlen(psz));
    }
    FinConversion(z.ab, nType);
    return s;
  }
  int m_nDecimaux = 0;
};

// Numbers into integers: the value in the source's domain, the low bits
// stored, code 1 out of the target's range but where the rules store low
// bits silently.
TEST_F(Conversion, NumbersIntoIntegers) {
  const struct {
    u16 nSource;
    u64 nValeur;     // the source's raw bytes
    u16 nCible;
    int nCode;
    u64 nAttendu;    // the target's raw bytes (its width)
  } aCas[] = {
      {KLT_I4, 0xFFFFFFFF, KLT_UI1, 1, 255},
      {KLT_UI4, 0xFFFFFFFF, KLT_UI1, 0, 255},
      {KLT_UIX, 0xFFFFFFFF, KLT_UI4, 1, 0xFFFFFFFF},
      {KLT_UI4, 0xFFFFFFFF, KLT_I1, 1, 0xFF},
      {KLT_UI8, ~0ull, KLT_I8, 1, ~0ull},
      {KLT_UI8, ~0ull, KLT_UI4, 0, 0xFFFFFFFF},
      {KLT_I8, 0x100000005ull, KLT_I4, 1, 5},
      {KLT_I1, 0x80, KLT_I8, 0, 0xFFFFFFFFFFFFFF80ull},
      {KLT_HWND, 0xFFFFFFFF, KLT_I4, 0, 0xFFFFFFFF},
      {KLT_BOOL, 1, KLT_UI2, 0, 1},
      {KLT_DUREE, 70000, KLT_I2, 1, 4464},
      {KLT_I4, 0xFFFFFFFE, KLT_UIX, 0, 0xFFFFFFFFFFFFFFFEull},
  };
  for (const auto& c : aCas) {
    SCOPED_TRACE(testing::Message() << c.nSource << " -> " << c.nCible << " " << c.nValeur);
    STZone z;
    EXPECT_EQ(nConvertit(&c.nValeur, c.nSource, z, c.nCible), c.nCode);
    const int nOctets = c.nCible == KLT_UI1 || c.nCible == KLT_I1   ? 1
                        : c.nCible == KLT_UI2 || c.nCible == KLT_I2 ? 2
                        : c.nCible == KLT_UI4 || c.nCible == KLT_I4 ? 4
                                                                    : 8;
    u64 n = 0;
    std::memcpy(&n, z.ab, static_cast<std::size_t>(nOctets));
    EXPECT_EQ(n, c.nAttendu);
  }
}

TEST_F(Conversion, RealsIntoIntegersCompareTheirBoundsBeforeTruncation) {
  const struct {
    double d;
    int nCode;
    i32 nAttendu;
  } aCas[] = {
      {2147483647.9, 1, 2147483647}, {-2147483648.5, 0, -2147483647 - 1}, {-7.9, 0, -7}, {1e300, 1, 0},
  };
  for (const auto& c : aCas) {
    STZone z;
    EXPECT_EQ(nConvertit(&c.d, KLT_R8, z, KLT_I4), c.nCode) << c.d;
    EXPECT_EQ(Lit<i32>(z), c.nAttendu) << c.d;
  }
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  for (u16 nCible : {KLT_UI1, KLT_I2, KLT_I4, KLT_UI8, KLT_I8}) {
    STZone z;
    EXPECT_EQ(nConvertit(&fNaN, KLT_R4, z, nCible), 1) << nCible;
  }
  // From a 4-byte real the upper bound of an I4 is 2^31.
  const float f = 2147483648.0f;
  STZone z;
  EXPECT_EQ(nConvertit(&f, KLT_R4, z, KLT_I4), 0);
}

TEST_F(Conversion, TextsReadAsNumbers) {
  const struct {
    const wchar_t* psz;
    u16 nCible;
    int nCode;
    i64 nAttendu;
  } aCas[] = {
      {L"12abc", KLT_I2, 0, 12},      {L"70000", KLT_I2, 1, 4464}, {L"", KLT_UI8, 0, 0},
      {L"  -5", KLT_I4, 0, -5},        {L"abc", KLT_I4, 0, 0},      {L"99999999999999999999", KLT_I8, 0, INT64_MAX},
      {L"0", KLT_BOOL, 0, 0},          {L"abc", KLT_BOOL, 0, 0},    {L"7", KLT_BOOL, 0, 1},
  };
  for (const auto& c : aCas) {
    SCOPED_TRACE(testing::Message() << c.nCible);
    const CWString s(c.psz);
    STZone z;
    std::memset(z.ab, 0, sizeof z.ab);
    EXPECT_EQ(nConvertit(&s, KLT_DSTRW, z, c.nCible), c.nCode);
    i64 n = 0;
    std::memcpy(&n, z.ab, c.nCible == KLT_I2 ? 2 : c.nCible == KLT_I8 || c.nCible == KLT_UI8 ? 8 : 4);
    if (c.nCible == KLT_I2) n = static_cast<i16>(n);
    if (c.nCible == KLT_I4) n = static_cast<i32>(n);
    EXPECT_EQ(n, c.nAttendu);
  }
  // 8-bit texts and heap texts alike.
  const CAString sA("  42 ");
  STZone z;
  EXPECT_EQ(nConvertit(&sA, KLT_DSTRA, z, KLT_R8), 0);
  EXPECT_EQ(Lit<double>(z), 42.0);
  const char* psz = nullptr;
  EXPECT_EQ(nConvertit(&psz, KLT_PSTRA, z, KLT_I4), 0);
  EXPECT_EQ(Lit<i32>(z), 0);
}

TEST_F(Conversion, RealsIntoBooleansAndFourByteReals) {
  const struct {
    double d;
    u32 nAttendu;
  } aCas[] = {{0.0000005, 0}, {-0.000001, 1}, {0.5, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}};
  for (const auto& c : aCas) {
    STZone z;
    EXPECT_EQ(nConvertit(&c.d, KLT_R8, z, KLT_BOOL), 0);
    EXPECT_EQ(Lit<u32>(z), c.nAttendu) << c.d;
  }
  const double dGrand = 1e39;
  STZone z;
  EXPECT_EQ(nConvertit(&dGrand, KLT_R8, z, KLT_R4), 1);
  const i64 nGrand = 1ll << 62;
  EXPECT_EQ(nConvertit(&nGrand, KLT_I8, z, KLT_R4), 0);
}

TEST_F(Conversion, TextForms) {
  const bool b = true;
  const u32 nVrai = b ? 1 : 0;
  const i32 n12 = 12, nMoins5 = -5;
  const i64 nI8 = -5;
  const u64 nUI8 = ~0ull;
  const double d = 2.75;
  const float f = 0.1f;
  CMoney cy{};
  pstChaineVersMonetaire(&cy, L"-1.5");
  const i64 nDuree = 86400000ll + 2 * 3600000 + 3 * 60000 + 4005;
  CDateTimeBase dt;
  dt.Set(2024, 2, 29, 13, 5, 9, 7);
  const struct {
    const void* p;
    u16 nSource;
    u16 nCible;
    const wchar_t* pszAttendu;
  } aCas[] = {
      {&nVrai, KLT_BOOL, KLT_DSTRW, L"1"},      {&n12, KLT_I4, KLT_CARA, L"1"},
      {&nMoins5, KLT_I4, KLT_CARW, L"-"},       {&nI8, KLT_I8, KLT_DSTRA, L"-5"},
      {&nUI8, KLT_UI8, KLT_PSTRW, L"18446744073709551615"},
      {&d, KLT_R8, KLT_DSTRW, L"2.75"},         {&f, KLT_R4, KLT_PSTRA, L"0.1"},
      {&cy, KLT_CY, KLT_DSTRW, L"-1.5"},        {&nDuree, KLT_DUREE, KLT_DSTRW, L"1020304005"},
      {&dt, KLT_DATETIME, KLT_DSTRA, L"20240229130509007"},
  };
  for (const auto& c : aCas) {
    SCOPED_TRACE(testing::Message() << c.nSource << " -> " << c.nCible);
    STZone z;
    ASSERT_EQ(nConvertit(c.p, c.nSource, z, c.nCible), 0);
    EXPECT_EQ(sTexte(z, c.nCible), c.pszAttendu);
  }
}

// The integers' text forms are the C library's %d, %u, %lld and %llu, at
// every type's bounds and around the powers of ten.
TEST_F(Conversion, IntegerTextFormsAreThoseOfTheCLibrary) {
  std::vector<long long> tabValeurs = {0, 1, -1, 9, 10, 99, 100, -10, -99, -100};
  for (long long v = 10;; v *= 10) {
    for (long long d : {-1LL, 0LL, 1LL}) tabValeurs.insert(tabValeurs.end(), {v + d, -(v + d)});
    if (v > std::numeric_limits<long long>::max() / 10) break;
  }
  for (long long v : {0x7FLL, 0x80LL, 0xFFLL, 0x7FFFLL, 0x8000LL, 0xFFFFLL, 0x7FFFFFFFLL, 0x80000000LL, 0xFFFFFFFFLL})
    tabValeurs.insert(tabValeurs.end(), {v, -v, v + 1, -v - 1});
  tabValeurs.push_back(std::numeric_limits<long long>::max());
  tabValeurs.push_back(std::numeric_limits<long long>::min());
  const auto sC = [](const wchar_t* pszFormat, auto v) {
    wchar_t sz[64];
    std::swprintf(sz, 64, pszFormat, v);
    return std::wstring(sz);
  };
  for (const long long v : tabValeurs) {
    SCOPED_TRACE(v);
    const auto Verifie = [&](const void* p, u16 nSource, const std::wstring& sAttendu) {
      for (u16 nCible : {KLT_DSTRW, KLT_DSTRA}) {
        STZone z;
        ASSERT_EQ(nConvertit(p, nSource, z, nCible), 0) << nSource;
        EXPECT_EQ(sTexte(z, nCible), sAttendu) << nSource << " -> " << nCible;
      }
    };
    const auto b = static_cast<u32>(v);
    Verifie(&b, KLT_BOOL, sC(L"%d", b != 0 ? 1 : 0));
    const auto n1 = static_cast<u8>(v);
    Verifie(&n1, KLT_UI1, sC(L"%d", int{n1}));
    const auto n2 = static_cast<u16>(v);
    Verifie(&n2, KLT_UI2, sC(L"%d", int{n2}));
    const auto i1 = static_cast<i8>(v);
    Verifie(&i1, KLT_I1, sC(L"%d", int{i1}));
    const auto i2 = static_cast<i16>(v);
    Verifie(&i2, KLT_I2, sC(L"%d", int{i2}));
    const auto i4 = static_cast<i32>(v);
    for (u16 nSource : {KLT_I4, KLT_UIX, KLT_HWND}) Verifie(&i4, nSource, sC(L"%d", i4));
    const auto n4 = static_cast<u32>(v);
    Verifie(&n4, KLT_UI4, sC(L"%u", n4));
    const auto i8v = static_cast<i64>(v);
    Verifie(&i8v, KLT_I8, sC(L"%lld", static_cast<long long>(i8v)));
    const auto n8 = static_cast<u64>(v);
    Verifie(&n8, KLT_UI8, sC(L"%llu", static_cast<unsigned long long>(n8)));
  }
}

TEST_F(Conversion, TextsBetweenTheWidths) {
  const STOCAW st1252{1252};
  // A wide text into one 8-bit character converts that character alone.
  const CWString sAccent(L"\u00e9t\u00e9");
  STZone z;
  ASSERT_EQ(nConversionDepassementInterne(&sAccent, KLT_DSTRW, z.ab, KLT_CARA, 0, &st1252), 0);
  EXPECT_EQ(test::Hex(z.ab, 2), "E9 00");
  ASSERT_EQ(nConversionDepassementInterne(&sAccent, KLT_DSTRW, z.ab, KLT_DSTRA, 0, &st1252), 0);
  EXPECT_EQ(test::Hex(reinterpret_cast<const CAString*>(z.ab)->pszGet(), 3), "E9 74 E9");
  CAString sA(*reinterpret_cast<const CAString*>(z.ab));
  FinConversion(z.ab, KLT_DSTRA);
  ASSERT_EQ(nConversionDepassementInterne(&sA, KLT_DSTRA, z.ab, KLT_PSTRW, 0, &st1252), 0);
  EXPECT_EQ(sTexte(z, KLT_PSTRW), L"\u00e9t\u00e9");
  // The same shared string, one reference more.
  ASSERT_EQ(nConvertit(&sA, KLT_DSTRA, z, KLT_DSTRA), 0);
  EXPECT_EQ(Lit<const char*>(z), sA.pszGet());
  EXPECT_EQ(sA.nGetCompteur(), 2);
  FinConversion(z.ab, KLT_DSTRA);
  EXPECT_EQ(sA.nGetCompteur(), 1);
  EXPECT_EQ(Lit<void*>(z), nullptr);
}

TEST_F(Conversion, DatesAndTimes) {
  const i32 nMoins1 = -1, nHeure = 360000, n15h05 = 5430025;
  STZone z;
  EXPECT_EQ(nConvertit(&nMoins1, KLT_I4, z, KLT_TIMEW), 111);
  ASSERT_EQ(nConvertit(&nHeure, KLT_I4, z, KLT_TIMEW), 0);
  EXPECT_EQ(sTexte(z, KLT_TIMEW), L"010000000");
  ASSERT_EQ(nConvertit(&n15h05, KLT_I4, z, KLT_TIMEA), 0);
  EXPECT_EQ(sTexte(z, KLT_TIMEA), L"150500250");
  const CWString s1230(L"1230"), sDix(L"1234567890");
  ASSERT_EQ(nConvertit(&s1230, KLT_DSTRW, z, KLT_TIMEW), 0);
  EXPECT_EQ(sTexte(z, KLT_TIMEW), L"123000000");
  ASSERT_EQ(nConvertit(&sDix, KLT_DSTRW, z, KLT_DATEW), 0);
  EXPECT_EQ(sTexte(z, KLT_DATEW), L"12345678");
  // Day numbers: 31 December 1799 is day 0.
  const i32 nJour = 1;
  ASSERT_EQ(nConvertit(&nJour, KLT_I4, z, KLT_DATEA), 0);
  EXPECT_EQ(sTexte(z, KLT_DATEA), L"18000101");
  const wchar_t szDate[9] = L"18000101";
  ASSERT_EQ(nConvertit(szDate, KLT_DATEW, z, KLT_I4), 0);
  EXPECT_EQ(Lit<i32>(z), 1);
  const wchar_t szFaux[9] = L"20230230";
  EXPECT_EQ(nConvertit(szFaux, KLT_DATEW, z, KLT_I4), 110);
  // An integer into a date-time: 0 only.
  const i32 n5 = 5, n0 = 0;
  EXPECT_EQ(nConvertit(&n5, KLT_I4, z, KLT_DATETIME), 104);
  ASSERT_EQ(nConvertit(&n0, KLT_I4, z, KLT_DATETIME), 0);
  EXPECT_TRUE(Lit<CDateTimeBase>(z).bEstVide());
  // A date into a date-time keeps the target's time with option 0x4.
  CDateTimeBase dt;
  dt.Set(1999, 1, 1, 10, 20, 30, 400);
  std::memcpy(z.ab, &dt, sizeof dt);
  ASSERT_EQ(nConvertit(szDate, KLT_DATEW, z, KLT_DATETIME, kCONV_GARDE_AUTRE_PARTIE), 0);
  const CDateTimeBase dtGarde = Lit<CDateTimeBase>(z);
  EXPECT_EQ(dtGarde.nGetAnnee(), 1800);
  EXPECT_EQ(dtGarde.dwGetMilli(), dt.dwGetMilli());
  ASSERT_EQ(nConvertit(szDate, KLT_DATEW, z, KLT_DATETIME), 0);
  EXPECT_EQ(Lit<CDateTimeBase>(z).nGetAnnee(), 1800);
  // Pairs outside the table.
  EXPECT_EQ(nConvertit(&dt, KLT_DATETIME, z, KLT_I4), 104);
}

TEST_F(Conversion, Buffers) {
  const unsigned char ab[6] = {'a', 0, 0, 0, 'b', 0};
  CKLBIN clBin(ab, 6), clTrois(ab, 3), clVide;
  STZone z;
  ASSERT_EQ(nConvertit(&clBin, KLT_BIN, z, KLT_DSTRW), 5);
  EXPECT_EQ(sTexte(z, KLT_DSTRW), L"a");
  EXPECT_EQ(nConvertit(&clTrois, KLT_BIN, z, KLT_I4), 105);
  EXPECT_EQ(nConvertit(&clVide, KLT_BIN, z, KLT_BOOL), 105);
  ASSERT_EQ(nConvertit(&clBin, KLT_BIN, z, KLT_BOOL), 0);
  EXPECT_EQ(Lit<u32>(z), 1u);
  // Option 0x40: the bytes are 8-bit text.
  const unsigned char abTexte[3] = {'x', 0xE9, 'y'};
  CKLBIN clTexte(abTexte, 3);
  const STOCAW st1252{1252};
  ASSERT_EQ(nConversionDepassementInterne(&clTexte, KLT_BIN, z.ab, KLT_DSTRW, kCONV_BIN_TEXTE_ANSI, &st1252), 0);
  EXPECT_EQ(sTexte(z, KLT_DSTRW), L"x\u00e9y");
  // Option 0x1: a block referenced once is taken over.
  CKLBIN clPrive(ab, 6);
  const unsigned char* pby = clPrive.pbyGet();
  ASSERT_EQ(nConvertit(&clPrive, KLT_BIN, z, KLT_DSTRA, kCONV_REPREND_SOURCE), 0);
  EXPECT_TRUE(clPrive.bEstVide());
  EXPECT_EQ(Lit<const unsigned char*>(z), pby);
  EXPECT_EQ(reinterpret_cast<const CAString*>(z.ab)->nGetLongueur(), 6);
  FinConversion(z.ab, KLT_DSTRA);
  // Numbers into buffers: their raw bytes.
  const i32 n = 0x04030201;
  ASSERT_EQ(nConvertit(&n, KLT_I4, z, KLT_BIN), 0);
  const auto* pcl = reinterpret_cast<const CKLBIN*>(z.ab);
  EXPECT_EQ(test::Hex(pcl->pbyGet(), static_cast<std::size_t>(pcl->nGetTaille())), "01 02 03 04");
  FinConversion(z.ab, KLT_BIN);
  // A refused pair clears a pointer target first.
  EXPECT_EQ(nConvertit(&n, KLT_I4, z, KLT_SQLQUERYW), 104);
  EXPECT_EQ(nConvertit(&n, KLT_POINT, z, KLT_DSTRW), 104);
  EXPECT_EQ(Lit<void*>(z), nullptr);
}

TEST_F(Conversion, DecimalsComeFromTheFactoryAndFailedOnesGoBack) {
  const CWString s(L"12.5");
  STZone z;
  ASSERT_EQ(nConvertit(&s, KLT_DSTRW, z, KLT_DECIMAL), 0);
  EXPECT_EQ(gclVMFactory.nNbDecimauxUtilises(), m_nDecimaux + 1);
  STZone zTexte;
  ASSERT_EQ(nConvertit(z.ab, KLT_DECIMAL, zTexte, KLT_DSTRW), 0);
  EXPECT_EQ(sTexte(zTexte, KLT_DSTRW), L"12.5");
  STZone zI4;
  ASSERT_EQ(nConvertit(z.ab, KLT_DECIMAL, zI4, KLT_I4), 0);
  EXPECT_EQ(Lit<i32>(zI4), 12);
  FinConversion(z.ab, KLT_DECIMAL);
  // A failed conversion into a decimal leaves nothing to release.
  const CDateTimeBase dt;
  EXPECT_EQ(nConvertit(&dt, KLT_DATETIME, z, KLT_DECIMAL), 104);
  EXPECT_EQ(Lit<void*>(z), nullptr);
}


// An 8-bit text into a wide shared string, by pointer and by shared
// string: the status, the characters and the length the string's own
// conversion makes of the same text in the same page (what the text
// targets' road hands it), for plain ASCII, which is widened byte by byte,
// and for everything else, which is not: characters above 127, a zero byte
// inside, UTF-8's several bytes, pages of several bytes, the empty text,
// none at all, a text longer than any block kept, the page of the options
// and the locale's.
TEST_F(Conversion, AnEightBitTextWidenedIsWhatTheStringsConversionMakesOfIt) {
  const std::string sLong(100000, 'q');
  const std::vector<std::string> tabTextes = {
      "",        "a",           "n0001234",          "seventeen bytes!!", "caf\xe9", "\xc3\xa9t\xc3\xa9",
      "\x80",    "ab\x7f""cd", std::string("a\0b", 3), "0123456\xff",      sLong,     sLong + "\xe9",
  };
  test::CFakeInfoLocale clLocale;
  test::CInfoLocaleScope clScope(&clLocale);
  // 0 and 1252 by the table, 65001 read here, 1251 and 28605 by iconv,
  // 932 and 1047 of several bytes or other letters, -1 the current one.
  const unsigned int tabPages[] = {1252, 65001, 0, 1251, 28605, 932, 1047, kCodePageCourant};
  for (const bool bOptions : {true, false}) {
    for (const unsigned int nPage : tabPages) {
      // Without options the page is the locale's.
      clLocale.SetCodePage(static_cast<int>(nPage));
      const STOCAW st{nPage};
      for (const std::string& s : tabTextes) {
        for (const u16 nSource : {KLT_PSTRA, KLT_DSTRA}) {
          const std::string sCas = "page " + std::to_string(static_cast<int>(nPage)) + (bOptions ? " options" : "") +
                                   " source " + std::to_string(nSource) + " text of " + std::to_string(s.size());
          if (nSource == KLT_PSTRA && s.find('\0') != std::string::npos) continue;
          const CAString sA(s.data(), static_cast<int>(s.size()));
          const char* psz = s.c_str();
          CWString sAttendu;
          const int nAttendu = nSource == KLT_PSTRA
                                   ? sAttendu.__nConversion(psz, static_cast<int>(s.size()), 0,
                                                            static_cast<int>(nPage), 0, nullptr)
                                   : sAttendu.nAffecteConversionExplicite(sA, static_cast<int>(nPage), 0, nullptr);
          STZone z;
          const void* pSource = nSource == KLT_PSTRA ? static_cast<const void*>(&psz) : &sA;
          const int n = nConversionDepassementInterne(pSource, nSource, z.ab, KLT_DSTRW, 0, bOptions ? &st : nullptr);
          EXPECT_EQ(n, nAttendu) << sCas;
          const auto* pcl = reinterpret_cast<const CWString*>(z.ab);
          if (n < 100) {
            ASSERT_EQ(pcl->nGetLongueur(), sAttendu.nGetLongueur()) << sCas;
            EXPECT_EQ(std::wmemcmp(pcl->pszGet(), sAttendu.pszGet(), static_cast<std::size_t>(sAttendu.nGetLongueur()) + 1),
                      0)
                << sCas;
            EXPECT_EQ(pcl->nGetCompteur(), sAttendu.nGetCompteur()) << sCas;
          }
          FinConversion(z.ab, KLT_DSTRW);
        }
      }
    }
  }
  // None at all is the empty string, the page never asked.
  const char* pszAucun = nullptr;
  STZone z;
  ASSERT_EQ(nConversionDepassementInterne(&pszAucun, KLT_PSTRA, z.ab, KLT_DSTRW, 0, nullptr), 0);
  EXPECT_EQ(Lit<void*>(z), nullptr);
}

// A block refused to a widened text leaves the target empty with the
// allocator's failure, the text of characters above 127 too.
TEST_F(Conversion, AnEightBitTextWidenedWithoutABlockFailsEmpty) {
  const STOCAW st{1252};
  for (const char* psz : {"n0001234", "caf\xe9"}) {
    m_alloc.nAccordees = 0;
    STZone z;
    EXPECT_EQ(nConversionDepassementInterne(&psz, KLT_PSTRA, z.ab, KLT_DSTRW, 0, &st), 100) << psz;
    EXPECT_EQ(Lit<void*>(z), nullptr) << psz;
    m_alloc.nAccordees = -1;
  }
}

}  // namespace
}  // namespace vj

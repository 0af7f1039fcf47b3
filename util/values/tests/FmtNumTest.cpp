// Number text formatting: exponent expansion, significant digits, forced
// decimals, trimming, width and the "*E*" failure.
#include "util/values/FmtNum.h"

#include <gtest/gtest.h>

#include <string>

namespace vj {
namespace {

// Runs one case in a local buffer, since FmtNum writes its result over its input. The check on the
// returned pointer holds FmtNum to returning that same buffer.
std::wstring Fmt(const wchar_t* psz, int w, int d, int s, int a, int e, int t) {
  wchar_t sz[kTAILLE_FMTNUM];
  std::wcsncpy(sz, psz, kTAILLE_FMTNUM - 1);
  // wcsncpy leaves no terminator when the source fills the count, so the last cell is set by hand.
  sz[kTAILLE_FMTNUM - 1] = 0;
  EXPECT_EQ(FmtNum(sz, w, d, s, a, static_cast<signed char>(e), static_cast<signed char>(t)), sz);
  return sz;
}

// In w, d and s, -1, -1 and 0 ask for nothing; a is 0 to pad on the left, 1 on the right, 2 not at
// all. Rounding can carry: 999 at two significant digits gives 1000. A sign left on a zero goes,
// so -0.004 at two decimals gives 0.00. With t set, zeros added by d are trimmed again: 2.3 at
// three decimals stays 2.3.
TEST(FmtNum, KnownResults) {
  struct {
    const wchar_t* psz;
    int w, d, s, a, e, t;
    const wchar_t* pszAttendu;
  } const kCas[] = {
      // exponents
      {L"1.5E+3", -1, -1, 0, 0, 1, 1, L"1500"},
      {L"1.5E+3", -1, -1, 0, 0, 0, 1, L"1.5e+3"},
      {L"1.2345678e-05", -1, -1, 6, 0, 1, 1, L"0.0000123457"},
      {L"-1.5e-2", -1, -1, 0, 0, 1, 1, L"-0.015"},
      {L"1e5", -1, -1, 0, 0, 1, 0, L"100000"},
      {L"12.5e-1", -1, -1, 0, 0, 1, 0, L"1.25"},
      {L"1.25e1", -1, -1, 0, 0, 1, 0, L"12.5"},
      {L"+3.0e0", -1, -1, 0, 0, 1, 0, L"3"},
      {L"1.5e+30", -1, -1, 0, 0, 0, 1, L"1.5e+30"},  // trimming never touches the exponent
      // significant digits
      {L"999", -1, -1, 2, 0, 0, 0, L"1000"},
      {L"0.00999", -1, -1, 2, 0, 0, 1, L"0.01"},
      {L"123.456", -1, -1, 4, 0, 0, 0, L"123.5"},
      {L"-9.96", -1, -1, 2, 0, 0, 0, L"-10"},
      // decimals
      {L"2.345", -1, 2, 0, 0, 0, 0, L"2.35"},
      {L"2.3", -1, 3, 0, 0, 0, 0, L"2.300"},
      {L"7", -1, 2, 0, 0, 0, 0, L"7.00"},
      {L"-0.004", -1, 2, 0, 0, 0, 0, L"0.00"},
      {L"2.5", -1, 0, 0, 0, 0, 0, L"3"},
      {L"-9.9", -1, 0, 0, 0, 0, 0, L"-10"},
      {L"4.", -1, 0, 0, 0, 0, 0, L"4"},
      {L"4.", -1, 2, 0, 0, 0, 0, L"4.00"},
      {L"12.50", -1, -1, 0, 0, 0, 0, L"12.5"},
      {L"12.00", -1, -1, 0, 0, 0, 0, L"12"},
      {L"12,50", -1, -1, 0, 0, 0, 0, L"12,5"},
      {L"12,50", -1, 2, 0, 0, 0, 0, L"12,50"},
      {L"-0.0", -1, -1, 0, 0, 0, 0, L"0"},
      // width
      {L"123", 2, -1, 0, 0, 0, 0, L"*E*"},
      {L"123", 5, -1, 0, 0, 0, 0, L"  123"},
      {L"123", 5, -1, 0, 1, 0, 0, L"123  "},
      {L"123", 5, -1, 0, 2, 0, 0, L"123"},
      {L"  123  ", 3, -1, 0, 0, 0, 0, L"123"},
      {L"1e5", 4, -1, 0, 0, 1, 0, L"*E*"},
      // trimming
      {L"2.3", -1, 3, 0, 0, 0, 1, L"2.3"},
      {L"1.500", 7, -1, 0, 1, 0, 1, L"1.5    "},
      {L"", -1, -1, 0, 0, 1, 1, L""},
  };
  // All rows share this check, so the streamed inputs tell which one failed.
  for (const auto& c : kCas)
    EXPECT_EQ(Fmt(c.psz, c.w, c.d, c.s, c.a, c.e, c.t), c.pszAttendu)
        << c.psz << L" " << c.w << L" " << c.d << L" " << c.s << L" " << c.a << L" " << c.e << L" " << c.t;
}

TEST(FmtNum, LongExpansionsKeepTheExponentForm) {
  // Expanding beyond 50 characters would cut the value: the exponent stays.
  EXPECT_EQ(Fmt(L"1e100", -1, -1, 0, 0, 1, 0), L"1e100");
  // Trimming is on here, yet the final 0 of -60 must stay.
  EXPECT_EQ(Fmt(L"1.5e-60", -1, -1, 0, 0, 1, 1), L"1.5e-60");
  // 41 characters once expanded, so within the limit.
  const std::wstring s = Fmt(L"1e40", -1, -1, 0, 0, 1, 0);
  EXPECT_EQ(s, L"1" + std::wstring(40, L'0'));
}

// Calls FmtNum directly, as Fmt shortens long texts and cannot take null. The buffer is refilled
// before each call because the previous one overwrote it.
TEST(FmtNum, TextsBeyondTheWorkAreaFail) {
  wchar_t sz[200];
  std::wstring s(120, L'1');
  std::wcscpy(sz, s.c_str());
  EXPECT_STREQ(FmtNum(sz, -1, -1, 0, 0, 1, 1), L"*E*");
  // The exponent is only worth 5: its length causes the failure, not its value.
  std::wcscpy(sz, L"1e+0000000005");  // exponent part beyond 8 characters
  EXPECT_STREQ(FmtNum(sz, -1, -1, 0, 0, 1, 1), L"*E*");
  std::wcscpy(sz, L"1.5");
  EXPECT_STREQ(FmtNum(sz, -1, 100, 0, 0, 0, 0), L"*E*");  // 100 decimals do not fit
  std::wcscpy(sz, L"1.5");
  EXPECT_STREQ(FmtNum(sz, 100, -1, 0, 0, 0, 0), L"*E*");
  // Null comes back as null, not as the error text.
  EXPECT_EQ(FmtNum(nullptr, -1, -1, 0, 0, 0, 0), nullptr);
}

}  // namespace
}  // namespace vj

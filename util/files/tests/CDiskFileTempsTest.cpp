/*
 * Checks the time conversions of CDiskFileTemps: packed DOS date and time, comparison of
 * broken-down times, and file time to local time and back. The last test changes the process-wide
 * TZ, so it must put it back before other tests run.
 */
#include "util/files/CDiskFileTemps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace vj {
namespace {

using T = CDiskFileTemps;

TEST(CDiskFileTemps, DosDateAndTime) {
  const T::_stXFILETIME st{2024, 3, 15, 13, 45, 30, 999};
  unsigned n = 0;
  ASSERT_TRUE(T::bSystemTimeToDosFileTime(&st, &n));
  // The high word is the date, (2024-1980)<<9 | 3<<5 | 15 = 0x586F; the low word is the time,
  // 13<<11 | 45<<5 | 30/2 = 0x6DAF.
  EXPECT_EQ(n, 0x586F6DAFu);
  T::_stXFILETIME stRetour{};
  ASSERT_TRUE(T::bDosFileTimeToSystemTime(n, &stRetour));
  EXPECT_EQ(T::nCompareSystemTime(&stRetour, &st), 999);  // milliseconds dropped
  const T::_stXFILETIME stAttendu{2024, 3, 15, 13, 45, 30, 0};
  EXPECT_EQ(T::nCompareSystemTime(&stRetour, &stAttendu), 0);
  const T::_stXFILETIME stAvant{1979, 12, 31, 0, 0, 0, 0};
  EXPECT_FALSE(T::bSystemTimeToDosFileTime(&stAvant, &n));
  // The year field has 7 bits counted from 1980, so 2107 is the last year that fits.
  const T::_stXFILETIME stApres{2108, 1, 1, 0, 0, 0, 0};
  EXPECT_FALSE(T::bSystemTimeToDosFileTime(&stApres, &n));
}

TEST(CDiskFileTemps, CompareGivesTheFirstDifference) {
  const T::_stXFILETIME a{2024, 3, 15, 13, 45, 30, 0};
  const struct {
    T::_stXFILETIME b;
    // Expected result, second argument minus first at the first differing field: January against
    // March gives -2, though day 20 is after 15.
    int n;
  } cas[] = {{{2025, 1, 1, 0, 0, 0, 0}, 1},   {{2024, 1, 20, 0, 0, 0, 0}, -2}, {{2024, 3, 15, 13, 45, 31, 0}, 1},
             {{2024, 3, 15, 13, 45, 30, 5}, 5}, {{2024, 3, 15, 13, 45, 30, 0}, 0}};
  for (const auto& c : cas) EXPECT_EQ(T::nCompareSystemTime(&a, &c.b), c.n);
}

TEST(CDiskFileTemps, FileTimeIsUTCAndBrokenDownIsLocal) {
  const char* pszAncien = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv returned; afterwards pszAncien serves
  // only as a null test.
  const std::string sAncien = pszAncien != nullptr ? pszAncien : "";
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  // 2024-03-15 12:45:30 UTC is 13:45:30 in Paris.
  _FILETIME ft{};
  TimeToFileTime(1710506730, &ft);
  T::_stXFILETIME st{};
  ASSERT_TRUE(T::bFileTimeToSystemTime(&ft, &st));
  const T::_stXFILETIME stAttendu{2024, 3, 15, 13, 45, 30, 0};
  EXPECT_EQ(T::nCompareSystemTime(&st, &stAttendu), 0);
  _FILETIME ftRetour{};
  ASSERT_TRUE(T::bSystemTimeToFileTime(&st, &ftRetour));
  EXPECT_EQ(nFileTimeVersU64(ftRetour), nFileTimeVersU64(ft));
  if (pszAncien != nullptr) {
    ::setenv("TZ", sAncien.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
}  // namespace vj

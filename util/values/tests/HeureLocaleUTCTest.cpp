/*
 * Checks conversions between local time and UTC, first through the two free functions on
 * _SYSTEMTIME, then through CDateTimeBase, which converts its own value in place. Each test
 * creates a CFuseauTemporaire before converting, so the results depend on the zone it names and
 * not on the machine's. Reversible pairs sit in a table run both ways; repeated, skipped and
 * invalid times have their own tests.
 */
#include "util/values/HeureLocaleUTC.h"

#include <gtest/gtest.h>

#include "util/values/CDateTimeBase.h"
#include "tests/support/FuseauTemporaire.h"

namespace vj {
namespace {

using test::CFuseauTemporaire;

// Takes the day before the weekday, while _SYSTEMTIME stores the weekday first, hence the swapped
// initialisers. The default weekday 9 is outside 0 to 6 and suits only values whose weekday is not
// compared.
_SYSTEMTIME St(int a, int m, int j, int h, int mi, int s, int ms = 0, int js = 9) {
  return _SYSTEMTIME{static_cast<u16>(a), static_cast<u16>(m), static_cast<u16>(js), static_cast<u16>(j),
                     static_cast<u16>(h), static_cast<u16>(mi), static_cast<u16>(s), static_cast<u16>(ms)};
}

// Compares the weekday too, so expected values need the true one (0 is Sunday).
void ExpectEq(const _SYSTEMTIME& a, const _SYSTEMTIME& b) {
  EXPECT_EQ(a.wYear, b.wYear);
  EXPECT_EQ(a.wMonth, b.wMonth);
  EXPECT_EQ(a.wDayOfWeek, b.wDayOfWeek);
  EXPECT_EQ(a.wDay, b.wDay);
  EXPECT_EQ(a.wHour, b.wHour);
  EXPECT_EQ(a.wMinute, b.wMinute);
  EXPECT_EQ(a.wSecond, b.wSecond);
  EXPECT_EQ(a.wMilliseconds, b.wMilliseconds);
}

struct Cas {
  const char* tz;
  _SYSTEMTIME local;
  _SYSTEMTIME utc;
};

// Pairs that hold in both directions, around the daylight-saving changes of
// 2024 (Paris: 31 March and 27 October; New York: 10 March and 3 November).
const Cas gCas[] = {
    {test::kFuseauParis, St(2024, 1, 15, 12, 0, 0, 250, 1), St(2024, 1, 15, 11, 0, 0, 250, 1)},
    {test::kFuseauParis, St(2024, 7, 1, 12, 0, 0, 0, 1), St(2024, 7, 1, 10, 0, 0, 0, 1)},
    {test::kFuseauParis, St(2024, 3, 31, 1, 59, 59, 999, 0), St(2024, 3, 31, 0, 59, 59, 999, 0)},
    {test::kFuseauParis, St(2024, 3, 31, 3, 0, 0, 0, 0), St(2024, 3, 31, 1, 0, 0, 0, 0)},
    {test::kFuseauParis, St(2024, 10, 27, 3, 0, 0, 0, 0), St(2024, 10, 27, 2, 0, 0, 0, 0)},
    {test::kFuseauParis, St(2024, 1, 1, 0, 30, 0, 0, 1), St(2023, 12, 31, 23, 30, 0, 0, 0)},
    {test::kFuseauNewYork, St(2024, 3, 10, 1, 59, 0, 0, 0), St(2024, 3, 10, 6, 59, 0, 0, 0)},
    {test::kFuseauNewYork, St(2024, 3, 10, 3, 0, 0, 0, 0), St(2024, 3, 10, 7, 0, 0, 0, 0)},
    {test::kFuseauNewYork, St(2024, 12, 31, 22, 0, 0, 5, 2), St(2025, 1, 1, 3, 0, 0, 5, 3)},
    {test::kFuseauNewYork, St(2024, 11, 3, 2, 0, 0, 0, 0), St(2024, 11, 3, 7, 0, 0, 0, 0)},
};

// Date, year and weekday must follow the shift: New York, Tuesday 31 December 2024 at 22:00 is
// five hours behind UTC, giving Wednesday 1 January 2025 at 03:00.
TEST(HeureLocaleUTC, BothDirectionsAcrossDaylightSaving) {
  for (const Cas& c : gCas) {
    CFuseauTemporaire fuseau(c.tz);
    _SYSTEMTIME st{};
    _SYSTEMTIME local = c.local;
    // No row falls on a Saturday, so a weekday copied from the input would fail the comparison.
    local.wDayOfWeek = 6;  // not read
    ASSERT_TRUE(bLocalVersUTC(&local, &st));
    ExpectEq(st, c.utc);
    ASSERT_TRUE(bUTCVersLocal(&c.utc, &st));
    ExpectEq(st, c.local);
  }
}

TEST(HeureLocaleUTC, RepeatedAndSkippedHours) {
  CFuseauTemporaire fuseau(test::kFuseauParis);
  _SYSTEMTIME st{};
  // The hour repeated on 27 October 2024 comes from two UTC times.
  const _SYSTEMTIME premiere = St(2024, 10, 27, 0, 30, 0);
  // 00:30 UTC plus two hours and 01:30 UTC plus one hour both read 02:30 in Paris, so this hour
  // cannot be in the two-way table.
  const _SYSTEMTIME seconde = St(2024, 10, 27, 1, 30, 0);
  ASSERT_TRUE(bUTCVersLocal(&premiere, &st));
  EXPECT_EQ(st.wHour, 2);
  ASSERT_TRUE(bUTCVersLocal(&seconde, &st));
  EXPECT_EQ(st.wHour, 2);
  // A local time in the skipped hour of 31 March is resolved by the C library.
  const _SYSTEMTIME sautee = St(2024, 3, 31, 2, 30, 0);
  ASSERT_TRUE(bLocalVersUTC(&sautee, &st));
  EXPECT_EQ(st.wDay, 31);
  // Taking 02:30 as summer time gives 00:30 UTC, as winter time 01:30; either is accepted.
  EXPECT_TRUE(st.wHour == 0 || st.wHour == 1) << st.wHour;
  EXPECT_EQ(st.wMinute, 30);
}

TEST(HeureLocaleUTC, YearOrMonthZeroFails) {
  CFuseauTemporaire fuseau(test::kFuseauNewYork);
  // A recognisable value: year 1 must still be there after the failed calls.
  _SYSTEMTIME st = St(1, 1, 1, 1, 1, 1);
  for (const _SYSTEMTIME& e : {St(0, 1, 1, 0, 0, 0), St(2024, 0, 1, 0, 0, 0), _SYSTEMTIME{}}) {
    EXPECT_FALSE(bLocalVersUTC(&e, &st));
    EXPECT_FALSE(bUTCVersLocal(&e, &st));
  }
  EXPECT_EQ(st.wYear, 1);
  EXPECT_FALSE(bLocalVersUTC(nullptr, &st));
}

TEST(HeureLocaleUTC, DateTimeValuesConvertThemselves) {
  CFuseauTemporaire fuseau(test::kFuseauParis);
  CDateTimeBase cl;
  cl.Set(2024, 7, 1, 12, 0, 0, 250);
  ASSERT_TRUE(cl.bLocal2UTC());
  // Seventeen digits, from year to milliseconds, plus the terminator.
  char sz[18];
  cl.VersChaine(sz, 17);
  EXPECT_STREQ(sz, "20240701100000250");
  ASSERT_TRUE(cl.bUTC2Local());
  cl.VersChaine(sz, 17);
  EXPECT_STREQ(sz, "20240701120000250");
  // An empty value refuses both conversions and stays empty.
  CDateTimeBase clVide;
  EXPECT_FALSE(clVide.bLocal2UTC());
  EXPECT_FALSE(clVide.bUTC2Local());
  EXPECT_TRUE(clVide.bEstVide());
}

}  // namespace
}  // namespace vj

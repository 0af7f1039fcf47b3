/*
 * Checks the date-time value class with GoogleTest: calendar arithmetic, shifts, comparisons, and
 * the text, binary and serialised forms. Most tests loop over a table of cases, each row holding
 * an input and the outcome expected, refusals included. Values are built by one small helper and
 * turned into their 17-digit text by another, so a single comparison covers all the parts and a
 * failure message shows the value. No state passes from one test to the next; the binary buffer
 * test installs its own fake allocator for its duration.
 */
#include "util/values/CDateTimeBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CTString.h"
#include "util/values/CDureeBase.h"

namespace vj {
namespace {

// Sets all the parts at once. The tests also rely on it to build dates that do not exist, such as
// 2023-02-31 or a month 0, which feed the failure cases.
CDateTimeBase Date(int a, int m, int j, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  CDateTimeBase cl;
  cl.Set(a, m, j, h, mi, s, ms);
  return cl;
}

// The buffer has one character more than the length asked for, because VersChaine writes a
// terminator after the digits.
std::string Texte(const CDateTimeBase& cl) {
  char sz[kLongueurDateHeure + 1];
  cl.VersChaine(sz, kLongueurDateHeure);
  return sz;
}

TEST(CDateTimeBase, KnownDayNumbers) {
  struct Cas {
    int j, m, a, n;
  };
  // Rows are day, month, year, number. Day 0 is 31 December 1799. The numbers -79336 and -79335
  // are neighbours although ten calendar dates, 5 to 14 October 1582, lie between their dates.
  const Cas cas[] = {
      {31, 12, 1799, 0},        {1, 1, 1800, 1},          {1, 1, 1970, kJour1970},  {31, 12, 9999, kJourDernier9999},
      {1, 1, 1, kJourPremierAn1}, {15, 10, 1582, -79335}, {4, 10, 1582, -79336},    {1, 3, 1500, -109503},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(CDateTimeBase::s_nDateVersEntier(c.j, c.m, c.a), c.n) << c.a << "-" << c.m << "-" << c.j;
    int j = 0, m = 0, a = 0;
    ASSERT_TRUE(CDateTimeBase::__bEntierVersDate(c.n, &j, &m, &a));
    // Packs the three parts into one integer, so that 1 January 1970 becomes 19700101 and one
    // check covers them all.
    EXPECT_EQ((a * 100 + m) * 100 + j, (c.a * 100 + c.m) * 100 + c.j);
  }
  // The days skipped by the reform count as 15 October.
  for (int j = 5; j <= 14; ++j) EXPECT_EQ(CDateTimeBase::s_nDateVersEntier(j, 10, 1582), -79335) << j;
}

// Walks more than 3.6 million days, from year 1 to year 9999. The checks in the loop are ASSERTs
// so that a mistake stops the test at the first wrong day instead of reporting every later one.
TEST(CDateTimeBase, EveryDayNumberRoundTripsAndFollowsTheJulianDay) {
  int jPrec = 0, mPrec = 0, aPrec = 0;
  for (int n = kJourPremierAn1; n <= kJourDernier9999; ++n) {
    int j = 0, m = 0, a = 0;
    ASSERT_TRUE(CDateTimeBase::__bEntierVersDate(n, &j, &m, &a)) << n;
    int nRetour = 0;
    ASSERT_TRUE(CDateTimeBase::__bDateVersEntier(j, m, a, &nRetour, true)) << n;
    ASSERT_EQ(nRetour, n);
    // Julian days and day numbers differ by a constant: 15 October 1582 is Julian day 2299161 and
    // number -79335, hence an offset of 2378496, and 1 January 1970 gives 2440588 - 2378496 =
    // 62092.
    ASSERT_EQ(CDateTimeBase::s_nVersJourJulien(j, m, a) - kJourJulienJour0, n);
    // The first day has no predecessor to compare with. After it, a date may follow by the next
    // day, the first of the next month, 1 January of the next year, or the jump from 4 to 15
    // October 1582.
    if (n > kJourPremierAn1) {
      // Consecutive numbers are consecutive dates.
      const bool bLendemain = (a == aPrec && m == mPrec && j == jPrec + 1) || (a == aPrec && m == mPrec + 1 && j == 1) ||
                              (a == aPrec + 1 && m == 1 && j == 1) || (a == 1582 && m == 10 && j == 15 && jPrec == 4);
      ASSERT_TRUE(bLendemain) << a << "-" << m << "-" << j;
    }
    jPrec = j;
    mPrec = m;
    aPrec = a;
  }
  // aPrec starts at 0, so this also proves that the loop ran, and that it ended in the last year.
  EXPECT_EQ(aPrec, 9999);
}

TEST(CDateTimeBase, DayNumbersOutsideTheRangeFail) {
  // The sevens are markers: their sum is still 21 after the two refused calls, which shows that a
  // failure leaves the outputs alone.
  int j = 7, m = 7, a = 7;
  EXPECT_FALSE(CDateTimeBase::__bEntierVersDate(kJourPremierAn1 - 1, &j, &m, &a));
  EXPECT_FALSE(CDateTimeBase::__bEntierVersDate(kJourDernier9999 + 1, &j, &m, &a));
  EXPECT_EQ(j + m + a, 21);
  struct Cas {
    int j, m, a;
  };
  // Every date refused here gives 0, which is also the number of 31 December 1799, so the 0 alone
  // does not tell a caller that a date is invalid. 29 February 1700 fails because 1700 is not a
  // leap year.
  for (const Cas& c : {Cas{0, 1, 2000}, Cas{32, 1, 2000}, Cas{31, 4, 2000}, Cas{1, 0, 2000}, Cas{1, 13, 2000},
                       Cas{1, 1, 0}, Cas{1, 1, 10000}, Cas{29, 2, 1700}}) {
    EXPECT_EQ(CDateTimeBase::s_nDateVersEntier(c.j, c.m, c.a), 0) << c.a << "-" << c.m << "-" << c.j;
  }
}

TEST(CDateTimeBase, LeapYearsAreJulianUpTo1582) {
  struct Cas {
    int a, b;
  };
  // The second number is 1 for a leap year and is added to 28 for the length of February. 1500 is
  // leap because the Julian rule only asks for a multiple of 4; 1700 and 1900 are not, since later
  // centuries must divide by 400, as 1600 and 2000 do.
  for (const Cas& c : {Cas{4, 1}, Cas{100, 1}, Cas{1500, 1}, Cas{1582, 0}, Cas{1584, 1}, Cas{1600, 1}, Cas{1700, 0},
                       Cas{1900, 0}, Cas{2000, 1}, Cas{2023, 0}, Cas{2024, 1}, Cas{2100, 0}}) {
    EXPECT_EQ(CDateTimeBase::__nBissextile(c.a), c.b) << c.a;
    EXPECT_EQ(CDateTimeBase::s_nGetNbJourMois(2, c.a), 28 + c.b) << c.a;
  }
  EXPECT_TRUE(Date(1500, 2, 29).bDateValide());
  EXPECT_FALSE(Date(1700, 2, 29).bDateValide());
  EXPECT_EQ(CDateTimeBase::s_nGetNbJourMois(13, 2000), 0);
}

TEST(CDateTimeBase, ShiftByDays) {
  struct Cas {
    CDateTimeBase avant;
    int n;
    bool bOk;
    CDateTimeBase apres;
  };
  // A shift keeps the time of day, as the row at 13 hours shows, and steps over the 1582 gap in
  // both directions. A refused shift must leave the value as it was, so those rows expect their
  // own input back.
  const Cas cas[] = {
      {Date(1582, 10, 4), 1, true, Date(1582, 10, 15)},
      {Date(1582, 10, 15), -1, true, Date(1582, 10, 4)},
      {Date(2024, 2, 28, 13), 1, true, Date(2024, 2, 29, 13)},
      {Date(2023, 12, 31), 1, true, Date(2024, 1, 1)},
      {Date(1, 1, 1), 0, true, Date(1, 1, 1)},
      {Date(1, 1, 1), -1, false, Date(1, 1, 1)},
      {Date(9999, 12, 31), 1, false, Date(9999, 12, 31)},
      {Date(2023, 2, 31), 1, false, Date(2023, 2, 31)},  // not a date
      {CDateTimeBase(), 5, true, CDateTimeBase()},        // empty stays empty
  };
  for (const Cas& c : cas) {
    CDateTimeBase cl = c.avant;
    EXPECT_EQ(cl.bDecaleJour(c.n), c.bOk) << Texte(c.avant);
    EXPECT_EQ(Texte(cl), Texte(c.apres));
  }
  CDateTimeBase cl = Date(2024, 1, 1);
  // The largest int added to a positive day number would overflow, so this shift has to be refused
  // rather than wrap round to some other date.
  EXPECT_FALSE(cl.bDecaleJour(0x7FFFFFFF));
  EXPECT_EQ(Texte(cl), Texte(Date(2024, 1, 1)));
}

TEST(CDateTimeBase, ShiftByMonthsAndYears) {
  struct Cas {
    CDateTimeBase avant;
    int nMois, nAnnees;
    bool bOk;
    CDateTimeBase apres;
  };
  // A day too large for the target month is cut to its last day: 31 March 2023 plus 11 months is
  // 29 February 2024. Month shifts carry into the year both ways, so January 2024 minus 13 months
  // is December 2022. Adding 8000 years to 2024 gives 10024, past the last year allowed, and
  // changes nothing.
  const Cas cas[] = {
      {Date(2024, 1, 31), 1, 0, true, Date(2024, 2, 29)},
      {Date(2024, 1, 15), -1, 0, true, Date(2023, 12, 15)},
      {Date(2023, 3, 31), 11, 0, true, Date(2024, 2, 29)},
      {Date(2024, 1, 10), -13, 0, true, Date(2022, 12, 10)},
      {Date(2024, 12, 10), 1, 0, true, Date(2025, 1, 10)},
      {Date(2024, 5, 10), 24, 0, true, Date(2026, 5, 10)},
      {Date(9999, 12, 1), 1, 0, false, Date(9999, 12, 1)},  // the result would leave the years
      {Date(2024, 0, 10), 1, 0, false, Date(2024, 0, 10)},
      {Date(0, 5, 10), 2, 0, false, Date(0, 7, 10)},        // the month moves, the year cannot
      {Date(2024, 2, 29), 0, 1, true, Date(2025, 2, 28)},
      {Date(2024, 2, 29), 0, -4, true, Date(2020, 2, 29)},
      {Date(2024, 2, 29), 0, 8000, false, Date(2024, 2, 29)},
      {Date(0, 2, 29), 0, 1, false, Date(0, 2, 29)},
  };
  for (const Cas& c : cas) {
    CDateTimeBase cl = c.avant;
    // A nonzero nMois selects the month shift and anything else the year shift, so a row can test
    // only one of them and must leave nMois at 0 to reach the years.
    const bool bOk = c.nMois != 0 ? cl.bDecaleMois(c.nMois) : cl.bDecaleAnnee(c.nAnnees);
    EXPECT_EQ(bOk, c.bOk) << Texte(c.avant) << " " << c.nMois << " " << c.nAnnees;
    EXPECT_EQ(Texte(cl), Texte(c.apres));
  }
}

TEST(CDateTimeBase, ShiftByMilliseconds) {
  struct Cas {
    CDateTimeBase avant;
    long long n;
    bool bOk;
    CDateTimeBase apres;
  };
  // Whole days move the date and the rest moves the time. From noon on 1 January, minus 13 hours
  // is 23:00 on 31 December, and minus one more day is 30 December. The largest long long leaves
  // 07:12:55.807 once whole days are taken out, and its day count is far too big to apply.
  const Cas cas[] = {
      {Date(2023, 12, 31, 23, 59, 59, 999), 1, true, Date(2024, 1, 1)},
      {Date(2024, 1, 1), -1, true, Date(2023, 12, 31, 23, 59, 59, 999)},
      {Date(2024, 1, 1, 12), 2 * kMilliParJour + 5, true, Date(2024, 1, 3, 12, 0, 0, 5)},
      {Date(2024, 1, 1, 12), -kMilliParJour - 13 * kMilliParHeure, true, Date(2023, 12, 30, 23)},
      {Date(2024, 1, 1, 12), 3 * kMilliParHeure, true, Date(2024, 1, 1, 15)},
      // The day shift fails; the time has moved all the same.
      {Date(9999, 12, 31, 23), 2 * kMilliParHeure, false, Date(9999, 12, 31, 1)},
      {Date(2024, 1, 1), 0x7FFFFFFFFFFFFFFFll, false, Date(2024, 1, 1, 7, 12, 55, 807)},
  };
  for (const Cas& c : cas) {
    CDateTimeBase cl = c.avant;
    EXPECT_EQ(cl.bDecaleMilli(c.n), c.bOk) << Texte(c.avant) << " " << c.n;
    EXPECT_EQ(Texte(cl), Texte(c.apres));
  }
}

TEST(CDateTimeBase, SetOnePart) {
  CDateTimeBase cl = Date(2023, 3, 31, 10, 20, 30, 400);
  // February 2023 has 28 days, so changing the month also brings the day down from 31 to 28.
  EXPECT_TRUE(cl.bModifieMois(2));
  EXPECT_EQ(Texte(cl), "20230228102030400");
  // From here each call is given a part outside its range. The text compared after them proves
  // that none of the refused calls touched the value.
  EXPECT_FALSE(cl.bModifieMois(13));
  EXPECT_FALSE(cl.bModifieMois(0));
  EXPECT_FALSE(cl.bModifieHeure(24));
  EXPECT_FALSE(cl.bModifieMinute(60));
  EXPECT_FALSE(cl.bModifieSeconde(-1));
  EXPECT_FALSE(cl.bModifieMilli(1000));
  EXPECT_FALSE(cl.bModifieJour(32));
  EXPECT_FALSE(cl.bModifieAnnee(10000));
  EXPECT_EQ(Texte(cl), "20230228102030400");
  EXPECT_TRUE(cl.bModifieHeure(23));
  EXPECT_TRUE(cl.bModifieMinute(0));
  EXPECT_TRUE(cl.bModifieSeconde(59));
  EXPECT_TRUE(cl.bModifieMilli(1));
  EXPECT_EQ(Texte(cl), "20230228230059001");
  EXPECT_TRUE(cl.bModifieAnnee(2024));
  // A day up to 31 is accepted and then cut to the month, so the call succeeds while the stored
  // day is 29. The 32 above was refused outright.
  EXPECT_TRUE(cl.bModifieJour(31));
  EXPECT_EQ(cl.nGetJour(), 29);
  // Changing the year can shorten February too, which turns 29 into 28.
  EXPECT_TRUE(cl.bModifieAnnee(2023));
  EXPECT_EQ(cl.nGetJour(), 28);
  // Without a month and year the day is not clamped.
  CDateTimeBase clVide;
  EXPECT_TRUE(clVide.bModifieJour(31));
  EXPECT_TRUE(clVide.bModifieMois(2));
  EXPECT_EQ(clVide.nGetJour(), 31);
  // With the year now set, the month length is known and the waiting 31 is cut to 29.
  EXPECT_TRUE(clVide.bModifieAnnee(2024));
  EXPECT_EQ(clVide.nGetJour(), 29);
}

TEST(CDateTimeBase, InitFromSystemTime) {
  CDateTimeBase cl = Date(2000, 1, 1, 5, 6, 7, 8);
  // The third field is the day of the week, so the day is 31, the hour 25, the minute 30 and the
  // second 61. The hour and second expected below, 5 and 7, come from the value set before.
  _SYSTEMTIME st{2024, 2, 3, 31, 25, 30, 61, 999};
  cl.InitDate(&st);
  // Day clamped; an hour and second out of range keep the old ones.
  EXPECT_EQ(Texte(cl), "20240229053007999");
  _SYSTEMTIME stOut{};
  EXPECT_EQ(cl.nVersSysteme(&stOut), 0);
  EXPECT_EQ(stOut.wYear, 2024);
  EXPECT_EQ(stOut.wDay, 29);
  EXPECT_EQ(stOut.wHour, 5);
  EXPECT_EQ(stOut.wMinute, 30);
  EXPECT_EQ(stOut.wSecond, 7);
  EXPECT_EQ(stOut.wMilliseconds, 999);
}

TEST(CDateTimeBase, DurationsAndDayDifferences) {
  // Starts at -1 so that the first successful call has to change it.
  CDureeBase cl(-1);
  // The result is the first date minus the second. 15 and 4 October 1582 are one day apart, not
  // eleven, because the skipped dates count for nothing.
  EXPECT_EQ(CDateTimeBase::nCalculeDuree(Date(1582, 10, 15), Date(1582, 10, 4), &cl), 0);
  EXPECT_EQ(cl.llGet(), kMilliParJour);
  EXPECT_EQ(CDateTimeBase::nCalculeDuree(Date(2024, 1, 1), Date(2024, 1, 2, 0, 0, 0, 1), &cl), 0);
  EXPECT_EQ(cl.llGet(), -kMilliParJour - 1);
  // 30 February makes the call return 110, and the duration must keep the result of the call
  // before.
  EXPECT_EQ(CDateTimeBase::nCalculeDuree(Date(2024, 2, 30), Date(2024, 1, 2), &cl), 110);
  EXPECT_EQ(cl.llGet(), -kMilliParJour - 1);
  int n = 0;
  // 366 because the interval covers the whole of the leap year 2024. The empty value has no day
  // number, so the calls that use it below fail.
  EXPECT_TRUE(CDateTimeBase::bCalculeDiffJour(Date(2025, 1, 1), Date(2024, 1, 1), &n));
  EXPECT_EQ(n, 366);
  EXPECT_FALSE(CDateTimeBase::bCalculeDiffJour(Date(2025, 1, 1), CDateTimeBase(), &n));
  EXPECT_EQ(Date(2024, 1, 1).nVersEntier(&n), 0);
  EXPECT_EQ(CDateTimeBase().nVersEntier(&n), 110);
}

TEST(CDateTimeBase, CalendarQueries) {
  struct Cas {
    CDateTimeBase d;
    int nJourAn, nSemaine, nJulien;
  };
  // Rows hold the day of the year, the day of the week counted from Monday as 1, and the Julian
  // day. The day of the year still counts the dates dropped in 1582: 4 October is 277 and 15
  // October 288. The Julian day does not, and the nonexistent 10 October shares 2299161 with the
  // 15th.
  const Cas cas[] = {
      {Date(1970, 1, 1), 1, 4, 2440588},   {Date(2000, 1, 1), 1, 6, 2451545},   {Date(2024, 12, 31), 366, 2, 2460676},
      {Date(1, 1, 1), 1, 6, 1721424},      {Date(1582, 10, 4), 277, 4, 2299160}, {Date(1582, 10, 15), 288, 5, 2299161},
      {Date(1582, 10, 10), 283, 5, 2299161}, {Date(2023, 3, 1), 60, 3, 2460005},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(c.d.nGetJourDansAnnee(), c.nJourAn) << Texte(c.d);
    EXPECT_EQ(c.d.nGetJourDeLaSemaine(), c.nSemaine) << Texte(c.d);
    EXPECT_EQ(c.d.nVersJourJulien(), c.nJulien) << Texte(c.d);
  }
}

TEST(CDateTimeBase, IsoWeekDates) {
  struct Cas {
    CDateTimeBase d;
    int a, s, j;
  };
  // A week belongs to the year that holds its Thursday, so the year returned can differ from the
  // calendar year. Friday 1 January 2021 falls in week 53 of 2020, and Tuesday 31 December 2024 in
  // week 1 of 2025.
  const Cas cas[] = {
      {Date(2021, 1, 1), 2020, 53, 5}, {Date(2024, 12, 31), 2025, 1, 2}, {Date(2020, 12, 31), 2020, 53, 4},
      {Date(2026, 1, 1), 2026, 1, 4},  {Date(2008, 12, 29), 2009, 1, 1}, {Date(2010, 1, 3), 2009, 53, 7},
      {Date(2024, 1, 1), 2024, 1, 1},  {Date(2024, 6, 15), 2024, 24, 6}, {Date(2022, 1, 2), 2021, 52, 7},
  };
  for (const Cas& c : cas) {
    int a = 0, s = 0, j = 0;
    c.d.VersISO8601YWD(a, s, j);
    EXPECT_EQ(a, c.a) << Texte(c.d);
    EXPECT_EQ(s, c.s) << Texte(c.d);
    EXPECT_EQ(j, c.j) << Texte(c.d);
  }
}

TEST(CDateTimeBase, UnixTimes) {
  struct Cas {
    CDateTimeBase d;
    long long nMs;
    int nSecondes;
  };
  // 2147483647 is the largest value of a signed 32-bit count of seconds, reached on 19 January
  // 2038. The empty value is not an error here: it gives a fixed negative time, whose seconds are
  // expected after a cast to int.
  const Cas cas[] = {
      {Date(1970, 1, 1), 0, 0},
      {Date(2000, 1, 1), 946684800000, 946684800},
      {Date(1969, 12, 31, 23, 59, 59, 500), -500, 0},  // truncated toward zero
      {Date(1969, 12, 31, 23, 59, 58, 500), -1500, -1},
      {Date(2038, 1, 19, 3, 14, 7), 2147483647000, 2147483647},
      {CDateTimeBase(), -kMilli1800A1970, static_cast<int>(-kMilli1800A1970 / 1000)},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(c.d.VersMsDepuis1Janvier1970(), c.nMs) << Texte(c.d);
    EXPECT_EQ(c.d.VersTime32(), c.nSecondes) << Texte(c.d);
  }
}

TEST(CDateTimeBase, Comparisons) {
  // The date decides before the time, so 2 January at midnight is later than 31 December at 23:00.
  EXPECT_EQ(CDateTimeBase::nCompare(Date(2024, 1, 2), Date(2023, 12, 31, 23)), 1);
  EXPECT_EQ(CDateTimeBase::nCompare(Date(2024, 1, 2, 1), Date(2024, 1, 2, 2)), -1);
  EXPECT_EQ(CDateTimeBase::nCompare(Date(2024, 1, 2, 1), Date(2024, 1, 2, 1)), 0);
  EXPECT_EQ(CDateTimeBase::s_nCompareDateSeule(Date(2024, 1, 2, 1), Date(2024, 1, 2, 2)), 0);
  EXPECT_EQ(CDateTimeBase::s_nCompareDateSeule(Date(2024, 2, 1), Date(2024, 1, 31)), 1);
  struct Cas {
    const wchar_t* a;
    const wchar_t* b;
    int n;
  };
  // Texts are compared only as far as the shorter one goes, so 20240101 equals 2024 and 1230
  // equals 12. An empty text is the exception: it comes before a text with digits, and null counts
  // as empty.
  for (const Cas& c : {Cas{L"20240101", L"2024", 0}, Cas{L"", L"2024", -1}, Cas{nullptr, L"", 0}, Cas{L"2024", L"", 1},
                       Cas{L"20240101", L"20240102", -1}, Cas{L"1230", L"12", 0}, Cas{L"13", L"1259", 1}}) {
    EXPECT_EQ(CDateTimeBase::nCompareDate(c.a, c.b), c.n);
    EXPECT_EQ(CDateTimeBase::nCompareHeure(c.a, c.b), c.n);
  }
  const CDateTimeBase d = Date(2024, 1, 31, 13, 5, 9, 7);
  // A value compared with a text follows the same prefix rule: the text holds only a date, so the
  // time of the value is left out.
  EXPECT_EQ(CDateTimeBase::nCompare(d, L"20240131"), 0);
  EXPECT_EQ(CDateTimeBase::nCompare(d, L"20240131130509007"), 0);
  EXPECT_EQ(CDateTimeBase::nCompare(d, L"2025"), -1);
  EXPECT_EQ(CDateTimeBase::nCompare(d, L""), 1);
}

TEST(CDateTimeBase, CompactTextForms) {
  const CDateTimeBase d = Date(2024, 1, 31, 13, 5, 9, 7);
  EXPECT_EQ(Texte(d), "20240131130509007");
  wchar_t sz[20];
  // The filler makes a missing terminator visible, as the string read back would run on into the x
  // characters. The 20 characters leave room for the longest text, 17 digits and its terminator.
  std::wmemset(sz, L'x', 20);
  d.VersChaine(sz, 10);
  EXPECT_EQ(std::wstring(sz), L"2024013113");
  d.VersChaine(sz, 40);  // at most 17
  EXPECT_EQ(std::wstring(sz), L"20240131130509007");
  EXPECT_EQ(d.nVersDate(sz, 8), 0);
  EXPECT_EQ(std::wstring(sz), L"20240131");
  EXPECT_EQ(d.nVersHeure(sz, 9), 0);
  EXPECT_EQ(std::wstring(sz), L"130509007");
  // A length of 4 keeps the hour and minute and drops the rest without rounding.
  EXPECT_EQ(d.nVersHeure(sz, 4), 0);
  EXPECT_EQ(std::wstring(sz), L"1305");
  EXPECT_EQ(Texte(CDateTimeBase()), "00000000000000000");
}

TEST(CDateTimeBase, PlainStrings) {
  const CDateTimeBase d = Date(2024, 1, 31, 13, 5, 9, 7);
  CTString s(L"old");
  d.VersChaine(&s);
  EXPECT_EQ(std::wstring(s.pszGet()), L"20240131130509007");
  EXPECT_EQ(std::wstring(d.VersChaine().pszGet()), L"20240131130509007");
  // Unlike the compact form, the parts are not padded with zeros: 5 minutes are written as 5 and 7
  // milliseconds as 7.
  EXPECT_EQ(std::wstring(d.VersChaineFormate().pszGet()), L"2024-1-31 13:5:9,7");
  EXPECT_EQ(std::wstring(CDateTimeBase().VersChaineFormate().pszGet()), L"0-0-0 0:0:0,0");
}

TEST(CDateTimeBase, LenientReading) {
  struct Cas {
    const char* psz;
    const char* pszAttendu;
  };
  // Each part is read at its fixed place and stops at the first non-digit. In 20x40131 the year
  // part 20x4 gives 20, while 01 and 31 are still read as month and day. Short milliseconds are a
  // decimal fraction: 5 means 500 and 12 means 120.
  const Cas cas[] = {
      {"20240131", "20240131000000000"},          {"2024013113050", "20240131130500000"},
      {"20240131130509", "20240131130509000"},    {"202401311305095", "20240131130509500"},
      {"2024013113050912", "20240131130509120"},  {"20240131130509123456", "20240131130509123"},
      {"2024", "20240000000000000"},              {"", "00000000000000000"},
      {"20x40131", "00200131000000000"},          {"20240131 1", "20240131000000000"},
  };
  for (const Cas& c : cas) {
    // The starting date and hour are different from those of the rows, so a part that the reading
    // failed to replace would show in the result.
    CDateTimeBase d = Date(1999, 9, 9, 9);
    d.FromString(c.psz);
    EXPECT_EQ(Texte(d), c.pszAttendu) << c.psz;
    CDateTimeBase w = Date(1999, 9, 9, 9);
    // The wide copy sends the same row through the wchar_t overload, which must agree with the
    // char one.
    const std::wstring s(c.psz, c.psz + std::strlen(c.psz));
    w.FromString(s.c_str());
    EXPECT_EQ(Texte(w), c.pszAttendu) << c.psz;
  }
  // A binary value has no terminator: at most 17 bytes are read.
  const char octets[20] = {'2', '0', '2', '4', '0', '1', '3', '1', '1', '3', '0', '5', '0', '9', '0', '0', '7', '9', '9', '9'};
  CDateTimeBase d;
  d.DepuisBinaire(octets, 20);
  EXPECT_EQ(Texte(d), "20240131130509007");
  // Five bytes hold the year and a single 0 for the month, so everything after the year is zero.
  d.DepuisBinaire(octets, 5);
  EXPECT_EQ(Texte(d), "20240000000000000");
}

TEST(CDateTimeBase, StrictReading) {
  struct Cas {
    const char* psz;
    int nResultat;
    const char* pszAttendu;  // the value after the call, from 1999-09-09 09:00
  };
  // 110 means that the date was refused and the old value stays. 111 means that the date was taken
  // but the time refused, which leaves the time at zero. Hour and minute need both digits, so 9 or
  // 11 characters fail, while one to three digits of milliseconds are accepted.
  const Cas cas[] = {
      {"20240229", 0, "20240229000000000"},
      {"20230229", 110, "19990909000000000"},
      {"2024a131", 110, "19990909000000000"},
      {"2024013", 110, "19990909000000000"},
      {"00000101", 0, "00000101000000000"},
      {"2024013112", 0, "20240131120000000"},
      {"202401311230", 0, "20240131123000000"},
      {"20240131123045", 0, "20240131123045000"},
      {"202401311230451", 0, "20240131123045100"},
      {"2024013112304512", 0, "20240131123045120"},
      {"20240131123045123", 0, "20240131123045123"},
      {"202401311230451239", 0, "20240131123045123"},  // at most 17 characters
      {"20240131123045x", 0, "20240131123045000"},     // a late non-digit ends the digits
      {"2024013124", 111, "20240131000000000"},
      {"202401311", 111, "20240131000000000"},
      {"20240131123", 111, "20240131000000000"},
      {"2024013112x0", 111, "20240131000000000"},
      {"20240131126000", 111, "20240131000000000"},
  };
  for (const Cas& c : cas) {
    CDateTimeBase d = Date(1999, 9, 9, 9);
    EXPECT_EQ(d.nDepuisBinaireValide(c.psz, static_cast<int>(std::strlen(c.psz))), c.nResultat) << c.psz;
    EXPECT_EQ(Texte(d), c.pszAttendu) << c.psz;
  }
  CDateTimeBase d;
  // An absent time is valid, whereas the null text on the next line lacks a date and is refused.
  EXPECT_TRUE(d.__bSetPartieHeureValide("", 0));
  EXPECT_EQ(d.nDepuisBinaireValide(nullptr, 0), 110);
}

TEST(CDateTimeBase, BinaryBuffers) {
  // Declared before the buffers so that it outlives them. They sit in an inner block and are
  // destroyed before the final count, which must find no block still allocated.
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  {
    // The 17 digits, no terminator.
    CKLBIN clBin;
    EXPECT_EQ(Date(2024, 1, 31, 13, 5, 9, 7).nVersBinaire(&clBin, 0), 0);
    ASSERT_EQ(clBin.nGetTaille(), 17);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clBin.pbyGet()), 17), "20240131130509007");
    CDateTimeBase d;
    d.DepuisBinaire(&clBin, 0);
    EXPECT_EQ(CDateTimeBase::nCompare(d, Date(2024, 1, 31, 13, 5, 9, 7)), 0);
    d.InitDate();
    EXPECT_EQ(d.nDepuisBinaireValide(&clBin, 0), 0);
    EXPECT_EQ(CDateTimeBase::nCompare(d, Date(2024, 1, 31, 13, 5, 9, 7)), 0);
    // The empty value writes zeros; a shared block is replaced, not written.
    const CKLBIN clPartage = clBin;
    EXPECT_EQ(CDateTimeBase().nVersBinaire(&clBin, 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clBin.pbyGet()), 17), "00000000000000000");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clPartage.pbyGet()), 17), "20240131130509007");

    // A short block: the strict reading refuses it, the lenient one reads what
    // is there; a null buffer reads as empty.
    const CKLBIN clCourt(reinterpret_cast<const unsigned char*>("2024013"), 7);
    d = Date(1999, 9, 9, 9);
    EXPECT_EQ(d.nDepuisBinaireValide(&clCourt, 0), 110);
    // The lone last digit is read as day 3, not as 30: only the milliseconds treat a missing digit
    // as a decimal place.
    d.DepuisBinaire(&clCourt, 0);
    EXPECT_EQ(Texte(d), "20240103000000000");
    EXPECT_EQ(d.nDepuisBinaireValide(static_cast<const CKLBIN*>(nullptr), 0), 110);
    d.DepuisBinaire(static_cast<const CKLBIN*>(nullptr), 0);
    EXPECT_TRUE(d.bEstVide());
    const CKLBIN clHeure(reinterpret_cast<const unsigned char*>("2024013124"), 10);
    EXPECT_EQ(d.nDepuisBinaireValide(&clHeure, 0), 111);

    // An exhausted allocator gives its code and leaves the buffer as it was.
    CKLBIN clVide;
    // With nothing granted, the first allocation fails, and the call must return 100 without
    // changing the buffer.
    alloc.nAccordees = 0;
    EXPECT_EQ(Date(2024, 1, 31).nVersBinaire(&clVide, 0), 100);
    EXPECT_TRUE(clVide.bEstVide());
    alloc.nAccordees = -1;
  }
  EXPECT_EQ(alloc.nBlocsVivants(), 0);
}

TEST(CDateTimeBase, TextsIntoSystemTimes) {
  _SYSTEMTIME st{};
  EXPECT_EQ(CDateTimeBase::nDateVersSysteme(L"20240131", &st), 0);
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 31);
  EXPECT_EQ(st.wHour, 0);
  // Reading a time also resets the date fields, so the 2024 left by the previous call becomes 0.
  // The single digit after the seconds gives 500 milliseconds.
  EXPECT_EQ(CDateTimeBase::nHeureVersSysteme(L"1305095", &st), 0);
  EXPECT_EQ(st.wYear, 0);
  EXPECT_EQ(st.wHour, 13);
  EXPECT_EQ(st.wMinute, 5);
  EXPECT_EQ(st.wSecond, 9);
  EXPECT_EQ(st.wMilliseconds, 500);
  EXPECT_EQ(CDateTimeBase::nHeureVersSysteme(L"13", &st), 0);
  EXPECT_EQ(st.wHour, 13);
  EXPECT_EQ(st.wMinute, 0);
}

TEST(CDateTimeBase, DigitFields) {
  struct Cas {
    const wchar_t* psz;
    int nOffset, nNombre;
    bool bCourt;
    int n;
  };
  // The flag decides what happens to a part cut short by the end of the text. When true, the
  // missing digits count as zeros on the right, so 202 gives 2020 and a lone 1 gives 10; when
  // false, 202 gives 0. A non-digit ends the number either way round it is reached, as 12a4 gives
  // 12 here.
  const Cas cas[] = {
      {L"2024", 0, 4, false, 2024}, {L"202", 0, 4, false, 0},  {L"202", 0, 4, true, 2020}, {L"2024", 4, 2, true, 0},
      {nullptr, 0, 2, true, 0},     {L"", 0, 2, true, 0},      {L"12a4", 0, 4, false, 12}, {L"20241", 4, 2, true, 10},
      {L"123", 1, 2, false, 23},
  };
  for (const Cas& c : cas) EXPECT_EQ(CDateTimeBase::nGetPropDateTime(c.psz, c.nOffset, c.nNombre, c.bCourt), c.n);
  char sz[12];
  std::memset(sz, 'x', sizeof sz);
  // The arguments after the buffer are the position, the width, the number and the length of the
  // whole text. The terminator goes to index 8, and the places not yet written keep their x.
  CDateTimeBase::SetPropDateTime(sz, 0, 4, 24, 8);
  EXPECT_EQ(std::string(sz, 4), "0024");
  EXPECT_EQ(sz[8], 0);
  CDateTimeBase::SetPropDateTime(sz, 6, 4, 1234, 8);  // does not fit: zeros to the end
  EXPECT_EQ(std::string(sz), "0024xx00");
  CDateTimeBase::SetPropDateTime(sz, 4, 2, 12345, 8);  // too wide: its last digits
  EXPECT_EQ(std::string(sz), "00244500");
}

TEST(CDateTimeBase, StoredBytes) {
  const CDateTimeBase d = Date(2024, 1, 31, 13, 5, 9, 7);
  u8 octets[CDateTimeBase::kTailleSerialisee];
  d.EcritOctets(octets);
  // One byte each for day and month, two for the year and four for the milliseconds of the day,
  // low byte first. 2024 is 0x07E8, and 13:05:09.007 is 47,109,007 ms, or 0x02CED38F.
  const u8 attendus[] = {31, 1, 0xE8, 0x07, 0x8F, 0xD3, 0xCE, 0x02};
  EXPECT_EQ(std::memcmp(octets, attendus, sizeof attendus), 0);
  EXPECT_EQ(d.dwGetDate(), 0x07E8011Fu);
  CDateTimeBase lu;
  lu.LitOctets(attendus);
  EXPECT_EQ(CDateTimeBase::nCompare(lu, d), 0);
  EXPECT_EQ(Texte(lu), Texte(d));
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST(CDateTimeBase, SerialisedAsTheDateWordThenTheMilliseconds) {
  CDateTime dt;
  dt.Set(2024, 1, 31, 13, 33, 30, 5);
  CVJBuffer cl;
  cl << dt;
  ASSERT_EQ(cl.dwGetSize(), 8u);
  const u8 attendu[8] = {31, 1, 0xE8, 0x07, 0x15, 0xC8, 0xE8, 0x02};  // 48,810,005 ms
  EXPECT_EQ(std::memcmp(cl.pGetBuffer(), attendu, 8), 0);
  // Reading starts at the current offset, so the buffer has to go back to its beginning first.
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDateTime lu;
  cl >> lu;
  EXPECT_EQ(lu.dwGetDate(), dt.dwGetDate());
  EXPECT_EQ(lu.dwGetMilli(), dt.dwGetMilli());
  EXPECT_EQ(cl.dwGetOffset(), 8u);
}

TEST(CDateTimeBase, ShortSerialisedFormThrowsAndKeepsTheValue) {
  CVJBuffer cl;
  cl << u32{0x07E8011F};  // a date word without its milliseconds
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDateTime dt;
  // Year and day differ from those in the buffer, 2024 and 31, so a date stored before the missing
  // milliseconds were noticed would be caught.
  dt.Set(2000, 2, 29, 0, 0, 0, 0);
  EXPECT_THROW(cl >> dt, CXError);
  EXPECT_EQ(dt.nGetAnnee(), 2000);
  EXPECT_EQ(dt.nGetJour(), 29);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST(CDateTimeBase, ShiftsOfDateTexts) {
  struct Cas {
    const char* avant;
    int nPartie;  // 0 years, 1 months, 2 days
    int n;
    int nLongueur;
    bool bOk;
    const char* apres;
  };
  // Even a refused shift writes the text back at the full length: 2024 returns as 20240000. The
  // buffer must therefore hold nLongueur characters and a terminator, however short the input is.
  const Cas cas[] = {
      {"20240131", 1, 1, 8, true, "20240229"},   // the day clamped to the month
      {"20231231", 2, 1, 8, true, "20240101"},
      {"20240229", 0, -4, 8, true, "20200229"},
      {"20240115", 2, -15, 8, true, "20231231"},
      {"20240115", 2, 1, 6, true, "202401"},     // cut to the length, then a zero
      {"00000000", 2, 1, 8, true, "00000000"},   // the empty date stays empty
      {"20241300", 2, 1, 8, false, "20241300"},  // an invalid date: the shift fails, the text rewritten
      {"2024", 1, 1, 8, false, "20240000"},      // missing digits read as 0: no month
      {"99991231", 2, 1, 8, false, "99991231"},
  };
  for (const Cas& c : cas) {
    char sz[16] = {};
    wchar_t wsz[16] = {};
    for (int i = 0; c.avant[i] != 0; ++i) wsz[i] = sz[i] = c.avant[i];
    // The generic parameter lets one lambda call both the char and the wchar_t overloads, so each
    // row is checked twice.
    const auto Decale = [&](auto* psz) {
      return c.nPartie == 0   ? CDateTimeBase::bDecaleAnnee(psz, c.n, c.nLongueur)
             : c.nPartie == 1 ? CDateTimeBase::bDecaleMois(psz, c.n, c.nLongueur)
                              : CDateTimeBase::bDecaleJour(psz, c.n, c.nLongueur);
    };
    EXPECT_EQ(Decale(sz), c.bOk) << c.avant;
    EXPECT_STREQ(sz, c.apres) << c.avant;
    EXPECT_EQ(Decale(wsz), c.bOk) << c.avant;
    EXPECT_EQ(std::string(wsz, wsz + std::wcslen(wsz)), c.apres);
  }
}

TEST(CDateTimeBase, ShiftsOfTimeTextsWrapAroundMidnight) {
  struct Cas {
    const char* avant;
    long long n;
    int nLongueur;
    bool bOk;
    const char* apres;
  };
  // Only the time of day is kept: 23:00 plus two hours is 01:00, and midnight minus 1 ms is
  // 23:59:59.999. Hour 24, minute 60 or a letter makes the call fail, and the text then stays
  // exactly as given.
  const Cas cas[] = {
      {"230000000", 2 * kMilliParHeure, 9, true, "010000000"},
      {"235959999", 1, 9, true, "000000000"},
      {"000000000", -1, 9, true, "235959999"},
      {"120000000", 5 * kMilliParJour + 1000, 9, true, "120001000"},  // whole days change nothing
      {"120000000", -kMilliParMinute, 9, true, "115900000"},
      {"1200", kMilliParHeure, 4, true, "1300"},                     // only the first 4 characters written
      {"240000000", 1, 9, false, "240000000"},
      {"126000000", 1, 9, false, "126000000"},
      {"12x000000", 1, 9, false, "12x000000"},
  };
  for (const Cas& c : cas) {
    char sz[16] = {};
    wchar_t wsz[16] = {};
    for (int i = 0; c.avant[i] != 0; ++i) wsz[i] = sz[i] = c.avant[i];
    EXPECT_EQ(CDateTimeBase::bDecaleMilli(sz, c.n, c.nLongueur), c.bOk) << c.avant << " " << c.n;
    EXPECT_STREQ(sz, c.apres) << c.avant << " " << c.n;
    EXPECT_EQ(CDateTimeBase::bDecaleMilli(wsz, c.n, c.nLongueur), c.bOk);
    EXPECT_EQ(std::string(wsz, wsz + std::wcslen(wsz)), c.apres);
  }
}

}  // namespace
}  // namespace vj

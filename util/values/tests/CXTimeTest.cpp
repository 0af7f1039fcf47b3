/*
 * Drives CXTime, a calendar time with milliseconds, through its sources (fields, system times,
 * Unix seconds, file times, digit texts) and back out to times and text. Results are mostly
 * compared through Champs, which prints the stored fields as they are, so one that is out of range
 * or left over shows up. The parsing tables start from 1999-09-09, which exposes stale fields, and
 * refused texts there end at the zero time, January 1 of year 0. The local-time test depends on
 * the process time zone, set through CFuseauTemporaire.
 */
#include "util/values/CXTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "util/strings/CTString.h"
#include "util/values/CDateTimeBase.h"
#include "tests/support/FuseauTemporaire.h"

namespace vj {
namespace {

using test::CFuseauTemporaire;

// The fields as YYYY-MM-DD HH:MM:SS.mmm, whatever their range.
std::string Champs(const CXTime& cl) {
  // std::tm counts years from 1900 and months from 0, so both are shifted back for the text. The
  // milliseconds are not part of std::tm and come from the object.
  const std::tm* tm = cl.nGetTimeTm();
  char sz[80];
  std::snprintf(sz, sizeof sz, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday,
                tm->tm_hour, tm->tm_min, tm->tm_sec, cl.nGetMilli());
  return sz;
}

TEST(CXTime, ZeroTime) {
  CXTime cl;
  EXPECT_EQ(Champs(cl), "0000-01-01 00:00:00.000");
  // -1 marks the weekday and the day of the year as not computed, since 0 would mean Sunday and
  // January 1.
  EXPECT_EQ(cl.nGetTimeTm()->tm_wday, -1);
  EXPECT_EQ(cl.nGetTimeTm()->tm_yday, -1);
  cl.SetTime(2024, 5, 6, 7, 8, 9, 1);
  // Resets the date and the time but not the daylight-saving flag, which the preceding SetTime set
  // to 1.
  cl.SetTo0();
  EXPECT_EQ(Champs(cl), "0000-01-01 00:00:00.000");
  EXPECT_EQ(cl.nGetTimeTm()->tm_isdst, 1);  // kept
}

TEST(CXTime, Construction) {
  // Packed DOS date and time. 0x5821 holds 44, 1 and 1: 1980 + 44 = 2024, January 1. 0x6C2F holds
  // 13, 33 and 15, and seconds are stored halved, so 15 means 30.
  EXPECT_EQ(Champs(CXTime(static_cast<unsigned short>(0x5821), static_cast<unsigned short>(0x6C2F), 0)),
            "2024-01-01 13:33:30.000");
  EXPECT_EQ(Champs(CXTime(2024, 0, 0, 25, 61, 62, 0)), "2024-01-01 25:61:62.000");  // only month and day corrected
  // The third member of _SYSTEMTIME is the weekday, before the day: 4 is Thursday, the 29th
  // follows.
  const _SYSTEMTIME st{2024, 2, 4, 29, 23, 59, 58, 999};
  CXTime clSt(st, 0);
  EXPECT_EQ(Champs(clSt), "2024-02-29 23:59:58.999");
  EXPECT_EQ(clSt.nGetTimeTm()->tm_wday, 4);
  _SYSTEMTIME stRetour{};
  EXPECT_TRUE(clSt.bGetAsSystemTime(stRetour));
  EXPECT_EQ(stRetour.wDayOfWeek, 4);
  EXPECT_EQ(stRetour.wMilliseconds, 999);
  EXPECT_EQ(stRetour.wDay, 29);

  CDateTime d;
  d.Set(2024, 1, 31, 13, 5, 9, 7);
  CXTime clD;
  clD.SetTime(d);
  EXPECT_EQ(Champs(clD), "2024-01-31 13:05:09.007");
  CDateTime vide;
  // An empty date gives the zero time rather than keeping the value set just before.
  clD.SetTime(vide);
  EXPECT_EQ(Champs(clD), "0000-01-01 00:00:00.000");
  CDateTime retour;
  CXTime(st, 0).GetKLDateTime(&retour);
  // 17 digits, from the year down to the milliseconds, plus the terminator.
  char sz[18];
  retour.VersChaine(sz, 17);
  EXPECT_STREQ(sz, "20240229235958999");
}

TEST(CXTime, UnixAndFileTimes) {
  CXTime cl;
  cl.SetUTCTime(0);
  EXPECT_EQ(Champs(cl), "1970-01-01 00:00:00.000");
  EXPECT_EQ(cl.nGetTimeTm()->tm_year, 70);
  // -1 is taken as "no time", not as the last second of 1969; assignment from a long treats it the
  // same way.
  cl.SetUTCTime(-1);
  EXPECT_EQ(Champs(cl), "0000-01-01 00:00:00.000");
  cl = -1L;
  EXPECT_EQ(Champs(cl), "0000-01-01 00:00:00.000");

  struct Cas {
    long t;
    u64 ft;
  };
  // File times count 100-nanosecond units from 1601, so a second is 10000000 of them. -11644473600
  // is the Unix time of 1601-01-01 and gives 0.
  for (const Cas& c : {Cas{0, kFileTime1970}, Cas{1704067200, 133485408000000000ull}, Cas{-11644473600, 0}}) {
    EXPECT_EQ(nFileTimeVersU64(CXTime::UnixTimeToFileTime(c.t)), c.ft);
    EXPECT_EQ(CXTime::FileTimeToUnixTime(stU64VersFileTime(c.ft)), c.t);
  }
  // 15000000 units are 1.5 seconds before 1970. Division toward zero gives -1, where rounding down
  // would give -2.
  EXPECT_EQ(CXTime::FileTimeToUnixTime(stU64VersFileTime(kFileTime1970 - 15000000)), -1);  // toward zero
  const _SYSTEMTIME st = CXTime::UnixTimeToSystemTime(1704067200 + 13 * 3600);
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wHour, 13);
  EXPECT_EQ(st.wDayOfWeek, 1);
  EXPECT_EQ(CXTime::SystemTimeToUnixTime(st), 1704067200 + 13 * 3600);
}

// A Unix time that no file time holds (before 1601, or past the 64-bit count
// of 100-nanosecond units) gives the zero record, not the date of a wrapped
// count.
TEST(CXTime, UnixTimesOutsideTheFileTimeRangeGiveTheZeroRecord) {
  // The last second whose file time still fits in 64 bits: the offset of 1970 is taken off the
  // largest count before dividing by the units in a second.
  constexpr long kDernier = static_cast<long>((~u64{0} - kFileTime1970) / 10000000);
  struct Cas {
    long t;
    const char* psz;  // year-month-day hour:minute:second
  };
  // The cases sit on both sides of each limit. 1844674407370 is chosen because its product by
  // 10000000 still fits in 64 bits, and only adding the 1970 offset overflows, so checking the
  // multiplication alone would miss it.
  const Cas cas[] = {
      {-11644473600L, "1601-01-01 00:00:00"},
      {-11644473601L, "0-00-00 00:00:00"},
      {-12000000000L, "0-00-00 00:00:00"},
      {kDernier, "60056-05-28 05:36:10"},
      {kDernier + 1, "0-00-00 00:00:00"},
      {1844674407370L, "0-00-00 00:00:00"},
      {253402300799L, "9999-12-31 23:59:59"},
  };
  for (const Cas& c : cas) {
    const _SYSTEMTIME st = CXTime::UnixTimeToSystemTime(c.t);
    char sz[40];
    std::snprintf(sz, sizeof sz, "%u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                  st.wSecond);
    EXPECT_STREQ(sz, c.psz) << c.t;
  }
}

TEST(CXTime, LocalTimesUnderTwoZones) {
  // nHeureUTC is the UTC hour of local noon: Paris is one hour ahead in January and two in July,
  // New York five behind and then four.
  struct Cas {
    const char* tz;
    int nMois, nHeureUTC;
  };
  // 1 January and 1 July 2024 at 12:00 local.
  for (const Cas& c : {Cas{test::kFuseauParis, 1, 11}, Cas{test::kFuseauParis, 7, 10},
                       Cas{test::kFuseauNewYork, 1, 17}, Cas{test::kFuseauNewYork, 7, 16}}) {
    CFuseauTemporaire fuseau(c.tz);
    // The -1 leaves daylight saving to be worked out from the date, so one constructor call serves
    // both January and July.
    const CXTime cl(2024, c.nMois, 1, 12, 0, 0, -1);
    const long t = cl.nGetTime32_t();
    CXTime utc;
    utc.SetUTCTime(t);
    EXPECT_EQ(utc.nGetTimeTm()->tm_hour, c.nHeureUTC) << c.tz << " " << c.nMois;
    EXPECT_EQ(CXTime(t).nGetTimeTm()->tm_hour, 12);
    // Read as UTC, the same fields name the UTC instant whatever the zone and
    // the daylight-saving time of today.
    EXPECT_EQ(cl.nGetTime32_t_UTC() - t, (12 - c.nHeureUTC) * 3600L);
    std::tm tmUTC{};
    ASSERT_TRUE(CXTime::Local2UTC(*cl.nGetTimeTm(), tmUTC));
    EXPECT_EQ(tmUTC.tm_hour, c.nHeureUTC);
    std::tm tmLocal{};
    ASSERT_TRUE(CXTime::UTC2Local(tmUTC, tmLocal));
    EXPECT_EQ(tmLocal.tm_hour, 12);
    _FILETIME ft{};
    ASSERT_TRUE(cl.bGetAsFileTime(ft));
    EXPECT_EQ(CXTime::FileTimeToUnixTime(ft), t);
    // Closes the loop: the local fields became a file time in UTC, and building from it must bring
    // the same local fields back.
    const CXTime clFt(ft, -1);
    EXPECT_EQ(Champs(clFt), Champs(cl));
  }
}

TEST(CXTime, Comparison) {
  CXTime a(2024, 1, 2, 3, 4, 5);
  CXTime b(2024, 1, 2, 3, 4, 5);
  EXPECT_FALSE(a > b);
  EXPECT_TRUE(a >= b);
  b.nGetTimeTm();
  // The same instant as a plus one millisecond, which proves that the operators go beyond the
  // std::tm fields.
  _SYSTEMTIME st{2024, 1, 2, 2, 3, 4, 5, 1};
  b.SetTime(st);
  EXPECT_TRUE(b > a);
  EXPECT_FALSE(a >= b);
  const CXTime c(2023, 12, 31, 23, 59, 59);
  EXPECT_TRUE(a > c);
  EXPECT_EQ(CXTime::snCompare(a.nGetTimeTm(), c.nGetTimeTm()), 1);
  EXPECT_EQ(CXTime::snCompare(c.nGetTimeTm(), a.nGetTimeTm()), -1);
  // The result is not limited to -1, 0 and 1: here only the seconds differ and 5 - 9 gives -4.
  // Callers should rely on its sign.
  EXPECT_EQ(CXTime::snCompare(a.nGetTimeTm(), CXTime(2024, 1, 2, 3, 4, 9).nGetTimeTm()), -4);
}

// Century years are leap only when divisible by 400, so 1900 has 28 days in February and 2000 has
// 29. The same rule is applied before the Gregorian reform, as 1500 shows. A month outside 1 to 12
// gives -1.
TEST(CXTime, GregorianCalendar) {
  struct Cas {
    int a, m, n;
  };
  for (const Cas& c : {Cas{1900, 2, 28}, Cas{2000, 2, 29}, Cas{2024, 2, 29}, Cas{1500, 2, 28}, Cas{2024, 4, 30},
                       Cas{2024, 0, -1}, Cas{2024, 13, -1}}) {
    EXPECT_EQ(CXTime::nGetDayInMonth(c.a, c.m), c.n) << c.a << "-" << c.m;
  }
  // The text forms report no error. A null text, one too short to hold year and month, or month 00
  // gives 31 days, and a year of fewer than four digits counts as leap.
  struct CasTexte {
    const wchar_t* psz;
    int n;
    bool b;
  };
  for (const CasTexte& c : {CasTexte{L"190002", 28, false}, CasTexte{L"200002", 29, true}, CasTexte{L"2024", 31, true},
                            CasTexte{L"202400", 31, true}, CasTexte{L"20241", 31, true}, CasTexte{L"202", 31, true},
                            CasTexte{L"", 31, true}, CasTexte{nullptr, 31, true}}) {
    EXPECT_EQ(CXTime::nGetDayInMonth(c.psz), c.n);
    EXPECT_EQ(CXTime::bBissextile(c.psz), c.b);
  }
}

TEST(CXTime, TextOutput) {
  CXTime cl(2024, 1, 31, 13, 5, 9);
  _SYSTEMTIME st{2024, 1, 3, 31, 13, 5, 9, 7};
  // Replaces the constructor's fields in order to add the 7 milliseconds, which show that the
  // fraction is padded to 007.
  cl.SetTime(st);
  // The exact signature of pfn picks the wide-buffer overload of names that also have other forms.
  struct Cas {
    void (CXTime::*pfn)(wchar_t*) const;
    const wchar_t* pszAttendu;
  };
  const Cas cas[] = {
      {&CXTime::GetKLTime, L"130509007"},
      {&CXTime::GetKLDate, L"20240131"},
      {&CXTime::FormatToSQLServerTimeStamp, L"20240131 13:05:09.007"},
      {&CXTime::FormatToOdbcTimeStamp, L"{ts '2024-01-31 13:05:09.007'}"},
      {&CXTime::FormatToOdbcTime, L"{t '13:05:09.007'}"},
      {&CXTime::FormatToOdbcDate, L"{d '2024-01-31'}"},
  };
  for (const Cas& c : cas) {
    wchar_t sz[CXTime::kTailleTexte];
    (cl.*c.pfn)(sz);
    EXPECT_EQ(std::wstring(sz), c.pszAttendu);
  }
  char sz8[CXTime::kTailleTexte];
  cl.GetKLTime(sz8);
  EXPECT_STREQ(sz8, "130509007");
  cl.GetKLDate(sz8);
  EXPECT_STREQ(sz8, "20240131");
  wchar_t szFormat[CXTime::kTailleFormat];
  cl.Format(L"%Y%m%d %H%M%S", szFormat);
  EXPECT_EQ(std::wstring(szFormat), L"20240131 130509");
  // szFormat still holds the previous text, so this also proves that an empty format writes a
  // terminator.
  cl.Format(L"", szFormat);
  EXPECT_EQ(std::wstring(szFormat), L"");
  // Fields out of their range are written whole, never past the buffer.
  CXTime clGrand(2147483647 - 1900 + 1900, 12, 31, 2147483647, 2147483647, 2147483647);
  wchar_t szGrand[CXTime::kTailleTexte];
  clGrand.FormatToOdbcTimeStamp(szGrand);
  // The full text would be longer than the buffer: it is cut to kTailleTexte - 1 characters and
  // the terminator keeps its place.
  EXPECT_EQ(std::wstring(szGrand).size(), static_cast<size_t>(CXTime::kTailleTexte - 1));
}

TEST(CXTime, TextOutputIntoStrings) {
  CXTime cl;
  const _SYSTEMTIME st{2024, 1, 3, 31, 13, 5, 9, 7};
  cl.SetTime(st);
  struct Cas {
    void (CXTime::*pfn)(CTString&) const;
    const wchar_t* pszAttendu;
  };
  const Cas cas[] = {
      {&CXTime::GetKLTimeAAAAMMJJ_HHMMSS, L"20240131 130509"},
      {&CXTime::GetKLTimeHHMMSS, L"130509"},
      {&CXTime::GetKLTimeHHMM, L"1305"},
      {&CXTime::GetKLDate, L"20240131"},
      {&CXTime::GetKLTimeHHMMSSCCm, L"130509007"},
      {&CXTime::GetKLTimeAAAAMMJJHHMMSSCCm, L"20240131130509007"},
      {&CXTime::GetKLTimeReadableSS, L"31/01/2024 13:05:09"},
      {&CXTime::GetKLTimeReadable, L"31/01/2024 13:05:09,007"},
  };
  for (const Cas& c : cas) {
    // Starts with content so that appending instead of replacing would be seen.
    CTString s(L"old");
    (cl.*c.pfn)(s);
    EXPECT_EQ(std::wstring(s.pszGet()), c.pszAttendu);
  }
  CTString s;
  cl.Format(L"%d.%m.%Y", s);
  EXPECT_EQ(std::wstring(s.pszGet()), L"31.01.2024");
  // The ODBC forms take the string by pointer. The same string is used for all three, so each call
  // has to replace what the one before wrote.
  cl.FormatToOdbcTimeStamp(&s);
  EXPECT_EQ(std::wstring(s.pszGet()), L"{ts '2024-01-31 13:05:09.007'}");
  cl.FormatToOdbcTime(&s);
  EXPECT_EQ(std::wstring(s.pszGet()), L"{t '13:05:09.007'}");
  cl.FormatToOdbcDate(&s);
  EXPECT_EQ(std::wstring(s.pszGet()), L"{d '2024-01-31'}");
}

TEST(CXTime, CompactTexts) {
  // The length decides how the fraction is read. After the seconds, two digits are hundredths
  // ("12" is 120 ms) and three are milliseconds, with or without a space after the date. Without
  // any fraction the text is refused. Month and day 00 become 01, and a letter among the digits
  // does not cause a refusal.
  struct Cas {
    const char* psz;
    bool bOk;
    const char* pszChamps;
  };
  const Cas cas[] = {
      {"2024013113050912", true, "2024-01-31 13:05:09.120"},
      {"20240131130509123", true, "2024-01-31 13:05:09.123"},
      {"20240131 13050959", true, "2024-01-31 13:05:09.590"},
      {"20240131 130509123", true, "2024-01-31 13:05:09.123"},
      {"202401311305091234", true, "2024-01-31 13:05:09.000"},  // other lengths: no fraction
      {"20240131130509", false, "0000-01-01 00:00:00.000"},
      {"20240131 130509", false, "0000-01-01 00:00:00.000"},
      {"20240000130509123", true, "2024-01-01 13:05:09.123"},
      {"2024a131130509123", true, "2024-01-31 13:05:09.123"},
  };
  for (const Cas& c : cas) {
    // Begins with another date so that a refused text can be seen to reset the object instead of
    // leaving it as it was.
    CXTime cl(1999, 9, 9, 9, 9, 9);
    EXPECT_EQ(cl.bSetKLDateTime(c.psz, 0), c.bOk) << c.psz;
    EXPECT_EQ(Champs(cl), c.pszChamps) << c.psz;
    const std::string s(c.psz);
    CXTime w;
    // Widening character by character is enough because the texts are plain ASCII; both overloads
    // must agree.
    EXPECT_EQ(w.bSetKLDateTime(std::wstring(s.begin(), s.end()).c_str(), 0), c.bOk);
    EXPECT_EQ(Champs(w), c.pszChamps);
  }
  CXTime cl;
  EXPECT_FALSE(cl.bSetKLDateTime(static_cast<const char*>(nullptr)));
  // Four digits are hours and minutes, with seconds at 0. Eight add seconds and hundredths, nine
  // seconds and milliseconds.
  EXPECT_TRUE(cl.bSetKLTime(L"1305"));
  EXPECT_EQ(Champs(cl), "0000-01-01 13:05:00.000");
  EXPECT_TRUE(cl.bSetKLTime(L"13050912"));
  EXPECT_EQ(Champs(cl), "0000-01-01 13:05:09.120");
  EXPECT_TRUE(cl.bSetKLTime(L"130509123"));
  EXPECT_EQ(Champs(cl), "0000-01-01 13:05:09.123");
  EXPECT_FALSE(cl.bSetKLTime(L"130"));
  EXPECT_TRUE(cl.bSetKLDate(L"20240131"));
  EXPECT_EQ(Champs(cl), "2024-01-31 00:00:00.000");
  // A date needs exactly eight characters: seven and nine are both refused.
  EXPECT_FALSE(cl.bSetKLDate(L"2024013"));
  EXPECT_FALSE(cl.bSetKLDate(L"202401311"));
}

// The Min form fills what is missing with the first possible value. The Max form gives the first
// instant after the period, so an interval is tested with "less than": "202402" ends at
// 2024-03-01, and the carry may run through to the year.
TEST(CXTime, PeriodBounds) {
  struct Cas {
    bool bMax;
    const wchar_t* psz;
    bool bOk;
    const char* pszChamps;
  };
  // A lone digit is the tens digit of its field. "20241" therefore starts at month 10, and as an
  // end "2024021" covers days 10 to 19 and gives the 20th. "9999" has no end because the year
  // would need five digits, and an empty text has a start but no end.
  const Cas cas[] = {
      {false, L"2024", true, "2024-01-01 00:00:00.000"},
      {false, L"20241", true, "2024-10-01 00:00:00.000"},
      {false, L"2024013113", true, "2024-01-31 13:00:00.000"},
      {false, L"20240131 1305095", true, "2024-01-31 13:05:09.500"},
      {false, L"", true, "0000-01-01 00:00:00.000"},
      {true, L"2024", true, "2025-01-01 00:00:00.000"},
      {true, L"202402", true, "2024-03-01 00:00:00.000"},
      {true, L"20240229", true, "2024-03-01 00:00:00.000"},
      {true, L"20230228", true, "2023-03-01 00:00:00.000"},
      {true, L"2024013113", true, "2024-01-31 14:00:00.000"},
      {true, L"20240131 23", true, "2024-02-01 00:00:00.000"},
      {true, L"202412312359", true, "2025-01-01 00:00:00.000"},
      {true, L"20240", true, "2024-10-01 00:00:00.000"},
      {true, L"20240131235959999", true, "2024-02-01 00:00:00.000"},
      {true, L"2024021", true, "2024-02-20 00:00:00.000"},
      {true, L"9999", false, "0000-01-01 00:00:00.000"},
      {true, L"", false, "0000-01-01 00:00:00.000"},
      {true, L"202401312359599990", false, "0000-01-01 00:00:00.000"},  // 18 digits
      {true, L"2024-01", false, "0000-01-01 00:00:00.000"},
  };
  for (const Cas& c : cas) {
    CXTime cl(1999, 9, 9, 9, 9, 9);
    EXPECT_EQ(c.bMax ? cl.bSetKLDateTimeMax(c.psz, 1) : cl.bSetKLDateTimeMin(c.psz, 1), c.bOk) << c.psz;
    EXPECT_EQ(Champs(cl), c.pszChamps) << c.psz;
    if (c.bOk) {
      // The second argument of the call ends up as the daylight-saving flag.
      EXPECT_EQ(cl.nGetTimeTm()->tm_isdst, 1);
    }
  }
  struct CasHeure {
    const wchar_t* psz;
    bool bOk;
    const char* pszChamps;
  };
  // Without a date there is no next day to carry into, so "23" is refused, and so is "2", whose
  // end would be hour 30. "1" covers hours 10 to 19 and gives 20:00. In "12345" the 5 is the tens
  // of the seconds: 12:34:50 plus ten seconds is 12:35:00.
  const CasHeure casHeure[] = {
      {L"14", true, "0000-01-01 15:00:00.000"},       {L"1459", true, "0000-01-01 15:00:00.000"},
      {L"22", true, "0000-01-01 23:00:00.000"},       {L"23", false, "0000-01-01 00:00:00.000"},
      {L"2", false, "0000-01-01 00:00:00.000"},       {L"1", true, "0000-01-01 20:00:00.000"},
      {L"0959", true, "0000-01-01 10:00:00.000"},     {L"12345", true, "0000-01-01 12:35:00.000"},
      {L"123456789", true, "0000-01-01 12:34:56.790"}, {L"1234567890", false, "0000-01-01 00:00:00.000"},
      {L"", false, "0000-01-01 00:00:00.000"},
  };
  for (const CasHeure& c : casHeure) {
    CXTime cl(1999, 9, 9, 9, 9, 9);
    EXPECT_EQ(cl.bSetKLTimeMax(c.psz, 1), c.bOk) << c.psz;
    EXPECT_EQ(Champs(cl), c.pszChamps) << c.psz;
    if (c.bOk) {
      // Unlike the date forms, this one does not keep the 1 passed in: the flag ends at -1.
      EXPECT_EQ(cl.nGetTimeTm()->tm_isdst, -1);
    }
  }
  CXTime cl(1999, 9, 9, 9, 9, 9);
  EXPECT_TRUE(cl.bSetKLTimeMin(L"13", 0));  // later fields keep their values
  EXPECT_EQ(Champs(cl), "1999-09-09 13:09:09.000");
  // The lone digit is again the tens, so the hour becomes 10, and the date, minutes and seconds
  // stay as they were.
  EXPECT_TRUE(cl.bSetKLTimeMin(L"1", 0));
  EXPECT_EQ(Champs(cl), "1999-09-09 10:09:09.000");
}

}  // namespace
}  // namespace vj

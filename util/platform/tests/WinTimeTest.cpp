/*
 * Checks the conversions between file times, calendar records, time_t values and local time, then
 * the clocks and the times stored on files. File times count units of 100 ns from 1601, so one
 * second is 10000000 units. The conversions are tested against fixed values and by round trips,
 * and tests that depend on a time zone create a CFuseauTemporaire first. The file tests set times
 * by path and read them back through a descriptor open on the same file.
 */
#include "util/platform/WinTime.h"

#include "tests/support/FuseauTemporaire.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

namespace vj {
namespace {

bool operator==(const _SYSTEMTIME& a, const _SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

using test::CFuseauTemporaire;

TEST(WinTime, RecordLayouts) {
  _FILETIME ft = stU64VersFileTime(0x0123456789ABCDEFull);
  EXPECT_EQ(ft.dwLowDateTime, 0x89ABCDEFu);
  EXPECT_EQ(ft.dwHighDateTime, 0x01234567u);
  EXPECT_EQ(nFileTimeVersU64(ft), 0x0123456789ABCDEFull);
  // The day of the week is the third field, before the day of the month. The initialisers below
  // follow that order: {1970, 1, 4, 1, ...} is 1 January, weekday 4, with Sunday as 0.
  EXPECT_EQ(offsetof(_SYSTEMTIME, wDayOfWeek), 4u);
  EXPECT_EQ(offsetof(_SYSTEMTIME, wMilliseconds), 14u);
}

TEST(WinTime, KnownFileTimes) {
  struct Cas {
    u64 ft;
    _SYSTEMTIME st;
  };
  const Cas cas[] = {
      {116444736000000000ull, {1970, 1, 4, 1, 0, 0, 0, 0}},       // a Thursday
      {0, {1601, 1, 1, 1, 0, 0, 0, 0}},                           // a Monday
      {133485408001230000ull, {2024, 1, 1, 1, 0, 0, 0, 123}},     // a Monday
      {126227806599990000ull, {2000, 12, 0, 31, 23, 57, 39, 999}},
  };
  for (const Cas& c : cas) {
    const _FILETIME ft = stU64VersFileTime(c.ft);
    _SYSTEMTIME st{};
    ASSERT_EQ(FileTimeToSystemTime(&ft, &st), 1);
    EXPECT_TRUE(st == c.st) << c.ft << ": " << st.wYear << "-" << st.wMonth << "-" << st.wDay << " " << st.wHour
                            << ":" << st.wMinute << ":" << st.wSecond << "." << st.wMilliseconds << " dow "
                            << st.wDayOfWeek;
    // The weekday is derived from the date, so a wrong one on input must not change the result. No
    // case above has 6 as its real weekday.
    _SYSTEMTIME sansJour = c.st;
    sansJour.wDayOfWeek = 6;  // ignored
    _FILETIME retour{};
    ASSERT_EQ(SystemTimeToFileTime(&sansJour, &retour), 1);
    EXPECT_EQ(nFileTimeVersU64(retour), c.ft);
  }
}

TEST(WinTime, SystemTimeRoundTrip) {
  // The dates lie on both sides of 1970, one second past the signed 32-bit limit, and at the end
  // of February in 2100, which is not a leap year.
  const _SYSTEMTIME cas[] = {
      {1969, 12, 3, 31, 23, 59, 59, 500}, {2038, 1, 2, 19, 3, 14, 8, 1}, {2100, 2, 0, 28, 12, 0, 0, 0},
      {1999, 7, 4, 15, 6, 30, 45, 250},
  };
  for (const _SYSTEMTIME& st : cas) {
    _FILETIME ft{};
    ASSERT_EQ(SystemTimeToFileTime(&st, &ft), 1);
    _SYSTEMTIME retour{};
    ASSERT_EQ(FileTimeToSystemTime(&ft, &retour), 1);
    EXPECT_TRUE(retour == st) << st.wYear;
  }
  // The day before the file time epoch would need a negative count, so the conversion reports 0.
  const _SYSTEMTIME avant1601{1600, 12, 0, 31, 0, 0, 0, 0};
  _FILETIME ft{};
  EXPECT_EQ(SystemTimeToFileTime(&avant1601, &ft), 0);
}

TEST(WinTime, LocalFileTimeRoundTrip) {
  struct Cas {
    const char* tz;
    i64 decalageSecondes;  // local minus UTC at the times below
  };
  // In these zone strings the sign is the reverse of the offset: EST5 is five hours behind UTC and
  // JST-9 nine hours ahead.
  const Cas cas[] = {{"UTC0", 0}, {"EST5EDT,M3.2.0,M11.1.0", -5 * 3600}, {"JST-9", 9 * 3600}};
  // 2023-01-15 12:00:00.1234567 UTC: no daylight saving anywhere above.
  const u64 ft = 133182576001234567ull;
  for (const Cas& c : cas) {
    CFuseauTemporaire fuseau(c.tz);
    const _FILETIME utc = stU64VersFileTime(ft);
    _FILETIME local{};
    ASSERT_EQ(FileTimeToLocalFileTime(&utc, &local), 1);
    // The unsigned difference wraps when local time is behind UTC, and the cast turns it back into
    // a negative shift: -18000 s gives -180000000000 units.
    EXPECT_EQ(static_cast<i64>(nFileTimeVersU64(local) - ft), c.decalageSecondes * 10000000) << c.tz;
    _FILETIME retour{};
    ASSERT_EQ(LocalFileTimeToFileTime(&local, &retour), 1);
    // The round trip keeps the full 100 ns resolution, down to the final digits 4567, which a
    // passage through milliseconds would lose.
    EXPECT_EQ(nFileTimeVersU64(retour), ft) << c.tz;
  }
  CFuseauTemporaire ete("EST5EDT,M3.2.0,M11.1.0");
  // The same zone as above but in summer: the shift is four hours, so the offset must be the one
  // in force at the time converted.
  const _FILETIME juillet = stU64VersFileTime(133337664000000000ull);  // 2023-07-14 00:00 UTC
  _FILETIME local{};
  ASSERT_EQ(FileTimeToLocalFileTime(&juillet, &local), 1);
  EXPECT_EQ(static_cast<i64>(nFileTimeVersU64(local) - 133337664000000000ull), -4LL * 3600 * 10000000);
}

TEST(WinTime, TimeToFileTimeAndTime32) {
  _FILETIME ft{};
  TimeToFileTime(1, &ft);
  EXPECT_EQ(nFileTimeVersU64(ft), kFileTime1970 + 10000000);
  // A null output must be accepted; the test only requires the call to return.
  TimeToFileTime(0, nullptr);
  int t = 0;
  const int r = _time32(&t);
  EXPECT_EQ(r, t);
  EXPECT_GT(r, 1600000000);  // before 2038: the current time fits
  const int zero = 0;
  // The text and the broken-down time are local, so the zone is fixed before the epoch is
  // formatted.
  CFuseauTemporaire fuseau("UTC0");
  EXPECT_STREQ(_ctime32(&zero), "Thu Jan  1 00:00:00 1970\n");
  EXPECT_EQ(_localtime32(&zero)->tm_year, 70);
}

TEST(WinTime, TickCountIsMonotonic) {
  const u32 a = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const u32 b = GetTickCount();
  // The unsigned subtraction stays right if the 32-bit counter wraps between the two readings. The
  // lower bound is below the 20 ms slept to allow for a coarse tick.
  EXPECT_GE(static_cast<u32>(b - a), 15u);
  EXPECT_LT(static_cast<u32>(b - a), 1000u);
}

TEST(WinTime, WallClock) {
  _FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  const std::time_t maintenant = std::time(nullptr);
  const i64 secondes = static_cast<i64>((nFileTimeVersU64(ft) - kFileTime1970) / 10000000);
  // The two clocks are read one after the other, so a small difference is accepted.
  EXPECT_LE(std::abs(secondes - maintenant), 2);
  _SYSTEMTIME st{};
  GetSystemTime(&st);
  EXPECT_GE(st.wYear, 2023);
  EXPECT_LE(st.wMilliseconds, 999);
  CFuseauTemporaire fuseau("JST-9");
  _SYSTEMTIME local{};
  GetLocalTime(&local);
  // Adding 24 keeps the difference positive across midnight: 8 local and 23 UTC give 9. A result
  // of 10 is possible when the hour changes between the two readings.
  EXPECT_EQ((local.wHour + 24 - st.wHour) % 24 == 9 || (local.wHour + 24 - st.wHour) % 24 == 10, true);
}

TEST(WinTime, FileTimesOfAFile) {
  // mkstemp writes the final name into this array, so it cannot be a pointer to a literal.
  char modele[] = "/tmp/vjwintimeXXXXXX";
  const int fd = ::mkstemp(modele);
  ASSERT_GE(fd, 0);
  const std::wstring chemin(modele, modele + std::char_traits<char>::length(modele));
  _FILETIME acces{}, ecriture{};
  TimeToFileTime(1000000000, &acces);
  TimeToFileTime(1200000000, &ecriture);
  EXPECT_EQ(SetFileTime(chemin.c_str(), nullptr, &acces, &ecriture), 1);
  _FILETIME c{}, a{}, w{};
  ASSERT_EQ(GetFileTime(fd, &c, &a, &w), 1);
  EXPECT_EQ(nFileTimeVersU64(a), nFileTimeVersU64(acces));
  EXPECT_EQ(nFileTimeVersU64(w), nFileTimeVersU64(ecriture));
  // One time missing: kept from the file.
  _FILETIME autre{};
  TimeToFileTime(1300000000, &autre);
  EXPECT_EQ(SetFileTime(chemin.c_str(), nullptr, nullptr, &autre), 1);
  ASSERT_EQ(GetFileTime(fd, nullptr, &a, &w), 1);
  EXPECT_EQ(nFileTimeVersU64(a), nFileTimeVersU64(acces));
  EXPECT_EQ(nFileTimeVersU64(w), nFileTimeVersU64(autre));
  // With no time to set, the call still reports success.
  EXPECT_EQ(SetFileTime(chemin.c_str(), nullptr, nullptr, nullptr), 1);
  ::close(fd);
  ::unlink(modele);
  // The descriptor is closed by now, so reading its times must fail.
  EXPECT_EQ(GetFileTime(fd, &c, nullptr, nullptr), 0);
  EXPECT_EQ(SetFileTime(L"/nonexistent/dir/file", nullptr, &acces, nullptr), 0);
}

TEST(WinTime, SetFileTimeNamesTheFileInUTF8) {
  char modele[] = "/tmp/vjwintimeXXXXXX";
  ASSERT_NE(::mkdtemp(modele), nullptr);
  const std::string nomUtf8 = std::string(modele) + "/\xC3\xA9t\xC3\xA9\xE2\x82\xAC";
  const int fd = ::open(nomUtf8.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // The same name as nomUtf8, one wide character per code point. Only a correct UTF-8 conversion
  // reaches the file created above.
  const std::wstring chemin = std::wstring(modele, modele + std::char_traits<char>::length(modele)) + L"/\xE9t\xE9\x20AC";
  _FILETIME ecriture{};
  TimeToFileTime(1234567890, &ecriture);
  EXPECT_EQ(SetFileTime(chemin.c_str(), nullptr, nullptr, &ecriture), 1);
  struct stat etat {};
  ASSERT_EQ(::fstat(fd, &etat), 0);
  // Read through fstat rather than GetFileTime, so the check does not depend on the conversions
  // under test.
  EXPECT_EQ(etat.st_mtime, 1234567890);
  const std::wstring mauvais = std::wstring(modele, modele + std::char_traits<char>::length(modele)) + L"/\xD800";
  EXPECT_EQ(SetFileTime(mauvais.c_str(), nullptr, nullptr, &ecriture), 0);  // not a name the system can be given
  ::close(fd);
  ::unlink(nomUtf8.c_str());
  ::rmdir(modele);
}

}  // namespace
}  // namespace vj

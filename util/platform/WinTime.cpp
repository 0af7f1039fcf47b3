/*
 * Converts between three forms of time: a 64-bit count of 100-nanosecond intervals, records of
 * separate calendar fields, and the C library's seconds since 1970. Conversions that involve the
 * calendar split a file time into whole seconds and a sub-second part, send the seconds through
 * the C library, and join the two again with a range check. The clock functions feed the same
 * helpers from clock_gettime, and the file functions from fstat and utime. No state is kept here,
 * but the local-time functions depend on the process's time zone.
 */
#include "util/platform/WinTime.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <utime.h>

#include <cerrno>
#include <string>

#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

constexpr u64 kIntervallesParSeconde = 10000000;
constexpr u64 kIntervallesParMilliseconde = 10000;
// The division is exact and gives 11644473600 seconds. Because 1970 falls on a whole second of the
// 1601 count, the sub-second part of a file time is the same from either origin.
constexpr i64 kSecondes1601A1970 = static_cast<i64>(kFileTime1970 / kIntervallesParSeconde);

// Whole seconds since 1970 of a file time (rounded down), and its sub-second
// part in 100-nanosecond intervals.
i64 __nSecondes1970(u64 ft) { return static_cast<i64>(ft / kIntervallesParSeconde) - kSecondes1601A1970; }
// Belongs with the seconds above: these are rounded down before the origin is moved, so the
// fraction is added and never subtracted, even for times before 1970.
u64 __nFraction(u64 ft) { return ft % kIntervallesParSeconde; }

// A time of the C library as a file time; false when it lies before 1601.
bool __bVersFileTime(i64 secondes1970, u64 fraction, _FILETIME* ft) {
  // Must precede the cast below, which would turn a negative sum into a huge unsigned count.
  if (secondes1970 < -kSecondes1601A1970) return false;
  const u64 secondes1601 = static_cast<u64>(secondes1970 + kSecondes1601A1970);
  // Tests by division that seconds * 10000000 + fraction fits in 64 bits, as the product itself
  // would wrap unnoticed. On refusal *ft is not written.
  if (secondes1601 > (~u64{0} - fraction) / kIntervallesParSeconde) return false;
  *ft = stU64VersFileTime(secondes1601 * kIntervallesParSeconde + fraction);
  return true;
}

bool __bHorlogeMurale(timespec& ts) { return ::clock_gettime(CLOCK_REALTIME, &ts) == 0; }

}  // namespace

// Moves the origins to those of the C library: year 2024 becomes 124 and January (1) becomes 0.
// Fields are not checked for range here.
std::tm stTmDepuisSystemTime(const _SYSTEMTIME& st) {
  std::tm tm{};
  tm.tm_year = st.wYear - 1900;
  tm.tm_mon = st.wMonth - 1;
  tm.tm_mday = st.wDay;
  tm.tm_hour = st.wHour;
  tm.tm_min = st.wMinute;
  tm.tm_sec = st.wSecond;
  tm.tm_isdst = -1;
  return tm;
}

// Reverse of the shifts above: tm_year 124 and tm_mon 0 give 2024 and 1. The casts keep 16 bits,
// so the year has to lie within 0 to 65535.
void TmVersSystemTime(const std::tm& tm, u16 wMilli, _SYSTEMTIME* st) {
  st->wYear = static_cast<u16>(tm.tm_year + 1900);
  st->wMonth = static_cast<u16>(tm.tm_mon + 1);
  st->wDayOfWeek = static_cast<u16>(tm.tm_wday);
  st->wDay = static_cast<u16>(tm.tm_mday);
  st->wHour = static_cast<u16>(tm.tm_hour);
  st->wMinute = static_cast<u16>(tm.tm_min);
  st->wSecond = static_cast<u16>(tm.tm_sec);
  st->wMilliseconds = wMilli;
}

// timegm and mktime give -1 both for an error and for 1969-12-31 23:59:59:
// errno tells them apart.
bool bTimegm(std::tm tm, std::time_t& t) {
  // A successful call need not reset errno, so a value left by an earlier call would make a
  // genuine -1 look like a failure.
  errno = 0;
  t = ::timegm(&tm);
  return !(t == static_cast<std::time_t>(-1) && errno != 0);
}

bool bMktime(std::tm tm, std::time_t& t) {
  errno = 0;
  t = std::mktime(&tm);
  return !(t == static_cast<std::time_t>(-1) && errno != 0);
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
u64 nFileTimeVersU64(const _FILETIME& ft) { return (u64{ft.dwHighDateTime} << 32) | ft.dwLowDateTime; }

// The first cast keeps the low 32 bits. The 1970 constant, 0x019DB1DED53E8000, splits into low
// 0xD53E8000 and high 0x019DB1DE.
_FILETIME stU64VersFileTime(u64 n) { return _FILETIME{static_cast<u32>(n), static_cast<u32>(n >> 32)}; }

u32 GetTickCount() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Computed in 64 bits and cut to 32 only at the end, which gives the wrap: 5 s and 250000000 ns
  // read as 5250.
  return static_cast<u32>(static_cast<u64>(ts.tv_sec) * 1000u + static_cast<u64>(ts.tv_nsec) / 1000000u);
}

void GetSystemTimeAsFileTime(_FILETIME* ft) {
  timespec ts{};
  if (ft == nullptr || !__bHorlogeMurale(ts)) return;
  // Nanoseconds are first cut to microseconds, then scaled to intervals: 123456789 ns gives 123456
  // us, hence 1234560.
  __bVersFileTime(ts.tv_sec, static_cast<u64>(ts.tv_nsec / 1000) * 10, ft);
}

void GetSystemTime(_SYSTEMTIME* st) {
  timespec ts{};
  std::tm tm{};
  // The tests run in this order so that the clock is read before its seconds are broken down, and
  // st is written only once both have succeeded.
  if (st == nullptr || !__bHorlogeMurale(ts) || ::gmtime_r(&ts.tv_sec, &tm) == nullptr) return;
  TmVersSystemTime(tm, static_cast<u16>(ts.tv_nsec / 1000000), st);
}

void GetLocalTime(_SYSTEMTIME* st) {
  timespec ts{};
  std::tm tm{};
  if (st == nullptr || !__bHorlogeMurale(ts) || ::localtime_r(&ts.tv_sec, &tm) == nullptr) return;
  TmVersSystemTime(tm, static_cast<u16>(ts.tv_nsec / 1000000), st);
}

int SetLocalTime(const _SYSTEMTIME* st) {
  if (st == nullptr) return 0;
  // mktime normalises fields out of range, so 31 April is taken as 1 May rather than refused.
  std::tm tm = stTmDepuisSystemTime(*st);
  std::time_t t;
  if (!bMktime(tm, t)) return 0;
  const timeval tv{t, 0};
  return ::settimeofday(&tv, nullptr) == 0 ? 1 : 0;
}

// A negative t relies on unsigned wrap-around: -1 becomes 2^64 - 1, and after the product and the
// sum the count is 116444735990000000, one second before 1970.
void TimeToFileTime(long t, _FILETIME* ft) {
  if (ft == nullptr) return;
  *ft = stU64VersFileTime(static_cast<u64>(static_cast<i64>(t)) * kIntervallesParSeconde + kFileTime1970);
}

int GetFileTime(int fd, _FILETIME* creation, _FILETIME* access, _FILETIME* write) {
  struct stat etat {};
  // Comes before any record is written, so a failing descriptor leaves all three untouched.
  if (::fstat(fd, &etat) != 0) return 0;
  if (creation != nullptr) TimeToFileTime(etat.st_ctime, creation);
  if (access != nullptr) TimeToFileTime(etat.st_atime, access);
  if (write != nullptr) TimeToFileTime(etat.st_mtime, write);
  return 1;
}

int SetFileTime(const wchar_t* path, const _FILETIME*, const _FILETIME* access, const _FILETIME* write) {
  // With neither time to set, this succeeds without looking at the path, even a null one.
  if (access == nullptr && write == nullptr) return 1;
  std::string chemin;
  if (path == nullptr || !plateforme::bWideVersUTF8(path, chemin)) {
    errno = path == nullptr ? EINVAL : EILSEQ;
    return 0;
  }
  utimbuf temps{};
  // utime always writes both times, so the one that the caller left out is first filled with the
  // file's present value.
  if (access == nullptr || write == nullptr) {
    struct stat etat {};
    if (::lstat(chemin.c_str(), &etat) != 0) return 0;
    temps.actime = etat.st_atime;
    temps.modtime = etat.st_mtime;
  }
  if (access != nullptr) temps.actime = __nSecondes1970(nFileTimeVersU64(*access));
  if (write != nullptr) temps.modtime = __nSecondes1970(nFileTimeVersU64(*write));
  return ::utime(chemin.c_str(), &temps) == 0 ? 1 : 0;
}

int SystemTimeToFileTime(const _SYSTEMTIME* st, _FILETIME* ft) {
  if (st == nullptr || ft == nullptr) return 0;
  std::tm tm = stTmDepuisSystemTime(*st);
  std::time_t t;
  if (!bTimegm(tm, t)) return 0;
  // Milliseconds join as the sub-second part: 250 gives 2500000 intervals. A value of 1000 or more
  // simply carries into the seconds.
  return __bVersFileTime(t, u64{st->wMilliseconds} * kIntervallesParMilliseconde, ft) ? 1 : 0;
}

int FileTimeToSystemTime(const _FILETIME* ft, _SYSTEMTIME* st) {
  if (ft == nullptr || st == nullptr) return 0;
  const u64 n = nFileTimeVersU64(*ft);
  const std::time_t t = __nSecondes1970(n);
  std::tm tm{};
  if (::gmtime_r(&t, &tm) == nullptr) return 0;
  // Whole milliseconds since 1601, modulo 1000. A sub-second part of 2509999 intervals gives 250;
  // the remainder is dropped.
  TmVersSystemTime(tm, static_cast<u16>((n / kIntervallesParMilliseconde) % 1000), st);
  return 1;
}

int FileTimeToLocalFileTime(const _FILETIME* ft, _FILETIME* local) {
  if (ft == nullptr || local == nullptr) return 0;
  const u64 n = nFileTimeVersU64(*ft);
  const std::time_t t = __nSecondes1970(n);
  std::tm tm{};
  std::time_t tLocal;
  // Breaks the time down by the local rules, then reads those fields as if they were UTC. In a
  // zone two hours ahead, 12:00 UTC comes out as 14:00.
  if (::localtime_r(&t, &tm) == nullptr || !bTimegm(tm, tLocal)) return 0;
  return __bVersFileTime(tLocal, __nFraction(n), local) ? 1 : 0;
}

int LocalFileTimeToFileTime(const _FILETIME* local, _FILETIME* ft) {
  if (local == nullptr || ft == nullptr) return 0;
  const u64 n = nFileTimeVersU64(*local);
  const std::time_t tLocal = __nSecondes1970(n);
  std::tm tm{};
  std::time_t t;
  if (::gmtime_r(&tLocal, &tm) == nullptr) return 0;
  // gmtime_r has set this to 0, which would make mktime take the fields as standard time and shift
  // summer times by the daylight offset.
  tm.tm_isdst = -1;
  if (!bMktime(tm, t)) return 0;
  return __bVersFileTime(t, __nFraction(n), ft) ? 1 : 0;
}

int _time32(int* t) {
  const std::time_t maintenant = std::time(nullptr);
  // A failing time() gives -1, which the first test also turns into -1.
  const int resultat = (maintenant >= 0 && maintenant < 0x80000000LL) ? static_cast<int>(maintenant) : -1;
  if (t != nullptr) *t = resultat;
  return resultat;
}

char* _ctime32(const int* t) {
  if (t == nullptr) return nullptr;
  // Widened into a time_t of its own because ctime reads a whole time_t through its pointer, more
  // than an int holds where time_t has 64 bits.
  const std::time_t large = *t;
  return std::ctime(&large);
}

std::tm* _localtime32(const int* t) {
  if (t == nullptr) return nullptr;
  const std::time_t large = *t;
  return std::localtime(&large);
}

}  // namespace vj

// The Windows time records and the conversions between file times, broken-
// down times and the C library's time.
//
// A file time counts 100-nanosecond intervals since 1601-01-01 00:00 UTC; a
// local file time is the same count taken on the local wall clock as if it
// were UTC. Broken-down times are read and made with the C library's
// time-zone rules (TZ). GetTickCount runs on the monotonic clock, so that
// intervals measured with it survive changes of the system clock; the
// calendar functions read the wall clock.
//
// Results follow Windows: 1 (or true) on success, 0 when the C library
// cannot represent the time. Everything is re-entrant except _ctime32 and
// _localtime32, which return the C library's static results.
#pragma once

#include <ctime>

#include "util/platform/VJTypes.h"

namespace vj {

// Two u32 halves of the 64-bit count, low half first.
struct _FILETIME {
  u32 dwLowDateTime;
  u32 dwHighDateTime;
};

// Eight u16 fields in this order.
struct _SYSTEMTIME {
  u16 wYear;       // full year, e.g. 2024
  u16 wMonth;      // 1-12
  u16 wDayOfWeek;  // 0 = Sunday
  u16 wDay;        // 1-31
  u16 wHour;
  u16 wMinute;
  u16 wSecond;
  u16 wMilliseconds;
};

static_assert(sizeof(_FILETIME) == 8 && sizeof(_SYSTEMTIME) == 16, "Windows time records keep their sizes");

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01 (UTC).
constexpr u64 kFileTime1970 = 116444736000000000ull;

u64 nFileTimeVersU64(const _FILETIME& ft);
_FILETIME stU64VersFileTime(u64 n);

// The broken-down time of a record for the C library: the day of the week is
// not read, tm_isdst is -1 (the C library decides whether daylight saving
// applies).
std::tm stTmDepuisSystemTime(const _SYSTEMTIME& st);
// Every field of `tm`, the day of the week included, with the milliseconds
// given.
void TmVersSystemTime(const std::tm& tm, u16 wMilli, _SYSTEMTIME* st);
// mktime / timegm of a copy of `tm`; false only when the C library cannot
// represent the time (-1 is also 1969-12-31 23:59:59 UTC).
bool bMktime(std::tm tm, std::time_t& t);
bool bTimegm(std::tm tm, std::time_t& t);

// Milliseconds of the monotonic clock, modulo 2^32 (wraps about every 49.7
// days). Only differences between two readings mean something.
u32 GetTickCount();

// The wall clock as a file time, microsecond resolution.
void GetSystemTimeAsFileTime(_FILETIME* ft);
// The wall clock broken down in UTC / in local time. On a failing clock the
// record is left as it was.
void GetSystemTime(_SYSTEMTIME* st);
void GetLocalTime(_SYSTEMTIME* st);
// Sets the system clock from a local broken-down time (the day of the week
// and the milliseconds are ignored). Needs the right to set the clock.
int SetLocalTime(const _SYSTEMTIME* st);

// t seconds since 1970 as a file time; a null record is ignored.
void TimeToFileTime(long t, _FILETIME* ft);
// Times of an open descriptor, whole seconds: creation is the last status
// change. Null records are skipped. 0 when fstat fails.
int GetFileTime(int fd, _FILETIME* creation, _FILETIME* access, _FILETIME* write);
// Sets the access and modification times (whole seconds) of the file named
// by `path` (its name goes to the system in UTF-8); the creation time is
// ignored and a missing one of the other two is kept. 1 on success.
int SetFileTime(const wchar_t* path, const _FILETIME* creation, const _FILETIME* access, const _FILETIME* write);

// The broken-down time read as UTC (day of the week ignored).
int SystemTimeToFileTime(const _SYSTEMTIME* st, _FILETIME* ft);
// UTC broken down, with the day of the week.
int FileTimeToSystemTime(const _FILETIME* ft, _SYSTEMTIME* st);
// UTC file time to local file time and back (whole seconds go through the
// time-zone rules; the sub-second part is kept).
int FileTimeToLocalFileTime(const _FILETIME* ft, _FILETIME* local);
int LocalFileTimeToFileTime(const _FILETIME* local, _FILETIME* ft);

// time() when it is below 2^31, else -1; also stored through t when given.
int _time32(int* t);
// ctime / localtime of a 32-bit time (static results of the C library).
char* _ctime32(const int* t);
std::tm* _localtime32(const int* t);

}  // namespace vj

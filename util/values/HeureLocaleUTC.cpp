#include "util/values/HeureLocaleUTC.h"

#include <cerrno>
#include <ctime>

namespace vj {

bool bLocalVersUTC(const _SYSTEMTIME* local, _SYSTEMTIME* utc) {
  if (local == nullptr || utc == nullptr || local->wYear == 0 || local->wMonth == 0) return false;
  std::tm tm{};
  tm.tm_sec = local->wSecond;
  tm.tm_min = local->wMinute;
  tm.tm_hour = local->wHour;
  tm.tm_mday = local->wDay;
  tm.tm_mon = local->wMonth - 1;
  tm.tm_year = local->wYear - 1900;
  tm.tm_isdst = -1;  // the C library decides whether daylight saving applies
  // -1 is also 1969-12-31 23:59:59 UTC, a time the C library can represent:
  // only errno tells a failure apart.
  errno = 0;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) && errno != 0) return false;
  std::tm gmt{};
  if (::gmtime_r(&t, &gmt) == nullptr) return false;
  const u16 wMilli = local->wMilliseconds;  // `local` and `utc` may be the same record
  utc->wYear = static_cast<u16>(gmt.tm_year + 1900);
  utc->wMonth = static_cast<u16>(gmt.tm_mon + 1);
  utc->wDayOfWeek = static_cast<u16>(gmt.tm_wday);
  utc->wDay = static_cast<u16>(gmt.tm_mday);
  utc->wHour = static_cast<u16>(gmt.tm_hour);
  utc->wMinute = static_cast<u16>(gmt.tm_min);
  utc->wSecond = static_cast<u16>(gmt.tm_sec);
  utc->wMilliseconds = wMilli;
  return true;
}

bool bUTCVersLocal(const _SYSTEMTIME* utc, _SYSTEMTIME* local) {
  if (utc == nullptr || local == nullptr || utc->wYear == 0 || utc->wMonth == 0) return false;
  _FILETIME ft{};
  _FILETIME ftLocal{};
  return SystemTimeToFileTime(utc, &ft) != 0 && FileTimeToLocalFileTime(&ft, &ftLocal) != 0 &&
         FileTimeToSystemTime(&ftLocal, local) != 0;
}

}  // namespace vj

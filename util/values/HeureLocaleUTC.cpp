/*
 * Converts a broken-down time between local and UTC, going to UTC through time_t and gmtime_r and
 * back through file times.
 */
#include "util/values/HeureLocaleUTC.h"

#include <ctime>

namespace vj {

bool bLocalVersUTC(const _SYSTEMTIME* local, _SYSTEMTIME* utc) {
  if (local == nullptr || utc == nullptr || local->wYear == 0 || local->wMonth == 0) return false;
  std::time_t t;
  std::tm gmt{};
  // The order of the || matters: t has no value until bMktime has set it, and gmtime_r reads it.
  if (!bMktime(stTmDepuisSystemTime(*local), t) || ::gmtime_r(&t, &gmt) == nullptr) return false;
  TmVersSystemTime(gmt, local->wMilliseconds, utc);  // `local` and `utc` may be the same record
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

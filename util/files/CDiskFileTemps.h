// The broken-down time of the disk file and its conversions: file times
// (UTC), local broken-down times and the MS-DOS date and time words.
//
// _stXFILETIME always holds local time, seven u16 fields, no day of the week.
// These are class functions of CDiskFile, which derives from this class.
// They keep no state and are re-entrant.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/platform/WinTime.h"

namespace vj {

class CDiskFileTemps {
 public:
  struct _stXFILETIME {
    u16 wYear;
    u16 wMonth;  // 1-12
    u16 wDay;    // 1-31
    u16 wHour;
    u16 wMinute;
    u16 wSecond;
    u16 wMilliseconds;
  };

  // A UTC file time as local broken-down time, and back. False when the C
  // library cannot represent the time.
  static bool bFileTimeToSystemTime(const _FILETIME* ft, _stXFILETIME* st);
  static bool bSystemTimeToFileTime(const _stXFILETIME* st, _FILETIME* ft);
  // The MS-DOS date (high 16 bits: year - 1980 in bits 9-15, month in 5-8,
  // day in 0-4) and time (low 16 bits: hour in 11-15, minute in 5-10,
  // seconds / 2 in 0-4); milliseconds are dropped. False for a year outside
  // 1980-2107, which the date word cannot hold.
  static bool bSystemTimeToDosFileTime(const _stXFILETIME* st, unsigned* dos);
  // The reverse, milliseconds 0; true.
  static bool bDosFileTimeToSystemTime(unsigned dos, _stXFILETIME* st);
  // At the first field that differs (year first), b's value minus a's;
  // positive when a is earlier; 0 when equal.
  static int nCompareSystemTime(const _stXFILETIME* a, const _stXFILETIME* b);

  static _SYSTEMTIME __stVersSystemTime(const _stXFILETIME& st);
  static _stXFILETIME __stDepuisSystemTime(const _SYSTEMTIME& st);
};

static_assert(sizeof(CDiskFileTemps::_stXFILETIME) == 14, "seven u16 fields");

}  // namespace vj

// Conversion of a broken-down time between the local wall clock and UTC, for
// the whole system: the date-time value converts itself with these, and the
// broken-down time uses the first before it makes a file time.
//
// Both follow the C library's time-zone rules (TZ), so a local time inside a
// daylight-saving change is resolved by the C library (a skipped hour moves
// forward, a repeated one takes the library's choice). Neither keeps state;
// both are re-entrant.
#pragma once

#include "util/platform/WinTime.h"

namespace vj {

// True when `utc` holds the UTC time of the local time `local`: every field
// recomputed (the day of the week included), the milliseconds of `local`
// kept. False without asking the C library when the year or the month of
// `local` is 0, and false when the C library cannot represent the time; `utc`
// is then not defined. The day of the week of `local` is not read.
bool bLocalVersUTC(const _SYSTEMTIME* local, _SYSTEMTIME* utc);

// True when `local` holds the local time of the UTC time `utc`. False when the
// year or the month of `utc` is 0 or a conversion fails; `local` may then be
// partly written.
bool bUTCVersLocal(const _SYSTEMTIME* utc, _SYSTEMTIME* local);

}  // namespace vj

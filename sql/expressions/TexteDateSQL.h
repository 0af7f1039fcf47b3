// A date text as SQL statements write it, read as the language's date text.
//
// The language reads a text as a date or a date-time by its digits only
// (YYYYMMDD, then HHMMSSmmm), so that '2024-01-31' would be the 0th month
// of 2024. SQL writes a date with dashes, and its time after a blank or a
// T with colons:
//
//   YYYY-MM-DD                      '2024-01-31'
//   YYYY-MM-DD HH:MI                '2024-01-31 10:30'
//   YYYY-MM-DD HH:MI:SS             '2024-01-31T10:30:59'
//   YYYY-MM-DD HH:MI:SS.f...        '2024-01-31 10:30:59.5' (milliseconds
//                                   from the first three digits)
//
// with blanks allowed around the whole; the month, the day and the hour
// may be written with one digit ('2024-1-31', '2024-01-1', '2024-1-5 9:05'),
// as the same date with two: the minutes and seconds always take two. Such a text is rewritten into the
// digits the language reads: YYYYMMDD for a date alone, YYYYMMDDHHMMSSmmm
// with a time. A text of that shape that names no day or no time of day
// ('2024-02-30', '2024-13-01', '2023-02-29 25:00') is rewritten all the
// same: it is then the invalid date its digits are ('20240230'), which the
// language's conversion keeps as written and each reader takes as it takes
// such a date (DAYOFMONTH null, CAST the date as written, a comparison by
// its fields), not a date of other fields read from the dashes.
// Every place that turns a text into a date or a date-time for a statement
// (the date functions, CAST, the comparisons with a date or date-time item,
// the literals and parameters typed after one) rewrites it first.
#pragma once

#include "util/any/CAny.h"

namespace vj {

// When the value is a text of one of the forms above: it becomes its
// digits, a Unicode text staying Unicode and any other an ANSI string, and
// the answer is true. Any other value (a null, a number, a text of digits,
// a text of another shape, such as '2024-001-31' or '2024-01-31 10') is
// left as it is: false.
bool bTexteDateSQLEnChiffres(CAny* pclValeur);

}  // namespace vj

// eGetAggregatedType: the item type of a result that may come from values of
// either of two item types (the branches of CASE, the candidates of
// COALESCE, LEAST and GREATEST). 0 gives the other type, so that a merge of
// many types starts from 0. The merge is symmetric:
// - equal types: that type;
// - two integers: the widest (8-byte signed 25 when their signs differ and
//   neither is 8 bytes unsigned, the unsigned one when both are unsigned);
//   a boolean or an automatic identifier counts as the integer it holds;
// - an integer with a decimal: the decimal (41); with a currency: the
//   currency (17); any other numeric pair: the 8-byte real (7);
// - texts: Unicode (39) when either is Unicode, a memo (29, 40 for Unicode)
//   when either is a memo, else ANSI text (2); a date, time or date-time
//   with a text gives the text; two of those three give the date-time (34);
// - binaries and binary memos: the binary memo (30);
// - anything else (a number with a text among them): the text memo, Unicode
//   when either is Unicode.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

u32 eGetAggregatedType(u32 a, u32 b);

// The fixed size in bytes of a value of an item type (a memo's is its
// 8-byte reference); kTAILLE_VARIABLE for the types without one (texts,
// binaries, decimals...).
inline constexpr unsigned kTAILLE_VARIABLE = ~0u;
unsigned nQBTypeToSize(u32 e);

}  // namespace vj

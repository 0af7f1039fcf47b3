// The item type that holds the values of two item types (the branches of
// CASE, the candidates of COALESCE, LEAST and GREATEST), and the fixed byte
// size of an item type.
//
// gTabAggregatedType: 44 x 44 item type codes, row-major: the cell in row
// a, column b is the type that results from a value of type a (first)
// combined with a value of type b (second); 0 when there is none. The
// table is not symmetric (4 then 9 gives 9, 9 then 4 gives 5): callers
// pass the types in their order. It is built at compile time from the
// rules written in TypeAgrege.cpp, so that its 1,936 cells follow them.
#pragma once

#include <array>
#include <cstdint>

#include "util/platform/VJTypes.h"

namespace vj {

inline constexpr int kNB_TYPES_QB = 44;
extern const std::array<std::array<std::uint8_t, kNB_TYPES_QB>, kNB_TYPES_QB> gTabAggregatedType;

// REQUIRES: a and b are item types (0 to 43); no range check.
inline u32 eGetAggregatedType(u32 a, u32 b) { return gTabAggregatedType[a][b]; }

// The fixed size in bytes of a value of an item type (a memo counts as its
// 8-byte reference); kTAILLE_VARIABLE (-1) for the types without one
// (texts, dates and times kept as text, binaries, decimals, enumerations)
// and the codes that name no type.
inline constexpr int kTAILLE_VARIABLE = -1;
int nQBTypeToSize(u32 e);

}  // namespace vj

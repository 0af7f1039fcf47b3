// Fixed-width names used throughout the run-time, and the marker for the C
// entry points a deliverable exports.
//
// Every library is built with hidden symbols; only functions marked
// VJ_EXPORT (the module protocol, the host entry points) are visible to
// dlsym. Everything else lives in namespace vj, so that a function named like
// a C-library one never interposes on the C library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vj {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

static_assert(sizeof(wchar_t) == 4, "wide characters are 32-bit UTF-32 units");
static_assert(sizeof(void*) == 8, "the run-time is built for 64-bit systems");

}  // namespace vj

#define VJ_EXPORT extern "C" __attribute__((visibility("default")))

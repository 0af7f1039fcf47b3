// The Windows GUID record and the generation of time-based GUIDs.
//
// UuidCreate makes version-1 GUIDs: a 60-bit timestamp of 100-nanosecond
// intervals since 1582-10-15 taken from the wall clock, a 13-bit clock
// sequence and a 6-byte node. The node and the clock sequence come from the
// kernel's random source, once per process: a process made by fork draws
// its own at its first GUID, so that two processes never share them and
// GUIDs made in the same microsecond by different processes differ. Within
// a process, GUIDs made in the same microsecond take consecutive timestamps
// (up to ten, then the call waits for the clock to move), and a clock that
// goes back moves the clock sequence on.
//
// Byte order, as the GUIDs are stored: 0-3 the timestamp's bits 24-31,
// 16-23, 8-15, 0-7; 4-5 bits 40-47, 32-39; 6 bits 56-63 plus 0x10 (the
// version); 7 bits 48-55; 8 the clock sequence's high bits plus 0x80; 9 its
// low byte; 10-15 the node, whose first byte has bit 0x80 set.
//
// Thread-safe.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// 16 bytes in the layout of the Windows GUID, numbers little-endian.
struct _GUID {
  u32 Data1;
  u16 Data2;
  u16 Data3;
  u8 Data4[8];
};
static_assert(sizeof(_GUID) == 16, "a GUID is 16 bytes");

// What UuidCreate answers on the call that chose the node (a GUID was made).
constexpr int kRpcUuidLocalSeulement = 1824;
// What it answers when no node could be chosen (nothing made).
constexpr int kRpcUuidSansAdresse = 1739;

// Fills *pGuid. kRpcUuidLocalSeulement on the first call of a process, 0
// afterwards; kRpcUuidSansAdresse, with *pGuid zeroed, when the kernel's
// random source fails (no weaker source is used instead).
int UuidCreate(_GUID* pGuid);

// The 16 bytes compare equal.
bool IsEqualGUID(const _GUID& a, const _GUID& b);

}  // namespace vj

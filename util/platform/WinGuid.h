// The Windows GUID record and the time-based GUIDs of UuidCreate.
//
// A GUID is made from the wall clock (100-nanosecond intervals since
// 1582-10-15, with a counter for GUIDs made within one microsecond), a 13-bit
// clock sequence and a 6-byte node. Node and clock sequence are drawn from
// the kernel's random source once per process; the node has its multicast
// bit set, marking it as not a network address. The generator's state is
// process-wide and locked, so threads may make GUIDs at once.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// 16 bytes; the numbers in the machine's (little-endian) order.
struct _GUID {
  u32 Data1;
  u16 Data2;
  u16 Data3;
  u8 Data4[8];
};
static_assert(sizeof(_GUID) == 16);

// What UuidCreate answers on the call that chose the node.
constexpr int kRpcUuidLocalSeulement = 1824;

// Fills the 16 bytes, in this order: bits 24-31, 16-23, 8-15, 0-7, 40-47,
// 32-39 of the timestamp; its bits 56-63 with the version 0x10; bits 48-55;
// the clock sequence's high bits with 0x80, its low byte; the node.
// 1824 on the first call of the process, 0 afterwards.
int UuidCreate(_GUID* guid);

bool IsEqualGUID(const _GUID& a, const _GUID& b);

}  // namespace vj

// Leaves the stack below the caller's frame full of non-zero bytes, as any
// earlier call may, so that a read of memory never written shows in a test
// instead of finding the zeros of a fresh stack. Frames of several sizes, so
// that under the address sanitizer each size class of its own stack frames
// is dirtied too.
#pragma once

#include <cstddef>

namespace vj::test {

template <std::size_t N>
[[gnu::noinline]] void SalitPileDe() {
  volatile unsigned char aby[N];
  for (std::size_t i = 0; i < N; ++i) aby[i] = static_cast<unsigned char>(0xA5 ^ i);
}

inline void SalitPile() {
  SalitPileDe<64>();
  SalitPileDe<192>();
  SalitPileDe<448>();
  SalitPileDe<960>();
  SalitPileDe<1984>();
  SalitPileDe<4032>();
  SalitPileDe<8128>();
  SalitPileDe<16320>();
}

}  // namespace vj::test

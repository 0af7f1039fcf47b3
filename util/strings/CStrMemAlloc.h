// CStrMemAlloc: the string allocator that the virtual machine owns and hands
// to every library (IStrMemAlloc).
//
// Block layout (StrBlock.h): a 16-byte header {flags, count, capacity,
// length} then the characters, with room for a 32-bit zero after the
// capacity. The allocator keeps no words of its own in front of the header.
//
// Capacities: with flags bit 0 exactly the request; otherwise a request below
// 105 bytes gets 104, below 1001 gets 1000, larger ones twice the request.
// Growth of an existing block of capacity c by a shortfall d: d < c/10 gives
// c + c/5, d < c/5 gives c + c/2, d < c/2 gives 2c, else twice the request.
// Freed blocks of capacity 104 and 1000 are kept in two free lists of at
// most 20 blocks each.
//
// Thread-safe: the free lists sit behind one mutex; everything else touches
// only the caller's private block.
#pragma once

#include <atomic>
#include <mutex>

#include "include/IStrMemAlloc.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CStrMemAlloc final : public IStrMemAlloc {
 public:
  static constexpr u32 kVersion = 2;
  static constexpr u32 kPetiteCapacite = 104;
  static constexpr u32 kMoyenneCapacite = 1000;
  static constexpr int kMaxLibres = 20;

  CStrMemAlloc() = default;
  CStrMemAlloc(const CStrMemAlloc&) = delete;
  CStrMemAlloc& operator=(const CStrMemAlloc&) = delete;
  ~CStrMemAlloc();

  int vnGetVersionIStrMemAlloc() override;
  int vnAllocStrMem(unsigned char** pointer, unsigned long bytes) override;
  int vnReallocStrMem(unsigned char** pointer, unsigned long bytes) override;
  void vReleaseStrMem(unsigned char* characters) override;
  int vnAllocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) override;
  int vnReallocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) override;

  // The process's allocator, which the machine library makes at its start
  // (s_pclInit, made once) and hands to every library. s_Term at the last
  // library end frees its cached blocks; the object itself stays, so that a
  // string still alive when the process ends (a static one) is freed into
  // an allocator that exists.
  static CStrMemAlloc* s_pclInit();
  static void s_Term();
  static inline CStrMemAlloc* ms_pclAllocateur = nullptr;
  // Frees every cached block and empties both lists.
  void SupprimeTout();

  // Capacity given to a new block for a request (no existing block).
  static u64 s_nCapaciteNouveau(u64 bytes, unsigned int flags);
  // Capacity given when a block of capacity `c` must hold `bytes`.
  static u64 s_nCapaciteAgrandie(u64 c, u64 bytes, unsigned int flags);

  // Blocks waiting in the free lists (for tests and memory dumps).
  int nNbLibres(u32 capacity) const;
  // Blocks handed out and not released (for tests and memory dumps).
  int nNbBlocsUtilises() const noexcept { return m_nUtilises.load(std::memory_order_relaxed); }

 private:
  unsigned char* __pAlloueBloc(u64 capacity);   // header address, or null
  void __LibereBloc(unsigned char* header);

  mutable std::mutex m_mutex;
  unsigned char* m_tabPetits[kMaxLibres] = {};
  unsigned char* m_tabMoyens[kMaxLibres] = {};
  int m_nPetits = 0;
  int m_nMoyens = 0;
  std::atomic<int> m_nUtilises{0};
};

}  // namespace vj

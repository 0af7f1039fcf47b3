#include "util/platform/WinMemory.h"

#include <cstdlib>
#include <cstring>

namespace vj {

namespace {

// The size prefix of a heap block. The u32 size sits in the last four bytes
// of a 16-byte prefix so that the block handed out keeps malloc's alignment:
// callers store pointers and doubles in these blocks.
constexpr std::size_t kPrefixeTas = 16;
constexpr std::size_t kPositionTaille = kPrefixeTas - sizeof(u32);

unsigned char* __pDebutBloc(void* p) { return static_cast<unsigned char*>(p) - kPrefixeTas; }

void* __pRangeTaille(unsigned char* brut, u32 size) {
  std::memcpy(brut + kPositionTaille, &size, sizeof size);
  return brut + kPrefixeTas;
}

u32 __nTailleBloc(const void* p) {
  u32 size;
  std::memcpy(&size, static_cast<const unsigned char*>(p) - sizeof(u32), sizeof size);
  return size;
}

void* __pEchecTas(unsigned flags) {
  if (flags & HEAP_GENERATE_EXCEPTIONS) throw STATUS_NO_MEMORY;
  return nullptr;
}

}  // namespace

void* GlobalAlloc(unsigned flags, unsigned long size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr && (flags & GMEM_ZEROINIT)) std::memset(p, 0, size);
  return p;
}

void* GlobalReAlloc(void* p, unsigned long size, unsigned flags) {
  if (flags & GMEM_MODIFY) return p;
  // realloc(p, 0) would free p and return null, which a caller reads as a
  // failure that left p valid.
  void* q = std::realloc(p, size == 0 ? 1 : size);
  if (q != nullptr && (flags & GMEM_ZEROINIT)) std::memset(q, 0, size);
  return q;
}

void* GlobalFree(void* p) {
  std::free(p);
  return nullptr;
}

void* GlobalLock(void* p) { return p; }

int GlobalUnlock(void*) { return 1; }

void* HeapAlloc(void*, unsigned flags, unsigned size) {
  auto* brut = static_cast<unsigned char*>(std::malloc(kPrefixeTas + size));
  if (brut == nullptr) return __pEchecTas(flags);
  void* p = __pRangeTaille(brut, size);
  if (flags & HEAP_ZERO_MEMORY) std::memset(p, 0, size);
  return p;
}

void* HeapReAlloc(void* heap, unsigned flags, void* p, unsigned size) {
  if (p == nullptr) return HeapAlloc(heap, flags, size);
  const u32 ancienne = __nTailleBloc(p);
  auto* brut = static_cast<unsigned char*>(std::realloc(__pDebutBloc(p), kPrefixeTas + size));
  if (brut == nullptr) return __pEchecTas(flags);
  auto* q = static_cast<unsigned char*>(__pRangeTaille(brut, size));
  if ((flags & HEAP_ZERO_MEMORY) && size > ancienne) std::memset(q + ancienne, 0, size - ancienne);
  return q;
}

int HeapFree(void*, unsigned, void* p) {
  if (p != nullptr) std::free(__pDebutBloc(p));
  return 1;
}

void ZeroMemory(void* p, unsigned long n) {
  if (n != 0) std::memset(p, 0, n);
}

}  // namespace vj

/*
 * Resizes and compacts a raw byte block that stands for an array, with the item size handed in on
 * each call. The counts are written only after the resize has returned, so an allocation that
 * throws leaves the array as it was.
 */
#include "util/buffers/CSimpleArray.h"

#include <cstring>
#include <new>

#include "util/platform/XMalloc.h"

namespace vj {

namespace {

unsigned long nOctets(unsigned long s, unsigned int n) {
  unsigned long bytes = 0;
  if (__builtin_mul_overflow(s, static_cast<unsigned long>(n), &bytes)) throw std::bad_alloc();
  return bytes;
}

}  // namespace

__CSimpleArray::__CSimpleArray(unsigned long s, unsigned int n) { __xSetNumItems(s, n, false); }

__CSimpleArray::~__CSimpleArray() { XMALLOC_Del_(m_pItems); }

void __CSimpleArray::__xSetNumItems(unsigned long s, unsigned int n, bool bZero) {
  if (n == m_nCount && (n != 0 || m_pItems == nullptr)) return;
  if (n == 0) {
    __Delete(s);
    return;
  }
  m_pItems = XXMALLOC_pResize_(m_pItems, nOctets(s, n));
  if (bZero && n > m_nCount) {
    // m_nCount still holds the old count here: growing from 3 to 5 items of 8 bytes clears 16
    // bytes from offset 24.
    std::memset(static_cast<unsigned char*>(m_pItems) + nOctets(s, m_nCount), 0, nOctets(s, n - m_nCount));
  }
  m_nCount = n;
  m_nAlloc = n;
}

void __CSimpleArray::__Delete(unsigned long /*s*/) {
  XMALLOC_Del_(m_pItems);
  m_pItems = nullptr;
  m_nCount = 0;
  m_nAlloc = 0;
}

void __CSimpleArray::__Delete(unsigned long s, unsigned int i) {
  if (i >= m_nCount) return;
  if (m_nCount == 1) {
    __Delete(s);
    return;
  }
  unsigned char* base = static_cast<unsigned char*>(m_pItems);
  std::memmove(base + s * i, base + s * (i + 1), s * (m_nCount - i - 1));
  --m_nCount;
}

}  // namespace vj

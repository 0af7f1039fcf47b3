/*
 * Keeps one heap block whose size changes by replacing it: SetSize frees the old block before
 * taking the new one, and CopyBuffer steps around that when its source lies inside the block.
 */
#include "util/buffers/CSimpleBuffer.h"

#include <cstdlib>
#include <cstring>

#include "util/platform/XMalloc.h"

namespace vj {

CSimpleBuffer::CSimpleBuffer(unsigned long n) { SetSize(n); }

CSimpleBuffer::CSimpleBuffer(const void* p, unsigned long n) { CopyBuffer(p, n); }

CSimpleBuffer::CSimpleBuffer(const CSimpleBuffer* other) {
  if (other != nullptr) CopyBuffer(other->m_pData, other->m_nSize);
}

CSimpleBuffer::~CSimpleBuffer() { XMALLOC_Del_(m_pData); }

void CSimpleBuffer::SetSize(unsigned long n) {
  if (n == m_nSize) return;
  XMALLOC_Del_(m_pData);
  // Pointer and length are reset before the allocation, so that a throw leaves an empty buffer and
  // the destructor does not free the old block again.
  m_pData = nullptr;
  m_nSize = 0;
  if (n == 0) return;
  m_pData = XXMALLOC_pNew_(n);
  m_nSize = n;
}

void CSimpleBuffer::CopyBuffer(const void* p, unsigned long n) {
  // The source may be this buffer's own block, which SetSize would free.
  if (n != 0 && n != m_nSize && p != nullptr) {
    const unsigned char* src = static_cast<const unsigned char*>(p);
    const unsigned char* own = static_cast<const unsigned char*>(m_pData);
    if (own != nullptr && src >= own && src < own + m_nSize) {
      void* q = XXMALLOC_pNew_(n);
      std::memcpy(q, p, n);
      XMALLOC_Del_(m_pData);
      m_pData = q;
      m_nSize = n;
      return;
    }
  }
  SetSize(n);
  if (n != 0 && p != nullptr && p != m_pData) std::memmove(m_pData, p, n);
}

}  // namespace vj

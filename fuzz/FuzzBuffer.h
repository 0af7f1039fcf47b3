// Fills a serialisation buffer with a fuzz input for the readers that take
// their bytes from one, as a reader meets them in a stored record: either the
// buffer owns exactly the input (so a read past it is caught by the
// allocation's end), or the input is packed from a chosen byte on, so that
// reads cross the start of a coded part decoded on demand.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "util/buffers/CVJBuffer.h"

namespace vj::fuzz {

// pData/n: the buffer's bytes. bCode: pack from byte nPremier on (the whole
// input stays plain when nPremier >= n). The cursor ends at the start.
inline void RemplitBuffer(CVJBuffer& cl, const unsigned char* pData, std::size_t n, bool bCode,
                          std::size_t nPremier) {
  if (bCode) {
    if (nPremier > n) nPremier = n;
    if (n != 0) cl.Set(pData, static_cast<unsigned long>(n));
    if (nPremier < n) {
      cl.DefineFirstCodedByte(static_cast<unsigned long>(nPremier));
      cl.__CodeBuffer();
    }
    cl.SeekNoResize(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  } else {
    void* pCopie = n != 0 ? std::malloc(n) : nullptr;
    if (n != 0) std::memcpy(pCopie, pData, n);
    cl.GiveOwnershipMemory(pCopie, n);
  }
}

}  // namespace vj::fuzz

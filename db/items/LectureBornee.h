// Reads of the client/server and local forms that never trust the bytes:
// each read first checks what is left in the buffer and answers false when
// the form is shorter than it says.
#pragma once

#include <vector>

#include "util/buffers/CVJBuffer.h"

namespace vj {

template <typename T>
bool bLitBorne(CVJBuffer* p, T* pv) {
  if (p->dwGetReste() < sizeof(T)) return false;
  *p >> *pv;
  return true;
}

// n bytes into the vector (resized).
inline bool bLitOctetsBorne(CVJBuffer* p, u64 n, std::vector<u8>* pTab) {
  if (p->dwGetReste() < n) return false;
  pTab->resize(static_cast<std::size_t>(n));
  if (n != 0) p->Get(pTab->data(), static_cast<unsigned long>(n));
  return true;
}

}  // namespace vj

/*
 * Copies a given block of bytes into memory the object owns until Libere or its destruction; a
 * null or empty block allocates nothing.
 */
#include "vm/Source/CCapturePile.h"

#include <cstring>

namespace vj {

CCapturePile::CCapturePile(const unsigned char* pbyCapture, std::size_t n) {
  if (pbyCapture == nullptr || n == 0) return;
  m_pbyBuffer = new unsigned char[n];
  std::memcpy(m_pbyBuffer, pbyCapture, n);
  m_nTaille = n;
}

CCapturePile::~CCapturePile() { Libere(); }

void CCapturePile::Libere() noexcept {
  delete[] m_pbyBuffer;
  m_pbyBuffer = nullptr;
  m_nTaille = 0;
}

}  // namespace vj

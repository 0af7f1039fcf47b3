// CCapturePile: a capture of the call stack, owned bytes and their size.
// Destroying it frees the bytes and clears both.
#pragma once

#include <cstddef>

#include "include/ICapturePile.h"

namespace vj {

class CCapturePile final : public ICapturePile {
 public:
  CCapturePile() = default;
  // A copy of the n bytes given (none when n is 0 or the bytes are null).
  CCapturePile(const unsigned char* pbyCapture, std::size_t n);
  CCapturePile(const CCapturePile&) = delete;
  CCapturePile& operator=(const CCapturePile&) = delete;
  virtual ~CCapturePile();

  const unsigned char* vpbyGetBuffer() override { return m_pbyBuffer; }
  std::size_t vnGetTaille() override { return m_nTaille; }
  // Frees the bytes and clears the buffer and size.
  void Libere() noexcept;

 private:
  unsigned char* m_pbyBuffer = nullptr;
  std::size_t m_nTaille = 0;
};

}  // namespace vj

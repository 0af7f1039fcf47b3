// EffaceSecret: clears memory that held a key, a password or bytes derived
// from one, so that no copy outlives its use in freed heap blocks, dead
// stack frames or destroyed objects.
//
// A plain memset of memory that is not read again may be removed by the
// compiler; these stores are volatile and are followed by a compiler
// barrier, so they always happen. Use it before freeing or leaving memory
// that held a secret, and in the destructors of objects that keep one.
#pragma once

#include <cstddef>

namespace vj {

// REQUIRES: p designates n writable bytes (p may be null when n is 0).
inline void EffaceSecret(void* p, std::size_t n) noexcept {
  volatile unsigned char* q = static_cast<volatile unsigned char*>(p);
  while (n-- > 0) *q++ = 0;
  __asm__ volatile("" : : "r"(p) : "memory");
}

// Clears its bytes when the scope is left, exceptions included: for a key
// or a password copy on the stack of a function that may throw.
// REQUIRES: the bytes outlive the object.
class CEffaceSecretAuDepart {
 public:
  CEffaceSecretAuDepart(void* p, std::size_t n) noexcept : m_p(p), m_n(n) {}
  ~CEffaceSecretAuDepart() { EffaceSecret(m_p, m_n); }
  CEffaceSecretAuDepart(const CEffaceSecretAuDepart&) = delete;
  CEffaceSecretAuDepart& operator=(const CEffaceSecretAuDepart&) = delete;

 private:
  void* m_p;
  std::size_t m_n;
};

}  // namespace vj

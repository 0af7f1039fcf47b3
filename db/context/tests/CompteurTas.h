// The heap allocations of the running thread while a CCompteurTas lives,
// and the blocks it frees that still hold some bytes while a CGuetteurTas
// lives,
// for the tests that show a path allocates nothing (the operation skeleton
// runs once per record in loops). The engine's test executable replaces
// the global operator new to count them (CompteurTas.cpp); other threads
// are not counted.
//
//   { test::CCompteurTas c; ctx.bHErreur(&n, 2000); EXPECT_EQ(c.nAllocations(), 0); }
//   { test::CGuetteurTas g(secret, n); f(); EXPECT_EQ(g.nBlocs(), 0); }
#pragma once

#include <cstddef>

namespace vj::test {

class CCompteurTas {
 public:
  CCompteurTas();
  ~CCompteurTas();
  CCompteurTas(const CCompteurTas&) = delete;
  CCompteurTas& operator=(const CCompteurTas&) = delete;

  // Allocations made by this thread since the scope began.
  long nAllocations() const;
  // False when the executable's allocation functions are not the
  // counter's (ThreadSanitizer brings its own): every count stays at 0.
  static bool bCompte();

 private:
  long m_nDebut;
  bool m_bAvant;
};

// Blocks this thread frees through the executable's operator delete, while
// it lives, whose bytes hold the pattern (a secret left in clear in freed
// memory). Blocks given back by the C allocator directly are not seen.
// The pattern is the caller's and must outlive the watcher.
class CGuetteurTas {
 public:
  CGuetteurTas(const void* pMotif, std::size_t nMotif);
  ~CGuetteurTas();
  CGuetteurTas(const CGuetteurTas&) = delete;
  CGuetteurTas& operator=(const CGuetteurTas&) = delete;

  // Freed blocks that held the pattern since the scope began.
  long nBlocs() const;

 private:
  long m_nDebut;
  const void* m_pAvant;
  std::size_t m_nAvant;
};

}  // namespace vj::test

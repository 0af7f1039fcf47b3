// The heap allocations of the running thread while a CCompteurTas lives,
// for the tests that show a path allocates nothing (the operation skeleton
// runs once per record in loops). The engine's test executable replaces
// the global operator new to count them (CompteurTas.cpp); other threads
// are not counted.
//
//   { test::CCompteurTas c; ctx.bHErreur(&n, 2000); EXPECT_EQ(c.nAllocations(), 0); }
#pragma once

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

}  // namespace vj::test

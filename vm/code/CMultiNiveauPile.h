// CMultiNiveauPile: copies of stack slots kept aside to be pushed back later
// (the saved parameters of a delegate, a capture of stack values that a
// component keeps). The copies live in one malloc block; each holds its own
// references (prepared as values or objects), so the originals may go.
#pragma once

namespace vj {

class CSLevel;
class CVM;
class CXError;

class CMultiNiveauPile {
 public:
  CMultiNiveauPile() = default;
  ~CMultiNiveauPile() { Libere(); }
  CMultiNiveauPile(const CMultiNiveauPile&) = delete;
  CMultiNiveauPile& operator=(const CMultiNiveauPile&) = delete;

  // Copies the n slots from pclPremier (the originals stay as they are),
  // replacing what was kept: false with the error filled when a slot cannot
  // be prepared, nothing kept then. No slot allocates nothing.
  bool bRecupere(CSLevel* pclPremier, int n, CVM* pclVM, CXError* pclErreur);
  // Moves the kept slots to pclDestination (ownership moves) and frees the
  // block; how many.
  int nEmpile(CSLevel* pclDestination);
  // Copies of the kept slots at pclDestination (each with its own
  // references), the kept ones staying; how many.
  int nCopie(CSLevel* pclDestination) const;
  int nGetNb() const noexcept { return m_nNb; }
  // Purges the kept slots and frees the block.
  void Libere();

 private:
  CSLevel* m_pclNiveau = nullptr;  // malloc block of m_nNb slots
  int m_nNb = 0;
};

}  // namespace vj

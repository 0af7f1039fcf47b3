// CPourToutTableau: the FOR EACH iterator over an array, fixed (its
// elements in its owner's memory, described by the type) or dynamic (the
// array object, one reference held). It walks the elements in storage
// order, ascending when option bit 0x1 is set (as the associative arrays),
// else from the last; the key of the current element is its rank from 1.
// A dynamic array is looked at again at every step (its storage moves when
// it grows, its count changes when the loop body removes elements), under
// its own access check.
#pragma once

#include <cstddef>

#include "vm/objects/CPourToutConteneurBase.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/PoolsRecyclage.h"

namespace vj {

class CKLCommunArray;
class CObjetTableau;

class CPourToutTableau : public CPourToutTableauBase {
 public:
  // A dynamic array (one reference taken).
  CPourToutTableau(CVM* pclVM, const STInfoInitParcours& stInfo, CObjetTableau* pclTableau);
  ~CPourToutTableau() override;

  // Per-thread recycling of the iterators' memory (TRecyclage,
  // CRecyclageThread.h); a derived class has its own pool.
  static constexpr int kPOOL = recyclage::POOL_POUR_TOUT_TABLEAU;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CPourToutTableau>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CPourToutTableau>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CPourToutTableau>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CPourToutTableau>::Libere(p, n); }

  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

 protected:
  // A fixed array: its description and memory (CPourToutTableauFixe).
  CPourToutTableau(CVM* pclVM, const STInfoInitParcours& stInfo, const CKLCommunArray* pclDescription,
                   unsigned char* pbyMemoire);

 private:
  int __ePlace(int nRang, CVM* pclVM, CXError* pclErreur);

  const CKLCommunArray* m_pclDescription;
  CObjetTableau* m_pclTableau;
  unsigned char* m_pbyMemoire;
};

// The iterator over a fixed array: its elements lie in the memory of their
// owner (a variable or a slot, which outlives the loop), described by the
// array's type; no reference is held.
class CPourToutTableauFixe final : public CPourToutTableau {
 public:
  CPourToutTableauFixe(CVM* pclVM, const STInfoInitParcours& stInfo, const CKLCommunArray* pclDescription,
                       unsigned char* pbyMemoire)
      : CPourToutTableau(pclVM, stInfo, pclDescription, pbyMemoire) {}

  static constexpr int kPOOL = recyclage::POOL_POUR_TOUT_TABLEAU_FIXE;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CPourToutTableauFixe>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CPourToutTableauFixe>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CPourToutTableauFixe>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CPourToutTableauFixe>::Libere(p, n); }
};

}  // namespace vj

// CPourToutTableau: the FOR EACH iterator over an array, fixed (its
// elements in its owner's memory, described by the type) or dynamic (the
// array object, one reference held). It walks the elements in storage
// order, ascending when option bit 0x1 is set (as the associative arrays),
// else from the last; the key of the current element is its rank from 1.
// A dynamic array is looked at again at every step (its storage moves when
// it grows, its count changes when the loop body removes elements), under
// its own access check.
#pragma once

#include "vm/objects/CPourToutConteneurBase.h"

namespace vj {

class CKLCommunArray;
class CObjetTableau;

class CPourToutTableau final : public CPourToutTableauBase {
 public:
  // A fixed array: its description and memory (owned by the caller's
  // variable or slot, which outlives the loop).
  CPourToutTableau(CVM* pclVM, const STInfoInitParcours& stInfo, const CKLCommunArray* pclDescription,
                   unsigned char* pbyMemoire);
  // A dynamic array (one reference taken).
  CPourToutTableau(CVM* pclVM, const STInfoInitParcours& stInfo, CObjetTableau* pclTableau);
  ~CPourToutTableau() override;

  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

 private:
  int __ePlace(int nRang, CVM* pclVM, CXError* pclErreur);

  const CKLCommunArray* m_pclDescription;
  CObjetTableau* m_pclTableau;
  unsigned char* m_pbyMemoire;
};

}  // namespace vj

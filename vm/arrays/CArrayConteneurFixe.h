// CArrayConteneurFixe: the container face of a fixed array, whose elements
// lie in their owner's memory (a member, a variable), for the code that
// works on any container. It holds one reference on the array's description
// and the address of the owner's memory; it has no count of its own:
// vRelease destroys it, and its destruction gives back the description's
// reference.
//
//   vnGetNbElement_USC        the first size (-1 without dimension)
//   vclGetTypeElement_USC     the element type
//   vpclGetElement_USC        element n (0-based, one index): a temporary
//                             variable over it; 2303, 2329, 2304 otherwise
//   veModifieContenuCompat12_USC  a list copied into the elements (the
//                             others keep their values; a longer list is
//                             refused before anything is written)
//   veSupprimeTout_USC and the sorts   user error 2326: a fixed array
//                             neither shrinks nor moves its elements
// The other operations keep the generic answers (not offered).
#pragma once

#include "vm/arrays/CGeneriqueConteneur.h"

namespace vj {

class CArrayConteneurFixe final : public CGeneriqueConteneurModifiable, public CGeneriqueCollection {
 public:
  static constexpr u32 kVE_FAIT = 0;
  static constexpr u32 kVE_ECHEC = 0x80000001u;

  // One reference taken on the description. REQUIRES: the memory outlives
  // the container.
  CArrayConteneurFixe(CObjetTableau* pclDescription, unsigned char* pbyMemoire);
  CArrayConteneurFixe(const CArrayConteneurFixe&) = delete;
  CArrayConteneurFixe& operator=(const CArrayConteneurFixe&) = delete;
  ~CArrayConteneurFixe();
  void vRelease() { delete this; }

  int vnGetNbElement_USC() const override;
  CTypeCommun vclGetTypeElement_USC() override;
  CGeneriqueObjet* vpclGetElement_USC(int n, CVM* pclVM, CXError* pclErreur) override;
  u32 veModifieContenuCompat12_USC(const STTabAny& tab, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) override;
  u32 veTrieElementValeur_USC(bool, int, u32, CVM*, CXError* pclErreur) override;
  u32 veTrieMembre_USC(const wchar_t*, u32, CVM*, CXError* pclErreur) override;
  u32 veTrieProcedure_USC(CObjetProcedure*, CVM*, CXError* pclErreur) override;
  // Row sorts by criteria text (refused the same way).
  u32 veTrieLigne_USC(const wchar_t*, u32, CVM*, CXError* pclErreur) override;
  // No value object stands behind the face: the constructor that made it
  // owns it.
  CGeneriqueObjet* vpclGetObjetVue() override { return nullptr; }
  void vLibereVue() override { vRelease(); }

  CObjetTableau* pclGetDescription() const noexcept { return m_pclDescription; }
  unsigned char* pbyGetMemoire() const noexcept { return m_pbyMemoire; }

 private:
  CObjetTableau* m_pclDescription;
  unsigned char* m_pbyMemoire;
};

}  // namespace vj

// CKLVariable: the view of a value object that components hold (their
// variable interface is built on it). It points to the object and, while it
// carries its owning mark, holds one reference on it that its first release
// gives back. Its own count always changes atomically. Once cut off from the
// object (null pointer), the view answers that the value is not accessible.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CGeneriqueObjet;
class CVM;

class CKLVariable {
 public:
  CKLVariable(CGeneriqueObjet* pclObjet, CVM* pclVM, i32 nCompteur) noexcept
      : m_nRef(nCompteur), m_pclObjet(pclObjet), m_pclVM(pclVM) {}
  CKLVariable(const CKLVariable&) = delete;
  CKLVariable& operator=(const CKLVariable&) = delete;

  void vAddRef() noexcept;
  // One reference less. The first release of an owning view gives back its
  // reference on the object; the view goes at 0.
  void vRelease() noexcept;

  CGeneriqueObjet* pclGetObjet() const noexcept { return m_pclObjet; }
  CVM* pclGetVM() const noexcept { return m_pclVM; }
  bool bProprietaire() const noexcept { return m_bProprietaire; }
  bool bAccessible() const noexcept { return m_pclObjet != nullptr; }
  i32 nGetCompteur() const noexcept;

  // For the object: forgets the owning mark / the object.
  void _SetProprietaire(bool b) noexcept { m_bProprietaire = b; }
  void _CoupeObjet() noexcept { m_pclObjet = nullptr; }

 private:
  ~CKLVariable() = default;

  i32 m_nRef;
  CGeneriqueObjet* m_pclObjet;
  CVM* m_pclVM;
  bool m_bProprietaire = true;
};

}  // namespace vj

#include "vm/objects/CObjetBase.h"

#include <atomic>

#include "vm/types/CompteMT.h"

namespace vj {

// ---- CObjetAddRefRelease ------------------------------------------------------------

void CObjetAddRefRelease::vAddRef() { nAjouteCompteMT(m_nRef); }

void CObjetAddRefRelease::vRelease() {
  if (nRetireCompteMT(m_nRef) == 0) delete this;
}

i32 CObjetAddRefRelease::_nRetireReference() noexcept { return nRetireCompteMT(m_nRef); }

// ---- CObjetBase -------------------------------------------------------------------------------

CKLVariable* CObjetBase::vpclGetKLVariable(CVM* pclVM) {
  if (m_pclKLVariable == nullptr) {
    CVM* pclLie = vpclGetVM();
    m_pclKLVariable = new CKLVariable(this, pclLie != nullptr ? pclLie : pclVM, 1);
  }
  vAddRef();
  return m_pclKLVariable;
}

CKLVariable* CObjetBase::vpclGetKLVariableAutonome(CVM* pclVM) {
  // The owning mark stands for a reference: it is taken now, so that the
  // view's first release gives back one that was taken.
  vAddRef();
  return new CKLVariable(this, pclVM, 0);
}

void CObjetBase::_CoupeLien() {
  CKLVariable* pcl = m_pclKLVariable;
  if (pcl == nullptr) return;
  m_pclKLVariable = nullptr;
  const bool bRendObjet = pcl->bProprietaire() && pcl->pclGetObjet() == this;
  pcl->_SetProprietaire(false);
  pcl->_CoupeObjet();
  pcl->vRelease();  // the object's reference on the view
  if (bRendObjet) vRelease();
}

void CObjetBase::__LibereVue() {
  m_pclKLVariable->_SetProprietaire(false);
  m_pclKLVariable->_CoupeObjet();
  m_pclKLVariable->vRelease();
  m_pclKLVariable = nullptr;
}

}  // namespace vj

/*
 * Runs a browse through the context's engine interface: eHLitPremier saves the position and
 * starts, eHLitSuivant advances with the same handle, and bAnnuleParcours undoes both. A missing
 * engine interface gives 2 for reads.
 */
#include "vm/context/CParcoursFichierQB.h"

#include "vm/context/CContexteQB.h"
#include "vm/objects/CRubrique.h"

namespace vj {

CExecContexteQB* COperationFichierQB::_pclGetContexteExec() const {
  return m_pclContexte != nullptr ? m_pclContexte->vpclGetContexteExec() : nullptr;
}

int COperationFichierQB::eGetRubrique(const wchar_t* pszRubrique, CXPtr_vRelease<CRubrique>& clRubrique) {
  // The previous item is released first, so the holder is empty unless 0 is returned.
  clRubrique.Libere();
  if (m_pclContexte == nullptr) return 2;
  CRubrique* pclRubrique = nullptr;
  const int e = m_pclContexte->eGetRubrique(m_pszFichier, pszRubrique, &pclRubrique, m_pclVM, m_pclErreur);
  if (e == 0) clRubrique.Set(pclRubrique);
  return e;
}

CParcoursFichierQB::~CParcoursFichierQB() { bAnnuleParcours(); }

int CParcoursFichierQB::eHLitPremier() {
  CExecContexteQB* pcl = _pclGetContexteExec();
  if (pcl == nullptr) return 2;
  int nPosition = -1;
  if (!pcl->bHSauvePosition(&nPosition, m_pszFichier, m_pclVM, m_pclErreur)) return 2;
  // Recorded before the read, so that even a failed first read can be cancelled back to it.
  m_nPositionSauvee = nPosition;
  return pcl->veHLitPremier(true, &m_pParcours, m_pszFichier, m_pszRubrique, m_pclVM, m_pclErreur);
}

int CParcoursFichierQB::eHLitSuivant() {
  CExecContexteQB* pcl = _pclGetContexteExec();
  if (pcl == nullptr) return 2;
  return pcl->veHLitSuivant(true, &m_pParcours, m_pclVM, m_pclErreur);
}

bool CParcoursFichierQB::bAnnuleParcours() {
  if (m_pParcours == nullptr && m_nPositionSauvee == -1) return true;
  CExecContexteQB* pcl = _pclGetContexteExec();
  if (pcl == nullptr) return false;
  pcl->LibereContexteParcours(m_pParcours);
  const i32 nPosition = m_nPositionSauvee;
  // Cleared before the return to the position, so a later cancel, such as the destructor's, does
  // not move the file again.
  m_nPositionSauvee = -1;
  return nPosition == -1 || pcl->bHRetourPosition(nPosition, m_pclVM, m_pclErreur);
}

}  // namespace vj

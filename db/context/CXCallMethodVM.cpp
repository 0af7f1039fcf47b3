/*
 * Runs one procedure on a machine: parameters are pushed one at a time and counted, bCall runs the
 * procedure with that count, and the destructor cancels what is still counted before it releases
 * the machine.
 */
#include "db/context/CXCallMethodVM.h"

#include "include/IVM.h"

namespace vj {

CXCallMethodVM::CXCallMethodVM(IAppelMethode* piMethode, IVM* piVM, bool bEchecSansVM, bool bParametreOptionnel,
                               unsigned int nGenreAppel)
    : m_piMethode(piMethode), m_piVM(piVM), m_bEchecSansVM(bEchecSansVM), m_nGenreAppel(nGenreAppel) {
  if (m_piVM == nullptr) return;
  m_piVM->AddRef();
  if (bParametreOptionnel) m_piVM->ParamOptionnel();
}

CXCallMethodVM::~CXCallMethodVM() {
  if (m_piVM == nullptr) return;
  if (m_nParametres > 0) m_piVM->AnnuleExecution(m_nParametres);
  m_piVM->Release();
}

bool CXCallMethodVM::bPushParam(const CAny* pclValeur) {
  if (m_piVM == nullptr) return false;
  m_clErreur.RAZ();
  if (!m_piVM->bPushParam(pclValeur, &m_clErreur)) return false;
  ++m_nParametres;
  return true;
}

bool CXCallMethodVM::bCall(CAny* pclResultat) {
  if (m_piVM == nullptr) return !m_bEchecSansVM;
  if (pclResultat != nullptr) m_piVM->SetCAnyForReturnValue(pclResultat);
  m_clErreur.RAZ();
  if (m_nGenreAppel != 0) m_piVM->dwActionGenerique(kACTION_AVANT_APPEL, m_nGenreAppel);
  const bool b = m_piVM->bExecuteTraitement(m_piMethode, m_nParametres, &m_clErreur, 0);
  if (m_nGenreAppel != 0) m_piVM->dwActionGenerique(kACTION_APRES_APPEL, m_nGenreAppel);
  // The parameters count as consumed whether the run succeeded or not; with the count left as it
  // was, the destructor would cancel them after the run.
  m_nParametres = 0;
  return b && m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE;
}

}  // namespace vj

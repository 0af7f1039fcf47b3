/*
 * Gives a language thread its own database context in two steps: PrepareCopie only notes the
 * pointers, and bEffectueCopie later makes the copy, stores it in the thread's record and hands it
 * to the thread's machine if it has one.
 */
#include "vm/startup/CCopieContexteQB.h"

#include "vm/Source/CVM.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

void CCopieContexteQB::PrepareCopie(CThread* pclThread, CContexteExecution::CContexteThread* pstContexteThread,
                                    CContexteQB* pclSource, CopieContexteQB::EMode eMode) {
  m_pclThread = pclThread;
  m_pstContexteThread = pstContexteThread;
  m_pclSource = pclSource;
  m_eMode = eMode;
}

bool CCopieContexteQB::bEffectueCopie(CVM* pclAppelant, CXError* pclErreur) {
  // Without a record nothing could hold the copy: nothing to do either.
  if (m_pclThread == nullptr || m_pstContexteThread == nullptr) return true;
  CContexteQB* pclCopie = m_pclThread->pclCopieContexteQB(m_pclSource, m_eMode, pclAppelant, pclErreur);
  if (pclCopie == nullptr) return false;
  CContexteQB* pclAncien = nullptr;
  {
    CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueThread);
    pclAncien = m_pstContexteThread->pclContexteQB;
    m_pstContexteThread->pclContexteQB = pclCopie;
  }
  // The old context is released after the section has closed, so its release does not run under
  // the thread lock; the record already points to the copy.
  if (pclAncien != nullptr) pclAncien->vLibere(pclAppelant);
  if (CVM* pclVM = m_pclThread->m_pclVMPropre) pclVM->SetContexteQB(pclCopie->vpclGetContexteExec());
  return true;
}

}  // namespace vj

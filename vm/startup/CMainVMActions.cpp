// Main-thread actions of the main machine: posting an action to the
// user-interface object, the queue of actions that wait for the main
// thread, and the running of one queued action per wake-up.
#include <mutex>

#include "include/IInterfaceObjetIHM.h"
#include "vm/Source/CExecuteCrossThread.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CActionThreadPrincipal.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// A cross-thread request that no main thread will run: its caller, waiting
// on the request's signal, is released at once with a clear error.
void RefuseCrossThread(void* pParametre) {
  CExecuteCrossThread* pclRequete = CExecuteCrossThread::s_pclPrend(pParametre);
  if (pclRequete == nullptr) return;
  _CXErrorModule0 clErreur;
  clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SANS_THREAD_PRINCIPAL);
  pclRequete->SignaleErreurNonFatale(&clErreur);
  CExecuteCrossThread::s_Rend(pParametre);
}

}  // namespace

void CMainVM::DeclencheActionThreadPrincipal(CThread* pclThread, int nAction, void* pParametre) {
  // A null thread is the main thread only when there is no main thread object.
  const bool bDepuisThreadPrincipal = pclThread == m_pclThreadPrincipal;
  if (!bDepuisThreadPrincipal && m_piObjetIHM != nullptr) {
    m_piObjetIHM->vDeclencheActionThreadPrincipal(nAction, pParametre);
    return;
  }
  if (nAction == kACTION_CROSS_THREAD) RefuseCrossThread(pParametre);
}

void CMainVM::DeclencheActionThreadPrincipal(int nAction, void* pParametre) {
  DeclencheActionThreadPrincipal(nullptr, nAction, pParametre);
}

void CMainVM::DeclencheActionThreadPrincipal(CParallelTask* pclTache) {
  auto* pclAction = new CATP_TacheParalle(pclTache);
  {
    std::lock_guard<std::recursive_mutex> verrou(m_clMutexAction);
    m_clFileAction.Ajoute(pclAction);
    ++m_nNbAction;
  }
  if (m_piObjetIHM != nullptr) m_piObjetIHM->vDeclencheActionThreadPrincipal(kACTION_FILE, nullptr);
}

void CMainVM::TraiteActionThreadPrincipal(CVM* pclVM) {
  CActionThreadPrincipal* pclAction = nullptr;
  {
    std::lock_guard<std::recursive_mutex> verrou(m_clMutexAction);
    pclAction = m_clFileAction.pPrend();
    if (pclAction != nullptr) --m_nNbAction;
  }
  if (pclAction == nullptr) return;
  // Outside the lock: the action may post further actions.
  struct SDetruit {
    CActionThreadPrincipal* p;
    ~SDetruit() { delete p; }
  } clDetruit{pclAction};
  pclAction->vExecute(pclVM);
}

void CMainVM::__s_TimerActionThreadPrincipal(void*, unsigned int, std::uintptr_t, unsigned long) {
  if (gpclMainVM != nullptr) gpclMainVM->TraiteActionThreadPrincipal(nullptr);
}

std::size_t CMainVM::nGetNbActionThreadPrincipal() {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutexAction);
  return m_nNbAction;
}

void CMainVM::__VideActionThreadPrincipal() {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutexAction);
  while (CActionThreadPrincipal* p = m_clFileAction.pPrend()) delete p;
  m_nNbAction = 0;
}

}  // namespace vj

// The threads of an execution context: one record per thread that used it,
// with the thread's machine and database context. A thread's first database
// use copies its nearest ancestor's context; releases happen outside the
// thread section.
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

namespace {

// A record this thread took out, kept for its next one: a task's run makes
// its record in its machine's context and ends it at every task. Only the
// thread that took it out reuses it (the table never holds it meanwhile).
thread_local std::unique_ptr<CContexteExecution::CContexteThread> tl_pstRecordLibre;

}  // namespace

int CContexteExecution::__nChercheContexteThread_SansSC(CThread* pclThread) {
  for (std::size_t i = 0; i < m_tabContexteThread.size(); ++i) {
    if (m_tabContexteThread[i]->pclThread == pclThread) return static_cast<int>(i);
  }
  return -1;
}

CContexteExecution::CContexteThread* CContexteExecution::__pclChercheContexteThread_SansSC(CThread* pclThread) {
  const int i = __nChercheContexteThread_SansSC(pclThread);
  return i >= 0 ? m_tabContexteThread[static_cast<std::size_t>(i)].get() : nullptr;
}

CContexteQB* CContexteExecution::__piGetQBContext_SansSC(CThread* pclThread) {
  for (CThread* p = pclThread != nullptr ? pclThread->pclGetParent() : nullptr; p != nullptr; p = p->pclGetParent()) {
    CContexteThread* pst = __pclChercheContexteThread_SansSC(p);
    if (pst != nullptr && pst->pclContexteQB != nullptr) return pst->pclContexteQB;
  }
  return nullptr;
}

CContexteExecution::CContexteThread* CContexteExecution::pstNouveauThread_SansSC(CThread* pclThread, CVM* pclVM) {
  if (CContexteThread* pst = __pclChercheContexteThread_SansSC(pclThread)) return pst;
  std::unique_ptr<CContexteThread> pst =
      tl_pstRecordLibre != nullptr ? std::move(tl_pstRecordLibre) : std::make_unique<CContexteThread>();
  pst->pclThread = pclThread;
  pst->pclVM = pclVM;
  if (pclVM != nullptr) pclVM->AddRef();
  if (pclThread != nullptr) {
    pst->nLogIDThread = pclThread->nGetLogID();
    pclThread->AjouteRecordContexte_SansSC(1);
  }
  m_tabContexteThread.push_back(std::move(pst));
  m_nNbContexteThread.store(static_cast<i32>(m_tabContexteThread.size()), std::memory_order_release);
  return m_tabContexteThread.back().get();
}

CVM* CContexteExecution::pclGetMainVMThread(CThread* pclThread) {
  // The context's own machine serves the main thread (and a caller that
  // names no thread); a thread that already ran here keeps its record's.
  if (pclThread == nullptr || m_pclVMProjet == nullptr) return m_pclVMProjet;
  CVM* pclCree = nullptr;
  CVM* pclVM = nullptr;
  {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    if (CContexteThread* pst = __pclChercheContexteThread_SansSC(pclThread); pst != nullptr && pst->pclVM != nullptr) {
      return pst->pclVM;
    }
    if (gpclGlobalInfo != nullptr && pclThread == gpclGlobalInfo->m_pclThreadPrincipal) return m_pclVMProjet;
    // Any other thread gets its own machine, made from the context's, kept
    // in its record (which holds the one reference the thread's end gives
    // back).
    pclCree = m_pclVMProjet->pclCreeVMThread(pclThread);
    CContexteThread* pst = pstNouveauThread_SansSC(pclThread, nullptr);
    if (pst->pclVM == nullptr) {
      pst->pclVM = pclCree;
      pclCree = nullptr;
    }
    pclVM = pst->pclVM;
  }
  if (pclCree != nullptr) pclCree->Release();
  return pclVM;
}

void CContexteExecution::SetContexteQBPropre(CContexteQB* pcl) {
  if (pcl != nullptr) pcl->vAjouteReference();
  if (m_pclContexteQBPropre != nullptr) m_pclContexteQBPropre->vLibereReference(nullptr);
  m_pclContexteQBPropre = pcl;
}

CContexteQB* CContexteExecution::_vpclCreeContexteQB_SansSC(CContexteThread*, CXError*) { return nullptr; }

CContexteQB* CContexteExecution::pclGetContexteQBContexte(CThread* pclThread, CVM* pclVM, CXError* pclErreur) {
  {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    CContexteThread* pst = __pclChercheContexteThread_SansSC(pclThread);
    if (pst != nullptr) {
      if (pst->pclContexteQB != nullptr) return pst->pclContexteQB;
      // One the thread already uses here (an own set's); it becomes the
      // context's own too when the context has none.
      if (CContexteQB* pclUtilise = vpiUtiliseContexteQB_SansSC(pclThread, 1)) {
        pclUtilise->vAjouteReference();
        pst->pclContexteQB = pclUtilise;
        if (m_pclContexteQBPropre == nullptr) SetContexteQBPropre(pclUtilise);
        return pclUtilise;
      }
      // The nearest ancestor thread with a context gives a copy.
      if (CContexteQB* pclAncetre = __piGetQBContext_SansSC(pclThread)) {
        pst->pclContexteQB = pclThread->pclCopieContexteQB(
            pclAncetre, static_cast<CopieContexteQB::EMode>(pclThread->m_nModeCopieQB), pclVM, pclErreur);
        return pst->pclContexteQB;
      }
      pst->pclContexteQB = _vpiGetContexteQB_SansSC(pst, pclErreur);
      if (pst->pclContexteQB != nullptr) return pst->pclContexteQB;
    }
    if (m_pclContexteQBPropre != nullptr) return m_pclContexteQBPropre;
  }
  // The context's own, made outside the section (an engine opens its
  // files); threads that made one at the same time keep the first one
  // installed and give theirs back, so every thread is handed the one that
  // the context holds until its end.
  CContexteQB* pcl = _vpclCreeContexteQB_SansSC(nullptr, pclErreur);
  CContexteQB* pclPropre = nullptr;
  {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    if (pcl != nullptr && m_pclContexteQBPropre == nullptr) SetContexteQBPropre(pcl);
    pclPropre = m_pclContexteQBPropre;
  }
  if (pcl != nullptr) pcl->vLibereReference(nullptr);
  return pclPropre;
}

void CContexteExecution::__LibereContexteThread(CThread* pclThread, CVM* pclVM) {
  // A thread has one record here at most (pstNouveauThread_SansSC, the one
  // road that adds them, finds the thread's first under the same section):
  // it is taken out alone, without a table of those leaving.
  // A context without records has none of the thread's: the count is read
  // without the section. A record of this thread, added by the thread
  // itself or by a thread it is ordered after, was counted before that
  // order (the count is stored in the section that adds it), and only this
  // end or the context's own end takes it out; a record added by a thread
  // not so ordered may come before or after this end, with the section as
  // without it.
  if (m_nNbContexteThread.load(std::memory_order_acquire) == 0) return;
  std::unique_ptr<CContexteThread> pstSorti;
  {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    const int i = __nChercheContexteThread_SansSC(pclThread);
    if (i < 0) return;
    const auto it = m_tabContexteThread.begin() + i;
    if (pclVM != nullptr && (*it)->pclVM != pclVM) return;
    pstSorti = std::move(*it);
    m_tabContexteThread.erase(it);
    m_nNbContexteThread.store(static_cast<i32>(m_tabContexteThread.size()), std::memory_order_release);
    if (pclThread != nullptr && pstSorti->nLogIDThread == pclThread->nGetLogID()) pclThread->AjouteRecordContexte_SansSC(-1);
  }
  if (pstSorti->pclContexteQB != nullptr) pstSorti->pclContexteQB->vLibere(pstSorti->pclVM);
  if (pstSorti->pclVM != nullptr) pstSorti->pclVM->Release();
  if (tl_pstRecordLibre == nullptr) {
    *pstSorti = CContexteThread{};
    tl_pstRecordLibre = std::move(pstSorti);
  }
}

void CContexteExecution::__TransmetInformationREC(unsigned int nInformation, void* pValeur, signed char bRecursif) {
  if (bRecursif != 0) {
    for (int i = 0; i < nGetNbEnsemblePropre(); ++i) {
      CContexteExecution* pcl = pclGetEnsemblePropre(i)->pclGetContexte();
      if (pcl != nullptr && pcl != this) pcl->__TransmetInformationREC(nInformation, pValeur, bRecursif);
    }
  }
  if (nInformation == kINFORMATION_FIN_THREAD) __LibereContexteThread(static_cast<CThread*>(pValeur));
}

void CContexteExecution::_LibereContexteThread() {
  std::vector<std::unique_ptr<CContexteThread>> tabSortis;
  {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    tabSortis.swap(m_tabContexteThread);
    m_nNbContexteThread.store(0, std::memory_order_release);
  }
  for (auto& p : tabSortis) {
    if (p->pclContexteQB != nullptr) p->pclContexteQB->vLibere(p->pclVM);
    if (p->pclVM != nullptr) p->pclVM->Release();
  }
  if (m_pclContexteQBPropre != nullptr) m_pclContexteQBPropre->vLibereReference(nullptr);
  m_pclContexteQBPropre = nullptr;
}

}  // namespace vj

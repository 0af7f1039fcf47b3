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

// The post of this system thread's last task run, kept for its next one
// in the same context (a context's number tells it from a later one at
// the same address: the post is read only while its context is the one
// asked), and whether a run holds it now.
struct STPosteCourant {
  const CContexteExecution* pclContexte = nullptr;
  u64 nSerie = 0;
  CContexteExecution::CPosteThread* pclPoste = nullptr;
  bool bTenu = false;
};
thread_local STPosteCourant tl_stPoste;

}  // namespace

// A run's record out of the table. Its run's thread writes the record
// while the post is its own and unpublished, then publishes it (release);
// a reader under the section reads it after a sequentially consistent
// fence, and the run's end, having unpublished it by an exchange, waits
// for the section's holders to leave (AttendSortie) before it reads the
// record again (a holder may have given it a database context) and gives
// the post back: whoever read the old record has left. Another than the
// run takes the record out, under the section, by a compare-exchange after
// its copy, so that exactly one side ends what it holds.
struct alignas(64) CContexteExecution::CPosteThread {
  // The run's thread record while a run holds the post; null when free.
  std::atomic<CThread*> pclTenant{nullptr};
  // The record while it is published; null otherwise.
  std::atomic<CContexteThread*> pstRecord{nullptr};
  CContexteThread clRecord;
  CPosteThread* pclSuivant = nullptr;  // set before the push, then constant
};

int CContexteExecution::__nChercheContexteThread_SansSC(CThread* pclThread) {
  for (std::size_t i = 0; i < m_tabContexteThread.size(); ++i) {
    if (m_tabContexteThread[i]->pclThread == pclThread) return static_cast<int>(i);
  }
  return -1;
}

CContexteExecution::CContexteThread* CContexteExecution::__pclChercheContexteThread_SansSC(CThread* pclThread) {
  const int i = __nChercheContexteThread_SansSC(pclThread);
  if (i >= 0) return m_tabContexteThread[static_cast<std::size_t>(i)].get();
  CPosteThread* pcl = m_pclPostes.load(std::memory_order_acquire);
  if (pcl == nullptr) return nullptr;
  // Ordered after the section's taking, against a run's end that unpublishes
  // its record and then reads the section free (CPosteThread).
  std::atomic_thread_fence(std::memory_order_seq_cst);
  for (; pcl != nullptr; pcl = pcl->pclSuivant) {
    CContexteThread* pst = pcl->pstRecord.load(std::memory_order_acquire);
    if (pst != nullptr && pst->pclThread == pclThread) return pst;
  }
  return nullptr;
}

CContexteExecution::CPosteThread* CContexteExecution::__pclPrendPoste(CThread* pclThread) {
  STPosteCourant& st = tl_stPoste;
  CThread* pclLibre = nullptr;
  if (st.pclContexte == this && st.nSerie == m_nSerie &&
      st.pclPoste->pclTenant.compare_exchange_strong(pclLibre, pclThread, std::memory_order_acquire,
                                                     std::memory_order_relaxed)) {
    return st.pclPoste;
  }
  for (CPosteThread* pcl = m_pclPostes.load(std::memory_order_acquire); pcl != nullptr; pcl = pcl->pclSuivant) {
    pclLibre = nullptr;
    if (pcl->pclTenant.load(std::memory_order_relaxed) == nullptr &&
        pcl->pclTenant.compare_exchange_strong(pclLibre, pclThread, std::memory_order_acquire,
                                               std::memory_order_relaxed)) {
      return pcl;
    }
  }
  auto* pcl = new CPosteThread;
  pcl->pclTenant.store(pclThread, std::memory_order_relaxed);
  pcl->pclSuivant = m_pclPostes.load(std::memory_order_relaxed);
  while (!m_pclPostes.compare_exchange_weak(pcl->pclSuivant, pcl, std::memory_order_release,
                                            std::memory_order_relaxed)) {
  }
  return pcl;
}

CContexteExecution::CContexteThread* CContexteExecution::pstNouveauThreadTache(CThread* pclThread, CVM* pclVM) {
  STPosteCourant& st = tl_stPoste;
  if (pclThread == nullptr || pclVM == nullptr || st.bTenu || !bMTEnCours() ||
      pclThread->nGetNbRecordContexte() != 0) {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    return pstNouveauThread_SansSC(pclThread, pclVM);
  }
  CPosteThread* pcl = __pclPrendPoste(pclThread);
  CContexteThread& stRecord = pcl->clRecord;
  stRecord.pclThread = pclThread;
  stRecord.pclVM = pclVM;
  stRecord.pclContexteQB = nullptr;
  stRecord.nLogIDThread = pclThread->nGetLogID();
  pclVM->AddRef();
  pcl->pstRecord.store(&stRecord, std::memory_order_release);
  st = STPosteCourant{this, m_nSerie, pcl, true};
  return &stRecord;
}

void CContexteExecution::LibereThreadTache(CThread* pclThread, CVM* pclVM) {
  STPosteCourant& st = tl_stPoste;
  // The post's machine is read by its run alone (no other side writes it
  // once it is set): a run inside the run, with another machine, left its
  // record in the table.
  CPosteThread* pcl = st.bTenu && st.pclContexte == this && st.nSerie == m_nSerie ? st.pclPoste : nullptr;
  if (pcl == nullptr || pcl->pclTenant.load(std::memory_order_relaxed) != pclThread ||
      pcl->clRecord.pclVM != pclVM) {
    __LibereContexteThread(pclThread, pclVM);
    return;
  }
  CContexteThread* pst = pcl->pstRecord.exchange(nullptr, std::memory_order_seq_cst);
  CMainVM::ms_stSectionCritiqueThread.AttendSortie();
  CContexteThread stSorti{};
  if (pst != nullptr) stSorti = *pst;
  pcl->clRecord = CContexteThread{};
  pcl->pclTenant.store(nullptr, std::memory_order_release);
  st.bTenu = false;
  if (stSorti.pclContexteQB != nullptr) stSorti.pclContexteQB->vLibere(stSorti.pclVM);
  if (stSorti.pclVM != nullptr) stSorti.pclVM->Release();
}

bool CContexteExecution::__s_bRetirePoste(CPosteThread* pcl, CContexteThread& stSortie) {
  CContexteThread* pst = pcl->pstRecord.load(std::memory_order_acquire);
  if (pst == nullptr) return false;
  stSortie = *pst;
  // Copied before the exchange, which orders the copy before the run's
  // end that finds the record gone.
  return pcl->pstRecord.compare_exchange_strong(pst, nullptr, std::memory_order_acq_rel, std::memory_order_relaxed);
}

void CContexteExecution::__LiberePostes() {
  CPosteThread* pcl = m_pclPostes.exchange(nullptr, std::memory_order_acquire);
  while (pcl != nullptr) {
    CPosteThread* pclSuivant = pcl->pclSuivant;
    delete pcl;
    pcl = pclSuivant;
  }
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
  // road that adds them to the table, finds the thread's first under the
  // same section, a post's among them; a run takes a post only without a
  // record counted): it is taken out alone, without a table of those
  // leaving.
  // A context without records has none of the thread's: the table's count
  // and the posts' holders are read without the section (a post holds a
  // record of its holder's alone, published after the holder is stored
  // and unpublished before it is cleared). A record of this thread, added
  // by the thread itself or by a thread it is ordered after, was counted
  // (or its post held) before that order, and only this end, its run's end
  // or the context's own end takes it out; a record added by a thread not
  // so ordered may come before or after this end, with the section as
  // without it.
  if (m_nNbContexteThread.load(std::memory_order_acquire) == 0) {
    CPosteThread* pcl = m_pclPostes.load(std::memory_order_acquire);
    while (pcl != nullptr && pcl->pclTenant.load(std::memory_order_acquire) != pclThread) pcl = pcl->pclSuivant;
    if (pcl == nullptr) return;
  }
  std::unique_ptr<CContexteThread> pstSorti;
  CContexteThread stPoste{};
  {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    const int i = __nChercheContexteThread_SansSC(pclThread);
    if (i >= 0) {
      const auto it = m_tabContexteThread.begin() + i;
      if (pclVM != nullptr && (*it)->pclVM != pclVM) return;
      pstSorti = std::move(*it);
      m_tabContexteThread.erase(it);
      m_nNbContexteThread.store(static_cast<i32>(m_tabContexteThread.size()), std::memory_order_release);
      if (pclThread != nullptr && pstSorti->nLogIDThread == pclThread->nGetLogID()) {
        pclThread->AjouteRecordContexte_SansSC(-1);
      }
    } else {
      // A run's record in its post (another's run: this thread's own end
      // there, or a run inside it naming the same machine).
      CPosteThread* pclPoste = m_pclPostes.load(std::memory_order_acquire);
      if (pclPoste == nullptr) return;
      std::atomic_thread_fence(std::memory_order_seq_cst);  // as a look-up's
      for (; pclPoste != nullptr; pclPoste = pclPoste->pclSuivant) {
        const CContexteThread* pst = pclPoste->pstRecord.load(std::memory_order_acquire);
        if (pst != nullptr && pst->pclThread == pclThread) break;
      }
      if (pclPoste == nullptr || (pclVM != nullptr && pclPoste->clRecord.pclVM != pclVM)) return;
      if (!__s_bRetirePoste(pclPoste, stPoste)) return;
    }
  }
  if (pstSorti == nullptr) {
    if (stPoste.pclContexteQB != nullptr) stPoste.pclContexteQB->vLibere(stPoste.pclVM);
    if (stPoste.pclVM != nullptr) stPoste.pclVM->Release();
    return;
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
  std::vector<CContexteThread> tabPostes;
  {
    CSectionSiMT cl(CMainVM::ms_stSectionCritiqueThread);
    tabSortis.swap(m_tabContexteThread);
    m_nNbContexteThread.store(0, std::memory_order_release);
    // The runs still going find their record gone at their end, as a
    // table's record they made would be.
    for (CPosteThread* pcl = m_pclPostes.load(std::memory_order_acquire); pcl != nullptr; pcl = pcl->pclSuivant) {
      CContexteThread st{};
      if (__s_bRetirePoste(pcl, st)) tabPostes.push_back(st);
    }
  }
  for (auto& p : tabSortis) {
    if (p->pclContexteQB != nullptr) p->pclContexteQB->vLibere(p->pclVM);
    if (p->pclVM != nullptr) p->pclVM->Release();
  }
  for (const CContexteThread& st : tabPostes) {
    if (st.pclContexteQB != nullptr) st.pclContexteQB->vLibere(st.pclVM);
    if (st.pclVM != nullptr) st.pclVM->Release();
  }
  if (m_pclContexteQBPropre != nullptr) m_pclContexteQBPropre->vLibereReference(nullptr);
  m_pclContexteQBPropre = nullptr;
}

}  // namespace vj

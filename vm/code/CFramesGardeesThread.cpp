#include "vm/code/CFramesGardeesThread.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <thread>

#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeExecNouvelle.h"
#include "vm/code/CCodeTraitement.h"

namespace vj {

namespace {

// The list of every thread's cache, for the treatments' ends. (Never
// destroyed: the main thread's cache leaves it at the process's exit, after
// the statics' destructors may have run.)
constinit CFramesGardeesThread* gpclPremierCache = nullptr;

std::mutex& clVerrouCaches() {
  static std::mutex* const s_pcl = new std::mutex;
  return *s_pcl;
}

constinit thread_local CFramesGardeesThread* tpclCache = nullptr;
// Set by the thread's end: a frame given back after it (by another
// thread-local's end) makes no cache that no end would empty.
constinit thread_local bool tbThreadFini = false;

}  // namespace

// Its destructor, the thread's end, empties the thread's cache. (Apart from
// the cache, whose access stays a plain thread-local read: a thread-local
// with a destructor is reached through its initialisation check.)
struct STFinThreadFrames {
  bool bArme = false;
  ~STFinThreadFrames() {
    tbThreadFini = true;
    if (bArme) CFramesGardeesThread::s_VideThread();
  }
};

namespace {
thread_local STFinThreadFrames tstFin;
}  // namespace

void CFramesGardeesThread::__Verrouille() noexcept {
  // Held by its own thread for a few instructions, by another only at a
  // treatment's end: a wait is short and rare.
  int n = 0;
  while (m_bVerrou.test_and_set(std::memory_order_acquire)) {
    if (++n > 64) std::this_thread::yield();
  }
}

CFramesGardeesThread* CFramesGardeesThread::__s_pclThread() noexcept {
  if (tpclCache != nullptr) [[likely]] return tpclCache;
  if (tbThreadFini) return nullptr;
  auto* pcl = new (std::nothrow) CFramesGardeesThread;
  if (pcl == nullptr) return nullptr;
  {
    const std::lock_guard<std::mutex> clVerrou(clVerrouCaches());
    pcl->m_pclSuivant = gpclPremierCache;
    if (gpclPremierCache != nullptr) gpclPremierCache->m_pclPrecedent = pcl;
    gpclPremierCache = pcl;
  }
  tpclCache = pcl;
  tstFin.bArme = true;
  return pcl;
}

void CFramesGardeesThread::__s_RendAuTraitement(CCodeTraitement* pclTraitement, CCodeExec* pclFrame,
                                                CCodeExec** ppclADetruire) noexcept {
  {
    codeexec::CVerrouFramesLibres clVerrou(pclTraitement, true);
    const u32 nNb = pclTraitement->m_nNbFramesLibres.load(std::memory_order_relaxed);
    if (nNb < pclTraitement->m_nMaxFramesLibres.load(std::memory_order_relaxed)) {
      pclFrame->m_pclFrameLibreSuivante = static_cast<CCodeExec*>(pclTraitement->m_pFramesLibres);
      pclTraitement->m_pFramesLibres = pclFrame;
      pclTraitement->m_nNbFramesLibres.store(nNb + 1, std::memory_order_relaxed);
      return;
    }
  }
  void* pvAttendu = pclFrame;
  pclTraitement->m_pclDerniereFrame.compare_exchange_strong(pvAttendu, nullptr, std::memory_order_relaxed);
  pclFrame->m_pclTraitement = nullptr;
  pclFrame->m_pclFrameLibreSuivante = *ppclADetruire;
  *ppclADetruire = pclFrame;
}

void CFramesGardeesThread::__s_DetruitChaine(CCodeExec* pclFrame) noexcept {
  while (pclFrame != nullptr) {
    CCodeExec* pclSuivante = pclFrame->m_pclFrameLibreSuivante;
    delete pclFrame;
    pclFrame = pclSuivante;
  }
}

CCodeExec* CFramesGardeesThread::s_pclPrend(CCodeTraitement* pclTraitement) noexcept {
  CFramesGardeesThread* pcl = tpclCache;
  if (pcl == nullptr) return nullptr;
  CCodeExec* pclFrame = nullptr;
  pcl->__Verrouille();
  for (int i = pcl->m_nNb - 1; i >= 0; --i) {
    if (pcl->m_tabPlace[i].pclTraitement != pclTraitement) continue;
    pclFrame = pcl->m_tabPlace[i].pclFrame;
    // (The places stay in the order of their give-backs: the oldest first.)
    std::copy(pcl->m_tabPlace + i + 1, pcl->m_tabPlace + pcl->m_nNb, pcl->m_tabPlace + i);
    --pcl->m_nNb;
    break;
  }
  pcl->__Deverrouille();
  return pclFrame;
}

bool CFramesGardeesThread::s_bGarde(CCodeTraitement* pclTraitement, CCodeExec* pclFrame, u32 nMax) noexcept {
  CFramesGardeesThread* pcl = __s_pclThread();
  if (pcl == nullptr) return false;
  // (Its end then looks in the caches; read there after the last reference
  // went, which this thread's give-back of its own comes before.)
  if (!pclTraitement->m_bFramesDansThreads.load(std::memory_order_relaxed)) {
    pclTraitement->m_bFramesDansThreads.store(true, std::memory_order_relaxed);
  }
  CCodeExec* pclADetruire = nullptr;
  pcl->__Verrouille();
  // (Fewer places taken than the cap, the common case, need no count.)
  if (static_cast<u32>(pcl->m_nNb) >= nMax) {
    u32 nDuTraitement = 0;
    for (int i = 0; i < pcl->m_nNb; ++i) nDuTraitement += pcl->m_tabPlace[i].pclTraitement == pclTraitement ? 1 : 0;
    if (nDuTraitement >= nMax) {
      pcl->__Deverrouille();
      return false;
    }
  }
  if (pcl->m_nNb == kNB_PLACES) {
    // The oldest place's frame goes back to its treatment, alive while the
    // flag is held.
    const STPlace st = pcl->m_tabPlace[0];
    std::copy(pcl->m_tabPlace + 1, pcl->m_tabPlace + kNB_PLACES, pcl->m_tabPlace);
    --pcl->m_nNb;
    __s_RendAuTraitement(st.pclTraitement, st.pclFrame, &pclADetruire);
  }
  pcl->m_tabPlace[pcl->m_nNb++] = STPlace{pclTraitement, pclFrame};
  pcl->__Deverrouille();
  __s_DetruitChaine(pclADetruire);
  return true;
}

CCodeExec* CFramesGardeesThread::s_pclRetireTraitement(CCodeTraitement* pclTraitement) noexcept {
  CCodeExec* pclChaine = nullptr;
  const std::lock_guard<std::mutex> clVerrouListe(clVerrouCaches());
  for (CFramesGardeesThread* pcl = gpclPremierCache; pcl != nullptr; pcl = pcl->m_pclSuivant) {
    pcl->__Verrouille();
    int nGarde = 0;
    for (int i = 0; i < pcl->m_nNb; ++i) {
      const STPlace st = pcl->m_tabPlace[i];
      if (st.pclTraitement == pclTraitement) {
        st.pclFrame->m_pclFrameLibreSuivante = pclChaine;
        pclChaine = st.pclFrame;
      } else {
        pcl->m_tabPlace[nGarde++] = st;
      }
    }
    pcl->m_nNb = nGarde;
    pcl->__Deverrouille();
  }
  return pclChaine;
}

void CFramesGardeesThread::s_VideThread() noexcept {
  CFramesGardeesThread* pcl = tpclCache;
  if (pcl == nullptr) return;
  CCodeExec* pclADetruire = nullptr;
  {
    // (Under the list's mutex: a treatment whose end is under way waits
    // for it, so each one named below is alive.)
    const std::lock_guard<std::mutex> clVerrouListe(clVerrouCaches());
    if (pcl->m_pclPrecedent != nullptr) {
      pcl->m_pclPrecedent->m_pclSuivant = pcl->m_pclSuivant;
    } else {
      gpclPremierCache = pcl->m_pclSuivant;
    }
    if (pcl->m_pclSuivant != nullptr) pcl->m_pclSuivant->m_pclPrecedent = pcl->m_pclPrecedent;
    pcl->__Verrouille();
    for (int i = 0; i < pcl->m_nNb; ++i) {
      __s_RendAuTraitement(pcl->m_tabPlace[i].pclTraitement, pcl->m_tabPlace[i].pclFrame, &pclADetruire);
    }
    pcl->m_nNb = 0;
    pcl->__Deverrouille();
  }
  tpclCache = nullptr;
  delete pcl;
  __s_DetruitChaine(pclADetruire);
}

int CFramesGardeesThread::s_nNbFramesThread(const CCodeTraitement* pclTraitement) noexcept {
  CFramesGardeesThread* pcl = tpclCache;
  if (pcl == nullptr) return 0;
  int n = 0;
  pcl->__Verrouille();
  for (int i = 0; i < pcl->m_nNb; ++i) n += pcl->m_tabPlace[i].pclTraitement == pclTraitement ? 1 : 0;
  pcl->__Deverrouille();
  return n;
}

}  // namespace vj

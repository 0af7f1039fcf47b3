// The fill of an access's memory table by another thread: the filling side
// marks its start and its end, readers ask whether it runs and wait for
// its end (a few turns of the processor given first, then asleep until
// the end wakes them).
#include "db/access/CDataAccess.h"

#include <sched.h>

#include <chrono>

#include "db/access/CNomAcces.h"

namespace vj {

void CDataAccess::StartFilling() {
  const std::lock_guard<std::mutex> cs(m_stRemplissage.mutex);
  m_stRemplissage.pclErreur.reset();
  m_stRemplissage.bErreur.store(false, std::memory_order_release);
  m_stRemplissage.idThread.store(std::this_thread::get_id(), std::memory_order_release);
  m_stRemplissage.byEtat.store(kREMPLISSAGE_EN_COURS, std::memory_order_release);
}

void CDataAccess::EndFilling(const CXError* pclErreur) {
  {
    const std::lock_guard<std::mutex> cs(m_stRemplissage.mutex);
    m_stRemplissage.pclErreur.reset(pclErreur != nullptr ? new CXError(*pclErreur) : nullptr);
    m_stRemplissage.bErreur.store(pclErreur != nullptr, std::memory_order_release);
    m_stRemplissage.byEtat.store(kREMPLISSAGE_FINI, std::memory_order_release);
    m_stRemplissage.idThread.store(std::thread::id{}, std::memory_order_release);
  }
  m_stRemplissage.cv.notify_all();
}

bool CDataAccess::bIsFillThread() const {
  return (byGetFillState() & kREMPLISSAGE_FINI) == 0 &&
         m_stRemplissage.idThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

CVJUnknown* CDataAccess::pclNomPourErreur() {
  CNomAcces* pcl = m_pclNom.load(std::memory_order_acquire);
  if (pcl == nullptr) {
    auto* pclNouveau = new CNomAcces(this);
    pclNouveau->dwAddRef();  // the access's
    if (m_pclNom.compare_exchange_strong(pcl, pclNouveau, std::memory_order_acq_rel)) {
      pcl = pclNouveau;
    } else {
      pclNouveau->dwRelease();
    }
  }
  pcl->dwAddRef();
  return pcl;
}

void CDataAccess::_CoupeNom() {
  CNomAcces* pcl = m_pclNom.exchange(nullptr, std::memory_order_acq_rel);
  if (pcl == nullptr) return;
  pcl->Coupe();
  pcl->dwRelease();
}

CXError* CDataAccess::vpclGetLastFillingError() const {
  // Asked at every call of the language: an error that ends a fill before
  // this load is seen (its store is released under the mutex), one that
  // ends it after comes after this call.
  if (!m_stRemplissage.bErreur.load(std::memory_order_acquire)) return nullptr;
  const std::lock_guard<std::mutex> cs(m_stRemplissage.mutex);
  return m_stRemplissage.pclErreur != nullptr ? new CXError(*m_stRemplissage.pclErreur) : nullptr;
}

bool CDataAccess::__bFiniEnQuelquesTours() const {
  const auto tFin = std::chrono::steady_clock::now() + std::chrono::microseconds(kREMPLISSAGE_TOURS_US);
  for (int i = 0;; ++i) {
    if ((byGetFillState() & kREMPLISSAGE_FINI) != 0) return true;
    // The clock read every eighth turn: a turn without another thread to
    // run is a short call.
    if ((i & 7) == 7 && std::chrono::steady_clock::now() >= tFin) return false;
    sched_yield();
  }
}

void CDataAccess::vxWaitUntilFillTerminated() const {
  if (bIsFillThread()) return;
  if (__bFiniEnQuelquesTours()) return;
  std::unique_lock<std::mutex> cs(m_stRemplissage.mutex);
  m_stRemplissage.cv.wait(cs, [this] { return (byGetFillState() & kREMPLISSAGE_FINI) != 0; });
}

void CDataAccess::WaitUntilFillTerminatedFor(int nMillisecondes) const {
  if (bIsFillThread()) return;
  if (__bFiniEnQuelquesTours()) return;
  std::unique_lock<std::mutex> cs(m_stRemplissage.mutex);
  m_stRemplissage.cv.wait_for(cs, std::chrono::milliseconds(nMillisecondes),
                              [this] { return (byGetFillState() & kREMPLISSAGE_FINI) != 0; });
}

}  // namespace vj

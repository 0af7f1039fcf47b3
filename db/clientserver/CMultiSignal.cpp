/*
 * Matches replies to the requests waiting for them through a table of 255 slots indexed by signal
 * id. A request takes a slot with xReserve, blocks in xWaitSignal until bSetSignal fills that slot
 * or the link fails, and gives it back with Libere. One mutex guards the slots and the link's
 * error, and one condition variable serves both kinds of waiter, so each waiter checks its own
 * condition again on waking.
 */
#include "db/clientserver/CMultiSignal.h"

#include <chrono>

#include "db/clientserver/CQBSocket.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"

namespace vj {

namespace {
constexpr unsigned int kQBM_SOURCE = 32;
}  // namespace

void CQBSignal::SetSignal(u16 nCodeTrame, const u8* p, std::size_t n) {
  m_nCodeTrame = nCodeTrame;
  m_tabCorps.assign(p, p + n);
  m_bRecu = true;
}

// Copies the error while the lock still protects it, then unlocks before raising, so the mutex is
// not held while the exception is built.
void CMultiSignal::__xLeveErreur(std::unique_lock<std::mutex>& verrou) const {
  _CXErrorModule7 cl;
  cl.Copy(*m_pclErreur);
  verrou.unlock();
  xThrowError(&cl, 0);
}

u8 CMultiSignal::xReserve(u32 nCode, u32 nDelai) {
  std::unique_lock<std::mutex> verrou(m_mutex);
  // The deadline is fixed once, so wakes that bring no free id do not lengthen the wait.
  const auto tFin = std::chrono::steady_clock::now() + std::chrono::milliseconds(nDelai);
  for (;;) {
    // Checked before the search in each round: a failed link gives out no id even when slots are
    // free.
    if (m_pclErreur != nullptr) __xLeveErreur(verrou);
    for (unsigned int i = 0; i < kNB_SIGNAUX; ++i) {
      // The search starts at m_nProchain and wraps within 1 to 255: from 255, i = 0 gives 255 and
      // i = 1 gives 1. The id given last is thus the last one tried again.
      const unsigned int nId = 1 + (m_nProchain - 1 + i) % kNB_SIGNAUX;
      CQBSignal& cl = m_tab[nId];
      if (cl.m_bReserve) continue;
      cl.m_bReserve = true;
      cl.m_bRecu = false;
      cl.m_nCode = nCode;
      cl.m_tabCorps.clear();
      m_nProchain = nId % kNB_SIGNAUX + 1;
      return static_cast<u8>(nId);
    }
    if (m_cv.wait_until(verrou, tFin) == std::cv_status::timeout) {
      verrou.unlock();
      xThrowError(kQBM_SOURCE, 5, CQBSocket::kERREUR_LIEN);
    }
  }
}

void CMultiSignal::Libere(u8 byId) {
  {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    CQBSignal& cl = m_tab[byId];
    cl.m_bReserve = false;
    cl.m_bRecu = false;
    // Swapping with an empty vector frees the memory; clear() would leave each slot holding the
    // room of its largest reply.
    std::vector<u8>().swap(cl.m_tabCorps);
  }
  // Waiters for an id and waiters for a reply share m_cv, so waking just one could pick a thread
  // that this change does not concern.
  m_cv.notify_all();
}

bool CMultiSignal::bSetSignal(u8 byId, u16 nCodeTrame, const u8* p, std::size_t n) {
  {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    CQBSignal& cl = m_tab[byId];
    // A second reply for the same id is refused until the slot is freed and reserved again.
    if (byId == 0 || !cl.m_bReserve || cl.m_bRecu) return false;
    cl.SetSignal(nCodeTrame, p, n);
  }
  m_cv.notify_all();
  return true;
}

u16 CMultiSignal::xWaitSignal(u8 byId, u32 nDelai, std::vector<u8>* pTab) {
  std::unique_lock<std::mutex> verrou(m_mutex);
  CQBSignal& cl = m_tab[byId];
  const auto tFin = std::chrono::steady_clock::now() + std::chrono::milliseconds(nDelai);
  // A reply already received is returned even when the link has failed since.
  while (!cl.m_bRecu) {
    if (m_pclErreur != nullptr) __xLeveErreur(verrou);
    if (m_cv.wait_until(verrou, tFin) == std::cv_status::timeout && !cl.m_bRecu) {
      verrou.unlock();
      xThrowError(kQBM_SOURCE, 6, CQBSocket::kERREUR_LIEN);
    }
  }
  pTab->swap(cl.m_tabCorps);
  cl.m_tabCorps.clear();
  return cl.m_nCodeTrame;
}

void CMultiSignal::EnvoyerErreur(const CXError& clErreur) {
  auto pcl = std::make_unique<_CXErrorModule7>();
  pcl->Copy(clErreur);
  {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    // The first error is kept and later ones are dropped; nothing resets it.
    if (m_pclErreur == nullptr) m_pclErreur = std::move(pcl);
  }
  m_cv.notify_all();
}

bool CMultiSignal::bEnErreur() const {
  const std::lock_guard<std::mutex> verrou(m_mutex);
  return m_pclErreur != nullptr;
}

std::size_t CMultiSignal::nGetNbEnAttente() const {
  const std::lock_guard<std::mutex> verrou(m_mutex);
  std::size_t n = 0;
  // Counts reserved slots, including those whose reply has come but which are not yet freed.
  for (unsigned int i = 1; i <= kNB_SIGNAUX; ++i)
    if (m_tab[i].m_bReserve) ++n;
  return n;
}

}  // namespace vj

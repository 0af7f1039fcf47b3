#include "db/clientserver/CRemoteGaugeManager.h"

#include <thread>

#include "db/clientserver/CCacheManager.h"
#include "include/IGaugeControl.h"

namespace vj {

namespace {

// An id's gauge taken for one progress call and given back on every way
// out, a throwing gauge's too, so that its id never stays busy.
class CRemoteGaugePrise {
 public:
  CRemoteGaugePrise(CRemoteGaugeManager& clGestion, u64 qwId)
      : m_clGestion(clGestion), m_qwId(qwId), m_pi(clGestion.piGetGauge(qwId)) {}
  ~CRemoteGaugePrise() {
    if (m_pi != nullptr) m_clGestion.ReleaseGauge(m_qwId);
  }
  CRemoteGaugePrise(const CRemoteGaugePrise&) = delete;
  CRemoteGaugePrise& operator=(const CRemoteGaugePrise&) = delete;
  IGaugeControl* pi() const { return m_pi; }

 private:
  CRemoteGaugeManager& m_clGestion;
  u64 m_qwId;
  IGaugeControl* m_pi;
};

}  // namespace

u64 CRemoteGaugeManager::qwGaugeRegister(IGaugeControl* piJauge) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  const u64 qwId = m_qwSuivant;
  m_tabJauges[qwId] = piJauge;
  m_qwSuivant = m_qwSuivant == ~0ull ? 1 : m_qwSuivant + 1;
  return qwId;
}

void CRemoteGaugeManager::GaugeUnregister(u64 qwId) {
  std::unique_lock<std::recursive_mutex> verrou(m_mutex);
  while (__bOccupe(qwId)) {
    verrou.unlock();
    std::this_thread::yield();
    verrou.lock();
  }
  m_tabJauges.erase(qwId);
  m_setOccupes.erase(qwId);
}

IGaugeControl* CRemoteGaugeManager::piGetGauge(u64 qwId) {
  std::unique_lock<std::recursive_mutex> verrou(m_mutex);
  while (__bOccupe(qwId)) {
    verrou.unlock();
    std::this_thread::yield();
    verrou.lock();
  }
  const auto it = m_tabJauges.find(qwId);
  if (it == m_tabJauges.end() || it->second == nullptr) return nullptr;
  m_setOccupes.insert(qwId);
  return it->second;
}

void CRemoteGaugeManager::ReleaseGauge(u64 qwId) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  m_setOccupes.erase(qwId);
}

namespace {

// A value of the server as a gauge's position: truncated, a value that is
// no number or below 0 as 0, one past the range as its end (the bytes of a
// call may hold anything).
u32 RGM_nPosition(double d) {
  if (!(d > 0)) return 0;
  if (d >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<u32>(d);
}

}  // namespace

void CRemoteGaugeManager::RefreshAll(u64 qwId, u32 nMin, u32 nMax, double dValeur) {
  const CRemoteGaugePrise clPrise(*this, qwId);
  IGaugeControl* pi = clPrise.pi();
  if (pi == nullptr) return;
  pi->Move(RGM_nPosition(dValeur));
  pi->SetMin(nMin);
  pi->SetMax(nMax);
}

void CRemoteGaugeManager::SetMin(u64 qwId, u32 nMin) {
  const CRemoteGaugePrise clPrise(*this, qwId);
  IGaugeControl* pi = clPrise.pi();
  if (pi == nullptr) return;
  pi->SetMin(nMin);
}

void CRemoteGaugeManager::SetMax(u64 qwId, u32 nMax) {
  const CRemoteGaugePrise clPrise(*this, qwId);
  IGaugeControl* pi = clPrise.pi();
  if (pi == nullptr) return;
  pi->SetMax(nMax);
}

void CRemoteGaugeManager::MoveUp(u64 qwId, u32 nValeur) {
  if (qwId == 0) return;
  const CRemoteGaugePrise clPrise(*this, qwId);
  IGaugeControl* pi = clPrise.pi();
  if (pi == nullptr) return;
  if (nValeur == 0 || static_cast<double>(nValeur) > pi->dGetCurrentValue()) pi->Move(nValeur);
}

void CRemoteGaugeManager::MoveUp(u64 qwId, double dValeur) {
  if (qwId == 0) return;
  const CRemoteGaugePrise clPrise(*this, qwId);
  IGaugeControl* pi = clPrise.pi();
  if (pi == nullptr) return;
  if (dValeur < 0.00001)
    pi->Move(0);
  else if (dValeur > pi->dGetCurrentValue())
    pi->Move(RGM_nPosition(dValeur));
}

std::size_t CRemoteGaugeManager::nGetNbGauges() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  return m_tabJauges.size();
}

CAutoRemoteGaugeId::CAutoRemoteGaugeId(IGaugeControl* piJauge) : m_piJauge(piJauge) {
  m_pclGestion = gpclCacheManager;
  if (m_pclGestion != nullptr) m_qwId = m_pclGestion->qwGaugeRegister(piJauge);
}

CAutoRemoteGaugeId::~CAutoRemoteGaugeId() {
  if (m_qwId != 0) m_pclGestion->GaugeUnregister(m_qwId);
  if (m_piJauge == nullptr) return;
  // The operation is over either way: a gauge that throws here must not
  // end the process from a destructor.
  try {
    m_piJauge->Move(m_piJauge->nGetMax());
  } catch (...) {
  }
}

}  // namespace vj

// CRemoteGaugeManager: the progress gauges that servers move during long
// operations (file copies, reindexing, backups...). A request carries a
// 64-bit gauge id instead of the gauge; the server's progress calls name
// that id. Ids run 1, 2, 3... and wrap back to 1 after the all-ones value:
// 0 is never given and stands for no gauge. The process's manager is the
// cache manager's base (gpclCacheManager).
//
// A progress call takes the id's gauge with piGetGauge, which marks the id
// busy, and gives it back with ReleaseGauge; an unregistration waits while
// the id is busy, so a gauge is never used after its owner took it back.
// An unknown id does nothing.
//
// CAutoRemoteGaugeId registers a gauge for the length of one operation; at
// its end the gauge is unregistered and moved to its maximum.
//
// Threads: one recursive mutex guards the tables and the counter; gauges
// are used outside it, under their busy mark.
#pragma once

#include <mutex>
#include <set>
#include <unordered_map>

#include "util/platform/VJTypes.h"

namespace vj {

class IGaugeControl;

class CRemoteGaugeManager {
 public:
  CRemoteGaugeManager() = default;
  CRemoteGaugeManager(const CRemoteGaugeManager&) = delete;
  CRemoteGaugeManager& operator=(const CRemoteGaugeManager&) = delete;

  // The gauge's new id (never 0). Throws std::bad_alloc.
  u64 qwGaugeRegister(IGaugeControl* piJauge);
  // Waits while the id is busy, then forgets it.
  void GaugeUnregister(u64 qwId);
  // Waits while the id is busy; then its gauge, marked busy, or null.
  IGaugeControl* piGetGauge(u64 qwId);
  void ReleaseGauge(u64 qwId);
  // The server's progress: value (truncated), minimum and maximum.
  void RefreshAll(u64 qwId, u32 nMin, u32 nMax, double dValeur);
  void SetMin(u64 qwId, u32 nMin);
  void SetMax(u64 qwId, u32 nMax);
  // Moves forward only, but for 0 (a new start); id 0 does nothing.
  void MoveUp(u64 qwId, u32 nValeur);
  // A value below 0.00001 moves to 0; otherwise forward only, truncated.
  void MoveUp(u64 qwId, double dValeur);
  // The number of gauges registered.
  std::size_t nGetNbGauges() const;

 protected:
  ~CRemoteGaugeManager() = default;

 private:
  bool __bOccupe(u64 qwId) const { return m_setOccupes.count(qwId) != 0; }

  mutable std::recursive_mutex m_mutex;
  std::unordered_map<u64, IGaugeControl*> m_tabJauges;  // gauges not owned
  u64 m_qwSuivant = 1;
  std::set<u64> m_setOccupes;  // ids whose gauge a progress call uses now
};

class CAutoRemoteGaugeId {
 public:
  // Registers the gauge (a null one too) with the process's manager; id 0
  // without a manager.
  explicit CAutoRemoteGaugeId(IGaugeControl* piJauge);
  ~CAutoRemoteGaugeId();
  CAutoRemoteGaugeId(const CAutoRemoteGaugeId&) = delete;
  CAutoRemoteGaugeId& operator=(const CAutoRemoteGaugeId&) = delete;
  u64 qwGetId() const { return m_qwId; }

 private:
  CRemoteGaugeManager* m_pclGestion = nullptr;
  u64 m_qwId = 0;
  IGaugeControl* m_piJauge;
};

}  // namespace vj

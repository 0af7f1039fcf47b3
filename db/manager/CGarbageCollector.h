// IGarbageInfo and CGarbageCollector: the objects whose size the engine
// trims from time to time, and the process-wide registry that drives them.
//
// An IGarbageInfo keeps its schedule of due times (seconds since the epoch),
// sorted from the latest to the earliest so that the next due time is the
// last element. AddResize inserts a due time and wakes the collector so that
// it recomputes its sleep; the collector takes the next due time, pops it
// and calls ReSize without the schedule's mutex.
//
// The collector's own thread belongs to the client/server layer; until it
// comes, CGarbageCollector only keeps who is registered and counts its
// wake-ups, and a caller (a test) may run one due round with RunDue.
//
// Threads: the schedule has its own recursive mutex; the registry its own.
// A round trims its objects without the registry's lock (a trim may take
// the table manager's lock, under which CollectAll is also called, or its
// object's own locks, under which Register is called), but an object it
// trims is marked busy under that lock: Unregister waits until no other
// thread trims the object any more, so that once it returns the object may
// be destroyed; one unregistered before its turn is skipped.
#pragma once

#include <mutex>
#include <vector>

namespace vj {

class IGarbageInfo {
 public:
  IGarbageInfo() = default;
  IGarbageInfo(const IGarbageInfo&) = delete;
  IGarbageInfo& operator=(const IGarbageInfo&) = delete;
  virtual ~IGarbageInfo() = default;
  // Trims the object; called when a due time is reached.
  virtual void ReSize() = 0;

  // Schedules a resize in nDelai seconds (equal times lie side by side).
  void AddResize(unsigned int nDelai);
  // The next due time (the earliest); false when none is scheduled.
  bool bGetNextResize(unsigned int* pnEcheance) const;
  // Removes the next due time; nothing when none.
  void PopResize();
  // Due times scheduled now.
  std::size_t nGetNbResize() const;

 private:
  mutable std::recursive_mutex m_mutexPlanning;
  std::vector<unsigned int> m_tabEcheances;  // latest first
};

class CGarbageCollector {
 public:
  static void Register(IGarbageInfo* pi);
  // The object leaves the registry; returns once no round of another
  // thread trims it. REQUIRES: the caller holds no lock that the object's
  // ReSize takes.
  static void Unregister(IGarbageInfo* pi);
  // Wakes the collector: a due time changed.
  static void Reveille();
  static bool bEstInscrit(const IGarbageInfo* pi);
  static unsigned int nGetNbReveils();
  // One round of the collector at time nMaintenant: every registered object
  // whose next due time is reached has it popped and is resized.
  static void RunDue(unsigned int nMaintenant);
  // Every registered object is trimmed now, once, its schedule kept (a
  // context closing its analysis asks it).
  static void CollectAll();
};

}  // namespace vj

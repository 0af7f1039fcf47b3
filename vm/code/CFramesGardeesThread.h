// CFramesGardeesThread: the few frames a thread keeps for its own next
// calls while several threads run, in front of their treatments' kept
// frames (CCodeTraitement's list under its flag, which every thread that
// calls the treatment writes at each call). A thread's take and give-back
// then write only lines of its own.
//
// A thread's frames are those of any treatment, kNB_PLACES at most, and of
// one treatment no more than its cap (m_nMaxFramesLibres), as its list: a
// frame past it is deleted. A give-back to a full cache sends the oldest
// place's frame back to its treatment's list (deleted when that list is
// full), so a thread that moved to other treatments keeps the frames of the
// new ones.
//
// A cached frame is as a frame on its treatment's list: emptied as new,
// holding no reference on its treatment. Who finds it:
//   - its thread, at a take of the same treatment or a give-back (the
//     cache's own flag, which no other thread takes but the two below);
//   - the treatment's end (s_pclRetireTraitement, from the treatment's
//     destructor): every thread's cache is reached through the list of
//     caches under its mutex, each under its flag, and the treatment's
//     frames are taken out, so none outlives it in any cache;
//   - the thread's end: its cache leaves the list of caches and its frames
//     go back to their treatments' lists (deleted when a list is full).
// The treatment of a cached frame lives while the cache's flag is held: its
// destructor takes every cache's flag before it ends.
//
// Locks, in this order: the list of caches' mutex, a cache's flag, a
// treatment's kept frames' flag. No frame is deleted under a cache's flag
// (a frame's deletion takes the list of live frames' section).
#pragma once

#include <atomic>

#include "util/platform/VJTypes.h"

namespace vj {

class CCodeExec;
class CCodeTraitement;

// (A line of its own: each thread's cache is written by its thread alone at
// each call, beside the other threads' caches made at the same time.)
class alignas(64) CFramesGardeesThread {
 public:
  static constexpr int kNB_PLACES = 8;

  // A frame of pclTraitement the calling thread kept, taken out of its
  // cache (the last one it gave back); null when it keeps none.
  static CCodeExec* s_pclPrend(CCodeTraitement* pclTraitement) noexcept;
  // Keeps pclFrame (emptied as new, its reference on pclTraitement still
  // held by the caller, which gives it back after) in the calling thread's
  // cache. False, nothing kept, when the thread keeps nMax frames of the
  // treatment already (the treatment's cap, read by the caller) or its cache
  // cannot be made (no memory, or the thread's end under way): the caller
  // deletes the frame.
  // REQUIRES: several threads run.
  static bool s_bGarde(CCodeTraitement* pclTraitement, CCodeExec* pclFrame, u32 nMax) noexcept;
  // Every thread's cached frames of pclTraitement, taken out: a chain
  // through their m_pclFrameLibreSuivante (null: none). For the
  // treatment's end.
  static CCodeExec* s_pclRetireTraitement(CCodeTraitement* pclTraitement) noexcept;
  // The calling thread's cache emptied (its frames back to their
  // treatments' lists, or deleted) and left: what its end does, also for a
  // thread that wants it earlier. A later give-back makes another.
  static void s_VideThread() noexcept;
  // The frames of pclTraitement the calling thread keeps (tests).
  static int s_nNbFramesThread(const CCodeTraitement* pclTraitement) noexcept;

  CFramesGardeesThread(const CFramesGardeesThread&) = delete;
  CFramesGardeesThread& operator=(const CFramesGardeesThread&) = delete;

 private:
  struct STPlace {
    CCodeTraitement* pclTraitement;
    CCodeExec* pclFrame;
  };

  CFramesGardeesThread() = default;

  void __Verrouille() noexcept;
  void __Deverrouille() noexcept { m_bVerrou.clear(std::memory_order_release); }
  // The calling thread's cache, made and entered in the list of caches at
  // the first need (null when it cannot be made).
  static CFramesGardeesThread* __s_pclThread() noexcept;
  // pclFrame (a cached frame of pclTraitement, alive: the caller holds a
  // flag its end waits for) on the treatment's list when it has room; else
  // made ready for its deletion (the treatment forgets it, it forgets the
  // treatment) and chained on *ppclADetruire, which the caller deletes by
  // __s_DetruitChaine once it holds no flag.
  static void __s_RendAuTraitement(CCodeTraitement* pclTraitement, CCodeExec* pclFrame,
                                   CCodeExec** ppclADetruire) noexcept;
  static void __s_DetruitChaine(CCodeExec* pclFrame) noexcept;

  std::atomic_flag m_bVerrou;
  int m_nNb = 0;  // places in use, the first ones (under the flag)
  STPlace m_tabPlace[kNB_PLACES] = {};
  CFramesGardeesThread* m_pclSuivant = nullptr;    // the list of caches (under its mutex)
  CFramesGardeesThread* m_pclPrecedent = nullptr;

  friend struct STFinThreadFrames;
};

}  // namespace vj

// CTrameSorter: the queue that puts the pages a server pushes for one of
// its views back in order. Receive handlers add raw pages (AddTrame: the
// view id, the body length, the body) from any thread; the view's fill
// thread takes them (bProcess) in page-number order, from 1 within a fill
// generation. A page of another generation than the view's current one is
// dropped when it arrives and when the generation moves on; a page whose
// number repeats one still queued or already handed over is dropped too.
// bProcess stops at the first missing number and waits for more.
//
// Threads: one mutex guards the queue; the page is handed to the view with
// the mutex released, so that a slow reader never blocks a receive
// handler.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CTrameSorter {
 public:
  // The view whose pages are sorted.
  class IVue {
   public:
    virtual ~IVue() = default;
    virtual u8 vbyGetGeneration() const = 0;
    virtual bool vbArret() const = 0;
    // Appends one page body; false when it was the last page of the fill.
    virtual bool vxbTraitePage(const u8* pbyCorps, std::size_t nCorps) = 0;
  };

  CTrameSorter() = default;
  CTrameSorter(const CTrameSorter&) = delete;
  CTrameSorter& operator=(const CTrameSorter&) = delete;
  void SetVue(IVue* pi) { m_piVue = pi; }

  // Queues a pushed page (the whole call data, copied); false, nothing
  // queued, when the data are damaged or the page is dropped.
  bool AddTrame(const u8* pby, std::size_t n);
  // Waits until a page can be handed over or Post is called, then hands
  // over, in order, every page that fits. False once the last page was
  // handed over; true otherwise (stopped, posted, or waiting for a number).
  // The view's errors pass on; the page that failed is gone from the queue.
  bool bProcess();
  // Wakes a waiting bProcess (an error to hand over, a stop).
  void Post();
  // A new execution follows generation g: its pages go, the expected
  // number is 1 again.
  void AbortExec(u8 byGeneration);
  // The queued pages.
  std::size_t nGetNbTrames() const;
  u32 nGetAttendue() const;

 private:
  struct STTrame {
    u8 byGeneration = 0;
    std::vector<u8> tabCorps;
  };
  // Pages of other generations than the view's, dropped. REQUIRES: mutex.
  void __Purge(u8 byGeneration);

  IVue* m_piVue = nullptr;
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  std::map<u32, STTrame> m_mapTrames;  // by page number
  u32 m_nAttendue = 1;                 // the next page number handed over
  bool m_bPoste = false;
};

}  // namespace vj

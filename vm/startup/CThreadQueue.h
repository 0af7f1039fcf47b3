// CThreadQueue: the hand-off lock behind the language's critical sections
// that are not named objects: the global language critical section and the
// section of each procedure. One owner thread at a time and a first-in
// first-out list of waiting threads; when the owner leaves, ownership
// passes directly to the oldest waiter before it is woken, so the order of
// entry is the order of arrival and no third thread can slip in between.
//
// The queue records ownership and order only: a thread that must wait
// sleeps on its own internal signal (CThread::AttendSignalInterne), and the
// owner's nesting is counted by the caller. The owner is a system thread
// (0: free); its re-entry is always granted at once.
//
// One process-wide recursive mutex guards every queue, the waiting lists
// and the records' waiting-queue links; it is never held while a thread
// waits, and it is released before the next owner's signal is set.
#pragma once

#include <pthread.h>

#include <mutex>

#include "util/platform/CVerrouLegerReentrant.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CThread;

class CThreadQueue {
 public:
  enum eENTREE : int { ENTREE_OBTENUE = 0, ENTREE_ATTENTE = 1 };

  CThreadQueue() = default;
  // Deletes the entries left; their records keep their waiting link, so a
  // queue is destroyed only when no thread can wait in it any more.
  ~CThreadQueue();
  CThreadQueue(const CThreadQueue&) = delete;
  CThreadQueue& operator=(const CThreadQueue&) = delete;

  // Locks and unlocks the shared mutex for callers that walk several
  // queues at once (the stop of a set of threads).
  static void s_BloqueFile() { ms_stSectionCritique.lock(); }
  static void s_DebloqueFile() { ms_stSectionCritique.unlock(); }

  // 0 when the thread now owns the queue (it was free, or its system thread
  // already owned it); 1 when it was queued and must wait for its internal
  // signal.
  int eEntre(CThread* pclThread);
  // The owner leaves: the oldest waiter becomes the owner and is woken, or
  // the queue is freed. REQUIRES: called by the owner (not checked).
  void Sort();
  // Takes a waiting thread out of the list (when it is there) and clears
  // its waiting link; the owner is not touched.
  void Retire(CThread* pclThread);

  pthread_t nGetProprietaire() const;
  int nGetNbAttente() const;

 private:
  struct __CQueuedThread : public CZList {
    explicit __CQueuedThread(CThread* pcl) : pclThread(pcl) {}
    CThread* pclThread;
  };
  __CQueuedThread* __pclGetQueuedThread(CThread* pclThread);
  // The oldest waiting thread; with bRetire, its entry is deleted.
  CThread* __pclGetSuivant(signed char bRetire);
  void __AjouteThread(CThread* pclThread);

  pthread_t m_nProprietaire = 0;
  CTZList<__CQueuedThread> m_clListe;

  // A light reentrant lock: every run of a treatment enters and leaves its
  // queue while several threads run.
  static inline CVerrouLegerReentrant ms_stSectionCritique;
};

}  // namespace vj

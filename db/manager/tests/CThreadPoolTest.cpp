// The engine's thread pool: workers made only when every one is busy, the
// trim of idle workers against the peak, and the end of a pool whose workers
// are busy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "db/manager/CThreadPool.h"

namespace vj {

namespace {

// Work that holds its worker until the gate opens.
class CTravailPorte : public IThreadExecutor {
 public:
  void vExecuteThread(CThreadInfo*, CBufferCom*) override {
    std::unique_lock<std::mutex> verrou(m_mutex);
    ++m_nEnCours;
    m_cv.notify_all();
    m_cv.wait(verrou, [this] { return m_bOuvert; });
    ++m_nFaits;
  }
  void vAddRefExecutor() override { ++m_nRefs; }
  void vReleaseExecutor(CThreadInfo*) override { --m_nRefs; }
  CBufferCom* vpclGetLoad() override { return nullptr; }

  void Ouvre() {
    std::lock_guard<std::mutex> verrou(m_mutex);
    m_bOuvert = true;
    m_cv.notify_all();
  }
  void Ferme() {
    std::lock_guard<std::mutex> verrou(m_mutex);
    m_bOuvert = false;
    m_nEnCours = 0;
  }
  void AttendEnCours(int n) {
    std::unique_lock<std::mutex> verrou(m_mutex);
    m_cv.wait(verrou, [&] { return m_nEnCours >= n; });
  }

  std::atomic<int> m_nRefs{0};
  std::atomic<int> m_nFaits{0};

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_bOuvert = false;
  int m_nEnCours = 0;
};

void AttendLibres(const CThreadPool& cl, int n) {
  for (int i = 0; i < 5000 && (cl.nGetNbOccupes() != 0 || cl.nGetNbLibres() != n); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(cl.nGetNbOccupes(), 0);
  ASSERT_EQ(cl.nGetNbLibres(), n);
}

// n work items at once, held until all run, then let go.
void Lance(CThreadPool& cl, CTravailPorte& travail, int n) {
  travail.Ferme();
  for (int i = 0; i < n; ++i) cl.pclReserveThread(0)->SetFunction(&travail, i);
  travail.AttendEnCours(n);
  travail.Ouvre();
}

TEST(ThreadPool, WorkersAreMadeOnlyWhenAllAreBusy) {
  CThreadPool cl;
  cl.xInit();
  CTravailPorte travail;
  Lance(cl, travail, 2);
  AttendLibres(cl, 2);
  EXPECT_EQ(cl.nGetNbWorkers(), 2);
  EXPECT_EQ(cl.nGetPic(), 2);
  EXPECT_EQ(travail.m_nFaits.load(), 2);
  EXPECT_EQ(travail.m_nRefs.load(), 0);  // every reset gave the executor back
  Lance(cl, travail, 1);                 // an idle worker serves
  AttendLibres(cl, 2);
  EXPECT_EQ(cl.nGetNbWorkers(), 2);
}

// A work stored without its wake (its giver wakes the worker once it has
// left what the work would wait for) holds the executor's reference from
// the store, runs once its worker is woken, and gives the reference back
// as a work given with its wake does.
TEST(ThreadPool, AWorkStoredWithoutItsWakeRunsOnceWokenAsAWorkGivenWithIt) {
  CThreadPool cl;
  cl.xInit();
  CTravailPorte travail;
  for (const bool bReveilApres : {false, true}) {
    SCOPED_TRACE(bReveilApres);
    travail.Ferme();
    const int nFaitsAvant = travail.m_nFaits.load();
    CThreadInfo* pcl = cl.pclReserveThread(0);
    if (bReveilApres) {
      pcl->SetFunctionSansReveil(&travail, 7);
      EXPECT_EQ(travail.m_nRefs.load(), 1);
      EXPECT_EQ(pcl->nGetArgument(), 7);
      EXPECT_EQ(travail.m_nFaits.load(), nFaitsAvant);
      pcl->Poste();
    } else {
      pcl->SetFunction(&travail, 7);
    }
    travail.AttendEnCours(1);
    travail.Ouvre();
    AttendLibres(cl, 1);
    EXPECT_EQ(travail.m_nFaits.load(), nFaitsAvant + 1);
    EXPECT_EQ(travail.m_nRefs.load(), 0);
    EXPECT_EQ(cl.nGetNbWorkers(), 1);  // the same worker served both
  }
}

TEST(ThreadPool, ReSizeStopsIdleWorkersAgainstThePeak) {
  struct STCas {
    int nWorkers, nPic, nRestants;
  };
  // 10 with a peak of 9: 100 > 90, one stopped; 30 with a peak of 5: 25 idle,
  // five stopped; 4 with a peak of 0: one per resize.
  for (const STCas& c : {STCas{10, 9, 9}, STCas{30, 5, 25}, STCas{4, 0, 3}}) {
    SCOPED_TRACE(c.nWorkers * 100 + c.nPic);
    CThreadPool cl;
    cl.xInit();
    CTravailPorte travail;
    Lance(cl, travail, c.nWorkers);
    AttendLibres(cl, c.nWorkers);
    cl.ReSize();  // peak = workers: nothing stopped, the peak restarts at 0
    EXPECT_EQ(cl.nGetNbWorkers(), c.nWorkers);
    EXPECT_EQ(cl.nGetPic(), 0);
    if (c.nPic > 0) Lance(cl, travail, c.nPic);
    AttendLibres(cl, c.nWorkers);
    EXPECT_EQ(cl.nGetPic(), c.nPic);
    cl.ReSize();
    EXPECT_EQ(cl.nGetNbWorkers(), c.nRestants);
    EXPECT_EQ(cl.nGetNbLibres(), c.nRestants);
  }
}

TEST(ThreadPool, ResizeIsScheduledEveryPeriod) {
  CThreadPool cl;
  EXPECT_TRUE(CGarbageCollector::bEstInscrit(&cl));
  EXPECT_EQ(CThreadPool::dwGetPeriod(), 600u);
  const unsigned int nAvant = CGarbageCollector::nGetNbReveils();
  cl.xInit();
  EXPECT_GT(CGarbageCollector::nGetNbReveils(), nAvant);
  unsigned int nEcheance = 0;
  ASSERT_TRUE(cl.bGetNextResize(&nEcheance));
  // Not due yet; due 600 seconds later: popped, resized, scheduled again.
  CGarbageCollector::RunDue(nEcheance - 1);
  EXPECT_EQ(cl.nGetNbResize(), 1u);
  CGarbageCollector::RunDue(nEcheance);
  EXPECT_EQ(cl.nGetNbResize(), 1u);
  unsigned int nSuivante = 0;
  ASSERT_TRUE(cl.bGetNextResize(&nSuivante));
  EXPECT_GE(nSuivante, nEcheance);
}

TEST(GarbageInfo, CollectingEverythingTrimsEachRegisteredObjectOnceAndKeepsItsSchedule) {
  struct CObjet : IGarbageInfo {
    void ReSize() override { ++n; }
    int n = 0;
  } clA, clB;
  CGarbageCollector::Register(&clA);
  CGarbageCollector::Register(&clB);
  clA.AddResize(600);
  CGarbageCollector::CollectAll();
  EXPECT_EQ(clA.n, 1);
  EXPECT_EQ(clB.n, 1);
  EXPECT_EQ(clA.nGetNbResize(), 1u);
  CGarbageCollector::Unregister(&clB);
  CGarbageCollector::CollectAll();
  EXPECT_EQ(clA.n, 2);
  EXPECT_EQ(clB.n, 1);
  CGarbageCollector::Unregister(&clA);
}

// An object whose trim waits until it is let go, then writes into itself.
struct CObjetRetenuGC : IGarbageInfo {
  void ReSize() override {
    bEntre.store(true);
    while (!bLibre.load()) std::this_thread::yield();
    ++n;
    bFini.store(true);
  }
  std::atomic<bool> bEntre{false}, bLibre{false}, bFini{false};
  int n = 0;
};

TEST(GarbageInfo, AnObjectLeavingDuringItsTrimIsFreedOnlyAfterTheTrim) {
  for (const bool bTout : {true, false}) {
    SCOPED_TRACE(bTout ? "CollectAll" : "RunDue");
    auto* pcl = new CObjetRetenuGC();
    CGarbageCollector::Register(pcl);
    pcl->AddResize(0);
    std::thread clRonde([&] {
      if (bTout)
        CGarbageCollector::CollectAll();
      else
        CGarbageCollector::RunDue(~0u);
    });
    while (!pcl->bEntre.load()) std::this_thread::yield();
    std::atomic<bool> bDepart{false};
    bool bFiniAuRetour = false;
    std::thread clDepart([&] {
      bDepart.store(true);
      CGarbageCollector::Unregister(pcl);
      bFiniAuRetour = pcl->bFini.load();
      delete pcl;
    });
    while (!bDepart.load()) std::this_thread::yield();
    pcl->bLibre.store(true);
    clRonde.join();
    clDepart.join();
    EXPECT_TRUE(bFiniAuRetour);
  }
}

TEST(GarbageInfo, ObjectsComingAndGoingOnThreadsAreNeverTrimmedOnceGone) {
  struct CObjet : IGarbageInfo {
    void ReSize() override { ++n; }
    long n = 0;
  };
  std::atomic<bool> bFin{false};
  std::thread clCollecteur([&] {
    while (!bFin.load()) {
      CGarbageCollector::RunDue(~0u);
      CGarbageCollector::CollectAll();
    }
  });
  std::vector<std::thread> tab;
  for (int t = 0; t < 3; ++t)
    tab.emplace_back([] {
      for (int i = 0; i < 3000; ++i) {
        auto* pcl = new CObjet();
        CGarbageCollector::Register(pcl);
        pcl->AddResize(0);
        CGarbageCollector::Unregister(pcl);
        delete pcl;
      }
    });
  for (std::thread& cl : tab) cl.join();
  bFin.store(true);
  clCollecteur.join();
}

TEST(GarbageInfo, TheNextDueTimeIsTheEarliest) {
  struct CObjet : IGarbageInfo {
    void ReSize() override {}
  } cl;
  cl.AddResize(600);
  cl.AddResize(10);
  cl.AddResize(600);
  cl.AddResize(300);
  unsigned int n1 = 0;
  ASSERT_TRUE(cl.bGetNextResize(&n1));
  cl.PopResize();
  unsigned int n2 = 0;
  ASSERT_TRUE(cl.bGetNextResize(&n2));
  EXPECT_LE(n1 + 290, n2);
  cl.PopResize();
  cl.PopResize();
  cl.PopResize();
  EXPECT_FALSE(cl.bGetNextResize(&n1));
  cl.PopResize();  // nothing left: ignored
}

TEST(ThreadPool, TerminateWithBusyWorkersEnds) {
  auto* pcl = new CThreadPool();
  pcl->xInit();
  CTravailPorte travail;
  travail.Ferme();
  for (int i = 0; i < 3; ++i) pcl->pclReserveThread(0)->SetFunction(&travail, i);
  travail.AttendEnCours(3);
  std::promise<void> fin;
  std::future<void> attente = fin.get_future();
  std::thread arret([&] {
    pcl->Terminate();
    fin.set_value();
  });
  // The workers end their work while Terminate waits for them: they need
  // the pool mutex to go idle.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  travail.Ouvre();
  if (attente.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "Terminate did not end";
    std::_Exit(1);
  }
  arret.join();
  EXPECT_EQ(pcl->nGetNbWorkers(), 0);
  EXPECT_EQ(travail.m_nFaits.load(), 3);
  EXPECT_EQ(travail.m_nRefs.load(), 0);
  // The pool is reference counted: the last release deletes it.
  pcl->dwAddRef();
  EXPECT_EQ(pcl->dwRelease(), 0u);
}

// Work that counts its runs and its references, and notes a run after the
// pool's end.
class CTravailCompte : public IThreadExecutor {
 public:
  void vExecuteThread(CThreadInfo*, CBufferCom*) override {
    ++m_nFaits;
    if (m_bFini.load()) ++m_nApresFin;
  }
  void vAddRefExecutor() override { ++m_nRefs; }
  void vReleaseExecutor(CThreadInfo*) override { --m_nRefs; }
  CBufferCom* vpclGetLoad() override { return nullptr; }
  std::atomic<int> m_nRefs{0};
  std::atomic<int> m_nFaits{0};
  std::atomic<int> m_nApresFin{0};
  std::atomic<bool> m_bFini{false};
};

// The pool ending as work is handed out: whether each work ran or not, its
// executor got every reference back, none ran twice, none after the end.
TEST(ThreadPool, EndingWhileWorkIsHandedOutGivesEveryExecutorBackAndRunsNothingAfter) {
  for (int nTravaux : {1, 4, 16}) {
    for (int nTour = 0; nTour < 20; ++nTour) {
      auto* pcl = new CThreadPool();
      pcl->xInit();
      pcl->dwAddRef();
      CTravailCompte travail;
      for (int i = 0; i < nTravaux; ++i) pcl->pclReserveThread(0)->SetFunction(&travail, i);
      pcl->Terminate();
      travail.m_bFini.store(true);
      EXPECT_EQ(pcl->nGetNbWorkers(), 0);
      EXPECT_EQ(travail.m_nRefs.load(), 0);
      EXPECT_LE(travail.m_nFaits.load(), nTravaux);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(travail.m_nApresFin.load(), 0);
      EXPECT_EQ(pcl->dwRelease(), 0u);
    }
  }
}

}  // namespace

}  // namespace vj

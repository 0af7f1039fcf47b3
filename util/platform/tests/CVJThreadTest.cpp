#include "util/platform/CVJThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "tests/support/FakeVMData.h"
#include "util/errors/CXError.h"
#include "util/errors/tests/RessourcesTest.h"

namespace vj {
namespace {

using Horloge = std::chrono::steady_clock;
using test::CFakeVMData;
using test::CVMDataScope;

long nMsDepuis(Horloge::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Horloge::now() - t).count());
}

// A stop that must not wait for the routine's ten-minute sleep: generous, so
// that a loaded machine never fails it, and far below what waiting would take.
constexpr long kMsArretRapide = 10000;

// Polls until the condition holds (true) or 5 s pass (false).
bool bAttend(const std::function<bool()>& fn) {
  const auto t = Horloge::now();
  while (!fn()) {
    if (nMsDepuis(t) > 5000) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// What a routine reports to the test; the routine's parameter.
struct STTemoin {
  std::atomic<int> nEntrees{0};    // times a routine began
  std::atomic<int> nTours{0};      // rounds of its loop
  std::atomic<int> nApresWait{0};  // times it passed its first suspend point
  std::atomic<bool> bLibere{false};
  std::atomic<bool> bFini{false};
  std::atomic<bool> bParametreVu{false};
};

// Reads its own stack size and thread, then ends.
struct STPile {
  std::atomic<size_t> nTaille{0};
  std::atomic<pthread_t> nThread{0};
  std::atomic<bool> bFini{false};
};
void RoutinePile(CVJThread* p) {
  auto* pst = static_cast<STPile*>(p->pGetParametre());
  pthread_attr_t st;
  if (pthread_getattr_np(pthread_self(), &st) == 0) {
    size_t n = 0;
    pthread_attr_getstacksize(&st, &n);
    pst->nTaille = n;
    pthread_attr_destroy(&st);
  }
  pst->nThread = pthread_self();
  pst->bFini = true;
}

// The threads of this process, as the kernel lists them.
int nThreadsDuProcessus() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) n += e.is_directory() ? 1 : 0;
  return n;
}

// The process's threads once those that earlier tests stopped have gone:
// the count that stays the same over 20 ms (two seconds at most).
int nThreadsStables() {
  int n = nThreadsDuProcessus();
  const auto t = Horloge::now();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int m = nThreadsDuProcessus();
    if (m == n || nMsDepuis(t) > 2000) return m;
    n = m;
  }
}

STTemoin* pstTemoin(CVJThread* p) { return static_cast<STTemoin*>(p->pGetParametre()); }

// The standard form, sleeping ten minutes a round.
void RoutineDormeuse(CVJThread* p) {
  STTemoin* pst = pstTemoin(p);
  ++pst->nEntrees;
  p->Started();
  while (!p->bMustStop()) {
    ++pst->nTours;
    p->SleepOrStop(600000);
  }
  p->Stopped();
}

// Rounds of 1 ms with a suspend point in each.
void RoutineSuspendable(CVJThread* p) {
  STTemoin* pst = pstTemoin(p);
  ++pst->nEntrees;
  p->Started();
  while (!p->bMustStop()) {
    p->Wait();
    ++pst->nTours;
    p->SleepOrStop(1);
  }
  p->Stopped();
}

// Stops at its first suspend point, then loops.
void RoutineSuspendueAuDebut(CVJThread* p) {
  STTemoin* pst = pstTemoin(p);
  ++pst->nEntrees;
  p->Started();
  p->Wait();
  ++pst->nApresWait;
  while (!p->bMustStop()) p->SleepOrStop(600000);
  p->Stopped();
}

void RoutineStoppedSansStarted(CVJThread* p) {
  ++pstTemoin(p)->nEntrees;
  p->Stopped();
}

void RoutineQuiRevient(CVJThread* p) { ++pstTemoin(p)->nEntrees; }

void RoutineLanceAvantStarted(CVJThread* p) {
  ++pstTemoin(p)->nEntrees;
  throw std::runtime_error("before Started");
}

void RoutineLanceApresStarted(CVJThread* p) {
  ++pstTemoin(p)->nEntrees;
  p->Started();
  throw 42;
}

// Ignores the stop request until the test releases it, sleeping and reading
// its state all along.
void RoutineTenace(CVJThread* p) {
  STTemoin* pst = pstTemoin(p);
  p->Started();
  while (!pst->bLibere.load()) {
    (void)p->bMustStop();
    p->Wait();
    p->SleepOrStop(2);  // at once once a stop is requested
    p->Sleep(1);
    ++pst->nTours;
  }
  p->Stopped();
  pst->bFini = true;
}

TEST(CVJThread, NewObjectIsStopped) {
  CVJThread cl;
  EXPECT_EQ(cl.nGetEtat(), CVJThread::ETAT_ARRET);
  EXPECT_TRUE(cl.bMustStop());
  EXPECT_FALSE(cl.bThreadRunning());
  EXPECT_EQ(cl.nGetDelaiArret(), 0);
  EXPECT_EQ(cl.pGetParametre(), nullptr);
}

TEST(CVJThread, StopWakesASleepingRoutineAtOnce) {
  STTemoin st;
  CVJThread cl;
  ASSERT_EQ(cl.eStart(&RoutineDormeuse, &st, true, false), CVJThread::START_OK);
  EXPECT_TRUE(cl.bThreadRunning());
  EXPECT_FALSE(cl.bMustStop());
  EXPECT_EQ(cl.pGetParametre(), &st);
  ASSERT_TRUE(bAttend([&] { return st.nTours.load() == 1; }));
  const auto t = Horloge::now();
  cl.Stop(true);
  EXPECT_LT(nMsDepuis(t), kMsArretRapide);
  EXPECT_FALSE(cl.bThreadRunning());
  EXPECT_EQ(cl.nGetEtat(), CVJThread::ETAT_ARRET);
  EXPECT_EQ(st.nTours.load(), 1);
}

TEST(CVJThread, StartOnARunningThreadCreatesNothing) {
  STTemoin st;
  CVJThread cl;
  const int nAvant = nThreadsStables();
  ASSERT_EQ(cl.eStart(&RoutineDormeuse, &st, true, false), CVJThread::START_OK);
  ASSERT_EQ(nThreadsDuProcessus(), nAvant + 1);
  EXPECT_EQ(cl.eStart(&RoutineDormeuse, &st, true, false), CVJThread::START_OK);
  EXPECT_EQ(cl.eStart(&RoutineDormeuse, &st, false, false), CVJThread::START_OK);
  // A thread exists from its creation on: none more was made.
  EXPECT_EQ(nThreadsDuProcessus(), nAvant + 1);
  EXPECT_EQ(st.nEntrees.load(), 1);
  cl.Stop(true);
}

TEST(CVJThread, SameObjectStartsAgainAfterAStop) {
  STTemoin st;
  CVJThread cl;
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(cl.eStart(&RoutineDormeuse, &st, true, false), CVJThread::START_OK);
    EXPECT_EQ(st.nEntrees.load(), i);
    cl.Stop(true);
    EXPECT_FALSE(cl.bThreadRunning());
  }
}

TEST(CVJThread, StartWithoutWaitThenStopAtOnce) {
  STTemoin st;
  CVJThread cl;
  ASSERT_EQ(cl.eStart(&RoutineDormeuse, &st, false, false), CVJThread::START_OK);
  cl.Stop(true);
  EXPECT_FALSE(cl.bThreadRunning());
  EXPECT_TRUE(cl.bMustStop());
}

TEST(CVJThread, AwaitedStartOfARoutineThatNeverRunsGives2) {
  struct Cas {
    const char* pszNom;
    CVJThread::PFN_Routine pfn;
  };
  const Cas cas[] = {
      {"Stopped without Started", &RoutineStoppedSansStarted},
      {"returns without Started", &RoutineQuiRevient},
      {"throws before Started", &RoutineLanceAvantStarted},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.pszNom);
    STTemoin st;
    CVJThread cl;
    EXPECT_EQ(cl.eStart(c.pfn, &st, true, false), CVJThread::START_ARRETE);
    EXPECT_EQ(st.nEntrees.load(), 1);
    // The thread is gone: its state says stopped, and nothing waits for it.
    ASSERT_TRUE(bAttend([&] { return cl.nGetEtat() == CVJThread::ETAT_ARRET; }));
    const auto t = Horloge::now();
    cl.Stop(true);
    EXPECT_LT(nMsDepuis(t), kMsArretRapide);
  }
}

TEST(CVJThread, ExceptionAfterStartedLeavesTheThreadStopped) {
  CFakeVMData clVM;
  CVMDataScope clScope(&clVM);
  STTemoin st;
  const auto t = Horloge::now();
  {
    CVJThread cl;
    const int n = cl.eStart(&RoutineLanceApresStarted, &st, true, false);
    // It may already have died when the start looks.
    EXPECT_TRUE(n == CVJThread::START_OK || n == CVJThread::START_ARRETE) << n;
    ASSERT_TRUE(bAttend([&] { return !cl.bThreadRunning(); }));
    EXPECT_TRUE(cl.bMustStop());
    cl.Stop(true);
    // The machine heard the end of the thread it heard start.
    const auto tab = clVM.tabAppels();
    ASSERT_EQ(tab.size(), 2u);
    EXPECT_EQ(tab[0].nCode, 3u);
    EXPECT_EQ(tab[1].nCode, 4u);
    EXPECT_EQ(tab[0].idThread, tab[1].idThread);
  }  // the destructor does not wait either
  EXPECT_LT(nMsDepuis(t), kMsArretRapide);
}

TEST(CVJThread, StopOnANeverStartedThreadReturnsAtOnceAndWakesOnce) {
  CVJThread cl;
  const auto t = Horloge::now();
  cl.Stop(true);
  cl.Stop(false);
  EXPECT_LT(nMsDepuis(t), kMsArretRapide);
  EXPECT_EQ(cl.nGetEtat(), CVJThread::ETAT_ARRET);
  // Each stop released the wake-up semaphore once.
  EXPECT_EQ(cl.Sleep(0), 0);
  EXPECT_EQ(cl.Sleep(0), 0);
  EXPECT_EQ(cl.Sleep(0), 1);
  // With a stop requested SleepOrStop returns at once.
  EXPECT_EQ(cl.SleepOrStop(600000), 0);
  cl.SleepOrStop();
}

TEST(CVJThread, SleepTimesOut) {
  CVJThread cl;
  const auto t = Horloge::now();
  EXPECT_EQ(cl.Sleep(40), 1);
  EXPECT_GE(nMsDepuis(t), 39);
}

TEST(CVJThread, StartSuspendedWaitsAtTheFirstSuspendPoint) {
  STTemoin st;
  CVJThread cl;
  ASSERT_EQ(cl.eStart(&RoutineSuspendueAuDebut, &st, true, true), CVJThread::START_OK);
  constexpr u32 kEnAttente = CVJThread::ETAT_ACTIF | CVJThread::ETAT_DEMARRAGE | CVJThread::ETAT_SUSPENSION;
  // The state says the routine waits at its suspend point: it has not passed it.
  ASSERT_TRUE(bAttend([&] { return cl.nGetEtat() == kEnAttente; }));
  EXPECT_EQ(st.nApresWait.load(), 0);
  cl.Resume();
  ASSERT_TRUE(bAttend([&] { return st.nApresWait.load() == 1; }));
  EXPECT_EQ(cl.nGetEtat(), CVJThread::ETAT_ACTIF);
  cl.Stop(true);
  EXPECT_FALSE(cl.bThreadRunning());
}

TEST(CVJThread, ResumeBeforeTheRoutineReachesItsSuspendPoint) {
  // A resume that comes while the thread is still starting withdraws the
  // request and leaves nothing behind: a later suspension still holds.
  STTemoin st;
  CVJThread cl;
  ASSERT_EQ(cl.eStart(&RoutineSuspendable, &st, false, true), CVJThread::START_OK);
  cl.Resume();
  ASSERT_TRUE(bAttend([&] { return st.nTours.load() > 2; }));
  cl.Suspend();
  constexpr u32 kEnAttente = CVJThread::ETAT_ACTIF | CVJThread::ETAT_DEMARRAGE | CVJThread::ETAT_SUSPENSION;
  ASSERT_TRUE(bAttend([&] { return cl.nGetEtat() == kEnAttente; }));
  const int n = st.nTours.load();
  cl.Resume();
  ASSERT_TRUE(bAttend([&] { return st.nTours.load() > n; }));
  cl.Stop(true);
}

TEST(CVJThread, SuspendAndResumeARunningThread) {
  STTemoin st;
  CVJThread cl;
  ASSERT_EQ(cl.eStart(&RoutineSuspendable, &st, true, false), CVJThread::START_OK);
  ASSERT_TRUE(bAttend([&] { return st.nTours.load() > 2; }));
  cl.Suspend();
  constexpr u32 kEnAttente = CVJThread::ETAT_ACTIF | CVJThread::ETAT_DEMARRAGE | CVJThread::ETAT_SUSPENSION;
  ASSERT_TRUE(bAttend([&] { return cl.nGetEtat() == kEnAttente; }));
  const int n = st.nTours.load();
  cl.Resume();
  ASSERT_TRUE(bAttend([&] { return st.nTours.load() > n + 2; }));
  // A stop withdraws a suspension too.
  cl.Suspend();
  ASSERT_TRUE(bAttend([&] { return cl.nGetEtat() == kEnAttente; }));
  const auto t = Horloge::now();
  cl.Stop(true);
  EXPECT_LT(nMsDepuis(t), kMsArretRapide);
  EXPECT_FALSE(cl.bThreadRunning());
}

TEST(CVJThread, SuspendOnAStoppedThreadDoesNothing) {
  CVJThread cl;
  cl.Suspend();
  EXPECT_EQ(cl.nGetEtat(), CVJThread::ETAT_ARRET);
  cl.Wait();  // no suspension requested: returns at once
  cl.Resume();
  EXPECT_EQ(cl.nGetEtat(), CVJThread::ETAT_ARRET);
}

TEST(CVJThread, SynchroStopHoldsTheRoutineUntilLeft) {
  STTemoin st;
  CVJThread cl;
  ASSERT_EQ(cl.eStart(&RoutineSuspendable, &st, true, false), CVJThread::START_OK);
  ASSERT_TRUE(bAttend([&] { return st.nTours.load() > 2; }));
  cl.TakeSynchroStop();
  // A stop is requested, yet the routine, blocked on its next read of the
  // state, cannot act on it: it is still running a while later. (A routine
  // left free would be stopped within a round; a correct hold never fails
  // this, however loaded the machine.)
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(cl.bThreadRunning());  // the same thread may read (recursive mutex)
  EXPECT_TRUE(cl.bMustStop());
  const auto t = Horloge::now();
  cl.LeaveSynchroStop(true);
  EXPECT_LT(nMsDepuis(t), kMsArretRapide);
  EXPECT_FALSE(cl.bThreadRunning());
}

TEST(CVJThread, DestructorWithAStopLimitLeavesTheRunningThreadIntact) {
  // Static: the routine outlives the object and reads its witness after.
  static STTemoin st;
  st.bLibere = false;
  st.bFini = false;
  const auto t = Horloge::now();
  {
    CVJThread cl;
    cl.SetDelaiArret(100);
    ASSERT_EQ(cl.eStart(&RoutineTenace, &st, true, false), CVJThread::START_OK);
    // Stop(true) gives up after the limit too.
    cl.Stop(true);
    EXPECT_TRUE(cl.bThreadRunning());
  }
  const long n = nMsDepuis(t);
  EXPECT_GE(n, 100);
  // The thread goes on with its state after the object is gone.
  const int nTours = st.nTours.load();
  ASSERT_TRUE(bAttend([&] { return st.nTours.load() > nTours + 5; }));
  EXPECT_FALSE(st.bFini.load());
  st.bLibere = true;
  ASSERT_TRUE(bAttend([&] { return st.bFini.load(); }));
}

TEST(CVJThread, MachineHearsStartAndEndFromTheWorker) {
  enum class eFournisseur { FAKE, NUL, AUCUN };
  struct Cas {
    eFournisseur e;
    std::vector<unsigned int> tabAttendus;
  };
  const Cas cas[] = {
      {eFournisseur::FAKE, {3, 4}},
      {eFournisseur::NUL, {}},
      {eFournisseur::AUCUN, {}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.e));
    CFakeVMData clVM;
    std::unique_ptr<CVMDataScope> pclScope;
    if (c.e == eFournisseur::FAKE) pclScope = std::make_unique<CVMDataScope>(&clVM);
    if (c.e == eFournisseur::NUL) pclScope = std::make_unique<CVMDataScope>(nullptr);
    const PFN_piGetVMData pfnAvant = CVJThread::pfnGetGetVMData();
    if (c.e == eFournisseur::AUCUN) CVJThread::SetGetVMData(nullptr);
    STTemoin st;
    {
      CVJThread cl;
      ASSERT_EQ(cl.eStart(&RoutineDormeuse, &st, true, false), CVJThread::START_OK);
      cl.Stop(true);
    }
    EXPECT_EQ(clVM.tabCodes(), c.tabAttendus);
    for (const auto& stAppel : clVM.tabAppels()) EXPECT_NE(stAppel.idThread, std::this_thread::get_id());
    if (c.e == eFournisseur::AUCUN) CVJThread::SetGetVMData(pfnAvant);
  }
}

TEST(CVJThread, FailedStartReportsTheCallersError) {
  // A start without a routine fails as a failed creation does.
  CVJThread cl;
  errno = 0;
  EXPECT_EQ(cl.eStart(nullptr, nullptr, true, false), CVJThread::START_ECHEC);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(cl.nGetEtat(), CVJThread::ETAT_ARRET);

  CXError clErreur(&gstMyModuleInfoTest);
  EXPECT_FALSE(cl.bStart(nullptr, nullptr, &gstMyModuleInfoTest, 9001, &clErreur, true, false));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 9001u);
  EXPECT_EQ(clErreur.dwGetSystemErrorCode(), static_cast<unsigned int>(EINVAL));
  EXPECT_STRNE(clErreur.pszGetSystemErrorMessage(), L"");
  EXPECT_FALSE(cl.bStart(nullptr, nullptr, &gstMyModuleInfoTest, 9001, nullptr, true, false));

  try {
    // The error's message takes no argument: the start gives none.
    cl.xbStart(nullptr, nullptr, &gstMyModuleInfoTest, 9001, true, false);
    ADD_FAILURE() << "no throw";
  } catch (const CXError& cl2) {
    EXPECT_EQ(cl2.nGetUserErrorCode(), 9001u);
    EXPECT_EQ(cl2.dwGetSystemErrorCode(), static_cast<unsigned int>(EINVAL));
  }
}

TEST(CVJThread, StartResultsAsBooleans) {
  STTemoin st;
  CVJThread cl;
  CXError clErreur(&gstMyModuleInfoTest);
  EXPECT_TRUE(cl.bStart(&RoutineDormeuse, &st, &gstMyModuleInfoTest, 9001, &clErreur, true, false));
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  cl.Stop(true);
  EXPECT_FALSE(cl.xbStart(&RoutineStoppedSansStarted, &st, &gstMyModuleInfoTest, 9001, true, false));
  EXPECT_TRUE(cl.xbStart(&RoutineDormeuse, &st, &gstMyModuleInfoTest, 9001, true, false));
  cl.Stop(true);
}

TEST(CVJThread, BackOffPausesGrowToATenthOfASecond) {
  struct Cas {
    int nTour;
    unsigned int nMs;
  };
  const Cas cas[] = {{0, 1}, {50, 1}, {100, 1}, {101, 2}, {102, 3}, {198, 99}, {199, 100}, {200, 100}, {100000, 100}};
  for (const Cas& c : cas) EXPECT_EQ(CVJThread::__nPauseAttente(c.nTour), c.nMs) << c.nTour;
}

TEST(CVJThread, ManyObjectsStartAndStopTogether) {
  constexpr int kN = 16;
  STTemoin st;
  {
    CVJThread tab[kN];
    for (CVJThread& cl : tab) ASSERT_EQ(cl.eStart(&RoutineDormeuse, &st, false, false), CVJThread::START_OK);
    ASSERT_TRUE(bAttend([&] { return st.nTours.load() == kN; }));
    for (CVJThread& cl : tab) cl.Stop(false);
  }  // the destructors wait
  EXPECT_EQ(st.nEntrees.load(), kN);
}

// The system's default stack when asked (the library threads' 64 KiB
// otherwise), the thread of the start, and an owner that lets go of its
// thread without waiting for it.
TEST(CVJThread, AStackSizeChoiceHandleAndDetach) {
  for (unsigned int nTaille : {CVJThread::kTAILLE_PILE, 0u}) {
    STPile st;
    auto pcl = std::make_unique<CVJThread>();
    EXPECT_EQ(CVJThread::kTAILLE_PILE, pcl->nGetTaillePile());
    pcl->SetTaillePile(nTaille);
    ASSERT_EQ(CVJThread::START_OK, pcl->eStart(&RoutinePile, &st, 0, 0));
    ASSERT_TRUE(bAttend([&] { return st.bFini.load(); }));
    EXPECT_TRUE(pthread_equal(pcl->nGetHandle(), st.nThread.load()));
    if (nTaille != 0) {
      EXPECT_LT(st.nTaille.load(), size_t{256 * 1024});
    } else {
      EXPECT_GT(st.nTaille.load(), size_t{512 * 1024});
    }
    pcl->Detache();
    pcl.reset();  // returns without a stop
  }
}

}  // namespace
}  // namespace vj

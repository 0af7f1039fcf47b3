// Parallel tasks: 100,000 small tasks (a procedure adding two integers, from
// assembled code) started and all awaited on the scheduler, beside as many
// small jobs (the same addition) on a thread pool with the same number of
// workers, written plainly here: each worker has its own queue under its own
// lock, the jobs handed out in turn, a worker takes the newest job of its own
// queue and, with none left, the oldest of another's (stealing); an idle
// worker sleeps until a job comes. That pool is the anchor: its cost per job
// holds under contention, where a single queue under one mutex (the pool
// printed beside it, for reference) collapses. What it watches: the cost per
// task of building it (its machine, its parameters), handing it to a worker,
// running it in its own machine and waking its waiter. Every side has as many
// workers as the process may use cores (its affinity, read at the start); run
// it on 4 cores, e.g.:
//
//   taskset -c 2-5 build/release/bench/bench_taches
//
// Each side runs three rounds in turns; the best wall time of each is kept,
// and printed in microseconds a task beside the ratio to the anchor.
// A round starts every task before it awaits the first: all of them are
// alive at once (a task's machine only while it runs: a worker keeps one
// for its next task).
//
// Two lines: the tasks' machines in the test environment's context, which a
// thread's end notice does not reach, then in a project whose context is
// the main machine, as in an application (the notice reaches it). Each
// line prints the task machines its rounds made.
// VJ_BENCH_TACHES_CONTEXTE=essai or application runs one line alone.
//
// Measured in Release (clang) on 4 pinned cores of a shared machine loaded
// to 30-35, six runs: ours 9.2 to 22.8 us a task, the stealing pool 0.14 to
// 0.62, a ratio of 21 to 125; the one-mutex pool 0.22 to 1.74 us a task.
// Most of our time is the workers' sleeps and wake-ups (futex waits, the
// scheduler's one mutex, a yield after each wake-up), then the building and
// the end of each task's machine.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchMesure.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CStrMemAlloc.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CDelegue.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CParallelTask.h"
#include "vm/startup/CParallelTaskScheduler.h"

using namespace vj;
using namespace vj::bench;

namespace {

// VJ_BENCH_TACHES=n runs n tasks (for an instruction count under
// callgrind). Take the difference of two counts well above the few hundred
// blocks that ended machines leave for reuse: with fewer tasks most of them
// find one, which the full run's do not.
const int kNbTaches = [] {
  const char* psz = std::getenv("VJ_BENCH_TACHES");
  const int n = psz != nullptr ? std::atoi(psz) : 0;
  return n > 0 ? n : 100000;
}();

// A plain pool: workers take jobs from one queue under one mutex.
class CPoolSimple {
 public:
  explicit CPoolSimple(int n) {
    for (int i = 0; i < n; ++i) m_tabThread.emplace_back([this] { Boucle(); });
  }
  ~CPoolSimple() {
    {
      std::lock_guard<std::mutex> cl(m_clMutex);
      m_bFin = true;
    }
    m_clCondition.notify_all();
    for (std::thread& t : m_tabThread) t.join();
  }
  void Ajoute(std::function<void()> f) {
    {
      std::lock_guard<std::mutex> cl(m_clMutex);
      m_tabTravail.push_back(std::move(f));
    }
    m_clCondition.notify_one();
  }

 private:
  void Boucle() {
    for (;;) {
      std::function<void()> f;
      {
        std::unique_lock<std::mutex> cl(m_clMutex);
        m_clCondition.wait(cl, [this] { return m_bFin || !m_tabTravail.empty(); });
        if (m_tabTravail.empty()) return;
        f = std::move(m_tabTravail.front());
        m_tabTravail.pop_front();
      }
      f();
    }
  }
  std::mutex m_clMutex;
  std::condition_variable m_clCondition;
  std::deque<std::function<void()>> m_tabTravail;
  std::vector<std::thread> m_tabThread;
  bool m_bFin = false;
};

// The anchor: a pool whose workers each have their own queue and steal from
// the others' when theirs is empty.
class CPoolVol {
 public:
  explicit CPoolVol(int n) : m_tabFile(static_cast<std::size_t>(n)) {
    for (int i = 0; i < n; ++i) m_tabThread.emplace_back([this, i] { Boucle(i); });
  }
  ~CPoolVol() {
    {
      std::lock_guard<std::mutex> cl(m_clVeille);
      m_bFin = true;
    }
    m_clReveil.notify_all();
    for (std::thread& t : m_tabThread) t.join();
  }
  void Ajoute(std::function<void()> f) {
    STFile& st = m_tabFile[m_nSuivante++ % m_tabFile.size()];
    {
      std::lock_guard<std::mutex> cl(st.clMutex);
      st.tabTravail.push_back(std::move(f));
    }
    // (The count first, then the sleepers: a worker that goes to sleep
    // counts itself first, then reads the count; one of the two sees the
    // other. The wake-up is sent without the sleepers' lock, so that jobs
    // handed out do not queue on it; one sent just before a worker's wait
    // is made up for by the wait's bound.)
    m_nEnAttente.fetch_add(1);
    if (m_nEndormis.load() > 0) m_clReveil.notify_one();
  }

 private:
  struct alignas(64) STFile {
    std::mutex clMutex;
    std::deque<std::function<void()>> tabTravail;
  };
  // A job of worker i's queue (its newest), else of another's (its oldest).
  bool bPrend(std::size_t i, std::function<void()>& f) {
    {
      STFile& st = m_tabFile[i];
      std::lock_guard<std::mutex> cl(st.clMutex);
      if (!st.tabTravail.empty()) {
        f = std::move(st.tabTravail.back());
        st.tabTravail.pop_back();
        return true;
      }
    }
    for (std::size_t k = 1; k < m_tabFile.size(); ++k) {
      STFile& st = m_tabFile[(i + k) % m_tabFile.size()];
      std::unique_lock<std::mutex> cl(st.clMutex, std::try_to_lock);
      if (cl.owns_lock() && !st.tabTravail.empty()) {
        f = std::move(st.tabTravail.front());
        st.tabTravail.pop_front();
        return true;
      }
    }
    return false;
  }
  void Boucle(int n) {
    const auto i = static_cast<std::size_t>(n);
    std::function<void()> f;
    for (;;) {
      if (bPrend(i, f)) {
        m_nEnAttente.fetch_sub(1);
        f();
        f = nullptr;
        continue;
      }
      std::unique_lock<std::mutex> cl(m_clVeille);
      m_nEndormis.fetch_add(1);
      m_clReveil.wait_for(cl, std::chrono::milliseconds(1), [this] { return m_bFin || m_nEnAttente.load() > 0; });
      m_nEndormis.fetch_sub(1);
      if (m_bFin && m_nEnAttente.load() == 0) return;
    }
  }
  std::vector<STFile> m_tabFile;
  std::vector<std::thread> m_tabThread;
  std::size_t m_nSuivante = 0;  // the queue of the next job (one thread hands them out)
  std::atomic<long> m_nEnAttente{0};
  std::atomic<int> m_nEndormis{0};
  std::mutex m_clVeille;
  std::condition_variable m_clReveil;
  bool m_bFin = false;
};

// kNbTaches additions handed to a pool, all awaited.
template <class TPool>
void TachesPool(TPool& clPool, std::atomic<long long>& nSomme) {
  std::atomic<int> nReste{kNbTaches};
  std::mutex clMutex;
  std::condition_variable clFin;
  for (int i = 0; i < kNbTaches; ++i) {
    clPool.Ajoute([&] {
      volatile i32 a = 20, c = 20;
      nSomme.fetch_add(a + c, std::memory_order_relaxed);
      if (nReste.fetch_sub(1) == 1) {
        std::lock_guard<std::mutex> cl(clMutex);
        clFin.notify_all();
      }
    });
  }
  std::unique_lock<std::mutex> cl(clMutex);
  clFin.wait(cl, [&] { return nReste.load() == 0; });
}

// The cores the process may run on (its affinity), at least 1.
int nCoeurs() {
  cpu_set_t st;
  CPU_ZERO(&st);
  if (sched_getaffinity(0, sizeof st, &st) != 0) return 1;
  const int n = CPU_COUNT(&st);
  return n > 0 ? n : 1;
}

// The context the tasks' machines run in: the test environment's own, which
// a thread's end notice does not reach (a worker's record there outlives
// its tasks), or the main machine, as in an application (the notice ends
// the record each task's run made).
struct STLigne {
  const char* pszNom;
  bool bApplication;
};

// One line: three rounds in turns of ours, the stealing pool and the
// single-mutex pool; false on a wrong sum.
bool bLigne(const STLigne& stLigne, test::CEnvironnementVM& env, test::CVMTenue& vm, CPoolVol& clPoolVol,
            CPoolSimple& clPool) {
  CContexteExecution& clContexte = stLigne.bApplication ? static_cast<CContexteExecution&>(env.m_clMain)
                                                        : static_cast<CContexteExecution&>(env.m_clContexte);
  std::vector<u8> v;
  assembleur::STErreurAsm err;
  if (!assembleur::bAssembleBloc(".traitement SOMME objet=0x700 code=0x20005\n.parametre a I4\n.parametre b I4\n"
                                 " PushVarLocI4 a\n PushVarLocI4 b\n AddI4\n Return\n",
                                 v, &err)) {
    std::printf("assembly refused: %s\n", err.sMessage.c_str());
    return false;
  }
  CVJBufferMark b;
  b.Set(v.data(), static_cast<unsigned long>(v.size()));
  CElementExecution clElement;
  if (!clContexte.pclGetBlocCode()->bChargeElement(b, &clElement, false)) return false;
  STChercheTraitement st;
  st.pszNom = L"SOMME";
  _CXErrorModule0 clErreur;
  CDelegue* pclDelegue = vm->pclChercheDelegue(&st, 1, &clErreur);
  if (pclDelegue == nullptr) return false;
  CSLevel tabParam[2];
  for (CSLevel& cl : tabParam) {
    cl.SetTypeSimple(8, false);
    cl.Ecrit<i32>(20);
  }
  long long nSomme = 0;
  std::vector<CParallelTask*> tabTache(kNbTaches);
  std::atomic<long long> nSommePool{0};
  const u64 nFaitesAvant = CVMTache::ms_nNbFaites.load();
  CDuel d;
  double dSimple = std::numeric_limits<double>::infinity();
  for (int nTour = 0; nTour < 3; ++nTour) {
    d.dNous = std::min(d.dNous, dDuree([&] {
      for (int i = 0; i < kNbTaches; ++i) {
        CConstruitParametrePile clParam(tabParam, 2);
        tabTache[i] = CParallelTask::s_pclConstruit(pclDelegue, clParam, 0, vm.pcl(), &clErreur);
        tabTache[i]->bExecute(vm.pcl(), &clErreur);
      }
      for (CParallelTask* p : tabTache) {
        CSLevel cl;
        p->bAttendFin(&cl, -1, &env.m_clThread, &clErreur);
        nSomme += cl.Lit<i32>();
        p->LibereReference(vm.pcl());
      }
    }));
    d.dAncre = std::min(d.dAncre, dDuree([&] { TachesPool(clPoolVol, nSommePool); }));
    dSimple = std::min(dSimple, dDuree([&] { TachesPool(clPool, nSommePool); }));
  }
  pclDelegue->Release();
  CParallelTaskScheduler::s_Demarre()->AttendToutTache();
  if (nSomme != 3LL * kNbTaches * 40) {
    std::printf("wrong sum %lld\n", nSomme);
    return false;
  }
  if (nSommePool.load() != 6LL * kNbTaches * 40) {
    std::printf("wrong pool sum %lld\n", nSommePool.load());
    return false;
  }
  // (The task machines made for the line's three rounds: a worker that
  // keeps its machine makes one for its first task of the instance
  // machine.)
  std::printf("%-44s ours %8.3f us/task   stealing pool %8.3f us/task   ratio %6.2f   (one-mutex pool %8.3f us/task;"
              " %llu task machines made)\n",
              stLigne.pszNom, 1e6 * d.dNous / kNbTaches, 1e6 * d.dAncre / kNbTaches, d.dRapport(),
              1e6 * dSimple / kNbTaches, static_cast<unsigned long long>(CVMTache::ms_nNbFaites.load() - nFaitesAvant));
  return true;
}

}  // namespace

int main() {
  // The string allocator of a real run: the process's own, which the
  // machine library's start installs.
  test::CInstalleStrMemAlloc clInstalle{CStrMemAlloc::s_pclInit()};
  test::CEnvironnementVM env;
  CParallelTaskScheduler* pclScheduler = CParallelTaskScheduler::s_Demarre();
  // One worker per core on both sides: more would only take turns.
  pclScheduler->SetMaximum(nCoeurs());
  const int nWorkers = pclScheduler->nGetMaximum();
  CPoolVol clPoolVol(nWorkers);
  CPoolSimple clPool(nWorkers);
  std::printf("%d workers\n", nWorkers);
  // VJ_BENCH_TACHES_CONTEXTE=essai or application runs that line alone
  // (for an instruction count under callgrind).
  const char* pszContexte = std::getenv("VJ_BENCH_TACHES_CONTEXTE");
  const std::string sContexte = pszContexte != nullptr ? pszContexte : "";
  const STLigne tabLigne[] = {{"100,000 tasks adding two integers", false},
                              {"the same, the context the main machine", true}};
  bool bBon = true;
  // Each line's project lives until the workers ended (a worker's kept
  // machine belongs to it).
  std::vector<std::unique_ptr<test::CVMTenue>> tabVM;
  for (const STLigne& st : tabLigne) {
    if (sContexte == "essai" && st.bApplication) continue;
    if (sContexte == "application" && !st.bApplication) continue;
    tabVM.push_back(std::make_unique<test::CVMTenue>(st.bApplication ? env.pclCreeProjetApplication()
                                                                    : env.pclCreeProjet()));
    bBon = bLigne(st, env, *tabVM.back(), clPoolVol, clPool) && bBon;
  }
  CParallelTaskScheduler::s_Arrete();
  for (auto& p : tabVM) (*p)->RAZ();
  return bBon ? 0 : 1;
}

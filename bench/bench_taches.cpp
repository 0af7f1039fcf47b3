// Parallel tasks: 100,000 small tasks (a procedure adding two integers, from
// assembled code) started and all awaited on the scheduler, beside as many
// small jobs (the same addition) on a thread pool with the same number of
// workers, written plainly here: a work-stealing pool, each worker with its
// own lock-free queue, the jobs handed out in turn, a worker taking from
// the others' queues when its own is empty, and an idle worker searching a
// while before it sleeps (see CPoolVol). That pool is the anchor: its cost
// per job holds under contention, where a single queue under one mutex (the
// pool printed beside it, for reference) collapses. What it watches: the
// cost per task of building it (its machine, its parameters), handing it to
// a worker, running it in its own machine and waking its waiter. Every side
// has as many workers as the process may use cores (its affinity, read at
// the start); run it on 4 cores, e.g.:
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
// to 14-29, thirty runs: the stealing pool 0.13 to 0.48 us a job (median
// 0.24, the test environment's line) and 0.12 to 0.40 (median 0.24, the
// main machine's), ours 0.27 to 0.76 (median 0.49) and 0.26 to 0.71
// (median 0.53), a ratio of 1.17 to 3.64 (median 2.03) and 1.58 to 4.20
// (median 2.12). Most of our workers' time is spent waiting for lines the
// others wrote: the treatment's kept frames and the general section's
// count of calls at each task's frame, the global queue's lock at each
// take, the instance machine's count.
//
// The anchor before this one (under each worker's queue its own mutex and
// a std::deque, a job a std::function, every idle worker asleep on one
// condition variable at once, the hand-out waking one whenever one slept)
// gave, on 4 pinned cores of a shared machine, 0.13 to 0.54 us a job in the
// runs where its workers never slept and 1.0 to 5.6 (11.0 in earlier
// sessions' runs) in those where the hand-out woke one at nearly every job
// (92,000 wake-ups a round of 100,000), from one run to the next: 0.53 to
// 3.78 us a job in ten runs (median 3.1) beside ours at 0.26 to 0.71.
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

// The anchor: a work-stealing pool as such schedulers are built, each of its
// workers with its own queue, taking from the others' when its own is empty.
// - The queues are Chase-Lev deques: the one thread that hands the jobs out
//   owns their bottoms (it pushes there in turn, queue after queue), and a
//   taker takes the oldest job at the top by one compare-and-swap, its own
//   queue's first, then the others'. No lock on either side; a full array
//   is replaced by one twice its size, the old ones kept until the pool's
//   end (a taker may still read one).
// - A job is one heap block holding its callable (a std::function would
//   make one too for this job, whose captures exceed its inline room); ours
//   makes one task block a task, from its lots.
// - An idle worker searches before it sleeps: up to half the workers at a
//   time look again kToursRecherche times, yielding their core between two
//   looks (to the thread that hands the jobs out, when they share one); the
//   others sleep. The hand-out wakes a sleeper only when no worker is
//   searching, and a searcher that finds a job while jobs are still waiting
//   wakes one to search in its place: a steady stream of jobs keeps its
//   searchers awake and costs no wake-up, a burst wakes as many workers as
//   it needs.
// Its idle policy was chosen by runs of the pool alone (ten to thirty on 4
// pinned cores each, best of three rounds, two sets apart): a pure spin on
// the processor's pause instead of the yield 0.19-0.89 us a job (medians
// 0.39 and 0.48; the spinning workers slow the hand-out, which then finds
// no searcher and wakes one: 61,000 to 89,000 wake-ups a round), a short
// pause burst then the yield within the spread of the yield alone, a mutex
// and std::deque in place of the deques 0.10-0.66 (medians 0.28 and 0.30),
// every idle worker searching at once 0.09-0.85 (medians 0.19 and 0.33),
// no searcher waking one in its place 0.10-0.79 (medians 0.24 and 0.28),
// against 0.11-0.40 (medians 0.18 and 0.25) for this one and 0.18-5.6
// (medians 0.68 and 0.65) for the pool it replaced (under each queue its
// mutex and std::deque, the idle workers asleep on a condition variable at
// once, the hand-out waking one at nearly every job: 92,000 wake-ups a
// round of 100,000).
class CPoolVol {
 public:
  explicit CPoolVol(int n) : m_tabFile(static_cast<std::size_t>(n)), m_nMaxCherche(std::max(1, n / 2)) {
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
  // Called by one thread only (the bottoms are its own).
  template <class F>
  void Ajoute(F&& f) {
    m_tabFile[m_nSuivante++ % m_tabFile.size()].Pousse(new TTravail<std::decay_t<F>>(std::forward<F>(f)));
    // (The count first, then the searchers and the sleepers; a worker
    // counts itself out of the searchers, then into the sleepers, then
    // reads the count: one of the two sees the other. The wake-up is sent
    // without the sleepers' lock; one sent just before a worker's wait is
    // made up for by the wait's bound.)
    m_nEnAttente.fetch_add(1);
    if (m_nCherchent.load() == 0 && m_nEndormis.load() > 0) m_clReveil.notify_one();
  }

 private:
  static constexpr int kToursRecherche = 64;
  struct CTravail {
    virtual ~CTravail() = default;
    virtual void Fais() = 0;
  };
  template <class F>
  struct TTravail final : CTravail {
    explicit TTravail(F&& g) : f(std::move(g)) {}
    void Fais() override { f(); }
    F f;
  };
  // A Chase-Lev deque whose bottom only the handing-out thread moves.
  class alignas(64) CFileVol {
   public:
    CFileVol() { m_pTableau.store(new STTableau(1024, nullptr)); }
    ~CFileVol() {
      for (STTableau* p = m_pTableau.load(); p != nullptr;) {
        STTableau* pAvant = p->pPrecedent;
        delete p;
        p = pAvant;
      }
    }
    CFileVol(const CFileVol&) = delete;
    CFileVol& operator=(const CFileVol&) = delete;
    void Pousse(CTravail* p) {
      const long nBas = m_nBas.load(std::memory_order_relaxed);
      const long nHaut = m_nHaut.load(std::memory_order_acquire);
      STTableau* pTab = m_pTableau.load(std::memory_order_relaxed);
      if (nBas - nHaut >= pTab->nTaille()) {
        auto* pGrand = new STTableau(2 * pTab->nTaille(), pTab);
        for (long i = nHaut; i < nBas; ++i) pGrand->Ecrit(i, pTab->pLit(i));
        m_pTableau.store(pGrand, std::memory_order_release);
        pTab = pGrand;
      }
      // (The job and its slot written before the bottom moves: a taker
      // that reads the new bottom by its acquire load sees both.)
      pTab->Ecrit(nBas, p);
      m_nBas.store(nBas + 1, std::memory_order_release);
    }
    // The oldest job, or null when empty or lost to another taker.
    CTravail* pPrend() {
      long nHaut = m_nHaut.load(std::memory_order_acquire);
      std::atomic_thread_fence(std::memory_order_seq_cst);
      const long nBas = m_nBas.load(std::memory_order_acquire);
      if (nHaut >= nBas) return nullptr;
      CTravail* p = m_pTableau.load(std::memory_order_acquire)->pLit(nHaut);
      if (!m_nHaut.compare_exchange_strong(nHaut, nHaut + 1, std::memory_order_seq_cst, std::memory_order_relaxed)) {
        return nullptr;
      }
      return p;
    }

   private:
    struct STTableau {
      STTableau(long n, STTableau* p) : tab(static_cast<std::size_t>(n)), pPrecedent(p) {}
      long nTaille() const { return static_cast<long>(tab.size()); }
      CTravail* pLit(long i) const { return tab[static_cast<std::size_t>(i) & (tab.size() - 1)].load(std::memory_order_relaxed); }
      void Ecrit(long i, CTravail* p) { tab[static_cast<std::size_t>(i) & (tab.size() - 1)].store(p, std::memory_order_relaxed); }
      std::vector<std::atomic<CTravail*>> tab;
      STTableau* pPrecedent;
    };
    std::atomic<long> m_nHaut{0};
    alignas(64) std::atomic<long> m_nBas{0};
    std::atomic<STTableau*> m_pTableau{nullptr};
  };
  // A job of worker i's queue, else of another's.
  CTravail* pPrend(std::size_t i) {
    for (std::size_t k = 0; k < m_tabFile.size(); ++k) {
      if (CTravail* p = m_tabFile[(i + k) % m_tabFile.size()].pPrend()) return p;
    }
    return nullptr;
  }
  // A job found by searching kToursRecherche times, if fewer than
  // m_nMaxCherche workers search already; else null.
  CTravail* pCherche(std::size_t i) {
    int n = m_nCherchent.load();
    do {
      if (n >= m_nMaxCherche) return nullptr;
    } while (!m_nCherchent.compare_exchange_weak(n, n + 1));
    CTravail* p = nullptr;
    for (int nTour = 0; nTour < kToursRecherche && p == nullptr; ++nTour) {
      std::this_thread::yield();
      if (m_nEnAttente.load(std::memory_order_relaxed) > 0) p = pPrend(i);
    }
    const int nAvant = m_nCherchent.fetch_sub(1);
    if (p != nullptr && nAvant == 1 && m_nEnAttente.load() > 1 && m_nEndormis.load() > 0) m_clReveil.notify_one();
    return p;
  }
  void Boucle(int n) {
    const auto i = static_cast<std::size_t>(n);
    for (;;) {
      CTravail* p = pPrend(i);
      if (p == nullptr) p = pCherche(i);
      if (p != nullptr) {
        m_nEnAttente.fetch_sub(1);
        p->Fais();
        delete p;
        continue;
      }
      // (Asleep until a job waits: the wait's bound only makes up for a
      // wake-up lost, and a worker it ends with no job waiting sleeps
      // again without a search, which would take turns from the other
      // threads of the process at every bound.)
      std::unique_lock<std::mutex> cl(m_clVeille);
      m_nEndormis.fetch_add(1);
      while (!m_bFin && m_nEnAttente.load() == 0) m_clReveil.wait_for(cl, std::chrono::milliseconds(1));
      m_nEndormis.fetch_sub(1);
      if (m_bFin && m_nEnAttente.load() == 0) return;
    }
  }
  std::vector<CFileVol> m_tabFile;
  const int m_nMaxCherche;
  std::vector<std::thread> m_tabThread;
  std::size_t m_nSuivante = 0;  // the queue of the next job
  alignas(64) std::atomic<long> m_nEnAttente{0};
  alignas(64) std::atomic<int> m_nCherchent{0};
  alignas(64) std::atomic<int> m_nEndormis{0};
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
  // (The round ends on the mark the last job sets under the mutex, not on
  // the count: a waiter that saw the count at 0 could return, and end the
  // mutex and the condition, before that job took them.)
  bool bFini = false;
  for (int i = 0; i < kNbTaches; ++i) {
    clPool.Ajoute([&] {
      volatile i32 a = 20, c = 20;
      nSomme.fetch_add(a + c, std::memory_order_relaxed);
      if (nReste.fetch_sub(1) == 1) {
        std::lock_guard<std::mutex> cl(clMutex);
        bFini = true;
        clFin.notify_all();
      }
    });
  }
  std::unique_lock<std::mutex> cl(clMutex);
  clFin.wait(cl, [&] { return bFini; });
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

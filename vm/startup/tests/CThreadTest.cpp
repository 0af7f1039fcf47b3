// Thread records: log numbers, names, the waiting loop (polls, stop
// requests, the hourglass), families of records and their release, the
// start of the system thread and the unblocking of a waiting thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/PlusieursThreads.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/startup/CThreadQueue.h"

namespace vj {
namespace {

using namespace std::chrono_literals;

// Counts its destruction.
class CThreadCompte : public CThreadUtilisateur {
 public:
  CThreadCompte(CThread* pclParent, int* pnDetruit)
      : CThreadUtilisateur(L"T", pclParent, TYPE_UTILISATEUR, 1), m_pnDetruit(pnDetruit) {}
  ~CThreadCompte() override { ++*m_pnDetruit; }

 private:
  int* m_pnDetruit;
};

TEST(Thread, LogNumbersStartAtOneAndAreNeverReused) {
  const i32 nAvant = CThread::ms_nNextLogID.exchange(0);
  {
    CThreadUtilisateur a(L"", nullptr, CThread::TYPE_UTILISATEUR, 1);
    EXPECT_EQ(1, a.nGetLogID());
  }
  CThreadUtilisateur b(L"", nullptr, CThread::TYPE_UTILISATEUR, 1);
  EXPECT_EQ(2, b.nGetLogID());
  CThread::ms_nNextLogID.store(nAvant + 2);
}

TEST(Thread, NamesAreComparedWithoutCaseOrAccents) {
  CThreadUtilisateur a(L"Tâche Été", nullptr, CThread::TYPE_UTILISATEUR, 1);
  EXPECT_STREQ(L"Tâche Été", a.strGetNom().pszGet());
  EXPECT_STREQ(L"TACHE ETE", a.strGetNomRecherche().pszGet());
  CThreadUtilisateur b(nullptr, nullptr, CThread::TYPE_UTILISATEUR, 1);
  EXPECT_STREQ(L"", b.strGetNomRecherche().pszGet());
}

TEST(Thread, ATimeOutOfZeroPollsOnce) {
  CThread cl;
  CWaitableRefEvent* pcl = new CWaitableRefEvent(0, 0);
  int nObtenu = -1;
  const auto t0 = std::chrono::steady_clock::now();
  cl.vThreadAttend(pcl, 0, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 50ms);
  EXPECT_EQ(0, nObtenu);
  EXPECT_EQ(0, cl.m_nEtatBlocage.load());
  pcl->Signal();
  cl.vThreadAttend(pcl, 0, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
  EXPECT_EQ(1, nObtenu);
  pcl->Release();
}

TEST(Thread, AWaitWithATimeOutEndsAtItsDeadline) {
  CThread cl;
  int nObtenu = -1;
  const auto t0 = std::chrono::steady_clock::now();
  cl.vThreadAttend(nullptr, 5, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);  // 50 ms, no object
  const auto d = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(d, 45ms);
  EXPECT_LT(d, 1000ms);
  EXPECT_EQ(0, nObtenu);
}

// The longest time-outs (past what milliseconds hold in 32 bits) are
// limits like the others: the wait obtains an object signalled meanwhile.
TEST(Thread, TheLongestTimeOutsWaitForTheirObject) {
  test::CPlusieursThreads clMT;
  for (int nTimeout : {214748365, 0x7FFFFFFF}) {
    CThread cl;
    CWaitableRefEvent* pcl = new CWaitableRefEvent(0, 0);
    std::thread t([&] {
      while (cl.m_nEtatBlocage.load() != CThread::kBLOCAGE_ATTENTE) std::this_thread::yield();
      pcl->Signal();
    });
    int nObtenu = -1;
    cl.vThreadAttend(pcl, nTimeout, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
    t.join();
    EXPECT_EQ(1, nObtenu) << nTimeout;
    pcl->Release();
  }
}

TEST(Thread, AStopRequestEndsAWaitWithObtainedZero) {
  test::CPlusieursThreads clMT;
  CThread cl;
  CWaitableRefEvent* pcl = new CWaitableRefEvent(1, 0);
  std::atomic<int> nObtenu{-1};
  std::atomic<int> nBlocage{-1};
  std::thread t([&] {
    int n = -1;
    cl.vThreadAttend(pcl, -1, 0, &n, CThread::kBLOCAGE_ATTENTE);
    nObtenu = n;
  });
  while (cl.m_nEtatBlocage.load() != CThread::kBLOCAGE_ATTENTE) std::this_thread::yield();
  nBlocage = cl.m_nEtatBlocage.load();
  std::this_thread::sleep_for(10ms);
  cl.m_bArret = true;
  t.join();
  EXPECT_EQ(CThread::kBLOCAGE_ATTENTE, nBlocage.load());
  EXPECT_EQ(0, nObtenu.load());
  EXPECT_EQ(0, cl.m_nEtatBlocage.load());
  pcl->Release();
}

std::atomic<int> gnSablierAffiche{0};
std::atomic<int> gnSablierCache{0};
void __Sablier(bool b) { ++(b ? gnSablierAffiche : gnSablierCache); }

TEST(Thread, AMainThreadWaitPast500RoundsShowsTheHourglassOnce) {
  CGlobalInfo clInfo;
  CGlobalInfo* pclAvant = gpclGlobalInfo;
  gpclGlobalInfo = &clInfo;
  auto* pfnAvant = CMainVM::ms_pfnSablier;
  CMainVM::ms_pfnSablier = &__Sablier;
  CThreadUtilisateur clPrincipal(L"", nullptr, CThread::TYPE_PRINCIPAL, 1);
  clPrincipal.SetThreadSystemeCourant();
  clInfo.m_pclThreadPrincipal = &clPrincipal;
  gnSablierAffiche = 0;
  gnSablierCache = 0;
  // Short: no hourglass.
  clPrincipal.vThreadAttend(nullptr, 2, 0, nullptr, CThread::kBLOCAGE_ATTENTE);
  EXPECT_EQ(0, gnSablierAffiche.load());
  // More than 500 rounds of at least 1 ms (3 s at most).
  clPrincipal.vThreadAttend(nullptr, 300, 0, nullptr, CThread::kBLOCAGE_ATTENTE);
  EXPECT_EQ(1, gnSablierAffiche.load());
  EXPECT_EQ(1, gnSablierCache.load());
  // Another thread never shows it.
  std::thread([&] {
    CThreadUtilisateur clAutre(L"x", nullptr, CThread::TYPE_UTILISATEUR, 1);
    clAutre.SetThreadSystemeCourant();
    clAutre.vThreadAttend(nullptr, 10, 0, nullptr, CThread::kBLOCAGE_ATTENTE);
  }).join();
  EXPECT_EQ(1, gnSablierAffiche.load());
  CMainVM::ms_pfnSablier = pfnAvant;
  gpclGlobalInfo = pclAvant;
}

TEST(Thread, AParentStaysUntilItsLastChildGoes) {
  int nDetruit = 0;
  auto* pclParent = new CThreadCompte(nullptr, &nDetruit);
  int nFils = 0;
  auto* pclFils1 = new CThreadCompte(pclParent, &nFils);
  auto* pclFils2 = new CThreadCompte(pclParent, &nFils);
  EXPECT_EQ(2, pclParent->nGetNbFils());
  EXPECT_EQ(nullptr, pclParent->vpclFinExecution());  // no end signal taken: no action
  EXPECT_EQ(0, nDetruit);
  EXPECT_EQ(CThread::kBLOCAGE_LIBERATION_DIFFEREE, pclParent->m_nEtatBlocage.load());
  pclFils1->LibereThread();
  EXPECT_EQ(0, nDetruit);
  pclFils2->LibereThread();
  EXPECT_EQ(1, nDetruit);
  EXPECT_EQ(2, nFils);
}

// The end signal taken before the end is signalled by the after-release
// action, once the record is gone.
TEST(Thread, TheEndSignalIsSignalledAfterTheRecordIsReleased) {
  int nDetruit = 0;
  auto* pcl = new CThreadCompte(nullptr, &nDetruit);
  CWaitableRefEvent* pclFin = pcl->vpclGetSignalFin();
  CApresLiberationThread* pclAction = pcl->vpclFinExecution();
  ASSERT_NE(nullptr, pclAction);
  EXPECT_EQ(1, nDetruit);
  EXPECT_EQ(CWaitableObject::ATTENTE_TIMEOUT, pclFin->vWaitTimeout(0));
  pclAction->vExecuteEtLibere();
  EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, pclFin->vWaitTimeout(0));
  pclFin->Release();
}

// A record whose body runs on the thread it started.
class CThreadCorps : public CThreadUtilisateur {
 public:
  CThreadCorps() : CThreadUtilisateur(L"Corps", nullptr, TYPE_UTILISATEUR, 1) {}
  void __vStartThread() override {
    m_nSysteme = pthread_self();
    m_bCourant = s_pclGetThreadCourant() == this;
    m_nGarde = m_nGardePile;
    m_pclFin->Signal();
  }
  pthread_t m_nSysteme = 0;
  bool m_bCourant = false;
  std::uintptr_t m_nGarde = 0;
  CWaitableRefEvent* m_pclFin = new CWaitableRefEvent(1, 0);
};

TEST(Thread, StartRunsTheBodyOnANewThreadWithItsIdentityAndGuard) {
  test::CPlusieursThreads clMT;
  auto* pcl = new CThreadCorps();
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pcl->bStartThread(&clErreur));
  ASSERT_EQ(CWaitableObject::ATTENTE_OBTENU, pcl->m_pclFin->vWaitTimeout(5000));
  std::this_thread::sleep_for(20ms);  // the thread leaves its body
  EXPECT_FALSE(pthread_equal(pcl->m_nSysteme, pthread_self()));
  EXPECT_TRUE(pthread_equal(pcl->m_nSysteme, pcl->m_nThreadSysteme));
  EXPECT_TRUE(pthread_equal(pcl->m_hThread, pcl->m_nSysteme));
  EXPECT_TRUE(pcl->m_bCourant);
  EXPECT_NE(0u, pcl->m_nGarde);
  pcl->m_pclFin->Release();
  delete pcl;
}

// A record's internal signal is made at its first use, not with the
// record; threads that ask for it at once all get the same one, and the
// record gives it back at its end (the sanitizer checks the others').
TEST(Thread, TheInternalSignalIsMadeOnceAtItsFirstUse) {
  for (int nEssai = 0; nEssai < 20; ++nEssai) {
    CThreadUtilisateur cl(L"s", nullptr, CThread::TYPE_UTILISATEUR, 1);
    ASSERT_FALSE(cl.bSignalInterneFait());
    constexpr int kNB = 4;
    CWaitableRefEvent* tab[kNB] = {};
    std::atomic<int> nPrets{0};
    std::vector<std::thread> tabThread;
    for (int i = 0; i < kNB; ++i) {
      tabThread.emplace_back([&, i] {
        nPrets.fetch_add(1);
        while (nPrets.load() < kNB) std::this_thread::yield();
        tab[i] = cl.pclGetSignalInterne();
      });
    }
    for (std::thread& t : tabThread) t.join();
    ASSERT_TRUE(cl.bSignalInterneFait());
    for (int i = 0; i < kNB; ++i) {
      EXPECT_EQ(tab[0], tab[i]) << i;
      EXPECT_EQ(tab[0], cl.pclSignalInterne());
    }
    // The one signal works: set, it ends the owner's wait once.
    tab[0]->Signal();
    cl.AttendSignalInterne();
    EXPECT_NE(CWaitableObject::ATTENTE_OBTENU, tab[0]->vWaitTimeout(0));
    for (CWaitableRefEvent* p : tab) p->Release();
  }
}

// Unblocking a queued thread takes it out of its queue and ends its wait.
TEST(Thread, UnblockingAQueuedThreadTakesItOut) {
  test::CPlusieursThreads clMT;
  CThreadQueue clFile;
  CThreadUtilisateur clA(L"a", nullptr, CThread::TYPE_UTILISATEUR, 1);
  clA.m_nThreadSysteme = static_cast<pthread_t>(77);
  ASSERT_EQ(CThreadQueue::ENTREE_OBTENUE, clFile.eEntre(&clA));
  CThreadUtilisateur clB(L"b", nullptr, CThread::TYPE_UTILISATEUR, 1);
  std::atomic<bool> bAttend{false};
  std::thread t([&] {
    clB.SetThreadSystemeCourant();
    ASSERT_EQ(CThreadQueue::ENTREE_ATTENTE, clFile.eEntre(&clB));
    bAttend = true;
    clB.AttendSignalInterne();
  });
  while (!bAttend.load()) std::this_thread::yield();
  EXPECT_TRUE(clB.bDebloque(nullptr));
  t.join();
  EXPECT_TRUE(clB.vbDemandeArret());
  EXPECT_EQ(nullptr, clB.m_pclFileAttente);
  EXPECT_EQ(0, clFile.nGetNbAttente());
  // The owner did not change.
  EXPECT_TRUE(pthread_equal(clFile.nGetProprietaire(), clA.m_nThreadSysteme));
  // On itself, unblocking sets nothing.
  CThreadUtilisateur clSoi(L"s", nullptr, CThread::TYPE_UTILISATEUR, 1);
  clSoi.SetThreadSystemeCourant();
  EXPECT_TRUE(clSoi.bDebloque(nullptr));
  EXPECT_FALSE(clSoi.vbDemandeArret());
}

// The thread key: without it no thread has a record; a record set without
// a library start makes it; a new native thread starts with none.
TEST(Thread, TheThreadKeyHoldsEachNativeThreadsOwnRecord) {
  CThread* pclAvant = CThread::s_pclGetThreadCourant();
  CThread::s_Termine();
  EXPECT_EQ(CThread::ms_dwTLSThread.load(), CThread::kCLE_AUCUNE);
  EXPECT_EQ(CThread::s_pclGetThreadCourant(), nullptr);
  CThreadUtilisateur clRecord(L"K", nullptr, CThread::TYPE_UTILISATEUR, 1);
  CThread::s_SetThreadCourant(&clRecord);
  EXPECT_NE(CThread::ms_dwTLSThread.load(), CThread::kCLE_AUCUNE);
  EXPECT_EQ(CThread::s_pclGetThreadCourant(), &clRecord);
  const pthread_key_t nCle = CThread::ms_dwTLSThread.load();
  CThread::s_Initialise();  // a second start keeps the key
  EXPECT_EQ(CThread::ms_dwTLSThread.load(), nCle);
  CThread* pclAutre = &clRecord;
  std::thread([&] { pclAutre = CThread::s_pclGetThreadCourant(); }).join();
  EXPECT_EQ(pclAutre, nullptr);
  CThread::s_SetThreadCourant(pclAvant);
}

// The key's end leaves every native thread without a record, the one that
// ends it and one that keeps running, and a new key starts with none: a
// record stored under an ended key is never read again.
TEST(Thread, TheKeysEndLeavesEveryThreadWithoutARecord) {
  CThread* pclAvant = CThread::s_pclGetThreadCourant();
  CThreadUtilisateur clIci(L"I", nullptr, CThread::TYPE_UTILISATEUR, 1);
  CThreadUtilisateur clLa(L"L", nullptr, CThread::TYPE_UTILISATEUR, 1);
  CThread::s_SetThreadCourant(&clIci);
  std::mutex clMutex;
  std::condition_variable clSignal;
  int nEtape = 0;
  CThread* pclLaAvantFin = nullptr;
  CThread* pclLaApresFin = &clLa;
  CThread* pclLaApresNouvelleCle = &clLa;
  auto Attend = [&](int n) {
    std::unique_lock<std::mutex> clVerrou(clMutex);
    clSignal.wait(clVerrou, [&] { return nEtape >= n; });
  };
  auto Avance = [&](int n) {
    std::lock_guard<std::mutex> clVerrou(clMutex);
    nEtape = n;
    clSignal.notify_all();
  };
  std::thread clAutre([&] {
    CThread::s_SetThreadCourant(&clLa);
    pclLaAvantFin = CThread::s_pclGetThreadCourant();
    Avance(1);
    Attend(2);
    pclLaApresFin = CThread::s_pclGetThreadCourant();
    Avance(3);
    Attend(4);
    pclLaApresNouvelleCle = CThread::s_pclGetThreadCourant();
  });
  Attend(1);
  CThread::s_Termine();
  EXPECT_EQ(CThread::s_pclGetThreadCourant(), nullptr);
  Avance(2);
  Attend(3);
  CThread::s_Initialise();
  EXPECT_EQ(CThread::s_pclGetThreadCourant(), nullptr);
  Avance(4);
  clAutre.join();
  EXPECT_EQ(pclLaAvantFin, &clLa);
  EXPECT_EQ(pclLaApresFin, nullptr);
  EXPECT_EQ(pclLaApresNouvelleCle, nullptr);
  CThread::s_SetThreadCourant(pclAvant);
}

// A record in a debug dump: one section holding its name's section, state,
// blocking state, dump word, the parent and the current machine, then the
// components in use.
TEST(Thread, ARecordInADebugDump) {
  CThread clParent;
  CThreadUtilisateur clRecord(L"Fil", &clParent, CThread::TYPE_UTILISATEUR, 1);
  clRecord.m_nEtat = 3;
  clRecord.m_nEtatBlocage.store(2);
  clRecord.m_nMotDump = 7;
  CDumpBuffer clDump(nullptr);
  ASSERT_EQ(clRecord.eSauveDumpDebogage(clDump), 0);
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const unsigned int nSection = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  const unsigned int nNom = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  CTString strNom;
  clDump >> strNom;
  CVJBufferMark::s_ReadEndMark(&clDump, nNom);
  EXPECT_STREQ(strNom.pszGet(), L"Fil");
  u32 nEtat = 0, nBlocage = 0, nMot = 0;
  u64 nParent = 0, nVM = 1;
  clDump >> nEtat >> nBlocage >> nMot >> nParent >> nVM;
  EXPECT_EQ(nEtat, 3u);
  EXPECT_EQ(nBlocage, 2u);
  EXPECT_EQ(nMot, 7u);
  EXPECT_EQ(nParent, static_cast<u64>(reinterpret_cast<std::uintptr_t>(&clParent)));
  EXPECT_EQ(nVM, 0u);
  // The components' section follows, inside the record's.
  const unsigned int nComposantes = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  EXPECT_GT(nComposantes, 0u);
  CVJBufferMark::s_ReadEndMark(&clDump, nComposantes);
  CVJBufferMark::s_ReadEndMark(&clDump, nSection);
  EXPECT_EQ(clDump.dwGetOffset(), clDump.dwGetSize());
}

}  // namespace
}  // namespace vj

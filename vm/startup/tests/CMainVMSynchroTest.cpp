// Named signals, semaphores and mutexes shared by threads, user critical
// sections, the global language critical section and the procedures'
// sections.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/PlusieursThreads.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CObjetSynchroKL.h"
#include "vm/startup/CThreadQueue.h"

namespace vj {
namespace {

using namespace std::chrono_literals;

class MainVMSynchro : public ::testing::Test {
 protected:
  test::CEnvironnementVM m_env;
  test::CPlusieursThreads m_clMT;
  CMainVM& m_cl = m_env.m_clMain;
};

// A thread record of its own for a test thread.
std::unique_ptr<CThreadUtilisateur> Record(const wchar_t* pszNom) {
  return std::make_unique<CThreadUtilisateur>(pszNom, nullptr, CThread::TYPE_UTILISATEUR, 1);
}

TEST_F(MainVMSynchro, AWaitOnAnUnknownSignalCreatesItClosedAndAChangeFromAnotherThreadWakesIt) {
  auto pcl = Record(L"a");
  pcl->SetThreadSystemeCourant();
  std::thread t([&] {
    std::this_thread::sleep_for(30ms);
    _CXErrorModule0 clErreur;
    EXPECT_TRUE(m_cl.bSignalModifie(L"RÉVEIL", 0, &clErreur));
  });
  int nObtenu = -1;
  _CXErrorModule0 clErreur;
  // At first the signal is closed: a wait of 0 does not get it.
  EXPECT_TRUE(m_cl.bSignalAttend(L"Réveil", 0, 0, &nObtenu, pcl.get(), &clErreur));
  EXPECT_EQ(0, nObtenu);
  EXPECT_TRUE(m_cl.bSignalAttend(L"reveil", 500, 0, &nObtenu, pcl.get(), &clErreur));
  EXPECT_EQ(1, nObtenu);
  t.join();
}

TEST_F(MainVMSynchro, NamesDifferingByCaseOrAccentsAreInUse) {
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_cl.bSemaphoreCree(L"Côté", 2, 0, 0, &clErreur));
  EXPECT_FALSE(m_cl.bSemaphoreCree(L"COTE", 2, 0, 0, &clErreur));
  EXPECT_EQ(2915u, clErreur.nGetUserErrorCode());
  ASSERT_TRUE(m_cl.bMutexCree(L"Côté", false, 0, &clErreur));  // its own name space
  EXPECT_FALSE(m_cl.bMutexCree(L"cote", false, 0, &clErreur));
  EXPECT_EQ(2923u, clErreur.nGetUserErrorCode());
  ASSERT_TRUE(m_cl.bSignalCree(L"Côté", 0, 1, 0, &clErreur));
  EXPECT_FALSE(m_cl.bSignalCree(L"cOtE", 0, 1, 0, &clErreur));
  EXPECT_EQ(2912u, clErreur.nGetUserErrorCode());
  // Destroyed, the name is free at once.
  m_cl.SemaphoreDetruit(L"cote");
  EXPECT_TRUE(m_cl.bSemaphoreCree(L"Cote", 1, 0, 0, &clErreur));
  m_cl.SignalDetruit(L"inconnu");  // nothing
}

TEST_F(MainVMSynchro, AnUnknownSemaphoreIsMadeWithMaximumOneAndObtainedAtOnce) {
  auto pcl = Record(L"a");
  bool bObtenu = false;
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(m_cl.bSemaphoreDebut(L"Neuf", 0, bObtenu, pcl.get(), &clErreur));
  EXPECT_TRUE(bObtenu);
  EXPECT_TRUE(m_cl.bSemaphoreDebut(L"NEUF", 0, bObtenu, pcl.get(), &clErreur));
  EXPECT_FALSE(bObtenu);  // a time-out is no failure
  int nAvant = -1;
  EXPECT_TRUE(m_cl.bSemaphoreFin(L"neuf", 1, &nAvant, &clErreur));
  EXPECT_EQ(0, nAvant);
  EXPECT_FALSE(m_cl.bSemaphoreFin(L"neuf", 1, &nAvant, &clErreur));  // past its maximum of 1
  EXPECT_EQ(2919u, clErreur.nGetUserErrorCode());
}

TEST_F(MainVMSynchro, AMutexDestroyedWhileAThreadWaitsStaysValidForIt) {
  auto pclA = Record(L"a");
  pclA->SetThreadSystemeCourant();
  bool bObtenu = false;
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_cl.bMutexDebut(L"M", -1, bObtenu, pclA.get(), &clErreur));
  ASSERT_TRUE(bObtenu);
  std::atomic<int> nObtenuB{-1};
  auto pclB = Record(L"b");
  std::thread t([&] {
    pclB->SetThreadSystemeCourant();
    bool b = false;
    _CXErrorModule0 cl;
    m_cl.bMutexDebut(L"M", 30, b, pclB.get(), &cl);
    nObtenuB = b ? 1 : 0;
  });
  while (pclB->m_nEtatBlocage.load() != CThread::kBLOCAGE_ATTENTE) std::this_thread::yield();
  m_cl.MutexDetruit(L"m");
  // A third thread gets a new, separate object under the same name.
  std::thread([&] {
    auto pclC = Record(L"c");
    pclC->SetThreadSystemeCourant();
    bool b = false;
    _CXErrorModule0 cl;
    EXPECT_TRUE(m_cl.bMutexDebut(L"M", 0, b, pclC.get(), &cl));
    EXPECT_TRUE(b);
    EXPECT_TRUE(m_cl.bMutexFin(L"M", &cl));
  }).join();
  t.join();
  EXPECT_EQ(0, nObtenuB.load());  // the old object, still held by the first thread
  // Its holder releases it by its name: the destroyed one it holds, freed
  // unlocked; a second release is refused.
  EXPECT_TRUE(m_cl.bMutexFin(L"M", &clErreur)) << clErreur.pszGetUserMessage();
  EXPECT_FALSE(m_cl.bMutexFin(L"M", &clErreur));
  EXPECT_EQ(2925u, clErreur.nGetUserErrorCode());
}

// Mutexes left held by a thread that ended stay held (a timed wait of
// another thread does not get them), and go with the main machine all the
// same, registered or destroyed by name meanwhile.
TEST(MainVMSynchroFin, MutexesLeftHeldByAThreadThatEndedGoWithTheMainMachine) {
  test::CPlusieursThreads clMT;
  CKLMutex* tabMutex[2] = {nullptr, nullptr};
  {
    test::CEnvironnementVM env;
    CMainVM& cl = env.m_clMain;
    std::thread([&] {
      auto pcl = Record(L"tenant");
      pcl->SetThreadSystemeCourant();
      _CXErrorModule0 clErreur;
      for (const wchar_t* psz : {L"Laissé", L"Détruit"}) {
        bool b = false;
        EXPECT_TRUE(cl.bMutexDebut(psz, -1, b, pcl.get(), &clErreur));
        EXPECT_TRUE(b);
      }
    }).join();
    auto pcl = Record(L"autre");
    pcl->SetThreadSystemeCourant();
    _CXErrorModule0 clErreur;
    bool b = true;
    EXPECT_TRUE(cl.bMutexDebut(L"LAISSE", 1, b, pcl.get(), &clErreur));
    EXPECT_FALSE(b);
    tabMutex[0] = cl.__pclGetMutex(L"", L"LAISSE", false, nullptr);
    tabMutex[1] = cl.__pclGetMutex(L"", L"DETRUIT", false, nullptr);
    ASSERT_NE(tabMutex[0], nullptr);
    ASSERT_NE(tabMutex[1], nullptr);
    // The test's own references, to see what the main machine lets go.
    for (CKLMutex* p : tabMutex) p->AddRef();
    cl.MutexDetruit(L"detruit");
  }
  for (CKLMutex* p : tabMutex) EXPECT_EQ(0, p->Release());
}

TEST_F(MainVMSynchro, DestroyingAManualSignalThatOpensAtDestructionReleasesEveryWaiter) {
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_cl.bSignalCree(L"Fin", 1, 1, 0, &clErreur));
  std::atomic<int> nPasses{0};
  std::vector<std::unique_ptr<CThreadUtilisateur>> tabRecords;
  for (int i = 0; i < 3; ++i) tabRecords.push_back(Record(L"w"));
  std::vector<std::thread> tab;
  for (auto& pcl : tabRecords) {
    tab.emplace_back([&, p = pcl.get()] {
      p->SetThreadSystemeCourant();
      int n = 0;
      _CXErrorModule0 cl;
      m_cl.bSignalAttend(L"FIN", 500, 0, &n, p, &cl);
      if (n != 0) ++nPasses;
    });
  }
  for (auto& pcl : tabRecords) {
    while (pcl->m_nEtatBlocage.load() != CThread::kBLOCAGE_ATTENTE) std::this_thread::yield();
  }
  m_cl.SignalDetruit(L"fin");
  for (auto& t : tab) t.join();
  EXPECT_EQ(3, nPasses.load());
}

TEST_F(MainVMSynchro, UserSectionsCountTheirEntries) {
  auto pcl = Record(L"a");
  _CXErrorModule0 clErreur;
  // The automatic section, ended without a start.
  EXPECT_FALSE(m_cl.__bFinSectionCritiqueUtilisateur(pcl.get(), nullptr, &clErreur));
  EXPECT_EQ(2910u, clErreur.nGetUserErrorCode());
  EXPECT_NE(std::wstring::npos, std::wstring(clErreur.pszGetUserMessage()).find(L"Section critique automatique"))
      << clErreur.pszGetUserMessage();
  // A named section never begun does not exist.
  _CXErrorModule0 clErreur2;
  EXPECT_FALSE(m_cl.__bFinSectionCritiqueUtilisateur(pcl.get(), L"Zone", &clErreur2));
  EXPECT_EQ(2911u, clErreur2.nGetUserErrorCode());
  EXPECT_TRUE(m_cl.__bDebutSectionCritiqueUtilisateur(pcl.get(), L"Zone", &clErreur));
  EXPECT_TRUE(m_cl.__bDebutSectionCritiqueUtilisateur(pcl.get(), L"ZONE", &clErreur));  // recursive
  EXPECT_TRUE(m_cl.__bFinSectionCritiqueUtilisateur(pcl.get(), L"zone", &clErreur));
  EXPECT_TRUE(m_cl.__bFinSectionCritiqueUtilisateur(pcl.get(), L"zone", &clErreur));
  _CXErrorModule0 clErreur3;
  EXPECT_FALSE(m_cl.__bFinSectionCritiqueUtilisateur(pcl.get(), L"zone", &clErreur3));
  EXPECT_EQ(2910u, clErreur3.nGetUserErrorCode());
}

// Leaving a section that another thread holds is refused (2910) and takes
// nothing from the holder, who leaves it as usual.
TEST_F(MainVMSynchro, ASectionHeldByAnotherThreadCannotBeLeftForIt) {
  auto pclA = Record(L"a");
  auto pclB = Record(L"b");
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_cl.__bDebutSectionCritiqueUtilisateur(pclA.get(), L"Partagee", &clErreur));
  std::thread t([&] {
    pclB->SetThreadSystemeCourant();
    _CXErrorModule0 clErreurB;
    EXPECT_FALSE(m_cl.__bFinSectionCritiqueUtilisateur(pclB.get(), L"Partagee", &clErreurB));
    EXPECT_EQ(2910u, clErreurB.nGetUserErrorCode());
  });
  t.join();
  EXPECT_TRUE(m_cl.__bFinSectionCritiqueUtilisateur(pclA.get(), L"Partagee", &clErreur));
  _CXErrorModule0 clErreur2;
  EXPECT_FALSE(m_cl.__bFinSectionCritiqueUtilisateur(pclA.get(), L"Partagee", &clErreur2));
  EXPECT_EQ(2910u, clErreur2.nGetUserErrorCode());
}

TEST_F(MainVMSynchro, The8BitFormNamesASectionInWindows1252) {
  auto pcl = Record(L"a");
  _CXErrorModule0 clErreur;
  // "Zoné" in Windows-1252: the same section as the wide "ZONE".
  EXPECT_TRUE(m_cl.bOperationSectionCritiqueUtilisateur(0, "Zon\xE9", pcl.get(), &clErreur));
  EXPECT_TRUE(m_cl.__bFinSectionCritiqueUtilisateur(pcl.get(), L"ZONE", &clErreur));
  _CXErrorModule0 clErreur2;
  EXPECT_FALSE(m_cl.bOperationSectionCritiqueUtilisateur(1, "zone", pcl.get(), &clErreur2));
  EXPECT_EQ(2910u, clErreur2.nGetUserErrorCode());
  // A null name is the automatic section.
  EXPECT_TRUE(m_cl.bOperationSectionCritiqueUtilisateur(0, nullptr, pcl.get(), &clErreur));
  EXPECT_TRUE(m_cl.bOperationSectionCritiqueUtilisateur(1, nullptr, pcl.get(), &clErreur));
  _CXErrorModule0 clErreur3;
  EXPECT_FALSE(m_cl.bOperationSectionCritiqueUtilisateur(1, nullptr, pcl.get(), &clErreur3));
  EXPECT_EQ(2910u, clErreur3.nGetUserErrorCode());
  // Never begun: 2911 with the name as given.
  _CXErrorModule0 clErreur4;
  EXPECT_FALSE(m_cl.bOperationSectionCritiqueUtilisateur(1, "Ailleurs", pcl.get(), &clErreur4));
  EXPECT_EQ(2911u, clErreur4.nGetUserErrorCode());
  EXPECT_NE(std::wstring::npos, std::wstring(clErreur4.pszGetUserMessage()).find(L"Ailleurs"));
}

TEST_F(MainVMSynchro, AThreadWaitsForAnObjectsMutexHeldByAnother) {
  auto pclA = Record(L"a");
  auto pclB = Record(L"b");
  CXPtr_Release<CWaitableRefMutex> clMutex(new CWaitableRefMutex());
  pclA->SectionCritiqueDebut(static_cast<CWaitableRefMutex*>(nullptr));  // nothing
  pclA->SectionCritiqueDebut(clMutex.Get());
  std::atomic<bool> bEntre{false};
  std::thread t([&] {
    pclB->SetThreadSystemeCourant();
    pclB->SectionCritiqueDebut(clMutex.Get());
    bEntre = true;
    clMutex->Leave();
  });
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(bEntre.load());
  EXPECT_EQ(CThread::kBLOCAGE_ATTENTE, pclB->m_nEtatBlocage.load());
  clMutex->Leave();
  t.join();
  EXPECT_TRUE(bEntre.load());
}

TEST_F(MainVMSynchro, AThreadBeginsAndEndsAGivenSection) {
  auto pcl = Record(L"a");
  _CXErrorModule0 clErreur;
  CKLSectionCritique* pclSection = nullptr;
  {
    CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueThread);
    pclSection = m_cl.pclGetSectionCritique(L"Donnees", true, &clErreur);
  }
  ASSERT_NE(nullptr, pclSection);
  pcl->SectionCritiqueDebut(pclSection);
  EXPECT_EQ(1u, pclSection->m_nNbEntree);
  EXPECT_TRUE(pcl->bSectionCritiqueFin(pclSection, &clErreur));
  EXPECT_EQ(0u, pclSection->m_nNbEntree);
  EXPECT_FALSE(pcl->bSectionCritiqueFin(pclSection, &clErreur));
  EXPECT_EQ(2910u, clErreur.nGetUserErrorCode());
}

// ---- The global language critical section -------------------------------------------------

class SectionKL : public MainVMSynchro {
 protected:
  // A machine of its own for a thread record.
  CVM* pclMachine(CThread* pclThread) { return CVM::s_pclCreeVM_Thread(m_projet.pcl(), pclThread); }
  test::CVMTenue m_projet{m_env.pclCreeProjet()};
};

TEST_F(SectionKL, ThreeThreadsEnterInTheOrderTheyAsked) {
  CVM* pclVM = m_projet.pcl();
  ASSERT_TRUE(pclVM->bDebutSectionCritiqueKL());
  ASSERT_TRUE(pclVM->bDebutSectionCritiqueKL());  // re-entry
  std::mutex clOrdre;
  std::vector<int> tabOrdre;
  std::vector<std::unique_ptr<CThreadUtilisateur>> tabRecords;
  std::vector<std::unique_ptr<test::CVMTenue>> tabVM;
  for (int i = 0; i < 3; ++i) {
    tabRecords.push_back(Record(L"t"));
    tabVM.push_back(std::make_unique<test::CVMTenue>(pclMachine(tabRecords.back().get())));
  }
  std::vector<std::thread> tab;
  for (int i = 0; i < 3; ++i) {
    tab.emplace_back([&, i] {
      tabRecords[i]->SetThreadSystemeCourant();
      ASSERT_TRUE((*tabVM[i])->bDebutSectionCritiqueKL());
      {
        std::lock_guard<std::mutex> cl(clOrdre);
        tabOrdre.push_back(i);
      }
      std::this_thread::sleep_for(2ms);
      (*tabVM[i])->FinSectionCritiqueKL();
    });
    // Each one queued before the next asks.
    while (CVM::ms_clFileSectionCritiqueKL.nGetNbAttente() < i + 1) std::this_thread::yield();
  }
  pclVM->FinSectionCritiqueKL();
  EXPECT_EQ(3, CVM::ms_clFileSectionCritiqueKL.nGetNbAttente());  // still held: one exit of two
  pclVM->FinSectionCritiqueKL();
  for (auto& t : tab) t.join();
  EXPECT_EQ((std::vector<int>{0, 1, 2}), tabOrdre);
  EXPECT_EQ(static_cast<pthread_t>(0), CVM::ms_clFileSectionCritiqueKL.nGetProprietaire());
  pclVM->FinSectionCritiqueKL();  // a third exit does nothing
  EXPECT_EQ(static_cast<pthread_t>(0), CVM::ms_clFileSectionCritiqueKL.nGetProprietaire());
}

TEST_F(SectionKL, AThreadStoppedWhileQueuedGetsFalse) {
  CVM* pclVM = m_projet.pcl();
  ASSERT_TRUE(pclVM->bDebutSectionCritiqueKL());
  auto pcl = Record(L"arrete");
  test::CVMTenue vm(pclMachine(pcl.get()));
  std::atomic<int> nResultat{-1};
  std::thread t([&] {
    pcl->SetThreadSystemeCourant();
    nResultat = vm->bDebutSectionCritiqueKL() ? 1 : 0;
  });
  while (CVM::ms_clFileSectionCritiqueKL.nGetNbAttente() < 1) std::this_thread::yield();
  pcl->bDebloque(nullptr);
  t.join();
  EXPECT_EQ(0, nResultat.load());
  EXPECT_EQ(0, pcl->m_bEnSectionCritiqueKL.load());
  pclVM->FinSectionCritiqueKL();
  EXPECT_EQ(static_cast<pthread_t>(0), CVM::ms_clFileSectionCritiqueKL.nGetProprietaire());
}

// A thread already asked to stop that asks for the held section: its wait
// ends at once and it does not get it; it leaves no place behind it in the
// queue, so the holder's exit frees the section (it is not handed to a
// thread that will never leave it).
TEST_F(SectionKL, AThreadAlreadyStoppedThatAsksLeavesNoPlaceInTheQueue) {
  CVM* pclVM = m_projet.pcl();
  ASSERT_TRUE(pclVM->bDebutSectionCritiqueKL());
  auto pcl = Record(L"arretee");
  test::CVMTenue vm(pclMachine(pcl.get()));
  pcl->vArreteEtAttend();
  std::atomic<int> nResultat{-1};
  std::thread t([&] {
    pcl->SetThreadSystemeCourant();
    nResultat = vm->bDebutSectionCritiqueKL() ? 1 : 0;
  });
  t.join();
  EXPECT_EQ(0, nResultat.load());
  EXPECT_EQ(0, CVM::ms_clFileSectionCritiqueKL.nGetNbAttente());
  pclVM->FinSectionCritiqueKL();
  EXPECT_EQ(static_cast<pthread_t>(0), CVM::ms_clFileSectionCritiqueKL.nGetProprietaire());
}

// ---- The procedures' sections ---------------------------------------------------------------

TEST_F(SectionKL, InFreeModeTwoThreadsRunOneProcedureAtOnceOtherwiseTheSecondWaits) {
  CCodeTraitement clTraitement(1, 0);
  for (bool bLibre : {true, false}) {
    if (!bLibre) m_cl.nModeThread(1);
    auto pclA = Record(L"a");
    auto pclB = Record(L"b");
    test::CVMTenue vmA(pclMachine(pclA.get()));
    test::CVMTenue vmB(pclMachine(pclB.get()));
    std::atomic<int> nDedans{0};
    std::atomic<int> nEntres{0};  // never decremented: both have been inside
    std::atomic<int> nMax{0};
    auto Corps = [&](CThread* pcl, CVM* pclVM) {
      pcl->SetThreadSystemeCourant();
      u8 nPris = 0;
      pclVM->bDebutSectionCritiqueTraitement(&clTraitement, nPris);
      const int n = ++nDedans;
      for (int m = nMax.load(); n > m && !nMax.compare_exchange_weak(m, n);) {
      }
      ++nEntres;
      if (bLibre) {
        // Both must be able to stand inside together: neither leaves before
        // the other came in, so the second one in counts two.
        const auto tFin = std::chrono::steady_clock::now() + 10s;
        while (nEntres.load() < 2 && std::chrono::steady_clock::now() < tFin) std::this_thread::yield();
      } else {
        std::this_thread::sleep_for(50ms);
      }
      --nDedans;
      pclVM->FinSectionCritiqueTraitement(&clTraitement, nPris);
    };
    std::thread a(Corps, pclA.get(), vmA.pcl());
    std::thread b(Corps, pclB.get(), vmB.pcl());
    a.join();
    b.join();
    EXPECT_EQ(bLibre ? 2 : 1, nMax.load()) << bLibre;
  }
  m_cl.nModeThread(2);
}

// A thread stopped while it waits for a procedure's section gives its place
// up: it comes back at once without the section (it is not queued again
// round after round while the holder runs), and the section passes on as
// if it had never asked.
TEST_F(SectionKL, AThreadStoppedWhileQueuedForAProceduresSectionGivesItsPlaceUp) {
  CCodeTraitement clTraitement(1, 0);
  CThreadQueue& clFile = clTraitement.clGetFileThread();
  m_cl.nModeThread(1);
  auto pclA = Record(L"a");
  auto pclB = Record(L"b");
  test::CVMTenue vmA(pclMachine(pclA.get()));
  test::CVMTenue vmB(pclMachine(pclB.get()));
  pclA->SetThreadSystemeCourant();
  u8 nPrisA = 0;
  ASSERT_TRUE(vmA->bDebutSectionCritiqueTraitement(&clTraitement, nPrisA));
  EXPECT_EQ(CVM::kSECTION_FILE, nPrisA);
  std::atomic<int> nB{-1};
  std::atomic<int> nPrisB{-1};
  std::thread b([&] {
    pclB->SetThreadSystemeCourant();
    u8 nPris = 0xff;
    const bool bEntre = vmB->bDebutSectionCritiqueTraitement(&clTraitement, nPris);
    nB = bEntre ? 1 : 0;
    nPrisB = nPris;
    if (bEntre) vmB->FinSectionCritiqueTraitement(&clTraitement, nPris);
  });
  while (clFile.nGetNbAttente() < 1) std::this_thread::yield();
  pclB->bDebloque(nullptr);
  const auto tFin = std::chrono::steady_clock::now() + 2s;
  while (nB.load() == -1 && std::chrono::steady_clock::now() < tFin) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(0, nB.load()) << "back while the holder runs, without the section";
  EXPECT_EQ(0, clFile.nGetNbAttente());
  vmA->FinSectionCritiqueTraitement(&clTraitement, nPrisA);
  EXPECT_EQ(0, nPrisB.load()) << "nothing held after a refused entry";
  b.join();
  ASSERT_EQ(static_cast<pthread_t>(0), clFile.nGetProprietaire());
  // A third thread enters and leaves as on a free section.
  auto pclC = Record(L"c");
  test::CVMTenue vmC(pclMachine(pclC.get()));
  std::thread c([&] {
    pclC->SetThreadSystemeCourant();
    u8 nPris = 0;
    EXPECT_TRUE(vmC->bDebutSectionCritiqueTraitement(&clTraitement, nPris));
    vmC->FinSectionCritiqueTraitement(&clTraitement, nPris);
  });
  c.join();
  EXPECT_EQ(static_cast<pthread_t>(0), clFile.nGetProprietaire());
  m_cl.nModeThread(2);
}

// What a run's entry took of its treatment's section is what its end gives
// back, whatever changed in between: the thread mode, the code's own
// section flag. Entered queued and ended in free mode, the run leaves the
// queue (a run on another thread, queued again, enters at once rather than
// wait on a thread gone from it); entered free, it leaves alone the queue
// that another thread entered once the mode changed (no owner of it, it
// has nothing to hand on); a lock of the code's section taken at the entry
// is let go though the flag was cleared since.
TEST_F(SectionKL, ARunsEndGivesBackWhatItsEntryTookWhateverChangedSince) {
  CCodeTraitement clTraitement(1, 0);
  CThreadQueue& clFile = clTraitement.clGetFileThread();
  auto pclA = Record(L"a");
  auto pclB = Record(L"b");
  test::CVMTenue vmA(pclMachine(pclA.get()));
  test::CVMTenue vmB(pclMachine(pclB.get()));
  pclA->SetThreadSystemeCourant();
  const pthread_t nLibre = 0;
  // Entered queued (the code's section too), ended free with the flag cleared.
  m_cl.nModeThread(1);
  clTraitement.SetSectionCritique(true);
  u8 nPrisA = 0;
  ASSERT_TRUE(vmA->bDebutSectionCritiqueTraitement(&clTraitement, nPrisA));
  EXPECT_EQ(CVM::kSECTION_CODE | CVM::kSECTION_FILE, nPrisA);
  m_cl.nModeThread(2);
  clTraitement.SetSectionCritique(false);
  vmA->FinSectionCritiqueTraitement(&clTraitement, nPrisA);
  EXPECT_EQ(nLibre, clFile.nGetProprietaire()) << "the queue left by the run that entered it";
  // (Left held, the next entry below would wait for ever: given back here.)
  if (clFile.nGetProprietaire() != nLibre) clFile.Sort();
  bool bVerrouLibre = false;
  std::thread([&] {
    bVerrouLibre = clTraitement.clGetSectionCritique().try_lock();
    if (bVerrouLibre) clTraitement.clGetSectionCritique().unlock();
  }).join();
  EXPECT_TRUE(bVerrouLibre) << "the code's section let go";
  m_cl.nModeThread(1);
  std::atomic<int> nB{-1};
  std::thread b([&] {
    pclB->SetThreadSystemeCourant();
    u8 nPris = 0;
    nB = vmB->bDebutSectionCritiqueTraitement(&clTraitement, nPris) ? nPris : -2;
    vmB->FinSectionCritiqueTraitement(&clTraitement, nPris);
  });
  b.join();
  EXPECT_EQ(CVM::kSECTION_FILE, nB.load());
  EXPECT_EQ(nLibre, clFile.nGetProprietaire());
  // Entered free: nothing taken; another thread enters the queue once the
  // mode changed, and the first run's end leaves it its owner.
  m_cl.nModeThread(2);
  nPrisA = 0xff;
  ASSERT_TRUE(vmA->bDebutSectionCritiqueTraitement(&clTraitement, nPrisA));
  EXPECT_EQ(0, nPrisA);
  m_cl.nModeThread(1);
  std::atomic<bool> bDedans{false};
  std::atomic<bool> bSors{false};
  std::atomic<pthread_t> nProprietaireB{0};
  std::thread b2([&] {
    pclB->SetThreadSystemeCourant();
    u8 nPris = 0;
    EXPECT_TRUE(vmB->bDebutSectionCritiqueTraitement(&clTraitement, nPris));
    nProprietaireB = pthread_self();
    bDedans = true;
    while (!bSors.load()) std::this_thread::yield();
    vmB->FinSectionCritiqueTraitement(&clTraitement, nPris);
  });
  while (!bDedans.load()) std::this_thread::yield();
  vmA->FinSectionCritiqueTraitement(&clTraitement, nPrisA);
  EXPECT_TRUE(pthread_equal(nProprietaireB.load(), clFile.nGetProprietaire()) != 0)
      << "the queue still the other thread's";
  bSors = true;
  b2.join();
  EXPECT_EQ(nLibre, clFile.nGetProprietaire());
  m_cl.nModeThread(2);
}

}  // namespace
}  // namespace vj

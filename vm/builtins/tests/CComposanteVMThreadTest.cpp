// The thread and synchronisation built-ins: the thread mode word as the
// language reads it, time-outs below -1 refused before any wait, a wait on
// a signal never created, the free places of a semaphore, leaving a
// critical section that nobody entered, names that differ by case or
// accents, the named stubs, and critical sections entered from several
// threads at once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PlusieursThreads.h"
#include "util/errors/CXError.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/components/StubsComposanteVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CReleasableWaitableRefMutex.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CThread.h"

extern "C" {
int KLL_ThreadMode_0(vj::STKLAppel*, void*, void**);
int KLL_ThreadMode_1(vj::STKLAppel*, void*, void**);
int KLL_SectionCritiqueFin_0(vj::STKLAppel*, void*, void**);
int KLL_SemaphoreFin_1(vj::STKLAppel*, void*, void**);
int KLL_SignalAttend_5(vj::STKLAppel*, void*, void**);
int KLL_TacheParalleleAnnule_0(vj::STKLAppel*, void*, void**);
int KLL_____ThreadDemandeArret_____0(vj::STKLAppel*, void*, void**);
int KLL_Ajoute_0(vj::STKLAppel*, void*, void**);
int KLL_Ajoute_1(vj::STKLAppel*, void*, void**);
}

namespace vj {
namespace {

class ThreadVM : public test::ComposanteVM {
 protected:
  // A text argument converted for the call (its cell holds the pointer).
  struct STTexte {
    explicit STTexte(const wchar_t* p) : psz(p) {}
    const wchar_t* psz;
  };
  static STArgumentStub stTexte(STTexte& st) { return stElement(&st.psz); }
  i32 nEntier(const CResultatStub& cl) const { return static_cast<i32>(cl.m_nScalaire); }
  u32 nErreur() const { return m_pcl->pclGetError()->nGetUserErrorCode(); }
  // The built-ins switch the process into multithread mode: given back
  // after each test.
  test::CPlusieursThreads m_clMT;
};

TEST_F(ThreadVM, ThreadModeAnswersTheWordBeforeTheChange) {
  Appelle("ThreadMode", {1});  // both bits clear
  EXPECT_EQ(nEntier(Appelle("ThreadMode", {})), 5);
  EXPECT_EQ(nEntier(Appelle("ThreadMode", {2})), 5);
  EXPECT_EQ(nEntier(Appelle("ThreadMode", {})), 6);
  EXPECT_EQ(nEntier(Appelle("ThreadMode", {1})), 6);
  EXPECT_EQ(nEntier(Appelle("ThreadMode", {3})), 5);
  EXPECT_EQ(nEntier(Appelle("ThreadMode", {})), 6);  // 1 then 2: bit 0 set
}

TEST_F(ThreadVM, ATimeOutBelowMinusOneIsRefusedWithoutWaiting) {
  struct STCas {
    const char* pszMethode;
    bool bNom;
  };
  const STCas tabCas[] = {{"ThreadAttend", true},   {"ThreadArrete", true}, {"SignalAttend", true},
                          {"MutexDebut", true},     {"SemaphoreDebut", true}, {"ThreadAttendSignal", false}};
  for (const STCas& st : tabCas) {
    m_pcl->RAZError();
    STTexte clNom(L"x");
    std::vector<STArgumentStub> tab;
    if (st.bNom) tab.push_back(stTexte(clNom));
    tab.push_back(stConstante(-2));
    const CResultatStub cl = AppelleAvec(st.pszMethode, tab);
    EXPECT_EQ(nErreur(), 2920u) << st.pszMethode;
    EXPECT_EQ(cl.m_nScalaire, 0u) << st.pszMethode;
  }
  m_pcl->RAZError();
  Appelle("ThreadPause", {-1});
  EXPECT_EQ(nErreur(), 2921u);
}

// A pause is in hundredths of a second: 20 lasts at least 200 ms, through
// the built-in and through the machine's own operation alike.
TEST_F(ThreadVM, APauseLastsItsHundredthsOfASecond) {
  const auto nMs = [](const auto& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  };
  m_pcl->RAZError();
  EXPECT_GE(nMs([&] { Appelle("ThreadPause", {20}); }), 200);
  EXPECT_EQ(nErreur(), 0u);
  // Past a second, beyond what one microsecond sleep of 32 bits may take.
  EXPECT_GE(nMs([] { CThread::ThreadAttend(120); }), 1200);
  EXPECT_LT(nMs([] { CThread::ThreadAttend(0); }), 200);
}

TEST_F(ThreadVM, AWaitOnASignalNeverCreatedWithTimeOutZeroAnswersZero) {
  STTexte clNom(L"Jamais");
  std::vector<STArgumentStub> tab = {stTexte(clNom), stConstante(0)};
  const CResultatStub cl = AppelleAvec("SignalAttend", tab);
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(cl.m_nCode, 8u);
  EXPECT_EQ(nEntier(cl), 0);
  // Opened, the signal lets one wait through, then is closed again.
  std::vector<STArgumentStub> tabOuvre = {stTexte(clNom)};
  AppelleAvec("SignalOuvre", tabOuvre);
  EXPECT_EQ(nEntier(AppelleAvec("SignalAttend", tab)), 1);
  EXPECT_EQ(nEntier(AppelleAvec("SignalAttend", tab)), 0);
  // State 2 is refused; 5 changes nothing.
  std::vector<STArgumentStub> tabModifie = {stTexte(clNom), stConstante(2)};
  AppelleAvec("SignalModifie", tabModifie);
  EXPECT_EQ(nErreur(), 2927u);
}

TEST_F(ThreadVM, ASemaphoreOfThreeWithOneTakenHasTwoFreePlaces) {
  STTexte clNom(L"Places");
  std::vector<STArgumentStub> tabCree = {stTexte(clNom), stConstante(3), stConstante(1), stConstante(0)};
  AppelleAvec("SemaphoreCree", tabCree);
  ASSERT_EQ(nErreur(), 0u);
  // Giving one back answers the free places before the call.
  std::vector<STArgumentStub> tabFin = {stTexte(clNom), stConstante(1)};
  EXPECT_EQ(nEntier(AppelleAvec("SemaphoreFin", tabFin)), 2);
  EXPECT_EQ(nErreur(), 0u);
  // Every place is free now: nothing is added, 2919.
  AppelleAvec("SemaphoreFin", tabFin);
  EXPECT_EQ(nErreur(), 2919u);
  // Taking a place with time-out 0 succeeds three times, then not.
  m_pcl->RAZError();
  std::vector<STArgumentStub> tabDebut = {stTexte(clNom), stConstante(0)};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AppelleAvec("SemaphoreDebut", tabDebut).m_nScalaire, 1u) << i;
  EXPECT_EQ(AppelleAvec("SemaphoreDebut", tabDebut).m_nScalaire, 0u);
}

TEST_F(ThreadVM, LeavingACriticalSectionNobodyEnteredRaises2910) {
  Appelle("SectionCritiqueFin", {0});
  EXPECT_EQ(nErreur(), 2910u);
  // Entered then left: no error.
  m_pcl->RAZError();
  Appelle("SectionCritiqueDebut", {0});
  Appelle("SectionCritiqueFin", {0});
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(ThreadVM, NamesDifferingByCaseOrAccentsAreOne) {
  struct STCas {
    const char* pszCree;
    unsigned int nErreur;
  };
  for (const STCas& st : {STCas{"MutexCree", 2923u}, STCas{"SignalCree", 2912u}, STCas{"SemaphoreCree", 2915u}}) {
    m_pcl->RAZError();
    STTexte clNom1(L"Côté"), clNom2(L"COTE");
    std::vector<STArgumentStub> tab1 = {stTexte(clNom1), stConstante(1), stConstante(0), stConstante(0)};
    std::vector<STArgumentStub> tab2 = {stTexte(clNom2), stConstante(1), stConstante(0), stConstante(0)};
    AppelleAvec(st.pszCree, tab1);
    EXPECT_EQ(nErreur(), 0u) << st.pszCree;
    AppelleAvec(st.pszCree, tab2);
    EXPECT_EQ(nErreur(), st.nErreur) << st.pszCree;
  }
  // A mutex taken under one spelling is given back under the other.
  m_pcl->RAZError();
  STTexte clA(L"Élan"), clB(L"elan");
  std::vector<STArgumentStub> tabDebut = {stTexte(clA), stConstante(0)};
  std::vector<STArgumentStub> tabFin = {stTexte(clB)};
  EXPECT_EQ(AppelleAvec("MutexDebut", tabDebut).m_nScalaire, 1u);
  AppelleAvec("MutexFin", tabFin);
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(ThreadVM, InertEntriesChangeNothing) {
  STTexte clNom(L"t");
  std::vector<STArgumentStub> tab = {stTexte(clNom)};
  EXPECT_EQ(AppelleAvec("ThreadPriorite", tab).m_nScalaire, 0u);
  EXPECT_EQ(Appelle("ThreadArretDemande", {}).m_nScalaire, 0u);
  EXPECT_EQ(AppelleAvec("ThreadEtat", tab).m_nScalaire, static_cast<u64>(static_cast<u32>(-1)));
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(ThreadVM, EveryThreadAndSynchronisationSyntaxHasItsNamedStub) {
  const CStubsComposanteVM& cl = CStubsComposanteVM::s_clGet();
  EXPECT_EQ(cl.pfnStub(58, 0), reinterpret_cast<void*>(&KLL_ThreadMode_0));
  EXPECT_EQ(cl.pfnStub(58, 1), reinterpret_cast<void*>(&KLL_ThreadMode_1));
  EXPECT_EQ(cl.pfnStub(60, 0), reinterpret_cast<void*>(&KLL_SectionCritiqueFin_0));
  EXPECT_EQ(cl.pfnStub(71, 1), reinterpret_cast<void*>(&KLL_SemaphoreFin_1));
  EXPECT_EQ(cl.pfnStub(74, 5), reinterpret_cast<void*>(&KLL_SignalAttend_5));
  EXPECT_EQ(cl.pfnStub(337, 0), reinterpret_cast<void*>(&KLL_TacheParalleleAnnule_0));
  EXPECT_EQ(cl.pfnStub(333, 0), reinterpret_cast<void*>(&KLL_____ThreadDemandeArret_____0));
  EXPECT_EQ(cl.pfnStub(191, 0), reinterpret_cast<void*>(&KLL_Ajoute_0));
  EXPECT_EQ(cl.pfnStub(191, 1), reinterpret_cast<void*>(&KLL_Ajoute_1));
  EXPECT_EQ(cl.pstGetLiaison(58, 1)->sNom, "KLL_ThreadMode_1");
}

// Several threads enter and leave the program's anonymous section and a
// named one through the built-ins: each counter is only ever changed inside
// its section (ThreadSanitizer sees no race).
TEST_F(ThreadVM, CriticalSectionsKeepConcurrentThreadsApart) {
  constexpr int kNB_THREADS = 4;
  constexpr int kNB_TOURS = 300;
  int nAnonyme = 0;
  int nNomme = 0;
  std::vector<std::unique_ptr<CThreadUtilisateur>> tabRecord;
  for (int i = 0; i < kNB_THREADS; ++i) {
    tabRecord.push_back(std::make_unique<CThreadUtilisateur>((L"T" + std::to_wstring(i)).c_str(), nullptr,
                                                             CThread::TYPE_UTILISATEUR, 1));
  }
  std::vector<std::thread> tabThread;
  for (int i = 0; i < kNB_THREADS; ++i) {
    tabThread.emplace_back([&, i] {
      CThreadUtilisateur* pcl = tabRecord[static_cast<std::size_t>(i)].get();
      pcl->SetThreadSystemeCourant();
      CThread::s_SetThreadCourant(pcl);
      CResultatStub clResultat;
      const wchar_t* psz = L"Compteur";
      std::vector<STArgumentStub> tabVide = {stConstante(0)};
      for (int n = 0; n < kNB_TOURS; ++n) {
        m_pcl->vbAppelleMethode("SectionCritiqueDebut", tabVide.data(), 1, clResultat, nullptr);
        ++nAnonyme;
        m_pcl->vbAppelleMethode("SectionCritiqueFin", tabVide.data(), 1, clResultat, nullptr);
        // The named one through a text slot.
        CSLevel clNiveau;
        clNiveau.SetTypeSimple(16, false);
        clNiveau.SetPointeur(psz);
        std::vector<STArgumentStub> tabNom = {stElement(&clNiveau)};
        m_pcl->vbAppelleMethode("SectionCritiqueDebut", tabNom.data(), 1, clResultat, nullptr);
        ++nNomme;
        m_pcl->vbAppelleMethode("SectionCritiqueFin", tabNom.data(), 1, clResultat, nullptr);
      }
      CThread::s_SetThreadCourant(nullptr);
    });
  }
  for (std::thread& t : tabThread) t.join();
  EXPECT_EQ(nAnonyme, kNB_THREADS * kNB_TOURS);
  EXPECT_EQ(nNomme, kNB_THREADS * kNB_TOURS);
  EXPECT_EQ(nErreur(), 0u);
}

// The lock of arrays is the waitable mutex: recursive for its owner, a
// timed wait from another thread times out while it is held and obtains it
// once it is released through the section interface.
TEST(WaitableRefMutex, RecursiveTimedAndReleasable) {
  CReleasableWaitableRefMutex* pcl = CReleasableWaitableRefMutex::s_pclCree();
  EXPECT_EQ(pcl->vWait(), CWaitableObject::ATTENTE_OBTENU);
  EXPECT_EQ(pcl->vWaitTimeout(0), CWaitableObject::ATTENTE_OBTENU);  // again, by its owner
  int nAutre = -1;
  std::thread([&] { nAutre = pcl->vWaitTimeout(20); }).join();
  EXPECT_EQ(nAutre, CWaitableObject::ATTENTE_TIMEOUT);
  ISectionCritiqueRelease* pi = pcl;
  pi->vRelease();
  pi->vRelease();
  std::thread([&] {
    nAutre = pcl->vWaitTimeout(1000);
    pcl->unlock();
  }).join();
  EXPECT_EQ(nAutre, CWaitableObject::ATTENTE_OBTENU);
  pcl->AddRef();
  EXPECT_EQ(pcl->nGetRef(), 2);
  pcl->Release();
  pcl->Release();
}

}  // namespace
}  // namespace vj

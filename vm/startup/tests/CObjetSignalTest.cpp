// Signal values: manual and automatic reset with several waiting threads,
// waits of 0, copies refused and the two counts that keep a value alive.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/PlusieursThreads.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CObjetSignal.h"
#include "vm/startup/CThread.h"

namespace vj {
namespace {

// Three threads wait (each through its own thread record, as the language's
// wait function does); the signal is opened once; how many pass within
// 200 ms. The waiters still blocked are released by a stop request.
int nPassentApresUneOuverture(CObjetSignal* pclSignal) {
  test::CPlusieursThreads clMT;
  std::atomic<int> nPasses{0};
  std::atomic<int> nPrets{0};
  std::vector<CThread*> tabRecords;
  for (int i = 0; i < 3; ++i) tabRecords.push_back(new CThreadUtilisateur(L"w", nullptr, CThread::TYPE_UTILISATEUR, 1));
  std::vector<std::thread> tabThreads;
  for (CThread* pcl : tabRecords) {
    tabThreads.emplace_back([&, pcl] {
      pcl->SetThreadSystemeCourant();
      pclSignal->AddRef();  // the wait's own reference on the waitable part
      ++nPrets;
      int nObtenu = 0;
      pcl->vThreadAttend(pclSignal->pclGetAttente(), -1, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
      if (nObtenu != 0) ++nPasses;
      pclSignal->Release();
    });
  }
  while (nPrets.load() < 3) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  pclSignal->Ouvre();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const int n = nPasses.load();
  for (CThread* pcl : tabRecords) pcl->m_bArret = true;
  for (auto& t : tabThreads) t.join();
  for (CThread* pcl : tabRecords) delete pcl;
  return n;
}

TEST(ObjetSignal, AnAutomaticSignalOpenedOnceWithThreeWaitersLetsExactlyOnePass) {
  CObjetSignalAutomatique* pcl = CObjetSignalAutomatique::s_pclCreeObjet(nullptr, nullptr, 1);
  EXPECT_EQ(1, nPassentApresUneOuverture(pcl));
  pcl->vRelease();
}

TEST(ObjetSignal, AManualSignalOpenedOnceLetsEveryWaiterPass) {
  CObjetSignalManuel* pcl = CObjetSignalManuel::s_pclCreeObjet(nullptr, nullptr, 1);
  EXPECT_EQ(3, nPassentApresUneOuverture(pcl));
  // It stays open until closed.
  EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, pcl->vWaitTimeout(0));
  pcl->Ferme();
  EXPECT_EQ(CWaitableObject::ATTENTE_TIMEOUT, pcl->vWaitTimeout(0));
  pcl->vRelease();
}

TEST(ObjetSignal, AWaitOfZeroOnAClosedSignalGivesObtainedZero) {
  CThread clThread;
  for (bool bManuel : {false, true}) {
    CObjetSignal* pcl = bManuel ? static_cast<CObjetSignal*>(CObjetSignalManuel::s_pclCreeObjet(nullptr, nullptr, 1))
                                : CObjetSignalAutomatique::s_pclCreeObjet(nullptr, nullptr, 1);
    int nObtenu = -1;
    const auto t0 = std::chrono::steady_clock::now();
    clThread.vThreadAttend(pcl->pclGetAttente(), 0, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
    EXPECT_EQ(0, nObtenu);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50));
    // Made with 0 (not closed): open.
    pcl->vRelease();
  }
  CObjetSignalAutomatique* pclOuvert = CObjetSignalAutomatique::s_pclCreeObjet(nullptr, nullptr, 0);
  int nObtenu = -1;
  clThread.vThreadAttend(pclOuvert->pclGetAttente(), 0, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
  EXPECT_EQ(1, nObtenu);
  pclOuvert->vRelease();
}

TEST(ObjetSignal, CopyingASignalGives1046AndResettingKeepsItsState) {
  CObjetSignalManuel* pclA = CObjetSignalManuel::s_pclCreeObjet(nullptr, nullptr, 0);
  CObjetSignalManuel* pclB = CObjetSignalManuel::s_pclCreeObjet(nullptr, nullptr, 1);
  _CXErrorModule0 clErreur;
  pclB->vCopie(nullptr, &clErreur, pclA);
  EXPECT_EQ(1046u, clErreur.nGetUserErrorCode());
  _CXErrorModule0 clErreur2;
  CObjetSignalManuel::CopieObjet(nullptr, &clErreur2, pclA);
  EXPECT_EQ(1046u, clErreur2.nGetUserErrorCode());
  CObjetSignalManuel::RAZObjet(nullptr, nullptr);
  EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, pclA->vWaitTimeout(0));
  EXPECT_EQ(5, pclA->veGetFamille());
  EXPECT_EQ(pclA, pclA->vpGetObjetC());
  pclA->vRelease();
  pclB->vRelease();
}

// The language's last release leaves the object to a thread still waiting
// on it; the waiter's release destroys it.
TEST(ObjetSignal, AWaiterOutlivesTheLanguagesLastRelease) {
  CObjetSignalAutomatique* pcl = CObjetSignalAutomatique::s_pclCreeObjet(nullptr, nullptr, 1);
  pcl->AddRef();  // the waiter's reference
  std::atomic<int> nResultat{-1};
  std::thread t([&] {
    nResultat = pcl->vWaitTimeout(-1);
    pcl->Release();
  });
  pcl->Ouvre();
  pcl->vRelease();
  t.join();
  EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, nResultat.load());
}

}  // namespace
}  // namespace vj

// The named synchronisation objects on their own: semaphore places and
// their maximum, signals created open or closed, the open-at-destruction
// byte, mutex ownership and critical-section entry counts.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CObjetSynchroKL.h"

namespace vj {
namespace {

int nPlaces(CKLSemaphore& cl) {
  int n = -1;
  cl.GetValue(&n);
  return n;
}

TEST(ObjetSynchroKL, ASemaphoreOfMaximumOneTakenZeroHasOnePlace) {
  CZList clListe;
  auto* pcl = new CKLSemaphore(L"Sém", L"SEM", &clListe);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pcl->bCree(1, 0, 0, &clErreur));
  EXPECT_EQ(1, nPlaces(*pcl));
  // Full: a give-back is refused and the count stays.
  EXPECT_FALSE(pcl->bSort(1, nullptr, &clErreur));
  EXPECT_EQ(2919u, clErreur.nGetUserErrorCode());
  EXPECT_EQ(1, nPlaces(*pcl));
  EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, pcl->vWaitTimeout(0));
  EXPECT_EQ(CWaitableObject::ATTENTE_TIMEOUT, pcl->vWaitTimeout(0));
  int nAvant = -1;
  EXPECT_TRUE(pcl->bSort(1, &nAvant, &clErreur));
  EXPECT_EQ(0, nAvant);
  EXPECT_EQ(1, nPlaces(*pcl));
  pcl->Release();
  EXPECT_TRUE(clListe.bVide());  // the node left its list with the object
}

// Several places at once may not carry the count past the maximum.
TEST(ObjetSynchroKL, AGiveBackOfSeveralPlacesPastTheMaximumIsRefused) {
  CKLSemaphore* pcl = new CKLSemaphore(L"S", L"S", nullptr);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pcl->bCree(3, 2, 0, &clErreur));  // one free place of three
  EXPECT_FALSE(pcl->bSort(3, nullptr, &clErreur));
  EXPECT_EQ(2919u, clErreur.nGetUserErrorCode());
  EXPECT_EQ(1, nPlaces(*pcl));
  EXPECT_TRUE(pcl->bSort(2, nullptr, &clErreur));
  EXPECT_EQ(3, nPlaces(*pcl));
  pcl->Release();
}

TEST(ObjetSynchroKL, ASignalCreatedOpenLetsTheFirstWaiterPass) {
  struct STCas {
    int nGenre;
    int nAttenduSecond;  // the second wait of 0 after the first passed
  } const tabCas[] = {{0, CWaitableObject::ATTENTE_TIMEOUT}, {1, CWaitableObject::ATTENTE_OBTENU}};
  for (const STCas& st : tabCas) {
    auto* pcl = new CKLSignal(L"s", L"S", nullptr, 1);
    _CXErrorModule0 clErreur;
    ASSERT_TRUE(pcl->bCree(st.nGenre, 0, 0, &clErreur));
    EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, pcl->vWaitTimeout(0)) << st.nGenre;
    EXPECT_EQ(st.nAttenduSecond, pcl->vWaitTimeout(0)) << st.nGenre;
    // Action 1 closes, 2 opens like 0, others change nothing.
    pcl->bModifie(1, &clErreur);
    EXPECT_EQ(CWaitableObject::ATTENTE_TIMEOUT, pcl->vWaitTimeout(0));
    pcl->bModifie(7, &clErreur);
    EXPECT_EQ(CWaitableObject::ATTENTE_TIMEOUT, pcl->vWaitTimeout(0));
    pcl->bModifie(2, &clErreur);
    EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, pcl->vWaitTimeout(0));
    pcl->Release();
  }
}

TEST(ObjetSynchroKL, AnAutomaticSignalOpenedWithNoWaiterStaysOpenForOne) {
  auto* pcl = new CKLSignal(L"s", L"S", nullptr, 0);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pcl->bCree(0, 1, 0, &clErreur));
  EXPECT_EQ(CWaitableObject::ATTENTE_TIMEOUT, pcl->vWaitTimeout(0));
  pcl->bModifie(0, &clErreur);
  EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, pcl->vWaitTimeout(0));
  EXPECT_EQ(CWaitableObject::ATTENTE_TIMEOUT, pcl->vWaitTimeout(0));
  pcl->Release();
}

// A mutex is recursive and only its owner may leave it.
TEST(ObjetSynchroKL, AMutexLeftByAnotherThreadGives2925) {
  auto* pcl = new CKLMutex(L"m", L"M", nullptr);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pcl->bCree(0, 0, &clErreur));
  EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, pcl->vWaitTimeout(0));
  EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, pcl->vWaitTimeout(0));  // recursive
  std::thread([&] {
    EXPECT_EQ(CWaitableObject::ATTENTE_TIMEOUT, pcl->vWaitTimeout(0));
    _CXErrorModule0 clAutre;
    EXPECT_FALSE(pcl->bSort(&clAutre));
    EXPECT_EQ(2925u, clAutre.nGetUserErrorCode());
  }).join();
  EXPECT_TRUE(pcl->bSort(&clErreur));
  EXPECT_TRUE(pcl->bSort(&clErreur));
  pcl->Release();
}

TEST(ObjetSynchroKL, LeavingACriticalSectionTwiceAfterOneEntryGives2910) {
  auto* pcl = new CKLSectionCritique(L"Zone", L"ZONE");
  _CXErrorModule0 clErreur;
  ++pcl->m_nNbEntree;
  ASSERT_EQ(CWaitableObject::ATTENTE_OBTENU, pcl->vWaitTimeout(-1));
  EXPECT_TRUE(pcl->bSort_SC(&clErreur));
  EXPECT_FALSE(pcl->bSort_SC(&clErreur));
  EXPECT_EQ(2910u, clErreur.nGetUserErrorCode());
  EXPECT_EQ(0u, pcl->m_nNbEntree);
  pcl->Release();
}

// A waiter holds its own reference: the object outlives its owner's
// release until the waiter lets go.
TEST(ObjetSynchroKL, AWaiterKeepsTheObjectAlive) {
  auto* pcl = new CKLSignal(L"s", L"S", nullptr, 1);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pcl->bCree(1, 1, 0, &clErreur));
  pcl->AddRef();
  std::atomic<int> nResultat{-1};
  std::thread t([&] {
    nResultat = pcl->vWaitTimeout(-1);
    pcl->Release();
  });
  pcl->bModifie(0, &clErreur);
  pcl->Release();  // the owner's reference
  t.join();
  EXPECT_EQ(CWaitableObject::ATTENTE_OBTENU, nResultat.load());
}

}  // namespace
}  // namespace vj

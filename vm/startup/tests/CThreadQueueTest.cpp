// The hand-off queue: order of service, waiters taken out, re-entry of the
// owner and the wake-up of the next owner.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vm/startup/CThread.h"
#include "vm/startup/CThreadQueue.h"

namespace vj {
namespace {

// Records standing for four system threads A, B, C, D (the queue compares
// system threads only).
struct Records {
  Records() {
    for (int i = 0; i < 4; ++i) {
      tab.push_back(std::make_unique<CThread>());
      tab.back()->m_nThreadSysteme = static_cast<pthread_t>(1000 + i);
    }
  }
  CThread& operator[](int i) { return *tab[i]; }
  std::vector<std::unique_ptr<CThread>> tab;
};

bool bReveille(CThread& cl) {
  CWaitableRefEvent* p = cl.pclGetSignalInterne();
  const bool b = p->vWaitTimeout(0) == CWaitableObject::ATTENTE_OBTENU;
  p->Release();
  return b;
}

TEST(ThreadQueue, BCDBehindAAreServedInOrderThenItIsFree) {
  Records r;
  CThreadQueue cl;
  EXPECT_EQ(CThreadQueue::ENTREE_OBTENUE, cl.eEntre(&r[0]));
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(CThreadQueue::ENTREE_ATTENTE, cl.eEntre(&r[i]));
    EXPECT_EQ(&cl, r[i].m_pclFileAttente);
  }
  for (int i = 1; i < 4; ++i) {
    cl.Sort();
    EXPECT_EQ(r[i].m_nThreadSysteme, cl.nGetProprietaire()) << i;
    EXPECT_EQ(nullptr, r[i].m_pclFileAttente);
    EXPECT_TRUE(bReveille(r[i])) << i;
    for (int j = i + 1; j < 4; ++j) EXPECT_FALSE(bReveille(r[j])) << j;
  }
  cl.Sort();
  EXPECT_EQ(static_cast<pthread_t>(0), cl.nGetProprietaire());
  cl.Sort();  // free: nothing changes
  EXPECT_EQ(static_cast<pthread_t>(0), cl.nGetProprietaire());
}

TEST(ThreadQueue, ARetiredWaiterIsSkipped) {
  Records r;
  CThreadQueue cl;
  cl.eEntre(&r[0]);
  cl.eEntre(&r[1]);
  cl.eEntre(&r[2]);
  cl.Retire(&r[1]);
  EXPECT_EQ(nullptr, r[1].m_pclFileAttente);
  EXPECT_EQ(1, cl.nGetNbAttente());
  cl.Sort();
  EXPECT_EQ(r[2].m_nThreadSysteme, cl.nGetProprietaire());
  EXPECT_FALSE(bReveille(r[1]));
  // The only waiter retired: the next leave frees the queue.
  cl.eEntre(&r[3]);
  cl.Retire(&r[3]);
  cl.Sort();
  EXPECT_EQ(static_cast<pthread_t>(0), cl.nGetProprietaire());
}

TEST(ThreadQueue, TheOwnerReEnteringGetsZero) {
  Records r;
  CThreadQueue cl;
  EXPECT_EQ(CThreadQueue::ENTREE_OBTENUE, cl.eEntre(&r[0]));
  EXPECT_EQ(CThreadQueue::ENTREE_OBTENUE, cl.eEntre(&r[0]));
  EXPECT_EQ(0, cl.nGetNbAttente());
  // Another record of the same system thread is the same owner.
  CThread clMeme;
  clMeme.m_nThreadSysteme = r[0].m_nThreadSysteme;
  EXPECT_EQ(CThreadQueue::ENTREE_OBTENUE, cl.eEntre(&clMeme));
}

// A record makes its internal signal at its first use: the owner's entry
// and re-entry make none, a waiter's entry makes the waiter's before it is
// queued, so the hand-off that wakes it finds it.
TEST(ThreadQueue, AWaitersSignalIsMadeAsItIsQueuedAndNoOwnersIs) {
  Records r;
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(r[i].bSignalInterneFait()) << i;
  CThreadQueue cl;
  ASSERT_EQ(CThreadQueue::ENTREE_OBTENUE, cl.eEntre(&r[0]));
  ASSERT_EQ(CThreadQueue::ENTREE_OBTENUE, cl.eEntre(&r[0]));
  EXPECT_FALSE(r[0].bSignalInterneFait());
  ASSERT_EQ(CThreadQueue::ENTREE_ATTENTE, cl.eEntre(&r[1]));
  EXPECT_TRUE(r[1].bSignalInterneFait());
  EXPECT_FALSE(r[2].bSignalInterneFait());
  CWaitableRefEvent* pclSignal = r[1].pclSignalInterne();
  cl.Sort();
  EXPECT_EQ(pclSignal, r[1].pclSignalInterne());
  EXPECT_TRUE(bReveille(r[1]));
  EXPECT_FALSE(r[0].bSignalInterneFait());
  cl.Sort();
  EXPECT_EQ(static_cast<pthread_t>(0), cl.nGetProprietaire());
}

TEST(ThreadQueue, DestroyingAQueueWithWaitersDeletesTheirEntries) {
  Records r;
  auto pcl = std::make_unique<CThreadQueue>();
  pcl->eEntre(&r[0]);
  pcl->eEntre(&r[1]);
  pcl->eEntre(&r[2]);
  EXPECT_EQ(2, pcl->nGetNbAttente());
  pcl.reset();  // no leak (the sanitizer checks)
  r[1].m_pclFileAttente = nullptr;
  r[2].m_pclFileAttente = nullptr;
}

}  // namespace
}  // namespace vj

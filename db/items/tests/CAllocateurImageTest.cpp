// The blocks of records' images and of memory records: the size classes,
// a block given back found again by the next request of its class, from
// whichever thread, and records whose images move between them.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "db/items/CAllocateurImage.h"
#include "db/items/CRecordGeneric.h"

namespace vj {

namespace {

using Allocateur = CAllocateurImage<u8>;

TEST(AllocateurImage, ARequestTakesTheSmallestClassThatHoldsIt) {
  struct stCas {
    std::size_t n;
    std::size_t nClasse;
  };
  for (const stCas& c : {stCas{0, 32}, stCas{1, 32}, stCas{32, 32}, stCas{33, 64}, stCas{64, 64}, stCas{65, 128},
                         stCas{200, 256}, stCas{257, 512}, stCas{512, 512}, stCas{513, 0}, stCas{100000, 0}}) {
    EXPECT_EQ(Allocateur::s_nClasse(c.n), c.nClasse) << c.n;
    EXPECT_EQ(Allocateur::s_pclRecycleur(c.nClasse) != nullptr, c.nClasse != 0) << c.n;
  }
  // One recycler a class, whatever the element type.
  EXPECT_EQ(Allocateur::s_pclRecycleur(64), CAllocateurImage<u32>::s_pclRecycleur(64));
  EXPECT_NE(Allocateur::s_pclRecycleur(64), Allocateur::s_pclRecycleur(128));
}

TEST(AllocateurImage, ABlockGivenBackServesTheNextRequestOfItsClassFromAnyThread) {
  Allocateur cl;
  // Given back on another thread (a view's reader), taken on this one (its
  // fill): the same block, as the class's last one given back.
  u8* p = cl.allocate(40);
  std::memset(p, 0xAB, 40);
  std::thread([&] { cl.deallocate(p, 40); }).join();
  u8* q = cl.allocate(60);
  EXPECT_EQ(q, p);
  // Another class does not take it.
  u8* r = cl.allocate(100);
  EXPECT_NE(r, q);
  cl.deallocate(r, 100);
  cl.deallocate(q, 60);
  // Beyond the largest class: the heap's, given back to it.
  u8* pGrand = cl.allocate(4000);
  std::memset(pGrand, 1, 4000);
  cl.deallocate(pGrand, 4000);
}

TEST(AllocateurImage, MemoryRecordsComeBackToTheirRecyclerAndKeepTheirImages) {
  // A record freed on the reader's thread is the next one made.
  auto* pclUn = new CRecordGeneric(40, 3);
  pclUn->dwAddRef();
  void* pObjet = pclUn;
  std::thread([&] { pclUn->dwRelease(); }).join();
  auto* pclDeux = new CRecordGeneric(40, 3);
  pclDeux->dwAddRef();
  EXPECT_EQ(static_cast<void*>(pclDeux), pObjet);
  // Images copied, cloned and exchanged between records of one layout
  // keep their bytes wherever their blocks came from.
  for (u32 i = 0; i < 40; ++i) (*pclDeux)[0][i] = static_cast<u8>(i + 1);
  CRecordQB* pclClone = pclDeux->vxpclGetClone(7);
  pclClone->dwAddRef();
  EXPECT_TRUE(pclClone->bSameContent(pclDeux, true));
  CRecordGeneric* pclNouveau = CRecordGeneric::xpclNewClone(40, 3, pclDeux, 7);
  EXPECT_TRUE(pclNouveau->bSameContent(pclDeux, true));
  pclDeux->dwRelease();
  for (u32 i = 0; i < 40; ++i) {
    EXPECT_EQ((*pclClone)[0][i], static_cast<u8>(i + 1)) << i;
    EXPECT_EQ((*pclNouveau)[0][i], static_cast<u8>(i + 1)) << i;
  }
  pclClone->dwRelease();
  pclNouveau->dwRelease();
}

}  // namespace

}  // namespace vj

// Memory records' blocks: a record freed on one thread (a view's reader)
// is the block of the next one made on another (its fill), and records
// made in recycled blocks start as new ones and keep their images through
// clones.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "db/items/CRecordGeneric.h"

namespace vj {

namespace {

TEST(RecordGenericRecyclage, ARecordFreedOnAnotherThreadIsTheBlockOfTheNextOne) {
  auto* pclUn = new CRecordGeneric(40, 3);
  pclUn->dwAddRef();
  pclUn->SetOriginalRecNum(99);
  pclUn->SetTag(7);
  for (u32 i = 0; i < 40; ++i) (*pclUn)[0][i] = 0xEE;
  void* pObjet = pclUn;
  std::thread([&] { pclUn->dwRelease(); }).join();
  auto* pclDeux = new CRecordGeneric(40, 3);
  pclDeux->dwAddRef();
  EXPECT_EQ(static_cast<void*>(pclDeux), pObjet);
  // Made in a recycled block, the record starts as any new one.
  EXPECT_EQ(pclDeux->vllGetOriginalRecNum(), -1);
  EXPECT_EQ(pclDeux->dwGetTag(), 0u);
  EXPECT_EQ(pclDeux->dwGetRefCount(), 1u);
  for (u32 i = 0; i < 40; ++i) EXPECT_EQ((*pclDeux)[0][i], 0) << i;
  // Clones made in recycled blocks keep the bytes of their source.
  for (u32 i = 0; i < 40; ++i) (*pclDeux)[0][i] = static_cast<u8>(i + 1);
  CRecordQB* pclClone = pclDeux->vxpclGetClone(7);
  pclClone->dwAddRef();
  CRecordGeneric* pclNouveau = CRecordGeneric::xpclNewClone(40, 3, pclDeux, 7);
  pclDeux->dwRelease();
  for (u32 i = 0; i < 40; ++i) {
    EXPECT_EQ((*pclClone)[0][i], static_cast<u8>(i + 1)) << i;
    EXPECT_EQ((*pclNouveau)[0][i], static_cast<u8>(i + 1)) << i;
  }
  pclClone->dwRelease();
  pclNouveau->dwRelease();
}

// A class derived with members of its own is larger: its objects are the
// heap's, given back to it (the sanitizers' checks of the test run catch a
// block handed to the wrong side).
class CRecordGenericPlusGrand final : public CRecordGeneric {
 public:
  CRecordGenericPlusGrand() : CRecordGeneric(8, 1) {}
  u64 m_anEnPlus[4] = {1, 2, 3, 4};
};

TEST(RecordGenericRecyclage, ALargerDerivedRecordIsTheHeaps) {
  static_assert(sizeof(CRecordGenericPlusGrand) != sizeof(CRecordGeneric));
  for (int i = 0; i < 3; ++i) {
    auto* pcl = new CRecordGenericPlusGrand();
    pcl->dwAddRef();
    EXPECT_EQ(pcl->m_anEnPlus[3], 4u);
    std::thread([&] { pcl->dwRelease(); }).join();
  }
}

}  // namespace

}  // namespace vj

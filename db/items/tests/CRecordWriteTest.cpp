// The record's writes of its slot: what each writes, the header-only
// writes, and a move whose second write fails.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <cstring>
#include <vector>

#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/files/CXFile.h"

namespace vj {

namespace {

// A file in memory that counts its writes and fails those at one offset.
class CFichierMemoire : public CXFile {
 public:
  std::vector<u8> tab = std::vector<u8>(256, 0xEE);
  int nEcritures = 0;
  std::vector<u32> tabTailles;
  i64 oEchec = -2;
  void xWrite(i64 o, const void* p, u32 n, u32* pnFait) override {
    if (o == oEchec) {
      _CXErrorModule7 cl;
      cl.SetUserError(&gstMyModuleInfo7, 70001);
      throw cl;
    }
    ++nEcritures;
    tabTailles.push_back(n);
    std::memcpy(tab.data() + o, p, n);
    if (pnFait != nullptr) *pnFait = n;
  }
  void xRead(i64 o, void* p, u32 n, u32* pnLu) override {
    std::memcpy(p, tab.data() + o, n);
    if (pnLu != nullptr) *pnLu = n;
  }
};

// A record of 16 data bytes, 3 null flags (a 9-byte header), at slot 0.
struct STEcriture {
  CFichierMemoire f;
  CRecordQB cl{16, 3, 0};
  STEcriture() {
    cl.SetFile(&f, nullptr);
    cl.m_oOffset = 0;
    cl.m_llNumero = 1;
    std::memcpy(cl[0], "donnees-du-slot!", 16);
  }
};

TEST(RecordWrite, HeaderWritesTouchOnlyTheHeader) {
  STEcriture e;
  e.cl.xWrite();
  EXPECT_EQ(e.f.tabTailles.back(), 25u);
  e.cl.xWriteHeaderAsIndexed();
  EXPECT_EQ(e.f.tabTailles.back(), 9u);
  EXPECT_EQ(e.f.tab[0], CRecordQB::kFLAG_INDEXE);
  // Already indexed: nothing written.
  const int n = e.f.nEcritures;
  e.cl.xWriteHeaderAsIndexed();
  EXPECT_EQ(e.f.nEcritures, n);
  e.cl.UnsetAsIndexed();
  e.cl.xWriteCrossed(true);
  EXPECT_EQ(e.f.tab[0], CRecordQB::kFLAG_BARRE);
  EXPECT_EQ(e.f.tabTailles.back(), 9u);
  e.cl.xWriteCrossed(false);
  EXPECT_EQ(e.f.tab[0], 0);
  // A crossed-out record deleted: the crossed bit goes, the data are written.
  e.cl.SetAsCrossed();
  e.cl.SetLink(7);
  e.cl.xWriteDeleted();
  EXPECT_EQ(e.f.tab[0], CRecordQB::kFLAG_SUPPRIME);
  EXPECT_TRUE(e.cl.bValidHeader());
  i64 llLien = 0;
  std::memcpy(&llLien, e.f.tab.data() + 9, 8);
  EXPECT_EQ(llLien, 7);
}

TEST(RecordWrite, AMoveLeavesTheOldSlotDeletedAndTheNewOneLive) {
  STEcriture e;
  e.cl.SetAsIndexed();
  e.cl.xWrite();
  e.cl.xMove(3, 50);
  EXPECT_EQ(e.f.tab[0], CRecordQB::kFLAG_SUPPRIME);  // not indexed any more
  EXPECT_EQ(e.f.tab[50], CRecordQB::kFLAG_INDEXE);
  EXPECT_EQ(std::memcmp(e.f.tab.data() + 59, "donnees-du-slot!", 16), 0);
  EXPECT_EQ(e.cl.m_oOffset, 50);
  EXPECT_EQ(e.cl.vllGetRecnum(), 3);
  EXPECT_EQ(e.cl.byGetFlags(), CRecordQB::kFLAG_INDEXE);
}

TEST(RecordWrite, AMoveWhoseOldSlotCannotBeWrittenUndoesTheCopy) {
  STEcriture e;
  e.cl.xWrite();
  e.f.oEchec = 0;
  EXPECT_EQ(test::nErreurDe([&] { e.cl.xMove(3, 50); }), 70001u);
  // The copy at the new offset stands as deleted; the record is where it was.
  EXPECT_EQ(e.f.tab[50] & CRecordQB::kFLAG_SUPPRIME, CRecordQB::kFLAG_SUPPRIME);
  EXPECT_EQ(e.f.tab[0], 0);
  EXPECT_EQ(e.cl.m_oOffset, 0);
  EXPECT_EQ(e.cl.vllGetRecnum(), 1);
  EXPECT_EQ(e.cl.byGetFlags(), 0);
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

TEST(RecordWrite, MemoryEstimateCountsTheRecordAndItsMemoEntries) {
  CRecordQB cl(16, 3, 0);
  const u64 nVide = cl.nSizeOf();
  EXPECT_EQ(nVide, 25u + sizeof(CRecordQB));
  // An object that is no memo adds its entry only.
  auto* pcl = new CVJUnknown();
  cl.SetMemo(1, pcl);
  EXPECT_EQ(cl.nSizeOf(), nVide + 2 * 9);
}

}  // namespace

}  // namespace vj

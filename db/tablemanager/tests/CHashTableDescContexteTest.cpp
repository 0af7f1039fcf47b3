// The copy of a table manager's descriptions for another context: what a
// registered table uses is shared, the rest copied once, users and
// references kept, and an unused table leaves the engine manager's registry.
#include <gtest/gtest.h>

#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CHashTableDesc.h"
#include "db/tables/CTableDesc.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

class CTableHTDCtx final : public CTable {
 public:
  using CTable::CTable;
  bool bIsOpen(CDataAccess*) override { return false; }
  void xDeleteAllLocks(CDataAccess*, int) override {}
  void xDeleteAllLocks(unsigned int) override {}
};

}  // namespace

TEST(HashTableDescContextCopy, SharedDescriptionsStayTheOthersAreCopiedOnce) {
  CQBManager clManager;
  gpclQBManager = &clManager;
  auto* pclPartagee = new CTableDesc();
  pclPartagee->AddRef();
  pclPartagee->xSetLogicalName(L"CLIENT");
  auto* pclPropre = new CTableDesc();
  pclPropre->AddRef();
  pclPropre->xSetLogicalName(L"IMPORT");
  // A table in use (its creator's reference) and one that only the
  // registry holds.
  auto* pclTable = new CTableHTDCtx(L"/data/client", 1);
  pclTable->xInit(pclPartagee);
  pclTable->_AddRefQBManager(0);
  clManager.xAddTable(pclTable);
  auto* pclOubliee = new CTableHTDCtx(L"/data/vieille", 1);
  clManager.xAddTable(pclOubliee);
  ASSERT_EQ(clManager.nGetNbTables(), 2u);
  {
    CHashTableDesc clSource;
    clSource.xKeepDescription(pclPartagee, L"Client", CHashTableDesc::eORIGINE_ANALYSE);
    clSource.xKeepDescription(pclPropre, L"Import", CHashTableDesc::eORIGINE_EXTERNE);
    clSource.xKeepDescription(pclPropre, L"Import", CHashTableDesc::eORIGINE_EXTERNE);
    CHashTableBounce clCopies(0);
    clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    const u32 nAvant = pclPartagee->dwGetRefCount();
    CHashTableDesc* pclCopie = clSource.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
    ASSERT_NE(pclCopie, nullptr);
    EXPECT_EQ(clManager.nGetNbTables(), 1u);  // the unused table went
    EXPECT_EQ(pclCopie->nGetNbAnalyse(), 1);
    EXPECT_EQ(pclCopie->nGetNbExterne(), 1);
    CHashTableDesc::eTABLEDESCORIGINE e = CHashTableDesc::eORIGINE_TOUTE;
    EXPECT_EQ(pclCopie->pclGetTableDesc(L"Client", &e), pclPartagee);
    EXPECT_EQ(pclPartagee->dwGetRefCount(), nAvant + 1);
    CTableDesc* pclImport = pclCopie->pclGetTableDesc(L"Import", &e);
    ASSERT_NE(pclImport, nullptr);
    EXPECT_NE(pclImport, pclPropre);
    EXPECT_EQ(e, CHashTableDesc::eORIGINE_EXTERNE);
    EXPECT_EQ(pclImport->m_sNomLogique, L"IMPORT");
    EXPECT_EQ(pclImport->dwGetRefCount(), 2u);  // one per user
    void* p = nullptr;
    ASSERT_TRUE(clCopies.bGetElement(pclPropre, &p, nullptr));
    EXPECT_EQ(p, pclImport);
    ASSERT_TRUE(clCopies.bGetElement(&clSource, &p, nullptr));
    EXPECT_EQ(p, pclCopie);
    delete pclCopie;
    EXPECT_EQ(pclPartagee->dwGetRefCount(), nAvant);
  }
  clManager.bReleaseTable(pclTable, 0);
  EXPECT_EQ(clManager.nGetNbTables(), 0u);
  gpclQBManager = nullptr;
  EXPECT_EQ(pclPropre->dwGetRefCount(), 1u);
  pclPropre->dwRelease();
  pclPartagee->dwRelease();
}

}  // namespace vj

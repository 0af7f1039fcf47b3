// The engine's part of the module base: its start and end around the engine
// manager, its execution object, its objects by number and its transaction
// helper.
#include <gtest/gtest.h>

#include <memory>

#include "db/access/CLink.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/manager/CQBManager.h"
#include "db/module/CExecutionQB.h"
#include "db/module/CTransactionUtils.h"
#include "db/module/ModuleBase7.h"
#include "db/tables/CTableDesc.h"
#include "util/buffers/IMessageDigest.h"
#include "util/errors/CXError.h"
#include "include/IVMData.h"
#include "util/module/CBaseExecutionDLL.h"
#include "util/platform/CVJThread.h"

namespace vj {
namespace {

class EngineModule : public testing::Test {
 protected:
  void TearDown() override {
    while (gnNbRef > 0) TermLibrary();
    CBaseExecutionDLL::s_TermineMoiMeme();
    CBaseExecutionDLL::ms_nNbInitialisation = 0;
    CInformationDLL::ResetAll();
  }
  static std::intptr_t Demarre() {
    STInitDLL st{sizeof(STInitDLL), nullptr, 4, 0, nullptr};
    return Execution(EXEC_INIT, &st);
  }
};

TEST_F(EngineModule, ManagerLivesFromFirstStartToLastEnd) {
  IMessageDigest::ms_nDllNum = -1;
  gnIDSQL = 5;
  gnIDORA = 6;
  ASSERT_TRUE(bInitLibrary(nullptr));
  CQBManager* pcl = gpclQBManager;
  ASSERT_NE(pcl, nullptr);
  EXPECT_TRUE(pcl->bEstDemarre());
  EXPECT_NE(gpclQBUtil, nullptr);
  EXPECT_EQ(gnIDSQL, 0);
  EXPECT_EQ(gnIDORA, 0);
  EXPECT_EQ(IMessageDigest::ms_nDllNum, 7);
  ASSERT_TRUE(bInitLibrary(nullptr));
  EXPECT_EQ(gpclQBManager, pcl);
  TermLibrary();
  EXPECT_EQ(gpclQBManager, pcl);
  TermLibrary();
  EXPECT_EQ(gpclQBManager, nullptr);
  EXPECT_EQ(gpclQBUtil, nullptr);
}

TEST_F(EngineModule, ThreadsReachTheManagersDataInterface) {
  class CVMDataTest final : public IVMData {
   public:
    int nOperationThread(unsigned int) override { return 0; }
  } clVMData;
  ASSERT_TRUE(bInitLibrary(nullptr));
  const PFN_piGetVMData pfn = CVJThread::pfnGetGetVMData();
  ASSERT_NE(pfn, nullptr);
  EXPECT_EQ(pfn(), nullptr);
  gpclQBManager->SetVMData(&clVMData);
  EXPECT_EQ(pfn(), &clVMData);
  TermLibrary();
  EXPECT_EQ(CVJThread::pfnGetGetVMData(), nullptr);
}

TEST_F(EngineModule, ExecutionObjectDrivesTheManager) {
  ASSERT_TRUE(bInitLibrary(nullptr));
  EXPECT_EQ(Demarre(), 1);
  ASSERT_NE(dynamic_cast<CExecutionQB*>(gpclExecutionDLL), nullptr);
  EXPECT_EQ(gpclQBManager->nGetNbInit2(), 1);
  EXPECT_EQ(Execution(EXEC_CHANGE_LANGUE, nullptr), 1);
  EXPECT_EQ(gpclQBManager->nGetNbCharsetChanged(), 1);
  EXPECT_EQ(Execution(EXEC_DUMP_MEMOIRE, nullptr), 1);
  EXPECT_EQ(gpclQBManager->nGetNbDumpMemoire(), 1);
  EXPECT_EQ(Execution(EXEC_TERMINE, nullptr), 1);
  EXPECT_EQ(gpclExecutionDLL, nullptr);
  EXPECT_EQ(Execution(EXEC_DUMP_MEMOIRE, nullptr), 0);
}

TEST_F(EngineModule, ExecutionObjectWithoutManagerDoesNothing) {
  EXPECT_EQ(Demarre(), 1);
  EXPECT_EQ(Execution(EXEC_CHANGE_LANGUE, nullptr), 1);
  EXPECT_EQ(Execution(EXEC_DUMP_MEMOIRE, nullptr), 1);
  EXPECT_EQ(Execution(EXEC_TERMINE, nullptr), 1);
}

TEST_F(EngineModule, ObjectsByNumber) {
  EXPECT_EQ(KLL_pQueryOtherProxy(72), nullptr);  // no manager yet
  ASSERT_TRUE(bInitLibrary(nullptr));
  auto* pcl1 = static_cast<CContext*>(static_cast<IQBContextExtended*>(KLL_pQueryOtherProxy(71)));
  auto* pcl2 = static_cast<CContext*>(static_cast<IQBContextExtended*>(KLL_pQueryOtherProxy(72)));
  ASSERT_TRUE(pcl1 && pcl2);
  EXPECT_NE(pcl1, pcl2);
  EXPECT_EQ(pcl2->nGetNumero(), pcl1->nGetNumero() + 1);
  EXPECT_EQ(gpclQBManager->nGetNbContextes(), 2u);
  EXPECT_EQ(KLL_pQueryOtherProxy(76), gpclQBManager);
  // New descriptions, handed out in the faces the machine asks for.
  auto* piTable = static_cast<IQBDataSourceDescription*>(KLL_pQueryOtherProxy(74));
  auto* pclTable = dynamic_cast<CTableDesc*>(piTable);
  ASSERT_NE(pclTable, nullptr);
  EXPECT_STREQ(piTable->pszGetLogicalName(), L"");
  EXPECT_EQ(pclTable->nGetNumItems(), 0);
  delete pclTable;
  auto* piItem = static_cast<IQBItemDescription*>(KLL_pQueryOtherProxy(75));
  auto* pclItem = dynamic_cast<CItem*>(piItem);
  ASSERT_NE(pclItem, nullptr);
  EXPECT_STREQ(piItem->pszGetName(), L"");
  delete pclItem;
  delete static_cast<CLink*>(KLL_pQueryOtherProxy(77));
  auto* pclTransaction = static_cast<CTransactionUtils*>(static_cast<IQBTransactionUtils*>(KLL_pQueryOtherProxy(79)));
  ASSERT_NE(pclTransaction, nullptr);
  EXPECT_EQ(pclTransaction->nGetRef(), 0);
  pclTransaction->ExternalAddRef();
  EXPECT_EQ(pclTransaction->nExternalRelease(), 0);
  for (int n : {73, 78, 60}) EXPECT_EQ(KLL_pQueryOtherProxy(n), nullptr) << n;
  auto* pi = static_cast<IKLLibrary*>(pQueryProxy7(60));
  ASSERT_NE(dynamic_cast<CComposanteQuillbase*>(pi), nullptr);
  pi->Release();
}

TEST_F(EngineModule, ContextOfAManagerNotStartedIsAnError) {
  CQBManager cl;
  try {
    cl.xpclGetContext();
    FAIL() << "no error";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72330u);
    EXPECT_EQ(e.nGetModuleNumber(), 7u);
  }
}

TEST_F(EngineModule, HandshakeKeepsTheSqlVersion) {
  int n = 0;
  EXPECT_TRUE(bDLLCompatible7(28, 80, &n));
  EXPECT_EQ(gnIDSQL, 80);
  EXPECT_FALSE(bDLLCompatible7(28, 12, nullptr));
  EXPECT_EQ(gnIDSQL, 12);
}

TEST(EngineTransactionUtils, Versions) {
  CTransactionUtils cl;
  EXPECT_EQ(cl.nGetVersion(), 1);
  EXPECT_EQ(cl.nGetCompatSince(), 1);
  EXPECT_EQ(cl.nGetDllNum(), 7);
}

TEST(EngineTransactionUtils, PasswordsOfJournalAndDataTables) {
  CContext clContexte(1);
  CTableManager* pclTM = clContexte.pclGetTableManager();
  pclTM->SetPwdJnlIdentification(L"pid");
  pclTM->SetPwdJnlOperation(L"pop");
  pclTM->pclAjouteDataAccessParameters(L"Client")->SetPassword(L"pclient");
  pclTM->pclAjouteDataAccessParameters(L"Produit");  // parameters without password
  clContexte.pclGetDefaultParameters()->SetPassword(L"pdefaut");
  CTransactionUtils cl;
  struct {
    const wchar_t* pszNom;
    long long llAcces;
    const wchar_t* pszAttendu;  // null: no password
  } const tab[] = {
      {L"JournalIdentification", kCLE_ACCES_TRANSACTION, L"pid"},
      {L"journalidentification", kCLE_ACCES_TRANSACTION, L"pid"},
      {L"JOURNALOPÉRATION", kCLE_ACCES_TRANSACTION, L"pop"},
      {L"Client", kCLE_ACCES_TRANSACTION, L"pclient"},
      {L"CLIENT", kCLE_ACCES_TRANSACTION, L"pclient"},
      {L"Produit", kCLE_ACCES_TRANSACTION, nullptr},
      {L"Inconnue", kCLE_ACCES_TRANSACTION, L"pdefaut"},
      {L"JournalIdentification", kCLE_ACCES_TRANSACTION + 1, nullptr},
      {L"Client", 0, nullptr},
  };
  for (const auto& c : tab) {
    const wchar_t* psz = cl.pszGetName(&clContexte, c.pszNom, c.llAcces);
    if (c.pszAttendu == nullptr) {
      EXPECT_EQ(psz, nullptr) << c.pszNom;
    } else {
      ASSERT_NE(psz, nullptr) << c.pszNom;
      EXPECT_STREQ(psz, c.pszAttendu);
    }
  }
  EXPECT_EQ(cl.pszGetName(nullptr, L"Client", kCLE_ACCES_TRANSACTION), nullptr);
  EXPECT_EQ(cl.pszGetName(&clContexte, nullptr, kCLE_ACCES_TRANSACTION), nullptr);
  // Without passwords set, the journals have none.
  CContext clVide(2);
  EXPECT_EQ(cl.pszGetName(&clVide, L"JournalOperation", kCLE_ACCES_TRANSACTION), nullptr);
}

TEST(EngineTransactionUtils, LastReleaseDestroys) {
  auto* pcl = new CTransactionUtils();
  pcl->ExternalAddRef();
  pcl->ExternalAddRef();
  EXPECT_EQ(pcl->nExternalRelease(), 1);
  EXPECT_EQ(pcl->nExternalRelease(), 0);  // gone: the leak checker would say otherwise
}

}  // namespace
}  // namespace vj

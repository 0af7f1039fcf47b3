// The copy of a table manager for another context: each access once under
// all its keys, shared positions copied once, and the light copy.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/tablemanager/CTableManager.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// An access that copies itself into the target context, recording the pair.
class TMCAcces final : public CDataAccess {
 public:
  TMCAcces(const wchar_t* pszNom, CContext* pclContexte, CContext* pclCible)
      : CDataAccess(pszNom, nullptr, pclContexte), m_pclCible(pclCible) {}
  IDataAccess* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo*, u32) override {
    ++m_nCopies;
    auto* pcl = new TMCAcces(pszGetName(), m_pclCible, m_pclCible);
    pcl->AddTMRef();  // a copy comes with its maker's count, as a table access's does
    pcl->SetAbbreviation(sGetAbbreviation().c_str());
    pclCopies->xAddElement(this, pcl);
    return pcl;
  }
  CContext* m_pclCible;
  int m_nCopies = 0;
};

class TMCPosition final : public CRecordedPositionSimple {
 public:
  int veGetType() const override { return 1; }
  CRecordedPosition* vxpclCopyContext(CContext*, CHashTableBounce* pclCopies, ICopyContextInfo*, u32) const override {
    auto* pcl = new TMCPosition();
    pclCopies->xAddElement(const_cast<TMCPosition*>(this), pcl);
    return pcl;
  }
};

class TableManagerCopie : public testing::Test {
 protected:
  TableManagerCopie() {
    m_clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    m_clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  }
  CContext m_clSource{1};
  CContext m_clCible{2};
  CTableManager* m_pclSource = m_clSource.pclGetTableManager();
  CTableManager* m_pclCible = m_clCible.pclGetTableManager();
  CHashTableBounce m_clCopies{7};
};

TEST_F(TableManagerCopie, AnAccessUnderTwoKeysIsCopiedOnceAndKeyedUnderBoth) {
  auto* pcl = new TMCAcces(L"Client", &m_clSource, &m_clCible);
  pcl->SetAbbreviation(L"CL");
  m_pclSource->__xAddOpenedDataAccess(pcl);
  m_pclSource->SetLastUsedDataAccess(pcl);
  m_pclSource->pclAjouteDataAccessParameters(L"Client")->SetLockMethode(1021);
  m_pclSource->clGetAlias().xInsert(L"Acheteur", nullptr, L"Client");
  m_pclSource->xHSubstRep(L"/jnl", L"/ailleurs");
  auto* pclPosition = new TMCPosition();
  m_pclSource->xhRemindPosition(pclPosition);
  m_pclSource->xhRemindPosition(pclPosition);

  m_pclCible->vxCopyContext(&m_clCible, m_pclSource, &m_clCopies, nullptr, 0);
  EXPECT_EQ(pcl->m_nCopies, 1);
  CDataAccess* pclCopie = m_pclCible->pclGetUserDataAccessIfOpened(L"Client");
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_NE(pclCopie, pcl);
  EXPECT_EQ(m_pclCible->pclGetUserDataAccessIfOpened(L"CL"), pclCopie);
  EXPECT_EQ(m_pclCible->pclGetLastUsedDataAccess(), pclCopie);
  CDataAccessParameters* pclParametres = m_pclCible->xpclGetDataAccessParameters(L"Client", nullptr, false, true);
  ASSERT_NE(pclParametres, nullptr);
  EXPECT_NE(pclParametres, m_pclSource->xpclGetDataAccessParameters(L"Client", nullptr, false, true));
  EXPECT_EQ(pclParametres->eGetLockMethode(), 1021);
  EXPECT_STREQ(m_pclCible->pszGetOriginalName(L"Acheteur"), L"Client");
  EXPECT_STREQ(m_pclCible->pszGetSubstDir(L"/jnl"), L"/ailleurs");
  // One copied position, held by both handles.
  CRecordedPosition* pclCopiePosition = m_pclCible->xpclGetPosition(1);
  EXPECT_NE(pclCopiePosition, pclPosition);
  EXPECT_EQ(m_pclCible->xpclGetPosition(2), pclCopiePosition);
  EXPECT_EQ(pclCopiePosition->dwGetRefCount(), 2u);
}

// A target that saved no position of its own holds the copied ones all
// the same: its access's close deletes them, another's leaves them.
TEST_F(TableManagerCopie, ACopiedPositionGoesWithItsAccessesCloseInTheTarget) {
  auto* pcl = new TMCAcces(L"Client", &m_clSource, &m_clCible);
  m_pclSource->__xAddOpenedDataAccess(pcl);
  m_pclSource->xhRemindPosition(new TMCPosition());
  m_pclSource->xhRemindPosition(new TMCPosition());

  m_pclCible->vxCopyContext(&m_clCible, m_pclSource, &m_clCopies, nullptr, 0);
  CDataAccess* pclCopie = m_pclCible->pclGetUserDataAccessIfOpened(L"Client");
  ASSERT_NE(pclCopie, nullptr);
  CDataAccess clAutre(L"Produit", nullptr, &m_clCible);
  m_pclCible->xpclGetPosition(1)->SetDataAccess(pclCopie);
  m_pclCible->xpclGetPosition(2)->SetDataAccess(&clAutre);

  m_pclCible->DeleteDataAccessPosition(pclCopie);
  EXPECT_EQ(test::nErreurDe([&] { m_pclCible->xpclGetPosition(1); }), 72314u);
  EXPECT_EQ(m_pclCible->xpclGetPosition(2)->pclGetDataAccess(), &clAutre);
  m_pclCible->DeleteDataAccessPosition(&clAutre);
  EXPECT_EQ(test::nErreurDe([&] { m_pclCible->xpclGetPosition(2); }), 72314u);
}

TEST_F(TableManagerCopie, ALightCopyTakesNoAccessAliasOrPosition) {
  auto* pcl = new TMCAcces(L"Client", &m_clSource, &m_clCible);
  m_pclSource->__xAddOpenedDataAccess(pcl);
  m_pclSource->SetLastUsedDataAccess(pcl);
  m_pclSource->pclAjouteDataAccessParameters(L"Client");
  m_pclSource->clGetAlias().xInsert(L"Acheteur", nullptr, L"Client");
  m_pclSource->xhRemindPosition(new TMCPosition());
  m_pclSource->xHSubstRep(L"/jnl", L"/ailleurs");
  m_pclSource->__SetLastNativeQueryId(6);

  m_pclCible->vxCopyContext(&m_clCible, m_pclSource, &m_clCopies, nullptr, CTableManager::kCOPIE_LEGERE);
  // Its tables open where the source's do; its numbers start afresh.
  EXPECT_STREQ(m_pclCible->pszGetSubstDir(L"/jnl"), L"/ailleurs");
  EXPECT_EQ(m_pclCible->nGetLastNativeQueryId(), 0u);
  EXPECT_EQ(pcl->m_nCopies, 0);
  unsigned int nCurseur = 0;
  EXPECT_EQ(m_pclCible->pclParseOpenedDataAccess(&nCurseur), nullptr);
  EXPECT_EQ(m_pclCible->pclGetLastUsedDataAccess(), nullptr);
  EXPECT_STREQ(m_pclCible->pszGetOriginalName(L"Acheteur"), L"Acheteur");
  EXPECT_EQ(test::nErreurDe([&] { m_pclCible->xpclGetPosition(1); }), 72314u);
  EXPECT_NE(m_pclCible->xpclGetDataAccessParameters(L"Client", nullptr, false, true), nullptr);
}

// A native query copied keeps its number: the copy's next ones follow the
// source's, as do its unnamed views' numbers.
TEST_F(TableManagerCopie, TheCopysNumbersGoOnFromTheSources) {
  m_pclSource->__SetLastNativeQueryId(6);
  const int nVue = m_pclSource->nGetNewSnapshotId();
  m_pclCible->vxCopyContext(&m_clCible, m_pclSource, &m_clCopies, nullptr, 0);
  EXPECT_EQ(m_pclCible->__xnNextNativeQueryId(), 7u);
  EXPECT_EQ(m_pclCible->nGetNewSnapshotId(), nVue + 1);
  EXPECT_EQ(m_pclSource->__xnNextNativeQueryId(), 7u);  // each goes on alone
}

// The SQL library's road: no copy without a context; the copy recorded
// for a manager is found once its context's copy made it.
TEST_F(TableManagerCopie, TheInterfaceCopyIsNullAndTheRecordedCopyIsFound) {
  ITableManager* pi = m_pclSource;
  EXPECT_EQ(pi->vxpiCopyContext(&m_clCopies, nullptr, 0), nullptr);
  ITableManager* piTrouve = m_pclCible;
  EXPECT_FALSE(pi->bGetInterfaceHashReference(&piTrouve, &m_clCopies, 0));
  EXPECT_EQ(piTrouve, nullptr);
  m_pclCible->vxCopyContext(&m_clCible, m_pclSource, &m_clCopies, nullptr, 0);
  EXPECT_TRUE(pi->bGetInterfaceHashReference(&piTrouve, &m_clCopies, 0));
  EXPECT_EQ(piTrouve, static_cast<ITableManager*>(m_pclCible));
  EXPECT_FALSE(static_cast<ITableManager*>(m_pclCible)->bGetInterfaceHashReference(&piTrouve, &m_clCopies, 0));
  EXPECT_EQ(piTrouve, nullptr);
}

}  // namespace

}  // namespace vj

// The snapshots the table manager makes: numbers of unnamed views, the
// check of a fusion, the description of a materialised query result.
#include <gtest/gtest.h>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/ErreurDe.h"

namespace vj {

namespace {

constexpr const char* kTMS_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table Fournisseur id=2 guid=G2 physique=fournisseur typebase=100\n"
    "rubrique Fournisseur IDFournisseur id=21 type=24 taille=8 cle=1\n"
    "rubrique Fournisseur Raison id=22 type=2 taille=40\n"
    "table 1 id=3 guid=G3 physique=un typebase=100\n"
    "rubrique 1 Code id=31 type=2 taille=10\n";

class InstantanesTM : public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMS_ANALYSE));
    m_pclTM = pclNouveauContexte()->pclGetTableManager();
  }
  CTableManager* m_pclTM = nullptr;
};

}  // namespace

TEST_F(InstantanesTM, TheFirstUnnamedViewIsTwoWhenATableIsNamedOne) {
  EXPECT_EQ(m_pclTM->nGetNewSnapshotId(), 2);
  EXPECT_EQ(m_pclTM->nGetNewSnapshotId(), 3);
}

TEST(InstantanesSansAnalyse, TheFirstUnnamedViewIsOne) {
  CContext clContexte(1);
  EXPECT_EQ(clContexte.pclGetTableManager()->nGetNewSnapshotId(), 1);
}

TEST_F(InstantanesTM, ACheckedFusionOfDifferentTablesFailsAndKeepsNothing) {
  CDataAccess* pclClient = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
  CDataAccess* pclFournisseur = m_pclTM->xpclGetUserDataAccess(L"Fournisseur", 1, nullptr, 1, 0, 0);
  for (const int eMode : {CTableManager::kVUE_FUSION_VERIFIEE_1, CTableManager::kVUE_FUSION_VERIFIEE_2}) {
    const test::STErreurDe st = test::stErreurDe([&] {
      m_pclTM->xpclGetNewSnapShotAndKeepIt(L"Fusion", pclClient, pclFournisseur, eMode, nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(st.nCode, 70120u) << eMode;
    EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Fusion"), nullptr);
  }
  // Two accesses of one table pass the check (the fusion itself is not
  // built yet); a mode the language does not know makes nothing.
  CDataAccess* pclClient2 = m_pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
  EXPECT_EQ(test::nErreurDe([&] {
              m_pclTM->xpclGetNewSnapShotAndKeepIt(L"Fusion", pclClient, pclClient2, 256, nullptr, nullptr, nullptr);
            }),
            72326u);
  EXPECT_EQ(m_pclTM->xpclGetNewSnapShotAndKeepIt(L"Fusion", pclClient, pclClient2, 4096, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Fusion"), nullptr);
  m_pclTM->CloseDataAccess(pclClient2);
}

}  // namespace vj

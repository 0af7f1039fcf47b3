// The table descriptions of a table manager: users and references per entry,
// origins, the keep-last release and the cancel of external descriptions.
#include <gtest/gtest.h>

#include <cwchar>

#include "db/tablemanager/CHashTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

class HashTableDesc : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclAnalyse->AddRef();  // the test's own reference
    m_pclExterne->AddRef();
    m_cl.SetTableManager(&m_clTableManager);
  }
  void TearDown() override {
    m_cl.FreeTableDesc();
    EXPECT_EQ(m_pclAnalyse->dwGetRefCount(), 1u);
    EXPECT_EQ(m_pclExterne->dwGetRefCount(), 1u);
    m_pclAnalyse->dwRelease();
    m_pclExterne->dwRelease();
  }
  CTableManager m_clTableManager;
  CHashTableDesc m_cl;
  CTableDesc* m_pclAnalyse = new CTableDesc();
  CTableDesc* m_pclExterne = new CTableDesc();
};

TEST_F(HashTableDesc, UsersHoldOneReferenceEach) {
  m_clTableManager.clGetAlias().xInsert(L"CLI", nullptr, L"Client");
  m_cl.xKeepDescription(m_pclAnalyse, L"Client", CHashTableDesc::eORIGINE_ANALYSE_BIS);
  m_cl.xKeepDescription(m_pclAnalyse, L"cli", CHashTableDesc::eORIGINE_ANALYSE);  // the same table
  m_cl.xKeepDescription(m_pclExterne, L"Import", CHashTableDesc::eORIGINE_EXTERNE);
  EXPECT_EQ(m_cl.nGetNbAnalyse(), 1);
  EXPECT_EQ(m_cl.nGetNbExterne(), 1);
  EXPECT_EQ(m_pclAnalyse->dwGetRefCount(), 3u);
  CHashTableDesc::eTABLEDESCORIGINE e = CHashTableDesc::eORIGINE_TOUTE;
  EXPECT_EQ(m_cl.pclGetTableDesc(L"CLIENT", &e), m_pclAnalyse);
  EXPECT_EQ(e, CHashTableDesc::eORIGINE_ANALYSE);
  CHashTableDesc::_stTABLEDESC* pst = nullptr;
  const wchar_t* pszCle = nullptr;
  ASSERT_TRUE(m_cl.bGetElement(L"Client", CHashTableDesc::eORIGINE_TOUTE, &pst, &pszCle));
  EXPECT_EQ(pst->nUtilisateurs, 2);
  EXPECT_STREQ(pst->pszNom, L"Client");
  EXPECT_STREQ(pszCle, L"Client");
  EXPECT_FALSE(m_cl.bGetElement(L"Client", CHashTableDesc::eORIGINE_EXTERNE, &pst, nullptr));
  EXPECT_EQ(pst, nullptr);
  // Analysis entries: the last user removes the entry; the answer is false.
  EXPECT_FALSE(m_cl.bReleaseTableDesc(m_pclAnalyse, L"Client", false));
  EXPECT_EQ(m_pclAnalyse->dwGetRefCount(), 2u);
  EXPECT_FALSE(m_cl.bReleaseTableDesc(m_pclAnalyse, L"Client", false));
  EXPECT_EQ(m_cl.pclGetTableDesc(L"Client", nullptr), nullptr);
  EXPECT_EQ(m_cl.nGetNbAnalyse(), 0);
  EXPECT_EQ(m_pclAnalyse->dwGetRefCount(), 1u);
}

TEST_F(HashTableDesc, TheLastUserOfAnExternalDescriptionMayBeKept) {
  m_cl.xKeepDescription(m_pclExterne, L"Import", CHashTableDesc::eORIGINE_EXTERNE);
  EXPECT_TRUE(m_cl.bReleaseTableDesc(m_pclExterne, L"Import", true));
  EXPECT_EQ(m_cl.pclGetTableDesc(L"Import", nullptr), m_pclExterne);
  EXPECT_FALSE(m_cl.bReleaseTableDesc(m_pclAnalyse, L"Import", false));  // another description
  EXPECT_FALSE(m_cl.bReleaseTableDesc(m_pclExterne, L"Inconnue", false));
  m_cl.xKeepDescription(m_pclExterne, L"Import", CHashTableDesc::eORIGINE_EXTERNE);
  EXPECT_TRUE(m_cl.bReleaseTableDesc(m_pclExterne, L"Import", true));  // two users: one goes
  EXPECT_EQ(m_pclExterne->dwGetRefCount(), 2u);
  EXPECT_TRUE(m_cl.bReleaseTableDesc(m_pclExterne, L"Import", false));
  EXPECT_EQ(m_cl.pclGetTableDesc(L"Import", nullptr), nullptr);
  EXPECT_EQ(m_cl.nGetNbExterne(), 0);
}

TEST_F(HashTableDesc, SharedExternalDescriptionsAreNotCancelled) {
  m_cl.xKeepDescription(m_pclExterne, L"Import", CHashTableDesc::eORIGINE_EXTERNE);
  m_cl.xKeepDescription(m_pclExterne, L"Import", CHashTableDesc::eORIGINE_EXTERNE);
  m_cl.xKeepDescription(m_pclAnalyse, L"Client", CHashTableDesc::eORIGINE_ANALYSE);
  EXPECT_FALSE(m_cl.bCancelDescription(L"Import", false));
  try {
    m_cl.xCancelDescription(L"Import");
    FAIL();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70102u);
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"IEVJQB=73.1"), nullptr);
  }
  EXPECT_FALSE(m_cl.bCancelDescription(L"Client", true));  // not external
  m_cl.bReleaseTableDesc(m_pclExterne, L"Import", false);
  m_cl.xCancelDescription(L"Import");
  EXPECT_EQ(m_cl.pclGetTableDesc(L"Import", nullptr), nullptr);
  m_cl.xKeepDescription(m_pclExterne, L"Import", CHashTableDesc::eORIGINE_EXTERNE);
  m_cl.FreeAllExternalTableDesc();
  EXPECT_EQ(m_cl.pclGetTableDesc(L"Import", nullptr), nullptr);
  EXPECT_EQ(m_cl.pclGetTableDesc(L"Client", nullptr), m_pclAnalyse);
}

// A table opened on the program's description is built on the description
// its data file stores: the user it took is given back to the program's
// entry, so that the declaration can be cancelled once the table is closed.
TEST_F(HashTableDesc, AUserOfTheProgramsDescriptionIsGivenBackThroughTheFilesDescription) {
  m_pclExterne->m_bDecritParProgramme = true;
  m_cl.xKeepDescription(m_pclExterne, L"T", CHashTableDesc::eORIGINE_EXTERNE);  // the declaration
  m_cl.xKeepDescription(m_pclAnalyse, L"T", CHashTableDesc::eORIGINE_EXTERNE);  // a table on the file's
  EXPECT_EQ(m_pclExterne->dwGetRefCount(), 3u);
  EXPECT_TRUE(m_cl.bReleaseTableDesc(m_pclAnalyse, L"T", true));
  EXPECT_EQ(m_pclExterne->dwGetRefCount(), 2u);
  EXPECT_EQ(m_pclAnalyse->dwGetRefCount(), 1u);
  EXPECT_TRUE(m_cl.bCancelDescription(L"T", false));
  EXPECT_EQ(m_cl.nGetNbExterne(), 0);
  // A description the program did not give keeps to its own object.
  m_pclExterne->m_bDecritParProgramme = false;
  m_cl.xKeepDescription(m_pclExterne, L"Import", CHashTableDesc::eORIGINE_EXTERNE);
  EXPECT_FALSE(m_cl.bReleaseTableDesc(m_pclAnalyse, L"Import", false));
  EXPECT_EQ(m_cl.pclGetTableDesc(L"Import", nullptr), m_pclExterne);
}

// A renewed declaration holds the new description for its one user; the
// former one is released once per former user.
TEST_F(HashTableDesc, ARenewedDeclarationHoldsTheNewDescriptionAlone) {
  m_cl.xKeepDescription(m_pclExterne, L"T", CHashTableDesc::eORIGINE_EXTERNE);
  m_cl.xKeepDescription(m_pclExterne, L"T", CHashTableDesc::eORIGINE_EXTERNE);
  m_cl.xKeepDescription(m_pclAnalyse, L"Client", CHashTableDesc::eORIGINE_ANALYSE);
  auto* pclNouvelle = new CTableDesc();
  pclNouvelle->AddRef();
  EXPECT_TRUE(m_cl.bRenewDescription(L"t", pclNouvelle));
  EXPECT_EQ(m_pclExterne->dwGetRefCount(), 1u);
  EXPECT_EQ(pclNouvelle->dwGetRefCount(), 2u);
  CHashTableDesc::_stTABLEDESC* pst = nullptr;
  ASSERT_TRUE(m_cl.bGetElement(L"T", CHashTableDesc::eORIGINE_EXTERNE, &pst, nullptr));
  EXPECT_EQ(pst->pclDesc, pclNouvelle);
  EXPECT_EQ(pst->nUtilisateurs, 1);
  // Neither an analysis entry nor a name without entry is renewed.
  EXPECT_FALSE(m_cl.bRenewDescription(L"Client", pclNouvelle));
  EXPECT_FALSE(m_cl.bRenewDescription(L"Inconnue", pclNouvelle));
  EXPECT_EQ(m_cl.pclGetTableDesc(L"Client", nullptr), m_pclAnalyse);
  EXPECT_TRUE(m_cl.bCancelDescription(L"T", false));
  EXPECT_EQ(pclNouvelle->dwGetRefCount(), 1u);
  pclNouvelle->dwRelease();
}

}  // namespace

}  // namespace vj

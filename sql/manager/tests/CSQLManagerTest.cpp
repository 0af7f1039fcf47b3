// The SQL manager keeps the engine's utility object given first.
#include <gtest/gtest.h>

#include "include/IQBUtil.h"
#include "include/ISQLParserInformation.h"
#include "sql/manager/CSQLManager.h"

namespace vj {

namespace {

class CQBUtilNeutre final : public IQBUtil {};

TEST(SQLManager, TheFirstUtilityObjectStaysForTheLifeOfTheLibrary) {
  CSQLManager::ms_piQBUtil = nullptr;
  CQBUtilNeutre cl1;
  CQBUtilNeutre cl2;
  auto* pi = new CSQLManager();
  pi->SetQBUtil(nullptr);
  EXPECT_EQ(CSQLManager::s_piGetQBUtil(), nullptr);
  pi->SetQBUtil(&cl1);
  EXPECT_EQ(pi->Release(), 0);
  // Releasing a manager leaves it; another manager cannot replace it.
  auto* piAutre = new CSQLManager();
  piAutre->SetQBUtil(&cl2);
  EXPECT_EQ(CSQLManager::s_piGetQBUtil(), &cl1);
  EXPECT_EQ(piAutre->AddRef(), 1);
  EXPECT_EQ(piAutre->nVersion(), 1);
  EXPECT_EQ(piAutre->pQueryProxy(32), nullptr);
  // A new empty filter information, the caller's reference on it.
  ISQLParserInformation* piInfo = piAutre->piGetNewSQLParserInformation();
  ASSERT_NE(piInfo, nullptr);
  EXPECT_EQ(piInfo->dwGetRefCount(), 1u);
  EXPECT_EQ(piInfo->pszGetRequete(), nullptr);
  EXPECT_STREQ(piInfo->pszGetCondition(), L"");
  piInfo->dwRelease();
  piAutre->SetExceptionInstanceDataMgr(&cl2);
  piAutre->Release();
  CSQLManager::ms_piQBUtil = nullptr;
}

}  // namespace

}  // namespace vj

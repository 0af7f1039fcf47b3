// The library shop and the engine's utility object of a test, in place of
// the process's from SetUp to TearDown: the SQL library's fake and the other
// modules are found through them.
#pragma once

#include <gtest/gtest.h>

#include "db/manager/CQBManager.h"
#include "db/manager/CQBUtil.h"
#include "db/module/ModuleBase7.h"
#include "tests/support/FakeLibShop.h"
#include "util/errors/ModuleInfo.h"

namespace vj::test {

template <class TBASE = ::testing::Test>
class ModulesQB : public TBASE {
 protected:
  void SetUp() override {
    TBASE::SetUp();
    m_piShopAvant = CInformationDLL::ms_piLibShop;
    CInformationDLL::ms_piLibShop = &m_clShop;
    m_pclUtilAvant = gpclQBUtil;
    gpclQBUtil = &m_clUtil;
  }
  void TearDown() override {
    CInformationDLL::ms_piLibShop = m_piShopAvant;
    gpclQBUtil = m_pclUtilAvant;
    TBASE::TearDown();
  }
  CFakeLibShop m_clShop;
  CQBUtil m_clUtil;

 private:
  ILibShop* m_piShopAvant = nullptr;
  CQBUtil* m_pclUtilAvant = nullptr;
};

// ModulesQB with an engine manager of the test's own as the process's from
// SetUp to TearDown.
template <class TBASE = ::testing::Test>
class ModulesQBManager : public ModulesQB<TBASE> {
 protected:
  void SetUp() override {
    ModulesQB<TBASE>::SetUp();
    m_pclManagerAvant = gpclQBManager;
    gpclQBManager = &m_clManager;
  }
  void TearDown() override {
    gpclQBManager = m_pclManagerAvant;
    ModulesQB<TBASE>::TearDown();
  }
  CQBManager m_clManager;

 private:
  CQBManager* m_pclManagerAvant = nullptr;
};

}  // namespace vj::test

// A fixture that loads the real Unicode library and makes it the keys'
// Unicode manager for the test, the former one given back after it.
#pragma once

#include <gtest/gtest.h>

#include "db/files/CQBConvertKey.h"
#include "db/module/CXErrorModule7.h"
#include "include/IUnicodeManager.h"
#include "util/module/CProxyDll.h"

namespace vj::test {

class UnicodeReel : public ::testing::Test {
 protected:
  void SetUp() override {
    _CXErrorModule7 clErreur;
    ASSERT_TRUE(m_clDll.bLoad(L"vj210uni.dylib", &clErreur, VJ_UNI_DIR, nullptr));
    m_piManager = static_cast<IUnicodeManager*>(m_clDll.pfnGetQueryProxy()(76));
    ASSERT_NE(m_piManager, nullptr);
    m_piAvant = CQBConvertKey::piGetUnicodeManager();
    CQBConvertKey::SetUnicodeManager(m_piManager);
  }
  void TearDown() override {
    CQBConvertKey::SetUnicodeManager(m_piAvant);
    m_clDll.Unload();
  }

  CProxyDll m_clDll;
  IUnicodeManager* m_piManager = nullptr;
  IUnicodeManager* m_piAvant = nullptr;
};

}  // namespace vj::test

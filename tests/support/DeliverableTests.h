// The tests every deliverable passes: it loads under its own name, exports
// the module protocol's entry points and nothing else of ours, and starts
// and ends through them.
//
// REQUIRES: the including test file defines, in an unnamed namespace before
// the include, `kEXPORTS` (std::set<std::string> of the entry points the
// library exports) and `kNOM_FICHIER` (its file name, "/vj210sql.dylib"),
// and is built with VJ_DELIVERABLE_PATH.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "tests/support/BibliothequesTest.h"

namespace {

class Deliverable : public testing::Test {
 protected:
  void SetUp() override {
    m_h = dlopen(VJ_DELIVERABLE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_h, nullptr) << dlerror();
  }
  void TearDown() override {
    if (m_h != nullptr) dlclose(m_h);
  }
  template <typename T>
  T Entree(const char* pszNom) {
    return reinterpret_cast<T>(dlsym(m_h, pszNom));
  }
  void* m_h = nullptr;
};

TEST(DeliverableFile, LoadsUnderItsOwnName) {
  const std::string path = VJ_DELIVERABLE_PATH;
  EXPECT_TRUE(path.ends_with(kNOM_FICHIER)) << path;
}

TEST_F(Deliverable, ExportsTheModuleProtocol) {
  for (const std::string& s : kEXPORTS) EXPECT_NE(dlsym(m_h, s.c_str()), nullptr) << s;
}

TEST_F(Deliverable, ExportsNothingElseOfOurs) {
  const std::set<std::string> ens = vj::test::ensSymbolesExportes(VJ_DELIVERABLE_PATH);
  ASSERT_FALSE(ens.empty());
  EXPECT_EQ(vj::test::ensSymbolesNotres(ens), kEXPORTS);
  // Nothing of the utility library leaks out of the deliverable.
  EXPECT_EQ(dlsym(m_h, "_ZN2vj18CInformationModule16ms_piStrMemAllocE"), nullptr);
}

TEST_F(Deliverable, StartsAndEnds) {
  auto pfnInit = Entree<bool (*)(void*)>("bInitLibrary");
  auto pfnTerm = Entree<void (*)()>("TermLibrary");
  auto pfnExecution = Entree<std::intptr_t (*)(int, void*)>("Execution");
  ASSERT_TRUE(pfnInit && pfnTerm && pfnExecution);
  EXPECT_TRUE(pfnInit(m_h));
  EXPECT_EQ(pfnExecution(3984, nullptr), 0);
  struct {
    std::size_t nTaille;
    void* hVM;
    std::uint32_t n1, n2;
    void* piLibShop;
  } st{32, nullptr, 4, 0, nullptr};
  EXPECT_EQ(pfnExecution(3985, &st), 1);
  EXPECT_EQ(pfnExecution(4875, nullptr), 1);
  pfnTerm();
}

}  // namespace

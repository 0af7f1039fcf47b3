// The serialised table description Java receives, from a description the
// engine makes (its object 74): the known bytes of a description without
// items, and of its name holding a character past 16 bits as Java gave it.
#include "java/jni/DescriptionTable.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "include/IQBDataSourceDescription.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/module/CBaseExecutionDLL.h"

namespace {

class DescriptionTable : public vj::test::CTestAllocateurCompte {};

TEST_F(DescriptionTable, WithoutItemsIsThreeStringsAByteAndACount) {
  void* h = dlopen(VJ_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  auto pfnInit = reinterpret_cast<bool (*)(void*)>(dlsym(h, "bInitLibrary"));
  auto pfnTerm = reinterpret_cast<void (*)()>(dlsym(h, "TermLibrary"));
  auto pfnObjet = reinterpret_cast<void* (*)(int)>(dlsym(h, "pQueryProxy"));
  auto pfnExecution = reinterpret_cast<std::intptr_t (*)(int, void*)>(dlsym(h, "Execution"));
  ASSERT_TRUE(pfnInit != nullptr && pfnTerm != nullptr && pfnObjet != nullptr && pfnExecution != nullptr);
  ASSERT_TRUE(pfnInit(h));
  // Started as a library that loads it (no machine), ended the same way.
  vj::STInitDLL stInit{sizeof(vj::STInitDLL), nullptr, 4, 0, nullptr};
  ASSERT_EQ(pfnExecution(3985, &stInit), 1);
  auto* pi = static_cast<vj::IQBDataSourceDescription*>(pfnObjet(74));
  ASSERT_NE(pi, nullptr);
  // A new description holds no reference: the test takes one.
  pi->ExternalAddRef();
  ASSERT_EQ(pi->vnGetNumItemsVisible(), 0);
  const std::vector<vj::u8> tab = vj::DescriptionTable::s_Ecrit(pi);
  const vj::u8 nNull = pi->bGetNullSupported() ? 1 : 0;
  // A name Java gave unit for unit: its surrogate pair is one character of
  // four bytes in UTF-8 (U+1F600), as Java reads it back; a lone half has
  // no UTF-8 form.
  ASSERT_TRUE(pi->bSetLogicalName(L"C\xD83D\xDE00", nullptr));
  const std::vector<vj::u8> tabPaire = vj::DescriptionTable::s_Ecrit(pi);
  ASSERT_TRUE(pi->bSetLogicalName(L"C\xDE00", nullptr));
  const std::vector<vj::u8> tabDemi = vj::DescriptionTable::s_Ecrit(pi);
  pi->nExternalRelease();
  pfnExecution(4875, nullptr);
  pfnTerm();
  dlclose(h);
  // Three empty names (length 1, a zero byte), the null flag, no item.
  const std::vector<vj::u8> tabAttendu = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, nNull, 0, 0, 0, 0};
  EXPECT_EQ(vj::test::Hex(tab.data(), tab.size()), vj::test::Hex(tabAttendu.data(), tabAttendu.size()));
  const std::vector<vj::u8> tabNomPaire = {0, 0, 0, 6, 'C', 0xF0, 0x9F, 0x98, 0x80, 0};
  ASSERT_GE(tabPaire.size(), tabNomPaire.size());
  EXPECT_EQ(vj::test::Hex(tabPaire.data(), tabNomPaire.size()), vj::test::Hex(tabNomPaire.data(), tabNomPaire.size()));
  const std::vector<vj::u8> tabNomDemi = {0, 0, 0, 3, 'C', '?', 0};
  ASSERT_GE(tabDemi.size(), tabNomDemi.size());
  EXPECT_EQ(vj::test::Hex(tabDemi.data(), tabNomDemi.size()), vj::test::Hex(tabNomDemi.data(), tabNomDemi.size()));
}

}  // namespace

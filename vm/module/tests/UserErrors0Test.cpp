// The machine's module information, its user errors and their error object.
#include <gtest/gtest.h>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

const _stMyModuleInfo* const M = &gstMyModuleInfo0;

TEST(MachineErrors, ModuleInformation) {
  EXPECT_EQ(M->nModule, 0u);
  EXPECT_STREQ(M->pszFileName, L"vj210vm.dylib");
  EXPECT_STREQ(M->pszVersion, L"21.0.330.0");
  EXPECT_EQ(M->pstErrorDef, gstErrorDef0);
  EXPECT_EQ(M->nNbErrorDef, kNB_ERRORDEF0);
  EXPECT_EQ(M->nComposanteLangage, 1u);
}

TEST(MachineErrors, UserErrorsFromTheTable) {
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  const struct {
    u32 nId;
    u32 nMessage;
  } cas[] = {{1001, 629}, {1030, 8635}};
  for (const auto& c : cas) {
    EXPECT_EQ(CXError::nGetRessourceIdFromUserErrorCode(M, c.nId), c.nMessage);
    const _CXErrorModule0 e(c.nId);
    EXPECT_EQ(e.nGetUserErrorCode(), c.nId);
    EXPECT_EQ(e.nGetDetailId(), c.nId);
    EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_3);
    EXPECT_STREQ(e.pszGetModName(), L"vj210vm.dylib");
    ASSERT_EQ(e.nNumErrorId(), 1u);
    EXPECT_EQ(e.nGetErrorId(0), c.nMessage);
    CTString s;
    ASSERT_TRUE(DLLRES_bLoadString(M, c.nMessage, &s));
    EXPECT_STREQ(e.pszGetUserMessage(), s.pszGet());
  }
  const _CXErrorModule0 e(L"##ici##", 4);  // no such id
  EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"<4>"), std::wstring::npos);
  EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"##ici##"), std::wstring::npos);
}

}  // namespace
}  // namespace vj

// The machine's module information, its user errors and their error object.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "include/IVMFactory.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/module/ModuleBase.h"
#include "util/module/ModuleExports.h"
#include "util/strings/CTString.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/InfoComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/module/ModuleBase0.h"

namespace vj {
namespace {

// Taken by address, so the pointer checks below compare with the record itself and not with a
// copy.
const _stMyModuleInfo* const M = &gstMyModuleInfo0;

TEST(MachineErrors, ModuleInformation) {
  EXPECT_EQ(M->nModule, 0u);
  EXPECT_STREQ(M->pszFileName, L"vj210vm.dylib");
  EXPECT_STREQ(M->pszVersion, L"21.0.330.0");
  EXPECT_EQ(M->pstErrorDef, gstErrorDef0);
  EXPECT_EQ(M->nNbErrorDef, kNB_ERRORDEF0);
  EXPECT_EQ(M->nComposanteLangage, 1u);
}

// The record names the machine's own functions, not its exported names
// (which only the deliverable and what stands for it link); its tests link
// the entries, which declare the machine as the library whose code runs.
TEST(MachineErrors, TheRecordNamesTheMachinesOwnEntriesAndTheEntriesDeclareIt) {
  EXPECT_EQ(M->pfnQueryProxy, &pQueryProxy0);
  EXPECT_EQ(M->pfnInfoComposante, &InfoComposanteVM);
  EXPECT_EQ(M->pfnExecution, &CChargeurDLL::s_nExecution);
  // The record's entry and the exported one are different functions, so their answers for the same
  // object are compared and not their addresses.
  EXPECT_EQ(M->pfnQueryProxy(IVMFactory::kOBJET_FACTORY), exports::pQueryProxy(IVMFactory::kOBJET_FACTORY));
  EXPECT_EQ(CModuleCourant::pstGetModuleInfo(), M);
  EXPECT_STREQ(CModuleCourant::pszGetNomCourt(), L"VJVM");
  EXPECT_EQ(CModuleBase::pstGet(), &gstModuleBase0);
  EXPECT_EQ(CModuleBase::pfnGetAvant(), &AvantInitLibrary0);
}

TEST(MachineErrors, UserErrorsFromTheTable) {
  // The allocator must be in place before the first error or CTString is built. Locals are
  // destroyed in reverse order, so installe goes before the allocator it points to.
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
    // The count is asserted first because nGetErrorId(0) below reads the first entry; it must be
    // the message that the row names.
    ASSERT_EQ(e.nNumErrorId(), 1u);
    EXPECT_EQ(e.nGetErrorId(0), c.nMessage);
    CTString s;
    ASSERT_TRUE(DLLRES_bLoadString(M, c.nMessage, &s));
    EXPECT_STREQ(e.pszGetUserMessage(), s.pszGet());
  }
  // An id without a row still gives an error of level 3, and its debug text keeps both the id,
  // written <4>, and the caller's own text.
  const _CXErrorModule0 e(L"##ici##", 4);  // no such id
  EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"<4>"), std::wstring::npos);
  EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"##ici##"), std::wstring::npos);
}

TEST(MachineErrors, RowsOfEnumerationsAndCombinations) {
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  // Id, and the arguments each message shows.
  const struct {
    u32 nId;
    int nArguments;
  } cas[] = {{1004, 0}, {1186, 1}, {1187, 2}, {1188, 1}, {1189, 2}, {1190, 2}, {1191, 4}, {1207, 1}};
  for (const auto& c : cas) {
    // For these rows the message number is 40000 plus the id: 1191 reads message 41191.
    EXPECT_EQ(CXError::nGetRessourceIdFromUserErrorCode(M, c.nId), 40000 + c.nId);
    CTString s;
    ASSERT_TRUE(DLLRES_bLoadString(M, 40000 + c.nId, &s)) << c.nId;
    int n = 0;
    // Each pass finds the next %s and p += 2 steps over it; without that step the same one would
    // be found again and the loop would not end.
    for (const wchar_t* p = s.pszGet(); (p = std::wcsstr(p, L"%s")) != nullptr; p += 2) ++n;
    EXPECT_EQ(n, c.nArguments) << c.nId;
  }
  CXError e(M);
  // The table above gives 1191 four arguments, so four wide strings must follow the id.
  e.SetUserError(M, 1191, L"Gras", L"Style", L"Fin", L"Style");
  EXPECT_EQ(e.nGetUserErrorCode(), 1191u);
  EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_NE(std::wstring(e.pszGetUserMessage()).find(L"Fin"), std::wstring::npos);
}

}  // namespace
}  // namespace vj

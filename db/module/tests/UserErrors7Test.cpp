// The engine's user errors, resource block and resource commands.
#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <set>
#include <string>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErrorDef7.h"
#include "db/module/ModuleBase7.h"
#include "db/module/Ressources7.h"
#include "include/IVMFactory.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/module/ModuleBase.h"
#include "util/module/ModuleExports.h"
#include "util/strings/CTString.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ModuleBase0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo7;

namespace {

const _stMyModuleInfo* const E = &gstMyModuleInfo7;

TEST(Engine, DeclaresItselfTheRunningLibrary) {
  EXPECT_EQ(CModuleCourant::pstGetModuleInfo(), E);
  EXPECT_STREQ(CModuleCourant::pszGetNomCourt(), L"VJQB");
  EXPECT_STREQ(CModuleCourant::pszGetVersion(), L"21.0.124.5");
  EXPECT_EQ(E->nModule, 7u);
  EXPECT_EQ(E->nNbErrorDef, 448u);
}

// The engine's tests link the machine's core, whose types they carry: the
// machine's records and errors are there, but the running library, its
// module base and its entry points stay the engine's.
TEST(Engine, StaysTheRunningLibraryBesideTheMachinesCore) {
  EXPECT_EQ(CModuleBase::pstGet(), &gstModuleBase7);
  EXPECT_EQ(CModuleBase::pfnGetAvant(), nullptr);
  EXPECT_EQ(gstMyModuleInfo0.nModule, 0u);
  // The value factory is the machine's object, not the engine's.
  EXPECT_NE(pQueryProxy0(IVMFactory::kOBJET_FACTORY), nullptr);
  EXPECT_EQ(exports::pQueryProxy(IVMFactory::kOBJET_FACTORY), nullptr);
  const _CXErrorModule0 e(1001);
  EXPECT_STREQ(e.pszGetModName(), L"vj210vm.dylib");
}

TEST(Engine, ErrorTableHasItsRows) {
  std::map<i32, int> niveaux;
  std::set<u32> ids;
  for (const STErrorDef& st : gstErrorDef7) {
    EXPECT_TRUE(ids.insert(st.nId).second) << "id twice: " << st.nId;
    ++niveaux[st.nLevel];
    EXPECT_GE(st.nId, 70001u);
    EXPECT_LE(st.nId, 74402u);
    EXPECT_GE(st.nMessage, 100u);
    EXPECT_LE(st.nMessage, 28308u);
    EXPECT_EQ(st.nDetail, st.nId == 70117 ? 70116u : st.nId);
    // Every row's text is in the engine's block.
    CTString s;
    EXPECT_TRUE(DLLRES_bLoadString(E, st.nMessage, &s)) << st.nId;
  }
  EXPECT_EQ(niveaux[3], 355);  // 72340, a thread that cannot be started, 73219 and 74310 included
  EXPECT_EQ(niveaux[2], 76);  // 70909 included
  EXPECT_EQ(niveaux[0x10002], 14);
  EXPECT_EQ(niveaux[0x10001], 3);
  const STErrorDef premiers[] = {
      {70412, 127, 70412, 3}, {72119, 180, 72119, 3}, {72305, 340, 72305, 3}, {70116, 166, 70116, 3},
      {70111, 169, 70111, 2}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(gstErrorDef7[i].nId, premiers[i].nId);
    EXPECT_EQ(gstErrorDef7[i].nMessage, premiers[i].nMessage);
    EXPECT_EQ(gstErrorDef7[i].nLevel, premiers[i].nLevel);
  }
}

TEST(Engine, SetUserError) {
  struct Cas {
    u32 nId;
    u32 nUserError;
    u32 nDetail;
    int nLevel;
  };
  const Cas cas[] = {
      {70117, 70117, 70116, 3},       {73713, 73713, 73713, 0x10001}, {73716, 73716, 73716, 0x10001},
      {73701, 73701, 73701, 0x10002}, {73715, 73715, 73715, 0x10002}, {71301, 71301, 71301, 2},
      {70909, 70909, 70909, 2},
      {74402, 74402, 74402, 2},       {70001, 70001, 70001, 3},       {12345, 0, 0, 3},
  };
  for (const Cas& c : cas) {
    CXError e(E);
    e.SetUserError(E, c.nId);
    EXPECT_EQ(e.nGetUserErrorCode(), c.nUserError) << c.nId;
    EXPECT_EQ(e.nGetDetailId(), c.nDetail) << c.nId;
    EXPECT_EQ(static_cast<int>(e.eGetErrorLevel()), c.nLevel) << c.nId;
    EXPECT_STREQ(e.pszGetModName(), L"vj210qb.dylib");
    EXPECT_STREQ(e.pszGetModVersion(), L"21.0.124.5");
    if (c.nUserError != 0) {
      EXPECT_STRNE(e.pszGetUserMessage(), L"") << c.nId;
      ASSERT_EQ(e.nNumErrorId(), 1u);
      EXPECT_EQ(e.nGetErrorId(0), CXError::nGetRessourceIdFromUserErrorCode(E, c.nId));
      EXPECT_STREQ(e.pszGetDebugMessage(), L"");
    }
  }
  CXError e(E);
  e.SetUserError(E, 12345);
  EXPECT_STREQ(e.pszGetUserMessage(), L"");
  EXPECT_STREQ(e.pszGetDebugMessage(),
               L"##(CXError)-Pas de definition d'erreur dans gstErrorDef pour l'identifiant <12345>##");
}

TEST(Engine, ChangeUserErrorPutsTheNewTextFirst) {
  CXError e(E);
  e.SetUserError(E, 70001);
  const std::wstring sPremier = e.pszGetUserMessage();
  e.ChangeUserError(E, 73713);
  EXPECT_EQ(e.nGetUserErrorCode(), 73713u);
  const std::wstring s = e.pszGetUserMessage();
  EXPECT_EQ(s.substr(s.size() - sPremier.size() - 2), L"\r\n" + sPremier);
  ASSERT_EQ(e.nNumErrorId(), 2u);
  EXPECT_EQ(e.nGetErrorId(0), CXError::nGetRessourceIdFromUserErrorCode(E, 73713));
  EXPECT_EQ(e.nGetErrorId(1), CXError::nGetRessourceIdFromUserErrorCode(E, 70001));

  CXError f(E);
  f.SetUserErrorMessage(E, 72119, L"own text");
  EXPECT_STREQ(f.pszGetUserMessage(), L"own text");
  EXPECT_EQ(f.nNumErrorId(), 0u);
  EXPECT_EQ(f.nGetDetailId(), 72119u);
}

TEST(Engine, MessageNumberOfAnId) {
  EXPECT_NE(CXError::nGetRessourceIdFromUserErrorCode(E, 70001), 0u);
  EXPECT_EQ(CXError::nGetRessourceIdFromUserErrorCode(E, 69999), 0u);
  EXPECT_EQ(CXError::nGetRessourceIdFromUserErrorCode(E, 70412), 127u);
  EXPECT_EQ(CXError::nGetRessourceIdFromUserErrorCode(nullptr, 70412), 0u);
  const STErrorDef a{5, 0, 0, 0}, b{7, 0, 0, 0}, c{0x80000005u, 0, 0, 0};
  EXPECT_EQ(CXError::__nErrorDefCompare(&a, &b), -2);
  EXPECT_EQ(CXError::__nErrorDefCompare(&b, &a), 2);
  EXPECT_EQ(CXError::__nErrorDefCompare(&a, &a), 0);
  EXPECT_LT(CXError::__nErrorDefCompare(&c, &a), 0);  // the difference as a signed 32-bit number
}

TEST(Engine, InternalErrorReference) {
  CXError e(E);
  e.AddDebugMessageNoFormat(L"before");  // reset by SetUserError
  e.SetUserErrorIE(4, 102, E, 72302);
  EXPECT_EQ(e.nGetUserErrorCode(), 72302u);
  EXPECT_STREQ(e.pszGetDebugMessage(), L"IEVJQB=4.102\r\nModule=<VJQB>\r\nVersion=<21.0.124.5>");

  // After another part, with the running library's names whatever the module.
  const _stMyModuleInfo autre = {nullptr, 0, 28, L"vj210sql.dylib", L"9.9", nullptr, nullptr, nullptr, 0,
                                 nullptr, nullptr, nullptr, nullptr, {nullptr, nullptr, nullptr}};
  CXError f(&autre);
  f.SetUserErrorIE(14, 3, &autre, 1);
  EXPECT_STREQ(f.pszGetDebugMessage(),
               L"##(CXError)-Pas de definition d'erreur dans gstErrorDef pour l'identifiant <1>##\r\n"
               L"IEVJQB=14.3\r\nModule=<VJQB>\r\nVersion=<21.0.124.5>");
  EXPECT_STREQ(f.pszGetModName(), L"vj210sql.dylib");
}

TEST(Engine, ErrorModule7) {
  _CXErrorModule7 e(71301u);
  EXPECT_EQ(e.nGetModuleNumber(), 7u);
  EXPECT_EQ(e.nGetUserErrorCode(), 71301u);
  EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_2);
  _CXErrorModule7 f(L"##(CTest)-found=<1>##", 70117u);
  EXPECT_EQ(f.nGetDetailId(), 70116u);
  EXPECT_STREQ(f.pszGetDebugMessage(), L"##(CTest)-found=<1>##");
  _CXErrorModule7 g(f);
  EXPECT_EQ(g.nGetUserErrorCode(), 70117u);
  _CXErrorModule7 h(static_cast<const wchar_t*>(nullptr), 12345u);
  EXPECT_EQ(h.eGetErrorLevel(), CXError::ERRORLEVEL_3);
}

TEST(Engine, ResourceBlockAndCommands) {
  CTString s;
  EXPECT_TRUE(DLLRES_bLoadString(E, 100, &s));
  EXPECT_STRNE(s.pszGet(), L"");
  EXPECT_TRUE(DLLRES_bLoadString(E, 65536 + 100, &s));
  EXPECT_FALSE(DLLRES_bLoadString(E, 257, &s));
  EXPECT_FALSE(DLLRES_bLoadString(E, 99, &s));
  EXPECT_TRUE(DLLRES_bLoadString(E, 28865, &s));  // a dump label
  EXPECT_EQ(CommandeComposante(4, 99), -1);
  EXPECT_EQ(CommandeComposante(4, 100), 0);
  EXPECT_EQ(CommandeComposante(5, 0), 0);
  STCommandeRessource st{};
  EXPECT_EQ(CommandeComposante(3, reinterpret_cast<long>(&st)), 0);
  wchar_t sz[8];
  st = {24, 100, sz, 8, 0};
  EXPECT_EQ(CommandeComposante(3, reinterpret_cast<long>(&st)), 7);  // cut: capacity - 1
  EXPECT_EQ(std::wcslen(sz), 7u);
}

TEST(Engine, DumpIsLabelledByTheEngine) {
  _CXErrorModule7 e(70117u);
  const std::wstring s = e.StringDump(CXError::XEI_TOUT).pszGet();
  EXPECT_NE(s.find(L"User error number: 70117\r\n"), std::wstring::npos) << s;
  EXPECT_NE(s.find(L"Module: vj210qb.dylib, version 21.0.124.5\r\n"), std::wstring::npos) << s;
  EXPECT_NE(s.find(L"Detail number: 70116\r\n"), std::wstring::npos) << s;
}

}  // namespace
}  // namespace vj

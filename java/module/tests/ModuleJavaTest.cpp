// The bridge's module frame through its exported entries: the component
// information, the object factory, the commands it takes, the proxy tables,
// and its error table's texts.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "include/IKLLibrary.h"
#include "java/module/CMainCommun11.h"
#include "java/module/ErrorDef11.h"
#include "util/module/BlocNomComposante.h"
#include "util/module/ModuleBase.h"

namespace {

class ModuleJava : public testing::Test {
 protected:
  void SetUp() override {
    m_h = dlopen(VJ_DELIVERABLE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_h, nullptr) << dlerror();
    auto pfnInit = Entree<bool (*)(void*)>("bInitLibrary");
    ASSERT_NE(pfnInit, nullptr);
    ASSERT_TRUE(pfnInit(m_h));
    // A second start changes nothing.
    ASSERT_TRUE(pfnInit(m_h));
  }
  // The library stays loaded: a component object's thread-local state lives
  // on in the main thread until the process ends.
  void TearDown() override {
    if (m_h == nullptr) return;
    if (auto pfnTerm = Entree<void (*)()>("TermLibrary")) pfnTerm();
  }
  template <typename T>
  T Entree(const char* pszNom) {
    return reinterpret_cast<T>(dlsym(m_h, pszNom));
  }
  std::intptr_t nInfo(unsigned int nCode, int nIndice = 0) {
    return reinterpret_cast<std::intptr_t>(Entree<void* (*)(unsigned int, int)>("InfoComposante")(nCode, nIndice));
  }
  void* m_h = nullptr;
};

TEST_F(ModuleJava, AnswersTheComponentInformation) {
  const struct {
    unsigned int nCode;
    std::intptr_t nValeur;
  } tab[] = {{0, 13}, {1, 11}, {2, 29}, {3, 1}, {44, 1}, {24, 12}, {34, 3}, {5, 0}, {7, 0}};
  for (const auto& st : tab) EXPECT_EQ(nInfo(st.nCode), st.nValeur) << st.nCode;
  // The names block is whole: its size is the one its header gives.
  const void* pBloc = reinterpret_cast<const void*>(nInfo(40));
  ASSERT_NE(pBloc, nullptr);
  EXPECT_EQ(static_cast<std::size_t>(nInfo(41)), vj::CBlocNomComposante::s_nTailleBloc(pBloc));
  vj::CBlocNomComposante cl;
  ASSERT_TRUE(cl.bPrepare(pBloc, static_cast<std::size_t>(nInfo(41))));
  EXPECT_EQ(cl.nGetNbElement(), 15u);
  vj::CBlocNomComposante::Noms tabNoms;
  ASSERT_TRUE(cl.bGetNoms(1, tabNoms));
  EXPECT_EQ(tabNoms[0], "JavaCharge");
  // The help texts are empty; there are three.
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(reinterpret_cast<const wchar_t*>(nInfo(4, i)), L"");
  EXPECT_EQ(nInfo(4, 3), 0);
}

TEST_F(ModuleJava, MakesANewComponentObjectEachTime) {
  auto pfn = Entree<void* (*)(int)>("pQueryProxy");
  auto* pi1 = static_cast<vj::IKLLibrary*>(pfn(60));
  auto* pi2 = static_cast<vj::IKLLibrary*>(pfn(60));
  ASSERT_NE(pi1, nullptr);
  ASSERT_NE(pi2, nullptr);
  EXPECT_NE(pi1, pi2);
  EXPECT_EQ(pi1->nGetDllNum(), 11);
  pi1->Release();
  pi2->Release();
  EXPECT_EQ(pfn(7), nullptr);
}

TEST_F(ModuleJava, TakesOnlyItsOwnCommandsAndDeclaresNoProxy) {
  auto pfn = Entree<long (*)(long, long)>("CommandeComposante");
  EXPECT_EQ(pfn(2, 1234), 0);  // no string loader is registered
  EXPECT_EQ(pfn(1, 0), 0);
  EXPECT_EQ(pfn(4, 28401), 0);  // character-set shift of a message it holds
  EXPECT_EQ(pfn(4, 9), -1);     // a message it does not hold
  const vj::STDeclareProxy* pExports = reinterpret_cast<const vj::STDeclareProxy*>(1);
  const vj::STDeclareProxy* pImports = reinterpret_cast<const vj::STDeclareProxy*>(1);
  vj::u16 nExports = 9;
  vj::u16 nImports = 9;
  Entree<void (*)(const vj::STDeclareProxy**, vj::u16*, const vj::STDeclareProxy**, vj::u16*)>("DeclareProxy")(
      &pExports, &nExports, &pImports, &nImports);
  EXPECT_EQ(pExports, nullptr);
  EXPECT_EQ(pImports, nullptr);
  EXPECT_EQ(nExports, 0);
  EXPECT_EQ(nImports, 0);
}

// The error table: the library's 30 rows and the bridge's 110030, 110023
// twice, every error of level 3 with the message its row names.
TEST(ErreursJava, TableRowsAndTexts) {
  EXPECT_EQ(vj::kNB_ERRORDEF11, 31u);
  EXPECT_EQ(vj::gstErrorDef11[30].nId, 110030u);
  int n110023 = 0;
  for (const vj::STErrorDef& st : vj::gstErrorDef11) {
    EXPECT_EQ(st.nLevel, 3);
    if (st.nId == 110023) ++n110023;
  }
  EXPECT_EQ(n110023, 2);
  EXPECT_EQ(vj::CXError::nGetRessourceIdFromUserErrorCode(&vj::gstMyModuleInfo11, 110027), 25538u);
  vj::_CXErrorModule11 cl(vj::ERRJAVA_HANDLE, L"42");
  EXPECT_EQ(cl.nGetUserErrorCode(), 110015u);
  EXPECT_EQ(cl.eGetErrorLevel(), vj::CXError::ERRORLEVEL_3);
  EXPECT_NE(std::wstring(cl.pszGetUserMessage()).find(L"42"), std::wstring::npos) << cl.pszGetUserMessage();
}

}  // namespace

namespace {

// The bridge builds its out-of-memory errors itself, machine or not.
TEST(ErreursJava, OutOfMemoryIsBuiltLocally) {
  vj::CMainCommun11::bInitLibraryCommon(nullptr);
  vj::_CXErrorModule11 cl(vj::ERRJAVA_HANDLE, L"1");
  cl.SetErrorNoMemory();
  EXPECT_EQ(cl.dwGetSystemErrorCode(), 12u);
  EXPECT_EQ(cl.eGetErrorLevel(), vj::CXError::ERRORLEVEL_3);
  EXPECT_STREQ(cl.pszGetUserMessage(), L"Not enough memory.");
  vj::CMainCommun11::bTermLibraryCommon();
}

}  // namespace

// The engine manager's walks over its contexts: every context is called,
// with the contexts mutex free during the call and the context held until
// the walk ends; the end of a language component unbinds its contexts; a
// resynchronisation that every context made allows a retry.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "db/component/CComposanteQuillbase.h"
#include "db/context/CContext.h"
#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"
#include "include/IDumpMemoire.h"
#include "db/module/CXErrorModule7.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Keeps the blocks declared; optionally runs an action on the first one.
class CDumpTest final : public IDumpMemoire {
 public:
  std::vector<const void*> tabBlocs;
  std::function<void()> fnPremier;
  int vnGetVersionIDumpMemoire() override { return 1; }
  void vDeclareMemoire_OBSOLETE(const void*, int, unsigned long long, const wchar_t*, const wchar_t*) override {}
  void vDeclareUtilisation(const void*, const void*, int) override {}
  void* vpDeclareMemoire(const void* p, int, unsigned long long, const wchar_t*) override {
    tabBlocs.push_back(p);
    if (tabBlocs.size() == 1 && fnPremier) fnPremier();
    return const_cast<void*>(p);
  }
  void* vpDeclareMemoire_KLTYPE(const void* p, int, const wchar_t*) override { return const_cast<void*>(p); }
  void* vpDeclareMemoire_CAny(const CAny* p, const wchar_t*) override { return const_cast<CAny*>(p); }
  // Contexts declare themselves with their number.
  void* vpDeclareMemoireEx(const void* p, int n, unsigned long long t, const wchar_t* psz, int) override {
    return vpDeclareMemoire(p, n, t, psz);
  }
};

class QBManagerWalks : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclCacheAvant = CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = nullptr;
    ASSERT_TRUE(m_pclManager->bInit());
  }
  void TearDown() override {
    m_pclManager.reset();
    CVJCacheAccess::mg_pclCache = m_pclCacheAvant;
  }
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CVJCache* m_pclCacheAvant = nullptr;
};

TEST_F(QBManagerWalks, EveryContextIsCalledAndOneReleasedMeanwhileEndsWithTheWalk) {
  CContext* pclA = m_pclManager->xpclGetContext();
  CContext* pclB = m_pclManager->xpclGetContext();
  CDumpTest clDump;
  std::size_t nPendant = 0;
  clDump.fnPremier = [&] {
    // Another thread reaches the registry: the walk does not hold it.
    std::thread th([&] { nPendant = m_pclManager->nGetNbContextes(); });
    th.join();
    // Both owners let go while the walk still holds them.
    EXPECT_EQ(m_pclManager->nReleaseContext(pclA, nullptr), 1);
    EXPECT_EQ(m_pclManager->nReleaseContext(pclB, nullptr), 1);
  };
  m_pclManager->DumpMemoire(&clDump);
  EXPECT_EQ(nPendant, 2u);
  ASSERT_EQ(clDump.tabBlocs.size(), 2u);  // the second was still called
  EXPECT_EQ(clDump.tabBlocs[1], clDump.tabBlocs[0] == pclA ? static_cast<void*>(pclB) : static_cast<void*>(pclA));
  EXPECT_EQ(m_pclManager->nGetNbContextes(), 0u);
  EXPECT_EQ(m_pclManager->nGetNbDumpMemoire(), 1);
}

TEST_F(QBManagerWalks, ExternalReferencesGoThroughTheManager) {
  CContext* pcl = m_pclManager->xpclGetContext();
  pcl->ExternalAddRef();
  EXPECT_EQ(pcl->nExternalRelease(), 1);
  EXPECT_EQ(m_pclManager->nGetNbContextes(), 1u);
  EXPECT_EQ(pcl->nExternalRelease(), 0);
  EXPECT_EQ(m_pclManager->nGetNbContextes(), 0u);
}

TEST_F(QBManagerWalks, TheEndOfAComponentUnbindsOnlyItsContexts) {
  CComposanteQuillbase clComposante;
  CComposanteQuillbase clAutre;
  CContext* pclA = m_pclManager->xpclGetContext();
  CContext* pclB = m_pclManager->xpclGetContext();
  pclA->ComposanteInit(&clComposante);
  pclB->ComposanteInit(&clAutre);
  m_pclManager->TermComposante(&clComposante);
  EXPECT_EQ(pclA->piGetKLLibrary(), nullptr);
  EXPECT_EQ(pclB->piGetKLLibrary(), &clAutre);
  EXPECT_EQ(m_pclManager->nGetNbContextes(), 2u);
}

TEST_F(QBManagerWalks, AResynchronisationEveryContextMadeAllowsARetry) {
  m_pclManager->xpclGetContext();
  m_pclManager->xpclGetContext();
  _CXErrorModule7 clErreur;
  m_pclManager->SynchronizeDescriptionCS(L"CLIENT", &clErreur);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CQBManager::kNIVEAU_REESSAI);
  m_pclManager->SynchronizeDescriptionCS(L"CLIENT", nullptr);  // no error object: nothing to report
}

TEST_F(QBManagerWalks, NationAndCharsetReachEveryContextAndKeepThem) {
  m_pclManager->xpclGetContext();
  m_pclManager->ChangeNation(5);
  m_pclManager->CharsetChanged();
  EXPECT_EQ(m_pclManager->nGetNation(), 5);
  EXPECT_EQ(m_pclManager->nGetNbCharsetChanged(), 1);
  EXPECT_EQ(m_pclManager->nGetNbContextes(), 1u);
  EXPECT_EQ(m_pclManager->pclGetRequeteFromIdTimer(3), nullptr);
}

}  // namespace

}  // namespace vj

// The engine manager's registry of opened analyses: one analysis per
// identifier (compared as a logical name), shared by its openers, ended by
// the last close or by the manager.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/analysis/CAnalysis.h"
#include "db/manager/CQBManager.h"
#include "tests/support/TypesMachine.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"

namespace vj {
namespace {

class QBManagerAnalyses : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SErreurAnalyse err;
    ASSERT_TRUE(test::bAssembleAnalyseCodee("analyse A generation=3 motdepasse=Secret\ntable T id=1\n", &m_clImage,
                                            &err))
        << err.sMessage;
  }
  CAnalysis* pclOuvre(const wchar_t* pszChemin, const wchar_t* pszMotDePasse = L"Secret") {
    return m_clManager.xpclOpenAnalysis(pszChemin, pszMotDePasse, &m_clImage, L"Memoire");
  }
  CSimpleBuffer m_clImage;
  CQBManager m_clManager;
};

TEST_F(QBManagerAnalyses, OpenersShareOneAnalysisAndTheLastCloseEndsIt) {
  CAnalysis* p1 = pclOuvre(L"Mem.vjd");
  CAnalysis* p2 = pclOuvre(L"Mem.vjd");
  CAnalysis* p3 = pclOuvre(L"MEM.VJD");  // the same identifier as a logical name
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(p1, p3);
  EXPECT_EQ(p1->dwGetRefCount(), 4u);  // the registry and three openers
  EXPECT_EQ(m_clManager.pclGetAnalysisFromId(L"mem.vjd_3"), p1);
  EXPECT_EQ(m_clManager.nGetNbAnalyses(), 1);
  m_clManager.CloseAnalysis(p1);
  m_clManager.CloseAnalysis(p2);
  EXPECT_EQ(p3->dwGetRefCount(), 2u);
  EXPECT_EQ(m_clManager.pclGetAnalysisFromId(L"Mem.vjd_3"), p3);
  m_clManager.CloseAnalysis(p3);  // destroyed: the sanitizer sees any leak or later use
  EXPECT_EQ(m_clManager.nGetNbAnalyses(), 0);
  EXPECT_EQ(m_clManager.pclGetAnalysisFromId(L"Mem.vjd_3"), nullptr);
  // Opened again, it is a new analysis.
  CAnalysis* p4 = pclOuvre(L"Mem.vjd");
  EXPECT_EQ(p4->dwGetRefCount(), 2u);
  m_clManager.CloseAnalysis(p4);
  m_clManager.CloseAnalysis(nullptr);
  EXPECT_EQ(m_clManager.nGetNbAnalyses(), 0);
}

TEST_F(QBManagerAnalyses, AFailedOpeningRegistersNothing) {
  try {
    pclOuvre(L"Mem.vjd", L"Autre");
    ADD_FAILURE() << "no error";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70111u);
  }
  EXPECT_EQ(m_clManager.nGetNbAnalyses(), 0);
  CAnalysis* p = pclOuvre(L"Mem.vjd");
  EXPECT_EQ(p->dwGetRefCount(), 2u);
  m_clManager.CloseAnalysis(p);
}

TEST_F(QBManagerAnalyses, AnalysesLeftOpenEndWithTheManager) {
  auto pclManager = std::make_unique<CQBManager>();
  CAnalysis* p = pclManager->xpclOpenAnalysis(L"Reste.vjd", L"Secret", &m_clImage, nullptr);
  EXPECT_EQ(pclManager->nGetNbAnalyses(), 1);
  p->dwAddRef();  // a holder beyond the manager keeps it alive
  pclManager.reset();
  EXPECT_EQ(p->dwGetRefCount(), 2u);
  p->dwRelease();
  p->dwRelease();  // the opener's, once the manager is gone
}

TEST_F(QBManagerAnalyses, ThreadsOpeningTogetherShareOneAnalysis) {
  constexpr int kTHREADS = 8;
  constexpr int kTOURS = 50;
  std::vector<CAnalysis*> tab(kTHREADS * kTOURS, nullptr);
  std::atomic<int> nEchecs{0};
  std::vector<std::thread> tabThreads;
  CAnalysis* pclTemoin = pclOuvre(L"Mem.vjd");  // held throughout: every opener must find it
  for (int t = 0; t < kTHREADS; ++t) {
    tabThreads.emplace_back([&, t] {
      for (int i = 0; i < kTOURS; ++i) {
        try {
          CAnalysis* p = pclOuvre(i % 2 == 0 ? L"Mem.vjd" : L"Autre.vjd");
          tab[static_cast<std::size_t>(t * kTOURS + i)] = i % 2 == 0 ? p : nullptr;
          m_clManager.CloseAnalysis(p);
        } catch (...) {
          ++nEchecs;
        }
      }
    });
  }
  for (std::thread& th : tabThreads) th.join();
  EXPECT_EQ(nEchecs.load(), 0);
  for (CAnalysis* p : tab) {
    if (p != nullptr) EXPECT_EQ(p, pclTemoin);
  }
  EXPECT_EQ(pclTemoin->dwGetRefCount(), 2u);
  m_clManager.CloseAnalysis(pclTemoin);
  EXPECT_EQ(m_clManager.nGetNbAnalyses(), 0);
}

}  // namespace
}  // namespace vj

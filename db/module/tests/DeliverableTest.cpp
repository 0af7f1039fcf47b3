// The engine library as the machine's shop sees it: a shared library that
// loads on its own, exports the module protocol's entry points and nothing
// else of ours, and answers them.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "include/CompteurLecturesQB.h"
#include "include/IKLLibrary.h"

namespace {

const char* const kNOM_FICHIER = "/vj210qb.dylib";

// The entry points vj210qb exports.
const std::set<std::string> kEXPORTS = {
    "bInitLibrary",      "TermLibrary",       "Execution",        "CommandeComposante",
    "pQueryProxy",       "DLLRES_pLoadResourceModule",            "DeclareProxy",
    "InfoComposante",    "bInitKLCalcFromVM", "bInitKLConvFromVM", "bDLLCompatible",
    "Export_nGetNbEnregistrementsLus",
};

}  // namespace

#include "tests/support/DeliverableTests.h"

namespace {

struct STInit {
  std::size_t nTaille;
  void* hVM;
  std::uint32_t n1, n2;
  void* piLibShop;
};

struct STEntree {
  std::uint32_t n1, n2, n3;
};

class EngineLibrary : public Deliverable {
 protected:
  void SetUp() override {
    Deliverable::SetUp();
    if (HasFatalFailure()) return;
    m_pfnInit = Entree<bool (*)(void*)>("bInitLibrary");
    m_pfnTerm = Entree<void (*)()>("TermLibrary");
    m_pfnExecution = Entree<std::intptr_t (*)(int, void*)>("Execution");
    m_pfnQueryProxy = Entree<void* (*)(int)>("pQueryProxy");
    ASSERT_TRUE(m_pfnInit && m_pfnTerm && m_pfnExecution && m_pfnQueryProxy);
  }
  bool (*m_pfnInit)(void*) = nullptr;
  void (*m_pfnTerm)() = nullptr;
  std::intptr_t (*m_pfnExecution)(int, void*) = nullptr;
  void* (*m_pfnQueryProxy)(int) = nullptr;
};

TEST_F(EngineLibrary, ExecutionObjectLivesUntilTheLastEnd) {
  vj::test::CBibliothequeTest clVM("vm");
  ASSERT_NE(clVM.h(), nullptr);
  ASSERT_TRUE(m_pfnInit(m_h));
  EXPECT_EQ(m_pfnExecution(5238, nullptr), 0);
  STInit st{32, clVM.h(), 4, 0, nullptr};
  EXPECT_EQ(m_pfnExecution(3985, &st), 1);
  EXPECT_EQ(m_pfnExecution(3985, &st), 1);
  EXPECT_EQ(m_pfnExecution(5238, nullptr), 1);
  EXPECT_EQ(m_pfnExecution(4875, nullptr), 1);
  EXPECT_EQ(m_pfnExecution(5238, nullptr), 1);
  EXPECT_EQ(m_pfnExecution(4875, nullptr), 1);
  EXPECT_EQ(m_pfnExecution(5238, nullptr), 0);
  // The machine was asked for its information; no 3052 since 4875 came.
  const std::vector<std::string> tab = vj::test::CJournalBibliotheque::tabQuoi();
  EXPECT_NE(std::find(tab.begin(), tab.end(), "3053"), tab.end());
  m_pfnTerm();
  for (const vj::test::STEvenement& e : vj::test::CJournalBibliotheque::tab()) EXPECT_NE(e.sQuoi, "Execution");
}

TEST_F(EngineLibrary, AnswersNeitherTheOldStartUpNorUnknownCodes) {
  ASSERT_TRUE(m_pfnInit(m_h));
  STInit st{32, nullptr, 4, 0, nullptr};
  for (int nCode : {3984, 0, 1, 4876, 99999}) EXPECT_EQ(m_pfnExecution(nCode, &st), 0) << nCode;
  EXPECT_EQ(m_pfnExecution(5238, nullptr), 0);  // 3984 created nothing
  m_pfnTerm();
}

TEST_F(EngineLibrary, CompatibilityHandshake) {
  auto pfn = Entree<bool (*)(int, unsigned int, int*)>("bDLLCompatible");
  ASSERT_NE(pfn, nullptr);
  struct {
    int nComposante;
    unsigned int nVersion;
    bool bResultat;
    int nReponse;  // -1: nothing written
  } const tab[] = {
      {28, 73, false, 74}, {28, 74, true, 74}, {28, 0, false, 74}, {11, 1, true, 1}, {11, 0, false, 1},
      {401, 5, true, 2},   {404, 5, true, 1},  {404, 0, false, 1}, {7, 100, false, -1}, {0, 1, false, -1},
  };
  for (const auto& c : tab) {
    int n = -1;
    EXPECT_EQ(pfn(c.nComposante, c.nVersion, &n), c.bResultat) << c.nComposante << " " << c.nVersion;
    EXPECT_EQ(n, c.nReponse) << c.nComposante << " " << c.nVersion;
  }
}

TEST_F(EngineLibrary, ObjectsByNumber) {
  ASSERT_TRUE(m_pfnInit(m_h));
  for (int n : {73, 78, 0, 1, 59, 61, 80, -1}) EXPECT_EQ(m_pfnQueryProxy(n), nullptr) << n;
  void* p76 = m_pfnQueryProxy(76);
  EXPECT_NE(p76, nullptr);
  EXPECT_EQ(m_pfnQueryProxy(76), p76);
  auto* pi1 = static_cast<vj::IKLLibrary*>(m_pfnQueryProxy(60));
  auto* pi2 = static_cast<vj::IKLLibrary*>(m_pfnQueryProxy(60));
  ASSERT_TRUE(pi1 && pi2);
  EXPECT_NE(pi1, pi2);
  EXPECT_EQ(pi1->nGetVersion(), 7);
  EXPECT_EQ(pi1->nGetCompatSince(), 2);
  EXPECT_EQ(pi1->nGetDllNum(), 7);
  EXPECT_EQ(pi1->Release(), 0);
  EXPECT_EQ(pi2->Release(), 0);
  m_pfnTerm();
  EXPECT_EQ(m_pfnQueryProxy(76), nullptr);  // the manager went with the library
}

TEST_F(EngineLibrary, DeclaresItsProxyTables) {
  auto pfn = Entree<void (*)(const STEntree**, std::uint16_t*, const STEntree**, std::uint16_t*)>("DeclareProxy");
  ASSERT_NE(pfn, nullptr);
  const STEntree* pExports = nullptr;
  const STEntree* pImports = nullptr;
  std::uint16_t nExports = 0, nImports = 0;
  pfn(&pExports, &nExports, &pImports, &nImports);
  ASSERT_EQ(nExports, 6);
  ASSERT_EQ(nImports, 2);
  const STEntree tabExports[] = {{71, 94, 69},         {72, 0x0076005E, 0x00300045}, {73, 12, 10},
                                 {74, 0x00130001, 0x00090001}, {75, 0x001B0001, 0x00110001}, {76, 15, 2}};
  const STEntree tabImports[] = {{0, 1, 22}, {14, 141, 4}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(pExports[i].n1, tabExports[i].n1) << i;
    EXPECT_EQ(pExports[i].n2, tabExports[i].n2) << i;
    EXPECT_EQ(pExports[i].n3, tabExports[i].n3) << i;
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pImports[i].n1, tabImports[i].n1) << i;
    EXPECT_EQ(pImports[i].n2, tabImports[i].n2) << i;
    EXPECT_EQ(pImports[i].n3, tabImports[i].n3) << i;
  }
}

TEST_F(EngineLibrary, CountsTheRecordsItsAccessesRead) {
  // Under the name the header gives; nothing read yet in this library's
  // copy of the engine, before its start as after it.
  auto pfn = Entree<vj::PFN_nGetNbEnregistrementsLus>(vj::kEXPORT_NB_ENREGISTREMENTS_LUS);
  ASSERT_NE(pfn, nullptr);
  EXPECT_EQ(pfn(), 0u);
  ASSERT_TRUE(m_pfnInit(m_h));
  EXPECT_EQ(pfn(), 0u);
  m_pfnTerm();
}

}  // namespace

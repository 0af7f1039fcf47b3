// The language's analysis functions: under a machine, the load request the
// machine receives byte for byte, the bytes or the path it gives back, its
// failures; without one, the file read by the table manager.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/analysis/CAnalysis.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IQBContextExtended.h"
#include "include/STGetExecParam.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/ErreurDe.h"
#include "util/buffers/CSimpleBuffer.h"

namespace vj {

namespace {

constexpr unsigned int kCTXAT_CHEMIN_VIDE = 70133;

// A context on no analysis whose engine manager runs under a fake machine,
// the context's own.
class AnalyseSousMachine : public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", test::kCONTEXTEQB_ANALYSE));
    m_pclContexte = pclNouveauContexte(nullptr);
    m_pclContexte->SetVM(&m_clVM);
    m_clVM.m_pclContexteVM = reinterpret_cast<CContexteElement*>(&m_nContexteElement);
    m_pclManager->SetVMData(&m_clVM);
  }
  void TearDown() override {
    m_pclManager->SetVMData(nullptr);
    m_pclContexte->SetVM(nullptr);
  }
  // The analysis's bytes as a project holds them.
  static bool bPartieAnalyse(CSimpleBuffer* pcl) {
    test::SErreurAnalyse err;
    return test::bAssembleAnalyseCodee(test::kCONTEXTEQB_ANALYSE, pcl, &err);
  }
  bool bAnalyseAClient() {
    CAnalysis* pcl = m_pclContexte->pclGetTableManager()->pclGetAnalysis();
    return pcl != nullptr && pcl->bTableNameExists(L"Client", false, false);
  }

  CFakeVM m_clVM;
  int m_nContexteElement = 0;
  CContext* m_pclContexte = nullptr;
};

template <class T>
T AnalyseLu(const unsigned char* p, std::size_t n) {
  T v;
  std::memcpy(&v, p + n, sizeof(T));
  return v;
}

// The request: 144 bytes, its size and 4 zero bytes, the path at 16, the
// kind 0x70004 at 24, the engine's buffer at 28, the options at 36, the
// machine's context element at 40, the found-path area at 56, all else 0;
// the path the machine writes there is the file the table manager opens.
TEST_F(AnalyseSousMachine, TheMachineReceivesTheLoadRequestAndItsFoundPathIsOpened) {
  std::vector<unsigned char> tabDemande;
  const std::wstring sTrouve = m_clDossier.W(L"a.vjd");
  m_clVM.m_fnGetExecEx = [&](STGetExecParam* pst) -> CXError* {
    const auto* p = reinterpret_cast<const unsigned char*>(pst);
    tabDemande.assign(p, p + AnalyseLu<std::uint32_t>(p, 0));
    std::wcsncpy(AnalyseLu<wchar_t*>(p, 56), sTrouve.c_str(), STGetExecParam::kTAILLE_CHEMIN_TROUVE - 1);
    return nullptr;
  };
  IQBContextExtended* pi = m_pclContexte;
  const wchar_t* pszNom = L"Projet.vjd";
  ASSERT_TRUE(pi->bHOuvreAnalyseEx(pszNom, nullptr, 0x5)) << m_pclContexte->pclGetContextError()->pszGetDebugMessage();
  EXPECT_TRUE(bAnalyseAClient());
  ASSERT_EQ(tabDemande.size(), 144u);
  const unsigned char* p = tabDemande.data();
  EXPECT_EQ(AnalyseLu<std::uint32_t>(p, 0), 144u);
  EXPECT_EQ(AnalyseLu<std::uint32_t>(p, 4), 0u);
  EXPECT_EQ(AnalyseLu<std::uint64_t>(p, 8), 0u);
  EXPECT_EQ(AnalyseLu<const wchar_t*>(p, 16), pszNom);
  EXPECT_EQ(AnalyseLu<std::uint32_t>(p, 24), 0x70004u);
  EXPECT_NE(AnalyseLu<CSimpleBuffer*>(p, 28), nullptr);
  EXPECT_EQ(AnalyseLu<std::uint32_t>(p, 36), 0x5u);
  EXPECT_EQ(AnalyseLu<const void*>(p, 40), &m_nContexteElement);
  EXPECT_EQ(AnalyseLu<std::uint64_t>(p, 48), 0u);
  EXPECT_NE(AnalyseLu<wchar_t*>(p, 56), nullptr);
  for (std::size_t n = 64; n < 144; ++n) EXPECT_EQ(p[n], 0) << n;
  // HOuvreAnalyse hands no options.
  ASSERT_TRUE(pi->bHOuvreAnalyse(pszNom, nullptr));
  EXPECT_EQ(AnalyseLu<std::uint32_t>(tabDemande.data(), 36), 0u);
}

// An analysis built into the project comes back as bytes in the engine's
// buffer: the table manager opens them, not a file.
TEST_F(AnalyseSousMachine, TheBytesTheMachineReadAreOpened) {
  CSimpleBuffer clPartie;
  ASSERT_TRUE(bPartieAnalyse(&clPartie));
  m_clVM.m_fnGetExecEx = [&](STGetExecParam* pst) -> CXError* {
    pst->pclBuffer->CopyBuffer(clPartie.pGetData(), clPartie.nGetSize());
    return nullptr;
  };
  EXPECT_TRUE(m_pclContexte->bHOuvreAnalyse(L"Interne.vjd", nullptr))
      << m_pclContexte->pclGetContextError()->pszGetUserMessage();
  EXPECT_TRUE(bAnalyseAClient());
}

TEST_F(AnalyseSousMachine, AnEmptyPathIsRefusedBeforeTheMachineIsAsked) {
  int nDemandes = 0;
  m_clVM.m_fnGetExecEx = [&](STGetExecParam*) -> CXError* {
    ++nDemandes;
    return nullptr;
  };
  for (const wchar_t* psz : {L"", static_cast<const wchar_t*>(nullptr)}) {
    EXPECT_FALSE(m_pclContexte->bHOuvreAnalyse(psz, nullptr));
    EXPECT_EQ(m_pclContexte->pclGetContextError()->nGetDetailId(), kCTXAT_CHEMIN_VIDE);
  }
  EXPECT_EQ(nDemandes, 0);
}

// The machine's failure comes back at level 2; on a file of one of the two
// oldest generations it carries message 1910 and detail 70126.
TEST_F(AnalyseSousMachine, TheMachinesFailureIsTheErrorAndAnOldGenerationAsksForAConversion) {
  struct STCas {
    unsigned short wVersion;
    bool bAncienne;
  };
  for (const STCas& c : {STCas{0x501, true}, STCas{0x400, true}, STCas{0x700, false}}) {
    const std::string sChemin = m_clDossier.A("ancien.vjd");
    std::FILE* f = std::fopen(sChemin.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const unsigned char aby[16] = {0x60, 0, static_cast<unsigned char>(c.wVersion & 0xFF),
                                   static_cast<unsigned char>(c.wVersion >> 8)};
    std::fwrite(aby, 1, sizeof(aby), f);
    std::fclose(f);
    // The element file's signature refused (its message id first).
    _CXErrorModule7 clEchec;
    clEchec.AddErrorId(28555);
    clEchec.AddUserMessageNoFormat(L"not an element file");
    clEchec.SetErrorLevel(CXError::ERRORLEVEL_3);
    m_clVM.m_fnGetExecEx = [&](STGetExecParam*) -> CXError* { return &clEchec; };
    EXPECT_FALSE(m_pclContexte->bHOuvreAnalyse(m_clDossier.W(L"ancien.vjd").c_str(), nullptr));
    const CXError* pcl = m_pclContexte->pclGetContextError();
    EXPECT_EQ(pcl->eGetErrorLevel(), CXError::ERRORLEVEL_2) << c.wVersion;
    EXPECT_EQ(pcl->nGetDetailId() == 70126, c.bAncienne) << c.wVersion;
    EXPECT_EQ(std::wstring(pcl->pszGetUserMessage()).find(L"too old") != std::wstring::npos, c.bAncienne)
        << c.wVersion;
    EXPECT_NE(std::wstring(pcl->pszGetDebugMessage()).find(L"=3.64"), std::wstring::npos);
  }
}

// Without the machine the file is read by the table manager; closing
// succeeds with and without an analysis.
TEST_F(AnalyseSousMachine, WithoutTheMachineTheFileIsOpenedAndClosingAlwaysSucceeds) {
  m_pclManager->SetVMData(nullptr);
  EXPECT_TRUE(m_pclContexte->bHFermeAnalyse());
  ASSERT_TRUE(m_pclContexte->bHOuvreAnalyse(m_clDossier.W(L"a.vjd").c_str(), nullptr));
  EXPECT_TRUE(bAnalyseAClient());
  EXPECT_TRUE(m_pclContexte->bHFermeAnalyse());
  EXPECT_EQ(m_pclContexte->pclGetTableManager()->pclGetAnalysis(), nullptr);
  EXPECT_TRUE(m_pclContexte->bHFermeAnalyse());
  CSimpleBuffer clPartie;
  ASSERT_TRUE(bPartieAnalyse(&clPartie));
  EXPECT_TRUE(m_pclContexte->bHOuvreAnalyseFromBuffer(L"Tampon", nullptr, clPartie.pGetData(),
                                                     static_cast<unsigned int>(clPartie.nGetSize()), L"tampon.vjd"))
      << m_pclContexte->pclGetContextError()->pszGetUserMessage();
  EXPECT_TRUE(bAnalyseAClient());
}

// Importing a table in mode 1 takes the analysis the running project holds
// (the machine's bytes); any other mode, or an analysis the project does
// not hold, reads the file.
TEST_F(AnalyseSousMachine, ATableIsImportedFromTheProjectsAnalysisInModeOne) {
  CSimpleBuffer clPartie;
  ASSERT_TRUE(bPartieAnalyse(&clPartie));
  int nDemandes = 0;
  _CXErrorModule7 clAbsente;
  clAbsente.SetUserError(&gstMyModuleInfo7, 70119u);
  bool bAbsente = false;
  std::wstring sDemande;
  m_clVM.m_fnGetExecEx = [&](STGetExecParam* pst) -> CXError* {
    ++nDemandes;
    sDemande = pst->pszNomPhysique != nullptr ? pst->pszNomPhysique : L"";
    EXPECT_EQ(pst->nGenre, 0x70004u);
    EXPECT_EQ(static_cast<const void*>(pst->pclContexteAppelant), static_cast<const void*>(&m_nContexteElement));
    if (bAbsente) return &clAbsente;
    pst->pclBuffer->CopyBuffer(clPartie.pGetData(), clPartie.nGetSize());
    return nullptr;
  };
  CTableManager* pclTM = m_pclContexte->pclGetTableManager();
  ASSERT_EQ(test::nErreurDe([&] { pclTM->xImportTableDesc(L"Client", L"Interne.vjd", nullptr, nullptr, 1); }), 0u);
  EXPECT_EQ(nDemandes, 1);
  EXPECT_EQ(sDemande, L"Interne.vjd");
  const CTableDesc* pclDesc = pclTM->xpclGetTableDesc(L"Client", nullptr);
  ASSERT_NE(pclDesc, nullptr);
  EXPECT_NE(pclDesc->pclGetItem(L"Nom"), nullptr);
  // Another mode reads the file, here missing: the machine is not asked.
  EXPECT_TRUE(test::stErreurDe([&] { pclTM->xImportTableDesc(L"Client", L"Interne.vjd", nullptr, L"Autre", 0); })
                  .bLevee);
  EXPECT_EQ(nDemandes, 1);
  EXPECT_EQ(pclTM->__pclGetTableDesc(L"Autre", nullptr), nullptr);
  // Not an element of the project: the file as it stands.
  bAbsente = true;
  const std::wstring sFichier = m_clDossier.W(L"a.vjd");
  EXPECT_EQ(test::nErreurDe([&] { pclTM->xImportTableDesc(L"Client", sFichier.c_str(), nullptr, L"Copie", 1); }), 0u);
  EXPECT_EQ(nDemandes, 2);
  EXPECT_NE(pclTM->__pclGetTableDesc(L"Copie", nullptr), nullptr);
}

}  // namespace
}  // namespace vj

// The machine's own database context, made through its library shop from
// the built engine library, opens and closes a real data file and reads the
// error of the real engine context behind it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "include/STGetExecParam.h"
#include "util/buffers/CSimpleBuffer.h"

#include "include/IQBContextExtended.h"
#include "tests/support/MachineMoteurReel.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

class ContexteMoteurReel : public test::CMachineMoteurReel {
 protected:
  void SetUp() override {
    test::CMachineMoteurReel::SetUp();
    if (HasFatalFailure()) return;
    const std::string sDossier = m_clDossier.sChemin();
    const std::string sAnalyse = "analyse A generation=1\n"
                                 "table Client id=1 guid=G1 abr=CL physique=client typebase=100 repertoire=" +
                                 sDossier +
                                 "\n"
                                 "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
                                 "rubrique Client Nom id=12 type=2 taille=30\n";
    test::SErreurAnalyse err;
    ASSERT_TRUE(test::bEcritFichierAnalyse(sAnalyse, m_clDossier.W(L"a.vjd"), &err)) << err.sMessage;
    DemarreShop(VJ_DELIVERABLE_PATH);
  }
  // A context of the machine over the engine library, and its extended
  // interface (a fatal failure without either).
  void NouveauContexte(CExecContexteQB*& pcl, IQBContextExtended*& pi) {
    _CXErrorModule0 e;
    pcl = CExecContexteQB::s_pclCreeContexteQB(m_pclMain->m_pclLibShop, &e);
    ASSERT_NE(pcl, nullptr) << e.pszGetUserMessage();
    pi = pcl->piGetIQBContextExtended();
    ASSERT_NE(pi, nullptr);
  }
  bool bExiste(const char* pszNom) const {
    struct stat st {};
    return ::stat((m_clDossier.sChemin() + "/" + pszNom).c_str(), &st) == 0;
  }
};

}  // namespace

TEST_F(ContexteMoteurReel, TheMachinesContextOpensAndClosesARealFileAndReadsItsError) {
  _CXErrorModule0 e;
  CExecContexteQB* pcl = nullptr;
  IQBContextExtended* pi = nullptr;
  ASSERT_NO_FATAL_FAILURE(NouveauContexte(pcl, pi));
  ASSERT_TRUE(pi->bHOuvreAnalyse((m_sDossier + L"/a.vjd").c_str(), nullptr));
  // No file yet: a level-2 error of the engine context, copied as it is
  // read by the machine.
  EXPECT_FALSE(pi->bHOuvre(L"Client", nullptr, 3));
  CExecContexteQB::s_CopieErreur(pi, &e);
  EXPECT_EQ(e.dwGetSystemErrorCode(), 2u);
  EXPECT_EQ(pi->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  EXPECT_FALSE(bExiste("client.fic"));
  // Created under automatic creation, then closed; closing it again, or a
  // name nobody knows, succeeds.
  pi->FixeAutoCreateMode(true);
  EXPECT_TRUE(pi->bHOuvre(L"Client", nullptr, 3));
  EXPECT_TRUE(bExiste("client.fic"));
  EXPECT_EQ(pi->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_TRUE(pi->bHFerme(L"Client"));
  EXPECT_TRUE(pi->bHFerme(L"Client"));
  EXPECT_TRUE(pi->bHFerme(L"Inconnue"));
  // A bad mode for every table.
  EXPECT_FALSE(pi->bHOuvre(L"*", nullptr, 4));
  CExecContexteQB::s_CopieErreur(pi, &e);
  EXPECT_EQ(e.nGetDetailId(), 72302u);
  pcl->LibereReference_PourMacro(nullptr);
}

// Under the real machine (its data interface given to the engine manager),
// the analysis is found and read by the machine's search, and opened.
TEST_F(ContexteMoteurReel, TheRealMachineLoadsTheAnalysisOfTheContext) {
  _CXErrorModule0 e;
  // The machine's answer to the engine's request: the file's bytes and
  // where it found it.
  {
    CSimpleBuffer clBuffer;
    wchar_t szTrouve[STGetExecParam::kTAILLE_CHEMIN_TROUVE] = {};
    STGetExecParam st;
    const std::wstring sChemin = m_sDossier + L"/a.vjd";
    st.pszNomPhysique = sChemin.c_str();
    st.nGenre = 0x70004;
    st.pclBuffer = &clBuffer;
    st.pszCheminTrouve = szTrouve;
    CXError* pclEchec = m_pclMain->pclGetExecEx(&st);
    ASSERT_EQ(pclEchec, nullptr) << pclEchec->pszGetDebugMessage();
    EXPECT_GT(clBuffer.nGetSize(), 0u);
    EXPECT_EQ(std::wstring(szTrouve), sChemin);
  }
  ASSERT_TRUE(m_pclMain->bInitQBManager(&e)) << e.pszGetUserMessage();
  CExecContexteQB* pcl = nullptr;
  IQBContextExtended* pi = nullptr;
  ASSERT_NO_FATAL_FAILURE(NouveauContexte(pcl, pi));
  EXPECT_FALSE(pi->bHOuvreAnalyse(L"", nullptr));
  EXPECT_EQ(pi->pclGetError()->nGetDetailId(), 70133u);
  EXPECT_TRUE(pi->bHOuvreAnalyse((m_sDossier + L"/a.vjd").c_str(), nullptr)) << pi->pclGetError()->pszGetUserMessage()
                                                                               << pi->pclGetError()->pszGetDebugMessage();
  pi->FixeAutoCreateMode(true);
  EXPECT_TRUE(pi->bHOuvre(L"Client", nullptr, 3)) << pi->pclGetError()->pszGetUserMessage();
  EXPECT_TRUE(bExiste("client.fic"));
  EXPECT_TRUE(pi->bHFerme(L"Client"));
  EXPECT_FALSE(pi->bHOuvreAnalyse((m_sDossier + L"/absente.vjd").c_str(), nullptr));
  EXPECT_EQ(pi->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  pcl->LibereReference_PourMacro(nullptr);
}

namespace {

// Every signal's disposition: its handler, its flags and its mask.
struct STDisposition {
  int nSignal;
  void* pHandler;
  int nFlags;
};
std::vector<STDisposition> __tabDispositions() {
  std::vector<STDisposition> tab;
  for (int n = 1; n < NSIG; ++n) {
    struct sigaction st {};
    if (::sigaction(n, nullptr, &st) != 0) continue;
    void* p = (st.sa_flags & SA_SIGINFO) != 0 ? reinterpret_cast<void*>(st.sa_sigaction)
                                               : reinterpret_cast<void*>(st.sa_handler);
    tab.push_back({n, p, static_cast<int>(st.sa_flags & (SA_SIGINFO | SA_NODEFER | SA_ONSTACK | SA_RESTART | SA_RESETHAND))});
  }
  return tab;
}

// A machine started, its engine library loaded, a file created and written
// through it, then the whole ended: the signals are handled as before.
class ContexteMoteurReelSignaux : public ContexteMoteurReel {
 protected:
  void SetUp() override {
    m_tabAvant = __tabDispositions();
    ContexteMoteurReel::SetUp();
  }
  void TearDown() override {
    ContexteMoteurReel::TearDown();
    const std::vector<STDisposition> tabApres = __tabDispositions();
    ASSERT_EQ(tabApres.size(), m_tabAvant.size());
    for (std::size_t i = 0; i < tabApres.size(); ++i) {
      EXPECT_EQ(tabApres[i].pHandler, m_tabAvant[i].pHandler) << "signal " << tabApres[i].nSignal;
      EXPECT_EQ(tabApres[i].nFlags, m_tabAvant[i].nFlags) << "signal " << tabApres[i].nSignal;
    }
  }
  std::vector<STDisposition> m_tabAvant;
};

}  // namespace

TEST_F(ContexteMoteurReelSignaux, AMachineEndedGivesBackTheSignalsHandlersItFound) {
  CExecContexteQB* pcl = nullptr;
  IQBContextExtended* pi = nullptr;
  ASSERT_NO_FATAL_FAILURE(NouveauContexte(pcl, pi));
  ASSERT_TRUE(pi->bHOuvreAnalyse((m_sDossier + L"/a.vjd").c_str(), nullptr));
  pi->FixeAutoCreateMode(true);
  EXPECT_TRUE(pi->bHOuvre(L"Client", nullptr, 3)) << pi->pclGetError()->pszGetUserMessage();
  EXPECT_TRUE(pi->bHFerme(L"Client"));
  pcl->LibereReference_PourMacro(nullptr);
}

}  // namespace vj

// Log, audit and output built-ins: states and options without a log, the
// warnings of the application's codes, and the bytes of the standard
// output in each character mode.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/DossierTemporaire.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

using ComposanteVM = test::ComposanteVM;

TEST_F(ComposanteVM, WithoutALogStatesAndOptionsAnswerZeroAndChangeNothing) {
  for (const char* psz : {"dbgEtatLog", "dbgOptionLog", "dbgEtatAudit", "dbgOptionAudit"}) {
    EXPECT_EQ(Appelle(psz, {}).m_nScalaire, 0u) << psz;
    EXPECT_EQ(Appelle(psz, {0}).m_nScalaire, 0u) << psz;
    EXPECT_EQ(Appelle(psz, {}).m_nScalaire, 0u) << psz;
  }
}

TEST_F(ComposanteVM, StatesAndOptionsAreReadWhileAnotherThreadStartsAndStopsTheFiles) {
  // The log and the audit are made and destroyed by one thread while
  // another reads their states and options, as the calls of any thread read
  // them: the reader sees a file or none, never a destroyed one.
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel st;
  st.piVM = vm.operator->();
  m_env.m_clGlobal.Journal(1, 1, 0x40000);
  ASSERT_EQ(Appelle("dbgEtatLog", {}, &st).m_nScalaire, 1u);
  ASSERT_EQ(Appelle("dbgOptionAudit", {}, &st).m_nScalaire, 0x40000u);
  m_env.m_clGlobal.Journal(0, 0, 0);
  std::atomic<bool> bFin{false};
  std::thread th([&] {
    for (int i = 0; i < 200; ++i) {
      m_env.m_clGlobal.Journal(1, 1, 0x40000);
      m_env.m_clGlobal.Journal(0, 0, 0);
    }
    bFin.store(true);
  });
  while (!bFin.load()) {
    for (const char* psz : {"dbgEtatLog", "dbgOptionLog", "dbgEtatAudit", "dbgOptionAudit"}) {
      // A state of none, of a file made (2) or running (1); the options of
      // none, of a file made (all its bits) or set.
      const u32 n = Appelle(psz, {}, &st).m_nScalaire;
      EXPECT_TRUE(n == 0 || n == 1 || n == 2 || n == 0x40000u || n == CLogAudit::kMASQUE_OPTIONS) << psz << " " << n;
    }
  }
  th.join();
  EXPECT_EQ(Appelle("dbgEtatLog", {}, &st).m_nScalaire, 0u);
}

TEST_F(ComposanteVM, CallsThatLookForTheLogWhileAnotherThreadStopsItReadNoDestroyedWriter) {
  // Each call of a built-in asks whether the log wants its hook; a log
  // that is suspended and asks for no call leaves the calls without it, so
  // they go on asking while another thread makes and stops the log.
  ASSERT_NE(gpclMainVM, nullptr);
  test::CVMTenue vm(m_env.pclCreeProjet());
  CLogAudit& cl = gpclMainVM->clGetLogAudit();
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::wstring sFichier = clDossier.W(L"appels.vlog");
  std::atomic<bool> bFin{false};
  std::thread th([&] {
    for (int i = 0; i < 1000; ++i) {
      cl.eActiveLog(sFichier.c_str(), static_cast<int>(CLogAudit::kOPTION_SUSPENDU), nullptr);
      cl.nSetEtatLog(0);
    }
    bFin.store(true);
  });
  while (!bFin.load()) vm->ActiveExtension();
  th.join();
  EXPECT_EQ(cl.nGetEtatLog(), 0);
}

TEST_F(ComposanteVM, WarningsOfTheApplicationTakeCodesOneToThousand) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel st;
  st.piVM = vm.operator->();
  for (int nCode : {0, 1001}) {
    std::vector<STArgumentStub> tab = {ComposanteVM::stConstante(nCode), ComposanteVM::stConstante(0)};
    AppelleAvec("dbgDeclencheWarningAudit", tab, &st);
    EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 1175u) << nCode;
    m_pcl->RAZError();
  }
  const wchar_t* pszMessage = L"x";
  std::vector<STArgumentStub> tab = {ComposanteVM::stConstante(1000), ComposanteVM::stElement(&pszMessage)};
  AppelleAvec("dbgDeclencheWarningAudit", tab, &st);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(ComposanteVM, StandardOutputWritesTheModesBytesAndCrLf) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel st;
  st.piVM = vm.operator->();
  const wchar_t* pszTexte = L"\u00e9";
  struct STCas {
    CCompatAnsiUnicode clCompat;
    std::string sAttendu;
  };
  const STCas tab[] = {{CCompatAnsiUnicode::Version16, "\xE9\r\n"},
                       {CCompatAnsiUnicode::Compat16, "\xE9\r\n"},
                       {CCompatAnsiUnicode::Unicode, "\xC3\xA9\r\n"}};
  for (const STCas& c : tab) {
    vm->vSetCompatAnsiUnicode(c.clCompat);
    std::vector<STArgumentStub> tabArg = {ComposanteVM::stElement(&pszTexte)};
    testing::internal::CaptureStdout();
    const CResultatStub cl = AppelleAvec("dbgSortieStandard", tabArg, &st);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.sAttendu);
    EXPECT_EQ(cl.m_nScalaire, c.sAttendu.size());
    EXPECT_EQ(cl.m_nCode, 8u);
  }
  // No text: an empty line.
  std::vector<STArgumentStub> tabVide = {ComposanteVM::stConstante(0)};
  testing::internal::CaptureStdout();
  AppelleAvec("dbgSortieStandard", tabVide, &st);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\r\n");
}

TEST_F(ComposanteVM, RecordingEventJournalAndProfilerDoNothingHere) {
  EXPECT_EQ(Appelle("dbgDebutEnregistrement", {0}).m_nScalaire, 0u);
  EXPECT_EQ(Appelle("dbgDebutEnregistrement", {0}).m_nCode, 1u);
  for (const char* psz : {"dbgFinEnregistrement", "ProfilerFin"}) {
    EXPECT_EQ(Appelle(psz, {}).m_eGenre, CResultatStub::AUCUN) << psz;
  }
}

}  // namespace
}  // namespace vj

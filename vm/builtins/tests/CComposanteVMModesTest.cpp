// The machine's component object: its identity, its variable (the calling
// machine's error-detected flag), the execution modes and version, and the
// per-thread call through which thread-safe built-ins run side by side.
#include <gtest/gtest.h>

#include <thread>

#include "vm/builtins/tests/ComposanteVMTest.h"
#include "util/errors/ModuleInfo.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/module/CComposanteVM.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

using ComposanteVM = test::ComposanteVM;

TEST_F(ComposanteVM, AnswersItsIdentity) {
  EXPECT_EQ(m_pcl->nGetVersion(), 7);
  EXPECT_EQ(m_pcl->nGetCompatSince(), 2);
  EXPECT_EQ(m_pcl->nGetDllNum(), 0);
  EXPECT_EQ(m_pcl->nGetVersionKL_OBSOLETE(), 1636);
}

// A write takes two steps: the caller stores through the address it was given, then
// bSignaleEcritureVariable carries the stored value to the flag of the machine named in the call
// record.
TEST_F(ComposanteVM, VariableZeroIsTheCallingMachinesErrorDetectedFlag) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel st;
  st.piVM = vm.operator->();
  st.nVariable = 1;
  EXPECT_EQ(m_pcl->pRecupereAdresseVariable(&st), nullptr);

  vm->SetErreurNonFatale(true);
  st.nVariable = 0;
  auto* pn = static_cast<i32*>(m_pcl->pRecupereAdresseVariable(&st));
  ASSERT_NE(pn, nullptr);
  EXPECT_EQ(*pn, 1);
  // Writing 0 clears the flag of the caller's machine only.
  test::CVMTenue vmAutre(CVM::s_pclCreeVM_Projet(m_env.pclNouveauContexte(L"AUTRE")));
  // The second machine's flag is raised too, so that a write reaching the wrong machine would
  // show.
  vmAutre->SetErreurNonFatale(true);
  *pn = 0x100;  // only the low byte is the flag
  EXPECT_TRUE(m_pcl->bSignaleEcritureVariable(&st));
  // 0x100 is not zero as a whole integer, but its low byte is 0x00, so the flag goes down.
  EXPECT_FALSE(vm->bErreurNonFatale());
  EXPECT_TRUE(vmAutre->bErreurNonFatale());
  // Another variable changes nothing.
  vm->SetErreurNonFatale(true);
  st.nVariable = 1;
  m_pcl->bSignaleEcritureVariable(&st);
  EXPECT_TRUE(vm->bErreurNonFatale());
}

// The launch mode, the test mask, the option bits and the product code are set directly between
// calls, and each answer follows the values in place at that moment.
TEST_F(ComposanteVM, ModeTestsReadTheLaunchModeAndTheOptions) {
  m_env.m_clMain.m_nModeLancement = 0x10;
  m_env.m_clMain.m_nMasqueTypeTest = 0;
  EXPECT_EQ(Appelle("EnModeTest", {0}).m_nScalaire, 1u);
  EXPECT_EQ(Appelle("EnModeTest", {1}).m_nScalaire, 0u);  // no kind of test asked
  m_env.m_clMain.m_nMasqueTypeTest = 3;
  EXPECT_EQ(Appelle("EnModeTest", {2}).m_nScalaire, 1u);
  // Assigning the whole mode drops 0x10, which is why EnModeTest goes back to 0 just below.
  m_env.m_clMain.m_nModeLancement = 0x4 | 0x400;
  EXPECT_EQ(Appelle("EnModeTest", {0}).m_nScalaire, 0u);
  const CResultatStub clService = Appelle("EnModeService", {});
  EXPECT_EQ(clService.m_nScalaire, 4u);  // a boolean the language reads as true
  EXPECT_EQ(clService.m_nCode, 1u);
  EXPECT_EQ(Appelle("EnModeProcedureStockee", {}).m_nScalaire, 1u);
  m_env.m_clMain.m_nModeLancement = 0x200;
  EXPECT_EQ(Appelle("EnModeTestAutomatique", {}).m_nScalaire, 1u);

  struct STCas {
    const char* pszMethode;
    int nBit;
  };
  const STCas tab[] = {{"EnModeSimulateur", 9},         {"EnModePocket", 1},      {"EnModeSimulateurAndroid", 7},
                       {"EnModeSimulateurPHP", 8},      {"EnModeWebservice", 11}, {"EnModeiOS", 12},
                       {"EnModeUWA", 15},               {"EnModeWidget", 16},     {"EnModeAppleWatch", 19},
                       {"EnModeSimulateurUWA", 15}};
  // Each method is asked with no option, then with its own bit alone, so the change from 0 to 1
  // can come only from that bit. Bit 9, for example, is the mask 0x200. EnModeUWA and
  // EnModeSimulateurUWA share bit 15.
  for (const STCas& c : tab) {
    CInformationDLL::ms_dwOptions = 0;
    EXPECT_EQ(Appelle(c.pszMethode, {}).m_nScalaire, 0u) << c.pszMethode;
    CInformationDLL::ms_dwOptions = 1u << c.nBit;
    EXPECT_EQ(Appelle(c.pszMethode, {}).m_nScalaire, 1u) << c.pszMethode;
  }
  CInformationDLL::ms_nCodeProduitExecution = 30;
  EXPECT_EQ(Appelle("EnModeWeb", {}).m_nScalaire, 1u);
  // This build: 64-bit Linux; never the other platforms.
  EXPECT_EQ(Appelle("EnModeLinux", {}).m_nScalaire, 1u);
  EXPECT_EQ(Appelle("EnMode64bits", {}).m_nScalaire, 1u);
  for (const char* psz : {"EnModeWindows", "EnModeFabrique", "EnModeAJAX", "EnModeTSE", "EnModeSessionPrelancee"}) {
    EXPECT_EQ(Appelle(psz, {}).m_nScalaire, 0u) << psz;
  }
}

// Each call with an argument replaces the whole mode, it does not add to it. Going from 6 to 0x70
// drops the bits 2 and 4, so ms_bCacheTraitementActif falls and ms_bCacheChampOK rises again.
TEST_F(ComposanteVM, ModeExecutionSetsTheMachineWideSwitches) {
  const CResultatStub cl = Appelle("ModeExecution", {6});
  EXPECT_EQ(cl.m_nCode, 8u);
  EXPECT_EQ(cl.m_nScalaire, 6u);
  EXPECT_TRUE(CVM::ms_bCacheTraitementActif);
  EXPECT_FALSE(CVM::ms_bCacheChampOK);
  // Called without an argument, the method reports the mode in force and leaves it alone.
  EXPECT_EQ(Appelle("ModeExecution", {}).m_nScalaire, 6u);
  Appelle("ModeExecution", {0x70});
  EXPECT_TRUE(CVariable::ms_bAncienTypeDuree);
  EXPECT_TRUE(CVM::ms_bConserveValeurTableauAffectationMultiple);
  EXPECT_TRUE(CVM::ms_bForceDestructeurObjetNonDynamique);
  EXPECT_FALSE(CVM::ms_bCacheTraitementActif);
  EXPECT_TRUE(CVM::ms_bCacheChampOK);
  // The switches are statics shared by the process, so the test ends by turning off the three that
  // 0x70 raised.
  Appelle("ModeExecution", {0});
  EXPECT_FALSE(CVariable::ms_bAncienTypeDuree);
  EXPECT_FALSE(CVM::ms_bConserveValeurTableauAffectationMultiple);
  EXPECT_FALSE(CVM::ms_bForceDestructeurObjetNonDynamique);
  EXPECT_EQ(Appelle("ModeExecution", {}).m_nScalaire, 0u);
}

TEST_F(ComposanteVM, VersionTexts) {
  EXPECT_STREQ(Appelle("VersionVornix", {0}).m_strChaine.pszGet(), L"21.0.330.0");
  EXPECT_EQ(Appelle("VersionVornix", {0}).m_nCode, 121u);
  EXPECT_STREQ(Appelle("VersionVornix", {1}).m_strChaine.pszGet(), L"xxxxxxxxxxxx  ");
  // Numbers on either side of the two known ones, 0 and 1, give an empty text.
  for (i64 n : {2, -1}) EXPECT_EQ(Appelle("VersionVornix", {n}).m_strChaine.nGetLongueur(), 0) << n;
}

// Thread-safe built-ins run on several threads at once: each sees its own
// call record, and an error one raises stays with its caller.
TEST_F(ComposanteVM, ConcurrentCallsKeepTheirOwnRecordAndError) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  // The threads count their faults in one atomic, and the verdict is given once, after the joins.
  std::atomic<int> nFautes{0};
  std::vector<std::thread> tab;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while earlier threads are still running.
    tab.emplace_back([&, t] {
      STKLAppel st;
      st.piVM = vm.operator->();
      st.nFonction = t;
      for (int i = 0; i < 500; ++i) {
        // The previous record is kept and put back at the end of the round: st is local to this
        // thread, and the component must not go on pointing at it once the thread ends.
        STKLAppel* pstAvant = m_pcl->ChangeContexteAppel(&st);
        if (m_pcl->pstGetAppelCourant() != &st) ++nFautes;
        // Only thread 0 raises. An error shared between threads would show up in the three others,
        // or be cleared by one of them before thread 0 looks.
        if (t == 0) m_pcl->RaiseError(&gstMyModuleInfo0, 1001);
        const bool bErreur = m_pcl->pclGetError()->eGetErrorLevel() != CXError::ERRORLEVEL_NONE;
        if (bErreur != (t == 0)) ++nFautes;
        m_pcl->RAZError();
        m_pcl->ChangeContexteAppel(pstAvant);
      }
    });
  }
  for (std::thread& th : tab) th.join();
  EXPECT_EQ(nFautes.load(), 0);
}

}  // namespace
}  // namespace vj

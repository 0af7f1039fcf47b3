// The machine opens an analysis through the engine's function HOuvreAnalyse
// (entry 66 of component 7): the real component, its stub and facade, and
// the engine context the machine's project holds, in this process.
#include <gtest/gtest.h>

#include <string>

#include "include/IQBContextExtended.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "db/module/ModuleBase7.h"
#include "util/module/ModuleBase.h"
#include "util/module/ModuleExports.h"
#include "vm/Source/CVM.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

constexpr const char* kANALYSE_OUVERTE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n";

class ComposanteQB7Analyse : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    test::SErreurAnalyse err;
    ASSERT_TRUE(test::bEcritFichierAnalyse(kANALYSE_OUVERTE, m_clDossier.W(L"a.vjd"), &err)) << err.sMessage;
    // The engine is this process's own component 7, started as its
    // library is.
    ASSERT_TRUE(bInitLibrary(nullptr));
    CMainVM& clMain = m_env.m_clMain;
    ASSERT_TRUE(clMain.bInitLibshop(m_clDossier.W(L"").c_str(), nullptr, 0, 3));
    _CXErrorModule0 e;
    ASSERT_TRUE(clMain.m_pclLibShop->bAddMyself(L"vj210qb.dylib", 7, nullptr, &exports::pQueryProxy,
                                                &exports::InfoComposante, &e))
        << e.pszGetUserMessage();
    ASSERT_TRUE(clMain.m_pclLibShop->bLoadMyself(7, &e)) << e.pszGetUserMessage();
    // Loaded, the component gives the project its engine context, which
    // the project's machine takes as a run's start gives it.
    ASSERT_NE(clMain.piChargeComposante(7, false), nullptr) << clMain.pclGetErreurPrincipale()->pszGetUserMessage();
    CContexteQB* pclQB = clMain.pclGetContexteQBPropre();
    ASSERT_NE(pclQB, nullptr);
    m_vm->SetContexteQB(pclQB->vpclGetContexteExec());
  }
  void TearDown() override {
    m_vm.Libere();
    m_env.m_clMain.TermQB();
    while (gnNbRef > 0) TermLibrary();
  }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CDossierTemporaire m_clDossier;
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

// A name alone, or a name and a password, reach the engine's function
// through its two syntaxes; the stack ends as it was.
TEST_F(ComposanteQB7Analyse, TheMachineOpensAnAnalysisThroughTheEnginesFunction) {
  const int nAvant = m_vm->nGetNbNiveaux();
  _CXErrorModule0 clErreur;
  const std::wstring sAnalyse = m_clDossier.W(L"a.vjd");
  EXPECT_TRUE(m_vm->bHOuvreAnalyse(sAnalyse.c_str(), nullptr, &clErreur)) << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nAvant);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // The project's engine context holds the analysis: its file is listed.
  IQBContextExtended* pi = m_vm->piGetContexteQB(nullptr);
  ASSERT_NE(pi, nullptr);
  wchar_t* psz = nullptr;
  ASSERT_TRUE(pi->bHListeFichier(&psz, 0));
  const std::wstring sListe = psz != nullptr ? psz : L"";
  pi->FreeMemory(psz);
  EXPECT_NE(sListe.find(L"Client"), std::wstring::npos) << testing::PrintToString(sListe);
  // An analysis that is not there: the engine's error makes the call
  // fail, and a failed call leaves the caller's error untouched.
  EXPECT_FALSE(m_vm->bHOuvreAnalyse(m_clDossier.W(L"absente.vjd").c_str(), L"secret", &clErreur));
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nAvant);
}

}  // namespace
}  // namespace vj

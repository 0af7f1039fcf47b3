// CShopComposantesTest: a library shop over the test component libraries
// (tests/support/bibliotheques, CComposanteTest), and on request the
// machine itself as component 0, with a registry of its own, for a test's
// scope: installed as the running shop and as the main machine's (a main
// machine must be installed first), so that threads load
// their components through it. The previous shops come back, and the
// libraries go, when it ends; a thread's component table must be released
// before (its entries name this shop's libraries).
#pragma once

#include "tests/support/ComposanteTest.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CLibShop.h"
#include "vm/components/InfoComposanteVM.h"
#include "util/module/ModuleExports.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"

namespace vj::test {

class CShopComposantesTest {
 public:
  CShopComposantesTest() {
    CChargeurDLL::s_Init(nullptr);
    m_pclShop = new CLibShop(3, 17, &m_clRegistre);
    m_pclShop->SetCheminDLL(CComposanteTest::sRepertoire().c_str());
    m_pclShopAvant = CLibShop::ms_pclLibShopExecution;
    CLibShop::ms_pclLibShopExecution = m_pclShop;
    m_pclShopMainAvant = gpclMainVM->m_pclLibShop;
    gpclMainVM->m_pclLibShop = m_pclShop;
  }
  ~CShopComposantesTest() {
    gpclMainVM->m_pclLibShop = m_pclShopMainAvant;
    CLibShop::ms_pclLibShopExecution = m_pclShopAvant;
    m_pclShop->TermineDLL();
    delete m_pclShop;
    CChargeurDLL::s_Term();
  }
  CShopComposantesTest(const CShopComposantesTest&) = delete;
  CShopComposantesTest& operator=(const CShopComposantesTest&) = delete;

  // A test library as the language component of that number.
  bool bAjoute(const wchar_t* pszFichier, int nComposante) {
    _CXErrorModule0 clErreur;
    return m_pclShop->bAdd(pszFichier, nComposante, kDLL_LANGAGE, false, false, &clErreur);
  }
  CLibShop* pclGet() const { return m_pclShop; }
  // The machine itself as language component 0, as the main machine's
  // start registers it (its declarations, and a component object of its
  // own on the first call), so that assembled code calls the built-ins.
  bool bAjouteMachine() {
    _CXErrorModule0 clErreur;
    return m_pclShop->bAddMyself(L"vj210vm.dylib", 0, nullptr, &exports::pQueryProxy, &InfoComposanteVM,
                                 &clErreur) &&
           m_pclShop->bLoadMyself(0, &clErreur);
  }

 private:
  CGestComposanteExecution m_clRegistre;
  CLibShop* m_pclShop = nullptr;
  CLibShop* m_pclShopAvant = nullptr;
  CLibShop* m_pclShopMainAvant = nullptr;
};

}  // namespace vj::test

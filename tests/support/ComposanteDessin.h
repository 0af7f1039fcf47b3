// CComposanteDessin: the drawing component (61) served in-process, for a
// test's scope, by a library shop of its own with a registry of its own, so
// that a real machine makes its line and corner objects by type identifier
// ("+:061:5:DES:Trait", "+:061:6:DES:Coin") through the main machine's
// shop and registry, as it makes any native object. Its two classes have no
// constructor: their objects come from the class's global-object function,
// which asks the test's drawing factory (FakeDessin.h) for a new one. The
// shop, the registry and the running shops come back at the end. A main
// machine must be installed first (CEnvironnementVM).
//
//   test::CEnvironnementVM env;
//   test::CFabriqueDessin fabrique;
//   test::CComposanteDessin composante(&fabrique);
//   ASSERT_TRUE(composante.bCharge());
//   test::CVMTenue vm(env.pclCreeProjet());   // vm->vpiCreeObjetComposanteParID(L"+:061:5:DES:Trait", ...)
#pragma once

#include <cstdint>

#include "include/IKLLibrary.h"
#include "include/STKLFonction.h"
#include "tests/support/FakeDessin.h"
#include "util/errors/ModuleInfo.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"

namespace vj::test {

class CComposanteDessin {
 public:
  static constexpr int kNUMERO = 61;

  explicit CComposanteDessin(CFabriqueDessin* pclFabrique) {
    ms_pclFabrique = pclFabrique;
    CChargeurDLL::s_Init(nullptr);
    m_pclShop = new CLibShop(3, 17, &m_clRegistre);
    m_pclShopAvant = CLibShop::ms_pclLibShopExecution;
    CLibShop::ms_pclLibShopExecution = m_pclShop;
    m_pclShopMainAvant = gpclMainVM->m_pclLibShop;
    gpclMainVM->m_pclLibShop = m_pclShop;
    m_pclRegistreAvant = CGestComposante::s_pclInstalle(&m_clRegistre);
  }
  ~CComposanteDessin() {
    CGestComposante::s_pclInstalle(m_pclRegistreAvant);
    gpclMainVM->m_pclLibShop = m_pclShopMainAvant;
    CLibShop::ms_pclLibShopExecution = m_pclShopAvant;
    m_pclShop->TermineDLL();
    delete m_pclShop;
    CChargeurDLL::s_Term();
    ms_pclFabrique = nullptr;
  }
  CComposanteDessin(const CComposanteDessin&) = delete;
  CComposanteDessin& operator=(const CComposanteDessin&) = delete;

  // Declares the component in the shop and loads it (its classes go to
  // the registry).
  bool bCharge() {
    _CXErrorModule0 clErreur;
    return m_pclShop->bAddMyself(L"vjdessin.dylib", kNUMERO, nullptr, &s_pQueryProxy, &s_pInfoComposante,
                                 &clErreur) &&
           m_pclShop->bLoadMyself(kNUMERO, &clErreur);
  }

 private:
  // The component object the shop asks for (object 60): it lives as long
  // as the program, its release deletes nothing.
  class CLibrairie final : public IKLLibrary {
   public:
    int nGetVersion() override { return 1; }
    int nGetCompatSince() override { return 1; }
    int nGetDllNum() override { return kNUMERO; }
    int Release() override { return 0; }
    void* pQueryProxy(int) override { return nullptr; }
    void AssertValid_INTERNE_OBSOLETE() override {}
    int nGetLibraryId_OBSOLETE() override { return 0; }
    int nGetVersionKL_OBSOLETE() override { return 0; }
    int nGetVersionKLCompat_OBSOLETE() override { return 0; }
    void GetResume_DEPRECATED(wchar_t*, unsigned long) override {}
    void GetDescription_DEPRECATED(wchar_t*, unsigned long) override {}
    const wchar_t* pzGetHelpFile_DEPRECATED() override { return L""; }
    CXError* pclGetError() override { return nullptr; }
    void SetLibShop_OBSOLETE(ILibShop*) override {}
    bool bFinInitKLL() override { return true; }
    void TermKLL() override {}
    unsigned long dwActionGenerique(unsigned int, unsigned long) override { return 0; }
    void* InfoComposante_OBSOLETE(unsigned int, unsigned long) override { return nullptr; }
    STKLAppel* ChangeContexteAppel(STKLAppel* pst) override { return pst; }
    void* pRecupereAdresseVariable(STKLAppel*) override { return nullptr; }
    bool bSignaleEcritureVariable(STKLAppel*) override { return false; }
    void DumpMemoireInstance(IDumpMemoire*) override {}
  };

  static void* s_pQueryProxy(int nObjet) {
    static CLibrairie s_cl;
    return nObjet == 60 ? static_cast<IKLLibrary*>(&s_cl) : nullptr;
  }

  // A new object of the factory for the class's identifier (one reference
  // for the caller), none without a factory or when it refuses.
  static IObjetComposante* s_piCree(const wchar_t* pszID) {
    return ms_pclFabrique != nullptr ? ms_pclFabrique->fn()(pszID) : nullptr;
  }
  static IObjetComposante* s_piTrait(void*, CXError*) { return s_piCree(L"+:061:5:DES:Trait"); }
  static IObjetComposante* s_piCoin(void*, CXError*) { return s_piCree(L"+:061:6:DES:Coin"); }

  static STKLOClasse s_stClasse(const char* pszNom, const char* pszAnglais, const char* pszID,
                                IObjetComposante* (*pfn)(void*, CXError*)) {
    STKLOClasse st{};
    st.pszNom[0] = pszNom;
    st.pszNom[1] = pszAnglais;
    st.pszTypeID = pszID;
    st.pfnObjetGlobal = reinterpret_cast<void*>(pfn);
    return st;
  }

  static void* s_pInfoComposante(unsigned int nCode, int) {
    static const STKLOClasse s_stTrait = s_stClasse("Trait", "Line", "+:061:5:DES:Trait", &s_piTrait);
    static const STKLOClasse s_stCoin = s_stClasse("Coin", "Corner", "+:061:6:DES:Coin", &s_piCoin);
    static const STKLOClasse* const s_tabClasse[] = {&s_stTrait, &s_stCoin};
    switch (nCode) {
      case 0: return reinterpret_cast<void*>(std::intptr_t{13});
      case 29: return const_cast<const STKLOClasse**>(s_tabClasse);
      case 30: return reinterpret_cast<void*>(std::intptr_t{2});
      default: return nullptr;
    }
  }

  static inline CFabriqueDessin* ms_pclFabrique = nullptr;
  CGestComposanteExecution m_clRegistre;
  CLibShop* m_pclShop = nullptr;
  CLibShop* m_pclShopAvant = nullptr;
  CLibShop* m_pclShopMainAvant = nullptr;
  CGestComposante* m_pclRegistreAvant = nullptr;
};

}  // namespace vj::test

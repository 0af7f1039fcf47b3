// The database component (component 7) as the machine calls it: a hook put
// in front of a machine's chain of language extensions that answers every
// call of component 7 itself and records it as {function, the parameters
// read as texts}; other calls go on down the chain. The answer is the
// integer m_nReponse in the result slot, or, with m_bEchec, a failed call
// (user error 1004 on the machine). The chain owns the hook; the record is
// the test's.
//
//   test::CFakeComposanteDonnees::STJournal st;
//   pclVM->AjouteExtensionLangage(new test::CFakeComposanteDonnees(&st));
#pragma once

#include <string>
#include <vector>

#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CExtensionLangage.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace test {

class CFakeComposanteDonnees final : public CExtensionLangage {
 public:
  static constexpr int kCOMPOSANTE = 7;

  struct STAppel {
    int nFonction = 0;
    std::vector<std::wstring> tabParametres;  // "<null>" for a null string
  };
  struct STJournal {
    std::vector<STAppel> tabAppels;
    int nReponse = 1;
    bool bEchec = false;
  };

  explicit CFakeComposanteDonnees(STJournal* pstJournal)
      : CExtensionLangage(static_cast<EType>(7), static_cast<EPosition>(7), 0), m_pstJournal(pstJournal) {}

  eRES veAppelleFonction(CVM* pclVM, CAppelComposante& cl) override {
    if (cl.m_nComposante != kCOMPOSANTE) return CExtensionLangage::veAppelleFonction(pclVM, cl);
    const int n = cl.m_pnParametre != nullptr ? *cl.m_pnParametre : 0;
    STAppel st;
    st.nFonction = cl.m_nFonction;
    for (int i = n; i >= 1; --i) {
      CSLevel* pcl = pclVM->pclGetNiveau(i);
      if (pcl->pGetPointeur() == nullptr) {
        st.tabParametres.emplace_back(L"<null>");
        continue;
      }
      CXYString<wchar_t> s;
      pcl->bGetStringConversion(s, 0, nullptr, nullptr);
      st.tabParametres.emplace_back(s.pszGet() != nullptr ? s.pszGet() : L"");
    }
    m_pstJournal->tabAppels.push_back(std::move(st));
    if (m_pstJournal->bEchec) {
      pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      return CVM::kSTATUT_ECHEC;
    }
    CSLevel* pclRetour = pclVM->pclGetNiveau(n + 1);
    pclRetour->SetTypeSimple(8, false);
    pclRetour->Ecrit<i32>(m_pstJournal->nReponse);
    return 0;
  }

 private:
  STJournal* m_pstJournal;
};

}  // namespace test
}  // namespace vj

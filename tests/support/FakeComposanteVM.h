// A component object of the machine that records the built-in methods its
// stubs call: the method's name and its arguments as text ("1" a constant
// or a 32-bit value read through its parameter, "&2" the element of
// parameter 2, "vide" an empty text), and answers the result a test set for
// the method (none by default). It also records the separators that the
// shorter text-to-array and array-to-text forms pass on.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vm/module/CComposanteVM.h"

namespace vj::test {

class CFakeComposanteVM final : public CComposanteVM {
 public:
  struct STAppel {
    std::string sMethode;
    std::vector<std::string> tabArgument;
  };

  bool vbAppelleMethode(const char* pszMethode, const STArgumentStub* ptab, int n, CResultatStub& clResultat,
                        STKLAppel*) override {
    STAppel st;
    st.sMethode = pszMethode;
    for (int i = 0; i < n; ++i) {
      const STArgumentStub& a = ptab[i];
      switch (a.e) {
        case STArgumentStub::CONSTANTE:
          st.tabArgument.push_back(std::to_string(a.nConstante));
          break;
        case STArgumentStub::TEXTE_VIDE:
          st.tabArgument.push_back("vide");
          break;
        case STArgumentStub::VALEUR:
          st.tabArgument.push_back(a.pElement != nullptr ? std::to_string(*static_cast<const i32*>(a.pElement)) : "?");
          break;
        case STArgumentStub::ELEMENT:
          st.tabArgument.push_back("&" + std::to_string(a.nParametre));
          break;
        case STArgumentStub::VALEUR_OCTET:
          st.tabArgument.push_back(
              a.pElement != nullptr ? "b" + std::to_string(*static_cast<const signed char*>(a.pElement)) : "?");
          break;
      }
    }
    m_tabAppels.push_back(st);
    auto it = m_tabResultat.find(pszMethode);
    if (it != m_tabResultat.end()) it->second(clResultat);
    return !m_bRefuse;
  }
  bool vbAppelleLiaison(int nLiaison, const STArgumentStub* ptab, int n, CResultatStub& clResultat,
                        STKLAppel* pstAppel) override {
    return vbAppelleMethode(CStubsComposanteVM::s_clGet().tabLiaison()[static_cast<std::size_t>(nLiaison)].sMethode.c_str(),
                            ptab, n, clResultat, pstAppel);
  }
  void vChaineVersTableau(const CXYString<wchar_t>& strTexte, void*, const CXYString<wchar_t>& strLigne,
                          const CXYString<wchar_t>& strColonne) override {
    m_tabSeparateurs.push_back({strTexte.pszGet(), strLigne.pszGet(), strColonne.pszGet()});
  }
  CXYString<wchar_t> vTableauVersChaine(void*, const CXYString<wchar_t>& strLigne,
                                        const CXYString<wchar_t>& strColonne) override {
    m_tabSeparateurs.push_back({L"", strLigne.pszGet(), strColonne.pszGet()});
    return CXYString<wchar_t>();
  }

  std::vector<STAppel> m_tabAppels;
  std::map<std::string, std::function<void(CResultatStub&)>> m_tabResultat;
  std::vector<std::vector<std::wstring>> m_tabSeparateurs;
  bool m_bRefuse = false;  // every method answers "not held"
};

}  // namespace vj::test

// The dynamic compiler component and its compiler interface, recording what
// the machine hands them: the version it answers (15 is the one the machine
// takes), whether it gives a compiler, the requests it compiles (a text
// containing "faux" fails with the error text "erreur de compilation").
#pragma once

#include <string>
#include <vector>

#include "include/ICompilateurDynamique.h"

namespace vj::test {

class CFakeCompilateur final : public ICompilateur {
 public:
  void vRelease() override { ++m_nReleases; }
  void vSetElementExecution(CElementExecution* pcl) override { m_tabElements.push_back(pcl); }
  void vLibereModule(void* p) override { m_tabLiberes.push_back(p); }
  bool vbCompile(STCompilationDynamique* pst) override {
    m_tabTailles.push_back(pst->nTaille);
    m_tabFlags.push_back(pst->nFlags);
    m_tabCodes.push_back(pst->pszCode != nullptr ? pst->pszCode : L"");
    m_tabNoms.push_back((pst->pszNomCode != nullptr ? pst->pszNomCode : L"") + std::wstring(L"|") +
                        (pst->pszNomCode2 != nullptr ? pst->pszNomCode2 : L""));
    if (m_tabCodes.back().find(L"faux") != std::wstring::npos) return false;
    pst->pModule = &m_nModule;
    return true;
  }
  const wchar_t* vpszGetDerniereErreur() override { return L"erreur de compilation"; }
  void vSetComposanteType(IKLComposante* pi) override { m_piComposanteType = pi; }

  int m_nModule = 0;
  int m_nReleases = 0;
  IKLComposante* m_piComposanteType = nullptr;
  std::vector<CElementExecution*> m_tabElements;
  std::vector<void*> m_tabLiberes;
  std::vector<unsigned> m_tabTailles, m_tabFlags;
  std::vector<std::wstring> m_tabCodes, m_tabNoms;
};

class CFakeComposanteCompilateur final : public IComposanteCompilateur {
 public:
  void vRelease() override { ++m_nReleases; }
  bool vbInit(CLibShop* pclShop, void* pclRegistre, int nProduit, const wchar_t* pszProduit) override {
    ++m_nInits;
    m_pclShop = pclShop;
    m_pclRegistre = pclRegistre;
    m_nProduit = nProduit;
    m_sProduit = pszProduit != nullptr ? pszProduit : L"";
    return m_bInitOK;
  }
  void vTerm() override { ++m_nTerms; }
  int vnGetVersion() override { return m_nVersion; }
  ICompilateur* vpiGetCompilateur(int nVersion) override {
    m_nVersionDemandee = nVersion;
    return m_bDonneCompilateur ? &m_clCompilateur : nullptr;
  }
  void vSetRegistre(void* pcl) override { m_pclRegistreDonne = pcl; }

  int m_nVersion = 15;
  bool m_bInitOK = true;
  bool m_bDonneCompilateur = true;
  int m_nInits = 0, m_nTerms = 0, m_nReleases = 0, m_nProduit = -1, m_nVersionDemandee = 0;
  std::wstring m_sProduit;
  CLibShop* m_pclShop = nullptr;
  void* m_pclRegistre = nullptr;
  void* m_pclRegistreDonne = nullptr;
  CFakeCompilateur m_clCompilateur;
};

}  // namespace vj::test

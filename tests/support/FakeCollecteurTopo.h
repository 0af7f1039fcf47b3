// A topology collector that records what it is told: the type, text and
// context of each resource, the element requests, the errors with their handled flag, the
// components used (name and version). Installed
// as the process's collector for a scope (CInstalleCollecteurTopo).
#pragma once

#include <string>
#include <vector>

#include "include/ICollecteurTopo.h"
#include "util/errors/ModuleInfo.h"

namespace vj::test {

class CFakeCollecteurTopo final : public ICollecteurTopo {
 public:
  struct STRessource {
    IInfoCtxCollecteur* piContexte;
    int nType;
    std::wstring sTexte;
  };
  std::vector<STRessource> tabRessources;
  std::vector<std::pair<unsigned int, bool>> tabErreurs;  // user error, handled
  std::vector<std::pair<std::wstring, std::wstring>> tabComposants;  // name, version

  void vAjouteRessource(IInfoCtxCollecteur* pi, int nType, const wchar_t* psz) override {
    tabRessources.push_back({pi, nType, psz != nullptr ? psz : L""});
  }
  // The element requests reported: type, logical name, element kind.
  struct STDemande {
    int nType;
    std::wstring sNomLogique;
    unsigned int nGenre;
  };
  std::vector<STDemande> tabDemandes;
  void vAjouteRessourceExecParam(IInfoCtxCollecteur*, int nType, const STGetExecParam& st) override {
    tabDemandes.push_back({nType, st.pszNomLogique != nullptr ? st.pszNomLogique : L"", st.nGenre});
  }
  void vAjouteRessourceW(IInfoCtxCollecteur* pi, int nType, const wchar_t* psz) override {
    vAjouteRessource(pi, nType, psz);
  }
  void vAjouteRessourceAU(IInfoCtxCollecteur*, int, const STManipAUB*) override {}
  u32 vdwVersion() override { return 2; }
  void vAjouteErreur(const CXError* pclErreur, bool bTraite) override;
  bool bGetServerURL(CXYString<wchar_t>*) override { return false; }
  void vAjouteUtiliseComposant(IInfoCtxCollecteur*, const wchar_t* pszNom, const wchar_t* pszVersion) override {
    tabComposants.emplace_back(pszNom != nullptr ? pszNom : L"", pszVersion != nullptr ? pszVersion : L"");
  }
  void vAjouteRessourceA(IInfoCtxCollecteur*, int, const char*) override {}
};

class CInstalleCollecteurTopo {
 public:
  explicit CInstalleCollecteurTopo(ICollecteurTopo* pi) : m_piAncien(CInformationDLL::ms_piCollecteurTopo) {
    CInformationDLL::ms_piCollecteurTopo = pi;
  }
  ~CInstalleCollecteurTopo() { CInformationDLL::ms_piCollecteurTopo = m_piAncien; }
  CInstalleCollecteurTopo(const CInstalleCollecteurTopo&) = delete;
  CInstalleCollecteurTopo& operator=(const CInstalleCollecteurTopo&) = delete;

 private:
  ICollecteurTopo* m_piAncien;
};

}  // namespace vj::test

#include "util/errors/CXError.h"

inline void vj::test::CFakeCollecteurTopo::vAjouteErreur(const CXError* pclErreur, bool bTraite) {
  tabErreurs.emplace_back(pclErreur != nullptr ? pclErreur->nGetUserErrorCode() : 0u, bTraite);
}

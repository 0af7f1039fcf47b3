// CMachineBibliotheque: a real main machine whose project holds one library
// file, written by the fixture assembler's library writer with the elements
// given (name, kind, the bytes of their language part 0). As an interface of
// the machine it answers element requests as the interpreter does: through
// the main machine's element search. Requests are recorded. One at a time:
// it stands as the process's main machine while it lives.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "include/STGetExecParam.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/library/FormatVJL.h"
#include "vm/startup/CMainVM.h"

namespace vj::test {

class CMachineBibliotheque : public CVMSansEffet {
 public:
  // With an external name, the library keeps the element outside itself:
  // its bytes are written to that file (a name inside the library's
  // folder), which the entry names.
  struct STElement {
    std::wstring sNom;
    u32 nGenre;
    std::string sOctets{};
    std::string sExterne{};
  };

  explicit CMachineBibliotheque(const std::vector<STElement>& tab) {
    CFichierBibliotheque f;
    f.nFormat = 320;
    for (const STElement& st : tab) {
      if (st.sExterne.empty()) {
        f.Ajoute(
            {.sNomLogique = st.sNom, .sNomPhysique = st.sNom, .nType = st.nGenre, .tabLangues = {{0, st.sOctets}}});
        continue;
      }
      f.nFormat = formatvjl::kENTREE_EXTERNE;
      std::ofstream o(m_clDossier.A(st.sExterne), std::ios::binary);
      o << st.sOctets;
      const std::string sChemin = m_clDossier.A(st.sExterne);
      f.Ajoute({.sNomLogique = st.sNom,
                .sNomPhysique = st.sNom,
                .nType = st.nGenre,
                .nFlags = formatvjl::kFLAG_ENTREE_EXTERNE,
                .sNomExterne = std::wstring(sChemin.begin(), sChemin.end())});
    }
    m_pclAvant = gpclMainVM;
    gpclMainVM = &m_clMain;
    m_bChargeur = CChargeurFichierVJL::ms_pclChargeur == nullptr;
    if (m_bChargeur) CChargeurFichierVJL::s_Init();
    m_clMain.m_pclEnsemble = &m_clProjet;
    if (!m_clDossier.bCree() || !f.bEcrit(m_clDossier.A("DONNEES.VJL"))) return;
    const std::wstring sChemin = m_clDossier.W(L"DONNEES.VJL");
    CContexteExecution::STOuvreVJL st;
    st.pszNom = sChemin.c_str();
    m_pclVJL = m_clMain.__pclChargeVJL(st, nullptr, nullptr);
  }
  CMachineBibliotheque(const CMachineBibliotheque&) = delete;
  CMachineBibliotheque& operator=(const CMachineBibliotheque&) = delete;
  ~CMachineBibliotheque() override {
    if (m_pclVJL != nullptr) m_clMain.bDechargeVJL(m_pclVJL, nullptr, nullptr);
    m_clMain.m_pclEnsemble = nullptr;
    if (m_bChargeur) CChargeurFichierVJL::s_Term();
    gpclMainVM = m_pclAvant;
  }

  bool bChargee() const { return m_pclVJL != nullptr; }
  // The library's id as the engine keeps it: the set the library belongs to.
  u64 nGetId() const { return reinterpret_cast<u64>(static_cast<const CEnsembleBase*>(&m_clProjet)); }

  // The element streams the library still keeps open.
  u32 nGetNbElementsOuverts() const {
    CFichierVJLPhysique* pcl = m_pclVJL != nullptr ? m_pclVJL->pclGetFichier() : nullptr;
    return pcl != nullptr ? pcl->nGetNbElementsOuverts() : 0;
  }

  int eGetElement(STGetElementVJL* pst, CXError* pclErreur) override {
    m_tabDemandes.emplace_back(pst->pszNomPhysique != nullptr ? pst->pszNomPhysique : L"", pst->nGenre);
    return m_clMain.eGetElement(pst, pclErreur);
  }

  std::vector<std::pair<std::wstring, u32>> m_tabDemandes;

 private:
  CDossierTemporaire m_clDossier;
  CMainVM m_clMain;
  CEnsemblePrincipal m_clProjet{L"", &m_clMain};
  CMainVM* m_pclAvant = nullptr;
  CFichierVJLContexte* m_pclVJL = nullptr;
  bool m_bChargeur = false;
};

}  // namespace vj::test

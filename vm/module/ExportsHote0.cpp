// The host entry points of vj210vm: the numbered parameters, the handovers
// of directories, library files and callbacks, and the run of an
// application. Every entry but bInitLibrary works on the main machine that
// the first bInitLibrary made; called without one, each answers as a
// refusal (0, false or nothing) instead of touching it.
//
// 8-bit texts are Windows-1252 and become wide texts before the wide entry
// runs; a null text becomes the empty text.
#include <cstdint>
#include <thread>

#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleExports.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/components/CLibShop.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

namespace {

// The parameter numbers of KL_SetParam.
enum eKLPARAM : int {
  KLPARAM_PREMIER = 1001,
  KLPARAM_LANGUE = 1001,
  KLPARAM_NOM_PRODUIT = 1004,
  KLPARAM_LIBSHOP = 1007,
  KLPARAM_CLE_REGISTRE = 1009,
  KLPARAM_PRODUIT_ACCES_NATIF = 1010,
  KLPARAM_VERSION_ACCES_NATIF = 1011,
  KLPARAM_FIN = 1012,
  KLPARAM_VJL_FLUX = 1013,
  KLPARAM_INFORMATION = 1014,
  KLPARAM_EXCEPTION_LE = 1015,
  KLPARAM_MASQUE_CIBLE = 1016,
  KLPARAM_CONTENU_FICHIER = 1017,
  KLPARAM_AJOUTE_COMPOSANT = 1018,
  KLPARAM_OPTION_8 = 1021,
  KLPARAM_VERSION_ACTIVE = 1028,
  KLPARAM_LDAP = 1029,
  KLPARAM_HISTORIQUE = 1030,
  KLPARAM_AJOUTE_COMPOSANT_A = 1036,
  KLPARAM_AJOUTE_COMPOSANT_W = 1037,
  KLPARAM_INFO_LOCALE = 1040,
  KLPARAM_THREAD_PRINCIPAL = 1043,
  KLPARAM_DERNIER = 1043,
};
// Option bit of the global information that parameter 1021 sets.
constexpr u32 kOPTION_8 = 8;

const wchar_t* W(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

}  // namespace

}  // namespace vj

namespace vj::exports {

using vj::gpclMainVM;

VJ_EXPORT std::intptr_t KL_SetParam(int nParametre, std::intptr_t nValeur);
VJ_EXPORT bool KL_Run_Res_W(int nMode, const wchar_t* pszNom, const wchar_t* pszLigne, int* pnCodeSortie);
VJ_EXPORT bool KL_Run_Res(int nMode, const char* pszNom, const char* pszLigne, int* pnCodeSortie);
VJ_EXPORT bool KL_Run_Res_Cmd_W(int nMode, const wchar_t* pszNom, const vj::STLigneCommandeW* pstLigne,
                                int* pnCodeSortie);
VJ_EXPORT bool KL_Run_Res_Cmd(int nMode, const char* pszNom, const vj::STLigneCommandeA* pstLigne, int* pnCodeSortie);
VJ_EXPORT int KL_Run_Service_Cmd(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t);
VJ_EXPORT int KL_Run_Service_Cmd_W(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t);
VJ_EXPORT int KL_Term_Service(std::intptr_t);
VJ_EXPORT void KL_DonneFinInit(void (*pfn)(void*, u32, u32), void* pValeur);
VJ_EXPORT void KL_DonneTKX_W(const wchar_t* pszRepertoire, const wchar_t* pszRepertoireDroit);
VJ_EXPORT void KL_DonneTKX(const char* pszRepertoire, const char* pszRepertoireDroit);
VJ_EXPORT void KL_DonneREP_W(const wchar_t* pszRepertoire);
VJ_EXPORT void KL_DonneREP(const char* pszRepertoire);
VJ_EXPORT bool KL_DonneVJL_W(const wchar_t* pszChemin, i64 nOffset);
VJ_EXPORT bool KL_DonneVJL(const char* pszChemin, i64 nOffset);
VJ_EXPORT bool KL_ListeVJL_W(const vj::CSimpleBuffer* pclListe, const wchar_t* pszChemin);
VJ_EXPORT bool KL_ListeVJL(const vj::CSimpleBuffer* pclListe, const char* pszChemin);
VJ_EXPORT bool KL_CheminDLL_W(const wchar_t* pszRepertoire);
VJ_EXPORT bool KL_CheminDLL(const char* pszRepertoire);
VJ_EXPORT bool KL_ListeDLL_W(const vj::CSimpleBuffer* pclListe, const wchar_t* pszRepertoire);
VJ_EXPORT bool KL_ListeDLL(const vj::CSimpleBuffer* pclListe, const char* pszRepertoire);

std::intptr_t KL_SetParam(int nParametre, std::intptr_t nValeur) {
  if (nParametre < vj::KLPARAM_PREMIER || nParametre > vj::KLPARAM_DERNIER) return 0;
  vj::CMainVM* pcl = gpclMainVM;
  const auto* pszValeur = reinterpret_cast<const wchar_t*>(nValeur);
  switch (nParametre) {
    case vj::KLPARAM_LANGUE:
      vj::CInformationDLL::ms_nLangueInterne = static_cast<int>(nValeur);
      return 0;
    case vj::KLPARAM_NOM_PRODUIT:
      vj::CInformationDLL::ms_pszNomProduit = pszValeur;
      return 0;
    case vj::KLPARAM_LIBSHOP:
      return pcl != nullptr ? reinterpret_cast<std::intptr_t>(pcl->m_pclLibShop) : 0;
    case vj::KLPARAM_CLE_REGISTRE:
      if (pcl == nullptr) return 0;
      pcl->m_strCleRegistre = pszValeur;
      return 1;
    case vj::KLPARAM_PRODUIT_ACCES_NATIF:
      // Kept by the shop for native accesses; refused before it exists.
      if (pcl == nullptr || pcl->m_pclLibShop == nullptr) return 0;
      pcl->SetNomProduitAccesNatif(vj::W(pszValeur));
      return 1;
    case vj::KLPARAM_VERSION_ACCES_NATIF:
      if (pcl == nullptr || pcl->m_pclLibShop == nullptr) return 0;
      pcl->SetVersionProduitAccesNatif(vj::W(pszValeur));
      return 1;
    case vj::KLPARAM_CONTENU_FICHIER:
      if (pcl != nullptr) pcl->LitContenuFichier(reinterpret_cast<vj::CMainVM::STContenuFichier*>(nValeur));
      return 0;
    case vj::KLPARAM_FIN:
      if (pcl == nullptr) return 0;
      pcl->TerminaisonInterne();
      pcl->TermLibshop(true);
      return 1;
    case vj::KLPARAM_VJL_FLUX:
      return pcl != nullptr && pcl->bDonneVJLNET(reinterpret_cast<vj::IXStream*>(nValeur)) ? 1 : 0;
    case vj::KLPARAM_INFORMATION:
      return static_cast<std::intptr_t>(vj::CMainVM::s_dwGetInformation(static_cast<int>(nValeur)));
    case vj::KLPARAM_EXCEPTION_LE:
      vj::CVM::ms_bTraiteExceptionLE = static_cast<u8>(nValeur) != 0;
      return 1;
    case vj::KLPARAM_MASQUE_CIBLE:
      if (pcl == nullptr) return 0;
      pcl->m_nMasqueCible = static_cast<u32>(nValeur);
      return 1;
    case vj::KLPARAM_OPTION_8:
      if (nValeur == 1) vj::CInformationDLL::ms_dwOptions |= vj::kOPTION_8;
      return 1;
    case vj::KLPARAM_VERSION_ACTIVE:
      if (static_cast<u32>(nValeur) > vj::CInformationDLL::ms_dwVersionActive) {
        vj::CMainVM::ModifieVersionActive(static_cast<u32>(nValeur));
      }
      return 1;
    case vj::KLPARAM_LDAP:
      if (pcl == nullptr) return 0;
      pcl->m_strInfoLDAP = pszValeur;
      return 1;
    case vj::KLPARAM_HISTORIQUE:
      if (pcl == nullptr) return 0;
      pcl->m_bHistoriqueConnexion = nValeur != 0;
      return 1;
    case vj::KLPARAM_INFO_LOCALE:
      return reinterpret_cast<std::intptr_t>(vj::CInformationDLL::ms_piInfoLocale);
    case vj::KLPARAM_THREAD_PRINCIPAL:
      if (pcl == nullptr) return 0;
      pcl->bInitMainThread();
      if (vj::CThread* pclThread = pcl->pclGetThreadPrincipal()) pclThread->SetThreadSystemeCourant();
      return 1;
    case vj::KLPARAM_AJOUTE_COMPOSANT:
    case vj::KLPARAM_AJOUTE_COMPOSANT_W:
      if (pcl == nullptr) return 0;
      return pcl->bAjouteComposant(reinterpret_cast<const vj::CContexteExecution::STAjouteComposant*>(nValeur)) ? 1
                                                                                                                 : 0;
    case vj::KLPARAM_AJOUTE_COMPOSANT_A: {
      const auto* pst = reinterpret_cast<const vj::CContexteExecution::STAjouteComposantA*>(nValeur);
      if (pcl == nullptr || pst == nullptr) return 0;
      // The 8-bit texts are Windows-1252.
      const vj::CTString sNom(pst->pszNom != nullptr ? pst->pszNom : ""),
          sFichier(pst->pszFichier != nullptr ? pst->pszFichier : ""),
          sVersion(pst->pszVersion != nullptr ? pst->pszVersion : "");
      vj::CContexteExecution::STAjouteComposant st;
      st.pszNom = sNom.pszGet();
      st.pszFichier = sFichier.pszGet();
      st.pszVersion = sVersion.pszGet();
      st.nModeChargement = pst->nModeChargement;
      st.nOptions = pst->nOptions;
      return pcl->bAjouteComposant(&st) ? 1 : 0;
    }
    default:
      // Every other number has no effect.
      return 0;
  }
}

namespace {

bool bLance(const wchar_t* pszNom, vj::CLigneCommande* pclLigne, int* pnCodeSortie) {
  if (gpclMainVM == nullptr) {
    if (pclLigne != nullptr) pclLigne->Release();
    return false;
  }
  const bool b = gpclMainVM->bMainRunExec(vj::W(pszNom), pclLigne, vj::CMainVM::kMODE_EXECUTABLE, pnCodeSortie);
  if (pclLigne != nullptr) pclLigne->Release();
  return b;
}

}  // namespace

bool KL_Run_Res_W(int, const wchar_t* pszNom, const wchar_t* pszLigne, int* pnCodeSortie) {
  return bLance(pszNom, vj::CLigneCommande::s_pclCreeLigneCommande(vj::W(pszLigne)), pnCodeSortie);
}

bool KL_Run_Res(int nMode, const char* pszNom, const char* pszLigne, int* pnCodeSortie) {
  const vj::CTString strNom(pszNom != nullptr ? pszNom : ""), strLigne(pszLigne != nullptr ? pszLigne : "");
  return KL_Run_Res_W(nMode, strNom.pszGet(), strLigne.pszGet(), pnCodeSortie);
}

bool KL_Run_Res_Cmd_W(int, const wchar_t* pszNom, const vj::STLigneCommandeW* pstLigne, int* pnCodeSortie) {
  vj::CLigneCommande* pcl = pstLigne != nullptr ? vj::CLigneCommande::s_pclCreeLigneCommande(*pstLigne)
                                                : vj::CLigneCommande::s_pclCreeLigneCommande(L"");
  return bLance(pszNom, pcl, pnCodeSortie);
}

bool KL_Run_Res_Cmd(int, const char* pszNom, const vj::STLigneCommandeA* pstLigne, int* pnCodeSortie) {
  const vj::CTString strNom(pszNom != nullptr ? pszNom : "");
  vj::CLigneCommande* pcl = pstLigne != nullptr ? vj::CLigneCommande::s_pclCreeLigneCommande(*pstLigne)
                                                : vj::CLigneCommande::s_pclCreeLigneCommande(L"");
  return bLance(strNom.pszGet(), pcl, pnCodeSortie);
}

// No service mode exists in this library.
int KL_Run_Service_Cmd(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t) { return 0; }
int KL_Run_Service_Cmd_W(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t) { return 0; }
int KL_Term_Service(std::intptr_t) { return 0; }

void KL_DonneFinInit(void (*pfn)(void*, u32, u32), void* pValeur) {
  if (gpclMainVM == nullptr) return;
  gpclMainVM->SetCallbackFinInit(pfn, pValeur);
}

void KL_DonneTKX_W(const wchar_t* pszRepertoire, const wchar_t* pszRepertoireDroit) {
  if (gpclMainVM != nullptr) gpclMainVM->SetRepertoireTKX(vj::W(pszRepertoire), vj::W(pszRepertoireDroit));
}

void KL_DonneTKX(const char* pszRepertoire, const char* pszRepertoireDroit) {
  const vj::CTString s1(pszRepertoire != nullptr ? pszRepertoire : ""),
      s2(pszRepertoireDroit != nullptr ? pszRepertoireDroit : "");
  KL_DonneTKX_W(s1.pszGet(), s2.pszGet());
}

void KL_DonneREP_W(const wchar_t* pszRepertoire) {
  if (gpclMainVM != nullptr) gpclMainVM->SetRepFichier(vj::W(pszRepertoire));
}

void KL_DonneREP(const char* pszRepertoire) {
  const vj::CTString s(pszRepertoire != nullptr ? pszRepertoire : "");
  KL_DonneREP_W(s.pszGet());
}

bool KL_DonneVJL_W(const wchar_t* pszChemin, i64 nOffset) {
  return gpclMainVM != nullptr && gpclMainVM->_bDonneVJL(vj::W(pszChemin), nOffset, false);
}

bool KL_DonneVJL(const char* pszChemin, i64 nOffset) {
  const vj::CTString s(pszChemin != nullptr ? pszChemin : "");
  return KL_DonneVJL_W(s.pszGet(), nOffset);
}

bool KL_ListeVJL_W(const vj::CSimpleBuffer* pclListe, const wchar_t* pszChemin) {
  if (gpclMainVM == nullptr) return false;
  if (pclListe == nullptr || pclListe->nGetSize() == 0) return true;  // an empty list hands nothing over
  return gpclMainVM->bInitVJL(pclListe->pGetData(), static_cast<std::size_t>(pclListe->nGetSize()), pszChemin);
}

bool KL_ListeVJL(const vj::CSimpleBuffer* pclListe, const char* pszChemin) {
  const vj::CTString s(pszChemin != nullptr ? pszChemin : "");
  return KL_ListeVJL_W(pclListe, s.pszGet());
}

bool KL_CheminDLL_W(const wchar_t* pszRepertoire) {
  return gpclMainVM != nullptr && gpclMainVM->bInitDLL(vj::W(pszRepertoire), nullptr, 0);
}

bool KL_CheminDLL(const char* pszRepertoire) {
  const vj::CTString s(pszRepertoire != nullptr ? pszRepertoire : "");
  return KL_CheminDLL_W(s.pszGet());
}

bool KL_ListeDLL_W(const vj::CSimpleBuffer* pclListe, const wchar_t* pszRepertoire) {
  if (gpclMainVM == nullptr) return false;
  return gpclMainVM->bInitDLL(vj::W(pszRepertoire), pclListe != nullptr ? pclListe->pGetData() : nullptr,
                              pclListe != nullptr ? static_cast<std::size_t>(pclListe->nGetSize()) : 0);
}

bool KL_ListeDLL(const vj::CSimpleBuffer* pclListe, const char* pszRepertoire) {
  const vj::CTString s(pszRepertoire != nullptr ? pszRepertoire : "");
  return KL_ListeDLL_W(pclListe, s.pszGet());
}

}  // namespace vj::exports

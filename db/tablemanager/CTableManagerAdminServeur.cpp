// The administration of database servers through the table manager: users
// and groups, connected users, server information, database lists and bans,
// the station name, and the resynchronisation of server descriptions.
// Every server operation finds the server connection by name, tests the
// server's functions, sends one request and raises the error a refusal
// carries, naming the connection's database.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/context/CVariablesQB.h"
#include "db/manager/CHCrypto.h"
#include "util/crypto/EffaceSecret.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "include/ILibShop.h"
#include "include/INADriver.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinString.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// Numbers of the errors raised here.
constexpr unsigned int kTMAD_ERREUR_OPTIONS = 72302;
constexpr unsigned int kTMAD_ERREUR_PAS_SERVEUR = 73225;
constexpr unsigned int kTMAD_ERREUR_NOM = 73247;
constexpr unsigned int kTMAD_ERREUR_VERSION_PILOTE = 72337;
// Functions of the server.
constexpr u32 kTMAD_FONC_UTILISATEUR_EX = 44;
constexpr u32 kTMAD_FONC_BASES_EX = 45;
constexpr u32 kTMAD_FONC_POSTE = 75;
constexpr u32 kTMAD_FONC_CONNECTES2 = 77;
constexpr u32 kTMAD_FONC_UTILISATEUR_EX2 = 110;
constexpr u32 kTMAD_FONC_GROUPE_EX = 114;
// The longest user or group name.
constexpr std::size_t kTMAD_NOM_MAX = 50;
constexpr std::size_t kTMAD_TEXTE_COURT = 8;
// Server information options the server does not take.
constexpr unsigned int kTMAD_INFO_INTERDITES = 0x7FFFE000u;
// The oldest driver version that lists its databases.
constexpr int kTMAD_VERSION_PILOTE_BASES = 18;

// The user record's fields (CVariablesQB.h).
constexpr int kTMAD_NOM = 0;          // 53
constexpr int kTMAD_MOT_DE_PASSE = 1;  // 54
constexpr int kTMAD_BINAIRE = 5;      // 59
// Texts 55, 56, 57, 58, 60 as the requests send them.
constexpr int kTMAD_TEXTES[5] = {2, 3, 4, 6, 7};

// The status of an information or list request: true for success, false
// when the server found nothing; a refusal raised.
bool TMAD_xbTrouve(u32 dwStatut, CXError& cl, const CNAQBConnection* pclCnx) {
  if (dwStatut == CQBClient::kSTATUT_ERREUR || dwStatut == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(cl, pclCnx);
  return dwStatut == CQBClient::kSTATUT_SUCCES;
}

stUTILISATEUR& TMAD_xUtilisateur(CContext* pclContexte) {
  if (pclContexte == nullptr) xThrowError(32, 192, kQB_ERREUR_GPF);
  return pclContexte->stGetUtilisateur();
}

stGROUPE& TMAD_xGroupe(CContext* pclContexte) {
  if (pclContexte == nullptr) xThrowError(32, 193, kQB_ERREUR_GPF);
  return pclContexte->stGetGroupe();
}

std::size_t TMAD_nLongueur(const CXYString<wchar_t>& s) { return static_cast<std::size_t>(s.nGetLongueur()); }

// The binary value's bytes as the variable holds them.
void TMAD_Binaire(const CXYString<wchar_t>& s, CVJBuffer* pcl) {
  pcl->SetSize(0);
  if (s.dwGetTailleOctets() != 0) pcl->Set(s.pszGet(), s.dwGetTailleOctets());
}

void TMAD_SetBinaire(CXYString<wchar_t>* ps, const std::vector<u8>& tab) {
  std::vector<wchar_t> tabCar((tab.size() + sizeof(wchar_t) - 1) / sizeof(wchar_t), 0);
  if (!tab.empty()) std::memcpy(tabCar.data(), tab.data(), tab.size());
  ps->Vide();
  if (!tabCar.empty()) ps->nAffecteConversion(tabCar.data(), static_cast<int>(tabCar.size()));
}

void TMAD_SetTexte(CXYString<wchar_t>* ps, const std::wstring& s) {
  ps->Vide();
  if (!s.empty()) ps->nAffecteConversion(s.c_str(), static_cast<int>(s.size()));
}

// The short text of the user record (8 characters of 8 bits, packed).
u64 TMAD_llTexteCourt(const std::wstring& s) {
  u64 ll = 0;
  for (std::size_t i = 0; i < s.size() && i < kTMAD_TEXTE_COURT; ++i) {
    const auto c = static_cast<u32>(s[i]);
    ll |= static_cast<u64>(c <= 0xFF ? c : '?') << (8 * i);
  }
  return ll;
}

// Clears a request body that carried a password or its digest before the
// body is freed, on every road out: its block would keep them in clear.
struct TMAD_CEffaceCorps {
  const CVJBuffer& cl;
  ~TMAD_CEffaceCorps() {
    if (cl.pGetBuffer() != nullptr) EffaceSecret(cl.pGetBuffer(), cl.dwGetCapacity());
  }
};

// The request form of a user as the context's record holds it.
void TMAD_Utilisateur(const stUTILISATEUR& stU, bool bHash, CQBClient::STUtilisateurCS* pst) {
  pst->pszNom = stU.tabTexte[kTMAD_NOM].pszGet();
  for (int i = 0; i < 5; ++i) pst->tabTextes[i] = stU.tabTexte[kTMAD_TEXTES[i]].pszGet();
  if (bHash) CHCrypto::ComputeLoginDigest(stU.tabTexte[kTMAD_MOT_DE_PASSE].pszGet(), &pst->clHash);
  TMAD_Binaire(stU.tabTexte[kTMAD_BINAIRE], &pst->clBinaire);
  pst->wFlags = static_cast<u16>((stU.tabNombre[0] != 0 ? 1 : 0) | (stU.tabNombre[1] != 0 ? 2 : 0));
  pst->nNombre = stU.tabNombre[2];
  pst->pszEtendu = stU.sTexte10.pszGet();
}

// The form a user's request takes: 2 when its last text is not empty, the
// only form that carries it (the server must take that form: refused at
// nPoint otherwise, nothing sent), 1 when the server takes the extended
// one, else 0.
int TMAD_xnFormeUtilisateur(const stUTILISATEUR& stU, const CQBClient* pclClient, const CNAQBConnection* pclCnx,
                            unsigned int nPoint) {
  if (TMAD_nLongueur(stU.sTexte10) != 0) {
    tmserveur::xExige(pclCnx, kTMAD_FONC_UTILISATEUR_EX2, nPoint);
    return 2;
  }
  return pclClient->vbIsFoncSupported(kTMAD_FONC_UTILISATEUR_EX) ? 1 : 0;
}

// The file name of a library of the shop, empty when unknown.
std::wstring TMAD_sNomLibrairie(int nDll) {
  ILibShop* pi = CInformationDLL::ms_piLibShop;
  wchar_t sz[262] = {};
  _CXErrorModule7 cl;
  if (pi == nullptr || !pi->bGetNomDLL(nDll, sz, &cl)) return std::wstring();
  sz[261] = 0;
  const wchar_t* pszFin = std::wcsrchr(sz, L'/');
  return pszFin != nullptr ? pszFin + 1 : sz;
}

}  // namespace

int CTableManager::__xCheckUserGroupName(const wchar_t* pszNom) {
  const std::size_t n = pszNom != nullptr ? std::wcslen(pszNom) : 0;
  if (n == 0 || n > kTMAD_NOM_MAX) xThrowError(kTM_SOURCE, 126, kTMAD_ERREUR_NOM);
  return static_cast<int>(n) - 1;
}

void CTableManager::xHAjouteUtilisateur(const wchar_t* pszConnexion) {
  const stUTILISATEUR& stU = TMAD_xUtilisateur(m_pclContext);
  __xCheckUserGroupName(stU.tabTexte[kTMAD_NOM].pszGet());
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 190);
  const int nForme = TMAD_xnFormeUtilisateur(stU, pclClient, pclCnx, 88);
  CQBClient::STUtilisateurCS st;
  const TMAD_CEffaceCorps clEfface{st.clHash};
  TMAD_Utilisateur(stU, true, &st);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwAjouteUtilisateur(nForme, st, &clErreur), clErreur, pclCnx);
}

void CTableManager::xHModifieUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) {
  const stUTILISATEUR& stU = TMAD_xUtilisateur(m_pclContext);
  __xCheckUserGroupName(stU.tabTexte[kTMAD_NOM].pszGet());
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 190);
  const int nForme = TMAD_xnFormeUtilisateur(stU, pclClient, pclCnx, 89);
  // The password is sent only when the program wrote it: else an empty hash.
  CQBClient::STUtilisateurCS st;
  const TMAD_CEffaceCorps clEfface{st.clHash};
  TMAD_Utilisateur(stU, stU.byVariable54Ecrite != 0, &st);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwModifieUtilisateur(nForme, pszUtilisateur, st, &clErreur), clErreur, pclCnx);
}

void CTableManager::xSupprimeUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(tmserveur::xpclClient(pclCnx, 190)->dwSupprimeUtilisateur(pszUtilisateur, &clErreur), clErreur, pclCnx);
}

bool CTableManager::xbHInfoUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) {
  stUTILISATEUR& stU = TMAD_xUtilisateur(m_pclContext);
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 190);
  const bool bEx2 = pclClient->vbIsFoncSupported(kTMAD_FONC_UTILISATEUR_EX2);
  const bool bEx = pclClient->vbIsFoncSupported(kTMAD_FONC_UTILISATEUR_EX);
  const int nForme = bEx2 ? 2 : bEx ? 1 : 0;
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  if (!TMAD_xbTrouve(pclClient->dwInfoUtilisateur(nForme, pszUtilisateur, &clReponse, &clErreur), clErreur, pclCnx))
    return false;
  CQBClient::STInfoUtilisateurCS st;
  if (!CQBClient::s_bLitInfoUtilisateur(pclClient->vbIsFoncSupported(IFoncSupported::kFONC_UNICODE), nForme,
                                        clReponse.pGetBuffer(), clReponse.dwGetSize(), &st))
    xThrowError(kTM_SOURCE, 194, kQB_ERREUR_GPF);
  stU.tabTexte[kTMAD_NOM].Vide();
  if (pszUtilisateur != nullptr) stU.tabTexte[kTMAD_NOM].nAffecteConversion(pszUtilisateur, -1);
  // The reply's texts are 55, 56, 57, then 58 and 60.
  for (int i = 0; i < 5; ++i) TMAD_SetTexte(&stU.tabTexte[kTMAD_TEXTES[i]], st.tabTextes[i]);
  TMAD_SetBinaire(&stU.tabTexte[kTMAD_BINAIRE], st.tabBinaire);
  stU.byVariable54Ecrite = 0;
  if (nForme >= 1) {
    stU.tabNombre[0] = (st.wFlags & 1) != 0 ? 1 : 0;
    stU.tabNombre[1] = (st.wFlags & 2) != 0 ? 1 : 0;
    stU.tabNombre[2] = st.nNombre;
    stU.llNombre = TMAD_llTexteCourt(st.sCourt);
    TMAD_SetTexte(&stU.sTexte9, st.sTexte69);
  } else {
    stU.tabNombre[0] = 1;
    stU.tabNombre[1] = 0;
    stU.tabNombre[2] = 0;
    stU.llNombre = 0;
    stU.sTexte9.Vide();
  }
  if (nForme >= 2) {
    TMAD_SetTexte(&stU.sTexte10, st.sEtendu);
  } else {
    stU.sTexte10.Vide();
  }
  return true;
}

void CTableManager::xHListeUtilisateur(wchar_t** ppszSortie, const wchar_t* pszConnexion) {
  *ppszSortie = nullptr;
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 190);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  if (TMAD_xbTrouve(pclClient->dwListeUtilisateur(&clReponse, &clErreur), clErreur, pclCnx))
    *ppszSortie = tmserveur::xpszTexte(pclCnx, clReponse, 191);
}

void CTableManager::xHListeUtilisateurConnecte(const wchar_t* pszTableOuConnexion, const wchar_t* pszBase,
                                               const wchar_t* pszTable, unsigned int nOptions,
                                               wchar_t** ppszSortie) {
  *ppszSortie = nullptr;
  CNAQBConnection* pclCnx = nullptr;
  std::wstring sBase = pszBase != nullptr ? pszBase : L"";
  std::wstring sTable = pszTable != nullptr ? pszTable : L"";
  bool bTable = false;
  if (pszTableOuConnexion != nullptr && *pszTableOuConnexion != 0 && bTableNameExists(pszTableOuConnexion, 1)) {
    bTable = true;
    pclCnx = xpclGetQBServer(pszTableOuConnexion, true);
    if (pclCnx == nullptr) xThrowError(kTM_SOURCE, 130, kTMAD_ERREUR_PAS_SERVEUR);
    const CNAQBConnectionDescription* pclDesc = pclCnx->pclGetDescription();
    sBase = pclDesc->pszGetConnectionDefaultDataBase() != nullptr ? pclDesc->pszGetConnectionDefaultDataBase() : L"";
    xGetPhysicalNameCS(pszTableOuConnexion, &sTable);
  } else {
    pclCnx = xpclGetConnectionCS(pszTableOuConnexion);
  }
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 190);
  const bool bAvecOptions = pclClient->vbIsFoncSupported(kTMAD_FONC_CONNECTES2);
  if (!bAvecOptions && nOptions != 0)
    xThrowError(kTM_SOURCE, bTable ? 163 : 164, tmserveur::kERREUR_FONCTION, tmserveur::pszBase(pclCnx));
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  if (TMAD_xbTrouve(pclClient->dwListeUtilisateurConnecte(sBase.c_str(), sTable.c_str(), nOptions, bAvecOptions,
                                                          &clReponse, &clErreur),
                    clErreur, pclCnx))
    *ppszSortie = tmserveur::xpszTexte(pclCnx, clReponse, 191);
}

void CTableManager::xHAjouteGroupe(const wchar_t* pszConnexion) {
  const stGROUPE& stG = TMAD_xGroupe(m_pclContext);
  __xCheckUserGroupName(stG.tabTexte[0].pszGet());
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 190);
  const bool bEx = TMAD_nLongueur(stG.tabTexte[3]) != 0;
  if (bEx) tmserveur::xExige(pclCnx, kTMAD_FONC_GROUPE_EX, 192);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwAjouteGroupe(bEx, stG.tabTexte[0].pszGet(), stG.tabTexte[1].pszGet(),
                                          stG.tabTexte[2].pszGet(), stG.tabTexte[3].pszGet(), &clErreur),
                clErreur, pclCnx);
}

void CTableManager::xHModifieGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) {
  const stGROUPE& stG = TMAD_xGroupe(m_pclContext);
  __xCheckUserGroupName(stG.tabTexte[0].pszGet());
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 190);
  const bool bEx = TMAD_nLongueur(stG.tabTexte[3]) != 0;
  if (bEx) tmserveur::xExige(pclCnx, kTMAD_FONC_GROUPE_EX, 193);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwModifieGroupe(bEx, pszGroupe, stG.tabTexte[0].pszGet(), stG.tabTexte[1].pszGet(),
                                           stG.tabTexte[2].pszGet(), stG.tabTexte[3].pszGet(), &clErreur),
                clErreur, pclCnx);
}

void CTableManager::xHSupprimeGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(tmserveur::xpclClient(pclCnx, 190)->dwSupprimeGroupe(1, pszGroupe, &clErreur), clErreur, pclCnx);
}

bool CTableManager::xbHInfoGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) {
  stGROUPE& stG = TMAD_xGroupe(m_pclContext);
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 190);
  const bool bEx = pclClient->vbIsFoncSupported(kTMAD_FONC_GROUPE_EX);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  if (!TMAD_xbTrouve(pclClient->dwInfoGroupe(bEx, pszGroupe, &clReponse, &clErreur), clErreur, pclCnx)) return false;
  std::wstring tab[3];
  if (!CQBClient::s_bLitInfoGroupe(pclClient->vbIsFoncSupported(IFoncSupported::kFONC_UNICODE), bEx,
                                   clReponse.pGetBuffer(), clReponse.dwGetSize(), tab))
    xThrowError(kTM_SOURCE, 195, kQB_ERREUR_GPF);
  stG.tabTexte[0].Vide();
  if (pszGroupe != nullptr) stG.tabTexte[0].nAffecteConversion(pszGroupe, -1);
  for (int i = 0; i < 3; ++i) TMAD_SetTexte(&stG.tabTexte[i + 1], tab[i]);
  return true;
}

void CTableManager::xHListeGroupe(wchar_t** ppszSortie, const wchar_t* pszConnexion) {
  *ppszSortie = nullptr;
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 190);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  if (TMAD_xbTrouve(pclClient->dwListeGroupe(&clReponse, &clErreur), clErreur, pclCnx))
    *ppszSortie = tmserveur::xpszTexte(pclCnx, clReponse, 191);
}

void CTableManager::xHInfoServeur(const wchar_t* pszConnexion, unsigned int nOptions, wchar_t** ppszSortie) {
  if ((nOptions & kTMAD_INFO_INTERDITES) != 0) xThrowError(4, 105, kTMAD_ERREUR_OPTIONS);
  *ppszSortie = nullptr;
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 190);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  if (TMAD_xbTrouve(pclClient->dwHInfoServeur(nOptions, &clReponse, &clErreur), clErreur, pclCnx))
    *ppszSortie = tmserveur::xpszTexte(pclCnx, clReponse, 191);
}

void CTableManager::xHListeBaseDeDonnees(wchar_t** ppszSortie, const wchar_t* pszConnexion, unsigned int nOptions) {
  *ppszSortie = nullptr;
  if (nOptions != kBASES_LISTE && nOptions != kBASES_LISTE_EX) xThrowError(4, 80, kTMAD_ERREUR_OPTIONS);
  CNAQBConnectionDescription* pclDesc = xpclGetNewConnexionDescription(pszConnexion, 1);
  // One taken from the analysis for this list goes with it.
  const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
  switch (pclDesc->eGetProvider()) {
    case CNAQBConnectionDescription::kPROVIDER_SERVEUR:
      __xHListeBaseDeDonneesCS(ppszSortie, pszConnexion, nOptions);
      break;
    case CNAQBConnectionDescription::kPROVIDER_LOCAL:
      xThrowError(kTM_SOURCE, 187, kTMAD_ERREUR_PAS_SERVEUR);
    default:
      __xHListeBaseDeDonneesNA(ppszSortie, pclDesc, nOptions);
      break;
  }
}

void CTableManager::__xHListeBaseDeDonneesCS(wchar_t** ppszSortie, const wchar_t* pszConnexion,
                                             unsigned int nOptions) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 190);
  const bool bEx = nOptions == kBASES_LISTE_EX;
  if (bEx) tmserveur::xExige(pclCnx, kTMAD_FONC_BASES_EX, 125);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  if (TMAD_xbTrouve(pclClient->dwDataBaseList(bEx, nOptions, &clReponse, &clErreur), clErreur, pclCnx))
    *ppszSortie = tmserveur::xpszTexte(pclCnx, clReponse, 191);
}

void CTableManager::__xHListeBaseDeDonneesNA(wchar_t** ppszSortie, CNAQBConnectionDescription* pclDesc,
                                             unsigned int nOptions) {
  const int nDll = CHashNativeDriver::nGetNumNativeDll(pclDesc->eGetProvider());
  if (nDll < 0 || gpclQBManager == nullptr) xThrowError(kTM_SOURCE, 186, kQB_ERREUR_GPF);
  const CHashNativeDriver::CEmprunt clPilote(gpclQBManager->clGetDrivers(), nDll);
  INADriver* piDriver = clPilote.piGet();
  if (piDriver->nGetVersion() < kTMAD_VERSION_PILOTE_BASES) {
    const std::wstring sLib = TMAD_sNomLibrairie(nDll);
    xThrowError(kTM_SOURCE, 186, kTMAD_ERREUR_VERSION_PILOTE, sLib.c_str(), L"vj210qb.dylib");
  }
  STNAValeur stValeur;
  if (!piDriver->bGetDataBaseList(&stValeur, pclDesc, nOptions == kBASES_LISTE_EX ? 1u : 0u))
    CHashNativeDriver::s_xThrowDriverError(piDriver, kTM_SOURCE, 188);
  const std::wstring s = s_sNativeText(stValeur);
  if (s.empty()) return;
  auto* p = new wchar_t[s.size() + 1];
  std::wmemcpy(p, s.c_str(), s.size() + 1);
  *ppszSortie = p;
}

void CTableManager::xHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) {
  _xHInterditAccesBaseDeDonnees(pszConnexion, pszBase, true);
}

void CTableManager::xFinHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) {
  _xHInterditAccesBaseDeDonnees(pszConnexion, pszBase, false);
}

void CTableManager::_xHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase,
                                                  bool bInterdit) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  if (pszBase == nullptr) pszBase = pclCnx->pclGetDescription()->pszGetConnectionDefaultDataBase();
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(tmserveur::xpclClient(pclCnx, 190)->dwDenyDataBaseAccess(pszBase, bInterdit ? 1 : 0, &clErreur), clErreur,
                pclCnx);
}

void CTableManager::HPosteCS(const wchar_t* pszPoste) {
  try {
    const CSection cs(this);
    std::vector<const CQBClient*> tabTraites;
    for (CNAQBConnection* pcl : __tabConnections()) {
      CQBClient* pclClient = pcl->bServeur() ? pcl->pclGetClient() : nullptr;
      if (pclClient == nullptr || !pclClient->vbIsFoncSupported(kTMAD_FONC_POSTE)) continue;
      bool bVu = false;
      for (const CQBClient* p : tabTraites) bVu = bVu || p == pclClient;
      if (bVu) continue;
      // The status is not read: a refusal changes nothing here.
      _CXErrorModule7 clErreur;
      pclClient->dwSetHPoste(m_nIdContexte, pszPoste, &clErreur);
      tabTraites.push_back(pclClient);
    }
  } catch (...) {
    // The station name is told when it can be; it never fails the caller.
  }
}

bool CTableManager::xbSynchronizeDescriptionCS(const wchar_t* pszNom) {
  // The engine manager calls this from another context's thread.
  const CSection cs(this);
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
    auto* pclCS = dynamic_cast<CDataAccessQBClient*>(pcl);
    if (pclCS == nullptr || pszNom == nullptr || pcl->pszGetName() == nullptr) continue;
    // Case and accents ignored.
    if (QBMISC_sNomCompare(pcl->pszGetName()) != QBMISC_sNomCompare(pszNom)) continue;
    if (!pclCS->vbSynchronizeDescription()) return false;
  }
  return true;
}

}  // namespace vj

// The tables of database servers opened, created when missing and closed
// by lists: one request per server connection for any number of tables,
// when the server offers it; and the closing of the server accesses on one
// physical name.
#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CListesFichiersCS.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

constexpr unsigned int kCTXL_SOURCE = 24;
// The message put in front of the error of a file a server failed.
constexpr unsigned int kCTXL_MESSAGE_ECHEC_FICHIER = 3496;
// Names compared ignoring case and accents.
constexpr unsigned int kCTXL_COMPARAISON = 3;

CQBClient* CtxL_pclClient(const CNAQBConnection* pcl) { return pcl != nullptr ? pcl->pclGetClient() : nullptr; }

const wchar_t* CtxL_pszBase(const CNAQBConnection* pcl) {
  const CNAQBConnectionDescription* pclDesc = pcl != nullptr ? pcl->pclGetDescription() : nullptr;
  return pclDesc != nullptr ? pclDesc->pszGetConnectionDataBase() : L"";
}

// A reply that is no reply (a transport failure or damaged bytes).
[[noreturn]] void CtxL_xReponseInvalide(unsigned int nPoint) { xThrowError(kCTXL_SOURCE, nPoint, kQB_ERREUR_GPF); }

// The server's refusal of a whole request (or no reply): its error, with
// the connection's database.
void CtxL_xSiRefus(u32 nStatus, CXError* pclServeur, const CNAQBConnection* pclConnexion) {
  if (nStatus != CQBClient::kSTATUT_ERREUR && nStatus != CQBClient::kSTATUT_AUCUNE_REPONSE) return;
  pclServeur->AddInfo(CXError::EIT_INFOSERVEUR, CtxL_pszBase(pclConnexion));
  throw *pclServeur;
}

// The identifier of a table on a server: its server, database and
// physical name (which starts with "./").
std::wstring CtxL_sIdTable(const CNAQBConnection* pclConnexion, const wchar_t* pszNom) {
  return CDataAccessQBClient::s_sIdTableCS(pclConnexion, CtxL_pszBase(pclConnexion), pszNom);
}

std::wstring CtxL_sIdTable(const CNAQBConnection* pclConnexion, const CDataAccess* pclAcces) {
  const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
  const wchar_t* psz = pclDesc != nullptr ? pclDesc->pszGetPhysicalName() : nullptr;
  return CtxL_sIdTable(pclConnexion, psz != nullptr && *psz != 0 ? psz : pclAcces->pszGetName());
}

// One request per connection, in the order of their first entries.
struct STCtxLRequete {
  CNAQBConnection* pclConnexion = nullptr;
  std::unique_ptr<CCorpsClientServeur> pclCorps;
  CVJBuffer clPaires;                              // the close list's pairs
  std::vector<CDataAccessQBClient*> tabAcces;      // the close list's accesses
};

class CCtxLRequetes {
 public:
  STCtxLRequete& stDe(CNAQBConnection* pcl) {
    const auto it = m_map.find(pcl);
    if (it != m_map.end()) return m_tab[it->second];
    m_map.emplace(pcl, m_tab.size());
    STCtxLRequete& st = m_tab.emplace_back();
    st.pclConnexion = pcl;
    st.pclCorps = std::make_unique<CCorpsClientServeur>();
    st.pclCorps->InitSerialisation();
    return st;
  }
  std::deque<STCtxLRequete>& tab() { return m_tab; }

 private:
  std::unordered_map<CNAQBConnection*, std::size_t> m_map;
  std::deque<STCtxLRequete> m_tab;  // its entries never move
};

}  // namespace

u32 CContext::dwModeListeCS(int eAcces) { return CListesFichiersCS::dwModeListe(eAcces); }

bool CContext::__bOpenCloseCSList(CNAQBConnection* pclConnexion, const wchar_t* pszNom) {
  const CQBClient* pclClient = CtxL_pclClient(pclConnexion);
  if (pclClient == nullptr || !pclClient->vbIsFoncSupported(CListesFichiersCS::kFONCTION_LISTES)) return false;
  const CDataAccess* pcl = pszNom == nullptr || *pszNom == 0 ? m_clTableManager.pclGetLastUsedDataAccess()
                                                             : m_clTableManager.pclGetUserDataAccessIfOpened(pszNom);
  return pcl == nullptr || pcl->eGetAccessType() == CDataAccessQBClient::kTYPE;
}

void CContext::__xHCreationSiInexistantHouvreCSList(bool bOuvertureSeule, const STEntreeFichier* pListe, u32 n,
                                                    u32 nOptions, const wchar_t* pszPassword, int eAcces,
                                                    std::wstring* psNomEchec) {
  CCtxLRequetes clRequetes;
  std::vector<CDataAccessQBClient*> tabAcces;
  std::vector<CDataAccessQBClient*> tabOuverts;
  try {
    for (u32 i = 0; i < n; ++i) {
      const STEntreeFichier& st = pListe[i];
      if (st.pclServer == nullptr) continue;
      // A connection not open yet opens.
      CNAQBConnection* pclConnexion =
          st.pclServer->bEstOuverte() ? st.pclServer : m_clTableManager.xpclGetQBServer(st.pszDescription, true);
      if (!__bOpenCloseCSList(pclConnexion, st.pszDescription)) continue;
      auto* pcl = dynamic_cast<CDataAccessQBClient*>(xpclGetUserDataAccess(
          st.pszDescription, eOPENTIME_SANS_OUVERTURE, 0, pszPassword, 0, CTableManager::kFLAG_SANS_SERVEUR, true));
      if (pcl == nullptr) continue;
      tabAcces.push_back(pcl);
      STCtxLRequete& stR = clRequetes.stDe(pclConnexion);
      if (bOuvertureSeule) {
        pcl->HOuvreListStart(stR.pclCorps.get(), pszPassword);
      } else {
        pcl->HCreationSiInexistantListStart(stR.pclCorps.get(), pszPassword, (nOptions & 0x8) == 0);
      }
    }
    const u32 dwMode = dwModeListeCS(eAcces);
    for (STCtxLRequete& stR : clRequetes.tab()) {
      CQBClient* pclClient = CtxL_pclClient(stR.pclConnexion);
      (void)stR.pclCorps->bTermineSerialisation();
      CVJBuffer clReponse;
      _CXErrorModule7 clServeur;
      const u32 nStatus =
          pclClient->dwHCreationSiInnexistantHOuvreList(m_nNumero, dwMode, nOptions, bOuvertureSeule, pszPassword,
                                                        stR.pclCorps->clGetCorps(), &clReponse, &clServeur);
      CtxL_xSiRefus(nStatus, &clServeur, stR.pclConnexion);
      std::vector<CListesFichiersCS::STPartie> tabParties;
      if (!CListesFichiersCS::bLitParties(clReponse, &tabParties)) CtxL_xReponseInvalide(12);
      CVJBuffer clPartie;
      for (const CListesFichiersCS::STPartie& stP : tabParties) {
        CListesFichiersCS::LitPartie(clReponse, stP, &clPartie);
        u32 nId = 0;
        bool bEchec = false;
        _CXErrorModule7 clErreur;
        if (!CListesFichiersCS::bLitEnteteOuverture(&clPartie, &nId, &bEchec, &clErreur)) CtxL_xReponseInvalide(13);
        CDataAccessQBClient* pcl = CDataAccessQBClient::xpclGetObjectFromIdCDataAccessQBClient(nId);
        if (std::find(tabAcces.begin(), tabAcces.end(), pcl) == tabAcces.end()) CtxL_xReponseInvalide(14);
        if (bEchec) {
          if (psNomEchec != nullptr) {
            for (u32 i = 0; i < n; ++i) {
              if (STR_nCompareW(pListe[i].pszDescription, pcl->pszGetName(), kCTXL_COMPARAISON) == 0) {
                *psNomEchec = pListe[i].pszDescription;
                break;
              }
            }
          }
          clErreur.AddUserMessageFirst(&gstMyModuleInfo7, kCTXL_MESSAGE_ECHEC_FICHIER, CtxL_pszBase(stR.pclConnexion));
          throw clErreur;
        }
        pcl->xHOuvreListEnd(&clPartie);
        pcl->SetTableIdCS(CtxL_sIdTable(stR.pclConnexion, pcl));
        tabOuverts.push_back(pcl);
      }
    }
  } catch (...) {
    // The accesses the server did not open go.
    for (CDataAccessQBClient* pcl : tabAcces) {
      if (std::find(tabOuverts.begin(), tabOuverts.end(), pcl) != tabOuverts.end()) continue;
      try {
        m_clTableManager.CloseDataAccess(pcl);
      } catch (...) {
      }
    }
    throw;
  }
}

CDataAccess* CContext::__xpclHouvreCSNew(const wchar_t* pszNom, const wchar_t* pszPassword, int eAcces) {
  CDataAccess* pclAcces =
      xpclGetUserDataAccess(pszNom, eOPENTIME_SANS_OUVERTURE, 0, pszPassword, 0, CTableManager::kFLAG_SANS_SERVEUR, true);
  auto* pcl = dynamic_cast<CDataAccessQBClient*>(pclAcces);
  CNAQBConnection* pclConnexion = m_clTableManager.xpclGetQBServer(pclAcces->pszGetName(), true);
  CQBClient* pclClient = CtxL_pclClient(pclConnexion);
  if (pcl == nullptr || pclClient == nullptr) xThrowError(kCTXL_SOURCE, 20, kQB_ERREUR_GPF);
  const bool bDejaOuvert = pcl->bOuvertServeur();
  try {
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    pcl->HOuvreListStart(&clCorps, pszPassword);
    (void)clCorps.bTermineSerialisation();
    CVJBuffer clReponse;
    _CXErrorModule7 clServeur;
    const u32 nStatus = pclClient->dwHCreationSiInnexistantHOuvreList(
        m_nNumero, dwModeListeCS(eAcces), 0, true, pszPassword, clCorps.clGetCorps(), &clReponse, &clServeur);
    CtxL_xSiRefus(nStatus, &clServeur, pclConnexion);
    std::vector<CListesFichiersCS::STPartie> tabParties;
    if (!CListesFichiersCS::bLitParties(clReponse, &tabParties) || tabParties.size() != 1)
      CtxL_xReponseInvalide(22);
    CVJBuffer clPartie;
    CListesFichiersCS::LitPartie(clReponse, tabParties[0], &clPartie);
    u32 nId = 0;
    bool bEchec = false;
    _CXErrorModule7 clErreur;
    if (!CListesFichiersCS::bLitEnteteOuverture(&clPartie, &nId, &bEchec, &clErreur) ||
        nId != pcl->dwGetIdFromObject()) {
      CtxL_xReponseInvalide(23);
    }
    if (bEchec) {
      clErreur.AddUserMessageFirst(&gstMyModuleInfo7, kCTXL_MESSAGE_ECHEC_FICHIER, CtxL_pszBase(pclConnexion));
      throw clErreur;
    }
    pcl->xHOuvreListEnd(&clPartie);
    pcl->SetTableIdCS(CtxL_sIdTable(pclConnexion, pcl));
  } catch (...) {
    if (!bDejaOuvert) {
      try {
        m_clTableManager.CloseDataAccess(pcl);
      } catch (...) {
      }
    }
    throw;
  }
  return pcl;
}

void CContext::__xHFermeAllTableCS(const STEntreeFichier* pListe, u32 n, u32 nTables, CXError* pclEchec) {
  CCtxLRequetes clRequetes;
  for (u32 i = 0; i < n; ++i) {
    const STEntreeFichier& st = pListe[i];
    if (!__bOpenCloseCSList(st.pclServer, st.pszDescription)) continue;
    CDataAccess* pclAcces = m_clTableManager.pclGetUserDataAccessIfOpened(st.pszDescription);
    if (pclAcces == nullptr || pclAcces->vbQuery() || (i >= nTables && pclAcces->vbView())) continue;
    auto* pcl = dynamic_cast<CDataAccessQBClient*>(pclAcces);
    if (pcl == nullptr) continue;
    if (!pcl->bOuvertServeur()) {
      pcl->HFermeList();
      continue;
    }
    STCtxLRequete& stR = clRequetes.stDe(st.pclServer);
    // An access under two names is listed once.
    if (std::find(stR.tabAcces.begin(), stR.tabAcces.end(), pcl) != stR.tabAcces.end()) continue;
    CListesFichiersCS::Ecrit32(&stR.clPaires, pcl->dwGetIdFromObject());
    CListesFichiersCS::Ecrit32(&stR.clPaires, pcl->dwGetServerHandle());
    stR.tabAcces.push_back(pcl);
  }
  for (STCtxLRequete& stR : clRequetes.tab()) {
    try {
      CListesFichiersCS::Ecrit32(&stR.clPaires, 0);
      CVJBuffer* pclPartie = stR.pclCorps->pclGetBufferPourAjoutPartie();
      pclPartie->Set(stR.clPaires.pGetBuffer(), static_cast<unsigned long>(stR.clPaires.dwGetSize()));
      (void)stR.pclCorps->bFinBufferPourAjoutPartie();
      (void)stR.pclCorps->bTermineSerialisation();
      CVJBuffer clReponse;
      _CXErrorModule7 clServeur;
      const u32 nStatus =
          CtxL_pclClient(stR.pclConnexion)->dwHFermeList(1, stR.pclCorps->clGetCorps(), &clReponse, &clServeur);
      CtxL_xSiRefus(nStatus, &clServeur, stR.pclConnexion);
      std::vector<CListesFichiersCS::STPartie> tabParties;
      if (!CListesFichiersCS::bLitParties(clReponse, &tabParties) || tabParties.empty())
        CtxL_xReponseInvalide(32);
      CVJBuffer clPartie;
      CListesFichiersCS::LitPartie(clReponse, tabParties[0], &clPartie);
      std::vector<CListesFichiersCS::STFermeture> tabFermes;
      _CXErrorModule7 clErreur;
      if (!CListesFichiersCS::bLitReponseFermeture(&clPartie, &tabFermes, &clErreur)) CtxL_xReponseInvalide(33);
      if (bPorteEchec(clErreur) && pclEchec != nullptr && !bPorteEchec(*pclEchec)) *pclEchec = clErreur;
    } catch (const CXError& e) {
      if (pclEchec != nullptr && !bPorteEchec(*pclEchec)) *pclEchec = e;
    } catch (...) {
      _CXErrorModule7 cl;
      cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      QBAddReferenceIE(&cl, kCTXL_SOURCE, 34);
      if (pclEchec != nullptr && !bPorteEchec(*pclEchec)) *pclEchec = cl;
    }
    // Every listed access is closed on this side, whatever the server said.
    for (CDataAccessQBClient* pcl : stR.tabAcces) pcl->HFermeList();
  }
}

void CContext::__CloseDataAccessCSFromDataBaseName(CNAQBConnection* pclConnexion, const wchar_t* pszBase) {
  if (pclConnexion == nullptr || pclConnexion->pclGetDescription() == nullptr) return;
  const std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  const CNAQBConnectionDescription* pclReference = pclConnexion->pclGetDescription();
  // Whether a connection reaches that database of the same server.
  const auto bMemeBase = [&](const CNAQBConnection* pcl) {
    if (pcl == nullptr || pcl->pclGetDescription() == nullptr) return false;
    const bool bServeur = pcl == pclConnexion ||
                          (pcl->pclGetClient() != nullptr && pcl->pclGetClient() == pclConnexion->pclGetClient()) ||
                          pclReference->bUseSameServerQBCS(nullptr, pcl->pclGetDescription());
    return bServeur && STR_nCompareW(pcl->pclGetDescription()->pszGetConnectionDefaultDataBase(),
                                     pszBase != nullptr ? pszBase : L"", kCTXL_COMPARAISON) == 0;
  };
  // The server connection of a name, none when it has none or it cannot be
  // had.
  const auto pclServeur = [&](const wchar_t* pszNom, bool bOuvre) -> CNAQBConnection* {
    try {
      return m_clTableManager.xpclGetQBServer(pszNom, bOuvre);
    } catch (...) {
      return nullptr;
    }
  };
  std::vector<CDataAccess*> tabTables;
  std::vector<std::wstring> tabRequetes;
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = m_clTableManager.pclParseOpenedDataAccess(&nCurseur)) {
    if (pcl->eGetAccessType() == CDataAccessQBClient::kTYPE) {
      CNAQBConnection* pclC = static_cast<CDataAccessQBClient*>(pcl)->pclGetConnexionServeur();
      if (pclC == nullptr) pclC = pclServeur(pcl->pszGetName(), false);
      if (bMemeBase(pclC) && std::find(tabTables.begin(), tabTables.end(), pcl) == tabTables.end())
        tabTables.push_back(pcl);
      continue;
    }
    if (!pcl->vbSnapShot() && !pcl->vbQuery()) continue;
    const std::wstring sNom = pcl->pszGetName();
    if (bMemeBase(pclServeur(sNom.c_str(), false)) &&
        std::find(tabRequetes.begin(), tabRequetes.end(), sNom) == tabRequetes.end())
      tabRequetes.push_back(sNom);
  }
  // The server drops them with the database: closed on this side only.
  for (CDataAccess* pcl : tabTables) static_cast<CDataAccessQBClient*>(pcl)->HFermeList();
  for (const std::wstring& sNom : tabRequetes) {
    CNAQBConnection* pclC = pclServeur(sNom.c_str(), true);
    if (CDataAccess* pcl = m_clTableManager.pclGetUserDataAccessIfOpened(sNom.c_str()))
      m_clTableManager.CloseDataAccess(pcl);
    (void)m_clTableManager.bCancelDescription(sNom.c_str(), 0);
    if (pclC != nullptr && pclC->pclGetClient() != nullptr) {
      // The database is going: what its server answers changes nothing here.
      _CXErrorModule7 clErreur;
      (void)pclC->pclGetClient()->dwAnnuleDeclaration(m_nNumero, sNom.c_str(), &clErreur);
    }
  }
}

void CContext::CloseDataAccessCSFromPhysicalName(CNAQBConnection* pclConnexion, const wchar_t* pszNom,
                                                 signed char bLock) {
  const std::wstring sId = CtxL_sIdTable(pclConnexion, pszNom);
  std::unique_lock<CVerrouLegerReentrant> verrou(m_mutexContexte, std::defer_lock);
  if (bLock != 0) verrou.lock();
  std::vector<CDataAccess*> tab;
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = m_clTableManager.pclParseOpenedDataAccess(&nCurseur)) {
    if (pcl->eGetAccessType() != CDataAccessQBClient::kTYPE) continue;
    const auto* pclCS = static_cast<const CDataAccessQBClient*>(pcl);
    if (STR_nCompareW(pclCS->pszGetTableIdCS(), sId.c_str(), kCTXL_COMPARAISON) == 0 &&
        std::find(tab.begin(), tab.end(), pcl) == tab.end()) {
      tab.push_back(pcl);
    }
  }
  for (CDataAccess* pcl : tab) {
    try {
      pcl->vxHFerme(true, false);
    } catch (...) {
      // One close failing keeps no other open.
    }
  }
}

}  // namespace vj

// Links kept by a database server: added and removed through a pair of
// server connections, and their integrity checks switched by description.
#include <cwchar>
#include <string>

#include "db/access/CLink.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IQBLinkDescription.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kTMLS_SOURCE = 32;  // the table manager's errors
constexpr unsigned int kTMLS_PAS_SERVEUR = 73225;
constexpr unsigned int kTMLS_PAS_DE_BASE = 73209;
constexpr unsigned int kTMLS_DEUX_SERVEURS = 70911;
constexpr unsigned int kTMLS_FONCTION_SERVEUR = 73234;

const wchar_t* TMLS_Texte(const wchar_t* psz) { return psz != nullptr ? psz : L""; }
bool TMLS_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// The rule bits of the constraint word: deletion 2021 0x10, 2022 0x01,
// 2023 0x04; modification 2021 0x20, 2022 0x02, 2023 0x08.
u32 TMLS_nRegles(const IQBLinkDescription* pi) {
  u32 n = 0;
  switch (pi->eGetDeletionRule()) {
    case 2021: n |= 0x10; break;
    case 2022: n |= 0x01; break;
    case 2023: n |= 0x04; break;
    default: break;
  }
  switch (pi->eGetModificationRule()) {
    case 2021: n |= 0x20; break;
    case 2022: n |= 0x02; break;
    case 2023: n |= 0x08; break;
    default: break;
  }
  return n;
}

// The four names a server operation needs.
void TMLS_xVerifie(const IQBLinkDescription* pi) {
  const wchar_t* pszNom = TMLS_Texte(pi->pzGetName());
  if (TMLS_bVide(pi->pzGetTablePrimary())) xThrowError(kTMLS_SOURCE, 1461, 71218u, pszNom);
  if (TMLS_bVide(pi->pzGetItemPrimary()))
    xThrowError(kTMLS_SOURCE, 1462, 71216u, pi->pzGetTablePrimary(), pszNom);
  if (TMLS_bVide(pi->pzGetTableForeign())) xThrowError(kTMLS_SOURCE, 1463, 71214u, pszNom);
  if (TMLS_bVide(pi->pzGetItemForeign()))
    xThrowError(kTMLS_SOURCE, 1464, 71212u, pi->pzGetTableForeign(), pszNom);
}

void TMLS_Reponse(u32 dw, _CXErrorModule7& clErreur, const wchar_t* pszSource) {
  if (dw != CQBClient::kSTATUT_ERREUR && dw != CQBClient::kSTATUT_AUCUNE_REPONSE) return;
  clErreur.AddInfo(CXError::EIT_INFOSERVEUR, pszSource);
  throw clErreur;
}

}  // namespace

void CTableManager::__xInitCnx4HAjouteHSupprimeLiaison(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2,
                                                       const IQBLinkDescription* piLien,
                                                       CNAQBConnection** ppclPremiere, CNAQBConnection** ppclSeconde) {
  *ppclPremiere = *ppclSeconde = nullptr;
  const auto xpclUne = [this](const wchar_t* pszNom, unsigned int nPoint) {
    CNAQBConnectionDescription* pclDesc = TMLS_bVide(pszNom) ? nullptr : xpclGetNewConnexionDescription(pszNom, 0);
    CNAQBConnection* pclCnx = pclDesc != nullptr ? xpclGetConnection(pclDesc, 0, 1) : nullptr;
    if (pclCnx == nullptr || !pclCnx->bServeur()) xThrowError(kTM_SOURCE, nPoint, kTMLS_PAS_SERVEUR);
    if (TMLS_bVide(pclDesc->pszGetConnectionDefaultDataBase()))
      xThrowError(kTM_SOURCE, nPoint + 1, kTMLS_PAS_DE_BASE, pclDesc->pszGetConnectionDataBase());
    if (!pclCnx->bEstOuverte()) pclCnx = xpclGetConnection(pclDesc, 1, 1);
    if (pclCnx == nullptr || pclCnx->pclGetClient() == nullptr) xThrowError(kTM_SOURCE, nPoint + 2, kTMLS_PAS_SERVEUR);
    return pclCnx;
  };
  CNAQBConnection* pclPremiere = xpclUne(pszConnexion1, 1465);
  CNAQBConnection* pclSeconde = pclPremiere;
  if (!TMLS_bVide(pszConnexion2)) {
    pclSeconde = xpclUne(pszConnexion2, 1468);
    if (pclSeconde->pclGetClient() != pclPremiere->pclGetClient())
      xThrowError(kTM_SOURCE, 1471, kTMLS_DEUX_SERVEURS, TMLS_Texte(piLien != nullptr ? piLien->pzGetName() : nullptr));
  }
  *ppclPremiere = pclPremiere;
  *ppclSeconde = pclSeconde;
}

namespace {

// A table known in the context by its physical name on the server, any
// other name as it is.
std::wstring TMLS_sNomServeur(CTableManager& clTM, const wchar_t* pszTable) {
  std::wstring s = TMLS_Texte(pszTable);
  if (clTM.bTableNameExists(pszTable, static_cast<signed char>(0))) clTM.xGetPhysicalNameCS(pszTable, &s);
  return s;
}

}  // namespace

void CTableManager::xHAjouteLiaison(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2,
                                    IQBLinkDescription* piLien) {
  const CSection cs(this);
  CNAQBConnection* pclPremiere = nullptr;
  CNAQBConnection* pclSeconde = nullptr;
  __xInitCnx4HAjouteHSupprimeLiaison(pszConnexion1, pszConnexion2, piLien, &pclPremiere, &pclSeconde);
  TMLS_xVerifie(piLien);
  CQBClient* pclClient = pclPremiere->pclGetClient();
  const CQBClient::CPair clPair(pclClient);
  CVJBuffer clPartie;
  CSerialiseClientServeur::SetNullableString(&clPair, &clPartie, TMLS_Texte(piLien->pzGetName()));
  CSerialiseClientServeur::SetNullableString(&clPair, &clPartie,
                                             TMLS_sNomServeur(*this, piLien->pzGetTablePrimary()).c_str());
  CSerialiseClientServeur::SetNullableString(&clPair, &clPartie, piLien->pzGetItemPrimary());
  CQBClient::s_Ajoute32(&clPartie, static_cast<u32>(piLien->nGetPrimaryMin()));
  CQBClient::s_Ajoute32(&clPartie, static_cast<u32>(piLien->nGetPrimaryMax()));
  CSerialiseClientServeur::SetNullableString(&clPair, &clPartie,
                                             TMLS_sNomServeur(*this, piLien->pzGetTableForeign()).c_str());
  CSerialiseClientServeur::SetNullableString(&clPair, &clPartie, piLien->pzGetItemForeign());
  CQBClient::s_Ajoute32(&clPartie, static_cast<u32>(piLien->nGetForeignMin()));
  CQBClient::s_Ajoute32(&clPartie, static_cast<u32>(piLien->nGetForeignMax()));
  CQBClient::s_Ajoute32(&clPartie, TMLS_nRegles(piLien));
  _CXErrorModule7 clErreur;
  const CQBClient* pclClient2 = pclSeconde->pclGetClient();
  TMLS_Reponse(pclClient->dwHAjouteLiaison(pclClient2->vnGetNumeroClient(), pclClient2->vnGetNumeroSession(),
                                           clPartie, &clErreur),
               clErreur, pclPremiere->pclGetDescription()->pszGetConnectionDataBase());
}

void CTableManager::xHSupprimeLiaison(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2,
                                      IQBLinkDescription* piLien) {
  const CSection cs(this);
  CNAQBConnection* pclPremiere = nullptr;
  CNAQBConnection* pclSeconde = nullptr;
  __xInitCnx4HAjouteHSupprimeLiaison(pszConnexion1, pszConnexion2, piLien, &pclPremiere, &pclSeconde);
  TMLS_xVerifie(piLien);
  CQBClient* pclClient = pclPremiere->pclGetClient();
  const CQBClient::CPair clPair(pclClient);
  CVJBuffer clPartie;
  CSerialiseClientServeur::SetNullableString(&clPair, &clPartie,
                                             TMLS_sNomServeur(*this, piLien->pzGetTablePrimary()).c_str());
  CSerialiseClientServeur::SetNullableString(&clPair, &clPartie, piLien->pzGetItemPrimary());
  CSerialiseClientServeur::SetNullableString(&clPair, &clPartie,
                                             TMLS_sNomServeur(*this, piLien->pzGetTableForeign()).c_str());
  CSerialiseClientServeur::SetNullableString(&clPair, &clPartie, piLien->pzGetItemForeign());
  _CXErrorModule7 clErreur;
  const CQBClient* pclClient2 = pclSeconde->pclGetClient();
  TMLS_Reponse(pclClient->dwHSupprimeLiaison(pclClient2->vnGetNumeroClient(), pclClient2->vnGetNumeroSession(),
                                             clPartie, &clErreur),
               clErreur, pclPremiere->pclGetDescription()->pszGetConnectionDataBase());
}

void CTableManager::xHAjouteLiaison(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2,
                                    const wchar_t* pszLien) {
  CXUnknown<CLink> clLien;
  __xGetLink(pszLien, clLien);
  xHAjouteLiaison(pszConnexion1, pszConnexion2, clLien.pcl());
}

void CTableManager::xHSupprimeLiaison(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2,
                                      const wchar_t* pszLien) {
  CXUnknown<CLink> clLien;
  __xGetLink(pszLien, clLien);
  xHSupprimeLiaison(pszConnexion1, pszConnexion2, clLien.pcl());
}

bool CTableManager::xbSetIntegrityCheckCS(const wchar_t* pszConnexion1, const wchar_t* pszConnexion2,
                                          IQBLinkDescription* piLien, CStatusTable::eSTATUS eStatus,
                                          signed char bOn) {
  const CSection cs(this);
  CNAQBConnection* pclPremiere = nullptr;
  CNAQBConnection* pclSeconde = nullptr;
  __xInitCnx4HAjouteHSupprimeLiaison(pszConnexion1, pszConnexion2, piLien, &pclPremiere, &pclSeconde);
  TMLS_xVerifie(piLien);
  const std::wstring sPrimaire = TMLS_sNomServeur(*this, piLien->pzGetTablePrimary());
  const std::wstring sEtrangere = TMLS_sNomServeur(*this, piLien->pzGetTableForeign());
  CQBClient* pclClient = pclPremiere->pclGetClient();
  const wchar_t* pszSource = pclPremiere->pclGetDescription()->pszGetConnectionDataBase();
  if (!pclClient->vbIsFoncSupported(CQBClient::kFONC_INTEGRITE_DESCRIPTION))
    xThrowError(kTM_SOURCE, 1472, kTMLS_FONCTION_SERVEUR, pszSource);
  CQBClient::STIntegriteCS st;
  st.nClient = pclSeconde->pclGetClient()->vnGetNumeroClient();
  st.nSession = pclSeconde->pclGetClient()->vnGetNumeroSession();
  st.nIdContexte = nGetIdContexte();
  st.pszLien = L"";
  st.pszTablePrimaire = sPrimaire.c_str();
  st.pszBasePrimaire = pclPremiere->pclGetDescription()->pszGetConnectionDefaultDataBase();
  st.pszRubriquePrimaire = piLien->pzGetItemPrimary();
  st.pszTableEtrangere = sEtrangere.c_str();
  st.pszBaseEtrangere = pclSeconde->pclGetDescription()->pszGetConnectionDefaultDataBase();
  st.pszRubriqueEtrangere = piLien->pzGetItemForeign();
  st.pszTable = nullptr;
  st.nStatus = static_cast<u32>(eStatus);
  st.byOn = static_cast<u8>(bOn != 0);
  st.nParDescription = 1;
  _CXErrorModule7 clErreur;
  const u32 dw = pclClient->dwSetIntegrityCheck2(st, &clErreur);
  TMLS_Reponse(dw, clErreur, pszSource);
  return dw == CQBClient::kSTATUT_SUCCES;
}

}  // namespace vj

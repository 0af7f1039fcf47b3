// The switches of a context's integrity checks on links: for one link, one
// side of a link or every link, kept in the context's link statuses (and,
// for every link, in the default parameters that tables opened later copy)
// and told to the database servers that hold linked tables. For one link
// the server is told first, so that its refusal changes nothing here.
#include <cwchar>

#include "db/access/CLink.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kTMIN_TABLE_INCONNUE = 72123;
constexpr unsigned int kTMIN_PAS_SERVEUR = 73225;
// The sides of CLinkStatus.
constexpr int kTMIN_COTE_PRIMAIRE = 1;
constexpr int kTMIN_COTE_ETRANGER = 0;

// Null, empty text and "*" all count as not given, so a call with link "*" and table "" reaches
// the switch for every link.
bool TMIN_bDonne(const wchar_t* psz) { return psz != nullptr && *psz != 0 && std::wcscmp(psz, L"*") != 0; }

const wchar_t* TMIN_Texte(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

// A failed reply raises the server's error (a missing reply its own).
void TMIN_Reponse(u32 dw, _CXErrorModule7& clErreur) {
  // Only these two statuses raise; any other status passes as done. clErreur must be the object
  // given to the same request, since its content is what gets thrown.
  if (dw == CQBClient::kSTATUT_ERREUR || dw == CQBClient::kSTATUT_AUCUNE_REPONSE) throw clErreur;
}

}  // namespace

// Chooses the reach of the switch from which names are given, under the context's lock for the
// whole call, server exchanges included. A link with a table sets one side, a link alone sets the
// link, and neither sets all. The result is that of the link statuses.
bool CTableManager::xbSetIntegrityCheck(const wchar_t* pszLien, const wchar_t* pszTable, CStatusTable::eSTATUS eStatus,
                                        signed char bOn) {
  const CSection cs(this);
  if (TMIN_bDonne(pszLien)) {
    // Returns without doing anything when neither table of the link is on a server, so purely
    // local links take this path too. If it throws, the local status below is not reached.
    __xSetIntegrityCheckCS(pszLien, pszTable, eStatus, bOn);
    if (TMIN_bDonne(pszTable)) return __xbSetIntegrityCheck(pszLien, pszTable, eStatus, bOn);
    return __xbSetIntegrityCheckToLink(pszLien, eStatus, bOn);
  }
  // Every link of one table is not a switch of its own: nothing changes.
  if (TMIN_bDonne(pszTable)) return true;
  return __xbSetIntegrityCheckToAll(eStatus, bOn);
}

bool CTableManager::__xbSetIntegrityCheckToLink(const wchar_t* pszLien, CStatusTable::eSTATUS eStatus,
                                                signed char bOn) {
  CXUnknown<CLink> clLien;
  __xGetLink(pszLien, clLien);
  // The status is filed under the name the link itself carries, not under the caller's spelling,
  // so that differently written names reach one entry.
  return m_clLinkStatus._bSetStatus(clLien->pzGetName(), static_cast<int>(eStatus), bOn != 0);
}

// Sets one side of a link. The table must be known to the context; the link is then looked up, and
// an unknown one raises from __xGetLink.
bool CTableManager::__xbSetIntegrityCheck(const wchar_t* pszLien, const wchar_t* pszTable,
                                          CStatusTable::eSTATUS eStatus, signed char bOn) {
  if (!bTableNameExists(pszTable, static_cast<signed char>(0)))
    xThrowError(kTM_SOURCE, 1451, kTMIN_TABLE_INCONNUE, TMIN_Texte(pszTable));
  CXUnknown<CLink> clLien;
  __xGetLink(pszLien, clLien);
  // Both names are brought to the standard form before they are compared, and the caller's name
  // first goes back to its original one. With a primary CLIENT and a foreign ORDERS, the table
  // ORDERS differs from the primary and gives side 0. A link from a table to itself gives side 1.
  const bool bPrimaire = LinkStandardName(pszGetOriginalName(pszTable)) ==
                         LinkStandardName(TMIN_Texte(clLien->pzGetTablePrimary()));
  return m_clLinkStatus._bSetStatus(clLien->pzGetName(), bPrimaire ? kTMIN_COTE_PRIMAIRE : kTMIN_COTE_ETRANGER,
                                    static_cast<int>(eStatus), bOn != 0);
}

// Works in the other order from the one-link path: the defaults and the local statuses change
// first, then each server is told in turn. An error from a server ends the loop, with the local
// change already made.
bool CTableManager::__xbSetIntegrityCheckToAll(CStatusTable::eSTATUS eStatus, signed char bOn) {
  m_clDefaultParameters.nSetStatus(static_cast<int>(eStatus), bOn, true);
  const bool bAvant = m_clLinkStatus._bSetStatus(static_cast<int>(eStatus), bOn != 0);
  for (CNAQBConnection* pclCnx : __tabConnections()) {
    // Connections that are not to a server, or that have no client, have nobody to tell and are
    // passed over.
    if (!pclCnx->bServeur() || pclCnx->pclGetClient() == nullptr) continue;
    _CXErrorModule7 clErreur;
    TMIN_Reponse(pclCnx->pclGetClient()->dwSetIntegrityCheckToAll(nGetIdContexte(), static_cast<u32>(eStatus),
                                                                 static_cast<u8>(bOn != 0), &clErreur),
                 clErreur);
  }
  return bAvant;
}

// Tells the server that holds both tables of the link. The two descriptions are held until the
// method ends, because the request is filled from them and the connections are found through them.
void CTableManager::__xSetIntegrityCheckCS(const wchar_t* pszLien, const wchar_t* pszTable,
                                           CStatusTable::eSTATUS eStatus, signed char bOn) {
  CXUnknown<CLink> clLien;
  __xGetLink(pszLien, clLien);
  CNAQBConnectionDescription* pclPrimaire = xpclGetNAQBConnectionDescription(clLien->pzGetTablePrimary());
  const CTenueReference<CNAQBConnectionDescription> clTenue1(pclPrimaire, true);
  CNAQBConnectionDescription* pclEtranger = xpclGetNAQBConnectionDescription(clLien->pzGetTableForeign());
  const CTenueReference<CNAQBConnectionDescription> clTenue2(pclEtranger, true);
  // False means that neither table is on a server, so there is nothing to send. A link with one
  // side on a server, or with sides on two servers, does not come back from this call: it raises.
  if (!__xbCheckLinkCS(clLien->pzGetName(), pclPrimaire, pclEtranger)) return;
  CNAQBConnection* pclCnxPrimaire = xpclGetConnection(pclPrimaire, 0, 1);
  if (pclCnxPrimaire == nullptr || !pclCnxPrimaire->bServeur()) xThrowError(kTM_SOURCE, 1452, kTMIN_PAS_SERVEUR);
  pclCnxPrimaire = xpclGetConnection(pclPrimaire, 1, 1);
  CQBClient* pclClient = pclCnxPrimaire != nullptr ? pclCnxPrimaire->pclGetClient() : nullptr;
  if (pclClient == nullptr) xThrowError(kTM_SOURCE, 1453, kTMIN_PAS_SERVEUR);
  CQBClient::STIntegriteCS st;
  st.nIdContexte = nGetIdContexte();
  st.pszLien = clLien->pzGetName();
  st.pszTablePrimaire = clLien->pzGetTablePrimary();
  st.pszBasePrimaire = pclPrimaire->pszGetConnectionDefaultDataBase();
  st.pszRubriquePrimaire = clLien->pzGetItemPrimary();
  st.pszTableEtrangere = clLien->pzGetTableForeign();
  st.pszBaseEtrangere = pclEtranger->pszGetConnectionDefaultDataBase();
  st.pszRubriqueEtrangere = clLien->pzGetItemForeign();
  // The caller's table goes unchanged, null or "*" included; the side is not worked out here.
  st.pszTable = pszTable;
  st.nStatus = static_cast<u32>(eStatus);
  st.byOn = static_cast<u8>(bOn != 0);
  _CXErrorModule7 clErreur;
  // A server that knows this function gets the second form of the request, and only that form
  // needs the foreign table's connection to be open as well. Other servers get the first form
  // below.
  if (pclClient->vbIsFoncSupported(CQBClient::kFONC_INTEGRITE_DESCRIPTION)) {
    CNAQBConnection* pclCnxEtrangere = xpclGetConnection(pclEtranger, 1, 1);
    if (pclCnxEtrangere == nullptr || !pclCnxEtrangere->bServeur()) xThrowError(kTM_SOURCE, 1454, kTMIN_PAS_SERVEUR);
    st.nParDescription = 0;
    TMIN_Reponse(pclClient->dwSetIntegrityCheck2(st, &clErreur), clErreur);
    return;
  }
  TMIN_Reponse(pclClient->dwSetIntegrityCheck(st, &clErreur), clErreur);
}

}  // namespace vj

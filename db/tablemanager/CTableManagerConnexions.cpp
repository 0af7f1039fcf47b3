// The connections of a context: how they enter the registry, are found,
// opened, counted and closed, and what closing one does to the data
// accesses that use it.
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "util/platform/WinString.h"

namespace vj {

namespace {

// Compares identifications, not names, and ignores case: two connections with different names
// match if they identify the same target.
bool TMC_bMemeIdentification(const CNAQBConnectionDescription* pclA, const CNAQBConnectionDescription* pclB) {
  return vj::wcscasecmp(pclA->pszGetIdentification(), pclB->pszGetIdentification()) == 0;
}

}  // namespace

// ---- The registry.

CNAQBConnection* CTableManager::__pclFindConnection(const wchar_t* pszNom) const {
  // The pointer returned carries no reference of its own; a caller that may close the connection
  // must hold one first. An unknown or null name gives null.
  CNAQBConnection* pcl = nullptr;
  if (pszNom == nullptr) return nullptr;
  return m_hashConnection.bGetElement(pszNom, &pcl, nullptr) ? pcl : nullptr;
}

// The reference is taken only once the entry is in. If the insertion throws, the count is
// unchanged and the creator can still delete the object.
void CTableManager::__xRegisterConnection(CNAQBConnection* pclCnx) {
  m_hashConnection.xAddElement(pclCnx->pszGetCle(), pclCnx);
  pclCnx->dwAddRef();
}

// The registry's reference passes to the caller, who must release it. When false is returned the
// output is left as it was.
bool CTableManager::__bUnregisterConnection(const wchar_t* pszNom, CNAQBConnection** ppclCnx) {
  CNAQBConnection* pcl = nullptr;
  if (pszNom == nullptr || !m_hashConnection.bDeleteElement(pszNom, &pcl, nullptr)) return false;
  *ppclCnx = pcl;
  return true;
}

// A copy of the registry, so callers can close connections without disturbing a parse. No
// references are added.
std::vector<CNAQBConnection*> CTableManager::__tabConnections() {
  std::vector<CNAQBConnection*> tab;
  tab.reserve(m_hashConnection.nGetCount());
  unsigned int nCurseur = 0;
  CNAQBConnection* pcl = nullptr;
  // Always parsed to its end, so that the table may shrink again.
  while (m_hashConnection.bParseTable(&nCurseur, 0, &pcl, nullptr)) tab.push_back(pcl);
  return tab;
}

// The lock ends with the call, so the pointers are borrowed: another thread may close a connection
// afterwards.
std::vector<CNAQBConnection*> CTableManager::tabGetConnexions() {
  const CSection cs(this);
  return __tabConnections();
}

// Start with a cursor at 0 and call until null comes back. The lock covers one step, not the whole
// walk.
CNAQBConnection* CTableManager::pclEnumConnection(unsigned int* pnCurseur) {
  const CSection cs(this);
  CNAQBConnection* pcl = nullptr;
  return m_hashConnection.bParseTable(pnCurseur, 0, &pcl, nullptr) ? pcl : nullptr;
}

// ---- Getting and opening.

CNAQBConnection* CTableManager::xpclGetConnection(CNAQBConnectionDescription* pclDesc, signed char bOpen,
                                                  signed char bNoCheck) {
  if (pclDesc == nullptr) return nullptr;
  const CSection cs(this);
  CNAQBConnection* pclCnx = __pclFindConnection(pclDesc->pszGetName());
  if (pclCnx == nullptr) {
    // Registers a closed connection without replacing anything; the search that follows then finds
    // it.
    xKeepConnection(pclDesc, 0, 0);
    pclCnx = __pclFindConnection(pclDesc->pszGetName());
  }
  // Without bOpen the result may well be a closed connection.
  if (!bOpen) return pclCnx;
  // Kept alive across a close that may drop the registry's reference.
  CTenueReference<CNAQBConnection> ref(pclCnx);
  bool bReinscrire = false;
  // Only an open link is tested, and bNoCheck skips the test. A link found dead is closed and then
  // reopened below, as if it had never been open.
  if (!bNoCheck && pclCnx->bEstOuverte()) {
    try {
      if (!pclCnx->bValidConnection()) {
        // Read before closing, because it decides whether the entry leaves the registry.
        const bool bAutoDestruction = pclCnx->bAutoDestruction();
        if (CNAQBConnection* pclInscrite = __pclFindConnection(pclCnx->pszGetCle()))
          __xCloseConnection(pclInscrite, bAutoDestruction, false);
        // Covers a connection that was not in the registry, or was not the one the registry held
        // under that key.
        if (pclCnx->bEstOuverte()) pclCnx->xClose();
        // An auto-destruct connection left the registry: once reopened it
        // is registered again, so that someone holds what is returned.
        bReinscrire = __pclFindConnection(pclCnx->pszGetCle()) == nullptr;
      }
    } catch (...) {
      // A dead link closes quietly; the opening below says what fails.
      bReinscrire = __pclFindConnection(pclCnx->pszGetCle()) == nullptr;
    }
  }
  if (!pclCnx->bEstOuverte()) pclCnx->xOpen(this);
  // Comes after the opening, so a failed one is not registered again, and before ref lets go, so
  // the object never runs out of holders.
  if (bReinscrire) __xRegisterConnection(pclCnx);
  return pclCnx;
}

CNAQBConnection* CTableManager::xOpenConnection(const wchar_t* pszNom, signed char bNoCheck) {
  const CSection cs(this);
  CNAQBConnectionDescription* pclDesc = xpclGetNewConnexionDescription(pszNom, 1);
  const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
  // The description is held only for the call.
  return xpclGetConnection(pclDesc, 1, bNoCheck);
}

CNAQBConnection* CTableManager::xOpenConnection(const wchar_t* pszNom, const wchar_t* pszUtilisateur,
                                                const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                                const wchar_t* pszBase, const wchar_t* pszProvider, int eAcces,
                                                const wchar_t* pszInfoEtendue, long lOptionsCurseur) {
  const CSection cs(this);
  // This form never reuses a connection: a name already registered is an error, and a null name is
  // looked up as an empty one.
  if (__pclFindConnection(pszNom != nullptr ? pszNom : L"") != nullptr)
    xThrowError(kTM_SOURCE, 60, 72902u, pszNom != nullptr ? pszNom : L"");
  CNAQBConnectionDescription* pclDesc = __xpclNewNAConnectionDesc(
      pszUtilisateur, pszMotDePasse, pszSource, pszBase, pszProvider, eAcces, pszInfoEtendue, lOptionsCurseur);
  const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
  // Must come before the connection is made, since the registry is searched by that name.
  pclDesc->xSetConnectionName(m_nIdContexte, pszNom);
  return xOpenAutoDestructConnection(pclDesc);
}

// Opens first and registers after, so a failed opening leaves no entry. The flag makes a later
// close by name remove the entry too.
CNAQBConnection* CTableManager::xOpenAutoDestructConnection(CNAQBConnectionDescription* pclDesc) {
  const CSection cs(this);
  auto* pclCnx = new CNAQBConnection(m_pclContext, pclDesc, true);
  pclCnx->SetAutoDestruction(true);
  try {
    pclCnx->xOpen(this);
    __xRegisterConnection(pclCnx);
  } catch (...) {
    // Deleted directly because no reference has been taken yet: that is the last step of the
    // registration.
    delete pclCnx;
    throw;
  }
  // Parameters that name this connection now follow the new description.
  xReplaceDataAccessParametersDescription(pclCnx->pszGetCle(), pclDesc);
  return pclCnx;
}

void CTableManager::xDescribeConnection(const wchar_t* pszNom, const wchar_t* pszUtilisateur,
                                        const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                        const wchar_t* pszBase, const wchar_t* pszProvider, int eAcces,
                                        const wchar_t* pszInfoEtendue, long lOptionsCurseur) {
  const CSection cs(this);
  CNAQBConnectionDescription* pclDesc = __xpclNewNAConnectionDesc(
      pszUtilisateur, pszMotDePasse, pszSource, pszBase, pszProvider, eAcces, pszInfoEtendue, lOptionsCurseur);
  const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
  pclDesc->xSetConnectionName(m_nIdContexte, pszNom);
  // Nothing is opened here. An entry of the same name is closed and replaced, and the new one is
  // marked as described.
  xKeepConnection(pclDesc, 1, 1);
}

void CTableManager::xKeepConnection(CNAQBConnectionDescription* pclDesc, signed char bReplace,
                                    signed char bDescribed) {
  const CSection cs(this);
  // The description may be the one of the connection replaced.
  const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
  if (CNAQBConnection* pcl = __pclFindConnection(pclDesc->pszGetName())) {
    // Without bReplace the first description registered under a name wins and the new one is
    // ignored.
    if (!bReplace) return;
    // Removes the old entry and detaches the parameters of its opened accesses, which frees the
    // name for the new connection.
    __xCloseConnection(pcl, true, true);
  }
  auto* pclCnx = new CNAQBConnection(m_pclContext, pclDesc, bDescribed != 0);
  try {
    __xRegisterConnection(pclCnx);
  } catch (...) {
    // As the registration failed, no reference exists and a plain delete is right.
    delete pclCnx;
    throw;
  }
  xReplaceDataAccessParametersDescription(pclCnx->pszGetCle(), pclDesc);
}

CNAQBConnection* CTableManager::xpclGetConnectionCS(const wchar_t* pszNom) {
  const CSection cs(this);
  CNAQBConnectionDescription* pclDesc = xpclGetNewConnexionDescription(pszNom, 1);
  const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
  // Asked for without opening, so a connection that is not to a server is refused before any link
  // is made.
  CNAQBConnection* pclCnx = xpclGetConnection(pclDesc, 0, 1);
  if (!pclCnx->bServeur()) xThrowError(kTM_SOURCE, 61, 73225u);
  if (!pclCnx->bEstOuverte()) pclCnx->xOpen(this);
  return pclCnx;
}

// Null means that the name leads to no server: the lookup failed, found nothing, or gave another
// provider. An error while opening the server is not hidden and is thrown. An empty name stands
// for the last used access.
CNAQBConnection* CTableManager::xpclGetQBServer(const wchar_t* pszNom, bool bOpen) {
  const CSection cs(this);
  if (pszNom == nullptr || *pszNom == 0) pszNom = xpclGetLastUsedDataAccess()->pszGetName();
  CNAQBConnectionDescription* pclDesc = nullptr;
  try {
    pclDesc = xpclGetNAQBConnectionDescription(pszNom);
  } catch (...) {
    pclDesc = nullptr;
  }
  if (pclDesc == nullptr) return nullptr;
  // The reference the lookup gave, given back on every road.
  const CTenueReference<CNAQBConnectionDescription> ref(pclDesc, true);
  if (pclDesc->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_SERVEUR) return nullptr;
  return xpclGetConnection(pclDesc, bOpen ? 1 : 0, 1);
}

// Repoints the defaults and each table's parameters whose connection has this name, whatever the
// case of its letters. Parameters without a connection never match.
void CTableManager::xReplaceDataAccessParametersDescription(const wchar_t* pszNom,
                                                            CNAQBConnectionDescription* pclDesc) {
  const CSection cs(this);
  const auto bMemeNom = [pszNom](const CNAQBConnectionDescription* pcl) {
    return pcl != nullptr && pszNom != nullptr && vj::wcscasecmp(pcl->pszGetName(), pszNom) == 0;
  };
  if (bMemeNom(m_clDefaultParameters.xpclGetConnectionDescription(false)))
    m_clDefaultParameters.xSetConnection(pclDesc);
  unsigned int nCurseur = 0;
  CDataAccessParameters* pclParametres = nullptr;
  while (bParseDataAccessParameter(&nCurseur, &pclParametres)) {
    CNAQBConnectionDescription* pcl = pclParametres->xpclGetConnectionDescription(false);
    if (!bMemeNom(pcl)) continue;
    // Parameters already on this very server description are left alone; with other providers the
    // same description is set again.
    if (pcl == pclDesc && pcl->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR) continue;
    pclParametres->xSetConnection(pclDesc);
  }
}

// ---- Closing.

void CTableManager::__xCloseConnection(CNAQBConnection* pclCnx, bool bRemove, bool bDetachParameters) {
  const CSection cs(this);
  const CTenueReference<CNAQBConnection> ref(pclCnx);
  // Accesses are closed while the link is still open, and the link after them.
  __xCloseConnectedDataAccess(pclCnx->pclGetDescription(), bRemove, bDetachParameters);
  if (pclCnx->bEstOuverte()) pclCnx->xClose();
  // Only its own entry: another connection may hold the name by now.
  CNAQBConnection* pclInscrite = nullptr;
  // The test compares objects, not names. When __CloseAllConnections calls, the entry is already
  // gone and this step is skipped.
  if (bRemove && __pclFindConnection(pclCnx->pszGetCle()) == pclCnx &&
      __bUnregisterConnection(pclCnx->pszGetCle(), &pclInscrite))
    pclInscrite->dwRelease();
}

void CTableManager::__xCloseConnectedDataAccess(CNAQBConnectionDescription* pclDesc, bool /*bUnused*/,
                                                bool bDetachParameters) {
  // Without a description there is nothing to compare the accesses with.
  if (pclDesc == nullptr) return;
  const CSection cs(this);
  // Gathered first: closing changes the registry.
  std::vector<CDataAccess*> tab;
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
    // The parse can give the same access more than once; it must be closed only once.
    if (std::find(tab.begin(), tab.end(), pcl) != tab.end()) continue;
    CNAQBConnectionDescription* pclAcces = __xpclGetCorrespondingConnection(pcl->pszGetName(), pcl->pclGetTableDesc());
    if (pclAcces == nullptr) continue;
    const bool bMeme = TMC_bMemeIdentification(pclAcces, pclDesc);
    // The lookup gave a reference, returned here once the comparison is done; pclAcces is not used
    // after this.
    pclAcces->dwRelease();
    if (bMeme) tab.push_back(pcl);
  }
  for (CDataAccess* pcl : tab) {
    // Detached before the close, while the access is certain to be there to give its parameters.
    if (bDetachParameters && pcl->pclGetParameters() != nullptr) pcl->pclGetParameters()->xSetConnection(nullptr);
    CloseDataAccess(pcl);
  }
}

void CTableManager::xCloseConnection(const wchar_t* pszNom) {
  const CSection cs(this);
  // The entry stays registered, ready to be reopened, unless the connection is auto-destruct. An
  // unknown name is ignored.
  if (CNAQBConnection* pcl = __pclFindConnection(pszNom)) __xCloseConnection(pcl, pcl->bAutoDestruction(), false);
}

void CTableManager::xCloseConnection(CNAQBConnectionDescription* pclDesc) {
  if (pclDesc == nullptr) return;
  const CSection cs(this);
  CNAQBConnection* pcl = nullptr;
  // The entry always goes here, unlike the form by name, and the data accesses are not touched.
  if (!__bUnregisterConnection(pclDesc->pszGetName(), &pcl)) return;
  // Takes over the registry's reference, so it is given back even if the close throws.
  const CTenueReference<CNAQBConnection> ref(pcl, true);
  if (pcl->bEstOuverte()) pcl->xClose();
}

void CTableManager::_xReleaseConnection(CNAQBConnectionDescription* pclDesc) {
  const CSection cs(this);
  CNAQBConnection* pcl = nullptr;
  // REQUIRES holds: a description without entry is a caller's fault.
  if (pclDesc == nullptr || !__bUnregisterConnection(pclDesc->pszGetName(), &pcl)) xThrowError(kTM_SOURCE, 62, 72326u);
  // Gives up the registry's hold without closing the link itself; the connection lives on if
  // someone else holds it.
  pcl->dwRelease();
}

void CTableManager::xCloseConnectionCSFromIP(const wchar_t* pszPair) {
  const CSection cs(this);
  // Collected first, because closing changes the registry. Addresses must match exactly, and a
  // null one matches nothing.
  std::vector<CNAQBConnection*> tab;
  for (CNAQBConnection* pcl : __tabConnections()) {
    if (pcl->bServeur() && pcl->pclGetClient() != nullptr && pszPair != nullptr &&
        std::wcscmp(pcl->pclGetClient()->vpszGetAdressePair(), pszPair) == 0)
      tab.push_back(pcl);
  }
  for (CNAQBConnection* pcl : tab) __xCloseConnection(pcl, pcl->bAutoDestruction(), false);
}

// SQL connections are left registered and open. For the others the entry is removed first, so the
// close is told not to remove it, and the reference taken from the registry is released last.
void CTableManager::__CloseAllConnections() {
  const CSection cs(this);
  std::vector<CNAQBConnection*> tab;
  for (CNAQBConnection* pcl : __tabConnections())
    if (!pcl->bSQL()) tab.push_back(pcl);
  for (CNAQBConnection* pcl : tab) {
    CNAQBConnection* pclInscrite = nullptr;
    if (!__bUnregisterConnection(pcl->pszGetCle(), &pclInscrite)) continue;
    try {
      __xCloseConnection(pclInscrite, false, false);
    } catch (...) {
      // Every connection goes, whatever its server says.
    }
    pclInscrite->dwRelease();
  }
}

void CTableManager::__DestroyConnections() {
  try {
    __CloseAllConnections();
  } catch (...) {
  }
  // What is left is mainly the SQL connections spared above; their references are released without
  // an explicit close.
  unsigned int nCurseur = 0;
  CNAQBConnection* pcl = nullptr;
  while (m_hashConnection.bParseTable(&nCurseur, 1, &pcl, nullptr)) pcl->dwRelease();
}

// ---- Counts and state.

int CTableManager::nGetNbOpenedConnection(unsigned int nOptions) {
  // Described connections count only with kCNX_TOUTES: with two open, one of them described, the
  // result is 1 without the option and 2 with it.
  const CSection cs(this);
  int n = 0;
  for (CNAQBConnection* pcl : __tabConnections())
    if (pcl->bEstOuverte() && ((nOptions & kCNX_TOUTES) != 0 || !pcl->bDecrite())) ++n;
  return n;
}

// Several connections can share one client, so clients are compared, not connections. While A and
// B share a client the answer is false for either; once B has left the registry it is true for A.
bool CTableManager::bIsLastConnectionCSOnContext(const CNAQBConnection* pclCnx) {
  const CSection cs(this);
  for (CNAQBConnection* pcl : __tabConnections()) {
    if (pcl == pclCnx || !pcl->bServeur()) continue;
    if (pcl->pclGetClient() == pclCnx->pclGetClient()) return false;
  }
  return true;
}

// Looks only at the other connections on the same client; transactions of pclCnx itself are not
// counted.
bool CTableManager::bIsServerInTransaction(const CNAQBConnection* pclCnx) {
  const CSection cs(this);
  if (pclCnx->pclGetClient() == nullptr) return false;
  for (CNAQBConnection* pcl : __tabConnections()) {
    if (pcl == pclCnx || !pcl->bServeur()) continue;
    if (pcl->pclGetClient() == pclCnx->pclGetClient() && pcl->nGetTransactions() != 0) return true;
  }
  return false;
}

void CTableManager::xConnexionDiagnostic(std::wstring* psSortie, const wchar_t* pszNom, const wchar_t* pszOptions,
                                         unsigned int nOptions) {
  const CSection cs(this);
  CNAQBConnection* pcl = __pclFindConnection(pszNom);
  // An unknown name leaves the output as it was, while a known but closed connection is an error.
  if (pcl == nullptr) return;
  if (!pcl->bEstOuverte()) xThrowError(kTM_SOURCE, 63, 72814u, pszNom);
  pcl->xConnexionDiagnostic(psSortie, pszOptions, nOptions);
}

// Only open server connections are told. The caller's table goes through the whole loop, so what
// one call records in it is there for the next.
void CTableManager::xChangeNationCS(int nNation, CHashTableBounce* pclClientsTraites) {
  const CSection cs(this);
  for (CNAQBConnection* pcl : __tabConnections())
    if (pcl->bServeur() && pcl->bEstOuverte()) pcl->xChangeNation(nNation, pclClientsTraites);
}

// Follows the same rule as the nation: a closed connection is passed over, not opened.
void CTableManager::xChangeLocaleCS(unsigned int nLocale, CHashTableBounce* pclClientsTraites) {
  const CSection cs(this);
  for (CNAQBConnection* pcl : __tabConnections())
    if (pcl->bServeur() && pcl->bEstOuverte()) pcl->xSetLocale(nLocale, pclClientsTraites);
}

}  // namespace vj

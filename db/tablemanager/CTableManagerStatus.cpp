// The open modes, statuses and error assistance a context sets by table
// name: kept in the name's parameters, and passed on to the accesses
// already open.
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

namespace {

// Only the exact string "*" counts: null, an empty name or "*abc" give false and go down the
// single-name paths.
bool TMS_bTous(const wchar_t* psz) { return psz != nullptr && std::wcscmp(psz, L"*") == 0; }

}  // namespace

// The answer is a lock mode, not a success code; a null or empty name goes to xeSetMode, which
// takes it as the last used access.
int CTableManager::xeSetHMode(const wchar_t* pszNom, int eMode, int eLockMethod) {
  return TMS_bTous(pszNom) ? xeSetAllMode(eMode, eLockMethod) : xeSetMode(pszNom, eMode, eLockMethod);
}

// Returns the default lock mode held before the call, whatever modes single names had.
int CTableManager::xeSetAllMode(int eMode, int eLockMethod) {
  const int eAvant = m_clDefaultParameters.eGetLockMode();
  m_clDefaultParameters.SetLockMethode(eLockMethod);
  // The default mode and each name's parameters are written after this call, so an exception from
  // it skips both.
  if (gpclQBManager != nullptr && m_pclContext != nullptr)
    gpclQBManager->xSetAllMode(this, m_pclContext, eMode, eLockMethod);
  m_clDefaultParameters.SetLockMode(eMode);
  unsigned int nCurseur = 0;
  CDataAccessParameters* pcl = nullptr;
  // Modes set earlier for one name are overwritten here, so a star call ends such exceptions.
  while (bParseDataAccessParameter(&nCurseur, &pcl)) {
    pcl->SetLockMode(eMode);
    pcl->SetLockMethode(eLockMethod);
  }
  return eAvant;
}

int CTableManager::xeSetMode(const wchar_t* pszNom, int eMode, int eLockMethod) {
  int eResultat = m_clDefaultParameters.eGetLockMode();
  // A request equal to the defaults passes false to the lookup, which may then give null. With
  // defaults of mode 2 and method 1, asking 2 and 1 for a name without parameters writes nothing.
  const bool bDifferent =
      eMode != m_clDefaultParameters.eGetLockMode() || eLockMethod != m_clDefaultParameters.eGetLockMethode();
  CDataAccessParameters* pcl = xpclGetDataAccessParameters(pszNom, nullptr, bDifferent, true);
  if (pcl != nullptr && (pcl->eGetLockMode() != eMode || pcl->eGetLockMethode() != eLockMethod)) {
    eResultat = pcl->eGetLockMode();
    pcl->SetLockMode(eMode);
    pcl->SetLockMethode(eLockMethod);
  }
  // The access the name designates becomes the current file. Its shared
  // table follows through the access's parameters when it opens.
  CDataAccess* pclAcces =
      pszNom == nullptr || *pszNom == 0 ? xpclGetLastUsedDataAccess() : pclGetUserDataAccessIfOpened(pszNom);
  // Done even when no mode changed, since later calls with an empty name start from this access. A
  // name without an open access leaves the current one in place.
  if (pclAcces != nullptr) SetLastUsedDataAccess(pclAcces);
  return eResultat;
}

int CTableManager::nSetStatus(const wchar_t* pszNom, int eStatus, int nValeur) {
  if (TMS_bTous(pszNom)) {
    const int nAvant = m_clDefaultParameters.nSetStatus(eStatus, nValeur, true);
    unsigned int nCurseur = 0;
    CDataAccessParameters* pcl = nullptr;
    while (bParseDataAccessParameter(&nCurseur, &pcl)) pcl->nSetStatus(eStatus, nValeur, true);
    // The second walk goes over open accesses, not parameters, so its cursor starts again from
    // zero.
    nCurseur = 0;
    while (CDataAccess* pclAcces = pclParseOpenedDataAccess(&nCurseur)) {
      CDataAccessParameters* pclSien = pclAcces->pclGetParameters();
      // An open access can hold parameters other than those registered under its name, which the
      // first walk misses. The defaults and the registered ones are skipped because they were set
      // above.
      if (pclSien != nullptr && pclSien != &m_clDefaultParameters &&
          pclSien != __pclFindParameters(pclSien->pszGetName()))
        pclSien->nSetStatus(eStatus, nValeur, true);
    }
    return nAvant;
  }
  // Declared outside the block because pszNom may point into it until the function returns.
  std::wstring sNom;
  if (pszNom == nullptr || *pszNom == 0) {
    sNom = xpclGetLastUsedDataAccess()->vpszGetName();
    pszNom = sNom.c_str();
  }
  // The open access comes first: its own parameters may not be those the name finds.
  CDataAccess* pclAcces = pclGetUserDataAccessIfOpened(pszNom);
  if (pclAcces != nullptr && pclAcces->pclGetParameters() != nullptr)
    return static_cast<signed char>(pclAcces->pclGetParameters()->nSetStatus(eStatus, nValeur, true));
  const int nDefaut = m_clDefaultParameters.clGetStatus().nGetStatus(eStatus);
  // With a default of 1 and no parameters for the name, asking for 1 returns 1 and stores nothing;
  // asking for 0 passes true.
  CDataAccessParameters* pcl = xpclGetDataAccessParameters(pszNom, nullptr, nValeur != nDefaut, true);
  if (pcl == nullptr) return nDefaut;
  return pcl->nSetStatus(eStatus, nValeur, true);
}

int CTableManager::xnSetStatus(const wchar_t* pszNom, const wchar_t* pszItem, int eStatus, int nValeur) {
  if (TMS_bTous(pszNom)) {
    // Under a star name pszItem is not read: "*" takes its place for the defaults and for each
    // name's parameters.
    const int nAvant = m_clDefaultParameters.xnSetStatus(L"*", eStatus, nValeur, true);
    unsigned int nCurseur = 0;
    CDataAccessParameters* pcl = nullptr;
    while (bParseDataAccessParameter(&nCurseur, &pcl)) pcl->xnSetStatus(L"*", eStatus, nValeur, true);
    return nAvant;
  }
  std::wstring sNom;
  if (pszNom == nullptr || *pszNom == 0) {
    sNom = xpclGetLastUsedDataAccess()->vpszGetName();
    pszNom = sNom.c_str();
  }
  CDataAccess* pclAcces = pclGetUserDataAccessIfOpened(pszNom);
  // A server table's access tells its server, and its pages take the page
  // statuses.
  if (auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pclAcces); pclServeur != nullptr)
    return pclServeur->vxnSetStatus(pszItem, eStatus, nValeur, true);
  if (pclAcces != nullptr && pclAcces->pclGetParameters() != nullptr)
    return pclAcces->pclGetParameters()->xnSetStatus(pszItem, eStatus, nValeur, true);
  // The default is read for this item, so the comparison below is per item and not per table.
  const int nDefaut = m_clDefaultParameters.nGetStatus(pszItem, eStatus);
  CDataAccessParameters* pcl = xpclGetDataAccessParameters(pszNom, nullptr, nValeur != nDefaut, true);
  if (pcl == nullptr) return nDefaut;
  return pcl->xnSetStatus(pszItem, eStatus, nValeur, true);
}

void CTableManager::xHSurErreur(const wchar_t* pszNom, int eTypeAppel, unsigned int nTypes,
                                const wchar_t* pszProcedure, IAppelMethode* piAppel) {
  // The callees take the types first and the call type second, the reverse of this signature. Both
  // are int there, so a swap would compile unnoticed.
  const int n = static_cast<int>(nTypes);
  if (TMS_bTous(pszNom)) {
    m_clDefaultParameters.xHSurErreur(n, eTypeAppel, pszProcedure, piAppel);
    unsigned int nCurseur = 0;
    CDataAccessParameters* pcl = nullptr;
    while (bParseDataAccessParameter(&nCurseur, &pcl)) pcl->xHSurErreur(n, eTypeAppel, pszProcedure, piAppel);
    return;
  }
  // The open access receives the procedure itself, not through its parameters as the statuses do.
  if (CDataAccess* pclAcces = pclGetUserDataAccessIfOpened(pszNom)) {
    pclAcces->xHSurErreur(n, eTypeAppel, pszProcedure, piAppel);
    return;
  }
  // True is passed whatever the values, because the result is used without a null test and the
  // procedure must be kept until the table opens.
  xpclGetDataAccessParameters(pszNom, nullptr, true, true)->xHSurErreur(n, eTypeAppel, pszProcedure, piAppel);
}

}  // namespace vj

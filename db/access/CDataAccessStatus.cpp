// The statuses a data access sets and reads: duplicates, memos and spaces
// per item or for the whole table, the table-level ones through the
// parameters of the logical name, and the source of each item value's
// statuses (the user status shared by the context's accesses to the name,
// or one of its own).
#include <cwchar>

#include "db/access/CDataAccess.h"
#include "db/access/CItemManagment.h"
#include "db/access/CStatusItem.h"
#include "db/access/CStatusTable.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

bool DataAccessStatus_bTous(const wchar_t* psz) { return psz == nullptr || std::wcscmp(psz, L"*") == 0; }

// Only unique and primary keys check duplicates.
bool DataAccessStatus_bCleUnique(const CItemData* pcl) {
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  return pclItem != nullptr && pclItem->bUnique();
}

}  // namespace

int CDataAccess::vxnSetStatus(const wchar_t* pszItem, int nStatus, int nValeur, bool bEnvoi) {
  const bool bTous = DataAccessStatus_bTous(pszItem);
  switch (nStatus) {
    case CStatusTable::STATUS_DOUBLONS: {
      const int nAvant = bTous ? (bGetDuplicatesCheck(static_cast<const wchar_t*>(nullptr)) ? 1 : 0)
                               : (bGetDuplicatesCheck(xpclGetItemData(pszItem)) ? 1 : 0);
      if ((bTous || nValeur == 1) && m_pclParametres != nullptr)
        m_pclParametres->xnSetStatus(L"*", CStatusTable::STATUS_DOUBLONS, nValeur, bEnvoi);
      _xSetDuplicatesCheck(pszItem, nValeur != 0);
      return nAvant;
    }
    case CStatusTable::STATUS_MEMO: return __xnSetMemoStatus(pszItem, nValeur, bEnvoi);
    case CStatusTable::STATUS_ESPACES: {
      int nAvant = 0;
      if (bTous) {
        nAvant = m_pclParametres != nullptr ? m_pclParametres->nGetStatus(L"*", nStatus) : 0;
        if (m_pclParametres != nullptr) m_pclParametres->xnSetStatus(L"*", nStatus, nValeur, bEnvoi);
      } else {
        nAvant = xpclGetItemData(pszItem)->eGetSpace();
      }
      // The item found as the previous value's was (by name or by its
      // number), through the kind's own rule for spaces.
      _vxSetSpace(bTous ? L"*" : pszItem, nValeur);
      return nAvant;
    }
    default:
      return m_pclParametres != nullptr ? m_pclParametres->nSetStatus(nStatus, nValeur, bEnvoi) : 0;
  }
}

int CDataAccess::nSetStatus(int nStatus, int nValeur) {
  if (nStatus == CStatusTable::STATUS_JOURNAL) return bSetJournal(nValeur != 0, true) ? 1 : 0;
  return m_pclParametres != nullptr ? m_pclParametres->nSetStatus(nStatus, nValeur, true) : 0;
}

bool CDataAccess::bSetJournal(bool bActif, bool bEnvoi) {
  // The parameters send update 11 when the value changed and sending is
  // asked; the journal of a kind that keeps one goes with its own status.
  if (m_pclParametres == nullptr) return false;
  // Switched off, the journal object goes: switched on again, it opens anew.
  if (!bActif) CloseJournal();
  return m_pclParametres->nSetStatus(CStatusTable::STATUS_JOURNAL, bActif ? 1 : 0, bEnvoi) != 0;
}

void CDataAccess::_xSetDuplicatesCheck(const wchar_t* pszItem, bool bVerifie) {
  if (DataAccessStatus_bTous(pszItem)) {
    for (CItemData* pcl : m_tabItemData) {
      if (DataAccessStatus_bCleUnique(pcl)) pcl->bSetDuplicatesCheck(bVerifie);
    }
    return;
  }
  CItemData* pcl = xpclGetItemData(pszItem);
  if (DataAccessStatus_bCleUnique(pcl)) pcl->bSetDuplicatesCheck(bVerifie);
}

bool CDataAccess::bGetDuplicatesCheck(const wchar_t* pszItem) const {
  if (DataAccessStatus_bTous(pszItem)) {
    // The table's own status, asked without its name ("*" and none answer
    // alike): every add of a table with a unique key asks it.
    return m_pclParametres == nullptr ||
           m_pclParametres->nGetStatus(nullptr, CStatusTable::STATUS_DOUBLONS) != 0;
  }
  return bGetDuplicatesCheck(xpclGetItemData(pszItem));
}

bool CDataAccess::bGetDuplicatesCheck(const CItemData* pclItemData) const {
  if (pclItemData == nullptr) return bGetDuplicatesCheck(static_cast<const wchar_t*>(nullptr));
  return DataAccessStatus_bCleUnique(pclItemData) && pclItemData->bGetDuplicatesCheck();
}

bool CDataAccess::bGetDuplicatesCheck(const CItem* pclItem) const {
  if (pclItem == nullptr) return bGetDuplicatesCheck(static_cast<const wchar_t*>(nullptr));
  for (const CItemData* pcl : m_tabItemData) {
    if (pcl->pclGetItem() == pclItem) return bGetDuplicatesCheck(pcl);
  }
  return false;
}

bool CDataAccess::vbGetDuplicatesCheckByItemIndice(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_tabItemData.size()) xThrowError(27, 19, 71037, i + 1, pszGetName());
  return bGetDuplicatesCheck(m_tabItemData[static_cast<size_t>(i)]);
}

void CDataAccess::xConnectStatusItemSource(const wchar_t* pszItem, int eSource, bool bValeursInitiales) {
  // The parameters the context shares for the logical name (the access's
  // own when it has no context).
  CDataAccessParameters* pclPartage = m_pclParametres;
  if (m_pclContexte != nullptr) {
    CTableManager* pclTM = m_pclContexte->pclGetTableManager();
    pclPartage = pclTM->xpclGetDataAccessParameters(pszGetName(), nullptr, false, true);
    if (pclPartage == nullptr) pclPartage = pclTM->pclAjouteDataAccessParameters(pszGetName());
  }
  const bool bTous = DataAccessStatus_bTous(pszItem);
  CItemData* pclNomme = bTous ? nullptr : xpclGetItemData(pszItem);
  // The shared set keeps its items' statuses in the order the item values
  // first asked them: the i-th value's looked at its place first.
  for (std::size_t i = 0; i < m_tabItemData.size(); ++i) {
    CItemData* pcl = m_tabItemData[i];
    if (!bTous && pcl != pclNomme) continue;
    CStatusItem* pclStatus =
        pclPartage != nullptr ? pclPartage->xpclGetStatusItem(pcl->pszGetName(), true, nullptr, i) : nullptr;
    if (eSource == kSTATUS_UTILISATEUR) {
      if (pclStatus != nullptr) pcl->pclSetItemManagment(pclStatus->pclGetItemManagment());
      continue;
    }
    // A new status's defaults: shared until the item value changes one.
    if (bValeursInitiales || pclStatus == nullptr) {
      pcl->SetNewStatusManagment();
      continue;
    }
    CItemManagment* pclPropre = CStatusItem::s_pclNewDefaultManagment();
    {
      const CItemManagment* pclUtilisateur = pclStatus->pclGetItemManagment();
      pclPropre->m_bDoublons = pclUtilisateur->m_bDoublons;
      pclPropre->m_eMemo = pclUtilisateur->m_eMemo;
      pclPropre->m_eEspace = pclUtilisateur->m_eEspace;
      pclPropre->m_nPageMin = pclUtilisateur->m_nPageMin;
      pclPropre->m_nPageMax = pclUtilisateur->m_nPageMax;
      pclPropre->m_nPageTaille = pclUtilisateur->m_nPageTaille;
    }
    pcl->pclSetItemManagment(pclPropre);
    pclPropre->dwRelease();
  }
  if (pclPartage == nullptr || m_pclContexte == nullptr) return;
  if (eSource == kSTATUS_UTILISATEUR) {
    if (m_pclParametres == pclPartage) return;
    pclPartage->dwAddRef();
    if (m_pclParametres != nullptr) m_pclParametres->dwRelease();
    m_pclParametres = pclPartage;
    return;
  }
  if (m_pclParametres != pclPartage) return;
  // Parameters of its own, with the shared ones' settings.
  auto* pclPropres = new CDataAccessParameters(m_pclContexte, pszGetName(), pclPartage->pszGetAbbreviation(),
                                               pclPartage);
  pclPropres->dwAddRef();
  m_pclParametres->dwRelease();
  m_pclParametres = pclPropres;
}

void CDataAccess::xPrepareStatutsRequete(bool bGardeStatuts, bool bGardeIntegrite) {
  if (!bGardeStatuts || !bGardeIntegrite) xConnectStatusItemSource(L"*", kSTATUS_NOUVEAU, true);
  if (!bGardeStatuts) _xSetDuplicatesCheck(L"*", true);
  if (!bGardeIntegrite) DisconnectIntegrity();
}

}  // namespace vj

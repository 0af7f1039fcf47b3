/*
 * Supplies the small decisions the table manager makes alone: which journal password applies,
 * whether the server client is usable, which table class serves a data type, and how an item value
 * gets its management object. A journal password set here hides the analysis's one until null is
 * set again. Item values reach their statuses through their access's parameters, and either share
 * the status's object or receive a private copy.
 */
#include "db/tablemanager/CTableManager.h"

#include <cstddef>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/access/CItemManagment.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/clientserver/CQBClient.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTableJNL.h"
#include "db/table/CTableMemory.h"
#include "db/table/CTableQB.h"
#include "util/crypto/EffaceSecret.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

// A journal password is cleared before its text is let go or written over:
// a replacement may move it, and a shorter one would leave its tail behind.
void Affecte(std::optional<std::wstring>& s, const wchar_t* psz) {
  // Must run before both branches, while the old characters are still in the buffer; psz must
  // therefore not point into the stored text.
  CTableManager::s_EffacePwdJnl(s);
  if (psz == nullptr) {
    s.reset();
  } else {
    s = psz;
  }
}

}  // namespace

void CTableManager::s_EffacePwdJnl(std::optional<std::wstring>& s) {
  // Wipes size() characters, converted to bytes, but leaves the optional engaged: until it is
  // reset or assigned, the getters still treat the password as set.
  if (s) EffaceSecret(s->data(), s->size() * sizeof(wchar_t));
}

// Unset, both journals take the analysis's one journal password.
const wchar_t* CTableManager::__pszGetPwdJnlAnalysis() const {
  const wchar_t* psz = m_pclAnalysis != nullptr ? m_pclAnalysis->pszGetMdpHistoOperation() : nullptr;
  // An empty analysis password counts as none, so callers have only null to test.
  return psz != nullptr && *psz != 0 ? psz : nullptr;
}

const wchar_t* CTableManager::pszGetPwdJnlIdentification() const {
  // Tests whether a value was set, not its length: an empty text set here is returned as is and
  // the analysis is not asked. The pointer is valid only until the next set.
  if (m_sPwdJnlIdentification) return m_sPwdJnlIdentification->c_str();
  return __pszGetPwdJnlAnalysis();
}

const wchar_t* CTableManager::pszGetPwdJnlOperation() const {
  if (m_sPwdJnlOperation) return m_sPwdJnlOperation->c_str();
  return __pszGetPwdJnlAnalysis();
}

void CTableManager::SetPwdJnlIdentification(const wchar_t* psz) { Affecte(m_sPwdJnlIdentification, psz); }

void CTableManager::SetPwdJnlOperation(const wchar_t* psz) { Affecte(m_sPwdJnlOperation, psz); }

CQBClient* CTableManager::xpclGetQBServer(const wchar_t*) const {
  // A client that is present but not open is answered as null, exactly like no client; the name
  // plays no part in the choice.
  return m_pclServeur != nullptr && m_pclServeur->vbEstOuvert() ? m_pclServeur : nullptr;
}

int CTableManager::xeSetTableMode(unsigned int /*nIdContexte*/, CTable* /*pclTable*/, int /*eMode*/,
                                  int /*eLockMethod*/) {
  // The constant covers the time when no engine manager exists.
  return gpclQBManager != nullptr ? gpclQBManager->eGetModeDefaut() : CQBManager::kMODE_DEFAUT;
}

CTable* CTableManager::xpclCreateNewTable(const wchar_t* pszChemin, int eDataType, int eMode, int eLockMethod) {
  switch (eDataType) {
    case 1:
    case 6:
      // Type 6 is built as type 1, so the resulting table does not remember which of the two was
      // asked for.
      return new CTableQB(pszChemin, 1, eMode, eLockMethod);
    case 18:
      return new CTableQB(pszChemin, 18, eMode, eLockMethod);
    case CTableJNL::kDATATYPE_JOURNAL:
      return new CTableJNL(pszChemin, eMode, eLockMethod);
    case CTableMemory::kDATATYPE:
      // A memory table made outside a context (its context's number 0).
      return new CTableMemory(pszChemin, 0);
    default:
      // An unknown type raises nothing; the caller has to test for null.
      return nullptr;
  }
}

void CTableManager::xConnectToUserStatus(CItemData* pclItemData) {
  CDataAccess* pclAcces = pclItemData->pclGetDataAccess();
  CDataAccessParameters* pclParametres = pclAcces != nullptr ? pclAcces->pclGetParameters() : nullptr;
  if (pclParametres == nullptr) return;
  bool bCree = false;
  const CStatusItem* pclStatus = pclParametres->xpclGetStatusItem(pclItemData->pszGetName(), true, &bCree);
  // The object is shared, so a later change to the item's status shows through this item value
  // too. Without parameters the early return leaves the item value as it was.
  pclItemData->pclSetItemManagment(pclStatus->pclGetItemManagment());
}

void CTableManager::xConnectToNewStatus(CItemData* pclItemData, bool bDefaut) {
  CDataAccess* pclAcces = pclItemData->pclGetDataAccess();
  const CDataAccessParameters* pclParametres = pclAcces != nullptr ? pclAcces->pclGetParameters() : nullptr;
  // Null here selects the defaults below, for three reasons: bDefaut was asked, the access has no
  // parameters, or the item has no status of its own. The lookup creates none.
  const CStatusItem* pclStatus =
      !bDefaut && pclParametres != nullptr ? pclParametres->pclFindStatusItem(pclItemData->pszGetName()) : nullptr;
  auto* pcl = new CItemManagment();
  pcl->dwAddRef();  // ours, until the item value holds it
  if (pclStatus != nullptr) {
    const CItemManagment* pclUtilisateur = pclStatus->pclGetItemManagment();
    // Values are copied one by one so that later changes to the user's status do not reach this
    // item value; a field added to CItemManagment needs a line here and in the other branch.
    pcl->m_bDoublons = pclUtilisateur->m_bDoublons;
    pcl->m_eMemo = pclUtilisateur->m_eMemo;
    pcl->m_eEspace = pclUtilisateur->m_eEspace;
    pcl->m_nPageMin = pclUtilisateur->m_nPageMin;
    pcl->m_nPageMax = pclUtilisateur->m_nPageMax;
    pcl->m_nPageTaille = pclUtilisateur->m_nPageTaille;
  } else {
    // The defaults: the access's statuses (the default set without
    // parameters); duplicates are checked only on unique keys, spaces kept
    // only in the compatibility mode.
    const CStatusTable clDefaut;
    const CStatusTable& cl = pclParametres != nullptr ? pclParametres->clGetStatus() : clDefaut;
    const CItem* pclItem = pclItemData->pclGetItem();
    // Either of the two top bits is enough: a key type of 0x4004 gives 0x4000, so unique, while
    // 0x0004 gives 0.
    const bool bUnique = pclItem != nullptr && (pclItem->wGetKeyType() & 0xC000) != 0;
    pcl->m_bDoublons = bUnique && cl.nGetStatus(0) != 0;
    pcl->m_eMemo = cl.nGetStatus(5);
    pcl->m_eEspace = pclAcces != nullptr && pclAcces->vbGetSpaceCompatible55() ? cl.nGetStatus(15) : 0;
    pcl->m_nPageMin = static_cast<u32>(cl.nGetStatus(19));
    pcl->m_nPageMax = static_cast<u32>(cl.nGetStatus(20));
    pcl->m_nPageTaille = static_cast<u32>(cl.nGetStatus(21));
  }
  pclItemData->pclSetItemManagment(pcl);
  // Gives back the creation hold only after the item value has been handed the object; released
  // earlier, the count could reach zero first.
  pcl->dwRelease();
}


}  // namespace vj

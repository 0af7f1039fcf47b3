// The data access as the integrity checks see it: its key items, the link
// statuses of its context, the count of the records of another file that
// hold a value, and the cascade of a deletion, cross-out or key change
// into the linked records of a foreign file, through the context's own
// access on that file.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CLink.h"
#include "db/access/CLinkCache.h"
#include "db/access/CLinkedRecord.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/table/CTableGeneric.h"
#include "db/tables/CTableAccess.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

constexpr unsigned int kDACASCADE_UNITE = 27;
constexpr unsigned int kDACASCADE_DECLENCHEUR_ERREUR = 72606;
constexpr unsigned int kDACASCADE_MELANGE = 70912;
// A before trigger's answers: cancel the record's change, fail the cascade.
constexpr u32 kDACASCADE_RETOUR_ANNULE = 'A';
constexpr u32 kDACASCADE_RETOUR_ECHEC = 'E';
// The cascade's writes hand themselves to the transaction and do not wait.
constexpr u64 kDACASCADE_OPTIONS = 0x24000000;
// The language functions whose triggers wrap a cascaded write.
constexpr unsigned int kDACASCADE_HRAYE = 18;
constexpr unsigned int kDACASCADE_HSUPPRIME = 21;
constexpr unsigned int kDACASCADE_HMODIFIE = 16;
constexpr int kDACASCADE_ACCES_SERVEUR = 19;

// A file the context cannot open because it does not exist (system error
// 2, or 20 for a path through a missing directory).
bool bDACascadeFichierAbsent(const CXError& e) {
  const u32 n = e.dwGetSystemErrorCode();
  return n == 2 || n == 20;
}

// The value of the item in the record as the keys compare it: its stored
// bytes, a binary item's counted bytes without their length.
std::vector<u8> tabDACascadeValeur(CDataAccess* pcl, const CItem* pclItem, const CRecord* pclRecord) {
  const u8* pby = nullptr;
  u32 n = 0;
  pcl->vxGetAddress(pclItem, &pby, &n, -1, pclRecord);
  if (pby == nullptr) return {};
  return std::vector<u8>(pby, pby + n);
}

// A write's own rule after a trigger's procedure ran on the foreign
// access: a closed file opens again, on a description read again, whose
// key item the cascade takes anew; an access let go ends the cascade,
// which can go on through none (nothing is given back to it, and the
// linked records take the context's access of the file again, declared
// anew, to end or undo what they did through it). piLien and pszNom were
// taken before the run.
void DACascadeAccesApresTrigger(CContext* pclContexte, CTableAccess* pclEtranger, ILinkedRecordAccess* piLien,
                                const wchar_t* pszNom, CLinkedRecord* pclLinked, CTableAccess::CGardeCascade& clGarde,
                                const wchar_t* pszItemEtranger, CItemData*& pclCle, const CItem*& pclItemEtranger) {
  if (pclContexte->xpclAccesApresTrigger(pclEtranger) == nullptr) {
    clGarde.Abandonne();
    if (pclLinked != nullptr) {
      ILinkedRecordAccess* piNouveau = nullptr;
      try {
        CDataAccess* pcl = pclContexte->xpclGetUserDataAccess(pszNom, CContext::eOPENTIME_ECRITURE, 1, nullptr, 1, 0,
                                                              false);
        piNouveau = pcl != nullptr ? pcl->vpiGetLinkedRecordAccess() : nullptr;
      } catch (...) {
        piNouveau = nullptr;  // none to be had: the records stay as they are
      }
      pclLinked->ReplaceAccess(piLien, piNouveau);
    }
    xThrowError(kDACASCADE_UNITE, 69, kDACASCADE_DECLENCHEUR_ERREUR, pszNom != nullptr ? pszNom : L"");
  }
  pclCle = pclEtranger->pclGetItemData(pszItemEtranger);
  if (pclCle == nullptr)
    xThrowError(kDACASCADE_UNITE, 70, 71036, pszItemEtranger != nullptr ? pszItemEtranger : L"",
                pclEtranger->pszGetName());
  pclItemEtranger = pclCle->pclGetItem();
}

}  // namespace

CItem* CDataAccess::vpclGetItemKey(int i) const {
  const CItemData* pcl = i >= 0 ? pclGetItemDataKey(static_cast<u32>(i)) : nullptr;
  return pcl != nullptr ? pcl->pclGetItem() : nullptr;
}

bool CDataAccess::vxbKeyHasChanged(const CItem* pclItem, const CRecord* pclNouveau, const CRecord* pclAncien) {
  return CTableGeneric::xbKeyHasChanged(this, pclItem, const_cast<CRecord*>(pclNouveau),
                                        const_cast<CRecord*>(pclAncien));
}

CLinkStatus* CDataAccess::vpclGetLinkStatus() const {
  return m_pclContexte != nullptr ? m_pclContexte->pclGetTableManager()->pclGetLinkStatus() : nullptr;
}

bool CDataAccess::vbAllLinkDisable(int eKind) const {
  const CLinkStatus* pcl = vpclGetLinkStatus();
  return pcl != nullptr && pcl->bAllLinkDisable(eKind);
}

bool CDataAccess::vbLinkActif(const CLink* pclLink, int eKind, int nSide) const {
  const CLinkStatus* pcl = vpclGetLinkStatus();
  return pcl == nullptr || pcl->bLinkActif(pclLink, eKind, nSide);
}

CLinkedRecord* CDataAccess::_xpclCreateLinkedRecord(int eOperation) {
  if (vbAllLinkDisable(2) && vbAllLinkDisable(3)) return nullptr;
  for (const CItemData* pcl : m_tabItemDataCle)
    if (pcl->bLinkedRecord()) return new CLinkedRecord(eOperation);
  return nullptr;
}

CLink* CDataAccess::pclGetLink(int* peCote, const wchar_t* pszItem, const wchar_t* pszTable,
                               const wchar_t* pszAutreItem) const {
  const CItemData* pcl = pszItem != nullptr ? pclGetItemData(pszItem) : nullptr;
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  const auto Cherche = [&](const wchar_t* pszNomTable) -> CLink* {
    if (pclItem == nullptr || pszNomTable == nullptr) return nullptr;
    const auto Essaie = [&](CLink* pclLien) {
      if (pclLien == nullptr) return false;
      const int e = pclLien->eImplicateItem(pszNomTable, pszAutreItem);
      if (e == kCOTE_AUCUN) return false;
      if (peCote != nullptr) *peCote = e;
      return true;
    };
    if (Essaie(pclItem->pclGetPrimaryLink())) return pclItem->pclGetPrimaryLink();
    for (int i = 0; i < pclItem->nGetNumReferentialConstraint(); ++i)
      if (Essaie(pclItem->pclGetForeignLink(i))) return pclItem->pclGetForeignLink(i);
    return nullptr;
  };
  if (peCote != nullptr) *peCote = kCOTE_AUCUN;
  if (CLink* pclLien = Cherche(pszTable)) return pclLien;
  // The table may be named by an alias of the context.
  const wchar_t* pszOriginal =
      m_pclContexte != nullptr ? m_pclContexte->pclGetTableManager()->pszGetOriginalName(pszTable) : nullptr;
  if (pszOriginal != nullptr && pszOriginal != pszTable) return Cherche(pszOriginal);
  return nullptr;
}

ILink* CDataAccess::piGetLink(int* peCote, const wchar_t* pszItem, const wchar_t* pszTable,
                              const wchar_t* pszAutreItem) const {
  CLink* pcl = pclGetLink(peCote, pszItem, pszTable, pszAutreItem);
  return pcl != nullptr ? static_cast<ILink*>(pcl) : nullptr;
}

CTableAccess* CDataAccess::vxpclGetLinkedTableAccess(const wchar_t* pszTable) {
  CDataAccess* pcl =
      m_pclContexte != nullptr ? m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(pszTable) : nullptr;
  CTableAccess* pclTable = pcl != nullptr ? pcl->vpclCastToTableAccess() : nullptr;
  // The context opens no file by its name alone yet.
  if (pclTable == nullptr) xThrowError(kDACASCADE_UNITE, 62, kQB_ERREUR_GPF);
  if (pclTable->pclGetTable() == nullptr) xThrowError(kDACASCADE_UNITE, 63, kQB_ERREUR_GPF);
  // Bound and closed: it opens on its table as it is, with the record and
  // position it holds.
  if (!pclTable->pclGetTable()->bIsOpen(pclTable))
    pclTable->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  return pclTable;
}

bool CDataAccess::vxbCardinalitySearch(const CRecord* pclRecord, const CItem* pclItem, const wchar_t* /*pszInutile*/,
                                       const wchar_t* pszTable, const wchar_t* pszItem, int nMin, int nMax,
                                       const wchar_t* pszLien, bool bTableAbsente, bool* pbTrouve) {
  if (pbTrouve != nullptr) *pbTrouve = false;
  if ((nMin == 0 || nMin == -1) && nMax == -1) return true;
  CTableAccess* pclAutre = nullptr;
  try {
    pclAutre = vxpclGetLinkedTableAccess(pszTable);
  } catch (const CXError& e) {
    if (!bDACascadeFichierAbsent(e) || (!bTableAbsente && nMin != 0)) throw;
    return !bTableAbsente;
  }
  if ((eGetAccessType() == kDACASCADE_ACCES_SERVEUR) != (pclAutre->eGetAccessType() == kDACASCADE_ACCES_SERVEUR))
    xThrowError(kDACASCADE_UNITE, 64, kDACASCADE_MELANGE, pszLien != nullptr ? pszLien : L"");
  CItemData* pclAutreItem = pclAutre->pclGetItemData(pszItem);
  if (pclAutreItem == nullptr)
    xThrowError(kDACASCADE_UNITE, 65, 71036, pszItem != nullptr ? pszItem : L"", pclAutre->pszGetName());
  std::vector<u8> tabValeur;
  if (pclAutreItem->pclGetItem()->m_nType == pclItem->m_nType) {
    tabValeur = tabDACascadeValeur(this, pclItem, pclRecord);
  } else {
    CAny clValeur;
    vxGetItemValue(pclItem, &clValeur, -1, pclRecord);
    tabValeur = pclAutre->xtabStoredValue(pclAutreItem, &clValeur);
  }
  // The count moves the other access: it gets its records and position
  // back.
  i64 n = 0;
  {
    CTableAccess::CGardeCascade clGarde(pclAutre, pclAutreItem);
    n = pclAutre->xnCountEqualRecords(pclAutreItem, tabValeur.data(), static_cast<u32>(tabValeur.size()),
                                      nMax == -1 ? (nMin > 0 ? nMin : 1) : static_cast<i64>(nMax) + 1);
  }
  if (pbTrouve != nullptr) *pbTrouve = n > 0;
  return (nMin == -1 || n >= nMin) && (nMax == -1 || n <= nMax);
}

void CDataAccess::vxRecurseModDel(const CItem* pclItem, CLink* pclLink, CLinkedRecord* pclLinked,
                                  eRECURSIONMODE eMode, const CRecord* pclRecord) {
  const wchar_t* pszItemEtranger = pclLink->pzGetItemForeign();
  CTableAccess* pclEtranger = nullptr;
  try {
    pclEtranger = vxpclGetLinkedTableAccess(pclLink->pzGetTableForeign());
  } catch (const CXError& e) {
    // A foreign file that does not exist holds nothing to cascade into.
    if (bDACascadeFichierAbsent(e)) return;
    throw;
  }
  CItemData* pclCle = pclEtranger->pclGetItemData(pszItemEtranger);
  if (pclCle == nullptr)
    xThrowError(kDACASCADE_UNITE, 66, 71036, pszItemEtranger != nullptr ? pszItemEtranger : L"",
                pclEtranger->pszGetName());
  CTableAccess::CGardeCascade clGarde(pclEtranger, pclCle);
  if (pclEtranger->bActiveISQLFilter() || pclEtranger->pclGetFilterItem() == pclCle)
    pclEtranger->xHDesactiveFiltre(pszItemEtranger);
  // The new key value, for a key change: this access's current record's.
  // Items of the same storage and size take the stored bytes as they
  // stand (a binary value with its length), others the value converted.
  CAny clNouvelle;
  std::vector<u8> tabNouvelle;
  const CItem* pclItemEtranger = pclCle->pclGetItem();
  const bool bBrut = pclItemEtranger->m_nType == pclItem->m_nType &&
                     pclItemEtranger->nGetTailleDisque() == pclItem->nGetTailleDisque() && !pclItem->bComposedKey();
  if (eMode == RM_NOUVELLE_CLE) {
    const CRecord* pclCourant = vpclGetCurrentRecord();
    if (bBrut && pclCourant != nullptr) {
      const u8* pby = (*pclCourant)[pclItem->m_nOffset];
      tabNouvelle.assign(pby, pby + pclItem->nGetTailleDisque());
    } else {
      vxGetItemValue(pclItem, &clNouvelle, -1, nullptr);
    }
  }
  const std::vector<u8> tabValeur = tabDACascadeValeur(this, pclItem, pclRecord);
  const bool bRayure = pclLinked != nullptr && pclLinked->eGetOriginalOperation() == CLinkedRecord::kOP_RAYURE;
  const unsigned int nFonction =
      eMode == RM_SUPPRIME ? (bRayure ? kDACASCADE_HRAYE : kDACASCADE_HSUPPRIME) : kDACASCADE_HMODIFIE;
  // A transaction file runs no triggers.
  const CTableDesc* pclDescEtranger = pclEtranger->pclGetTableDesc();
  CContext* pclContexte =
      pclDescEtranger != nullptr && pclDescEtranger->bGetTransactionFile() ? nullptr : m_pclContexte;
  // Records left alone by a trigger, and records already done whose value
  // still matches, are passed over; so are, in a deletion or cross-out, the
  // records another branch of the cascade crossed out already (a record
  // reached by two links, or a cycle of links), so that none is crossed out,
  // and deleted at the end, twice. Records another branch modified are not:
  // found by the former value of this link's item, they still need what
  // this branch does (a change of key, a clearing, or going with the parent).
  const CLinkedRecord* pclDejaTraites = eMode == RM_SUPPRIME ? pclLinked : nullptr;
  // The linked records' view of the access (its address, no call through
  // it), for a procedure that would let it go.
  ILinkedRecordAccess* const piLien = pclEtranger->CTableAccess::vpiGetLinkedRecordAccess();
  std::vector<i64> tabPasses;
  while (pclEtranger->xbSearchEqualRecord(pclCle, tabValeur.data(), static_cast<u32>(tabValeur.size()), tabPasses,
                                          pclDejaTraites)) {
    if (pclLinked != nullptr) pclLinked->SetRecursionInProgressOn();
    const i64 llRecord = pclEtranger->vpclGetCurrentRecord()->vllGetRecnum();
    tabPasses.push_back(llRecord);
    // The before trigger's answer, in the context's variable 3.
    u32* pnRetour = pclContexte != nullptr ? &pclContexte->stGetVariablesQB().n3 : nullptr;
    if (pnRetour != nullptr) *pnRetour = 0;
    const bool bDeclencheurs =
        pclContexte != nullptr && pclEtranger->xbExecuteTrigger(pclContexte, nFonction, CTrigger::ePOSITION_AVANT);
    if (bDeclencheurs) {
      DACascadeAccesApresTrigger(pclContexte, pclEtranger, piLien, pclLink->pzGetTableForeign(), pclLinked, clGarde,
                                 pszItemEtranger, pclCle, pclItemEtranger);
      const u32 nRetour = *pnRetour;
      if (nRetour == kDACASCADE_RETOUR_ECHEC) {
        *pnRetour = 0;
        xThrowError(kDACASCADE_UNITE, 67, kDACASCADE_DECLENCHEUR_ERREUR, pclEtranger->pszGetName());
      }
      if (nRetour == kDACASCADE_RETOUR_ANNULE) {
        *pnRetour = 0;
        continue;
      }
    }
    switch (eMode) {
      case RM_SUPPRIME:
        if (bRayure)
          pclEtranger->xCross(llRecord, pclLinked, kDACASCADE_OPTIONS);
        else
          pclEtranger->xDelete(llRecord, pclLinked, kDACASCADE_OPTIONS);
        break;
      case RM_NOUVELLE_CLE:
        if (bBrut) {
          CRecord* pclCourant = pclEtranger->vpclGetCurrentRecord();
          const std::size_t n = std::min<std::size_t>(tabNouvelle.size(), pclItemEtranger->nGetTailleDisque());
          if (n != 0) std::memcpy((*pclCourant)[pclItemEtranger->m_nOffset], tabNouvelle.data(), n);
          pclCourant->vItemValueDefined(pclItemEtranger, true, 0);
        } else {
          pclEtranger->vxSetValue(pclItemEtranger, &clNouvelle, -1, nullptr);
        }
        pclEtranger->xModify(llRecord, pclLinked, kDACASCADE_OPTIONS);
        break;
      case RM_RAZ_SUPPRESSION:
      case RM_RAZ_MODIFICATION:
        pclEtranger->vxHRAZ(pszItemEtranger, 0, nullptr);
        pclEtranger->xModify(llRecord, pclLinked, kDACASCADE_OPTIONS);
        break;
      default: break;
    }
    // The trigger after the operation follows it whether or not a trigger
    // ran before it.
    if (pclContexte != nullptr && pclEtranger->xbExecuteTrigger(pclContexte, nFonction, CTrigger::ePOSITION_APRES))
      DACascadeAccesApresTrigger(pclContexte, pclEtranger, piLien, pclLink->pzGetTableForeign(), pclLinked, clGarde,
                                 pszItemEtranger, pclCle, pclItemEtranger);
  }
}

}  // namespace vj

// The referential-integrity checks: cardinalities of both sides of each
// link, and the refusing, cascading and clearing rules of deletions and
// key changes.
#include "db/access/CDataAccessImplLink.h"

#include <cstdarg>
#include <string>

#include "db/access/CLink.h"
#include "db/access/IDataAccessForLink.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"

namespace vj {

namespace {

// Each code fixes the argument list its callers hand to DailThrow. 70901 and 70904 take a minimum,
// the maximum as text, then primary table and item, foreign table and item. 70903 takes the number
// 1 and the same four names without a maximum. 70910 takes the current table and item, then the
// foreign table and item.
constexpr unsigned int kDAIL_CARD_PRIMAIRE = 70901;
constexpr unsigned int kDAIL_CARD_SUPPRESSION = 70903;
constexpr unsigned int kDAIL_CARD_ETRANGERE = 70904;
constexpr unsigned int kDAIL_REFUS = 70910;
// The unit of the debug reference of the integrity checks.
constexpr unsigned int kDAIL_MODULE = 137;
// These kinds are passed to vbLinkActif and vbAllLinkDisable, so cardinalities, deletion rules and
// key-change rules are switched separately.
constexpr int kDAIL_CARDINALITE = 1;
constexpr int kDAIL_SUPPRESSION = 2;
constexpr int kDAIL_MODIFICATION = 3;

// Works on a copy, so the link's own name keeps its backslashes; null gives an empty string.
// Callers pass c_str() of the returned temporary, which lives until the full DailThrow expression
// ends, long enough for the message to be built.
std::wstring DailTable(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  for (wchar_t& c : s)
    if (c == L'\\') c = L'/';
  return s;
}

// Returns the same pointer, not a copy, and replaces null with an empty string so that no null
// text reaches the variadic arguments.
const wchar_t* DailTexte(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

// A maximum of -1 means unbounded and is shown as "n"; 3 is shown as "3". The result is text, so
// the message argument is a wide string in both cases.
std::wstring DailMaximum(int n) { return n == -1 ? std::wstring(L"n") : std::to_wstring(n); }

// The arguments after nCode are not type-checked by the compiler: their number, order and types
// must suit the message of that code, and wide strings must be passed as raw pointers, never as
// std::wstring. nLieu differs at every call in this file, so the debug reference tells which check
// failed. Being noreturn, it lets callers go on without a return after a failed search.
[[noreturn]] void DailThrow(IDataAccessForLink* pi, const CItem* pclItem, const CLink* pclLink, unsigned int nLieu,
                            unsigned int nCode, ...) {
  _CXErrorModule7 cl;
  va_list args;
  va_start(args, nCode);
  cl.SetUserErrorList(&gstMyModuleInfo7, nCode, args);
  va_end(args);
  QBAddReferenceIE(&cl, kDAIL_MODULE, nLieu);
  cl.AddInfo(CXError::EIT_LOGICALTABLENAME, DailTexte(pi->vpszGetName()));
  cl.AddInfo(CXError::EIT_ITEMNAME, pclItem->pszGetName());
  cl.AddInfo(CXError::EIT_LINKNAME, DailTexte(pclLink->pzGetName()));
  throw cl;
}

// A composed key one of whose components has no defined value is not
// checked.
bool bDailCleIncomplete(const CItem* pclItem, const CRecord* pclRecord) {
  // A simple key or a null record counts as complete, so its checks still run.
  if (!pclItem->bComposedKey() || pclRecord == nullptr) return false;
  for (int i = 0; i < pclItem->nGetNumComponents(); ++i) {
    const CItem* pcl = pclItem->piGetComponent(i);
    if (pcl != nullptr && !pclRecord->vbItemValueDefined(pcl)) return true;
  }
  return false;
}

}  // namespace

// ---- Cardinalities.

void CDataAccessImplLink::__xInsertCardinality(IDataAccessForLink* pi, const CItem* pclItem) {
  // The key value comes from the record pi holds as current, not from a parameter. The
  // modification path relies on this too: its new record serves there to detect the key change.
  const CRecord* pclRecord = pi->vpclGetCurrentRecord();
  const bool bIncomplete = bDailCleIncomplete(pclItem, pclRecord);
  for (int i = 0; i < pclItem->nGetNumReferentialConstraint(); ++i) {
    CLink* pcl = pclItem->pclGetForeignLink(i);
    // The last argument is 1 for links where this item is the referenced side and 0 for the link
    // where it is the referring side; the same convention holds in the deletion checks and rules.
    if (pcl == nullptr || !pi->vbLinkActif(pcl, kDAIL_CARDINALITE, 1) || bIncomplete) continue;
    if (!pi->vxbCardinalitySearch(pclRecord, pclItem, L"", pcl->pzGetTableForeign(), pcl->pzGetItemForeign(),
                                  pcl->nGetPrimaryMin(), pcl->nGetPrimaryMax(), pcl->pzGetName(), false, nullptr))
      DailThrow(pi, pclItem, pcl, 3, kDAIL_CARD_ETRANGERE, pcl->nGetPrimaryMin(),
                DailMaximum(pcl->nGetPrimaryMax()).c_str(), DailTable(pcl->pzGetTablePrimary()).c_str(),
                DailTexte(pcl->pzGetItemPrimary()), DailTable(pcl->pzGetTableForeign()).c_str(),
                DailTexte(pcl->pzGetItemForeign()));
  }
  // An item has at most one primary link, the one by which it refers to another table, whereas it
  // may be referenced through several foreign links.
  CLink* pcl = pclItem->pclGetPrimaryLink();
  if (pcl == nullptr || !pi->vbLinkActif(pcl, kDAIL_CARDINALITE, 0) || bIncomplete) return;
  bool bTrouve = false;
  // The number of rows with this key in the primary table must lie within the foreign minimum and
  // maximum. With bounds 1 and 1, a key that has no match there ends in error 70901.
  if (!pi->vxbCardinalitySearch(pclRecord, pclItem, L"", pcl->pzGetTablePrimary(), pcl->pzGetItemPrimary(),
                                pcl->nGetForeignMin(), pcl->nGetForeignMax(), pcl->pzGetName(), false, &bTrouve))
    DailThrow(pi, pclItem, pcl, 5, kDAIL_CARD_PRIMAIRE, pcl->nGetForeignMin(),
              DailMaximum(pcl->nGetForeignMax()).c_str(), DailTable(pcl->pzGetTablePrimary()).c_str(),
              DailTexte(pcl->pzGetItemPrimary()), DailTable(pcl->pzGetTableForeign()).c_str(),
              DailTexte(pcl->pzGetItemForeign()));
  // With a minimum of 0 the search can succeed without finding a referenced row; there is then no
  // parent whose dependents need counting.
  if (!bTrouve) return;
  // Now the item's own table is searched, to hold the number of rows sharing this parent to the
  // primary maximum. The minimum is passed as -1 instead of nGetPrimaryMin(), since adding a row
  // cannot bring the count below it.
  if (!pi->vxbCardinalitySearch(pclRecord, pclItem, L"", pi->vpszGetName(), pclItem->pszGetName(), -1,
                                pcl->nGetPrimaryMax(), pcl->pzGetName(), false, nullptr))
    DailThrow(pi, pclItem, pcl, 6, kDAIL_CARD_ETRANGERE, pcl->nGetPrimaryMin(),
              DailMaximum(pcl->nGetPrimaryMax()).c_str(), DailTable(pcl->pzGetTablePrimary()).c_str(),
              DailTexte(pcl->pzGetItemPrimary()), DailTable(pcl->pzGetTableForeign()).c_str(),
              DailTexte(pcl->pzGetItemForeign()));
}

// Takes the record whose key is going away: the deleted one, or the old version of a modified one.
// The searches bounded by 1 and -1 ask whether at least one row exists.
void CDataAccessImplLink::__xDeleteCardinality(IDataAccessForLink* pi, const CItem* pclItem, const CRecord* pclRecord) {
  for (int i = 0; i < pclItem->nGetNumReferentialConstraint(); ++i) {
    CLink* pcl = pclItem->pclGetForeignLink(i);
    // A foreign minimum of 0 lets dependents exist without a parent, so removing this key cannot
    // break the link.
    if (pcl == nullptr || !pi->vbLinkActif(pcl, kDAIL_CARDINALITE, 1) || pcl->nGetForeignMin() == 0) continue;
    // The sense is reversed from the insertion checks: success means a dependent row still uses
    // the key, and that is the error.
    if (pi->vxbCardinalitySearch(pclRecord, pclItem, L"", pcl->pzGetTableForeign(), pcl->pzGetItemForeign(), 1, -1,
                                 pcl->pzGetName(), true, nullptr))
      DailThrow(pi, pclItem, pcl, 9, kDAIL_CARD_SUPPRESSION, 1, DailTable(pcl->pzGetTablePrimary()).c_str(),
                DailTexte(pcl->pzGetItemPrimary()), DailTable(pcl->pzGetTableForeign()).c_str(),
                DailTexte(pcl->pzGetItemForeign()));
  }
  CLink* pcl = pclItem->pclGetPrimaryLink();
  if (pcl == nullptr || !pi->vbLinkActif(pcl, kDAIL_CARDINALITE, 0)) return;
  // If no row of the primary table carries this key, there is no parent left to lose a dependent,
  // and the count below is skipped.
  if (!pi->vxbCardinalitySearch(pclRecord, pclItem, L"", pcl->pzGetTablePrimary(), pcl->pzGetItemPrimary(), 1, -1,
                                pcl->pzGetName(), true, nullptr))
    return;
  // The parent exists, so the rows of this table sharing its key must still reach the primary
  // minimum. The maximum is left at -1 because a removal cannot exceed it.
  if (!pi->vxbCardinalitySearch(pclRecord, pclItem, L"", pi->vpszGetName(), pclItem->pszGetName(),
                                pcl->nGetPrimaryMin(), -1, pcl->pzGetName(), false, nullptr))
    DailThrow(pi, pclItem, pcl, 10, kDAIL_CARD_ETRANGERE, pcl->nGetPrimaryMin(),
              DailMaximum(pcl->nGetPrimaryMax()).c_str(), DailTable(pcl->pzGetTablePrimary()).c_str(),
              DailTexte(pcl->pzGetItemPrimary()), DailTable(pcl->pzGetTableForeign()).c_str(),
              DailTexte(pcl->pzGetItemForeign()));
}

// ---- Rules.

void CDataAccessImplLink::__xUpdateRule(IDataAccessForLink* pi, const CItem* pclItem, CLinkedRecord* pclLinked,
                                        const CRecord* pclAncien, u64 nOptions) {
  // Each foreign link applies its own rule: 1 refuses, 2 carries the new key to the dependents, 3
  // clears their reference. Other values do nothing.
  for (int i = 0; i < pclItem->nGetNumReferentialConstraint(); ++i) {
    CLink* pcl = pclItem->pclGetForeignLink(i);
    if (pcl == nullptr || !pi->vbLinkActif(pcl, kDAIL_MODIFICATION, 1)) continue;
    switch (pcl->eGetOnUpdateRule()) {
      case 3: pi->vxRecurseModDel(pclItem, pcl, pclLinked, IDataAccessForLink::RM_RAZ_MODIFICATION, pclAncien); break;
      case 2: pi->vxRecurseModDel(pclItem, pcl, pclLinked, IDataAccessForLink::RM_NOUVELLE_CLE, pclAncien); break;
      case 1:
        // The option lifts the refusal alone; links with rule 2 or 3 still act on their
        // dependents.
        if ((nOptions & kOPTION_SANS_RESTRICTION) != 0) break;
        // The search uses the old record because the dependents still hold the former key value.
        if (pi->vxbCardinalitySearch(pclAncien, pclItem, L"", pcl->pzGetTableForeign(), pcl->pzGetItemForeign(), 1, -1,
                                     pcl->pzGetName(), true, nullptr))
          DailThrow(pi, pclItem, pcl, 13, kDAIL_REFUS, DailTexte(pi->vpszGetName()), pclItem->pszGetName(),
                    DailTable(pcl->pzGetTableForeign()).c_str(), DailTexte(pcl->pzGetItemForeign()));
        break;
      default: break;
    }
  }
}

// Called twice per key by xCheckDeleteRule. The first pass handles rules 1 and 2, the second rule
// 3, so a link acts in one pass at most.
void CDataAccessImplLink::__xDeleteRule(IDataAccessForLink* pi, const CItem* pclItem, CLinkedRecord* pclLinked,
                                        const CRecord* pclRecord, u64 nOptions, bool bPremierePasse) {
  for (int i = 0; i < pclItem->nGetNumReferentialConstraint(); ++i) {
    CLink* pcl = pclItem->pclGetForeignLink(i);
    if (pcl == nullptr || !pi->vbLinkActif(pcl, kDAIL_SUPPRESSION, 1)) continue;
    switch (pcl->eGetOnDeleteRule()) {
      case 1:
        if (!bPremierePasse || (nOptions & kOPTION_SANS_RESTRICTION) != 0) break;
        if (pi->vxbCardinalitySearch(pclRecord, pclItem, L"", pcl->pzGetTableForeign(), pcl->pzGetItemForeign(), 1, -1,
                                     pcl->pzGetName(), true, nullptr))
          DailThrow(pi, pclItem, pcl, 8, kDAIL_REFUS, DailTexte(pi->vpszGetName()), pclItem->pszGetName(),
                    DailTable(pcl->pzGetTableForeign()).c_str(), DailTexte(pcl->pzGetItemForeign()));
        break;
      case 2:
        if (bPremierePasse) pi->vxRecurseModDel(pclItem, pcl, pclLinked, IDataAccessForLink::RM_SUPPRIME, pclRecord);
        break;
      case 3:
        if (!bPremierePasse)
          pi->vxRecurseModDel(pclItem, pcl, pclLinked, IDataAccessForLink::RM_RAZ_SUPPRESSION, pclRecord);
        break;
      default: break;
    }
  }
}

// ---- Entries.

void CDataAccessImplLink::xCheckInsertCardinality(IDataAccessForLink* pi, u64 nOptions) {
  // The option skips the whole check here, unlike in the rule entries, where it merely lifts
  // refusals. A failed check throws, so the first violation found ends the loop over the keys.
  if (pi == nullptr || pi->vbAllLinkIgnored() || pi->vbAllLinkDisable(kDAIL_CARDINALITE) ||
      (nOptions & kOPTION_SANS_RESTRICTION) != 0)
    return;
  for (int i = 0; i < pi->vnGetNumItemKey(); ++i)
    if (const CItem* pcl = pi->vpclGetItemKey(i)) __xInsertCardinality(pi, pcl);
}

// The option is not tested at this level, because the cascading and clearing rules must run even
// when refusals are lifted.
void CDataAccessImplLink::xCheckUpdateRule(IDataAccessForLink* pi, CLinkedRecord* pclLinked, const CRecord* pclAncien,
                                           const CRecord* pclNouveau, u64 nOptions) {
  if (pi == nullptr || pi->vbAllLinkIgnored() || pi->vbAllLinkDisable(kDAIL_MODIFICATION)) return;
  for (int i = 0; i < pi->vnGetNumItemKey(); ++i) {
    const CItem* pcl = pi->vpclGetItemKey(i);
    // A key without a foreign link has no rule to apply: whether it changed
    // is not asked (two key values computed and compared).
    if (pcl != nullptr && pcl->nGetNumReferentialConstraint() > 0 && pi->vxbKeyHasChanged(pcl, pclNouveau, pclAncien))
      __xUpdateRule(pi, pcl, pclLinked, pclAncien, nOptions);
  }
}

void CDataAccessImplLink::xCheckModifyCardinality(IDataAccessForLink* pi, const CRecord* pclAncien,
                                                  const CRecord* pclNouveau, u64 nOptions) {
  if (pi == nullptr || pi->vbAllLinkIgnored() || pi->vbAllLinkDisable(kDAIL_CARDINALITE) ||
      (nOptions & kOPTION_SANS_RESTRICTION) != 0)
    return;
  for (int i = 0; i < pi->vnGetNumItemKey(); ++i) {
    const CItem* pcl = pi->vpclGetItemKey(i);
    // A key in no link has no cardinality to check, changed or not.
    if (pcl == nullptr || (pcl->nGetNumReferentialConstraint() == 0 && pcl->pclGetPrimaryLink() == nullptr) ||
        !pi->vxbKeyHasChanged(pcl, pclNouveau, pclAncien))
      continue;
    // A key change is treated as the arrival of the new key followed by the departure of the old
    // one, so both sets of bounds are checked. Only the second call receives the old record.
    __xInsertCardinality(pi, pcl);
    __xDeleteCardinality(pi, pcl, pclAncien);
  }
}

void CDataAccessImplLink::xCheckDeleteRule(IDataAccessForLink* pi, CLinkedRecord* pclLinked, const CRecord* pclRecord,
                                           u64 nOptions) {
  if (pi == nullptr || pi->vbAllLinkIgnored() || pi->vbAllLinkDisable(kDAIL_SUPPRESSION)) return;
  // Every refusal and every cascading deletion before any clearing.
  for (const bool bPremiere : {true, false})
    for (int i = 0; i < pi->vnGetNumItemKey(); ++i)
      if (const CItem* pcl = pi->vpclGetItemKey(i)) __xDeleteRule(pi, pcl, pclLinked, pclRecord, nOptions, bPremiere);
}

// The record is passed in by the caller, whereas the insertion check reads the current one from
// pi.
void CDataAccessImplLink::xCheckDeleteCardinality(IDataAccessForLink* pi, const CRecord* pclRecord, u64 nOptions) {
  if (pi == nullptr || pi->vbAllLinkIgnored() || pi->vbAllLinkDisable(kDAIL_CARDINALITE) ||
      (nOptions & kOPTION_SANS_RESTRICTION) != 0)
    return;
  for (int i = 0; i < pi->vnGetNumItemKey(); ++i)
    if (const CItem* pcl = pi->vpclGetItemKey(i)) __xDeleteCardinality(pi, pcl, pclRecord);
}

}  // namespace vj

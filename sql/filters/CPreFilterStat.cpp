// The pre-filter's record estimates, its simple and composite browse keys,
// and its copy for another context.
#include <algorithm>
#include "sql/expressions/CopieContexte.h"
#include <limits>
#include <map>
#include <memory>
#include <new>

#include "include/IDataAccess.h"
#include "include/IInfoRubrique.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "include/IOpFullTextQB.h"
#include "include/ITableDesc.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/filters/CBorne.h"
#include "sql/filters/CConditionCleComp.h"
#include "sql/filters/CPreFilter.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/containers/CHashTableBounce.h"
#include "util/containers/CVecteurCourt.h"
#include "util/strings/StringCompare.h"

namespace vj {

// While true, __bCompteDifferable may accept a filter with one constant bound, whose count is then
// left for later. Set to false, that test refuses every filter.
bool gbCompteBorneSeuleDiffere = true;

namespace {

// Bit tested in an item's key type when two columns tie in __bKeepBestColonne.
constexpr u16 kCLE_UNIQUE = 0x4000;
// Bit of a column's flags that asks the range count to convert the bound's values to the key's
// type.
constexpr u8 kA_CONVERSION_CLE = 0x10;
// The bounds a pre-filter's estimate walks in place.
constexpr std::size_t kBORNES_EN_PLACE = 8;

// The column node's own item data comes first; the look-up by name in the data access is only the
// fallback. Null for a full-text entry, which has no column, and for a column without item data
// when there is no access, so callers test the result.
IItemData* piItemDe(IDataAccess* piAcces, const CStatParsing& st) {
  if (st.pclColonne == nullptr) return nullptr;
  if (st.pclColonne->piGetItemData() != nullptr) return st.pclColonne->piGetItemData();
  return piAcces != nullptr ? piAcces->piGetItemData(st.pszGetNomColonne()) : nullptr;
}

// Whether a side of the bound, as a composite key's range reads it, lies
// past the range of the integer kind of the component piComp.
bool bHorsPlageComposante(const CBorne* pcl, IItem* piComp) {
  // Only the low byte of the component's type is kept as the integer kind handed to the range
  // test.
  const u16 t = static_cast<u16>(piComp->wGetKLType() & 0xFF);
  for (const COpExpression* pclV : {pcl->pclGetMin(), pcl->pclGetMax()}) {
    // A side that is absent or has no value yet is passed over: an open side cannot be out of
    // range.
    const CAny* pclValeur = pclV != nullptr ? const_cast<COpExpression*>(pclV)->pclGetValeur() : nullptr;
    if (pclValeur != nullptr && COpLitteral::s_nHorsPlageDuTexte(*pclValeur, t) != 0) return true;
  }
  return false;
}

}  // namespace

// ---- Records of a bound.

i64 CPreFilter::__llGetNbEnr(IDataAccess* piAcces, const wchar_t* pszCle, const CAny* pclMin, bool bMinIn,
                             const CAny* pclMax, bool bMaxIn, bool bPrefixe, bool bConversion) {
  // Without statistics or without an access the estimate is 0, not unknown: callers that compare
  // counts then see ties everywhere.
  if (m_bSansStat || piAcces == nullptr) return 0;
  // The range is counted with both ends in, then the records equal to an excluded end are taken
  // off. With 100 records from 5 to 10 and 7 of them at 5, the condition "> 5 and <= 10" gives 100
  // - 7 = 93.
  i64 n = piAcces->xllStatNbRecordRange(pszCle, pclMin, pclMax, false, bPrefixe, bConversion, bConversion);
  // -1 means that no estimate could be made; the record count of the whole table stands in for it.
  if (n == -1) return piAcces->xllHNbEnr(1, 1);
  if (!bMinIn && pclMin != nullptr)
    n -= piAcces->xllStatNbRecordRange(pszCle, pclMin, pclMin, false, false, bConversion, bConversion);
  // The upper end is taken off with the caller's prefix mode, so that what is removed matches what
  // the range count took in at that end. The lower end above is taken off without it.
  if (!bMaxIn && pclMax != nullptr)
    n -= piAcces->xllStatNbRecordRange(pszCle, pclMax, pclMax, bPrefixe, bPrefixe, bConversion, bConversion);
  // The two subtractions can exceed the total: with equal excluded ends holding 4 records, 4 - 4 -
  // 4 = -4, brought back to 0.
  return n < 0 ? 0 : n;
}

// Same computation for a key known by its index, as the composite keys are. The values are already
// in the key's form, so no conversion is asked for.
i64 CPreFilter::__llGetNbEnr(IDataAccess* piAcces, u32 nIndice, const CAny* pclMin, bool bMinIn, const CAny* pclMax,
                             bool bMaxIn, bool bPrefixe) {
  if (m_bSansStat || piAcces == nullptr) return 0;
  i64 n = piAcces->vxllStatNbRecordRangeByIndice(nIndice, pclMin, pclMax, false, bPrefixe, false, false);
  if (n == -1) return piAcces->xllHNbEnr(1, 1);
  if (!bMinIn && pclMin != nullptr)
    n -= piAcces->vxllStatNbRecordRangeByIndice(nIndice, pclMin, pclMin, false, false, false, false);
  if (!bMaxIn && pclMax != nullptr)
    n -= piAcces->vxllStatNbRecordRangeByIndice(nIndice, pclMax, pclMax, bPrefixe, bPrefixe, false, false);
  return n < 0 ? 0 : n;
}

// Counts one bound and stores the result on it, where llGetStat reads it later. The contradiction
// test uses m_nPlage, so the caller must set it to the bound's range first.
i64 CPreFilter::__xCalculStatBorne(IDataAccess* piAcces, CBorne* pcl) {
  i64 ll = 0;
  if (bPlageContradictoire(m_nPlage)) {
    ll = 0;
  } else if (pcl->pclGetColonne() == nullptr) {
    const i64 n = pcl->piGetFullText() != nullptr ? pcl->piGetFullText()->llGetStat() : 0;
    // A full-text bound weighs three quarters of its own figure, in integer arithmetic: 10 gives
    // 30 / 4 = 7. Without a full-text operand it counts 0.
    ll = 3 * n / 4;
  } else if (pcl->bIsIn()) {
    const int n = pcl->nGetNbSousBorneIn();
    // At most 1000 values of an IN list are counted one by one; the rest are extrapolated below.
    // An empty list makes no sub-bound and counts 0.
    const int m = std::min(n, 1000);
    i64 llSomme = 0;
    if (m > 0) {
      // One sub-bound is made and refilled for each value; the unique_ptr frees it even when a
      // count throws.
      std::unique_ptr<CBorne> pclSous(pcl->pclGetSousBorneIn(0));
      for (int i = 0; i < m; ++i) {
        pcl->RempliSousBorneIn(pclSous.get(), i);
        // The sub-bound carries the mark of the previous value's count, which no longer applies
        // once it is refilled.
        pclSous->RetireFlags(CBorne::kSTAT);
        llSomme += __xCalculStatBorne(piAcces, pclSous.get());
      }
      // Scales the sample to the full list: 4000 values whose first 1000 total 500 records give
      // 4000 * 500 / 1000 = 2000. The product is made in double so that it cannot overflow an
      // integer.
      if (m < n) llSomme = static_cast<i64>(static_cast<double>(n) * static_cast<double>(llSomme) / m);
    }
    ll = llSomme;
  } else {
    CAny* pclMin = pcl->pclGetValeurMin(true);
    // An equality has one value, used as both ends of the range; the upper side is then not asked
    // for its value.
    CAny* pclMax = pcl->eGetOpMin() == op::kEGAL && pclMin != nullptr ? pclMin : pcl->pclGetValeurMax(true);
    const bool bConversion = (pcl->pclGetColonne()->byGetFlagsA() & kA_CONVERSION_CLE) != 0;
    // A comparison with a NULL value (an outer record not read yet, whose
    // items are NULL) gives no record: nothing to count, nor to convert
    // to the key's type.
    const auto bComparaisonNulle = [](const CAny* p, eOPEXPRESSION e) {
      // Only equality and the ordering comparisons are concerned; with another operator a NULL
      // value goes on to the count.
      return p != nullptr && p->bEstNull() && (e == op::kEGAL || (e >= op::kINFERIEUR && e <= op::kSUP_EGAL));
    };
    if (bComparaisonNulle(pclMin, pcl->eGetOpMin()) || bComparaisonNulle(pclMax, pcl->eGetOpMax())) {
      ll = 0;
    } else {
      // An end is included unless its operator is strict. For an equality both ends are included,
      // which counts the records from the value to itself.
      ll = __llGetNbEnr(piAcces, pcl->pszGetNomColonne(), pclMin, pcl->eGetOpMin() != op::kSUPERIEUR, pclMax,
                        pcl->eGetOpMax() != op::kINFERIEUR, false, bConversion);
    }
  }
  pcl->SetStat(ll);
  return ll;
}

void CPreFilter::_xCalculStat(IDataAccess* piAcces) {
  // The count left by the walk stays left while its bound is still the
  // list's one bound, in one range, with no composite key's condition to
  // weigh against its column.
  if (m_pclCompteDiffere != nullptr &&
      !(tabGetListe().size() == 1 && tabGetListe()[0] == m_pclCompteDiffere && nGetNbPlage() == 1 &&
        !bPlageContradictoire(0) && m_tabCleComp.empty()))
    __xResoutCompte();
  // Everything is rebuilt from nothing: the selection, the table of columns and the best entry.
  // The counts already marked on the bounds are kept, so a second call does not ask for them
  // again.
  m_llNbEnrSelection = 0;
  m_tabStats.clear();
  m_nMeilleure = -1;
  // The bounds walked are a copy: the columns' table and the composite
  // keys reconsidered at each bound may change the list. The usual few are
  // held in place (a statement's filter made two blocks of the heap here
  // and three more for the totals below, for one bound).
  const std::vector<CBorne*>& tabListe = tabGetListe();
  CVecteurCourt<CBorne*, kBORNES_EN_PLACE> tabBornes;
  tabBornes.reserve(tabListe.size());
  for (CBorne* pcl : tabListe) tabBornes.push_back(pcl);
  // Per range, the total of each column (by name, case and accents
  // ignored); the fewest records of a range's columns summed over the
  // ranges. Up to kBORNES_EN_PLACE bounds, one list in place, searched
  // whole for a bound's range and column (at most that many squared
  // comparisons); past it, a list a range, each searched alone.
  const int nPlageAvant = m_nPlage;
  // Both branches give the same totals and differ only in where they keep them. A change to the
  // way bounds are grouped or summed has to be made in both.
  if (tabBornes.size() <= kBORNES_EN_PLACE) {
    struct STTotal {
      std::size_t r;
      CBorne* pcl;
      i64 ll;
    };
    CVecteurCourt<STTotal, kBORNES_EN_PLACE> tabTotaux;
    for (CBorne* pcl : tabBornes) {
      if (!__xbCompteBorne(pcl, piAcces)) continue;
      // A bound with a negative range number is filed under range 0.
      const std::size_t r = static_cast<std::size_t>(std::max(pcl->nGetPlage(), 0));
      auto it = std::find_if(tabTotaux.begin(), tabTotaux.end(),
                             [&](const STTotal& st) { return st.r == r && st.pcl->bCompareNomColonne(*pcl); });
      if (it == tabTotaux.end()) {
        tabTotaux.push_back({r, pcl, pcl->llGetStat()});
      } else {
        // Bounds on one column in one range add up: 10 and 15 records make a total of 25 for that
        // column.
        it->ll += pcl->llGetStat();
      }
    }
    for (std::size_t i = 0; i < tabTotaux.size(); ++i) {
      const std::size_t r = tabTotaux[i].r;
      // Each range once, at its first total.
      bool bVu = false;
      for (std::size_t j = 0; j < i && !bVu; ++j) bVu = tabTotaux[j].r == r;
      if (bVu) continue;
      i64 llMin = tabTotaux[i].ll;
      for (std::size_t j = i + 1; j < tabTotaux.size(); ++j) {
        if (tabTotaux[j].r == r) llMin = std::min(llMin, tabTotaux[j].ll);
      }
      // Within a range all the columns' conditions hold together, so the smallest total is kept;
      // the ranges are alternatives, so they add up. With A = 50 and B = 20 in range 0, and A = 30
      // in range 1, the selection is 20 + 30 = 50.
      m_llNbEnrSelection += llMin;
    }
    __FinCalculStat(!tabTotaux.empty(), nPlageAvant, piAcces);
    return;
  }
  std::vector<std::vector<std::pair<CBorne*, i64>>> tabTotaux;
  for (CBorne* pcl : tabBornes) {
    if (!__xbCompteBorne(pcl, piAcces)) continue;
    const std::size_t r = static_cast<std::size_t>(std::max(pcl->nGetPlage(), 0));
    // Growing the list leaves empty entries for ranges that have had no constant bound so far; the
    // sum below skips them, otherwise the starting maximum would be added.
    if (tabTotaux.size() <= r) tabTotaux.resize(r + 1);
    auto& tab = tabTotaux[r];
    auto it = std::find_if(tab.begin(), tab.end(), [&](const auto& st) { return st.first->bCompareNomColonne(*pcl); });
    if (it == tab.end()) {
      tab.emplace_back(pcl, pcl->llGetStat());
    } else {
      it->second += pcl->llGetStat();
    }
  }
  for (const auto& tab : tabTotaux) {
    if (tab.empty()) continue;
    i64 llMin = std::numeric_limits<i64>::max();
    for (const auto& st : tab) llMin = std::min(llMin, st.second);
    m_llNbEnrSelection += llMin;
  }
  __FinCalculStat(!tabTotaux.empty(), nPlageAvant, piAcces);
}

// Returns true when the bound was counted and belongs in the caller's totals. A bound that is not
// constant goes to _AjouteBorneDansTabColonne instead and adds nothing to them.
bool CPreFilter::__xbCompteBorne(CBorne* pcl, IDataAccess* piAcces) {
  if (!pcl->bFlag(CBorne::kCONSTANTE)) {
    _AjouteBorneDansTabColonne(pcl);
    return false;
  }
  // Left on the bound's range on return; __FinCalculStat puts the caller's value back after the
  // walk.
  m_nPlage = pcl->nGetPlage();
  // A bound already marked as counted keeps its figure. The one whose count is deferred is not
  // counted either, but still gets its entry in the table of columns.
  if (!pcl->bFlag(CBorne::kSTAT) && pcl != m_pclCompteDiffere) __xCalculStatBorne(piAcces, pcl);
  __xMajTabColNbEnr(pcl, piAcces);
  return true;
}

// Deferring needs a single range, a single bound, nothing in the merge list and no contradiction.
// There is then one column entry at most, so its count cannot change which column is best. The
// bound itself must be constant, on a column, and not an IN list.
bool CPreFilter::__bCompteDifferable() const {
  if (!gbCompteBorneSeuleDiffere || m_tabDebuts.size() != 1 || m_tabBornes.size() != 1 || !m_tabFusion.empty() ||
      bPlageContradictoire(0))
    return false;
  const CBorne* pcl = m_tabBornes[0];
  return pcl->bFlag(CBorne::kCONSTANTE) && !pcl->bIsIn() && pcl->pclGetColonne() != nullptr;
}

void CPreFilter::__xResoutCompteMaintenant() {
  if (m_pclCompteDiffere == nullptr) return;
  CBorne* pcl = m_pclCompteDiffere;
  IDataAccess* piAcces = m_piAccesDiffere;
  // Cleared before the count starts, so that a call made again meanwhile finds nothing left to do.
  m_pclCompteDiffere = nullptr;
  m_piAccesDiffere = nullptr;
  // As the walk counted it: in its range; the placeholder 0 of its
  // column's entry and of the selection (the one total of the one range)
  // replaced by the count, as the walk's entry and total would hold it.
  const int nPlageAvant = m_nPlage;
  m_nPlage = pcl->nGetPlage();
  i64 ll = 0;
  try {
    ll = __xCalculStatBorne(piAcces, pcl);
  } catch (...) {
    // The count can throw through the data access; the current range is restored on that path as
    // well.
    m_nPlage = nPlageAvant;
    throw;
  }
  m_nPlage = nPlageAvant;
  bool bEntree = false;
  for (CStatParsing& st : m_tabStats) {
    // The entry is matched by column node, not by name: it was filled from this very bound.
    if (st.pclColonne != pcl->pclGetColonne()) continue;
    st.llNbEnr = st.llCout = ll;
    bEntree = true;
  }
  // If no entry holds the column, the table was not built from this bound, and the selection is
  // left as it stands.
  if (bEntree) m_llNbEnrSelection = ll;
}

void CPreFilter::__FinCalculStat(bool bBorneConstante, int nPlageAvant, IDataAccess* piAcces) {
  // With no constant bound nothing narrows the read, so the selection is the table's record count.
  // Without statistics or access it stays at the 0 set when the walk began.
  if (!bBorneConstante && !m_bSansStat && piAcces != nullptr) m_llNbEnrSelection = piAcces->xllHNbEnr(1, 0);
  m_nPlage = nPlageAvant;
}

// Adds the bound's stored count to its column's entry, or creates the entry, then chooses the best
// column again. The bound must have been counted before, as nothing is counted here.
void CPreFilter::__xMajTabColNbEnr(CBorne* pcl, IDataAccess* piAcces) {
  const i64 ll = pcl->llGetStat();
  int n = __nChercheStat(pcl->pszGetNomColonne());
  // Bounds without a column are told apart by their full-text operand, since the name alone could
  // join two different ones.
  if (n >= 0 && pcl->pclGetColonne() == nullptr && m_tabStats[n].piFullText != pcl->piGetFullText()) n = -1;
  if (n >= 0) {
    // In one-key mode both figures grow together. Otherwise only the cost grows and the record
    // count stays that of the first bound: 40 then 10 gives 50 and 50 in one-key mode, but 40
    // records at a cost of 50 in the other.
    if (m_bUneCle) {
      m_tabStats[n].llNbEnr += ll;
      m_tabStats[n].llCout = m_tabStats[n].llNbEnr;
    } else {
      m_tabStats[n].llCout += ll;
    }
  } else {
    CStatParsing st;
    st.pclColonne = pcl->pclGetColonne();
    st.piFullText = pcl->pclGetColonne() == nullptr ? pcl->piGetFullText() : nullptr;
    st.llNbEnr = st.llCout = ll;
    m_tabStats.push_back(st);
    n = static_cast<int>(m_tabStats.size()) - 1;
  }
  if (m_piCommande != nullptr && m_piCommande->vbAnalyseAncienOptimiseur()) {
    // The rule-based optimiser compares the columns by their costs, all of
    // them again.
    m_nMeilleure = -1;
    for (int k = 0; k < static_cast<int>(m_tabStats.size()); ++k) {
      if (m_nMeilleure < 0 || m_tabStats[k].llCout < m_tabStats[m_nMeilleure].llCout) {
        m_nMeilleure = k;
      } else if (m_tabStats[k].llCout == m_tabStats[m_nMeilleure].llCout && __bKeepBestColonne(piAcces, k)) {
        m_nMeilleure = k;
      }
    }
  } else if (m_nMeilleure < 0 || m_tabStats[n].llNbEnr < m_tabStats[m_nMeilleure].llNbEnr) {
    m_nMeilleure = n;
  } else if (n != m_nMeilleure && m_tabStats[n].llNbEnr == m_tabStats[m_nMeilleure].llNbEnr &&
             __bKeepBestColonne(piAcces, n)) {
    m_nMeilleure = n;
  }
  // A new best column can change the choice between the column and a composite key, so that choice
  // is made again after each bound.
  __ReconsidereCleComp(piAcces);
}

// Breaks a tie: true when entry nEntree should replace the current best, so m_nMeilleure must be a
// valid index. A full-text entry wins first, then a unique key, then a key over a column that is
// not one.
bool CPreFilter::__bKeepBestColonne(IDataAccess* piAcces, int nEntree) const {
  const CStatParsing& stE = m_tabStats[nEntree];
  const CStatParsing& stB = m_tabStats[m_nMeilleure];
  if (stE.pclColonne == nullptr) return true;
  if (stB.pclColonne == nullptr) return false;
  IItemData* piE = piItemDe(piAcces, stE);
  IItemData* piB = piItemDe(piAcces, stB);
  const bool bCleE = piE != nullptr && piE->bKey();
  const bool bCleB = piB != nullptr && piB->bKey();
  // A column that is not a key replaces the best only when the best is a memo and it is not.
  if (!bCleE) return piB != nullptr && piB->bMemo() && piE != nullptr && !piE->bMemo();
  IItem* piItem = piE->piGetItem();
  if (piItem != nullptr && (piItem->wGetKeyType() & kCLE_UNIQUE) != 0) return true;
  return !bCleB;
}

// Rebuilds the table for the current range alone, from the counts already stored on its bounds.
void CPreFilter::__xReBuildTabStat(IDataAccess* piAcces) {
  m_tabStats.clear();
  m_nMeilleure = -1;
  int nD = 0, nF = 0;
  GetPlage(m_nPlage, &nD, &nF);
  const std::vector<CBorne*>& tab = tabGetListe();
  // A join's bound counts as the reset counted it: a range bounded only by
  // the outer record's values keeps its own key.
  for (int i = nD; i < nF; ++i) {
    if (tab[i]->bFlag(CBorne::kCONSTANTE) || tab[i]->bFlag(CBorne::kJOINTURE)) __xMajTabColNbEnr(tab[i], piAcces);
  }
}

// ---- Composite keys.

void CPreFilter::_xRechercheCleComp(IDataAccess* piAcces, bool bPlageCourante, const wchar_t* pszCle) {
  ITableDesc* piTable = piAcces != nullptr ? piAcces->piGetTableDesc() : nullptr;
  if (piTable == nullptr) return;
  // The position k is kept in the condition as its key index; the reset methods later pass it back
  // to piSQLGetItem, so both must number the items alike.
  for (int k = 0; k < piTable->nGetNumItems(); ++k) {
    IItem* piItem = piTable->piSQLGetItem(k);
    if (piItem == nullptr || !piItem->bComposed()) continue;
    // In one-key mode a given key name rules out the other composite keys.
    if (m_bUneCle && pszCle != nullptr && *pszCle != 0 && STR_nCompareW(piItem->pszGetName(), pszCle, 1) != 0)
      continue;
    __xAjouteCleComp(piItem, static_cast<u32>(k), bPlageCourante);
  }
  if (m_tabCleComp.empty()) return;
  if (__bRechercheCleCompPourTri(piAcces)) {
    // The estimates of the columns decide later whether the sort's
    // condition stays (__ReconsidereCleComp).
    __xConstruitValConditionCleComp(piAcces);
    return;
  }
  // Without an order to serve, the best condition on the counts.
  m_nCleComp = 0;
  m_bCleCompTri = false;
  __xConstruitValConditionCleComp(piAcces);
  __RechercheMeilleursCleComp(piAcces);
}

// True means that the ORDER BY has been taken into account, not that a key serves it:
// m_bCleCompTri tells that. False sends the caller to the choice by counts.
bool CPreFilter::__bRechercheCleCompPourTri(IDataAccess* piAcces) {
  if (m_piCommande == nullptr || m_piCommande->eGetType() != 1 || !m_piCommande->vbOrderBy() ||
      !m_piCommande->vbColonneTri())
    return false;
  // The ORDER BY entries: an entry that is not an item has no name.
  std::vector<const wchar_t*> tabNoms;
  std::vector<char> tabSens;
  int eSens = 0;
  for (IInfoRubrique* pi = m_piCommande->vpiEnumRubriqueOrderBy(&eSens, true); pi != nullptr;
       pi = m_piCommande->vpiEnumRubriqueOrderBy(&eSens, false)) {
    const int eType = pi->eGetTypeRubrique();
    // A computed or aggregate entry is kept as a null name, so that names and directions stay
    // aligned by position.
    tabNoms.push_back(eType == IInfoRubrique::kRUBRIQUE_VALUEE || eType == IInfoRubrique::kRUBRIQUE_AGREGAT
                          ? nullptr
                          : pi->pszGetNomRubriqueOriginale());
    tabSens.push_back(eSens == 1 ? 1 : 0);
  }
  // The key test takes an array of bool, which std::vector<bool> cannot supply; hence the char
  // list copied into a plain array.
  std::unique_ptr<bool[]> pbDescendant(new bool[tabSens.size() + 1]);
  for (std::size_t i = 0; i < tabSens.size(); ++i) pbDescendant[i] = tabSens[i] != 0;
  for (std::size_t i = 0; i < m_tabCleComp.size(); ++i) {
    m_nCleComp = static_cast<int>(i);
    // The first condition that fits the order is taken, whatever its count: the counts are weighed
    // later.
    if (!tabNoms.empty() && m_tabCleComp[i]->bCleCompOkPourTri(piAcces, tabNoms.data(), pbDescendant.get(),
                                                               static_cast<int>(tabNoms.size()))) {
      m_bCleCompTri = true;
      m_bCleCompParcours = true;
      return true;
    }
  }
  // No key gives the order: the first condition is provisionally chosen, without the sort mark.
  m_nCleComp = 0;
  m_bCleCompParcours = true;
  m_bCleCompTri = false;
  return true;
}

// Whether a read along this column needs no further sort. That holds when there is no order to
// serve, or when the order is a single plain item of the same name; a second entry is enough to
// refuse.
bool CPreFilter::__bColonneOkTri(const CStatParsing& st) {
  if (st.pclColonne == nullptr) return false;
  if (m_piCommande == nullptr) return true;
  const int eType = m_piCommande->eGetType();
  if (eType != 1 && eType != 2) return true;
  int eSens = 0;
  IInfoRubrique* pi = m_piCommande->vpiEnumRubriqueOrderBy(&eSens, true);
  if (pi == nullptr) return true;
  if (m_piCommande->vpiEnumRubriqueOrderBy(&eSens, false) != nullptr) return false;
  if (pi->eGetTypeRubrique() != IInfoRubrique::kRUBRIQUE_NORMALE) return false;
  const wchar_t* pszNom = pi->pszGetNomRubriqueOriginale();
  return pszNom != nullptr && bMemeNomLogique(pszNom, st.pszGetNomColonne());
}

// Makes at most one condition per range, from the bounds found on the key's leading components.
// pvItem must come from an IItem pointer, as it is cast straight back.
void CPreFilter::__xAjouteCleComp(void* pvItem, u32 nIndice, bool bPlageCourante) {
  auto* piItem = static_cast<IItem*>(pvItem);
  const int nPlageAvant = m_nPlage;
  std::vector<int> tabPlages;
  if (bPlageCourante) {
    tabPlages.push_back(m_nPlage);
  } else if (m_bUneCle && nGetNbPlage() >= 2) {
    for (int r = 0; r < nGetNbPlage(); ++r) tabPlages.push_back(r);
  } else {
    tabPlages.push_back(0);
  }
  for (int r : tabPlages) {
    int nD = 0, nF = 0;
    GetPlage(r, &nD, &nF);
    CConditionCleComp* pclCond = nullptr;
    const CBorne* pclPrecedente = nullptr;
    for (int c = 0; c < piItem->nGetNumComponents(); ++c) {
      IItem* piComp = piItem->piGetComponent(c);
      if (piComp == nullptr) break;
      const CBorne* pclTrouvee = nullptr;
      for (int i = nD; i < nF && pclTrouvee == nullptr; ++i) {
        const CBorne* pcl = tabGetListe()[i];
        if (pcl->pclGetColonne() != nullptr && !pcl->bIsIn() && STR_nCompareW(pcl->pszGetNomColonne(), piComp->pszGetName(), 1) == 0)
          pclTrouvee = pcl;
      }
      // A side past the range of the component's integer kind would wrap
      // in the key's value: the range stops before it, the rows checked.
      if (pclTrouvee == nullptr || bHorsPlageComposante(pclTrouvee, piComp)) break;
      if (pclPrecedente != nullptr && !pclPrecedente->bIsEgalite()) {
        // A component after a non-equality: the key cannot read it.
        auto it = std::find(m_tabCleComp.begin(), m_tabCleComp.end(), pclCond);
        if (it != m_tabCleComp.end()) m_tabCleComp.erase(it);
        // For a key on A, B, C with A = 1, B > 5 and C = 3, the whole condition is dropped, not
        // shortened, and the remaining ranges are not visited. The release gives back the
        // reference the list held.
        pclCond->dwRelease();
        m_nPlage = nPlageAvant;
        return;
      }
      if (pclCond == nullptr) {
        // Created at the first usable bound, so a key whose first component has none adds no
        // condition. The list holds one reference.
        pclCond = new CConditionCleComp(piItem->pszGetName(), nIndice, piItem->nGetItemSize());
        pclCond->dwAddRef();
        m_tabCleComp.push_back(pclCond);
      }
      pclCond->xAjouteBorne(pclTrouvee);
      pclPrecedente = pclTrouvee;
    }
  }
  m_nPlage = nPlageAvant;
}

void CPreFilter::__xConstruitValConditionCleComp(IDataAccess* piAcces) {
  for (CConditionCleComp* pcl : m_tabCleComp) {
    if (pcl->nGetNbBornes() > 0) {
      // The key values must be built before the count, which reads the minimum, the maximum and
      // their inclusion from the condition.
      pcl->xConstruitValCondition(piAcces);
      pcl->SetNbEnr(__llGetNbEnr(piAcces, pcl->nGetIndiceCle(), pcl->pclGetValMin(), pcl->bIsMinIn(),
                                 pcl->pclGetValMax(), pcl->bIsMaxIn(), pcl->bIsCommancePar()));
    } else {
      // A condition without bounds reads the whole table along its key.
      pcl->SetNbEnr(m_bSansStat || piAcces == nullptr ? 0 : piAcces->xllHNbEnr(1, 1));
    }
    pcl->xFormateIndex(piAcces, m_bSansStat);
  }
}

void CPreFilter::__RechercheMeilleursCleComp(IDataAccess* piAcces) {
  if (m_bUneCle) {
    for (std::size_t i = 0; i < m_tabCleComp.size(); ++i) {
      if (m_tabCleComp[i]->bFusionne()) continue;
      for (std::size_t j = i + 1; j < m_tabCleComp.size(); ++j) {
        if (m_tabCleComp[j]->bFusionne() || m_tabCleComp[j]->nGetIndiceCle() != m_tabCleComp[i]->nGetIndiceCle())
          continue;
        // The ranges read through one key are added up in its first condition: 30 and 20 records
        // become 50. The others are marked and removed below, so a later call finds no pair to add
        // twice.
        m_tabCleComp[i]->SetNbEnr(m_tabCleComp[i]->llGetNbEnr() + m_tabCleComp[j]->llGetNbEnr());
        m_tabCleComp[j]->SetFusionne(true);
      }
    }
    // Walked from the end so that an erase does not shift the indexes still to visit.
    for (std::size_t i = m_tabCleComp.size(); i-- > 0;) {
      if (!m_tabCleComp[i]->bFusionne()) continue;
      m_tabCleComp[i]->dwRelease();
      m_tabCleComp.erase(m_tabCleComp.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  m_nCleComp = -1;
  for (std::size_t i = 0; i < m_tabCleComp.size(); ++i) {
    if (m_nCleComp < 0) {
      m_nCleComp = static_cast<int>(i);
      continue;
    }
    const CConditionCleComp* a = m_tabCleComp[i];
    const CConditionCleComp* b = m_tabCleComp[m_nCleComp];
    // Fewest records first, then the most bounds, then the shortest key; on a full tie the earlier
    // condition stays.
    if (a->llGetNbEnr() < b->llGetNbEnr() ||
        (a->llGetNbEnr() == b->llGetNbEnr() &&
         (a->nGetNbBornes() > b->nGetNbBornes() ||
          (a->nGetNbBornes() == b->nGetNbBornes() && a->nGetTailleCle() < b->nGetTailleCle()))))
      m_nCleComp = static_cast<int>(i);
  }
  m_bCleCompParcours = false;
  if (m_nCleComp < 0) return;
  // The composite key must be strictly better than the best column. On a tie or worse it is still
  // walked if that column is not a key, but not if the best entry is a full-text one.
  if (m_nMeilleure < 0 || m_tabCleComp[m_nCleComp]->llGetNbEnr() < m_tabStats[m_nMeilleure].llNbEnr) {
    m_bCleCompParcours = true;
  } else if (m_tabStats[m_nMeilleure].pclColonne != nullptr) {
    IItemData* pi = piItemDe(piAcces, m_tabStats[m_nMeilleure]);
    m_bCleCompParcours = pi == nullptr || !pi->bKey();
  }
}

void CPreFilter::__ReconsidereCleComp(IDataAccess* piAcces) {
  if (m_tabCleComp.empty()) return;
  // The sort's condition, by its key: in one-key mode the best choice
  // merges the conditions of one key into the first.
  const CConditionCleComp* pclTri = m_bCleCompTri && m_nCleComp >= 0 ? m_tabCleComp[m_nCleComp] : nullptr;
  // Read before the choice below, which may merge and release the sort's condition: afterwards
  // pclTri is only compared as an address, never followed.
  const u32 nCleTri = pclTri != nullptr ? pclTri->nGetIndiceCle() : 0;
  __RechercheMeilleursCleComp(piAcces);
  if (pclTri == nullptr) return;
  int nTri = -1;
  for (std::size_t i = 0; i < m_tabCleComp.size() && nTri < 0; ++i) {
    if (m_tabCleComp[i] == pclTri) nTri = static_cast<int>(i);
  }
  for (std::size_t i = 0; i < m_tabCleComp.size() && nTri < 0; ++i) {
    if (m_tabCleComp[i]->nGetIndiceCle() == nCleTri) nTri = static_cast<int>(i);
  }
  if (nTri >= 0) {
    const i64 llTri = m_tabCleComp[nTri]->llGetNbEnr();
    if (!m_bCleCompParcours && m_nMeilleure >= 0) {
      // The best column, and the sort its order would still need.
      const CStatParsing& st = m_tabStats[m_nMeilleure];
      i64 llCout = st.llNbEnr;
      // Adds half of the smaller count as the price of sorting. A column with 40 records against a
      // sort key with 50 costs 40 + 40 / 2 = 60, so the sort key stays; if the column already gave
      // the order, its 40 would win.
      if (!__bColonneOkTri(st)) llCout += std::min(st.llNbEnr, llTri) / 2;
      if (llCout >= llTri) {
        m_nCleComp = nTri;
        m_bCleCompParcours = true;
        return;
      }
    } else if (m_bCleCompParcours && m_nCleComp >= 0) {
      // The chosen condition has the lowest count, so this holds only when the sort's condition
      // equals it, as when both are the same one.
      if (m_tabCleComp[m_nCleComp]->llGetNbEnr() >= llTri) {
        m_nCleComp = nTri;
        return;
      }
    }
  }
  // The sort's condition lost: the choice by counts stands, and the order is no longer promised by
  // the key.
  m_bCleCompTri = false;
}

void CPreFilter::__xAjouteBornesCleComp(IItem* piItem, CConditionCleComp* pcl) {
  int nD = 0, nF = 0;
  GetPlage(m_nPlage, &nD, &nF);
  for (int c = 0; c < piItem->nGetNumComponents(); ++c) {
    IItem* piComp = piItem->piGetComponent(c);
    CBorne* pclTrouvee = nullptr;
    for (int i = nD; i < nF && piComp != nullptr && pclTrouvee == nullptr; ++i) {
      CBorne* pclB = tabGetListe()[i];
      if (pclB->pclGetColonne() != nullptr && !pclB->bIsIn() && STR_nCompareW(pclB->pszGetNomColonne(), piComp->pszGetName(), 1) == 0)
        pclTrouvee = pclB;
    }
    if (pclTrouvee == nullptr) break;
    pcl->xAjouteBorne(pclTrouvee);
    // The first bound that is not an equality is still added, then the walk stops: A = 1, B > 5, C
    // = 3 gives A and B.
    if (!pclTrouvee->bIsEgalite()) break;
  }
}

void CPreFilter::__ResetValConditionCleComp(IDataAccess* piAcces) {
  if (m_tabCleComp.empty()) return;
  ITableDesc* piTable = piAcces != nullptr ? piAcces->piGetTableDesc() : nullptr;
  for (CConditionCleComp* pcl : m_tabCleComp) {
    pcl->VideTabBorne();
    IItem* piItem = piTable != nullptr ? piTable->piSQLGetItem(static_cast<int>(pcl->nGetIndiceCle())) : nullptr;
    // A condition whose item is not found stays empty, and is then counted as a read of the whole
    // table.
    if (piItem == nullptr) continue;
    __xAjouteBornesCleComp(piItem, pcl);
  }
  __xConstruitValConditionCleComp(piAcces);
}

void CPreFilter::__xChangeBorneCondCleCompFilter(IDataAccess* piAcces, CConditionCleComp* pcl) {
  ITableDesc* piTable = piAcces != nullptr ? piAcces->piGetTableDesc() : nullptr;
  IItem* piItem = piTable != nullptr ? piTable->piSQLGetItem(static_cast<int>(pcl->nGetIndiceCle())) : nullptr;
  // Leaves before the bounds are emptied, so the condition keeps its former ones when the key
  // cannot be found.
  if (piItem == nullptr) return;
  pcl->VideTabBorne();
  __xAjouteBornesCleComp(piItem, pcl);
  // Only the values and the index are rebuilt; the condition's record count is not computed again.
  pcl->xConstruitValCondition(piAcces);
  pcl->xFormateIndex(piAcces, false);
}

// ---- Context copy.

void CPreFilter::vxCopyContext(CContext* pclContexte, CPreFilter* pclSource, CHashTableBounce* pclCopies,
                               ICopyContextInfo* piInfo, unsigned nFlags) {
  // The pair is registered before anything is copied, so that an operand leading back to this
  // filter finds this copy.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    if (!pclCopies->bAddElement(pclSource, this)) throw std::bad_alloc();
  }
  // A copy of the counted state: the source's count left is made first.
  pclSource->__xResoutCompte();
  m_bSansParametre = pclSource->m_bSansParametre;
  m_bOu = pclSource->m_bOu;
  m_bEt = pclSource->m_bEt;
  m_bCleCompParcours = pclSource->m_bCleCompParcours;
  m_bCleCompTri = pclSource->m_bCleCompTri;
  m_bUneCle = pclSource->m_bUneCle;
  m_bPlagesTriees = pclSource->m_bPlagesTriees;
  m_bSansStat = pclSource->m_bSansStat;
  m_bJointure = pclSource->m_bJointure;
  m_bCleFixe = pclSource->m_bCleFixe;
  m_bCotesCalcules = pclSource->m_bCotesCalcules;
  m_nPlage = pclSource->m_nPlage;
  // These indexes remain valid because the statistics and the composite conditions are copied
  // below in the same order.
  m_nCleComp = pclSource->m_nCleComp;
  m_nMeilleure = pclSource->m_nMeilleure;
  m_llNbEnrSelection = pclSource->m_llNbEnrSelection;
  m_sCleImposee = pclSource->m_sCleImposee;
  m_tabDebuts = pclSource->m_tabDebuts;
  m_tabDebutsFusion = pclSource->m_tabDebutsFusion;
  m_tabContradiction = pclSource->m_tabContradiction;
  if (pclSource->m_pclCondition != nullptr) {
    m_pclCondition = COpExpression::s_pclCopieOperande(pclSource->m_pclCondition, pclContexte, pclCopies, piInfo, nFlags);
    m_pclCondition->dwAddRef();
  }
  if (pclSource->m_piCommande != nullptr) {
    ICommandeForOp* pi = nullptr;
    // A copy of the statement already made in this pass is looked up first, so that filters of one
    // statement share it.
    if (!pclSource->m_piCommande->bGetInterfaceHashReference(&pi, pclCopies, nFlags) || pi == nullptr)
      pi = pclSource->m_piCommande->vxpiCopyContext(pclCopies, piInfo, nFlags);
    // A statement that cannot be copied is shared (its state is read only
    // here).
    m_piCommande = pi != nullptr ? pi : pclSource->m_piCommande;
    m_piCommande->vAddRef();
  }
  // The bounds go first: the statistics below look up the column nodes that this step registers.
  CBorne::xCopyArrayCBorne(&m_tabBornes, &pclSource->m_tabBornes, pclContexte, pclCopies, piInfo, nFlags);
  CBorne::xCopyArrayCBorne(&m_tabFusion, &pclSource->m_tabFusion, pclContexte, pclCopies, piInfo, nFlags);
  // The statistics point at the column nodes of the copied bounds.
  for (const CStatParsing& st : pclSource->m_tabStats) {
    CStatParsing stCopie = st;
    if (st.pclColonne != nullptr) {
      void* pv = nullptr;
      // A column node without a registered copy leaves the source's node in the entry.
      if (pclCopies != nullptr && pclCopies->bGetElement(st.pclColonne, &pv, nullptr)) {
        stCopie.pclColonne = static_cast<COpColonne*>(pv);
      }
    }
    if (st.piFullText != nullptr) {
      IOpFullTextQB* pi = nullptr;
      if (st.piFullText->bGetInterfaceHashReference(&pi, pclCopies, nFlags) && pi != nullptr) stCopie.piFullText = pi;
    }
    m_tabStats.push_back(stCopie);
  }
  for (CConditionCleComp* pcl : pclSource->m_tabCleComp) {
    void* pv = nullptr;
    CConditionCleComp* pclCopie = nullptr;
    // The table stores plain addresses, and a base can lie at another address than its object. The
    // look-up and the cast back therefore both pass through CInterval.
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<CInterval*>(pcl), &pv, nullptr)) {
      pclCopie = static_cast<CConditionCleComp*>(static_cast<CInterval*>(pv));
    } else {
      pclCopie = static_cast<CConditionCleComp*>(pcl->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags));
    }
    // The new list takes its own reference, whether the condition was found or just copied.
    pclCopie->dwAddRef();
    m_tabCleComp.push_back(pclCopie);
  }
}

// Starts from a blank filter that a unique_ptr owns while the copy is made from this one.
CPreFilter* CPreFilter::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                         unsigned nFlags) {
  return pclCopieContexteOuLance(this, std::make_unique<CPreFilter>(nullptr, false, false, false), pclContexte,
                                 pclCopies, piInfo, nFlags);
}

}  // namespace vj

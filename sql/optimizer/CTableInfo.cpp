/*
 * Sets up the data access of one FROM table, estimates how many records its own restrictions
 * leave, and answers key, distinct-value and range questions about its columns. One of the three
 * initialisers must come first, since the others read the access it stores. InitBaseTableCost then
 * reads the record count, which the distinct-value estimate falls back on. Column questions turn
 * the column number into an item name, ask the engine, and keep the answer in a cache that lives
 * as long as the object.
 */
#include "sql/optimizer/CTableInfo.h"

#include <cmath>
#include <cstring>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "include/ITableDesc.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/filters/CPreFilter.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/optimizer/COptimizerTree.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/optimizer/CJoinSelectivity.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CAnyOperateurs.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// The sum of the first min(size, 50) bytes of the value's useful data, as
// little-endian 32-bit words while four bytes remain, then byte by byte.
u32 dwSommeValeur(const CAny& cl) {
  unsigned long nTaille = 0;
  // A return code of 100 or more is treated as failure throughout this code. A size that cannot be
  // read becomes 0, so such a value adds nothing to the hash.
  if (cl.pclGetKind()->nGetUtilDataSize(&nTaille) >= 100) nTaille = 0;
  // The sum starts from the full size, not the capped one, so long values sharing their first 50
  // bytes but differing in length still differ. Six bytes 01 00 00 00 02 03 give 6 + 1 + 2 + 3 =
  // 12.
  u32 dw = static_cast<u32>(nTaille);
  void* p = nullptr;
  if (nTaille == 0 || cl.pclGetKind()->nGetDataAdr(&p) >= 100 || p == nullptr) return dw;
  const unsigned long n = nTaille < 50 ? nTaille : 50;
  const unsigned char* pby = static_cast<const unsigned char*>(p);
  unsigned long i = 0;
  for (; i + 4 <= n; i += 4) {
    dw += static_cast<u32>(pby[i]) | (static_cast<u32>(pby[i + 1]) << 8) | (static_cast<u32>(pby[i + 2]) << 16) |
          (static_cast<u32>(pby[i + 3]) << 24);
  }
  for (; i < n; ++i) dw += pby[i];
  return dw;
}

// Type code 0 is settled before nEgalite is called: two such values are equal, one against
// anything else is not. A comparison that fails counts as different, which costs a new engine
// request rather than returning another value's fraction.
bool bValeursEgales(const CAny& a, const CAny& b) {
  if (a.nGetTypeCode() == 0 || b.nGetTypeCode() == 0) return a.nGetTypeCode() == b.nGetTypeCode();
  signed char b1 = 0;
  return nEgalite(a, b, &b1, 0) < 100 && b1 != 0;
}

// Negative, so it cannot be confused with a count divided by a positive total. It is stored and
// read back unchanged, which is why the exact != comparisons on it work.
constexpr double kFRACTION_INCONNUE = -1.0;

}  // namespace

// ---- The range cache key.

CTableInfo::__CCacheStatRange& CTableInfo::__CCacheStatRange::operator=(const __CCacheStatRange& other) {
  nColonne = other.nColonne;
  eOp = other.eOp;
  clFirst = other.clFirst;
  clSecond = other.clSecond;
  return *this;
}

// The second value matters only for kBETWEEN, exactly as in dwGetHash. Both must go on ignoring
// the same fields, or keys that compare equal could hash differently.
bool CTableInfo::__CCacheStatRange::operator==(const __CCacheStatRange& other) const {
  if (nColonne != other.nColonne || eOp != other.eOp || !bValeursEgales(clFirst, other.clFirst)) return false;
  return eOp != op::kBETWEEN || bValeursEgales(clSecond, other.clSecond);
}

// For column 2 and operator 23 with the four-byte values 5 and 9: 62 + 23 + (4 + 5) + (4 + 9) =
// 107. The arithmetic is unsigned, so overflow simply wraps.
u32 CTableInfo::__CCacheStatRange::dwGetHash() const {
  u32 dw = static_cast<u32>(nColonne) * 31u + static_cast<u32>(eOp) + dwSommeValeur(clFirst);
  if (eOp == op::kBETWEEN) dw += dwSommeValeur(clSecond);
  return dw;
}

// ---- Life.

CTableInfo::CTableInfo() : m_clPath(this) {}

CTableInfo::~CTableInfo() {
  // The keys were allocated in __bRange and the table stores only their addresses. No lookup may
  // follow this loop, because hashing and comparing dereference them.
  unsigned int nPos = 0;
  __CCacheStatRange* pclKey = nullptr;
  while (m_clRangeCache.bParseTable(&nPos, 0, nullptr, &pclKey)) delete pclKey;
  // Still set only if pclPrendConditionFiltre was not called after the cost was computed. It is
  // released before the access it was bound to.
  if (m_pclConditionFiltre != nullptr) m_pclConditionFiltre->dwRelease();
  __SetAcces(nullptr);
}

CCondition* CTableInfo::pclPrendConditionFiltre(const CRestriction** ppclRestriction) {
  CCondition* pcl = m_pclConditionFiltre;
  if (ppclRestriction != nullptr) *ppclRestriction = pcl != nullptr ? m_pclRestrictionFiltre : nullptr;
  // Clearing the members without a release is what hands the reference to the caller; a second
  // call finds null.
  m_pclConditionFiltre = nullptr;
  m_pclRestrictionFiltre = nullptr;
  return pcl;
}

// The new access is referenced before the old one is released, so setting the same object again
// cannot destroy it in between. Null just drops the current one.
void CTableInfo::__SetAcces(IDataAccess* pi) {
  if (pi != nullptr) pi->dwAddRef();
  IDataAccess* piAvant = m_piAcces;
  m_piAcces = pi;
  if (piAvant != nullptr) piAvant->dwRelease();
}

// A null access is accepted: the record count then stays -1 and the column questions answer as
// unknown.
void CTableInfo::InitTable(CJoinPlanifier*, int nTable, IDataAccess* piAcces) {
  m_clTables.SetBit(nTable);
  m_stPhysical.SetBit(nTable);
  __SetAcces(piAcces);
  PushPath(&m_clPath);
}

void CTableInfo::xInitTable(CJoinPlanifier*, ICommandeForOp* piCommande, ITableManager* piTableManager, int nTable,
                            signed char bFlag, CCorrecteurSqlQBExec* pclCorrecteur) {
  m_clTables.SetBit(nTable);
  m_stPhysical.SetBit(nTable);
  CInfoFrom* pclFrom = piCommande->vpclGetTable(nTable);
  if (pclFrom != nullptr) {
    IDataAccess* pi = CRequeteManager::xpiGetNewDataAccess(piTableManager, piCommande, pclFrom->pszGetNom(),
                                                           &pclFrom->clGetVues(), pclCorrecteur, 0, 1, 0);
    __SetAcces(pi);
    if (pi != nullptr) pi->dwRelease();  // the information holds its own
  }
  if (m_piAcces != nullptr) {
    m_piAcces->xSetAliasNameInQuery(piCommande->vpszGetAliasFrom(nTable));
    if (!stGetOptionsFiltre(piCommande).bSansStat && !m_piAcces->vbSnapShot() && !m_piAcces->vbQuery()) {
      const int eType = piCommande->eGetType();
      // With bFlag clear, statement types 1 and 2 open in mode 0 and other types in mode 2; with
      // bFlag set, mode 2 is used whatever the type.
      const int nMode = bFlag ? 2 : (eType == 1 || eType == 2 ? 0 : 2);
      _CXErrorModule28 clErreur;
      // On a throw the table bits and the access are already set but the path is not yet pushed;
      // the destructor still releases the access.
      if (!m_piAcces->bHOuvreInterne(nMode, 0x40000000, nullptr, true, &clErreur)) throw _CXErrorModule28(&clErreur, 1);
    }
  }
  PushPath(&m_clPath);
}

// The original must not be null. Its count and base cost are not copied: they start at -1 here
// until InitBaseTableCost runs on this object.
void CTableInfo::xInitTable(CJoinPlanifier*, ITableManager*, int nTable, CTableInfo* pclOriginal) {
  m_clTables.SetBit(nTable);
  m_stPhysical = pclOriginal->m_stPhysical;
  __SetAcces(pclOriginal->m_piAcces);
  PushPath(&m_clPath);
}

// ---- Base cost.

void CTableInfo::InitBaseTableCost(CJoinPlanifier* pclPlanner, const CFixedBitSet<64u>& stAllTables) {
  // The count must be read before the cost, which uses it as its starting value and as its
  // fallback.
  m_llNbRec = m_piAcces != nullptr ? m_piAcces->xllHNbEnr(1, 1) : -1;
  m_dBaseCost = m_tabBase.nGetCount() == 0 ? static_cast<double>(m_llNbRec)
                                           : __dComputeBaseTableCost(pclPlanner, m_tabBase, stAllTables);
}

// Restrictions that do not come from the main query go into one condition whose pre-filter counts
// the records. Those that do are only estimated, and their selectivity scales that count.
double CTableInfo::__dComputeBaseTableCost(CJoinPlanifier* pclPlanner, const CTabRestriction& tabRestrictions,
                                           const CFixedBitSet<64u>& stAllTables) {
  // Drops the condition left by an earlier computation, so a kept condition never outlives the
  // cost it belongs to.
  if (m_pclConditionFiltre != nullptr) m_pclConditionFiltre->dwRelease();
  m_pclConditionFiltre = nullptr;
  m_pclRestrictionFiltre = nullptr;
  // A single restriction read through the statistics makes the condition
  // the table's filter makes of it later, on a duplicate (the restriction
  // keeps its form for the search): the filter takes it, its binding and
  // its pre-filter, instead of making them again.
  const bool bPourFiltre = tabRestrictions.nGetCount() == 1 && m_piAcces != nullptr &&
                           tabRestrictions[0]->pclGetExpression() != nullptr &&
                           !tabRestrictions[0]->pclGetExpression()->vbFromMainQuery() &&
                           !stGetOptionsFiltre(pclPlanner->piGetCommande()).bSansStat;
  CTabRestriction tabEstimees;
  CXUnknown<CCondition> clCondition;
  for (i64 i = 0; i < tabRestrictions.nGetCount(); ++i) {
    COpExpression* pclExpression = tabRestrictions[i]->pclGetExpression();
    if (pclExpression == nullptr) continue;
    if (pclExpression->vbFromMainQuery()) {
      Ajoute(tabEstimees, tabRestrictions[i]);
      continue;
    }
    if (bPourFiltre) {
      // As the filter's: the statement held for the condition's life.
      clCondition.Set(new CCondition(pclExpression->Duplique(0, 0), false));
      continue;
    }
    // Made on first need: if every restriction is estimated or has no expression, there is no
    // condition and the full record count is the base.
    if (!clCondition) clCondition.Set(new CCondition());
    clCondition->Fusionne(pclExpression, false);
  }
  i64 llRows = m_llNbRec;
  if (clCondition) {
    const bool bEcrite =
        bPourFiltre && bGardeCopieEcrite(pclPlanner->piGetCommande(), tabRestrictions[0]->pclGetExpression());
    clCondition->xSetDataAccess(m_piAcces, true, bEcrite);
    clCondition->xCreationPreFilter(false, false, nullptr, nullptr);
    CPreFilter* pclFiltre = clCondition->pclGetPreFilter();
    if (pclFiltre != nullptr) {
      // With at most one range the count is read without moving the pre-filter, so the condition
      // can still be handed on. Walking several ranges moves it, and it is then not kept.
      if (pclFiltre->nGetNbPlage() <= 1) {
        llRows = pclFiltre->llGetNbEnr();
        if (bPourFiltre) {
          m_pclConditionFiltre = clCondition.pcl();
          // The member needs a reference of its own, apart from the one clCondition holds.
          m_pclConditionFiltre->dwAddRef();
          m_pclRestrictionFiltre = tabRestrictions[0];
        }
      } else {
        // Each range after the first adds 2 to its count: ranges of 10, 5 and 1 records give 10 +
        // 7 + 3 = 20.
        pclFiltre->xPremierePlage(m_piAcces, nullptr);
        llRows = pclFiltre->llGetNbEnr();
        while (pclFiltre->xbPlageSuivante(m_piAcces, nullptr)) llRows += pclFiltre->llGetNbEnr() + 2;
      }
      // A negative count means no usable estimate, so the whole table is assumed.
      if (llRows < 0) llRows = m_llNbRec;
    }
  }
  if (tabEstimees.nGetCount() != 0) {
    const double s = CJoinSelectivity::dClauseSelectivity(pclPlanner, tabEstimees, stAllTables);
    // Rounded up, so a small selectivity does not erase a non-empty table: 0.1 of 25 records gives
    // 3.
    llRows = static_cast<i64>(std::ceil(s * static_cast<double>(llRows)));
  }
  // An empty result costs slightly more than zero, yet less than a single record.
  return llRows == 0 ? 1e-10 : static_cast<double>(llRows);
}

// ---- Column statistics.

const wchar_t* CTableInfo::__pszGetItemName(CJoinPlanifier* pclPlanner, int nColonne) {
  ICommandeForOp* piCommande = pclPlanner->piGetCommande();
  CInfoAccesQB* pclColonne = piCommande != nullptr ? piCommande->vpclGetAccesQB(nColonne) : nullptr;
  if (pclColonne == nullptr) return nullptr;
  const wchar_t* pszReel = piCommande->vpszGetNomFromAlias(pclColonne->pszGetNomRubrique(), pclColonne->pszGetNomFichier());
  return pszReel != nullptr ? pszReel : pclColonne->pszGetNomRubrique();
}

bool CTableInfo::bIsKey(CJoinPlanifier* pclPlanner, int nColonne, signed char& bUnique) {
  bUnique = 0;
  if (nColonne < 0) return false;
  // Three bits per column: asked, key, unique. Column 4 uses bits 12, 13 and 14.
  const int nBit = 3 * nColonne;
  if (m_clKeyCache[nBit] != 0) {
    bUnique = static_cast<signed char>(m_clKeyCache[nBit + 2]);
    return m_clKeyCache[nBit + 1] != 0;
  }
  // Marked as asked before any lookup, so each early return below is remembered as "no key".
  m_clKeyCache.SetBit(nBit);
  const wchar_t* pszNom = __pszGetItemName(pclPlanner, nColonne);
  if (pszNom == nullptr || *pszNom == 0 || m_piAcces == nullptr) return false;
  IItemData* piItem = m_piAcces->piGetItemData(pszNom);
  if (piItem == nullptr) return false;
  if (piItem->bKey()) {
    IItem* piDesc = piItem->piGetItem();
    if (piDesc != nullptr && (piDesc->wGetKeyType() & 0xC000u) != 0) bUnique = 1;
    m_clKeyCache.SetBit(nBit + 1);
    if (bUnique) m_clKeyCache.SetBit(nBit + 2);
    return true;
  }
  // The first component of a composite key is a key, never unique.
  ITableDesc* piTable = m_piAcces->piGetTableDesc();
  if (piTable == nullptr) return false;
  const int n = piTable->nGetNumItems();
  for (int i = 0; i < n; ++i) {
    IItem* pi = piTable->piSQLGetItem(i);
    if (pi == nullptr || !pi->bComposed()) continue;
    // Only component 0 is compared: a key on (x, y) makes x a key here, but not y.
    IItem* piPremiere = pi->piGetComponent(0);
    const wchar_t* pszPremiere = piPremiere != nullptr ? piPremiere->pszGetName() : nullptr;
    if (pszPremiere != nullptr && STR_nCompareW(pszPremiere, pszNom, 3) == 0) {
      m_clKeyCache.SetBit(nBit + 1);
      return true;
    }
  }
  return false;
}

i64 CTableInfo::llGetTableNbDistinct(CJoinPlanifier* pclPlanner, int nColonne) {
  i64 llCache = 0;
  if (m_clDistinctCache.bGetElement(nColonne, &llCache, nullptr)) return llCache;
  i64 llResultat = -1;
  const wchar_t* pszNom = __pszGetItemName(pclPlanner, nColonne);
  if (pszNom != nullptr && *pszNom != 0 && m_piAcces != nullptr) {
    const i64 llDoublons = m_piAcces->xllStatNbDDuplicates(pszNom);
    if (llDoublons >= 0) {
      i64 llTotal = m_piAcces->xllStatNbRecord(pszNom);
      // Falls back on the table's own count. If that is still -1, the test below fails and -1 is
      // cached for good, so the count should be known before the first call.
      if (llTotal == -1 || llTotal == -2) llTotal = m_llNbRec;
      // Total less duplicates: 40 records with 37 duplicates hold 3 distinct values.
      if (llTotal >= llDoublons) llResultat = llTotal - llDoublons;
    }
  }
  m_clDistinctCache.xAddElement(nColonne, llResultat);
  return llResultat;
}

// clKey must describe the same question as the bounds and flags, since a hit returns the stored
// fraction without looking at them.
bool CTableInfo::__bRange(CJoinPlanifier* pclPlanner, int nColonne, const __CCacheStatRange& clKey,
                          const CAny* pclLow, const CAny* pclHigh, bool bLowIn, bool bHighIn, double& dFraction) {
  double dCache = 0;
  if (m_clRangeCache.bGetElement(&clKey, &dCache, nullptr)) {
    dFraction = dCache;
    return dCache != kFRACTION_INCONNUE;
  }
  dFraction = kFRACTION_INCONNUE;
  const wchar_t* pszNom = __pszGetItemName(pclPlanner, nColonne);
  if (pszNom != nullptr && *pszNom != 0 && m_piAcces != nullptr) {
    // The engine's two flags pass over their bound's value (an excluded
    // low side starts after it; a high side so flagged reaches past it,
    // as a prefix does), both clear counting both values in: an excluded
    // high side removes the records equal to it.
    i64 llCompte = m_piAcces->xllStatNbRecordRange(pszNom, pclLow, pclHigh, !bLowIn, false, false, false);
    if (llCompte != -1 && !bHighIn && pclHigh != nullptr) {
      // With 40 records of which 16 equal 3, x < 3 counts 40 up to the bound, removes 16 and gives
      // 24 / 40 = 0.6. The result is held at 0 when the equal records are estimated at least as
      // many as the range.
      const i64 llEgaux = m_piAcces->xllStatNbRecordRange(pszNom, pclHigh, pclHigh, false, false, false, false);
      if (llEgaux > 0) llCompte = llEgaux < llCompte ? llCompte - llEgaux : 0;
    }
    if (llCompte != -1) {
      i64 llTotal = m_piAcces->xllStatNbRecord(pszNom);
      if (llTotal == -1 || llTotal == -2) llTotal = m_piAcces->xllHNbEnr(1, 1);
      // A total of zero or less leaves the fraction unknown, which also avoids dividing by zero.
      if (llTotal > 0) dFraction = static_cast<double>(llCompte) / static_cast<double>(llTotal);
    }
  }
  // The callers' key is a local variable, so the cache gets a heap copy, which the destructor
  // deletes.
  m_clRangeCache.xAddElement(new __CCacheStatRange(clKey), dFraction);
  return dFraction != kFRACTION_INCONNUE;
}

// Both bounds are included, and a null bound leaves its side open.
bool CTableInfo::bGetStatRange(CJoinPlanifier* pclPlanner, int nColonne, const CAny* pclLow, const CAny* pclHigh,
                               double& dFraction) {
  __CCacheStatRange clKey;
  clKey.nColonne = nColonne;
  clKey.eOp = op::kBETWEEN;
  if (pclLow != nullptr) clKey.clFirst = *pclLow;
  if (pclHigh != nullptr) clKey.clSecond = *pclHigh;
  return __bRange(pclPlanner, nColonne, clKey, pclLow, pclHigh, true, true, dFraction);
}

// Turns one comparison into bounds: x >= 3 becomes low 3, included, with no high bound. An
// equality uses the value as both bounds.
bool CTableInfo::bGetStatRange(CJoinPlanifier* pclPlanner, int nColonne, eOPEXPRESSION eOp, const CAny* pclValue,
                               double& dFraction) {
  const CAny* pclLow = nullptr;
  const CAny* pclHigh = nullptr;
  bool bLowIn = false, bHighIn = false;
  switch (eOp) {
    case op::kEGAL:
    case op::kPRESQUE_EGAL:
    case op::kSOUPLE_EGAL:
      pclLow = pclHigh = pclValue;
      bLowIn = bHighIn = true;
      break;
    case op::kINFERIEUR:
      pclHigh = pclValue;
      break;
    case op::kINF_EGAL:
      pclHigh = pclValue;
      bHighIn = true;
      break;
    case op::kSUPERIEUR:
      pclLow = pclValue;
      break;
    case op::kSUP_EGAL:
      pclLow = pclValue;
      bLowIn = true;
      break;
    default:
      // Other operators have no range form; they return before a key is built, so nothing is
      // cached for them.
      dFraction = kFRACTION_INCONNUE;
      return false;
  }
  __CCacheStatRange clKey;
  clKey.nColonne = nColonne;
  // The operator keeps x < 5 and x <= 5 in separate entries, although their column and value are
  // the same.
  clKey.eOp = eOp;
  if (pclValue != nullptr) clKey.clFirst = *pclValue;
  return __bRange(pclPlanner, nColonne, clKey, pclLow, pclHigh, bLowIn, bHighIn, dFraction);
}

}  // namespace vj

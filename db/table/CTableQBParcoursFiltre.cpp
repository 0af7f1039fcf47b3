// The first step of a browse under a filter range on a local table: on a
// key, the bound is searched on the key's tree, so that the browse starts
// at the range instead of at the end of the key; on another item the
// records are read in order until one lies in the range.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CLocks.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "util/any/CAny.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

constexpr u64 kPARCOURSFILTRE_CHARGER = 0x1;
constexpr u64 kPARCOURSFILTRE_AVANT = 0x2;
// Modes of the tree's search of a bound: the bound itself, strictly after
// it, strictly before it.
constexpr u32 kPARCOURSFILTRE_INCLUS = 0;
constexpr u32 kPARCOURSFILTRE_APRES = 1;
constexpr u32 kPARCOURSFILTRE_AVANT_STRICT = 2;

// CTable::xbHTrouve's answer of found for a record whose key's test is
// its entry's (the range's, made apart): its early answers, and an inactive
// record not found; its interval's answer is the entry's too, so true when
// found.
bool bTrouveSelonEntree(const CDataAccess* pclAccess, const CItemData* pclCle, const CLastItemKeyBTree& clEtat) {
  if (!clEtat.bNeedTestParseSuccess() || (pclCle->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) == 0) return true;
  const u8 byTests = clEtat.byGetTestFlags();
  constexpr u8 kConnus = CLastItem::kTEST_RECHERCHE_CONNU | CLastItem::kTEST_INTERVALLE_CONNU;
  if ((byTests & kConnus) == kConnus) return (byTests & CLastItem::kTEST_RECHERCHE_OK) != 0;
  const CRecord* pclCourant = pclRecordCourantDe(pclAccess);
  const CItem* pcl = pclCle->pclGetItem();
  return (pcl->m_wCle & 0xF000) != 0 || pclCourant == nullptr || pclCourant->bIsActive();
}

// CLastItemKeyBTree::bInRange of a state without a searched value whose
// bounds are in order (bMinInferiorToMax): the entry's key in its range.
bool bEntreeDansBornesEnOrdre(const CLastItemKeyBTree& clEtat) {
  if (!clEtat.bHasRange() || clEtat.nGetFullKeyLength() == 0) return true;
  bool bCherche = true;
  bool bIntervalle = true;
  clEtat.xTestParseSuccess(clEtat.pGetFullKey(), clEtat.nGetFullKeyLength(), &bCherche, &bIntervalle);
  return bIntervalle;
}

}  // namespace

bool CTableQB::xbBeginFilteredParse_First(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) {
  CSectionTable cs(this);
  return __xbBeginFilteredParse(pclAccess, pclCle, true, nOptions | kPARCOURSFILTRE_AVANT, peAvant);
}

bool CTableQB::xbBeginFilteredParse_Last(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) {
  CSectionTable cs(this);
  return __xbBeginFilteredParse(pclAccess, pclCle, false, nOptions & ~kPARCOURSFILTRE_AVANT, peAvant);
}

bool CTableQB::__xbBeginFilteredParse(CDataAccess* pclAccess, CItemData* pclCle, bool bDebut, u64 nOptions,
                                      int* peAvant) {
  const int eLock = s_eLockTypeOfOptions(nOptions);
  const bool bLire = (nOptions & kPARCOURSFILTRE_CHARGER) != 0;
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  if (pclItem == nullptr || pclEtat == nullptr) xThrowError(kSOURCE, 34, kQB_ERREUR_GPF);
  if (!pclItem->bIsKey()) {
    if (!bLire) xThrowError(kSOURCE, 34, 71027, pclCle->pszGetName(), pclAccess->pszGetName());
    // In record order, the first (or last) record within the range; none
    // when the bounds are crossed.
    if (!pclEtat->bMinInferiorToMax()) throw CXException_EOF(&gstMyModuleInfo7);
    __xParseTableSequential(pclAccess, pclCle, bDebut ? PARSE_PREMIER : PARSE_DERNIER, nOptions, peAvant);
    return xbHTrouve(pclAccess, pclCle, nullptr);
  }
  CLastItemKeyBTree* pclEtatArbre = pclCommeEtatArbre(pclEtat);
  CBTree* pclArbre = __pclGetIndex(pclItem);
  if (pclEtatArbre == nullptr || pclArbre == nullptr)
    xThrowError(kSOURCE, 34, 71025, pclCle->pszGetName(), pszGetName());
  i64 n = -1;
  i64 nVu = -1;
  bool bTrouve = false;
  int eAvant = CLocks::LT_NONE;
  // Crossed bounds hold no record: their tree is not even read.
  if (pclEtat->bMinInferiorToMax()) {
    // The bound's copy, zeros after it up to the tree's key length; a short
    // one on the stack (a join's inner filter starts a browse at each outer
    // record).
    const std::vector<u8>& tabSource = bDebut ? pclEtat->tabGetStart() : pclEtat->tabGetEnd();
    const u32 nLongueur = static_cast<u32>(tabSource.size());
    const std::size_t nCopie = std::max<std::size_t>(tabSource.size(), pclArbre->nGetKeyLength());
    u8 abyPile[64];
    std::vector<u8> tabLong;
    u8* pbyBorne = abyPile;
    if (nCopie > sizeof abyPile) {
      tabLong.resize(nCopie);
      pbyBorne = tabLong.data();
    }
    if (!tabSource.empty()) std::memcpy(pbyBorne, tabSource.data(), tabSource.size());
    if (nCopie > tabSource.size()) std::memset(pbyBorne + tabSource.size(), 0, nCopie - tabSource.size());
    const u32 nMode = bDebut ? (pclEtat->bStartInclusive() ? kPARCOURSFILTRE_INCLUS : kPARCOURSFILTRE_APRES)
                             : (pclEtat->bEndInclusive() ? kPARCOURSFILTRE_INCLUS : kPARCOURSFILTRE_AVANT_STRICT);
    // In a read parse that does not ask the run time for the exceptions
    // under way (a join's inner side starts here at each outer record).
    const bool bCherche = CFileNdx::s_xEnParcoursLecture(m_pclNdx.get(), [&] {
      // The bound is only where to start: the state's position forgotten as
      // the search's start would, without the searched value it would make
      // of the bound for the browse to forget below.
      pclEtatArbre->OubliePosition();
      return pclArbre->xbSearch(pclAccess, &n, pclEtatArbre, pbyBorne, false, CBTree::NEIGHBOUR_NONE, nLongueur,
                                bDebut, false, nMode);
    });
    // The browse tests the range alone.
    pclEtat->vForgetSearch();
    if (bCherche && n == -1) throw CXException_EOF(&gstMyModuleInfo7);
    if (n != -1) {
      __xGoToRecord(pclAccess, n, bLire, eLock, &eAvant, nOptions);
      if (peAvant != nullptr) *peAvant = eAvant;
      nVu = n;
      // A key outside the range is no find either. The answers for a record
      // found go to the browse that asked, which would test the same record
      // again (its test differs only for an inactive record, never found).
      // Where the record's test cannot differ from its entry's, the
      // entry's range test answers for both, the record's key not made;
      // the bounds, found in order above, are not compared again.
      bool bIntervalle = true;
      if (bLire && m_pclFic->bLectureAvanceExclue() &&
          __bEntreeVautEnregistrement(pclAccess, pclCle, pclEtatArbre, pclArbre))
        bTrouve = bTrouveSelonEntree(pclAccess, pclCle, *pclEtatArbre) && bEntreeDansBornesEnOrdre(*pclEtatArbre);
      else
        bTrouve = xbHTrouve(pclAccess, pclCle, &bIntervalle) && pclEtatArbre->bInRange();
      if (bTrouve) pclAccess->DonneTestEnregistrement(pclCle, true, bIntervalle);
      // A record outside the range is not handed out: it keeps the lock it
      // had.
      if (!bTrouve && eLock != CLocks::LT_AUCUN && eAvant != eLock) __xChangeLockRecNum(pclAccess, n, eLock, eAvant);
    }
  }
  if (!bTrouve) {
    // Nothing in this range: the next range of the access's filter.
    CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
    bTrouve = _xbContinueParsingOnNextBound(&n, pclAccess, &pclCle, nullptr, bDebut ? PARSE_SUIVANT : PARSE_PRECEDENT,
                                            nOptions, nullptr);
  }
  if (n == -1) throw CXException_EOF(&gstMyModuleInfo7);
  if (n != nVu) {
    __xGoToRecord(pclAccess, n, bLire, bTrouve ? eLock : CLocks::LT_AUCUN, &eAvant, nOptions);
    if (peAvant != nullptr) *peAvant = eAvant;
  }
  return bTrouve;
}

std::wstring CTableQB::xpzSetMinMaxFilter(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                          bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool b,
                                          int eFormat) {
  CSectionTable cs(this);
  __xPoseBornes(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, b, eFormat);
  return pclCle->pszGetName();
}

void CTableQB::xSetMinMaxFilter(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool b, int eFormat) {
  CSectionTable cs(this);
  // A key's bounds in its own form (a filter's interval, at each outer
  // record of a join's inner side): __xPoseBornes's road for them, in line.
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  const u32 nForme = static_cast<u32>(eFormat);
  if ((nForme & kFORME_BORNES_CLES) != 0 && pclItem != nullptr && pclItem->bIsKey()) {
    CTableGeneric::xSetMinMaxFilterGeneric(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, false,
                                           nForme & ~kFORME_BORNES_CLES);
    return;
  }
  __xPoseBornes(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, b, eFormat);
}

void CTableQB::__xPoseBornes(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin, bool bMinInclus,
                             const void* pMax, u32 nMax, bool bMaxInclus, bool b, int eFormat) {
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  if (pclItem == nullptr || !pclItem->bIsKey()) {
    xThrowError(kSOURCE, 9, 71027, pclCle != nullptr ? pclCle->pszGetName() : L"",
                pclAccess != nullptr ? pclAccess->pszGetName() : pszGetName());
  }
  // Bounds already in the key's form are not converted a second time.
  const u32 nForme = static_cast<u32>(eFormat);
  if ((nForme & kFORME_BORNES_CLES) != 0) {
    CTableGeneric::xSetMinMaxFilterGeneric(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, false,
                                           nForme & ~kFORME_BORNES_CLES);
    return;
  }
  (void)CTable::xpzSetMinMaxFilter(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, b, eFormat);
}

std::wstring CTableQB::xpzHFiltre(CDataAccess* pclAccess, const wchar_t* pszCondition, int nOptions) {
  CSectionTable cs(this);
  return CTableGeneric::xpzSetFilterGeneric(pclAccess, pszCondition, nOptions);
}

std::wstring CTableQB::xpzHFiltre(CDataAccess* pclAccess, CItemData* pclCle, const void* pMin, u32 nMin,
                                  bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus,
                                  const wchar_t* pszCondition, int nOptions, bool bConvertir) {
  CSectionTable cs(this);
  return CTableGeneric::xpzSetFilterGeneric(pclAccess, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus,
                                            pszCondition, nOptions, bConvertir);
}

}  // namespace vj

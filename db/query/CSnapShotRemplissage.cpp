// The fill of a view: the condition and the parse item set on the source,
// the source read record by record and each record copied into the view
// with its routing, then the end step (the source's lock and filter given
// back, duplicates of the sort item removed, the duration). On the calling
// thread the records that cannot be read or added are listed under one
// 71910 and skipped; two read failures at one position stop the fill.
#include <cwctype>

#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQuery.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CSnapShot.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/platform/WinTime.h"

namespace vj {

namespace {

constexpr unsigned int kREMPLIR_ERREUR_COLLECTEE = 71910;
constexpr unsigned int kREMPLIR_LECTURE_INTERNE = 71911;
constexpr unsigned int kREMPLIR_AJOUT_INTERNE = 71912;
constexpr unsigned int kREMPLIR_ANNULE = 72323;
constexpr unsigned int kREMPLIR_MEMOIRE = 71909;
constexpr u32 kREMPLIR_COPIE_VALEUR = 0x8000000;
// The count of a count-only view: from the header as held, active records,
// as a 64-bit number.
constexpr u64 kREMPLIR_COMPTE_EN_TETE = 0x2000;
constexpr int kREMPLIR_ACTIFS = 1;
constexpr u16 kREMPLIR_TYPE_ENTIER_64 = 9;
// Row limits: the last rows; a count of rows after an offset (two forms).
constexpr int kREMPLIR_LIMITE_BOTTOM = 2;
constexpr int kREMPLIR_LIMITE_DECALAGE_A = 3;
constexpr int kREMPLIR_LIMITE_DECALAGE_B = 4;

bool bRemplirBlanc(const std::wstring& s) {
  for (const wchar_t c : s)
    if (!std::iswspace(static_cast<wint_t>(c))) return false;
  return true;
}

// The record number where the source stands (-1: none): the parse item's
// access (a table leaf under a node), else the source.
i64 llRemplirPosition(const CDataAccess* pclSource, const CItemData* pclParse) {
  const CDataAccess* pcl =
      pclParse != nullptr && pclParse->pclGetDataAccess() != nullptr ? pclParse->pclGetDataAccess() : pclSource;
  const CRecord* pclRecord = pcl != nullptr ? pcl->vpclGetCurrentRecord() : nullptr;
  return pclRecord != nullptr ? pclRecord->vllGetRecnum() : -1;
}

}  // namespace

void CSnapShot::_AddSubError(CXError* pclErreurs, unsigned int nErreur, const CXError& clSous, i64 nNumero) {
  if (pclErreurs->eGetErrorLevel() == CXError::ERRORLEVEL_NONE || pclErreurs->nGetUserErrorCode() == 0) {
    pclErreurs->SetUserError(&gstMyModuleInfo7, nErreur);
    QBAddReferenceIE(pclErreurs, kSOURCE, 5);
  }
  CXError clCopie(clSous);
  if (nNumero != -1) clCopie.AddInfo(CXError::EIT_RECNUM, &nNumero);
  pclErreurs->AddSubError(&clCopie);
}

void CSnapShot::__xLitSource(CItemData* pclParse, int eDirection, u32 nFlags) {
  // A view of one table: its node's step, without the dispatch.
  if (m_bSourceRequete && static_cast<CQueryAccess*>(m_pclSource)->xbParseTableAccessDirect(eDirection, nFlags))
    return;
  if (CQuery::s_pclNoeud(m_pclSource) != nullptr) {
    // A fill that starts its source from either end starts it anew: a
    // rule-based outer join that moved on to fewer rows once its unmatched
    // records were out gives them again to a view executed again.
    const bool bNouveauDepart = eDirection == CTable::PARSE_PREMIER || eDirection == CTable::PARSE_DERNIER;
    CQuery::s_xParseTable(m_pclSource, eDirection, 1, nFlags, nullptr, bNouveauDepart);
    return;
  }
  m_pclSource->xHLitxxx(pclParse != nullptr ? pclParse->pszGetName() : nullptr, eDirection, 1, nFlags);
}

void CSnapShot::__SetSourceOrder() {
  m_bSourceDansOrdreTri = false;
  if (m_pclSource == nullptr || m_pclTri == nullptr) {
    m_bReverseSource = false;
    return;
  }
  // Whether the source reads in the sort item's order, and in which.
  int eOrdre = kHORDRE_ASCENDANT;
  m_bSourceDansOrdreTri = m_pclSource->bQueryParseItemSameOrder(m_pclTri, &eOrdre);
  // A partial selection of groups counts groups, which the source's
  // records do not give one by one: the groups are sorted, then limited.
  if (m_ePartOption != 0 && _vbRegroupe()) m_bSourceDansOrdreTri = false;
  // A source that gives no order is read forward.
  m_bReverseSource = m_bSourceDansOrdreTri && eOrdre != m_eOrdreTri;
  const bool bDirect = !bFlag(kF_POURCENT) && !bFlag(kF_SANS_DOUBLONS) && eGetAccessType() != 20 &&
                       m_bSourceDansOrdreTri;
  if (m_ePartOption == kREMPLIR_LIMITE_BOTTOM && bDirect) {
    // A bottom read straight from the source starts from its other end.
    m_bReverseSource = !m_bReverseSource;
    m_bSourceDansOrdreTri = false;
  } else if ((m_ePartOption == kREMPLIR_LIMITE_DECALAGE_A || m_ePartOption == kREMPLIR_LIMITE_DECALAGE_B) &&
             m_nPartOffset != 0) {
    if (!bDirect || bFlag(kF_DISTINCT)) m_bSourceDansOrdreTri = false;
  }
}

void CSnapShot::__xFill(const std::wstring& sConditionDonnee, u32 nFlags) {
  _CXErrorModule7 clErreurs;  // level 1 while empty
  std::wstring sCondition = sConditionDonnee;
  CItemData* pclParse = nullptr;
  bool bFin = false;
  {
    // The source's filter is looked up through the table manager, whose
    // section comes before the view's.
    const CTableManager::CSectionTenue csTM(vpclGetContext() != nullptr ? vpclGetContext()->pclGetTableManager()
                                                                        : nullptr);
    CDataAccess::CSection cs(this);
    if (bRemplirBlanc(sCondition))
      sCondition = m_sCondition;
    else
      m_sCondition = sCondition;
    if (bFlag(kF_DISTINCT)) _vxInitDistinctRecord();
    pclParse = vxpclInitSourceFilter(sCondition);
    __vxSetSourceParseType(nFlags, pclParse);
    __SetSourceOrder();
  }
  try {
    if (bFlag(kF_BLOQUE_SOURCE)) {
      try {
        _vxLockSource();
      } catch (const CXError& e) {
        if (bLockErrorCode(e.nGetUserErrorCode())) throw;
      }
    }
    if (m_pclTri != nullptr) {
      if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable())) {
        try {
          pclMemoire->xHTrieVue(this, m_pclTri, m_eOrdreTri);
        } catch (const CXError& e) {
          // No memory left for the index: a view that may go to disk goes
          // there, where the sort item is a key of the file.
          if (e.nGetUserErrorCode() != kREMPLIR_MEMOIRE || !_bViewMayBeTransferredToDisk()) throw;
          _xTransfertToDisk(true, true);
        }
      }
    }
    const u64 nDebut = GetTickCount();
    _vxFillTable(sCondition, pclParse, nFlags, &clErreurs);
    if (!bFlag(kF_REMPLIR_THREAD)) {
      CDataAccess::CSection cs(this);
      bFin = true;
      _xTermFillTable(sCondition, pclParse, nFlags, nDebut, nullptr);
    }
  } catch (...) {
    // A fill that locked its source and stops before its end gives the
    // source its former lock back.
    if (!bFin && m_bVerrouSource.load()) {
      try {
        _vxUnLockSource();
      } catch (...) {
        // The fill's own failure goes on.
      }
    }
    if (!bFin) {
      try {
        _vxTermFill(sCondition, pclParse != nullptr ? pclParse->pszGetName() : nullptr, nullptr);
      } catch (...) {
        // As above.
      }
    }
    if (clErreurs.nGetNbSubError() > 0) throw clErreurs;
    throw;
  }
  if (clErreurs.nGetNbSubError() > 0) throw clErreurs;
}

void CSnapShot::_vxFillTable(const std::wstring& sCondition, CItemData* pclParse, u32 nFlags, CXError* pclErreurs) {
  _xFillTable(sCondition, pclParse, nFlags, pclErreurs);
}

void CSnapShot::_xFillTable(const std::wstring& sCondition, CItemData* pclParse, u32 nFlags, CXError* pclErreurs) {
  if (bFlag(kF_REMPLIR_THREAD)) {
    __xStartThread(sCondition, pclParse, nFlags);
    return;
  }
  m_pclSourceCopie = nullptr;
  m_pclTableAjout = nullptr;
  m_pclTablePremierAjout = nullptr;
  vxInitGroup();
  if (bFlag(kF_COMPTE_SEUL)) {
    __xCountOnly();
    return;
  }
  const int eSuivant = m_bReverseSource ? CTable::PARSE_PRECEDENT : CTable::PARSE_SUIVANT;
  const bool bDirect = m_ePartOption != 0 && !bFlag(kF_POURCENT) && !bFlag(kF_SANS_DOUBLONS) && m_pclTri != nullptr &&
                       eGetAccessType() != 20 && m_bSourceDansOrdreTri;
  const u32 nSauterInitial = bFlag(kF_DISTINCT) ? 0 : m_nPartOffset;
  u32 nSauter = nSauterInitial;
  _xReadTableRecord(pclParse, m_bReverseSource ? CTable::PARSE_DERNIER : CTable::PARSE_PREMIER,
                    nFlags & ~kLECTURE_SANS_DOUBLONS, pclErreurs);
  while (m_pclSource->bGetHTrouve()) {
    if (bDirect && nSauter > 0)
      --nSauter;
    else
      _ReportCurrentSourceRecordInSnapShot(pclErreurs);
    if (bDirect && vxllNbEnrWhileFilling(nullptr) >= static_cast<i64>(m_nPartNumber) - nSauterInitial) break;
    if (bFlag(kF_PREMIER_SEUL)) break;
    _xReadTableRecord(pclParse, eSuivant, nFlags, pclErreurs);
  }
}

void CSnapShot::__xCountOnly() {
  // The count of a selection is its table's.
  CDataAccess* pclCompte = m_pclSource;
  if (auto* pclSelection = dynamic_cast<CQueryAccess*>(m_pclSource); pclSelection != nullptr)
    pclCompte = pclSelection->pclGetSource() != nullptr ? pclSelection->pclGetSource() : m_pclSource;
  const i64 n = pclCompte->xllHNbEnr(kREMPLIR_COMPTE_EN_TETE, kREMPLIR_ACTIFS);
  CItemData* pclPremier = pclGetNItemData(0);
  if (pclPremier == nullptr) return;
  CAny cl;
  cl.__SetType(kREMPLIR_TYPE_ENTIER_64);
  cl.pclGetKind()->SetValue(&n);
  cl.SetFlags(0);
  CDataAccess::CSection cs(this);
  pclPremier->xSetValue(vpclGetCurrentRecord(), &cl, 0, 0);
  if (pclGetTable() != nullptr && pclGetTable()->xllHNbEnr(this, 0x08, 0) > 0)
    CTableAccess::xHModifie(1, 0);
  else
    CTableAccess::xHAjoute(kAJOUT_REMPLISSAGE);
}

void CSnapShot::_xReadTableRecord(CItemData* pclParse, int eDirection, u32 nFlags, CXError* pclErreurs) {
  nFlags |= kLECTURE_CHARGE;
  i64 llDernierEchec = -1;
  bool bEchecAvant = false;
  for (;;) {
    bool bArret = false;
    try {
      m_pclSource->_xCancelOnUserRequest();
      __xLitSource(pclParse, eDirection, nFlags);
      return;
    } catch (const CXError& e) {
      if (e.nGetUserErrorCode() == kREMPLIR_ANNULE) throw;
      _AddSubError(pclErreurs, kREMPLIR_ERREUR_COLLECTEE, e, -1);
      bArret = true;
    } catch (...) {
      _CXErrorModule7 cl;
      cl.SetUserError(&gstMyModuleInfo7, kREMPLIR_LECTURE_INTERNE);
      QBAddReferenceIE(&cl, kSOURCE, 6);
      _AddSubError(pclErreurs, kREMPLIR_ERREUR_COLLECTEE, cl, -1);
      bArret = true;
    }
    if (!bArret) return;
    const i64 llPosition = llRemplirPosition(m_pclSource, pclParse);
    // Twice at one place: the collected errors stop the fill.
    if (bEchecAvant && llPosition == llDernierEchec) throw *pclErreurs;
    if (eDirection == CTable::PARSE_PREMIER) eDirection = CTable::PARSE_SUIVANT;
    if (eDirection == CTable::PARSE_DERNIER) eDirection = CTable::PARSE_PRECEDENT;
    llDernierEchec = llPosition;
    bEchecAvant = true;
  }
}

void CSnapShot::_ReportCurrentSourceRecordInSnapShot(CXError* pclErreurs) {
  // The record is listed with its number when the source has a current
  // record, and without one when it has none (never dropped).
  try {
    _vxReportCurrentSourceRecordInSnapShot();
  } catch (const CXError& e) {
    if (bFlag(kF_VERS_DISQUE)) throw;
    _AddSubError(pclErreurs, kREMPLIR_ERREUR_COLLECTEE, e, llRemplirPosition(m_pclSource, nullptr));
  } catch (...) {
    if (bFlag(kF_VERS_DISQUE)) throw;
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kREMPLIR_AJOUT_INTERNE);
    QBAddReferenceIE(&cl, kSOURCE, 8);
    _AddSubError(pclErreurs, kREMPLIR_ERREUR_COLLECTEE, cl, llRemplirPosition(m_pclSource, nullptr));
  }
}

bool CSnapShot::__bAjoutsSansDoublons() const {
  // The memory table checks a unique key when the table's status and the
  // key's item value both ask it (an item without a value in the view is
  // not checked there, but it is in a data file: here it counts as asking).
  if (!bGetDuplicatesCheck(static_cast<const wchar_t*>(nullptr))) return true;
  const CTableDesc* pclDesc = pclGetTable()->pclGetTableDesc();
  if (pclDesc == nullptr) return false;
  const u32 n = nGetNumItemData();
  for (const CItem* pclItem : pclDesc->tabGetItems()) {
    if (!pclItem->bUnique()) continue;
    const CItemData* pclTenu = nullptr;
    for (u32 i = 0; i < n && pclTenu == nullptr; ++i) {
      const CItemData* pcl = pclGetNItemData(i);
      if (pcl != nullptr && pcl->pclGetItem() == pclItem) pclTenu = pcl;
    }
    if (pclTenu == nullptr || pclTenu->bGetDuplicatesCheck()) return false;
  }
  return true;
}

u64 CSnapShot::__nOptionsAjoutRemplissage() {
  // The statuses are the program's, set between fills: the fill's rows
  // after its first are added under those its second add found (a fill of
  // one row asks no more than the table's add does). Only a memory table
  // is told (a data file's add reads its options for more than the check).
  const CTable* pclTable = pclGetTable();
  if (pclTable != nullptr && pclTable == m_pclTableAjout) return m_nOptionsAjout;
  if (pclTable != m_pclTablePremierAjout) {
    m_pclTablePremierAjout = pclTable;
    return kAJOUT_REMPLISSAGE;
  }
  m_pclTableAjout = pclTable;
  m_nOptionsAjout = kAJOUT_REMPLISSAGE;
  if (pclTable != nullptr && dynamic_cast<const CTableMemory*>(pclTable) != nullptr && __bAjoutsSansDoublons())
    m_nOptionsAjout |= CTableMemory::kOPT_AJOUT_SANS_DOUBLONS;
  return m_nOptionsAjout;
}

namespace {

// A fill's add of its row, pclCourant the view's current record the copy
// of the row wrote: only a memory view told that it checks no duplicates
// has a road of its own for it (CTableMemory's xbAjouteRemplissage), any
// other add is the access's.
inline void AjouteLigneRemplie(CSnapShot& cl, u64 nOptions, CRecord* pclCourant) {
  if ((nOptions & CTableMemory::kOPT_AJOUT_SANS_DOUBLONS) != 0)
    cl._xAjouteRemplissage(nOptions, pclCourant);
  else
    cl.CTableAccess::xHAjoute(nOptions);
}

}  // namespace

void CSnapShot::_vxReportCurrentSourceRecordInSnapShot() {
  // The current record asked once for the copy and the add: neither changes
  // which record it is (the fill's, on its thread).
  CRecord* pclCourant = __CopyRecordFromTAToSS();
  try {
    if (m_pclDistinct != nullptr)
      __xAddDistinct();
    else
      AjouteLigneRemplie(*this, __nOptionsAjoutRemplissage(), pclCourant);
  } catch (const CXError& e) {
    // The memory of memory tables ran out: the rows go to the view's data
    // file, and this one after them.
    if (e.nGetUserErrorCode() != kREMPLIR_MEMOIRE || !_bViewMayBeTransferredToDisk()) throw;
    _xTransfertToDisk(true, true);
    pclCourant = __CopyRecordFromTAToSS();
    if (m_pclDistinct != nullptr)
      __xAddDistinct();
    else
      AjouteLigneRemplie(*this, __nOptionsAjoutRemplissage(), pclCourant);
  }
}

const CSnapShot::CCopiesLigne& CSnapShot::__tabCopiesLigne() {
  // Every change of either list of item values moves its series, and an
  // item value given another item moves the count: the same three, the
  // same item values with the same items.
  const u32 nChangements = CItemData::s_nGetChangementsItem();
  if (m_pclSourceCopie == m_pclSource && m_nSerieCiblesCopie == nGetSerieItemData() &&
      m_nSerieSourceCopie == m_pclSource->nGetSerieItemData() && m_nChangementsCopie == nChangements &&
      !bFlag(kF_REMPLIE)) {
    // From the second row on: a fill of one row plans no moves.
    if (!m_bMouvementsPlanifies) __PlanifieMouvements();
    return m_tabCopiesLigne;
  }
  m_pclSourceCopie = nullptr;
  m_tabCopiesLigne.clear();
  m_tabMouvementsLigne.clear();
  m_bMouvementsPlanifies = false;
  const u32 n = nGetNumItemData();
  // The room made before the first copy is found (none past the view's
  // own for a view of up to eight items).
  m_tabCopiesLigne.reserve(n);
  for (u32 i = 0; i < n; ++i) {
    CItemData* pclItemData = pclGetNItemData(i);
    const CItem* pclItem = pclItemData != nullptr ? pclItemData->pclGetItem() : nullptr;
    if (pclItem == nullptr || pclItem->bComposedKey()) continue;
    CItemData* pclSource = m_pclSource->pclGetItemData(pclItem->pszGetName());
    if (pclSource == nullptr || pclSource->pclGetItem() == nullptr) continue;
    // The kinds of both items, resolved once for the rows of the fill.
    m_tabCopiesLigne.push_back({pclItemData, pclSource, pclItemData->eCopieDirecteDe(pclSource)});
  }
  m_pclSourceCopie = m_pclSource;
  m_nSerieCiblesCopie = nGetSerieItemData();
  m_nSerieSourceCopie = m_pclSource->nGetSerieItemData();
  m_nChangementsCopie = nChangements;
  return m_tabCopiesLigne;
}

void CSnapShot::__PlanifieMouvements() {
  // A number's or a text's places read once with its kind (an item value's
  // item and access are its own while the count of changes holds).
  m_tabMouvementsLigne.clear();
  m_tabMouvementsLigne.reserve(m_tabCopiesLigne.size());
  for (STCopieItem& st : m_tabCopiesLigne) {
    CRecordQB::STMouvement stMouvement;
    st.nMouvements = (st.eCopie == CItemData::kCOPIE_NOMBRE || st.eCopie == CItemData::kCOPIE_TEXTE) &&
                             CRecordQB::s_bPrepareMouvement(st.pclCible->pclGetItem(), st.pclSource->pclGetItem(),
                                                            st.eCopie == CItemData::kCOPIE_TEXTE, &stMouvement)
                         ? 1
                         : 0;
    m_tabMouvementsLigne.push_back(stMouvement);
  }
  // Each planned move runs on with the planned moves after it over the
  // same access's record.
  const auto AccesDe = [this](const STCopieItem& st) -> const CDataAccess* {
    return st.pclSource->pclGetDataAccess() != nullptr ? st.pclSource->pclGetDataAccess() : m_pclSource;
  };
  for (u32 i = static_cast<u32>(m_tabCopiesLigne.size()); i-- > 1;) {
    STCopieItem& st = m_tabCopiesLigne[i - 1];
    const STCopieItem& stSuivant = m_tabCopiesLigne[i];
    if (st.nMouvements != 0 && stSuivant.nMouvements != 0 && stSuivant.nMouvements < 255 &&
        AccesDe(st) == AccesDe(stSuivant))
      st.nMouvements = static_cast<u8>(stSuivant.nMouvements + 1);
  }
  m_bMouvementsPlanifies = true;
}

CRecord* CSnapShot::__CopyRecordFromTAToSS() {
  CRecord* pclCible = vpclGetCurrentRecord();
  if (pclCible == nullptr || m_pclSource == nullptr) return pclCible;
  // The items of one access follow each other: its current record is
  // asked once for those its bytes' copies take (they change no record of
  // any access); after a copy through a dynamic value (a computed column
  // evaluates with its record made current) it is asked again.
  const CDataAccess* pclAccesLu = nullptr;
  CRecord* pclRecordLu = nullptr;
  // Between two data file records (the view's and a table's), the number
  // and text copies make the records' own calls without their dispatch.
  CRecordQB* pclCibleQB = pclCommeRecordQB(pclCible);
  const CRecordQB* pclRecordLuQB = nullptr;
  const CCopiesLigne& tabCopies = __tabCopiesLigne();
  const CRecordQB::STMouvement* pstMouvements = m_tabMouvementsLigne.data();
  const u32 nCopies = static_cast<u32>(tabCopies.size());
  for (u32 i = 0; i < nCopies; ++i) {
    const STCopieItem* pst = &tabCopies[i];
    CItemData* pclSource = pst->pclSource;
    const CDataAccess* pclAcces =
        pclSource->pclGetDataAccess() != nullptr ? pclSource->pclGetDataAccess() : m_pclSource;
    if (pclAcces != pclAccesLu) {
      pclAccesLu = pclAcces;
      pclRecordLu = pclRecordCourantDe(pclAcces);
      pclRecordLuQB = pclCibleQB != nullptr ? pclCommeRecordQB(pclRecordLu) : nullptr;
    }
    if (pclRecordLu == nullptr) continue;
    // A run of planned moves between two data file records in one call; the
    // item that stops it takes its kind's road below, which gives it (or
    // its error) as before.
    if (pst->nMouvements != 0 && pclRecordLuQB != nullptr) {
      const u32 nFaits = pclCibleQB->nAppliqueMouvements(pstMouvements + i, pst->nMouvements, *pclRecordLuQB);
      if (nFaits == pst->nMouvements) {
        i += nFaits - 1;
        continue;
      }
      i += nFaits;
      pst = &tabCopies[i];
      pclSource = pst->pclSource;
    }
    const STCopieItem& st = *pst;
    CItemData* pclItemData = st.pclCible;
    const CItem* pclItem = pclItemData->pclGetItem();
    const CItem* pclItemSource = pclSource->pclGetItem();
    CRecord* pclRecord = pclRecordLu;
    const u8 eCopie = st.eCopie;
    const CRecordQB* pclRecordQB = pclRecordLuQB;
    if (eCopie != CItemData::kCOPIE_VALEUR &&
        (pclRecordQB != nullptr ? pclRecordQB->vbItemValueDefined(pclItemSource)
                                : pclRecord->vbItemValueDefined(pclItemSource))) {
      // The bytes go as xbCopieOctetsDe writes them for a first element,
      // without its call; an empty text takes the road below.
      if (eCopie == CItemData::kCOPIE_NOMBRE) {
        if (pclRecordQB != nullptr)
          pclCibleQB->xCopieNombreDeQB(pclItem, *pclRecordQB, pclItemSource);
        else
          pclCible->xCopieNombreDe(pclItem, *pclRecord, pclItemSource);
        continue;
      }
      if (eCopie == CItemData::kCOPIE_TEXTE) {
        if (pclRecordQB != nullptr ? pclCibleQB->xbCopieTexteDeQB(pclItem, *pclRecordQB, pclItemSource)
                                   : pclCible->xbCopieTexteDe(pclItem, *pclRecord, pclItemSource))
          continue;
      } else if (pclItemData->xbCopieOctetsDe(pclCible, pclSource, pclRecord, eCopie, 0, 0)) {
        continue;
      }
    }
    pclAccesLu = nullptr;
    const int nDimension = static_cast<int>(pclItem->nGetDimension());
    const int nDimensionSource = static_cast<int>(pclItemSource->nGetDimension());
    for (int n = 0; n < nDimension && n < nDimensionSource; ++n)
      pclItemData->xCopyValueFrom(pclCible, pclSource, pclRecord, static_cast<int>(kREMPLIR_COPIE_VALEUR), n, n);
    if (nDimension < 1)
      pclItemData->xCopyValueFrom(pclCible, pclSource, pclRecord, static_cast<int>(kREMPLIR_COPIE_VALEUR), 0, 0);
  }
  _vxSaveRecordRouting(pclCible);
  return pclCible;
}

void CSnapShot::_xTermFillTable(const std::wstring& sCondition, CItemData* pclParse, u32 nFlags, u64 nDebut,
                                CSnapshotThread* pclThread) {
  if (bFlag(kF_BLOQUE_SOURCE) && m_bVerrouSource.load()) _vxUnLockSource();
  __Flag(kF_REMPLIE, true);
  // The kinds finish their results here (grouping), with or without a
  // parse item.
  _vxTermFill(sCondition, pclParse != nullptr ? pclParse->pszGetName() : nullptr, pclThread);
  if (bFlag(kF_SANS_DOUBLONS) && (nFlags & kLECTURE_SANS_DOUBLONS) == 0 && m_pclTri != nullptr) {
    if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable()))
      pclMemoire->xEliminateDuplicates(this, m_pclTri, m_eOrdreTri);
  }
  _xTermExecution();
  SetDuration(static_cast<u32>(GetTickCount() - static_cast<u32>(nDebut)));
}

}  // namespace vj

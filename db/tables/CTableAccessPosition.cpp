// Saved positions of a table access, the moves of a table control and the
// writes of query mode.
#include "db/tables/CTableAccess.h"

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CQueryRecCount.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordQB.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/table/CTableNative.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CHashRecNumPtr.h"
#include "include/ISQLFilter.h"
#include "include/IUpdate.h"
#include "util/containers/CVecteurCourt.h"
#include "util/errors/CXError.h"
#include "util/files/CXException_EOF.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

constexpr unsigned kTABLEACCESSPOSITION_FICHIER = 29;

bool TableAccessPositionTouteCle(const wchar_t* psz) {
  return psz == nullptr || psz[0] == 0 || (psz[0] == L'*' && psz[1] == 0);
}

// The key positions of a position: a list's entries, or the position itself.
std::vector<CLastItem*> TableAccessPositionCles(CRecordedPosition* pclPosition) {
  std::vector<CLastItem*> tab;
  for (u32 i = 0; i < pclPosition->nGetNumPosition(); ++i) {
    if (auto* pcl = dynamic_cast<CLastItem*>(pclPosition->pclGetPosition(i)); pcl != nullptr) tab.push_back(pcl);
  }
  return tab;
}

}  // namespace

// ---- Saving.

CRecordedPosition* CTableAccess::xpclSavePosition(const wchar_t* pszCle) {
  CDataAccess::CSection cs(this);
  return xpclGetItemData(pszCle)->xpclGetNewCurrentPosition(0);
}

CRecordedPosition* CTableAccess::xpclHSauvePosition(const wchar_t* pszCle, u32 nOptions) {
  CDataAccess::CSection cs(this);
  if (TableAccessPositionTouteCle(pszCle)) return _xpclSaveAllPositions(nOptions);
  return __xpclSavePosition(xpclGetAndSetLastItemData(pszCle), nOptions);
}

// The marks a key position takes from its key, and its place in the
// query's record count.
static void TableAccessPositionMarque(CTableAccess* pclAcces, CItemData* pclCle, CLastItem* pclPosition) {
  const CLastItem* pclEtat = pclCle->pclGetLastItem();
  const u8 byFlags = pclCle->byGetFlags();
  pclPosition->SetFilterFlag(pclEtat != nullptr && pclEtat->bFilterActive());
  pclPosition->SetTestFlag(CLastItem::kTEST_CLE_PARCOURS, (byFlags & CItemData::kFLAG_CLE_PARCOURS) != 0);
  pclPosition->SetTestFlag(CLastItem::kTEST_GARDE_DEBUT, (byFlags & CItemData::kFLAG_FILTRE_BORNE) != 0);
  pclPosition->SetTestFlag(CLastItem::kTEST_GARDE_FIN, (byFlags & CItemData::kFLAG_FILTRE_BORNE2) != 0);
  CQueryRecCount* pclCompte = pclAcces->pclGetQueryRecCount();
  if (pclCompte != nullptr && pclAcces->bActiveISQLFilter() && pclPosition->llGetRecNum() != -1) {
    // The record's 1-based place among those returned (0: not returned),
    // as the filter's hidden-record test compares it.
    CQueryRecCount::stEntree st;
    pclPosition->SetRecCountIndex(pclCompte->bSearch(pclPosition->llGetRecNum(), &st) ? st.nIndice : 0);
  }
}

CRecordedPosition* CTableAccess::__xpclSavePosition(CItemData* pclCle, u32 nOptions) {
  CLastItem* pcl = pclCle->xpclGetNewCurrentPosition(nOptions);
  if (pcl == nullptr) return nullptr;
  try {
    __CompletePositionNative(pclCle, pcl, nOptions);
    pcl->SaveFilter(piGetFilter(), nGetCurrentBound(), pclGetQueryRecCount());
    TableAccessPositionMarque(this, pclCle, pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

void CTableAccess::__CompletePositionNative(CItemData* pclCle, CRecordedPosition* pclPosition, u32 nOptions) {
  if (eGetSourceType() != CTableNative::kSOURCE_NATIVE) return;
  if (auto* pclNative = dynamic_cast<CTableNative*>(m_pclTable); pclNative != nullptr)
    pclNative->xHSauvePosition(this, pclCle, pclPosition, nOptions);
}

CRecordedPosition* CTableAccess::_xpclSaveAllPositions(u32 nOptions) {
  auto* pclListe = new CRecordedPositionList();
  pclListe->dwAddRef();
  CLastItem* pclEnCours = nullptr;
  try {
    pclListe->SetDataAccess(this);
    if ((nOptions & kPOS_ENREGISTREMENTS) != 0) pclListe->SaveItemValues();
    const CRecord* pclCourant = vpclGetCurrentRecord();
    pclListe->SetRecNumPosition(pclCourant != nullptr ? pclCourant->vllGetRecnum() : -1);
    for (u32 i = 0; i < nGetNumItemData(); ++i) {
      CItemData* pclCle = pclGetNItemData(i);
      const CLastItem* pclEtat = pclCle->pclGetLastItem();
      const bool bCommence = (pclCle->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) != 0;
      if (!bCommence && (pclEtat == nullptr || !pclEtat->bFilterActive())) continue;
      pclEnCours = pclCle->xpclGetNewCurrentPosition(nOptions & ~kPOS_ENREGISTREMENTS);
      if (pclEnCours == nullptr) continue;
      __CompletePositionNative(pclCle, pclEnCours, nOptions & ~kPOS_ENREGISTREMENTS);
      TableAccessPositionMarque(this, pclCle, pclEnCours);
      pclListe->xAdd(pclEnCours);
      pclEnCours->dwRelease();
      pclEnCours = nullptr;
    }
    pclListe->SaveFilter(piGetFilter(), nGetCurrentBound(), pclGetQueryRecCount());
  } catch (...) {
    if (pclEnCours != nullptr) {
      try {
        xHLiberePosition(pclEnCours);
      } catch (...) {
      }
      pclEnCours->dwRelease();
    }
    try {
      xHLiberePosition(pclListe);
    } catch (...) {
    }
    pclListe->dwRelease();
    throw;
  }
  return pclListe;
}

// ---- Returning.

void CTableAccess::xHRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) {
  if (pclPosition == nullptr) return;
  CDataAccess::CSection cs(this);
  if (CItemData* pclCle = __xpclRestorePosition(pclPosition, nOptions); pclCle != nullptr) SetLastItemData(pclCle);
}

CItemData* CTableAccess::__xpclRestorePosition(CRecordedPosition* pclPosition, u32 nOptions) {
  if (pclPosition->nGetKeepCount() > 0) nOptions |= kPOS_COMPTE_RETOURS;
  if (pclPosition->pclGetSavedCurrent() != nullptr) nOptions |= kPOS_CLONES;
  const CDataAccess* pclAuteur = pclPosition->pclGetDataAccess();
  if (pclPosition->piGetFilter() != nullptr && pclAuteur != nullptr &&
      pclAuteur->piGetFilter() == pclPosition->piGetFilter() && piGetFilter() != nullptr) {
    nOptions |= kPOS_FILTRE;
  }
  const bool bFiltres = (nOptions & (kPOS_FILTRE | kPOS_MODE_REQUETE)) != 0;
  const bool bListe = pclPosition->veGetType() == 0;
  if (bFiltres && bListe) xHDesactiveFiltre(nullptr);

  const std::vector<CLastItem*> tabCles = TableAccessPositionCles(pclPosition);
  CItemData* pclCle = nullptr;
  // The keys' bounds come back with their places, not from the SQL
  // filter's current interval: its records are checked again until it
  // sets its bounds anew.
  if (!tabCles.empty()) OublieBornesDuFiltre();
  for (CLastItem* pclPlace : tabCles) {
    CItemData* pclItem = pclPlace->pclGetItemData();
    if (pclItem == nullptr || pclItem->pclGetDataAccess() != this) continue;
    pclItem->xRestorePosition(pclPlace, (nOptions & kPOS_FILTRE) != 0 || (nOptions & kPOS_MODE_REQUETE) != 0);
    if (bFiltres) {
      if (pclPlace->bFilterActive())
        __xActivateFilter(pclItem);
      else
        _xDeactivateFilter(pclItem);
    }
    // A native table puts the key's place back itself.
    if (eGetSourceType() == CTableNative::kSOURCE_NATIVE && m_pclTable != nullptr)
      m_pclTable->xHRetourPosition(this, pclItem, pclPlace, nOptions);
    if ((pclPlace->byGetTestFlags() & CLastItem::kTEST_CLE_PARCOURS) != 0) {
      pclItem->SetKeyInUse(true);
      pclItem->SetBoundFilterMarks(pclPlace->vbParsingKeepFilter(true), pclPlace->vbParsingKeepFilter(false));
    }
    if (!bListe) pclCle = pclItem;
  }
  if (!bListe) {
    SetHTrouve(false);
    SetHEnDehors(true);
  }

  if (bFiltres) {
    pclPosition->xRestoreFilter(nOptions);
    SetFilterItems(pclPosition->pclGetFilterItem(0), pclPosition->pclGetFilterItem(1));
    if (piGetFilter() == nullptr) {
      for (CLastItem* pclPlace : tabCles) {
        CItemData* pclItem = pclPlace->pclGetItemData();
        if (pclItem != nullptr && pclItem->pclGetDataAccess() == this && pclItem->pclGetLastItem() != nullptr)
          pclItem->pclGetLastItem()->SetFilterFlag(pclPlace->bFilterActive());
      }
    }
    if (pclGetFilterItem() == nullptr) {
      for (u32 i = 0; i < nGetNumItemData(); ++i) _xDeactivateFilter(pclGetNItemData(i));
    }
    // A filter item other than the SQL filter's key: the filter takes its
    // own key again, so that its intervals are those of that key.
    if (ISQLFilter* piFiltre = piGetFilter(); piFiltre != nullptr && pclGetFilterItem() != nullptr) {
      const stTabInterval* pst = piFiltre->pclGetTabInterval();
      const std::wstring sCle = piFiltre->pszGetParseKey() != nullptr ? piFiltre->pszGetParseKey() : L"";
      if (pst != nullptr && pst->nNombre != 0 &&
          STR_nCompareW(pclGetFilterItem()->pszGetName(), sCle.c_str(), STRCMP_STANDARD) != 0)
        piFiltre->xSetParseKey(sCle.c_str());
    }
  }

  try {
    if (m_pclTable != nullptr && eGetSourceType() != CTableNative::kSOURCE_NATIVE)
      m_pclTable->xHRetourPosition(this, pclCle, pclPosition, nOptions);
    if (CRecord* pclSuivant = vpclGetNextCurrentRecord(); pclSuivant != nullptr) {
      if ((nOptions & kPOS_CLONES) != 0) {
        const i64 n = pclSuivant->vllGetRecnum();
        CRecord* pclCourant = CDataAccess::vpclGetCurrentRecord();
        if (pclCourant != nullptr) pclCourant->m_llNumero = n;
        if (CRecord* pclOriginal = vpclGetOriginalRecord(); pclOriginal != nullptr) pclOriginal->m_llNumero = n;
        __FreeNextCurrentRecord();
      } else {
        _vxCopyAndFreeNextCurrentRecord(false, false);
      }
    }
  } catch (CXException_EOF&) {
    __FreeNextCurrentRecord();
    return pclCle;
  } catch (...) {
    __FreeNextCurrentRecord();
    throw;
  }

  CQueryRecCount* pclCompte = pclGetQueryRecCount();
  const int eType = pclPosition->veGetType();
  if (pclCompte != nullptr && bActiveISQLFilter() && (eType == 1 || eType == 5 || eType == 7)) {
    if (auto* pclPlace = dynamic_cast<CLastItem*>(pclPosition); pclPlace != nullptr)
      pclCompte->SetRestorePositionIndice(pclPlace->nGetRecCountIndex());
  }
  if (pclCle != nullptr) {
    xSetValidPosition(pclCle);
  } else {
    SetHEnDehors(pclPosition->llGetRecNum() == -1);
  }
  if (pclPosition->pclGetSavedCurrent() != nullptr) pclPosition->RestoreRecords();
  return pclCle;
}

void CTableAccess::xSetValidPosition(CItemData* pclCle) {
  bool bTrouve = true;
  bool bIntervalle = true;
  if (m_pclTable != nullptr) m_pclTable->xEvalHTrouve(this, pclCle, &bTrouve, &bIntervalle, 1);
  SetHTrouve(bTrouve && bIntervalle);
  const CLastItem* pclEtat = pclCle->pclGetLastItem();
  SetHEnDehors(pclEtat != nullptr && pclEtat->bFilterActive() ? !bIntervalle : false);
}

void CTableAccess::vxRestorePosition(CRecordedPosition* pclPosition) {
  if (pclPosition == nullptr) return;
  CDataAccess::CSection cs(this);
  struct Libere {
    CRecordedPosition* p;
    ~Libere() { p->dwRelease(); }
  } clLibere{pclPosition};
  if (auto* pclPlace = dynamic_cast<CLastItem*>(pclPosition); pclPlace != nullptr) {
    if (CItemData* pclItem = pclPlace->pclGetItemData(); pclItem != nullptr && pclItem->pclGetDataAccess() == this)
      pclItem->xRestorePosition(pclPlace, false);
  }
}

void CTableAccess::xHLiberePosition(CRecordedPosition* pclPosition) {
  if (pclPosition == nullptr) return;
  CDataAccess::CSection cs(this);
  pclPosition->ReleaseFilterPosition();
}

// ---- Places in per mille.

void CTableAccess::xHPositionne(const wchar_t* pszCle, u32 nPosition, int ePrecision, u32 nOptions) {
  CDataAccess::CSection cs(this);
  _xHPositionne(xpclGetAndSetLastItemData(pszCle), nPosition, ePrecision, nOptions);
}

void CTableAccess::_xHPositionne(CItemData* pclCle, u32 nPosition, int ePrecision, u32 nOptions) {
  CDataAccess::CSection cs(this);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  pclCle->SetKeyInUse(true);
  try {
    m_pclTable->xHPositionne(this, pclCle, static_cast<int>(nPosition), ePrecision, nOptions);
    _vxCopyAndFreeNextCurrentRecord(false, false);
  } catch (CXException_EOF&) {
    __FreeNextCurrentRecord();
    SetHEnDehors(true);
    return;
  } catch (...) {
    __FreeNextCurrentRecord();
    throw;
  }
  SetHEnDehors(false);
}

void CTableAccess::xHPositionCourante(int* pn, const wchar_t* pszCle, int ePrecision, u32 nOptions) {
  CDataAccess::CSection cs(this);
  CItemData* pclCle = xpclGetAndSetLastItemData(pszCle);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  *pn = m_pclTable->xnHPositionCourante(this, pclCle, ePrecision, nOptions);
}

void CTableAccess::_xHPositionCourante(int* pn, CItemData* pclCle, int ePrecision) {
  CDataAccess::CSection cs(this);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  *pn = m_pclTable->xnHPositionCourante(this, pclCle, ePrecision, 0);
}

namespace {

// The names of an item's components: its own for a plain item.
std::vector<std::wstring> tabTableAccessComposantes(const CItem* pcl) {
  std::vector<std::wstring> tab;
  if (pcl->bComposedKey()) {
    for (int i = 0; i < pcl->nGetNumComponents(); ++i) {
      const wchar_t* psz = pcl->pszGetComponent(i);
      tab.emplace_back(psz != nullptr ? psz : L"");
    }
  } else {
    tab.emplace_back(pcl->pszGetName());
  }
  return tab;
}

}  // namespace

bool CTableAccess::bQueryParseItemSameOrder(const CItemData* pclItem, int* peOrdre) const {
  if (pclItem == nullptr || pclItem->pclGetItem() == nullptr) return false;
  // An item of another table's own access is not read in this one's
  // order, whatever its name: in a join the table read first may have a
  // key of the same name as the sorted item of the other table. A view's
  // or a query's item stands for the column it reads and is named here.
  const auto* pclAutre = dynamic_cast<const CTableAccess*>(pclItem->pclGetDataAccess());
  if (pclAutre != nullptr && pclAutre != this && !pclAutre->vbSnapShot() && !pclAutre->vbQuery()) return false;
  const wchar_t* pszCle = pszGetQueryParseKey();
  if (bActiveISQLFilter()) {
    // The SQL library's filter tells from its own key and ranges.
    CItemData* pclFiltreCle = pszCle != nullptr && *pszCle != 0 ? pclGetItemData(pszCle) : nullptr;
    if (pclFiltreCle == nullptr) return false;
    int eOrdre = eGetBrowseOrder();
    if (!piGetFilter()->vbParseKeyHasSameOrder(static_cast<IItemData*>(pclFiltreCle),
                                               static_cast<IItem*>(const_cast<CItem*>(pclItem->pclGetItem())), &eOrdre))
      return false;
    if (peOrdre != nullptr) *peOrdre = eOrdre;
    return true;
  }
  const CItemData* pclCle = pszCle != nullptr && *pszCle != 0 ? pclGetItemData(pszCle) : nullptr;
  const CItem* pclItemCle = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  if (pclItemCle == nullptr || !pclItemCle->bIsKey()) return false;
  const std::vector<std::wstring> tabCle = tabTableAccessComposantes(pclItemCle);
  const std::vector<std::wstring> tabItem = tabTableAccessComposantes(pclItem->pclGetItem());
  if (tabItem.empty() || tabItem.size() > tabCle.size()) return false;
  for (std::size_t i = 0; i < tabItem.size(); ++i)
    if (STR_nCompareW(tabItem[i].c_str(), tabCle[i].c_str(), 3) != 0) return false;
  int eOrdre = eGetBrowseOrder();
  if ((pclItemCle->wGetKeyType() & CItem::kCLE_DESCENDANT) != 0)
    eOrdre = eOrdre == kHORDRE_DESCENDANT ? kHORDRE_ASCENDANT : kHORDRE_DESCENDANT;
  if (peOrdre != nullptr) *peOrdre = eOrdre;
  return true;
}

void CTableAccess::xHChangeCle(const wchar_t* pszCle, bool bGarde, u32 nOptions) {
  CDataAccess::CSection cs(this);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  CItemData* pclCle = nullptr;
  if ((nOptions & kCHANGE_MEILLEURE_CLE) != 0 && (pszCle == nullptr || pszCle[0] == 0)) pclCle = vpclGetBestParseItem();
  if (pclCle == nullptr) pclCle = xpclGetItemData(pszCle);
  _xHChangeCle(pclCle, bGarde, nOptions);
}

void CTableAccess::_xHChangeCle(CItemData* pclCle, bool bGarde, u32 nOptions) {
  CDataAccess::CSection cs(this);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  SetLastItemData(pclCle);
  pclCle->SetKeyInUse(true);
  const bool bGardeFiltre = (nOptions & 0x4000) != 0 && (nOptions & kOPT_MODE_REQUETE) == 0;
  const bool bFin = (nOptions & 0x80000000u) != 0;
  pclCle->SetBoundFilterMarks(bGardeFiltre && bFin, bGardeFiltre && !bFin);
  m_pclCleParcours = pclCle;
  try {
    m_pclTable->xHChangeCle(this, pclCle, bGarde, nOptions);
    if (vpclGetNextCurrentRecord() != nullptr) _vxCopyAndFreeNextCurrentRecord(false, false);
  } catch (CXException_EOF&) {
    __FreeNextCurrentRecord();
    SetHEnDehors(true);
  } catch (...) {
    __FreeNextCurrentRecord();
    throw;
  }
}

// ---- Moves of a table control.

void CTableAccess::vxTableVirtualMove(const wchar_t* pszCle, i64* pn, u32 eGenre, CRecordedPosition* pclPosition) {
  if (pn == nullptr || *pn == 0) return;
  const i64 nVoulu = *pn;
  *pn = 0;
  CDataAccess::CSection cs(this);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  CItemData* pclCle = xpclGetItemData(pszCle);
  constexpr u64 kOPTIONS = 0x80004000;
  constexpr u32 kRETOUR = 0x8000000a;
  CRecordedPosition* pclSauve = xpclHSauvePosition(pszCle, kPOS_ENREGISTREMENTS);
  const auto Libere = [&](CRecordedPosition* pcl) {
    if (pcl == nullptr) return;
    try {
      xHLiberePosition(pcl);
    } catch (...) {  // the place of a filter already gone
    }
    pcl->dwRelease();
  };
  try {
    bool bArret = false;
    const bool bJamais = (pclCle->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) == 0;
    const auto Depuis = [&](int eDirection) {
      _xParseTable(pclCle, eDirection, 1, kOPTIONS, nullptr);
      bArret = bGetHEnDehors();
    };
    if (eGenre == 3) {
      Depuis(CTable::PARSE_DERNIER);
    } else if (eGenre == 2) {
      Depuis(CTable::PARSE_PREMIER);
    } else if (eGenre == 0 && m_pclPositionVirtuelle != nullptr) {
      xHRetourPosition(m_pclPositionVirtuelle, kRETOUR);
    } else if (bJamais) {
      Depuis(CTable::PARSE_PREMIER);
    } else if (eGenre != 0 && pclPosition != nullptr) {
      xHRetourPosition(pclPosition, kRETOUR);
    }
    if (!bArret) {
      const int eDirection = nVoulu > 0 ? CTable::PARSE_SUIVANT : CTable::PARSE_PRECEDENT;
      const i64 nPas = nVoulu > 0 ? nVoulu : -nVoulu;
      const i64 nSigne = nVoulu > 0 ? 1 : -1;
      CItemData* pclFiltre = pclGetFilterItem();
      const bool bUnParUn = pclFiltre != nullptr && pclFiltre != pclCle && pclFiltre->pclGetLastItem() != nullptr &&
                            pclFiltre->pclGetLastItem()->bFilterActive() && piGetFilter() == nullptr;
      if (bUnParUn) {
        for (i64 i = 0; i < nPas; ++i) {
          _xParseTable(pclCle, eDirection, 1, kOPTIONS, nullptr);
          if (bGetHEnDehors()) break;
          *pn += nSigne;
        }
      } else {
        i64 nBouge = 0;
        _xParseTable(pclCle, eDirection, nPas, kOPTIONS, &nBouge);
        *pn = nSigne * nBouge;
      }
    }
    CRecordedPosition* pclNouvelle = xpclHSauvePosition(pszCle, 0);
    Libere(m_pclPositionVirtuelle);
    m_pclPositionVirtuelle = pclNouvelle;
    xHRetourPosition(pclSauve, kPOS_CLONES | 0x9);
  } catch (...) {
    try {
      xHRetourPosition(pclSauve, kPOS_CLONES | 0x8);
    } catch (...) {  // the first failure is the one passed on
    }
    Libere(pclSauve);
    throw;
  }
  Libere(pclSauve);
}

// ---- Query mode's writes.

void CTableAccess::xQueryMode_StartOperation(u32 nFlags) {
  CDataAccess::CSection cs(this);
  // A start again without the last operation's end drops its numbers.
  if (m_pclNumerosRequete == nullptr)
    m_pclNumerosRequete = CHashRecNumPtr::s_xpclPrend();
  else
    m_pclNumerosRequete->Vide();
  xPrepareStatutsRequete((nFlags & kREQ_GARDE_STATUTS) != 0, (nFlags & kREQ_GARDE_INTEGRITE) != 0);
}

void CTableAccess::xQueryMode_KeepCurrentRecNum() {
  CDataAccess::CSection cs(this);
  if (!bGetHTrouve() || m_pclNumerosRequete == nullptr) return;
  if (const CRecord* pcl = vpclGetCurrentRecord(); pcl != nullptr) m_pclNumerosRequete->xAjoute(pcl->vllGetRecnum());
}

void CTableAccess::xQueryMode_ExecuteOperation(_stSQLOPERATION* pstOperation, u32 nFlags) {
  CDataAccess::CSection cs(this);
  if (pstOperation == nullptr || m_pclNumerosRequete == nullptr) return;
  const bool bSupprime = pstOperation->eCommande == 5;
  CContext* pclContexte = vpclGetContext();
  CDataAccess* pclPropre =
      pclContexte != nullptr ? pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(pszGetName()) : nullptr;
  const CRecord* pclOriginalPropre = pclPropre != nullptr ? pclPropre->vpclGetOriginalRecord() : nullptr;
  const i64 llPropre = pclOriginalPropre != nullptr ? pclOriginalPropre->vllGetRecnum() : -1;
  IUpdate* piUpdate = pstOperation->piUpdate;
  u64 nOptions = 0;
  if (!bSupprime && piUpdate != nullptr && pclGetIdAutoItemData() != nullptr &&
      piUpdate->bValeurRubriqueDefinie(pclGetIdAutoItemData()->pszGetName())) {
    nOptions = 0x100;
  }
  // The numbers first: a failing write leaves no walk of the table open.
  // An update or a delete by a unique key walks to one record: its
  // number, and a few more, held in place without a block of the heap.
  CVecteurCourt<i64, 4> tabNumeros;
  tabNumeros.reserve(m_pclNumerosRequete->nGetCount());
  unsigned int nPos = 0;
  i64* pn = nullptr;
  while (m_pclNumerosRequete->bParseKey(&nPos, &pn)) tabNumeros.push_back(*pn);

  // When a value may read a table (IUpdate::bValeursLisentDesTables), an
  // update's new values are all computed before the first write: an
  // expression that reads this table (a sub-query on it) reads it as it
  // was before the statement, whatever the order of the writes. Each
  // record's new image is then kept until its write. Otherwise each
  // record is written as soon as its values are computed, and the
  // statement holds no image. Either way a record whose values fail stops
  // the statement after the records before it are written. The walk of
  // the rows is over before either (the numbers above): a write that
  // moves a record in the key the walk went by does not bring it back.
  const bool bDeuxTemps = !bSupprime && piUpdate != nullptr && piUpdate->bValeursLisentDesTables();
  // A record's write takes from its image only the items the assignments
  // set; the others are the record's as it stands at its write, where an
  // earlier write of the statement may have changed it (a cascade of a
  // relation of the table to itself gives a child its parent's new key).
  // Assignments that name no item they set give the whole image.
  std::vector<CItemData*> tabAffectes;
  std::vector<u8> tabOctets;
  if (bDeuxTemps) {
    for (int i = 0; i < vnGetNumItem(); ++i) {
      CItemData* pcl = xpclGetItemData(i);
      const CItem* pclItem = pcl->pclGetItem();
      if (pclItem != nullptr && !pclItem->bComposedKey() && piUpdate->bValeurRubriqueDefinie(pcl->pszGetName()))
        tabAffectes.push_back(pcl);
    }
  }
  std::vector<CRecordQB*> tabImages;
  struct STLibere {
    std::vector<CRecordQB*>& tab;
    ~STLibere() {
      for (CRecordQB* pcl : tab) pcl->dwRelease();
    }
  } stLibere{tabImages};
  std::exception_ptr pEchec;
  if (bDeuxTemps) {
    tabImages.reserve(tabNumeros.size());
    try {
      for (const i64 n : tabNumeros) {
        xHLit(n, 0, 0, false);
        _CXErrorModule7 clErreur;
        if (!piUpdate->bUpdate(this, &clErreur)) xThrowError(&clErreur, 0);
        tabImages.push_back(
            __xpclClone(vpclGetCurrentRecord(), CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_DONNEES));
      }
    } catch (...) {
      pEchec = std::current_exception();
      tabNumeros.resize(tabImages.size());
    }
  }

  using Horloge = std::chrono::steady_clock;
  Horloge::time_point clDepuis = Horloge::now();
  i64 llDernier = -1;
  std::size_t nImage = 0;
  for (const i64 n : tabNumeros) {
    if (bSupprime) {
      xHSupprime(n, 0);
      ++pstOperation->llEcrits;
      if (n == llPropre && pclPropre->vpclGetOriginalRecord() != nullptr)
        pclPropre->vpclGetOriginalRecord()->SetState(CRecord::ETAT_SUPPRIME);
    } else {
      xHLit(n, 0, 0, false);
      if (bDeuxTemps) {
        if (nImage < tabImages.size()) {
          auto* pclCourant = dynamic_cast<CRecordQB*>(vpclGetCurrentRecord());
          if (pclCourant == nullptr) xThrowError(29, 30, kQB_ERREUR_GPF);
          CRecordQB* pclImage = tabImages[nImage++];
          if (tabAffectes.empty()) pclCourant->vxClone(pclImage, CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_DONNEES);
          for (CItemData* pcl : tabAffectes) {
            const CItem* pclItem = pcl->pclGetItem();
            if (pclItem->bMemo()) {
              // The content, as the image holds it.
              pcl->xCopyValueFrom(pclCourant, pcl, pclImage, 0, -1, -1);
              continue;
            }
            // The image's bytes as they are, and whether it holds a value.
            tabOctets.resize(static_cast<std::size_t>(pclItem->nGetDimension()) * pclItem->nGetItemSize());
            pclImage->vxCopyValueTo(pclItem, tabOctets.data(), nullptr, -1);
            pclCourant->vxSetAllSubItemsValues(pclItem, tabOctets.data());
            pclCourant->vItemValueDefined(pclItem, pclImage->vbItemValueDefined(pclItem), pcl->nGetItemMemoIndice());
          }
          pclCourant->vxUndefineAllKeyValue();
        }
      } else if (piUpdate != nullptr) {
        _CXErrorModule7 clErreur;
        if (!piUpdate->bUpdate(this, &clErreur)) {
          try {
            xThrowError(&clErreur, 0);
          } catch (...) {
            pEchec = std::current_exception();
            break;
          }
        }
      }
      xHModifie(n, nOptions);
      ++pstOperation->llEcrits;
      if (n == llPropre) {
        if (auto* pclCible = dynamic_cast<CRecordQB*>(pclPropre->vpclGetOriginalRecord()); pclCible != nullptr)
          pclCible->vxClone(vpclGetCurrentRecord(), 7);
      }
    }
    llDernier = n;
    if ((nFlags & kREQ_PAUSES) != 0 && Horloge::now() - clDepuis > std::chrono::milliseconds(20)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
      clDepuis = Horloge::now();
    }
  }
  if (!bSupprime && llDernier != -1 && pclPropre != nullptr && !pclPropre->vbNeedOpen(0, true))
    pclPropre->xHLit(llDernier, 0, 0, false);
  if (pEchec) std::rethrow_exception(pEchec);
}

void CTableAccess::xQueryMode_EndOperation() {
  CDataAccess::CSection cs(this);
  CHashRecNumPtr::s_Rend(m_pclNumerosRequete);
  m_pclNumerosRequete = nullptr;
}

// ---- The numbers' object a thread keeps between its operations.

namespace {
// The thread's object given back last, empty; freed with the thread.
thread_local std::unique_ptr<CHashRecNumPtr> tl_pclNumerosRendus;
}  // namespace

CHashRecNumPtr* CHashRecNumPtr::s_xpclPrend() {
  if (tl_pclNumerosRendus != nullptr) return tl_pclNumerosRendus.release();
  return new CHashRecNumPtr();
}

void CHashRecNumPtr::s_Rend(CHashRecNumPtr* pcl) noexcept {
  if (pcl == nullptr) return;
  if (tl_pclNumerosRendus != nullptr) {
    delete pcl;
    return;
  }
  pcl->Vide();
  tl_pclNumerosRendus.reset(pcl);
}

void CTableAccess::xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions,
                                         _stSQLOPERATION* /*pstOperation*/, bool /*b*/) {
  xHLitxxx(pszGetQueryParseKey(), eDirection, nNombre, nOptions | kOPT_PARCOURS_REQUETE);
}

CRecordedPosition* CTableAccess::xQueryMode_pclHSauvePosition(u32 nOptions) {
  return xpclHSauvePosition(pszGetQueryParseKey(), nOptions);
}

}  // namespace vj

// Writing through a view: the own table is always written; a view of a
// query made to write through writes its source first (an add read back
// from the source with its routing, a delete or cross-out on the row's
// source record, a modification on every source record whose items
// changed, then on every row showing one of them). Also the write-back of
// one row (HVueVersFichier) and the record kept in step with the source's.
#include <algorithm>
#include <memory>
#include <vector>

#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQuery.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CSnapShot.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

namespace {

constexpr unsigned int kECR_GROUPE = 71708;
constexpr unsigned int kECR_PAS_UNE_TABLE = 71707;
constexpr unsigned int kECR_REFUSEE = 71705;
constexpr unsigned int kECR_NUMERO = 71919;
constexpr unsigned int kECR_RETOUR = 71914;
constexpr unsigned int kECR_RETOUR_LECTURE_INTERNE = 71915;
constexpr unsigned int kECR_RETOUR_ECRITURE_INTERNE = 71916;
// The source record of a row is gone (deleted by another access or
// process since the fill): the source access is left without a record.
constexpr unsigned int kECR_SANS_SOURCE = 70403;
constexpr int kECR_ACCES_GROUPE = 6;
// Write options: the view's own writes, the reads of its rows.
constexpr u64 kECR_PROPRE = 8192;
constexpr u64 kECR_LECTURE = 8193;
// A clone of a record: its memos, its position and its data.
constexpr u32 kECR_CLONE = CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_POSITION | CRecordQB::kCLONE_DONNEES;
// A write that asks no refresh of the synchronised record.
constexpr u64 kECR_SANS_SYNCHRO = 0x2000;
constexpr u32 kECR_COPIE_VALEUR = 0x8000000;
// A memo the record says the program changed.
constexpr u8 kECR_MEMO_MODIFIE = 0x40;
constexpr u8 kECR_MEMO_DEFINI = 128;
// Opening a source table for a write: read-write, internal.
constexpr int kECR_OUVERTURE = 2;
constexpr u64 kECR_OUVERTURE_INTERNE = 0x40000000;
constexpr u32 kECR_RETOUR_NUMERO = 1;
constexpr u32 kECR_RETOUR_ECHEC = 4;

// Copies each element of an item value between two records.
void EcrCopieValeur(CItemData* pclCible, CRecord* pclRecordCible, const CItemData* pclSource,
                    CRecord* pclRecordSource) {
  const CItem* pclItem = pclCible->pclGetItem();
  const CItem* pclItemSource = pclSource->pclGetItem();
  if (pclItem == nullptr || pclItemSource == nullptr || pclRecordCible == nullptr || pclRecordSource == nullptr) return;
  const int nDimension = static_cast<int>(pclItem->nGetDimension());
  const int nDimensionSource = static_cast<int>(pclItemSource->nGetDimension());
  for (int n = 0; n < nDimension && n < nDimensionSource; ++n)
    pclCible->xCopyValueFrom(pclRecordCible, pclSource, pclRecordSource, static_cast<int>(kECR_COPIE_VALEUR), n, n);
  if (nDimension < 1)
    pclCible->xCopyValueFrom(pclRecordCible, pclSource, pclRecordSource, static_cast<int>(kECR_COPIE_VALEUR), 0, 0);
}

// A memo item of the target record takes the memo place (the offset of its
// first block in the memo file) that the source record gives it.
void EcrPositionMemo(const CItemData* pclCible, CRecord* pclRecordCible, const CItemData* pclSource,
                     const CRecord* pclRecordSource) {
  const CItem* pclItem = pclCible != nullptr ? pclCible->pclGetItem() : nullptr;
  const CItem* pclItemSource = pclSource != nullptr ? pclSource->pclGetItem() : nullptr;
  if (pclItem == nullptr || pclItemSource == nullptr || !pclItem->bMemo() || !pclItemSource->bMemo()) return;
  auto* pclQBCible = dynamic_cast<CRecordQB*>(pclRecordCible);
  const auto* pclQBSource = dynamic_cast<const CRecordQB*>(pclRecordSource);
  if (pclQBCible == nullptr || pclQBSource == nullptr || !pclItem->bStocke()) return;
  pclItem->SetMemoOffsetInRecord(pclQBCible, pclItemSource->oGetMemoOffsetInRecord(pclQBSource));
}

// Reads the source record of a row again, deleted records included, and
// fails when it is gone: a modification would bring a deleted record back
// (or write the view's values into whatever the read left current).
// An item whose value tells a source record from another: a unique key of
// its own (not composed, computed or a memo).
bool bEcrCleUniqueSimple(const CItem* pclItem) {
  return !pclItem->bComposedKey() && pclItem->bUnique() && !pclItem->bIsComputed() && !pclItem->bMemo();
}

// A clone of a row's record made at its first use, given back at the end.
class CEcrCloneTardif {
 public:
  explicit CEcrCloneTardif(const CRecordQB* pclModele) : m_pclModele(pclModele) {}
  CEcrCloneTardif(const CEcrCloneTardif&) = delete;
  CEcrCloneTardif& operator=(const CEcrCloneTardif&) = delete;
  ~CEcrCloneTardif() {
    if (m_pcl != nullptr) m_pcl->dwRelease();
  }
  CRecordQB* xpclGet(unsigned int nPlace) {
    if (m_pcl == nullptr) {
      m_pcl = m_pclModele->vxpclGetClone(kECR_CLONE);
      if (m_pcl == nullptr) xThrowError(CSnapShot::kSOURCE, nPlace, kQB_ERREUR_GPF);
      m_pcl->dwAddRef();
    }
    return m_pcl;
  }

 private:
  const CRecordQB* m_pclModele;
  CRecordQB* m_pcl = nullptr;
};

void EcrRelitSource(CDataAccess* pclTable, i64 ll, unsigned int nPlace) {
  if (ll > 0) pclTable->xHLit(ll, 0, 0, true);
  const CRecord* pcl = pclTable->vpclGetCurrentRecord();
  if (ll <= 0 || pclTable->bGetHEnDehors() || pcl == nullptr || pcl->bIsDeleted() || pcl->vllGetRecnum() != ll)
    xThrowError(CSnapShot::kSOURCE, nPlace, kECR_SANS_SOURCE, pclTable->pszGetName());
}

bool bEcrCle(const CItem* pcl) { return pcl != nullptr && pcl->m_wCle >= CItem::kCLE_COMPOSEE; }

// The source item value of a view's item: the source's of the same name.
CItemData* pclEcrSource(CDataAccess* pclSource, const CItemData* pclVue) {
  const CItem* pclItem = pclVue != nullptr ? pclVue->pclGetItem() : nullptr;
  if (pclSource == nullptr || pclItem == nullptr || pclItem->bComposedKey()) return nullptr;
  CItemData* pcl = pclSource->pclGetItemData(pclItem->pszGetName());
  return pcl != nullptr && pcl->pclGetItem() != nullptr ? pcl : nullptr;
}

// The access whose record holds a source item value.
CDataAccess* pclEcrTable(CDataAccess* pclSource, const CItemData* pcl) {
  return pcl != nullptr && pcl->pclGetDataAccess() != nullptr ? pcl->pclGetDataAccess() : pclSource;
}

// Saved positions given back on every road.
class CEcrPositions {
 public:
  explicit CEcrPositions(CSnapShot* pcl) : m_pclVue(pcl), m_pclCle(pcl->pclGetLastItemData()) {
    m_pclPosition = pcl->_xpclSaveAllPositions(0);
  }
  ~CEcrPositions() {
    if (m_pclPosition == nullptr) return;
    try {
      m_pclVue->xHRetourPosition(m_pclPosition, kECR_RETOUR_ECHEC);
    } catch (...) {
      // The write's own failure goes on.
    }
    Libere();
  }
  CEcrPositions(const CEcrPositions&) = delete;
  CEcrPositions& operator=(const CEcrPositions&) = delete;
  void Retour() {
    m_pclVue->xHRetourPosition(m_pclPosition, kECR_RETOUR_NUMERO);
    m_pclVue->SetLastItemData(m_pclCle);
    Libere();
  }

 private:
  void Libere() {
    try {
      m_pclVue->xHLiberePosition(m_pclPosition);
    } catch (...) {
      // Nothing more to give back.
    }
    m_pclPosition->dwRelease();
    m_pclPosition = nullptr;
  }
  CSnapShot* m_pclVue;
  CItemData* m_pclCle;
  CRecordedPosition* m_pclPosition = nullptr;
};

// The internal references of a write's checks.
struct STEcrPlaces {
  unsigned int nGroupe;
  unsigned int nTable;  // 0: not checked
  unsigned int nDroit;
};

void EcrVerifie(CSnapShot* pclVue, CDataAccess* pclSource, const STEcrPlaces& st) {
  if (pclVue->eGetAccessType() == kECR_ACCES_GROUPE)
    xThrowError(CSnapShot::kSOURCE, st.nGroupe, kECR_GROUPE, pclVue->pszGetName());
  if (st.nTable != 0 && (pclSource == nullptr || !pclSource->bMonoTable()))
    xThrowError(CSnapShot::kSOURCE, st.nTable, kECR_PAS_UNE_TABLE, pclVue->pszGetName());
  if (!CQueryAccess::s_bCheckWriteAllowed(pclSource))
    xThrowError(CSnapShot::kSOURCE, st.nDroit, kECR_REFUSEE, pclVue->pszGetName());
}

// The row number of a write (0: the current one); 71919 past the rows.
i64 llEcrNumero(CSnapShot* pclVue, i64 n, unsigned int nPlace) {
  const i64 ll = pclVue->_xllGetRealRecNum(n);
  const i64 llTous = pclVue->pclGetTable() != nullptr ? pclVue->pclGetTable()->xllHNbEnr(pclVue, 0x08, 0) : 0;
  if (ll > llTous)
    xThrowError(CSnapShot::kSOURCE, nPlace, kECR_NUMERO, pclVue->pszGetName(), static_cast<long long>(ll));
  return ll;
}

}  // namespace

// ---- Adds.

void CSnapShot::vxHAjoute(u64 nOptions) {
  vxWaitUntilFillTerminated();
  CDataAccess::CSection cs(this);
  if (m_nSynchro != 0 && (nOptions & kECR_SANS_SYNCHRO) == 0) vxInitCurrentRecordFromSource();
  _xLoadAttachedFiles();
  if (m_pclSource != nullptr && !bFlag(kF_VERS_DISQUE)) m_pclSource->SerializeRoutingNewRecord(vpclGetCurrentRecord());
  if (bFlag(kF_MODE_REQUETE) && bFlag(kF_ECRITURE_SOURCE)) {
    EcrVerifie(this, m_pclSource, {14, 15, 22});
    __xCopySSToQueryAccess();
    m_pclSource->vxHAjoute(nOptions);
    __CopyRecordFromTAToSS();
  }
  if (m_pclDistinct != nullptr) {
    __xAddDistinct();
    return;
  }
  CTableAccess::xHAjoute(nOptions);
}

void CSnapShot::__xCopySSToQueryAccess() {
  CRecord* pclVue = vpclGetCurrentRecord();
  if (m_pclSource == nullptr || pclVue == nullptr) return;
  m_pclSource->DeserializeRouting(pclVue);
  m_pclSource->vxHRAZ(L"*", 0, nullptr);
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclItemVue = pclGetNItemData(i);
    CItemData* pclSource = pclEcrSource(m_pclSource, pclItemVue);
    if (pclSource == nullptr || pclSource->pclGetItem()->bIsComputed()) continue;
    CDataAccess* pclTable = pclEcrTable(m_pclSource, pclSource);
    CRecord* pclRecord = pclTable->vpclGetCurrentRecord();
    if (pclRecord == nullptr) continue;
    EcrCopieValeur(pclSource, pclRecord, pclItemVue, pclVue);
    if (bEcrCle(pclSource->pclGetItem())) pclRecord->vxUndefineKeyValue(pclSource->pclGetItem());
  }
}

// ---- Modifications.

void CSnapShot::vxHModifie(i64 n, u64 nOptions) {
  vxWaitUntilFillTerminated();
  CDataAccess::CSection cs(this);
  if (m_nSynchro != 0 && (nOptions & kECR_SANS_SYNCHRO) == 0) vxInitCurrentRecordFromSource();
  _xLoadAttachedFiles();
  if (!bFlag(kF_MODE_REQUETE) || !bFlag(kF_ECRITURE_SOURCE)) {
    CTableAccess::xHModifie(n, nOptions);
    return;
  }
  EcrVerifie(this, m_pclSource, {16, 0, 21});
  const i64 llNumero = llEcrNumero(this, n, 25);
  // The row as stored, and what the program made of it.
  auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable());
  const CRecord* pclAncien = pclMemoire != nullptr ? pclMemoire->pclGetRecord(llNumero) : vpclGetOriginalRecord();
  CRecord* pclCourant = vpclGetCurrentRecord();
  if (pclAncien == nullptr || pclCourant == nullptr) {
    CTableAccess::xHModifie(n, nOptions);
    return;
  }
  bool bMemo = false;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    const CItem* pcl = pclGetNItemData(i)->pclGetItem();
    if (pcl != nullptr && pcl->bMemo()) bMemo = true;
  }
  if (!bMemo && pclCourant->bSameContent(pclAncien, true)) return;
  CRecordQB* pclNouveau = dynamic_cast<CRecordQB*>(pclCourant) != nullptr
                              ? dynamic_cast<CRecordQB*>(pclCourant)->vxpclGetClone(kECR_CLONE)
                              : nullptr;
  if (pclNouveau == nullptr) xThrowError(kSOURCE, 29, kQB_ERREUR_GPF);
  pclNouveau->dwAddRef();
  TabSourcesModifiees tab;
  try {
    CItemData* pclCle = _xpclQuery_GetModifiedItemData(&tab, pclNouveau, pclAncien);
    if (!tab.empty()) {
      if (auto* pclSelection = dynamic_cast<CQueryAccess*>(m_pclSource)) {
        CQueryAccess::TabGroupes tabGroupes;
        for (const auto& pst : tab) {
          tabGroupes.push_back(std::make_unique<CQueryAccess::stGROUPEMODIFIE>());
          tabGroupes.back()->pclSource = pst->pclTable;
          tabGroupes.back()->tabSource = pst->tabSource;
          tabGroupes.back()->tabColonnes = pst->tabVue;
        }
        pclSelection->xQuery_xModificationAllowed(tabGroupes);
      }
      _xQuery_FillOriginalRecNum(&tab, pclAncien);
      // The stored row is read again by the write; the program's values
      // stay in the clone.
      std::unique_ptr<CRecordQB, void (*)(CRecordQB*)> pclAncienCopie(
          dynamic_cast<const CRecordQB*>(pclAncien) != nullptr
              ? dynamic_cast<const CRecordQB*>(pclAncien)->vxpclGetClone(kECR_CLONE)
              : nullptr,
          [](CRecordQB* p) {
            if (p != nullptr) p->dwRelease();
          });
      if (pclAncienCopie != nullptr) pclAncienCopie->dwAddRef();
      const CRecord* pclAvant = pclAncienCopie != nullptr ? pclAncienCopie.get() : pclAncien;
      _xQuery_HModifieOnDisk(pclNouveau, pclAvant, &tab, nOptions);
      if (m_pclSource->bMonoTable())
        _xQuery_HModifieOnMem_Mono(llNumero, pclNouveau, &tab, nOptions);
      else
        _xQuery_HModifieOnMem(pclNouveau, pclAvant, &tab, pclCle, nOptions);
    }
  } catch (...) {
    pclNouveau->dwRelease();
    throw;
  }
  pclNouveau->dwRelease();
}

CItemData* CSnapShot::_xpclQuery_GetModifiedItemData(TabSourcesModifiees* ptab, CRecord* pclNouveau,
                                                     const CRecord* pclAncien) {
  CItemData* pclCle = nullptr;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclVue = pclGetNItemData(i);
    const CItem* pclItem = pclVue->pclGetItem();
    if (pclItem == nullptr || pclItem->bComposedKey()) continue;
    bool bChange = pclVue->bHasChanged(pclNouveau, pclAncien, -1);
    if (!bChange && pclItem->bMemo()) {
      const CRecord::stMEMODEFINE* pst = pclNouveau->pstGetMemoDefine(pclVue->nGetItemMemoIndice());
      bChange = pst != nullptr && (pst->byFlags & kECR_MEMO_MODIFIE) != 0;
    }
    if (!bChange) continue;
    CItemData* pclSource = pclEcrSource(m_pclSource, pclVue);
    if (pclSource == nullptr) continue;
    CDataAccess* pclTable = pclEcrTable(m_pclSource, pclSource);
    stSOURCEMODIFIEE* pstEntree = nullptr;
    for (const auto& pst : *ptab)
      if (pst->pclTable == pclTable) pstEntree = pst.get();
    if (pstEntree == nullptr) {
      ptab->push_back(std::make_unique<stSOURCEMODIFIEE>());
      pstEntree = ptab->back().get();
      pstEntree->pclTable = pclTable;
    }
    pstEntree->tabSource.push_back(pclSource);
    pstEntree->tabVue.push_back(pclVue);
    if (pclCle == nullptr && bEcrCle(pclItem)) pclCle = pclVue;
  }
  return pclCle;
}

void CSnapShot::_xQuery_FillOriginalRecNum(TabSourcesModifiees* ptab, const CRecord* pclAncien) {
  m_pclSource->DeserializeRouting(pclAncien);
  for (const auto& pst : *ptab) {
    const CRecord* pcl = pst->pclTable->vpclGetCurrentRecord();
    pst->llNumero = pcl != nullptr ? pcl->vllGetRecnum() : -1;
  }
}

void CSnapShot::_xQuery_HModifieOnDisk(CRecord* pclNouveau, const CRecord* pclAncien, TabSourcesModifiees* ptab,
                                       u64 nOptions) {
  for (const auto& pst : *ptab) {
    CDataAccess* pclTable = pst->pclTable;
    m_pclSource->DeserializeRouting(pclAncien);
    if (pclTable->vbNeedOpen(kECR_OUVERTURE, false)) pclTable->xHOuvre(kECR_OUVERTURE, kECR_OUVERTURE_INTERNE, nullptr);
    EcrRelitSource(pclTable, pst->llNumero, 33);
    CRecord* pclRecord = pclTable->vpclGetCurrentRecord();
    if (pclRecord == nullptr) continue;
    _xQuery_CheckSameSourceRecord(*pst, pclRecord, pclAncien);
    for (std::size_t j = 0; j < pst->tabSource.size(); ++j)
      EcrCopieValeur(pst->tabSource[j], pclRecord, pst->tabVue[j], pclNouveau);
    pclTable->vxHModifie(0, nOptions);
    // A changed memo now lies where the source's write put it: the new
    // record takes that place, which the view's rows then take.
    for (std::size_t j = 0; j < pst->tabSource.size(); ++j)
      EcrPositionMemo(pst->tabVue[j], pclNouveau, pst->tabSource[j], pclTable->vpclGetCurrentRecord());
  }
}

void CSnapShot::_xQuery_CheckSameSourceRecord(const stSOURCEMODIFIEE& st, CRecord* pclRecord,
                                              const CRecord* pclAncien) {
  // The number of a record deleted since the fill may have gone to a new
  // one: the unique keys of that table that the view shows, and that the
  // write leaves alone, must still hold what the row holds.
  const auto* pclAncienQB = dynamic_cast<const CRecordQB*>(pclAncien);
  if (pclAncienQB == nullptr) return;
  CEcrCloneTardif clLu(pclAncienQB);
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclVue = pclGetNItemData(i);
    CItemData* pclSource = pclEcrSource(m_pclSource, pclVue);
    if (pclSource == nullptr || pclEcrTable(m_pclSource, pclSource) != st.pclTable) continue;
    if (!bEcrCleUniqueSimple(pclSource->pclGetItem())) continue;
    if (std::find(st.tabVue.begin(), st.tabVue.end(), pclVue) != st.tabVue.end()) continue;
    CRecordQB* pclLu = clLu.xpclGet(35);
    EcrCopieValeur(pclVue, pclLu, pclSource, pclRecord);
    if (pclVue->bHasChanged(pclLu, pclAncien, -1))
      xThrowError(kSOURCE, 36, kECR_SANS_SOURCE, st.pclTable->pszGetName());
  }
}

void CSnapShot::_xCheckRowSourceRecord(const CRecord* pclLigne) {
  // The source stands on the row's record (its routing given back): each
  // table of it whose unique keys the view shows is read again, and a
  // record that is no more the row's (a new one at its number) is never
  // deleted or crossed out in its place. A record deleted already is left
  // to the source's own deletion or cross-out.
  const auto* pclLigneQB = dynamic_cast<const CRecordQB*>(pclLigne);
  if (pclLigneQB == nullptr) return;
  std::vector<CDataAccess*> tabLues;
  CEcrCloneTardif clLu(pclLigneQB);
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclVue = pclGetNItemData(i);
    CItemData* pclSource = pclEcrSource(m_pclSource, pclVue);
    if (pclSource == nullptr || !bEcrCleUniqueSimple(pclSource->pclGetItem())) continue;
    CDataAccess* pclTable = pclEcrTable(m_pclSource, pclSource);
    CRecord* pclRecord = pclTable->vpclGetCurrentRecord();
    if (pclRecord == nullptr || pclRecord->vllGetRecnum() <= 0) continue;
    if (std::find(tabLues.begin(), tabLues.end(), pclTable) == tabLues.end()) {
      pclTable->xHLit(pclRecord->vllGetRecnum(), 0, 0, true);
      tabLues.push_back(pclTable);
      pclRecord = pclTable->vpclGetCurrentRecord();
    }
    if (pclTable->bGetHEnDehors() || pclRecord == nullptr || pclRecord->bIsDeleted()) continue;
    CRecordQB* pclLu = clLu.xpclGet(37);
    EcrCopieValeur(pclVue, pclLu, pclSource, pclRecord);
    if (pclVue->bHasChanged(pclLu, pclLigne, -1))
      xThrowError(kSOURCE, 38, kECR_SANS_SOURCE, pclTable->pszGetName());
  }
}

void CSnapShot::_xQuery_HModifieOnMem_Mono(i64 n, CRecord* pclNouveau, TabSourcesModifiees* ptab, u64 /*nOptions*/) {
  CEcrPositions clPositions(this);
  const CRecord* pclCourant = vpclGetCurrentRecord();
  if (pclCourant == nullptr || pclCourant->vllGetRecnum() != n) CTableAccess::xHLit(n, kECR_LECTURE, 0, false);
  (void)_xQuery_ModifyRecordIfNeed(pclNouveau, ptab, kECR_PROPRE);
  clPositions.Retour();
}

void CSnapShot::_xQuery_HModifieOnMem(CRecord* pclNouveau, const CRecord* /*pclAncien*/, TabSourcesModifiees* ptab,
                                      CItemData* /*pclCle*/, u64 /*nOptions*/) {
  // Every row by number: the rows of one source record are found whatever
  // the view's order (the search on the key would only shorten the walk).
  CEcrPositions clPositions(this);
  const i64 llTous = pclGetTable() != nullptr ? pclGetTable()->xllHNbEnr(this, 0x08, 0) : 0;
  for (i64 i = 1; i <= llTous; ++i) {
    CTableAccess::xHLit(i, kECR_LECTURE, 0, false);
    const CRecord* pcl = vpclGetCurrentRecord();
    if (bGetHEnDehors() || pcl == nullptr || !pcl->bIsActive()) continue;
    (void)_xQuery_ModifyRecordIfNeed(pclNouveau, ptab, kECR_PROPRE);
  }
  clPositions.Retour();
}

bool CSnapShot::_xQuery_ModifyRecordIfNeed(CRecord* pclNouveau, TabSourcesModifiees* ptab, u64 nOptions) {
  CRecord* pclCourant = vpclGetCurrentRecord();
  if (pclCourant == nullptr) return false;
  bool bTrouve = false;
  for (const auto& pst : *ptab) {
    m_pclSource->DeserializeRouting(pclCourant);
    const CRecord* pcl = pst->pclTable->vpclGetCurrentRecord();
    if (pcl == nullptr || pcl->vllGetRecnum() != pst->llNumero) continue;
    _xQuery_ModifyCurrentRecord(*pst, pclNouveau);
    bTrouve = true;
  }
  if (!bTrouve) return false;
  for (const auto& pst : *ptab) _xQuery_EvaluateItemDatas(*pst, pclCourant);
  CTableAccess::xHModifie(0, nOptions);
  return true;
}

void CSnapShot::_xQuery_ModifyCurrentRecord(const stSOURCEMODIFIEE& st, CRecord* pclNouveau) {
  CRecord* pclCourant = vpclGetCurrentRecord();
  for (CItemData* pclVue : st.tabVue) {
    EcrPositionMemo(pclVue, pclCourant, pclVue, pclNouveau);
    EcrCopieValeur(pclVue, pclCourant, pclVue, pclNouveau);
  }
}

void CSnapShot::_xQuery_EvaluateItemDatas(const stSOURCEMODIFIEE& st, CRecord* pclRecord) {
  // The computed items of that source take the value the source computes.
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclVue = pclGetNItemData(i);
    CItemData* pclSource = pclEcrSource(m_pclSource, pclVue);
    if (pclSource == nullptr || pclEcrTable(m_pclSource, pclSource) != st.pclTable ||
        !pclSource->pclGetItem()->bIsComputed())
      continue;
    EcrCopieValeur(pclVue, pclRecord, pclSource, st.pclTable->vpclGetCurrentRecord());
    if (pclVue->pclGetItem()->bMemo() && pclVue->nGetItemMemoIndice() != CItemData::kPAS_DE_MEMO)
      pclRecord->SetMemoDefine(pclVue->nGetItemMemoIndice(), kECR_MEMO_DEFINI);
  }
}

// ---- Deletes and cross-outs.

void CSnapShot::vxHSupprime(i64 n, u64 nOptions) {
  if (bFlag(kF_MODE_REQUETE) && bFlag(kF_ECRITURE_SOURCE)) {
    CDataAccess::CSection cs(this);
    EcrVerifie(this, m_pclSource, {17, 18, 23});
    const i64 llNumero = llEcrNumero(this, n, 26);
    auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable());
    const CRecord* pclLigne = pclMemoire != nullptr ? pclMemoire->pclGetRecord(llNumero) : vpclGetOriginalRecord();
    if (pclLigne != nullptr) {
      _vxRestoreRecordRouting(pclLigne);
      _xCheckRowSourceRecord(pclLigne);
      m_pclSource->vxHSupprime(0, nOptions);
    }
  }
  CTableAccess::xHSupprime(n, nOptions);
}

void CSnapShot::xHRaye(i64 n, u64 nOptions) {
  if (bFlag(kF_MODE_REQUETE) && bFlag(kF_ECRITURE_SOURCE)) {
    CDataAccess::CSection cs(this);
    EcrVerifie(this, m_pclSource, {19, 20, 24});
    const i64 llNumero = llEcrNumero(this, n, 27);
    auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable());
    const CRecord* pclLigne = pclMemoire != nullptr ? pclMemoire->pclGetRecord(llNumero) : vpclGetOriginalRecord();
    if (pclLigne != nullptr) {
      _vxRestoreRecordRouting(pclLigne);
      _xCheckRowSourceRecord(pclLigne);
      if (auto* pclSelection = dynamic_cast<CQueryAccess*>(m_pclSource))
        pclSelection->xHRaye(0, nOptions, nullptr);
      else if (CTableAccess* pclTable = m_pclSource->vpclCastToTableAccess())
        pclTable->xHRaye(0, nOptions);
    }
  }
  CTableAccess::xHRaye(n, nOptions);
}

void CSnapShot::vxHSupprimeTout(const wchar_t* /*pszReplication*/) {
  if (bFlag(kF_MODE_REQUETE) && bFlag(kF_ECRITURE_SOURCE)) {
    vxWaitUntilFillTerminated();
    CDataAccess::CSection cs(this);
    EcrVerifie(this, m_pclSource, {17, 18, 23});
    auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable());
    const i64 llTous = pclMemoire != nullptr ? pclMemoire->llGetRecordCount() : 0;
    for (i64 i = llTous; i >= 1; --i) {
      const CRecord* pclLigne = pclMemoire->pclGetRecord(i);
      if (pclLigne == nullptr || !pclLigne->bIsActive()) continue;
      _vxRestoreRecordRouting(pclLigne);
      _xCheckRowSourceRecord(pclLigne);
      m_pclSource->vxHSupprime(0, 0);
    }
  }
  xHEffaceVue();
}

// ---- Write-back of one row.

void CSnapShot::__CopyRecordFromSSToTA(bool* pbNew) {
  CRecord* pclVue = vpclGetCurrentRecord();
  *pbNew = false;
  if (m_pclSource == nullptr || pclVue == nullptr) return;
  _vxRestoreRecordRouting(pclVue);
  // A query holds no record of its own: its tables' records tell.
  std::vector<CDataAccess*> tabTables;
  if (m_pclSource->vpclCastToTableAccess() == nullptr) {
    for (u32 i = 0; i < nGetNumItemData(); ++i) {
      CItemData* pclSource = pclEcrSource(m_pclSource, pclGetNItemData(i));
      CDataAccess* pclTable = pclSource != nullptr ? pclEcrTable(m_pclSource, pclSource) : nullptr;
      if (pclTable != nullptr && pclTable != m_pclSource &&
          std::find(tabTables.begin(), tabTables.end(), pclTable) == tabTables.end())
        tabTables.push_back(pclTable);
    }
  } else {
    tabTables.push_back(m_pclSource);
  }
  for (CDataAccess* pclTable : tabTables) {
    const CRecord* pcl = pclTable->vpclGetCurrentRecord();
    if (pcl == nullptr || pcl->vllGetRecnum() == -1) *pbNew = true;
  }
  if (*pbNew) {
    m_pclSource->vxHRAZ(L"*", 0, nullptr);
  } else if (pclVue->bIsActive()) {
    // Read again, so that the write sees the record as it stands; a
    // record gone since the fill is never written (brought back) again.
    for (CDataAccess* pclTable : tabTables)
      EcrRelitSource(pclTable, pclTable->vpclGetCurrentRecord()->vllGetRecnum(), 34);
  } else if (m_pclSource->vpclCastToTableAccess() == nullptr) {
    for (CDataAccess* pclTable : tabTables)
      pclTable->xHLit(pclTable->vpclGetCurrentRecord()->vllGetRecnum(), 0, 0, false);
  }
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclItemVue = pclGetNItemData(i);
    CItemData* pclSource = pclEcrSource(m_pclSource, pclItemVue);
    if (pclSource == nullptr) continue;
    CRecord* pclRecord = pclEcrTable(m_pclSource, pclSource)->vpclGetCurrentRecord();
    if (pclRecord == nullptr) continue;
    EcrCopieValeur(pclSource, pclRecord, pclItemVue, pclVue);
    if (bEcrCle(pclSource->pclGetItem())) pclRecord->vxUndefineKeyValue(pclSource->pclGetItem());
  }
}

void CSnapShot::__ReportCurrentRecordInSourceTable(CXError* pclErreurs) {
  const CRecord* pclVue = vpclGetCurrentRecord();
  const i64 llLigne = pclVue != nullptr ? pclVue->vllGetRecnum() : -1;
  try {
    vxReportCurrentRecordInSource();
  } catch (const CXError& e) {
    _AddSubError(pclErreurs, kECR_RETOUR, e, llLigne);
  } catch (...) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kECR_RETOUR_ECRITURE_INTERNE);
    QBAddReferenceIE(&cl, kSOURCE, 7);
    _AddSubError(pclErreurs, kECR_RETOUR, cl, llLigne);
  }
}

void CSnapShot::vxReportCurrentRecordInSource() {
  CRecord* pclVue = vpclGetCurrentRecord();
  if (m_pclSource == nullptr || pclVue == nullptr) return;
  const i64 llLigne = pclVue->vllGetRecnum();
  {
    bool bNouveau = false;
    __CopyRecordFromSSToTA(&bNouveau);
    const auto Raye = [this]() {
      if (auto* pclSelection = dynamic_cast<CQueryAccess*>(m_pclSource))
        pclSelection->xHRaye(0, kECR_PROPRE, nullptr);
      else if (CTableAccess* pclTable = m_pclSource->vpclCastToTableAccess())
        pclTable->xHRaye(0, kECR_PROPRE);
    };
    if (bNouveau) {
      // A row added then deleted in the view is never written.
      if (pclVue->bIsDeleted()) return;
      m_pclSource->vxHAjoute(kECR_PROPRE);
      if (pclVue->bIsCrossed()) Raye();
      const CRecord* pclNouveau = m_pclSource->vpclGetCurrentRecord();
      const i64 llOrigine = pclNouveau != nullptr ? pclNouveau->vllGetRecnum() : -1;
      m_pclSource->SerializeRouting(pclVue);
      if (auto* pcl = dynamic_cast<CRecordGeneric*>(pclVue)) pcl->SetOriginalRecNum(llOrigine);
      if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable())) {
        if (CRecordGeneric* pclLigne = pclMemoire->pclGetRecord(llLigne); pclLigne != nullptr && pclLigne != pclVue) {
          m_pclSource->SerializeRouting(pclLigne);
          pclLigne->SetOriginalRecNum(llOrigine);
        }
      }
      return;
    }
    if (pclVue->bIsActive())
      m_pclSource->vxHModifie(0, kECR_PROPRE);
    else if (pclVue->bIsDeleted())
      m_pclSource->vxHSupprime(0, kECR_PROPRE);
    else
      Raye();
  }
}

bool CSnapShot::__bReadSnapShotRecord(i64* pll, CXError* pclErreurs) {
  const i64 llTous = pclGetTable() != nullptr ? pclGetTable()->xllHNbEnr(this, 0x08, 0) : 0;
  while (*pll <= llTous) {
    const i64 ll = (*pll)++;
    try {
      // Deleted and crossed-out rows are read too: the write-back deletes
      // and crosses out their source records.
      CTableAccess::xHLit(ll, 0, 0, true);
      if (!bGetHEnDehors()) return true;
    } catch (const CXError& e) {
      _AddSubError(pclErreurs, kECR_RETOUR, e, ll);
    } catch (...) {
      _CXErrorModule7 cl;
      cl.SetUserError(&gstMyModuleInfo7, kECR_RETOUR_LECTURE_INTERNE);
      QBAddReferenceIE(&cl, kSOURCE, 9);
      _AddSubError(pclErreurs, kECR_RETOUR, cl, ll);
    }
  }
  return false;
}

// ---- The record kept in step with the source's.

void CSnapShot::vxInitCurrentRecordFromSource() {
  CDataAccess* pclDe = nullptr;
  if (auto* pclVueSource = dynamic_cast<CSnapShot*>(m_pclSource)) {
    pclVueSource->vxInitCurrentRecordFromSource();
    pclDe = pclVueSource;
  } else if (m_pclSource != nullptr && vpclGetContext() != nullptr) {
    pclDe = vpclGetContext()->pclGetTableManager()->pclGetUserDataAccessIfOpened(m_pclSource->pszGetName());
  }
  CRecord* pclVue = vpclGetCurrentRecord();
  if (pclDe == nullptr || pclVue == nullptr) return;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclItemVue = pclGetNItemData(i);
    CItemData* pclSource = pclEcrSource(pclDe, pclItemVue);
    if (pclSource == nullptr) continue;
    EcrCopieValeur(pclItemVue, pclVue, pclSource, pclEcrTable(pclDe, pclSource)->vpclGetCurrentRecord());
  }
}

void CSnapShot::vxCopyCurrentRecordIntoSource() {
  CDataAccess* pclVers = nullptr;
  if (auto* pclVueSource = dynamic_cast<CSnapShot*>(m_pclSource)) {
    pclVers = pclVueSource;
  } else if (m_pclSource != nullptr && vpclGetContext() != nullptr) {
    CTableManager* pclTM = vpclGetContext()->pclGetTableManager();
    pclVers = pclTM->pclGetUserDataAccessIfOpened(m_pclSource->pszGetName());
    CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
    if (pclVers == nullptr && pclTM->__pclGetTableDesc(m_pclSource->pszGetName(), &eOrigine) != nullptr)
      pclVers = pclTM->xpclGetUserDataAccess(m_pclSource->pszGetName(), 1, nullptr, 1, 0, 0);
  }
  // A source found by a name the view shares is the view itself: nothing
  // to copy, and no end to a copy into it.
  if (pclVers == this) return;
  CRecord* pclVue = vpclGetCurrentRecord();
  if (pclVers == nullptr || pclVue == nullptr) return;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclItemVue = pclGetNItemData(i);
    CItemData* pclCible = pclEcrSource(pclVers, pclItemVue);
    if (pclCible == nullptr) continue;
    EcrCopieValeur(pclCible, pclEcrTable(pclVers, pclCible)->vpclGetCurrentRecord(), pclItemVue, pclVue);
  }
  if (auto* pclVueSource = dynamic_cast<CSnapShot*>(pclVers)) pclVueSource->vxCopyCurrentRecordIntoSource();
}

}  // namespace vj

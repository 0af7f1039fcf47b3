// The keys of the records a local table writes: the duplicate check of
// unique keys before any write, and the trees kept in step with the data.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/files/CQBConvertKey.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

constexpr unsigned int kCTABLEQBINDEX_DOUBLON = 70907;
constexpr unsigned int kCTABLEQBINDEX_ARBRE = 71503;
constexpr unsigned int kCTABLEQBINDEX_ARBRE_BINAIRE = 71505;

// The key bytes of the item in the record, at the item's key size.
std::unique_ptr<u8[]> CTableQBIndexCle(CDataAccess* pclAccess, CTable* pclTable, CItem* pclItem,
                                       const CRecord* pclRecord) {
  u8* pby = nullptr;
  CTableGeneric::xCalculateGenericKeyValue(pclAccess, pclItem, &pby, pclRecord,
                                           static_cast<int>(pclTable->vxdwGetCharset(pclAccess)));
  return std::unique_ptr<u8[]>(pby);
}

// The access checks duplicates for the whole table: its logical name's
// table status 0 (checked when the access has no parameters), asked
// without a name, which answers as "*" (no comparison of names at each
// add).
bool bCTableQBIndexDoublonsTable(const CDataAccess* pclAccess) {
  const CDataAccessParameters* pcl = pclAccess->pclGetParameters();
  return pcl == nullptr || pcl->nGetStatus(nullptr, 0) != 0;
}

// The access checks duplicates for the item (an item without a value in
// the access: checked).
bool bCTableQBIndexDoublonsItem(const CDataAccess* pclAccess, const CItem* pclItem) {
  for (u32 i = 0; i < pclAccess->nGetNumItemData(); ++i) {
    const CItemData* pcl = pclAccess->pclGetNItemData(i);
    if (pcl != nullptr && pcl->pclGetItem() == pclItem) return pcl->bGetDuplicatesCheck();
  }
  return true;
}

CItemData* pclCTableQBIndexItemData(const CDataAccess* pclAccess, const CItem* pclItem) {
  for (u32 i = 0; i < pclAccess->nGetNumItemData(); ++i) {
    CItemData* pcl = pclAccess->pclGetNItemData(i);
    if (pcl != nullptr && pcl->pclGetItem() == pclItem) return pcl;
  }
  return nullptr;
}

}  // namespace

void CTableQB::_xCheckDuplicates(CDataAccess* pclAccess, CRecord* pclNouveau, CRecord* pclAncien, u64 nOptions) {
  // The check writes the trees' key buffers: what index deletes handed on
  // goes (another write begun in between, which a modification's own
  // check, made before its deletes, never meets).
  m_pclClesAvant = nullptr;
  m_pclClesApres = nullptr;
  __OublieClesDuControle();
  const bool bTous = (nOptions & kOPT_TOUS_DOUBLONS) != 0;
  if (!bTous && !bCTableQBIndexDoublonsTable(pclAccess)) return;
  if ((nOptions & kOPT_SANS_DOUBLONS) != 0) return;
  CTableDesc* pclDesc = pclGetTableDesc();
  // A key list not yet built checks nothing rather than read past it.
  const std::size_t nArbres =
      std::min({m_tabBTree.size(), static_cast<std::size_t>(pclDesc->nGetNumKeys()),
                static_cast<std::size_t>(pclDesc->nGetKeyListSize())});
  // The unique keys whose value no tree entry holds: a record that a
  // running transaction deleted may hold it still. Their list is the
  // table's own from one check to the next (its room kept: no block a
  // row), taken out of the table while in use, so that a check begun
  // inside this one lists into a room of its own.
  std::vector<CItem*> tabLibres = std::move(m_tabClesLibres);
  tabLibres.clear();
  for (std::size_t i = 0; i < nArbres; ++i) {
    CItem* pclItem = pclDesc->pclGetKey(static_cast<int>(i));
    if (!pclItem->bUnique()) continue;
    if (!bTous && !bCTableQBIndexDoublonsItem(pclAccess, pclItem)) continue;
    // A modification asks as its index deletes do: the stored bytes the key
    // is made of, then both keys made as the tree holds them, the new one
    // left in the tree's buffer for the search (no kept key value read).
    const u8* pCle = nullptr;
    if (pclAncien != nullptr) {
      if (CTableGeneric::bKeyStoredBytesAlike(pclItem, pclNouveau, pclAncien)) {
        // Handed to the deletes on the modification's road (below).
        if (i < 64) m_nClesDuControle |= u64{1} << i;
        continue;
      }
      u8* pNouvelle = __pTamponCle(i, pclItem);
      if (!CTableGeneric::xbMadeKeysDiffer(pclAccess, pclItem, pclNouveau, pclAncien,
                                           static_cast<int>(vxdwGetCharset(pclAccess)), pNouvelle,
                                           __pTamponCleRetrait(pclItem)))
        continue;
      pCle = pNouvelle;
    } else {
      pCle = __pCleDansTampon(pclAccess, i, pclItem, pclNouveau);
    }
    CBTree* pclArbre = m_tabBTree[i].get();
    // An add of a record without a number yet: the insert path of its entry
    // tells, when its leaf can, and is kept for the insert with the key.
    bool bTrouve = false;
    const bool bAjout = m_llAjoutPrevu > 0 && pclAncien == nullptr && pclNouveau->vllGetRecnum() == -1;
    if (bAjout && pclArbre->xbPrepareInsert(pclAccess, pCle, m_llAjoutPrevu, &bTrouve)) {
      if (!bTrouve) {
        if (m_tabClesAjout.size() < nArbres) m_tabClesAjout.resize(nArbres, 0);
        m_tabClesAjout[i] = 1;
        tabLibres.push_back(pclItem);
        continue;
      }
    } else {
      // The tree moves from a state that holds the whole entry: the key and
      // the record number.
      CLastItemKeyBTree clEtat(pclArbre->nGetFullKeyLength());
      i64 n = -1;
      bTrouve = pclArbre->xbSearch(pclAccess, &n, &clEtat, pCle, true, CBTree::NEIGHBOUR_NONE, 0, true, false, 0);
      if (bTrouve && n == pclNouveau->vllGetRecnum()) {
        // The record's own entry: another one of the same value follows it.
        bTrouve = pclArbre->__xbReadNeighbour(pclAccess, &n, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, false, nullptr) &&
                  clEtat.nGetFullKeyLength() >= pclArbre->nGetKeyLength() &&
                  std::memcmp(clEtat.pGetFullKey(), pCle, pclArbre->nGetKeyLength()) == 0;
      }
      if (!bTrouve) {
        tabLibres.push_back(pclItem);
        continue;
      }
    }
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kCTABLEQBINDEX_DOUBLON, pclItem->pszGetName(), pclAccess->pszGetName());
    cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pclAccess->pszGetName());
    cl.AddInfo(CXError::EIT_ITEMNAME, pclItem->pszGetName());
    cl.AddInfo(CXError::EIT_PATHFIC, sGetFicName().c_str());
    cl.AddInfo(CXError::EIT_PATHNDX, (std::wstring(pszGetName()) + L".ndx").c_str());
    throw cl;
  }
  if (!tabLibres.empty()) __xRefuseClesSupprimeesEnTransaction(pclAccess, pclNouveau, tabLibres);
  m_tabClesLibres = std::move(tabLibres);
  // The modification's road hands its deletes the keys found alike.
  if (pclAncien != nullptr && m_bClesDeModification) {
    m_pclControleAvant = pclAncien;
    m_pclControleApres = pclNouveau;
  }
}

void CTableQB::__xRefuseClesSupprimeesEnTransaction(CDataAccess* pclAccess, CRecord* pclNouveau,
                                                     const std::vector<CItem*>& tabItems) {
  // The key of a record deleted inside a transaction that still runs is
  // that transaction's to give back (its cancel writes the record again
  // with its keys): another writer's add or change meets the record as a
  // write of it would, refused by the lock error its program may retry
  // once the transaction has ended. The transaction's own writes take the
  // key again freely (the record is no other's); a deletion nobody holds
  // any more (an interrupted transaction) keeps nothing.
  // The character set is asked at the first record met (most checks meet
  // none: the walk ends at once when no deletion waits for a transaction).
  struct STCherche {
    CTableQB* pclTable;
    CDataAccess* pclAccess;
    CRecord* pclNouveau;
    const std::vector<CItem*>* ptabItems;
    int nCharset;
    std::vector<u8> tabA, tabB;
  } st{this, pclAccess, pclNouveau, &tabItems, -1, {}, {}};
  m_pclFic->xForEachDeletedInTransaction(
      pclAccess,
      [](void* p, i64 n, CRecordQB* pclSupprime) {
        STCherche& st = *static_cast<STCherche*>(p);
        if (n == st.pclNouveau->vllGetRecnum()) return;
        if (st.nCharset == -1) st.nCharset = static_cast<int>(st.pclTable->vxdwGetCharset(st.pclAccess));
        for (CItem* pclItem : *st.ptabItems) {
          if (!CTableGeneric::bKeyStoredBytesAlike(pclItem, st.pclNouveau, pclSupprime)) {
            st.tabA.resize(std::max<u32>(pclItem->nGetKeySize(), 1));
            st.tabB.resize(st.tabA.size());
            if (CTableGeneric::xbMadeKeysDiffer(st.pclAccess, pclItem, st.pclNouveau, pclSupprime, st.nCharset,
                                                st.tabA.data(), st.tabB.data()))
              continue;
          }
          // (Refused by a throw when another holds it; the record is the
          // caller's own transaction's otherwise.)
          st.pclTable->m_pclFic->xRefuseHeldRecord(st.pclAccess, n);
          return;
        }
      },
      &st);
}

u8* CTableQB::__pTamponCle(std::size_t nArbre, CItem* pclItem) {
  // As __pCleDansTampon sizes it.
  if (m_tabTamponsCle.size() <= nArbre) m_tabTamponsCle.resize(nArbre + 1);
  std::vector<u8>& tab = m_tabTamponsCle[nArbre];
  tab.resize(std::max<u32>(pclItem->nGetKeySize(), 1));
  return tab.data();
}

u8* CTableQB::__pTamponCleRetrait(CItem* pclItem) {
  m_tabTamponCleRetrait.resize(std::max<u32>(pclItem->nGetKeySize(), 1));
  return m_tabTamponCleRetrait.data();
}

u8* CTableQB::__pCleDansTampon(CDataAccess* pclAccess, std::size_t nArbre, CItem* pclItem, const CRecord* pclRecord) {
  if (m_tabTamponsCle.size() <= nArbre) m_tabTamponsCle.resize(nArbre + 1);
  std::vector<u8>& tab = m_tabTamponsCle[nArbre];
  // Sized for the item each time: the description may have changed since.
  tab.resize(std::max<u32>(pclItem->nGetKeySize(), 1));
  u8* pby = tab.data();
  // A plain stored whole number's key is written straight from the record,
  // every byte of it, as the general computation writes it (which asks the
  // character set and clears the buffer first).
  if (CTableGeneric::bIntegerKeyOfRecord(pclItem, pby, pclRecord)) return pby;
  CTableGeneric::xCalculateGenericKeyValue(pclAccess, pclItem, &pby, pclRecord,
                                           static_cast<int>(vxdwGetCharset(pclAccess)));
  return pby;
}

void CTableQB::__FinAjoutPrevu() {
  m_llAjoutPrevu = -1;
  std::fill(m_tabClesAjout.begin(), m_tabClesAjout.end(), 0);
  for (const std::unique_ptr<CBTree>& pcl : m_tabBTree)
    if (pcl != nullptr) pcl->ReleasePreparedInsert();
}

void CTableQB::_xInsertIndex(CDataAccess* pclAccess, CRecord* pclAncien, CRecord* pclNouveau, u64 nOptions) {
  CTableDesc* pclDesc = pclGetTableDesc();
  if (m_tabBTree.empty()) return;
  // The keys counted once (a walk of the description's items).
  const std::size_t nCles = static_cast<std::size_t>(pclDesc->nGetNumKeys());
  if (nCles == 0) return;
  CTableAccess* pclTableAccess = pclAccess != nullptr ? pclAccess->vpclCastToTableAccess() : nullptr;
  if (pclTableAccess != nullptr && !pclTableAccess->vbGereNDX()) return;
  const bool bGarde = (nOptions & kOPT_GARDE_PARCOURS) != 0;
  const std::size_t nArbres =
      std::min({m_tabBTree.size(), nCles, static_cast<std::size_t>(pclDesc->nGetKeyListSize())});
  // The modification's deletes told, for this very pair, what each tree's
  // key did (taken once).
  const std::size_t nRemises = pclAncien != nullptr && pclAncien == m_pclClesAvant && pclNouveau == m_pclClesApres
                                   ? m_tabClesDeModification.size()
                                   : 0;
  m_pclClesAvant = nullptr;
  m_pclClesApres = nullptr;
  for (std::size_t i = 0; i < nArbres; ++i) {
    CItem* pclItem = pclDesc->pclGetKey(static_cast<int>(i));
    // The browse state the add keeps, when it keeps one.
    CLastItemKeyBTree* pclEtat = nullptr;
    bool bParcours = false;
    if (bGarde) {
      CItemData* pclData = pclCTableQBIndexItemData(pclAccess, pclItem);
      pclEtat = pclData != nullptr ? dynamic_cast<CLastItemKeyBTree*>(pclData->pclGetLastItem()) : nullptr;
      bParcours = pclData != nullptr && (pclData->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) != 0;
    }
    // An add's key the duplicate check worked out for this very record.
    const bool bPrete = pclAncien == nullptr && m_llAjoutPrevu > 0 && i < m_tabClesAjout.size() && m_tabClesAjout[i] != 0;
    if (i < m_tabClesAjout.size()) m_tabClesAjout[i] = 0;
    // A modification's key that did not change is neither inserted nor,
    // without a browse state to set, made at all; one that may have changed
    // is told by both keys made as the tree holds them, the new one left in
    // the tree's buffer for its insert.
    bool bInsere = true;
    bool bFaite = false;
    if (pclAncien != nullptr) {
      if (i < nRemises && m_tabClesDeModification[i] != 0) {
        bInsere = m_tabClesDeModification[i] == 1;
        bFaite = bInsere;
      } else if (CTableGeneric::bKeyStoredBytesAlike(pclItem, pclNouveau, pclAncien)) {
        bInsere = false;
      } else {
        u8* pNouvelle = __pTamponCle(i, pclItem);
        bInsere = CTableGeneric::xbMadeKeysDiffer(pclAccess, pclItem, pclNouveau, pclAncien,
                                                  static_cast<int>(vxdwGetCharset(pclAccess)), pNouvelle,
                                                  __pTamponCleRetrait(pclItem));
        bFaite = true;
      }
    }
    if (!bInsere && !(bGarde && pclEtat != nullptr)) continue;
    const u8* pCle =
        bPrete || bFaite ? m_tabTamponsCle[i].data() : __pCleDansTampon(pclAccess, i, pclItem, pclNouveau);
    CBTree* pclArbre = m_tabBTree[i].get();
    if (bInsere) {
      pclArbre->xInsert(pclAccess, pCle, pclNouveau->vllGetRecnum(), bGarde && bParcours ? pclEtat : nullptr);
    } else {
      i64 n = -1;
      pclArbre->xbSearchExact(pclAccess, &n, pclEtat, pCle, pclNouveau->vllGetRecnum());
    }
  }
}

void CTableQB::_xDeleteIndex(CDataAccess* pclAccess, CRecord* pclEnr, CRecord* pclNouveau) {
  CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc->nGetNumKeys() == 0 || m_tabBTree.empty()) return;
  // An access that keeps no index put no key in on its adds: it takes none
  // out either, and a rebuild brings the trees back in step.
  CTableAccess* pclTableAccess = pclAccess != nullptr ? pclAccess->vpclCastToTableAccess() : nullptr;
  if (pclTableAccess != nullptr && !pclTableAccess->vbGereNDX()) return;
  const std::size_t nArbres =
      std::min({m_tabBTree.size(), static_cast<std::size_t>(pclDesc->nGetNumKeys()),
                static_cast<std::size_t>(pclDesc->nGetKeyListSize())});
  // What an earlier road handed on is no longer of use; the duplicate
  // check of this very pair told which unique keys' stored bytes are alike
  // (taken once).
  __OublieClesDeModification();
  const u64 nPareilles =
      pclNouveau != nullptr && pclEnr == m_pclControleAvant && pclNouveau == m_pclControleApres ? m_nClesDuControle : 0;
  __OublieClesDuControle();
  const bool bRemet = m_bClesDeModification && pclNouveau != nullptr;
  if (bRemet) m_tabClesDeModification.assign(nArbres, 0);
  for (std::size_t i = 0; i < nArbres; ++i) {
    CItem* pclItem = pclDesc->pclGetKey(static_cast<int>(i));
    // The key taken out is made in a buffer the table keeps from one
    // change to the next, sized for the item each time. A modification
    // tells whether the key changed by the stored bytes it is made of, and
    // where they differ by both keys made as the tree holds them (the new
    // one in the tree's buffer); it takes out the old one it made.
    if (pclNouveau != nullptr && ((i < 64 && (nPareilles >> i & 1) != 0) ||
                                  CTableGeneric::bKeyStoredBytesAlike(pclItem, pclEnr, pclNouveau))) {
      if (bRemet) m_tabClesDeModification[i] = 2;
      continue;
    }
    u8* pCle = __pTamponCleRetrait(pclItem);
    const int nCharset = static_cast<int>(vxdwGetCharset(pclAccess));
    if (pclNouveau == nullptr) {
      CTableGeneric::xCalculateGenericKeyValue(pclAccess, pclItem, &pCle, pclEnr, nCharset);
    } else if (!CTableGeneric::xbMadeKeysDiffer(pclAccess, pclItem, pclEnr, pclNouveau, nCharset, pCle,
                                                __pTamponCle(i, pclItem))) {
      if (bRemet) m_tabClesDeModification[i] = 2;
      continue;
    }
    m_tabBTree[i]->xDelete(pclAccess, pCle, pclEnr->vllGetRecnum());
    if (bRemet && pclNouveau != nullptr) m_tabClesDeModification[i] = 1;
  }
  if (bRemet) {
    m_pclClesAvant = pclEnr;
    m_pclClesApres = pclNouveau;
  }
}

void CTableQB::__OublieClesDeModification() {
  m_pclClesAvant = nullptr;
  m_pclClesApres = nullptr;
  m_tabClesDeModification.clear();
}

u32 CTableQB::__nBTreeKeySize(const CItem* pclItem) {
  // The item's own key size, which every key value of the item is built
  // with: a tree of another length would read or write past those values.
  return const_cast<CItem*>(pclItem)->nGetKeySize();
}

void CTableQB::__xCheckBTreeValidity(CDataAccess* pclAccess, CItem* pclItem, const CBTree* pclBTree) const {
  if (__nBTreeKeySize(pclItem) == pclBTree->nGetKeyLength()) return;
  const std::wstring sFic = sGetFicName();
  const std::wstring sNdx = std::wstring(pszGetName()) + L".ndx";
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7,
                  pclItem->m_nType == CItem::TYPE_BINAIRE ? kCTABLEQBINDEX_ARBRE_BINAIRE : kCTABLEQBINDEX_ARBRE,
                  sNdx.c_str(), sFic.c_str());
  cl.AddInfo(CXError::EIT_ITEMNAME, pclItem->pszGetName());
  cl.AddInfo(CXError::EIT_PATHFIC, sFic.c_str());
  cl.AddInfo(CXError::EIT_PATHNDX, sNdx.c_str());
  if (pclAccess != nullptr) cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pclAccess->pszGetName());
  throw cl;
}

void CTableQB::xHChangeCle(CDataAccess* pclAccess, CItemData* pclCle, bool bGarde, u32 nOptions) {
  CSectionTable cs(this);
  if (pclAccess == nullptr || pclCle == nullptr) xThrowError(kSOURCE, 50, kQB_ERREUR_GPF);
  // The former browse's search value, put back when asked.
  const CEtatCleNouveau clNouveau(pclCle, bGarde);
  CLastItem* pclEtat = clNouveau.pclGetEtat();
  const CRecord* pclCourant = pclAccess->vpclGetCurrentRecord();
  const i64 r = pclCourant != nullptr ? pclCourant->vllGetRecnum() : -1;
  CItem* pclItem = pclCle->pclGetItem();
  CBTree* pclArbre = pclItem != nullptr && pclItem->bIsKey() ? __pclGetIndex(pclItem) : nullptr;
  auto* pclEtatArbre = dynamic_cast<CLastItemKeyBTree*>(pclEtat);
  if (pclArbre == nullptr || pclEtatArbre == nullptr || pclCourant == nullptr) {
    if (pclEtat != nullptr) pclEtat->SetRecNum(r);
    clNouveau.Remet();
    return;
  }
  const std::unique_ptr<u8[]> pCle = CTableQBIndexCle(pclAccess, this, pclItem, pclCourant);
  i64 n = -1;
  bool bTrouve = false;
  {
    CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
    bTrouve = pclArbre->xbSearchExact(pclAccess, &n, pclEtatArbre, pCle.get(), r);
  }
  clNouveau.Remet();
  if (!bTrouve || n == -1) throw CXException_EOF(&gstMyModuleInfo7);
  if (n != r) __xGoToRecord(pclAccess, n, true, CLocks::LT_AUCUN, nullptr, nOptions);
}

}  // namespace vj

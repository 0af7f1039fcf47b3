// The memos of a local table's records: read into the record's memo
// entries, written before the record that points at them, freed once the
// record no longer does. A record holds, per stored memo item, the offset of
// its memo's first block (-1 for none); each memo carries the number of the
// record and the index of the memo item that own it, so that a read that
// meets another record's memo (the record was rewritten meanwhile by another
// process) reads the record again.
#include <cstring>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CItemManagment.h"
#include "db/context/CContext.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

// __xReadItemMemo throws it when a memo still names another owner after the last try; __xReadMemo
// and __OublieMemosAbimes compare an error's code with it to tell a damaged memo from a failure
// they must pass on.
constexpr unsigned int kTQBM_ERR_MEMO_ENDOMMAGE = 71404;
// The first read counts as a try: tries run from 1 to 11, so the record's offsets are taken again
// from the file at most ten times.
constexpr int kTQBM_ESSAIS = 11;

// Calls fn(item, index, offset) for each memo item of the list that the
// record stores and that holds an offset there; the index counts every memo
// item of the list.
template <class T, class F>
void TQBMPourChaqueMemo(const T& tabItems, const CRecord* pcl, F fn) {
  u32 nIndice = 0;
  for (const CItem* pclItem : tabItems) {
    if (!pclItem->bMemo()) continue;
    // The number is taken before the stored test: with three memo items of which the second is not
    // stored, fn gets 0 and 2. Counting stored items alone would give 0 and 1, and the third
    // item's memo would no longer match the index in its header.
    const u32 i = nIndice++;
    if (!pclItem->bStocke()) continue;
    const i64 o = CTableQB::llGetMemoOffset(pcl, pclItem);
    if (o != -1) fn(pclItem, i, o);
  }
}

bool bTQBMLuOuDefini(const CRecord* pcl, u32 nIndice) {
  const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(nIndice);
  return pst != nullptr && pst->byFlags != 0;
}

// Null stands both for no entry or memo at that index and for a memo object of another class, so
// callers need one test.
CMemoQB* pclTQBMMemo(const CRecord* pcl, u32 nIndice) {
  const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(nIndice);
  return pst != nullptr ? dynamic_cast<CMemoQB*>(pst->pclMemo) : nullptr;
}

// Runs f on every memo item the access lists that lives in the memo file,
// with its memo index and memo status.
template <typename F>
void TQBMPourChaqueMemo(CDataAccess* pclAccess, F&& f) {
  if (pclAccess == nullptr) return;
  const std::vector<CItemData*>& tab = pclAccess->tabGetMemoItemData();
  // The index is the place in the access's list, and an entry passed over still uses up its
  // number. The overload above numbers the description's memo items instead; both numbers are
  // compared with the index a memo carries, so the two orders must agree.
  for (u32 i = 0; i < tab.size(); ++i) {
    const CItem* pclItem = tab[i] != nullptr ? tab[i]->pclGetItem() : nullptr;
    if (pclItem == nullptr || !pclItem->bMemo() || !pclItem->bStocke()) continue;
    f(pclItem, i, tab[i]->eGetMemoStatus());
  }
}

// Whether the access's context is committing or rolling back a
// transaction.
bool bTQBMEnFinTransaction(const CDataAccess* pclAccess) {
  const CContext* pcl = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  // An access that is null or has no context counts as outside the end of a transaction.
  return pcl != nullptr && pcl->bValidationOuAnnulationTransaction();
}

}  // namespace

// The item's size on disk picks the width, 8 bytes or 4. The bytes are copied rather than read
// through a pointer cast, as an item may start at an address that is not aligned for an integer.
i64 CTableQB::llGetMemoOffset(const CRecord* pcl, const CItem* pclItem) {
  const u8* p = (*pcl)[pclItem->m_nOffset];
  if (pclItem->nGetTailleDisque() >= 8) {
    i64 o = -1;
    std::memcpy(&o, p, 8);
    return o;
  }
  // Four bytes FF read as a signed -1 and widen to the i64 -1, so one test for no memo serves both
  // widths. An unsigned type would give 4294967295, which would be followed as an offset.
  i32 o = -1;
  std::memcpy(&o, p, 4);
  return o;
}

// Changes the record's bytes in memory only; the file sees the offset once the record itself is
// written. With a 4-byte item the offset has to fit an i32.
void CTableQB::SetMemoOffset(CRecord* pcl, const CItem* pclItem, i64 o) {
  u8* p = (*pcl)[pclItem->m_nOffset];
  if (pclItem->nGetTailleDisque() >= 8) {
    std::memcpy(p, &o, 8);
    return;
  }
  const i32 n = static_cast<i32>(o);
  std::memcpy(p, &n, 4);
}

// One listed memo with a status other than kMEMO_NON_LU is enough. The add, modify and set steps
// below stop early on false, which is also the answer when the memo file is closed or the access
// is null.
bool CTableQB::__bHasActiveMemo(CDataAccess* pclAccess) const {
  if (m_pclMmo == nullptr || !m_pclMmo->bIsOpen()) return false;
  bool b = false;
  TQBMPourChaqueMemo(pclAccess, [&](const CItem*, u32, int eStatut) {
    if (eStatut != CItemManagment::kMEMO_NON_LU) b = true;
  });
  return b;
}

CMemoQB* CTableQB::__xpclGetMemo(CRecord* pcl, const CItem* pclItem, u32 nIndice) {
  CMemoQB* pclMemo = pclTQBMMemo(pcl, nIndice);
  if (pclMemo == nullptr) {
    CMemoQB* pclNouveau = nullptr;
    if (pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE)
      pclNouveau = new CMemoQBBinary(pclItem);
    else
      pclNouveau = new CMemoQBText();
    pcl->SetMemo(nIndice, pclNouveau);
    pclMemo = pclNouveau;
  }
  // A memo object that the record already held is pointed at this table's memo file as well. A
  // caller that works on another file has to set it after this call, as xSetMemoRecNum does.
  pclMemo->SetFile(m_pclMmo.get());
  return pclMemo;
}

// Reads the memo at the record's offset and accepts it only when it names this record and this
// index. An error or another owner leads to a new try with fresh offsets, until kTQBM_ESSAIS is
// reached.
void CTableQB::__xReadItemMemo(CDataAccess* pclAccess, CRecord* pcl, const CItem* pclItem, u32 nIndice,
                               bool bEnteteSeule, bool bVignettes) {
  const auto Absent = [&] {
    pcl->DestroyMemo(nIndice, false);
    // Absence is flagged as read from the file too, so that bTQBMLuOuDefini tells a memo known to
    // be absent from one not looked at yet.
    pcl->SetMemoDefine(nIndice, CRecord::kMEMO_LU_FICHIER);
  };
  auto* pclQB = dynamic_cast<CRecordQB*>(pcl);
  if ((pclQB != nullptr && pclQB->bIsDeleted()) || CTableQB::llGetMemoOffset(pcl, pclItem) == -1) {
    Absent();
    return;
  }
  CMemoQB* pclMemo = __xpclGetMemo(pcl, pclItem, nIndice);
  for (int nEssai = 1;; ++nEssai) {
    if (nEssai > 1) {
      // Another process may have rewritten the record: its memo offsets
      // are taken again from the file.
      CRecordQB* pclFichier =
          m_pclFic->__xReadRecord(pclAccess, pcl->m_llNumero, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
      // The offsets of all stored memos are refreshed, not just this one's, so they come from one
      // reading of the record. The record's other fields keep the bytes they had.
      for (const CItem* pclMemoItem : pclGetTableDesc()->tabGetItems())
        if (pclMemoItem->bMemo() && pclMemoItem->bStocke())
          CTableQB::SetMemoOffset(pcl, pclMemoItem, CTableQB::llGetMemoOffset(pclFichier, pclMemoItem));
      pclFichier->dwRelease();
    }
    // Taken on each try, since the refresh above may have changed it. A -1 here on a later try
    // means the memo was removed meanwhile, which is an ordinary absence and no error.
    const i64 o = CTableQB::llGetMemoOffset(pcl, pclItem);
    if (o == -1) {
      Absent();
      return;
    }
    try {
      if (bEnteteSeule) {
        // xReadHeader takes no offset of its own, so the memo must be given its place first.
        pclMemo->SetOffset(o);
        pclMemo->xReadHeader();
        if (auto* pclBinaire = dynamic_cast<CMemoQBBinary*>(pclMemo))
          pclBinaire->xReadInfoHeader(pclGetTableDesc()->pszGetLogicalName(), false, bVignettes);
      } else {
        pclMemo->xRead(o);
      }
    } catch (const CXError&) {
      // A read that fails may only have met a memo being rewritten, so the error is passed on at
      // the last try alone. Going on to the next try also skips the owner test, which would look
      // at a memo half read.
      if (nEssai >= kTQBM_ESSAIS) throw;
      continue;
    }
    // Both numbers are needed: when record 12 has two memos, a block of record 12 with index 1
    // must still be refused for index 0.
    if (pclMemo->llGetRecNum() == pcl->m_llNumero && pclMemo->wGetItemMemoIndice() == nIndice) {
      // After a header alone the entry is not flagged, since the memo's content is not in yet.
      if (!bEnteteSeule) pcl->SetMemoDefine(nIndice, CRecord::kMEMO_LU_FICHIER);
      return;
    }
    // Still another record's memo after every try: the link between them
    // is damaged, and that memo must not pass for this record's.
    if (nEssai >= kTQBM_ESSAIS) {
      pcl->DestroyMemo(nIndice, true);
      m_pclMmo->xThrowMemoError(kSOURCE, 53, kTQBM_ERR_MEMO_ENDOMMAGE, pcl->m_llNumero);
    }
  }
}

// Goes through the access's memo items after a record is read: those whose status asks for no
// content have their entry reset, the others are read. An error passes to the caller, apart from a
// damaged memo at the end of a transaction.
void CTableQB::__xReadMemo(CDataAccess* pclAccess, CRecord* pcl) {
  if (m_pclMmo == nullptr || !m_pclMmo->bIsOpen()) return;
  auto* pclQB = dynamic_cast<CRecordQB*>(pcl);
  TQBMPourChaqueMemo(pclAccess, [&](const CItem* pclItem, u32 nIndice, int eStatut) {
    if (pclQB != nullptr && pclQB->bIsDeleted()) CTableQB::SetMemoOffset(pcl, pclItem, -1);
    const bool bBinaire = pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE;
    if (eStatut == CItemManagment::kMEMO_NON_LU || eStatut == CItemManagment::kMEMO_AUTRE ||
        (eStatut == CItemManagment::kMEMO_TEXTE_LU && bBinaire)) {
      const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(nIndice);
      u8 byFlags = pst != nullptr ? pst->byFlags : 0;
      // The record object may be one read into again, so its entry can still carry the flag of the
      // record it held before.
      byFlags &= static_cast<u8>(~CRecord::kMEMO_LU_FICHIER);
      // With kMEMO_NON_LU the memo object and the user's flag stay in place. The two other cases
      // drop both, so that no earlier memo shows through for an item whose content is not read.
      if (eStatut != CItemManagment::kMEMO_NON_LU) {
        pcl->DestroyMemo(nIndice, true);
        byFlags &= static_cast<u8>(~CRecord::kMEMO_DEFINI_UTILISATEUR);
      }
      pcl->SetMemoDefine(nIndice, byFlags);
      return;
    }
    try {
      __xReadItemMemo(pclAccess, pcl, pclItem, nIndice, false);
    } catch (const CXError& e) {
      // A rollback gives the record its memo's value back: a memo that
      // reads as damaged is taken as absent, never followed nor freed.
      if (e.nGetUserErrorCode() != kTQBM_ERR_MEMO_ENDOMMAGE || !bTQBMEnFinTransaction(pclAccess)) throw;
      CTableQB::SetMemoOffset(pcl, pclItem, -1);
      pcl->DestroyMemo(nIndice, true);
      pcl->SetMemoDefine(nIndice, CRecord::kMEMO_LU_FICHIER);
    }
  });
}

// Prepares a record about to be added as number n, and tells whether any memo has to be written.
// No offset of the source record may stay: two records naming one block would lose both memos when
// either is deleted.
bool CTableQB::__bInitMemoForAdd(CDataAccess* pclAccess, CRecord* pcl, i64 n) {
  const bool bActifs = __bHasActiveMemo(pclAccess);
  bool bEcrire = false;
  for (const CItem* pclItem : pclGetTableDesc()->tabGetItems())
    if (!bActifs && pclItem->bMemo() && pclItem->bStocke()) CTableQB::SetMemoOffset(pcl, pclItem, -1);
  if (!bActifs) return false;
  TQBMPourChaqueMemo(pclAccess, [&](const CItem* pclItem, u32 nIndice, int eStatut) {
    if (eStatut == CItemManagment::kMEMO_NON_LU) {
      CTableQB::SetMemoOffset(pcl, pclItem, -1);
      return;
    }
    // A record read from the file carries its memos into the copy (one
    // that never was holds no offset to follow).
    if (!bTQBMLuOuDefini(pcl, nIndice) && pcl->m_llNumero >= 1 && CTableQB::llGetMemoOffset(pcl, pclItem) != -1) {
      // An end of file met while reading the source's memo does not stop the add; other errors do.
      try {
        __xReadItemMemo(pclAccess, pcl, pclItem, nIndice, false);
      } catch (const CXException_EOF&) {
      }
    }
    // Cleared only after the read above, which finds the source's memo through this offset.
    CTableQB::SetMemoOffset(pcl, pclItem, -1);
    CMemoQB* pclMemo = pclTQBMMemo(pcl, nIndice);
    if (pclMemo == nullptr) return;
    pclMemo->SetOffset(-1);
    pclMemo->SetModified(true);
    // When record 7 is copied into a new record 12, the memo must carry 12, or each later read of
    // it would be refused as another record's.
    pclMemo->SetRecNum(n);
    pclMemo->SetItemMemoIndice(static_cast<u16>(nIndice));
    bEcrire = true;
  });
  return bEcrire;
}

// Lines the new record's memos up with the record now in the file, and tells whether __xSetMemo
// has work to do: a memo to write or an offset to clear.
bool CTableQB::__bInitMemoForModify(CDataAccess* pclAccess, CRecord* pclFichier, CRecord* pclNouveau, bool bUpgrade) {
  if (!__bHasActiveMemo(pclAccess)) return false;
  bool bEcrire = false;
  TQBMPourChaqueMemo(pclAccess, [&](const CItem* pclItem, u32 nIndice, int eStatut) {
    if (eStatut == CItemManagment::kMEMO_NON_LU) return;
    const i64 oFichier = CTableQB::llGetMemoOffset(pclFichier, pclItem);
    // The file's offset replaces the one the application's copy holds, which may date from before
    // another process's change. With bUpgrade the new record keeps its own.
    if (!bUpgrade) CTableQB::SetMemoOffset(pclNouveau, pclItem, oFichier);
    CMemoQB* pclMemo = pclTQBMMemo(pclNouveau, nIndice);
    if (pclMemo == nullptr) {
      // An offset without a memo object may be a memo the application emptied; __xSetMemo decides
      // that from the current record's entry.
      if (CTableQB::llGetMemoOffset(pclNouveau, pclItem) != -1) bEcrire = true;
      return;
    }
    const bool bLuOuDefini = bTQBMLuOuDefini(pclNouveau, nIndice);
    if (pclMemo->llGetRecNum() != pclFichier->m_llNumero && !bLuOuDefini) {
      __xReadItemMemo(pclAccess, pclNouveau, pclItem, nIndice, false);
      // Fetched again because the read may have destroyed the memo object, and the earlier pointer
      // would then dangle.
      pclMemo = pclTQBMMemo(pclNouveau, nIndice);
      if (pclMemo == nullptr) return;
    }
    pclMemo->SetRecNum(pclFichier->m_llNumero);
    pclMemo->SetItemMemoIndice(static_cast<u16>(nIndice));
    // The content in memory is not what the file's block is known to hold. If the memo came from
    // offset 4096 and the file's record now names 8192, it takes 8192 and is marked to be written
    // there.
    if ((pclMemo->oGetOffset() == -1 || pclMemo->oGetOffset() != oFichier) && bTQBMLuOuDefini(pclNouveau, nIndice)) {
      pclMemo->SetOffset(oFichier);
      pclMemo->SetModified(true);
    }
    if (pclMemo->bIsModified()) bEcrire = true;
  });
  return bEcrire;
}

void CTableQB::__xSetMemo(CDataAccess* pclAccess, CRecord* pcl) {
  if (!__bHasActiveMemo(pclAccess)) return;
  // The current record's entry tells an emptied memo from an unread one. A missing memo object
  // clears the offset only when that entry was read or defined; otherwise the link to the file's
  // memo is kept.
  const CRecord* pclCourant = pclAccess->vpclGetCurrentRecord();
  TQBMPourChaqueMemo(pclAccess, [&](const CItem* pclItem, u32 nIndice, int eStatut) {
    if (eStatut == CItemManagment::kMEMO_NON_LU) return;
    CMemoQB* pclMemo = pclTQBMMemo(pcl, nIndice);
    if (pclMemo != nullptr) {
      pclMemo->SetFile(m_pclMmo.get());
      m_pclMmo->xSet(pclAccess, pclMemo);
      // The offset is known only once xSet has stored the memo, so the record has to be written
      // after this step.
      CTableQB::SetMemoOffset(pcl, pclItem, pclMemo->oGetOffset());
    } else if (pclCourant != nullptr && bTQBMLuOuDefini(pclCourant, nIndice) &&
               CTableQB::llGetMemoOffset(pcl, pclItem) != -1) {
      // The application emptied the memo.
      CTableQB::SetMemoOffset(pcl, pclItem, -1);
    }
  });
}

void CTableQB::__DeleteMemoAfterModify(CDataAccess* pclAccess, CRecord* pclAncien, CRecord* pclNouveau) {
  if (m_pclMmo == nullptr || !m_pclMmo->bIsOpen()) return;
  TQBMPourChaqueMemo(pclAccess, [&](const CItem* pclItem, u32 nIndice, int eStatut) {
    if (eStatut == CItemManagment::kMEMO_NON_LU) return;
    const i64 o = CTableQB::llGetMemoOffset(pclAncien, pclItem);
    // A block that the new record still names was kept or rewritten in place, and freeing it would
    // destroy the live memo. With no new record, each active memo's block is freed.
    if (o == -1 || (pclNouveau != nullptr && o == CTableQB::llGetMemoOffset(pclNouveau, pclItem))) return;
    try {
      __xDeleteMemo(pclAccess, pclAncien, pclItem, nIndice, o);
    } catch (const CXError&) {
      // Blocks that stay behind are only lost space.
    }
    // Done after a failed free too, so that the old record cannot lead to the same block being
    // freed a second time.
    CTableQB::SetMemoOffset(pclAncien, pclItem, -1);
  });
}

void CTableQB::__DeleteMemoOfFailedAdd(CDataAccess* pclAccess, CRecord* pcl, const CRecord* pclDisque) {
  if (m_pclMmo == nullptr || !m_pclMmo->bIsOpen()) return;
  TQBMPourChaqueMemo(pclAccess, [&](const CItem* pclItem, u32 nIndice, int eStatut) {
    if (eStatut == CItemManagment::kMEMO_NON_LU) return;
    CMemoQB* pclMemo = pclTQBMMemo(pcl, nIndice);
    if (pclMemo == nullptr) return;
    const i64 o = pclMemo->oGetOffset();
    // The offset comes from the memo object, which knows its block even if the record does not
    // name it yet. A block that the record on disk names stays.
    if (o == -1 || (pclDisque != nullptr && o == CTableQB::llGetMemoOffset(pclDisque, pclItem))) return;
    try {
      __xDeleteMemo(pclAccess, pcl, pclItem, nIndice, o);
    } catch (const CXError&) {
      // Blocks that stay behind are only lost space.
    }
    pclMemo->SetOffset(-1);
    // With no offset and the modified mark, the memo is back to unsaved, so a new attempt at the
    // add stores it again.
    pclMemo->SetModified(true);
    if (CTableQB::llGetMemoOffset(pcl, pclItem) == o) CTableQB::SetMemoOffset(pcl, pclItem, -1);
  });
}

// Frees the blocks of the record's active memos. A failed free goes to the caller here, unlike in
// the two methods above.
void CTableQB::__xDeleteMemo(CDataAccess* pclAccess, CRecord* pcl) {
  if (m_pclMmo == nullptr || !m_pclMmo->bIsOpen()) return;
  TQBMPourChaqueMemo(pclAccess, [&](const CItem* pclItem, u32 nIndice, int eStatut) {
    if (eStatut == CItemManagment::kMEMO_NON_LU) return;
    const i64 o = CTableQB::llGetMemoOffset(pcl, pclItem);
    if (o != -1) __xDeleteMemo(pclAccess, pcl, pclItem, nIndice, o);
    if (CMemoQB* pclMemo = pclTQBMMemo(pcl, nIndice)) pclMemo->SetOffset(-1);
  });
}

// Works from the item and the offset alone, through a memo object of its own, which is why
// vxFreeTransactionMemo can pass a null record.
void CTableQB::__xDeleteMemo(CDataAccess* pclAccess, CRecord* /*pcl*/, const CItem* pclItem, u32 /*nIndice*/, i64 o) {
  i64 oInfo = -1;
  if (pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE) {
    // The information block of a binary memo goes with it.
    CMemoQBBinary clBinaire(pclItem);
    clBinaire.SetFile(m_pclMmo.get());
    clBinaire.SetOffset(o);
    clBinaire.xReadHeader();
    // Read before the first delete: the information block is reachable only through the memo's
    // header, and would be lost once that block is freed.
    oInfo = clBinaire.oGetInfoOffset();
  }
  m_pclMmo->xDelete(pclAccess, o);
  if (oInfo != -1) m_pclMmo->xDelete(pclAccess, oInfo);
}

bool CTableQB::__bMemosDifferes(CDataAccess* pclAccess, const IQBTransaction* piTransaction) const {
  if (piTransaction != nullptr) return true;
  // The replay of an interrupted transaction runs outside any: its
  // files' own, never a journal's or a transaction file's.
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc != nullptr && (pclDesc->bGetTransactionFile() || pclDesc->m_bLog)) return false;
  return bTQBMEnFinTransaction(pclAccess);
}

// Notes the memos of pcl in the context instead of freeing them, leaving out those that pclSauf
// still names. Record number, index and offset are the values vxFreeTransactionMemo needs to check
// the owner later.
void CTableQB::__DiffereMemos(CDataAccess* pclAccess, i64 n, const CRecord* pcl, const CRecord* pclSauf) {
  if (pcl == nullptr || m_pclMmo == nullptr || !m_pclMmo->bIsOpen()) return;
  CContext* pclContexte = pclAccess->vpclGetContext();
  if (pclContexte == nullptr) return;
  TQBMPourChaqueMemo(pclAccess, [&](const CItem* pclItem, u32 nIndice, int eStatut) {
    if (eStatut == CItemManagment::kMEMO_NON_LU) return;
    const i64 o = CTableQB::llGetMemoOffset(pcl, pclItem);
    if (o == -1 || (pclSauf != nullptr && o == CTableQB::llGetMemoOffset(pclSauf, pclItem))) return;
    pclContexte->AjouteMemoTransaction(pclAccess->pszGetName(), n, nIndice, o);
  });
}

// At the end of a transaction, reads each active memo that the file's record names and drops the
// link in memory when the memo is damaged or another's. Later steps working from this record then
// neither follow nor free it.
void CTableQB::__OublieMemosAbimes(CDataAccess* pclAccess, i64 n, CRecord* pclFichier) {
  if (pclFichier == nullptr || m_pclMmo == nullptr || !m_pclMmo->bIsOpen() || !bTQBMEnFinTransaction(pclAccess))
    return;
  TQBMPourChaqueMemo(pclAccess, [&](const CItem* pclItem, u32 nIndice, int eStatut) {
    if (eStatut == CItemManagment::kMEMO_NON_LU) return;
    const i64 o = CTableQB::llGetMemoOffset(pclFichier, pclItem);
    if (o == -1) return;
    bool bSain = false;
    try {
      CMemoQBText clTexte;
      CMemoQBBinary clBinaire(pclItem);
      CMemoQB& clMemo = pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE ? static_cast<CMemoQB&>(clBinaire)
                                                                      : static_cast<CMemoQB&>(clTexte);
      clMemo.SetFile(m_pclMmo.get());
      clMemo.xRead(o);
      bSain = clMemo.llGetRecNum() == n && clMemo.wGetItemMemoIndice() == nIndice;
    } catch (const CXError& e) {
      // Other errors pass on: a read that failed for another reason does not prove the memo bad,
      // and its link must not be dropped for it.
      if (e.nGetUserErrorCode() != kTQBM_ERR_MEMO_ENDOMMAGE) throw;
    }
    if (bSain) return;
    CTableQB::SetMemoOffset(pclFichier, pclItem, -1);
    pclFichier->DestroyMemo(nIndice, true);
  });
}

// Frees a block noted during a transaction once two checks agree: record n no longer names it, and
// its header still gives n and nIndice as owner. The file may have changed since the block was
// noted.
void CTableQB::vxFreeTransactionMemo(CDataAccess* pclAccess, i64 n, u32 nIndice, i64 o) {
  CSectionTable cs(this);
  if (o < 0 || m_pclMmo == nullptr || !m_pclMmo->bIsOpen() || m_pclFic == nullptr || !m_pclFic->bIsOpen()) return;
  const std::vector<CItemData*>& tab = pclAccess->tabGetMemoItemData();
  if (nIndice >= tab.size() || tab[nIndice] == nullptr) return;
  const CItem* pclItem = tab[nIndice]->pclGetItem();
  if (pclItem == nullptr || !pclItem->bMemo() || !pclItem->bStocke()) return;
  // The record that owns the block names it (the commit kept it, or the
  // rollback gave it back): it stays.
  if (n >= 1 && n <= m_pclFic->xllGetRecordCountInFile()) {
    CRecordQB* pcl = m_pclFic->__xReadRecord(pclAccess, n, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    const bool bNomme = !pcl->bIsDeleted() && CTableQB::llGetMemoOffset(pcl, pclItem) == o;
    pcl->dwRelease();
    if (bNomme) return;
  }
  // A block that is no longer that record's memo (freed, or another's
  // since) is not this one's to free.
  CMemoQBText clTexte;
  CMemoQBBinary clBinaire(pclItem);
  CMemoQB& clMemo = pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE ? static_cast<CMemoQB&>(clBinaire)
                                                                  : static_cast<CMemoQB&>(clTexte);
  clMemo.SetFile(m_pclMmo.get());
  clMemo.SetOffset(o);
  clMemo.xReadHeader();
  if (clMemo.llGetRecNum() != n || clMemo.wGetItemMemoIndice() != nIndice) return;
  __xDeleteMemo(pclAccess, nullptr, pclItem, nIndice, o);
}

void CTableQB::xReadItemMemo(CDataAccess* pclAccess, CRecord* pcl, const CItem* pclItem, u32 nMemo) {
  CSectionTable cs(this);
  if (m_pclMmo == nullptr || !m_pclMmo->bIsOpen() || pclItem == nullptr || !pclItem->bMemo()) return;
  // Read whatever the access's status for this memo, unlike in __xReadMemo. The section is taken
  // by this public method, as __xReadItemMemo takes none.
  __xReadItemMemo(pclAccess, pcl, pclItem, nMemo, false);
}

void CTableQB::xReadItemMemoHeader(CDataAccess* pclAccess, CRecord* pcl, const CItem* pclItem, u32 nMemo,
                                   bool bVignette) {
  CSectionTable cs(this);
  if (m_pclMmo == nullptr || !m_pclMmo->bIsOpen() || pclItem == nullptr || !pclItem->bMemo()) return;
  __xReadItemMemo(pclAccess, pcl, pclItem, nMemo, true, bVignette);
}

void CTableQB::vxGetMemoData(CDataAccess* pclAccess, const wchar_t* pszItem, i64 llNumEnr, CAny* pclValeur) {
  CSectionTable cs(this);
  const CRecord* pclCourant = pclAccess->vpclGetCurrentRecord();
  // A number of 0 or less means the current record, whose memo may hold changes not written yet.
  if (llNumEnr <= 0 || (pclCourant != nullptr && pclCourant->vllGetRecnum() == llNumEnr)) {
    CTable::vxGetMemoData(pclAccess, pszItem, llNumEnr, pclValeur);
    return;
  }
  // Another record: read from the file with its memo, then let go.
  const CItemData* pclDonnee = pclAccess->xpclGetItemData(pszItem);
  const CItem* pclItem = pclDonnee->pclGetItem();
  const u32 nIndice = pclDonnee->nGetItemMemoIndice();
  CRecordQB* pcl = m_pclFic->__xReadRecord(pclAccess, llNumEnr, nullptr, kOPT_LECTURE_TRANSACTION);
  std::vector<u8> tab;
  try {
    // __xReadItemMemo compares the memo's owner with this number, and reads the record again by it
    // on a new try.
    pcl->m_llNumero = llNumEnr;
    if (pclItem->bMemo() && pclItem->bStocke() && m_pclMmo != nullptr && m_pclMmo->bIsOpen()) {
      __xReadItemMemo(pclAccess, pcl, pclItem, nIndice, false);
      // The bytes are copied out before the record is released, as its memo goes with it. An item
      // that is not a stored memo leaves the array empty.
      tab = _xtabGetMemoBytes(pclTQBMMemo(pcl, nIndice));
    }
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  pcl->dwRelease();
  _SetBinaryValue(pclValeur, tab);
}

void CTableQB::vxGetBestThumb(CDataAccess* pclAccess, const wchar_t* pszItem, u64 nNumero, int nLargeur,
                              int nHauteur, int nOptions, CAny* pclValeur) {
  CSectionTable cs(this);
  const CItemData* pclDonnee = pclAccess->xpclGetItemData(pszItem);
  const CItem* pclItem = pclDonnee->pclGetItem();
  if (pclItem->m_nType != CItem::TYPE_MEMO_BINAIRE || (pclItem->m_nOptions & CMemoQBBinary::kITEM_VIGNETTES) == 0 ||
      m_pclMmo == nullptr || !m_pclMmo->bIsOpen()) {
    CTable::vxGetBestThumb(pclAccess, pszItem, nNumero, nLargeur, nHauteur, nOptions, pclValeur);
    return;
  }
  const u32 nIndice = pclDonnee->nGetItemMemoIndice();
  const auto Donne = [&](const CMemoQBBinary& cl) {
    // A negative size becomes 0 before the cast; -1 would otherwise turn into 4294967295.
    cl.bGetThumb(pclAccess->pszGetName(), CMemoQBBinary::THUMB_MEILLEURE, 0, pclValeur,
                 static_cast<u32>(nLargeur > 0 ? nLargeur : 0), static_cast<u32>(nHauteur > 0 ? nHauteur : 0),
                 nOptions);
  };
  const CRecord* pclCourant = pclAccess->vpclGetCurrentRecord();
  const bool bCourant =
      nNumero == 0 || (pclCourant != nullptr && pclCourant->vllGetRecnum() == static_cast<i64>(nNumero));
  // The current record's memo as it holds it, when its thumbnails are in.
  if (bCourant && pclCourant != nullptr) {
    const auto* pclMemo = dynamic_cast<const CMemoQBBinary*>(pclTQBMMemo(pclCourant, nIndice));
    if (pclMemo != nullptr && pclMemo->bThumbnailLoaded()) {
      Donne(*pclMemo);
      return;
    }
  }
  // Otherwise read with its header and thumbnails from the memo file, the
  // record's own memo objects left as they are.
  CRecordQB* pclFichier =
      bCourant ? nullptr
               : m_pclFic->__xReadRecord(pclAccess, static_cast<i64>(nNumero), nullptr, kOPT_LECTURE_TRANSACTION);
  const i64 n = bCourant ? (pclCourant != nullptr ? pclCourant->vllGetRecnum() : -1) : static_cast<i64>(nNumero);
  // With no current record or a deleted one in the file the offset is -1, and the general method
  // answers below.
  const i64 o = bCourant ? (pclCourant != nullptr ? CTableQB::llGetMemoOffset(pclCourant, pclItem) : -1)
                         : (pclFichier->bIsDeleted() ? -1 : CTableQB::llGetMemoOffset(pclFichier, pclItem));
  if (pclFichier != nullptr) pclFichier->dwRelease();
  if (o == -1) {
    CTable::vxGetBestThumb(pclAccess, pszItem, nNumero, nLargeur, nHauteur, nOptions, pclValeur);
    return;
  }
  CMemoQBBinary clMemo(pclItem);
  clMemo.SetFile(m_pclMmo.get());
  clMemo.SetOffset(o);
  clMemo.xReadHeader();
  // Another record's memo is none of this one's.
  if (clMemo.llGetRecNum() != n || clMemo.wGetItemMemoIndice() != nIndice)
    m_pclMmo->xThrowMemoError(kSOURCE, 62, kTQBM_ERR_MEMO_ENDOMMAGE, n);
  // Only after the owner test, so that no thumbnail of another record's memo is read or given.
  clMemo.xReadInfoHeader(pclGetTableDesc()->pszGetLogicalName(), false, true);
  Donne(clMemo);
}

// Brings each stored memo's offset up to date through xoUpdateMemo and checks the owner at the
// place it gives. A null pclMmo means the table's own memo file.
void CTableQB::xCheckAndUpdateMemo(CDataAccess* pclAccess, CRecordQB* pcl, CFileMmo* pclMmo, i64 n) {
  if (pclMmo == nullptr) pclMmo = m_pclMmo.get();
  if (pclMmo == nullptr || !pclMmo->bIsOpen()) return;
  bool bChange = false;
  TQBMPourChaqueMemo(pclGetTableDesc()->tabGetItems(), pcl, [&](const CItem* pclItem, u32 i, i64 o) {
    i64 oNouveau = pclMmo->xoUpdateMemo(o, this);
    if (oNouveau != -1) {
      // A memo that another record owns is none of this one's.
      CMemoQBText clTexte;
      CMemoQBBinary clBinaire(pclItem);
      CMemoQB& clMemo = pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE ? static_cast<CMemoQB&>(clBinaire)
                                                                      : static_cast<CMemoQB&>(clTexte);
      clMemo.SetFile(pclMmo);
      clMemo.SetOffset(oNouveau);
      try {
        clMemo.xReadHeader();
        if (clMemo.llGetRecNum() != n || clMemo.wGetItemMemoIndice() != i) oNouveau = -1;
      } catch (const CXError&) {
        oNouveau = -1;
      }
    }
    // If 4096 is answered for 4096 and the owner matches, nothing changes; 8192 replaces it; -1,
    // from the update or from a failed owner test, removes the link.
    if (oNouveau != o) {
      CTableQB::SetMemoOffset(pcl, pclItem, oNouveau);
      bChange = true;
    }
  });
  if (!bChange) return;
  // The record is written once, after all its memos are checked, and not at all when each offset
  // stayed the same.
  pcl->xWrite();
  m_pclFic->xFlush();
  (void)pclAccess;
}

void CTableQB::xSetMemoRecNum(CDataAccess* /*pclAccess*/, CRecordQB* pcl, CFileMmo* pclMmo, i64 n) {
  if (pclMmo == nullptr) pclMmo = m_pclMmo.get();
  if (pclMmo == nullptr || !pclMmo->bIsOpen()) return;
  TQBMPourChaqueMemo(pclGetTableDesc()->tabGetItems(), pcl, [&](const CItem* pclItem, u32 i, i64 o) {
    CMemoQB* pclMemo = __xpclGetMemo(pcl, pclItem, i);
    pclMemo->SetFile(pclMmo);
    pclMemo->SetOffset(o);
    // The header is read before the number is changed, so that its other values are written back
    // as they were. The memo's content is not touched.
    pclMemo->xReadHeader();
    pclMemo->SetRecNum(n);
    pclMemo->xWriteHeader();
  });
}

}  // namespace vj

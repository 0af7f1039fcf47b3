// Writing through a selection: adds, deletes, writes and cross-outs run on
// the source's record; a modification writes back each source access
// whose columns changed; the flat transfer record of the older language
// interface.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "db/access/CStatusTable.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQueryAccess.h"
#include "db/tables/CTableAccess.h"

namespace vj {

namespace {

// Internal references of the selection's errors.
constexpr unsigned int kQAE_SOURCE = 28;
constexpr unsigned int kQAE_PAS_UNE_TABLE = 71707;
constexpr unsigned int kQAE_ECRITURE_REFUSEE = 71705;
constexpr unsigned int kQAE_NUMERO_REFUSE = 71710;
constexpr unsigned int kQAE_TAMPON_COURT = 71801;
constexpr unsigned int kQAE_COLONNE_CALCULEE = 71709;
// Spaces of texts: completed with blanks, cut of trailing blanks.
constexpr int kQAE_ESPACES_COMPLETER = 1;
constexpr int kQAE_ESPACES_COUPER = 2;

// The bytes a column takes in the flat record.
u32 QAE_nTaille(const CItem* pcl) { return pcl != nullptr ? pcl->nGetTailleDisque() : 0; }

}  // namespace

// ---- Checks and opening.

void CQueryAccess::__xVerifieEcriture(unsigned int nPlaceTable, unsigned int nPlaceDroit) const {
  // Both tests throw, so a caller goes on only with a single-table selection whose source accepts
  // writing. The table test runs first and is the one reported when both would fail. Each
  // operation hands in its own pair of places, 5 and 9 for an add, 6 and 10 for a delete, so the
  // place in an error tells which one was refused.
  if (!bMonoTable()) xThrowError(kQAE_SOURCE, nPlaceTable, kQAE_PAS_UNE_TABLE, pszGetName());
  if (!bSourceAllowsWriting()) xThrowError(kQAE_SOURCE, nPlaceDroit, kQAE_ECRITURE_REFUSEE, pszGetName());
}

// Callers run the checks before this, so a refused operation never opens the source. A source that
// reports no need to be opened for writing is left as it is.
void CQueryAccess::__xOuvreSourcePourEcrire() {
  if (m_pclSource->vbNeedOpen(kOUVERTURE_ECRITURE, false))
    m_pclSource->xHOuvre(kOUVERTURE_ECRITURE, kOUVERTURE_INTERNE, nullptr);
}

// ---- Adds, deletes, writes and cross-outs.

void CQueryAccess::xHAjoute(u64 nOptions, CDistinctRecordHash* /*pclDistinct*/, const wchar_t* /*pszReplication*/) {
  __xVerifieEcriture(5, 9);
  __xOuvreSourcePourEcrire();
  m_pclSource->vxHAjoute(nOptions);
}

// The record number reaches the source unchanged, whereas xHModifie refuses any number but 0.
void CQueryAccess::xHSupprime(i64 nNumero, u64 nOptions, const wchar_t* /*pszReplication*/) {
  __xVerifieEcriture(6, 10);
  __xOuvreSourcePourEcrire();
  m_pclSource->vxHSupprime(nNumero, nOptions);
}

void CQueryAccess::xHEcrit(i64 nNumero, u64 nOptions) {
  __xVerifieEcriture(7, 11);
  __xOuvreSourcePourEcrire();
  // When the source is itself a selection, the call goes down one level and that selection repeats
  // its own checks and opening before passing the write on. The descent ends at the first source
  // that casts to a table access.
  if (auto* pclSel = dynamic_cast<CQueryAccess*>(m_pclSource))
    pclSel->xHEcrit(nNumero, nOptions);
  else if (CTableAccess* pclTable = m_pclSource->vpclCastToTableAccess())
    pclTable->xHEcrit(nNumero, nOptions);
}

void CQueryAccess::xHRaye(i64 nNumero, u64 nOptions, const wchar_t* /*pszReplication*/) {
  __xVerifieEcriture(8, 12);
  __xOuvreSourcePourEcrire();
  // Same descent as in xHEcrit, one selection at a time, with the checks and the opening repeated
  // at each level.
  if (auto* pclSel = dynamic_cast<CQueryAccess*>(m_pclSource))
    pclSel->xHRaye(nNumero, nOptions, nullptr);
  else if (CTableAccess* pclTable = m_pclSource->vpclCastToTableAccess())
    pclTable->xHRaye(nNumero, nOptions);
}

// ---- Modification.

void CQueryAccess::xQuery_xFillModifiedItemData(TabGroupes* ptab, CItemData* pclColonne) {
  // Sorts one column into the group of the source access it comes from. The column is first looked
  // up by name in this selection, and the one passed in serves only when that finds nothing. A
  // column that lacks an item, an access or a source item leaves the groups untouched.
  if (pclColonne == nullptr || pclColonne->pclGetItem() == nullptr) return;
  CItemData* pclNoeud = pclGetItemData(pclColonne->pclGetItem()->m_sNom.c_str());
  if (pclNoeud == nullptr) pclNoeud = pclColonne;
  const CItem* pclItem = pclNoeud->pclGetItem();
  const CDataAccess* pclAcces = pclNoeud->pclGetDataAccess();
  if (pclItem == nullptr || pclAcces == nullptr) return;
  // A renamed column must be searched under the name it has in the source; an empty source name
  // means that both names are the same.
  const wchar_t* pszDansSource = pclItem->m_sNomDansSource.empty() ? pclItem->m_sNom.c_str()
                                                                    : pclItem->m_sNomDansSource.c_str();
  // Two tries: the access's own name at level 0, then its alias in the query at level 2.
  CItemData* pclSource = vpclQuery_GetItemData(pclAcces->pszGetName(), pszDansSource, 0);
  if (pclSource == nullptr) pclSource = vpclQuery_GetItemData(pclAcces->pszGetAliasNameInQuery(), pszDansSource, 2);
  // A column without source item value has nothing to write back.
  if (pclSource == nullptr || pclSource->pclGetDataAccess() == nullptr) return;
  stGROUPEMODIFIE* pstGroupe = nullptr;
  for (const auto& pst : *ptab) {
    if (pst->pclSource == pclSource->pclGetDataAccess()) pstGroupe = pst.get();
  }
  if (pstGroupe == nullptr) {
    // Groups are held by unique_ptr, so pstGroupe stays valid even if the vector grows. One group
    // per source access is what lets _xQuery_HModifySource write each access once, however many of
    // its columns are selected.
    ptab->push_back(std::make_unique<stGROUPEMODIFIE>());
    pstGroupe = ptab->back().get();
    pstGroupe->pclSource = pclSource->pclGetDataAccess();
  }
  // The two lists grow together: entry j of one is the source item of column j of the other, and
  // xQuery_xModificationAllowed reads them in pairs.
  pstGroupe->tabSource.push_back(pclSource);
  pstGroupe->tabColonnes.push_back(pclNoeud);
}

// Throws at the first pair in which either the source item or the selection's column is computed,
// naming the column and its access. A side without an item counts as not computed.
void CQueryAccess::xQuery_xModificationAllowed(const TabGroupes& tab) const {
  for (const auto& pst : tab) {
    for (std::size_t j = 0; j < pst->tabSource.size() && j < pst->tabColonnes.size(); ++j) {
      const CItem* pclSource = pst->tabSource[j]->pclGetItem();
      const CItemData* pclColonne = pst->tabColonnes[j];
      const CItem* pclItem = pclColonne->pclGetItem();
      if ((pclSource == nullptr || !pclSource->bIsComputed()) && (pclItem == nullptr || !pclItem->bIsComputed()))
        continue;
      const CDataAccess* pclAcces = pclColonne->pclGetDataAccess();
      xThrowError(kQAE_SOURCE, 4, kQAE_COLONNE_CALCULEE, pclItem != nullptr ? pclItem->m_sNom.c_str() : L"",
                  pclAcces != nullptr ? pclAcces->pszGetName() : L"");
    }
  }
}

// Looks for one reason to write the access and stops at the first. With three columns of which
// only the second changed, the first is passed over, the second triggers the write and the third
// is not compared. When nothing changed, the access is neither opened nor written.
void CQueryAccess::_xQuery_HModifySource(const stGROUPEMODIFIE& st, u64 /*nOptions*/) {
  CDataAccess* pclAcces = st.pclSource;
  if (pclAcces == nullptr) return;
  const CRecord* pclCourant = pclAcces->vpclGetCurrentRecord();
  const CRecord* pclLu = pclAcces->vpclGetOriginalRecord();
  for (CItemData* pclSource : st.tabSource) {
    const CItem* pclItem = pclSource->pclGetItem();
    const bool bMemo = pclItem != nullptr && pclItem->bMemo();
    // The comparison sets the current record against the original one. Memos skip it, so a memo
    // column in the group is enough to have the access written.
    if (!bMemo && !pclSource->bHasChanged(pclCourant, pclLu, -1)) continue;
    if (pclAcces->vbNeedOpen(kOUVERTURE_ECRITURE, false))
      pclAcces->xHOuvre(kOUVERTURE_ECRITURE, kOUVERTURE_INTERNE, nullptr);
    pclAcces->vxHModifie(0, kMODIFICATION_SOURCE);
    // A group is written at most once.
    return;
  }
}

// Works on the current record only, hence the refusal of any number but 0. There is no
// single-table test here, unlike the other writes: a selection over several accesses is split into
// one group for each of them.
void CQueryAccess::xHModifie(i64 nNumero, u64 nOptions, const wchar_t* /*pszReplication*/) {
  if (nNumero != 0) xThrowError(kQAE_SOURCE, 5, kQAE_NUMERO_REFUSE, pszGetName());
  if (!bSourceAllowsWriting()) xThrowError(kQAE_SOURCE, 13, kQAE_ECRITURE_REFUSEE, pszGetName());
  // The save stands outside the try, so a save that fails is not followed by a restore. Once it
  // has succeeded, any error from the grouping or the writes restores the source before going on
  // to the caller.
  m_pclSource->vxSaveCurrentRecordAndPosition();
  try {
    TabGroupes tabGroupes;
    tabGroupes.reserve(1);
    for (u32 i = 0; i < nGetNumItemData(); ++i) xQuery_xFillModifiedItemData(&tabGroupes, pclGetNItemData(i));
    // Writing starts only after every column is grouped, so an error while grouping comes before
    // the first write.
    for (const auto& pst : tabGroupes) _xQuery_HModifySource(*pst, nOptions);
  } catch (...) {
    __RestaureSource();
    throw;
  }
}

// ---- The flat transfer record.

namespace {

// Whether a buffer shorter than the transfer size is refused: unless the
// access's status 18 allows it.
bool QAE_bStrict(const CDataAccessParameters* pclP) {
  // Only bit 0 of the status counts: a value of 1 accepts a short buffer, 0 or 2 refuses it.
  // Without parameters the check is strict.
  return pclP == nullptr || (pclP->nGetStatus(L"*", CStatusTable::STATUS_REGLAGE) & 1) == 0;
}

}  // namespace

// Copies the current records into the caller's buffer, column by column, each at the offset
// nGetColumnOffset gives. Text is widened from one byte to one wchar_t per character, memos are
// reduced to their reference, and other types are copied as raw bytes.
void CQueryAccess::xUpdateRecordFromVJQB(void* pBuffer, u32 nLongueur) {
  const u32 nTransfert = nGetTransferSize();
  if (nLongueur < nTransfert && QAE_bStrict(pclGetParameters()))
    xThrowError(kQAE_SOURCE, 3, kQAE_TAMPON_COURT, nLongueur, nTransfert);
  // Never past the buffer, even when a short one is allowed.
  const u32 nBorne = std::min(nLongueur, nTransfert);
  auto* pby = static_cast<u8*>(pBuffer);
  u32 nSomme = 0;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclColonne = pclGetNItemData(i);
    const CItem* pclItem = pclColonne->pclGetItem();
    if (pclItem == nullptr || pclItem->bComposedKey()) continue;
    const u32 nTaille = QAE_nTaille(pclItem);
    const u32 nOffset = nGetColumnOffset(i);
    // The first column that doesn't fit whole ends the transfer. With a limit of 100, a column of
    // 8 bytes at offset 96 would end at 104, so neither it nor those after it are touched. The
    // offset sum is made in 64 bits so that it can't wrap.
    if (nSomme + nTaille > nBorne || static_cast<u64>(nOffset) + nTaille > nBorne) return;
    nSomme += nTaille;
    u8* pbyCible = pby + nOffset;
    // Zeroing comes before the record test, so a column whose access has no current record reaches
    // the caller as zeros instead of leftover buffer content.
    std::memset(pbyCible, 0, nTaille);
    const CDataAccess* pclAcces = pclColonne->pclGetDataAccess();
    const CRecord* pclRecord = pclAcces != nullptr ? pclAcces->vpclGetCurrentRecord() : nullptr;
    if (pclRecord == nullptr) continue;
    const u8* pbySource = (*pclRecord)[pclItem->m_nOffset];
    if (pclItem->bMemo()) {
      // The memo's reference, 8 bytes when the item holds 8, else 4.
      u64 nRef = 0;
      std::memcpy(&nRef, pbySource, std::min<u32>(8, nTaille));
      // A reference of eight 0xFF bytes is handed over as 0.
      if (nRef == ~u64{0}) nRef = 0;
      std::memcpy(pbyCible, &nRef, nTaille >= 8 ? 8 : std::min<u32>(4, nTaille));
    } else if (pclItem->m_nType == CItem::TYPE_TEXTE) {
      // Each element's characters as wide characters, at most as many as
      // the element's bytes hold.
      const u32 nElement = pclItem->nGetItemSize();
      // Widening must stay inside the element's size: 20 bytes with a 2-byte wchar_t take at most
      // 10 characters, and longer text is cut there.
      const u32 nCar = nElement / sizeof(wchar_t);
      const int eEspaces = pclColonne->eGetSpace();
      for (u32 e = 0; e < pclItem->nGetDimension(); ++e) {
        const u8* p = pbySource + e * nElement;
        auto* pw = reinterpret_cast<wchar_t*>(pbyCible + e * nElement);
        u32 n = 0;
        while (n < nCar && n < nElement && p[n] != 0) {
          const wchar_t w = static_cast<wchar_t>(p[n]);
          // Characters go through memcpy because a column's offset need not be aligned for
          // wchar_t.
          std::memcpy(pw + n, &w, sizeof(w));
          ++n;
        }
        if (eEspaces == kQAE_ESPACES_COMPLETER) {
          // Blanks fill the element up to nCar, so a completed text has no terminating zero.
          for (; n < nCar; ++n) {
            const wchar_t w = L' ';
            std::memcpy(pw + n, &w, sizeof(w));
          }
        } else if (eEspaces == kQAE_ESPACES_COUPER) {
          // Walks back from the end and zeroes blanks until another character: "AB" followed by
          // two blanks goes from n = 4 to n = 2. Blanks inside the text stay.
          while (n > 0) {
            wchar_t w = 0;
            std::memcpy(&w, pw + n - 1, sizeof(w));
            if (w != L' ') break;
            std::memset(pw + n - 1, 0, sizeof(w));
            --n;
          }
        }
      }
    } else {
      std::memcpy(pbyCible, pbySource, nTaille);
    }
  }
}

// The reverse path, from the buffer into the current records. The caller's buffer isn't left
// untouched: in the two space modes its texts are completed or cut in place before being copied.
void CQueryAccess::xUpdateRecordToVJQB(void* pBuffer, u32 nLongueur) {
  const u32 nTransfert = nGetTransferSize();
  if (nLongueur < nTransfert && QAE_bStrict(pclGetParameters()))
    xThrowError(kQAE_SOURCE, 2, kQAE_TAMPON_COURT, nLongueur, nTransfert);
  const u32 nBorne = std::min(nLongueur, nTransfert);
  auto* pby = static_cast<u8*>(pBuffer);
  u32 nSomme = 0;
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclColonne = pclGetNItemData(i);
    const CItem* pclItem = pclColonne->pclGetItem();
    if (pclItem == nullptr) return;
    const u32 nTaille = QAE_nTaille(pclItem);
    const u32 nOffset = nGetColumnOffset(i);
    // Same limit as in xUpdateRecordFromVJQB: columns already copied keep their new values, and
    // the first that would pass the limit ends the loop.
    if (nSomme + nTaille > nBorne || static_cast<u64>(nOffset) + nTaille > nBorne) return;
    nSomme += nTaille;
    u8* pbySource = pby + nOffset;
    CDataAccess* pclAcces = pclColonne->pclGetDataAccess();
    CRecord* pclRecord = pclAcces != nullptr ? pclAcces->vpclGetCurrentRecord() : nullptr;
    // Composed keys and memos take nothing from the buffer.
    if (pclRecord == nullptr || pclItem->bComposedKey() || pclItem->bMemo()) continue;
    u8* pbyCible = (*pclRecord)[pclItem->m_nOffset];
    if (pclItem->m_nType == CItem::TYPE_TEXTE) {
      const u32 nElement = pclItem->nGetItemSize();
      const u32 nCar = nElement / sizeof(wchar_t);
      const int eEspaces = pclColonne->eGetSpace();
      for (u32 e = 0; e < pclItem->nGetDimension(); ++e) {
        auto* pw = reinterpret_cast<wchar_t*>(pbySource + e * nElement);
        // The buffer's text in place: completed or cut as the space mode
        // says, then its characters into the element.
        u32 n = 0;
        for (; n < nCar; ++n) {
          wchar_t w = 0;
          std::memcpy(&w, pw + n, sizeof(w));
          if (w == 0) break;
        }
        if (eEspaces == kQAE_ESPACES_COMPLETER) {
          for (u32 k = n; k < nCar; ++k) {
            const wchar_t w = L' ';
            std::memcpy(pw + k, &w, sizeof(w));
          }
        } else if (eEspaces == kQAE_ESPACES_COUPER) {
          while (n > 0) {
            wchar_t w = 0;
            std::memcpy(&w, pw + n - 1, sizeof(w));
            if (w != L' ') break;
            std::memset(pw + n - 1, 0, sizeof(w));
            --n;
          }
        }
        u8* p = pbyCible + e * nElement;
        // Cleared first, so a text shorter than the previous one leaves none of its old characters
        // behind.
        std::memset(p, 0, nElement);
        // The completing loop advances k and leaves n at the typed length, so the end must be
        // chosen again here. For a 20-byte element, a 2-byte wchar_t and the text "AB", n is 2 but
        // nFin is 10: two letters and eight blanks are stored, and the last ten bytes stay zero.
        const u32 nFin = eEspaces == kQAE_ESPACES_COMPLETER ? nCar : n;
        for (u32 k = 0; k < nFin && k < nElement; ++k) {
          wchar_t w = 0;
          std::memcpy(&w, pw + k, sizeof(w));
          // One byte per character is stored: U+00E9 becomes 0xE9, while U+20AC doesn't fit and
          // becomes a question mark.
          p[k] = static_cast<u32>(w) <= 0xFF ? static_cast<u8>(w) : static_cast<u8>('?');
        }
      }
    } else {
      std::memcpy(pbyCible, pbySource, nTaille);
    }
    // Reached only by columns whose bytes were just written; those skipped above keep their state
    // in the record. Both calls come after the copy, so the record already holds the new bytes.
    pclRecord->vItemValueDefined(pclItem, true, pclColonne->nGetItemMemoIndice());
    pclRecord->vxUndefineKeyValue(pclItem);
  }
}

}  // namespace vj

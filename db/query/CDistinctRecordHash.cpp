// The hash and the equality of the rows of a DISTINCT view.
#include "db/query/CDistinctRecordHash.h"

#include <cstring>
#include <memory>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordGeneric.h"
#include "db/query/CSnapShot.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableMemory.h"
#include "db/tables/CTableAccess.h"
#include "include/ILocale.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// An item with any of these key bits may need more than a byte comparison; an item with none of
// them compares as bytes whatever other bits it carries.
constexpr u16 kDISTINCT_CLES = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_UNIQUE | CItem::kCLE_PRIMAIRE;
constexpr u16 kDISTINCT_OPTIONS = CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS | CItem::kCLE_IGNORE_PONCTUATION;
constexpr u16 kDISTINCT_BINAIRE = CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE;
// Serves both as the length above which a memo is sampled and as the divisor that sets the
// sampling step, so a long memo costs between 50 and 99 words read, however large it is.
constexpr u32 kDISTINCT_MEMO_ECHANTILLON = 200;

bool bDistinctCle(const CItem* pcl) { return (pcl->m_wCle & kDISTINCT_CLES) != 0; }
bool bDistinctAnsi(const CItem* pcl) { return pcl->m_nType == CItem::TYPE_TEXTE || pcl->m_nType == CItem::TYPE_MEMO_TEXTE; }
bool bDistinctMemo(const CItem* pcl) {
  return pcl->m_nType == CItem::TYPE_MEMO_TEXTE || pcl->m_nType == CItem::TYPE_MEMO_BINAIRE ||
         pcl->m_nType == CItem::TYPE_MEMO_UNICODE;
}

// The memo's content as the record holds it (a row read back from the
// view's file reads it there first); none: no bytes.
void DistinctMemo(const CItemData* pclItemData, CRecord* pclRecord, const u8** ppby, u32* pnTaille) {
  // A null address forces the size to 0 whatever length came with it, so callers can test the size
  // alone before touching the bytes.
  const void* p = nullptr;
  unsigned n = 0;
  pclItemData->xGetAddress(&p, &n, 0, pclRecord);
  *ppby = static_cast<const u8*>(p);
  *pnTaille = p != nullptr ? n : 0;
}

// Built byte by byte, so the address needs no alignment and the value doesn't depend on the
// machine's byte order: bytes 1, 2, 0, 0 give 513.
u32 nDistinctMot(const u8* pby) {
  return static_cast<u32>(pby[0]) | (static_cast<u32>(pby[1]) << 8) | (static_cast<u32>(pby[2]) << 16) |
         (static_cast<u32>(pby[3]) << 24);
}

// The Unicode text of the slot: its UTF-16 units up to the first zero.
int nDistinctUnites(const u8* pby, u32 nTaille) {
  // The size test comes first, so a slot filled to its end without a zero is not read past: with 5
  // bytes, n stops at 2 at the latest.
  int n = 0;
  while (static_cast<u32>(n + 1) * 2 <= nTaille && (pby[n * 2] != 0 || pby[n * 2 + 1] != 0)) ++n;
  return n;
}

}  // namespace

// The hash and the equality both branch on this answer. If they chose differently for an item,
// equal rows could fall under different hashes and never be compared.
bool CDistinctRecordHash::_bCanUseBinaryComp(const CItem* pclItem) {
  if (!bDistinctCle(pclItem)) return true;
  const bool bOptions = (pclItem->m_wCle & kDISTINCT_OPTIONS) != 0;
  if (bDistinctAnsi(pclItem)) return !bOptions;
  // A Unicode key without options still goes to the collator unless one of the binary sort bits is
  // set; an ANSI key needs only the absence of options.
  if (pclItem->bIsUnicode()) return (pclItem->m_wCle & kDISTINCT_BINAIRE) != 0 && !bOptions;
  return true;
}

u32 CDistinctRecordHash::__dwHash(const u8* pby, u32 nLongueur, const CItem* pclItem) {
  if (nLongueur == 0 || pby == nullptr) return 0;
  u32 h = 0;
  if (pclItem != nullptr && bDistinctMemo(pclItem) && nLongueur > kDISTINCT_MEMO_ECHANTILLON) {
    // For 1000 bytes the step is 20, so the words at 0, 20, ... 980 are summed. Memos that differ
    // only in skipped bytes share a hash and are told apart by __bEqual.
    const u32 nPas = (nLongueur / kDISTINCT_MEMO_ECHANTILLON) * 4;
    h = nDistinctMot(pby);
    for (u32 o = nPas; o < nLongueur - 4; o += nPas) h += nDistinctMot(pby + o);
    return h;
  }
  u32 o = 0;
  // The length test guards the unsigned subtraction, which would wrap below 4 bytes. With 6 bytes,
  // one word is added here, then bytes 4 and 5 singly.
  for (; nLongueur >= 4 && o <= nLongueur - 4; o += 4) h += nDistinctMot(pby + o);
  for (; o < nLongueur; ++o) h += pby[o];
  return h;
}

// The rule to keep is that rows __bEqual accepts must hash alike. The reverse isn't needed: an
// item that contributes 0 only brings more candidates to compare.
u32 CDistinctRecordHash::__dwHash(CRecord* pclRecord) {
  u32 h = 0;
  for (u32 i = 0; i < m_pclVue->nGetNumItemData(); ++i) {
    CItemData* pclItemData = m_pclVue->pclGetNItemData(i);
    CItem* pclItem = pclItemData != nullptr ? pclItemData->pclGetItem() : nullptr;
    // __bEqual skips the same items; one hashed here but not compared there would separate equal
    // rows.
    if (pclItem == nullptr || pclItem->bComposedKey()) continue;
    const u8* pby = (*pclRecord)[pclItem->m_nOffset];
    u32 nItem = 0;
    if (bDistinctMemo(pclItem)) {
      const u8* pbyMemo = nullptr;
      u32 nMemo = 0;
      DistinctMemo(pclItemData, pclRecord, &pbyMemo, &nMemo);
      if (_bCanUseBinaryComp(pclItem)) {
        nItem = __dwHash(pbyMemo, nMemo, pclItem);
      } else if (pclItem->m_nType == CItem::TYPE_MEMO_UNICODE && nMemo >= 2) {
        ILocale* pi = __piGetCollator(pclItemData, i);
        const int n = static_cast<int>(nMemo / 2);
        std::unique_ptr<unsigned short[]> tab(new unsigned short[static_cast<size_t>(n) + 1]);
        std::memcpy(tab.get(), pbyMemo, static_cast<size_t>(n) * 2);
        tab[n] = 0;
        nItem = pi != nullptr ? pi->dwHash(tab.get(), n) : 0;
      }
      // A text memo compared through the locale's options has no hash of
      // its own here: the equality decides.
    } else if (_bCanUseBinaryComp(pclItem)) {
      // Covers the whole slot, the same m_nTaille bytes that __bEqual passes to memcmp.
      nItem = __dwHash(pby, pclItem->m_nTaille, pclItem);
    } else if (pclItem->bIsUnicode()) {
      ILocale* pi = __piGetCollator(pclItemData, i);
      const int n = nDistinctUnites(pby, pclItem->m_nTaille);
      // Texts the collator finds equal hash equally; without one, the
      // item is left out of the hash (the equality still decides).
      std::unique_ptr<unsigned short[]> tab(new unsigned short[static_cast<size_t>(n) + 1]);
      // Units after the first zero are left out, so leftovers behind the text's end can't change
      // the hash.
      std::memcpy(tab.get(), pby, static_cast<size_t>(n) * 2);
      tab[n] = 0;
      nItem = pi != nullptr ? pi->dwHash(tab.get(), n) : 0;
    } else {
      // The sortable key, which folds what the options ignore.
      const u32 nCle = pclItem->nGetKeySize();
      // Zeroed at the start, so a byte the key calculation leaves unwritten doesn't bring random
      // heap content into the hash.
      std::unique_ptr<u8[]> tab(new u8[nCle]());
      u8* pbyCle = tab.get();
      CTableGeneric::xCalculateGenericKeyValue(m_pclVue, pclItem, &pbyCle, pclRecord, 0);
      nItem = __dwHash(pbyCle, nCle, pclItem);
    }
    // The multiplication makes an item's position count: values 1 then 2 give 35, 2 then 1 give
    // 67. Overflow simply wraps at 32 bits.
    h = h * 33 + nItem;
  }
  return h;
}

bool CDistinctRecordHash::__bEqual(CRecord* pclA, CRecord* pclB) {
  for (u32 i = 0; i < m_pclVue->nGetNumItemData(); ++i) {
    CItemData* pclItemData = m_pclVue->pclGetNItemData(i);
    const CItem* pclItem = pclItemData != nullptr ? pclItemData->pclGetItem() : nullptr;
    if (pclItem == nullptr || pclItem->bComposedKey()) continue;
    // Tested before any content, since a null item's bytes could match those of a defined value.
    if (pclA->vbItemValueDefined(pclItem) != pclB->vbItemValueDefined(pclItem)) return false;
    if (bDistinctMemo(pclItem)) {
      if (!__bMemosEqual(pclItemData, i, pclA, pclB)) return false;
      continue;
    }
    if (_bCanUseBinaryComp(pclItem)) {
      if (std::memcmp((*pclA)[pclItem->m_nOffset], (*pclB)[pclItem->m_nOffset], pclItem->m_nTaille) != 0) return false;
      continue;
    }
    if (CTableGeneric::xnCompareGenericKeyValue(m_pclVue, pclItem, pclA, pclB) != 0) return false;
  }
  return true;
}

bool CDistinctRecordHash::__bMemosEqual(CItemData* pclItemData, u32 nIndice, CRecord* pclA, CRecord* pclB) {
  const CItem* pclItem = pclItemData->pclGetItem();
  const u8* pbyA = nullptr;
  const u8* pbyB = nullptr;
  u32 nA = 0;
  u32 nB = 0;
  DistinctMemo(pclItemData, pclA, &pbyA, &nA);
  DistinctMemo(pclItemData, pclB, &pbyB, &nB);
  // The zero-length test keeps memcmp away from the null pointers of absent memos.
  if (_bCanUseBinaryComp(pclItem)) return nA == nB && (nA == 0 || std::memcmp(pbyA, pbyB, nA) == 0);
  const u16 w = pclItem->m_wCle;
  if (pclItem->m_nType == CItem::TYPE_MEMO_UNICODE) {
    // An empty memo equals only another empty one.
    if (nA < 2 || nB < 2) return nA < 2 && nB < 2;
    ILocale* pi = __piGetCollator(pclItemData, nIndice);
    // Without a collator the hash counted this item as 0, so falling back to bytes here stays
    // consistent with it.
    if (pi == nullptr) return nA == nB && std::memcmp(pbyA, pbyB, nA) == 0;
    // The copies give the units proper alignment wherever the memo lies. No terminator is added
    // because the lengths are passed; an odd last byte is dropped, so 5 bytes make 2 units.
    std::unique_ptr<unsigned short[]> tabA(new unsigned short[nA / 2]);
    std::unique_ptr<unsigned short[]> tabB(new unsigned short[nB / 2]);
    std::memcpy(tabA.get(), pbyA, nA / 2 * 2);
    std::memcpy(tabB.get(), pbyB, nB / 2 * 2);
    return pi->eCompareQBUTF16Len(tabA.get(), static_cast<int>(nA / 2), tabB.get(), static_cast<int>(nB / 2)) ==
           ILocale::RC_EGAL;
  }
  // A text memo: the locale's comparison with the item's options.
  unsigned int nFlags = 0;
  // The bits add up: ignoring case and punctuation gives 5. A result of 2 from the comparison is
  // taken as equal.
  if ((w & CItem::kCLE_IGNORE_CASSE) != 0) nFlags |= 1;
  if ((w & CItem::kCLE_IGNORE_ACCENTS) != 0) nFlags |= 2;
  if ((w & CItem::kCLE_IGNORE_PONCTUATION) != 0) nFlags |= 4;
  // Gives an empty memo a valid address to go with its length of 0.
  static const char kVIDE = 0;
  return __STR_CompareStringEx<char>(nFlags, nA != 0 ? reinterpret_cast<const char*>(pbyA) : &kVIDE,
                                     static_cast<long>(nA), nB != 0 ? reinterpret_cast<const char*>(pbyB) : &kVIDE,
                                     static_cast<long>(nB)) == 2;
}

CDistinctRecordHash::~CDistinctRecordHash() {
  delete m_pclTravail;
  // Only the clones made by __piGetCollator are in this list; slots never filled are null.
  for (ILocale* pi : m_tabCollators)
    if (pi != nullptr) pi->Release();
}

// The caller must not release the result: it is either the item's own collator or a clone this
// object keeps until its destruction.
ILocale* CDistinctRecordHash::__piGetCollator(CItemData* pclItemData, u32 nIndice) {
  const CItem* pclItem = pclItemData->pclGetItem();
  const u16 w = pclItem->m_wCle;
  // Ignoring case alone makes no clone; the item's own collator is used as it is.
  if ((w & (CItem::kCLE_IGNORE_ACCENTS | CItem::kCLE_IGNORE_PONCTUATION)) == 0) return pclItemData->xpiGetCollator();
  if (nIndice < m_tabCollators.size() && m_tabCollators[nIndice] != nullptr) return m_tabCollators[nIndice];
  ILocale* piItem = pclItemData->xpiGetCollator();
  if (piItem == nullptr) return nullptr;
  // The options are set on a clone so that the item's own collator keeps its parameters.
  ILocale* pi = piItem->piClone();
  if (pi == nullptr) return nullptr;
  pi->SetParamsComparaison((w & CItem::kCLE_IGNORE_CASSE) != 0, (w & CItem::kCLE_IGNORE_ACCENTS) != 0,
                           (w & CItem::kCLE_IGNORE_PONCTUATION) != 0);
  // Index 3 on an empty list makes 4 slots, the first three null until their items need a clone.
  if (nIndice >= m_tabCollators.size()) m_tabCollators.resize(static_cast<size_t>(nIndice) + 1, nullptr);
  m_tabCollators[nIndice] = pi;
  return pi;
}

// *pnHash is written even when no equal row is found, ready to be passed to xAdd; *pllNumero is
// written only when the result is true.
bool CDistinctRecordHash::bDuplicate(CRecord* pclRecord, u32* pnHash, i64* pllNumero) {
  const u32 h = __dwHash(pclRecord);
  if (pnHash != nullptr) *pnHash = h;
  auto* pclTable = dynamic_cast<CTableMemory*>(m_pclVue->pclGetTable());
  if (pclTable == nullptr) {
    // A data file: each candidate read into the work record.
    if (m_pclTravail == nullptr) ConvertRecordToRecNum();
    // Different rows may share a hash, so every row held under it is tried until one is equal.
    const auto [itDebut, itFin] = m_tabLignes.equal_range(h);
    for (auto it = itDebut; it != itFin; ++it) {
      m_pclTravail->xHLit(it->second, 0, 0, false);
      CRecord* pclLigne = m_pclTravail->vpclGetCurrentRecord();
      // A held number whose row can't be read or is no longer active is passed over, not removed
      // from the list.
      if (m_pclTravail->bGetHEnDehors() || pclLigne == nullptr || !pclLigne->bIsActive()) continue;
      if (__bEqual(pclRecord, pclLigne)) {
        if (pllNumero != nullptr) *pllNumero = it->second;
        return true;
      }
    }
    return false;
  }
  const auto [itDebut, itFin] = m_tabLignes.equal_range(h);
  for (auto it = itDebut; it != itFin; ++it) {
    CRecordGeneric* pclLigne = pclTable->pclGetRecord(it->second);
    // As for the data file, an inactive row doesn't make the new one a duplicate.
    if (pclLigne == nullptr || !pclLigne->bIsActive()) continue;
    if (__bEqual(pclRecord, pclLigne)) {
      if (pllNumero != nullptr) *pllNumero = it->second;
      return true;
    }
  }
  return false;
}

void CDistinctRecordHash::ConvertRecordToRecNum() {
  // Repeated calls keep the first access, and ClearAll empties the held rows without dropping it.
  if (m_pclTravail != nullptr || m_pclVue->pclGetTable() == nullptr) return;
  m_pclTravail = CTableAccess::pclCreateTableAccess(m_pclVue->pszGetName(), m_pclVue->pclGetTable(), nullptr,
                                                    m_pclVue->vpclGetContext(), 1, 0);
  m_pclTravail->xAddItemDatasToDataAccess(m_pclVue->pclGetTableDesc());
  m_pclTravail->SetAccess(IXStream::ACCESS_LECTURE);
}

// The number is read from the record now, so the record must already have its place in the table.
// Nothing is checked here: call bDuplicate first and pass on its hash, or the row will not be
// found again.
void CDistinctRecordHash::xAdd(const CRecord* pclRecord, u32 nHash) {
  m_tabLignes.emplace(nHash, pclRecord->vllGetRecnum());
}

}  // namespace vj

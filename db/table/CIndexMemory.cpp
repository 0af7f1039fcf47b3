// The sorted index of one item of a memory table: its comparisons, binary
// search, browse steps, upkeep and relative positions.
#include "db/table/CIndexMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CMemo.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordGeneric.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

namespace {

// A machine value of the item in a record (element 0).
template <class T>
T tIndexMemoireValeur(const CRecord* pcl, const CItem* pclItem) {
  T t{};
  std::memcpy(&t, (*pcl)[pclItem->m_nOffset], sizeof(T));
  return t;
}

// 0 for equal values, -1 when the first is smaller, +1 otherwise; a NaN on
// either side is +1 (never equal).
template <class T>
int nIndexMemoireCompare(T a, T b) {
  // The NaN test comes first because a NaN fails both == and <. It would end at +1 anyway, and the
  // test makes that rule explicit. The callers multiply the result by the index's sign, so in a
  // descending index a NaN gives -1. A search for a NaN value therefore finds no equal entry.
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(a) || std::isnan(b)) return 1;
  }
  if (a == b) return 0;
  return a < b ? -1 : 1;
}

template <class T>
int nIndexMemoirePODRecord(const CIndexMemory::__CInfoCompare& c, CRecord* a, CRecord* b) {
  return c.nSigne * nIndexMemoireCompare(tIndexMemoireValeur<T>(a, c.pclItem), tIndexMemoireValeur<T>(b, c.pclItem));
}

template <class T>
int nIndexMemoirePODValeur(const CIndexMemory::__CInfoCompare& c, CRecord* a, const u8* pby, u32 n) {
  T t{};
  // At most sizeof(T) bytes are read, and a shorter key leaves the remaining bytes of t at zero.
  // On a little-endian machine, the single byte 5 searched in an int item thus compares as 5.
  std::memcpy(&t, pby, std::min<std::size_t>(n, sizeof(T)));
  return c.nSigne * nIndexMemoireCompare(tIndexMemoireValeur<T>(a, c.pclItem), t);
}

// Reduces a comparison to -1, 0 or +1, so that multiplying it by the order's sign cannot overflow.
int nIndexMemoireSigne(int r) { return (r > 0) - (r < 0); }

// Two records' key bytes over the key size (null: the record gives none).
int nIndexMemoireCles(const CIndexMemory::__CInfoCompare& c, const u8* pa, const u8* pb) {
  // A missing key sorts before a present one in ascending order and after it in descending order;
  // two missing keys are equal. nIndexMemoireCleOctets gives a missing entry key the same place,
  // so searching by record and by key bytes agree.
  if (pa == nullptr || pb == nullptr) return c.nSigne * ((pa != nullptr) - (pb != nullptr));
  return c.nSigne * nIndexMemoireSigne(CTableGeneric::xnCompareGenericKeyValueWithoutConversion(c.pclItem, pa, pb,
                                                                                               c.nTailleCle));
}

// Key bytes of two records over the key size, or of a record against a key
// over the key's length.
int nIndexMemoireCleRecord(const CIndexMemory::__CInfoCompare& c, CRecord* a, CRecord* b) {
  // Each record keeps the key it computes: the first stays valid while
  // the second is computed.
  const u8* pa = a->vxpGetKeyValueEx(c.nCharset, c.pclAccess, c.pclItem);
  const u8* pb = b->vxpGetKeyValueEx(c.nCharset, c.pclAccess, c.pclItem);
  return nIndexMemoireCles(c, pa, pb);
}

// An entry's key bytes against a key, as nIndexMemoireCleValeur.
int nIndexMemoireCleOctets(const CIndexMemory::__CInfoCompare& c, const u8* pa, const u8* pby, u32 n) {
  if (pa == nullptr) return -c.nSigne;
  // A key shorter than the item's key size is compared as a prefix: "AB" with n = 2 equals an
  // entry starting with "ABC". xbSearch raises n to the whole key size when a prefix must not be
  // enough.
  const u32 nLongueur = std::min(n, c.nTailleCle);
  return c.nSigne *
         nIndexMemoireSigne(CTableGeneric::xnCompareGenericKeyValueWithoutConversion(c.pclItem, pa, pby, nLongueur));
}

int nIndexMemoireCleValeur(const CIndexMemory::__CInfoCompare& c, CRecord* a, const u8* pby, u32 n) {
  return nIndexMemoireCleOctets(c, a->vxpGetKeyValueEx(c.nCharset, c.pclAccess, c.pclItem), pby, n);
}

// The content of a record's memo (none: empty).
void IndexMemoireMemo(const CIndexMemory::__CInfoCompare& c, const CRecord* pcl, const u8** ppby, u32* pn) {
  *ppby = nullptr;
  *pn = 0;
  const CMemo* pclMemo = nullptr;
  // With the access's item data the memo is asked of that object; otherwise it is found by its
  // rank among the record's memos, nIndiceMemo, which Init must have set. A missing definition, or
  // one that is not a CMemo, leaves the outputs null and 0, so that record compares as an empty
  // memo.
  if (c.pclItemData != nullptr) {
    pclMemo = c.pclItemData->xpclGetRecordMemo(const_cast<CRecord*>(pcl), false);
  } else {
    const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(static_cast<u32>(c.nIndiceMemo));
    pclMemo = pst != nullptr ? dynamic_cast<const CMemo*>(pst->pclMemo) : nullptr;
  }
  if (pclMemo == nullptr) return;
  *ppby = pclMemo->xpbyGetBuf();
  *pn = pclMemo->xdwGetSize();
}

// Byte-wise over the shorter length; equal prefixes: the longer is greater.
int nIndexMemoireOctets(const u8* pa, u32 na, const u8* pb, u32 nb) {
  const u32 n = std::min(na, nb);
  // memcmp is skipped for a zero length because an empty memo may have a null buffer, which memcmp
  // does not accept. For "AB" against "ABC" the two common bytes are equal and the lengths decide:
  // -1.
  const int r = n != 0 ? std::memcmp(pa, pb, n) : 0;
  if (r != 0) return r < 0 ? -1 : 1;
  if (na == nb) return 0;
  return na < nb ? -1 : 1;
}

int nIndexMemoireMemoRecord(const CIndexMemory::__CInfoCompare& c, CRecord* a, CRecord* b) {
  const u8* pa = nullptr;
  const u8* pb = nullptr;
  u32 na = 0;
  u32 nb = 0;
  IndexMemoireMemo(c, a, &pa, &na);
  IndexMemoireMemo(c, b, &pb, &nb);
  return c.nSigne * nIndexMemoireOctets(pa, na, pb, nb);
}

int nIndexMemoireMemoValeur(const CIndexMemory::__CInfoCompare& c, CRecord* a, const u8* pby, u32 n) {
  const u8* pa = nullptr;
  u32 na = 0;
  IndexMemoireMemo(c, a, &pa, &na);
  return c.nSigne * nIndexMemoireOctets(pa, na, pby, n);
}

// Component by component: the first that differs, with its sign.
int nIndexMemoireComposeRecord(const CIndexMemory::__CInfoCompare& c, CRecord* a, CRecord* b) {
  for (std::size_t i = 0; i < c.tabComposantes.size(); ++i) {
    const CIndexMemory::__CInfoCompare& cs = c.tabComposantes[i];
    const int r = cs.pfnRecord(cs, a, b);
    // Two signs apply: the component's own and the whole index's. A component that differs by +1,
    // with sign -1, in a descending index gives -1 * -1 * 1 = +1. Later components are not looked
    // at.
    if (r != 0) return c.nSigne * c.tabSignes[i] * r;
  }
  return 0;
}

template <class T>
void IndexMemoirePOD(CIndexMemory::__CInfoCompare* p) {
  p->pfnRecord = &nIndexMemoirePODRecord<T>;
  // For a key item, only the comparison of two records reads machine values. Against a key it
  // stays on nIndexMemoireCleValeur, since xbSearch then supplies key bytes and not a machine
  // value.
  if (!p->bCle) p->pfnCle = &nIndexMemoirePODValeur<T>;
}

}  // namespace

// Chooses the two comparison functions for the item: entry against record (pfnRecord) and entry
// against key (pfnCle). The byte-key pair set first is the default, and the later branches replace
// one or both. Other methods test these pointers to know which kind of comparison applies, so a
// new branch must also fit __bRecordKey, __bSortOnKeysMadeOnce and __xnCompare. pclIt must not be
// null.
void CIndexMemory::__CInfoCompare::Init(CDataAccess* pclAcces, const CItem* pclIt, int eOrdre) {
  pclAccess = pclAcces;
  pclItem = pclIt;
  pclItemData = pclAcces != nullptr ? pclAcces->pclGetItemData(pclIt) : nullptr;
  nTailleCle = const_cast<CItem*>(pclIt)->nGetKeySize();
  nCharset = pclAcces != nullptr ? static_cast<int>(pclAcces->vxdwGetCharset()) : 0;
  nSigne = eOrdre == kORDRE_DESCENDANT ? -1 : 1;
  bCle = pclIt->bIsKey();
  nIndiceMemo = -1;
  pfnRecord = &nIndexMemoireCleRecord;
  pfnCle = &nIndexMemoireCleValeur;
  tabComposantes.clear();
  tabSignes.clear();
  if (pclIt->bComposedWithNotIndexedMemo()) {
    // Against a key such an item takes the generic key comparison.
    for (const CItem::STComposante& st : pclIt->m_tabComposantes) {
      // A component without an item is skipped before either list is filled, so tabComposantes and
      // tabSignes keep the same length and the same ranks. nIndexMemoireComposeRecord reads both
      // with one index.
      if (st.pclItem == nullptr) continue;
      __CInfoCompare clComposante;
      clComposante.Init(pclAcces, st.pclItem, kORDRE_COMPOSANTE);
      tabComposantes.push_back(std::move(clComposante));
      const bool bPropre = (st.pclItem->m_wCle & CItem::kCLE_DESCENDANT) != 0;
      const bool bDonne = (st.wFlags & CItem::kCLE_DESCENDANT) != 0;
      tabSignes.push_back(bPropre != bDonne ? -1 : 1);
    }
    // Replacing pfnRecord also keeps such items out of the key-byte shortcuts of insertion,
    // deletion and sorting, which require nIndexMemoireCleRecord.
    pfnRecord = &nIndexMemoireComposeRecord;
    return;
  }
  if (pclIt->bMemo() && (!pclIt->bIsKey() || pclIt->m_nTailleCle == 0)) {
    // A memo compared on its content: its entry among the description's
    // memo items.
    const CTableDesc* pclDesc = pclAcces != nullptr ? pclAcces->pclGetTableDesc() : nullptr;
    int n = 0;
    if (pclDesc != nullptr) {
      for (const CItem* pcl : pclDesc->tabGetItems()) {
        if (pcl == pclIt) break;
        if (pcl->bMemo()) ++n;
      }
    }
    // A value of 0 or more also tells xbSearch that the item is compared on its content, whose
    // length must not be forced to the key size.
    nIndiceMemo = n;
    bCle = false;
    pfnRecord = &nIndexMemoireMemoRecord;
    pfnCle = &nIndexMemoireMemoValeur;
    return;
  }
  switch (pclIt->m_nType) {
    case 2: IndexMemoirePOD<signed char>(this); break;
    case 3: IndexMemoirePOD<short>(this); break;
    case 4: IndexMemoirePOD<int>(this); break;
    case 5:
    case 16: IndexMemoirePOD<long long>(this); break;
    case 6: IndexMemoirePOD<float>(this); break;
    case 7: IndexMemoirePOD<double>(this); break;
    case 8:
    case 19: IndexMemoirePOD<unsigned char>(this); break;
    case 9: IndexMemoirePOD<unsigned short>(this); break;
    case 10: IndexMemoirePOD<unsigned int>(this); break;
    case 11: IndexMemoirePOD<unsigned long long>(this); break;
    default:
      // Date-times, texts, binaries, currencies, decimals, enumerations,
      // combinations, memo keys: their key bytes, whose order is theirs.
      bCle = true;
      break;
  }
}

// Whether the key is composed, and its rank, are copied now because the destructor needs both at a
// time when the item may no longer exist.
CIndexMemory::CIndexMemory(CTableMemory* pclTable, CItem* pclItem, int eOrdre)
    : CTTableau<long long>(10, 10),
      m_pclTable(pclTable),
      m_pclItem(pclItem),
      m_eOrdre(eOrdre),
      m_bCleComposee(pclItem != nullptr && pclItem->bComposedKey()),
      m_nIndiceCle(pclItem != nullptr ? pclItem->nGetKeyIndice() : -1) {}

CIndexMemory::~CIndexMemory() {
  // The records' kept keys of the item go with the index (the item may go
  // after it, or may be gone already: it is not read here).
  if (m_pclTable == nullptr || m_pclItem == nullptr || !m_bCleComposee) return;
  // The table and its records are read here, so an index on a composed key has to be destroyed
  // before its table. Record numbers start at 1, and numbers without a record are passed over. The
  // item pointer is handed on only to name the kept key.
  const i64 n = m_pclTable->llGetRecordCount();
  for (i64 i = 1; i <= n; ++i)
    if (CRecordGeneric* pcl = m_pclTable->pclGetRecord(i)) pcl->ForgetKeptKeyValue(m_pclItem, m_nIndiceCle);
}

// Estimated bytes for an index: the entries rounded up to a multiple of the growth step, 8 bytes
// each, plus a fixed 64. With 25 entries and a step of 10: 10 * (34 / 10) = 30 slots, so 30 * 8 +
// 64 = 304.
i64 CIndexMemory::nSizeOf(i64 nEntrees, i64 nPas) {
  if (nPas <= 0) nPas = 1;
  return nPas * ((nEntrees + nPas - 1) / nPas) * 8 + 64;
}

void CIndexMemory::SetOrder(int eOrdre) {
  if (eOrdre == m_eOrdre) return;
  const int n = nGetNbElement();
  // Reversing the entries gives the opposite order without any key comparison. Runs of equal
  // entries are reversed too: if 7 and 9 are equal, 3, 7, 9 becomes 9, 7, 3.
  for (int i = 0; i < n / 2; ++i) Swap(i, n - 1 - i);
  m_eOrdre = eOrdre;
}

// Reads the entries one by one, since they are sorted by value and not by record number. The cost
// grows with the index; xoFindRecord narrows the scan by value when the record is at hand.
i64 CIndexMemory::nRechercheRecNum(i64 llNumEnr) const {
  const int n = nGetNbElement();
  for (int i = 0; i < n; ++i)
    if (GetAt(i) == llNumEnr) return i;
  return -1;
}

// Tells whether a reader must wait for the complete fill before using the index. It need not once
// the fill is over, nor while a fill is in progress with no counting query attached; in that last
// case __xbFind and xllParse wait step by step.
bool CIndexMemory::__bFullWait(const CDataAccess* pclAccess) {
  if (CTableMemory::s_bFillOver(pclAccess)) return false;
  const u8 by = pclAccess->byGetFillState();
  return (by & CDataAccess::kREMPLISSAGE_EN_COURS) == 0 || pclAccess->pclGetQueryRecCount() != nullptr;
}

// Finds the run of entries equal to the record, then the one in it bearing the record's number.
// Without that number it returns the start of the run; without an equal entry, the first greater
// one, or -1. A position of 0 or more is thus no proof that the record is indexed: the caller must
// check the entry's number.
i64 CIndexMemory::xoFindRecord(CDataAccess* pclAccess, CRecord* pclRecord) {
  __CInfoCompare cmp;
  cmp.Init(pclAccess, m_pclItem, m_eOrdre);
  i64 o = -1;
  if (!__xbFind(cmp, &o, true, false, 0, pclRecord, nullptr, 0)) return o;
  for (i64 i = o; i < nGetNbElement() && __xnCompare(cmp, i, pclRecord, nullptr, 0) == 0; ++i)
    if (GetAt(static_cast<int>(i)) == pclRecord->m_llNumero) return i;
  return o;
}

bool CIndexMemory::xbSameValue(CDataAccess* pclAccess, CRecord* pclA, CRecord* pclB) const {
  __CInfoCompare cmp;
  cmp.Init(pclAccess, m_pclItem, m_eOrdre);
  return cmp.pfnRecord(cmp, pclA, pclB) == 0;
}

// Works whether or not the record is itself in the index. The search gives the first entry of the
// equal run: another number there answers at once, otherwise the next entry decides. For record 7,
// the run 7, 9 gives true and the run 7 alone gives false. It does not wait for a fill.
bool CIndexMemory::xbHasOtherEqual(CDataAccess* pclAccess, CRecord* pclRecord) {
  __CInfoCompare cmp;
  cmp.Init(pclAccess, m_pclItem, m_eOrdre);
  i64 o = -1;
  if (!__xbFind(cmp, &o, true, false, 0, pclRecord, nullptr, 0, false)) return false;
  if (GetAt(static_cast<int>(o)) != pclRecord->m_llNumero) return true;
  return o + 1 < nGetNbElement() && __xnCompare(cmp, o + 1, pclRecord, nullptr, 0) == 0;
}

int CIndexMemory::__xnCompare(const __CInfoCompare& cmp, i64 o, CRecord* pclValeur, const u8* pbyCle,
                              u32 nCle) const {
  CRecordGeneric* pcl = m_pclTable->pclGetRecord(GetAt(static_cast<int>(o)));
  // An entry whose record is missing counts as greater than the searched value, so the binary
  // search goes on to its left.
  if (pcl == nullptr) return 1;
  // A record given as the value takes precedence; pbyCle and nCle are then not read.
  if (pclValeur != nullptr) return cmp.pfnRecord(cmp, pcl, pclValeur);
  // The table's record keeps its composed key (computed once, not at
  // each search that meets it): the same bytes.
  if (cmp.pfnCle == &nIndexMemoireCleValeur)
    return nIndexMemoireCleOctets(cmp, pcl->xpGetKeptKeyValue(cmp.nCharset, cmp.pclAccess, cmp.pclItem), pbyCle, nCle);
  return cmp.pfnCle(cmp, pcl, pbyCle, nCle);
}

// On a match, *po is the first entry of the equal run if bAvant is set without bDernier, otherwise
// the last. Without a match it is the nearest entry after the value (bAvant) or before it, or -1.
// In 10, 20, 20, 30: 20 gives 1 or 2, 25 gives 3 or 2, and 40 with bAvant gives -1.
bool CIndexMemory::__xbFind(const __CInfoCompare& cmp, i64* po, bool bAvant, bool bDernier, u32 nRecherche,
                            CRecord* pclValeur, const u8* pbyCle, u32 nCle, bool bAttendre) {
  CDataAccess* pclAccess = cmp.pclAccess;
  // A fill that does not append in step with its readers is waited for
  // whole.
  if (bAttendre && __bFullWait(pclAccess)) (void)m_pclTable->_xbWaitForFill(pclAccess, nullptr, true);
  int nAttentes = 0;
  for (;;) {
    i64 lo = 0;
    // The bounds are taken again at each pass, because a wait for the fill may have added entries
    // anywhere in the order.
    i64 hi = static_cast<i64>(nGetNbElement()) - 1;
    i64 oTrouve = -1;
    while (lo <= hi) {
      const i64 mid = (lo + hi) / 2;
      int r = __xnCompare(cmp, mid, pclValeur, pbyCle, nCle);
      if (r == 0) {
        // These options turn equality into "smaller" or "greater", so the search passes the whole
        // run and ends as not found. For 20 in 10, 20, 20, 30, the first leaves lo at 3, just
        // after the run, and the second leaves hi at 0, just before it.
        if ((nRecherche & kRECHERCHE_APRES_EGAUX) != 0) {
          r = -1;
        } else if ((nRecherche & kRECHERCHE_AVANT_EGAUX) != 0) {
          r = 1;
        } else {
          oTrouve = mid;
          break;
        }
      }
      if (r > 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
    if (oTrouve != -1) {
      if (bAvant && !bDernier) {
        // The first of the equal run before the entry found.
        i64 a = lo;
        // When an equal entry was met, those below lo had compared smaller and those above hi
        // greater. The run therefore lies between lo and hi, and its ends are searched only there.
        i64 b = oTrouve;
        while (a < b) {
          const i64 m = (a + b) / 2;
          if (__xnCompare(cmp, m, pclValeur, pbyCle, nCle) == 0)
            b = m;
          else
            a = m + 1;
        }
        *po = a;
      } else {
        i64 a = oTrouve;
        i64 b = hi;
        while (a < b) {
          // The middle is rounded up because the equal case sets a = m. With a = 1 and b = 2,
          // rounding down would give 1 again and the loop would not end.
          const i64 m = (a + b + 1) / 2;
          if (__xnCompare(cmp, m, pclValeur, pbyCle, nCle) == 0)
            a = m;
          else
            b = m - 1;
        }
        *po = a;
      }
      return true;
    }
    // The value may still arrive with records being added: after a successful wait the whole
    // search is done again. "Not found" is returned only when no wait is asked for or the wait
    // gives nothing more.
    if (bAttendre && pclAccess != nullptr && m_pclTable->_xbWaitForFill(pclAccess, &nAttentes, true)) continue;
    if (bAvant)
      *po = lo < static_cast<i64>(nGetNbElement()) ? lo : -1;
    else
      *po = hi >= 0 ? hi : -1;
    return false;
  }
}

// Turns the value into key bytes if needed, searches it, and gives the record number and position
// reached, both -1 if there is none. The result tells whether that entry equals the value: false
// with a valid record number means a neighbouring entry was reached.
bool CIndexMemory::xbSearch(CDataAccess* pclAccess, i64* pllNumEnr, const CItem* pclItem, CLastItemKeyMemory* pclEtat,
                            const void* pValeur, u32 nTaille, bool bEntiere, bool bConvertir, int nVoisin, i64* po,
                            bool bAvant, u32 nForme, u32 nRecherche) {
  __CInfoCompare cmp;
  cmp.Init(pclAccess, pclItem, m_eOrdre);
  std::unique_ptr<u8[]> tabCle;
  const u8* pby = static_cast<const u8*>(pValeur);
  u32 n = nTaille;
  if (bConvertir && cmp.bCle && (!pclItem->bMemo() || pclItem->m_nTailleCle != 0)) {
    u8* p = nullptr;
    // The call allocates the key and updates n to its length. tabCle then owns it and must live as
    // long as pby, which points into it until the last comparison.
    CTableGeneric::xCalculateGenericKeyValue(pclItem, &p, pValeur, &n, pclItem->m_wCle, 0, cmp.nCharset, nForme);
    tabCle.reset(p);
    pby = p;
  }
  // A whole-value search compares the full key size, so a mere prefix no longer matches. A value
  // passed without conversion must then hold that many bytes when it is compared as key bytes.
  if (bEntiere && cmp.nIndiceMemo < 0) n = cmp.nTailleCle;
  // A text or binary value outside the browse's filter range on the side
  // of the search: the search starts from the range's bound.
  std::vector<u8> tabBorne;
  if (pclEtat != nullptr && !bEntiere &&
      (pclItem->m_nType == CItem::TYPE_TEXTE || pclItem->m_nType == CItem::TYPE_BINAIRE) &&
      pclEtat->bFirstValueOutFilter(pby, n, bAvant))
    tabBorne = bAvant ? pclEtat->tabGetStart() : pclEtat->tabGetEnd();
  // The browse state keeps what was searched, for its found test.
  if (pclEtat != nullptr) pclEtat->xInitParsing(pby, n, bEntiere);
  // The bound takes the place of the value only after xInitParsing has recorded the value really
  // asked for. In the opposite order, the browse state would test its records against the bound.
  if (!tabBorne.empty()) {
    pby = tabBorne.data();
    n = static_cast<u32>(tabBorne.size());
  }
  i64 o = -1;
  bool b = __xbFind(cmp, &o, bAvant, false, nRecherche, nullptr, pby, n);
  i64 llNumEnr = -1;
  // Moves one entry beyond the one found, then tests equality again, as the neighbour may hold
  // another value. In 10, 20, 20, 30, a search for 20 reaching position 1 goes to 2 and is still a
  // match; from 2 it goes to 3 and is not.
  if (o != -1 && nVoisin == 1) {
    ++o;
    if (o >= nGetNbElement()) {
      o = -1;
      b = false;
    } else {
      b = __xnCompare(cmp, o, nullptr, pby, n) == 0;
    }
  }
  // When no entry was reached, the browse state keeps its earlier position and record number.
  if (o != -1) {
    llNumEnr = GetAt(static_cast<int>(o));
    if (pclEtat != nullptr) {
      pclEtat->SetIndexMemoryPosition(o, true);
      pclEtat->SetIndexMemory(this);
      pclEtat->SetRecNum(llNumEnr);
    }
  }
  *pllNumEnr = llNumEnr;
  if (po != nullptr) *po = o;
  return b;
}

// Computes the position asked for from the state's saved one, and returns its record number or -1.
// The state is changed only on success, so a browse that meets either end stays where it was.
i64 CIndexMemory::xllParse(CDataAccess* pclAccess, CLastItemKeyMemory* pclEtat, int eDirection, i64 nPas,
                           bool bDistinct) {
  __CInfoCompare cmp;
  cmp.Init(pclAccess, m_pclItem, m_eOrdre);
  // The last entry is known only once the fill is complete, so that direction waits in full
  // whatever the kind of fill.
  if (eDirection == CTable::PARSE_DERNIER || __bFullWait(pclAccess))
    (void)m_pclTable->_xbWaitForFill(pclAccess, nullptr, true);
  const i64 oSauve = pclEtat != nullptr ? pclEtat->oGetIndexMemoryPosition() : -1;
  const bool bSurEntree = pclEtat != nullptr && pclEtat->bOnEntry();
  int nAttentes = 0;
  for (;;) {
    i64 o = -1;
    switch (eDirection) {
      case CTable::PARSE_PREMIER: o = 0; break;
      case CTable::PARSE_DERNIER: o = static_cast<i64>(nGetNbElement()) - 1; break;
      // After the current entry is deleted, its slot holds the entry that followed and the state
      // is no longer on an entry. One step forward from slot 3 must then give 3, not 4, hence the
      // -1. Going back needs no such correction: slot 2 is the previous entry in both cases.
      case CTable::PARSE_SUIVANT: o = bSurEntree ? oSauve + nPas : oSauve + nPas - 1; break;
      case CTable::PARSE_PRECEDENT: o = oSauve - nPas; break;
      case CTable::PARSE_COURANT: o = oSauve; break;
      default: return -1;
    }
    if (o < 0) return -1;
    if (o < nGetNbElement()) {
      i64 llNumEnr = GetAt(static_cast<int>(o));
      const bool bPas = eDirection == CTable::PARSE_SUIVANT || eDirection == CTable::PARSE_PRECEDENT;
      CRecord* pclCourant = pclAccess != nullptr ? pclAccess->vpclGetCurrentRecord() : nullptr;
      // The comparison uses the table's record of that number, not the access's current record,
      // whose content may differ from what was indexed.
      CRecordGeneric* pclStocke =
          bDistinct && bPas && pclCourant != nullptr ? m_pclTable->pclGetRecord(pclCourant->m_llNumero) : nullptr;
      if (pclStocke != nullptr) {
        CRecord* pclEntree = m_pclTable->pclGetRecord(llNumEnr);
        if (pclEntree != nullptr && cmp.pfnRecord(cmp, pclEntree, pclStocke) == 0) {
          // Past every entry equal to the current record.
          i64 oEgal = -1;
          (void)__xbFind(cmp, &oEgal, eDirection == CTable::PARSE_PRECEDENT, false, 0, pclStocke, nullptr, 0);
          // The search goes to the far end of the run in the direction of travel. If equal entries
          // fill positions 2 to 5, going forward from 2 gives oEgal = 5 and the browse lands on 6;
          // going back from 5 gives oEgal = 2 and lands on 1.
          o = eDirection == CTable::PARSE_SUIVANT ? oEgal + 1 : oEgal - 1;
          if (oEgal == -1 || o < 0 || o >= nGetNbElement()) return -1;
          llNumEnr = GetAt(static_cast<int>(o));
        }
      }
      if (pclEtat != nullptr) {
        pclEtat->SetIndexMemoryPosition(o, true);
        pclEtat->SetIndexMemory(this);
        pclEtat->SetRecNum(llNumEnr);
      }
      return llNumEnr;
    }
    // The position lies past the last entry: either the fill still adds some and the position is
    // computed again, or the end is reached.
    if (!m_pclTable->_xbWaitForFill(pclAccess, &nAttentes, true)) return -1;
  }
}

// Gives a copy of the record's key bytes when both comparisons of the item work on key bytes.
// False sends the caller back to comparing records, which handles machine values, memo contents
// and components.
bool CIndexMemory::__bRecordKey(const __CInfoCompare& cmp, CRecord* pclRecord, std::vector<u8>* ptab) const {
  if (cmp.pfnRecord != &nIndexMemoireCleRecord || cmp.pfnCle != &nIndexMemoireCleValeur || cmp.nTailleCle == 0)
    return false;
  // The table's own record keeps its key as an entry does (made once for
  // its insertion, its searches and its deletion); another record's is
  // computed.
  CRecordGeneric* pclStocke = m_pclTable != nullptr ? m_pclTable->pclGetRecord(pclRecord->m_llNumero) : nullptr;
  // The test is on the object and not on its number, since a separate record can bear the same
  // number with other content; the kept key would then be that of the stored values.
  const u8* pby = pclStocke == pclRecord ? pclStocke->xpGetKeptKeyValue(cmp.nCharset, cmp.pclAccess, cmp.pclItem)
                                         : pclRecord->vxpGetKeyValueEx(cmp.nCharset, cmp.pclAccess, cmp.pclItem);
  // A record without a key is left to the record comparison, which knows where to place a missing
  // key.
  if (pby == nullptr) return false;
  ptab->assign(pby, pby + cmp.nTailleCle);
  return true;
}

bool CIndexMemory::__xbFindRecord(const __CInfoCompare& cmp, i64* po, bool bAvant, bool bDernier, CRecord* pclRecord) {
  // A composed key is computed again at every request: the record's own
  // made once, not at each step of the search. Against a record's key
  // bytes, the comparison of an entry with a key over the whole key size
  // gives what the comparison of the two records gives.
  std::vector<u8> tabCle;
  if (__bRecordKey(cmp, pclRecord, &tabCle))
    return __xbFind(cmp, po, bAvant, bDernier, 0, nullptr, tabCle.data(), cmp.nTailleCle, false);
  return __xbFind(cmp, po, bAvant, bDernier, 0, pclRecord, nullptr, 0, false);
}

// A new entry goes after its equals, so duplicates stay in insertion order. In 10, 20, 20, 30: a
// second search for 20 ends at 2 and inserts at 3, 25 also goes in at 3, and 40 finds nothing
// greater and is appended at 4.
i64 CIndexMemory::xoInsert(CDataAccess* pclAccess, CRecord* pclRecord) {
  __CInfoCompare cmp;
  cmp.Init(pclAccess, m_pclItem, m_eOrdre);
  i64 o = -1;
  if (__xbFindRecord(cmp, &o, true, true, pclRecord))
    ++o;
  else if (o == -1)
    o = nGetNbElement();
  xInsere(pclRecord->m_llNumero, static_cast<int>(o));
  return o;
}

// Null when there is no access, no data for the item, or a browse state of another kind; callers
// then skip the position update.
CLastItemKeyMemory* CIndexMemory::__pclEtatAcces(CDataAccess* pclAccess) const {
  CItemData* pcl = pclAccess != nullptr ? pclAccess->pclGetItemData(m_pclItem) : nullptr;
  return pcl != nullptr ? dynamic_cast<CLastItemKeyMemory*>(pcl->pclGetLastItem()) : nullptr;
}

void CIndexMemory::xInsertRecord(CDataAccess* pclAccess, CRecord* pclRecord, u64 nOptions) {
  const i64 o = xoInsert(pclAccess, pclRecord);
  if (CLastItemKeyMemory* pclEtat = __pclEtatAcces(pclAccess))
    xUpdateSavedPositionAfterInsertion(pclEtat, o, static_cast<int>(nOptions & 0x40));
  CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  // The last argument tells an insertion (1) from a deletion (0, in xDeleteRecord).
  if (pclContexte != nullptr) pclContexte->pclGetTableManager()->UpdatePositionMemory(this, o, 1);
}

// The entry is looked up by the record's present value, so this must run before an indexed value
// is changed. Returns the position freed or, if the record was not indexed, the count of entries,
// which is not a valid position.
i64 CIndexMemory::xoDelete(CDataAccess* pclAccess, CRecord* pclRecord) {
  __CInfoCompare cmp;
  cmp.Init(pclAccess, m_pclItem, m_eOrdre);
  i64 o = -1;
  const int n = nGetNbElement();
  if (!__xbFindRecord(cmp, &o, true, false, pclRecord)) return n;
  // Equal values do not tell records apart: the number decides which entry is removed.
  for (; o < n; ++o) {
    if (GetAt(static_cast<int>(o)) == pclRecord->m_llNumero) {
      Supprime(static_cast<int>(o), 1);
      return o;
    }
  }
  return n;
}

void CIndexMemory::xDeleteRecord(CDataAccess* pclAccess, CRecord* pclRecord) {
  // The count is taken before the deletion. With 5 entries, deleting the last returns 4, which is
  // below 5; compared with the new count of 4 it would look like "not found", and the saved
  // positions would not be updated.
  const i64 n = nGetNbElement();
  const i64 o = xoDelete(pclAccess, pclRecord);
  if (o >= n) return;
  if (CLastItemKeyMemory* pclEtat = __pclEtatAcces(pclAccess)) xUpdateSavedPositionAfterDeletion(pclEtat, o);
  CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  if (pclContexte != nullptr) pclContexte->pclGetTableManager()->UpdatePositionMemory(this, o, 0);
}

// Fills the index in one go: the active records' numbers are appended, then sorted once. The index
// must be empty beforehand, as existing entries are neither removed nor looked for.
void CIndexMemory::xInsertTabRecord(CDataAccess* pclAccess, bool bOrdreEnregistrements) {
  const i64 nRecords = m_pclTable->llGetRecordCount();
  for (i64 i = 1; i <= nRecords; ++i) {
    const CRecord* pcl = m_pclTable->pclGetRecord(i);
    if (pcl != nullptr && pcl->bIsActive()) xAjoute(i);
  }
  __CInfoCompare cmp;
  cmp.Init(pclAccess, m_pclItem, m_eOrdre);
  // Taken after the last addition, because growing the array can move its storage.
  long long* p = pGetData();
  const int n = nGetNbElement();
  if (__bSortOnKeysMadeOnce(cmp, nRecords, bOrdreEnregistrements)) return;
  const auto Avant = [&](long long a, long long b) {
    return cmp.pfnRecord(cmp, m_pclTable->pclGetRecord(a), m_pclTable->pclGetRecord(b)) < 0;
  };
  // The numbers were appended in ascending order, so the stable sort leaves equal records in that
  // order, as successive insertions by xoInsert would. The other sort gives no guarantee for ties.
  if (bOrdreEnregistrements)
    std::stable_sort(p, p + n, Avant);
  else
    std::sort(p, p + n, Avant);
}

bool CIndexMemory::__bSortOnKeysMadeOnce(const __CInfoCompare& cmp, i64 nRecords, bool bStable) {
  // A composed key (or a key item outside the description's key indexes)
  // is computed again at every request: each comparison of the sort made
  // both records' keys. Each key is made once here, in a passing room
  // taken against the memory tables' limit (refused: the sort as before),
  // and the sort compares the bytes kept: the same comparisons, hence the
  // same order, ties included.
  const int n = nGetNbElement();
  if (cmp.pfnRecord != &nIndexMemoireCleRecord || n < 2 || cmp.nTailleCle == 0) return false;
  // One key per entry, plus one pointer per possible record number, including the unused number 0.
  // For 1000 entries of 10 bytes among 1200 records, with 8-byte pointers: 10000 + 1201 * 8 =
  // 19608 bytes.
  const u64 nPlace = static_cast<u64>(n) * cmp.nTailleCle + static_cast<u64>(nRecords + 1) * sizeof(const u8*);
  if (!m_pclTable->_bPrendPlacePassagere(nPlace)) return false;
  try {
    // Sized once and not resized afterwards: tabCles keeps pointers into it, which a reallocation
    // would invalidate.
    std::vector<u8> tabOctets(static_cast<std::size_t>(n) * cmp.nTailleCle);
    // The key of each record number (null: none, as the record gives it).
    std::vector<const u8*> tabCles(static_cast<std::size_t>(nRecords + 1), nullptr);
    long long* p = pGetData();
    // The copies are laid out by position before sorting, but reached by record number, because
    // the sort moves the numbers and not the keys.
    for (int i = 0; i < n; ++i) {
      CRecordGeneric* pcl = m_pclTable->pclGetRecord(p[i]);
      const u8* pby = pcl->xpGetKeptKeyValue(cmp.nCharset, cmp.pclAccess, cmp.pclItem);
      if (pby == nullptr) continue;
      u8* pbyCopie = tabOctets.data() + static_cast<std::size_t>(i) * cmp.nTailleCle;
      std::memcpy(pbyCopie, pby, cmp.nTailleCle);
      tabCles[static_cast<std::size_t>(p[i])] = pbyCopie;
    }
    const auto Avant = [&](long long a, long long b) {
      return nIndexMemoireCles(cmp, tabCles[static_cast<std::size_t>(a)], tabCles[static_cast<std::size_t>(b)]) < 0;
    };
    if (bStable)
      std::stable_sort(p, p + n, Avant);
    else
      std::sort(p, p + n, Avant);
  } catch (...) {
    // The room taken is given back on failure as well, such as a refused allocation or an error
    // while making a key; otherwise it would stay counted against the limit.
    m_pclTable->_RendPlacePassagere(nPlace);
    throw;
  }
  m_pclTable->_RendPlacePassagere(nPlace);
  return true;
}

int CIndexMemory::xnGetPosition(const CLastItemKeyMemory* pclEtat, int /*ePrecision*/) const {
  const i64 n = nGetNbElement();
  if (n == 0) return -1;
  const i64 o = pclEtat != nullptr ? pclEtat->oGetIndexMemoryPosition() : 0;
  // Rank in thousandths, where the last entry gives 1000: four entries give 250, 500, 750 and
  // 1000. A saved position of -1 gives 0, and an empty index gives -1.
  return static_cast<int>((o * 1000 + n + 999) / n);
}

i64 CIndexMemory::xSetPosition(i64* pllNumEnr, CLastItemKeyMemory* pclEtat, int nPourMille, int /*ePrecision*/) {
  const i64 n = nGetNbElement();
  if (n == 0) {
    // On an empty index the position is kept but marked as not being on an entry.
    if (pclEtat != nullptr) pclEtat->SetIndexMemoryPosition(pclEtat->oGetIndexMemoryPosition(), false);
    *pllNumEnr = -1;
    return -1;
  }
  // Inverse of xnGetPosition: with four entries, 500 gives 4 * 499 / 1000 = 1, the second entry.
  // Beyond 1000 entries several share one value, so the way back may reach a nearby entry. The
  // clamp brings values below 1 or above 1000 to the first or last entry.
  i64 o = n * (static_cast<i64>(nPourMille) - 1) / 1000;
  o = std::clamp<i64>(o, 0, n - 1);
  const i64 llNumEnr = GetAt(static_cast<int>(o));
  if (pclEtat != nullptr) {
    pclEtat->SetIndexMemoryPosition(o, true);
    pclEtat->SetIndexMemory(this);
    pclEtat->SetRecNum(llNumEnr);
  }
  *pllNumEnr = llNumEnr;
  return llNumEnr;
}

// Keeps a browse on the same record when an entry is inserted at o. Option 0x40 moves it to the
// new entry instead. A negative saved position means the browse has none, and it is left alone.
void CIndexMemory::xUpdateSavedPositionAfterInsertion(CLastItemKeyMemory* pclEtat, i64 o, int nOptions) {
  if (pclEtat == nullptr) return;
  if ((nOptions & 0x40) != 0) {
    pclEtat->SetIndexMemoryPosition(o, true);
    return;
  }
  const i64 oSauve = pclEtat->oGetIndexMemoryPosition();
  if (oSauve < 0) return;
  // An insertion before the saved slot shifts it: 4 becomes 5 after an insertion at 2. At the very
  // slot, a browse on an entry follows that entry to the next slot; one whose entry had been
  // deleted stays and is now on the new entry.
  if (oSauve > o)
    pclEtat->SetIndexMemoryPosition(oSauve + 1, pclEtat->bOnEntry());
  else if (oSauve == o)
    pclEtat->SetIndexMemoryPosition(pclEtat->bOnEntry() ? oSauve + 1 : oSauve, true);
}

void CIndexMemory::xUpdateSavedPositionAfterDeletion(CLastItemKeyMemory* pclEtat, i64 o) {
  if (pclEtat == nullptr) return;
  const i64 oSauve = pclEtat->oGetIndexMemoryPosition();
  if (oSauve < 0) return;
  // A deletion before the saved slot shifts it back by one. Deleting the current entry keeps the
  // slot but marks it as off an entry, which xllParse relies on so that the next step does not
  // skip the follower.
  if (oSauve > o)
    pclEtat->SetIndexMemoryPosition(oSauve - 1, pclEtat->bOnEntry());
  else if (oSauve == o)
    pclEtat->SetIndexMemoryPosition(oSauve, false);
}

}  // namespace vj

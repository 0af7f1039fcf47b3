/*
 * Stores entries in one slot array, where a slot is linked either into the chain of its bucket or
 * into a list of free slots. Links and heads hold the slot number plus one, so 0 can mean none.
 * Insertion takes the first free slot and grows the arrays when there is none; removal gives the
 * slot back and may shrink them. Either resize ends by rebuilding the chains, which hashes the
 * stored keys again, so keys must stay valid while stored.
 */
#include "util/containers/CHashTableBounce.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <new>

#include "util/containers/HashFunctions.h"
#include "util/platform/WinString.h"
#include "util/platform/XMalloc.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {
void Verifie(bool b) {
  if (!b) throw std::bad_alloc();
}
}  // namespace

CHashTableBounce::CHashTableBounce(unsigned int nCount) {
  if (nCount != 0) __xInit(nCount, false);
}

CHashTableBounce::~CHashTableBounce() { __LibereTableaux(); }

void CHashTableBounce::__LibereTableaux() {
  XMALLOC_Del_(m_pElements);
  XMALLOC_Del_(m_pBuckets);
  m_pElements = nullptr;
  m_pBuckets = nullptr;
  m_nSlots = 0;
  m_nBuckets = 0;
  m_nTeteLibre = 0;
}

// Sizes, free list and index are set only once both arrays exist, so a refused allocation leaves
// the table empty and without storage. The callbacks and the parse count are not reset.
void CHashTableBounce::__Init(unsigned int nCount, bool bReset) {
  if (bReset || m_pElements != nullptr || m_pBuckets != nullptr) {
    __LibereTableaux();
    m_nCount = 0;
    m_nIndex = 0;
  }
  if (nCount == 0) return;
  const int idx = nIndexPour(m_nIndex, nCount);
  if (idx < 0) return;
  const u32 nSlots = CHashSizes::nSlots(idx);
  _stELEMENT* pElements = static_cast<_stELEMENT*>(XMALLOC_pNew_(static_cast<unsigned long>(nSlots) * sizeof(_stELEMENT)));
  u32* pBuckets = pElements != nullptr ? pNouveauxBuckets(idx) : nullptr;
  if (pBuckets == nullptr) {
    XMALLOC_Del_(pElements);
    return;
  }
  m_pElements = pElements;
  m_pBuckets = pBuckets;
  __ChaineLibres(0, nSlots);
  m_nSlots = nSlots;
  m_nTeteLibre = 1;
  m_nBuckets = CHashSizes::nBuckets(idx);
  m_nIndex = idx;
}

void CHashTableBounce::__xInit(unsigned int nCount, signed char bReset) {
  __Init(nCount, bReset != 0);
  Verifie(nCount == 0 || m_pElements != nullptr);
}

void CHashTableBounce::SetCmp(PFCMP pfCmp) { m_pfCmp = pfCmp; }
void CHashTableBounce::SetHashVal(PFHASH pfHash) { m_pfHash = pfHash; }
CHashTableBounce::PFCMP CHashTableBounce::pfGetCmp() const { return m_pfCmp; }
CHashTableBounce::PFHASH CHashTableBounce::pfGetHashVal() const { return m_pfHash; }
unsigned int CHashTableBounce::dwGetNumElement() const { return m_nCount; }

// Marks the slots from "from" up to, but not including, "to" as free and chains them in order. For
// 0 and 26, slot 0 holds 2, meaning slot 1, and slot 25 holds 0, the end.
void CHashTableBounce::__ChaineLibres(u32 from, u32 to) {
  for (u32 j = from; j < to; ++j) {
    m_pElements[j].nPrecedent = kLibre;
    m_pElements[j].nSuivant = j + 1 < to ? j + 2 : 0;
  }
}

// Puts slot i at the head of the chain. The former head must learn its new predecessor, or its
// later removal would treat it as the first and overwrite the bucket.
void CHashTableBounce::__Lie(u32 i, u32 nBucket) {
  _stELEMENT& e = m_pElements[i];
  e.nPrecedent = 0;
  e.nSuivant = m_pBuckets[nBucket];
  if (e.nSuivant != 0) m_pElements[e.nSuivant - 1].nPrecedent = i + 1;
  m_pBuckets[nBucket] = i + 1;
}

// Gives the slot number plus one, or 0 when no key matches. The test on the count also keeps a
// table without buckets from a modulo by zero; *pnBucket is then not written, so callers check the
// result first.
u32 CHashTableBounce::__nTrouve(void const* pKey, u32* pnBucket) const {
  if (m_nCount == 0) return 0;
  const u32 b = m_pfHash(pKey) % m_nBuckets;
  if (pnBucket != nullptr) *pnBucket = b;
  u32 n = m_pBuckets[b];
  while (n != 0 && m_pfCmp(pKey, m_pElements[n - 1].pKey) != 0) n = m_pElements[n - 1].nSuivant;
  return n;
}

bool CHashTableBounce::bAddElement(void* pKey, void* pValue) {
  // An empty free list means a full table or one without storage. Growing comes before the modulo
  // because it changes the bucket count and the free head.
  if (m_nTeteLibre == 0 && !__bGrow()) return false;
  const u32 nBucket = m_pfHash(pKey) % m_nBuckets;
  const u32 i = m_nTeteLibre - 1;
  _stELEMENT& e = m_pElements[i];
  m_nTeteLibre = e.nSuivant;
  e.pKey = pKey;
  e.pValue = pValue;
  __Lie(i, nBucket);
  ++m_nCount;
  return true;
}

void CHashTableBounce::xAddElement(void* pKey, void* pValue) { Verifie(bAddElement(pKey, pValue)); }

// nBucket matters only when the entry heads its chain. The slot goes to the front of the free
// list, so the next insertion reuses it.
void CHashTableBounce::__DeleteFromHash(_stELEMENT* e, unsigned int nBucket, unsigned int nSlot) {
  if (e->nSuivant != 0) m_pElements[e->nSuivant - 1].nPrecedent = e->nPrecedent;
  if (e->nPrecedent != 0) {
    m_pElements[e->nPrecedent - 1].nSuivant = e->nSuivant;
  } else {
    m_pBuckets[nBucket] = e->nSuivant;
  }
  e->nPrecedent = kLibre;
  e->nSuivant = m_nTeteLibre;
  m_nTeteLibre = nSlot + 1;
  --m_nCount;
}

CHashTableBounce::ESuppression CHashTableBounce::__eSupprime(void const* pKey, void** ppValue, void** ppKey) {
  u32 nBucket = 0;
  const u32 n = __nTrouve(pKey, &nBucket);
  if (n == 0) return ABSENT;
  _stELEMENT* e = &m_pElements[n - 1];
  if (ppValue != nullptr) *ppValue = e->pValue;
  if (ppKey != nullptr) *ppKey = e->pKey;
  __DeleteFromHash(e, nBucket, n - 1);
  // Shrinking moves entries into lower slots, which a running parse may already have passed, so
  // that it would miss them.
  if (m_nParse == 0 && bDoitReduire(m_nIndex, m_nCount) && !__bReduce()) return SUPPRIME_SANS_REDUCTION;
  return SUPPRIME;
}

bool CHashTableBounce::bDeleteElement(void const* pKey, void** ppValue, void** ppKey) {
  return __eSupprime(pKey, ppValue, ppKey) == SUPPRIME;
}

bool CHashTableBounce::bDeleteElementOf(void const* pKey, void const* pValue) {
  u32 nBucket = 0;
  const u32 n = __nTrouve(pKey, &nBucket);
  if (n == 0 || m_pElements[n - 1].pValue != pValue) return false;
  __DeleteFromHash(&m_pElements[n - 1], nBucket, n - 1);
  if (m_nParse == 0 && bDoitReduire(m_nIndex, m_nCount)) (void)__bReduce();
  return true;
}

bool CHashTableBounce::xbDeleteElement(void const* pKey, void** ppValue, void** ppKey) {
  const ESuppression e = __eSupprime(pKey, ppValue, ppKey);
  Verifie(e != SUPPRIME_SANS_REDUCTION);
  return e != ABSENT;
}

bool CHashTableBounce::bGetElement(void const* pKey, void** ppValue, void** ppKey) const {
  const u32 n = __nTrouve(pKey);
  if (n == 0) return false;
  if (ppValue != nullptr) *ppValue = m_pElements[n - 1].pValue;
  if (ppKey != nullptr) *ppKey = m_pElements[n - 1].pKey;
  return true;
}

// The address points into the slot array, so it holds only until the entry is removed, the array
// is resized or the table is rebuilt.
void** CHashTableBounce::pGetElement(void const* pKey) const {
  const u32 n = __nTrouve(pKey);
  return n == 0 ? nullptr : &m_pElements[n - 1].pValue;
}

// The cursor is the next slot to look at, which is also the 1-based number of the entry just
// given, as bParseSetElement and bParseSetKey expect. Growth keeps slot positions, so the cursor
// survives an insertion, though an entry put in a slot already passed is not visited.
bool CHashTableBounce::bParseTable(unsigned int* pnPos, signed char bDelete, void** ppValue, void** ppKey) {
  if (*pnPos == 0) ++m_nParse;
  u32 i = *pnPos;
  while (i < m_nSlots && m_pElements[i].nPrecedent == kLibre) ++i;
  if (i >= m_nSlots) {
    StopParsing();
    return false;
  }
  _stELEMENT* e = &m_pElements[i];
  if (ppValue != nullptr) *ppValue = e->pValue;
  if (ppKey != nullptr) *ppKey = e->pKey;
  *pnPos = i + 1;
  if (bDelete) __DeleteFromHash(e, m_pfHash(e->pKey) % m_nBuckets, i);
  return true;
}

void CHashTableBounce::StopParsing() {
  if (m_nParse > 0) --m_nParse;
}

bool CHashTableBounce::bParseSetElement(unsigned int nPos, void* pValue, void** ppOldValue) {
  if (nPos == 0 || nPos > m_nSlots || m_pElements[nPos - 1].nPrecedent == kLibre) return false;
  if (ppOldValue != nullptr) *ppOldValue = m_pElements[nPos - 1].pValue;
  m_pElements[nPos - 1].pValue = pValue;
  return true;
}

bool CHashTableBounce::bParseSetKey(unsigned int nPos, void* pKey, void** ppOldKey) {
  if (nPos == 0 || nPos > m_nSlots || m_pElements[nPos - 1].nPrecedent == kLibre) return false;
  if (ppOldKey != nullptr) *ppOldKey = m_pElements[nPos - 1].pKey;
  m_pElements[nPos - 1].pKey = pKey;
  return true;
}

void CHashTableBounce::DeleteAll(unsigned int nCount) {
  if (m_nCount == 0) return;
  __Init(nCount == 0 ? 7 : nCount, true);
}

void CHashTableBounce::xDeleteAll(unsigned int nCount) {
  // Noted first because DeleteAll clears the count; a table that was already empty may have no
  // storage without this being a failure.
  const bool bPlein = m_nCount != 0;
  DeleteAll(nCount);
  Verifie(!bPlein || m_pElements != nullptr);
}

// Expects the slot array and m_nSlots in their final state. The bucket count must be set before
// __RehashElement uses it for its modulos.
void CHashTableBounce::__RemplaceBuckets(u32* pBuckets, int idx) {
  XMALLOC_Del_(m_pBuckets);
  m_pBuckets = pBuckets;
  m_nBuckets = CHashSizes::nBuckets(idx);
  m_nIndex = idx;
  __RehashElement();
}

bool CHashTableBounce::__bGrow() {
  if (m_nIndex >= kIndexMax) return false;
  const int idx = m_nIndex + 1;
  const u32 nSlots = CHashSizes::nSlots(idx);
  // The new buckets first: a refusal of either array then changes nothing.
  u32* pBuckets = pNouveauxBuckets(idx);
  if (pBuckets == nullptr) return false;
  void* p = XMALLOC_pResize_(m_pElements, static_cast<unsigned long>(nSlots) * sizeof(_stELEMENT));
  if (p == nullptr) {
    XMALLOC_Del_(pBuckets);
    return false;
  }
  m_pElements = static_cast<_stELEMENT*>(p);
  // Needs the old m_nSlots, which is the first new slot. bAddElement comes here with no free slot
  // left, so the new ones form the whole free list.
  __ChaineLibres(m_nSlots, nSlots);
  m_nTeteLibre = m_nSlots + 1;
  m_nSlots = nSlots;
  __RemplaceBuckets(pBuckets, idx);
  return true;
}

void CHashTableBounce::__xGrow() { Verifie(__bGrow()); }

bool CHashTableBounce::__bReduce() {
  const int idx = nIndexReduit(m_nIndex, m_nCount);
  const u32 nSlots = CHashSizes::nSlots(idx);
  u32* pBuckets = pNouveauxBuckets(idx);
  if (pBuckets == nullptr) return false;
  __Compact(nSlots);
  // Should the smaller block be refused, the old one serves: it holds the
  // compacted slots at its start.
  void* p = XMALLOC_pResize_(m_pElements, static_cast<unsigned long>(nSlots) * sizeof(_stELEMENT));
  if (p != nullptr) m_pElements = static_cast<_stELEMENT*>(p);
  m_nSlots = nSlots;
  __RemplaceBuckets(pBuckets, idx);
  return true;
}

void CHashTableBounce::__xReduce() { Verifie(__bReduce()); }

// Moves each entry at or above nSlots into the lowest free slot, which needs a count of at most
// nSlots. With 6 slots cut to 3 and entries in slots 0 and 5, slot 5 moves to slot 1, its
// neighbours now hold 2, and slot 2 is the free list, head 3. Bucket heads are not updated, so
// __RehashElement has to follow.
void CHashTableBounce::__Compact(unsigned int nSlots) {
  u32 j = 0;
  for (u32 i = m_nSlots; i-- > nSlots;) {
    if (m_pElements[i].nPrecedent == kLibre) continue;
    while (m_pElements[j].nPrecedent != kLibre) ++j;
    m_pElements[j] = m_pElements[i];
    const _stELEMENT& e = m_pElements[j];
    if (e.nPrecedent != 0) m_pElements[e.nPrecedent - 1].nSuivant = j + 1;
    if (e.nSuivant != 0) m_pElements[e.nSuivant - 1].nPrecedent = j + 1;
    m_pElements[i].nPrecedent = kLibre;
    m_pElements[i].nSuivant = 0;
    ++j;
  }
  u32 nPrecedentLibre = 0;
  // Slots below j are all taken, so the search for free ones starts there. The list is rebuilt
  // because old free links could lead past nSlots.
  for (u32 k = j; k < nSlots; ++k) {
    if (m_pElements[k].nPrecedent != kLibre) continue;
    m_pElements[k].nSuivant = nPrecedentLibre;
    nPrecedentLibre = k + 1;
  }
  m_nTeteLibre = nPrecedentLibre;
}

// Links slots in rising order, each at the front of its chain, so among equal keys the one in the
// highest slot is found first afterwards. The scan stops once m_nCount entries are seen.
void CHashTableBounce::__RehashElement() {
  std::memset(m_pBuckets, 0, static_cast<unsigned long>(m_nBuckets) * sizeof(u32));
  u32 nVus = 0;
  for (u32 i = 0; i < m_nSlots && nVus < m_nCount; ++i) {
    if (m_pElements[i].nPrecedent == kLibre) continue;
    ++nVus;
    __Lie(i, m_pfHash(m_pElements[i].pKey) % m_nBuckets);
  }
}

// ---- key kinds

unsigned int CHashTableBounce::dwStringHashVal(void const* pKey) { return dwHashValT(static_cast<const wchar_t*>(pKey)); }

int CHashTableBounce::nStringCompare(void const* p1, void const* p2) {
  return std::wcscmp(static_cast<const wchar_t*>(p1), static_cast<const wchar_t*>(p2));
}

unsigned int CHashTableBounce::dwStringIHashVal(void const* pKey) { return dwHashValTi(static_cast<const wchar_t*>(pKey)); }

int CHashTableBounce::nStringICompare(void const* p1, void const* p2) {
  return wcscasecmp(static_cast<const wchar_t*>(p1), static_cast<const wchar_t*>(p2));
}

// Names that nStringLogiqueCompare calls equal must hash alike, or a lookup would search the wrong
// chain.
unsigned int CHashTableBounce::dwStringLogiqueHashVal(void const* pKey) {
  return dwHashTexteMappe(static_cast<const wchar_t*>(pKey), 3);
}

int CHashTableBounce::nStringLogiqueCompare(void const* p1, void const* p2) {
  return STR_nCompareW(static_cast<const wchar_t*>(p1), static_cast<const wchar_t*>(p2), STRCMP_STANDARD);
}

unsigned int CHashTableBounce::dwPtrHashVal(void const* pKey) {
  return dwHashPlie64(static_cast<u64>(reinterpret_cast<std::uintptr_t>(pKey)));
}

int CHashTableBounce::nPtrCompare(void const* p1, void const* p2) {
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p1);
  const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(p2);
  // A plain difference cut down to int would give 0 for addresses 2^32 apart and so call them
  // equal.
  return a > b ? 1 : (a < b ? -1 : 0);
}

}  // namespace vj

// CTemplateHashTable<K, V, P, S>: the typed hash table.
//
// A chained table whose entries live in one contiguous slot array. Chains
// are threaded through the slots by 1-based slot indexes (previous, next);
// free slots form a singly linked list through `next` and carry 0xFFFFFFFF
// in `previous`; the bucket array holds only the index of each chain's first
// slot (0: empty). No entry is allocated on its own.
//
// K: the stored key; V: the stored value (unsigned char for sets); P: the
// key kind (HashKeyKinds.h); S: the lookup key taken by lookups and removals
// (K itself except for shared-string keys looked up by a raw text and for
// records looked up by a search record). K and V are copy-constructible and
// must survive being moved to another address as raw bytes: growth and
// reduction move entries with a reallocation. V is default-constructible
// when operator[] is used.
//
// Sizes (HashPrimes.h): a table at size index i has prime[i] buckets and
// prime[i]/2 slots. Insertion grows one step when no slot is free; a removal
// outside any parse that leaves fewer than prime[i-1]/4 entries reduces the
// table to the smallest step whose slot count exceeds the count. While a
// parse is in progress the shrink waits for the end of the last parse (a
// parse abandoned before its end blocks every later shrink). A new table
// built for 7 entries has 17 buckets and 8 slots. Size index -1: no storage
// (built or re-initialised for 0 entries); the first insertion then grows to
// index 0.
//
// Insertion never looks for an equal key: a duplicate goes to the front of
// its chain and hides the earlier entry until it is removed. Iteration is in
// slot order, which is insertion order for a table that never lost an entry;
// the most recently freed slot is reused first.
//
// Members that allocate have two forms. The plain ones (__Init, bAddElement,
// _bGrow, _bReduce, bDeleteElement) never throw: memory running out (or no
// size step holding the entries) shows as a false result, and the table keeps
// its entries, arrays and sizes (__Init leaves it without storage, as after
// __Init(0)). Their x namesakes throw std::bad_alloc instead. bParseTable
// shrinks through _bReduce and ignores its failure. Storage comes from
// malloc/realloc. Not thread-safe: an owner that shares a table serialises
// every access.
#pragma once

#include <cstring>
#include <new>
#include <utility>

#include "util/containers/HashKeyKinds.h"
#include "util/containers/HashPrimes.h"
#include "util/platform/VJTypes.h"
#include "util/platform/XMalloc.h"

namespace vj {

template <class K, class V, class P, class S = K>
class CTemplateHashTable {
 public:
  static constexpr u32 kLibre = 0xFFFFFFFFu;

  struct CElement {
    u32 nPrecedent;  // 0: first of its chain; kLibre: free slot
    u32 nSuivant;    // next of the chain, or next free slot; 0 ends
    K key;
    V value;
  };

  explicit CTemplateHashTable(unsigned int nCount = 7, const P& policy = P()) : m_policy(policy) {
    __xInit(nCount, false);
  }
  CTemplateHashTable(const CTemplateHashTable&) = delete;
  CTemplateHashTable& operator=(const CTemplateHashTable&) = delete;

  virtual ~CTemplateHashTable() {
    __DetruitEntrees();
    __LibereTableaux();
  }

  // (Re)builds the storage for nCount entries, searching the size steps from
  // the stored index (0 after construction or a reset). With bReset every
  // entry is destroyed and both arrays freed first (the parse count is
  // kept). nCount = 0 leaves the table without storage (size index -1); so
  // does a refused allocation. Clearing is __Init(7, true).
  void __Init(unsigned int nCount, bool bReset) {
    if (bReset || m_pElements != nullptr || m_pBuckets != nullptr) {
      __DetruitEntrees();
      __LibereTableaux();
      m_nCount = 0;
      m_nIndex = 0;
    }
    const int idx = nCount == 0 ? -1 : CHashSizes::nIndexPour(m_nIndex, nCount);
    m_nIndex = -1;
    if (idx < 0) return;
    const u32 nSlots = CHashSizes::nSlots(idx);
    CElement* pElements = static_cast<CElement*>(XMALLOC_pNew_(static_cast<unsigned long>(nSlots) * sizeof(CElement)));
    u32* pBuckets = pElements != nullptr ? CHashSizes::pNouveauxBuckets(idx) : nullptr;
    if (pBuckets == nullptr) {
      XMALLOC_Del_(static_cast<void*>(pElements));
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
  // __Init, throwing when nCount > 0 and no storage could be made.
  void __xInit(unsigned int nCount, signed char bReset) {
    __Init(nCount, bReset != 0);
    if (nCount != 0 && m_pElements == nullptr) throw std::bad_alloc();
  }

  // Adds an entry (no search for an equal key); false, nothing added, when
  // the table cannot grow.
  bool bAddElement(const K& key, const V& value) { return __nAjoute(key, value) != kAucun; }
  void xAddElement(const K& key, const V& value) { __Verifie(bAddElement(key, value)); }

  // The value of the first entry equal to key; when none, a new entry with a
  // copy of key and a value-initialised V.
  V& operator[](K key) {
    const u32 n = __nTrouve(key);
    if (n != 0) return m_pElements[n - 1].value;
    const u32 i = __nAjoute(key, V());  // may move the slot array
    __Verifie(i != kAucun);
    return m_pElements[i].value;
  }

  // The first equal entry's value and stored key (outputs optional).
  bool bGetElement(const S& key, V* pValue, K* pKey) const {
    const u32 n = __nTrouve(key);
    if (n == 0) return false;
    if (pValue != nullptr) *pValue = m_pElements[n - 1].value;
    if (pKey != nullptr) *pKey = m_pElements[n - 1].key;
    return true;
  }
  V* pGetElement(const S& key) const {
    const u32 n = __nTrouve(key);
    return n == 0 ? nullptr : &m_pElements[n - 1].value;
  }
  K* pGetKey(const S& key) {
    const u32 n = __nTrouve(key);
    return n == 0 ? nullptr : &m_pElements[n - 1].key;
  }

  // The first equal entry (the one added last among equal keys): the address
  // of its value inside its slot and its stored key (outputs optional). The
  // address holds until the next insertion or removal.
  bool bGetElementPtr(const S& key, V** ppValue, K* pKey) const {
    const u32 n = __nTrouve(key);
    if (n == 0) return false;
    if (ppValue != nullptr) *ppValue = &m_pElements[n - 1].value;
    if (pKey != nullptr) *pKey = m_pElements[n - 1].key;
    return true;
  }

  // The first equal entry's value (output optional); *pnCursor is left on
  // the next slot of its chain (1-based, 0 at the end), from which the
  // caller walks on (pGetElements) to the older entries of the same key.
  // False when absent; the cursor is then written too, unless the table is
  // empty.
  bool bParseTableDuplicatesFirst(unsigned int* pnCursor, const S& key, V* pValue) const {
    if (m_nCount == 0) return false;
    u32 n = m_pBuckets[m_policy(key) % m_nBuckets];
    *pnCursor = n;
    while (n != 0 && !m_policy(key, m_pElements[n - 1].key)) *pnCursor = n = m_pElements[n - 1].nSuivant;
    if (n == 0) return false;
    if (pValue != nullptr) *pValue = m_pElements[n - 1].value;
    *pnCursor = m_pElements[n - 1].nSuivant;
    return true;
  }

  // Removes the first equal entry, giving its value and key first (outputs
  // optional); false when absent. Outside parses, a removal that leaves the
  // table under a quarter of the previous step shrinks it: the plain form
  // answers that shrink's result (the entry is removed either way), the x
  // form throws when it fails.
  bool bDeleteElement(const S& key) { return __eSupprime(key, nullptr, nullptr) == SUPPRIME; }
  bool bDeleteElement(const S& key, V* pValue, K* pKey) { return __eSupprime(key, pValue, pKey) == SUPPRIME; }
  bool xbDeleteElement(const S& key) { return xbDeleteElement(key, nullptr, nullptr); }
  bool xbDeleteElement(const S& key, V* pValue, K* pKey) {
    const ESuppression e = __eSupprime(key, pValue, pKey);
    __Verifie(e != SUPPRIME_SANS_REDUCTION);
    return e != ABSENT;
  }

  // One parse step. *pnPos is 0 to start a parse; after a step it is the
  // 1-based slot of the entry given. Gives the next entry's value and key
  // (outputs optional) and, with bDelete, removes it (no shrink). At the end
  // answers false; the end of the last parse applies the shrink test.
  bool bParseTable(unsigned int* pnPos, signed char bDelete, V* pValue, K* pKey) {
    u32 nSlot = 0;
    if (!__bEtape(pnPos, nSlot)) return false;
    CElement* e = &m_pElements[nSlot];
    if (pValue != nullptr) *pValue = e->value;
    if (pKey != nullptr) *pKey = e->key;
    if (bDelete) _DeleteFromHash(e, m_policy(e->key) % m_nBuckets, nSlot);
    return true;
  }
  // One parse step giving the address of the next entry's stored key.
  bool bParseKey(unsigned int* pnPos, K** ppKey) {
    u32 nSlot = 0;
    if (!__bEtape(pnPos, nSlot)) return false;
    if (ppKey != nullptr) *ppKey = &m_pElements[nSlot].key;
    return true;
  }

  unsigned int nGetCount() const { return m_nCount; }
  unsigned int nGetNbBuckets() const { return m_nBuckets; }
  unsigned int nGetNbSlots() const { return m_nSlots; }
  int nGetIndexTaille() const { return m_nIndex; }
  int nGetNbParses() const { return m_nParse; }
  unsigned int nGetTeteLibre() const { return m_nTeteLibre; }
  const CElement* pGetElements() const { return m_pElements; }
  const u32* pGetBuckets() const { return m_pBuckets; }
  // The key kind, for owners whose comparator holds state (CHashCompByFunc):
  // set before the first insertion or lookup.
  P& clComparateur() { return m_policy; }

 protected:
  // From the cursor, the next used slot (0-based in nSlot), its value and
  // key (outputs optional); the cursor moves past it. False at the end.
  bool _bParseTable(unsigned int* pnPos, V* pValue, K* pKey, unsigned int& nSlot) const {
    u32 i = *pnPos;
    while (i < m_nSlots && m_pElements[i].nPrecedent == kLibre) ++i;
    if (i >= m_nSlots) return false;
    if (pValue != nullptr) *pValue = m_pElements[i].value;
    if (pKey != nullptr) *pKey = m_pElements[i].key;
    nSlot = i;
    *pnPos = i + 1;
    return true;
  }

  // Unlinks the entry of 0-based slot nSlot from the chain of nBucket,
  // destroys it and pushes the slot at the front of the free list.
  void _DeleteFromHash(CElement* e, unsigned int nBucket, unsigned int nSlot) {
    if (e->nSuivant != 0) m_pElements[e->nSuivant - 1].nPrecedent = e->nPrecedent;
    if (e->nPrecedent != 0) {
      m_pElements[e->nPrecedent - 1].nSuivant = e->nSuivant;
    } else {
      m_pBuckets[nBucket] = e->nSuivant;
    }
    e->key.~K();
    e->value.~V();
    e->nPrecedent = kLibre;
    e->nSuivant = m_nTeteLibre;
    m_nTeteLibre = nSlot + 1;
    --m_nCount;
  }

  // One size step up (from no storage to index 0). REQUIRES: no free slot.
  // False, the table as it was, when memory runs out or no step is left.
  bool _bGrow() {
    if (m_nIndex >= CHashSizes::kIndexMax) return false;
    const int idx = m_nIndex + 1;
    const u32 nSlots = CHashSizes::nSlots(idx);
    // The new buckets first: the chains are rebuilt into them anyway, and a
    // refusal of either array then changes nothing.
    u32* pBuckets = CHashSizes::pNouveauxBuckets(idx);
    if (pBuckets == nullptr) return false;
    void* p = XMALLOC_pResize_(static_cast<void*>(m_pElements), static_cast<unsigned long>(nSlots) * sizeof(CElement));
    if (p == nullptr) {
      XMALLOC_Del_(pBuckets);
      return false;
    }
    m_pElements = static_cast<CElement*>(p);
    __ChaineLibres(m_nSlots, nSlots);
    m_nTeteLibre = m_nSlots + 1;
    m_nSlots = nSlots;
    __RemplaceBuckets(pBuckets, idx);
    return true;
  }
  void _xGrow() { __Verifie(_bGrow()); }

  // Down to the smallest size step whose slot count exceeds the count. False,
  // the table as it was, when the new bucket array cannot be had.
  bool _bReduce() {
    const int idx = CHashSizes::nIndexReduit(m_nIndex, m_nCount);
    const u32 nSlots = CHashSizes::nSlots(idx);
    u32* pBuckets = CHashSizes::pNouveauxBuckets(idx);
    if (pBuckets == nullptr) return false;
    _Compact(nSlots);
    // Should the smaller block be refused, the old one serves: it holds the
    // compacted slots at its start.
    void* p = XMALLOC_pResize_(static_cast<void*>(m_pElements), static_cast<unsigned long>(nSlots) * sizeof(CElement));
    if (p != nullptr) m_pElements = static_cast<CElement*>(p);
    m_nSlots = nSlots;
    __RemplaceBuckets(pBuckets, idx);
    return true;
  }
  void _xReduce() { __Verifie(_bReduce()); }

  // Moves the entries of the slots from nSlots up into the lowest free slots
  // below nSlots, then rebuilds the free list below nSlots from the top (the
  // highest free slot at its head). The chains are rebuilt by the rehash that
  // follows.
  void _Compact(unsigned int nSlots) {
    u32 j = 0;
    for (u32 i = m_nSlots; i-- > nSlots;) {
      if (m_pElements[i].nPrecedent == kLibre) continue;
      while (m_pElements[j].nPrecedent != kLibre) ++j;
      std::memcpy(static_cast<void*>(&m_pElements[j]), static_cast<const void*>(&m_pElements[i]), sizeof(CElement));
      const CElement& e = m_pElements[j];
      if (e.nPrecedent != 0) m_pElements[e.nPrecedent - 1].nSuivant = j + 1;
      if (e.nSuivant != 0) m_pElements[e.nSuivant - 1].nPrecedent = j + 1;
      m_pElements[i].nPrecedent = kLibre;
      m_pElements[i].nSuivant = 0;
      ++j;
    }
    u32 nPrecedentLibre = 0;
    for (u32 k = j; k < nSlots; ++k) {
      if (m_pElements[k].nPrecedent != kLibre) continue;
      m_pElements[k].nSuivant = nPrecedentLibre;
      nPrecedentLibre = k + 1;
    }
    m_nTeteLibre = nPrecedentLibre;
  }

  // Rebuilds every chain from the slots in increasing order: each chain then
  // lists its entries from the highest slot to the lowest.
  virtual void _RehashElement() {
    std::memset(m_pBuckets, 0, static_cast<unsigned long>(m_nBuckets) * sizeof(u32));
    u32 nVus = 0;
    for (u32 i = 0; i < m_nSlots && nVus < m_nCount; ++i) {
      CElement& e = m_pElements[i];
      if (e.nPrecedent == kLibre) continue;
      ++nVus;
      __Lie(e, i, m_policy(e.key) % m_nBuckets);
    }
  }

  P m_policy;

 private:
  // Links the entry of 0-based slot i at the front of the chain of bucket b.
  void __Lie(CElement& e, u32 i, u32 b) {
    e.nPrecedent = 0;
    e.nSuivant = m_pBuckets[b];
    if (e.nSuivant != 0) m_pElements[e.nSuivant - 1].nPrecedent = i + 1;
    m_pBuckets[b] = i + 1;
  }

  // Chains slots [from, to) into a free list in increasing order, ending with 0.
  void __ChaineLibres(u32 from, u32 to) {
    for (u32 j = from; j < to; ++j) {
      m_pElements[j].nPrecedent = kLibre;
      m_pElements[j].nSuivant = j + 1 < to ? j + 2 : 0;
    }
  }

  // The 1-based slot of the first entry equal to key, 0 when none. An empty
  // table answers at once, without hashing or touching the buckets.
  template <class X>
  u32 __nTrouve(const X& key, u32* pnBucket = nullptr) const {
    if (m_nCount == 0) return 0;
    const u32 b = m_policy(key) % m_nBuckets;
    if (pnBucket != nullptr) *pnBucket = b;
    u32 n = m_pBuckets[b];
    while (n != 0 && !m_policy(key, m_pElements[n - 1].key)) n = m_pElements[n - 1].nSuivant;
    return n;
  }

  static constexpr u32 kAucun = 0xFFFFFFFFu;

  static void __Verifie(bool b) {
    if (!b) throw std::bad_alloc();
  }

  // Takes the bucket array of size index idx and rebuilds every chain in it.
  void __RemplaceBuckets(u32* pBuckets, int idx) {
    XMALLOC_Del_(m_pBuckets);
    m_pBuckets = pBuckets;
    m_nBuckets = CHashSizes::nBuckets(idx);
    m_nIndex = idx;
    _RehashElement();
  }

  // Adds an entry; its 0-based slot, kAucun when the table cannot grow.
  u32 __nAjoute(const K& key, const V& value) {
    if (m_nTeteLibre == 0) {
      // The key or value may be an entry of this table, which growth moves.
      if (__bDansSlots(&key) || __bDansSlots(&value)) {
        const K cle(key);
        const V valeur(value);
        if (!_bGrow()) return kAucun;
        return __nAjoute(cle, valeur);
      }
      if (!_bGrow()) return kAucun;
    }
    const u32 b = m_policy(key) % m_nBuckets;
    const u32 i = m_nTeteLibre - 1;
    CElement& e = m_pElements[i];
    const u32 nSuivantLibre = e.nSuivant;
    ::new (static_cast<void*>(&e.key)) K(key);
    try {
      ::new (static_cast<void*>(&e.value)) V(value);
    } catch (...) {
      e.key.~K();
      throw;
    }
    m_nTeteLibre = nSuivantLibre;
    __Lie(e, i, b);
    ++m_nCount;
    return i;
  }

  enum ESuppression { ABSENT, SUPPRIME, SUPPRIME_SANS_REDUCTION };

  ESuppression __eSupprime(const S& key, V* pValue, K* pKey) {
    u32 nBucket = 0;
    const u32 n = __nTrouve(key, &nBucket);
    if (n == 0) return ABSENT;
    CElement* e = &m_pElements[n - 1];
    if (pValue != nullptr) *pValue = e->value;
    if (pKey != nullptr) *pKey = e->key;
    _DeleteFromHash(e, nBucket, n - 1);
    if (m_nParse == 0 && CHashSizes::bDoitReduire(m_nIndex, m_nCount) && !_bReduce()) return SUPPRIME_SANS_REDUCTION;
    return SUPPRIME;
  }

  bool __bDansSlots(const void* p) const {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(m_pElements);
    const unsigned char* q = static_cast<const unsigned char*>(p);
    return b != nullptr && q >= b && q < b + static_cast<unsigned long>(m_nSlots) * sizeof(CElement);
  }

  // Parse bookkeeping around _bParseTable.
  bool __bEtape(unsigned int* pnPos, u32& nSlot) {
    if (*pnPos == 0) ++m_nParse;
    if (_bParseTable(pnPos, nullptr, nullptr, nSlot)) return true;
    if (m_nParse > 0) --m_nParse;
    if (m_nParse == 0 && CHashSizes::bDoitReduire(m_nIndex, m_nCount)) _bReduce();
    return false;
  }

  void __DetruitEntrees() {
    for (u32 i = 0; i < m_nSlots; ++i) {
      CElement& e = m_pElements[i];
      if (e.nPrecedent == kLibre) continue;
      e.key.~K();
      e.value.~V();
      e.nPrecedent = kLibre;
    }
    m_nCount = 0;
  }

  void __LibereTableaux() {
    // A table made without storage (most of those a statement makes and
    // ends) gives nothing back: no call of the heap for its two nulls.
    if (m_pElements != nullptr) XMALLOC_Del_(static_cast<void*>(m_pElements));
    if (m_pBuckets != nullptr) XMALLOC_Del_(m_pBuckets);
    m_pElements = nullptr;
    m_pBuckets = nullptr;
    m_nSlots = 0;
    m_nBuckets = 0;
    m_nTeteLibre = 0;
  }

  CElement* m_pElements = nullptr;
  u32* m_pBuckets = nullptr;
  u32 m_nSlots = 0;
  u32 m_nTeteLibre = 0;
  u32 m_nBuckets = 0;
  u32 m_nCount = 0;
  i32 m_nParse = 0;
  i32 m_nIndex = 0;
};

// ---- key-kind classes

template <class K, class P, class S = K>
class CTemplateHash : public CTemplateHashTable<K, unsigned char, P, S> {
 public:
  using CTemplateHashTable<K, unsigned char, P, S>::CTemplateHashTable;
};

template <class K, class S = K>
class CHashKeyPtr : public CTemplateHash<K, CHashCompValuePtr<K>, K> {
 public:
  using CTemplateHash<K, CHashCompValuePtr<K>, K>::CTemplateHash;
};

template <class K, class S>
class CTHashString : public CTemplateHash<K, CHashCompString<S>, S> {
 public:
  using CTemplateHash<K, CHashCompString<S>, S>::CTemplateHash;
};

template <class K, class V, class S = K>
class CTemplateHashTableKeyPtr : public CTemplateHashTable<K, V, CHashCompValuePtr<K>, K> {
 public:
  using CTemplateHashTable<K, V, CHashCompValuePtr<K>, K>::CTemplateHashTable;
};

template <class K, class V>
class CTemplateHashTableKey32 : public CTemplateHashTable<K, V, CHashCompValue<K, false>, K> {
 public:
  using CTemplateHashTable<K, V, CHashCompValue<K, false>, K>::CTemplateHashTable;
};

template <class K, class V>
class CTemplateHashTableKey64 : public CTemplateHashTable<K, V, CHashCompValue<K, true>, K> {
 public:
  using CTemplateHashTable<K, V, CHashCompValue<K, true>, K>::CTemplateHashTable;
};

template <class V>
class CTemplateHashTableKeyINT32 : public CTemplateHashTableKey32<int, V> {
 public:
  using CTemplateHashTableKey32<int, V>::CTemplateHashTableKey32;
};

template <class V>
class CTemplateHashTableKeyQWORD : public CTemplateHashTableKey64<unsigned long long, V> {
 public:
  using CTemplateHashTableKey64<unsigned long long, V>::CTemplateHashTableKey64;
};

template <class K, class V, class S = K>
class CTemplateHashTableNomLogique : public CTemplateHashTable<K, V, CHashCompStringLogique<K>, S> {
 public:
  using CTemplateHashTable<K, V, CHashCompStringLogique<K>, S>::CTemplateHashTable;
};

template <class K, class V, class S = K>
class CTemplateHashTableChaineI : public CTemplateHashTable<K, V, CHashCompStringI<K>, S> {
 public:
  using CTemplateHashTable<K, V, CHashCompStringI<K>, S>::CTemplateHashTable;
};

template <class K, class V, class S = K>
class CTemplateHashTableChaine : public CTemplateHashTable<K, V, CHashCompString<K>, S> {
 public:
  using CTemplateHashTable<K, V, CHashCompString<K>, S>::CTemplateHashTable;
};

}  // namespace vj

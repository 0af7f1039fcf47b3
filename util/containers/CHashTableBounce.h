// CHashTableBounce: the untyped hash table, keys and values `void*`.
//
// The same slot array, free list, 1-based chain indexes, prime sizes and
// growth and shrink thresholds as CTemplateHashTable (HashPrimes.h), with the
// key kind given at run time by two callbacks: a hash, and a comparison that
// answers 0 for equal keys (lookup key first, stored key second). The owner
// installs them right after construction and never changes them while the
// table holds entries. The table neither owns nor destroys keys or values.
//
// Differences from the typed table: a table without storage (built with 0)
// has size index 0, so its first insertion grows it to index 1 (53 buckets,
// 26 slots); a parse that reaches its end only lowers the parse count (no
// shrink test there), and StopParsing ends a parse early; the next removal
// outside any parse applies the shrink test.
//
// Members that allocate have two forms. The plain ones (__Init, bAddElement,
// bDeleteElement, __bGrow, __bReduce, DeleteAll) never throw: memory running
// out shows as a false result and the table keeps its entries, arrays and
// sizes (__Init leaves it without storage; a removal whose shrink fails
// still removes). Their x namesakes throw std::bad_alloc instead. Storage
// comes from malloc/realloc. Not thread-safe: owners serialise access.
#pragma once

#include "util/containers/HashPrimes.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CHashTableBounce : public CHashSizes {
 public:
  using PFCMP = int (*)(void const*, void const*);
  using PFHASH = unsigned int (*)(void const*);
  static constexpr u32 kLibre = 0xFFFFFFFFu;

  struct _stELEMENT {
    void* pKey;
    void* pValue;
    u32 nPrecedent;  // 0: first of its chain; kLibre: free slot
    u32 nSuivant;    // next of the chain, or next free slot; 0 ends
  };

  // nCount 0: no storage until the first insertion.
  explicit CHashTableBounce(unsigned int nCount);
  CHashTableBounce(const CHashTableBounce&) = delete;
  CHashTableBounce& operator=(const CHashTableBounce&) = delete;

  virtual ~CHashTableBounce();
  virtual void SetCmp(PFCMP pfCmp);
  virtual void SetHashVal(PFHASH pfHash);
  virtual unsigned int dwGetNumElement() const;
  // Adds an entry at the front of its chain (no duplicate check); false,
  // nothing added, when the table cannot grow.
  virtual bool bAddElement(void* pKey, void* pValue);
  // Removes the first equal entry, giving its value and stored key (outputs
  // optional); false when absent. Then, outside parses, the shrink test:
  // a failed shrink answers false, the entry being removed all the same.
  virtual bool bDeleteElement(void const* pKey, void** ppValue, void** ppKey);
  virtual bool bGetElement(void const* pKey, void** ppValue, void** ppKey) const;
  // This table's own bGetElement then bDeleteElement of the first equal
  // entry when its value is pValue, in one search: true when removed (the
  // shrink test after it as bDeleteElement's, its failure not told).
  bool bDeleteElementOf(void const* pKey, void const* pValue);
  // One parse step (cursor 0 starts a parse); false at the end, which lowers
  // the parse count. With bDelete the entry given is removed.
  virtual bool bParseTable(unsigned int* pnPos, signed char bDelete, void** ppValue, void** ppKey);
  // Ends a parse early.
  virtual void StopParsing();
  // The address of the stored value, or null.
  virtual void** pGetElement(void const* pKey) const;
  // One size step up; down to the smallest step whose next smaller one holds
  // fewer slots than the count. False, the table as it was, when memory runs
  // out (or no step is left).
  virtual bool __bGrow();
  virtual bool __bReduce();
  virtual void __RehashElement();
  virtual void __Compact(unsigned int nSlots);
  virtual PFCMP pfGetCmp() const;
  virtual PFHASH pfGetHashVal() const;
  // When the table holds entries, rebuilds it for nCount entries (7 for 0);
  // an empty table is left as it is.
  virtual void DeleteAll(unsigned int nCount);
  // Replace the value / key of the entry at cursor position nPos (1-based),
  // giving the old one (output optional). False when nPos is 0, beyond the
  // slot count or a free slot. A new key must hash and compare equal to the
  // one it replaces: the entry stays in its chain.
  virtual bool bParseSetElement(unsigned int nPos, void* pValue, void** ppOldValue);
  virtual bool bParseSetKey(unsigned int nPos, void* pKey, void** ppOldKey);

  // (Re)builds the storage for nCount entries from the stored size index (0
  // after construction or a reset); bReset first forgets every entry and
  // frees both arrays. nCount = 0, or a refused allocation, leaves the table
  // without storage.
  void __Init(unsigned int nCount, bool bReset);

  // The throwing forms (std::bad_alloc where the forms above answer false;
  // __xInit and xDeleteAll when they leave a table without storage).
  void __xInit(unsigned int nCount, signed char bReset);
  void xAddElement(void* pKey, void* pValue);
  bool xbDeleteElement(void const* pKey, void** ppValue, void** ppKey);
  void __xGrow();
  void __xReduce();
  void xDeleteAll(unsigned int nCount);

  void __DeleteFromHash(_stELEMENT* pElement, unsigned int nBucket, unsigned int nSlot);

  // The table's own count of entries, read in line (dwGetNumElement's
  // answer wherever a class does not give its own).
  unsigned int nGetNbElements() const { return m_nCount; }
  unsigned int nGetNbBuckets() const { return m_nBuckets; }
  unsigned int nGetNbSlots() const { return m_nSlots; }
  int nGetIndexTaille() const { return m_nIndex; }
  int nGetNbParses() const { return m_nParse; }
  unsigned int nGetTeteLibre() const { return m_nTeteLibre; }
  const _stELEMENT* pGetElements() const { return m_pElements; }
  const u32* pGetBuckets() const { return m_pBuckets; }

  // Key kinds, installed in pairs with SetHashVal and SetCmp. The string
  // callbacks need non-null keys.
  // Exact wide string: sum of the characters / wcscmp.
  static unsigned int dwStringHashVal(void const* pKey);
  static int nStringCompare(void const* p1, void const* p2);
  // Wide string ignoring case: sum of the upper-case mapping / comparison of
  // the lower-case mapping.
  static unsigned int dwStringIHashVal(void const* pKey);
  static int nStringICompare(void const* p1, void const* p2);
  // Logical name, case and accents ignored: djb2 over the text mapped to
  // upper case without accents / STR_nCompareW with flags 3.
  static unsigned int dwStringLogiqueHashVal(void const* pKey);
  static int nStringLogiqueCompare(void const* p1, void const* p2);
  // Address: high 32 bits XOR low 32 bits / 1, -1 or 0 by unsigned order.
  static unsigned int dwPtrHashVal(void const* pKey);
  static int nPtrCompare(void const* p1, void const* p2);

 private:
  enum ESuppression { ABSENT, SUPPRIME, SUPPRIME_SANS_REDUCTION };
  ESuppression __eSupprime(void const* pKey, void** ppValue, void** ppKey);
  // Takes the bucket array of size index idx and rebuilds every chain in it.
  void __RemplaceBuckets(u32* pBuckets, int idx);
  u32 __nTrouve(void const* pKey, u32* pnBucket = nullptr) const;
  void __ChaineLibres(u32 from, u32 to);
  void __Lie(u32 i, u32 nBucket);
  void __LibereTableaux();

  _stELEMENT* m_pElements = nullptr;
  u32 m_nSlots = 0;
  u32 m_nTeteLibre = 0;
  u32* m_pBuckets = nullptr;
  u32 m_nBuckets = 0;
  u32 m_nCount = 0;
  i32 m_nParse = 0;
  PFCMP m_pfCmp = nullptr;
  PFHASH m_pfHash = nullptr;
  i32 m_nIndex = 0;
};

}  // namespace vj

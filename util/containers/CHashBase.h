// CHashBase: the older chained hash table whose buckets are lists of
// {key, value} pointer pairs (CListeDeBuffer), with hash and key equality
// given by a subclass.
//
// Fields: grow level (3), shrink level (1), bucket count, the lists, count.
// Plain operations never resize; the DYN ones do:
// - AjouteDYN, when count >= buckets x grow level: first to the smallest
//   prime at or above twice the bucket count;
// - bSupprimeDYN, when count < buckets x shrink level afterwards: to the
//   smallest prime at or above buckets/2, raised to 43 (so a table of at most
//   87 buckets goes to 43, which may enlarge a smaller one).
// Resizing relinks the existing list nodes: it allocates only the new list
// array, so a failure (std::bad_alloc) leaves the table as it was.
//
// The table neither owns nor destroys keys or values. A table built with no
// bucket answers absent to every lookup and removal, and takes 43 buckets on
// its first insertion. Not thread-safe: owners serialise access.
#pragma once

#include "util/buffers/CListeDeBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CHashBase {
 public:
  static constexpr int kMinBuckets = 43;

  // The element of a bucket's list.
  struct _stPAIRE {
    void* pKey;
    void* pValue;
  };

  explicit CHashBase(int nBuckets);
  CHashBase(const CHashBase&) = delete;
  CHashBase& operator=(const CHashBase&) = delete;
  virtual ~CHashBase();

  // The key's hash.
  virtual unsigned int dwVHashVal(void* pKey) const = 0;
  // True when the stored key (first) equals the key.
  virtual bool bCleEgales(void* pStoredKey, void* pKey) const = 0;

  void SetNiveau(int nGrow, int nShrink);
  // Adds the pair to its bucket's list (before the list's current node); no
  // duplicate check, no resizing.
  void Ajoute(void* pKey, void* pValue);
  void AjouteDYN(void* pKey, void* pValue);
  // Walks the key's bucket with the list's own cursor; on a match gives the
  // value and stored key (outputs optional) and leaves that pair current.
  bool bRecherche(void* pKey, void** ppValue, void** ppKey);
  // The same walk on a private cursor; the lists are not touched.
  bool bRechercheConst(void* pKey, void** ppValue, void** ppKey) const;
  bool bSupprime(void* pKey);
  bool bSupprimeDYN(void* pKey);
  // Removes and gives the first pair of the first non-empty bucket from
  // *pnPos on (*pnPos advanced to it; key output optional). When every bucket
  // from *pnPos is empty, *pnPos ends at the bucket count and *ppValue is
  // null.
  void SupprimeCourant(int* pnPos, void** ppValue, void** ppKey);
  // Removes the pair at position nIndex (from 0) of bucket nBucket; its key
  // and value are not released. Nothing when either is out of range.
  void SupprimeNumero(int nBucket, int nIndex);
  // Resizes to nBuckets lists (nothing below 1 or at the current count).
  void RedimensionneTable(int nBuckets);
  void _RedimentionneTablePlus();
  void _RedimentionneTableMoins();
  void SupprimeTout();

  int nGetNbBuckets() const { return m_nBuckets; }
  int nGetCount() const { return m_nCount; }
  int nGetNiveauPlus() const { return m_nNiveauPlus; }
  int nGetNiveauMoins() const { return m_nNiveauMoins; }
  // The list of bucket i (REQUIRES: 0 <= i < bucket count).
  const CListeDeBuffer& GetListe(int i) const { return m_pListes[i]; }

  // The first prime at or above n (n >= 2).
  static int s_nPremierDepuis(long n);

 private:
  static CListeDeBuffer* __pxNouvellesListes(int n);
  static void __DetruitListes(CListeDeBuffer* p, int n);
  int __nBucket(void* pKey, int nBuckets) const { return static_cast<int>(dwVHashVal(pKey) % static_cast<unsigned int>(nBuckets)); }
  // Walks liste with its cursor up to the first pair whose key equals pKey.
  bool __bChercheDans(CListeDeBuffer& liste, void* pKey, void** ppValue, void** ppKey) const;

  i32 m_nNiveauPlus = 3;
  i32 m_nNiveauMoins = 1;
  i32 m_nBuckets = 0;
  CListeDeBuffer* m_pListes = nullptr;
  i32 m_nCount = 0;
};

}  // namespace vj

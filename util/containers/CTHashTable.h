// CTHashTable<V, K>: the list-bucket hash table (CHashBase) with a typed
// value and key, each held in one word of the bucket lists' pairs; and
// CTIterateurHTable<V, K>, the walk over such a table that can remove the
// entry it stands on.
//
// Keys that are wide texts (const wchar_t* or wchar_t*) hash as the sum of
// their characters (dwHashValT) and compare with wcscmp; the table keeps the
// pointers, not copies of the texts. Other keys hash and compare by value
// (high 32 bits XOR low 32 bits for wider ones). The table owns neither keys
// nor values.
//
// The iterator gives the entries bucket by bucket in ascending bucket index,
// and within a bucket from the first pair of its list to the last. Between
// its construction and its end, the table changes only through the
// iterator's SupprimeCourant:
//
//   for (CTIterateurHTable<CObjet*, const wchar_t*> it(table); !it.bFin(); it.VaSuivant()) {
//     if (bPerime(it.GetValeur())) it.SupprimeCourant();   // the caller releases first
//   }
//
// After SupprimeCourant the iterator already stands on the entry that
// followed the removed one (or at the end), and the next VaSuivant does not
// move. Not thread-safe.
#pragma once

#include <cstring>
#include <cwchar>
#include <type_traits>

#include "util/containers/CHashBase.h"
#include "util/containers/HashFunctions.h"
#include "util/containers/HashKeyKinds.h"

namespace vj {

template <class V, class K>
class CTHashTable : public CHashBase {
  static_assert(std::is_trivially_copyable_v<V> && sizeof(V) <= sizeof(void*), "a value fits one word");
  static_assert(std::is_trivially_copyable_v<K> && sizeof(K) <= sizeof(void*), "a key fits one word");
  static constexpr bool kTexte = std::is_same_v<K, const wchar_t*> || std::is_same_v<K, wchar_t*>;

 public:
  explicit CTHashTable(int nBuckets = kMinBuckets) : CHashBase(nBuckets) {}

  unsigned int dwVHashVal(void* pKey) const override {
    if constexpr (kTexte) {
      return dwHashValT(static_cast<const wchar_t*>(pKey));
    } else {
      return hash_detail::dwScalaire(s_De<K>(pKey));
    }
  }
  bool bCleEgales(void* pStoredKey, void* pKey) const override {
    if constexpr (kTexte) {
      return std::wcscmp(static_cast<const wchar_t*>(pStoredKey), static_cast<const wchar_t*>(pKey)) == 0;
    } else {
      return s_De<K>(pStoredKey) == s_De<K>(pKey);
    }
  }

  void Ajoute(K key, V value) { CHashBase::Ajoute(s_Mot(key), s_Mot(value)); }
  void AjouteDYN(K key, V value) { CHashBase::AjouteDYN(s_Mot(key), s_Mot(value)); }
  bool bRechercheConst(K key, V* pValue) const {
    void* p = nullptr;
    if (!CHashBase::bRechercheConst(s_Mot(key), &p, nullptr)) return false;
    if (pValue != nullptr) *pValue = s_De<V>(p);
    return true;
  }
  bool bSupprime(K key) { return CHashBase::bSupprime(s_Mot(key)); }

  // A word of a pair and back.
  template <class X>
  static void* s_Mot(X x) {
    void* p = nullptr;
    std::memcpy(&p, &x, sizeof(X));
    return p;
  }
  template <class X>
  static X s_De(void* p) {
    X x;
    std::memcpy(&x, &p, sizeof(X));
    return x;
  }
};

template <class V, class K>
class CTIterateurHTable {
 public:
  explicit CTIterateurHTable(CTHashTable<V, K>& table) : m_pTable(&table), m_nNbBuckets(table.nGetNbBuckets()) {
    m_nBucket = -1;
    __VaBucketSuivant();
  }
  CTIterateurHTable(const CTIterateurHTable&) = delete;
  CTIterateurHTable& operator=(const CTIterateurHTable&) = delete;

  bool bFin() const { return m_nBucket >= m_nNbBuckets; }
  // The current entry. REQUIRES: !bFin().
  K GetCle() const { return CTHashTable<V, K>::template s_De<K>(__pPaire()->pKey); }
  V GetValeur() const { return CTHashTable<V, K>::template s_De<V>(__pPaire()->pValue); }

  void VaSuivant() {
    if (m_bTenu) {
      m_bTenu = false;
      return;
    }
    if (bFin()) return;
    m_pNoeud = m_pNoeud->pSuivant;
    ++m_nIndex;
    if (m_pNoeud == nullptr) __VaBucketSuivant();
  }

  // Removes the current entry from the table (its key and value are not
  // released) and stands on the entry that followed it. REQUIRES: !bFin().
  void SupprimeCourant() {
    const int nBucket = m_nBucket;
    const int nIndex = m_nIndex;
    m_pNoeud = m_pNoeud->pSuivant;  // its index becomes the removed one's
    if (m_pNoeud == nullptr) __VaBucketSuivant();
    m_pTable->SupprimeNumero(nBucket, nIndex);
    m_bTenu = true;
  }

 private:
  const CHashBase::_stPAIRE* __pPaire() const { return reinterpret_cast<const CHashBase::_stPAIRE*>(m_pNoeud->pData()); }

  // To the first pair of the next bucket that holds any, or to the end.
  void __VaBucketSuivant() {
    m_pNoeud = nullptr;
    m_nIndex = 0;
    while (++m_nBucket < m_nNbBuckets) {
      m_pNoeud = m_pTable->GetListe(m_nBucket).pGetTete();
      if (m_pNoeud != nullptr) return;
    }
  }

  CTHashTable<V, K>* m_pTable;
  int m_nBucket = 0;
  int m_nNbBuckets;
  CLinkedElement* m_pNoeud = nullptr;  // current pair's node
  int m_nIndex = 0;                    // its position in its bucket
  bool m_bTenu = false;                // a removal already stepped
};

}  // namespace vj

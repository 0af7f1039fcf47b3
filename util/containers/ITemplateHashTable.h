// ITemplateHashTable: a hash table seen by another library through two
// operations, a lookup and an addition; CITemplateHashTable gives a
// CTemplateHashTable that interface (both operations also reachable as the
// table's own virtual operations).
//
//   CITemplateHashTable<CTemplateHashTableChaineI<CXYString<wchar_t>, V, const wchar_t*>> cache(7);
//   ITemplateHashTable<CXYString<wchar_t>, V, const wchar_t*>* pi = &cache;
#pragma once

#include "util/containers/CTemplateHashTable.h"

namespace vj {

template <class K, class V, class S>
class ITemplateHashTable {
 public:
  // The first entry equal to key: its value and stored key (outputs
  // optional); false when none.
  virtual bool vbGetElement(const S& key, V* pValue, K* pKey) = 0;
  // Adds an entry without looking for an equal one; throws when the table
  // cannot grow.
  virtual void vAddElement(const K& key, const V& value) = 0;

 protected:
  ~ITemplateHashTable() = default;
};

template <class T>
class CITemplateHashTable;

template <template <class, class, class> class T, class K, class V, class S>
class CITemplateHashTable<T<K, V, S>> : public T<K, V, S>, public ITemplateHashTable<K, V, S> {
 public:
  using Base = T<K, V, S>;
  using Base::Base;
  bool vbGetElement(const S& key, V* pValue, K* pKey) override { return this->bGetElement(key, pValue, pKey); }
  void vAddElement(const K& key, const V& value) override { this->xAddElement(key, value); }
};

}  // namespace vj

// CObjetCollectionNom: a collection of named objects of the language, as the
// reflection of a type definition holds four of them (members, properties,
// methods, bases): a growable array of pointers to the objects it lists
// (growth step 20, shrink threshold 30, not owned) with its own reference
// count, 1 at creation; the release that reaches 0 deletes it. Counts change
// atomically. The keyed-collection face the language indexes by position or
// name comes with the named collections of the object model.
#pragma once

#include <atomic>

#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"

namespace vj {

class IObjetBase;

class CObjetCollectionNom {
 public:
  static constexpr int kPAS = 20;
  static constexpr int kSEUIL = 30;

  CObjetCollectionNom() = default;
  CObjetCollectionNom(const CObjetCollectionNom&) = delete;
  CObjetCollectionNom& operator=(const CObjetCollectionNom&) = delete;

  i32 nAddRef() noexcept { return m_nRef.fetch_add(1, std::memory_order_relaxed) + 1; }
  // The release that reaches 0 deletes the collection.
  i32 nRelease() noexcept;
  i32 nGetCompteur() const noexcept { return m_nRef.load(std::memory_order_acquire); }

  // The descriptions it lists (not owned here).
  CTTableauPtr<IObjetBase>& clGetElements() noexcept { return m_tabElements; }
  const CTTableauPtr<IObjetBase>& clGetElements() const noexcept { return m_tabElements; }

 private:
  ~CObjetCollectionNom() = default;

  std::atomic<i32> m_nRef{1};
  CTTableauPtr<IObjetBase> m_tabElements{kPAS, kSEUIL};
};

}  // namespace vj

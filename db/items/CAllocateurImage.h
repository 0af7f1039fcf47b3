// CAllocateurImage<T>: the allocator of a record's image (the bytes of its
// header, null flags and data). A request of at most kTAILLE_MAX bytes
// takes a block of the smallest of the sizes 32, 64, ... kTAILLE_MAX that
// holds it, from the engine library's recycler of that size (at most
// kMAX_LIBRES blocks kept in each); a larger one is the heap's. The size
// the vector gives back with its block decides where it goes, as it
// decided where it came from.
//
// Why: a view's or a memory table's rows are made on the thread that fills
// them and freed on the one that reads them (at its close). The heap keeps
// a freed small block in the freeing thread's cache, so that the filling
// thread never finds one there and takes the slow road at every row; a
// recycler gives the block back to whichever thread asks next.
//
// Stateless: every allocator is equal to every other, so that images move
// and swap between records freely.
// Threads: the recyclers' own lock.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "util/module/CRecycleurMemoire.h"

namespace vj {

template <class T>
class CAllocateurImage {
 public:
  using value_type = T;
  using is_always_equal = std::true_type;

  static constexpr std::size_t kTAILLE_MIN = 32;
  static constexpr std::size_t kTAILLE_MAX = 512;
  static constexpr std::size_t kMAX_LIBRES = 1024;

  CAllocateurImage() noexcept = default;
  template <class U>
  CAllocateurImage(const CAllocateurImage<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t nOctets = n * sizeof(T);
    if (CRecycleurMemoire* pcl = s_pclRecycleur(s_nClasse(nOctets))) return static_cast<T*>(pcl->pAlloueOuLance());
    return static_cast<T*>(::operator new(nOctets));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (p == nullptr) return;
    if (CRecycleurMemoire* pcl = s_pclRecycleur(s_nClasse(n * sizeof(T)))) {
      pcl->Libere(p);
      return;
    }
    ::operator delete(p);
  }

  // The block size that serves n bytes (0: the heap's).
  static constexpr std::size_t s_nClasse(std::size_t n) noexcept {
    if (n > kTAILLE_MAX) return 0;
    std::size_t c = kTAILLE_MIN;
    while (c < n) c *= 2;
    return c;
  }
  // The recycler of a block size (null: none, the heap's). One set for
  // every T: the key is the allocator of bytes.
  static CRecycleurMemoire* s_pclRecycleur(std::size_t nClasse) noexcept {
    using Cle = CAllocateurImage<unsigned char>;
    switch (nClasse) {
      case 32: return &clRecycleurPermanent<Cle, 32, kMAX_LIBRES>();
      case 64: return &clRecycleurPermanent<Cle, 64, kMAX_LIBRES>();
      case 128: return &clRecycleurPermanent<Cle, 128, kMAX_LIBRES>();
      case 256: return &clRecycleurPermanent<Cle, 256, kMAX_LIBRES>();
      case 512: return &clRecycleurPermanent<Cle, 512, kMAX_LIBRES>();
      default: return nullptr;
    }
  }

  friend bool operator==(const CAllocateurImage&, const CAllocateurImage&) noexcept { return true; }
  friend bool operator!=(const CAllocateurImage&, const CAllocateurImage&) noexcept { return false; }
};

}  // namespace vj

// Per-thread recycling of the memory of the small value objects of one
// class (the class's operator new and delete go through it): each thread
// keeps a list of freed blocks of the class's size, up to the maximum its
// InitRecyclage gave, and takes its next object from that list before the
// heap. A thread that never prepared its list allocates and frees as usual;
// blocks left on a list are freed when the thread ends or TermRecyclage
// empties it. The pool number and thread key are recorded as the machine
// gives them.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

namespace vj {

template <class T>
class CRecyclageParThread {
 public:
  static void Init(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    ms_nPool.store(nPool, std::memory_order_relaxed);
    ms_nCle.store(nCleThread, std::memory_order_relaxed);
    ms_stListe.nMaximum = nMaximum > 0 ? nMaximum : 0;
    ms_stListe.bPrete = true;
  }
  static void Term() noexcept { ms_stListe.Vide(); }
  static int nGetNbRecycle() noexcept { return ms_stListe.nNombre; }

  static void* pAlloue(std::size_t n) {
    STListe& st = ms_stListe;
    if (n == sizeof(T) && st.pTete != nullptr) {
      void* p = st.pTete;
      st.pTete = *static_cast<void**>(p);
      --st.nNombre;
      return p;
    }
    return ::operator new(n);
  }
  static void Libere(void* p, std::size_t n) noexcept {
    if (p == nullptr) return;
    STListe& st = ms_stListe;
    if (n == sizeof(T) && st.bPrete && st.nNombre < st.nMaximum) {
      *static_cast<void**>(p) = st.pTete;
      st.pTete = p;
      ++st.nNombre;
      return;
    }
    ::operator delete(p);
  }

 private:
  struct STListe {
    void* pTete = nullptr;
    int nNombre = 0;
    int nMaximum = 0;
    bool bPrete = false;

    void Vide() noexcept {
      while (pTete != nullptr) {
        void* p = pTete;
        pTete = *static_cast<void**>(p);
        ::operator delete(p);
      }
      nNombre = 0;
    }
    ~STListe() { Vide(); }
  };

  static inline thread_local STListe ms_stListe;
  static inline std::atomic<unsigned int> ms_nPool{0};
  static inline std::atomic<unsigned int> ms_nCle{0};
};

}  // namespace vj

// CStrMemAlloc: the string allocator that the virtual machine owns and hands
// to every library (IStrMemAlloc), so that a shared string made in one
// library can be grown or released in another.
//
// Block layout: one system allocation of capacity + 28 bytes (the cache
// link is a native 8-byte pointer, which also keeps the data 8-byte aligned).
//
//   offset   0  8 bytes  cache link  next cached block while cached (CStrMemCache)
//   offset   8  u32 flags       the header that the string classes read
//   offset  12  i32 count       (StrBlock.h), 16 bytes before the data
//   offset  16  u32 capacity
//   offset  20  u32 length
//   offset  24  data, capacity bytes        <- the pointer handed out
//   offset  24 + capacity  four zero bytes (a terminator of any width)
//
// Capacities of a new block: with flags bit 0 exactly the request; otherwise
// up to 104 bytes gives 104, up to 1000 gives 1000, more gives twice the
// request. A resize of a block of capacity C to `size` (d = size - C in
// unsigned arithmetic, so a shrink gives a very large d): flags bit 0 gives
// the size; up to 104 / 1000 gives 104 / 1000; else d < C/10 gives C + C/5,
// d < C/5 gives C + C/2, d < C/2 gives 2C, else twice the size. A resize to
// 104 or 1000 takes a cached block when there is one (a different block, even
// at the same capacity); any other resize reallocates in place.
//
// Released blocks of capacity 104 and 1000 are cached, at most 20 of each.
// Thread-safe: the two caches sit behind one short lock, held for a list's
// few loads and stores (and the frees of emptying them); the system
// allocator is called outside it otherwise. The count of blocks in use
// changes under the same lock, in the hold that takes or caches a block
// where there is one: a block made from a cache and given back to it then
// costs the lock's two exchanges, without an atomic addition of its own.
//
// The process's allocator (s_pclInit) also keeps, for each thread, one
// released block of each standard capacity aside, without the lock: a
// thread that makes a string and releases another of the same capacity in
// turns (a walk over fields, a loop of temporaries) then takes no lock and
// runs no atomic operation. A released standard block goes aside when the
// thread's place for its capacity is free, to the lists otherwise; a new
// standard block is the one aside when there is one. The thread's tally of
// the count of blocks in use is its own (a plain load and store of a word
// that only it writes), which nNbBlocsUtilises adds up under the lock.
// A thread's record is made on the heap at its first standard block and
// reached through a thread-local word that has no destructor (so that the
// library that holds it unloads at its last close); a per-thread key,
// created with the first record and deleted by s_Term, gives the thread's
// blocks aside to the lists and its tally to the count when the thread ends.
// VideCache frees the calling thread's blocks aside with the lists; s_Term
// (the last library end, when no other thread makes strings) frees every
// thread's, and the road aside stays shut until s_pclInit opens it again.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "include/IStrMemAlloc.h"
#include "util/platform/VJTypes.h"

namespace vj {

// The two caches of standard blocks, single-linked through the cache link
// word, last in first out. Takes no lock: its owner does.
class CStrMemCache {
 public:
  static constexpr u32 kPetiteCapacite = 104;
  static constexpr u32 kMoyenneCapacite = 1000;
  static constexpr int kMaxLibres = 20;

  CStrMemCache() = default;
  CStrMemCache(const CStrMemCache&) = delete;
  CStrMemCache& operator=(const CStrMemCache&) = delete;
  virtual ~CStrMemCache() { SupprimeTout(); }

  // A cached block (its data pointer) of exactly that capacity; null for
  // any other capacity or an empty list.
  unsigned char* pRecupere(unsigned long nCapacite);
  // Caches a block of capacity 104 or 1000 while fewer than 20 of its kind
  // are cached; false otherwise (the caller frees it).
  bool bAjoute(unsigned char* pBloc);
  // Frees every cached block and empties both lists.
  void SupprimeTout();

 protected:
  unsigned char* m_pTetePetits = nullptr;  // allocation addresses
  unsigned char* m_pTeteMoyens = nullptr;
  i32 m_nPetits = 0;
  i32 m_nMoyens = 0;
};

class CStrMemAlloc final : public CStrMemCache, public IStrMemAlloc {
 public:
  static constexpr u32 kVersion = 2;
  // Bytes of the allocation before the data, and in all beyond the capacity.
  static constexpr std::size_t kDebutDonnees = 24;
  static constexpr std::size_t kSurcout = 28;
  static constexpr int kErreurMemoire = 100;

  CStrMemAlloc() = default;
  ~CStrMemAlloc() override;

  int vnGetVersionIStrMemAlloc() override;
  int vnAllocStrMem(unsigned char** pointer, unsigned long bytes) override;
  int vnReallocStrMem(unsigned char** pointer, unsigned long bytes) override;
  void vReleaseStrMem(unsigned char* characters) override;
  int vnAllocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) override;
  int vnReallocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) override;

  // The process's allocator, which the machine library makes at its start
  // (s_pclInit, made once) and hands to every library. s_Term at the last
  // library end frees its cached blocks; the object itself stays, so that a
  // string still alive when the process ends (a static one) is freed into
  // an allocator that exists.
  static CStrMemAlloc* s_pclInit();
  static void s_Term();
  static inline CStrMemAlloc* ms_pclAllocateur = nullptr;
  // Frees every cached block, under the lock.
  void VideCache();

  // Capacity given to a new block for a request (no existing block).
  static u64 s_nCapaciteNouveau(u64 bytes, unsigned int flags);
  // Capacity given when a block of capacity `c` is resized to `bytes`.
  static u64 s_nCapaciteAgrandie(u64 c, u64 bytes, unsigned int flags);

  // Blocks waiting in the caches (for tests and memory dumps).
  int nNbLibres(u32 capacity) const;
  // Blocks handed out and not released (for tests and memory dumps), with
  // every thread's tally; exact when no thread makes or releases a block
  // meanwhile.
  int nNbBlocsUtilises() const noexcept;
  // The calling thread's blocks aside of that capacity (0 or 1; always 0
  // for an allocator other than the process's, and once its road is shut).
  int nNbDeCote(u32 capacity) const;

  // The system allocator's two calls, replaceable by a test that makes them
  // fail.
  using PFN_Realloc = void* (*)(void*, std::size_t);
  static inline PFN_Realloc ms_pfnRealloc = nullptr;  // null: the system's

 private:
  static unsigned char* __s_pSysteme(unsigned char* pAncien, std::size_t n);

  // The lists' lock (BasicLockable). A string made and released by one
  // thread takes it twice, so it costs an exchange and a store where a
  // system mutex costs two calls; a thread that finds it held yields until
  // it is free (the holder may have been descheduled).
  class CVerrouListes {
   public:
    void lock() noexcept {
      while (m_bPris.exchange(true, std::memory_order_acquire)) {
        while (m_bPris.load(std::memory_order_relaxed)) std::this_thread::yield();
      }
    }
    void unlock() noexcept { m_bPris.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> m_bPris{false};
  };

  // One block more (1) or less (-1) in use. REQUIRES: the lock. Every
  // change is made under it, so a load and a store suffice; the count stays
  // atomic for nNbBlocsUtilises, which reads it without the lock.
  void __CompteUn(int n) noexcept {
    m_nUtilises.store(m_nUtilises.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
  }

  // A thread's blocks aside (data pointers of capacity 104 and 1000, null
  // when the place is free) and its tally of the count (blocks its road
  // aside handed out less those it took back, written by its thread alone);
  // linked in the allocator's list under the lock. Defined in the source.
  struct STDeCote;
  // No generation: the road aside is shut (every allocator but the
  // process's, and the process's between s_Term and s_pclInit). A thread
  // whose word holds the allocator's generation has a record of it.
  static constexpr u32 kFerme = 0xFFFFFFFFu;
  struct STProcessus {};
  explicit CStrMemAlloc(STProcessus) : m_bProcessus(true) {}
  // The calling thread's record while the road is open; null otherwise (the
  // lists' road). Makes the record at the thread's first call.
  STDeCote* __pstDeCote() noexcept;
  STDeCote* __pstDeCoteLent() noexcept;
  // Gives back a record's blocks aside (to the lists when bVersLesListes
  // and they have room, to the system otherwise) and folds its tally into
  // the count. REQUIRES: the lock.
  void __RendDeCote(STDeCote& st, bool bVersLesListes) noexcept;
  // The road aside opened (s_pclInit) and shut, the key deleted: by s_Term
  // (bTousLesFils) with every thread's record given back and freed, by the
  // destructor with the calling thread's blocks aside alone.
  void __OuvreDeCote() noexcept;
  void __FermeDeCote(bool bTousLesFils) noexcept;
  // The key's destructor, at a thread's end: its record given back.
  static void __s_FinDuFil(void* pRecord) noexcept;

  mutable CVerrouListes m_verrou;
  std::atomic<int> m_nUtilises{0};
  std::atomic<u32> m_nGeneration{kFerme};
  STDeCote* m_pstPremierDeCote = nullptr;  // the threads' records, under the lock
  const bool m_bProcessus = false;         // s_pclInit's: the road aside
};

}  // namespace vj

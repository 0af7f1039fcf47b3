// CStringCache: a process-wide cache of shared, reference-counted texts, so
// that equal texts held by many engine objects share one block.
//
// Block layout (in memory only):
//   offset 0  i32   reference count (bits 0 to 29), mark of a block that
//                   holds a slot of the kept ones (bit 30)
//   offset 4  wchar text, then its terminating zero
// The pointer handed out is the text part; its count is the 32-bit word
// just before it. A case-sensitive cache compares texts exactly; the others
// ignore case (two texts differing only in case share one block).
//
// CXCachedString<true> holds one text of the engine's case-sensitive cache
// (QBGetStringCache), owned by the engine manager.
//
// A case-sensitive cache keeps the last blocks whose last reference went
// back (kGARDES of them, texts of at most kLONGUEUR_GARDEE characters) in
// the table without a use: the next look-up of the text takes the same
// block again, without making it, copying the text and adding it to the
// table, as a statement's names come back at the next statement. A kept
// block is freed when kGARDES others are kept after it without its text
// having been taken again, or with the cache. A case-insensitive cache
// keeps none: a look-up there answers the first text's case, which a block
// kept past its last use would carry to a text made after it.
//
// A block in a slot bears a mark in its count's word, set and taken off
// under the mutex: its last reference goes back without the mutex, as the
// others, and leaves it kept without a use, as the mutex's road would.
//
// Threads: the cache's recursive mutex guards the table and the kept
// blocks; a count changes atomically, a look-up's and the last reference
// of a block outside the slots under the mutex (a block found there is
// never freed under the finder), the others without it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "util/containers/CHashTableBounce.h"

namespace vj {

class CStringCache : public CHashTableBounce {
 public:
  explicit CStringCache(signed char bCaseSensitive);
  // Frees every block still cached.
  ~CStringCache() override;

  // The cached text equal to pszTexte with one more reference, or a new
  // block with count 1; null for null.
  const wchar_t* pszGetString(const wchar_t* pszTexte);
  // One more reference. REQUIRES: a text of this cache.
  void AddRef(const wchar_t* pszCache);
  // One reference less; the last frees the block. Null is ignored.
  // REQUIRES: a text of this cache, or null.
  void ReleaseString(const wchar_t* pszCache);
  // The count of a cached text.
  std::int32_t nGetRefCount(const wchar_t* pszCache) const;
  // The texts held, each with one reference or more (the blocks kept
  // without a use are not counted).
  unsigned int dwGetNumElement() const override;
  // The blocks kept without a use.
  unsigned int nGetNombreGardes() const;

  static constexpr unsigned int kGARDES = 32;
  static constexpr std::size_t kLONGUEUR_GARDEE = 64;

 private:
  static constexpr std::int32_t kMARQUE_GARDE = 0x40000000;
  static constexpr std::int32_t kMASQUE_COMPTE = kMARQUE_GARDE - 1;
  static std::int32_t* __pnCompte(const wchar_t* pszCache);
  static std::atomic_ref<std::int32_t> __clCompte(const wchar_t* pszCache);
  // Keeps a block whose last reference went back; the oldest kept block
  // still without a use is freed to make room. REQUIRES: the mutex.
  void __Garde(const wchar_t* pszCache);
  // The block of a text without a use leaves the table and is freed.
  // REQUIRES: the mutex.
  void __Libere(const wchar_t* pszCache);
  // ReleaseString's road for what may be a block's last reference, out of
  // line: the release of one of several (a statement's names given back at
  // its end, many a statement) saves no registers for the mutex's road.
  [[gnu::noinline]] void __RelacheSousMutex(const wchar_t* pszCache);
  mutable std::recursive_mutex m_mutex;
  const bool m_bGarde;                                 // the case-sensitive cache keeps blocks
  std::array<const wchar_t*, kGARDES> m_tabGardes{};  // kept blocks, each in one slot (null: free)
  unsigned int m_nProchaineGarde = 0;                 // the slot the next kept block takes, the oldest's
};

// The engine's case-sensitive cache, the running engine manager's.
// REQUIRES: a manager (gpclQBManager).
CStringCache& QBGetStringCache();
// Gives one reference back to the engine's cache; nothing for null or when
// no manager runs any more.
void QBReleaseCachedString(const wchar_t* pszCache);

template <bool bCaseSensitive>
class CXCachedString;

template <>
class CXCachedString<true> {
 public:
  CXCachedString() = default;
  ~CXCachedString() { QBReleaseCachedString(m_psz); }
  CXCachedString(const CXCachedString&) = delete;
  CXCachedString& operator=(const CXCachedString&) = delete;
  // Releases the text held, then holds pszCache taking over the caller's
  // reference.
  void SetWithoutRef(const wchar_t* pszCache) {
    QBReleaseCachedString(m_psz);
    m_psz = pszCache;
  }
  const wchar_t* psz() const { return m_psz; }

 private:
  const wchar_t* m_psz = nullptr;
};

}  // namespace vj

// The global allocation functions of the engine's test executable: the
// heap's own, with a per-thread count while a CCompteurTas asks for it.
#include "db/context/tests/CompteurTas.h"

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

// ThreadSanitizer brings allocation functions of its own: under it the
// counts stay at 0.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define COMPTEURTAS_SANS_REMPLACEMENT 1
#endif
#endif

namespace {
// Each replaced operator new goes through one helper that counts, each replaced operator delete
// through one that scans the block and then frees it. The scope classes below only set the
// thread's switch or pattern for those helpers and put the former value back at their end. The
// totals are never reset: a scope reports the difference since its start, so scopes may nest but
// must end in reverse order.
thread_local bool tl_bCompteurTasActif = false;
thread_local long tl_nCompteurTasAllocations = 0;

thread_local const unsigned char* tl_pGuetteurMotif = nullptr;
thread_local std::size_t tl_nGuetteurMotif = 0;
thread_local long tl_nGuetteurBlocs = 0;

void* CompteurTas_pAlloue(std::size_t n) {
  if (tl_bCompteurTasActif) ++tl_nCompteurTasAllocations;
  // malloc(0) may return null, which the throwing forms would turn into bad_alloc, so a zero size
  // asks for one byte.
  return std::malloc(n != 0 ? n : 1);
}

void CompteurTas_Libere(void* p) noexcept {
  if (p != nullptr && tl_pGuetteurMotif != nullptr && tl_nGuetteurMotif != 0) {
    const auto* pby = static_cast<const unsigned char*>(p);
    // The usable size may exceed the size asked for, so the tail is searched too. This must
    // precede the free, and a block counts once however often it holds the pattern.
    const std::size_t n = malloc_usable_size(p);
    if (std::search(pby, pby + n, tl_pGuetteurMotif, tl_pGuetteurMotif + tl_nGuetteurMotif) != pby + n)
      ++tl_nGuetteurBlocs;
  }
  std::free(p);
}
}  // namespace

#ifndef COMPTEURTAS_SANS_REMPLACEMENT
void* operator new(std::size_t n) {
  void* p = CompteurTas_pAlloue(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) {
  void* p = CompteurTas_pAlloue(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return CompteurTas_pAlloue(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return CompteurTas_pAlloue(n); }
void operator delete(void* p) noexcept { CompteurTas_Libere(p); }
void operator delete[](void* p) noexcept { CompteurTas_Libere(p); }
// The size passed is ignored, since the scan asks the heap for its own.
void operator delete(void* p, std::size_t) noexcept { CompteurTas_Libere(p); }
void operator delete[](void* p, std::size_t) noexcept { CompteurTas_Libere(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CompteurTas_Libere(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CompteurTas_Libere(p); }
namespace {
constexpr bool kCOMPTEURTAS_COMPTE = true;
}  // namespace
#else
// Keeps the counter's helper used.
[[maybe_unused]] static void* (*const gCompteurTas_pfn)(std::size_t) = &CompteurTas_pAlloue;
[[maybe_unused]] static void (*const gCompteurTas_pfnLibere)(void*) noexcept = &CompteurTas_Libere;
namespace {
constexpr bool kCOMPTEURTAS_COMPTE = false;
}  // namespace
#endif
#undef COMPTEURTAS_SANS_REMPLACEMENT

namespace vj::test {

// If the outer scope has counted 3 when an inner one starts and 2 allocations follow, the inner
// reports 2 and the outer 5.
CCompteurTas::CCompteurTas() : m_nDebut(tl_nCompteurTasAllocations), m_bAvant(tl_bCompteurTasActif) {
  tl_bCompteurTasActif = true;
}

CCompteurTas::~CCompteurTas() { tl_bCompteurTasActif = m_bAvant; }

long CCompteurTas::nAllocations() const { return tl_nCompteurTasAllocations - m_nDebut; }

bool CCompteurTas::bCompte() { return kCOMPTEURTAS_COMPTE; }

// A nested watcher's pattern replaces the outer one until it ends, but its hits also enter the
// outer's difference.
CGuetteurTas::CGuetteurTas(const void* pMotif, std::size_t nMotif)
    : m_nDebut(tl_nGuetteurBlocs), m_pAvant(tl_pGuetteurMotif), m_nAvant(tl_nGuetteurMotif) {
  tl_pGuetteurMotif = static_cast<const unsigned char*>(pMotif);
  tl_nGuetteurMotif = nMotif;
}

CGuetteurTas::~CGuetteurTas() {
  tl_pGuetteurMotif = static_cast<const unsigned char*>(m_pAvant);
  tl_nGuetteurMotif = m_nAvant;
}

long CGuetteurTas::nBlocs() const { return tl_nGuetteurBlocs - m_nDebut; }

}  // namespace vj::test

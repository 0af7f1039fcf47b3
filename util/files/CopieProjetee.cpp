#include "util/files/CopieProjetee.h"

#include <link.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vj::fichiers {

namespace {

// The copy under way on this thread: where to go back, and the bytes whose
// fault is its own.
struct STCopieEnCours {
  sigjmp_buf* pReprise = nullptr;
  const char* pDebut = nullptr;
  const char* pFin = nullptr;
};
thread_local STCopieEnCours tlsCopie;

struct sigaction g_stAvant {};
std::mutex g_clInstallation;
bool g_bInstalle = false;

void __Gestionnaire(int nSignal, siginfo_t* pInfo, void* pContexte) {
  STCopieEnCours& st = tlsCopie;
  const char* p = pInfo != nullptr ? static_cast<const char*>(pInfo->si_addr) : nullptr;
  if (st.pReprise != nullptr && p >= st.pDebut && p < st.pFin) {
    sigjmp_buf* pReprise = st.pReprise;
    st.pReprise = nullptr;
    siglongjmp(*pReprise, 1);
  }
  // Not a guarded copy's fault: the handler this one replaced.
  if ((g_stAvant.sa_flags & SA_SIGINFO) != 0 && g_stAvant.sa_sigaction != nullptr) {
    g_stAvant.sa_sigaction(nSignal, pInfo, pContexte);
    return;
  }
  if ((g_stAvant.sa_flags & SA_SIGINFO) == 0 && g_stAvant.sa_handler != SIG_DFL &&
      g_stAvant.sa_handler != SIG_IGN) {
    g_stAvant.sa_handler(nSignal);
    return;
  }
  // The default: back to it, and the faulting access, made again on return,
  // ends the process as it would have.
  struct sigaction stDefaut {};
  stDefaut.sa_handler = SIG_DFL;
  sigemptyset(&stDefaut.sa_mask);
  ::sigaction(nSignal, &stDefaut, nullptr);
}

bool __bEstLeNotre(const struct sigaction& st) {
  return (st.sa_flags & SA_SIGINFO) != 0 && st.sa_sigaction == __Gestionnaire;
}

// Whether an address lies in a loaded segment of the main program (the
// first object the loader lists).
struct STRecherche {
  ElfW(Addr) nAdresse;
  bool bDedans;
};
int __DansLePremierObjet(dl_phdr_info* pInfo, size_t /*n*/, void* pData) {
  auto* p = static_cast<STRecherche*>(pData);
  for (ElfW(Half) i = 0; i < pInfo->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = pInfo->dlpi_phdr[i];
    const ElfW(Addr) nDebut = pInfo->dlpi_addr + ph.p_vaddr;
    if (ph.p_type == PT_LOAD && p->nAdresse >= nDebut && p->nAdresse < nDebut + ph.p_memsz) p->bDedans = true;
  }
  return 1;  // the first object alone
}

// Whether the handler of st is the default, or a function of the main
// program: a handler that this one may stand before.
bool __bRemplacable(const struct sigaction& st) {
  if ((st.sa_flags & SA_SIGINFO) == 0 && (st.sa_handler == SIG_DFL || st.sa_handler == SIG_IGN)) return true;
  const void* pFonction = (st.sa_flags & SA_SIGINFO) != 0 ? reinterpret_cast<const void*>(st.sa_sigaction)
                                                          : reinterpret_cast<const void*>(st.sa_handler);
  if (pFonction == nullptr) return true;
  STRecherche stRecherche{reinterpret_cast<ElfW(Addr)>(pFonction), false};
  ::dl_iterate_phdr(__DansLePremierObjet, &stRecherche);
  return stRecherche.bDedans;
}

// The replaced handler back while this one is the process's (a handler
// installed after it keeps its own chain, and this one stays under it).
void __Retire() {
  struct sigaction stActuel {};
  if (::sigaction(SIGBUS, nullptr, &stActuel) != 0) return;
  if (!__bEstLeNotre(stActuel)) return;
  if (::sigaction(SIGBUS, &g_stAvant, nullptr) == 0) g_bInstalle = false;
}

// At the library's unloading, if its end did not already.
struct STRetrait {
  ~STRetrait() { __Retire(); }
} g_clRetrait;

}  // namespace

void FinCopiesProjetees() {
  std::lock_guard<std::mutex> cl(g_clInstallation);
  __Retire();
}

bool bCopiesProjeteesPossibles() {
  std::lock_guard<std::mutex> cl(g_clInstallation);
  struct sigaction stActuel {};
  if (::sigaction(SIGBUS, nullptr, &stActuel) != 0) return false;
  if (__bEstLeNotre(stActuel)) return true;
  // Installed once already and replaced since: the one who replaced it
  // keeps its own chain, which this module does not know.
  if (g_bInstalle || !__bRemplacable(stActuel)) return false;
  struct sigaction st {};
  st.sa_sigaction = __Gestionnaire;
  sigemptyset(&st.sa_mask);
  // Not deferred: the jump out of the handler leaves no signal blocked.
  st.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  if (::sigaction(SIGBUS, &st, &g_stAvant) != 0) return false;
  g_bInstalle = true;
  return true;
}

namespace {

// f() with the faults of [pGarde, pGarde + n) its own: false when one came
// (f left where it faulted).
template <class F>
bool __bSousGarde(const void* pGarde, std::size_t n, F&& f) {
  // The record's address made opaque once taken: the compiler keeps it
  // (unchanged after the mark below, it is the same after a jump back)
  // instead of looking the thread-local up again, a call in a loaded
  // library, after the mark and after f.
  STCopieEnCours* pst = &tlsCopie;
  asm("" : "+r"(pst));
  STCopieEnCours& st = *pst;
  sigjmp_buf clReprise;
  // The signal mask is not saved: nothing blocks the signal (SA_NODEFER).
  if (sigsetjmp(clReprise, 0) != 0) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    st.pReprise = nullptr;
    return false;
  }
  st.pDebut = static_cast<const char*>(pGarde);
  st.pFin = st.pDebut + n;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  st.pReprise = &clReprise;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  f();
  std::atomic_signal_fence(std::memory_order_seq_cst);
  st.pReprise = nullptr;
  return true;
}

// The copy, the fault of [pGarde, pGarde + n) its own.
bool __bCopieGardee(void* pCible, const void* pSource, std::size_t n, const void* pGarde) {
  if (n == 0) return true;
  return __bSousGarde(pGarde, n, [&] { std::memcpy(pCible, pSource, n); });
}

}  // namespace

bool bCopieProjetee(void* pCible, const void* pSource, std::size_t n) {
  return __bCopieGardee(pCible, pSource, n, pSource);
}

bool bCompareProjetees(const void* pProjete1, const void* p1, std::size_t n1, const void* pProjete2, const void* p2,
                       std::size_t n2, bool* pbEgales) {
  const char* pa = static_cast<const char*>(pProjete1);
  const char* pb = static_cast<const char*>(pProjete2);
  const char* pDebut = std::min(pa, pb);
  const char* pFin = std::max(pa + n1, pb + n2);
  bool bEgales = false;
  const bool bLu = __bSousGarde(pDebut, static_cast<std::size_t>(pFin - pDebut), [&] {
    bEgales = std::memcmp(pa, p1, n1) == 0 && std::memcmp(pb, p2, n2) == 0;
  });
  *pbEgales = bLu && bEgales;
  return bLu;
}

bool bCopieVersProjetee(void* pCible, const void* pSource, std::size_t n) {
  return __bCopieGardee(pCible, pSource, n, pCible);
}

bool bCopiesVersProjetee(void* pCible1, const void* pSource1, std::size_t n1, void* pCible2, const void* pSource2,
                         std::size_t n2) {
  char* pDebut = static_cast<char*>(pCible1);
  const std::size_t n = static_cast<std::size_t>(static_cast<char*>(pCible2) + n2 - pDebut);
  return __bSousGarde(pDebut, n, [&] {
    std::memcpy(pCible1, pSource1, n1);
    std::memcpy(pCible2, pSource2, n2);
  });
}

#if defined(__x86_64__)
namespace {

// One 16-byte move, whatever the build (the sanitizers' copies are
// byte-wise): the unaligned store of a vector register.
__attribute__((no_sanitize("address", "undefined"))) void __Stocke16(void* pCible, __m128i v) {
  _mm_storeu_si128(static_cast<__m128i*>(pCible), v);
}

}  // namespace

bool bStocke16VersProjetee(void* pCible, const void* pSource) {
  const __m128i v = _mm_loadu_si128(static_cast<const __m128i*>(pSource));
  return __bSousGarde(pCible, 16, [&] { __Stocke16(pCible, v); });
}
#else
bool bStocke16VersProjetee(void* /*pCible*/, const void* /*pSource*/) { return false; }
#endif

}  // namespace vj::fichiers

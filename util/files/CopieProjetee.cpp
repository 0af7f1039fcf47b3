#include "util/files/CopieProjetee.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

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
std::once_flag g_clInstalle;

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

void __Installe() {
  struct sigaction st {};
  st.sa_sigaction = __Gestionnaire;
  sigemptyset(&st.sa_mask);
  // Not deferred: the jump out of the handler leaves no signal blocked.
  st.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  ::sigaction(SIGBUS, &st, &g_stAvant);
}

// At the library's end, the replaced handler goes back while this one is
// the process's (a handler installed after it keeps its own chain).
struct STRetrait {
  ~STRetrait() {
    struct sigaction stActuel {};
    if (::sigaction(SIGBUS, nullptr, &stActuel) != 0) return;
    if ((stActuel.sa_flags & SA_SIGINFO) != 0 && stActuel.sa_sigaction == __Gestionnaire)
      ::sigaction(SIGBUS, &g_stAvant, nullptr);
  }
} g_clRetrait;

}  // namespace

bool bCopieProjetee(void* pCible, const void* pSource, std::size_t n) {
  if (n == 0) return true;
  std::call_once(g_clInstalle, __Installe);
  STCopieEnCours& st = tlsCopie;
  sigjmp_buf clReprise;
  // The signal mask is not saved: nothing blocks the signal (SA_NODEFER).
  if (sigsetjmp(clReprise, 0) != 0) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    st.pReprise = nullptr;
    return false;
  }
  st.pDebut = static_cast<const char*>(pSource);
  st.pFin = st.pDebut + n;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  st.pReprise = &clReprise;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(pCible, pSource, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  st.pReprise = nullptr;
  return true;
}

}  // namespace vj::fichiers

// The process harness of the tests that need several real processes: a
// child forked from the test runs a function that opens its files itself
// (no descriptor, lock or object is shared with the parent but what fork
// copies) and reports each finished operation on a pipe, so that the parent
// knows what was acknowledged before it kills the child or reads its files.
//
// The child ends with _exit and the function's result (99 when it threw):
// no atexit handler and no test framework code of the parent runs in it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vj::test {

class CProcessusEnfant {
 public:
  template <typename F>
  explicit CProcessusEnfant(F&& f) {
    int afd[2];
    if (::pipe(afd) != 0) return;
    int afdSignal[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, afdSignal) != 0) {
      ::close(afd[0]);
      ::close(afd[1]);
      return;
    }
    std::fflush(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(afd[0]);
      ::close(afdSignal[1]);
      s_nFdRapport() = afd[1];
      s_nFdSignal() = afdSignal[0];
      int n = 99;
      try {
        n = f();
      } catch (...) {
        n = 99;
      }
      ::_exit(n);
    }
    ::close(afd[1]);
    ::close(afdSignal[0]);
    m_fd = afd[0];
    m_fdSignal = afdSignal[1];
    if (m_pid < 0) {
      ::close(m_fd);
      ::close(m_fdSignal);
      m_fd = -1;
      m_fdSignal = -1;
    }
  }
  ~CProcessusEnfant() {
    if (m_pid > 0 && !m_bFini) Tue();
    if (m_fd >= 0) ::close(m_fd);
    if (m_fdSignal >= 0) ::close(m_fdSignal);
  }
  CProcessusEnfant(const CProcessusEnfant&) = delete;
  CProcessusEnfant& operator=(const CProcessusEnfant&) = delete;

  bool bLance() const { return m_pid > 0; }

  // In the child: one finished operation, with a value of its own.
  static void Rapporte(std::int64_t n) {
    const ssize_t r = ::write(s_nFdRapport(), &n, sizeof(n));
    (void)r;
  }

  // In the parent: lets the child go on from its next AttendSignal.
  void Signale() {
    const char c = 1;
    // A child gone already makes no SIGPIPE of it.
    const ssize_t r = ::send(m_fdSignal, &c, 1, MSG_NOSIGNAL);
    (void)r;
  }
  // In the child: waits for the parent's next Signale (two minutes at
  // most, or nMs milliseconds); false when none came.
  static bool bAttendSignal(int nMs = 120000) {
    pollfd st{s_nFdSignal(), POLLIN, 0};
    if (::poll(&st, 1, nMs) <= 0) return false;
    char c = 0;
    return ::read(s_nFdSignal(), &c, 1) == 1;
  }

  // Reads reports until n have come, the child closed the pipe, or nMs
  // milliseconds passed; true when n came.
  bool bAttendRapports(std::size_t n, int nMs) {
    const auto tFin = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (m_tabRapports.size() < n) {
      const auto nReste =
          std::chrono::duration_cast<std::chrono::milliseconds>(tFin - std::chrono::steady_clock::now()).count();
      if (nReste <= 0 || !__bLitUn(static_cast<int>(nReste))) break;
    }
    return m_tabRapports.size() >= n;
  }
  const std::vector<std::int64_t>& tabRapports() const { return m_tabRapports; }
  // Reads every report the pipe holds now, without waiting for more: each
  // one the child wrote before the call is then in tabRapports.
  void LitDisponibles() {
    while (__bLitUn(0)) {
    }
  }

  // SIGKILL, then the reports already written are read.
  void Tue() {
    if (m_pid <= 0 || m_bFini) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &m_nStatut, 0);
    m_bFini = true;
    while (__bLitUn(0)) {
    }
  }
  // SIGKILL after nMs milliseconds (reading the reports that come in the
  // meantime), or at once when the child has already written nRapports.
  void TueDans(int nMs, std::size_t nRapports = static_cast<std::size_t>(-1)) {
    bAttendRapports(nRapports, nMs);
    Tue();
  }
  // Waits for the end: the exit code, or -signal.
  int nAttend() {
    if (m_pid <= 0) return -1000;
    while (__bLitUn(-1)) {
    }
    // A child already killed and reaped keeps the status it ended with.
    if (!m_bFini) ::waitpid(m_pid, &m_nStatut, 0);
    m_bFini = true;
    return WIFEXITED(m_nStatut) ? WEXITSTATUS(m_nStatut) : WIFSIGNALED(m_nStatut) ? -WTERMSIG(m_nStatut) : -1001;
  }

 private:
  static int& s_nFdRapport() {
    static int s_fd = -1;
    return s_fd;
  }
  static int& s_nFdSignal() {
    static int s_fd = -1;
    return s_fd;
  }
  // One report (true), or none within nMs (-1: no limit) or at the end.
  bool __bLitUn(int nMs) {
    if (m_fd < 0) return false;
    pollfd st{m_fd, POLLIN, 0};
    if (::poll(&st, 1, nMs) <= 0) return false;
    std::int64_t n = 0;
    std::size_t nLu = 0;
    while (nLu < sizeof(n)) {
      const ssize_t r = ::read(m_fd, reinterpret_cast<char*>(&n) + nLu, sizeof(n) - nLu);
      if (r <= 0) return false;
      nLu += static_cast<std::size_t>(r);
    }
    m_tabRapports.push_back(n);
    return true;
  }

  pid_t m_pid = -1;
  int m_fd = -1;
  int m_fdSignal = -1;
  bool m_bFini = false;
  int m_nStatut = 0;  // as waitpid gave it
  std::vector<std::int64_t> m_tabRapports;
};

// The crash tests of stored files: round after round, a writer child works
// on the files and reports each operation it finished (CProcessusEnfant::
// Rapporte); it is killed with SIGKILL after a pseudo-random delay; the
// parent then opens the files itself and checks them against the reports
// of every round so far. The writer and the checker are the test's; the
// harness only sequences them, so that a later file (the index) adds its
// part to the same writer and checker.
//
//   CTestCrash clCrash(7);                     // seed of the delays
//   clCrash.Execute(CTestCrash::nToursVoulus(40),  // rounds (VJ_CRASH_TOURS)
//       5, 60,                                 // delay 5..60 ms
//       [&](int nTour) { ... return 0; },      // the writer, in the child
//       [&](int nTour, const std::vector<std::int64_t>& tabRapports) { ... },
//       250);                                  // round 0 waits for 250 reports
//
// A delay may end before a child on a loaded machine has even opened its
// files: the first round waits for nRapportsPremierTour reports first (two
// minutes at most), so that a test checking that the writers did work
// depends on no machine's speed; a test whose later rounds must work too
// has each of them wait for nRapportsParTour reports first.
class CTestCrash {
 public:
  explicit CTestCrash(unsigned int nGraine) : m_nEtat(nGraine * 2654435761u + 1) {}

  template <typename E, typename V>
  void Execute(int nTours, int nMsMin, int nMsMax, E&& ecrivain, V&& verificateur,
               std::size_t nRapportsPremierTour = 0, std::size_t nRapportsParTour = 0) {
    for (int nTour = 0; nTour < nTours; ++nTour) {
      CProcessusEnfant clEnfant([&ecrivain, nTour] { return ecrivain(nTour); });
      if (!clEnfant.bLance()) return;
      const std::size_t nAttendus = nTour == 0 ? std::max(nRapportsPremierTour, nRapportsParTour) : nRapportsParTour;
      if (nAttendus > 0) clEnfant.bAttendRapports(nAttendus, 120000);
      clEnfant.TueDans(nMsMin + static_cast<int>(__nTire() % static_cast<unsigned int>(nMsMax - nMsMin + 1)));
      m_tabRapports.insert(m_tabRapports.end(), clEnfant.tabRapports().begin(), clEnfant.tabRapports().end());
      verificateur(nTour, m_tabRapports);
    }
  }
  // The rounds a crash test runs: nDefaut, kept short for every build, or
  // the number VJ_CRASH_TOURS gives (a longer soak run by hand or at night).
  static int nToursVoulus(int nDefaut) {
    const char* psz = std::getenv("VJ_CRASH_TOURS");
    if (psz == nullptr) return nDefaut;
    const long n = std::strtol(psz, nullptr, 10);
    return n > 0 && n <= 1000000 ? static_cast<int>(n) : nDefaut;
  }
  // The reports of every round so far, in order.
  const std::vector<std::int64_t>& tabRapports() const { return m_tabRapports; }

 private:
  unsigned int __nTire() {
    m_nEtat = m_nEtat * 1103515245u + 12345u;
    return m_nEtat >> 8;
  }
  unsigned int m_nEtat;
  std::vector<std::int64_t> m_tabRapports;
};

}  // namespace vj::test

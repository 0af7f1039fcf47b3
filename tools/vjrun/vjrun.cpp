// vjrun: a host application. It loads the virtual machine library
// "vj210vm.dylib" (from the directory of vjrun itself, or the one given
// with --dll), starts it, hands it the component directory and the
// application's library file, runs the application with its arguments,
// prints the exit code that the application's closing code gave, ends the
// library and exits with that code.
//
//   vjrun [--dll DIRECTORY] APPLICATION.VJL [ARGUMENT ...]
//
// Every failure before the run is one line on standard error and a
// non-zero exit status: 2 for a wrong command line or a machine library
// that cannot be loaded, 3 when the machine refuses the library file (it
// says why) or cannot start the application. An application that ends on
// an error the machine reports (an unhandled error of its code, damaged
// code, the nesting limit...) keeps the machine's one line on standard
// error and exits with 4 instead of the exit code its closing code gave:
// the machine writes to standard error only to report such an error, so
// the host relays what the machine writes there and notes it.
//
// The host is outside the run-time: it knows the library only through its
// exported C entry points, declared here as the library exports them.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kNOM_MACHINE = "vj210vm.dylib";
constexpr int kSORTIE_USAGE = 2;
constexpr int kSORTIE_REFUS = 3;
constexpr int kSORTIE_ERREUR_EXECUTION = 4;

// Standard error of the process, relayed through a pipe while the machine
// runs: every byte reaches the real standard error at once, and the relay
// notes that something was written. The relay is a child process, not a
// thread of this one: a process of one thread reaches its descriptors
// without the reference counts the system takes on them at every call
// (read, write, lock, seek) once another thread shares them, and those
// calls are most of what an application's shared database writes cost.
// The child is made first of all (bPrepare), while the host is small: a
// fork copies nothing much, and later writes of the host do not pay for
// pages it shares with the child.
// A process the application starts inherits standard error, the pipe's
// writing end, as it should (its messages reach the real standard error
// through the relay), and may outlive the host: the host does not wait for
// the pipe's last writer, only for what it wrote itself. At its stop it
// tells the relay so on a socket of their own (close-on-exec, as every
// descriptor of the pair made here: a started program holds none of them
// but standard error); the relay relays what the pipe holds then, which is
// all the host wrote, answers whether it relayed anything, and goes on
// relaying for the processes left until the last writer is gone.
class CRelaisErreur {
 public:
  CRelaisErreur() = default;
  CRelaisErreur(const CRelaisErreur&) = delete;
  CRelaisErreur& operator=(const CRelaisErreur&) = delete;
  ~CRelaisErreur() {
    if (m_nOriginal >= 0) bArrete();
    __Termine();
  }
  // The pipe and the relay, standard error not yet sent through it.
  bool bPrepare() {
    int anTube[2];
    if (pipe2(anTube, O_CLOEXEC) != 0) return false;
    int anFin[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, anFin) != 0) {
      close(anTube[0]);
      close(anTube[1]);
      return false;
    }
    // Standard error as it is now: the relay's output.
    const int nCopie = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (nCopie < 0) {
      for (int n : {anTube[0], anTube[1], anFin[0], anFin[1]}) close(n);
      return false;
    }
    std::fflush(stderr);
    std::fflush(stdout);
    const pid_t nFils = fork();
    if (nFils == 0) __Relaie(anTube[0], nCopie, anFin[1]);
    close(anTube[0]);
    close(nCopie);
    close(anFin[1]);
    m_nEcriture = anTube[1];
    m_nFin = anFin[0];
    m_nFils = nFils;
    if (nFils < 0) {
      __Termine();
      return false;
    }
    return true;
  }
  // Standard error goes through the relay.
  bool bDemarre() {
    if (m_nFils <= 0 || m_nEcriture < 0) return false;
    std::fflush(stderr);
    m_nOriginal = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_nOriginal < 0) return false;
    if (dup2(m_nEcriture, STDERR_FILENO) < 0) {
      close(m_nOriginal);
      m_nOriginal = -1;
      return false;
    }
    return true;
  }
  // Gives standard error back; true when the machine wrote to it.
  bool bArrete() {
    if (m_nOriginal < 0) return false;
    std::fflush(stderr);
    dup2(m_nOriginal, STDERR_FILENO);  // the pipe's writer there goes
    close(m_nOriginal);
    m_nOriginal = -1;
    return __Termine() == 1;
  }

 private:
  // The host's writer closed and what it wrote relayed: 1 when the relay
  // relayed a byte, 0 when not, -1 when unknown. The relay's answer on the
  // socket; without one (a relay ended before it could answer), its exit
  // status once it ends. A relay that answered and still serves the
  // processes the application left is not waited for.
  int __Termine() {
    if (m_nEcriture >= 0) close(m_nEcriture);
    m_nEcriture = -1;
    int nReponse = -1;
    if (m_nFin >= 0) {
      if (m_nFils > 0 && shutdown(m_nFin, SHUT_WR) == 0) {
        char c = 0;
        ssize_t n;
        do {
          n = read(m_nFin, &c, 1);
        } while (n < 0 && errno == EINTR);
        if (n == 1) nReponse = c == '1' ? 1 : 0;
      }
      close(m_nFin);
      m_nFin = -1;
    }
    if (m_nFils <= 0) return -1;
    const pid_t n = m_nFils;
    m_nFils = -1;
    int nStatut = 0;
    if (nReponse >= 0) {
      // Reaped now if it has ended; else it ends on its own after the host.
      while (waitpid(n, &nStatut, WNOHANG) < 0 && errno == EINTR) {
      }
      return nReponse;
    }
    while (waitpid(n, &nStatut, 0) < 0)
      if (errno != EINTR) return -1;
    return WIFEXITED(nStatut) ? WEXITSTATUS(nStatut) : -1;
  }
  // Relays what the pipe (read without blocking) holds now; false once
  // the pipe's last writer is gone (or the pipe fails).
  static bool __bRelaieDisponible(int nLecture, int nSortie, bool* pbEcrit) {
    char sz[4096];
    for (;;) {
      const ssize_t n = read(nLecture, sz, sizeof sz);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n <= 0) return false;
      *pbEcrit = true;
      for (ssize_t nFait = 0; nFait < n;) {
        const ssize_t k = write(nSortie, sz + nFait, static_cast<std::size_t>(n - nFait));
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;
        nFait += k;
      }
    }
  }
  // Tells the host whether something was relayed, once.
  static void __Repond(int* pnFin, bool bEcrit) {
    if (*pnFin < 0) return;
    const char c = bEcrit ? '1' : '0';
    while (write(*pnFin, &c, 1) < 0 && errno == EINTR) {
    }
    close(*pnFin);
    *pnFin = -1;
  }
  // The child: only calls that the child of a fork may make. It keeps the
  // pipe's reading end, the real standard error and its end of the socket
  // alone, leaves to the host the signals that end it (it ends itself when
  // the pipe's last writer is gone), answers the host's stop, and exits 1
  // when it relayed something.
  [[noreturn]] static void __Relaie(int nLecture, int nSortie, int nFin) {
    struct sigaction st {};
    st.sa_handler = SIG_IGN;
    sigemptyset(&st.sa_mask);
    for (int nSignal : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM}) sigaction(nSignal, &st, nullptr);
    unsigned int anGardes[3] = {static_cast<unsigned int>(nLecture), static_cast<unsigned int>(nSortie),
                                static_cast<unsigned int>(nFin)};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2 - i; ++j)
        if (anGardes[j] > anGardes[j + 1]) {
          const unsigned int n = anGardes[j];
          anGardes[j] = anGardes[j + 1];
          anGardes[j + 1] = n;
        }
    unsigned int nDebut = 0;
    for (unsigned int n : anGardes) {
      if (n > nDebut) close_range(nDebut, n - 1, 0);
      nDebut = n + 1;
    }
    close_range(nDebut, ~0U, 0);
    // Only the relay reads the pipe: its reading end may stop blocking.
    fcntl(nLecture, F_SETFL, fcntl(nLecture, F_GETFL) | O_NONBLOCK);
    bool bEcrit = false;
    for (;;) {
      pollfd atAttente[2] = {{nLecture, POLLIN, 0}, {nFin, POLLIN, 0}};
      if (poll(atAttente, nFin >= 0 ? 2 : 1, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (atAttente[0].revents != 0 && !__bRelaieDisponible(nLecture, nSortie, &bEcrit)) break;
      if (nFin >= 0 && atAttente[1].revents != 0) {
        // The host's stop: all it wrote is in the pipe by now.
        const bool bSuite = __bRelaieDisponible(nLecture, nSortie, &bEcrit);
        __Repond(&nFin, bEcrit);
        if (!bSuite) break;
      }
    }
    __Repond(&nFin, bEcrit);
    _exit(bEcrit ? 1 : 0);
  }

  int m_nEcriture = -1;  // the pipe's writing end
  int m_nFin = -1;       // the host's end of the socket that tells the relay its stop
  int m_nOriginal = -1;  // standard error while the relay has its place
  pid_t m_nFils = -1;
};

// The command-line record of KL_Run_Res_Cmd_W.
struct STLigneCommandeW {
  const wchar_t* pszLigne;
  std::int32_t nArgc;  // -1: the line is parsed instead
  const wchar_t* const* ppszArgv;
};

using PFN_bInitLibrary = bool (*)(void*);
using PFN_TermLibrary = void (*)();
using PFN_KL_CheminDLL_W = bool (*)(const wchar_t*);
using PFN_KL_DonneVJL_W = bool (*)(const wchar_t*, std::int64_t);
using PFN_KL_Run_Res_Cmd_W = bool (*)(int, const wchar_t*, const STLigneCommandeW*, int*);

int Usage() {
  std::fprintf(stderr, "usage: vjrun [--dll DIRECTORY] APPLICATION.VJL [ARGUMENT ...]\n");
  return kSORTIE_USAGE;
}

// UTF-8 to wide text (32-bit characters); a byte that does not start a
// valid sequence stands for itself.
std::wstring W(const std::string& s) {
  std::wstring w;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + static_cast<std::size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) n = 0;
    char32_t u = n == 0 ? c : c & (0x3F >> n);
    bool bValide = true;
    for (int k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) bValide = false;
      u = (u << 6) | (d & 0x3F);
    }
    if (!bValide) {
      u = c;
      n = 0;
    }
    w.push_back(static_cast<wchar_t>(u));
    i += static_cast<std::size_t>(n) + 1;
  }
  return w;
}

// The directory of this executable.
std::string RepertoireHote() {
  char sz[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", sz, sizeof sz - 1);
  if (n <= 0) return ".";
  std::string s(sz, static_cast<std::size_t>(n));
  const std::size_t nFin = s.rfind('/');
  return nFin == std::string::npos ? "." : s.substr(0, nFin == 0 ? 1 : nFin);
}

template <class T>
T Entree(void* h, const char* pszNom) {
  return reinterpret_cast<T>(dlsym(h, pszNom));
}

}  // namespace

int main(int argc, char** argv) {
  std::string sRepertoire, sApplication;
  int nPremierArgument = argc;
  for (int i = 1; i < argc; ++i) {
    const std::string s = argv[i];
    if (s == "--dll" && i + 1 < argc && sApplication.empty()) {
      sRepertoire = argv[++i];
    } else if (!s.empty() && s[0] != '-' && sApplication.empty()) {
      sApplication = s;
      nPremierArgument = i + 1;
      break;
    } else {
      return Usage();
    }
  }
  if (sApplication.empty()) return Usage();
  CRelaisErreur clRelais;
  const bool bRelaisPret = clRelais.bPrepare();

  struct stat st {};
  if (stat(sApplication.c_str(), &st) != 0) {
    std::fprintf(stderr, "vjrun: %s: no such file\n", sApplication.c_str());
    return kSORTIE_USAGE;
  }
  if (!S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "vjrun: %s: not a library file\n", sApplication.c_str());
    return kSORTIE_USAGE;
  }
  char szAbsolu[PATH_MAX];
  if (realpath(sApplication.c_str(), szAbsolu) == nullptr) {
    std::fprintf(stderr, "vjrun: %s: cannot be read\n", sApplication.c_str());
    return kSORTIE_USAGE;
  }

  if (sRepertoire.empty()) sRepertoire = RepertoireHote();
  const std::string sMachine = sRepertoire + "/" + kNOM_MACHINE;
  void* h = dlopen(sMachine.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    std::fprintf(stderr, "vjrun: cannot load the virtual machine %s\n", sMachine.c_str());
    return kSORTIE_USAGE;
  }
  const auto pfnInit = Entree<PFN_bInitLibrary>(h, "bInitLibrary");
  const auto pfnTerm = Entree<PFN_TermLibrary>(h, "TermLibrary");
  const auto pfnCheminDLL = Entree<PFN_KL_CheminDLL_W>(h, "KL_CheminDLL_W");
  const auto pfnDonneVJL = Entree<PFN_KL_DonneVJL_W>(h, "KL_DonneVJL_W");
  const auto pfnRun = Entree<PFN_KL_Run_Res_Cmd_W>(h, "KL_Run_Res_Cmd_W");
  if (pfnInit == nullptr || pfnTerm == nullptr || pfnCheminDLL == nullptr || pfnDonneVJL == nullptr ||
      pfnRun == nullptr) {
    std::fprintf(stderr, "vjrun: %s is not the virtual machine library\n", sMachine.c_str());
    dlclose(h);
    return kSORTIE_USAGE;
  }
  if (!pfnInit(h)) {
    std::fprintf(stderr, "vjrun: the virtual machine %s does not start\n", sMachine.c_str());
    dlclose(h);
    return kSORTIE_USAGE;
  }

  // The arguments of the application: its path first, then its own.
  const std::wstring wApplication = W(szAbsolu);
  std::vector<std::wstring> tabArguments{wApplication};
  for (int i = nPremierArgument; i < argc; ++i) tabArguments.push_back(W(argv[i]));
  std::vector<const wchar_t*> tabArgv;
  for (const std::wstring& s : tabArguments) tabArgv.push_back(s.c_str());
  tabArgv.push_back(nullptr);
  const STLigneCommandeW stLigne{nullptr, static_cast<std::int32_t>(tabArguments.size()), tabArgv.data()};

  int nCodeSortie = 0;
  int nResultat = 0;
  // The machine shows its own error (one line) when it refuses.
  if (!pfnCheminDLL(W(sRepertoire).c_str()) || !pfnDonneVJL(wApplication.c_str(), 0)) {
    nResultat = kSORTIE_REFUS;
  } else {
    const bool bRelais = bRelaisPret && clRelais.bDemarre();
    const bool bLance = pfnRun(1, wApplication.c_str(), &stLigne, &nCodeSortie);
    const bool bErreur = bRelais && clRelais.bArrete();
    if (!bLance) {
      nResultat = kSORTIE_REFUS;
    } else {
      std::printf("exit code %d\n", nCodeSortie);
      std::fflush(stdout);
      nResultat = bErreur ? kSORTIE_ERREUR_EXECUTION : nCodeSortie & 0xFF;
    }
  }
  pfnTerm();
  // The library stays mapped until the process ends: some of its
  // process-wide tables outlive TermLibrary, and unloading it first would
  // only lose track of them.
  return nResultat;
}

// A stand-in for the machine library, for the host's tests: it exports the
// entry points the host loads and runs an "application" that the
// environment describes, so that a test sees what the host does around a
// run. With VJ_ESSAI_FD (a descriptor of a pipe the test writes to) the
// run starts a program in the background, as a process launched by an
// application is: a shell that waits for a line on that descriptor, then
// writes "late" to its standard error and ends; its number goes to the
// file VJ_ESSAI_PID names. With VJ_ESSAI_ERREUR the run writes one line to
// standard error, as the machine does when an application ends on an
// error. The run's exit code is 7.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct STLigneCommandeW {
  const wchar_t* pszLigne;
  std::int32_t nArgc;
  const wchar_t* const* ppszArgv;
};

constexpr int kCODE_SORTIE = 7;

// The background program; false when it could not be started.
bool bLanceEnFond(int nCommande, const char* pszFichierPid) {
  const pid_t n = fork();
  if (n < 0) return false;
  if (n == 0) {
    if (dup2(nCommande, STDIN_FILENO) < 0) _exit(127);
    execl("/bin/sh", "sh", "-c", "read ligne; echo late >&2", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pszFichierPid != nullptr) {
    if (std::FILE* pf = std::fopen(pszFichierPid, "w")) {
      std::fprintf(pf, "%d\n", static_cast<int>(n));
      std::fclose(pf);
    }
  }
  return true;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool bInitLibrary(void*) { return true; }
__attribute__((visibility("default"))) void TermLibrary() {}
__attribute__((visibility("default"))) bool KL_CheminDLL_W(const wchar_t*) { return true; }
__attribute__((visibility("default"))) bool KL_DonneVJL_W(const wchar_t*, std::int64_t) { return true; }

__attribute__((visibility("default"))) bool KL_Run_Res_Cmd_W(int, const wchar_t*, const STLigneCommandeW*,
                                                             int* pnCode) {
  if (const char* psz = std::getenv("VJ_ESSAI_FD")) {
    if (!bLanceEnFond(std::atoi(psz), std::getenv("VJ_ESSAI_PID"))) return false;
  }
  if (std::getenv("VJ_ESSAI_ERREUR") != nullptr) {
    std::fputs("the machine's error line\n", stderr);
    std::fflush(stderr);
  }
  if (pnCode != nullptr) *pnCode = kCODE_SORTIE;
  return true;
}
}

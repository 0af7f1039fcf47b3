#include "util/platform/WinProcess.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cwctype>
#include <thread>

#include "util/platform/WinUtf8.h"

extern char** environ;

namespace vj {

namespace {

constexpr int kStatutEchecExec = 255;
constexpr unsigned kAttenteCreateProcess = 1000;  // ms
// How often WaitPid looks at the child while it waits.
constexpr std::chrono::milliseconds kPasAttente{10};

bool __bBlanc(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

// One argument of the command line, from `debut` up to the white space that
// ends it; returns the position after it. Quotes as CreateProcess reads them:
// a quote counts when it starts the argument or follows anything but a
// backslash; white space belongs to the argument while a counted opening
// quote has no closing one; a later counted quote is the closing one.
const wchar_t* __pszArgument(const wchar_t* debut, std::wstring& arg) {
  const wchar_t* p = debut;
  const wchar_t* pOuvrant = nullptr;
  const wchar_t* pFermant = nullptr;
  for (; *p != L'\0'; ++p) {
    if (*p == L'"' && (p == debut || p[-1] != L'\\')) {
      if (pOuvrant == nullptr) {
        pOuvrant = p;
      } else {
        pFermant = p;
      }
      continue;
    }
    if (__bBlanc(*p) && (pOuvrant == nullptr || pFermant != nullptr)) break;
  }
  arg.clear();
  for (const wchar_t* q = debut; q < p; ++q) {
    if (pFermant != nullptr && (q == pOuvrant || q == pFermant)) continue;
    arg.push_back(*q);
  }
  while (!arg.empty() && __bBlanc(arg.back())) arg.pop_back();
  return p;
}

}  // namespace

bool _bDecoupeLigneCommande(const wchar_t* application, const wchar_t* commandLine, std::vector<std::string>& args) {
  args.clear();
  std::string s;
  if (application != nullptr) {
    if (!plateforme::bWideVersUTF8(application, s)) return false;
    args.push_back(s);
  }
  if (commandLine == nullptr) return true;
  const wchar_t* p = commandLine;
  std::wstring arg;
  for (;;) {
    while (*p != L'\0' && __bBlanc(*p)) ++p;
    if (*p == L'\0') break;
    p = __pszArgument(p, arg);
    if (arg.empty()) continue;
    if (!plateforme::bWideVersUTF8(arg.c_str(), s)) return false;
    args.push_back(s);
  }
  return true;
}

bool CreateProcess(const wchar_t* application, const wchar_t* commandLine, int* pid, signed char wait,
                   signed char* stillRunning, int* exitCode) {
  std::string sApplication;
  if (application != nullptr) {
    if (!plateforme::bWideVersUTF8(application, sApplication)) return false;
    if (::access(sApplication.c_str(), X_OK) != 0) return false;
  }
  // Everything the child needs is made here, before the fork.
  std::vector<std::string> args;
  if (!_bDecoupeLigneCommande(application, commandLine, args)) return false;
  std::string sProgramme;
  if (application != nullptr) {
    sProgramme = sApplication;
  } else if (!args.empty()) {
    sProgramme = args.front();
  } else if (commandLine != nullptr && !plateforme::bWideVersUTF8(commandLine, sProgramme)) {
    return false;
  }
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t nFils = ::fork();
  if (nFils == 0) {
    ::execve(sProgramme.c_str(), argv.data(), environ);
    ::_exit(kStatutEchecExec);
  }
  if (pid != nullptr) *pid = nFils;
  if (nFils < 0) return false;
  if (!wait) return true;

  int nCodeLocal = 0;
  int* pnCode = exitCode != nullptr ? exitCode : &nCodeLocal;
  *pnCode = 0;
  const int nAttente = WaitPid(nFils, kAttenteCreateProcess, pnCode);
  const bool bTourne = nAttente == 0;
  if (stillRunning != nullptr) *stillRunning = bTourne ? 1 : 0;
  if (bTourne) return true;
  return *pnCode != kStatutEchecExec;
}

int WaitPid(int pid, unsigned timeout, int* exitCode) {
  using Horloge = std::chrono::steady_clock;
  const Horloge::time_point fin = Horloge::now() + std::chrono::milliseconds(timeout);
  int nStatut = 0;
  int nResultat;
  for (;;) {
    do {
      nResultat = ::waitpid(pid, &nStatut, WNOHANG);
    } while (nResultat < 0 && errno == EINTR);
    if (nResultat != 0 || timeout == 0) break;
    const Horloge::time_point maintenant = Horloge::now();
    if (maintenant >= fin) break;
    std::this_thread::sleep_for(std::min<Horloge::duration>(kPasAttente, fin - maintenant));
  }
  if (exitCode != nullptr) *exitCode = (nStatut >> 8) & 0xFF;
  return nResultat;
}

void DefaultAlarmHandler(int) {}

void InitAlarmHandler(void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler != nullptr ? handler : &DefaultAlarmHandler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: the alarm interrupts system calls
  ::sigaction(SIGALRM, &sa, nullptr);
}

bool TerminateProcess(int pid, int /*exitCode*/) {
  // A negative id would signal a process group (-1: every process the user
  // owns), never one process: the id of a failed start is -1.
  if (pid <= 0) return false;
  return ::kill(pid, SIGTERM) == 0;
}

}  // namespace vj

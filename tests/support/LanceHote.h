// Runs the host program (vjrun) in a child process, without a shell, and
// gives back its exit status and both outputs, read from files in the
// folder given; with bDansDossier the child runs in that folder (its
// current directory, where an application finds its data files by
// default). Header-only: the machine's tests that run whole
// applications use it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vj::test {

struct STSortieHote {
  int nStatut;          // the exit code, -1 when the child did not exit
  std::string sSortie;  // standard output
  std::string sErreur;  // standard error
};

inline std::string sLitFichier(const std::string& sChemin) {
  std::string sTexte;
  if (std::FILE* pf = std::fopen(sChemin.c_str(), "rb")) {
    char sz[512];
    std::size_t n;
    while ((n = std::fread(sz, 1, sizeof sz, pf)) > 0) sTexte.append(sz, n);
    std::fclose(pf);
  }
  return sTexte;
}

inline STSortieHote stLanceHote(const char* pszHote, const std::vector<std::string>& tabArguments,
                                const std::string& sDossier, bool bDansDossier = false) {
  const std::string sSortie = sDossier + "/sortie.txt", sErreur = sDossier + "/erreur.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen(sSortie.c_str(), "w", stdout) == nullptr || std::freopen(sErreur.c_str(), "w", stderr) == nullptr) {
      _exit(127);
    }
    if (bDansDossier && chdir(sDossier.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(pszHote)};
    for (const std::string& s : tabArguments) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    execv(pszHote, argv.data());
    _exit(127);
  }
  int nStatut = 0;
  waitpid(pid, &nStatut, 0);
  return {WIFEXITED(nStatut) ? WEXITSTATUS(nStatut) : -1, sLitFichier(sSortie), sLitFichier(sErreur)};
}

}  // namespace vj::test

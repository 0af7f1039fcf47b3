// The host's relay of standard error and the processes an application
// leaves running: such a process inherits standard error, the relay's
// pipe, and may outlive the host; the host waits for the relay only until
// what it wrote itself is relayed, and the process keeps a standard error
// that works after the host's end. The machine is the stand-in library
// (tools/vjrun/tests/MachineEssai.cpp), given to the host with --dll.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/LanceHote.h"

namespace vj {
namespace {

#if defined(VJRUN_PATH) && defined(VJRUN_MACHINE_ESSAI)

constexpr int kSTATUT_ERREUR_EXECUTION = 4;
constexpr int kCODE_SORTIE = 7;  // the stand-in's exit code

// Whether f holds within the time (a bound on a hang, not a measure).
bool bAttend(const std::function<bool()>& f) {
  const auto tFin = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!f() && std::chrono::steady_clock::now() < tFin) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return f();
}

TEST(HoteRelais, AProcessLeftRunningByTheApplicationNeitherHoldsTheHostNorLosesItsStandardError) {
  const struct {
    const char* pszCas;
    bool bEnFond;   // the run leaves a process running
    bool bErreur;   // the run writes the machine's error line
    int nStatut;
  } tabCas[] = {
      {"no process", false, false, kCODE_SORTIE},
      {"no process, error line", false, true, kSTATUT_ERREUR_EXECUTION},
      {"a process left running", true, false, kCODE_SORTIE},
      {"a process left running, error line", true, true, kSTATUT_ERREUR_EXECUTION},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszCas);
    test::CDossierTemporaire clDossier;
    ASSERT_TRUE(clDossier.bCree());
    const std::string sApplication = clDossier.sChemin() + "/APP.VJL";
    const std::string sSortie = clDossier.sChemin() + "/sortie.txt";
    const std::string sErreur = clDossier.sChemin() + "/erreur.txt";
    const std::string sPid = clDossier.sChemin() + "/pid.txt";
    if (std::FILE* pf = std::fopen(sApplication.c_str(), "wb")) std::fclose(pf);
    // The line that lets the background process go on: its reading end is
    // inherited, the writing end stays here.
    int anCommande[2];
    ASSERT_EQ(pipe2(anCommande, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(anCommande[0], F_SETFD, 0), 0);
    const pid_t nHote = fork();
    if (nHote == 0) {
      if (std::freopen(sSortie.c_str(), "w", stdout) == nullptr || std::freopen(sErreur.c_str(), "w", stderr) == nullptr)
        _exit(127);
      if (cas.bEnFond) {
        setenv("VJ_ESSAI_FD", std::to_string(anCommande[0]).c_str(), 1);
        setenv("VJ_ESSAI_PID", sPid.c_str(), 1);
      }
      if (cas.bErreur) setenv("VJ_ESSAI_ERREUR", "1", 1);
      execl(VJRUN_PATH, VJRUN_PATH, "--dll", VJRUN_MACHINE_ESSAI, sApplication.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(anCommande[0]);
    int nStatut = 0;
    bool bAttendu = false;  // reaped (a second waitpid would fail)
    const bool bFini = bAttend([&] { return bAttendu || (bAttendu = waitpid(nHote, &nStatut, WNOHANG) == nHote); });
    EXPECT_TRUE(bFini) << "the host waits for the process its application left running";
    const std::string sNumero = test::sLitFichier(sPid);
    const pid_t nEnFond = cas.bEnFond ? static_cast<pid_t>(std::atoi(sNumero.c_str())) : 0;
    if (cas.bEnFond) {
      ASSERT_GT(nEnFond, 0) << sNumero;
      // Still running: it waits for its line.
      EXPECT_EQ(kill(nEnFond, 0), 0);
    }
    // The background process writes to its standard error once the host
    // is gone: it reaches the host's standard error still.
    const char kLigne[] = "go\n";
    if (cas.bEnFond)
      EXPECT_EQ(write(anCommande[1], kLigne, sizeof kLigne - 1), static_cast<ssize_t>(sizeof kLigne - 1));
    close(anCommande[1]);
    if (!bFini) ASSERT_EQ(waitpid(nHote, &nStatut, 0), nHote);
    ASSERT_TRUE(WIFEXITED(nStatut));
    EXPECT_EQ(WEXITSTATUS(nStatut), cas.nStatut);
    EXPECT_EQ(test::sLitFichier(sSortie), "exit code 7\n");
    const std::string sLigneMachine = cas.bErreur ? "the machine's error line\n" : "";
    if (cas.bEnFond) {
      EXPECT_TRUE(bAttend([&] { return test::sLitFichier(sErreur) == sLigneMachine + "late\n"; }))
          << test::sLitFichier(sErreur);
    } else {
      EXPECT_EQ(test::sLitFichier(sErreur), sLigneMachine);
    }
  }
}

#else

TEST(HoteRelais, TheBuildGivesThePathsOfTheHostAndOfTheStandIn) { FAIL() << "VJRUN_PATH or VJRUN_MACHINE_ESSAI not defined"; }

#endif

}  // namespace
}  // namespace vj

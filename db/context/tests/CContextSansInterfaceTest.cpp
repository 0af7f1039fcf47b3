// An application run by the host (vjrun), which has no user interface,
// meets the engine's ordinary errors without a HSurErreur of its own: a
// duplicate key, and a lock another process holds past the engine's
// retries. The assistance window the engine would open cannot load there:
// the function answers false, the error is the program's to read, and the
// run goes on to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LanceHote.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"

namespace vj {

namespace {

#if defined(VJRUN_PATH) && defined(VJ_MACHINE_PATH)

constexpr const char* kSANSIHM_ANALYSE =
    "analyse E generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT CODE id=11 type=2 taille=10 cle=1\n"
    "rubrique CLIENT NOTE id=12 type=2 taille=20 cle=0\n";

// The closing code: creates CLIENT when missing, adds the record of code
// "A" twice, printing each answer and the error number after it, then
// prints "end".
constexpr const char* kSANSIHM_PROGRAMME =
    ".bloc version=8\n"
    ".traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n"
    ".traitement Fermeture objet=0 code=0x30002\n"
    ".direct 2 \"CLIENT\" \"CODE\"\n"
    " PushVoid\n PushStrW \"CLIENT\"\n PushInt 1\n FonctionQB HCreationSiInexistant 1 0\n"
    " PushVoid\n PushStrW \"CLIENT\"\n PushInt 1\n FonctionQB HRAZ 1 0\n"
    " PushStrW \"A\"\n FindDirect w:0\n StoVar\n"
    " PushVoid\n PushStrW \"add \"\n PushVoid\n PushStrW \"CLIENT\"\n PushInt 1\n FonctionQB HAjoute 1\n Add\n"
    " PushInt 1\n Fonction dbgSortieStandard 0 0\n"
    " PushVoid\n PushStrW \"error \"\n PushVoid\n PushInt 0\n FonctionQB HErreur 1\n Add\n"
    " PushInt 1\n Fonction dbgSortieStandard 0 0\n"
    " PushVoid\n PushStrW \"add \"\n PushVoid\n PushStrW \"CLIENT\"\n PushInt 1\n FonctionQB HAjoute 1\n Add\n"
    " PushInt 1\n Fonction dbgSortieStandard 0 0\n"
    " PushVoid\n PushStrW \"error \"\n PushVoid\n PushInt 0\n FonctionQB HErreur 1\n Add\n"
    " PushInt 1\n Fonction dbgSortieStandard 0 0\n"
    " PushVoid\n PushStrW \"end\"\n PushInt 1\n Fonction dbgSortieStandard 0 0\n"
    " PushInt 0\n Return\n";

class SansInterface : public test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"e.vjd", kSANSIHM_ANALYSE)); }

  // The application written beside the libraries of the run.
  void EcritApplication() {
    namespace fs = std::filesystem;
    const std::string sDossier = m_clDossier.sChemin();
    fs::copy_file(VJ_MACHINE_PATH, sDossier + "/vj210vm.dylib");
    fs::copy_file(VJ_DELIVERABLE_PATH, sDossier + "/vj210qb.dylib");
    std::vector<u8> tabBloc;
    assembleur::STErreurAsm stErreur;
    ASSERT_TRUE(assembleur::bAssembleBloc(kSANSIHM_PROGRAMME, tabBloc, &stErreur))
        << stErreur.nLigne << ": " << stErreur.sMessage;
    test::STApplicationEcrite stApplication;
    stApplication.sBloc.assign(tabBloc.begin(), tabBloc.end());
    stApplication.sAnalyse = m_clDossier.W(L"e.vjd");
    const std::string sOctets = test::sBibliothequeApplication(stApplication);
    m_sApplication = sDossier + "/APP.VJL";
    std::FILE* pf = std::fopen(m_sApplication.c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
    std::fclose(pf);
  }
  // One run of the host over the folder (the engine library, unloaded as
  // the run ends, keeps converters out of the leak checker's reach).
  test::STSortieHote stLance() {
    const char* pszAvant = std::getenv("ASAN_OPTIONS");
    const std::string sAvant = pszAvant != nullptr ? pszAvant : "";
    ::setenv("ASAN_OPTIONS", (sAvant + (sAvant.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    const std::string sDossier = m_clDossier.sChemin();
    test::STSortieHote st = test::stLanceHote(VJRUN_PATH, {"--dll", sDossier, m_sApplication}, sDossier, true);
    if (pszAvant != nullptr)
      ::setenv("ASAN_OPTIONS", sAvant.c_str(), 1);
    else
      ::unsetenv("ASAN_OPTIONS");
    return st;
  }

  std::string m_sApplication;
};

}  // namespace

// The first run adds "A" and meets the duplicate at its second add; the
// second run, another process over the same file, meets it at both. Each
// add that fails answers false with the duplicate's error, and the run
// ends normally.
TEST_F(SansInterface, ADuplicateKeyAnswersFalseInEveryProcess) {
  ASSERT_NO_FATAL_FAILURE(EcritApplication());
  const test::STSortieHote st1 = stLance();
  EXPECT_EQ(st1.sErreur, "");
  EXPECT_EQ(st1.nStatut, 0);
  EXPECT_EQ(st1.sSortie, "add 1\r\nerror 0\r\nadd 0\r\nerror 70010\r\nend\r\nexit code 0\n");
  const test::STSortieHote st2 = stLance();
  EXPECT_EQ(st2.sErreur, "");
  EXPECT_EQ(st2.nStatut, 0);
  EXPECT_EQ(st2.sSortie, "add 0\r\nerror 70010\r\nadd 0\r\nerror 70010\r\nend\r\nexit code 0\n");
}

// Another process (this one) holds the file locked: the run's adds meet the
// lock past the engine's retries, answer false with the lock's error, and
// the run ends normally.
TEST_F(SansInterface, ALockHeldByAnotherProcessAnswersFalse) {
  ASSERT_NO_FATAL_FAILURE(EcritApplication());
  CContext* pcl = pclNouveauContexte(L"e.vjd");
  ASSERT_TRUE(pcl->bHCreationSiInexistant(L"CLIENT", nullptr));
  ASSERT_TRUE(pcl->bHBloqueFichier(L"CLIENT", 0)) << pcl->pclGetContextError()->nGetUserErrorCode();
  const test::STSortieHote st = stLance();
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 0);
  EXPECT_EQ(st.sSortie, "add 0\r\nerror 70100\r\nadd 0\r\nerror 70100\r\nend\r\nexit code 0\n");
  EXPECT_TRUE(pcl->bHDebloqueFichier(L"CLIENT"));
}

#endif

}  // namespace vj

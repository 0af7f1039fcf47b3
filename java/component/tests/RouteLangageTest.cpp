// The language's Java functions on the whole road: the host runs an
// assembled application (java/tests/java/langage.txt.in) on the build's
// libraries; the machine loads the bridge through its shop as component 11,
// and the bridge starts a Java virtual machine in the host's process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/LanceHote.h"

namespace {

#if defined(VJRUN_PATH) && defined(VJ_APPLICATION_JAVA) && defined(VJ_BIBLIOTHEQUES_JAVA) && defined(VJ_JAVA_HOME)

// The host's environment for the time of a run: the JDK, and the sanitizer
// leaving SIGSEGV to the virtual machine (its own null checks use it); the
// host ends without unloading what it loaded, so no leak report.
class CEnvironnementHote {
 public:
  explicit CEnvironnementHote(const char* pszJavaHome = VJ_JAVA_HOME) {
    Garde("JAVA_HOME", pszJavaHome, m_sJavaHome, m_bJavaHome);
    Garde("ASAN_OPTIONS", "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0", m_sAsan, m_bAsan);
  }
  ~CEnvironnementHote() {
    Rends("JAVA_HOME", m_sJavaHome, m_bJavaHome);
    Rends("ASAN_OPTIONS", m_sAsan, m_bAsan);
  }

 private:
  static void Garde(const char* pszNom, const char* pszValeur, std::string& s, bool& b) {
    const char* psz = std::getenv(pszNom);
    b = psz != nullptr;
    if (b) s = psz;
    setenv(pszNom, pszValeur, 1);
  }
  static void Rends(const char* pszNom, const std::string& s, bool b) {
    if (b) {
      setenv(pszNom, s.c_str(), 1);
    } else {
      unsetenv(pszNom);
    }
  }
  std::string m_sJavaHome, m_sAsan;
  bool m_bJavaHome = false, m_bAsan = false;
};

TEST(RouteLangage, AnAssembledApplicationCallsTheJavaFunctions) {
  vj::test::CDossierTemporaire clDossier;
  vj::test::STSortieHote st;
  {
    const CEnvironnementHote clEnvironnement;
    st = vj::test::stLanceHote(VJRUN_PATH, {"--dll", VJ_BIBLIOTHEQUES_JAVA, VJ_APPLICATION_JAVA}, clDossier.sChemin());
  }
  // The creation; 1 + 10 * 1; the class path first, then the option; what
  // main received.
  EXPECT_EQ(st.sSortie, std::string("1\r\n11\r\n") + VJ_TEST_JAR + "|route\r\nroute\r\nexit code 0\n") << st.sErreur;
  // The second JavaCharge: the machine already started.
  EXPECT_NE(st.sErreur.find("110008"), std::string::npos) << st.sErreur;
  EXPECT_EQ(st.sErreur.find("Sanitizer"), std::string::npos) << st.sErreur;
}

// Without a JDK under JAVA_HOME, and none the loader finds (the host links
// none): 110009 naming the build's bit width, and nothing called in Java.
TEST(RouteLangage, WithoutAVirtualMachineLibraryJavaChargeFailsWith110009) {
  vj::test::CDossierTemporaire clDossier;
  vj::test::STSortieHote st;
  {
    const CEnvironnementHote clEnvironnement(clDossier.sChemin().c_str());
    st = vj::test::stLanceHote(VJRUN_PATH, {"--dll", VJ_BIBLIOTHEQUES_JAVA, VJ_APPLICATION_JAVA}, clDossier.sChemin());
  }
  EXPECT_EQ(st.sSortie, "exit code 0\n") << st.sErreur;
  EXPECT_NE(st.sErreur.find("110009"), std::string::npos) << st.sErreur;
  EXPECT_NE(st.sErreur.find("(64-bit)"), std::string::npos) << st.sErreur;
}

#endif

}  // namespace

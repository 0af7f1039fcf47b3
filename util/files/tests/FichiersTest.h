// What the tests of the streams and files share: a fresh folder of their own
// (removed after), the tests' module declared as the running library (so that
// errors carry its messages) and a string allocator.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/tests/RessourcesTest.h"
#include "util/platform/WinUtf8.h"

namespace vj::test {

class CFichiersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CModuleCourant::Declare(&gstMyModuleInfoTest, L"VJTE");
    ASSERT_TRUE(m_clDossier.bCree());
    m_sDossier = m_clDossier.sChemin();
    m_wDossier = m_clDossier.wChemin();
  }
  void TearDown() override {
    CModuleCourant::Declare(nullptr, nullptr);
  }

  // A name inside the test's folder, wide and 8-bit.
  std::wstring W(const std::wstring& sNom) const { return m_wDossier + L"/" + sNom; }
  std::string A(const std::string& sNom) const { return m_sDossier + "/" + sNom; }

  static void Ecrit(const std::string& sChemin, const std::string& sContenu) {
    std::FILE* f = std::fopen(sChemin.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!sContenu.empty()) {
      ASSERT_EQ(std::fwrite(sContenu.data(), 1, sContenu.size(), f), sContenu.size());
    }
    std::fclose(f);
  }
  static std::string Lit(const std::string& sChemin) {
    std::string s;
    std::FILE* f = std::fopen(sChemin.c_str(), "rb");
    if (f == nullptr) return "<absent>";
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
  }
  static bool bExiste(const std::string& sChemin) {
    struct stat st {};
    return ::lstat(sChemin.c_str(), &st) == 0;
  }

  // Runs f in a child process (a real second process); its result is the
  // child's exit status.
  static int nDansUnAutreProcessus(const std::function<int()>& f) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(f());
    int nStatut = 0;
    if (pid < 0 || ::waitpid(pid, &nStatut, 0) != pid) return -1;
    return WIFEXITED(nStatut) ? WEXITSTATUS(nStatut) : -2;
  }

  CDossierTemporaire m_clDossier;
  std::string m_sDossier;
  std::wstring m_wDossier;
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

}  // namespace vj::test

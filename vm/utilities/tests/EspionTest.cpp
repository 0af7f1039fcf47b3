// The spy output: when it is on, what a line holds, and the length of a
// UTF-16 text.
#include "vm/utilities/Espion.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/DossierTemporaire.h"
#include "util/platform/WinMessageBox.h"
#include "util/platform/WinProfile.h"

namespace vj {
namespace {

// Binary mode keeps the CR LF pairs as written; a file that cannot be opened gives an empty
// string.
std::string Lit(const std::string& sChemin) {
  std::ifstream f(sChemin, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class EspionTest : public ::testing::Test {
 protected:
  // Each call rewrites the whole profile, so a test can change the settings in turn. An empty
  // sEspion leaves the CurrentSpy key out. The path is narrowed character by character, which
  // holds for ASCII only.
  void Profil(int nPid, int nIgnore, const std::wstring& sEspion) {
    ASSERT_TRUE(m_dossier.bCree());
    m_sProfil = m_dossier.W(L"XASSERT.INI");
    std::ofstream f(m_dossier.A("XASSERT.INI"));
    f << "[Spy]\nPID=" << nPid << "\nIGNORE_PID=" << nIgnore << "\n";
    if (!sEspion.empty()) f << "CurrentSpy=" << std::string(sEspion.begin(), sEspion.end()) << "\n";
  }
  test::CDossierTemporaire m_dossier;
  std::wstring m_sProfil;
};

TEST_F(EspionTest, OnForThisProcessOrIgnoringThePid) {
  const std::wstring sEspion = m_dossier.W(L"spy.txt");
  Profil(static_cast<int>(::getpid()), 0, sEspion);
  wchar_t sz[kTAILLE_CHEMIN_ESPION] = {};
  EXPECT_TRUE(__XASS_bSpyActif(m_sProfil.c_str(), sz));
  EXPECT_EQ(std::wstring(sz), sEspion);
  // The PID differs from this process, but IGNORE_PID=1 turns the spy on all the same.
  Profil(static_cast<int>(::getpid()) + 1, 1, sEspion);
  EXPECT_TRUE(__XASS_bSpyActif(m_sProfil.c_str(), nullptr));
  Profil(static_cast<int>(::getpid()) + 1, 0, sEspion);
  EXPECT_FALSE(__XASS_bSpyActif(m_sProfil.c_str(), nullptr));
  EXPECT_FALSE(__XASS_bWriteSpy(m_sProfil.c_str(), L"x", -1, nullptr, nullptr));
  // A matching PID is not enough without a file to write to.
  Profil(static_cast<int>(::getpid()), 0, L"");
  EXPECT_FALSE(__XASS_bSpyActif(m_sProfil.c_str(), nullptr));
  EXPECT_EQ(XASS_nGetOption(), 0);
}

TEST_F(EspionTest, LineIsPrefixTextSuffixAndCrLf) {
  const std::wstring sEspion = m_dossier.W(L"spy.txt");
  Profil(0, 1, sEspion);
  // The length 3 keeps only "été", and -1 takes the whole text. Letters come out as UTF-8, and the
  // second call adds its line after the first.
  EXPECT_TRUE(__XASS_bWriteSpy(m_sProfil.c_str(), L"été et plus", 3, L"[", L"]"));
  EXPECT_TRUE(__XASS_bWriteSpy(m_sProfil.c_str(), L"b", -1, nullptr, nullptr));
  EXPECT_EQ(Lit(m_dossier.A("spy.txt")), "[\xC3\xA9t\xC3\xA9]\r\nb\r\n");
}

// Answers in place of the message box, so the test does not wait for a user.
int IgnoreToujours(const wchar_t*, const wchar_t*, unsigned) { return IDIGNORE; }

TEST_F(EspionTest, FileThatCannotBeOpenedAsksAndIgnores) {
  Profil(0, 1, m_dossier.W(L"absent/spy.txt"));
  const PFN_MessageBox pfnAvant = SetMessageBoxHook(&IgnoreToujours);
  EXPECT_FALSE(__XASS_bWriteSpy(m_sProfil.c_str(), L"x", -1, nullptr, nullptr));
  SetMessageBoxHook(pfnAvant);
}

TEST(Espion, Utf16Length) {
  // The surrogate pair D83D DE00 counts as two units, so the length is 1 + 2 = 3 without the
  // terminator.
  const unsigned short sz[] = {0x41, 0xD83D, 0xDE00, 0};
  EXPECT_EQ(XALIGN_utf16len(sz), 3u);
  const unsigned short szVide[] = {0};
  EXPECT_EQ(XALIGN_utf16len(szVide), 0u);
}

}  // namespace
}  // namespace vj

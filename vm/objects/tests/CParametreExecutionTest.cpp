// The execution parameter file: its place and names from the executable's
// path, the bilingual reads, writes, the paths too long for it, and its
// writes killed midway.
#include "vm/objects/CParametreExecution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/ProcessusTest.h"

namespace vj {
namespace {

class CParametreExecutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dossier.bCree());
    std::filesystem::create_directory(m_dossier.A("apps"));
    m_cl.Initialise(m_dossier.W(L"apps/Sales.bin").c_str());
  }
  void EcritFichier(const std::string& sTexte) {
    std::ofstream f(m_dossier.A("apps/Sales.rz"), std::ios::binary);
    f << sTexte;
  }
  test::CDossierTemporaire m_dossier;
  CParametreExecution m_cl;
};

TEST_F(CParametreExecutionTest, LeFichierEstACoteDeLExecutable) {
  EXPECT_EQ(std::wstring(m_cl.pszGetNomPhysiqueComplet()), m_dossier.W(L"apps/Sales.rz"));
  EXPECT_STREQ(m_cl.pszGetNomStandardApplication(), L"Sales");
  EXPECT_STREQ(m_cl.pszGetNomApplication(), L"SALES");
  EXPECT_EQ(m_cl.nGetVersion(), 4);
  EXPECT_EQ(m_cl.nGetCompatSince(), 1);
  EXPECT_EQ(m_cl.nGetDllNum(), 0);
  EXPECT_FALSE(m_cl.bDisponible());
  // Absent keys: the defaults.
  wchar_t sz[64];
  EXPECT_EQ(m_cl.nLitChaineSectionML(L"LOG", L"FICHIER", L"LOG", L"FILE", L"def", sz, 64), 3);
  EXPECT_STREQ(sz, L"def");
  EXPECT_EQ(m_cl.nLitEntierSectionML(L"LOG", L"ACTIF", L"LOG", L"ENABLED", 7), 7);
}

TEST_F(CParametreExecutionTest, LesLecturesBilinguesPreferentLeFrancais) {
  EcritFichier(
      "[LOG]\r\nACTIF=1\r\nENABLED=0\r\nFILE=en.log\r\n"
      "[AUDIT]\r\nACTIF=-1886417009\r\nENABLED=5\r\nFICHIER=\r\nFILE=audit.log\r\n");
  ASSERT_TRUE(m_cl.bDisponible());
  EXPECT_EQ(m_cl.nLitEntierSectionML(L"LOG", L"ACTIF", L"LOG", L"ENABLED", 0), 1);
  // Exactly the marker under the first name: the second name is read.
  EXPECT_EQ(m_cl.nLitEntierSectionML(L"AUDIT", L"ACTIF", L"AUDIT", L"ENABLED", 0), 5);
  wchar_t sz[64];
  EXPECT_EQ(m_cl.nLitChaineSectionML(L"LOG", L"FICHIER", L"LOG", L"FILE", L"", sz, 64), 6);
  EXPECT_STREQ(sz, L"en.log");
  // An empty value under the first name.
  EXPECT_EQ(m_cl.nLitChaineSectionML(L"AUDIT", L"FICHIER", L"AUDIT", L"FILE", L"x", sz, 64), 9);
  EXPECT_STREQ(sz, L"audit.log");
}

TEST_F(CParametreExecutionTest, EcrituresDansLaSectionParDefautEtAilleurs) {
  ASSERT_TRUE(m_cl.bEcritEntierSection(L"CONNECT", L"NBCX", 2));
  ASSERT_TRUE(m_cl.bEcritChaineSection(L"CONNECT", L"NOM_1", L"Base"));
  EXPECT_TRUE(m_cl.bDisponible());
  EXPECT_EQ(m_cl.nLitEntierSection(L"CONNECT", L"NBCX", 0), 2);
  wchar_t sz[16];
  EXPECT_EQ(m_cl.nLitChaineSection(L"CONNECT", L"NOM_1", L"", sz, 16), 4);
  EXPECT_STREQ(sz, L"Base");
}

// The operations without a section read and write the default section
// (the empty name, header "[]"): what they write they read back, apart
// from the same keys of the named sections, and the bilingual reads find
// it there too.
TEST_F(CParametreExecutionTest, LaSectionParDefautRelitSesEcritures) {
  EcritFichier("[CONNECT]\r\nNBCX=9\r\nNOM=Autre\r\n");
  ASSERT_TRUE(m_cl.bEcritEntier(L"NBCX", 2));
  ASSERT_TRUE(m_cl.bEcritChaine(L"NOM", L"Base"));
  EXPECT_EQ(m_cl.nLitEntier(L"NBCX", -1), 2);
  wchar_t sz[16];
  EXPECT_EQ(m_cl.nLitChaine(L"NOM", L"", sz, 16), 4);
  EXPECT_STREQ(sz, L"Base");
  EXPECT_EQ(m_cl.nLitChaine(L"ABSENTE", L"def", sz, 16), 3);
  EXPECT_STREQ(sz, L"def");
  EXPECT_EQ(m_cl.nLitEntier(L"ABSENTE", -4), -4);
  EXPECT_EQ(m_cl.nLitEntierML(L"ACTIF", L"NBCX", 0), 2);
  EXPECT_EQ(m_cl.nLitChaineML(L"ABSENTE", L"NOM", L"", sz, 16), 4);
  EXPECT_STREQ(sz, L"Base");
  // The named section keeps its own.
  EXPECT_EQ(m_cl.nLitEntierSection(L"CONNECT", L"NBCX", -1), 9);
}

TEST(CParametreExecution, UnCheminTropLongNeDonneAucunFichier) {
  CParametreExecution cl;
  const std::wstring sLong = L"/tmp/" + std::wstring(300, L'x') + L".bin";
  cl.Initialise(sLong.c_str());
  EXPECT_STREQ(cl.pszGetNomPhysiqueComplet(), L"");
  EXPECT_STREQ(cl.pszGetNomStandardApplication(), L"");
  EXPECT_FALSE(cl.bDisponible());
  wchar_t sz[8] = L"zzz";
  EXPECT_EQ(cl.nLitChaineML(L"A", L"B", L"def", sz, 8), 0);
  EXPECT_EQ(cl.nLitEntierML(L"A", L"B", 4), 0);
  EXPECT_FALSE(cl.bEcritChaine(L"A", L"1"));
  // Just short enough: 255 characters plus ".rz" and the terminator.
  const std::wstring sJuste = L"/" + std::wstring(252, L'y') + L"/a.exe";
  ASSERT_EQ(sJuste.size(), 259u);
  cl.Initialise(sJuste.c_str());
  EXPECT_EQ(std::wstring(cl.pszGetNomPhysiqueComplet()), L"/" + std::wstring(252, L'y') + L"/a.rz");
  EXPECT_STREQ(cl.pszGetNomStandardApplication(), L"a");
}

TEST(CParametreExecution, LaCleEstCoupeeASonTampon) {
  CParametreExecution cl;
  cl.SetCleCryptage(std::wstring(200, L'k').c_str());
  EXPECT_EQ(std::wstring(cl.pszGetCleCryptage()), std::wstring(128, L'k'));
}

// Writers killed with SIGKILL at any point of their writes: every write a
// writer was told had succeeded is read back afterwards with its value,
// each round's writes added to the file that the rounds before left (a
// write replaces the file whole: a kill never leaves it torn nor takes the
// keys written before), and the file stays readable by the next writer.
TEST_F(CParametreExecutionTest, DesEcrituresTueesEnRouteGardentChaqueEcritureAnnoncee) {
  constexpr int kPAR_TOUR = 100000;  // the keys of a round: its number × kPAR_TOUR + i
  const std::wstring sExecutable = m_dossier.W(L"apps/Sales.bin");
  test::CTestCrash clCrash(11);
  clCrash.Execute(
      test::CTestCrash::nToursVoulus(12), 5, 60,
      [&](int nTour) {
        CParametreExecution cl;
        cl.Initialise(sExecutable.c_str());
        for (int i = 1; i < kPAR_TOUR; ++i) {
          const int n = nTour * kPAR_TOUR + i;
          // Two sections and the default one, in turn.
          const wchar_t* const tabSections[] = {L"CONNECT", L"RPL", L""};
          const std::wstring sCle = L"K" + std::to_wstring(n);
          if (!cl.bEcritEntierSection(tabSections[i % 3], sCle.c_str(), n)) return 1;
          test::CProcessusEnfant::Rapporte(n);
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        ASSERT_TRUE(m_cl.bDisponible()) << nTour;
        const wchar_t* const tabSections[] = {L"CONNECT", L"RPL", L""};
        for (std::int64_t n : tabRapports) {
          const std::wstring sCle = L"K" + std::to_wstring(n);
          const int i = static_cast<int>(n % kPAR_TOUR);
          EXPECT_EQ(m_cl.nLitEntierSection(tabSections[i % 3], sCle.c_str(), -1), n) << nTour << ": " << n;
        }
      },
      1, 1);
  EXPECT_GT(clCrash.tabRapports().size(), 0u);
  // Whatever a kill left beside it, the next write still goes through,
  // and takes away the temporary a killed writer left: the file is alone.
  EXPECT_TRUE(m_cl.bEcritChaine(L"FIN", L"1"));
  wchar_t sz[4];
  EXPECT_EQ(m_cl.nLitChaine(L"FIN", L"", sz, 4), 1);
  std::vector<std::string> tabFichiers;
  for (const auto& e : std::filesystem::directory_iterator(m_dossier.A("apps"))) {
    tabFichiers.push_back(e.path().filename().string());
  }
  EXPECT_EQ(tabFichiers, std::vector<std::string>{"Sales.rz"});
}

}  // namespace
}  // namespace vj

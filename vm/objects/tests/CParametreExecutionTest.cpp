// The execution parameter file: its place and names from the executable's
// path, the bilingual reads, writes, and the paths too long for it.
#include "vm/objects/CParametreExecution.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/DossierTemporaire.h"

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

}  // namespace
}  // namespace vj

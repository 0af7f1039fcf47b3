// The context's imports and exports on real files: each option mask checked
// before any file is touched, the text import end to end with its older
// form's result codes, an XML round trip, the files told to the topology
// collector, and the current record as a text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "db/context/tests/ContexteQBTest.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeCollecteurTopo.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ShopComposanteXML.h"

namespace vj {

namespace {

class ImportExportContexte : public test::ContexteQB {
 protected:
  void SetUp() override {
    // Texts become values through the machine.
    ASSERT_TRUE(m_clMachine.bLiee());
    test::ContexteQB::SetUp();
  }
  // The error for a failure's message.
  std::string sErreur() {
    const std::wstring s = ctx().pclGetContextError()->pszGetUserMessage();
    return std::to_string(nErreurLevee()) + " " + std::string(s.begin(), s.end());
  }
  std::wstring W(const wchar_t* psz) { return m_clDossier.W(psz); }
  // A text file of the folder.
  std::wstring EcritTexte(const wchar_t* pszNom, const std::string& s) {
    const std::wstring sChemin = W(pszNom);
    std::ofstream f(std::filesystem::path(sChemin), std::ios::binary);
    f << s;
    return sChemin;
  }
  long long nEnregistrements() {
    long long n = -1;
    EXPECT_TRUE(ctx().bHNbEnr(&n, L"Client", 0)) << sErreur();
    return n;
  }
  bool bClientOuvert() { return ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client") != nullptr; }
  bool bClientSurDisque() {
    for (const auto& e : std::filesystem::directory_iterator(m_clDossier.wChemin()))
      if (e.path().filename().wstring().rfind(L"client", 0) == 0) return true;
    return false;
  }
  // The reports of that text file as a text import.
  static int nTexte(const test::CFakeCollecteurTopo& cl, const std::wstring& s) {
    int n = 0;
    for (const auto& st : cl.tabRessources)
      if (st.sTexte == s) n += st.nType == 1 ? 1 : 100;
    return n;
  }
  test::CMachineCalculTest m_clMachine;
};

const char* const kCTXIET_TEXTE = "1,\"Alpha\",\"Lyon\"\r\n2,\"Beta\",\"Nantes\"\r\n3,\"Gamma\",\"Paris\"\r\n";

}  // namespace

TEST_F(ImportExportContexte, TheTextImportsOptionsAreCheckedBeforeTheFileIsOpened) {
  const std::wstring sTexte = EcritTexte(L"in.txt", kCTXIET_TEXTE);
  EXPECT_FALSE(ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x10000, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(bClientOuvert());
  EXPECT_FALSE(bClientSurDisque());
  // The older form classifies the import's own errors: its options' refusal
  // keeps the starting code.
  int nCode = -1;
  EXPECT_FALSE(ctx().bHImporteTexte_55(&nCode, L"Client", sTexte.c_str(), L"*", nullptr, 0x10000, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_EQ(nCode, 2);
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_2);
  EXPECT_FALSE(bClientSurDisque());
  // The default marker passes, with every bit of the mask.
  ASSERT_TRUE(ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x400, nullptr)) << sErreur();
  EXPECT_EQ(nEnregistrements(), 3);
  EXPECT_FALSE(ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0xEC7F | 0x100, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
}

TEST_F(ImportExportContexte, TheTextImportCreatesAnewWithBitOneAndTheOlderFormAnswersItsCode) {
  test::CFakeCollecteurTopo clTopo;
  test::CInstalleCollecteurTopo clInstalle(&clTopo);
  const std::wstring sTexte = EcritTexte(L"in.txt", kCTXIET_TEXTE);
  int nCode = -1;
  ASSERT_TRUE(ctx().bHImporteTexte_55(&nCode, L"Client", sTexte.c_str(), L"*", nullptr, 0x400, nullptr));
  EXPECT_EQ(nCode, 0);
  // The older form tells the collector nothing.
  EXPECT_EQ(nTexte(clTopo, sTexte), 0);
  ASSERT_TRUE(ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x1, nullptr)) << sErreur();
  EXPECT_EQ(nEnregistrements(), 3);
  EXPECT_EQ(nTexte(clTopo, sTexte), 1);
  // A text file that is not there: false, the catch-all code, level 2.
  nCode = -1;
  EXPECT_FALSE(ctx().bHImporteTexte_55(&nCode, L"Client", W(L"absent.txt").c_str(), L"*", nullptr, 0x400, nullptr));
  EXPECT_EQ(nCode, 2);
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_2);
  EXPECT_EQ(nEnregistrements(), 3);
}

TEST(ImportTexte55Codes, EachErrorGivesItsResultCode) {
  const struct {
    unsigned int nErreur;
    int nCode;
  } tabCas[] = {{70114, 3}, {70115, 3}, {70117, 3}, {72123, 3}, {72302, 5}, {72312, 5},
                {71036, 6}, {72315, 6}, {70407, 7}, {72121, 7}, {72122, 7},
                {70707, 11}, {70709, 11}, {70701, 14}, {70706, 14}, {70700, 2}, {70710, 2}, {70001, 2}};
  for (const auto& c : tabCas) {
    int nCode = -1;
    try {
      xThrowError(41, 1, c.nErreur);
    } catch (CXError& e) {
      nCode = CContext::s_nCodeImporteTexte55(e);
    }
    EXPECT_EQ(nCode, c.nCode) << c.nErreur;
  }
}

TEST_F(ImportExportContexte, XMLOptionsAreCheckedAndAnExportReadsBackThroughTheImport) {
  test::CShopComposanteXML clShop;
  test::CFakeCollecteurTopo clTopo;
  test::CInstalleCollecteurTopo clInstalle(&clTopo);
  const std::wstring sTexte = EcritTexte(L"in.txt", kCTXIET_TEXTE);
  ASSERT_TRUE(ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x400, nullptr)) << sErreur();
  const std::wstring sXML = W(L"out.xml");
  // The export: 0x10 is outside its mask, 0x2 and 0xF pass.
  EXPECT_FALSE(ctx().bHExporteXML(L"Client", sXML.c_str(), L"*", 0x10, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(std::filesystem::exists(sXML));
  ASSERT_TRUE(ctx().bHExporteXML(L"Client", sXML.c_str(), L"*", 0x2, nullptr)) << sErreur();
  ASSERT_TRUE(ctx().bHExporteXML(L"Client", sXML.c_str(), L"*", 0xF, nullptr)) << sErreur();
  EXPECT_TRUE(std::filesystem::exists(sXML));
  // The import: 0x2 fails, 0x2401 passes (and makes the file anew).
  EXPECT_FALSE(ctx().bHImporteXML(L"Client", sXML.c_str(), L"*", L"*", 0x2, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_EQ(nEnregistrements(), 3);
  ASSERT_TRUE(ctx().bHImporteXML(L"Client", sXML.c_str(), L"*", L"*", 0x2401, nullptr)) << sErreur();
  EXPECT_EQ(nEnregistrements(), 3);
  ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"IDClient", 0)) << sErreur();
  char* pszJSON = nullptr;
  ASSERT_TRUE(ctx().bHEnregistrementVersJSON(&pszJSON, L"Client", L"Nom")) << sErreur();
  ASSERT_NE(pszJSON, nullptr);
  EXPECT_NE(std::string(pszJSON).find("Alpha"), std::string::npos) << pszJSON;
  ctx().FreeMemory(pszJSON);
  // Each operation that got past its options told the collector of its file.
  int nXML = 0;
  for (const auto& st : clTopo.tabRessources)
    if (st.nType == 12 && st.sTexte == sXML) ++nXML;
  EXPECT_EQ(nXML, 3);
}

TEST_F(ImportExportContexte, TheOtherMasksAndTheJSONImportThatTakesAnyOptions) {
  test::CShopComposanteXML clShop;
  const std::wstring sJSON = W(L"out.json");
  EXPECT_FALSE(ctx().bHExporteJSON(L"Client", sJSON.c_str(), L"*", 0x8, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(ctx().bHImporteXLS(L"Client", W(L"in.xls").c_str(), 1, L"*", 0x2, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(bClientSurDisque());
  const std::wstring sTexte = EcritTexte(L"in.txt", kCTXIET_TEXTE);
  ASSERT_TRUE(ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x400, nullptr)) << sErreur();
  ASSERT_TRUE(ctx().bHExporteJSON(L"Client", sJSON.c_str(), L"*", 0x7, nullptr)) << sErreur();
  // Not refused for its options (whatever the importer makes of them).
  const bool b = ctx().bHImporteJSON(L"Client", sJSON.c_str(), L"*", L"*", 0x80000000u, nullptr);
  if (!b) EXPECT_NE(nErreurLevee(), 72302u);
}

TEST_F(ImportExportContexte, AFailedRecordToTextLeavesAnEmptyText) {
  test::CShopComposanteXML clShop;
  const std::wstring sTexte = EcritTexte(L"in.txt", kCTXIET_TEXTE);
  ASSERT_TRUE(ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x400, nullptr)) << sErreur();
  // The operation makes its output null first: a failure gives a new empty
  // text whatever the caller's pointer held.
  char* psz = nullptr;
  EXPECT_FALSE(ctx().bHEnregistrementVersXML(&psz, L"Inconnu", L"*"));
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, "");
  ctx().FreeMemory(psz);
  psz = nullptr;
  EXPECT_FALSE(ctx().bHEnregistrementVersJSON(&psz, L"Inconnu", L"*"));
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, "");
  ctx().FreeMemory(psz);
  ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"IDClient", 0)) << sErreur();
  psz = nullptr;
  ASSERT_TRUE(ctx().bHEnregistrementVersXML(&psz, L"Client", L"Nom")) << sErreur();
  EXPECT_NE(std::string(psz).find("<Nom>Alpha</Nom>"), std::string::npos) << psz;
  ctx().FreeMemory(psz);
}

}  // namespace vj

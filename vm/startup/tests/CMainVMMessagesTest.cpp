// The main machine and the message file: the process-wide file and its
// checks, the machine's loader for the other libraries, the project's
// message files by language, and the language directory names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FichierVJM.h"
#include "include/IQBManager.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/MessageResources.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CSylvekRepertoireLangue.h"
#include "vm/startup/CTabInfoVJM.h"

namespace vj {
namespace {

class MainVMMessages : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    test::CTestAllocateurCompte::SetUp();
    m_pclAvant = gpclMainVM;
    gpclMainVM = &m_cl;
    ASSERT_TRUE(m_clDossier.bCree());
    ASSERT_TRUE(test::EcritFichier(m_clDossier.A("fr.vjm"), test::OctetsFichierVJM(2, {{4202, "Ex\xC3\xA9" "cution de %s"}})));
    ASSERT_TRUE(test::EcritFichier(m_clDossier.A("autre.txt"), {'n', 'o', 'n'}));
  }
  void TearDown() override {
    DLLRES_SetFichierVJM(nullptr);
    gpclMainVM = m_pclAvant;
    test::CTestAllocateurCompte::TearDown();
  }
  test::CDossierTemporaire m_clDossier;
  CMainVM m_cl;
  CMainVM* m_pclAvant = nullptr;
};

TEST_F(MainVMMessages, ChangingTheMessageFile) {
  EXPECT_EQ(m_cl.nChangeFichierVJM(m_clDossier.W(L"absent.vjm").c_str()), 1);
  EXPECT_EQ(m_cl.nChangeFichierVJM(m_clDossier.W(L"autre.txt").c_str()), 2);
  EXPECT_EQ(DLLRES_sGetFichierVJM(), L"");
  EXPECT_EQ(m_cl.nChangeFichierVJM(m_clDossier.W(L"fr.vjm").c_str()), 0);
  EXPECT_EQ(DLLRES_sGetFichierVJM(), m_clDossier.W(L"fr.vjm"));
  // The machine's own texts come from it.
  CTString s;
  ASSERT_TRUE(DLLRES_bFormatMessage(&gstMyModuleInfo0, 4202, &s, L"App"));
  EXPECT_STREQ(s.pszGet(), L"Ex\u00E9cution de App");
  EXPECT_EQ(m_cl.nChangeFichierVJM(nullptr), 0);
  ASSERT_TRUE(DLLRES_bFormatMessage(&gstMyModuleInfo0, 4202, &s, L"App"));
  EXPECT_STREQ(s.pszGet(), L"Execution of App");
}

TEST_F(MainVMMessages, TheLanguageDirectories) {
  struct Cas {
    const wchar_t* psz;
    int n;
  } cas[] = {{L"fr", 1}, {L"FR", 1}, {L"XX", 0}, {L"brpt", 15}, {L"L201", 19}, {L"L212", 30},
             {L"L19", 31}, {L"L49", 61}, {L"L213", 62}, {L"L50", 65}, {L"", 0}};
  for (const Cas& c : cas) {
    EXPECT_EQ(CSylvekRepertoireLangue::s_eGetLangueDepuisRepertoireLangue(c.psz), c.n) << c.psz;
  }
  EXPECT_EQ(CSylvekRepertoireLangue::s_eGetLangueDepuisRepertoireLangue(nullptr), 0);
  EXPECT_STREQ(CSylvekRepertoireLangue::__s_rstGetLangue(LANGUE_ALLEMAND, LANGUE_FRANCAIS), L"DE");
  EXPECT_STREQ(CSylvekRepertoireLangue::__s_rstGetLangue(static_cast<eLANGUE>(99), LANGUE_FRANCAIS), L"FR");
}

TEST_F(MainVMMessages, TheProjectsTableOfMessageFilesRoundTrips) {
  CTabInfoVJM cl;
  cl.AjouteInfoVJM(LANGUE_FRANCAIS, L"fr.vjm");
  cl.AjouteInfoVJM(LANGUE_ANGLAIS, L"uk.vjm");
  cl.AjouteInfoVJM(LANGUE_FRANCAIS, L"fr2.vjm");  // replaces
  CVJBuffer b;
  cl.Serialise(b);
  const u8* p = b.pGetBuffer();
  EXPECT_EQ(p[0], 2);  // the count
  EXPECT_EQ(p[4], 1);  // the first language
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CTabInfoVJM clLu;
  clLu.Deserialise(b);
  EXPECT_EQ(clLu.nNb(), 2u);
  EXPECT_STREQ(clLu.pszGetFichierVJMLangue(LANGUE_FRANCAIS), L"fr2.vjm");
  EXPECT_STREQ(clLu.pszGetFichierVJMLangue(LANGUE_ANGLAIS), L"uk.vjm");
  EXPECT_EQ(clLu.pszGetFichierVJMLangue(LANGUE_ALLEMAND), nullptr);
}

TEST_F(MainVMMessages, TheMachinesLoaderForTheOtherLibraries) {
  // Without a shop the loader has no file to open.
  wchar_t sz[8];
  EXPECT_EQ(CMainVM::__s_nLoadStringVJM(4202, sz, 7), 0);
  CMainVM* pclAvant = gpclMainVM;
  gpclMainVM = nullptr;
  EXPECT_EQ(CMainVM::__s_nLoadStringVJM(4202, sz, 7), 0);
  gpclMainVM = pclAvant;
}

// An engine manager that keeps the languages it is told (the engine's own
// does not show how often it was told).
class CManagerNations final : public IQBManager {
 public:
  IQBContextExtended* piGetCopyOfContext(IQBContext*, int, CXError*) override { return nullptr; }
  void ChangeNation(int nLangue) override { m_tabNations.push_back(nLangue); }
  std::vector<int> m_tabNations;  // in order
};

// The bound engine manager is told each change, not a repeated language.
TEST_F(MainVMMessages, ALanguageWithoutFileKeepsTheCurrentOne) {
  CManagerNations clManager;
  m_cl.InitQBManager(&clManager);
  ASSERT_EQ(m_cl.nChangeFichierVJM(m_clDossier.W(L"fr.vjm").c_str()), 0);
  bool bChange = false;
  EXPECT_TRUE(m_cl.vbChangeNationGlobale(LANGUE_ALLEMAND, bChange, nullptr));
  EXPECT_TRUE(bChange);
  EXPECT_EQ(DLLRES_sGetFichierVJM(), m_clDossier.W(L"fr.vjm"));
  EXPECT_TRUE(m_cl.vbChangeNationGlobale(LANGUE_ALLEMAND, bChange, nullptr));
  EXPECT_FALSE(bChange);
  EXPECT_EQ(clManager.m_tabNations, std::vector<int>{static_cast<int>(LANGUE_ALLEMAND)});
  m_cl.InitQBManager(nullptr);
}

// A project that names message files for French and English only keeps
// the current file when the language changes to German; French switches to
// its file, by name only.
TEST_F(MainVMMessages, TheProjectsFileOfTheLanguage) {
  auto* pclProjet = new CInfoProjet(0, nullptr);
  pclProjet->CInfoEnsembleCommunPrj::dwAddRef();
  pclProjet->AjouteInfoVJM(LANGUE_FRANCAIS, L"/autre/part/fr.vjm");
  pclProjet->AjouteInfoVJM(LANGUE_ANGLAIS, L"uk.vjm");
  m_cl.m_pclInfoProjet = pclProjet;
  ASSERT_EQ(m_cl.nChangeFichierVJM(m_clDossier.W(L"fr.vjm").c_str()), 0);
  bool bChange = false;
  EXPECT_TRUE(m_cl.vbChangeNationGlobale(LANGUE_ALLEMAND, bChange, nullptr));
  EXPECT_EQ(DLLRES_sGetFichierVJM(), m_clDossier.W(L"fr.vjm"));
  EXPECT_TRUE(m_cl.vbChangeNationGlobale(LANGUE_FRANCAIS, bChange, nullptr));
  EXPECT_TRUE(bChange);
  EXPECT_EQ(DLLRES_sGetFichierVJM(), L"fr.vjm");
  m_cl.m_pclInfoProjet = nullptr;
  pclProjet->CInfoEnsembleCommunPrj::dwRelease();
}

}  // namespace
}  // namespace vj

// The main machine's display of an error no code handled: what is never
// shown, the spy output, the exception window driven through the headless
// user-interface component (its parameters, fields and keys), the
// last-resort box, the language's error information by kind, the errors of
// code too old or too recent and the incident component.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FichierVJM.h"
#include "tests/support/IHMSansFenetre.h"
#include "util/any/CAny.h"
#include "util/errors/MessageResources.h"
#include "util/platform/WinMessageBox.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CAssistanceErreur.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CPilotageFenetre.h"

namespace vj {
namespace {

std::vector<std::wstring>& gEspion() {
  static std::vector<std::wstring> v;
  return v;
}
bool gbEspionActif = false;
bool EcritEspion(const wchar_t* psz, int n, const wchar_t* pszPrefixe, const wchar_t* pszSuffixe) {
  if (!gbEspionActif) return false;
  gEspion().push_back(std::wstring(pszPrefixe) + std::wstring(psz, static_cast<std::size_t>(n)) + pszSuffixe);
  return true;
}

std::vector<std::pair<std::wstring, std::wstring>>& gBoites() {
  static std::vector<std::pair<std::wstring, std::wstring>> v;
  return v;
}
int Boite(const wchar_t* pszTexte, const wchar_t* pszTitre, unsigned nType) {
  gBoites().emplace_back(pszTexte != nullptr ? pszTexte : L"", pszTitre != nullptr ? pszTitre : L"");
  EXPECT_EQ(nType, 16u);
  return IDOK;
}

std::wstring Texte(const CAny& cl) {
  CXYString<wchar_t> s;
  if (cl.__nFillString(&s, nullptr) >= 100) return L"<?>";
  return s.pszGet();
}

int Entier(const CAny& cl) {
  int n = -1;
  cl.nGetINT(&n);
  return n;
}

class MainVMErreur : public ::testing::Test {
 protected:
  void SetUp() override {
    gEspion().clear();
    gBoites().clear();
    gbEspionActif = false;
    m_pfnEspionAvant = CMainVM::ms_pfnEcritEspion;
    CMainVM::ms_pfnEcritEspion = &EcritEspion;
    m_pfnBoiteAvant = SetMessageBoxHook(&Boite);
    m_env.m_clMain.m_strCheminExe = L"/opt/app/Gestion.exe";
    m_clErreur.SetUserErrorCode(1234);
    m_clErreur.AddUserMessage(L"La division par zero\r\nest interdite");
  }
  void TearDown() override {
    CMainVM::ms_pfnEcritEspion = m_pfnEspionAvant;
    SetMessageBoxHook(m_pfnBoiteAvant);
  }
  // The display as the main machine does it (the fake records it instead).
  int Affiche(CVM* pclVM, const CXError& e, signed char bContinue = 1, signed char bTitre = 0) {
    return m_env.m_clMain.CMainVM::nAfficheErreur(pclVM, &e, 0, bContinue, bTitre, LANGUE_FRANCAIS, nullptr);
  }

  // Shared strings take their blocks here; it outlives every value below.
  CStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CComposanteIHM m_ihm;
  _CXErrorModule0 m_clErreur;
  CMainVM::PFN_EcritEspion m_pfnEspionAvant = nullptr;
  PFN_MessageBox m_pfnBoiteAvant = nullptr;
};

TEST_F(MainVMErreur, NothingIsShownForError2943OrOnceTheProgramEnds) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  m_ihm.pclFenetreMachine(L"VJ_AfficheException", {L"Deboguer"});
  _CXErrorModule0 e;
  e.SetUserErrorCode(2943);
  EXPECT_EQ(Affiche(vm.pcl(), e), 1);
  m_env.m_clMain.m_bFinDemandee = true;
  EXPECT_EQ(Affiche(vm.pcl(), m_clErreur), 1);
  EXPECT_TRUE(m_ihm.m_tabOuvertures.empty());
  EXPECT_TRUE(gBoites().empty());
}

TEST_F(MainVMErreur, WithTheSpyOutputNoWindowOpens) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  m_ihm.pclFenetreMachine(L"VJ_AfficheException", {L"Deboguer"});
  gbEspionActif = true;
  EXPECT_EQ(Affiche(vm.pcl(), m_clErreur), 1);
  EXPECT_TRUE(m_ihm.m_tabOuvertures.empty());
  ASSERT_EQ(gEspion().size(), 1u);
  CTString sDump;
  m_clErreur.StringDump(sDump, CXError::XEI_TOUT);
  EXPECT_EQ(gEspion()[0], L"/" + std::wstring(sDump.pszGet()) + L"\r\n\\");
}

TEST_F(MainVMErreur, TheWindowsResultDecides) {
  struct Cas {
    std::vector<std::wstring> tabTouches;
    int nRelance;   // the restart field's value (-1: no such field)
    int nResultat;  // of the display
    bool bRelance;
  } cas[] = {
      {{L"Deboguer"}, -1, 2, false},
      {{L"Debug"}, -1, 2, false},
      {{L"ESC"}, 1, 1, true},
      {{L"ESC"}, 0, 1, false},  // the window's 0 is shown as 1
      {{L"ESC"}, -1, 1, false},
      {{L"Inconnue", L"DumpDebogag", L"Deboguer"}, -1, 2, false},
      {{}, -1, 1, false},  // closed by nothing: result 0
  };
  for (const Cas& c : cas) {
    test::CComposanteIHM ihm;
    test::CVMTenue vm(m_env.pclCreeProjet());
    auto* pclFen = ihm.pclFenetreMachine(L"VJ_AfficheException", c.tabTouches);
    if (c.nRelance >= 0) {
      CAny cl;
      cl.__SetType(8);
      const i32 n = c.nRelance;
      cl.pclGetKind()->SetValue(&n);
      cl.SetFlags(0);
      pclFen->pclAjouteChamp(L"CHK_RESTART", 4)->SetPropriete(1, cl);
    }
    m_env.m_clMain.m_bRelance = false;
    EXPECT_EQ(Affiche(vm.pcl(), m_clErreur), c.nResultat);
    EXPECT_EQ(m_env.m_clMain.m_bRelance, c.bRelance);
    EXPECT_EQ(m_env.m_clMain.m_pclFenetreException, nullptr);
    ASSERT_EQ(ihm.m_tabOuvertures.size(), 1u);
    EXPECT_EQ(ihm.m_tabOuvertures[0].sOuverte, L"VJ_AfficheException");
  }
  EXPECT_TRUE(gBoites().empty());
}

TEST_F(MainVMErreur, TheExceptionWindowsParametersAndFields) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  // Only English field names: every write goes to them.
  auto* pclFen = m_ihm.pclFenetreMachine(L"VJ_DisplayException", {L"ESC"});
  pclFen->pclAjouteChamp(L"ErrorMessage", 2);
  pclFen->pclAjouteChamp(L"DisplayDetails", 2);
  pclFen->pclAjouteChamp(L"DisplayStack", 2);
  m_clErreur.AddInfo(CXError::EIT_PILEKL, L"Pile de l'erreur");
  EXPECT_EQ(Affiche(vm.pcl(), m_clErreur, 1), 1);
  ASSERT_EQ(m_ihm.m_tabOuvertures.size(), 1u);
  const auto& st = m_ihm.m_tabOuvertures[0];
  EXPECT_EQ(st.sNomFR, L"VJ_AfficheException");
  EXPECT_EQ(st.sNomUK, L"VJ_DisplayException");
  EXPECT_EQ(st.nRessource, 6811u);
  EXPECT_EQ(st.nMode, 5);
  ASSERT_EQ(st.tabParametres.size(), 7u);
  EXPECT_EQ(Texte(st.tabParametres[0]), L"Gestion");
  EXPECT_EQ(Entier(st.tabParametres[1]), 1);  // no project text
  EXPECT_EQ(Entier(st.tabParametres[2]), 0);  // no incident component
  EXPECT_EQ(Entier(st.tabParametres[3]), 0);
  EXPECT_EQ(Entier(st.tabParametres[4]), 0);
  EXPECT_EQ(Entier(st.tabParametres[5]), 0);  // no report to correct
  EXPECT_EQ(Entier(st.tabParametres[6]), 0);  // going on only while the project's code runs
  // An error without sub-errors nor project text shows exactly its message.
  CTString sMessage;
  CAssistanceErreur::s_RemplitMessage(sMessage, &m_clErreur);
  EXPECT_EQ(test::CComposanteIHM::s_sValeur(pclFen, L"ErrorMessage"), sMessage.pszGet());
  EXPECT_EQ(test::CComposanteIHM::s_sValeur(pclFen, L"DisplayStack"), L"Pile de l'erreur");
  CTString sDetail;
  CAssistanceErreur::s_RemplitMessage(sDetail, &m_clErreur);
  CAssistanceErreur::s_CompleteMessage(sDetail, L"Gestion", &m_clErreur, nullptr, nullptr);
  EXPECT_EQ(test::CComposanteIHM::s_sValeur(pclFen, L"DisplayDetails"), sDetail.pszGet());
  EXPECT_EQ(m_ihm.m_tabNotifications, (std::vector<int>{1, 1}));
  // While the project's code runs, going on is offered.
  m_env.m_clMain.m_nEtatProjet.store(CMainVM::kPROJET_INITIALISE);
  Affiche(vm.pcl(), m_clErreur, 1);
  EXPECT_EQ(Entier(m_ihm.m_tabOuvertures[1].tabParametres[6]), 1);
  m_env.m_clMain.m_nEtatProjet.store(CMainVM::kPROJET_DEMARRE);
}

TEST_F(MainVMErreur, SubErrorsFollowTheMessage) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  auto* pclFen = m_ihm.pclFenetreMachine(L"VJ_AfficheException", {L"ESC"});
  pclFen->pclAjouteChamp(L"MessageErreur", 2);
  _CXErrorModule0 s1;
  s1.AddUserMessage(L"Cause");
  m_clErreur.AddSubError(&s1);
  Affiche(vm.pcl(), m_clErreur);
  CTString sMessage, sSous;
  CAssistanceErreur::s_RemplitMessage(sMessage, &m_clErreur);
  CAssistanceErreur::s_RemplitMessage(sSous, m_clErreur.pclGetSubError(0));
  EXPECT_EQ(test::CComposanteIHM::s_sValeur(pclFen, L"MessageErreur"),
            std::wstring(sMessage.pszGet()) + L"\r\n\r\n" + sSous.pszGet());
}

TEST_F(MainVMErreur, TheTitleOfAnExecution) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  auto* pclFen = m_ihm.pclFenetreMachine(L"VJ_AfficheException", {L"ESC"});
  pclFen->pclAjouteChamp(L"AfficheDetail", 2);
  Affiche(vm.pcl(), m_clErreur, 0, 1);
  EXPECT_NE(test::CComposanteIHM::s_sValeur(pclFen, L"AfficheDetail").find(L"Title : Execution of Gestion\r\n"),
            std::wstring::npos);
}

// The title's message reworded by a message file: a pattern that reads
// anything but the one text passed gives the plain name.
TEST_F(MainVMErreur, TheTitleFromAMessageFileReadsOnlyTheName) {
  struct Cas {
    const char* pszMotif;
    const wchar_t* pszTitre;
  } cas[] = {
      {"Ex\xC3\xA9" "cution de %s", L"Title : Ex\u00E9cution de Gestion\r\n"},
      {"%s - %s", L"Title : Gestion\r\n"},
      {"%d %s", L"Title : Gestion\r\n"},
      {"%s %n", L"Title : Gestion\r\n"},
      {"%s 100%", L"Title : Gestion\r\n"},
  };
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  for (const Cas& c : cas) {
    ASSERT_TRUE(test::EcritFichier(clDossier.A("t.vjm"), test::OctetsFichierVJM(2, {{4202, c.pszMotif}})));
    DLLRES_SetFichierVJM(clDossier.W(L"t.vjm").c_str());
    test::CComposanteIHM ihm;
    test::CVMTenue vm(m_env.pclCreeProjet());
    auto* pclFen = ihm.pclFenetreMachine(L"VJ_AfficheException", {L"ESC"});
    pclFen->pclAjouteChamp(L"AfficheDetail", 2);
    Affiche(vm.pcl(), m_clErreur, 0, 1);
    DLLRES_SetFichierVJM(nullptr);
    EXPECT_NE(test::CComposanteIHM::s_sValeur(pclFen, L"AfficheDetail").find(c.pszTitre), std::wstring::npos)
        << c.pszMotif;
  }
}

TEST_F(MainVMErreur, WithoutTheWindowTheLastResortBox) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  // No window of that name: the component does not open it.
  EXPECT_EQ(Affiche(vm.pcl(), m_clErreur), 1);
  ASSERT_EQ(gBoites().size(), 1u);
  CTString sDump;
  m_clErreur.StringDump(sDump, CXError::XEI_TOUT);
  EXPECT_EQ(gBoites()[0].first, sDump.pszGet());
  EXPECT_EQ(gBoites()[0].second, L"");
}

TEST_F(MainVMErreur, OffTheMainThreadTheLastResortBox) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  m_ihm.pclFenetreMachine(L"VJ_AfficheException", {L"Deboguer"});
  int n = 0;
  std::thread t([&] { n = Affiche(vm.pcl(), m_clErreur); });
  t.join();
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(m_ihm.m_tabOuvertures.empty());
  EXPECT_EQ(gBoites().size(), 1u);
}

TEST_F(MainVMErreur, ADebugDumpKeyWritesTheRecord) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  test::CVMTenue vm(m_env.pclCreeProjet());
  const std::wstring sChemin = clDossier.W(L"dump.bin");
  m_ihm.pclFenetreMachine(L"VJ_AfficheException", {L"DumpDebogage=" + sChemin, L"ESC"});
  Affiche(vm.pcl(), m_clErreur);
  FILE* f = std::fopen(clDossier.A("dump.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

TEST_F(MainVMErreur, ErrorInformationByKind) {
  _CXErrorModule0 e;
  e.SetUserErrorCode(77);
  e.AddUserMessage(L"Court\r\nSuite");
  _CXErrorModule0 s1;
  s1.AddUserMessage(L"Sous");
  e.AddSubErrorNoUserMessage(&s1);
  CAny cl;
  CMainVM::s_RemplitInformationErreur(&e, 24, &cl, 0, 0);
  EXPECT_EQ(Entier(cl), 1);
  CMainVM::s_RemplitInformationErreur(&e, 24, &cl, 1, 0);
  EXPECT_EQ(Entier(cl), 0);
  // Selector 2 on an error with one sub-error: the empty string.
  CMainVM::s_RemplitInformationErreur(&e, 2, &cl, 2, 0);
  EXPECT_EQ(Texte(cl), L"");
  CMainVM::s_RemplitInformationErreur(&e, 2, &cl, 1, 0);
  EXPECT_EQ(Texte(cl), L"Sous");
  CMainVM::s_RemplitInformationErreur(&e, 0, &cl, 0, 0);
  EXPECT_EQ(Entier(cl), 77);
  CMainVM::s_RemplitInformationErreur(&e, 2, &cl, 0, 0);
  EXPECT_EQ(Texte(cl), L"Court");
  CMainVM::s_RemplitInformationErreur(&e, 3, &cl, 0, 0);
  EXPECT_EQ(Texte(cl), L"Suite");
  CMainVM::s_RemplitInformationErreur(&s1, 3, &cl, 0, 0);
  EXPECT_EQ(Texte(cl), L"");
  CMainVM::s_RemplitInformationErreur(&s1, 2, &cl, 0, 0);
  EXPECT_EQ(Texte(cl), L"Sous");
  // Selector 1 on an error without sub-error is the error itself; a
  // negative selector gives the empty string.
  CMainVM::s_RemplitInformationErreur(&s1, 2, &cl, 1, 0);
  EXPECT_EQ(Texte(cl), L"Sous");
  CMainVM::s_RemplitInformationErreur(&e, 2, &cl, -1, 0);
  EXPECT_EQ(Texte(cl), L"");
  // Record number: empty without one, a 64-bit integer with one.
  CMainVM::s_RemplitInformationErreur(&e, 9, &cl, 0, 0);
  EXPECT_EQ(Texte(cl), L"");
  const i64 nEnreg = 5000000000ll;
  e.AddInfo(CXError::EIT_RECNUM, &nEnreg);
  CMainVM::s_RemplitInformationErreur(&e, 9, &cl, 0, 0);
  long long n64 = 0;
  EXPECT_EQ(cl.nGetINT_64(&n64), 0);
  EXPECT_EQ(n64, nEnreg);
  // A string information the error does not carry, and the kinds without one.
  for (int nInfo : {8, 10, 20, 21, 23, 26, 99}) {
    CMainVM::s_RemplitInformationErreur(&e, nInfo, &cl, 0, 0);
    EXPECT_EQ(Texte(cl), L"") << nInfo;
  }
  e.AddInfo(CXError::EIT_ITEMNAME, L"NOM");
  CMainVM::s_RemplitInformationErreur(&e, 10, &cl, 0, 1);
  EXPECT_EQ(cl.nGetTypeCode(), 19);
  CXYString<char> sAnsi;
  ASSERT_LT(cl.__nFillString(&sAnsi, nullptr), 100);
  EXPECT_STREQ(sAnsi.pszGet(), "NOM");
  // The complete message with a system message.
  e.SetSystemError(3, L"sys");
  CMainVM::s_RemplitInformationErreur(&e, 1, &cl, 0, 0);
  EXPECT_EQ(Texte(cl), L"Court\r\nSuite\r\nSystem error: sys");
}

TEST_F(MainVMErreur, CodeTooOldOutsideAndInsideTestMode) {
  _CXErrorModule0 e;
  CMainVM::RemplitErreurVMRecente(&e, 42);
  EXPECT_EQ(e.nGetUserErrorCode(), 1051u);
  const std::wstring s = e.pszGetDebugMessage();
  EXPECT_NE(s.find(L"Code trop ancien"), std::wstring::npos);
  EXPECT_NE(s.find(L" - version du code compile a executer : 42"), std::wstring::npos);
  EXPECT_NE(s.find(L" - version actuelle du moteur d'execution : 600"), std::wstring::npos);
  EXPECT_NE(s.find(L" - version compatible du moteur d'execution : 100"), std::wstring::npos);
  m_env.m_clMain.m_nModeLancement = CMainVM::kMODE_TEST;
  _CXErrorModule0 f;
  CMainVM::RemplitErreurVMRecente(&f, 42);
  EXPECT_EQ(f.nGetUserErrorCode(), 1006u);
  _CXErrorModule0 g;
  CMainVM::RemplitErreurCPLRecente(&g, CMainVM::CPL_NOUVEAU_MESSAGE_CS, 0x2A, 7, -1, 3);
  EXPECT_EQ(g.nGetUserErrorCode(), 1007u);
  const std::wstring t = g.pszGetDebugMessage();
  EXPECT_NE(t.find(L"Nouveau message C/S QB : 2a"), std::wstring::npos);
  EXPECT_NE(t.find(L"UEL = 7"), std::wstring::npos);
  EXPECT_EQ(t.find(L"INS ="), std::wstring::npos);
  EXPECT_NE(t.find(L"CSI = 3"), std::wstring::npos);
  m_env.m_clMain.m_nModeLancement = 0;
}

TEST_F(MainVMErreur, WithoutTheIncidentComponent) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  EXPECT_FALSE(m_env.m_clMain.bComposantMesIncidents(vm.pcl()));
  EXPECT_EQ(m_env.m_clMain.m_nEtatIncidents, CMainVM::kINCIDENTS_ABSENT);
  EXPECT_FALSE(m_env.m_clMain.bAjouteIncidentMesIncidents(vm.pcl(), L"a", L"b", CKLBIN()));
}

// The error window: its parameters, its message field and the result of
// each key.
TEST_F(MainVMErreur, TheErrorWindowsKeys) {
  struct Cas {
    const wchar_t* pszTouche;
    int nRelance;
    int nResultat;
  } cas[] = {{L"Reessayer", 0, 0}, {L"Retry", 0, 0}, {L"ESC", 0, 2},  {L"Arreter", 0, 3},
             {L"Stop", 1, 4},      {L"Debug", 0, 5}, {L"Deboguer", 0, 5}};
  for (const Cas& c : cas) {
    test::CComposanteIHM ihm;
    test::CVMTenue vm(m_env.pclCreeProjet());
    auto* pclFen = ihm.pclFenetreMachine(L"VJ_AfficheErreur", {c.pszTouche});
    pclFen->pclAjouteChamp(L"MessageErreur", 2);
    CAny cl;
    cl.__SetType(8);
    const i32 n = c.nRelance;
    cl.pclGetKind()->SetValue(&n);
    cl.SetFlags(0);
    pclFen->pclAjouteChamp(L"INT_RELANCER", 4)->SetPropriete(1, cl);
    _CXErrorModule0 e;
    e.AddUserMessage(L"Non fatale");
    e.SetSystemError(2, L"absent");
    CPilotageFenetreErreur clPilote;
    clPilote.SetErreur(&e, 517);
    EXPECT_TRUE(clPilote.bOuvreModal(vm.pcl(), 1));
    EXPECT_EQ(clPilote.nGetResultat(), c.nResultat) << c.pszTouche;
    EXPECT_EQ(test::CComposanteIHM::s_sValeur(pclFen, L"MessageErreur"), L"Non fatale\r\n\r\nabsent\r\n");
    ASSERT_EQ(ihm.m_tabOuvertures.size(), 1u);
    const auto& st = ihm.m_tabOuvertures[0];
    EXPECT_EQ(st.sNomUK, L"VJ_DisplayError");
    ASSERT_EQ(st.tabParametres.size(), 4u);
    EXPECT_EQ(Entier(st.tabParametres[1]), 517);
    EXPECT_EQ(Entier(st.tabParametres[3]), 1);
  }
}

TEST_F(MainVMErreur, TheAssertionWindowsKeysAndTexts) {
  struct Cas {
    const wchar_t* pszTouche;
    int nResultat;
  } cas[] = {{L"Deboguer", 1}, {L"ESC", 0}, {L"Stop", 2}};
  for (const Cas& c : cas) {
    test::CComposanteIHM ihm;
    test::CVMTenue vm(m_env.pclCreeProjet());
    auto* pclFen = ihm.pclFenetreMachine(L"VJ_DisplayAssert", {L"Creation_Mobile", c.pszTouche});
    pclFen->pclAjouteChamp(L"Informations", 2);
    pclFen->pclAjouteChamp(L"Pile", 2);
    pclFen->pclAjouteChamp(L"MessageUnique", 2);
    CPilotageFenetreAssertion clPilote;
    clPilote.SetTextes(L"x > 0", L"Proc ligne 3", L"source", 4);
    EXPECT_TRUE(clPilote.bOuvreModal(vm.pcl(), 0));
    EXPECT_EQ(clPilote.nGetResultat(), c.nResultat);
    EXPECT_EQ(test::CComposanteIHM::s_sValeur(pclFen, L"Informations"), L"x > 0");
    EXPECT_EQ(test::CComposanteIHM::s_sValeur(pclFen, L"Pile"), L"Proc ligne 3");
    EXPECT_EQ(test::CComposanteIHM::s_sValeur(pclFen, L"MessageUnique"),
              L"Informations :\r\nx > 0\r\n\r\nPile :\r\nProc ligne 3\r\n");
    ASSERT_EQ(ihm.m_tabOuvertures.size(), 1u);
    EXPECT_EQ(ihm.m_tabOuvertures[0].tabParametres.size(), 6u);
  }
}

// The report to correct that an error names goes to the report component
// (function 20 of component 21): without that component the call fails,
// with the machine's error, and leaves the stack as it was; an error that
// names no report calls nothing. The window offered it (parameter 6).
TEST_F(MainVMErreur, TheReportToCorrectGoesToTheReportComponent) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  m_ihm.pclFenetreMachine(L"VJ_AfficheException", {L"ESC"});
  CPilotageFenetreException clSans;
  clSans.SetErreur(&m_clErreur);
  ASSERT_TRUE(clSans.bOuvreModal(vm.pcl(), nullptr, 0, 0));
  EXPECT_FALSE(clSans.__LanceTabulex());
  EXPECT_EQ(vm.pcl()->pclGetErreur()->nGetUserErrorCode(), 0u);

  m_clErreur.AddInfo(CXError::EIT_CORRIGE_ETAT, L"ETAT_Factures");
  CPilotageFenetreException clPilote;
  clPilote.SetErreur(&m_clErreur);
  ASSERT_TRUE(clPilote.bOuvreModal(vm.pcl(), nullptr, 0, 0));
  EXPECT_EQ(Entier(m_ihm.m_tabOuvertures.back().tabParametres.at(5)), 1);
  EXPECT_TRUE(m_ihm.m_tabOuvertures.back().bAffichage);  // the display flag, while open
  EXPECT_FALSE(m_env.m_clThread.m_bAffichageFenetre);     // and lowered after
  const int nAvant = vm.pcl()->nGetNbNiveaux();
  EXPECT_FALSE(clPilote.__LanceTabulex());
  EXPECT_EQ(vm.pcl()->pclGetErreur()->nGetUserErrorCode(), 3005u);
  EXPECT_EQ(vm.pcl()->nGetNbNiveaux(), nAvant);
}

// A greyed field gets state 4 in property 22 (a field the window lacks is
// refused); the table and list rows go to the user-interface component,
// which fails here without leaving anything on the stack. The assertion
// window calls the window's operation with 0 when it is created.
class CPiloteAssertionEssai final : public CPilotageFenetreAssertion {
 public:
  void vTraiteVJTouche(const wchar_t* pszTouche) override {
    if (std::wstring(pszTouche) == L"Creation") {
      const int nAvant = m_pclVM->nGetNbNiveaux();
      m_bTable = _TableAjoute(L"TABLE_Pile", L"TABLE_Stack", L"ligne 1");
      m_bListe = _ListeAjoute(L"LISTE_Choix", L"LIST_Choice", L"choix");
      m_bPileIntacte = m_pclVM->nGetNbNiveaux() == nAvant;
      m_bGrise = _bChampGrise(L"BTN_Deboguer", L"BTN_Debug");
      m_bGriseAbsent = _bChampGrise(L"Absent", L"Missing");
    }
    CPilotageFenetreAssertion::vTraiteVJTouche(pszTouche);
  }
  bool m_bTable = true, m_bListe = true, m_bPileIntacte = false, m_bGrise = false, m_bGriseAbsent = true;
};

TEST_F(MainVMErreur, RowsAndGreyedFieldsOfAWindow) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  auto* pclFen = m_ihm.pclFenetreMachine(L"VJ_DisplayAssert", {L"ESC"});
  pclFen->pclAjouteChamp(L"TABLE_Stack", 2);
  pclFen->pclAjouteChamp(L"LISTE_Choix", 2);
  auto* pclBouton = pclFen->pclAjouteChamp(L"BTN_Debug", 4);
  CPiloteAssertionEssai clPilote;
  clPilote.SetTextes(L"x > 0", L"Proc", L"source", 4);
  ASSERT_TRUE(clPilote.bOuvreModal(vm.pcl(), 0));
  EXPECT_FALSE(clPilote.m_bTable);
  EXPECT_FALSE(clPilote.m_bListe);
  EXPECT_TRUE(clPilote.m_bPileIntacte);
  EXPECT_TRUE(clPilote.m_bGrise);
  EXPECT_FALSE(clPilote.m_bGriseAbsent);
  const CAny* pclEtat = pclBouton->pclGetPropriete(22);
  ASSERT_NE(pclEtat, nullptr);
  EXPECT_EQ(Entier(*pclEtat), 4);
  EXPECT_EQ(m_ihm.m_tabOperationsFenetre, std::vector<int>{0});
}

TEST_F(MainVMErreur, TheRightsStartAddsItsMessage) {
  _CXErrorModule0 e;
  m_env.m_clMain.CompleteContexteErreur(&e);
  EXPECT_STREQ(e.pszGetUserMessage(), L"");
  m_env.m_clMain.m_bDemarrageTKX = true;
  m_env.m_clMain.CompleteContexteErreur(&e);
  EXPECT_STREQ(e.pszGetUserMessage(), L"The error happened while the user rights were being initialised.");
  m_env.m_clMain.m_bDemarrageTKX = false;
}

}  // namespace
}  // namespace vj

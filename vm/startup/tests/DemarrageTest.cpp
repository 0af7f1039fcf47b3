// The start and end of an application by the main machine, on library files
// written by the fixture assembler: a headless project runs its
// initialisation and closing code and gives its exit code; the shop loads
// neither the user-interface nor the database component, and every library
// it loaded is told of the end and unloaded. Then the order of user rights
// and analysis, the end requests, the host's parameters, the string
// allocator and the memory pools, and the host application itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ComposanteTest.h"
#include "tests/support/FakeImpression.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/FakeLibShop.h"
#include "include/IGestionnaireXML.h"
#include "include/IHasard.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CEltProjetFile.h"
#include "vm/classes/CGestPOOExec.h"
#include "vm/module/CComposanteVM.h"
#include "vm/serialise/CSerialiseXML.h"
#include "vm/Source/CVM.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/LanceHote.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineDemarree.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"
#include "tests/support/assembleur/EnregistrementClasse.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleExports.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/startup/CLogAudit.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/startup/CMainVM.h"
#include "vm/utilities/CMemPool.h"
#include "vm/utilities/PoolsRecyclage.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CKLListe.h"
#include "vm/arrays/CObjetElementAssociatif.h"
#include "vm/arrays/CObjetElementTableau.h"
#include "vm/arrays/CPourToutTableau.h"
#include "vm/arrays/CPourToutTableauAssociatif.h"
#include "vm/code/CCodeExec.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CElementQB.h"
#include "vm/objects/CAccesEtat.h"
#include "vm/objects/CAccesFenetre.h"
#include "vm/objects/CElementGRF.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CRubrique.h"
#include "vm/Source/CSubInt.h"
#include "vm/Source/CSubString.h"
#include "vm/variables/CObjetProprieteStandardInstance.h"
#include "vm/variables/CVariable.h"
#include <cstring>

namespace vj::exports {
VJ_EXPORT std::intptr_t KL_SetParam(int nParametre, std::intptr_t nValeur);
VJ_EXPORT int KL_Run_Service_Cmd(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t);
VJ_EXPORT int KL_Run_Service_Cmd_W(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t);
VJ_EXPORT int KL_Term_Service(std::intptr_t);
VJ_EXPORT void KL_DonneREP(const char* pszRepertoire);
VJ_EXPORT void KL_DonneTKX(const char* pszRepertoire, const char* pszRepertoireDroit);
VJ_EXPORT bool KL_Run_Res(int nMode, const char* pszNom, const char* pszLigne, int* pnCodeSortie);
}  // namespace vj::exports

namespace vj {
namespace {

using test::CComposanteTest;

// A main machine that keeps the errors it would show, and what the shop had
// loaded when it was about to end.
class CMainVMTest : public CMainVM {
 public:
  int nAfficheErreur(CVM*, const CXError* pclErreur, signed char, signed char, signed char, int,
                     const wchar_t*) override {
    m_tabErreurs.push_back(pclErreur != nullptr ? pclErreur->nGetUserErrorCode() : 0u);
    m_tabMessages.push_back(pclErreur != nullptr && pclErreur->pszGetUserMessage() != nullptr ? pclErreur->pszGetUserMessage()
                                                                                                : L"");
    return 0;
  }
  std::vector<unsigned int> m_tabErreurs;
  std::vector<std::wstring> m_tabMessages;
};

struct STEtatFin {
  CMainVMTest* pclMain;
  bool bAppele = false;
  bool bComposante1 = true;
  bool bComposante7 = true;
};

void FinInit(void* pValeur, u32, u32) {
  auto* pst = static_cast<STEtatFin*>(pValeur);
  pst->bAppele = true;
  pst->bComposante1 = pst->pclMain->m_pclLibShop->bComposanteCharge(1);
  pst->bComposante7 = pst->pclMain->m_pclLibShop->bComposanteCharge(7);
}

// An application: the initialisation and closing code given, in a project
// that names a first window only when asked.
std::string sApplication(const std::string& sInit, const std::string& sFermeture,
                         const std::wstring& sFenetre = L"") {
  const std::string sTexte = ".bloc version=8\n.traitement Initialisation objet=0 code=0x30000\n" + sInit +
                             "\n.traitement Fermeture objet=0 code=0x30002\n" + sFermeture + "\n";
  std::vector<u8> tabBloc;
  assembleur::STErreurAsm stErreur;
  EXPECT_TRUE(assembleur::bAssembleBloc(sTexte, tabBloc, &stErreur)) << stErreur.sMessage;
  test::STApplicationEcrite st;
  st.sBloc.assign(tabBloc.begin(), tabBloc.end());
  st.sPremiereFenetre = sFenetre;
  return test::sBibliothequeApplication(st);
}

class Demarrage : public test::CMachineDemarree<CMainVMTest> {
 protected:
  // Writes the application and hands it to the machine as the host does.
  std::wstring Donne(const std::string& sOctets) {
    const std::string s = m_clDossier.sChemin() + "/APP.VJL";
    std::FILE* pf = std::fopen(s.c_str(), "wb");
    EXPECT_NE(pf, nullptr);
    std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
    std::fclose(pf);
    const std::wstring w = plateforme::swUTF8VersWide(s.c_str());
    EXPECT_TRUE(m_pclMain->_bDonneVJL(w.c_str(), 0, true));
    return w;
  }
  bool bLance(const std::wstring& sChemin, int* pnSortie) {
    CLigneCommande* pclLigne = CLigneCommande::s_pclCreeLigneCommande(L"APP.VJL /X");
    const bool b = m_pclMain->bMainRunExec(sChemin.c_str(), pclLigne, CMainVM::kMODE_EXECUTABLE, pnSortie);
    pclLigne->Release();
    return b;
  }

};

TEST_F(Demarrage, AHeadlessProjectRunsItsCodeAndGivesItsExitCode) {
  CComposanteTest clFake;
  const std::wstring sChemin = Donne(sApplication(" PushInt 0\n Return", " PushStrW \"12\"\n Return"));
  // A component library loaded before the run, as one loaded by the project
  // would be.
  ASSERT_TRUE(m_pclMain->bInitDLL(CComposanteTest::sRepertoire().c_str(), nullptr, 0));
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_pclMain->m_pclLibShop->bAdd(CComposanteTest::kFICHIER_B, 40, kDLL_LANGAGE, false, false, &clErreur));
  ASSERT_NE(m_pclMain->piChargeComposante(40, false), nullptr) << m_pclMain->pclGetErreurPrincipale()->pszGetUserMessage();
  clFake.Vide();
  STEtatFin stFin{m_pclMain.get()};
  m_pclMain->SetCallbackFinInit(&FinInit, &stFin);

  int nSortie = -1;
  ASSERT_TRUE(bLance(sChemin, &nSortie));
  EXPECT_TRUE(m_pclMain->m_tabErreurs.empty()) << m_pclMain->m_tabErreurs[0];
  EXPECT_EQ(nSortie, 12);
  // The description came from the library file; nothing of the interface
  // or the database was loaded.
  EXPECT_NE(m_pclMain->m_nModeLancement & CMainVM::kMODE_DESCRIPTION_VJL, 0u);
  ASSERT_TRUE(stFin.bAppele);
  EXPECT_FALSE(stFin.bComposante1);
  EXPECT_FALSE(stFin.bComposante7);
  // The loaded library was told of the end, then unloaded; the shop, the
  // library file and the project's machine are gone.
  const std::vector<std::string> tab = clFake.tabFiltre({"Execution", "TermLibrary"});
  EXPECT_EQ(tab, (std::vector<std::string>{"B Execution 4875", "B TermLibrary"}));
  EXPECT_EQ(m_pclMain->m_pclLibShop, nullptr);
  EXPECT_EQ(CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL(), 0);
  EXPECT_EQ(m_pclMain->pclGetVMProjet(), nullptr);
  EXPECT_EQ(m_pclMain->m_nNbDemarrage, 0);
}

// The main library file joins the project context with the components it
// uses: the context's component descriptions are the file's. A block that
// does not read fails the hand-over, with the error shown.
TEST_F(Demarrage, TheMainLibraryFileHandsItsComponentDescriptionsToTheProjectContext) {
  std::vector<u8> tabBloc;
  assembleur::STErreurAsm stErreur;
  ASSERT_TRUE(assembleur::bAssembleBloc(".bloc version=8\n.traitement Initialisation objet=0 code=0x30000\n Leave\n",
                                        tabBloc, &stErreur))
      << stErreur.sMessage;
  test::STApplicationEcrite st;
  st.sBloc.assign(tabBloc.begin(), tabBloc.end());
  st.bBlocVersion = true;
  st.sBlocComposants = test::sBlocComposants(
      3, {{.sNom = L"Outils", .sChemin = L"Outils.vjk", .sVersion = L"1.0"},
          {.sNom = L"Calculs", .sChemin = L"Calculs.vjk", .sVersion = L"2.0"}});
  Donne(test::sBibliothequeApplication(st));
  ASSERT_EQ(m_pclMain->clGetDescComposant().nGetNb(), 2);
  const CDescComposant* pst = m_pclMain->clGetDescComposant().pstGetDescComposant(L"OUTILS");
  ASSERT_NE(pst, nullptr);
  EXPECT_EQ(std::wstring(pst->m_sChemin.pszGet()), L"Outils.vjk");
  EXPECT_EQ(m_pclMain->nGetNbVJL(), 1);
  EXPECT_TRUE(m_pclMain->m_tabErreurs.empty());

  // A record shorter than its length field.
  st.sBlocComposants = test::sBlocComposants(3, {{.sNom = L"Outils", .nLongueurForcee = 2}});
  const std::string sOctets = test::sBibliothequeApplication(st);
  const std::string s = m_clDossier.sChemin() + "/ABIME.VJL";
  std::FILE* pf = std::fopen(s.c_str(), "wb");
  ASSERT_NE(pf, nullptr);
  std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
  std::fclose(pf);
  EXPECT_FALSE(m_pclMain->_bDonneVJL(plateforme::swUTF8VersWide(s.c_str()).c_str(), 0, true));
  EXPECT_EQ(m_pclMain->m_tabErreurs.size(), 1u);
}

TEST_F(Demarrage, TheParameterFileBesideTheExecutableStartsTheLogAndTheAuditAtLaunch) {
  const std::string sDossier = m_clDossier.sChemin();
  {
    std::FILE* pf = std::fopen((sDossier + "/app.rz").c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    const std::string s = "[LOG]\r\nACTIF=1\r\nFICHIER=" + sDossier + "/journal\r\nOPTION=+P+F\r\n"
                          "[AUDIT]\r\nENABLED=1\r\nFILE=" + sDossier + "/controle\r\n";
    std::fwrite(s.data(), 1, s.size(), pf);
    std::fclose(pf);
  }
  m_pclMain->m_strCheminExe = plateforme::swUTF8VersWide((sDossier + "/app.bin").c_str()).c_str();
  // Other launch kinds only make the file object.
  ASSERT_TRUE(m_pclMain->__bInitParametreExecution(2));
  ASSERT_NE(m_pclMain->piGetParametreProjet(), nullptr);
  EXPECT_EQ(m_pclMain->pclGetLogAudit() == nullptr || m_pclMain->pclGetLogAudit()->pclGetLog() == nullptr, true);

  ASSERT_TRUE(m_pclMain->__bInitParametreExecution(1)) << m_pclMain->pclGetErreurPrincipale()->pszGetUserMessage();
  ASSERT_NE(m_pclMain->pclGetLogAudit(), nullptr);
  EXPECT_NE(m_pclMain->pclGetLogAudit()->pclGetLog(), nullptr);
  EXPECT_NE(m_pclMain->pclGetLogAudit()->pclGetAudit(), nullptr);
  struct stat st{};
  EXPECT_EQ(stat((sDossier + "/journal.vlog").c_str(), &st), 0);
  EXPECT_EQ(stat((sDossier + "/controle.vaudit").c_str(), &st), 0);
}

TEST_F(Demarrage, WithoutADescriptionTheRunShows2002) {
  int nSortie = -1;
  ASSERT_TRUE(bLance(L"/nulle/part/APP.VJL", &nSortie));
  ASSERT_FALSE(m_pclMain->m_tabErreurs.empty());
  EXPECT_EQ(m_pclMain->m_tabErreurs[0], static_cast<unsigned int>(ERR_VM_DESCRIPTION_PROJET_ABSENTE));
  EXPECT_EQ(nSortie, -1);
}

TEST_F(Demarrage, TheClosingCodesValueBecomesTheExitCodeOnlyWhenItConverts) {
  struct {
    const char* pszFermeture;
    int nAttendu;
  } const tabCas[] = {
      {" PushInt 7\n Return", 7},
      {" PushStrW \"12\"\n Return", 12},
      // A text that is no number converts to 0, as the language converts.
      {" PushStrW \"douze\"\n Return", 0},
      {" PushVoid\n Return", -1},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszFermeture);
    TearDown();
    SetUp();
    const std::wstring sChemin = Donne(sApplication(" PushInt 0\n Return", cas.pszFermeture));
    int nSortie = -1;
    ASSERT_TRUE(bLance(sChemin, &nSortie));
    EXPECT_EQ(nSortie, cas.nAttendu);
  }
}

TEST_F(Demarrage, AFirstWindowWithoutTheInterfaceComponentFailsAndSkipsTheTermination) {
  const std::wstring sChemin =
      Donne(sApplication(" PushInt 0\n Return", " PushInt 5\n Return", L"FEN_Principale"));
  int nSortie = -1;
  // The run itself succeeds; its error is shown and the closing code never
  // runs.
  ASSERT_TRUE(bLance(sChemin, &nSortie));
  ASSERT_FALSE(m_pclMain->m_tabErreurs.empty());
  // The reason: the user-interface object could not start.
  EXPECT_NE(m_pclMain->m_tabErreurs[0], 0u) << m_pclMain->m_tabMessages[0];
  EXPECT_EQ(nSortie, -1);
}

TEST_F(Demarrage, AFailedInitialisationCodeEndsTheRunWithoutTheClosingCode) {
  // A call of a procedure that no element holds.
  const std::wstring sChemin = Donne(sApplication(
      ".appel 0x10000000 5 99 0 0 0 0 0 0 0\n PushVoid\n PushInt 0\n AppelProcDirect d:0 d:0\n PushInt 0\n Return",
      " PushInt 5\n Return"));
  int nSortie = -1;
  ASSERT_TRUE(bLance(sChemin, &nSortie));
  ASSERT_FALSE(m_pclMain->m_tabErreurs.empty());
  EXPECT_EQ(nSortie, -1);
}

// ---- User rights and analysis ------------------------------------------------------------------

TEST_F(Demarrage, UserRightsAndAnalysisRunInTheOrderAndRefuseAnyOther) {
  // No project: no user rights, no analysis.
  struct {
    int nOrdre;
    int nAttendu;
  } const tabCas[] = {{CMainVM::kORDRE_TKX_AVANT_ANALYSE, 1}, {0, 0}, {3, 0}};
  for (const auto& cas : tabCas) {
    m_pclMain->m_nOrdreTKX = cas.nOrdre;
    EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), cas.nAttendu) << cas.nOrdre;
  }
  // The analysis first needs the database component, which this machine
  // cannot load (no shop).
  m_pclMain->m_nOrdreTKX = CMainVM::kORDRE_ANALYSE_AVANT_TKX;
  EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 0);
}

// ---- End requests --------------------------------------------------------------------------------

TEST_F(Demarrage, ASecondEndRequestKeepsTheFirstMessageAndFlagButNotTheRestart) {
  struct STAppel {
    std::wstring sMessage;
    signed char bFermeture;
  };
  static std::vector<STAppel> tabAppels;
  tabAppels.clear();
  m_pclMain->m_pfnFinProgramme = [](const wchar_t* psz, signed char b, void*) {
    tabAppels.push_back({psz != nullptr ? psz : L"", b});
  };
  m_pclMain->FinProgramme(L"premier", 0, 0, 1);
  m_pclMain->FinProgramme(L"second", 1, 0, 0);
  EXPECT_TRUE(m_pclMain->m_bFinDemandee);
  EXPECT_STREQ(m_pclMain->m_strMessageFin.pszGet(), L"premier");
  EXPECT_FALSE(m_pclMain->m_bExecuteFermeture);
  EXPECT_FALSE(m_pclMain->m_bRelance);
  ASSERT_EQ(tabAppels.size(), 2u);  // the hook hears every request
  EXPECT_EQ(tabAppels[1].sMessage, L"second");
  // With the closing code switched off, the exit code is left alone.
  int nSortie = 3;
  m_pclMain->m_pnCodeSortie = &nSortie;
  EXPECT_TRUE(m_pclMain->_vbExecuteFermetureProjet(nullptr));
  EXPECT_EQ(nSortie, 3);
  m_pclMain->m_pfnFinProgramme = nullptr;
}

TEST_F(Demarrage, AnEndRequestedBeforeTheRunStopsItWithoutError) {
  const std::wstring sChemin = Donne(sApplication(" PushInt 0\n Return", " PushInt 5\n Return"));
  m_pclMain->OBJ_FinProgramme(1, nullptr);
  int nSortie = -1;
  ASSERT_TRUE(bLance(sChemin, &nSortie));
  EXPECT_TRUE(m_pclMain->m_tabErreurs.empty());
  EXPECT_EQ(nSortie, -1);
}

TEST_F(Demarrage, TheInternalTerminationRunTwiceReleasesNothingTwice) {
  const std::wstring sChemin = Donne(sApplication(" PushInt 0\n Return", " PushInt 5\n Return"));
  int nSortie = -1;
  ASSERT_TRUE(bLance(sChemin, &nSortie));
  m_pclMain->TerminaisonInterne();
  m_pclMain->TermLibshop(true);
  EXPECT_EQ(m_pclMain->pclGetThreadPrincipal(), nullptr);
  EXPECT_EQ(CLibShop::ms_pclLibShopExecution, nullptr);
}

TEST_F(Demarrage, SuspensionAndResumptionTellEveryLoadedLibrary) {
  CComposanteTest clFake;
  ASSERT_TRUE(m_pclMain->bInitDLL(CComposanteTest::sRepertoire().c_str(), nullptr, 0));
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_pclMain->m_pclLibShop->bAdd(CComposanteTest::kFICHIER_B, 40, kDLL_LANGAGE, false, false, &clErreur));
  ASSERT_NE(m_pclMain->piChargeComposante(40, false), nullptr);
  clFake.Vide();
  // Without a project machine the answer is true.
  EXPECT_TRUE(m_pclMain->bExecuteSuspensionApplication());
  EXPECT_TRUE(m_pclMain->bExecuteRepriseApplication());
  EXPECT_EQ(clFake.tabFiltre({"Execution"}), (std::vector<std::string>{"B Execution 5684", "B Execution 5864"}));
  m_pclMain->TermLibshop(true);
}

// ---- Host parameters --------------------------------------------------------------------------------

TEST_F(Demarrage, TheHostDeclaresComponentsOfTheProject) {
  CContexteExecution::STAjouteComposant st;
  st.pszNom = L"Compo";
  st.pszFichier = L"/app/COMPO.VJL";
  st.pszVersion = L"2.1";
  st.nModeChargement = 1;
  EXPECT_EQ(exports::KL_SetParam(1018, reinterpret_cast<std::intptr_t>(&st)), 1);
  CContexteExecution::STAjouteComposantA stA;
  stA.pszNom = "Autre";
  stA.pszFichier = "/app/AUTRE.VJL";
  EXPECT_EQ(exports::KL_SetParam(1036, reinterpret_cast<std::intptr_t>(&stA)), 1);
  EXPECT_EQ(exports::KL_SetParam(1037, 0), 0);  // no record
  const CDescComposant* p = m_pclMain->__pstGetDescComposant(L"COMPO");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->m_sChemin.pszGet(), L"/app/COMPO.VJL");
  EXPECT_STREQ(p->m_sVersion.pszGet(), L"2.1");
  EXPECT_EQ(p->m_nValeur, 1u);
  ASSERT_NE(m_pclMain->__pstGetDescComposant(L"autre"), nullptr);
}


TEST_F(Demarrage, HostParametersOutsideTheRangeOrUnhandledAnswer0) {
  const u32 nOptions = CInformationDLL::ms_dwOptions;
  struct {
    int nParametre;
    std::intptr_t nValeur;
    std::intptr_t nAttendu;
  } const tabCas[] = {{1000, 5, 0}, {1044, 5, 0}, {1002, 5, 0}, {1021, 2, 1}, {1014, 49, 0}, {1007, 0, 0}};
  for (const auto& cas : tabCas) {
    EXPECT_EQ(exports::KL_SetParam(cas.nParametre, cas.nValeur), cas.nAttendu) << cas.nParametre;
  }
  EXPECT_EQ(CInformationDLL::ms_dwOptions, nOptions);
  EXPECT_EQ(exports::KL_SetParam(1014, 50), static_cast<std::intptr_t>(CMainVM::s_dwGetInformation(50)));
  EXPECT_EQ(exports::KL_SetParam(1021, 1), 1);
  EXPECT_EQ(CInformationDLL::ms_dwOptions, nOptions | 8u);
  CInformationDLL::ms_dwOptions = nOptions;
  // The shop once it exists.
  ASSERT_TRUE(m_pclMain->bInitDLL(L"/tmp", nullptr, 0));
  EXPECT_EQ(exports::KL_SetParam(1007, 0), reinterpret_cast<std::intptr_t>(m_pclMain->m_pclLibShop));
  EXPECT_EQ(exports::KL_SetParam(1016, 0x30), 1);
  EXPECT_EQ(m_pclMain->m_nMasqueCible, 0x30u);
  // A second handover of the directory finds the shop and keeps it.
  CLibShop* pclShop = m_pclMain->m_pclLibShop;
  EXPECT_TRUE(m_pclMain->bInitDLL(L"/ailleurs", nullptr, 0));
  EXPECT_EQ(m_pclMain->m_pclLibShop, pclShop);
  // The native-access product name and version go to the shop.
  EXPECT_EQ(exports::KL_SetParam(1010, reinterpret_cast<std::intptr_t>(L"Produit")), 1);
  EXPECT_EQ(exports::KL_SetParam(1011, reinterpret_cast<std::intptr_t>(L"2.5")), 1);
  EXPECT_EQ(pclShop->sGetNomProduitAccesNatif(), L"Produit");
  // The locale information started with the shop.
  EXPECT_NE(exports::KL_SetParam(1040, 0), 0);
}

TEST_F(Demarrage, AnElementFileOfAnUnknownSetLeavesTheHostsRecord) {
  // No project set of that name: the record is left alone.
  CMainVM::STContenuFichier st{L"INCONNU", L"/app/FICHIER.TXT", {}};
  st.abContenu[0] = 'x';
  EXPECT_EQ(exports::KL_SetParam(1017, reinterpret_cast<std::intptr_t>(&st)), 0);
  EXPECT_EQ(st.abContenu[0], 'x');
  EXPECT_EQ(exports::KL_SetParam(1017, 0), 0);
}

// ---- The project's machine, its object manager, the end of printing -----------------------------

TEST_F(Demarrage, TheProjectContextGetsItsObjectManagerAndTheMainThreadsPair) {
  ASSERT_TRUE(m_pclMain->bInitMainThread());
  ASSERT_TRUE(m_pclMain->__bInitContexte());
  CVM* pclVM = m_pclMain->pclGetVMProjet();
  ASSERT_NE(pclVM, nullptr);
  // The main thread runs the project machine, and the pair is one of the
  // project context's machines.
  EXPECT_EQ(m_pclMain->pclGetThreadPrincipal()->m_pclVMCourante, pclVM);
  CContexteExecution::CContexteThread* pst = m_pclMain->__pclChercheContexteThread_SansSC(m_pclMain->pclGetThreadPrincipal());
  ASSERT_NE(pst, nullptr);
  EXPECT_EQ(pst->pclVM, pclVM);
  // The object manager: no maker of run-time classes here, so a class of
  // the project is refused as unknown, with its name.
  auto* pclGest = dynamic_cast<CGestPOOExec*>(m_pclMain->pclGetGestPOO());
  ASSERT_NE(pclGest, nullptr);
  EXPECT_EQ(pclGest->pclGetKLClass(L"CClient"), nullptr);
  EXPECT_EQ(pclGest->clGetErreur().nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_CLASSE_INCONNUE));
  // A second start finds everything made.
  EXPECT_TRUE(m_pclMain->__bInitContexte());
  EXPECT_EQ(m_pclMain->pclGetGestPOO(), pclGest);
  // The internal termination ends and deletes the object manager, and the
  // pair goes with the threads' records.
  m_pclMain->TerminaisonInterne();
  EXPECT_EQ(m_pclMain->pclGetGestPOO(), nullptr);
  EXPECT_EQ(m_pclMain->pclGetVMProjet(), nullptr);
  EXPECT_EQ(m_pclMain->pclGetThreadPrincipal(), nullptr);
}

// The clipboard is function 34 of the standard-functions component, called
// through the project's machine with the text; the stack is left as it was.
class CFakePressePapier final : public CExtensionLangage {
 public:
  explicit CFakePressePapier(std::vector<std::pair<int, int>>* ptabAppels)
      : CExtensionLangage(static_cast<EType>(8), static_cast<EPosition>(8), 0), m_ptabAppels(ptabAppels) {}
  eRES veAppelleFonction(CVM* pclVM, CAppelComposante& cl) override {
    if (cl.m_nComposante != 8) return CExtensionLangage::veAppelleFonction(pclVM, cl);
    m_ptabAppels->emplace_back(cl.m_nFonction, cl.m_pnParametre != nullptr ? *cl.m_pnParametre : -1);
    return 0;
  }

 private:
  std::vector<std::pair<int, int>>* m_ptabAppels;
};

TEST_F(Demarrage, TheClipboardIsTheStandardFunctionsComponents) {
  CComposanteTest clFake;
  ASSERT_TRUE(m_pclMain->bInitDLL(CComposanteTest::sRepertoire().c_str(), nullptr, 0));
  ASSERT_TRUE(m_pclMain->bInitMainThread());
  ASSERT_TRUE(m_pclMain->__bInitContexte());
  CVM* pclVM = m_pclMain->pclGetVMProjet();
  std::vector<std::pair<int, int>> tabAppels;
  pclVM->AjouteExtensionLangage(new CFakePressePapier(&tabAppels));
  const int nNiveaux = pclVM->nGetNbNiveaux();
  m_pclMain->VersPressePapier(L"texte");
  EXPECT_EQ(tabAppels, (std::vector<std::pair<int, int>>{{34, 1}}));
  EXPECT_EQ(pclVM->nGetNbNiveaux(), nNiveaux);
  m_pclMain->TerminaisonInterne();
  m_pclMain->TermLibshop(true);
}

TEST_F(Demarrage, PrintingEndsOnlyWhenThePrintingComponentWasLoaded) {
  CComposanteTest clFake;
  ASSERT_TRUE(m_pclMain->bInitDLL(CComposanteTest::sRepertoire().c_str(), nullptr, 0));
  ASSERT_TRUE(m_pclMain->bInitMainThread());
  ASSERT_TRUE(m_pclMain->__bInitContexte());
  CVM* pclVM = m_pclMain->pclGetVMProjet();
  std::vector<std::pair<int, int>> tabAppels;
  pclVM->AjouteExtensionLangage(new test::CFakeImpression(&tabAppels));
  const int nNiveaux = pclVM->nGetNbNiveaux();
  // Component 9 is not loaded: nothing is called.
  m_pclMain->__FinExecutionPrincipaleApplication();
  EXPECT_TRUE(tabAppels.empty());
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_pclMain->m_pclLibShop->bAdd(CComposanteTest::kFICHIER_B, impression::kCOMPOSANTE, kDLL_LANGAGE, false,
                                            false, &clErreur));
  ASSERT_NE(m_pclMain->piChargeComposante(impression::kCOMPOSANTE, false), nullptr);
  m_pclMain->__FinExecutionPrincipaleApplication();
  // Its function 39, without parameters; the stack as it was.
  EXPECT_EQ(tabAppels, (std::vector<std::pair<int, int>>{{impression::kFONCTION_FIN_IMPRESSION, 0}}));
  EXPECT_EQ(pclVM->nGetNbNiveaux(), nNiveaux);
  m_pclMain->TerminaisonInterne();
  m_pclMain->TermLibshop(true);
}

// The XML manager of another component, its references counted.
class CGestionnaireXMLTest final : public IGestionnaireXML {
 public:
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  INoeudXML* vpiChargeDocument(const char*, int, int, CXError*) override { return nullptr; }
  int m_nRef = 1;
};

// The random-number object and the XML manager of other components: kept
// for the process, released by the internal termination.
TEST_F(Demarrage, TheInternalTerminationReleasesTheRandomGeneratorAndTheXMLManager) {
  test::CFakeLibShop clShop;
  test::CFakeHasard& clHasard = clShop.ServeHasard(1u);
  CGestionnaireXMLTest clXML;
  clShop.Sert(IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE, static_cast<IGestionnaireXML*>(&clXML));
  ILibShop* piAvant = CInformationDLL::ms_piLibShop;
  CInformationDLL::ms_piLibShop = &clShop;
  _CXErrorModule0 clErreur;
  // Asked once, then kept.
  EXPECT_EQ(CComposanteVM::spiGetHasard(&clErreur), static_cast<IHasard*>(&clHasard));
  EXPECT_EQ(CComposanteVM::spiGetHasard(&clErreur), static_cast<IHasard*>(&clHasard));
  EXPECT_EQ(clShop.m_sDernierNom, L"Hasard");
  EXPECT_EQ(CSerialiseXML::s_piGetGestionnaireXML(&clErreur), &clXML);
  EXPECT_EQ(clShop.m_sDernierNom, L"GestionnaireXML");
  EXPECT_EQ(clShop.m_nDemandes, 2);
  m_pclMain->TerminaisonInterne();
  EXPECT_EQ(clHasard.m_nRef, 0);
  EXPECT_EQ(clXML.m_nRef, 0);
  EXPECT_EQ(CComposanteVM::ms_piHasard, nullptr);
  EXPECT_EQ(CSerialiseXML::ms_piGestionnaireXML, nullptr);
  // Run again, it releases nothing twice; the next request asks the shop.
  m_pclMain->TerminaisonInterne();
  EXPECT_EQ(clHasard.m_nRef, 0);
  clHasard.m_nRef = 1;
  EXPECT_EQ(CComposanteVM::spiGetHasard(&clErreur), static_cast<IHasard*>(&clHasard));
  EXPECT_EQ(clShop.m_nDemandes, 3);
  CComposanteVM::ReleaseHasard();
  // Without the object the shop's answer is none.
  clShop.Retire(IHasard::kOBJET, IHasard::kCOMPOSANTE);
  EXPECT_EQ(CComposanteVM::spiGetHasard(&clErreur), nullptr);
  CInformationDLL::ms_piLibShop = piAvant;
}



// ---- Collections, the road without a library file, the shorter start ------------------------



TEST_F(Demarrage, WithoutALibraryFileTheDescriptionIsAFileBesideTheProgramAndTheProjectNeedsItsElementFile) {
  // The description as an element file where the program is named.
  const std::string sDossier = m_clDossier.sChemin();
  const std::wstring sProgramme = plateforme::swUTF8VersWide((sDossier + "/APP.VJL").c_str());
  {
    test::STApplicationEcrite st;
    const std::string sDescription = test::sDescriptionApplication(st);
    CEltProjetFile cl(0x1001);
    cl.SetNbPartie(1);
    cl.xOpen(sProgramme.c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
             IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
    cl.xInitPartie(0, 1, 0, 0, 0);
    CVJBuffer b;
    b.SetAll(sDescription.data(), static_cast<unsigned long>(sDescription.size()));
    cl.xAddPartie(0, &b, 0);
    cl.Close();
  }
  int nSortie = -1;
  ASSERT_TRUE(bLance(sProgramme, &nSortie));
  // The project's element file "APP.vjp.vcp" is missing: 1082.
  ASSERT_FALSE(m_pclMain->m_tabErreurs.empty());
  EXPECT_EQ(m_pclMain->m_tabErreurs[0], static_cast<unsigned int>(ERR_VM_CODE_ELEMENT));
  // With it, the project is read from its files: bit 29 stays clear.
  TearDown();
  SetUp();
  {
    test::STApplicationEcrite st;
    const std::string sDescription = test::sDescriptionApplication(st);
    CEltProjetFile cl(0x1001);
    cl.SetNbPartie(1);
    cl.xOpen(sProgramme.c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
             IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
    cl.xInitPartie(0, 1, 0, 0, 0);
    CVJBuffer b;
    b.SetAll(sDescription.data(), static_cast<unsigned long>(sDescription.size()));
    cl.xAddPartie(0, &b, 0);
    cl.Close();
    std::FILE* pf = std::fopen((m_clDossier.sChemin() + "/APP.vjp.vcp").c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fclose(pf);
  }
  const std::wstring sProgramme2 = plateforme::swUTF8VersWide((m_clDossier.sChemin() + "/APP.VJL").c_str());
  ASSERT_TRUE(bLance(sProgramme2, &nSortie));
  for (unsigned int n : m_pclMain->m_tabErreurs) EXPECT_NE(n, static_cast<unsigned int>(ERR_VM_CODE_ELEMENT));
  EXPECT_EQ(m_pclMain->m_nModeLancement & CMainVM::kMODE_DESCRIPTION_VJL, 0u);
}

TEST_F(Demarrage, TheShorterStartMakesTheShopAndTakesTheProcesssExecutable) {
  m_pclMain->m_nMasqueCible = 0x30;
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_pclMain->bInitDotNet(&clErreur));
  EXPECT_NE(m_pclMain->m_pclLibShop, nullptr);
  EXPECT_EQ(m_pclMain->m_nMasqueCible, 0u);
  char szExe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", szExe, sizeof(szExe) - 1);
  ASSERT_GT(n, 0);
  const std::wstring sExe = plateforme::swUTF8VersWide(szExe);
  EXPECT_EQ(std::wstring(m_pclMain->m_strCheminExe.pszGet()), sExe);
  EXPECT_EQ(std::wstring(m_pclMain->m_strNomProgramme.pszGet()), sExe.substr(sExe.rfind(L'/') + 1));
  // A second call finds the shop.
  CLibShop* pclShop = m_pclMain->m_pclLibShop;
  EXPECT_TRUE(m_pclMain->bInitDotNet(&clErreur));
  EXPECT_EQ(m_pclMain->m_pclLibShop, pclShop);
  m_pclMain->TermLibshop(true);
}


std::string sBloc(const std::string& sTexte) {
  std::vector<u8> tab;
  assembleur::STErreurAsm stErreur;
  EXPECT_TRUE(assembleur::bAssembleBloc(sTexte, tab, &stErreur)) << stErreur.sMessage;
  return std::string(tab.begin(), tab.end());
}

// The registry the shop feeds is the one every lookup of the process reads:
// a type declared by a component the shop loaded is found by its
// identifier.
TEST_F(Demarrage, ATypeOfAComponentTheShopLoadedIsFoundByItsIdentifier) {
  ASSERT_TRUE(m_pclMain->bInitLibshop(nullptr, nullptr, 0, 3));
  _CXErrorModule0 clErreur;
  const CTypeCommun* pcl = m_pclMain->pclGetTypeParIDComplet(L"+:000:3:VM:API", &clErreur);
  ASSERT_NE(pcl, nullptr) << clErreur.pszGetUserMessage();
  EXPECT_EQ(CGestComposante::s_clGet().vpclGetTypeParIDComplet(L"+:000:3:VM:API"), pcl);
}

TEST_F(Demarrage, TheFirstWindowOpensThroughTheProjectMachineAndAFailureNamesIt) {
  ASSERT_TRUE(m_pclMain->bInitLibshop(nullptr, nullptr, 0, 3));
  const std::wstring sChemin =
      Donne(sApplication(" PushInt 0\n Return", " PushInt 5\n Return", L"FEN_Principale"));
  test::CComposanteIHM ihm;
  ihm.pclNouvelleFenetre(L"FEN_Principale");
  int nSortie = -1;
  ASSERT_TRUE(bLance(sChemin, &nSortie));
  EXPECT_TRUE(m_pclMain->m_tabErreurs.empty()) << m_pclMain->pclGetErreurPrincipale()->pszGetDebugMessage();
  EXPECT_EQ(nSortie, 5);
  // A window of the project itself: its plain name, the first element kind
  // 2, the project machine, whose element word became 2.
  ASSERT_EQ(ihm.m_tabPremieresFenetres.size(), 1u);
  EXPECT_EQ(ihm.m_tabPremieresFenetres[0].sNom, L"FEN_Principale");
  EXPECT_EQ(ihm.m_tabPremieresFenetres[0].nGenre, 2);
  EXPECT_NE(ihm.m_tabPremieresFenetres[0].piVM, nullptr);
  EXPECT_EQ(ihm.m_tabPremieresFenetres[0].nInfoElement & 0xFFFFFFFFu, 2u);
}

TEST_F(Demarrage, AFirstWindowThatCannotOpenIsNamedInTheErrorShown) {
  ASSERT_TRUE(m_pclMain->bInitLibshop(nullptr, nullptr, 0, 3));
  const std::wstring sChemin =
      Donne(sApplication(" PushInt 0\n Return", " PushInt 5\n Return", L"FEN_Principale"));
  test::CComposanteIHM ihm;  // no window of that name
  int nSortie = -1;
  ASSERT_TRUE(bLance(sChemin, &nSortie));
  ASSERT_EQ(m_pclMain->m_tabMessages.size(), 1u);
  EXPECT_NE(m_pclMain->m_tabMessages[0].find(L"FEN_Principale"), std::wstring::npos) << m_pclMain->m_tabMessages[0];
  EXPECT_EQ(nSortie, -1);  // the termination and closing code do not run
}

TEST_F(Demarrage, ACollectionLoadsFromTheLibraryFileOnceTheDescriptionCameFromIt) {
  test::STApplicationEcrite st;
  st.bBlocVersion = true;
  st.sBloc = sBloc(".bloc version=8\n.traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n");
  st.tabAutres.push_back(
      {.sNomLogique = L"COL_Outils",
       .nType = 7,
       .tabLangues = {{1, ""}},
       .sCode = sBloc(".bloc version=8\n.traitement Decl parent=COL_Outils objet=0x50 code=720896\n PushInt 1\n Return\n"
                      ".traitement Somme parent=COL_Outils objet=0x50 code=1\n Leave\n")});
  // The shop (and with it the locale information) first, as a host does.
  ASSERT_TRUE(m_pclMain->bInitLibshop(nullptr, nullptr, 0, 3));
  const std::wstring sChemin = Donne(test::sBibliothequeApplication(st));
  m_pclMain->m_strCheminProgramme = sChemin.c_str();
  ASSERT_TRUE(m_pclMain->bInitMainThread());
  ASSERT_TRUE(m_pclMain->__bInitContexte());
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_pclMain->__bChargeDescriptionProjet(&clErreur)) << clErreur.pszGetUserMessage();
  ASSERT_NE(m_pclMain->m_nModeLancement & CMainVM::kMODE_DESCRIPTION_VJL, 0u);
  // From the main library file: found and declared; an absent one is 2.
  EXPECT_EQ(m_pclMain->__nChargeCollection(L"COL_Outils"), 1)
      << m_pclMain->pclGetErreurPrincipale()->pszGetUserMessage();
  EXPECT_EQ(m_pclMain->nGetNbCollection(), 1);
  EXPECT_EQ(m_pclMain->__nChargeCollection(L"COL_Absente"), 2);
  // In test mode the project's files are asked: there is none here.
  m_pclMain->m_nModeLancement |= CMainVM::kMODE_TEST;
  EXPECT_EQ(m_pclMain->__nChargeCollection(L"COL_Absente"), 2);
  m_pclMain->m_nModeLancement &= ~CMainVM::kMODE_TEST;
  m_pclMain->TerminaisonInterne();
  m_pclMain->TermLibshop(true);
}

std::string sUTF8(const std::wstring& s) {
  std::string r;
  plateforme::bWideVersUTF8(s.c_str(), r);
  return r;
}

// A project that declares a class (element kind 4, its record as the
// execution part) starts: the run-time class is made from the record, and
// the closing code makes an instance, sets its member and gives it back as
// the exit code.
// The class's entry holds no code (the class has no method): its types
// resolve through the project's element.
TEST_F(Demarrage, AProjectDeclaringAClassStartsAndItsCodeUsesAnInstance) {
  asm_::STClasse stClasse;
  stClasse.sNom = L"CCompte";
  for (u32& n : stClasse.anTaille) n = 4;
  stClasse.tabMembre.push_back({L"Solde", 2, 8, {}, -1});
  CVJBufferMark clRecord;
  asm_::EcritClasse(clRecord, stClasse, 96);
  const std::string sRecord(reinterpret_cast<const char*>(clRecord.pGetBuffer()), clRecord.dwGetSize());

  test::STApplicationEcrite st;
  st.bBlocVersion = true;
  st.sBloc = sBloc(
      ".bloc version=8\n.traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n"
      ".traitement Fermeture objet=0 code=0x30002\n"
      " InstanceDynamiqueStd w:37 a:\"CCompte\" a:\"CCOMPTE\"\n"
      " Duplique b:0\n"
      " POOPushVar\n"
      " PushInt 42\n"
      " FindMembre_ParNomStd a:\"Solde\" a:\"SOLDE\"\n"
      " StoVar\n"
      " POOPushVar\n"
      " PushMembreGeneriqueInstanceStd a:\"Solde\" a:\"SOLDE\"\n"
      " Return\n");
  st.tabAutres.push_back({.sNomLogique = L"CCompte", .nType = 4, .tabLangues = {{1, sRecord}}});
  ASSERT_TRUE(m_pclMain->bInitLibshop(nullptr, nullptr, 0, 3));
  const std::wstring sChemin = Donne(test::sBibliothequeApplication(st));
  int nSortie = -1;
  ASSERT_TRUE(bLance(sChemin, &nSortie));
  EXPECT_TRUE(m_pclMain->m_tabErreurs.empty())
      << m_pclMain->m_tabErreurs[0] << " " << sUTF8(m_pclMain->m_tabMessages[0]);
  EXPECT_EQ(nSortie, 42);
}



TEST_F(Demarrage, TheHostReadsTheStartOfAnElementFilesContent) {
  test::STApplicationEcrite st;
  st.bBlocVersion = true;
  st.sBloc = sBloc(".bloc version=8\n.traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n");
  // An entry that holds a whole file, read raw.
  st.tabAutres.push_back({.sNomLogique = L"LISEZMOI.TXT",
                          .nType = 0x10,
                          .nFlags = 5,
                          .tabLangues = {{1, "Un texte de plus de vingt-neuf octets."}}});
  ASSERT_TRUE(m_pclMain->bInitLibshop(nullptr, nullptr, 0, 3));
  const std::wstring sChemin = Donne(test::sBibliothequeApplication(st));
  m_pclMain->m_strCheminProgramme = sChemin.c_str();
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(m_pclMain->__bChargeDescriptionProjet(&clErreur));
  CMainVM::STContenuFichier stContenu{nullptr, L"/ailleurs/LISEZMOI.TXT", {}};
  std::memset(stContenu.abContenu, 'x', sizeof(stContenu.abContenu));
  EXPECT_EQ(exports::KL_SetParam(1017, reinterpret_cast<std::intptr_t>(&stContenu)), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stContenu.abContenu)), "Un texte de plus de vingt-neu");
}

TEST_F(Demarrage, TheLaunchModeFixesThePathsAndPreparesTheDataDirectory) {
  ASSERT_TRUE(m_pclMain->bInitLibshop(nullptr, nullptr, 0, 3));
  exports::KL_DonneREP("/donnees/app");
  char szExe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", szExe, sizeof(szExe) - 1);
  ASSERT_GT(n, 0);
  const std::wstring sExe = plateforme::swUTF8VersWide(szExe);
  const std::size_t nSeparateur = sExe.rfind(L'/');
  // An executable: the program path as given, the directory and the name
  // the running executable's.
  m_pclMain->m_nModeLancement = CMainVM::kMODE_EXECUTABLE;
  ASSERT_TRUE(m_pclMain->bInitModeVM(L"/app/APP.VJL", nullptr, nullptr, L"PARAM", nullptr));
  EXPECT_STREQ(m_pclMain->m_strCheminProgramme.pszGet(), L"/app/APP.VJL");
  EXPECT_EQ(std::wstring(m_pclMain->m_strCheminExe.pszGet()), sExe);
  EXPECT_EQ(std::wstring(m_pclMain->m_strRepertoireExecution.pszGet()), sExe.substr(0, nSeparateur + 1));
  EXPECT_EQ(std::wstring(m_pclMain->m_strNomProgramme.pszGet()), sExe.substr(nSeparateur + 1));
  EXPECT_STREQ(m_pclMain->m_strParametrePremiereFenetre.pszGet(), L"PARAM");
  EXPECT_EQ(CMainVM::ms_dwTypeFenetrePage, CMainVM::kTYPE_FENETRE_PAGE);
  EXPECT_STREQ(m_pclMain->m_szRepFichier, L"/donnees/app");
  // A run from the test launcher: no program path, the launcher's handle
  // kept, the directory of the second path.
  m_pclMain->m_nModeLancement = 48;
  int nLanceur = 0;
  ASSERT_TRUE(m_pclMain->bInitModeVM(L"/app/APP.VJL", L"/projet/src/APP.VJP", nullptr, nullptr, &nLanceur));
  EXPECT_STREQ(m_pclMain->m_strCheminProgramme.pszGet(), L"");
  EXPECT_EQ(m_pclMain->m_hLanceur, &nLanceur);
  EXPECT_STREQ(m_pclMain->m_strRepertoireExecution.pszGet(), L"/projet/src/");
  m_pclMain->TermLibshop(true);
}

// The recycling pools: one slot per pooled class, in the table's order.
TEST(PoolsRecyclage, EachPooledClassHasItsSlot) {
  EXPECT_EQ(recyclage::NB_POOLS, CRecyclageThread::kNB_POOLS);
  struct {
    int nPool;
    int nAttendu;
  } const tabCas[] = {{CCodeExec::kPOOL, 0},          {CVariable::kPOOL, 1},
                      {CVariableSpecial::kPOOL, 2},   {CVariableSpecialConst::kPOOL, 3},
                      {CVariableComposante::kPOOL, 4}, {CPourToutTableau::kPOOL, 5},
                      {CPourToutTableauFixe::kPOOL, 6}, {CPourToutTableauAssociatif::kPOOL, 7},
                      {CPourToutListe::kPOOL, 8},     {CPourToutFilePile::kPOOL, 9},
                      {CObjetProprieteStandardInstance::kPOOL, 10}, {CSubString::kPOOL, 11},
                      {CSubInt::kPOOL, 12},           {CRubrique::kPOOL, 14},
                      {CRubriqueSDD::kPOOL, 15},      {CRubriqueProcedure::kPOOL, 16},
                      {CElementQB::kPOOL, 17},        {CMaSourceQB::kPOOL, 18},
                      {CParametreRequete::kPOOL, 19}, {CElementGRF::kPOOL, 20},
                      {CValeurAny::kPOOL, 21},        {CObjetElementAssociatif::kPOOL, 22},
                      {CObjetElementTableau::kPOOL, 23},
                      {CParametreAny::kPOOL, 24},     {CObjetDINO::kPOOL, 26},
                      {CAccesCommunEtat::kPOOL, 31},  {CAccesCommunFenetre::kPOOL, 32},
                      {CAccesFenetre::kPOOL, 33},     {COngletPourCompat55::kPOOL, 34}};
  for (const auto& cas : tabCas) EXPECT_EQ(cas.nPool, cas.nAttendu);
}

TEST_F(Demarrage, HostHandoversConvertWindows1252AndServiceEntriesAnswer0) {
  EXPECT_EQ(exports::KL_Run_Service_Cmd(1, 2, 3, 4), 0);
  EXPECT_EQ(exports::KL_Run_Service_Cmd_W(1, 2, 3, 4), 0);
  EXPECT_EQ(exports::KL_Term_Service(7), 0);
  // 0xE9 is "é" in Windows-1252.
  exports::KL_DonneREP("/donn\xE9" "es");
  EXPECT_STREQ(m_pclMain->m_strRepFichier.pszGet(), L"/donn\u00E9es");
  EXPECT_STREQ(m_pclMain->m_szRepFichier, L"/donn\u00E9es");
  exports::KL_DonneTKX(nullptr, "/droits");
  EXPECT_STREQ(m_pclMain->m_strRepertoireTKX.pszGet(), L"");
  EXPECT_STREQ(m_pclMain->m_strRepertoireDroits.pszGet(), L"/droits");
  // A null command line runs with an empty one; without a library file the
  // run shows 2002 and still answers true.
  int nSortie = -1;
  EXPECT_TRUE(exports::KL_Run_Res(0, nullptr, nullptr, &nSortie));
  ASSERT_FALSE(m_pclMain->m_tabErreurs.empty());
  EXPECT_EQ(m_pclMain->m_tabErreurs.back(), static_cast<unsigned int>(ERR_VM_DESCRIPTION_PROJET_ABSENTE));
  EXPECT_STREQ(m_pclMain->pclGetLigneCommande()->vpszGetLigneCommande(), L"");
}

// ---- String allocator and pools ---------------------------------------------------------------------

TEST(AllocateurMachine, CapacitiesAndTheCacheOfTwenty) {
  CStrMemAlloc* pcl = CStrMemAlloc::s_pclInit();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(CStrMemAlloc::s_pclInit(), pcl);  // one per process
  EXPECT_EQ(pcl->vnGetVersionIStrMemAlloc(), 2);
  struct {
    u64 nDemande;
    unsigned int nFlags;
    u64 nCapacite;
  } const tabCas[] = {{0, 0, 104}, {104, 0, 104}, {105, 0, 1000}, {1000, 0, 1000}, {1001, 0, 2002}, {1001, 1, 1001}};
  for (const auto& cas : tabCas) {
    EXPECT_EQ(CStrMemAlloc::s_nCapaciteNouveau(cas.nDemande, cas.nFlags), cas.nCapacite) << cas.nDemande;
  }
  // 21 blocks of 104 bytes released: 20 are kept.
  CStrMemAlloc::s_Term();
  std::vector<unsigned char*> tab(21, nullptr);
  for (unsigned char*& p : tab) ASSERT_EQ(pcl->vnAllocStrMem(&p, 50), 0);
  for (unsigned char* p : tab) pcl->vReleaseStrMem(p);
  EXPECT_EQ(pcl->nNbLibres(104), 20);
  CStrMemAlloc::s_Term();
  EXPECT_EQ(pcl->nNbLibres(104), 0);
}

TEST(PoolsMemoire, StridesPagesAndNoPageSupply) {
  struct {
    unsigned long nBloc, nPage;
    u32 nStride, nTaillePage;
  } const tabCas[] = {{1, 0, 16, 1600}, {8, 0, 16, 1600}, {9, 0, 24, 2400}, {24, 100, 32, 128}, {40, 4096, 48, 4128}};
  for (const auto& cas : tabCas) {
    CMemPoolST cl(cas.nBloc, cas.nPage);
    EXPECT_EQ(cl.nGetStride(), cas.nStride) << cas.nBloc;
    EXPECT_EQ(cl.nGetTaillePage(), cas.nTaillePage) << cas.nBloc;
  }
  CMemPoolST clST(32, 0);
  EXPECT_FALSE(clST.bInit());
  EXPECT_EQ(clST.nGetNbPage(), 1);
  EXPECT_EQ(clST.pAlloc(), nullptr);
  clST.SupprimeTout();
  EXPECT_EQ(clST.nGetNbPage(), 0);
  CMemPoolMS clMS(32, 4, 0);
  EXPECT_FALSE(clMS.bInit());
  EXPECT_EQ(clMS.pAlloc(), nullptr);
  CGestionMemoire::s_Init();
}

// ---- The host ------------------------------------------------------------------------------------

#if defined(VJRUN_PATH) && defined(VJ_EXEMPLE_PATH)

using STSortie = test::STSortieHote;

// Runs the host with the arguments (no shell): its status and both outputs.
STSortie Lance(const std::vector<std::string>& tabArguments, const std::string& sDossier) {
  return test::stLanceHote(VJRUN_PATH, tabArguments, sDossier);
}

TEST(Hote, RunsTheSampleApplicationToItsExitCode) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  // The sample makes its data files in the folder it runs in.
  const STSortie st = test::stLanceHote(VJRUN_PATH, {"--dll", VJ_EXEMPLE_BIN, VJ_EXEMPLE_PATH}, clDossier.sChemin(), true);
  EXPECT_EQ(st.sSortie, "found Beta of Lyon, client 2\r\n3 clients\r\nfib(12) = 144\r\nexit code 174\n");
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.nStatut, 174);
}

#ifdef VJ_EXEMPLE_BIBLIOTHEQUES
// The sample's library folder holds every run-time library of the build, as
// an installation does: an application finds the Unicode and SQL libraries
// there as it finds the machine and the engine.
TEST(Hote, SampleFolderHoldsEveryRuntimeLibrary) {
  std::istringstream clNoms(VJ_EXEMPLE_BIBLIOTHEQUES);
  std::set<std::string> setNoms;
  for (std::string s; clNoms >> s;) setNoms.insert(s);
  for (const char* psz : {"vj210vm", "vj210qb", "vj210sql", "vj210uni", "vj210jav", "vj210c04", "vj210c14"})
    EXPECT_EQ(setNoms.count(psz), 1u) << psz;
  for (const std::string& s : setNoms) {
    const std::string sChemin = std::string(VJ_EXEMPLE_BIN) + "/" + s + ".dylib";
    struct stat st {};
    EXPECT_EQ(stat(sChemin.c_str(), &st), 0) << sChemin;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << sChemin;
  }
}
#endif

TEST(Hote, BadInputIsOneLineOnStandardErrorAndANonZeroStatus) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::string sDossier = clDossier.sChemin();
  auto Ecrit = [&](const std::string& sNom, const std::string& sOctets) {
    std::FILE* pf = std::fopen((sDossier + "/" + sNom).c_str(), "wb");
    std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
    std::fclose(pf);
    return sDossier + "/" + sNom;
  };
  std::string sExemple;
  if (std::FILE* pf = std::fopen(VJ_EXEMPLE_PATH, "rb")) {
    char sz[4096];
    std::size_t n;
    while ((n = std::fread(sz, 1, sizeof sz, pf)) > 0) sExemple.append(sz, n);
    std::fclose(pf);
  }
  ASSERT_GT(sExemple.size(), 200u);
  const std::string sTexte = Ecrit("TEXTE.VJL", "this is not a library file\n");
  const std::string sCourt = Ecrit("COURT.VJL", sExemple.substr(0, sExemple.size() / 2));
  const std::string sVide = sDossier + "/vide";
  ASSERT_EQ(mkdir(sVide.c_str(), 0700), 0);
  // Each refusal: its status and what its one line says.
  const struct {
    std::vector<std::string> tabArguments;
    int nStatut;
    std::vector<std::string> tabTextes;  // pieces of the line, in order
  } tabCas[] = {
      {{}, 2, {"usage: vjrun [--dll DIRECTORY] APPLICATION.VJL"}},
      {{sDossier + "/ABSENT.VJL"}, 2, {"vjrun: " + sDossier + "/ABSENT.VJL: no such file"}},
      {{sTexte}, 3, {"Unable to reopen the library file <" + sTexte + ">", "not a file of this system",
                     "User error number: 1029"}},
      {{sCourt}, 3, {"Unable to reopen the library file <" + sCourt + ">", "Unable to read the file",
                     "User error number: 1029"}},
      {{"--dll", sVide, VJ_EXEMPLE_PATH}, 2, {"vjrun: cannot load the virtual machine " + sVide + "/vj210vm.dylib"}},
      {{sDossier}, 2, {"vjrun: " + sDossier + ": not a library file"}},
  };
  for (const auto& cas : tabCas) {
    const STSortie st = Lance(cas.tabArguments, sVide);
    SCOPED_TRACE(cas.tabArguments.empty() ? std::string("(none)") : cas.tabArguments.back());
    EXPECT_EQ(st.nStatut, cas.nStatut);
    ASSERT_FALSE(st.sErreur.empty());
    EXPECT_EQ(st.sErreur.find('\n'), st.sErreur.size() - 1) << st.sErreur;
    std::size_t nPosition = 0;
    for (const std::string& sTexte : cas.tabTextes) {
      const std::size_t n = st.sErreur.find(sTexte, nPosition);
      EXPECT_NE(n, std::string::npos) << sTexte << " in " << st.sErreur;
      if (n != std::string::npos) nPosition = n + sTexte.size();
    }
    EXPECT_EQ(st.sSortie, "");
  }
}

#else

// The host's tests are wired by the build (the host's path and the sample
// application's): without that wiring they would vanish, so it fails.
TEST(Hote, TheBuildGivesThePathsOfTheHostAndOfTheSample) { FAIL() << "VJRUN_PATH or VJ_EXEMPLE_PATH not defined"; }

#endif

}  // namespace
}  // namespace vj

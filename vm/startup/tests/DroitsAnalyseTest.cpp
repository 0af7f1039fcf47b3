// The start of the user rights and of the project's analysis by the main
// machine, over a test engine (one engine context and its manager) or the
// real engine loaded through the shop, and a test user-rights object: the order of the two, the modes and their
// fall-backs, the directories handed over, the log-in that stops the run,
// the release of the object on every failure, the database steps of the
// analysis and the checks made while the application runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "include/IQBManager.h"
#include "include/ITkwUtilisateur.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/FakeTkwUtilisateur.h"
#include "tests/support/MachineDemarree.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"
#include "util/platform/WinUtf8.h"
#include "vm/startup/CLigneCommande.h"
#include <cstdio>
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

// A main machine whose library shop serves the test user-rights object.
class CMainVMDroits : public CMainVM {
 public:
  int nAfficheErreur(CVM*, const CXError* pclErreur, signed char, signed char, signed char, int,
                     const wchar_t*) override {
    m_tabErreurs.push_back(pclErreur != nullptr ? pclErreur->nGetUserErrorCode() : 0u);
    return 0;
  }
  std::vector<unsigned int> m_tabErreurs;
  ITkwUtilisateur* vpiDemandeTKWUtilisateur(CXError* pclErreur) override {
    ++m_nDemandes;
    if (m_piServi == nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, 2);
    return m_piServi;
  }
  ITkwUtilisateur* m_piServi = nullptr;
  int m_nDemandes = 0;
};

// An engine context that notes the start-up steps asked of it (the analysis
// with its password, the directory handling, the mode, the error handling,
// the variables written) and fails the step named in m_sEchec with error
// m_nErreurEchec: what the real engine does not show.
class CMoteurEtapes final : public test::CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  void SetContexteAssocieVM(IContexteAssocieVM* pi) override { m_piAssocie = pi; }
  IContexteAssocieVM* piGetContexteAssocieVM() override { return m_piAssocie; }
  bool bHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) override {
    return bEtape(std::wstring(L"bHOuvreAnalyse ") + (pszAnalyse != nullptr ? pszAnalyse : L"") + L" " +
                      (pszMotDePasse != nullptr ? pszMotDePasse : L"(none)"),
                  L"bHOuvreAnalyse");
  }
  bool bHSubstRep(const wchar_t*, const wchar_t*) override { return bEtape(L"bHSubstRep", L"bHSubstRep"); }
  bool bHMode(int* pn, const wchar_t*, int, int) override {
    *pn = 0;
    return bEtape(L"bHMode", L"bHMode");
  }
  bool bHGereREP(bool* pb, bool, const wchar_t*, void*) override {
    *pb = true;
    return bEtape(L"bHGereREP", L"bHGereREP");
  }
  bool bHSurErreur(const wchar_t* pszFichier, int nCas, IVM*, const wchar_t*) override {
    return bEtape(std::wstring(L"bHSurErreur ") + pszFichier + L" " + std::to_wstring(nCas), L"bHSurErreur");
  }
  bool bHOuvre(const wchar_t* pszFichier, const wchar_t*, int) override {
    return bEtape(std::wstring(L"bHOuvre ") + pszFichier, L"bHOuvre");
  }
  bool bHPasse(const wchar_t*, const wchar_t*) override { return bEtape(L"bHPasse", L"bHPasse"); }
  bool bHChangeRep(const wchar_t*, const wchar_t*) override { return bEtape(L"bHChangeRep", L"bHChangeRep"); }
  bool bHTermineContexteVM() override { return bEtape(L"bHTermineContexteVM", L"bHTermineContexteVM"); }
  bool bGetVariableAdresse(void** pp, int nVariable) override {
    *pp = nVariable == 50 ? static_cast<void*>(&m_nVariable50) : nVariable == 51 ? static_cast<void*>(&m_nVariable51)
                                                                                  : nullptr;
    return *pp != nullptr;
  }
  void EcritVariable(int nVariable) override { m_tabJournal.push_back(L"EcritVariable " + std::to_wstring(nVariable)); }

  std::vector<std::wstring> m_tabJournal;
  std::wstring m_sEchec;  // the step that fails
  unsigned int m_nErreurEchec = 70000;

 private:
  bool bEtape(const std::wstring& sNote, const wchar_t* pszEtape) {
    m_tabJournal.push_back(sNote);
    if (m_sEchec != pszEtape) return true;
    m_clErreur.SetUserError(&gstMyModuleInfo0, m_nErreurEchec);
    m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
    return false;
  }
  _CXErrorModule0 m_clErreur;
  IContexteAssocieVM* m_piAssocie = nullptr;
  i64 m_nVariable50 = 0;
  u32 m_nVariable51 = 0;
};

// An engine manager that counts the engine's starts and answers as set.
class CManagerDemarrages final : public IQBManager {
 public:
  IQBContextExtended* piGetCopyOfContext(IQBContext*, int, CXError*) override { return nullptr; }
  int eInitQB(IParametreExecution*, CXError*, IQBContextExtended*, unsigned int) override {
    ++m_nInitQB;
    return m_nReponseInitQB;
  }
  int m_nInitQB = 0;
  int m_nReponseInitQB = 1;
};

// A wrapper of the test engine context that tests can make (the machine's
// wrapper has a protected constructor).
class Droits : public test::CMachineDemarree<CMainVMDroits> {
 protected:
  void SetUp() override {
    test::CMachineDemarree<CMainVMDroits>::SetUp();
    m_pclInfo = new CInfoProjet(0, nullptr);
    m_pclInfo->dwAddRef();
    m_pclMain->m_pclInfoProjet = m_pclInfo;
    CExecContexteQB* pcl = CExecContexteQB::s_pclGetContexteQB(&m_qb);
    m_pclMain->SetContexteQBPropre(pcl);
    pcl->vLibere(nullptr);
    m_pclMain->InitQBManager(&m_manager);
    m_pclMain->m_piServi = &m_tkx;
    m_pclMain->m_strRepertoireExecution = L"/opt/app/";
  }
  void TearDown() override {
    m_pclMain->__LibereTKWUtilisateur();
    m_pclMain->SetContexteQBPropre(nullptr);
    m_pclMain->m_piQBManager = nullptr;
    m_pclMain->TermProjet();
    test::CMachineDemarree<CMainVMDroits>::TearDown();
    m_pclInfo->dwRelease();
  }
  STTessaroUtilisateur& Tkx() { return m_pclInfo->rstGetTessaroUtilisateur(); }
  // The operations of the engine context of one kind, in order.
  std::vector<std::wstring> Journal(const std::wstring& sDebut) const {
    std::vector<std::wstring> tab;
    for (const std::wstring& s : m_qb.m_tabJournal) {
      if (s.rfind(sDebut, 0) == 0) tab.push_back(s);
    }
    return tab;
  }

  CMoteurEtapes m_qb;
  CManagerDemarrages m_manager;
  test::CFakeTkwUtilisateur m_tkx;
  CInfoProjet* m_pclInfo = nullptr;
};

// The analysis of the real engine's tests: CLIENT {NUM a unique key}.
constexpr const char* kDROITS_ANALYSE =
    "analyse GESTION generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n";

// The same start over the real engine loaded through the shop, over the
// files of a private folder: the project's analysis there, its data
// directory a folder beside it.
class DroitsMoteurReel : public test::CMachineDemarree<CMainVMDroits> {
 protected:
  void SetUp() override {
    test::CMachineDemarree<CMainVMDroits>::SetUp();
    m_pclInfo = new CInfoProjet(0, nullptr);
    m_pclInfo->dwAddRef();
    m_pclMain->m_pclInfoProjet = m_pclInfo;
    m_pclMoteur = std::make_unique<test::CMoteurReelVM>(m_pclMain.get(), VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_NE(m_pclMoteur->pclContexte(), nullptr);
    m_pclMain->SetContexteQBPropre(m_pclMoteur->pclContexte());
    m_pclMain->m_piServi = &m_tkx;
  }
  void TearDown() override {
    m_pclMain->__LibereTKWUtilisateur();
    m_pclMain->SetContexteQBPropre(nullptr);
    m_pclMoteur.reset();
    m_pclMain->TermProjet();
    test::CMachineDemarree<CMainVMDroits>::TearDown();
    m_pclInfo->dwRelease();
  }
  IQBContextExtended* pi() { return m_pclMoteur->pi(); }

  std::unique_ptr<test::CMoteurReelVM> m_pclMoteur;
  test::CFakeTkwUtilisateur m_tkx;
  CInfoProjet* m_pclInfo = nullptr;
};

// The project applied to the engine context: its analysis opened, the data
// directory for ".", the lock mode of the project (multi-user), then the
// engine's variables 50 and 51.
TEST_F(DroitsMoteurReel, AProjectWithoutUserRightsOpensOnlyItsAnalysis) {
  const std::wstring sAnalyse = m_pclMoteur->EcritAnalyse(kDROITS_ANALYSE, "GESTION.vjd");
  ASSERT_FALSE(sAnalyse.empty());
  const std::string sDonnees = m_pclMoteur->clDossier().A("donnees");
  std::filesystem::create_directory(sDonnees);
  m_pclInfo->SetRepertoireEnsemble(m_pclMoteur->clDossier().wChemin().c_str(), false);
  ASSERT_TRUE(pi()->bHChangeRep(L"*", L"."));  // the files where "." leads
  m_pclInfo->SetAnalyse(L"GESTION.VJA");
  m_pclMain->SetRepFichier(m_pclMoteur->clDossier().W(L"donnees/").c_str());
  m_pclInfo->SetValeurInitQB(250);
  m_pclInfo->SetDrapeauInitQB(1);
  ASSERT_TRUE(m_pclMain->__bInitParametreExecution(2));
  ASSERT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 1)
      << m_pclMain->pclGetErreurPrincipale()->nGetUserErrorCode() << " " << m_pclMoteur->nErreur();
  EXPECT_EQ(m_pclMain->m_nDemandes, 0);
  // The analysis' files.
  wchar_t* psz = nullptr;
  ASSERT_TRUE(pi()->bHListeFichier(&psz, 0)) << m_pclMoteur->nErreur();
  EXPECT_STREQ(psz, L"CLIENT");
  pi()->FreeMemory(psz);
  // A file created lies in the data directory.
  ASSERT_NO_FATAL_FAILURE(m_pclMoteur->AjouteEntiers(L"CLIENT", L"NUM", {7}));
  EXPECT_TRUE(std::filesystem::exists(sDonnees + "/client.fic"));
  // The mode in force is multi-user.
  int nAvant = 0;
  ASSERT_TRUE(pi()->bHMode(&nAvant, L"*", IQBContextExtended::kMODE_MONO, IQBContextExtended::kMETHODE_BLOCAGE))
      << m_pclMoteur->nErreur();
  EXPECT_EQ(nAvant, IQBContextExtended::kMODE_MULTI);
  // The engine's variables as the project set them.
  void* p = nullptr;
  ASSERT_TRUE(pi()->bGetVariableAdresse(&p, 50));
  EXPECT_EQ(*static_cast<i64*>(p), 250);
  ASSERT_TRUE(pi()->bGetVariableAdresse(&p, 51));
  EXPECT_EQ(*static_cast<u32*>(p), 1u);
}

// What the real engine cannot show (DroitsMoteurReel shows the rest): the
// analysis' password handed over, the manager's settings read once, the
// variables written, the project's automatic error assistance leaving the
// engine's own error handling and directory handling alone.
TEST_F(Droits, AProjectWithoutUserRightsOpensOnlyItsAnalysis) {
  m_pclInfo->SetAnalyse(L"GESTION.VJA");
  m_pclInfo->SetMotDePasseAnalyse(L"secret");
  m_pclMain->SetRepFichier(L"/donnees/");
  m_pclInfo->SetValeurInitQB(250);
  m_pclInfo->SetDrapeauInitQB(1);
  ASSERT_TRUE(m_pclMain->__bInitParametreExecution(2));  // the parameter file the manager reads
  ASSERT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 1);
  EXPECT_EQ(m_pclMain->m_nDemandes, 0);
  const std::vector<std::wstring> tab = Journal(L"bHOuvreAnalyse");
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_NE(tab[0].find(L"GESTION.vjd secret"), std::wstring::npos) << tab[0];
  EXPECT_EQ(m_manager.m_nInitQB, 1);
  EXPECT_EQ(Journal(L"EcritVariable").size(), 2u);
  EXPECT_TRUE(Journal(L"bHSurErreur").empty());
  EXPECT_TRUE(Journal(L"bHGereREP").empty());
}

TEST_F(Droits, AnEmptyAnalysisPathSkipsTheDatabaseSteps) {
  ASSERT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(true), 1);
  EXPECT_TRUE(m_qb.m_tabJournal.empty());
  EXPECT_EQ(m_manager.m_nInitQB, 0);
}

TEST_F(Droits, TheAnalysisStepsFailWithTheEnginesError) {
  m_pclInfo->SetAnalyse(L"GESTION.VJA");
  ASSERT_TRUE(m_pclMain->__bInitParametreExecution(2));
  m_qb.m_nErreurEchec = 1152;
  for (const wchar_t* psz : {L"bHOuvreAnalyse", L"bHSubstRep", L"bHMode"}) {
    m_qb.m_sEchec = psz;
    m_pclMain->SetRepFichier(L"/donnees");
    EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 0) << psz;
    EXPECT_EQ(m_pclMain->pclGetErreurPrincipale()->nGetUserErrorCode(), m_qb.m_nErreurEchec) << psz;
  }
  m_qb.m_sEchec.clear();
  m_manager.m_nReponseInitQB = 0;
  EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 0);
  m_manager.m_nReponseInitQB = 1;
  // Without the assistance the engine's error handling is set for every
  // file; directory handling asked passes the data directory.
  m_pclInfo->m_bAssistanceAutoQB = 0;
  m_qb.m_tabJournal.clear();
  EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(true), 1);
  EXPECT_EQ(Journal(L"bHSurErreur"), std::vector<std::wstring>{L"bHSurErreur * 32"});
  EXPECT_EQ(Journal(L"bHGereREP").size(), 1u);
}

TEST_F(Droits, TheUserRightsStartWithTheirDirectoriesAndSettings) {
  Tkx().nMode = 2;
  m_pclMain->SetRepertoireTKX(L"/tkx/", L"/droits");
  m_pclMain->m_strInfoLDAP = L"ldap";
  m_pclMain->m_bHistoriqueConnexion = true;
  ASSERT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 1);
  EXPECT_EQ(m_tkx.m_nDemarrages, 1);
  EXPECT_EQ(m_tkx.m_nMode, 2u);
  EXPECT_EQ(m_tkx.m_sRepertoire, L"/opt/app");  // the executable's directory, no final separator
  EXPECT_EQ(m_tkx.m_sRepertoireTKX, L"/tkx/");
  EXPECT_EQ(m_tkx.m_sRepertoireDroits, L"/droits");
  EXPECT_EQ(m_tkx.m_sTexte, L"ldap");
  EXPECT_EQ(m_tkx.m_nHistorique, 1);
  EXPECT_EQ(m_tkx.m_piContexte, &m_qb);
  EXPECT_EQ(m_tkx.m_piShop, nullptr);  // no shop in this test
  EXPECT_EQ(m_tkx.m_nContinueRecu, 1);
  EXPECT_EQ(m_pclMain->m_piTKX, &m_tkx);
  // The object stays while the application runs and goes at its end.
  m_pclMain->TerminaisonInterne();
  EXPECT_EQ(m_pclMain->m_piTKX, nullptr);
  EXPECT_EQ(m_tkx.m_nRef, 0);
}

TEST_F(Droits, ModesThatNeedTheComponentSetFallBackWithoutIt) {
  struct {
    u32 nMode;
    u32 nRecu;
  } const tabCas[] = {{3, 1}, {5, 4}, {4, 4}};
  for (const auto& cas : tabCas) {
    m_tkx.m_nMode = 0;
    Tkx().nMode = cas.nMode;
    ASSERT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 1) << cas.nMode;
    EXPECT_EQ(m_tkx.m_nMode, cas.nRecu) << cas.nMode;
    // The project's own settings keep their mode.
    EXPECT_EQ(m_pclInfo->vrstGetTessaroUtilisateurConst().nMode, cas.nMode);
    m_pclMain->__LibereTKWUtilisateur();
    m_tkx.m_nRef = 1;
  }
}

TEST_F(Droits, InTestModeTheDirectoryEndsWithEXEUnlessABuiltExecutableIsTested) {
  Tkx().nMode = 2;
  m_pclInfo->SetRepTessaroTest(L"/projets/tkx");
  m_pclInfo->SetHistoriqueConnexion(1);
  m_pclMain->m_strCheminProgramme = L"/projets/app/APP.VJP";
  struct {
    u32 nModeLancement;
    const wchar_t* pszRepertoire;
  } const tabCas[] = {{CMainVM::kMODE_TEST, L"/projets/app/EXE"},
                      {CMainVM::kMODE_TEST | CMainVM::kMODE_TEST_EXE, L"/projets/app"}};
  for (const auto& cas : tabCas) {
    m_pclMain->m_nModeLancement = cas.nModeLancement;
    ASSERT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 1);
    EXPECT_EQ(m_tkx.m_sRepertoire, cas.pszRepertoire);
    EXPECT_EQ(m_tkx.m_nHistorique, 1);
    EXPECT_NE(m_tkx.m_sRepertoireTKX.find(L"/projets/tkx"), std::wstring::npos);
    m_pclMain->__LibereTKWUtilisateur();
    m_tkx.m_nRef = 1;
  }
  // A site (product 30) outside test mode gives the data directory.
  m_pclMain->m_nModeLancement = CMainVM::kMODE_EXECUTABLE;
  m_pclMain->SetCodeProduit(0, 0, 30);
  m_pclMain->SetRepFichier(L"/donnees/");
  const bool b = m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false) == 1;
  CInformationDLL::ms_nCodeProduitReel = 0;
  CInformationDLL::ms_nCodeProduitExecution = 0;
  ASSERT_TRUE(b);
  EXPECT_EQ(m_tkx.m_sRepertoire, L"/donnees");
}

TEST_F(Droits, ALogInThatClearsTheFlagStopsWithoutError) {
  Tkx().nMode = 2;
  m_tkx.m_bContinue = false;
  EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 2);
  EXPECT_EQ(m_pclMain->m_piTKX, &m_tkx);
}

TEST_F(Droits, AFailedStartNeverKeepsTheObject) {
  Tkx().nMode = 2;
  struct {
    bool bDemarrage, bConnexion;
  } const tabCas[] = {{false, true}, {true, false}};
  for (const auto& cas : tabCas) {
    m_tkx.m_bDemarrage = cas.bDemarrage;
    m_tkx.m_bConnexion = cas.bConnexion;
    m_tkx.m_nRef = 1;
    EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 0);
    EXPECT_EQ(m_pclMain->m_piTKX, nullptr);
    EXPECT_EQ(m_tkx.m_nRef, 0);
  }
  // No object from the shop: 0 with the shop's error.
  m_pclMain->m_piServi = nullptr;
  EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 0);
  EXPECT_EQ(m_pclMain->pclGetErreurPrincipale()->nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_COMPOSANTE_INCONNUE));
  // An extra component set that the project names but does not have fails.
  m_pclMain->m_piServi = &m_tkx;
  m_tkx.m_bDemarrage = m_tkx.m_bConnexion = true;
  m_tkx.m_nRef = 1;
  Tkx().nComposantInterne = 1;
  EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 0);
  EXPECT_EQ(m_tkx.m_nDemarrages, 2);
  EXPECT_EQ(m_tkx.m_nRef, 0);
}

TEST_F(Droits, TheOrderDecidesWhichComesFirst) {
  Tkx().nMode = 2;
  m_pclInfo->SetAnalyse(L"GESTION.VJA");
  // Analysis first: its failure starts no user rights.
  m_pclMain->m_nOrdreTKX = CMainVM::kORDRE_ANALYSE_AVANT_TKX;
  m_qb.m_sEchec = L"bHOuvreAnalyse";
  EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 0);
  EXPECT_EQ(m_tkx.m_nDemarrages, 0);
  // User rights first: their failure opens no analysis.
  m_qb.m_sEchec.clear();
  m_qb.m_tabJournal.clear();
  m_pclMain->m_nOrdreTKX = CMainVM::kORDRE_TKX_AVANT_ANALYSE;
  m_tkx.m_bDemarrage = false;
  EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 0);
  EXPECT_TRUE(Journal(L"bHOuvreAnalyse").empty());
  // Any other order fails without a message of its own.
  for (int nOrdre : {0, 3}) {
    m_pclMain->m_nOrdreTKX = nOrdre;
    EXPECT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 0);
  }
}

TEST_F(Droits, TheChecksWhileRunningAskTheObject) {
  _CXErrorModule0 clErreur;
  // Without user rights: refused with 1025 and the internal mark.
  EXPECT_FALSE(m_pclMain->vbAutoriseElementTKX(L"FEN_CLIENT", &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1025u);
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"UEL = 118"), std::wstring::npos);
  EXPECT_EQ(m_pclMain->pChargeComposantTKX(nullptr, L"COMPO"), nullptr);
  // The project context's own checks let everything pass without them.
  EXPECT_TRUE(m_pclMain->vbAutoriseElementTKX(L"FEN_CLIENT", 2u));
  Tkx().nMode = 2;
  m_tkx.m_tabRefuses = {L"FEN_SECRETE"};
  ASSERT_EQ(m_pclMain->__eInitTKWUtilisateurEtOuvreAnalyse(false), 1);
  _CXErrorModule0 clRefus;
  EXPECT_TRUE(m_pclMain->vbAutoriseElementContexteTKX(L"FEN_CLIENT", nullptr, &clRefus));
  EXPECT_FALSE(m_pclMain->vbAutoriseElementContexteTKX(L"FEN_SECRETE", nullptr, &clRefus));
  EXPECT_EQ(clRefus.nGetUserErrorCode(), 1028u);
  EXPECT_FALSE(m_pclMain->vbAutoriseElementContexteTKX(L"FEN_SECRETE", 2u));
  EXPECT_EQ(m_pclMain->pChargeComposantTKX(nullptr, L"COMPO"), &m_tkx.m_nRef);
  EXPECT_EQ(m_tkx.m_sComposantCharge, L"COMPO");
}

// Whole runs of a library file whose project has user rights (mode 2) and an
// analysis: the log-in decides whether the application's code runs.
class DroitsExecution : public Droits {
 protected:
  // Writes the application (its initialisation code returns 0, its closing
  // code "12") and runs it as a host does.
  bool bLance(int* pnSortie) {
    const std::string sTexte =
        ".bloc version=8\n.traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n"
        ".traitement Fermeture objet=0 code=0x30002\n PushStrW \"12\"\n Return\n";
    std::vector<u8> tabBloc;
    assembleur::STErreurAsm stErreur;
    EXPECT_TRUE(assembleur::bAssembleBloc(sTexte, tabBloc, &stErreur)) << stErreur.sMessage;
    test::STApplicationEcrite st;
    st.sBloc.assign(tabBloc.begin(), tabBloc.end());
    st.nModeTessaro = 2;
    st.sAnalyse = L"GESTION.VJA";
    st.nLangue = 2;
    const std::string sOctets = test::sBibliothequeApplication(st);
    const std::string sChemin = m_clDossier.sChemin() + "/APP.VJL";
    std::FILE* pf = std::fopen(sChemin.c_str(), "wb");
    EXPECT_NE(pf, nullptr);
    std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
    std::fclose(pf);
    const std::wstring w = plateforme::swUTF8VersWide(sChemin.c_str());
    EXPECT_TRUE(m_pclMain->_bDonneVJL(w.c_str(), 0, true));
    CLigneCommande* pclLigne = CLigneCommande::s_pclCreeLigneCommande(L"APP.VJL");
    const bool b = m_pclMain->bMainRunExec(w.c_str(), pclLigne, CMainVM::kMODE_EXECUTABLE, pnSortie);
    pclLigne->Release();
    return b;
  }
};

TEST_F(DroitsExecution, ALogInThatStopsEndsTheRunWithoutErrorOrCode) {
  m_tkx.m_bContinue = false;
  int nSortie = -1;
  ASSERT_TRUE(bLance(&nSortie));
  EXPECT_TRUE(m_pclMain->m_tabErreurs.empty());
  EXPECT_EQ(m_tkx.m_nConnexions, 1);
  EXPECT_EQ(nSortie, -1);
  // The analysis (after the user rights) was never opened; the object went
  // with the application.
  EXPECT_TRUE(Journal(L"bHOuvreAnalyse").empty());
  EXPECT_EQ(m_tkx.m_nRef, 0);
}

TEST_F(DroitsExecution, ALogInThatGoesOnRunsTheApplication) {
  int nSortie = -1;
  ASSERT_TRUE(bLance(&nSortie));
  EXPECT_TRUE(m_pclMain->m_tabErreurs.empty()) << m_pclMain->m_tabErreurs[0];
  EXPECT_EQ(m_tkx.m_nMode, 2u);
  EXPECT_EQ(m_tkx.m_sProjet, L"APP.VJL");
  // The system's language is unknown: the project's own language is set.
  EXPECT_EQ(static_cast<int>(m_pclMain->eGetLangueCourante()), 2);
  EXPECT_EQ(Journal(L"bHOuvreAnalyse").size(), 1u);
  EXPECT_EQ(nSortie, 12);
  EXPECT_EQ(m_tkx.m_nRef, 0);
}

}  // namespace
}  // namespace vj

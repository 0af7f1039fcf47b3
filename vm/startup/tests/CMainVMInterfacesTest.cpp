// The main machine as the other libraries reach it (machine data, editor
// client, global factory, image loader, main-machine interface), its
// settings (alphabet, fields without spaces, user-interface library), the
// thread operations, the element enumeration list, the end-of-initialisation
// hook and the topology collector at launch and at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/IMainVM.h"
#include "include/IGlobalFactory.h"
#include "include/IImageLoader.h"
#include "include/IVMData.h"
#include "include/IVMEditeurClient.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeInfoLocale.h"
#include "tests/support/FakeManagerEtat.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/ZoneCollecte.h"
#include "util/errors/ModuleInfo.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CompteMT.h"

namespace vj {
namespace {

// A main machine published as gpclMainVM for the test's life.
class MainVMPublie : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_pclAvant = gpclMainVM;
    gpclMainVM = &m_cl;
  }
  void TearDown() override { gpclMainVM = m_pclAvant; }
  CMainVM m_cl;
  CMainVM* m_pclAvant = nullptr;
};

TEST_F(MainVMPublie, InterfacesBySlot) {
  m_cl.m_strCheminExe = L"/opt/app/App";
  IVMData* piData = &m_cl;
  EXPECT_EQ(0, piData->nGetDllNum());
  IVMEditeurClient* piEditeur = piData->piGetEditeurClient();
  ASSERT_EQ(static_cast<IVMEditeurClient*>(&m_cl), piEditeur);
  EXPECT_EQ(2, piEditeur->nGetVersionEditeurClient());
  EXPECT_STREQ(L"/opt/app/App", piEditeur->pszGetNomProjetTabulex());
  EXPECT_EQ(nullptr, piEditeur->piGetParametreProjet());
  EXPECT_EQ(nullptr, piEditeur->pszGetNomEditeurTabulex());
  EXPECT_EQ(0ul, piEditeur->nActionGeneriqueEditeurClient(1, 2));

  IImageLoader* piImage = piData->vpiAsImageLoader();
  ASSERT_EQ(static_cast<IImageLoader*>(&m_cl), piImage);
  EXPECT_EQ(-1, piImage->veGetFacteurDPI());
  piImage->vSetFacteurDPI(2);
  EXPECT_EQ(2, piImage->veGetFacteurDPI());

  IGlobalFactory* piFactory = &m_cl;
  EXPECT_EQ(5, piFactory->vnGetVersionIGlobalFactory());
  IMainVM* piMain = &m_cl;
  EXPECT_EQ(0, piMain->nGetDllNum());
  EXPECT_FALSE(piMain->vbConstruitNomPhysiqueCPL(L"x", nullptr, 0));
  // The generic actions answer through every face.
  m_cl.SetAlphabet(3);
  EXPECT_EQ(3ul, piData->dwActionGenerique(4, 0));
  EXPECT_EQ(3ul, piMain->dwActionGenerique(4, 0));
  piMain->vForceCreationAutoFichierQB();
  EXPECT_TRUE(CContexteExecution::ms_bForceCreationAutoFichierQB);
  CContexteExecution::ms_bForceCreationAutoFichierQB = false;
}

TEST_F(MainVMPublie, UnknownTypeIsAnInternalError) {
  _CXErrorModule0 clErreur;
  EXPECT_EQ(nullptr, m_cl.vpiGetType(L"TypeQuiNExistePas", &clErreur));
  EXPECT_EQ(CXError::ERRORLEVEL_3, clErreur.eGetErrorLevel());
  const std::wstring sDebug = clErreur.pszGetDebugMessage();
  EXPECT_NE(std::wstring::npos, sDebug.find(L"TypeQuiNExistePas")) << sDebug;
  EXPECT_NE(std::wstring::npos, sDebug.find(L"124")) << sDebug;
  EXPECT_NE(std::wstring::npos, sDebug.find(L"7471")) << sDebug;
  EXPECT_EQ(nullptr, m_cl.vpiGetType(L"TypeQuiNExistePas", nullptr));
}

// The alphabet goes to the locale information, the user-interface object
// and the report manager only when it changes.
TEST_F(MainVMPublie, AlphabetChanges) {
  test::CFakeInfoLocale clLocale;
  test::CInfoLocaleScope scopeLocale(&clLocale);
  test::CComposanteIHM ihm;
  test::CFakeManagerEtat clEtat;
  m_cl.m_piManagerEtat = &clEtat;
  m_cl.SetAlphabet(0);

  EXPECT_FALSE(m_cl.vbSetAlphabet(0, 0));  // already in force
  EXPECT_TRUE(ihm.m_tabAlphabets.empty());
  EXPECT_TRUE(clEtat.m_tabAlphabets.empty());

  EXPECT_TRUE(m_cl.vbSetAlphabet(161, 1));
  EXPECT_EQ(161, m_cl.nGetAlphabet());
  EXPECT_EQ(1, m_cl.nGetSousAlphabet());
  EXPECT_EQ(161, clLocale.vnGetCurrentCharset());
  EXPECT_EQ((std::vector<std::pair<int, int>>{{161, 1}}), ihm.m_tabAlphabets);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{161, 1}}), clEtat.m_tabAlphabets);

  int nAncien = -1;
  int nAncienSous = -1;
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(m_cl.vbChangeAlphabet(161, 1, &nAncien, &nAncienSous, &clErreur));
  EXPECT_EQ(161, nAncien);
  EXPECT_EQ(1, nAncienSous);
  EXPECT_EQ(1u, ihm.m_tabAlphabets.size());

  // A refusal of the user-interface object is a failure, the reason in the
  // main error; the report manager is not told.
  ihm.m_nReponseAlphabet = -1;
  EXPECT_FALSE(m_cl.vbSetAlphabet(238, 0));
  EXPECT_EQ(CXError::ERRORLEVEL_3, m_cl.pclGetErreurPrincipale()->eGetErrorLevel());
  EXPECT_EQ(1u, clEtat.m_tabAlphabets.size());
  m_cl.m_piManagerEtat = nullptr;
}

TEST_F(MainVMPublie, FieldsWithoutSpacesAndReports) {
  test::CFakeManagerEtat clEtat;
  m_cl.vSetChampSansEspace(true);  // without report manager
  EXPECT_TRUE(m_cl.bGetChampSansEspace());
  m_cl.m_piManagerEtat = &clEtat;
  m_cl.vSetChampSansEspace(false);
  EXPECT_FALSE(m_cl.bGetChampSansEspace());
  EXPECT_EQ(std::vector<bool>{false}, clEtat.m_tabSansEspace);
  m_cl.TermineETA();
  EXPECT_EQ(1, clEtat.m_nFins);
  m_cl.m_piManagerEtat = nullptr;
  m_cl.TermineETA();  // nothing without it
}

TEST_F(MainVMPublie, UserInterfaceLibraryAndWindows) {
  EXPECT_EQ(nullptr, m_cl.pszGetOBJUtilise());
  m_cl.TermineOBJ();  // nothing without the user-interface object
  m_cl.OBJ_Utilise(L"vj210obj_autre.dylib");
  EXPECT_STREQ(L"vj210obj_autre.dylib", m_cl.pszGetOBJUtilise());
  test::CComposanteIHM ihm;
  m_cl.TermineOBJ();
  m_cl.FermeTouteFenetre();
  EXPECT_EQ(2, ihm.m_nFermetures);
}

// A main machine whose external threads are recorded.
class CMainVMThreads final : public CMainVM {
 public:
  bool bCreeThreadExterne(int nGenre, CXError*) override {
    m_tabAppels.push_back(nGenre);
    return m_bReponse;
  }
  bool bDetruitThreadExterne(int nGenre, CXError*) override {
    m_tabAppels.push_back(-nGenre);
    return m_bReponse;
  }
  std::vector<int> m_tabAppels;
  bool m_bReponse = true;
};

TEST(MainVMThreads, ThreadOperations) {
  CMainVMThreads cl;
  IVMData* pi = &cl;
  const signed char bAvant = gbMTEnCours;
  EXPECT_EQ(1, pi->nOperationThread(IVMData::OPTHREAD_PREPARE));
  EXPECT_EQ(1, pi->nOperationThread(IVMData::OPTHREAD_SUPPRIME));
  EXPECT_TRUE(cl.m_tabAppels.empty());
  EXPECT_EQ(1, pi->nOperationThread(IVMData::OPTHREAD_DEBUT_EXTERNE));
  EXPECT_TRUE(bMTEnCours());
  EXPECT_EQ(1, pi->nOperationThread(IVMData::OPTHREAD_FIN_EXTERNE));
  EXPECT_EQ((std::vector<int>{6, -6}), cl.m_tabAppels);
  cl.m_bReponse = false;
  EXPECT_EQ(0, pi->nOperationThread(IVMData::OPTHREAD_DEBUT_EXTERNE));
  EXPECT_EQ(0, pi->nOperationThread(IVMData::OPTHREAD_FIN_EXTERNE));
  for (unsigned int n : {0u, 5u, 100u}) EXPECT_EQ(0, pi->nOperationThread(n)) << n;
  EXPECT_EQ(4u, cl.m_tabAppels.size());
  gbMTEnCours = bAvant;
}

// A library thread registers as the external thread of kind 6 and goes
// with its end notice.
TEST(MainVMThreads, ExternalThreadOfALibraryThread) {
  CMainVM cl;
  const signed char bAvant = gbMTEnCours;
  EXPECT_EQ(1, cl.nOperationThread(IVMData::OPTHREAD_DEBUT_EXTERNE));
  ASSERT_NE(nullptr, cl.pclGetThreadExterne(CMainVM::kTHREAD_EXTERNE_LIBRAIRIE));
  EXPECT_EQ(1, cl.nGetNbThread());
  EXPECT_EQ(1, cl.nOperationThread(IVMData::OPTHREAD_FIN_EXTERNE));
  EXPECT_EQ(nullptr, cl.pclGetThreadExterne(CMainVM::kTHREAD_EXTERNE_LIBRAIRIE));
  EXPECT_EQ(0, cl.nGetNbThread());
  gbMTEnCours = bAvant;
}

TEST(MainVMEnumeration, NamesWithAndWithoutDuplicates) {
  CEnumerationElementDirect cl;
  EXPECT_EQ(0, cl._veEnumereElement(L"Fenêtre", 0, 0));
  EXPECT_EQ(0, cl._veEnumereElement(L"FENETRE", 0, 0));   // no check without bit 0
  EXPECT_EQ(0, cl._veEnumereElement(L"fenetre", 0, 1));   // equal without case and accents: not added
  EXPECT_EQ(0, cl._veEnumereElement(L"Etat", 0, 1));
  EXPECT_EQ((std::vector<std::wstring>{L"Fenêtre", L"FENETRE", L"Etat"}), cl.tabGetNoms());
}

TEST_F(MainVMPublie, EndOfInitialisationHook) {
  CMainVM::s_FinInit(1, 2);  // no hook: nothing
  static std::vector<std::uintptr_t> s_tab;
  s_tab.clear();
  int nParametre = 0;
  m_cl.SetCallbackFinInit(
      [](void* p, u32 a, u32 b) {
        s_tab = {reinterpret_cast<std::uintptr_t>(p), a, b};
      },
      &nParametre);
  CMainVM::s_FinInit(7, 8);
  EXPECT_EQ((std::vector<std::uintptr_t>{reinterpret_cast<std::uintptr_t>(&nParametre), 7, 8}), s_tab);
}

// The collector starts at launch with the program name, takes the main
// library's version, and ends with the application or when the main
// library switches the collection off.
TEST_F(MainVMPublie, CollectorAtLaunchAndEnd) {
  using namespace zonecollecte;
  test::CZoneCollecte z(4, 128);
  m_cl.m_clCollecteurTopo.SetNoms(z.wZone().c_str(), z.wSignal().c_str(), z.wMutex().c_str());
  m_cl.InitCollecteurTopo(L"App", L"/opt/app/App");
  ASSERT_TRUE(m_cl.m_clCollecteurTopo.bInitialise());
  EXPECT_EQ(1u, z.Lit(kOFFSET_UTILISES));
  EXPECT_EQ("4\r\nApp\r\n", z.Slot(0, 128).substr(0, 8));
  m_cl.CollecteurTopoVJLPrincipale(false, L"26.0.1");
  m_cl.m_clCollecteurTopo.vAjouteRessourceW(nullptr, 3, L"f.fic");
  ASSERT_EQ(2u, z.Lit(kOFFSET_UTILISES));
  const std::string sSlot = z.Slot(1, 128);
  EXPECT_NE(std::string::npos, sSlot.find(std::string("f.fic\r\n\r\n26.0.1\0", 16)));
  m_cl.TermCollecteurTopo();
  EXPECT_FALSE(m_cl.m_clCollecteurTopo.bInitialise());

  // Collection off in the main library: ended, and a later start does nothing.
  m_cl.InitCollecteurTopo(L"App", L"/opt/app/App");
  ASSERT_TRUE(m_cl.m_clCollecteurTopo.bInitialise());
  m_cl.CollecteurTopoVJLPrincipale(true, L"26.0.1");
  EXPECT_FALSE(m_cl.m_clCollecteurTopo.bInitialise());
  m_cl.InitCollecteurTopo(L"App", L"/opt/app/App");
  EXPECT_FALSE(m_cl.m_clCollecteurTopo.bInitialise());
  EXPECT_EQ(3u, z.Lit(kOFFSET_UTILISES));
}

}  // namespace
}  // namespace vj

#include <sys/stat.h>

#include "vm/startup/CLogAudit.h"

namespace vj {
namespace {

// A main machine whose question and file selector answer as scripted.
class CMainVMQuestion final : public CMainVM {
 public:
  bool vbQuestionUtilisateur(CVM*, const wchar_t* pszQuestion, bool& bOui, CXError*) override {
    m_tabQuestions.push_back(pszQuestion != nullptr ? pszQuestion : L"");
    bOui = m_bOui;
    return m_bQuestionReussie;
  }
  int vnSelecteurFichier(unsigned int nTitre, unsigned int nFiltre, CXYString<wchar_t>& strChemin,
                         const wchar_t* pszExtension, CVM*, CXError*) override {
    m_tabSelecteur.push_back({nTitre, nFiltre, strChemin.pszGet(), pszExtension});
    if (m_nSelection == 0) strChemin = CXYString<wchar_t>(m_sChoisi.c_str());
    return m_nSelection;
  }
  struct STSelecteur {
    unsigned int nTitre, nFiltre;
    std::wstring sPropose, sExtension;
  };
  std::vector<std::wstring> m_tabQuestions;
  std::vector<STSelecteur> m_tabSelecteur;
  bool m_bQuestionReussie = true;
  bool m_bOui = true;
  int m_nSelection = 0;
  std::wstring m_sChoisi;
};

class AuditInteractif : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dossier.bCree());
    m_cl.m_strCheminExe = (m_dossier.wChemin() + L"/App").c_str();
    m_cl.m_strRepertoireDonnees = m_dossier.wChemin().c_str();
    m_cl.m_sChoisi = m_dossier.W(L"choisi.vaudit");
  }
  test::CDossierTemporaire m_dossier;
  CMainVMQuestion m_cl;
};

TEST_F(AuditInteractif, QuestionMarkPatternAsksFirst) {
  _CXErrorModule0 clErreur;
  struct Cas {
    bool bQuestionReussie, bOui;
    int nSelection;
    bool bResultat;
    size_t nSelecteurs;
  } tab[] = {
      {false, true, 0, false, 0},  // the question could not be asked
      {true, false, 0, true, 0},   // "no": nothing else
      {true, true, 1, true, 1},    // cancelled in the selector
      {true, true, 2, false, 1},   // the selector failed
  };
  for (const Cas& c : tab) {
    m_cl.m_tabSelecteur.clear();
    m_cl.m_bQuestionReussie = c.bQuestionReussie;
    m_cl.m_bOui = c.bOui;
    m_cl.m_nSelection = c.nSelection;
    EXPECT_EQ(c.bResultat, m_cl.vbActiveAuditFonction(L"?", 0, nullptr, &clErreur)) << c.nSelection;
    EXPECT_EQ(c.nSelecteurs, m_cl.m_tabSelecteur.size());
    EXPECT_EQ(nullptr, m_cl.clGetLogAudit().pclGetAudit());
  }
  ASSERT_FALSE(m_cl.m_tabQuestions.empty());
  EXPECT_NE(std::wstring::npos, m_cl.m_tabQuestions[0].find(L"audit"));  // message 6404

  // Chosen: the audit goes to the chosen file; the proposed name was the
  // default one with the extension of audits.
  m_cl.m_nSelection = 0;
  m_cl.m_tabSelecteur.clear();
  EXPECT_TRUE(m_cl.vbActiveAuditFonction(L"?", 0, nullptr, &clErreur));
  ASSERT_EQ(1u, m_cl.m_tabSelecteur.size());
  EXPECT_EQ(6402u, m_cl.m_tabSelecteur[0].nTitre);
  EXPECT_EQ(6403u, m_cl.m_tabSelecteur[0].nFiltre);
  EXPECT_EQ(L"vaudit", m_cl.m_tabSelecteur[0].sExtension);
  const std::wstring& sPropose = m_cl.m_tabSelecteur[0].sPropose;
  EXPECT_EQ(0u, sPropose.find(m_dossier.wChemin() + L"/App_"));
  EXPECT_EQ(L".vaudit", sPropose.substr(sPropose.size() - 7));
  ASSERT_NE(nullptr, m_cl.clGetLogAudit().pclGetAudit());
  struct stat st {};
  EXPECT_EQ(0, ::stat(m_dossier.A("choisi.vaudit").c_str(), &st));
  // An audit exists: true at once, nothing asked.
  const size_t nQuestions = m_cl.m_tabQuestions.size();
  EXPECT_TRUE(m_cl.vbActiveAuditFonction(L"?", 0, nullptr, &clErreur));
  EXPECT_EQ(nQuestions, m_cl.m_tabQuestions.size());
  m_cl.clGetLogAudit().Termine();
}

}  // namespace
}  // namespace vj

#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CLibShop.h"

namespace vj {
namespace {

// Before a component loads: the user-interface component is refused in
// product 30 unless a window is piloted; the report manager, when there,
// learns the no-space flag and the alphabet.
TEST_F(MainVMPublie, StepsBeforeAComponentLoads) {
  CGestComposanteExecution clRegistre;
  CLibShop clShop(3, 17, &clRegistre);
  m_cl.m_pclLibShop = &clShop;
  m_cl.SetCodeProduit(30, 30, 30);
  EXPECT_EQ(nullptr, m_cl.piChargeComposante(1, false));
  EXPECT_EQ(static_cast<unsigned int>(ERR_VM_COMPOSANTE_INCONNUE), m_cl.pclGetErreurPrincipale()->nGetUserErrorCode());

  // Piloted, with the user-interface object there: the step passes (the
  // shop then has no such library).
  test::CComposanteIHM ihm;
  m_cl.m_bPilotageActif = true;
  EXPECT_TRUE(m_cl.__bAvantChargementComposante(1));

  test::CFakeManagerEtat clEtat;
  m_cl.m_piManagerEtat = &clEtat;
  m_cl.vSetChampSansEspace(true);
  m_cl.SetAlphabet(161);
  EXPECT_TRUE(m_cl.__bAvantChargementComposante(21));
  EXPECT_EQ((std::vector<bool>{true, true}), clEtat.m_tabSansEspace);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{161, 0}}), clEtat.m_tabAlphabets);
  EXPECT_TRUE(m_cl.__bAvantChargementComposante(3));  // nothing to prepare
  m_cl.m_piManagerEtat = nullptr;
  m_cl.m_pclLibShop = nullptr;
  CInformationDLL::ResetAll();
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// The main machine is the process's global factory while it lives: an
// error object's out-of-memory goes through it.
TEST(MainVMFactory, PublishedAndFillsErrors) {
  {
    CMainVM cl;
    ASSERT_EQ(static_cast<IGlobalFactory*>(&cl), CInformationDLL::ms_piGlobalFactory);
    _CXErrorModule0 e;
    e.SetErrorNoMemory();
    EXPECT_EQ(static_cast<unsigned int>(ERR_VM_MEMOIRE_OPERATION), e.nGetUserErrorCode());
    _CXErrorModule0 e2;
    EXPECT_FALSE(cl.vbRemplitErreur(&e2, 101, 8, -1));
    EXPECT_EQ(e2.nGetUserErrorCode(), 1035u);
  }
  EXPECT_EQ(nullptr, CInformationDLL::ms_piGlobalFactory);
}

}  // namespace
}  // namespace vj

// The database context's side of the language's database keywords and of
// the operations that wrap one engine call, over the real engine loaded
// through the shop (its files in a private folder): the trigger file, the
// current source, connection descriptions, a prepared query's parameter,
// the browse of a whole file that puts the file back where it was and the
// deferred saver; over local engine seams what the real engine gives on
// no request (a trigger running, a refused description) and the fixed
// arguments and levels of the one-call operations.
#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "include/INAConnectionDescription.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MachineLocale.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CDBGSourceQB.h"
#include "vm/context/CElementQB.h"
#include "vm/context/CParcoursFichierQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CRubrique.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {
namespace {

// A current element with a data-source name.
class CElementAvecSource final : public test::CFakeObjetAPCode {
 public:
  CElementAvecSource(const wchar_t* pszNom, const wchar_t* pszSource)
      : CFakeObjetAPCode(pszNom, nullptr), m_sSource(pszSource) {}
  const wchar_t* vpszGetNomSource() override { return m_sSource.c_str(); }
  std::wstring m_sSource;
};

// A machine whose controls and project kinds of names the test gives.
class CMachineSources final : public test::CMachineLocale {
 public:
  int veGetChamp(CXPtr_vRelease<CGeneriqueObjet>& clResultat, const wchar_t* pszNom, signed char) override {
    clResultat.Libere();
    if (m_sChamp == pszNom) {
      clResultat.Set(new CParametreRequete(L"champ", nullptr, nullptr));
      return 0;
    }
    if (m_bErreurChamp) {
      pclGetErreur()->SetUserError(&gstMyModuleInfo0, 1027, pszNom);
      return 2;
    }
    return 1;
  }
  unsigned long dwGetType(const wchar_t* pszNom) override { return m_sRequete == pszNom ? 5 : 0; }
  std::wstring m_sChamp, m_sRequete;
  bool m_bErreurChamp = false;
};

// CLIENT {NUM a unique key}, in the real engine's files.
constexpr const char* kQBELEMENT_ANALYSE =
    "analyse Q generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n";

class ContexteQBElement : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m_pcl, nullptr);
    ASSERT_NO_FATAL_FAILURE(m_moteur.OuvreAnalyse(kQBELEMENT_ANALYSE));
    ASSERT_NO_FATAL_FAILURE(m_moteur.AjouteEntiers(L"CLIENT", L"NUM", {3, 1, 2}));
  }
  std::wstring sNom(CGeneriqueObjet* pcl) { return static_cast<CElementQB*>(pcl)->pszGetNom(); }
  // Outside the debugger state an operation that is no read starts by
  // clearing the engine's error; inside it the error stays.
  bool bHorsDebogueur() {
    IQBContextExtended* pi = m_moteur.pi();
    if (pi->bHOuvre(L"INCONNU", nullptr, 0) || m_moteur.nErreur() == 0) return false;
    if (!pi->bHChangeRep(L"*", m_moteur.clDossier().wChemin().c_str())) return false;
    return m_moteur.nErreur() == 0;
  }

  // The machine's allocator for the whole test, the environment's machines
  // included.
  test::CMachineCalculTest m_clMachine;
  test::CEnvironnementVM m_env;
  test::CMoteurReelVM m_moteur{&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH};
  CXError m_clErreur{&gstMyModuleInfo0};
  CExecContexteQB* m_pcl = m_moteur.pclContexte();
};

// What the real engine gives on no request, and a note of the calls with
// their arguments: each operation named in m_sEchec fails with error
// m_nErreurEchec at level m_eNiveauEchec.
class CMoteurNote final : public test::CQBContextNeutre {
 public:
  ~CMoteurNote() override {
    for (wchar_t* psz : m_tabChaines) delete[] psz;
  }
  CXError* pclGetError() override { return &m_clErreur; }
  const wchar_t* pszGetTriggerFileName() override { return m_sDeclencheur.empty() ? nullptr : m_sDeclencheur.c_str(); }
  int eGetObjectType(const wchar_t* psz) override { return std::wstring(psz) == L"CLIENT" ? 8 : -1; }
  void AssistanceInit(IVM*, void*) override { ++m_nAssistance; }
  void AssistanceTerm() override { --m_nAssistance; }
  INAConnectionDescription* piGetNewConnectionDesc(const wchar_t*) override { return nullptr; }
  bool bHCopieEnreg(const wchar_t* pszA, const wchar_t* pszB, void* p1, void* p2, int nOptions) override {
    m_tabJournal.push_back(std::wstring(L"bHCopieEnreg ") + pszA + L" " + pszB + L" " + std::to_wstring(nOptions) +
                           (p1 == nullptr && p2 == nullptr ? L"" : L" ?"));
    return !bEchoue(L"bHCopieEnreg");
  }
  bool bHVersFichier(const wchar_t* pszA, const wchar_t* pszB) override {
    m_tabJournal.push_back(std::wstring(L"bHVersFichier ") + pszA + L" " + pszB);
    return !bEchoue(L"bHVersFichier");
  }
  bool bFichierVersObjet(const wchar_t* pszFichier, IObjetBase* pi, CXError*) override {
    m_tabJournal.push_back(std::wstring(L"bFichierVersObjet ") + pszFichier);
    m_piObjetMapping = pi;
    return true;
  }
  bool bObjetVersFichier(const wchar_t* pszFichier, IObjetBase* pi, CXError*) override {
    m_tabJournal.push_back(std::wstring(L"bObjetVersFichier ") + pszFichier);
    m_piObjetMapping = pi;
    return true;
  }
  bool bHTermineContexteVM() override { return !bEchoue(L"bHTermineContexteVM"); }
  bool bHNumEnr(long long* pn, const wchar_t*) override {
    *pn = 42;
    return true;
  }
  bool bHErreur(int* pn, int nTaille) override {
    m_nTailleErreur = nTaille;
    *pn = 70004;
    return true;
  }
  bool bHErreurInfo(wchar_t** ppsz, int nInfo) override {
    m_nDerniereInfo = nInfo;
    *ppsz = pszAlloue(L"texte");
    return true;
  }
  bool bHListeRubrique(wchar_t** ppsz, const wchar_t* pszFichier, int nOptions) override {
    m_tabJournal.push_back(std::wstring(L"bHListeRubrique ") + pszFichier + L" " + std::to_wstring(nOptions));
    *ppsz = pszAlloue(L"NUM\tI4");
    return true;
  }
  void FreeMemory(void* p) override {
    auto* psz = static_cast<wchar_t*>(p);
    if (m_tabChaines.erase(psz) != 0) delete[] psz;
  }

  std::wstring m_sDeclencheur;
  int m_nAssistance = 0;  // opened minus closed
  std::vector<std::wstring> m_tabJournal;
  IObjetBase* m_piObjetMapping = nullptr;
  int m_nTailleErreur = 0;
  int m_nDerniereInfo = 0;
  std::set<wchar_t*> m_tabChaines;  // strings handed out (FreeMemory)
  std::wstring m_sEchec;
  unsigned int m_nErreurEchec = 1023;  // an error the machine's messages know
  CXError::eERRORLEVEL m_eNiveauEchec = CXError::ERRORLEVEL_3;

 private:
  bool bEchoue(const wchar_t* psz) {
    if (m_sEchec != psz) return false;
    m_clErreur.SetUserError(&gstMyModuleInfo0, m_nErreurEchec);
    m_clErreur.SetErrorLevel(m_eNiveauEchec);
    return true;
  }
  wchar_t* pszAlloue(const wchar_t* psz) {
    const std::size_t n = std::wcslen(psz);
    auto* pszCopie = new wchar_t[n + 1];
    std::wmemcpy(pszCopie, psz, n + 1);
    m_tabChaines.insert(pszCopie);
    return pszCopie;
  }
  CXError m_clErreur{&gstMyModuleInfo0};
};

class ContexteQBElementSeam : public ::testing::Test {
 protected:
  ~ContexteQBElementSeam() override { m_pcl->LibereReference_PourMacro(nullptr); }
  std::wstring sNom(CGeneriqueObjet* pcl) { return static_cast<CElementQB*>(pcl)->pszGetNom(); }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  CMoteurNote m_qb;
  CXError m_clErreur{&gstMyModuleInfo0};
  CExecContexteQB* m_pcl = CExecContexteQB::s_pclGetContexteQB(&m_qb);
};

TEST_F(ContexteQBElement, NoTriggerIs1152) {
  EXPECT_EQ(m_pcl->pclGetMonFichier(&m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1152u);
}

// A trigger running on CLIENT (the engine names its file then).
TEST_F(ContexteQBElementSeam, TheTriggerFileIsADataFileElement) {
  m_qb.m_sDeclencheur = L"CLIENT";
  CGeneriqueObjet* pcl = m_pcl->pclGetMonFichier(&m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(sNom(pcl), L"CLIENT");
  EXPECT_EQ(static_cast<CElementQB*>(pcl)->eGetGenre(), CElementQB::kGENRE_FICHIER);
  EXPECT_EQ(static_cast<CElementQB*>(pcl)->pclGetContexte(), m_pcl);
  pcl->vRelease();
}

TEST_F(ContexteQBElement, TheCurrentSourceByTheEnginesKindThenAsAControlOrAQuery) {
  CMachineSources vm;
  // No current element: 1088; an element without a source name: 1087 with
  // the element's name (not 1088).
  EXPECT_EQ(m_pcl->pclGetMaSource(&vm, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1088u);
  CElementAvecSource clElement(L"FEN_SAISIE", L"");
  vm.SetObjets(&clElement, nullptr);
  EXPECT_EQ(m_pcl->pclGetMaSource(&vm, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1087u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"FEN_SAISIE"), std::wstring::npos);
  // A name the engine knows: the source element, the engine's kind as its
  // kind (0 for a data file).
  clElement.m_sSource = L"CLIENT";
  CGeneriqueObjet* pcl = m_pcl->pclGetMaSource(&vm, &m_clErreur);
  ASSERT_NE(dynamic_cast<CMaSourceQB*>(pcl), nullptr);
  EXPECT_EQ(sNom(pcl), L"CLIENT");
  EXPECT_EQ(static_cast<CElementQB*>(pcl)->eGetGenre(), 0);
  pcl->vRelease();
  // Unknown to the engine: a control of that name, else a query of the
  // project (a parameter object without parameter), else 1099.
  clElement.m_sSource = L"SAI_NOM";
  vm.m_sChamp = L"SAI_NOM";
  pcl = m_pcl->pclGetMaSource(&vm, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(static_cast<CParametreRequete*>(pcl)->pszGetRequete(), std::wstring(L"champ"));
  pcl->vRelease();
  clElement.m_sSource = L"REQ_CLIENTS";
  vm.m_sRequete = L"REQ_CLIENTS";
  pcl = m_pcl->pclGetMaSource(&vm, &m_clErreur);
  ASSERT_NE(dynamic_cast<CParametreRequete*>(pcl), nullptr);
  EXPECT_EQ(static_cast<CParametreRequete*>(pcl)->pszGetRequete(), std::wstring(L"REQ_CLIENTS"));
  pcl->vRelease();
  clElement.m_sSource = L"INCONNU";
  EXPECT_EQ(m_pcl->pclGetMaSource(&vm, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1099u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"INCONNU"), std::wstring::npos);
  // A control lookup that fails hands its error on.
  vm.m_bErreurChamp = true;
  EXPECT_EQ(m_pcl->pclGetMaSource(&vm, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1027u);
}

// The engine's kind, whatever it is, is the element's; the engine's
// assistance is opened around the question.
TEST_F(ContexteQBElementSeam, TheCurrentSourceTakesTheEnginesKindInsideItsAssistance) {
  CMachineSources vm;
  CElementAvecSource clElement(L"FEN_SAISIE", L"CLIENT");
  vm.SetObjets(&clElement, nullptr);
  CGeneriqueObjet* pcl = m_pcl->pclGetMaSource(&vm, &m_clErreur);
  ASSERT_NE(dynamic_cast<CMaSourceQB*>(pcl), nullptr);
  EXPECT_EQ(static_cast<CElementQB*>(pcl)->eGetGenre(), 8);
  EXPECT_EQ(m_qb.m_nAssistance, 0);
  pcl->vRelease();
}

// A connection description: a new one of the engine (which keeps no
// reference of it), the reference added for the caller its only one (given
// back below); its cursor options (property 88) through the engine.
TEST_F(ContexteQBElement, ConnectionsAreCountedAndTheirPropertiesGoThroughTheEngine) {
  INAConnectionDescription* pi = m_pcl->pclCreeDescriptionConnexion(L"CNX");
  ASSERT_NE(pi, nullptr);
  EXPECT_TRUE(m_pcl->bSetProprieteConnexion(pi, 88, test::AnyEntier(8, 7), nullptr, &m_clErreur))
      << m_clErreur.nGetUserErrorCode();
  CAny clLu;
  ASSERT_TRUE(m_pcl->bGetProprieteConnexion(pi, 88, clLu, nullptr, &m_clErreur));
  long long ll = 0;
  EXPECT_EQ(clLu.nGetINT_64(&ll), 0);
  EXPECT_EQ(ll, 7);
  EXPECT_FALSE(m_pcl->bGetProprieteConnexion(pi, 5, clLu, nullptr, &m_clErreur));
  pi->Release();
}

TEST_F(ContexteQBElementSeam, ARefusedConnectionDescriptionIsNone) {
  EXPECT_EQ(m_pcl->pclCreeDescriptionConnexion(L"CNX"), nullptr);
}

TEST_F(ContexteQBElementSeam, OneCallOperationsPassTheirFixedArgumentsAndLevels) {
  // Record copies: options 4096, no extra arguments; a refusal is level 3.
  ASSERT_TRUE(m_pcl->bHCopieEnreg(L"A", L"B", &m_clErreur));
  EXPECT_EQ(m_qb.m_tabJournal.back(), L"bHCopieEnreg A B 4096");
  ASSERT_TRUE(m_pcl->bHVersFichier(L"A", L"B", &m_clErreur));
  EXPECT_EQ(m_qb.m_tabJournal.back(), L"bHVersFichier A B");
  m_qb.m_sEchec = L"bHVersFichier";
  m_qb.m_eNiveauEchec = CXError::ERRORLEVEL_2;
  EXPECT_FALSE(m_pcl->bHVersFichier(L"A", L"B", &m_clErreur));
  EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  // Mapping hands the object through; the end of the analysis is bracketed.
  test::CFakeObjetAPCode clRien(L"x", nullptr);
  auto* piObjet = reinterpret_cast<IObjetBase*>(&clRien);
  EXPECT_TRUE(m_pcl->vbFichierVersObjet(L"CLIENT", piObjet, &m_clErreur));
  EXPECT_EQ(m_qb.m_piObjetMapping, piObjet);
  EXPECT_TRUE(m_pcl->vbObjetVersFichier(L"CLIENT", nullptr, &m_clErreur));
  EXPECT_EQ(m_qb.m_tabJournal.back(), L"bObjetVersFichier CLIENT");
  m_qb.m_sEchec = L"bHTermineContexteVM";
  EXPECT_FALSE(m_pcl->bHFermeAnalyse(nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), m_qb.m_nErreurEchec);
  // The state of the last operation, with the engine's fixed kinds.
  m_qb.m_sEchec.clear();
  long long n = 0;
  int nErreur = 0;
  wchar_t* psz = nullptr;
  ASSERT_TRUE(m_pcl->vbHNumEnr(&n));
  EXPECT_EQ(n, 42);
  ASSERT_TRUE(m_pcl->vbHErreur(&nErreur));
  EXPECT_EQ(nErreur, 70004);
  EXPECT_EQ(m_qb.m_nTailleErreur, 2000);
  ASSERT_TRUE(m_pcl->vbHErreurInfo(&psz));
  EXPECT_EQ(m_qb.m_nDerniereInfo, 1081);
  EXPECT_EQ(std::wstring(psz), L"texte");
  m_pcl->vFreeMemory(reinterpret_cast<void**>(&psz));
  EXPECT_EQ(psz, nullptr);
  EXPECT_TRUE(m_qb.m_tabChaines.empty());
  // The mapping list: option 32, copied and freed.
  CTString strListe;
  ASSERT_TRUE(m_pcl->bHListeRubriqueMapping(L"CLIENT", strListe, &m_clErreur));
  EXPECT_EQ(std::wstring(strListe.pszGet()), L"NUM\tI4");
  EXPECT_EQ(m_qb.m_tabJournal.back(), L"bHListeRubrique CLIENT 32");
  EXPECT_TRUE(m_qb.m_tabChaines.empty());
}

// A parameter the engine knows is shown over the real engine
// (MainVMMoteurReel.APreparedQuerysParametersLiveInTheEnginesParameterSet).
TEST_F(ContexteQBElement, APreparedQuerysParameterTheEngineDoesNotKnowGivesTheEnginesError) {
  // The engine's error as it stands (its test of the parameter raises none).
  EXPECT_FALSE(m_moteur.pi()->bHOuvre(L"INCONNU", nullptr, 0));
  EXPECT_EQ(m_pcl->pclGetParametreRequetePreparee(L"REQ", L"p2", nullptr, &m_clErreur), nullptr);
  EXPECT_NE(m_clErreur.nGetUserErrorCode(), 0u);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), m_moteur.pi()->pclGetError()->nGetUserErrorCode());
}

// The browse of a whole file over the real engine loaded through the shop:
// the file's current record before it comes back after it.
TEST(ContexteQBElementMoteurReel, ABrowseOfAWholeFilePutsThePositionBack) {
  test::CEnvironnementVM env;
  test::CMoteurReelVM moteur(&env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  ASSERT_NE(moteur.pclContexte(), nullptr);
  ASSERT_NO_FATAL_FAILURE(moteur.OuvreAnalyse(kQBELEMENT_ANALYSE));
  ASSERT_NO_FATAL_FAILURE(moteur.AjouteEntiers(L"CLIENT", L"NUM", {3, 1, 2}));
  CExecContexteQB* pcl = moteur.pclContexte();
  CXError clErreur(&gstMyModuleInfo0);
  // A browse never started cancels with success and touches nothing.
  ASSERT_NO_FATAL_FAILURE(moteur.Positionne(L"CLIENT", L"NUM", 3));
  {
    CParcoursFichierQB cl(pcl, L"CLIENT", L"NUM", nullptr, &clErreur);
    EXPECT_TRUE(cl.bAnnuleParcours());
  }
  EXPECT_EQ(moteur.nEntierCourant(L"CLIENT"), 3);
  // The current record before the browse comes back after it.
  void* pParcours = nullptr;
  ASSERT_EQ(pcl->veHLitPremier(true, &pParcours, L"CLIENT", L"NUM", nullptr, &clErreur), 0);
  ASSERT_EQ(pcl->veHLitSuivant(true, &pParcours, nullptr, &clErreur), 0);
  pcl->LibereContexteParcours(pParcours);
  EXPECT_EQ(moteur.nEntierCourant(L"CLIENT"), 2);
  std::wstring sCles;
  {
    CParcoursFichierQB cl(pcl, L"CLIENT", L"NUM", nullptr, &clErreur);
    for (int e = cl.eHLitPremier(); e == 0; e = cl.eHLitSuivant()) {
      sCles += std::to_wstring(moteur.nEntierCourant(L"CLIENT"));
    }
    EXPECT_TRUE(cl.bAnnuleParcours());
    EXPECT_TRUE(cl.bAnnuleParcours());  // once only
  }
  EXPECT_EQ(sCles, L"123");
  EXPECT_EQ(moteur.nEntierCourant(L"CLIENT"), 2);
  // A position that cannot be saved: 2 without reading.
  {
    CParcoursFichierQB cl(pcl, L"INCONNU", nullptr, nullptr, &clErreur);
    EXPECT_EQ(cl.eHLitPremier(), 2);
  }
  EXPECT_EQ(moteur.nEntierCourant(L"CLIENT"), 2);
  // The destructor cancels a browse left open.
  {
    CParcoursFichierQB cl(pcl, L"CLIENT", L"NUM", nullptr, &clErreur);
    ASSERT_EQ(cl.eHLitPremier(), 0);
    ASSERT_EQ(cl.eHLitSuivant(), 0);
    EXPECT_EQ(moteur.nEntierCourant(L"CLIENT"), 2);
    // An item the browsed file lacks.
    CXPtr_vRelease<CRubrique> clRubrique;
    EXPECT_EQ(cl.eGetRubrique(L"NOM", clRubrique), 1);
    EXPECT_FALSE(clRubrique);
  }
  EXPECT_EQ(moteur.nEntierCourant(L"CLIENT"), 2);
  ASSERT_NO_FATAL_FAILURE(moteur.Positionne(L"CLIENT", L"NUM", 1));
  {
    CParcoursFichierQB cl(pcl, L"CLIENT", L"NUM", nullptr, &clErreur);
    ASSERT_EQ(cl.eHLitPremier(), 0);
    ASSERT_EQ(cl.eHLitSuivant(), 0);
  }
  EXPECT_EQ(moteur.nEntierCourant(L"CLIENT"), 1);
}

TEST_F(ContexteQBElement, TheDeferredSaverOfAContextWritesItsDumpAsKind6) {
  CDumpContexte clContexte;
  CSauveDumpObjetAutonome* pcl = m_pcl->vpclCreeSauveDumpObjetAutonome(clContexte);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetGenre(), 6);
  EXPECT_EQ(pcl->pGetObjet(), m_pcl);
  CDumpBuffer clDump(nullptr);
  EXPECT_EQ(pcl->veSauve(clDump), 0);
  EXPECT_GT(clDump.dwGetSize(), 0u);
  EXPECT_TRUE(bHorsDebogueur());  // the debugger state was left
  pcl->vLibere();
}

}  // namespace
}  // namespace vj

// The language's query functions over a context under a fake machine,
// whose element search hands out the project's compiled queries, and the
// scripted query manager of the SQL library, which records what it is
// asked to run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/CKLRecord.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "include/IObjetCollection.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/tests/ModulesQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "include/CCtxInfo.h"
#include "include/ITTableau.h"
#include "include/STGetExecParam.h"
#include "include/STManipAUB.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeCollecteurTopo.h"
#include "tests/support/FakeQueryExecution.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeSQL.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeTelemetrie.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"

namespace vj {

namespace {

// What the SQL library hands back for a query: an access that is a query.
class CCtxRTResultat final : public CDataAccess {
 public:
  using CDataAccess::CDataAccess;
  bool vbQuery() const override { return true; }
};

// One element request the machine received.
struct STCtxRTDemande {
  std::wstring sLogique;
  std::wstring sPhysique;
  u32 nGenre = 0;
  bool bTampon = false;
  const CContexteElement* pclContexte = nullptr;
};

class RequetesContexte : public test::ModulesQB<test::ContextesQB> {
 protected:
  void SetUp() override {
    test::ModulesQB<test::ContextesQB>::SetUp();
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", test::kCONTEXTEQB_ANALYSE));
    m_pclContexte = pclNouveauContexte();
    m_pclContexte->SetVM(&m_clVM);
    m_clVM.m_pclContexteVM = reinterpret_cast<CContexteElement*>(&m_nContexteElement);
    m_pclManager->SetVMData(&m_clVM);
    // The project holds the queries of m_tabProjet by their logical name,
    // or by their physical name written after a "/" (their compiled form a
    // few bytes); any other name is the machine's error.
    m_clErreurVM.AddErrorId(28555);
    m_clErreurVM.AddUserMessageNoFormat(L"no such element in the project");
    m_clErreurVM.SetErrorLevel(CXError::ERRORLEVEL_3);
    m_clVM.m_fnGetExecEx = [this](STGetExecParam* pst) -> CXError* {
      STCtxRTDemande st;
      st.sLogique = pst->pszNomLogique != nullptr ? pst->pszNomLogique : L"(null)";
      st.sPhysique = pst->pszNomPhysique != nullptr ? pst->pszNomPhysique : L"(null)";
      st.nGenre = pst->nGenre;
      st.bTampon = pst->pclBuffer != nullptr;
      st.pclContexte = pst->pclContexteAppelant;
      m_tabDemandes.push_back(st);
      for (const std::wstring& s : m_tabProjet) {
        if (s == st.sLogique || (!s.empty() && s == L"/" + st.sPhysique)) {
          const unsigned char ab[] = {1, 2, 3};
          pst->pclBuffer->CopyBuffer(ab, sizeof ab);
          return nullptr;
        }
      }
      return &m_clErreurVM;
    };
  }
  void TearDown() override {
    m_pclManager->SetVMData(nullptr);
    m_pclContexte->SetVM(nullptr);
    test::ModulesQB<test::ContextesQB>::TearDown();
  }
  // The next run of the SQL library answers a new result (one reference
  // handed over), which the table manager keeps under the query's name
  // until it closes it.
  void ResultatSuivant(const wchar_t* pszNom = L"REQ_Clients") {
    m_pclResultat = new CCtxRTResultat(pszNom, nullptr, m_pclContexte);
    m_pclResultat->dwAddRef();
    m_clRequetes.m_piAcces = m_pclResultat;
  }
  CTableManager* pclTM() { return m_pclContexte->pclGetTableManager(); }
  unsigned int nLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  int nNiveau() { return m_pclContexte->pclGetContextError()->eGetErrorLevel(); }

  CFakeVM m_clVM;
  int m_nContexteElement = 0;
  CContext* m_pclContexte = nullptr;
  _CXErrorModule7 m_clErreurVM;
  std::vector<std::wstring> m_tabProjet{L"REQ_Clients"};
  std::vector<STCtxRTDemande> m_tabDemandes;
  test::CFakeSQL m_clSQL{m_clShop, 74};
  test::CFakeRequeteManager m_clRequetes;
  CCtxRTResultat* m_pclResultat = nullptr;
};

}  // namespace

// The project's query is asked of the machine as a query element (kind 5)
// under its name, with the machine's context; it runs under the file part
// of the name given, option 0x8 bringing 0x2000 and every run 0x800000, and
// becomes the current access.
TEST_F(RequetesContexte, AQueryOfTheProjectIsFetchedThroughTheElementSearchAndRuns) {
  test::CFakeCollecteurTopo clTopo;
  const test::CInstalleCollecteurTopo clInstalle(&clTopo);
  ResultatSuivant();
  ASSERT_TRUE(m_pclContexte->bHExecuteRequete(L"REQ_Clients", nullptr, 0x8, true, 0, nullptr))
      << m_pclContexte->pclGetContextError()->pszGetUserMessage();
  ASSERT_EQ(m_tabDemandes.size(), 1u);
  EXPECT_EQ(m_tabDemandes[0].sLogique, L"REQ_Clients");
  EXPECT_EQ(m_tabDemandes[0].nGenre, 5u);
  EXPECT_TRUE(m_tabDemandes[0].bTampon);
  EXPECT_EQ(m_tabDemandes[0].pclContexte, m_clVM.m_pclContexteVM);
  // The topology collector hears of the request (notification 11).
  ASSERT_EQ(clTopo.tabDemandes.size(), 1u);
  EXPECT_EQ(clTopo.tabDemandes[0].nType, 11);
  EXPECT_EQ(clTopo.tabDemandes[0].sNomLogique, L"REQ_Clients");
  EXPECT_EQ(clTopo.tabDemandes[0].nGenre, 5u);
  ASSERT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 1u);
  const test::STAppelRequetes& st = m_clRequetes.m_tabAppelsRequetes[0];
  EXPECT_EQ(st.nMode, 0x8 | 0x2000 | 0x800000);
  EXPECT_EQ(st.sNom, L"REQ_Clients");
  EXPECT_TRUE(st.bCompile);
  EXPECT_EQ(pclTM()->pclGetLastUsedDataAccess(), m_pclResultat);
  EXPECT_EQ(pclTM()->pclGetUserDataAccessIfOpened(L"req_clients"), m_pclResultat);

  // A name the project has only as given (a path): asked again under it,
  // and the query keeps the file part of the name.
  m_tabProjet = {L"/requetes/REQ_Clients.vjr"};
  m_tabDemandes.clear();
  ResultatSuivant();
  ASSERT_TRUE(m_pclContexte->bHExecuteRequete(L"requetes/REQ_Clients.vjr", nullptr, 0, true, 0, nullptr))
      << m_pclContexte->pclGetContextError()->pszGetUserMessage();
  ASSERT_EQ(m_tabDemandes.size(), 2u);
  EXPECT_EQ(m_tabDemandes[1].sLogique, L"");
  EXPECT_EQ(m_tabDemandes[1].sPhysique, L"requetes/REQ_Clients.vjr");
  ASSERT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 2u);
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[1].sNom, L"REQ_Clients");
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[1].nMode, 0x800000);
}

TEST_F(RequetesContexte, OptionsAreCheckedBeforeAnyLookup) {
  struct STCas {
    int nOptions;
    const wchar_t* pszConnexion;
    unsigned int nErreur;
  };
  for (const STCas& c : {STCas{0x1, nullptr, 72302}, STCas{0x8 | 0x200, nullptr, 72302},
                         STCas{0x4, nullptr, 72313}, STCas{0x4, L"", 72313}}) {
    EXPECT_FALSE(m_pclContexte->bHExecuteRequete(L"REQ_Clients", c.pszConnexion, c.nOptions, true, 0, nullptr));
    EXPECT_EQ(nLevee(), c.nErreur) << c.nOptions;
    EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_2) << c.nOptions;  // non-fatal
    CSimpleBuffer clTampon;
    EXPECT_FALSE(m_pclContexte->bHExecuteRequeteBuffer(L"REQ_Clients", &clTampon, c.pszConnexion, c.nOptions, true, 0,
                                                       nullptr));
    EXPECT_EQ(nLevee(), c.nErreur) << c.nOptions;
  }
  EXPECT_TRUE(m_tabDemandes.empty());
  EXPECT_TRUE(m_clRequetes.m_tabAppelsRequetes.empty());
  // Preparing takes 0x4 and 0x20 only.
  EXPECT_FALSE(m_pclContexte->bHPrepareRequeteVJR(L"REQ_Clients", nullptr, 0x8));
  EXPECT_EQ(nLevee(), 72302u);
  EXPECT_FALSE(m_pclContexte->bHPrepareRequeteVJR(L"REQ_Clients", nullptr, 0x4));
  EXPECT_EQ(nLevee(), 72313u);
  EXPECT_TRUE(m_tabDemandes.empty());
}

TEST_F(RequetesContexte, WithoutForceAnOpenQueryGives70112AndRunsNothing) {
  ResultatSuivant();
  ASSERT_TRUE(m_pclContexte->bHExecuteRequete(L"REQ_Clients", nullptr, 0, true, 0, nullptr));
  m_tabDemandes.clear();
  EXPECT_FALSE(m_pclContexte->bHExecuteRequete(L"REQ_Clients", nullptr, 0, false, 0, nullptr));
  EXPECT_EQ(nLevee(), 70112u);
  EXPECT_TRUE(m_tabDemandes.empty());
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 1u);
  // A table of the analysis is no query: 70113.
  EXPECT_FALSE(m_pclContexte->bHExecuteRequete(L"Client", nullptr, 0, false, 0, nullptr));
  EXPECT_EQ(nLevee(), 70113u);
}

// The machine's first error is kept, at level 2 for the program.
TEST_F(RequetesContexte, AQueryThatIsNotInTheProjectGivesTheMachinesError) {
  EXPECT_FALSE(m_pclContexte->bHExecuteRequete(L"REQ_Absente", nullptr, 0, true, 0, nullptr));
  EXPECT_EQ(m_tabDemandes.size(), 2u);
  EXPECT_NE(std::wstring(m_pclContexte->pclGetContextError()->pszGetUserMessage()).find(L"no such element"),
            std::wstring::npos);
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_2);
  EXPECT_TRUE(m_clRequetes.m_tabAppelsRequetes.empty());
}

TEST_F(RequetesContexte, ListingTheParametersGivesTheirNamesAndAnEmptyTextForNone) {
  wchar_t* psz = nullptr;
  ASSERT_TRUE(m_pclContexte->bHListeParamRequete(&psz, L"REQ_Clients", 0));
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"");
  m_pclContexte->FreeMemory(psz);
  m_clSQL.m_clSauve.m_tabParametres = {L"pVille", L"pPays"};
  ASSERT_TRUE(m_pclContexte->bHListeParamRequete(&psz, L"REQ_Clients", 0));
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"pVille\r\npPays");
  m_pclContexte->FreeMemory(psz);
  EXPECT_TRUE(m_clRequetes.m_tabAppelsRequetes.empty());  // nothing runs
  // A failure leaves no text.
  EXPECT_FALSE(m_pclContexte->bHListeParamRequete(&psz, L"REQ_Absente", 0));
  EXPECT_EQ(psz, nullptr);
}

TEST_F(RequetesContexte, ATableControlOnAPlainTableInitialisesNothing) {
  test::CFakeQueryExecution clExecution(L"Client", false);
  EXPECT_TRUE(m_pclContexte->bInitTableLocalisation(nullptr, &clExecution));
  EXPECT_TRUE(m_pclContexte->bInitTableEx_OBSOLETE(&clExecution));
  EXPECT_TRUE(m_tabDemandes.empty());
  EXPECT_TRUE(m_clRequetes.m_tabAppelsRequetes.empty());
  // A query of the project runs in the table-control mode with the
  // control's description.
  ResultatSuivant();
  test::CFakeQueryExecution clRequete(L"REQ_Clients", false);
  ASSERT_TRUE(m_pclContexte->bInitTableLocalisation(nullptr, &clRequete))
      << m_pclContexte->pclGetContextError()->pszGetUserMessage();
  ASSERT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 1u);
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[0].nMode, 0x10000000);
  EXPECT_TRUE(m_clRequetes.m_tabAppelsRequetes[0].bExecution);
  // Open, not reinitialised and its parameters unchanged: not run again.
  EXPECT_TRUE(m_pclContexte->bInitTableLocalisation(nullptr, &clRequete));
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 1u);
}

// With parameters: run once given; open, not reinitialised and its
// parameters unchanged, not run again; run again once one is set.
TEST_F(RequetesContexte, ATableControlsQueryRunsAgainOnlyWhenItsParametersChange) {
  m_clSQL.m_clSauve.m_tabParametres = {L"pVille"};
  const CAny clValeur = test::AnyEntier32(5);
  ASSERT_TRUE(m_pclContexte->bSetQueryParameterValue(L"REQ_Clients", L"pVille", &clValeur));
  ResultatSuivant();
  ASSERT_TRUE(m_pclContexte->bInitTable_OBSOLETE(L"REQ_Clients", false))
      << m_pclContexte->pclGetContextError()->pszGetUserMessage();
  ASSERT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 1u);
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[0].tabTypes, std::vector<int>{8});
  EXPECT_TRUE(m_pclContexte->bInitTable_OBSOLETE(L"REQ_Clients", false));
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 1u);
  ASSERT_TRUE(m_pclContexte->bSetQueryParameterValue(L"REQ_Clients", L"pVille", &clValeur));
  ResultatSuivant();
  ASSERT_TRUE(m_pclContexte->bInitTable_OBSOLETE(L"REQ_Clients", false));
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 2u);
}

TEST_F(RequetesContexte, ATableControlsQueryWithParametersNeverGivenIs71701) {
  m_clSQL.m_clSauve.m_tabParametres = {L"pVille"};
  EXPECT_FALSE(m_pclContexte->bInitTable_OBSOLETE(L"REQ_Clients", false));
  EXPECT_EQ(nLevee(), 71701u);
  EXPECT_TRUE(m_clRequetes.m_tabAppelsRequetes.empty());
}

TEST_F(RequetesContexte, ParametersGoToTheTableManagersSetAndAnUnknownOneIs71703) {
  const CAny clValeur = test::AnyEntier32(5);
  ASSERT_TRUE(m_pclContexte->bSetQueryParameterValue(L"REQ_Clients", L"pVille", &clValeur));
  EXPECT_TRUE(m_pclContexte->bIsQueryParameter(L"req_clients", L"PVILLE"));
  EXPECT_FALSE(m_pclContexte->bIsQueryParameter(L"REQ_Clients", L"pPays"));
  CAny cl;
  ASSERT_TRUE(m_pclContexte->bGetQueryParameterValue(L"REQ_Clients", L"pVille", &cl));
  EXPECT_EQ(test::Lit<i32>(cl), 5);
  EXPECT_FALSE(m_pclContexte->bGetQueryParameterValue(L"REQ_Clients", L"pPays", &cl));
  EXPECT_EQ(nLevee(), 71703u);
  EXPECT_TRUE(cl.bEstNull());
  // A table of the analysis takes no parameter.
  EXPECT_FALSE(m_pclContexte->bSetQueryParameterValue(L"Client", L"p", &clValeur));
  EXPECT_EQ(nLevee(), 71712u);
}

// Asked while another thread may fill a view, the count question looks at
// open accesses only: an unknown name or a table not open answers false
// and leaves no access behind.
TEST_F(RequetesContexte, TheCountWhileFillingMakesNoAccessForANameNotOpen) {
  long long n = -1;
  bool bEnCours = true;
  EXPECT_FALSE(m_pclContexte->bNbEnrWhileFilling(&n, &bEnCours, L"Inconnue"));
  EXPECT_FALSE(m_pclContexte->bNbEnrWhileFilling(&n, &bEnCours, L"Client"));
  EXPECT_FALSE(m_pclContexte->bNbEnrWhileFilling(&n, &bEnCours, L""));
  EXPECT_EQ(pclTM()->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  EXPECT_EQ(pclTM()->pclGetUserDataAccessIfOpened(L"Inconnue"), nullptr);
  ResultatSuivant();
  ASSERT_TRUE(m_pclContexte->bHExecuteRequete(L"REQ_Clients", nullptr, 0, true, 0, nullptr));
  EXPECT_TRUE(m_pclContexte->bNbEnrWhileFilling(&n, &bEnCours, L"REQ_Clients"));
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(bEnCours);
}

// The two other questions asked while a view may fill: an access that is
// not open answers false and none is made; an open one answers as it
// knows (a plain access can give no count while filling and needs no
// browse to count).
TEST_F(RequetesContexte, TheOtherCountQuestionsLookAtOpenAccessesOnly) {
  bool b = true;
  EXPECT_FALSE(m_pclContexte->bCanGiveNbEnrWhileFilling(&b, L"Inconnue"));
  EXPECT_FALSE(m_pclContexte->bCanGiveNbEnrWhileFilling(&b, L"Client"));
  EXPECT_FALSE(m_pclContexte->bNbEnrNeedParse(&b, L"Inconnue", nullptr));
  EXPECT_FALSE(m_pclContexte->bNbEnrNeedParse(&b, L"Client", L"Nom"));
  EXPECT_FALSE(m_pclContexte->bNbEnrNeedParse(&b, L"", nullptr));
  EXPECT_EQ(pclTM()->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  EXPECT_EQ(pclTM()->pclGetUserDataAccessIfOpened(L"Inconnue"), nullptr);
  ResultatSuivant();
  ASSERT_TRUE(m_pclContexte->bHExecuteRequete(L"REQ_Clients", nullptr, 0, true, 0, nullptr));
  b = true;
  EXPECT_TRUE(m_pclContexte->bCanGiveNbEnrWhileFilling(&b, L"REQ_Clients"));
  EXPECT_FALSE(b);
  b = true;
  EXPECT_TRUE(m_pclContexte->bNbEnrNeedParse(&b, L"", L"Nom"));
  EXPECT_FALSE(b);
}

// The run of a project's query whose result has no telemetry object asks
// the machine for the query's all the same, under the query's short name,
// and gives it back at once.
TEST_F(RequetesContexte, AQueryWithoutTelemetryAsksTheMachineForOneAndGivesItBack) {
  test::CFakeTelemetrie clTelemetrie;
  m_clVM.m_piTelemetrie = &clTelemetrie;
  m_tabProjet = {L"/requetes/REQ_Clients.vjr"};
  ResultatSuivant();
  ASSERT_TRUE(m_pclContexte->bHExecuteRequete(L"requetes/REQ_Clients.vjr", nullptr, 0, true, 0, nullptr));
  EXPECT_EQ(m_clVM.m_tabTelemetries, (std::vector<std::wstring>{L"REQ_Clients"}));
  EXPECT_EQ(clTelemetrie.m_nReleases, 1);
  m_clVM.m_piTelemetrie = nullptr;
}

// The statements of a text for a query editor come from the SQL library
// through the table manager: a wide text with option 64, an 8-bit one
// converted with option 0; the library's refusal gives null and the error.
TEST_F(RequetesContexte, TheQueryEditorsAnalysisHandsTheTextToTheLibraryWithItsKind) {
  struct CTableauEssai final : public ITTableau<ICommandeSql*> {
    int vnGetVersionITTableau() override { return 1; }
    void vRelease() override { ++nReleases; }
    int vnGetNbElement() override { return 0; }
    ICommandeSql* vGetElement(int) override { return nullptr; }
    int nReleases = 0;
  } clTableau;
  // The texts cross to the library as shared strings.
  const test::STStrMemAllocInstalle clAllocateur;
  m_clRequetes.m_piEdition = &clTableau;
  // The texts as the machine's shared strings hold them (their characters).
  static const wchar_t kLarge[] = L"SELECT * FROM Client";
  static const char kAnsi[] = "SELECT Nom FROM Client";
  STManipAUB st;
  st.pValeur = kLarge;
  st.nType = STManipAUB::kUnicode;
  EXPECT_EQ(m_pclContexte->piGetAnalyseQueryEdition(st), &clTableau);
  st.pValeur = kAnsi;
  st.nType = STManipAUB::kAnsi;
  EXPECT_EQ(m_pclContexte->piGetAnalyseQueryEdition(st), &clTableau);
  ASSERT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 2u);
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[0].sOperation, "piStartAnalyseEdition");
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[0].sTexte, L"SELECT * FROM Client");
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[0].nMode, 64);
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[1].sTexte, L"SELECT Nom FROM Client");
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[1].nMode, 0);
  // A kind that is no text: an empty text.
  st.nType = STManipAUB::kBinaire;
  EXPECT_EQ(m_pclContexte->piGetAnalyseQueryEdition(st), &clTableau);
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[2].sTexte, L"");
  m_clRequetes.m_nErreur = 71701;
  EXPECT_EQ(m_pclContexte->piGetAnalyseQueryEdition(st), nullptr);
  EXPECT_EQ(nLevee(), 71701u);
  EXPECT_EQ(clTableau.nReleases, 0);
}

// A report's query from the caller's buffer runs with its options as
// given and stays open without becoming the current access; a run while
// debugging adds 0x4000000.
TEST_F(RequetesContexte, AReportsQueryStaysOpenWithoutBecomingCurrent) {
  ResultatSuivant();
  ASSERT_TRUE(m_pclContexte->bHExecuteRequete(L"REQ_Clients", nullptr, 0, true, 0, nullptr));
  CDataAccess* pclCourante = m_pclResultat;
  ResultatSuivant(L"REQ_Etat");
  CSimpleBuffer clTampon;
  const unsigned char ab[] = {7, 7};
  clTampon.CopyBuffer(ab, sizeof ab);
  ASSERT_TRUE(m_pclContexte->bHInitRequeteEtatLocalisation(nullptr, L"REQ_Etat", &clTampon, nullptr, 0x8, true, 0,
                                                           nullptr))
      << m_pclContexte->pclGetContextError()->pszGetUserMessage();
  EXPECT_EQ(m_tabDemandes.size(), 1u);  // the buffer is the query: no element request
  ASSERT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 2u);
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[1].nMode, 0x8);
  EXPECT_EQ(pclTM()->pclGetUserDataAccessIfOpened(L"REQ_Etat"), m_pclResultat);
  EXPECT_EQ(pclTM()->pclGetLastUsedDataAccess(), pclCourante);
  // 0x4 without a connection.
  EXPECT_FALSE(m_pclContexte->bHInitRequeteEtat_OBSOLETE(L"REQ_Etat", &clTampon, nullptr, 0x4, true, 0, nullptr));
  EXPECT_EQ(nLevee(), 72313u);
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_3);  // not a non-fatal function
  m_pclContexte->SetDebug(true);
  ResultatSuivant();
  ASSERT_TRUE(m_pclContexte->bHExecuteRequete(L"REQ_Clients", nullptr, 0, true, 0, nullptr));
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes.back().nMode, 0x800000 | 0x4000000);
}

// Only a query on a connection to an external database can be prepared:
// the table manager refuses the local one before the SQL library runs.
TEST_F(RequetesContexte, PreparingALocalQueryIsRefused) {
  EXPECT_FALSE(m_pclContexte->bHPrepareRequeteVJR(L"REQ_Clients", nullptr, 0x20));
  EXPECT_EQ(nLevee(), 71702u);
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_2);
  EXPECT_EQ(m_tabDemandes.size(), 1u);
  EXPECT_TRUE(m_clRequetes.m_tabAppelsRequetes.empty());
}

// ---- Records declared on a stored query of the project.

class RecordsRequete : public RequetesContexte {
 protected:
  void SetUp() override {
    RequetesContexte::SetUp();
    m_clVM.m_tabTypes[L"REQ_Clients"] = 5;
    m_clVM.m_piContexteRendu = m_pclContexte;
  }
  void TearDown() override {
    for (CKLRecord* pcl : m_tabRecords) pcl->dwRelease();
    m_clVM.m_piContexteRendu = nullptr;
    RequetesContexte::TearDown();
  }
  CKLRecord* pclDeclare(const wchar_t* pszNom) {
    m_tabRecords.push_back(CKLRecord::s_xpclNouveau(m_pclContexte, pszNom));
    return m_tabRecords.back();
  }
  // The next run of the SQL library answers the columns of Client.
  void ColonnesSuivantes() {
    ResultatSuivant();
    m_pclResultat->SetTableDesc(pclTM()->xpclGetTableDesc(L"Client", nullptr));
  }
  // A current record of the access's description, its default values.
  static void DonneEnregistrement(CDataAccess* pclAcces) {
    CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
    auto* pclRecord = new CRecordQB(pclDesc->nGetDiskRecordSize(), static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic()),
                                    static_cast<u32>(pclDesc->nGetNumKeys()));
    pclRecord->dwAddRef();
    pclDesc->xInitDefaultRecord(pclRecord);
    pclAcces->SetCurrentRecord(pclRecord);
    pclRecord->dwRelease();
  }
  std::vector<CKLRecord*> m_tabRecords;
};

// A stored query that is no file cannot be described at declaration: the
// record waits for its first use, then the query's compiled form, fetched
// from the project, is made into an access by the SQL library and its
// columns become the record's; the access is given back at once.
TEST_F(RecordsRequete, AStoredQueryIsDescribedOnTheRecordsFirstCheck) {
  EXPECT_TRUE(pclTM()->bIsVJR(L"REQ_Clients"));
  EXPECT_FALSE(pclTM()->bIsVJR(L"Client"));
  EXPECT_FALSE(pclTM()->bIsVJR(L""));
  CKLRecord* pcl = pclDeclare(L"REQ_Clients");
  EXPECT_EQ(pcl->byGetFlags(), CKLRecord::kFLAG_FIXE | CKLRecord::kFLAG_REQUETE);
  EXPECT_TRUE(pcl->bRequeteEnAttente());
  EXPECT_EQ(pcl->pclGetTableDesc(), nullptr);
  EXPECT_EQ(std::wstring(pcl->pszGetName()), L"REQ_Clients");
  EXPECT_TRUE(m_clRequetes.m_tabAppelsRequetes.empty());
  ColonnesSuivantes();
  _CXErrorModule7 clErreur;
  ASSERT_TRUE(pcl->bCheckValid(&m_clVM, &clErreur)) << clErreur.pszGetDebugMessage();
  EXPECT_FALSE(pcl->bRequeteEnAttente());
  ASSERT_NE(pcl->pclGetTableDesc(), nullptr);
  EXPECT_EQ(pcl->pclGetTableDesc()->nGetNumItems(), 3);
  EXPECT_EQ(std::wstring(pcl->pszGetName()), L"Client");
  ASSERT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 1u);
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes[0].sNom, L"REQ_Clients");
  EXPECT_TRUE(m_clRequetes.m_tabAppelsRequetes[0].bCompile);
  EXPECT_EQ(pclTM()->pclGetUserDataAccessIfOpened(L"REQ_Clients"), nullptr);
  // Described once.
  EXPECT_TRUE(pcl->bCheckValid(&m_clVM, &clErreur));
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 1u);
}

// The SQL library's refusal is the check's error and the record stays
// pending; a name that is neither a file nor a stored query is the
// declaration's error; without a machine the record uses the one it was
// declared under, and its content describes it too.
TEST_F(RecordsRequete, AQueryThatCannotBeDescribedLeavesTheRecordPending) {
  CKLRecord* pcl = pclDeclare(L"REQ_Clients");
  m_clRequetes.m_piAcces = nullptr;
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(pcl->bCheckValid(&m_clVM, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 70018u);
  EXPECT_TRUE(pcl->bRequeteEnAttente());
  bool bPossede = true;
  EXPECT_EQ(pcl->vePossedeSousElement(bPossede), IObjetCollection::kVE_ECHEC);
  EXPECT_FALSE(bPossede);
  EXPECT_EQ(test::nErreurDe([&] { CKLRecord::s_xpclNouveau(m_pclContexte, L"Inconnue")->dwRelease(); }), 70117u);
  ColonnesSuivantes();
  CAny clTexte;
  pcl->xGetContent(nullptr, L"\t", L"\t", 0, &clTexte);
  EXPECT_FALSE(pcl->bRequeteEnAttente());
  EXPECT_EQ(pcl->pclGetTableDesc()->nGetNumItems(), 3);
}

// Copied from an access that is a run of the same query (its name, case
// aside), a pending record takes its columns without describing the query;
// from a file it describes the query first and copies the items by name.
TEST_F(RecordsRequete, ARunOfTheSameQueryGivesAPendingRecordItsColumns) {
  CKLRecord* pcl = pclDeclare(L"REQ_Clients");
  ColonnesSuivantes();
  CCtxRTResultat* pclRun = m_pclResultat;
  m_pclResultat = nullptr;
  m_clRequetes.m_piAcces = nullptr;
  pclRun->__xSetName(L"req_clients");
  DonneEnregistrement(pclRun);
  pcl->xCopyFromTable(m_pclContexte, pclRun);
  EXPECT_FALSE(pcl->bRequeteEnAttente());
  EXPECT_EQ(pcl->pclGetTableDesc(), pclRun->pclGetTableDesc());
  EXPECT_TRUE(m_clRequetes.m_tabAppelsRequetes.empty());
  pclRun->dwRelease();
  CKLRecord* pclAutre = pclDeclare(L"REQ_Clients");
  CDataAccess* pclClient = m_pclContexte->xpclGetUserDataAccess(L"Client");
  DonneEnregistrement(pclClient);
  // The library refuses: so does the copy, the record still pending.
  EXPECT_NE(test::nErreurDe([&] { pclAutre->xCopyFromTable(m_pclContexte, pclClient); }), 0u);
  EXPECT_TRUE(pclAutre->bRequeteEnAttente());
  ColonnesSuivantes();
  pclAutre->xCopyFromTable(m_pclContexte, pclClient);
  EXPECT_FALSE(pclAutre->bRequeteEnAttente());
  EXPECT_EQ(m_clRequetes.m_tabAppelsRequetes.size(), 2u);
}

}  // namespace vj

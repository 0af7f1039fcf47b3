// The context's queries: where each runs, the user queries and their
// marks, the section left around the SQL library, and the preload.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "db/access/CDataAccess.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/query/CQueryParametersValue.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeInformationParseur.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"

namespace vj {

namespace {

// A query result whose reads the test counts: out of its records after
// nEnregistrements reads (-1: never); it says when it is destroyed.
class CTMRResultat final : public CDataAccess {
 public:
  CTMRResultat(const wchar_t* pszNom, CContext* pclContexte, int nEnregistrements, std::atomic<bool>* pbDetruit)
      : CDataAccess(pszNom, nullptr, pclContexte), m_nEnregistrements(nEnregistrements), m_pbDetruit(pbDetruit) {
    // The result starts inside its records: only a read can take it out of them.
    SetHEnDehors(false);
  }
  ~CTMRResultat() override {
    // The flag belongs to the test and must outlive the result. It is atomic because a preload's
    // result may be destroyed by another thread than the one that reads the flag.
    if (m_pbDetruit != nullptr) *m_pbDetruit = true;
  }
  // Makes the table manager see a query: an access of this class open under a name refuses a new
  // query of that name, where a plain access is handed back.
  bool vbQuery() const override { return true; }
  void xHLitxxx(const wchar_t*, int, i64, u64) override {
    // The count is taken once into n, so that the comparison uses the value of this very read.
    // With 5 records, reads 1 to 4 stay inside and the fifth goes out. With 0 or 1 the first read
    // goes out, and with -1 no read does.
    const int n = ++m_nLectures;
    if (m_nEnregistrements >= 0 && n >= m_nEnregistrements) SetHEnDehors(true);
  }
  // Atomic because the preload reads from its own thread.
  std::atomic<int> m_nLectures{0};

 private:
  int m_nEnregistrements;
  std::atomic<bool>* m_pbDetruit;
};

class RequetesTM : public test::CTestAllocateurCompte {
 protected:
  // Registers a connection of that provider under the name.
  void Connexion(const wchar_t* pszNom, int eProvider) {
    auto* pcl = new CNAQBConnectionDescription(pszNom, eProvider);
    // The test holds the description during the call and gives its reference back afterwards, so
    // that only the table manager's hold remains.
    pcl->dwAddRef();
    m_pclTM->xKeepConnection(pcl, 1, 1);
    pcl->dwRelease();
  }
  CContext m_clContexte{1};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
  // Takes the place of the SQL library: it notes each call in m_tabAppelsRequetes, hands over
  // m_piAcces, and fails with m_nErreur when that is not 0.
  test::CFakeRequeteManager m_clSQL;
};

}  // namespace

TEST_F(RequetesTM, PrepareOnlyOffANativeConnectionFailsBeforeAnythingRuns) {
  Connexion(L"Locale", 1);
  Connexion(L"XBase", 6);
  Connexion(L"Serveur", 12);
  const CAny tabValeurs[1] = {test::AnyEntier32(1)};
  // The last case names no connection. Its cast is needed: a bare nullptr has a type of its own,
  // and the list could not be deduced as one of const wchar_t*.
  for (const wchar_t* pszConnexion : {L"Locale", L"XBase", L"Serveur", static_cast<const wchar_t*>(nullptr)}) {
    const std::wstring sCnx = pszConnexion != nullptr ? pszConnexion : L"(none)";
    // Both forms, the SQL text and the compiled query below, must be refused with the same 71702.
    EXPECT_EQ(test::nErreurDe([&] {
                m_pclTM->xpclInitUserQuery(L"Req", pszConnexion, CTableManager::kREQ_PREPARATION, L"SELECT 1",
                                           nullptr);
              }),
              71702u)
        << sCnx;
    CSimpleBuffer clCompile;
    EXPECT_EQ(test::nErreurDe([&] {
                m_pclTM->xpclInitUserQuery(L"Req", pszConnexion, CTableManager::kREQ_PREPARATION, &clCompile, 1, 1,
                                           tabValeurs, nullptr, nullptr);
              }),
              71702u)
        << sCnx;
  }
  // Eight refusals, two for each of the four cases, and not one call to the SQL library: the check
  // comes before the query is run.
  EXPECT_TRUE(m_clSQL.m_tabAppelsRequetes.empty());
}

TEST_F(RequetesTM, WithoutReexecutionAnAccessOpenUnderTheNameComesBackWithOneMoreReference) {
  auto* pclOuvert = new CDataAccess(L"Req", nullptr, &m_clContexte);
  m_pclTM->__xAddOpenedDataAccess(pclOuvert);
  // The test's own reference, still held after the one returned by the call is given back.
  pclOuvert->dwAddRef();
  const u32 nAvant = pclOuvert->dwGetUseCount();
  CSimpleBuffer clCompile;
  // Mode 0 does not ask to run the query again. The name is found whatever its case, and the
  // compiled buffer can stay empty since the access already open is returned.
  CDataAccess* pcl = m_pclTM->xpclInitUserQuery(L"req", nullptr, 0, &clCompile, 0, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(pcl, pclOuvert);
  EXPECT_EQ(pclOuvert->dwGetUseCount(), nAvant + 1);
  EXPECT_TRUE(m_clSQL.m_tabAppelsRequetes.empty());
  // Gives back the reference that the call added for its caller.
  pcl->dwRelease();
  // An opened query of the name refuses instead.
  auto* pclRequete = new CTMRResultat(L"Autre", &m_clContexte, 1, nullptr);
  m_pclTM->__xAddOpenedDataAccess(pclRequete);
  EXPECT_EQ(test::nErreurDe([&] {
              m_pclTM->xpclInitUserQuery(L"Autre", nullptr, 0, &clCompile, 0, 0, nullptr, nullptr, nullptr);
            }),
            70112u);
  pclOuvert->dwRelease();
}

TEST_F(RequetesTM, ALocalTextQueryRunsInTheSQLLibraryOutsideTheSectionAndIsRegistered) {
  auto* pclResultat = new CTMRResultat(L"Req", &m_clContexte, 1, nullptr);
  pclResultat->dwAddRef();  // what the SQL library hands over
  m_clSQL.m_piAcces = pclResultat;
  // Notes the depth of the critical section at the moment the library is called, the only time
  // when the test can see that it was left.
  m_clSQL.m_fnProfondeur = [](ITableManager* pi) { return static_cast<CTableManager*>(pi)->nGetCriticalDepth(); };
  // Entered twice, so that leaving it once would not be enough: the depth must be 2 before the
  // call, 0 inside it and 2 again after it.
  m_pclTM->__IncreaseCritical();
  m_pclTM->__IncreaseCritical();
  CDataAccess* pcl = m_pclTM->xpclInitUserQuery(L"Req", nullptr, 0, L"SELECT * FROM Client", nullptr);
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 2);
  m_pclTM->__DecreaseCritical();
  m_pclTM->__DecreaseCritical();
  EXPECT_EQ(pcl, pclResultat);
  ASSERT_EQ(m_clSQL.m_tabAppelsRequetes.size(), 1u);
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[0].sTexte, L"SELECT * FROM Client");
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[0].piTables, static_cast<ITableManager*>(m_pclTM));
  ASSERT_EQ(m_clSQL.m_tabProfondeurs.size(), 1u);
  EXPECT_EQ(m_clSQL.m_tabProfondeurs[0], 0);
  // The query is registered under its name, and both look-ups find it in another case.
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"REQ"), pclResultat);
  EXPECT_TRUE(m_pclTM->vSQL_bExistingQueryOrSnapShot(L"req"));
  pcl->dwRelease();
  // A failure of the SQL library is raised as it came, the depth restored.
  m_clSQL.m_nErreur = 71036;
  m_pclTM->__IncreaseCritical();
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xpclInitNewQuery(L"R2", L"", 0, L"SELECT 2", nullptr); }), 71036u);
  // The section is also entered again when the library fails: without that, the decrease below
  // would not match.
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 1);
  m_pclTM->__DecreaseCritical();
}

TEST_F(RequetesTM, AnEmptyTextNeedsAQueryRunBeforeAndANativeConnectionToRunAgainOn) {
  CQueryParametersValue* pclParametres = m_pclTM->xpclGetQueryParameterValue(L"Req", true);
  EXPECT_EQ(test::nErreurDe([&] {
              // The cast picks the form that takes a connection description: a bare nullptr would
              // fit the form that takes a connection name as well.
              m_pclTM->xpclInitNewQuery(L"Req", static_cast<CNAQBConnectionDescription*>(nullptr), 0, L"",
                                        pclParametres);
            }),
            71711u);
  // Run locally before: executed, but no native connection to run it again.
  pclParametres->SetQueryExecuted(true);
  EXPECT_EQ(test::nErreurDe([&] {
              m_pclTM->xpclInitNewQuery(L"Req", static_cast<CNAQBConnectionDescription*>(nullptr), 0, L"",
                                        pclParametres);
            }),
            71711u);
  EXPECT_TRUE(m_clSQL.m_tabAppelsRequetes.empty());
}

TEST_F(RequetesTM, AParameterLeftWithoutValueFailsATextQuery) {
  CQueryParametersValue* pclParametres = m_pclTM->xpclGetQueryParameterValue(L"Req", true);
  // Declares the parameter without giving it a value, which is what the text query below must
  // refuse.
  pclParametres->xeParameterType(L"pVille", true, CQueryParametersValue::kTYPE_ENTREE);
  const test::STErreurDe st = test::stErreurDe([&] {
    m_pclTM->xpclInitNewQuery(L"Req", L"", 0, L"SELECT * FROM Client WHERE Ville = {pVille}", pclParametres);
  });
  // The check fails with a code of its own, 71703, before the text is run.
  EXPECT_EQ(st.nCode, 71703u);
  // Sent as written to a native database, nothing is checked.
  EXPECT_EQ(m_pclTM->xpclInitNewQuery(L"Req", L"", CTableManager::kREQ_TEXTE_NATIF, L"SELECT 1", pclParametres),
            nullptr);
}

TEST_F(RequetesTM, RunningAQueryAgainClosesTheOneOpenUnderItsName) {
  std::atomic<bool> bAncienDetruit{false};
  auto* pclAncien = new CTMRResultat(L"Req", &m_clContexte, 1, &bAncienDetruit);
  // The test keeps no reference to the old query, so closing it destroys it and sets the flag.
  m_pclTM->__xAddOpenedDataAccess(pclAncien);
  auto* pclNouveau = new CTMRResultat(L"Req", &m_clContexte, 1, nullptr);
  // The reference that the library hands over with its result; the caller gives it back at the end
  // of the test.
  pclNouveau->dwAddRef();
  m_clSQL.m_piAcces = pclNouveau;
  CDataAccess* pcl = m_pclTM->xpclInitUserQuery(L"Req", nullptr, 0, L"SELECT 1", nullptr);
  // The old query must be gone by the time the call returns, and the name must then lead to the
  // new one: two queries never stay open under one name.
  EXPECT_TRUE(bAncienDetruit);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Req"), pclNouveau);
  pcl->dwRelease();
}

TEST_F(RequetesTM, AnotherAccessOnAnOpenQueryRunsItsSQLCodeAgain) {
  CTMRResultat clSource(L"Req", &m_clContexte, 1, nullptr);
  // The code kept by the source is all that the new access is made from: the same text is sent to
  // the library again.
  clSource.vxSetSQLCode(L"SELECT Nom FROM Client");
  auto* pclCopie = new CTMRResultat(L"Req", &m_clContexte, 1, nullptr);
  pclCopie->dwAddRef();
  m_clSQL.m_piAcces = pclCopie;
  CDataAccess* pcl = m_pclTM->__xpclGetNewQuery(&clSource, 1, 0);
  EXPECT_EQ(pcl, pclCopie);
  ASSERT_EQ(m_clSQL.m_tabAppelsRequetes.size(), 1u);
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[0].sNom, L"Req");
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[0].sTexte, L"SELECT Nom FROM Client");
  // The mode tells the library that this is one more access on a query, and no parameters go with
  // it.
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[0].nMode, CTableManager::kREQ_NOUVEL_ACCES);
  EXPECT_FALSE(m_clSQL.m_tabAppelsRequetes[0].bParametres);
  // Unlike a user query, the new access is not registered: a look-up by name must not find it in
  // place of the source.
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Req"), nullptr);
  pcl->dwRelease();
}

TEST_F(RequetesTM, TheSQLLibrarysQueryGivesItsFailureInTheErrorObject) {
  m_clSQL.m_nErreur = 71036;
  _CXErrorModule7 clErreur;
  // This road returns null and fills the error object where xpclInitNewQuery raises the error.
  EXPECT_EQ(m_pclTM->vpiGetQuery(L"R", nullptr, 0, L"SELECT 1", &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 71036u);
  // A text query that gives no access is a statement without result set.
  m_clSQL.m_nErreur = 0;
  // Null alone is therefore no failure: a caller must look at the error object to tell an UPDATE
  // that ran from a query that failed.
  EXPECT_EQ(m_pclTM->vpiGetQuery(L"R", nullptr, 0, L"UPDATE Client SET Nom = 'A'", &clErreur), nullptr);
}

TEST_F(RequetesTM, PreloadedSQLTextRunsUnderTheNameSQLAndReadsToTheEnd) {
  std::atomic<bool> bDetruit{false};
  // Out of its records at the fifth read, so the thread can end by itself or be stopped before.
  auto* pclResultat = new CTMRResultat(L"SQL", &m_clContexte, 5, &bDetruit);
  pclResultat->dwAddRef();
  m_clSQL.m_piAcces = pclResultat;
  m_pclTM->xPreloadSQLQuery(L"SELECT * FROM Client");
  ASSERT_EQ(m_clSQL.m_tabAppelsRequetes.size(), 1u);
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[0].sNom, L"SQL");
  // The mode marks the run as a preload, and the name SQL is given by the table manager, not by
  // the caller.
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[0].nMode, CTableManager::kREQ_PRECHARGEMENT);
  // The stop waits for the thread: by then every record was read, or the
  // stop came first; either way the preload's access is given back.
  m_pclTM->__TerminateQueryBrowseThread(true);
  EXPECT_TRUE(bDetruit);
  EXPECT_FALSE(m_pclTM->bPreloadRunning());
}

TEST_F(RequetesTM, APreloadThatReadsItsLastRecordFreesItself) {
  std::atomic<bool> bDetruit{false};
  // A single read takes this result out of its records, so the thread ends without being told to
  // stop.
  auto* pcl = new CTMRResultat(L"SQL", &m_clContexte, 1, &bDetruit);
  pcl->dwAddRef();
  m_clSQL.m_piAcces = pcl;
  m_pclTM->xPreloadSQLQuery(L"SELECT * FROM Client");
  // Waits for the thread's own end, not for a time.
  while (m_pclTM->bPreloadRunning()) std::this_thread::yield();
  // The access must be given back before the preload says that it no longer runs; otherwise this
  // read could come too early.
  EXPECT_TRUE(bDetruit);
  m_pclTM->__TerminateQueryBrowseThread(true);  // finds nothing to stop
  EXPECT_FALSE(m_pclTM->bPreloadRunning());
}

TEST_F(RequetesTM, ASecondPreloadStopsTheFirst) {
  std::atomic<bool> bPremierDetruit{false};
  // With -1 the first preload cannot end by itself: only the start of the second can stop it.
  auto* pclPremier = new CTMRResultat(L"SQL", &m_clContexte, -1, &bPremierDetruit);  // never ends
  pclPremier->dwAddRef();
  m_clSQL.m_piAcces = pclPremier;
  m_pclTM->xPreloadSQLQuery(L"SELECT * FROM Client");
  EXPECT_TRUE(m_pclTM->bPreloadRunning());
  std::atomic<bool> bSecondDetruit{false};
  auto* pclSecond = new CTMRResultat(L"SQL", &m_clContexte, -1, &bSecondDetruit);
  pclSecond->dwAddRef();
  m_clSQL.m_piAcces = pclSecond;
  m_pclTM->xPreloadSQLQuery(L"SELECT * FROM Fournisseur");
  // Read at once, without waiting: xPreloadSQLQuery must have waited for the first thread before
  // it returned.
  EXPECT_TRUE(bPremierDetruit);
  EXPECT_FALSE(bSecondDetruit);
  EXPECT_TRUE(m_pclTM->bPreloadRunning());
  // Closing the analysis stops it too, waiting for its thread.
  m_pclTM->CloseCurrentAnalysis();
  EXPECT_TRUE(bSecondDetruit);
  EXPECT_FALSE(m_pclTM->bPreloadRunning());
}

TEST_F(RequetesTM, APreloadStartedAndStoppedInALoopLeavesNothingBehind) {
  for (int i = 0; i < 200; ++i) {
    // One flag for each turn. The result's destructor writes into it, so the preload must be over
    // before the turn ends.
    std::atomic<bool> bDetruit{false};
    // Short results end on their own, often before the stop comes.
    auto* pcl = new CTMRResultat(L"SQL", &m_clContexte, i % 3 == 0 ? -1 : i % 4, &bDetruit);
    pcl->dwAddRef();
    m_clSQL.m_piAcces = pcl;
    m_pclTM->xPreloadSQLQuery(L"SELECT * FROM Client");
    // Even turns pass true and wait; odd turns pass false and may return while the thread still
    // runs.
    m_pclTM->__TerminateQueryBrowseThread(i % 2 == 0);
    // Always waits, so the flag can be read whichever call came first. On even turns it finds the
    // preload already stopped and must accept that.
    m_pclTM->__TerminateQueryBrowseThread(true);
    ASSERT_TRUE(bDetruit) << i;
  }
  EXPECT_FALSE(m_pclTM->bPreloadRunning());
}

}  // namespace vj

#include "db/context/tests/ContexteQBTest.h"

namespace vj {

namespace {

// Three views on one table, one for each case: VueLocale without a connection, VueNative on
// connection 8 and VueMat with flags at 1.
constexpr const char* kTMR_ANALYSE_VUES =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "connexion 8 nom=Oracle dll=15 base=ORA utilisateur=O motdepasse=Pw\n"
    "vue VueLocale id=60 flags=0 sql=SELECT_NOM membres=Client\n"
    "vue VueNative id=61 flags=0 sql=SELECT_VILLE membres=Client connexion=8\n"
    "vue VueMat id=62 flags=1 sql=SELECT_TOUT membres=Client\n";

// Runs the queries on a context whose analysis has views; the contexts belong to the base class.
class VuesRequetesTM : public test::ContextesQB {
 protected:
  void SetUp() override {
    // A fatal failure inside a helper does not stop its caller: this macro makes SetUp return
    // instead of going on without an analysis.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMR_ANALYSE_VUES));
    m_pclTM = pclNouveauContexte()->pclGetTableManager();
  }
  // The contexts go while the test's string allocator is in place.
  void TearDown() override { m_tabContextes.clear(); }
  // Members of this class are destroyed before those of its base, which hold the contexts. That is
  // why TearDown empties them first: their strings would otherwise be freed after the allocator is
  // gone.
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  CTableManager* m_pclTM = nullptr;
  test::CFakeRequeteManager m_clSQL;
};

}  // namespace

TEST_F(VuesRequetesTM, AViewRunsItsCodeLocallyOrSelectsEverythingOnItsNativeConnection) {
  // The scripted library has no access to hand over, so null is expected even though the view ran;
  // the call noted below shows that it did.
  EXPECT_EQ(m_pclTM->xpclInitUserQueryView(L"VueLocale", nullptr, 0, nullptr), nullptr);
  ASSERT_EQ(m_clSQL.m_tabAppelsRequetes.size(), 1u);
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[0].sOperation, "piGetDataAccess");
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[0].sTexte, L"SELECT_NOM");
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[0].sNom, L"VueLocale");
  // The native run goes to the connection's driver, which this test has
  // not installed (72333); the text it was given shows. The parser
  // information the library gave is given back all the same.
  test::CFakeInformationParseur clInformation;
  m_clSQL.m_piInformation = &clInformation;
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xpclInitUserQueryView(L"VueNative", nullptr, 0, nullptr); }), 72333u);
  // Given back exactly once although the run fails afterwards: the count of references is back to
  // 0.
  EXPECT_EQ(clInformation.m_nRelaches, 1);
  EXPECT_EQ(clInformation.dwGetRefCount(), 0u);
  // clInformation is local to the test and the scripted library is a member that outlives it, so
  // the pointer is cleared.
  m_clSQL.m_piInformation = nullptr;
  ASSERT_EQ(m_clSQL.m_tabAppelsRequetes.size(), 2u);
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[1].sOperation, "piGetNewSQLParserInformation");
  // The view's own code, SELECT_VILLE, is not sent: on a native connection the view is read by its
  // name, as a table would be.
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes[1].sTexte, L"SELECT * FROM VueNative");
  // A materialised view, or no view at all, runs nothing.
  EXPECT_EQ(m_pclTM->xpclInitUserQueryView(L"VueMat", nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(m_pclTM->xpclInitUserQueryView(L"Aucune", nullptr, 0, nullptr), nullptr);
  // Still the two calls of before: neither of these names reached the library.
  EXPECT_EQ(m_clSQL.m_tabAppelsRequetes.size(), 2u);
  // A query may not take the name of a table of the analysis.
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xpclInitUserQuery(L"Client", nullptr, 0, L"SELECT 1", nullptr); }),
            70113u);
}

}  // namespace vj

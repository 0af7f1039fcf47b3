// The connections of a context: the throughput's known answers and its
// probes, the names of new descriptions, a property set to its own value,
// the refusals of bHConnecte, the lists' options, the diagnostic of a
// server, the opening without a transport and the reconnection refused
// while a transaction runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::STReponseScriptee;

// One server connection, Srv, on the base Ventes, and one file, Client. The tests rely on Srv
// being a name already taken and on its base being something other than "Autre".
constexpr const char* kCTXCNXT_ANALYSE =
    "analyse S generation=6\n"
    "connexion 7 nom=Srv type=16 base=Ventes\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n";

// A probe answering from a table of times, writing down the sizes asked.
struct STSondeTest {
  // Times in milliseconds, one per probe. At least one is needed, because the last one is repeated
  // when the probes outnumber the table: {0} answers 0 to all of them.
  std::vector<u32> tabTemps;
  std::vector<u32> tabTailles;
  u32 operator()(u32 n) {
    // The size is noted before the time is chosen, so the index is that of the current probe. The
    // tests read this list after the measure, which therefore has to work on the object itself and
    // not on a copy.
    tabTailles.push_back(n);
    const std::size_t i = tabTailles.size() - 1;
    return i < tabTemps.size() ? tabTemps[i] : tabTemps.back();
  }
};

class ConnexionsServeur : public test::ContextesQB {
 protected:
  ConnexionsServeur() {
    // Both switches are set in the constructor, hence before SetUp builds the folder and the
    // context.
    m_bAutoCreation = false;
    m_bServeurScripte = true;
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"s.vjd", kCTXCNXT_ANALYSE));
    // The number 5 is the context's identifier, found again in the descriptions it creates. The
    // folder has to be ready first, since the context is made on its analysis.
    m_pclContexte = pclNouveauContexte(L"s.vjd", 5);
  }
  CCanalServeurScripte* pclCanal() {
    // The cast gives null when the connection's client is not the scripted channel, so callers
    // check it before scripting replies.
    return dynamic_cast<CCanalServeurScripte*>(
        m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv")->pclGetClient());
  }
  // The registered connection of that name, or null.
  CNAQBConnection* pclConnexion(const wchar_t* pszNom) {
    // The enumeration runs to its end, so with two connections of one name the last is returned.
    // Callers compare the pointer to learn whether a connection was kept or replaced.
    CNAQBConnection* pclTrouvee = nullptr;
    unsigned int nCurseur = 0;
    while (CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->pclEnumConnection(&nCurseur))
      if (std::wstring(pcl->pclGetDescription()->pszGetName()) == pszNom) pclTrouvee = pcl;
    return pclTrouvee;
  }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  int nNiveau() { return m_pclContexte->pclGetContextError()->eGetErrorLevel(); }

  CContext* m_pclContexte = nullptr;
};

}  // namespace

// With t3 above t1 the result is n * 32000 / (t3 - t1): 1024 * 32000 / 2000 = 16384. Otherwise it
// is n * 48000 / t3: 1024 * 48000 / 2000 = 24576. A t3 of 0 gives the fixed 10737418240 instead of
// a division by zero.
TEST(DebitConnexion, KnownAnswersOfTheFormulaAndAFasterSecondProbe) {
  struct {
    u32 n, t1, t3;
    long long llAttendu;
  } const kCas[] = {
      {1024, 0, 0, 10737418240LL},       // every probe at 0 ms
      {1024, 2000, 4000, 16384},         // from the difference
      {1024, 2000, 2000, 24576},         // equal: from t3 alone
      {1024, 2000, 1000, 49152},         // t3 below t1: from t3 alone, no wrap
      {1024, 5, 0, 10737418240LL},       // t3 of 0 after a slower first
      {1048576, 10, 40, 1118481066LL},   // the largest probe
  };
  for (const auto& c : kCas) EXPECT_EQ(CContext::s_llDebit(c.n, c.t1, c.t3), c.llAttendu) << c.n << " " << c.t1;
}

TEST(DebitConnexion, TheProbesGrowWhileFastThenTripleTheLast) {
  // Each probe takes 0 ms, so the sizes climb through all four steps. The last step is 1048576,
  // not ten times 102400, and the closing probe is three times that.
  STSondeTest stRapide{{0}, {}};
  EXPECT_EQ(CContext::s_xllMesureDebit(stRapide, false), 10737418240LL);
  EXPECT_EQ(stRapide.tabTailles, (std::vector<u32>{1024, 10240, 102400, 1048576, 3145728}));
  // A slow first probe: its size and three times it.
  STSondeTest stLent{{2000, 4000}, {}};
  // The times 2000 and 4000 go into the formula with n = 1024: 1024 * 32000 / 2000 = 16384.
  EXPECT_EQ(CContext::s_xllMesureDebit(stLent, false), 16384);
  EXPECT_EQ(stLent.tabTailles, (std::vector<u32>{1024, 3072}));
  // 10,240 bytes at 150 ms: no larger probe.
  STSondeTest stMoyen{{10, 150, 300}, {}};
  // The 10 ms of the first probe play no part: the result uses 10240 bytes and 300 - 150 = 150 ms,
  // which gives 2184533.
  EXPECT_EQ(CContext::s_xllMesureDebit(stMoyen, false), 10240LL * 32000 / 150);
  EXPECT_EQ(stMoyen.tabTailles, (std::vector<u32>{1024, 10240, 30720}));
  // Quick: the time of an empty exchange.
  STSondeTest stVide{{7}, {}};
  // In this mode the returned value is a time, not a throughput, and no second probe follows.
  EXPECT_EQ(CContext::s_xllMesureDebit(stVide, true), 7);
  EXPECT_EQ(stVide.tabTailles, (std::vector<u32>{0}));
}

TEST_F(ConnexionsServeur, TheThroughputNeedsTheServersFunctionAndProbesFromOneKilobyte) {
  long long ll = -1;
  CCanalServeurScripte* pcl = pclCanal();
  ASSERT_NE(pcl, nullptr);
  // The server has not announced the function yet. The result is still set, from -1 to 0, and no
  // request leaves.
  EXPECT_FALSE(m_pclContexte->bHDebitConnexion(&ll, L"Srv", 0));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_EQ(ll, 0);
  EXPECT_TRUE(pcl->m_tabRequetes.empty());
  pcl->Annonce(93);
  // Five replies cover the longest run, four growing probes and the closing one; a slower run
  // leaves some unused.
  for (int i = 0; i < 5; ++i) {
    STReponseScriptee st;
    st.tabParties = {std::vector<u8>(4, 0)};
    pcl->AjouteReponse(st);
  }
  ASSERT_TRUE(m_pclContexte->bHDebitConnexion(&ll, L"Srv", 0)) << nErreurLevee();
  // The real clock is used here, so the exact figure and the number of probes depend on the
  // machine. Two requests is the least a measure makes: a first probe and its triple.
  EXPECT_GT(ll, 0);
  ASSERT_GE(pcl->m_tabRequetes.size(), 2u);
  EXPECT_EQ(pcl->m_tabRequetes[0].nCode, CQBClient::kREQUETE_PING_PONG);
  // A connection of another kind.
  EXPECT_FALSE(m_pclContexte->bHDebitConnexion(&ll, L"Inconnue", 0));
  EXPECT_EQ(nErreurLevee(), 72901u);
}

TEST_F(ConnexionsServeur, ANewDescriptionTakesTheFirstFreeName) {
  // N and N1 are both taken before N is asked for, so the search has to go past the first suffix
  // and give N2.
  ASSERT_TRUE(m_pclContexte->bHDecritConnexion(L"N", L"u", L"p", L"src", L"", L"VornixXML", 1, L"", 0));
  ASSERT_TRUE(m_pclContexte->bHDecritConnexion(L"N1", L"u", L"p", L"src", L"", L"VornixXML", 1, L"", 0));
  INAConnectionDescription* pi = m_pclContexte->piGetNewConnectionDesc(L"N");
  ASSERT_NE(pi, nullptr);
  // The test takes its own reference before using the description and releases it when done.
  pi->AddRef();
  auto* pcl = static_cast<CNAQBConnectionDescription*>(pi);
  EXPECT_STREQ(pcl->pszGetName(), L"N2");
  EXPECT_EQ(pcl->nGetContextID(), 5u);
  EXPECT_STREQ(pcl->pszGetConnectionProvider(), L"");
  pi->Release();
  // A name of the analysis is taken too; a free one is kept.
  pi = m_pclContexte->piGetNewConnectionDesc(L"Srv");
  pi->AddRef();
  EXPECT_STREQ(static_cast<CNAQBConnectionDescription*>(pi)->pszGetName(), L"Srv1");
  pi->Release();
  pi = m_pclContexte->piGetNewConnectionDesc(L"Libre");
  pi->AddRef();
  EXPECT_STREQ(static_cast<CNAQBConnectionDescription*>(pi)->pszGetName(), L"Libre");
  pi->Release();
  // Looking up an existing description creates nothing: an unknown name gives null and an error,
  // where the function for new ones would have returned a description.
  EXPECT_EQ(m_pclContexte->piGetExistingConnectionDesc(L"Inconnue"), nullptr);
  EXPECT_EQ(nErreurLevee(), 72901u);
}

TEST_F(ConnexionsServeur, APropertySetToItsValueKeepsTheConnectionOpenAnotherValueClosesIt) {
  // The connection has to be open first, otherwise keeping it open would prove nothing.
  ASSERT_TRUE(m_pclContexte->bHOuvreConnexion(L"Srv")) << nErreurLevee();
  CNAQBConnection* pclAvant = pclConnexion(L"Srv");
  ASSERT_NE(pclAvant, nullptr);
  ASSERT_TRUE(pclAvant->bEstOuverte());
  INAConnectionDescription* pi = m_pclContexte->piGetExistingConnectionDesc(L"Srv");
  ASSERT_NE(pi, nullptr);
  pi->AddRef();
  CAny clValeur;
  _CXErrorModule7 clErreur;
  // The value is read and then written back as it is, so the test does not depend on how the
  // property is stored.
  ASSERT_TRUE(m_pclContexte->bGetConnectionProperty(pi, CNAQBConnectionDescription::kPROP_SOURCE, &clValeur,
                                                    &clErreur));
  ASSERT_TRUE(m_pclContexte->bSetConnectionProperty(pi, CNAQBConnectionDescription::kPROP_SOURCE, &clValeur,
                                                    &clErreur));
  // The same pointer, not just an equal name: the connection object itself was kept.
  EXPECT_EQ(pclConnexion(L"Srv"), pclAvant);
  EXPECT_TRUE(pclAvant->bEstOuverte());
  // Another value: the connection is replaced, the next use opens it.
  CAny clAutre;
  QBMISC_SetValeurTexte110(&clAutre, L"Autre");
  ASSERT_TRUE(m_pclContexte->bSetConnectionProperty(pi, CNAQBConnectionDescription::kPROP_SOURCE, &clAutre,
                                                    &clErreur));
  // Looked up again by name, because the earlier pointer belongs to the connection that has just
  // been replaced.
  CNAQBConnection* pclApres = pclConnexion(L"Srv");
  ASSERT_NE(pclApres, nullptr);
  EXPECT_FALSE(pclApres->bEstOuverte());
  EXPECT_STREQ(pclApres->pclGetDescription()->pszGetConnectionDataBase(), L"Autre");
  // An unknown property: refused, nothing replaced.
  EXPECT_FALSE(m_pclContexte->bSetConnectionProperty(pi, 3, &clAutre, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 72302u);
  EXPECT_EQ(pclConnexion(L"Srv"), pclApres);
  pi->Release();
}

TEST_F(ConnexionsServeur, HConnecteRefusesBadTestsAndAccessesBeforeAnything) {
  // Access 1 with test 1 has an error of its own. The next rows try tests 2, 3 and 5, then
  // accesses 4 and 0, all 72302. The last row changes the provider and gets 73226.
  struct {
    int nAcces, nTest;
    const wchar_t* pszProvider;
    unsigned int nErreur;
  } const kCas[] = {
      {1, 1, L"VornixXML", 72312}, {2, 2, L"VornixXML", 72302}, {2, 3, L"VornixXML", 72302},
      {2, 5, L"VornixXML", 72302}, {4, 0, L"VornixXML", 72302}, {0, 0, L"VornixXML", 72302},
      {2, 0, L"VornixQB7", 73226},
  };
  for (const auto& c : kCas) {
    EXPECT_FALSE(m_pclContexte->bHConnecte(L"Client", L"u", L"p", L"src", c.pszProvider, c.nAcces, c.nTest, nullptr,
                                           0))
        << c.nAcces << " " << c.nTest;
    EXPECT_EQ(nErreurLevee(), c.nErreur) << c.nAcces << " " << c.nTest;
  }
}

TEST_F(ConnexionsServeur, TheConnectionListTakesItsOptionsAndGivesAnEmptyTextOnFailure) {
  // The last value, 0x101E0, is the five options before it combined, so they are accepted one by
  // one and together.
  for (unsigned int n : {0x100u, 0x20u, 0x40u, 0x80u, 0x10000u, 0x100E0u | 0x100u}) {
    wchar_t* psz = nullptr;
    EXPECT_TRUE(m_pclContexte->bHListeConnexion(&psz, n)) << n << " " << nErreurLevee();
    // Lists are released with free, including the empty text of a failed call.
    std::free(psz);
  }
  wchar_t* psz = nullptr;
  // 0x200 is outside the options tried above. The call fails but still returns an allocated empty
  // text, so a caller has something to read and to release.
  EXPECT_FALSE(m_pclContexte->bHListeConnexion(&psz, 0x200));
  EXPECT_EQ(nErreurLevee(), 72302u);
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"");
  std::free(psz);
  // The provider list: one line.
  psz = nullptr;
  ASSERT_TRUE(m_pclContexte->bHListeProvider(&psz));
  ASSERT_NE(psz, nullptr);
  EXPECT_NE(std::wstring(psz).find(L"\tVornixClientServeurQB"), std::wstring::npos);
  std::free(psz);
}

TEST_F(ConnexionsServeur, TheDiagnosticOfAServerIsEmptyAndAnUnknownNameLeavesTheText) {
  wchar_t* psz = nullptr;
  // For this server connection the option 1 is refused, while 64 is accepted further down once the
  // connection is open.
  EXPECT_FALSE(m_pclContexte->bHDiagnostiqueConnexion(&psz, L"Srv", L"", 1));
  EXPECT_EQ(nErreurLevee(), 72302u);
  // Known but not open.
  ASSERT_TRUE(m_pclContexte->bHDecritConnexion(L"Fermee", L"u", L"secret", L"src", L"", L"VornixXML", 3, L"", 0));
  EXPECT_FALSE(m_pclContexte->bHDiagnostiqueConnexion(&psz, L"Fermee", L"", 0));
  EXPECT_EQ(nErreurLevee(), 72814u);
  ASSERT_TRUE(m_pclContexte->bHOuvreConnexion(L"Srv"));
  ASSERT_TRUE(m_pclContexte->bHDiagnostiqueConnexion(&psz, L"Srv", L"", 64)) << nErreurLevee();
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"");
  std::free(psz);
  // Cleared because an unknown name succeeds without touching the pointer; the freed address would
  // otherwise still be there.
  psz = nullptr;
  EXPECT_TRUE(m_pclContexte->bHDiagnostiqueConnexion(&psz, L"Personne", nullptr, 0));
  EXPECT_EQ(psz, nullptr);
}

TEST_F(ConnexionsServeur, ALostLinkWithATransactionRunningStopsTheReconnection) {
  CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
  ASSERT_NE(pcl, nullptr);
  // A transaction the server confirmed, then the link goes.
  auto* pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
  // The server has to announce the function and have a reply waiting before the transaction
  // begins; the count of 1 shows that it was confirmed.
  pclCanal->Annonce(CNAQBConnection::kFONC_TRANSACTION);
  pclCanal->AjouteReponse(STReponseScriptee{});
  pcl->xTransactionBegin(m_pclContexte, CNAQBConnection::kMODE_GLOBAL, L"");
  ASSERT_EQ(pcl->nGetTransactions(), 1);
  // The link is cut by the channel's flag, without the connection being told, so the transaction
  // still counts as running.
  pclCanal->m_bOuvert = false;
  {
    CReconnectInfo clInfo;
    try {
      m_pclContexte->xReconnectSession(&clInfo);
      ADD_FAILURE() << "no error";
    } catch (CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 73262u);
    }
    // Nothing given to the record: nothing reconnects.
    EXPECT_EQ(clInfo.nGetNbContextes(), 0u);
    EXPECT_EQ(clInfo.pclGetCorps(pcl), nullptr);
  }
  // Without the transaction the connection takes part.
  pcl->OublieTransaction();
  CReconnectInfo clInfo;
  m_pclContexte->xReconnectSession(&clInfo);
  EXPECT_EQ(clInfo.nGetNbContextes(), 1u);
  EXPECT_NE(clInfo.pclGetCorps(pcl), nullptr);
}

// No scripted server is asked for here, unlike the fixture above, which leaves server connections
// without a transport.
class ConnexionsSansServeur : public test::ContexteQB {};

TEST_F(ConnexionsSansServeur, AServerConnectionDoesNotOpenWithoutTheClientServerLayer) {
  EcritAnalyse(L"s.vjd", kCTXCNXT_ANALYSE);
  CContext* pcl = pclNouveauContexte(L"s.vjd");
  EXPECT_FALSE(pcl->bHOuvreConnexion(L"Srv"));
  EXPECT_EQ(pcl->pclGetContextError()->nGetDetailId(), 73202u);
  EXPECT_EQ(pcl->pclGetContextError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  // An access of 1 gets as far as the missing transport and fails with 73202, at the same level as
  // the connection of the analysis.
  EXPECT_FALSE(pcl->bHOuvreNouvelleConnexion(L"Neuve", L"u", L"p", L"h:4900", L"b", L"VornixQB7", 1, L"", 0));
  EXPECT_EQ(pcl->pclGetContextError()->nGetDetailId(), 73202u);
  EXPECT_EQ(pcl->pclGetContextError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  // A bad access code.
  EXPECT_FALSE(pcl->bHOuvreNouvelleConnexion(L"Neuve", L"u", L"p", L"h:4900", L"b", L"VornixQB7", 7, L"", 0));
  EXPECT_EQ(pcl->pclGetContextError()->nGetDetailId(), 72302u);
}

// A session of a context's server that writes down every step asked of it.
class CSessionCnxT final : public IReconnectSession {
 public:
  // The log belongs to the test and has to outlive the session, which keeps just its address.
  explicit CSessionCnxT(std::vector<std::string>* pLog) : m_pLog(pLog) {}
  void vxPreReconnect() override { m_pLog->push_back("pre"); }
  void vxReconnectSession() override { m_pLog->push_back("session"); }
  void vxReconnect() override { m_pLog->push_back("reconnect"); }
  void vxExecute() override { m_pLog->push_back("execute"); }
  void vDisconnect() noexcept override { m_pLog->push_back("disconnect"); }

 private:
  std::vector<std::string>* m_pLog;
};

TEST(ReconnexionContexte, ALostLinkWithATransactionRunningFailsWith73262AndReconnectsNothing) {
  // The global cache is set aside while the manager of this test lives. The inner block destroys
  // that manager before the saved cache is put back.
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  test::CConnecteurServeurScripte clConnecteur;
  std::vector<std::string> tabLog;
  // The connector, the log and the session are declared outside the block, so they outlive the
  // manager and the context that use them.
  CSessionCnxT clSession(&tabLog);
  {
    auto pclManager = std::make_unique<CQBManager>();
    ASSERT_TRUE(pclManager->bInit());
    CContext* pcl = pclManager->xpclGetContext();
    ASSERT_NE(pcl, nullptr);
    // Set before the connection is opened: without a connector, opening a server connection fails
    // with 73202.
    pcl->pclGetTableManager()->SetConnecteurServeur(&clConnecteur);
    ASSERT_TRUE(pcl->bHOuvreNouvelleConnexion(L"Srv", L"u", L"p", L"h:4900", L"b", L"VornixQB7", 1, L"", 0))
        << pcl->pclGetContextError()->nGetDetailId();
    CNAQBConnection* pclCnx = pcl->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    pcl->xAddSessionServeur(&clSession);
    auto* pclCanal = dynamic_cast<CCanalServeurScripte*>(pclCnx->pclGetClient());
    pclCanal->Annonce(CNAQBConnection::kFONC_TRANSACTION);
    pclCanal->AjouteReponse(STReponseScriptee{});
    pclCnx->xTransactionBegin(pcl, CNAQBConnection::kMODE_GLOBAL, L"");
    ASSERT_EQ(pclCnx->nGetTransactions(), 1);
    pclCanal->m_bOuvert = false;
    // Where xReconnectSession throws, this call returns false and leaves the error in the context.
    EXPECT_FALSE(pcl->bHReconnecte());
    EXPECT_EQ(pcl->pclGetContextError()->nGetDetailId(), 73262u);
    // Not even "pre" was written: the transaction is checked before the first step of the session.
    EXPECT_TRUE(tabLog.empty());
    // Without the transaction every step runs.
    pclCnx->OublieTransaction();
    EXPECT_TRUE(pcl->bHReconnecte()) << pcl->pclGetContextError()->nGetDetailId();
    // The order matters as much as the steps: preparation, session, reconnection, then execution,
    // with no "disconnect" in a successful run.
    EXPECT_EQ(tabLog, (std::vector<std::string>{"pre", "session", "reconnect", "execute"}));
    // Taken off the context while both still exist, since the context was given the address of a
    // local object.
    pcl->RemoveSessionServeur(&clSession);
  }
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

}  // namespace vj

namespace vj {

class FermetureChangementConnexion : public test::ContexteQB {};

TEST_F(FermetureChangementConnexion, ATransactionFilesAccessStaysOpenTheOthersClose) {
  CTableManager* pclTM = ctx().pclGetTableManager();
  ASSERT_TRUE(ctx().bHOuvre(L"Client", nullptr, 1)) << nErreurLevee();
  // Closing by name and closing through "*" are each tried on an ordinary file first, so the later
  // refusals to close can be put down to the transaction mark.
  ctx().__xCloseTableForConnectionChange(L"Client");
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  ASSERT_TRUE(ctx().bHOuvre(L"Client", nullptr, 1));
  ctx().__xCloseTableForConnectionChange(L"*");
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  // The same table as a transaction file stays open, by name and in "*".
  ASSERT_TRUE(ctx().bHOuvre(L"Client", nullptr, 1));
  CDataAccess* pcl = pclTM->pclGetUserDataAccessIfOpened(L"Client");
  ASSERT_NE(pcl, nullptr);
  CTableDesc* pclDesc = pcl->pclGetTableDesc();
  ASSERT_NE(pclDesc, nullptr);
  // The call returns the former read-only state, kept so that it can be put back at the end.
  const bool bLectureSeule = pclDesc->bSetReadOnly(false);
  ASSERT_TRUE(pclDesc->bSetTransactionFile(true, nullptr));
  ctx().__xCloseTableForConnectionChange(L"Client");
  // The same access as before, not one reopened in its place.
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pcl);
  ctx().__xCloseTableForConnectionChange(L"*");
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pcl);
  // The mark is removed before the read-only state returns, the reverse of the order in which they
  // were changed.
  ASSERT_TRUE(pclDesc->bSetTransactionFile(false, nullptr));
  pclDesc->bSetReadOnly(bLectureSeule);
}

}  // namespace vj

// The transactions of server connections over the scripted server channel:
// one global start per server link, the checks before a global start, a
// failed start undone, isolation levels, and a depth that drops only once
// the server confirmed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposanteTransaction.h"

namespace vj::test {

namespace {

// A and B reach the same server (one link), C another; L is the local
// engine.
constexpr const char* kCTXTRSS_ANALYSE =
    "analyse A generation=1\n"
    "connexion 7 nom=A type=16 base=Compta\n"
    "connexion 8 nom=B type=16 base=Compta\n"
    "connexion 9 nom=C type=16 base=Ventes\n"
    "connexion 10 nom=L type=1 base=Locale\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n";

// The context's number opens the body of a server request as four bytes, low byte first. Kept
// under 256, it fits in byte 0: 3 travels as 3, 0, 0, 0, so a test can compare that one byte.
constexpr u32 kCTXTRSS_CONTEXTE = 3;

// The private base stands first because bases are built in the order they are declared: it is in
// place before the contexts' fixture is built and goes after that fixture is destroyed.
class TransactionsServeur : private STStrMemAllocInstalle, public ContextesQB {
 protected:
  // Set in the constructor, so it already holds when SetUp prepares the folder and makes the
  // context.
  TransactionsServeur() { m_bServeurScripte = true; }
  // The result of each connection's lookup is dropped: the call is made for its effect, before the
  // channels are looked up by the name of their base. Four connections are declared but only two
  // channels are kept, since A and B both name Compta.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"s.vjd", kCTXTRSS_ANALYSE));
    m_pclShop = std::make_unique<CShopComposanteTransaction>(m_clDossier.wChemin());
    m_pclContexte = pclNouveauContexte(L"s.vjd", kCTXTRSS_CONTEXTE);
    for (const wchar_t* psz : {L"A", L"B", L"C"}) (void)pclCnx(psz);
    m_pclCompta = m_clConnecteur.pclCanal(L"Compta");
    m_pclVentes = m_clConnecteur.pclCanal(L"Ventes");
    ASSERT_NE(m_pclCompta, nullptr);
    ASSERT_NE(m_pclVentes, nullptr);
    ASSERT_NE(m_pclCompta, m_pclVentes);
  }
  // The reverse of SetUp: the contexts go before the component that was made ahead of them.
  // m_pclContexte is a plain pointer and must not be used after this.
  void TearDown() override {
    m_tabContextes.clear();
    m_pclShop.reset();
  }
  CNAQBConnection* pclCnx(const wchar_t* psz) { return m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(psz); }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  // The channel's requests pile up over a whole test, so an expected list holds every code since
  // its start. Comparing the full list proves the order and also that nothing else was sent.
  static std::vector<u32> tabCodes(const CCanalServeurScripte* pcl) {
    std::vector<u32> tab;
    for (const auto& st : pcl->m_tabRequetes) tab.push_back(st.nCode);
    return tab;
  }
  // Both servers run transactions and confirm n requests each.
  void Serveurs(int n) {
    // n counts requests per server, not per connection: a global start and its end take 2, even on
    // Compta, which two connections share.
    for (CCanalServeurScripte* pcl : {m_pclCompta, m_pclVentes}) {
      pcl->Annonce(50);
      for (int i = 0; i < n; ++i) pcl->AjouteReponse(STReponseScriptee{});
    }
  }
  // Both traces must be gone, the transaction object and the flag for all connections; a start
  // half undone could leave just one of them.
  bool bRien() const {
    return m_pclContexte->piGetTransaction() == nullptr && !m_pclContexte->bTransactionToutesConnexions();
  }

  std::unique_ptr<CShopComposanteTransaction> m_pclShop;
  CContext* m_pclContexte = nullptr;
  // Borrowed from the connector, which hands them out as plain pointers; the fixture does not free
  // them.
  CCanalServeurScripte* m_pclCompta = nullptr;
  CCanalServeurScripte* m_pclVentes = nullptr;
};

TEST_F(TransactionsServeur, ConnectionsOnOneLinkShareOneGlobalStart) {
  ASSERT_NO_FATAL_FAILURE(Serveurs(2));
  ASSERT_TRUE(m_pclContexte->bHPosteTrs(L"P1"));
  ASSERT_TRUE(m_pclContexte->bHTransactionDebut(nullptr, nullptr, nullptr));
  EXPECT_EQ(tabCodes(m_pclCompta), std::vector<u32>{1121});
  EXPECT_EQ(tabCodes(m_pclVentes), std::vector<u32>{1121});
  // The body: the context's number first.
  ASSERT_GE(m_pclCompta->m_tabRequetes[0].tabParties[0].size(), 4u);
  EXPECT_EQ(m_pclCompta->m_tabRequetes[0].tabParties[0][0], kCTXTRSS_CONTEXTE);
  // The sum is tested because either of the two connections may carry the link's single count.
  EXPECT_EQ(pclCnx(L"A")->nGetTransactions() + pclCnx(L"B")->nGetTransactions(), 1);
  EXPECT_NE(m_pclContexte->piGetTransaction(), nullptr);
  // A connection's end during the global transaction does nothing.
  EXPECT_TRUE(m_pclContexte->bHTransactionFin(L"C"));
  // The end on C answered true, yet its count stays 1, and the lists below show a single 1122 on
  // Ventes, the one sent by the global end.
  EXPECT_EQ(pclCnx(L"C")->nGetTransactions(), 1);
  ASSERT_TRUE(m_pclContexte->bHTransactionFin(nullptr));
  EXPECT_EQ(tabCodes(m_pclCompta), (std::vector<u32>{1121, 1122}));
  EXPECT_EQ(tabCodes(m_pclVentes), (std::vector<u32>{1121, 1122}));
  for (const wchar_t* psz : {L"A", L"B", L"C"}) EXPECT_EQ(pclCnx(psz)->nGetTransactions(), 0) << psz;
  EXPECT_TRUE(bRien());
}

TEST_F(TransactionsServeur, AServerAtAnIsolationLevelOrWithoutTransactionsStopsTheGlobalStartBeforeAnything) {
  // Without function 50 the server would stay outside: 73234, nothing sent.
  m_pclCompta->Annonce(50);
  EXPECT_FALSE(m_pclContexte->bHTransactionDebut(nullptr, nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), 73234u);
  // Compta does have function 50 and still receives nothing: every server is checked before the
  // first start is sent.
  EXPECT_TRUE(m_pclCompta->m_tabRequetes.empty());
  EXPECT_TRUE(bRien());
  // Isolation 1 on A: 72518 naming it, nothing started.
  m_pclVentes->Annonce(50);
  // Both servers now have function 50, so the next refusal can only come from the isolation level.
  // Function 117 serves the isolation request, 1234.
  m_pclCompta->Annonce(117);
  m_pclCompta->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHTransactionIsolation(L"A", 1));
  EXPECT_EQ(tabCodes(m_pclCompta), std::vector<u32>{1234});
  EXPECT_EQ(pclCnx(L"A")->nGetIsolationLevel(), 1);
  // The same level again sends nothing.
  ASSERT_TRUE(m_pclContexte->bHTransactionIsolation(L"A", 1));
  EXPECT_FALSE(m_pclContexte->bHTransactionDebut(nullptr, nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), 72518u);
  EXPECT_EQ(tabCodes(m_pclCompta), std::vector<u32>{1234});
  EXPECT_TRUE(m_pclVentes->m_tabRequetes.empty());
  EXPECT_TRUE(bRien());
  EXPECT_FALSE(m_pclContexte->bHTransactionIsolation(L"A", 4));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(m_pclContexte->bHTransactionIsolation(L"L", 1));
  EXPECT_EQ(nErreurLevee(), 72516u);
}

TEST_F(TransactionsServeur, IsolationCannotChangeDuringAGlobalTransaction) {
  ASSERT_NO_FATAL_FAILURE(Serveurs(2));
  ASSERT_TRUE(m_pclContexte->bHTransactionDebut(nullptr, nullptr, nullptr));
  // Neither this refusal nor the next reaches the server: the list at the end holds only the start
  // and the rollback.
  EXPECT_FALSE(m_pclContexte->bHTransactionIsolation(L"A", 2));
  EXPECT_EQ(nErreurLevee(), 72517u);
  EXPECT_FALSE(m_pclContexte->bHTransactionDebut(L"A", nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), 72501u);
  ASSERT_TRUE(m_pclContexte->bHTransactionAnnule(nullptr, nullptr));
  EXPECT_EQ(tabCodes(m_pclCompta), (std::vector<u32>{1121, 1123}));
  EXPECT_TRUE(bRien());
}

TEST_F(TransactionsServeur, AFailedGlobalStartUndoesTheServerTransactionsItBegan) {
  for (CCanalServeurScripte* pcl : {m_pclCompta, m_pclVentes}) pcl->Annonce(50);
  // Each server confirms a start and a rollback, but Ventes refuses its start.
  m_pclCompta->AjouteReponse(STReponseScriptee{});
  m_pclCompta->AjouteReponse(STReponseScriptee{});
  STReponseScriptee stRefus;
  stRefus.byStatus = STReponseScriptee::kERREUR;
  m_pclVentes->AjouteReponse(stRefus);
  EXPECT_FALSE(m_pclContexte->bHTransactionDebut(nullptr, nullptr, nullptr));
  EXPECT_EQ(tabCodes(m_pclVentes), std::vector<u32>{1121});
  // Compta, when it was asked before Ventes, left the transaction again.
  const std::vector<u32> tabCompta = tabCodes(m_pclCompta);
  // The order in which the servers are asked is left open. Asked second, Compta got nothing; asked
  // first, it got 1121 then 1123. A lone 1121 would mean a transaction left open on it.
  EXPECT_TRUE(tabCompta.empty() || tabCompta == (std::vector<u32>{1121, 1123})) << tabCompta.size();
  for (const wchar_t* psz : {L"A", L"B", L"C"}) EXPECT_EQ(pclCnx(psz)->nGetTransactions(), 0) << psz;
  EXPECT_TRUE(bRien());
  EXPECT_FALSE(m_pclContexte->bListeTransaction());
}

TEST_F(TransactionsServeur, ADepthDropsOnlyOnceTheServerConfirmed) {
  // A transaction on one connection goes by function 117 and codes 1235 and 1236, where the global
  // one uses 50 and 1121 to 1123.
  m_pclCompta->Annonce(117);
  m_pclCompta->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHTransactionDebut(L"A", L"Client", nullptr));
  EXPECT_EQ(tabCodes(m_pclCompta), std::vector<u32>{1235});
  EXPECT_EQ(pclCnx(L"A")->nGetTransactions(), 1);
  EXPECT_FALSE(pclCnx(L"A")->bTransactionGlobale());
  // A second one on the same connection: 72501.
  EXPECT_FALSE(m_pclContexte->bHTransactionDebut(L"A", nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), 72501u);
  STReponseScriptee stRefus;
  stRefus.byStatus = STReponseScriptee::kERREUR;
  m_pclCompta->AjouteReponse(stRefus);
  EXPECT_FALSE(m_pclContexte->bHTransactionFin(L"A"));
  // The refused end leaves the depth at 1, so the end can be asked again; that is why 1236 appears
  // twice below.
  EXPECT_EQ(pclCnx(L"A")->nGetTransactions(), 1);
  m_pclCompta->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHTransactionFin(L"A"));
  EXPECT_EQ(tabCodes(m_pclCompta), (std::vector<u32>{1235, 1236, 1236}));
  EXPECT_EQ(pclCnx(L"A")->nGetTransactions(), 0);
  EXPECT_FALSE(m_pclContexte->bHTransactionFin(L"A"));
  EXPECT_EQ(nErreurLevee(), 72813u);
  EXPECT_FALSE(m_pclContexte->bHTransactionFin(L"Inconnue"));
  EXPECT_EQ(nErreurLevee(), 72901u);
}

TEST_F(TransactionsServeur, InterruptedTransactionsOfServersAreAskedAndRolledBack) {
  // Ventes cannot be reached as a server of transactions here: no 50.
  m_pclCompta->Annonce(50);
  // Compta: none interrupted (-1).
  STReponseScriptee st;
  // Four bytes 0xFF read as a signed 32-bit number give -1.
  st.tabParties[0] = {0xFF, 0xFF, 0xFF, 0xFF};
  m_pclCompta->AjouteReponse(st);
  m_pclCompta->AjouteReponse(st);
  EXPECT_FALSE(m_pclContexte->bHTransactionInterrompue(nullptr));
  EXPECT_EQ(m_pclContexte->nGetTransactionInterrompue(), -1);
  // A database of one server, then every interrupted one.
  m_pclCompta->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHTransactionAnnule(L"A", L"Compta"));
  m_pclCompta->AjouteReponse(STReponseScriptee{});
  m_pclCompta->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHTransactionAnnule(nullptr, nullptr));
  const std::vector<u32> tab = tabCodes(m_pclCompta);
  ASSERT_GE(tab.size(), 4u);
  EXPECT_EQ(tab[0], 1125u);
  // Counted from the end, because the number of questions sent before the rollbacks is not fixed
  // here. With five requests this is index 2, with four it is index 1; the two after it belong to
  // the rollback of every interrupted transaction.
  EXPECT_EQ(tab[tab.size() - 3], 1142u);
  EXPECT_EQ(tab.back(), 1124u);
  // A local-engine connection with a database does nothing.
  EXPECT_TRUE(m_pclContexte->bHTransactionAnnule(L"VornixQB7", L"Compta"));
}

TEST_F(TransactionsServeur, TheServersTransactionsAreListedAndCancelledByNumberWithFunction63) {
  // A value that is neither null nor a real string: finding null afterwards proves that the
  // refused call cleared it. It must not be read before that.
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  EXPECT_FALSE(m_pclContexte->bHTransactionListe(&psz, L"A"));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_EQ(psz, nullptr);
  EXPECT_FALSE(m_pclContexte->bHTransactionAnnuleID(L"L", 7));
  EXPECT_EQ(nErreurLevee(), 73225u);
  EXPECT_FALSE(m_pclContexte->bHTransactionAnnuleID(L"Inconnue", 7));
  EXPECT_EQ(nErreurLevee(), 72901u);
  // The three refusals above, for the absent function, the local engine and the unknown name, were
  // all decided without a request.
  EXPECT_TRUE(m_pclCompta->m_tabRequetes.empty());
  m_pclCompta->Annonce(63);
  m_pclCompta->AjouteReponse(STReponseScriptee{});
  // Asked through B, the cancel arrives on the channel A also uses.
  ASSERT_TRUE(m_pclContexte->bHTransactionAnnuleID(L"B", 7));
  ASSERT_EQ(tabCodes(m_pclCompta), std::vector<u32>{1144});
  // The context's number, then the transaction's.
  EXPECT_EQ(m_pclCompta->m_tabRequetes[0].tabParties[0],
            (std::vector<u8>{kCTXTRSS_CONTEXTE, 0, 0, 0, 7, 0, 0, 0}));
}

}  // namespace

}  // namespace vj::test

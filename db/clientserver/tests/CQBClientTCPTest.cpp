// The link to a server over loopback TCP, against a small server of the
// tests' own: the bytes of a request's frame, replies in any order, the
// link's failures (each fails every waiting request with the link's
// error), the handshake, the clients shared by address, the retry counts,
// the gauge calls, and the readers of notifications and page lists.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <set>
#include <string>
#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CLockDescQBClient.h"
#include "db/clientserver/CNotif.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CQBClientTCP.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CQBManager.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/ServeurTCPTest.h"

namespace vj {
namespace {

// With the default policy, std::async may put the call off until get(). The client's blocking
// calls must already be running while the test's thread plays the server, or each side would wait
// for the other.
constexpr std::launch kQBT_ASYNC = std::launch::async;

// The fixture plays both ends of the link: the client's calls run on threads of their own, and the
// test's thread reads frames and answers them through m_clServeur. Each test has its own cache
// manager, so its registry of clients starts empty.
class LienTCP : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier manager is only remembered, with no reference taken, and goes back in TearDown.
    m_pclAvant = gpclCacheManager;
    m_pclGestion = new CCacheManager();
    m_pclGestion->dwAddRef();
    gpclCacheManager = m_pclGestion;
  }
  void TearDown() override {
    // The global is put back before the release, so that it does not point to a manager that may
    // be gone.
    gpclCacheManager = m_pclAvant;
    m_pclGestion->dwRelease();
  }
  // A client of the test's server, opened by that address.
  CQBClient* pclOuvre(const std::wstring& sAdresse) {
    // Opening waits for the server's side of the handshake, which bAccepte plays on this thread.
    // The lambda may capture by reference because get() below waits for it before the function
    // returns.
    auto f = std::async(kQBT_ASYNC, [&] { return m_pclGestion->xOpenQBClient(sAdresse.c_str(), nullptr); });
    EXPECT_TRUE(m_clServeur.bAccepte());
    // An error thrown by the open on the other thread is thrown again here.
    return f.get();
  }
  // A request sent on another thread; its status, reply and error.
  struct STRequete {
    u32 nStatus = 0;
    std::vector<u8> tabReponse;
    unsigned int nErreur = 0;
  };
  static std::future<STRequete> fRequete(CQBClient* pcl, u32 nRequete, std::vector<u8> tabCorps) {
    // Everything is captured by value, as the thread outlives this call. The client itself is not
    // copied: it must stay open until the future has been read.
    return std::async(kQBT_ASYNC, [pcl, nRequete, tabCorps] {
      CVJBuffer clCorps;
      if (!tabCorps.empty()) clCorps.Set(tabCorps.data(), static_cast<unsigned long>(tabCorps.size()));
      CVJBuffer clReponse;
      _CXErrorModule7 clErreur;
      STRequete st;
      st.nStatus = pcl->vdwRequete(nRequete, clCorps, &clReponse, &clErreur);
      // The reply's bytes are copied before clReponse goes out of scope with the lambda.
      st.tabReponse.assign(clReponse.pGetBuffer(), clReponse.pGetBuffer() + clReponse.dwGetSize());
      st.nErreur = clErreur.nGetUserErrorCode();
      return st;
    });
  }
  // Whether the client left the registry within 5 s (its receive thread
  // takes it out once it woke the waiters).
  bool bAttendDesinscrit(const CQBClient* pcl) const {
    for (int i = 0; i < 500 && m_pclGestion->bIsRegistered(pcl); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop ends on success and on timeout alike, so the registry is asked once more to tell
    // which it was.
    return !m_pclGestion->bIsRegistered(pcl);
  }
  static test::STReponseScriptee stReponse(u8 byStatus, std::vector<u8> tabPartie) {
    test::STReponseScriptee st;
    st.byStatus = byStatus;
    st.tabParties[0] = std::move(tabPartie);
    return st;
  }

  CCacheManager* m_pclAvant = nullptr;
  CCacheManager* m_pclGestion = nullptr;
  // It is built with the fixture, before SetUp, and destroyed after TearDown, so it outlives the
  // clients that the tests close.
  test::CServeurTCPTest m_clServeur;
};

TEST_F(LienTCP, ARequestGoesInItsFrameAndItsReplyComesBackAsItsBody) {
  CQBClient* pcl = pclOuvre(m_clServeur.sAdresse());
  ASSERT_NE(pcl, nullptr);
  auto f = fRequete(pcl, 1234, {0xAA, 0xBB, 0xCC});
  std::vector<u8> tab;
  ASSERT_TRUE(m_clServeur.bLitTrame(&tab));
  // The header takes 2 + 4 + 1 + 4 + 4 + 4 = 19 bytes, and the body 3.
  ASSERT_EQ(tab.size(), 22u);
  // Code 1234, length 22, then the signal id, the link's id, the check
  // word, the body's sum, the body.
  EXPECT_EQ(tab[0], 0xD2);
  // 1234 is 0x04D2 and goes low byte first: 0xD2, then 0x04.
  EXPECT_EQ(tab[1], 0x04);
  EXPECT_EQ(std::vector<u8>(tab.begin() + 2, tab.begin() + 6), (std::vector<u8>{22, 0, 0, 0}));
  const u8 bySignal = tab[6];
  EXPECT_NE(bySignal, 0);
  EXPECT_EQ(std::vector<u8>(tab.begin() + 7, tab.begin() + 11), (std::vector<u8>{4, 3, 2, 1}));
  // The top byte is made unsigned before its shift: as a promoted int, a value of 0x80 or more
  // would move into the sign bit.
  const u32 nControle = tab[11] | tab[12] << 8 | tab[13] << 16 | static_cast<u32>(tab[14]) << 24;
  EXPECT_EQ(nControle, trame::nControleEntete(tab.data()));
  const u32 nSomme = tab[15] | tab[16] << 8 | tab[17] << 16 | static_cast<u32>(tab[18]) << 24;
  // The bytes add up to 170 + 187 + 204 = 561, and the mask is applied to that sum.
  EXPECT_EQ(nSomme, (0xAAu + 0xBB + 0xCC) ^ trame::kMASQUE_CORPS);
  EXPECT_EQ(std::vector<u8>(tab.begin() + 19, tab.end()), (std::vector<u8>{0xAA, 0xBB, 0xCC}));
  m_clServeur.Repond(bySignal, stReponse(2, {7, 8}));
  const STRequete st = f.get();
  EXPECT_EQ(st.nStatus, 2u);
  // The status byte is the call's return value and is not in the buffer. What follows it is: a 1
  // on four bytes, the part's length 2 on four bytes, then 7 and 8.
  EXPECT_EQ(st.tabReponse, (std::vector<u8>{1, 0, 0, 0, 2, 0, 0, 0, 7, 8}));
  // The server's error comes back in the caller's error.
  auto fErreur = fRequete(pcl, 1235, {});
  trame::STEntete stEntete;
  std::vector<u8> tabCorps;
  ASSERT_TRUE(m_clServeur.bLitRequete(&stEntete, &tabCorps));
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 71311u);
  m_clServeur.Repond(stEntete.bySignal, test::CCanalServeurScripte::stReponseErreur(clServeur));
  const STRequete stErreur = fErreur.get();
  EXPECT_EQ(stErreur.nStatus, 11u);
  EXPECT_EQ(stErreur.nErreur, 71311u);
  // An error of the server concerns one request only: the link stays open, unlike in the failures
  // tested further down.
  EXPECT_TRUE(pcl->vbEstOuvert());
  m_pclGestion->FermeQBClient(pcl);
  // FermeQBClient gave back the only reference, so the connection closes and the server sees it.
  EXPECT_TRUE(m_clServeur.bClientFerme());
}

TEST_F(LienTCP, RepliesInAnyOrderFindTheirRequests) {
  CQBClient* pcl = pclOuvre(m_clServeur.sAdresse());
  std::vector<std::future<STRequete>> tabF;
  // The body byte n goes with the code 1100 + n, so a request can be recognised whatever order the
  // three threads send in.
  for (u32 n = 0; n < 3; ++n) tabF.push_back(fRequete(pcl, 1100 + n, {static_cast<u8>(n)}));
  std::vector<std::pair<u8, u8>> tabRecues;  // signal id, body byte
  for (int i = 0; i < 3; ++i) {
    trame::STEntete st;
    std::vector<u8> tabCorps;
    ASSERT_TRUE(m_clServeur.bLitRequete(&st, &tabCorps));
    ASSERT_EQ(tabCorps.size(), 1u);
    EXPECT_EQ(st.nCode, 1100 + tabCorps[0]);
    // The signal id is the only thing that ties a reply to its request; it is kept with the byte
    // that tells which request it was.
    tabRecues.emplace_back(st.bySignal, tabCorps[0]);
  }
  // Answered last first, each reply carrying what its request sent.
  for (auto it = tabRecues.rbegin(); it != tabRecues.rend(); ++it)
    m_clServeur.Repond(it->first, stReponse(1, {static_cast<u8>(0x40 + it->second)}));
  // Request n must get 0x40 + n: request 2 gets 0x42, although the replies left in the reverse
  // order of arrival.
  for (u8 n = 0; n < 3; ++n) {
    const STRequete st = tabF[n].get();
    EXPECT_EQ(st.nStatus, 1u);
    EXPECT_EQ(st.tabReponse, (std::vector<u8>{1, 0, 0, 0, 1, 0, 0, 0, static_cast<u8>(0x40 + n)}));
  }
  m_pclGestion->FermeQBClient(pcl);
}

TEST_F(LienTCP, ADamagedFrameARefusalOrAClosedPeerFailsEveryWaitingRequestWithTheLinksError) {
  const auto tabReponse = [](std::vector<u8> tab) { return tab; };
  // A correct empty reply, the base of the check word case below.
  std::vector<u8> tabBonne = trame::tabEcritTrame(trame::kCODE_REPONSE, 1, 0, nullptr, 0);
  std::vector<u8> tabControle = tabBonne;
  // The check word starts at offset 11: one flipped bit makes it wrong and leaves the rest of the
  // header as it was.
  tabControle[11] ^= 1;
  std::vector<u8> tabSomme = trame::tabEcritTrame(trame::kCODE_REPONSE, 1, 0, reinterpret_cast<const u8*>("ab"), 2);
  // Offset 19 is the first body byte. "ab" becomes "xb", so the header is still right and only the
  // body's sum is wrong.
  tabSomme[19] = 'x';
  // Total lengths under a header's and over the link's limit, with their
  // check word right: the link ends on the header alone.
  const auto tabLongueur = [](u32 n) {
    std::vector<u8> tab = trame::tabEcritTrame(trame::kCODE_REPONSE, 1, 0, nullptr, 0);
    for (int i = 0; i < 4; ++i) tab[2 + i] = static_cast<u8>(n >> (8 * i));
    // The check word is computed again after the length at offsets 2 to 5 has changed. Otherwise
    // these cases would fail on the check word and would not test the length.
    const u32 nControle = trame::nControleEntete(tab.data());
    for (int i = 0; i < 4; ++i) tab[11 + i] = static_cast<u8>(nControle >> (8 * i));
    return tab;
  };
  const struct {
    const char* pszCas;
    std::vector<u8> tab;
    bool bFerme;
  } tabCas[] = {
      {"check word", tabControle, false},
      {"body sum", tabSomme, false},
      {"refusal", trame::tabEcritTrame(trame::kCODE_REFUS, 1, 0, nullptr, 0), false},
      {"18 bytes", tabLongueur(18), false},
      {"over the limit", tabLongueur(trame::kTAILLE_MAX + 1), false},
      {"garbage", tabReponse(std::vector<u8>(19, 0x5A)), false},
      {"peer closes", {}, true},
  };
  for (const auto& stCas : tabCas) {
    SCOPED_TRACE(stCas.pszCas);
    // Each case opens a new client, because the one before lost its link for good.
    CQBClient* pcl = pclOuvre(m_clServeur.sAdresse());
    // Two requests are left waiting, to show that the failure wakes both and not only the first.
    auto f1 = fRequete(pcl, 1101, {1});
    auto f2 = fRequete(pcl, 1102, {2});
    trame::STEntete st;
    std::vector<u8> tabCorps;
    // Both requests are read before the damage is sent, so both threads have sent theirs and have
    // had no answer yet.
    ASSERT_TRUE(m_clServeur.bLitRequete(&st, &tabCorps));
    ASSERT_TRUE(m_clServeur.bLitRequete(&st, &tabCorps));
    if (stCas.bFerme)
      m_clServeur.Ferme();
    else
      m_clServeur.Envoie(stCas.tab);
    for (auto* pf : {&f1, &f2}) {
      const STRequete stR = pf->get();
      EXPECT_EQ(stR.nStatus, CQBClient::kSTATUT_AUCUNE_REPONSE);
      EXPECT_EQ(stR.nErreur, 73203u);
    }
    EXPECT_FALSE(pcl->vbEstOuvert());
    EXPECT_TRUE(bAttendDesinscrit(pcl));
    _CXErrorModule7 clLien;
    // The link keeps its error after the waiters have gone, which is how a later request can fail
    // with the same code.
    EXPECT_TRUE(pcl->bGetErreurLien(&clLien));
    // A request after the failure fails at once.
    EXPECT_EQ(fRequete(pcl, 1103, {}).get().nErreur, 73203u);
    // Leaving the registry does not give back the holder's reference: the holder still has to
    // close a client whose link failed.
    m_pclGestion->FermeQBClient(pcl);
  }
}

TEST_F(LienTCP, AReplyThatDoesNotComeInTimeEndsTheLink) {
  CQBClient* pcl = pclOuvre(m_clServeur.sAdresse());
  // The short delay is set once the link is open and before the request is sent, so it covers this
  // request and not the handshake.
  static_cast<CQBClientTCP*>(pcl)->SetDelaiReponse(200);
  // The time is taken before the request's thread starts, so the measured span cannot come out
  // shorter than the wait itself.
  const auto tDebut = std::chrono::steady_clock::now();
  auto f = fRequete(pcl, 1101, {1});
  trame::STEntete st;
  std::vector<u8> tabCorps;
  ASSERT_TRUE(m_clServeur.bLitRequete(&st, &tabCorps));
  const STRequete stR = f.get();
  // Only a lower bound is checked: a slow machine may take longer without failing the test.
  EXPECT_GE(std::chrono::steady_clock::now() - tDebut, std::chrono::milliseconds(200));
  EXPECT_EQ(stR.nStatus, CQBClient::kSTATUT_AUCUNE_REPONSE);
  EXPECT_EQ(stR.nErreur, 73203u);
  EXPECT_FALSE(pcl->vbEstOuvert());
  // The late reply finds nobody: it would have answered another request.
  m_clServeur.Repond(st.bySignal, stReponse(1, {}));
  // The timeout closed the client's end of the connection too, though the test still holds the
  // client.
  EXPECT_TRUE(m_clServeur.bClientFerme());
  m_pclGestion->FermeQBClient(pcl);
}

TEST_F(LienTCP, TheHandshakeRefusesWhatIsNotAServerAndTheServerCanRefuse) {
  // No server listens there.
  EXPECT_EQ(test::nErreurDe([&] { m_pclGestion->xOpenQBClient(L"127.0.0.1:1", nullptr); }), 73202u);
  // Three codes tell the failures apart: 73202 when no connection is made, 73205 when the server
  // refuses, 73204 when what answers does not speak the handshake.
  const struct {
    const char* pszCas;
    std::vector<u8> tab;
    unsigned int nErreur;
  } tabCas[] = {
      {"refusal", trame::tabEcritTrame(trame::kCODE_REFUS, 0, 0, nullptr, 0), 73205u},
      {"text", std::vector<u8>(40, 'H'), 73204u},
      {"a reply that is no handshake", trame::tabEcritTrame(trame::kCODE_REPONSE, 0, 0, nullptr, 0), 73204u},
  };
  for (const auto& stCas : tabCas) {
    SCOPED_TRACE(stCas.pszCas);
    auto f = std::async(kQBT_ASYNC, [&] {
      return test::nErreurDe([&] { m_pclGestion->xOpenQBClient(m_clServeur.sAdresse().c_str(), nullptr); });
    });
    // Accepts the connection without answering the handshake, so that the client's first frame is
    // still there to read and the case's own bytes can be sent in reply.
    ASSERT_TRUE(m_clServeur.bAccepte(false));
    std::vector<u8> tab;
    ASSERT_TRUE(m_clServeur.bLitTrame(&tab));
    m_clServeur.Envoie(stCas.tab);
    EXPECT_EQ(f.get(), stCas.nErreur);
  }
  unsigned int nCurseur = 0;
  CQBClient* pcl = nullptr;
  // None of the failed opens may leave a client in the registry.
  EXPECT_FALSE(m_pclGestion->bParseQBClient(&nCurseur, &pcl));
  // What a server announces.
  m_clServeur.stPoignee().nTailleBlocMemo = 4096;
  // Announcements must be set before the open, since the client learns them from the handshake.
  m_clServeur.stPoignee().Annonce(106);
  pcl = pclOuvre(m_clServeur.sAdresse());
  EXPECT_TRUE(pcl->vbIsFoncSupported(106));
  EXPECT_FALSE(pcl->vbIsFoncSupported(105));
  // A number far beyond the announced one must give false as well.
  EXPECT_FALSE(pcl->vbIsFoncSupported(100000));
  EXPECT_EQ(pcl->vnGetTailleBlocMemo(), 4096u);
  m_pclGestion->FermeQBClient(pcl);
}

TEST_F(LienTCP, OneClientPerResolvedAddressANewOneAfterItsLinkFailed) {
  const std::wstring sPort = std::to_wstring(m_clServeur.nGetPort());
  CQBClient* pcl = pclOuvre(L"127.0.0.1:" + sPort);
  // The key is the numeric address with its port; that is what lets several spellings of one host
  // meet.
  EXPECT_EQ(static_cast<CQBClientTCP*>(pcl)->sGetCle(), L"127.0.0.1:" + sPort);
  // "localhost" finds the client of 127.0.0.1; two backslashes are dropped.
  EXPECT_EQ(m_pclGestion->xOpenQBClient((L"localhost:" + sPort).c_str(), nullptr), pcl);
  // These two opens run on the test's own thread with nobody accepting: they can return only
  // because no new connection is made.
  EXPECT_EQ(m_pclGestion->xOpenQBClient((L"\\\\127.0.0.1:" + sPort).c_str(), nullptr), pcl);
  // One open and two finds of the same client make three references; the two closes below bring it
  // back to one.
  EXPECT_EQ(m_pclGestion->nGetQBClientRef(pcl), 3u);
  m_pclGestion->FermeQBClient(pcl);
  m_pclGestion->FermeQBClient(pcl);
  // The link fails: the holder keeps its client, the next open makes another.
  m_clServeur.Ferme();
  // The wait comes before the next open, which could otherwise still find the failed client in the
  // registry.
  EXPECT_TRUE(bAttendDesinscrit(pcl));
  CQBClient* pclNouveau = pclOuvre(L"localhost:" + sPort);
  EXPECT_NE(pclNouveau, pcl);
  // The counts are separate: the old client keeps its holder's reference, and the new one starts
  // with its own.
  EXPECT_EQ(m_pclGestion->nGetQBClientRef(pcl), 1u);
  EXPECT_EQ(m_pclGestion->nGetQBClientRef(pclNouveau), 1u);
  m_pclGestion->FermeQBClient(pcl);
  m_pclGestion->FermeQBClient(pclNouveau);
  unsigned int nCurseur = 0;
  CQBClient* pclReste = nullptr;
  EXPECT_FALSE(m_pclGestion->bParseQBClient(&nCurseur, &pclReste));
}

TEST_F(LienTCP, AHostWithoutItsPortIsTheHostOnPort4900) {
  // This test listens on the fixed default port with a server of its own; the fixture's server is
  // not used.
  test::CServeurTCPTest clServeur(CCacheManager::kPORT_DEFAUT);
  // Another program may hold the port, which says nothing about the client, so the test is skipped
  // and does not fail.
  if (!clServeur.bEcoute()) GTEST_SKIP() << "port 4900 is taken on this machine";
  auto f = std::async(kQBT_ASYNC, [&] { return m_pclGestion->xOpenQBClient(L"localhost", nullptr); });
  ASSERT_TRUE(clServeur.bAccepte());
  CQBClient* pcl = f.get();
  EXPECT_EQ(m_pclGestion->xOpenQBClient(L"127.0.0.1:4900", nullptr), pcl);
  // Both spellings lead to one client: the open made it, the second call found it.
  EXPECT_EQ(m_pclGestion->nGetQBClientRef(pcl), 2u);
  m_pclGestion->FermeQBClient(pcl);
  m_pclGestion->FermeQBClient(pcl);
}

TEST_F(LienTCP, RetryCountsGoToTheServersThatTakeThemByRequest17) {
  m_clServeur.stPoignee().Annonce(CCacheManager::kFONC_ESSAIS);
  CQBClient* pcl = pclOuvre(m_clServeur.sAdresse());
  // The call waits for the server's reply, so it runs on another thread while this one answers.
  auto f = std::async(kQBT_ASYNC, [&] { m_pclGestion->SetHNbEssais(CCacheManager::kESSAIS_LECTURE, 7); });
  trame::STEntete st;
  std::vector<u8> tabCorps;
  ASSERT_TRUE(m_clServeur.bLitRequete(&st, &tabCorps));
  EXPECT_EQ(st.nCode, 17);
  // One byte for the kind of count, 1 for reads, then the count 7 on four bytes.
  EXPECT_EQ(tabCorps, (std::vector<u8>{1, 7, 0, 0, 0}));
  m_clServeur.Repond(st.bySignal, stReponse(1, {}));
  // The call must have ended before the client it uses is closed.
  f.get();
  m_pclGestion->FermeQBClient(pcl);
}

TEST_F(LienTCP, TheServersGaugeCallsMoveARegisteredGaugeAndAreAnswered) {
  test::CJaugeComptee clJauge(100);
  const u64 qwId = m_pclGestion->qwGaugeRegister(&clJauge);
  CQBClient* pcl = pclOuvre(m_clServeur.sAdresse());
  // Builds a gauge call's body: the gauge's id on eight bytes, then each number on four, low byte
  // first.
  const auto tabAppel = [](u64 qw, std::vector<u32> tab) {
    std::vector<u8> tabCorps;
    for (int i = 0; i < 8; ++i) tabCorps.push_back(static_cast<u8>(qw >> (8 * i)));
    for (const u32 n : tab)
      for (int i = 0; i < 4; ++i) tabCorps.push_back(static_cast<u8>(n >> (8 * i)));
    return tabCorps;
  };
  // The rows run in order on the same gauge, each from the state the last one left. It moves to
  // 30, ignores 5, takes 250 as its maximum, and is untouched by the unknown id. The last row
  // shows the exception to never moving backward: 0 resets it.
  const struct {
    u16 nAppel;
    u64 qwId;
    std::vector<u32> tab;
    double dValeur;
    u32 nMax;
  } tabCas[] = {
      {1009, qwId, {30}, 30, 100},
      {1009, qwId, {5}, 30, 100},     // never backward
      {1011, qwId, {250}, 30, 250},
      {1009, qwId + 1, {90}, 30, 250},  // an unknown id: nothing
      {1009, qwId, {0}, 0, 250},
  };
  u8 bySignal = 10;
  for (const auto& stCas : tabCas) {
    // The signal ids run from 11 to 15, so an answer to an earlier call cannot be taken for this
    // one's.
    m_clServeur.EnvoieTrame(stCas.nAppel, ++bySignal, tabAppel(stCas.qwId, stCas.tab));
    trame::STEntete st;
    std::vector<u8> tabCorps;
    // The answer is read before the gauge is looked at: it is sent once the call has run, on a
    // thread other than this one.
    ASSERT_TRUE(m_clServeur.bLitRequete(&st, &tabCorps));
    EXPECT_EQ(st.nCode, trame::kCODE_REPONSE);
    EXPECT_EQ(st.bySignal, bySignal);
    // An unknown gauge is answered like the others: status 1, then four zero bytes.
    EXPECT_EQ(tabCorps, (std::vector<u8>{1, 0, 0, 0, 0}));
    EXPECT_EQ(clJauge.dGetCurrentValue(), stCas.dValeur);
    EXPECT_EQ(clJauge.nGetMax(), stCas.nMax);
  }
  // A call whose body does not read goes unanswered; the link holds.
  m_clServeur.EnvoieTrame(1010, 40, {1, 2, 3});
  m_clServeur.EnvoieTrame(1010, 41, tabAppel(qwId, {3}));
  trame::STEntete st;
  std::vector<u8> tabCorps;
  ASSERT_TRUE(m_clServeur.bLitRequete(&st, &tabCorps));
  // Three bytes cannot hold the eight of a gauge id, so call 40 gets no answer, and the next frame
  // to arrive is the answer to 41.
  EXPECT_EQ(st.bySignal, 41);
  // A page the cache does not know: answer 2.
  m_clServeur.EnvoieTrame(1007, 42, {0xEF, 0xBE, 0xAD, 0xDE, 1, 0, 0, 0, 0});
  // The page asked for is 0xDEADBEEF, its low byte first in the body.
  ASSERT_TRUE(m_clServeur.bLitRequete(&st, &tabCorps));
  EXPECT_EQ(st.bySignal, 42);
  ASSERT_FALSE(tabCorps.empty());
  EXPECT_EQ(tabCorps[0], 2);
  EXPECT_TRUE(pcl->vbEstOuvert());
  m_pclGestion->FermeQBClient(pcl);
  // The gauge lives on the test's stack, so its id must be withdrawn before the function ends.
  m_pclGestion->GaugeUnregister(qwId);
}

TEST_F(LienTCP, ServerCallsRunOnThePoolSoThatOneHeldUpDoesNotHoldUpTheNext) {
  // A gauge that holds its move until the test lets it go.
  class CJaugeRetenue final : public test::CJaugeComptee {
   public:
    void Move(u32 n) override {
      // A promise can be set only once: a second move of this gauge would throw, so the test sends
      // it a single one.
      m_clArrivee.set_value();
      m_fLibere.wait();
      test::CJaugeComptee::Move(n);
    }
    std::promise<void> m_clArrivee;
    std::promise<void> m_clLibere;
    // Members are initialised in the order they are declared: m_clLibere has to stand above this
    // line, which takes its future.
    std::shared_future<void> m_fLibere{m_clLibere.get_future().share()};
  };
  CQBManager* pclAvant = gpclQBManager;
  auto pclManager = std::make_unique<CQBManager>();
  gpclQBManager = pclManager.get();
  // The pool belongs to the manager just put in place; this reference is given back in stFin.
  pclManager->AddRefThreadPool();
  CJaugeRetenue clRetenue;
  // Tells the cleanup whether the call was already let go, because setting the promise twice would
  // throw, and from a destructor that ends the program.
  bool bLibere = false;
  // Whatever fails, the held call goes and the engine's manager comes back.
  struct STFin {
    std::function<void()> f;
    // The destructor runs on every way out of the test, including the return that a failed ASSERT
    // makes.
    ~STFin() { f(); }
  } stFin{[&] {
    // The held call is let go before the pool is released, since it occupies one of the pool's
    // threads until then.
    if (!bLibere) clRetenue.m_clLibere.set_value();
    pclManager->ReleaseThreadPool();
    gpclQBManager = pclAvant;
  }};
  test::CJaugeComptee clLibre(100);
  const u64 qwRetenue = m_pclGestion->qwGaugeRegister(&clRetenue);
  const u64 qwLibre = m_pclGestion->qwGaugeRegister(&clLibre);
  CQBClient* pcl = pclOuvre(m_clServeur.sAdresse());
  const auto tabAppel = [](u64 qw, u32 n) {
    std::vector<u8> tabCorps;
    for (int i = 0; i < 8; ++i) tabCorps.push_back(static_cast<u8>(qw >> (8 * i)));
    for (int i = 0; i < 4; ++i) tabCorps.push_back(static_cast<u8>(n >> (8 * i)));
    return tabCorps;
  };
  m_clServeur.EnvoieTrame(1009, 21, tabAppel(qwRetenue, 40));
  // Waits until the first call is really inside Move. Without this, the second might simply have
  // run before the first began.
  ASSERT_EQ(clRetenue.m_clArrivee.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
  // The first call is held: the second is answered meanwhile.
  m_clServeur.EnvoieTrame(1009, 22, tabAppel(qwLibre, 60));
  trame::STEntete st;
  std::vector<u8> tabCorps;
  ASSERT_TRUE(m_clServeur.bLitRequete(&st, &tabCorps));
  // The call sent second is answered first, which could not happen if calls ran one after the
  // other.
  EXPECT_EQ(st.bySignal, 22);
  EXPECT_EQ(clLibre.dGetCurrentValue(), 60);
  EXPECT_GE(pcl->nGetAppelsPool(), 1);
  // Set before the promise, so that an early exit after this point does not set it again.
  bLibere = true;
  clRetenue.m_clLibere.set_value();
  ASSERT_TRUE(m_clServeur.bLitRequete(&st, &tabCorps));
  EXPECT_EQ(st.bySignal, 21);
  // Once released, the held move is carried through and answered under its own signal id.
  EXPECT_EQ(clRetenue.dGetCurrentValue(), 40);
  m_pclGestion->FermeQBClient(pcl);
  m_pclGestion->GaugeUnregister(qwRetenue);
  m_pclGestion->GaugeUnregister(qwLibre);
}

TEST_F(LienTCP, ANotificationEmptiesItsPagesAndBooksItsLocksInTheirRecordCaches) {
  CCacheEnreg* pclCache = CCacheClient::xpclGetCacheEnregOrCreateAndAddRef(L"CLIENTS", L"client.fic", L"");
  auto* pclEnreg = new CRecordQB(4, 1, 0);
  // The record's number is what a lock state refers to, and it is set before the record enters the
  // cache.
  pclEnreg->m_llNumero = 5;
  pclCache->AddRecord(pclEnreg);
  auto* pclPage = new CCachePage();
  pclPage->dwAddRef();
  CCacheClient::RegisterPageForCopyOfContext(pclPage, L"CLIENTS");
  // The page is marked as filled, so that the notification has something to undo.
  pclPage->SetFlags(CCachePage::kPAGE_REMPLIE);
  CQBClient* pcl = pclOuvre(m_clServeur.sAdresse());
  CVJBuffer cl;
  const CQBClient::CPair clPair(pcl);
  // The body gives the number of pages (1), the page's id, then the number of lock states (2).
  cl << u32{1} << pclPage->nGetId() << u32{2};
  for (const i64 ll : {i64{5}, i64{6}}) {  // 6 is not cached
    CSerialiseClientServeur::SetSimpleString(&clPair, &cl, L"CLIENTS");
    cl << u32{33} << ll << u8{3} << u8{0};
    CSerialiseClientServeur::SetSimpleString(&clPair, &cl, L"l'autre");
  }
  m_clServeur.EnvoieTrame(trame::kCODE_NOTIFICATION, 0,
                          std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()));
  CLockDescQBClient clVerrou;
  // The test reads no answer to the notification that could mark its end, so the cache is polled,
  // for 500 times 10 ms at most.
  for (int i = 0; i < 500 && !pclCache->bGetLockDesc(5, &clVerrou); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(pclCache->bGetLockDesc(5, &clVerrou));
  EXPECT_EQ(clVerrou.byType, 3);
  EXPECT_EQ(clVerrou.nIdAccesServeur, 33u);
  EXPECT_EQ(clVerrou.byFlags, CLockDescQBClient::kFLAG_LECTURE);
  EXPECT_EQ(clVerrou.sQui, L"l'autre");
  // With no record 6 in the cache there is nothing to hold that lock state, and it is dropped
  // without harm to the one for record 5.
  EXPECT_FALSE(pclCache->bGetLockDesc(6, &clVerrou));
  // The pages went first.
  EXPECT_EQ(pclPage->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  m_pclGestion->FermeQBClient(pcl);
  pclPage->dwRelease();
  pclCache->RecordReleaseRef(pclEnreg);
  // The cache was reached through CCacheClient and not through the fixture's manager, so the
  // booked lock is taken out by hand.
  pclCache->RemoveAllLockFromAllClient();
  CCacheClient::ReleaseCacheEnreg(pclCache);
}

TEST(NotificationServeur, ReadsPagesAndLockStatesAndRefusesAnyOtherBody) {
  // A peer without the lock flags feature, beside one that has it: the same notification has two
  // layouts, and the reader must follow the peer's.
  test::FakeFoncSupported clSans{static_cast<int>(CNotif::kFONC_DRAPEAUX_BLOCAGE)};
  test::FakeFoncSupported clAvec;
  const auto tabCorps = [](const IFoncSupported* pi, u8 byFlags) {
    CVJBuffer cl;
    cl << u32{2} << u32{7} << u32{9} << u32{1};
    CSerialiseClientServeur::SetSimpleString(pi, &cl, L"CLIENTS");
    cl << u32{33} << i64{-1} << u8{3} << u8{1};
    CSerialiseClientServeur::SetSimpleString(pi, &cl, L"qui");
    // The flags byte exists only for a peer with the feature, and bit 2 in it announces a context
    // id on four more bytes.
    if (pi->bIsFoncSupported(CNotif::kFONC_DRAPEAUX_BLOCAGE)) {
      cl << byFlags;
      if ((byFlags & 2) != 0) cl << u32{12};
    }
    return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  };
  for (const IFoncSupported* pi : {static_cast<const IFoncSupported*>(&clSans), static_cast<const IFoncSupported*>(&clAvec)}) {
    // Flags 3 include bit 2, so the peer with the feature also sends context 12. For the other
    // peer the argument has no effect, and the context reads as 0.
    const std::vector<u8> tab = tabCorps(pi, 3);
    CNotif cl;
    ASSERT_TRUE(cl.bLit(pi, tab.data(), tab.size()));
    EXPECT_EQ(cl.tabGetPages(), (std::vector<u32>{7, 9}));
    ASSERT_EQ(cl.tabGetBlocages().size(), 1u);
    const CNotif::STBlocage& st = cl.tabGetBlocages()[0];
    EXPECT_EQ(st.sCache, L"CLIENTS");
    EXPECT_EQ(st.nIdAcces, 33u);
    // A lock on the whole file carries -1 as its record number, and the byte after the type is 1.
    EXPECT_EQ(st.llNumero, -1);
    EXPECT_EQ(st.byType, 3);
    EXPECT_TRUE(st.bFichier);
    EXPECT_EQ(st.sQui, L"qui");
    EXPECT_EQ(st.nIdContexte, pi == &clAvec ? 12u : 0u);
    // Cut anywhere, or with a byte after: refused.
    for (std::size_t n = 0; n < tab.size(); ++n) EXPECT_FALSE(CNotif().bLit(pi, tab.data(), n));
    // Each refusal is tried on a new CNotif, so nothing read earlier can affect the result.
    std::vector<u8> tabPlus = tab;
    tabPlus.push_back(0);
    EXPECT_FALSE(CNotif().bLit(pi, tabPlus.data(), tabPlus.size()));
  }
  // The shortest lock state: empty texts, 16 bytes.
  const std::vector<u8> tabCourt = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0};
  // The 24 bytes are no page (4), one state (4), then the state: empty name (1), access id 1 (4),
  // record 5 (8), type 2 (1), file byte 0 (1), empty holder (1).
  CNotif clCourt;
  ASSERT_TRUE(clCourt.bLit(&clSans, tabCourt.data(), tabCourt.size()));
  EXPECT_EQ(clCourt.tabGetBlocages().at(0).llNumero, 5);
  // A count beyond the bytes is refused before anything is reserved.
  const std::vector<u8> tabEnorme = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  // The body claims 0xFFFFFFFF pages with only four bytes left after the count.
  EXPECT_FALSE(CNotif().bLit(&clSans, tabEnorme.data(), tabEnorme.size()));
}

TEST(ListeTransactions, NamesTheTablesOrThoseItExcludes) {
  // bExclusion is the expected return value and tells how to read the set: as the tables named, or
  // as those left out. No list at all is an exclusion of nothing. Names are trimmed and put in
  // capitals, and empty ones are skipped. Once the list excludes, a name without its minus sign is
  // ignored: "-A, B" keeps only A.
  const struct {
    const wchar_t* pszListe;
    bool bExclusion;
    std::set<std::wstring> set;
  } tabCas[] = {
      {nullptr, true, {}},
      {L"", true, {}},
      {L"A, B", false, {L"A", L"B"}},
      {L" a ,b,, ", false, {L"A", L"B"}},
      {L"-A, -B", true, {L"A", L"B"}},
      {L"-A, B", true, {L"A"}},
  };
  for (const auto& stCas : tabCas) {
    std::set<std::wstring> set;
    EXPECT_EQ(CCacheClient::__bListTransactionCS(stCas.pszListe, &set), stCas.bExclusion);
    EXPECT_EQ(set, stCas.set);
  }
  std::set<std::wstring> set;
  const bool bExclusion = CCacheClient::__bListTransactionCS(L"-A, -B", &set);
  // The name asked for may be in lower case: "a" matches the excluded A and is out, while C, which
  // the list does not name, is in.
  EXPECT_FALSE(CCacheClient::__bIsInTransactionCS(L"a", set, bExclusion));
  EXPECT_TRUE(CCacheClient::__bIsInTransactionCS(L"C", set, bExclusion));
}

}  // namespace
}  // namespace vj

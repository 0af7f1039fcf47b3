// A context given no connector reaches its server over TCP: the connection
// shares the cache manager's client of the source's address, and gives it
// back when it closes.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CQBManager.h"
#include "tests/support/ServeurTCPTest.h"

namespace vj {
namespace {

class ConnecteurTCP : public test::ContexteQB {};

TEST_F(ConnecteurTCP, AConnectionWithoutAConnectorOpensItsLinkOverTCPAndGivesItBack) {
  test::CServeurTCPTest clServeur;
  CContext& cl = ctx();
  const std::wstring sSource = clServeur.sAdresse();
  // The opening waits for the server's answers, so it runs on another thread while this one plays
  // the server. f.get() must come after bRepondSession, or both sides would wait for each other.
  auto f = std::async(std::launch::async, [&] {
    return cl.bHOuvreNouvelleConnexion(L"Neuve", L"u", L"p", sSource.c_str(), L"b", L"VornixQB7", 1, L"", 0);
  });
  ASSERT_TRUE(clServeur.bAccepte());
  test::CSessionServeurTest clSession(L"u", L"p");
  ASSERT_TRUE(clServeur.bRepondSession(&clSession));
  ASSERT_TRUE(f.get());
  EXPECT_TRUE(clSession.bPreuveJuste);
  ASSERT_NE(gpclCacheManager, nullptr);
  // A cursor of 0 starts the walk, so this takes the first client in the cache manager's table.
  unsigned int nCurseur = 0;
  CQBClient* pclClient = nullptr;
  ASSERT_TRUE(gpclCacheManager->bParseQBClient(&nCurseur, &pclClient));
  EXPECT_EQ(pclClient->vpszGetAdressePair(), sSource);
  EXPECT_TRUE(pclClient->vbEstOuvert());
  EXPECT_TRUE(cl.bHFermeConnexion(L"Neuve"));
  // The last user gone, the link closes and the cache manager goes.
  EXPECT_TRUE(clServeur.bClientFerme());
  EXPECT_EQ(gpclCacheManager, nullptr);
}

TEST_F(ConnecteurTCP, AConnectionOpensOnlyWithItsPasswordAndOnlyOnAServerThatKnowsIt) {
  // The server side knows the password "p" in all three cases: the first opens, the second has the
  // right password but bFaussePreuve set, the third gives a wrong password.
  struct STCas {
    const wchar_t* pszMotDePasse;
    bool bFaussePreuve;
    unsigned int nErreur;  // 0: opened
  };
  // The password error last: the context refuses what follows an untested one.
  const STCas atab[] = {{L"p", false, 0}, {L"p", true, CQBClient::kERREUR_SESSION_REFUSEE}, {L"faux", false, 70407}};
  for (const STCas& stCas : atab) {
    SCOPED_TRACE(stCas.nErreur);
    // The case's index in the array makes the name: Neuve0, Neuve1, Neuve2. It needs stCas to be a
    // reference, since the address of a copy would give no index.
    const std::wstring sNom = L"Neuve" + std::to_wstring(&stCas - atab);
    test::CServeurTCPTest clServeur;
    CContext& cl = ctx();
    const std::wstring sSource = clServeur.sAdresse();
    auto f = std::async(std::launch::async, [&] {
      return cl.bHOuvreNouvelleConnexion(sNom.c_str(), L"u", stCas.pszMotDePasse, sSource.c_str(), L"b", L"VornixQB7",
                                         1, L"", 0);
    });
    ASSERT_TRUE(clServeur.bAccepte());
    test::CSessionServeurTest clSession(L"u", L"p");
    // Set before bRepondSession, which plays the exchange with this object.
    clSession.bFaussePreuve = stCas.bFaussePreuve;
    ASSERT_TRUE(clServeur.bRepondSession(&clSession));
    const bool bOuverte = f.get();
    EXPECT_EQ(bOuverte, stCas.nErreur == 0);
    if (bOuverte) {
      EXPECT_TRUE(cl.bHFermeConnexion(sNom.c_str()));
    } else {
      EXPECT_EQ(cl.pclGetContextError()->nGetDetailId(), stCas.nErreur);
    }
    // Refused or closed, the link goes with its last user.
    EXPECT_TRUE(clServeur.bClientFerme());
    EXPECT_EQ(gpclCacheManager, nullptr);
  }
}

TEST(SessionServeur, AProofIsTheHMACOfTheLoginDigestOverTheLabelTheChallengesAndTheName) {
  u8 abEmpreinte[20];
  u8 abServeur[16];
  u8 abClient[16];
  // The two challenges have different bytes, 0xA0 to 0xAF and 0x10 to 0x1F, so swapping them would
  // change the proof. The name holds a non-ASCII letter, so its encoding counts too.
  for (int i = 0; i < 20; ++i) abEmpreinte[i] = static_cast<u8>(i);
  for (int i = 0; i < 16; ++i) abServeur[i] = static_cast<u8>(0xA0 + i);
  for (int i = 0; i < 16; ++i) abClient[i] = static_cast<u8>(0x10 + i);
  const CQBClient::tabPreuve tabClient =
      CQBClient::s_tabPreuveSession(abEmpreinte, 20, false, abServeur, abClient, L"Zo\u00e9");
  // Only the flag differs from the call above, and the two expected proofs differ: one side's
  // proof cannot stand for the other's.
  const CQBClient::tabPreuve tabServeur =
      CQBClient::s_tabPreuveSession(abEmpreinte, 20, true, abServeur, abClient, L"Zo\u00e9");
  // Fixed bytes rather than a second computation: a change to the label, the order of the inputs
  // or the text encoding shows here, even if both ends of the code changed together.
  EXPECT_EQ(tabClient, (CQBClient::tabPreuve{0x20, 0x68, 0x3E, 0x15, 0x74, 0x09, 0x22, 0x34, 0x9F, 0x5A, 0xD0, 0x66, 0xDC, 0x32, 0x3F, 0x2F,
                                                   0x3B, 0x30, 0xB1, 0xDB, 0x19, 0xDE, 0x2E, 0x6D, 0x68, 0x37, 0x76, 0xE9, 0x86, 0x74, 0x1F, 0xC5}));
  EXPECT_EQ(tabServeur, (CQBClient::tabPreuve{0x6D, 0x0E, 0xEA, 0xC6, 0xBD, 0xBB, 0x21, 0xF4, 0x71, 0xEB, 0xDA, 0x91, 0x75, 0x6F, 0x9F, 0xBD,
                                                    0xD2, 0x0B, 0x57, 0x03, 0x3F, 0x21, 0x1C, 0x1D, 0x93, 0x4C, 0xFD, 0x32, 0x03, 0x15, 0xA0, 0x08}));
}

TEST_F(ConnecteurTCP, AServerThatDoesNotAnswerIsTheConnectionsError) {
  CContext& cl = ctx();
  // No test server is started and port 1 of the local machine is expected to have no listener, so
  // the call can run on this thread. The failure must also leave no cache manager behind.
  EXPECT_FALSE(cl.bHOuvreNouvelleConnexion(L"Neuve", L"u", L"p", L"127.0.0.1:1", L"b", L"VornixQB7", 1, L"", 0));
  EXPECT_EQ(cl.pclGetContextError()->nGetDetailId(), 73202u);
  EXPECT_EQ(gpclCacheManager, nullptr);
}

}  // namespace
}  // namespace vj

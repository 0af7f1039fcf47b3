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
  auto f = std::async(std::launch::async, [&] {
    return cl.bHOuvreNouvelleConnexion(L"Neuve", L"u", L"p", sSource.c_str(), L"b", L"VornixQB7", 1, L"", 0);
  });
  ASSERT_TRUE(clServeur.bAccepte());
  ASSERT_TRUE(f.get());
  ASSERT_NE(gpclCacheManager, nullptr);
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

TEST_F(ConnecteurTCP, AServerThatDoesNotAnswerIsTheConnectionsError) {
  CContext& cl = ctx();
  EXPECT_FALSE(cl.bHOuvreNouvelleConnexion(L"Neuve", L"u", L"p", L"127.0.0.1:1", L"b", L"VornixQB7", 1, L"", 0));
  EXPECT_EQ(cl.pclGetContextError()->nGetDetailId(), 73202u);
  EXPECT_EQ(gpclCacheManager, nullptr);
}

}  // namespace
}  // namespace vj

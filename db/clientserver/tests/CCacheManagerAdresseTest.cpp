// Server clients opened by address through the cache manager: shared while
// open, given back to the connector with the last reference, and an
// unreachable server refused before anything is kept.
#include <gtest/gtest.h>

#include "db/clientserver/CCacheManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/ErreurDe.h"

namespace vj {
namespace {

TEST(CacheManagerByAddress, OneAddressSharesOneClientGivenBackWithTheLastReference) {
  CCacheManager cl;
  test::CConnecteurServeurScripte clConnecteur;
  CQBClient* pcl1 = cl.xOpenQBClient(L"10.0.0.1:4900", &clConnecteur);
  CQBClient* pcl2 = cl.xOpenQBClient(L"10.0.0.1:4900", &clConnecteur);
  CQBClient* pclAutre = cl.xOpenQBClient(L"10.0.0.2:4900", &clConnecteur);
  ASSERT_EQ(pcl1, pcl2);
  EXPECT_NE(pcl1, pclAutre);
  EXPECT_EQ(clConnecteur.m_nConnexions, 2);
  EXPECT_EQ(cl.nGetQBClientRef(pcl1), 2u);
  EXPECT_EQ(clConnecteur.pclCanal(L"10.0.0.1:4900"), pcl1);
  cl.FermeQBClient(pcl1);
  EXPECT_EQ(clConnecteur.m_nDeconnexions, 0);
  EXPECT_EQ(cl.nGetQBClientRef(pcl1), 1u);
  cl.FermeQBClient(pcl2);
  EXPECT_EQ(clConnecteur.m_nDeconnexions, 1);
  EXPECT_EQ(cl.nGetQBClientRef(pcl1), 0u);
  cl.FermeQBClient(pclAutre);
  EXPECT_EQ(clConnecteur.m_nDeconnexions, 2);
  unsigned int nCurseur = 0;
  CQBClient* pcl = nullptr;
  EXPECT_FALSE(cl.bParseQBClient(&nCurseur, &pcl));
}

TEST(CacheManagerByAddress, AConnectionsClientOfThatPeerIsSharedAndStaysItsOwn) {
  CCacheManager cl;
  test::CConnecteurServeurScripte clConnecteur;
  test::CCanalServeurScripte clDeConnexion;
  clDeConnexion.m_sPair = L"srv:4900";
  cl.AddRefQBClient(&clDeConnexion);
  EXPECT_EQ(cl.xOpenQBClient(L"srv:4900", &clConnecteur), &clDeConnexion);
  EXPECT_EQ(clConnecteur.m_nConnexions, 0);
  cl.FermeQBClient(&clDeConnexion);
  cl.FermeQBClient(&clDeConnexion);
  EXPECT_EQ(clConnecteur.m_nDeconnexions, 0);
  // A closed client is not shared: the address is reached again.
  clDeConnexion.m_bOuvert = false;
  cl.AddRefQBClient(&clDeConnexion);
  CQBClient* pcl = cl.xOpenQBClient(L"srv:4900", &clConnecteur);
  EXPECT_NE(pcl, &clDeConnexion);
  EXPECT_EQ(clConnecteur.m_nConnexions, 1);
  cl.FermeQBClient(pcl);
  cl.FermeQBClient(&clDeConnexion);
}

TEST(CacheManagerByAddress, AnUnreachableServerIsRefusedNamingItsAddressAndNothingIsKept) {
  CCacheManager cl;
  test::CConnecteurServeurScripte clConnecteur;
  clConnecteur.m_bRefuse = true;
  EXPECT_EQ(test::nErreurDe([&] { cl.xOpenQBClient(L"10.9.9.9", &clConnecteur); }), 72333u);
  // Without a connector the link goes over TCP: nothing listens there.
  EXPECT_EQ(test::nErreurDe([&] { cl.xOpenQBClient(L"127.0.0.1:1", nullptr); }), 73202u);
  // No address: no client either.
  clConnecteur.m_bRefuse = false;
  EXPECT_EQ(test::nErreurDe([&] { cl.xOpenQBClient(L"", &clConnecteur); }), 72333u);
  EXPECT_EQ(test::nErreurDe([&] { cl.xOpenQBClient(nullptr, &clConnecteur); }), 72333u);
  EXPECT_EQ(clConnecteur.m_nConnexions, 0);
  unsigned int nCurseur = 0;
  CQBClient* pcl = nullptr;
  EXPECT_FALSE(cl.bParseQBClient(&nCurseur, &pcl));
}

}  // namespace
}  // namespace vj

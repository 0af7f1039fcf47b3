// The end of a context reaches every server client of the process: each is
// asked to end the context there, a failing one does not stop the others,
// and each keeps the references its users hold.
#include <gtest/gtest.h>

#include <vector>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/context/CContext.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/Octets.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;

class CtxFinT_Cache {
 public:
  CtxFinT_Cache() { gpclCacheManager = &m_cl; }
  ~CtxFinT_Cache() { gpclCacheManager = nullptr; }
  CCacheManager m_cl;
};

}  // namespace

TEST(FinContexte, EveryServerClientIsAskedToEndTheContextAndKeepsItsUsers) {
  CtxFinT_Cache clCache;
  CCanalServeurScripte clPremier;
  CCanalServeurScripte clSecond;
  clPremier.m_bOuvert = clSecond.m_bOuvert = true;
  // The first has no reply left: its request fails, the second still goes.
  clSecond.AjouteReponse({});
  clCache.m_cl.AddRefQBClient(&clPremier);
  clCache.m_cl.AddRefQBClient(&clSecond);
  clCache.m_cl.AddRefQBClient(&clSecond);
  { CContext clContexte(5); }
  for (CCanalServeurScripte* pcl : {&clPremier, &clSecond}) {
    ASSERT_EQ(pcl->m_tabRequetes.size(), 1u);
    EXPECT_EQ(pcl->m_tabRequetes[0].nCode, CQBClient::kREQUETE_FERME_CONTEXTE);
    const std::vector<u8>& tab = pcl->m_tabRequetes[0].tabParties[0];
    EXPECT_EQ(test::Hex(tab.data(), tab.size(), ""), "05000000");
  }
  EXPECT_EQ(clCache.m_cl.nGetQBClientRef(&clPremier), 1u);
  EXPECT_EQ(clCache.m_cl.nGetQBClientRef(&clSecond), 2u);
  // The last reference given back takes the client out of the walk.
  clCache.m_cl.FermeQBClient(&clPremier);
  unsigned int nCurseur = 0;
  CQBClient* pcl = nullptr;
  ASSERT_TRUE(clCache.m_cl.bParseQBClient(&nCurseur, &pcl));
  EXPECT_EQ(pcl, &clSecond);
  EXPECT_FALSE(clCache.m_cl.bParseQBClient(&nCurseur, &pcl));
}

}  // namespace vj

// The page sorter of a server-built view: pages handed over in number
// order whatever order they arrive in, pages of another generation
// dropped, repeats dropped, a new execution starting again from page 1,
// and the wake-up of a fill thread waiting for pages.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CTrameSorter.h"
#include "db/clientserver/VueServeurFormats.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// The pages handed over, by number.
class CTSTVue final : public CTrameSorter::IVue {
 public:
  u8 vbyGetGeneration() const override { return m_byGeneration.load(); }
  bool vbArret() const override { return m_bArret.load(); }
  bool vxbTraitePage(const u8* pby, std::size_t n) override {
    vueserveur::STEntetePage st;
    CVJBuffer cl;
    EXPECT_TRUE(CCorpsClientServeur::s_bLitPartie(pby, n, 1, &cl));
    EXPECT_TRUE(vueserveur::bLitEntetePage(&cl, &st));
    m_tabPages.push_back(st.nPage);
    return !st.bDerniere;
  }
  std::atomic<u8> m_byGeneration{0};
  std::atomic<bool> m_bArret{false};
  std::vector<u32> m_tabPages;
};

// The call data of a pushed page of view 5.
std::vector<u8> TST_Appel(u32 nPage, u8 byGeneration, bool bDerniere) {
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  clCorps.pclGetBufferPourAjoutPartie();
  clCorps.bFinBufferPourAjoutPartie();
  CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
  *p << static_cast<u64>(0) << static_cast<u8>(bDerniere ? 1 : 0) << nPage << byGeneration;
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  const CVJBuffer& cl = clCorps.clGetCorps();
  std::vector<u8> tab{5, 0, 0, 0};
  const u32 n = static_cast<u32>(cl.dwGetSize());
  for (int i = 0; i < 4; ++i) tab.push_back(static_cast<u8>(n >> (8 * i)));
  tab.insert(tab.end(), cl.pGetBuffer(), cl.pGetBuffer() + n);
  return tab;
}

bool TST_Ajoute(CTrameSorter& cl, u32 nPage, u8 byGeneration, bool bDerniere = false) {
  const std::vector<u8> tab = TST_Appel(nPage, byGeneration, bDerniere);
  return cl.AddTrame(tab.data(), tab.size());
}

TEST(TrameSorter, PagesArrivingOutOfOrderAreHandedOverInOrder) {
  CTSTVue clVue;
  CTrameSorter cl;
  cl.SetVue(&clVue);
  ASSERT_TRUE(TST_Ajoute(cl, 3, 0, true));
  ASSERT_TRUE(TST_Ajoute(cl, 2, 0));
  EXPECT_FALSE(TST_Ajoute(cl, 2, 0));  // a repeat
  EXPECT_EQ(cl.nGetNbTrames(), 2u);
  ASSERT_TRUE(TST_Ajoute(cl, 1, 0));
  EXPECT_FALSE(cl.bProcess());  // the last page was handed over
  EXPECT_EQ(clVue.m_tabPages, (std::vector<u32>{1, 2, 3}));
  EXPECT_EQ(cl.nGetNbTrames(), 0u);
  EXPECT_FALSE(TST_Ajoute(cl, 1, 0));  // already handed over
}

TEST(TrameSorter, PagesOfAnotherGenerationAreDropped) {
  CTSTVue clVue;
  CTrameSorter cl;
  cl.SetVue(&clVue);
  EXPECT_FALSE(TST_Ajoute(cl, 1, 1));
  ASSERT_TRUE(TST_Ajoute(cl, 2, 0));
  // A new execution: generation 1, the queued pages of 0 go, page 1 is
  // expected again.
  clVue.m_byGeneration = 1;
  cl.AbortExec(0);
  EXPECT_EQ(cl.nGetNbTrames(), 0u);
  EXPECT_FALSE(TST_Ajoute(cl, 1, 0));
  ASSERT_TRUE(TST_Ajoute(cl, 1, 1));
  ASSERT_TRUE(TST_Ajoute(cl, 3, 1));
  EXPECT_TRUE(cl.bProcess());  // page 2 is missing: waits for more
  EXPECT_EQ(clVue.m_tabPages, (std::vector<u32>{1}));
  EXPECT_EQ(cl.nGetAttendue(), 2u);
  // Damaged call data are refused.
  std::vector<u8> tab = TST_Appel(2, 1, false);
  tab[4] = static_cast<u8>(tab[4] + 1);
  EXPECT_FALSE(cl.AddTrame(tab.data(), tab.size()));
  EXPECT_FALSE(cl.AddTrame(tab.data(), 7));
}

TEST(TrameSorter, AWaitingFillIsWokenByAPageAPostOrAStop) {
  CTSTVue clVue;
  CTrameSorter cl;
  cl.SetVue(&clVue);
  std::thread clFil([&] {
    while (cl.bProcess()) {
      if (clVue.m_bArret) return;
    }
  });
  ASSERT_TRUE(TST_Ajoute(cl, 1, 0));
  cl.Post();
  ASSERT_TRUE(TST_Ajoute(cl, 2, 0, true));
  clFil.join();
  EXPECT_EQ(clVue.m_tabPages, (std::vector<u32>{1, 2}));
  std::thread clArret([&] { EXPECT_TRUE(cl.bProcess()); });
  clVue.m_bArret = true;
  cl.Post();
  clArret.join();
}

}  // namespace

}  // namespace vj

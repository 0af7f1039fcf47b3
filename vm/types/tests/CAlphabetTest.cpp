// Alphabets and the per-thread locale manager: the identifier a character
// set implies, the count of contexts, and which locale information the
// manager's calls reach from threads whose machines have, or lack, an
// alphabet context.
#include "vm/types/CAlphabet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeInfoLocale.h"
#include "vm/Source/CVM.h"
#include "vm/startup/CThread.h"

namespace vj {
namespace {

class Alphabet : public ::testing::Test {
 protected:
  test::CFakeInfoLocale m_clProcessus;
  test::CInfoLocaleScope m_scope{&m_clProcessus};
  CManagerAlphabet m_clManager;
};

TEST_F(Alphabet, Modifie) {
  CAlphabet cl;
  EXPECT_EQ(cl.nGetCharset(), 127);
  int nAvant = 0;
  unsigned int nIDAvant = 1;
  cl.Modifie(204, 0, nAvant, nIDAvant);
  EXPECT_EQ(nAvant, 127);
  EXPECT_EQ(nIDAvant, 0u);
  EXPECT_EQ(cl.nGetLangID(), 1049u);
  cl.Modifie(204, 0x0409, nAvant, nIDAvant);
  EXPECT_EQ(nAvant, 204);
  EXPECT_EQ(nIDAvant, 1049u);
  EXPECT_EQ(cl.nGetLangID(), 0x0409u);
  cl.Modifie(0, 0x0400, nAvant, nIDAvant);  // no primary language, no set's own: 0
  EXPECT_EQ(cl.nGetLangID(), 0u);
}

TEST_F(Alphabet, ContextsAreCounted) {
  const int nAvant = CContexteAlphabet::s_nGetNbContexte();
  auto* pcl = new CContexteAlphabet(LANGUE_RUSSE);
  EXPECT_EQ(CContexteAlphabet::s_nGetNbContexte(), nAvant + 1);
  EXPECT_EQ(pcl->vnGetVersionIContexteAlphabet(), 1);
  EXPECT_EQ(pcl->vnGetCurrentCharset(), 127);
  pcl->SetAlphabet(204, 0);
  EXPECT_EQ(pcl->clGetAlphabet().nGetLangID(), 1049u);
  EXPECT_EQ(pcl->vnGetCurrentCharset(), 204);
  EXPECT_EQ(pcl->vnGetCurrentCodePage(), 1251);
  EXPECT_EQ(pcl->vnGetCurrentLCID(), 1049u);
  EXPECT_EQ(pcl->vnGetVersionInfoLocale(), 2);
  pcl->vAddRef();
  pcl->vRelease();
  EXPECT_EQ(CContexteAlphabet::s_nGetNbContexte(), nAvant + 1);
  pcl->vRelease();
  EXPECT_EQ(CContexteAlphabet::s_nGetNbContexte(), nAvant);
}

TEST_F(Alphabet, WithoutAnyContextTheProcessLocaleAnswers) {
  m_clProcessus.vSetCurrentLocale(238, 1045);
  ASSERT_EQ(CContexteAlphabet::s_nGetNbContexte(), 0);
  EXPECT_EQ(m_clManager.__piGetLocale(), &m_clProcessus);
  EXPECT_EQ(m_clManager.vnGetCurrentCharset(), 238);
  int nCharset = 0;
  std::thread([&] { nCharset = m_clManager.vnGetCurrentCharset(); }).join();
  EXPECT_EQ(nCharset, 238);
  // The manager never answers through itself.
  test::CInfoLocaleScope scope(&m_clManager);
  EXPECT_EQ(m_clManager.__piGetLocale(), &CInfoLocaleDefaut::s_Instance());
}

TEST_F(Alphabet, EachThreadReachesItsMachinesContext) {
  m_clProcessus.vSetCurrentLocale(0, 1036);
  test::CEnvironnementVM env;
  // The environment's main machine published its own locale information;
  // the test's process locale takes its place again.
  test::CInfoLocaleScope scopeProcessus(&m_clProcessus);
  test::CVMTenue clRusse(env.pclCreeProjet());
  CAlphabet clAlphabet(204, 0x0419);
  clRusse->ChangeNationContexte(LANGUE_RUSSE, &clAlphabet);
  test::CVMTenue clSansContexte(env.pclCreeProjet());
  test::CVMTenue clGrec(env.pclCreeProjet());
  clGrec->ChangeNationContexte(LANGUE_GREC, nullptr);  // the language's own set and LCID
  EXPECT_EQ(clGrec->pclGetContexteNation()->vnGetCurrentCharset(), 161);
  EXPECT_EQ(clGrec->pclGetContexteNation()->vnGetCurrentLCID(), 0x0408u);

  struct Cas {
    CVM* pclVM;
    int nCharset;
  };
  const Cas cas[] = {{clRusse.pcl(), 204}, {clSansContexte.pcl(), 0}, {clGrec.pcl(), 161}, {nullptr, 0}};
  for (const Cas& c : cas) {
    int nCharset = -1;
    std::thread([&] {
      CThread clThread;
      clThread.m_pclVMCourante = c.pclVM;
      if (c.pclVM != nullptr) CThread::s_SetThreadCourant(&clThread);
      nCharset = m_clManager.vnGetCurrentCharset();
      CThread::s_SetThreadCourant(nullptr);
    }).join();
    EXPECT_EQ(nCharset, c.nCharset);
  }
  // This thread's machine (the environment's main thread runs none) has no context.
  EXPECT_EQ(m_clManager.vnGetCurrentCharset(), 0);

  const int n = CContexteAlphabet::s_nGetNbContexte();
  clRusse->ChangeNationContexte(LANGUE_RUSSE, nullptr);  // the previous context released
  EXPECT_EQ(CContexteAlphabet::s_nGetNbContexte(), n);
}

TEST_F(Alphabet, TwoThreadsWithTwoAlphabetsAtOnce) {
  m_clProcessus.vSetCurrentLocale(0, 1036);
  test::CEnvironnementVM env;
  test::CInfoLocaleScope scopeProcessus(&m_clProcessus);
  test::CVMTenue clRusse(env.pclCreeProjet());
  CAlphabet clCyrillique(204, 0x0419);
  clRusse->ChangeNationContexte(LANGUE_RUSSE, &clCyrillique);
  test::CVMTenue clGrec(env.pclCreeProjet());
  CAlphabet clGrecque(161, 0x0408);
  clGrec->ChangeNationContexte(LANGUE_GREC, &clGrecque);

  // Both threads start together and ask the manager many times, each under
  // its own machine; a third asks without a machine. No answer may come
  // from another thread's alphabet.
  struct Cas {
    CVM* pclVM;
    int nCharset;
    unsigned int nLCID;
  };
  const Cas cas[] = {{clRusse.pcl(), 204, 0x0419}, {clGrec.pcl(), 161, 0x0408}, {nullptr, 0, 1036}};
  std::atomic<int> nPrets{0};
  std::atomic<int> nFausses{0};
  std::vector<std::thread> tabThread;
  for (const Cas& c : cas) {
    tabThread.emplace_back([&, c] {
      CThread clThread;
      clThread.m_pclVMCourante = c.pclVM;
      if (c.pclVM != nullptr) CThread::s_SetThreadCourant(&clThread);
      nPrets.fetch_add(1);
      while (nPrets.load() < 3) std::this_thread::yield();
      for (int i = 0; i < 20000; ++i) {
        if (m_clManager.vnGetCurrentCharset() != c.nCharset || m_clManager.vnGetCurrentLCID() != c.nLCID) {
          nFausses.fetch_add(1);
        }
      }
      CThread::s_SetThreadCourant(nullptr);
    });
  }
  for (std::thread& t : tabThread) t.join();
  EXPECT_EQ(nFausses.load(), 0);
}

}  // namespace
}  // namespace vj

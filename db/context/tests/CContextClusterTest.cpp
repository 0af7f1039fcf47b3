// The cluster operations of the context against a cluster manager of our
// own on the loopback address: the login's request and the limits it
// agrees, the manager's proof checked, a link per operation, the
// synchronisation function, and the replies' numbers and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/clientserver/CClusterManagerClient.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CHAuthentifier.h"
#include "db/manager/CHCrypto.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeGestionnaireCluster.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

namespace {

using test::CFakeGestionnaireCluster;

// The allocator base comes first in the list, so it is built before the context and destroyed
// after it. Each exchange pairs two sides: the context under test on the calling thread and the
// scripted manager on another.
class ClusterContexte : private test::STStrMemAllocInstalle, public ::testing::Test {
 protected:
  unsigned int nErreurLevee() { return m_cl.pclGetContextError()->nGetDetailId(); }
  // Runs fManager(manager) on a thread of its own while fClient runs here.
  template <class FG, class FC>
  void Echange(FG fGestionnaire, FC fClient) {
    // The manager starts before either side runs. The clients ask for sAdresse() inside their own
    // lambdas, hence after this start.
    m_clGestionnaire.Lance();
    // Both lambdas capture by reference. If the manager's wait fails, its lambda is skipped, and
    // the test's checks on what that lambda should have filled then fail.
    std::thread th([&] {
      if (m_clGestionnaire.bAttend()) fGestionnaire(m_clGestionnaire);
    });
    fClient();
    // Once the join returns, the manager's thread has finished writing the captured variables, so
    // the tests read logins, requests and flags without a lock.
    th.join();
  }
  // The login, then one request of that code answered with those bytes.
  static void RepondApresLogin(CFakeGestionnaireCluster& cl, CFakeGestionnaireCluster::STLogin* pst, u16 nCode,
                               const std::vector<u8>& tabReponse, std::vector<u8>* ptabRequete = nullptr) {
    // An assertion here leaves this helper alone, not the lambda that called it, which goes on
    // with its next statement.
    ASSERT_TRUE(cl.bLogin(pst));
    trame::STEntete st;
    std::vector<u8> tab;
    ASSERT_TRUE(cl.bLitRequete(&st, &tab));
    EXPECT_EQ(st.nCode, nCode);
    if (ptabRequete != nullptr) *ptabRequete = tab;
    // The reply carries the signal of the request just read, so it answers that request rather
    // than a value fixed in the test.
    cl.Repond(st.bySignal, tabReponse);
  }

  CFakeGestionnaireCluster m_clGestionnaire;
  // Declared after the manager, so destroyed before it.
  CContext m_cl{1};
};

TEST_F(ClusterContexte, TheLoginSendsTheAccountAChallengeAndTheLimitsAndKeepsTheSmaller) {
  CFakeGestionnaireCluster::STLogin stL;
  CClusterManagerClient* pcl = nullptr;
  // The manager serves the login and nothing else; the client made by the login is handed back
  // with a reference that the test releases itself.
  Echange([&](CFakeGestionnaireCluster& cl) { ASSERT_TRUE(cl.bLogin(&stL)); },
          [&] { pcl = m_cl.__xpclGetClusterManagerClient(m_clGestionnaire.sAdresse().c_str(), L"secret"); });
  ASSERT_NE(pcl, nullptr);
  EXPECT_TRUE(stL.bReponseJuste);
  // Kept: the smaller of each; the link bounds by the second and third.
  EXPECT_EQ(pcl->nGetLimite1(), 0x900000u);
  EXPECT_EQ(pcl->nGetLimite2(), 0x80000u);
  pcl->dwRelease();
  std::vector<u8> tab0;
  std::vector<u8> tab1;
  ASSERT_TRUE(CFakeGestionnaireCluster::s_bPartie(stL.tabDemande1, 0, &tab0));
  ASSERT_TRUE(CFakeGestionnaireCluster::s_bPartie(stL.tabDemande1, 1, &tab1));
  // Three little-endian u32: 0x00B00000, 0x00A00000 and 0x00100000. The limits kept above,
  // 0x900000 and 0x80000, are below these offers, so they come from the manager's side.
  EXPECT_EQ(tab1, (std::vector<u8>{0, 0, 0xB0, 0, 0, 0, 0xA0, 0, 0, 0, 0x10, 0}));
  // The account's text, u32 0, then a 32-byte challenge.
  const std::string sCompte = "__CLUSTER_ADMIN__";
  // At least 1 + 17 + 8 + 32 = 58 bytes. Without this guard the subtractions below could reach
  // before the start of the part.
  ASSERT_GE(tab0.size(), 1 + sCompte.size() + 8 + 32);
  EXPECT_EQ(tab0[0], 1u);  // present
  EXPECT_NE(std::search(tab0.begin(), tab0.end(), sCompte.begin(), sCompte.end()), tab0.end());
  const std::size_t nFin = tab0.size() - 32;
  // The eight bytes just before the challenge: the u32 0, then the challenge's length, 32, in
  // little-endian order.
  EXPECT_EQ(std::vector<u8>(tab0.begin() + static_cast<long>(nFin) - 8, tab0.begin() + static_cast<long>(nFin)),
            (std::vector<u8>{0, 0, 0, 0, 32, 0, 0, 0}));
  // The password travels in no form of its own.
  const std::string sSecret = "secret";
  EXPECT_EQ(std::search(tab0.begin(), tab0.end(), sSecret.begin(), sSecret.end()), tab0.end());
  // A second login's challenge is another.
  CFakeGestionnaireCluster::STLogin stL2;
  // The same account and password go through the same context again, and the new reference is
  // released at once.
  Echange([&](CFakeGestionnaireCluster& cl) { ASSERT_TRUE(cl.bLogin(&stL2)); },
          [&] { m_cl.__xpclGetClusterManagerClient(m_clGestionnaire.sAdresse().c_str(), L"secret")->dwRelease(); });
  std::vector<u8> tab0b;
  ASSERT_TRUE(CFakeGestionnaireCluster::s_bPartie(stL2.tabDemande1, 0, &tab0b));
  // The account and the lengths are equal in both logins, so a difference between the parts comes
  // from the challenge.
  EXPECT_NE(tab0b, tab0);
}

TEST_F(ClusterContexte, AWrongProofIs73805AndLeavesNoLink) {
  CFakeGestionnaireCluster::STLogin stL;
  // The manager works from another password than the client's, and its proof is spoilt as well;
  // bLogin still has to report success on its side.
  stL.sMotDePasse = L"autre";
  stL.bFaussePreuve = true;  // the manager stops after its proof
  bool bFerme = false;
  Echange(
      [&](CFakeGestionnaireCluster& cl) {
        ASSERT_TRUE(cl.bLogin(&stL));
        // Asked on the manager's side before it closes anything itself, so a true answer means
        // that the client dropped the link after refusing the proof.
        bFerme = cl.bClientFerme();
      },
      [&] { EXPECT_FALSE(m_cl.bHClusterDemarre(m_clGestionnaire.sAdresse().c_str(), L"secret")); });
  EXPECT_EQ(nErreurLevee(), 73805u);
  EXPECT_TRUE(bFerme);
  // The error names the address, never the password.
  const std::wstring sTexte = std::wstring(m_cl.pclGetContextError()->pszGetUserMessage()) +
                              m_cl.pclGetContextError()->pszGetDebugMessage();
  EXPECT_EQ(sTexte.find(L"secret"), std::wstring::npos);
}

TEST_F(ClusterContexte, EachOperationLogsInOnItsOwnLink) {
  // Two rounds on one context. The manager expects a whole login in each, so a link kept from the
  // first round would not satisfy the second.
  for (int i = 0; i < 2; ++i) {
    CFakeGestionnaireCluster::STLogin stL;
    bool bFerme = false;
    std::vector<u8> tabEtat;
    // The state is 40 in the first round and 41 in the second, so an answer left over from the
    // first cannot pass for the second. The closing block follows it.
    CFakeGestionnaireCluster::Ajoute32(&tabEtat, 40u + static_cast<u32>(i));
    const std::vector<u8> tabFin = CFakeGestionnaireCluster::s_tabFin({}, 1);
    tabEtat.insert(tabEtat.end(), tabFin.begin(), tabFin.end());
    unsigned int nEtat = 0;
    Echange(
        [&](CFakeGestionnaireCluster& cl) {
          RepondApresLogin(cl, &stL, CClusterManagerClient::kETAT_CLUSTER, tabEtat);
          bFerme = cl.bClientFerme();
          // Closed after the client's own closing has been seen, which leaves the manager ready to
          // be started again in the next round.
          cl.Ferme();
        },
        [&] {
          EXPECT_TRUE(m_cl.bHClusterEtat(&nEtat, m_clGestionnaire.sAdresse().c_str(), L"secret")) << nErreurLevee();
        });
    EXPECT_TRUE(stL.bReponseJuste) << i;
    EXPECT_EQ(nEtat, 40u + static_cast<u32>(i));
    EXPECT_TRUE(bFerme) << i;
  }
}

TEST_F(ClusterContexte, SynchronisationNeedsTheManagersFunctionAndKeepsOneText) {
  m_clGestionnaire.stVersion.byCapacites = 0x80;  // no function 128
  CFakeGestionnaireCluster::STLogin stL;
  wchar_t* psz = nullptr;
  // The manager answers no request here: what it announced at login is enough for the refusal.
  Echange([&](CFakeGestionnaireCluster& cl) { ASSERT_TRUE(cl.bLogin(&stL)); },
          [&] {
            EXPECT_FALSE(
                m_cl.bHClusterInfoSynchronisation(&psz, m_clGestionnaire.sAdresse().c_str(), L"secret", L"n1"));
          });
  EXPECT_EQ(nErreurLevee(), 73806u);
  EXPECT_EQ(psz, nullptr);
  m_clGestionnaire.Ferme();
  // 0xA0 is 0x80 with the bit 0x20 added; that one bit separates the refusal above from the
  // answers below.
  m_clGestionnaire.stVersion.byCapacites = 0xA0;
  for (const bool bErreurs : {false, true}) {
    std::vector<u8> tab;
    // Both texts are in each reply, every one preceded by its length with the terminator: 6 for
    // "infos", 8 for "erreurs". The two functions send the same request code and differ in the
    // text they keep.
    for (const char* pszT : {"infos", "erreurs"}) {
      CFakeGestionnaireCluster::Ajoute32(&tab, static_cast<u32>(std::strlen(pszT) + 1));
      tab.insert(tab.end(), pszT, pszT + std::strlen(pszT) + 1);
    }
    const std::vector<u8> tabFin = CFakeGestionnaireCluster::s_tabFin({}, 1);
    tab.insert(tab.end(), tabFin.begin(), tabFin.end());
    CFakeGestionnaireCluster::STLogin stL2;
    Echange(
        [&](CFakeGestionnaireCluster& cl) {
          RepondApresLogin(cl, &stL2, CClusterManagerClient::kINFO_SYNCHRO, tab);
          cl.Ferme();
        },
        [&] {
          const std::wstring sA = m_clGestionnaire.sAdresse();
          const wchar_t* pszA = sA.c_str();
          EXPECT_TRUE(bErreurs ? m_cl.bHClusterInfoErreurSynchronisation(&psz, pszA, L"secret", L"n1")
                               : m_cl.bHClusterInfoSynchronisation(&psz, pszA, L"secret", L"n1"))
              << nErreurLevee();
        });
    ASSERT_NE(psz, nullptr);
    EXPECT_STREQ(psz, bErreurs ? L"erreurs" : L"infos");
    // The text is given back through the context that made it. The pointer is then cleared, so the
    // next round's null check cannot pass on the old value.
    m_cl.FreeMemory(psz);
    psz = nullptr;
  }
}

TEST_F(ClusterContexte, TheManagersRefusalIsItsError) {
  CFakeGestionnaireCluster::STLogin stL;
  CVJBufferMark clMarque;
  _CXErrorModule7 clRefus;
  // A real error object is serialised to give the reply's bytes, so the client must rebuild it to
  // find 73225.
  clRefus.SetUserError(&gstMyModuleInfo7, 73225u);
  clRefus.Serialise(clMarque);
  const std::vector<u8> tabErreur(clMarque.pGetBuffer(), clMarque.pGetBuffer() + clMarque.dwGetSize());
  std::vector<u8> tabRequete;
  Echange(
      [&](CFakeGestionnaireCluster& cl) {
        RepondApresLogin(cl, &stL, CClusterManagerClient::kAJOUTE_NOEUD, CFakeGestionnaireCluster::s_tabFin(tabErreur, 11),
                         &tabRequete);
      },
      [&] { EXPECT_FALSE(m_cl.bHClusterAjouteNoeud(m_clGestionnaire.sAdresse().c_str(), L"secret", L"n2")); });
  EXPECT_EQ(nErreurLevee(), 73225u);
  // The node's name, with its terminator.
  EXPECT_EQ(tabRequete, (std::vector<u8>{3, 0, 0, 0, 'n', '2', 0}));
}

TEST(ClusterEmpreinte, TheDigestIsKeyedByThePasswordAndProofsDiffer) {
  CVJBuffer cl1;
  CVJBuffer cl2;
  CHCrypto::ComputeLoginDigestCluster(L"secret", &cl1);
  CHCrypto::ComputeLoginDigestCluster(L"Secret", &cl2);
  ASSERT_EQ(cl1.dwGetSize(), 32u);
  // The two passwords differ by the case of one letter, which is enough to change the digest.
  EXPECT_NE(std::vector<u8>(cl1.pGetBuffer(), cl1.pGetBuffer() + 32), std::vector<u8>(cl2.pGetBuffer(), cl2.pGetBuffer() + 32));
  const std::vector<u8> tabE(cl1.pGetBuffer(), cl1.pGetBuffer() + 32);
  // Two constant challenges, all 7 and all 9, so that swapping them is a visible change.
  const std::vector<u8> tabA(32, 7);
  const std::vector<u8> tabB(32, 9);
  std::vector<u8> tabReponse;
  CHAuthentifier::ComputeAnser(tabE, tabB, L"__CLUSTER_ADMIN__", &tabReponse);
  const std::vector<u8> tabPreuve = CHAuthentifier::s_tabPreuveServeur(tabE, tabA, tabB, L"__CLUSTER_ADMIN__");
  EXPECT_NE(tabReponse, tabPreuve);  // one side's answer is never the other's proof
  EXPECT_NO_THROW(CHAuthentifier::xCheckServeur(L"__CLUSTER_ADMIN__", tabE, tabA, tabB, tabPreuve, 73805, L"a"));
  // The same proof with the two challenges exchanged is refused: their order is part of what is
  // proved.
  EXPECT_EQ(test::nErreurDe([&] {
              CHAuthentifier::xCheckServeur(L"__CLUSTER_ADMIN__", tabE, tabB, tabA, tabPreuve, 73805, L"a");
            }),
            73805u);
}

}  // namespace

}  // namespace vj

namespace vj {
namespace {

class ReplicationFichier : private test::STStrMemAllocInstalle, public test::ContexteQB {};

TEST_F(ReplicationFichier, OnlyTheFourReplicaTypesAreAccepted) {
  // An expected error of 0 means accepted. The values tried are 2050 and 2053 and their outer
  // neighbours, 2049 and 2054.
  const struct {
    int nType;
    unsigned int nErreur;
  } tabCas[] = {{2049, 72302}, {2050, 0}, {2053, 0}, {2054, 72302}};
  for (const auto& st : tabCas) {
    const bool b = ctx().bSetTypeOfReplicat(L"Client", st.nType);
    EXPECT_EQ(b, st.nErreur == 0) << st.nType;
    if (st.nErreur != 0) EXPECT_EQ(nErreurLevee(), st.nErreur) << st.nType;
    // Cleared so that each case reads an error of its own.
    ctx().pclGetContextError()->RAZ();
  }
}

}  // namespace
}  // namespace vj

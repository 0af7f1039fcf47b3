// A database's duplication and the views of a server through the context,
// against a scripted server: the function each needs (checked before
// anything is sent), the gauge's identifier in the request (0 without a
// gauge) and the gauge at its maximum whatever the server answers; and the
// replication path of a file changed without opening it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/JaugeComptee.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

constexpr const char* kCTXDU_ANALYSE =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Client id=1 guid=G1 physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n";

class DuplicationContexte : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  DuplicationContexte() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kCTXDU_ANALYSE));
    // The process's gauge registry, as the engine's start makes it.
    m_pclAvant = gpclCacheManager;
    m_pclCaches = new CCacheManager();
    m_pclCaches->dwAddRef();
    gpclCacheManager = m_pclCaches;
    m_pclContexte = pclNouveauContexte(L"p.vjd", 3);
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  void TearDown() override {
    m_tabContextes.clear();
    gpclCacheManager = m_pclAvant;
    m_pclCaches->dwRelease();
  }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  const CCanalServeurScripte::STRequete& stDerniere() { return m_pclCanal->m_tabRequetes.back(); }
  // The gauge identifier of the last duplication (after the name and the
  // u32 0).
  u64 nIdJauge(const char* pszBase) {
    CLecteurCorps cl(stDerniere().tabParties[0]);
    EXPECT_EQ(cl.s(), pszBase);
    EXPECT_EQ(cl.n32(), 0u);
    return cl.n(8);
  }

  CCacheManager* m_pclAvant = nullptr;
  CCacheManager* m_pclCaches = nullptr;
  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

}  // namespace

TEST_F(DuplicationContexte, ADuplicationSendsItsGaugesIdentifierAndLeavesTheGaugeAtItsMaximum) {
  EXPECT_FALSE(m_pclContexte->bHDuplicateDatabase(L"Srv", L"Copie", nullptr));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(131);
  // Without a gauge: identifier 0, and no gauge left registered.
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHDuplicateDatabase(L"Srv", L"Copie", nullptr));
  EXPECT_EQ(stDerniere().nCode, 1254u);
  EXPECT_EQ(nIdJauge("Copie"), 0u);
  EXPECT_EQ(m_pclCaches->nGetNbGauges(), 0u);
  // With one: its identifier while the request runs, then its maximum.
  test::CJaugeComptee clJauge(250);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHDuplicateDatabase(L"Srv", L"Copie", &clJauge));
  EXPECT_NE(nIdJauge("Copie"), 0u);
  EXPECT_EQ(clJauge.m_dValeur, 250.0);
  EXPECT_EQ(m_pclCaches->nGetNbGauges(), 0u);
  // A refusal is the server's error; the gauge still ends at its maximum.
  test::CJaugeComptee clJauge2(80);
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 73225u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  EXPECT_FALSE(m_pclContexte->bHDuplicateDatabase(L"Srv", L"Copie", &clJauge2));
  EXPECT_EQ(nErreurLevee(), 73225u);
  EXPECT_EQ(clJauge2.m_dValeur, 80.0);
  EXPECT_EQ(m_pclCaches->nGetNbGauges(), 0u);
}

// The three view functions need function 122 of the server; a view the
// analysis does not describe is refused with its name before anything is
// sent; the deletion sends its three flags.
TEST_F(DuplicationContexte, ServerViewsNeedTheirFunctionAndADescribedView) {
  wchar_t* psz = nullptr;
  bool b = true;
  EXPECT_FALSE(m_pclContexte->bHCreateViewServer(L"Srv", L"VueClients", true, false));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_FALSE(m_pclContexte->bHDropViewServer(L"Srv", L"VueClients", true, false, true));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_FALSE(m_pclContexte->bHInfoViewServer(L"Srv", L"VueClients", &psz, &b));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_EQ(psz, nullptr);
  EXPECT_FALSE(b);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(122);
  EXPECT_FALSE(m_pclContexte->bHCreateViewServer(L"Srv", L"VueClients", true, false));
  EXPECT_EQ(nErreurLevee(), 74302u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHDropViewServer(L"Srv", L"VueClients", true, false, true));
  CLecteurCorps cl(stDerniere().tabParties[0]);
  EXPECT_EQ(cl.s(), "VueClients");
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.n8(), 0u);
  EXPECT_EQ(cl.n8(), 1u);
}

// The replication path of a file that is not open changes without the file
// being left open for the context: the data file records it, and a path it
// already holds is no change.
TEST_F(DuplicationContexte, AClosedFilesReplicationPathChangesWithoutOpeningIt) {
  ASSERT_TRUE(m_pclContexte->bHCreation(L"Client", nullptr));
  ASSERT_TRUE(m_pclContexte->bHFerme(L"*"));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(m_pclContexte->bChangeReplicationPath(L"Client", L"/srv/replique"))
        << m_pclContexte->pclGetContextError()->nGetDetailId();
    CDataAccess* pcl = m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client");
    EXPECT_TRUE(pcl == nullptr || !pcl->vxpclCheckCastToTableAccess()->vbIsOpen());
  }
  m_pclContexte->pclGetTableManager()->CloseCurrentAnalysis();
  // The data file's own description, read by another context.
  CContext* pclLecteur = pclNouveauContexte(nullptr);
  CDataAccess* pclAcces =
      pclLecteur->pclGetTableManager()->xpclHDeclareExterne(m_clDossier.W(L"client.fic").c_str(), L"Vue", nullptr);
  pclAcces->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
  EXPECT_EQ(pclAcces->pclGetTableDesc()->m_sReplication, L"/srv/replique");
  pclLecteur->pclGetTableManager()->CloseCurrentAnalysis();
}

}  // namespace vj

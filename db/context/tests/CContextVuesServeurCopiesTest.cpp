// A server's view beyond its fill, against a scripted server: a second
// access on the view made by the server from the view's own, the writes
// through the view (sent to the server only for a query view written back
// to its tables), its copy for another context and its part of a
// reconnection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

constexpr const char* kVSC_ANALYSE =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n";

// The server's reply to the creation of a view of Commande: routing 8
// bytes at offset 0, the memory table's information, a description part
// the client leaves, the state (no sort key, server id 0x55, charset 1252).
STReponseScriptee stVSCCreation() {
  STReponseScriptee st;
  st.tabParties = {{0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0},
                   std::vector<u8>(16, 0),
                   {},
                   {0, 0, 0, 0, 0, 0, 0x55, 0, 0, 0, 0xE4, 0x04, 0, 0}};
  return st;
}

// A reply whose part 0 is the u32 n.
STReponseScriptee stVSC32(u32 n) {
  STReponseScriptee st;
  st.tabParties = {{static_cast<u8>(n), static_cast<u8>(n >> 8), static_cast<u8>(n >> 16), static_cast<u8>(n >> 24)}};
  return st;
}

class VuesServeurCopies : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  VuesServeurCopies() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kVSC_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"p.vjd", 3);
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  CTableManager* pclTM() { return m_pclContexte->pclGetTableManager(); }

  // The view VS of Commande created and run on a server with functions 1,
  // 34 and 106 and the functions given, filled with one line per number
  // (one page, the last); null when it could not be made.
  CSnapShotQBClient* pclVueRemplie(const std::vector<i64>& tabId, std::initializer_list<int> lstFonctions = {}) {
    for (int n : {1, 34, 106}) m_pclCanal->Annonce(n);
    for (int n : lstFonctions) m_pclCanal->Annonce(n);
    m_pclCanal->AjouteReponse(stVSCCreation());
    STReponseScriptee stExecution;
    stExecution.tabParties = {{0, 0}};
    m_pclCanal->AjouteReponse(stExecution);
    if (!m_pclContexte->bHCreeVue(L"VS", L"Commande", L"*", L"IDCommande", L"", 0x10, 7)) return nullptr;
    auto* pclVue = dynamic_cast<CSnapShotQBClient*>(pclTM()->pclGetUserDataAccessIfOpened(L"VS"));
    if (pclVue == nullptr) return nullptr;
    const std::vector<u8> tab = tabPage(pclVue, tabId, 1, true);
    if (!pclVue->AddTrame(tab.data(), tab.size())) return nullptr;
    pclVue->vxWaitUntilFillTerminated();
    m_pclCanal->m_tabRequetes.clear();
    return pclVue;
  }
  // A page of view 0x55 holding one line per order number: the call data.
  std::vector<u8> tabPage(CSnapShotQBClient* pclVue, const std::vector<i64>& tabId, u32 nPage, bool bDerniere) {
    const CQBClient::CPair clPair(m_pclCanal);
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
    u32 nLigne = 1;
    for (i64 n : tabId) {
      CRecordQB* pcl = pclVue->pclGetTable()->vxpclNewDefaultRecord(0);
      std::memcpy((*pcl)[8], &n, 8);
      *p << nLigne++;
      EXPECT_TRUE(pcl->bSerializeCS(p, &clPair, 0));
      pcl->dwRelease();
    }
    clCorps.bFinBufferPourAjoutPartie();
    p = clCorps.pclGetBufferPourAjoutPartie();
    *p << static_cast<u64>(tabId.size()) << static_cast<u8>(bDerniere ? 1 : 0) << nPage << pclVue->byGetGeneration();
    clCorps.bFinBufferPourAjoutPartie();
    clCorps.bTermineSerialisation();
    const CVJBuffer& cl = clCorps.clGetCorps();
    std::vector<u8> tab{0x55, 0, 0, 0};
    const u32 n = static_cast<u32>(cl.dwGetSize());
    for (int i = 0; i < 4; ++i) tab.push_back(static_cast<u8>(n >> (8 * i)));
    tab.insert(tab.end(), cl.pGetBuffer(), cl.pGetBuffer() + n);
    return tab;
  }
  // The order numbers of a view's rows, in record order.
  static std::vector<i64> tabLignes(CSnapShotQBClient* pclVue) {
    std::vector<i64> tab;
    const i64 nNombre = pclVue->pclGetTable()->xllHNbEnr(pclVue, 0x01, 0);
    for (i64 i = 1; i <= nNombre; ++i) {
      pclVue->xHLit(i, 0, 0, false);
      i64 n = 0;
      std::memcpy(&n, (*pclVue->vpclGetCurrentRecord())[8], 8);
      tab.push_back(n);
    }
    return tab;
  }
  void Detruit() {
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    EXPECT_TRUE(m_pclContexte->bHDetruitVue(L"VS")) << nErreurLevee();
  }

  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

}  // namespace

TEST_F(VuesServeurCopies, ASecondAccessOnAServerViewIsANewAccessTheServerMakesFromTheViews) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42, 43}, {49});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  m_pclCanal->AjouteReponse(stVSC32(0x66));
  CDataAccess* pcl = pclTM()->xpclGetNewDataAccess(L"VS", 1, nullptr, nullptr, 1, 0, 0);
  auto* pclCopie = dynamic_cast<CSnapShotQBClient*>(pcl);
  ASSERT_NE(pclCopie, nullptr);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1118u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 0x55u);
  EXPECT_EQ(cl.nReste(), 0u);
  EXPECT_EQ(pclCopie->nGetServerId(), 0x66u);
  EXPECT_EQ(pclCopie->nGetCharset(), 1252u);
  EXPECT_EQ(pclCopie->pclGetConnection(), pclVue->pclGetConnection());
  EXPECT_TRUE(pclCopie->bFillTerminated());
  EXPECT_EQ(tabLignes(pclCopie), (std::vector<i64>{42, 43}));
  // Its end closes its own access on the server.
  m_pclCanal->m_tabRequetes.clear();
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  pclCopie->dwTMRelease();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1007u);
  CLecteurCorps clFerme(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(clFerme.n32(), 0x66u);
  Detruit();
}

TEST_F(VuesServeurCopies, ASecondAccessOnAServerViewNeedsTheServersFunctionAndTakesItsRefusal) {
  CSnapShotQBClient* pclVue = pclVueRemplie({42});
  ASSERT_NE(pclVue, nullptr) << nErreurLevee();
  try {
    pclTM()->xpclGetNewDataAccess(L"VS", 1, nullptr, nullptr, 1, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 73234u);
  }
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(49);
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 70301u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  try {
    pclTM()->xpclGetNewDataAccess(L"VS", 1, nullptr, nullptr, 1, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70301u);
  }
  // Only the copy's request: the half-made copy had no access to close.
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1118u);
  // The table manager's section is back as it was.
  EXPECT_EQ(pclTM()->nGetCriticalDepth(), 0);
  Detruit();
}

}  // namespace vj

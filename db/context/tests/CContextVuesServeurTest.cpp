// The views of a database server through the context, against a scripted
// server: the request that builds a view of a server's table (its form
// chosen by the server's functions), each taking one number of the
// process-wide counter, the server's refusal, and the functions that
// refresh and describe the views of a server with the functions they need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

constexpr const char* kCTXVS_ANALYSE =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n";

class VuesServeurContexte : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  VuesServeurContexte() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kCTXVS_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"p.vjd", 3);
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  bool bCree(const wchar_t* pszCondition) {
    return m_pclContexte->bHCreeVue(L"VS", L"Commande", L"*", L"IDCommande", pszCondition, 0x10, 7);
  }

  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

}  // namespace

TEST_F(VuesServeurContexte, AViewOfAServersTableIsAskedOfTheServerWithOneNumberOfTheCounter) {
  m_pclCanal->Annonce(34);
  m_pclCanal->Annonce(106);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  const u32 nAvant = CContext::nNextServerViewNumber();
  // The client side of a server's view is not built: the request alone is
  // made.
  EXPECT_FALSE(bCree(L"IDCommande > 2"));
  EXPECT_EQ(nErreurLevee(), 72326u);
  EXPECT_EQ(CContext::nNextServerViewNumber(), nAvant + 2);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1197u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 3u);  // the context's session
  for (const char* psz : {"VS", "Commande", "*", "IDCommande"}) EXPECT_EQ(cl.s(), psz);
  EXPECT_EQ(cl.n8(), 1u);  // the condition's flags: wide
  EXPECT_EQ(cl.s(), "IDCommande > 2");
  EXPECT_EQ(cl.n32(), 0x10u | 0x2u);  // the options with 2 added
  EXPECT_EQ(cl.n32(), 1000u);         // a server view's creation parameter
  EXPECT_EQ(cl.nReste(), 0u);
}

TEST_F(VuesServeurContexte, AServerWithoutTheViewFunctionOrUnicodeTextsTakesTheConditionAsText) {
  // The functions are announced one after the other: none, the view
  // function (a wide condition without Unicode texts), then both.
  struct STCas {
    int nFonction;
    u32 nRequete;
  };
  for (const STCas& st : {STCas{0, 1008}, STCas{34, 1008}, STCas{106, 1197}}) {
    m_pclCanal->m_tabRequetes.clear();
    if (st.nFonction != 0) m_pclCanal->Annonce(st.nFonction);
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    EXPECT_FALSE(bCree(L"IDCommande > 2"));
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, st.nRequete) << st.nFonction;
  }
}

TEST_F(VuesServeurContexte, TheServersRefusalIsItsError) {
  STReponseScriptee st;
  st.byStatus = STReponseScriptee::kERREUR;
  m_pclCanal->AjouteReponse(st);
  EXPECT_FALSE(bCree(L""));
  EXPECT_NE(nErreurLevee(), 0u);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1008u);
}

TEST_F(VuesServeurContexte, RefreshAndDescriptionCheckTheirArgumentsAndTheServersFunctions) {
  EXPECT_FALSE(m_pclContexte->bHRafraichitVue(L"Srv", L"VM", 2));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(m_pclContexte->bHRafraichitVue(L"Srv", L"VM", 0));
  EXPECT_EQ(nErreurLevee(), 73234u);
  wchar_t* psz = nullptr;
  EXPECT_FALSE(m_pclContexte->bHInfoVue(&psz, L"Srv", L"VM", 5));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(m_pclContexte->bHInfoVue(&psz, L"Srv", L"VM", 1));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  // With the materialised views, refreshed by 1245; with the information
  // too, by 1252 with the options.
  m_pclCanal->Annonce(122);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHRafraichitVue(L"Srv", L"VM", 1)) << nErreurLevee();
  m_pclCanal->Annonce(125);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(m_pclContexte->bHRafraichitVue(L"Srv", L"VM", 1)) << nErreurLevee();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1245u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1252u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[1].tabParties[0]);
  EXPECT_EQ(cl.n32(), 3u);
  EXPECT_EQ(cl.s(), "VM");
  EXPECT_EQ(cl.n32(), 1u);
}

}  // namespace vj

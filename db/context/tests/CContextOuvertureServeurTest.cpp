// A table of a database server reached through the context's table manager:
// its access opens on the server as it is made, under its registry id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::STReponseScriptee;

// Distante is tied to connection 7, named Srv. The base and the physical name together give
// "Ventes|distante", the name under which the record cache is looked up below.
constexpr const char* kCTXOS_ANALYSE =
    "analyse S guid=GS generation=6\n"
    "connexion 7 nom=Srv type=16 base=Ventes\n"
    "table Distante id=3 guid=GD guidanalyse=GS abr=DI typebase=103 connexion=7 physique=distante\n"
    "rubrique Distante Code id=31 type=2 taille=10\n";

class OuvertureServeur : public test::ContextesQB {
 protected:
  // Set in the constructor, which gtest runs before SetUp, so both flags hold when the context is
  // created.
  OuvertureServeur() {
    m_bAutoCreation = false;
    m_bServeurScripte = true;
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"s.vjd", kCTXOS_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"s.vjd", 5);
    m_pclTM = m_pclContexte->pclGetTableManager();
    CNAQBConnection* pclConnexion = m_pclTM->xpclGetConnectionCS(L"Srv");
    ASSERT_NE(pclConnexion, nullptr);
    // The cast gives null for any other kind of client, so the tests go no further unless the
    // connection really talks to the scripted channel.
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pclConnexion->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  // The reply to an open: a zero byte, the access id, three texts each ended by a zero, a last
  // 32-bit number, then a second part of nine zero bytes. The first part is 1 + 4 + 16 + 13 + 1 +
  // 4 = 39 bytes long.
  static STReponseScriptee stOuverture(u32 nId) {
    STReponseScriptee st;
    st.byStatus = STReponseScriptee::kLIGNES;
    std::vector<u8> tab{0};
    test::Ajoute32(&tab, nId);
    for (const char* psz : {"Ventes|distante", "distante.fic", ""}) {
      tab.insert(tab.end(), psz, psz + std::char_traits<char>::length(psz));
      // The length leaves out the terminator, so it is added here; the empty text consists of this
      // byte alone.
      tab.push_back(0);
    }
    test::Ajoute32(&tab, 1252);
    st.tabParties = {tab, {0, 0, 0, 0, 0, 0, 0, 0, 0}};
    return st;
  }

  // Plain pointers filled by SetUp; this class deletes none of them.
  CContext* m_pclContexte = nullptr;
  CTableManager* m_pclTM = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

TEST_F(OuvertureServeur, TheTableManagerOpensTheAccessOnItsServer) {
  // Drops whatever was recorded while connecting, so that the count below is that of the open
  // alone.
  m_pclCanal->m_tabRequetes.clear();
  // Queued first, because the request leaves inside the lookup itself.
  m_pclCanal->AjouteReponse(stOuverture(41));
  auto* pcl = dynamic_cast<CDataAccessQBClient*>(m_pclTM->xpclGetUserDataAccess(L"Distante", 0, nullptr, 0, 0, 0));
  ASSERT_NE(pcl, nullptr);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CDataAccessQBClient::kREQUETE_NOUVEL_ACCES);
  const std::vector<u8>& tab = m_pclCanal->m_tabRequetes[0].tabParties[0];
  // Guards the iterator arithmetic below, which takes four bytes from each end.
  ASSERT_GE(tab.size(), 8u);
  std::vector<u8> tabContexte;
  test::Ajoute32(&tabContexte, m_pclTM->nGetIdContexte());
  EXPECT_EQ(std::vector<u8>(tab.begin(), tab.begin() + 4), tabContexte);
  // The connection's name ends the request.
  const std::string sFin = "Srv";
  // The last four bytes are the three letters and one more, which the range leaves out.
  EXPECT_EQ(std::string(tab.end() - 4, tab.end() - 1), sFin);
  EXPECT_EQ(pcl->dwGetServerAccessId(), 41u);
  EXPECT_FALSE(pcl->vbNeedOpen(0, false));
  ASSERT_NE(pcl->pclGetTableDesc(), nullptr);
  ASSERT_NE(pcl->pclGetCacheEnreg(), nullptr);
  EXPECT_EQ(pcl->pclGetCacheEnreg()->nGetUsers(), 1);
  // Server calls reach it by its registry id.
  const u32 nId = pcl->dwGetIdFromObject();
  EXPECT_NE(nId, 0u);
  EXPECT_EQ(CDataAccessQBClient::xpclGetObjectFromIdCDataAccessQBClient(nId), pcl);
  // Asking again gives the same id: the access is not registered a second time.
  EXPECT_EQ(pcl->dwGetIdFromObject(), nId);
  // The language's open: the binding byte 0 keeps the record cache.
  m_pclCanal->AjouteReponse(STReponseScriptee{1, {std::vector<u8>{0, 0}}});
  pcl->xHOuvre(0, 0, nullptr);
  EXPECT_EQ(pcl->nGetOpenMode(), 0);
  // A close forgets the browse marks of the item values.
  CItemData* pclCode = pcl->xpclGetItemData(L"Code");
  ASSERT_NE(pclCode, nullptr);
  pclCode->SetKeyInUse(true);
  pclCode->SetBoundFilterMarks(true, true);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  pcl->vxHFerme(true, false);
  // The mask 0x38 covers the bits 0x08, 0x10 and 0x20; the other flags are not looked at.
  EXPECT_EQ(pclCode->byGetFlags() & 0x38, 0);
  EXPECT_TRUE(pcl->vbNeedOpen(0, false));
  // With no user left the cache is still there, reached through the closed access; it goes only
  // when the analysis closes.
  EXPECT_EQ(pcl->pclGetCacheEnreg()->nGetUsers(), 0);
  // The analysis closing ends the server's access.
  m_pclCanal->m_tabRequetes.clear();
  for (int i = 0; i < 4; ++i) m_pclCanal->AjouteReponse(STReponseScriptee{});
  m_pclTM->CloseCurrentAnalysis();
  // Looked up by name, not through the access, whose analysis has just been closed.
  EXPECT_EQ(CCacheClient::pclGetCacheEnreg(L"Ventes|distante"), nullptr);
}

TEST_F(OuvertureServeur, ARefusedOpenLeavesNoAccess) {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, 70107u);
  // The error travels as the server's reply, so the code caught below has gone through the channel
  // and back out of the lookup.
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(cl));
  try {
    (void)m_pclTM->xpclGetUserDataAccess(L"Distante", 0, nullptr, 0, 0, 0);
    FAIL();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70107u);
  }
  // This lookup opens nothing, so a null answer shows that the failed access was not left
  // registered for a later caller to find.
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Distante"), nullptr);
}

}  // namespace

}  // namespace vj

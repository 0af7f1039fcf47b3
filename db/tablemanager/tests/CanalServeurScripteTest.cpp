// The scripted server channel the engine's tests talk to: its reply form,
// what it records, and the table manager reaching it.
#include <gtest/gtest.h>

#include <vector>

#include "db/context/CContext.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::STReponseScriptee;

TEST(CanalServeurScripte, RepliesHaveAStatusAndTheirParts) {
  STReponseScriptee st;
  st.byStatus = STReponseScriptee::kLIGNES;
  st.tabParties = {{0x41}, {}};
  const std::vector<u8> tab = test::tabEcritReponse(st);
  // Status 2, then the count 2 as four bytes, low byte first. Each part follows as a four-byte
  // length and its bytes: 1,0,0,0,0x41 for the first, and 0,0,0,0 for the empty one, which still
  // takes its length field.
  EXPECT_EQ(tab, (std::vector<u8>{2, 2, 0, 0, 0, 1, 0, 0, 0, 0x41, 0, 0, 0, 0}));
  STReponseScriptee stLu;
  ASSERT_TRUE(test::bLitReponse(tab.data(), tab.size(), &stLu));
  EXPECT_EQ(stLu.byStatus, 2);
  EXPECT_EQ(stLu.tabParties, st.tabParties);

  const std::vector<std::vector<u8>> tabAbimees = {
      {},                                      // nothing
      {4, 1, 0, 0, 0, 0, 0, 0, 0},             // unknown status
      {1, 0, 0, 0, 0},                         // no part 0
      {1, 1, 0, 0, 0, 2, 0, 0, 0, 0x41},       // part longer than what is left
      {1, 1, 0, 0, 0, 0, 0, 0, 0, 0x41},       // bytes after the last part
      {11, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},  // a count no bytes can hold
  };
  for (const std::vector<u8>& tabCas : tabAbimees) {
    STReponseScriptee stIntact;
    // The empty case may pass a null data pointer, so the reader has to go by the size before it
    // touches the bytes.
    EXPECT_FALSE(test::bLitReponse(tabCas.data(), tabCas.size(), &stIntact)) << testing::PrintToString(tabCas);
    // A fresh reply starts as kSUCCES, so this shows that a status byte read before the refusal
    // does not reach the caller's object.
    EXPECT_EQ(stIntact.byStatus, STReponseScriptee::kSUCCES);
  }
}

TEST(CanalServeurScripte, RequestsAreRecordedAndAnsweredInTurn) {
  CContext clContexte{3};
  CCanalServeurScripte cl;
  cl.Annonce(106);
  EXPECT_TRUE(cl.bIsFoncSupported(106));
  EXPECT_FALSE(cl.bIsFoncSupported(68));
  // The same answers are expected through the base class, the type by which the engine knows a
  // server.
  const CQBClient& clClient = cl;
  EXPECT_TRUE(clClient.vbIsFoncSupported(106));
  EXPECT_FALSE(clClient.vbIsFoncSupported(68));
  clContexte.pclGetTableManager()->SetQBServer(&cl);
  EXPECT_EQ(clContexte.pclGetTableManager()->xpclGetQBServer(L"T"), &cl);

  STReponseScriptee stErreur;
  stErreur.byStatus = STReponseScriptee::kERREUR;
  stErreur.tabParties = {{0x2A}};
  // Three replies are queued for four calls, so the last call meets an empty queue.
  cl.AjouteReponse(STReponseScriptee());
  cl.AjouteReponse(stErreur);
  cl.AjouteReponseBrute({9});
  CVJBuffer clCorps;
  EXPECT_TRUE(cl.SetDataAccessParameter(nullptr, 7, nullptr, 2, clCorps));
  EXPECT_FALSE(cl.SetDataAccessParameter(nullptr, 7, nullptr, 2, clCorps));
  EXPECT_EQ(cl.m_stDerniere.tabParties[0], std::vector<u8>{0x2A});
  EXPECT_FALSE(cl.SetDataAccessParameter(nullptr, 7, nullptr, 2, clCorps));  // damaged reply
  EXPECT_FALSE(cl.SetDataAccessParameter(nullptr, 7, nullptr, 2, clCorps));  // none left
  // Requests count even when their reply is an error, damaged or absent.
  ASSERT_EQ(cl.m_tabRequetes.size(), 4u);
  EXPECT_EQ(cl.m_tabRequetes[0].nCode, CQBClient::kREQUETE_PARAMETRE_ACCES);
  ASSERT_EQ(cl.m_tabRequetes[0].tabParties.size(), 1u);
  const std::vector<u8>& tab = cl.m_tabRequetes[0].tabParties[0];
  ASSERT_GE(tab.size(), 4u);
  // The 7 given as second argument opens the part as a four-byte integer, low byte first.
  EXPECT_EQ(std::vector<u8>(tab.begin(), tab.begin() + 4), (std::vector<u8>{7, 0, 0, 0}));  // the context first

  // The server is still set in the table manager; closing it is enough for the lookup to give
  // null.
  cl.m_bOuvert = false;
  EXPECT_EQ(clContexte.pclGetTableManager()->xpclGetQBServer(L"T"), nullptr);
}

}  // namespace

}  // namespace vj

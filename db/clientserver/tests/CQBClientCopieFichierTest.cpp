// The requests that send a table's files to the server: their bytes, and
// the server's error a reply of status 11 carries.
#include <gtest/gtest.h>

#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/module/CXErrorModule7.h"
#include "tests/support/CanalServeurScripte.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The four file ids differ from each other, so a form that swaps two of them or leaves one out
// changes the bytes compared below.
CQBClient::STCopieVersServeur QBCCFT_Copie() {
  CQBClient::STCopieVersServeur st;
  st.nIdContexte = 7;
  st.pszRepertoire = L"D";
  st.pszPassword = L"pw";
  st.nIdFic = 0x11;
  st.nIdNdx = 0x12;
  st.nIdFtx = 0x13;
  st.nIdMmo = 0x14;
  st.nMode = 2;
  // All eight bytes differ, which makes the byte order visible: the gauge id has to leave as 8, 7,
  // 6, 5, 4, 3, 2, 1.
  st.qwIdJauge = 0x0102030405060708ull;
  st.nPas = 0x21;
  st.nFlags = 0;
  return st;
}

}  // namespace

TEST(QBClientCopieFichier, EachFormSendsItsNumberAndFieldsByteForByte) {
  test::CCanalServeurScripte cl;
  for (int i = 0; i < 3; ++i) cl.AjouteReponse(test::STReponseScriptee{});
  _CXErrorModule7 e;
  const CQBClient::STCopieVersServeur st = QBCCFT_Copie();
  // These bytes follow the fixed fields of the first form: its expected body ends with AA BB. The
  // two other calls pass an empty buffer, so their bodies end with the flags.
  CVJBuffer clSuite;
  const u8 abySuite[] = {0xAA, 0xBB};
  clSuite.Set(abySuite, 2);
  EXPECT_EQ(cl.dwHCopieFichierVersServeur(nullptr, st, clSuite, &e), CQBClient::kSTATUT_SUCCES);
  EXPECT_EQ(cl.dwHCopieFichierVersServeur2(nullptr, st, CVJBuffer(), &e), CQBClient::kSTATUT_SUCCES);
  EXPECT_EQ(cl.dwHCopieFichierVersServeur3(nullptr, st, CVJBuffer(), &e), CQBClient::kSTATUT_SUCCES);
  // The context takes four bytes, low byte first. A text is a 1, its characters on one byte each,
  // then a 0: "D" gives 1, 'D', 0.
  const std::vector<u8> tabDebut = {7, 0, 0, 0, 1, 'D', 0};
  const std::vector<u8> tabPassword = {1, 'p', 'w', 0};
  // Twenty bytes close the fields of all three forms: mode 2 (4), gauge id (8), step 0x21 (4) and
  // flags 0 (4).
  const std::vector<u8> tabFin = {2, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 0x21, 0, 0, 0, 0, 0, 0, 0};
  std::vector<u8> tab1 = tabDebut;
  // The first form sends neither the password nor nIdFtx (0x13), although the structure holds
  // both.
  tab1.insert(tab1.end(), {0x11, 0, 0, 0, 0x12, 0, 0, 0, 0x14, 0, 0, 0});
  tab1.insert(tab1.end(), tabFin.begin(), tabFin.end());
  tab1.insert(tab1.end(), {0xAA, 0xBB});
  std::vector<u8> tab2 = tabDebut;
  tab2.insert(tab2.end(), tabPassword.begin(), tabPassword.end());
  tab2.insert(tab2.end(), {0x11, 0, 0, 0, 0x12, 0, 0, 0, 0x14, 0, 0, 0});
  tab2.insert(tab2.end(), tabFin.begin(), tabFin.end());
  std::vector<u8> tab3 = tabDebut;
  tab3.insert(tab3.end(), tabPassword.begin(), tabPassword.end());
  // Only the third form sends nIdFtx, between the index and memo ids: 7 + 4 + 16 + 20 = 47 bytes,
  // against 43 for the second.
  tab3.insert(tab3.end(), {0x11, 0, 0, 0, 0x12, 0, 0, 0, 0x13, 0, 0, 0, 0x14, 0, 0, 0});
  tab3.insert(tab3.end(), tabFin.begin(), tabFin.end());
  ASSERT_EQ(cl.m_tabRequetes.size(), 3u);
  EXPECT_EQ(cl.m_tabRequetes[0].nCode, 1084u);
  EXPECT_EQ(cl.m_tabRequetes[0].tabParties[0], tab1);
  EXPECT_EQ(cl.m_tabRequetes[1].nCode, 1162u);
  EXPECT_EQ(cl.m_tabRequetes[1].tabParties[0], tab2);
  EXPECT_EQ(cl.m_tabRequetes[2].nCode, 1178u);
  EXPECT_EQ(cl.m_tabRequetes[2].tabParties[0], tab3);
}

TEST(QBClientCopieFichier, AReplyOfStatus11GivesTheServersError) {
  test::CCanalServeurScripte cl;
  // The server's error is an object apart from the caller's e, so 70407 can reach e only through
  // the scripted reply.
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 70407u, L"CLIENT");
  cl.AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clServeur));
  _CXErrorModule7 e;
  EXPECT_EQ(cl.dwHCopieFichierVersServeur(nullptr, QBCCFT_Copie(), CVJBuffer(), &e), CQBClient::kSTATUT_ERREUR);
  EXPECT_EQ(e.nGetUserErrorCode(), 70407);
  // No reply at all: no status of success either.
  EXPECT_NE(cl.dwHCopieFichierVersServeur(nullptr, QBCCFT_Copie(), CVJBuffer(), &e), CQBClient::kSTATUT_SUCCES);
}

}  // namespace vj

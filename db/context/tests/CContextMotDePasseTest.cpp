// A password refused by a database server: the table's password, never
// sent to that server yet, goes again on the connection the error names and
// the operation runs again; otherwise the error stands.
#include <gtest/gtest.h>

#include <string>

#include "db/access/CDataAccessParameters.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/Octets.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::ContexteQB;

// Raises the server's password error; with a connection, the error names it.
[[noreturn]] void CtxMdpT_LeveMotDePasse(CNAQBConnection* pclConnexion) {
  _CXErrorModule7 cl(70407u);
  cl.SetErrorLevel(CXError::ERRORLEVEL_2);
  if (pclConnexion != nullptr) cl.AddInfo(CXError::EIT_POINTEUR, pclConnexion);
  throw cl;
}

}  // namespace

TEST_F(ContexteQB, APasswordTheServerHasNotHadGoesAgainOnItsConnectionAndTheOperationRunsAgain) {
  CCanalServeurScripte clCanal;
  clCanal.m_bOuvert = true;
  clCanal.AjouteReponse({});
  CNAQBConnection clConnexion(&ctx(), nullptr, false);
  clConnexion.SetClient(&clCanal);
  // Set while no server was reached: not sent.
  CDataAccessParameters* pclParametres = ctx().pclGetTableManager()->pclAjouteDataAccessParameters(L"Client");
  pclParametres->xSetPassword(L"Ab", true, true);
  ASSERT_FALSE(pclParametres->bSent());

  int nAppels = 0;
  CContext::STAppel st;
  st.pszTable = L"Client";
  EXPECT_TRUE(ctx().bOperation(st, [&](CContext::STAppel&) -> bool {
    if (nAppels++ == 0) CtxMdpT_LeveMotDePasse(&clConnexion);
    return true;
  }));
  EXPECT_EQ(nAppels, 2);
  ASSERT_EQ(clCanal.m_tabRequetes.size(), 1u);
  EXPECT_EQ(clCanal.m_tabRequetes[0].nCode, 1081u);
  // Kind 1, then one part of 5 bytes: the explicit flag and the password.
  const std::vector<u8>& tab = clCanal.m_tabRequetes[0].tabParties[0];
  const std::string sCorps = test::Hex(tab.data(), tab.size(), "");
  EXPECT_NE(sCorps.find("01000000" "01000000" "05000000" "01" "01416200"), std::string::npos) << sCorps;
  EXPECT_TRUE(pclParametres->bSent());
  EXPECT_FALSE(ctx().bError());
  // The password error was repaired: the next call is not refused.
  CContext::STAppel stApres;
  EXPECT_TRUE(ctx().bOperation(stApres, [](CContext::STAppel&) { return true; }));
}

TEST_F(ContexteQB, APasswordErrorStandsWhenNothingCanBeSentAgain) {
  CCanalServeurScripte clCanal;
  clCanal.m_bOuvert = true;
  clCanal.AjouteReponse({});
  CNAQBConnection clConnexion(&ctx(), nullptr, false);
  clConnexion.SetClient(&clCanal);
  CNAQBConnection clSansClient(&ctx(), nullptr, false);
  struct STCas {
    const char* pszNom;
    const wchar_t* pszTable;
    CNAQBConnection* pclConnexion;
    bool bParametres;
  };
  const STCas tabCas[] = {
      {"no connection named", L"Client", nullptr, true},
      {"no table named", L"*", &clConnexion, true},
      {"no parameters", L"Client", &clConnexion, false},
      {"a connection without client", L"Client", &clSansClient, true},
  };
  for (const STCas& stCas : tabCas) {
    CTableManager* pclTM = ctx().pclGetTableManager();
    pclTM->FreeDataAccessParameters(L"Client");
    if (stCas.bParametres) pclTM->pclAjouteDataAccessParameters(L"Client")->xSetPassword(L"Ab", true, true);
    int nAppels = 0;
    CContext::STAppel st;
    st.pszTable = stCas.pszTable;
    EXPECT_FALSE(ctx().bOperation(st, [&](CContext::STAppel&) -> bool {
      ++nAppels;
      CtxMdpT_LeveMotDePasse(stCas.pclConnexion);
    })) << stCas.pszNom;
    EXPECT_EQ(nAppels, 1) << stCas.pszNom;
    EXPECT_EQ(nErreur(), 70022u) << stCas.pszNom;
    // The program tests it, so that the next case is not refused.
    bool bMotDePasse = false;
    EXPECT_TRUE(ctx().bHErreurMotDePasse(&bMotDePasse)) << stCas.pszNom;
    EXPECT_TRUE(bMotDePasse) << stCas.pszNom;
  }
  EXPECT_TRUE(clCanal.m_tabRequetes.empty());
  // Sent once already: the server had it, the error stands.
  CDataAccessParameters* pclParametres = ctx().pclGetTableManager()->pclAjouteDataAccessParameters(L"Client");
  ASSERT_TRUE(pclParametres->bResendPassword(&clCanal));
  CContext::STAppel st;
  st.pszTable = L"Client";
  EXPECT_FALSE(ctx().bOperation(st, [&](CContext::STAppel&) -> bool { CtxMdpT_LeveMotDePasse(&clConnexion); }));
  EXPECT_EQ(clCanal.m_tabRequetes.size(), 1u);
}

}  // namespace vj

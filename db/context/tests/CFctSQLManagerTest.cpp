// The SQL-function manager in its least form: the ODBC environment made at
// its first use only, none when the library is missing, given back at the
// manager's close; and the old SQL variables' block.
#include <gtest/gtest.h>

#include "db/context/CFctSQLManager.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

class FctSQLManager : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    CFctSQLManager::__SetNomBibliothequeODBC("libodbc.so.2");
    test::CTestAllocateurCompte::TearDown();
  }
};

TEST_F(FctSQLManager, TheODBCEnvironmentIsMadeAtItsFirstUseOnly) {
  CFctSQLManager cl;
  EXPECT_EQ(cl.hGetHandleODBC(), nullptr);
  CFctSQLManager::__SetNomBibliothequeODBC("libodbc-absent.so.9");
  EXPECT_EQ(cl.hChargeHandleODBC(), nullptr);  // no library: no handle, no failure
  EXPECT_EQ(cl.hGetHandleODBC(), nullptr);
  CFctSQLManager::__SetNomBibliothequeODBC("libodbc.so.2");
  void* h = cl.hChargeHandleODBC();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(cl.hChargeHandleODBC(), h);  // one environment per manager
  CFctSQLManager clAutre;
  void* hAutre = clAutre.hChargeHandleODBC();
  EXPECT_NE(hAutre, nullptr);
  EXPECT_NE(hAutre, h);
  cl.FermeSQLManager();
  EXPECT_EQ(cl.hGetHandleODBC(), nullptr);
  cl.FermeSQLManager();  // twice: nothing more
}

TEST_F(FctSQLManager, TheOldSQLVariablesResetAndShare) {
  _STVARSQLXX_55 st;
  EXPECT_EQ(st.tabTitres.nGetCapacite(), 10);
  EXPECT_EQ(st.tabTitres.nGetPas(), 10);
  st.nEnDehors = 1;
  st.nRequete = 4;
  ASSERT_EQ(st.sMessageErreur.nAffecteConversion(L"panne", -1), STRMEM_OK);
  for (int i = 0; i < 12; ++i) st.tabTitres.xAjoute(CXYString<wchar_t>(L"COL"));
  _STVARSQLXX_55 stCopie;
  stCopie.xCopie(st);
  EXPECT_EQ(stCopie.nRequete, 4u);
  EXPECT_EQ(stCopie.sMessageErreur.pszGet(), st.sMessageErreur.pszGet());  // shared, not copied
  EXPECT_EQ(stCopie.tabTitres.nGetNbElements(), 12);
  st.Reset();
  EXPECT_EQ(st.nEnDehors, 0);
  EXPECT_EQ(st.nRequete, 0u);
  EXPECT_TRUE(st.sMessageErreur.bEstVide());
  EXPECT_EQ(st.tabTitres.nGetNbElements(), 0);
  EXPECT_STREQ(stCopie.sMessageErreur.pszGet(), L"panne");
}

}  // namespace

}  // namespace vj

// Putting the values of saved SQL code in through the statement's tree, on
// the real engine's table manager: a statement that parses and binds gives
// its regenerated text; one that does not falls back to substituting the
// marks as values, or, without fall-back, throws 28000002 with reference
// 3.6 and the place of the fault.
#include <gtest/gtest.h>

#include <string>

#include "sql/module/CSqlSauve.h"
#include "tests/support/DefinitionsSQL.h"

namespace vj {
namespace {

class CSqlSauveArbre : public test::CDefinitionsSQL {
 protected:
  // The text after putting the values in with the table manager.
  std::wstring sRemplace(const wchar_t* pszTexte, const wchar_t* pszValeur = nullptr) {
    CSqlSauve cl;
    EXPECT_TRUE(cl.bAddSQLString(pszTexte));
    cl.xInitialiseParametresParRecherche();
    CAny clValeur = test::AnyTexte(pszValeur != nullptr ? pszValeur : L"");
    EXPECT_TRUE(cl.bRemplaceValParam(m_piTM, pszValeur != nullptr ? 1 : 0, &clValeur))
        << cl.pclGetXError()->pszGetUserMessage();
    return cl.pszGetRequeteSQL();
  }
};

TEST_F(CSqlSauveArbre, AStatementThatBindsGivesItsRegeneratedText) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t1 (a INT)").bExecute);
  // The statement's own text, without what follows it.
  EXPECT_EQ(sRemplace(L"DROP TABLE t1 -- no longer needed"), L"DROP TABLE t1");
  EXPECT_EQ(sRemplace(L"DROP TABLE IF EXISTS t9; DROP TABLE t1"), L"DROP TABLE IF EXISTS t9");
}

TEST_F(CSqlSauveArbre, WithoutABoundStatementTheMarksTakeTheValuesAsValues) {
  // A table that does not exist: the check fails, the marks are substituted.
  EXPECT_EQ(sRemplace(L"DROP TABLE t7 -- {p}", L"x\nDROP TABLE t1"), L"DROP TABLE t7 -- x DROP TABLE t1");
  // A name given by a parameter stays a value, which names no table.
  EXPECT_EQ(sRemplace(L"DROP TABLE {p}", L"t1; DROP TABLE t2"), L"DROP TABLE L't1; DROP TABLE t2'");

  CSqlSauve cl;
  ASSERT_TRUE(cl.bAddSQLString(L"DROP TABLE t7"));
  try {
    cl.xRemplaceValParam(m_piTM, 0, nullptr, false);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 28000002u);
    EXPECT_EQ(std::wstring(e.pszGetDebugMessage()).rfind(L"IEVJ210SQL=3.6\r\n", 0), 0u) << e.pszGetDebugMessage();
    EXPECT_NE(std::wstring(e.pszGetUserMessage()).find(L"t7"), std::wstring::npos) << e.pszGetUserMessage();
  }
  // A text that does not parse, without fall-back: the same error.
  ASSERT_TRUE(cl.bAddSQLString(L"DROP TABLE ("));
  try {
    cl.xRemplaceValParam(m_piTM, 0, nullptr, false);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(std::wstring(e.pszGetDebugMessage()).rfind(L"IEVJ210SQL=3.6\r\n", 0), 0u) << e.pszGetDebugMessage();
  }
}

}  // namespace
}  // namespace vj

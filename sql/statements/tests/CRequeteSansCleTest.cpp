// SELECTs over tables without any key (made by CREATE TABLE without a key
// and by CREATE TABLE ... AS SELECT), run through the query manager as the
// engine runs a text, under optimiser versions 2, 1 and 0, on real files:
// their rows (SQLite's over the same rows), or the check's refusal as the
// caller reads it.
//
// s(a, b): (2, 10), (1, 30), (2, 20), (3, 5), in that record order.
#include <gtest/gtest.h>

#include <string>

#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "tests/support/DefinitionsSQL.h"
#include "util/strings/CXYStringConversion.h"

namespace vj {
namespace {

class SansCleSQL : public test::CDefinitionsSQL {
 protected:
  void SetUp() override {
    test::CDefinitionsSQL::SetUp();
    if (HasFatalFailure()) return;
    m_dwVersion = CInformationDLL::ms_dwVersionActive;
    ASSERT_EQ(sLignes(L"CREATE TABLE s (a INT, b INT)", 0), "");
    for (const auto& [a, b] : {std::pair{2, 10}, std::pair{1, 30}, std::pair{2, 20}, std::pair{3, 5}})
      ASSERT_TRUE(bAjoute(L"s", {{L"a", a}, {L"b", b}}));
    ctx()->bHFerme(L"*");
    ASSERT_EQ(sLignes(L"CREATE TABLE c AS SELECT a, b FROM s", 0), "");
    ctx()->bHFerme(L"*");
  }
  void TearDown() override {
    CInformationDLL::ms_dwVersionActive = m_dwVersion;
    test::CDefinitionsSQL::TearDown();
  }
  // The rows of the text, the values of each result item (hidden ones
  // included) by ",", rows by ";"; a refusal: "error N", then its message.
  std::string sLignes(const wchar_t* psz, int nMode) {
    _CXErrorModule28 clErreur;
    IDataAccess* pi = static_cast<IRequeteManager*>(&m_clManagerTexte)
                          ->piGetDataAccess(&clErreur, L"R", nMode, CCompatAnsiUnicode::Unicode, m_piTM,
                                            CXYString<wchar_t>(psz), nullptr, nullptr);
    if (clErreur.nGetUserErrorCode() != 0) {
      if (pi != nullptr) pi->dwRelease();
      const wchar_t* p = clErreur.pszGetUserMessage();
      return "error " + std::to_string(clErreur.nGetUserErrorCode()) + " " +
             (p != nullptr ? PCWSTR_To_UTF8(p).pszGet() : "");
    }
    if (pi == nullptr) return "";
    std::string s;
    try {
      pi->xParseFirst(nullptr, 1);
      for (int n = 0; !pi->bGetHEnDehors() && n < 50; ++n) {
        if (n > 0) s += ";";
        for (int i = 0;; ++i) {
          IItemData* piItem = pi->piGetItemDataIndice(i);
          if (piItem == nullptr) break;
          CAny cl;
          piItem->xGetValue(&cl, 0, 0);
          CXYString<wchar_t> sValeur;
          if (!cl.bEstNull()) cl.__nFillString(&sValeur, nullptr);
          if (i > 0) s += ",";
          s += cl.bEstNull() ? "NULL" : PCWSTR_To_UTF8(sValeur.pszGet()).pszGet();
        }
        pi->xParseNext(nullptr, 1, 1);
      }
    } catch (const CXError& e) {
      s += std::string(" read ") + PCWSTR_To_UTF8(e.pszGetUserMessage()).pszGet();
    }
    pi->dwRelease();
    return s;
  }
  struct STCas {
    const wchar_t* pszTexte;
    const char* pszAttendu;  // the rows; a refusal: its start
  };
  void Verifie(const STCas& c) {
    for (const int nMode : {0, 0x04000000, 0x80}) {
      SCOPED_TRACE(testing::Message() << PCWSTR_To_UTF8(c.pszTexte).pszGet() << " mode 0x" << std::hex << nMode);
      const std::string s = sLignes(c.pszTexte, nMode);
      const std::string sAttendu = c.pszAttendu;
      if (sAttendu.rfind("error ", 0) == 0) {
        EXPECT_EQ(s.substr(0, std::min(s.size(), sAttendu.size())), sAttendu) << s;
      } else {
        EXPECT_EQ(s, sAttendu);
      }
    }
  }
  CRequeteManager m_clManagerTexte;
  u32 m_dwVersion = 21;
};

// From version 22 on, an ORDER BY key outside the select list is a hidden
// entry of the result: the rows come sorted by it, from a table without
// any key too (the hidden b read after a). SQLite: 3, 2, 2, 1.
TEST_F(SansCleSQL, AKeyOutsideTheSelectListSortsATableWithoutKeysFromVersion22) {
  CInformationDLL::ms_dwVersionActive = 22;
  const STCas tab[] = {
      {L"SELECT a FROM s ORDER BY b", "3,5;2,10;2,20;1,30"},
      {L"SELECT a FROM c ORDER BY b", "3,5;2,10;2,20;1,30"},
      {L"SELECT a FROM s ORDER BY b DESC", "1,30;2,20;2,10;3,5"},
      {L"SELECT a, b FROM s ORDER BY a, b", "1,30;2,10;2,20;3,5"},
      {L"SELECT a FROM c GROUP BY a ORDER BY a", "1;2;3"},
  };
  for (const STCas& c : tab) Verifie(c);
}

// What the checks refuse reaches the caller as the manager's error of a
// failed check, its message followed by the check's own (the table, the
// column, the rule): under version 21 a key outside the select list (error
// 20), an entry neither grouped nor aggregated (error 36), a table or a
// column unknown (error 9).
TEST_F(SansCleSQL, WhatTheCheckRefusesReachesTheCallerWithTheChecksMessage) {
  CInformationDLL::ms_dwVersionActive = 21;
  const STCas tab[] = {
      {L"SELECT a FROM s ORDER BY b", "error 28000002 Internal error of the SQL engine: R\r\nThe ORDER BY key  is not in the select list."},
      {L"SELECT a + 1 FROM c GROUP BY a", "error 28000002 Internal error of the SQL engine: R\r\nA column of the select list is neither grouped, nor an aggregate, nor a constant."},
      {L"SELECT a FROM nowhere", "error 28000002 Internal error of the SQL engine: R\r\nThe table nowhere is unknown."},
      {L"SELECT x FROM s", "error 28000002 Internal error of the SQL engine: R\r\nThe column x is in no table"},
  };
  for (const STCas& c : tab) Verifie(c);
}


// A NULL of no type in the select list (the literal, a COALESCE of NULLs)
// is a result column of a type, the engine's text of the default size (it
// was of no type, 0): in a plain SELECT's description, and in the table
// CREATE TABLE ... AS SELECT makes, whose column then reads back NULL
// under every version and holds the text an INSERT writes later.
TEST_F(SansCleSQL, ANullOfNoTypeMakesATextColumnThatHoldsTheNull) {
  for (const wchar_t* psz : {L"SELECT a, NULL AS x FROM s", L"SELECT a, COALESCE(NULL, NULL) AS x FROM s"}) {
    SCOPED_TRACE(PCWSTR_To_UTF8(psz).pszGet());
    _CXErrorModule28 clErreur;
    IDataAccess* pi = static_cast<IRequeteManager*>(&m_clManagerTexte)
                          ->piGetDataAccess(&clErreur, L"R", 0, CCompatAnsiUnicode::Unicode, m_piTM,
                                            CXYString<wchar_t>(psz), nullptr, nullptr);
    ASSERT_NE(pi, nullptr);
    IItemData* piItem = pi->piGetItemDataIndice(1);
    ASSERT_NE(piItem, nullptr);
    EXPECT_EQ(piItem->piGetItem()->eGetAnalysisType(), 2u);
    pi->dwRelease();
  }
  ASSERT_EQ(sLignes(L"CREATE TABLE nu AS SELECT a, NULL AS x FROM s", 0), "");
  ctx()->bHFerme(L"*");
  ITableDesc* pi = piTable(L"nu");
  ASSERT_NE(pi, nullptr);
  ASSERT_NE(pi->piSQLGetItem(L"x"), nullptr);
  EXPECT_EQ(pi->piSQLGetItem(L"x")->eGetAnalysisType(), 2u);
  pi->dwRelease();
  const STCas tab[] = {
      {L"SELECT a, x FROM nu", "2,NULL;1,NULL;2,NULL;3,NULL"},
      {L"SELECT a FROM nu WHERE x IS NULL", "2;1;2;3"},
      {L"SELECT COUNT(x) FROM nu", "0"},
      // A union's text after a first member's NULL was read as that
      // NULL's column, of no type (0).
      {L"SELECT a, NULL AS x FROM s WHERE a = 1 UNION ALL SELECT a, 'abc' FROM s WHERE a = 3", "1,NULL;3,abc"},
      {L"SELECT NULL AS x FROM s WHERE a = 1 UNION SELECT b FROM s WHERE a = 3", "NULL;5"},
  };
  for (const STCas& c : tab) Verifie(c);
  ASSERT_EQ(sLignes(L"INSERT INTO nu (a, x) VALUES (9, 'abc')", 0), "");
  ctx()->bHFerme(L"*");
  Verifie({L"SELECT a, x FROM nu WHERE a = 9", "9,abc"});
  Verifie({L"SELECT COUNT(x) FROM nu", "1"});
}


}  // namespace
}  // namespace vj

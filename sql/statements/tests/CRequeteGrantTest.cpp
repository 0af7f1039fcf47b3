// GRANT and REVOKE: the rights, objects and grantees the grammar gives,
// the text written back, and where the statement is refused.
#include "sql/statements/CRequeteGrant.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sql/expressions/CCorrecteurSql.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/ArbresSQL.h"

namespace vj {
namespace {

// The editor's binder, as far as GRANT asks it.
class CCorrecteurEdition final : public CCorrecteurSql {
 public:
  explicit CCorrecteurEdition(CGestionErreur* pcl) : CCorrecteurSql(pcl) {}
  // This answer is the only difference from the base binder, and it decides whether bVerification
  // accepts a GRANT that is not placed on a server.
  bool vbIsTypeEdit() const override { return true; }
};

// Each test parses through one shared parser and one shared error object. A statement returned by
// Parse has no reference taken on it, so it must not be used after the next Parse or after
// TearDown.
class GrantSQL : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    // The critical section outlives a single test, so it is created only when absent. Parse needs
    // it because it goes through SectionCritique_bParse.
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  void TearDown() override {
    m_pclParser.reset();
    test::CTestArbresSQL::TearDown();
  }
  CRequeteGrant* Parse(const wchar_t* psz) {
    // Clears the previous parse's error, so that an entry read afterwards belongs to this text.
    m_clErreur.RAZ();
    m_pclParser = std::make_unique<CParserSql>(CXYString<wchar_t>(psz), 0, nullptr, eOptimiseurNouveau, 0, &m_clErreur,
                                               1, 0);
    // Null covers a refused text, a count other than one statement and, below, another kind of
    // statement. A test of a refusal must therefore also check the error entry.
    if (!SectionCritique_bParse(m_pclParser.get()) || m_pclParser->nGetNbRequete() != 1) return nullptr;
    CCommandeSql* pcl = m_pclParser->pclGetRequete(0);
    return pcl->eGetTypeRequete() == eRequeteGrant ? static_cast<CRequeteGrant*>(pcl) : nullptr;
  }
  static std::wstring sTexte(const CRequeteGrant* pcl) {
    CXYString<wchar_t> s;
    // No expected text is "?", so a failed write shows up as a mismatch.
    if (!pcl->bGetSQL(&s, 0)) return L"?";
    return s.pszGet();
  }
  // Declared before the parser, which is given its address, so it is destroyed after it.
  CSqlErreur m_clErreur;
  std::unique_ptr<CParserSql> m_pclParser;
};

TEST_F(GrantSQL, TheStatementIsWrittenBackInItsOwnOrder) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszEcrit;
    // 12 for ON with or without the word TABLE, 2 for ON DATABASE, 1 without an ON clause.
    int eTypeObjet;
  };
  const Cas tabCas[] = {
      {L"GRANT ALL ON DATABASE d TO u", L"GRANT ALL ON DATABASE d TO u", 2},
      // Rights by increasing bit; objects and grantees from the last written.
      {L"REVOKE SELECT, INSERT ON TABLE t FROM a, b", L"REVOKE INSERT, SELECT ON TABLE t FROM b, a", 12},
      {L"GRANT SELECT ON a, b TO u, v", L"GRANT SELECT ON b, a TO v, u", 12},
      {L"GRANT CONNECT TO u", L"GRANT CONNECT TO u", 1},
      {L"GRANT RUN PROCEDURE, SEE USER ON t TO u", L"GRANT RUN_PROCEDURE, SEE USER ON t TO u", 12},
      {L"REVOKE ALL PRIVILEGES ON DATABASE d FROM u", L"REVOKE ALL PRIVILEGES ON DATABASE d FROM u", 2},
      {L"GRANT DROP TABLE, CREATE DATABASE, READ LOG TO u", L"GRANT DROP TABLE, CREATE DATABASE, READ LOG TO u", 1},
  };
  for (const Cas& c : tabCas) {
    CRequeteGrant* pcl = Parse(c.pszTexte);
    ASSERT_NE(pcl, nullptr) << c.pszTexte << " " << m_clErreur.nGetEntree();
    EXPECT_EQ(sTexte(pcl), c.pszEcrit);
    EXPECT_EQ(pcl->eGetTypeObjet(), c.eTypeObjet) << c.pszTexte;
  }
  CRequeteGrant* pcl = Parse(L"REVOKE SELECT, INSERT ON TABLE t FROM a, b");
  ASSERT_NE(pcl, nullptr);
  // INSERT is bit 0 and SELECT bit 6, which is why INSERT is written first although the text names
  // it second.
  EXPECT_EQ(pcl->nGetDroits(), (u64{1} << 6) | 1u);
  std::wstring sCodes;
  EXPECT_TRUE(pcl->_bGetQBDroit(&sCodes));
  EXPECT_EQ(sCodes, L"G#F#");
}

TEST_F(GrantSQL, ObjectNamesAreGivenForTablesOnly) {
  CRequeteGrant* pcl = Parse(L"GRANT SELECT ON a, b TO u");
  ASSERT_NE(pcl, nullptr);
  tagRECT st{};
  EXPECT_STREQ(pcl->vpszGetGrantTableOrViewName(st, 0), L"b");
  // Index 0 is the last object written: b stands at column 19 of the text, a at 16.
  EXPECT_EQ(st.left, 19);
  EXPECT_STREQ(pcl->vpszGetGrantTableOrViewName(st, 1), L"a");
  EXPECT_EQ(pcl->vpszGetGrantTableOrViewName(st, 2), nullptr);
  EXPECT_EQ(pcl->vpszGetGrantTableOrViewName(st, -1), nullptr);
  for (const wchar_t* psz : {L"GRANT ALL ON DATABASE d TO u", L"GRANT CONNECT TO u"}) {
    pcl = Parse(psz);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->vpszGetGrantTableOrViewName(st, 0), nullptr) << psz;
  }
}

TEST_F(GrantSQL, RightsThatAreNoRightGiveNoText) {
  std::wstring s;
  EXPECT_TRUE(CRequeteGrant::_bDroit2String(u64{1} << 25, &s));
  EXPECT_EQ(s, L"RUN_PROCEDURE");
  // No bit, three bits that name no right, and two bits at once: the conversion takes exactly one
  // right.
  for (u64 n : {u64{0}, u64{1} << 13, u64{1} << 32, u64{1} << 52, (u64{1} << 0) | (u64{1} << 1)}) {
    std::wstring sVide;
    EXPECT_FALSE(CRequeteGrant::_bDroit2String(n, &sVide)) << n;
    EXPECT_FALSE(CRequeteGrant::_bDroit2StringQB(n, &sVide)) << n;
  }
}

TEST_F(GrantSQL, WithGrantOptionIsRefusedWhileParsing) {
  EXPECT_EQ(Parse(L"GRANT SELECT, INSERT ON a, b TO u1, u2 WITH GRANT OPTION"), nullptr);
  EXPECT_EQ(m_clErreur.nGetEntree(), 68);
  // Columns count from 0, so 50 is the word OPTION, not WITH at 39.
  EXPECT_EQ(m_clErreur.stGetPosition().left, 50);
}

// Outside the editor and the server: 67; in the editor it passes; placed
// on a server it is never reported done.
TEST_F(GrantSQL, GrantRunsNowhereHere) {
  CRequeteGrant* pcl = Parse(L"GRANT SELECT ON t TO u");
  ASSERT_NE(pcl, nullptr);
  {
    CSqlErreur clErreur;
    CCorrecteurSql clBinder(&clErreur);
    EXPECT_FALSE(pcl->bVerification(&clBinder));
    EXPECT_EQ(clErreur.nGetEntree(), 67);
  }
  {
    CSqlErreur clErreur;
    CCorrecteurEdition clBinder(&clErreur);
    EXPECT_TRUE(pcl->bVerification(&clBinder));
    EXPECT_FALSE(clErreur.bErreurLevee());
  }
  // Set only after the first block: the plain binder that gave 67 there now accepts the same
  // statement.
  pcl->clGetQuiExecute().m_bTableServeur = 1;
  {
    CSqlErreur clErreur;
    CCorrecteurSql clBinder(&clErreur);
    EXPECT_TRUE(pcl->bVerification(&clBinder));
  }
  try {
    pcl->xExecute();
    // Reached only if xExecute returns, since it has to throw.
    ADD_FAILURE() << "a GRANT reported done";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 28000015u);
  }
}

}  // namespace
}  // namespace vj

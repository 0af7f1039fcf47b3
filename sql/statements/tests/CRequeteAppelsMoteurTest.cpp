// What DROP and the transaction statements ask of the engine, argument by
// argument, through a table manager and an engine context that record
// their calls: a table on a server connection, views, the transaction
// operations, and the names DROP writes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "include/INAConnectionDescription.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CRequeteDrop.h"
#include "sql/statements/CRequeteTransaction.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/TableManagerNeutre.h"
#include "sql/module/CXErrorModule28.h"

namespace vj {
namespace {

// Connection description that only counts references. It never deletes itself, because it is a
// member of the table manager below, so a count back at 0 shows that each reference taken was
// given back.
class CConnexionServeur final : public INAConnectionDescription {
 public:
  void AddRef() override { ++m_nRefs; }
  void Release() override { --m_nRefs; }
  int eGetProvider() const override { return 12; }
  const wchar_t* pszGetName() const override { return L"srv"; }
  const wchar_t* pszGetConnectionDataBase() const override { return L"base"; }
  const wchar_t* pszGetConnectionDefaultDataBase() const override { return L"base"; }
  int nExternalRelease() override { return --m_nRefs; }
  int m_nRefs = 0;
};

// Engine context that logs each file operation as one line of text and answers success, so a
// statement runs through all its steps and the log shows their order and arguments.
class CContexteNote final : public test::CQBContextNeutre {
 public:
  bool bHSupprimeFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier) override {
    // A null connection is logged as "-", which tells a local deletion from one sent to a server.
    m_tabAppels.push_back(L"delete " + std::wstring(pszConnexion != nullptr ? pszConnexion : L"-") + L" " + pszFichier);
    return true;
  }
  bool bHFichierExiste(const wchar_t* pszFichier, signed char* pb) override {
    // This call has no connection argument; the fixed "-" keeps its entry in line with those of
    // local deletions.
    m_tabAppels.push_back(L"exists - " + std::wstring(pszFichier));
    *pb = 1;
    return true;
  }
  bool bHFichierExisteCS(const wchar_t* pszConnexion, const wchar_t* pszFichier, signed char* pb) override {
    // The file is reported as present, so IF EXISTS goes on to the deletion instead of skipping
    // the table.
    m_tabAppels.push_back(L"exists " + std::wstring(pszConnexion) + L" " + pszFichier);
    *pb = 1;
    return true;
  }
  bool bHBloqueFichier(const wchar_t* pszFichier, unsigned int nMode) override {
    m_tabAppels.push_back(L"lock " + std::wstring(pszFichier) + L" " + std::to_wstring(nMode));
    return true;
  }
  bool bHAnnuleDeclaration(const wchar_t* pszFichier) override {
    m_tabAppels.push_back(L"cancel " + std::wstring(pszFichier));
    return true;
  }
  CXError* pclGetError() override { return &m_clErreur; }
  std::vector<std::wstring> m_tabAppels;
  _CXErrorModule28 m_clErreur;
};

// Table manager with two separate logs: views and transactions go to its own m_tabAppels, file
// operations to that of its context.
class CTableManagerNote final : public test::CTableManagerNeutre {
 public:
  IQBContextExtended* piGetContext() override { return &m_clContexte; }
  INAConnectionDescription* xpiGetConnectionDescription(const wchar_t* psz) override {
    // Only the exact name s lives on a connection. Null for other names is what sends l down the
    // local path.
    if (std::wstring(psz) != L"s") return nullptr;
    // The reference is taken for the caller, who must release it.
    m_clServeur.AddRef();
    return &m_clServeur;
  }
  bool bSQL_TableNameExists(const wchar_t*) override { return true; }
  bool vbDropView(const wchar_t* pszNom, signed char bSiExiste, signed char bMaterialisee, signed char bCascade,
                  CXError*) override {
    // The three digits are, in order, IF EXISTS, materialized and cascade: "110" is a materialized
    // view dropped with IF EXISTS and without CASCADE.
    m_tabAppels.push_back(L"view " + std::wstring(pszNom) + L" " + std::to_wstring(bSiExiste) +
                          std::to_wstring(bMaterialisee) + std::to_wstring(bCascade));
    // The call is logged before the refusal, so the refused view still appears in the log.
    return std::wstring(pszNom) != L"refused";
  }
  const wchar_t* pszSQL_GetOriginalName(const wchar_t* psz) override {
    // Two kinds of answer: b gets a really different name, A one that differs by case alone. Other
    // names come back unchanged.
    if (std::wstring(psz) == L"b") return L"Bases";
    if (std::wstring(psz) == L"A") return L"a";
    return psz;
  }
  bool vbSQLBeginTransaction(int n, CXError*) override { return Note(L"begin " + std::to_wstring(n)); }
  bool vbSQLCommitTransaction(signed char b, CXError*) override { return Note(L"commit " + std::to_wstring(b)); }
  bool vbSQLRollbackTransaction(signed char b, CXError*) override { return Note(L"rollback " + std::to_wstring(b)); }
  bool vbSQLSetTransactionIsolation(int n, CXError*) override { return Note(L"isolation " + std::to_wstring(n)); }

  bool Note(const std::wstring& s) {
    m_tabAppels.push_back(s);
    return true;
  }
  CContexteNote m_clContexte;
  CConnexionServeur m_clServeur;
  std::vector<std::wstring> m_tabAppels;
};

// Fixture that parses and runs statements against one table manager, whose logs build up over
// successive bLance calls within a test.
class AppelsMoteur : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    // The parser's critical section is shared by the whole process, so it is created only when
    // absent, and TearDown leaves it in place.
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  void TearDown() override {
    // Gives back the reference bLance took on each command.
    for (CCommandeSql* pcl : m_tab) pcl->dwRelease();
    test::CTestArbresSQL::TearDown();
  }
  // Parsed, given the table manager and run; false when it threw.
  bool bLance(const wchar_t* psz) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(psz), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    // A text that does not parse also returns false, like a statement that throws. The recorded
    // failure keeps a test expecting false from passing for the wrong reason.
    if (!SectionCritique_bParse(&clParser) || clParser.nGetNbRequete() != 1) {
      ADD_FAILURE() << "not parsed";
      return false;
    }
    CCommandeSql* pcl = clParser.pclGetRequete(0);
    // The parser is local to this method, so the command needs a reference of its own to last
    // until TearDown.
    pcl->dwAddRef();
    m_tab.push_back(pcl);
    // This must come before execution, since the statement reaches the engine through the table
    // manager.
    pcl->vSetTableManager(&m_clTM);
    try {
      // The type decides the cast and the xExecute called. A statement of another type would be
      // parsed, not run, and still return true.
      if (pcl->eGetTypeRequete() == eRequeteDrop) static_cast<CRequeteDrop*>(pcl)->xExecute();
      if (pcl->eGetTypeRequete() == eRequeteTransaction) static_cast<CRequeteTransaction*>(pcl)->xExecute();
    } catch (const CXError&) {
      return false;
    }
    return true;
  }
  CTableManagerNote m_clTM;
  std::vector<CCommandeSql*> m_tab;
};

// A server table's name never reaches a local deletion; a local one is
// locked from every other program before its files go.
TEST_F(AppelsMoteur, DropDeletesATableOnItsOwnConnection) {
  ASSERT_TRUE(bLance(L"DROP TABLE s, l"));
  // Plain DROP sends s straight to srv with no existence test or lock. The local l is tested,
  // locked with mode 32, deleted, then its declaration is cancelled.
  const std::vector<std::wstring> tabAttendu = {L"delete srv s", L"cancel s",  L"exists - l",
                                                L"lock l 32",   L"delete - l", L"cancel l"};
  EXPECT_EQ(m_clTM.m_clContexte.m_tabAppels, tabAttendu);
  EXPECT_EQ(m_clTM.m_clServeur.m_nRefs, 0);
  // Without this the six entries above would precede those of the next statement.
  m_clTM.m_clContexte.m_tabAppels.clear();
  ASSERT_TRUE(bLance(L"DROP TABLE IF EXISTS s"));
  // IF EXISTS adds an existence test in front, asked of the same connection as the deletion.
  const std::vector<std::wstring> tabSiExiste = {L"exists srv s", L"delete srv s", L"cancel s"};
  EXPECT_EQ(m_clTM.m_clContexte.m_tabAppels, tabSiExiste);
}

TEST_F(AppelsMoteur, ViewsAreDroppedWithTheirFlagsUntilOneIsRefused) {
  ASSERT_TRUE(bLance(L"DROP VIEW v CASCADE"));
  ASSERT_TRUE(bLance(L"DROP MATERIALIZED VIEW IF EXISTS w RESTRICT"));
  EXPECT_FALSE(bLance(L"DROP VIEW x, refused, y"));
  // The list ends at the refused view: x was already dropped and y is never asked for. RESTRICT
  // gives the same cascade digit, 0, as writing nothing.
  const std::vector<std::wstring> tabAttendu = {L"view v 001", L"view w 110", L"view x 000", L"view refused 000"};
  EXPECT_EQ(m_clTM.m_tabAppels, tabAttendu);
  // Dropping views touches no file.
  EXPECT_TRUE(m_clTM.m_clContexte.m_tabAppels.empty());
}

TEST_F(AppelsMoteur, TransactionStatementsPassTheirLevelAndChain) {
  for (const wchar_t* psz : {L"BEGIN", L"START TRANSACTION ISOLATION LEVEL READ COMMITTED", L"COMMIT AND CHAIN",
                             L"COMMIT WORK", L"ROLLBACK AND CHAIN", L"SET ISOLATION LEVEL READ UNCOMMITTED"})
    EXPECT_TRUE(bLance(psz)) << psz;
  // BEGIN without a level passes 4, READ COMMITTED 1 and READ UNCOMMITTED 0. For COMMIT and
  // ROLLBACK the digit is 1 only with AND CHAIN.
  const std::vector<std::wstring> tabAttendu = {L"begin 4",    L"begin 1",    L"commit 1",
                                                L"commit 0",   L"rollback 1", L"isolation 0"};
  EXPECT_EQ(m_clTM.m_tabAppels, tabAttendu);
}

// Names the table manager declares otherwise are written over exactly
// their own characters; a difference of case alone is no difference.
TEST_F(AppelsMoteur, DropWritesTheDeclaredNamesIntoItsText) {
  CSqlErreur clErreur;
  const wchar_t* pszTexte = L"DROP TABLE A, b, c";
  CParserSql clParser(CXYString<wchar_t>(pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  ASSERT_TRUE(SectionCritique_bParse(&clParser));
  // No reference is taken here, as the parser lives until the end of the test. The command is only
  // parsed, never run.
  CCommandeSql* pcl = clParser.pclGetRequete(0);
  // The string to rewrite must hold the same text that was parsed, because names are replaced at
  // their place in it.
  CXYString<wchar_t> s(pszTexte);
  pcl->vNormalizeFrom(&s, &m_clTM);
  // A stays, since a differs only by case. The one character b grows to five, and the c after it
  // is left intact.
  EXPECT_STREQ(s.pszGet(), L"DROP TABLE A, Bases, c");
}

}  // namespace
}  // namespace vj

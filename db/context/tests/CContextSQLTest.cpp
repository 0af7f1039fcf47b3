// The SQL functions of the engine context: connections of each kind, queries
// over ODBC on an SQLite file through Debian's SQLite ODBC driver
// (libsqliteodbc, installed by tools/install-packages), the stored queries
// of the project through the saved form of the SQL library's fake, the old
// SQL variables, and the checks of the engine's SQL query functions.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/tests/ModulesQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/context/tests/CompteurTas.h"
#include "include/IKLVariable.h"
#include "include/STGetExecParam.h"
#include "include/STManipAUB.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeSQL.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeVariableKL.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CKLMemoImage.h"

namespace vj {

namespace {

// The full path of the driver library goes into the DRIVER= attribute, so the driver needs no
// registered name in the ODBC configuration. bPiloteSQLite() tests the same path, which keeps the
// skip condition and the connection string in agreement.
constexpr const char* kPILOTE_SQLITE = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Looks only for the file and does not load it: a driver that is present but cannot be loaded
// makes the tests fail at the connection instead of skipping them.
bool bPiloteSQLite() {
  struct stat st {};
  return ::stat(kPILOTE_SQLITE, &st) == 0;
}

// Only type 16, a Unicode text, is read as text. Any other type gives a marker such as "<type
// 19>", so a comparison with an expected text fails and prints the type that was found, with no
// conversion to hide it.
std::wstring sTexte(const CAny& cl) {
  if (cl.nGetTypeCode() != 16) return L"<type " + std::to_wstring(cl.nGetTypeCode()) + L">";
  return test::ChaineW(cl).pszGet();
}

// The context, its manager and the fake machine are wired together in SetUp and taken apart in
// TearDown. Errors are read from two places that must not be confused: nErreur() and nNiveau()
// read the context's own error, while var() gives the SQL variables, whose sCodeErreur and
// sMessageErreur describe the connection or the query.
class SQLContexte : public test::STStrMemAllocInstalle, public test::ModulesQB<test::ContextesQB> {
 protected:
  void SetUp() override {
    test::ModulesQB<test::ContextesQB>::SetUp();
    // A fatal assertion inside PrepareDossier returns only from that function. The wrapper stops
    // SetUp too, so no context is created on a folder that was not prepared.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", test::kCONTEXTEQB_ANALYSE));
    m_pclContexte = pclNouveauContexte();
    m_pclContexte->SetVM(&m_clVM);
    // The element is just a distinct non-null address, that of an int. No code run by these tests
    // may read it as a real CContexteElement.
    m_clVM.m_pclContexteVM = reinterpret_cast<CContexteElement*>(&m_nContexteElement);
    m_pclManager->SetVMData(&m_clVM);
    // The project holds REQ_Clients only.
    m_clErreurVM.AddErrorId(28555);
    // The stored query tests look for "no such element" in the connection's message, so this
    // wording has to stay in step with them.
    m_clErreurVM.AddUserMessageNoFormat(L"no such element in the project");
    m_clErreurVM.SetErrorLevel(CXError::ERRORLEVEL_3);
    // Stands for the machine's lookup of a project element. The three bytes for REQ_Clients hold
    // no query: its text and parameters come from m_clSQL.m_clSauve. For another name the returned
    // error is a member of the fixture, so it stays valid after the call and is not the receiver's
    // to delete.
    m_clVM.m_fnGetExecEx = [this](STGetExecParam* pst) -> CXError* {
      const std::wstring s = pst->pszNomLogique != nullptr ? pst->pszNomLogique : L"";
      if (s == L"REQ_Clients") {
        const unsigned char ab[] = {1, 2, 3};
        pst->pclBuffer->CopyBuffer(ab, sizeof ab);
        return nullptr;
      }
      return &m_clErreurVM;
    };
    m_sBase = m_clDossier.wChemin() + L"/base.sqlite";
  }
  // The connections are closed first, while the machine is still attached to the context and the
  // manager. Both then drop their pointer to m_clVM before the base class takes down the rest, as
  // m_clVM belongs to this fixture.
  void TearDown() override {
    m_pclContexte->clGetSQLManager().FermeSQLManager();
    m_pclManager->SetVMData(nullptr);
    m_pclContexte->SetVM(nullptr);
    test::ModulesQB<test::ContextesQB>::TearDown();
  }
  CContext& ctx() { return *m_pclContexte; }
  unsigned int nErreur() { return ctx().pclGetContextError()->nGetDetailId(); }
  int nNiveau() { return ctx().pclGetContextError()->eGetErrorLevel(); }
  _STVARSQLXX_55& var() { return ctx().stGetVarSQL(); }
  // The path is widened one char at a time, which is right only because it is plain ASCII.
  std::wstring sChaine() const {
    const std::string s(kPILOTE_SQLITE);
    return L"DRIVER=" + std::wstring(s.begin(), s.end()) + L";Database=" + m_sBase;
  }
  // An ODBC connection on the SQLite file; its id.
  int nConnecteSQLite() {
    // The checks are EXPECT and not ASSERT because a fatal assertion needs a function returning
    // void. After a failed opening the test therefore goes on, with 0 as the id.
    int n = 0;
    EXPECT_TRUE(ctx().bSQLConnecte(&n, sChaine().c_str(), nullptr, nullptr, nullptr, L"ODBC", nullptr));
    EXPECT_NE(n, 0) << var().sMessageErreur.pszGet();
    return n;
  }
  // Starting from -1 shows that bSQLExec writes its out value on failure as well: it must be 1
  // with true and 0 with false. Statements that give no rows share the default name R, so a test
  // that reads rows usually passes a name of its own.
  bool bExec(const wchar_t* pszSQL, const wchar_t* pszNom = L"R") {
    int n = -1;
    const bool b = ctx().bSQLExec(&n, pszSQL, pszNom);
    EXPECT_EQ(n, b ? 1 : 0);
    return b;
  }

  CFakeVM m_clVM;
  int m_nContexteElement = 0;
  CContext* m_pclContexte = nullptr;
  _CXErrorModule7 m_clErreurVM;
  // Built from m_clShop, a member of a base class, which is therefore already constructed here.
  // Tests steer the stored query through its m_clSauve and read the calls received by the engine's
  // query manager in its m_clRequetes.
  test::CFakeSQL m_clSQL{m_clShop, 74};
  std::wstring m_sBase;
};

// A variable of the language bound to a query: keeps what it is given and
// counts its references (its type word a Unicode text's).
class CVariableLiee final : public test::CFakeVariableKL {
 public:
  CVariableLiee() : CFakeVariableKL(test::AnyTexte(L"")) {}
  std::wstring sValeur() const { return sTexte(m_clValeur); }
};

// An array of the variables with one reference each, as the component hands
// it to the engine.
IKLVariable** ppiLie(std::initializer_list<CVariableLiee*> tab) {
  // The array and one reference on each variable pass to bSQLAssocie. Callers keep no pointer to
  // the array, so what they can check afterwards is the reference counts of the variables.
  auto** ppi = new IKLVariable*[tab.size()];
  std::size_t i = 0;
  for (CVariableLiee* pcl : tab) {
    // The variables live on the test's stack and start without a reference. A count of 1 thus
    // means still bound and 0 means released, and both can be read while the object exists.
    pcl->AddRef();
    ppi[i++] = pcl;
  }
  return ppi;
}

// GTEST_SKIP returns from the enclosing function, so this must stand directly in a test body: in a
// helper it would leave the helper and let the test run on. It comes before the first connection,
// and the caller writes the semicolon.
#define VJ_SQLITE_REQUIS()                                                                                      \
  if (!bPiloteSQLite())                                                                                         \
  GTEST_SKIP() << "the SQLite ODBC driver " << kPILOTE_SQLITE << " is absent (Debian package libsqliteodbc, " \
               << "installed by tools/install-packages)"

}  // namespace

TEST_F(SQLContexte, ATransactionCodeOutsideOneToThreeIs72302AndLeavesTheOutValueAt0) {
  // There is no connection at this point, yet the error is 72302 and not 72001: the code is
  // checked before a connection is looked for. The 7 put in n beforehand proves that the 0 was
  // written.
  for (int nCode : {0, 4, -1}) {
    int n = 7;
    EXPECT_FALSE(ctx().bSQLTransaction(&n, nCode, nullptr));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(nErreur(), 72302u);
  }
  int n = 7;
  EXPECT_FALSE(ctx().bSQLTransaction(&n, 1, L""));  // an empty name: the current SQL connection, none
  EXPECT_EQ(nErreur(), 72001u);
  EXPECT_EQ(n, 0);
}

TEST_F(SQLContexte, WithoutAConnectionTheQueryFunctionsNeedOne) {
  int n = 5;
  EXPECT_FALSE(ctx().bSQLExec(&n, L"SELECT 1", L"R"));
  EXPECT_EQ(nErreur(), 72001u);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(ctx().bSQLInfoGene(nullptr));
  EXPECT_EQ(nErreur(), 72001u);
  // Functions that work on a named query report the unknown query, 72002, even when there is no
  // connection either. Those that need a connection to start from report 72001.
  EXPECT_FALSE(ctx().bSQLPremier(L"R", -1));
  EXPECT_EQ(nErreur(), 72002u);
  // The return value says that the question could be answered, and n carries the answer. True with
  // 0 means that no such query exists.
  EXPECT_TRUE(ctx().bSQLReqExiste(&n, L"R"));
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(ctx().bSQLDeconnecte(&n));
  wchar_t* psz = nullptr;
  EXPECT_FALSE(ctx().bSQLColonne(&psz, 99, L"T", true));  // no connection of that id: false, no error
  // The calls above left 72001 and 72002, so a level of NONE also shows that an earlier error does
  // not linger in the context.
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(psz, nullptr);
}

TEST_F(SQLContexte, AStoredQueryThatIsNotThereWithoutAConnectionIs72001) {
  int n = 3;
  // With no connection to carry it, the error goes to the context. The same call with a connection
  // open leaves the context's error alone and puts the failure on the connection.
  EXPECT_FALSE(ctx().bSQLExecVJR(&n, L"REQ_Absente", 0, nullptr));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(nErreur(), 72001u);
}

TEST_F(SQLContexte, OverODBCASelectIsReadRowByRow) {
  VJ_SQLITE_REQUIS();
  const int nId = nConnecteSQLite();
  EXPECT_EQ(var().nConnexion, nId);
  EXPECT_STREQ(var().sTypeBase.pszGet(), L"ODBC");
  ASSERT_TRUE(bExec(L"CREATE TABLE CLIENT (ID INTEGER, NOM TEXT)"));
  // The third name is NULL so that the loop below can check that a null column reads as an empty
  // Unicode text and not as another type.
  ASSERT_TRUE(bExec(L"INSERT INTO CLIENT VALUES (1, 'Aude'), (2, 'Éloi'), (3, NULL)"));
  ASSERT_TRUE(bExec(L"SELECT ID, NOM FROM CLIENT ORDER BY ID", L"REQ"));
  EXPECT_EQ(var().nNbColonnes, 2);
  ASSERT_EQ(var().tabTitres.nGetNbElements(), 2);
  // Titles are indexed from 0 while bSQLCol counts columns from 1: NOM is tabTitres[1] here but
  // column 2 below.
  EXPECT_STREQ(var().tabTitres[1].pszGet(), L"NOM");
  // With -1 the whole result is read at once, so nNbLignes is already 3 on the first row.
  // FetchModeReadsTheRowsByBatches passes a positive size instead and sees the count grow.
  ASSERT_TRUE(ctx().bSQLPremier(L"REQ", -1));
  EXPECT_EQ(var().nEnDehors, 0);
  EXPECT_EQ(var().nNbLignes, 3);
  const std::vector<std::pair<std::wstring, std::wstring>> tabAttendu = {{L"1", L"Aude"}, {L"2", L"Éloi"}, {L"3", L""}};
  for (std::size_t i = 0; i < tabAttendu.size(); ++i) {
    // bSQLPremier has already placed the query on row 1, so only the later turns move. The loop
    // thus ends on row 3, not beyond it.
    if (i > 0) ASSERT_TRUE(ctx().bSQLSuivant(L"req"));  // names without case
    EXPECT_EQ(var().nLigneCourante, static_cast<i64>(i + 1));
    CAny cl;
    ASSERT_TRUE(ctx().bSQLCol(&cl, L"REQ", 1));
    EXPECT_EQ(sTexte(cl), tabAttendu[i].first);
    ASSERT_TRUE(ctx().bSQLCol(&cl, L"REQ", 2));
    EXPECT_EQ(sTexte(cl), tabAttendu[i].second);
  }
  // Moving past row 3 is not a failure: the call returns true and only nEnDehors tells that there
  // is no current row. The query stays usable, and one step back lands on row 3 again.
  ASSERT_TRUE(ctx().bSQLSuivant(L"REQ"));
  EXPECT_EQ(var().nEnDehors, 1);
  EXPECT_TRUE(ctx().bSQLEnDehors());
  ASSERT_TRUE(ctx().bSQLPrecedent(L"REQ"));
  EXPECT_EQ(var().nLigneCourante, 3);
  ASSERT_TRUE(ctx().bSQLPositionne(L"REQ", 2));
  // The machine reads the current row and the row count as 8-byte integers.
  for (const auto& [nVariable, nAttendu] : {std::pair<int, i64>{33, 2}, std::pair<int, i64>{38, 3}}) {
    void* p = nullptr;
    ASSERT_TRUE(ctx().bGetVariableAdresse(&p, nVariable));
    i64 n = -1;
    // The address comes back untyped, so eight bytes are copied out. After bSQLPositionne to row 2
    // of 3, variable 33 must give 2 and variable 38 must give 3; a narrower field behind the
    // address would bring neighbouring bytes into n.
    std::memcpy(&n, p, sizeof n);
    EXPECT_EQ(n, nAttendu) << nVariable;
  }
  CAny cl;
  ASSERT_TRUE(ctx().bSQLLitCol(&cl, L"REQ", 2));
  EXPECT_EQ(sTexte(cl), L"Éloi");
  EXPECT_FALSE(ctx().bSQLCol(&cl, L"AUTRE", 1));
  EXPECT_EQ(nErreur(), 72002u);
  wchar_t* psz = nullptr;
  ASSERT_TRUE(ctx().bSQLColonneReq(&psz, L"REQ", 0));
  EXPECT_STREQ(psz, L"ID\r\nNOM");
  // A text given back through a wchar_t** belongs to the caller and is returned through the
  // context's FreeMemory. The pointer is then cleared, so the next call does not start from a
  // freed address.
  ctx().FreeMemory(psz);
  psz = nullptr;
  ASSERT_TRUE(ctx().bSQLListeTables(&psz, true, false));
  EXPECT_STREQ(psz, L"CLIENT");
  ctx().FreeMemory(psz);
  psz = nullptr;
  ASSERT_TRUE(ctx().bSQLColonne(&psz, static_cast<unsigned int>(nId), L"CLIENT", true));
  EXPECT_NE(std::wstring(psz).find(L"NOM;"), std::wstring::npos);
  ctx().FreeMemory(psz);
  int n = 0;
  EXPECT_TRUE(ctx().bSQLFerme(&n, L"REQ"));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(ctx().bSQLReqExiste(&n, L"REQ"));
  EXPECT_EQ(n, 0);
}

TEST_F(SQLContexte, FetchModeReadsTheRowsByBatches) {
  VJ_SQLITE_REQUIS();
  nConnecteSQLite();
  ASSERT_TRUE(bExec(L"CREATE TABLE T (N INTEGER)"));
  ASSERT_TRUE(bExec(L"INSERT INTO T VALUES (1), (2), (3), (4), (5)"));
  ASSERT_TRUE(bExec(L"SELECT N FROM T ORDER BY N", L"F"));
  // Five rows by batches of two: nNbLignes goes 2, 4, 5 as the batches arrive. nLignesEnAttente
  // stays 1 until the end of the result has been met.
  ASSERT_TRUE(ctx().bSQLPremier(L"F", 2));
  EXPECT_EQ(var().nNbLignes, 2);
  EXPECT_EQ(var().nLignesEnAttente, 1u);
  int nFin = 7;
  ASSERT_TRUE(ctx().bSQLAvance(&nFin, L"F"));
  EXPECT_EQ(nFin, 0);
  EXPECT_EQ(var().nNbLignes, 4);
  ASSERT_TRUE(ctx().bSQLAvance(&nFin, L"F"));
  EXPECT_EQ(var().nNbLignes, 5);
  // The third batch brought the single row left. It is this further call, which finds nothing
  // more, that must set nFin to 1 and bring nLignesEnAttente to 0.
  ASSERT_TRUE(ctx().bSQLAvance(&nFin, L"F"));
  EXPECT_EQ(nFin, 1);
  EXPECT_EQ(var().nLignesEnAttente, 0u);
  EXPECT_FALSE(ctx().bSQLAvance(&nFin, L"INCONNUE"));
}

TEST_F(SQLContexte, BoundVariablesTakeTheColumnsOfEachRowUntilBoundAgain) {
  VJ_SQLITE_REQUIS();
  nConnecteSQLite();
  ASSERT_TRUE(bExec(L"CREATE TABLE T (N INTEGER, S TEXT)"));
  ASSERT_TRUE(bExec(L"INSERT INTO T VALUES (1, 'un'), (2, 'deux')"));
  ASSERT_TRUE(bExec(L"SELECT N, S FROM T ORDER BY N", L"A"));
  CVariableLiee a, b, c;
  // Variables are matched to columns by position, a to N and b to S. Binding comes before the
  // first move because it is bSQLPremier and bSQLSuivant that fill them.
  ASSERT_TRUE(ctx().bSQLAssocie(L"A", 2, ppiLie({&a, &b})));
  ASSERT_TRUE(ctx().bSQLPremier(L"A", -1));
  EXPECT_EQ(a.sValeur(), L"1");
  EXPECT_EQ(b.sValeur(), L"un");
  ASSERT_TRUE(ctx().bSQLSuivant(L"A"));
  EXPECT_EQ(b.sValeur(), L"deux");
  // Bound again: the first two are released.
  ASSERT_TRUE(ctx().bSQLAssocie(L"A", 1, ppiLie({&c})));
  EXPECT_EQ(a.m_nReferences, 0);
  EXPECT_EQ(b.m_nReferences, 0);
  EXPECT_EQ(c.m_nReferences, 1);
  ASSERT_TRUE(ctx().bSQLPremier(L"A", -1));
  EXPECT_EQ(c.sValeur(), L"1");
  // b was released by the second binding and keeps the value of the last row it saw. A later move
  // must not write to it, since the query no longer holds a reference on it.
  EXPECT_EQ(b.sValeur(), L"deux");
  // An unknown query takes nothing; closing the query releases its variables.
  EXPECT_FALSE(ctx().bSQLAssocie(L"INCONNUE", 0, nullptr));
  int n = 0;
  ASSERT_TRUE(ctx().bSQLFerme(&n, L"A"));
  EXPECT_EQ(c.m_nReferences, 0);
}

// A binary column is read as an image memo holding its bytes (its text the
// bytes in hexadecimal); a text column as its text's bytes; a null column
// as an image memo without data.
TEST_F(SQLContexte, AColumnIsReadAsAnImageMemoHoldingItsBytes) {
  VJ_SQLITE_REQUIS();
  nConnecteSQLite();
  ASSERT_TRUE(bExec(L"CREATE TABLE T (N INTEGER, B BLOB, S TEXT)"));
  ASSERT_TRUE(bExec(L"INSERT INTO T VALUES (1, X'00FF10', 'abc'), (2, NULL, 'd')"));
  ASSERT_TRUE(bExec(L"SELECT N, B, S FROM T ORDER BY N", L"A"));
  ASSERT_TRUE(ctx().bSQLPremier(L"A", -1));
  // Reads a column of the current row as bytes. The memo arrives with a single reference that
  // belongs to the caller, so the bytes are copied into s before dwRelease. A memo that was not
  // given returns "?", which keeps it apart from an empty one.
  auto Octets = [&](int nColonne) {
    CKLMemoImage* pcl = nullptr;
    EXPECT_TRUE(ctx().bSQLLitMemo(&pcl, L"A", nColonne)) << nColonne;
    if (pcl == nullptr) return std::string("?");
    const CKLBIN* pclBin = pcl->pclGetBinDataEx();
    std::string s(reinterpret_cast<const char*>(pclBin->pbyGet()), static_cast<std::size_t>(pclBin->nGetTaille()));
    EXPECT_EQ(pcl->dwGetRefCount(), 1u);
    pcl->dwRelease();
    return s;
  };
  // The length is given explicitly because the value begins with a zero byte, which would end a
  // plain C string at once.
  EXPECT_EQ(Octets(2), std::string("\x00\xFF\x10", 3));
  EXPECT_EQ(Octets(3), "abc");
  CAny cl;
  ASSERT_TRUE(ctx().bSQLLitCol(&cl, L"A", 2));
  EXPECT_EQ(sTexte(cl), L"00FF10");
  ASSERT_TRUE(ctx().bSQLSuivant(L"A"));
  // An empty string and not "?": a null column still gives a memo object, only one without bytes.
  EXPECT_EQ(Octets(2), "");
  CKLMemoImage* pcl = nullptr;
  // The query has three columns, so 4 is out of range. Like an unknown query, it gives false and
  // leaves the pointer null, with nothing to release.
  EXPECT_FALSE(ctx().bSQLLitMemo(&pcl, L"A", 4));
  EXPECT_FALSE(ctx().bSQLLitMemo(&pcl, L"INCONNUE", 1));
  EXPECT_EQ(pcl, nullptr);
}

// The column formats of an ODBC connection: the driver's types, one
// "name<TAB>code" line each; none without a connection (72001).
TEST_F(SQLContexte, TheColumnFormatsAreTheDriversTypes) {
  VJ_SQLITE_REQUIS();
  wchar_t* psz = nullptr;
  EXPECT_FALSE(ctx().bSQLFormatColonne(&psz));
  EXPECT_EQ(nErreur(), 72001u);
  ctx().FreeMemory(psz);
  psz = nullptr;
  nConnecteSQLite();
  ASSERT_TRUE(ctx().bSQLFormatColonne(&psz)) << nErreur();
  ASSERT_NE(psz, nullptr);
  const std::wstring s(psz);
  ctx().FreeMemory(psz);
  ASSERT_FALSE(s.empty());
  bool bEntier = false;
  // The bound includes s.size() so that an empty line after a trailing separator is examined too,
  // and fails for want of a tab. For "a\t4", of size 3, no separator is found: nFin is 3, nDebut
  // becomes 5 and the loop ends after one line.
  for (std::size_t nDebut = 0; nDebut <= s.size();) {
    std::size_t nFin = s.find(L"\r\n", nDebut);
    if (nFin == std::wstring::npos) nFin = s.size();
    const std::wstring sLigne = s.substr(nDebut, nFin - nDebut);
    const std::size_t nTab = sLigne.find(L'\t');
    ASSERT_NE(nTab, std::wstring::npos) << sLigne;
    EXPECT_GT(nTab, 0u) << sLigne;
    const std::wstring sCode = sLigne.substr(nTab + 1);
    ASSERT_FALSE(sCode.empty()) << sLigne;
    // The minus sign is allowed because ODBC gives negative codes to some types, such as the wide
    // character ones.
    EXPECT_EQ(sCode.find_first_not_of(L"-0123456789"), std::wstring::npos) << sLigne;
    if (sCode == L"4") bEntier = true;  // the SQL integer type
    nDebut = nFin + 2;
  }
  EXPECT_TRUE(bEntier) << s;
}

TEST_F(SQLContexte, ATransactionCancelledOverODBCLeavesNoRow) {
  VJ_SQLITE_REQUIS();
  nConnecteSQLite();
  ASSERT_TRUE(bExec(L"CREATE TABLE T (N INTEGER)"));
  int n = 0;
  // Code 1 opens the transaction and code 3 cancels it. The table is created before it, so the
  // cancellation takes away the row 1 and not the table.
  ASSERT_TRUE(ctx().bSQLTransaction(&n, 1, nullptr));
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(bExec(L"INSERT INTO T VALUES (1)"));
  ASSERT_TRUE(ctx().bSQLTransaction(&n, 3, nullptr));
  ASSERT_TRUE(bExec(L"INSERT INTO T VALUES (2)"));  // committed at once again
  ASSERT_TRUE(bExec(L"SELECT N FROM T", L"S"));
  // Going to the last row makes the row count final. One row holding 2 proves both halves: the 1
  // was rolled back, and the insertion made after the cancellation was kept.
  ASSERT_TRUE(ctx().bSQLDernier(L"S"));
  EXPECT_EQ(var().nNbLignes, 1);
  CAny cl;
  ASSERT_TRUE(ctx().bSQLCol(&cl, L"S", 1));
  EXPECT_EQ(sTexte(cl), L"2");
}

TEST_F(SQLContexte, AFailedStatementGivesFalseWithTheDriversErrorOnTheConnection) {
  VJ_SQLITE_REQUIS();
  nConnecteSQLite();
  EXPECT_FALSE(bExec(L"SELECT * FROM ABSENTE", L"E"));
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_NONE);  // the SQL functions' own error information
  ASSERT_TRUE(ctx().bSQLInfoGene(L"E"));
  EXPECT_STRNE(var().sCodeErreur.pszGet(), L"00000");
  EXPECT_NE(std::wstring(var().sMessageErreur.pszGet()).find(L"ABSENTE"), std::wstring::npos);
  // A success under the same name wipes the earlier failure. The null name then asks for the state
  // of the current connection, which must be back to "00000".
  ASSERT_TRUE(bExec(L"SELECT 1", L"E"));
  ASSERT_TRUE(ctx().bSQLInfoGene(nullptr));
  EXPECT_STREQ(var().sCodeErreur.pszGet(), L"00000");
}

TEST_F(SQLContexte, AStoredQueryThatIsNotThereLeavesItsErrorOnTheConnectionOnly) {
  VJ_SQLITE_REQUIS();
  nConnecteSQLite();
  int n = 3;
  // The machine's callback answers with m_clErreurVM, and it is that error's text that must end up
  // in the connection's message.
  EXPECT_FALSE(ctx().bSQLExecVJR(&n, L"REQ_Absente", 0, nullptr));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_NONE);  // the context's error untouched
  // The failed query remains registered under its name. That is what lets bSQLInfoGene find its
  // error afterwards.
  EXPECT_TRUE(ctx().bSQLReqExiste(&n, L"REQ_Absente"));
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(ctx().bSQLInfoGene(L"REQ_Absente"));
  EXPECT_STRNE(var().sCodeErreur.pszGet(), L"00000");
  EXPECT_NE(std::wstring(var().sMessageErreur.pszGet()).find(L"no such element"), std::wstring::npos);
}

TEST_F(SQLContexte, AStoredQueryRunsWithTheParameterValuesTheProgramSet) {
  VJ_SQLITE_REQUIS();
  nConnecteSQLite();
  // The query's text and its two parameters are set on the fake. pJamais is given no value, so the
  // run must supply one for it.
  m_clSQL.m_clSauve.m_sTexte = L"SELECT 42 AS R";
  m_clSQL.m_clSauve.m_tabParametres = {L"pNom", L"pJamais"};
  const CAny clNom = test::AnyTexte(L"Aude");
  // The value is kept under the query's name before the query has ever been run, and the later run
  // with 0 values picks it up.
  ASSERT_TRUE(ctx().bSetQueryParameterValue(L"REQ_Clients", L"pNom", &clNom));
  int n = 0;
  ASSERT_TRUE(ctx().bSQLExecVJR(&n, L"REQ_Clients", 0, nullptr));
  EXPECT_EQ(n, 1);
  // A parameter never set goes as an empty ANSI string.
  EXPECT_EQ(m_clSQL.m_clSauve.m_tabTypesValeurs, (std::vector<u16>{16, 19}));
  ASSERT_TRUE(ctx().bSQLPremier(L"REQ_Clients", -1));
  CAny cl;
  ASSERT_TRUE(ctx().bSQLCol(&cl, L"REQ_Clients", 1));
  EXPECT_EQ(sTexte(cl), L"42");
  // A failure to put the values in is the saved form's error.
  m_clSQL.m_clSauve.m_nErreurValeurs = 72302;
  // This time one value comes with the call itself. The fake refuses it with 72302, and that
  // number must appear as decimal text in sCodeErreur.
  EXPECT_FALSE(ctx().bSQLExecVJR(&n, L"REQ_Clients", 1, &clNom));
  EXPECT_EQ(n, 0);
  ASSERT_TRUE(ctx().bSQLInfoGene(L"REQ_Clients"));
  EXPECT_STREQ(var().sCodeErreur.pszGet(), L"72302");
}

TEST_F(SQLContexte, TheCurrentConnectionFollowsOpeningsChangesAndClosings) {
  VJ_SQLITE_REQUIS();
  const int n1 = nConnecteSQLite();
  const int n2 = nConnecteSQLite();
  EXPECT_NE(n1, n2);
  int nTrouve = 0;
  EXPECT_TRUE(ctx().bSQLChangeConnexion(&nTrouve, static_cast<unsigned int>(n1)));
  EXPECT_EQ(nTrouve, 1);
  EXPECT_EQ(ctx().clGetSQLManager().pclGetCourante()->nGetId(), static_cast<u32>(n1));
  // A failed change leaves the current connection as it was. The next closing confirms it: n1 is
  // the one closed, because n2 is what remains current.
  EXPECT_FALSE(ctx().bSQLChangeConnexion(&nTrouve, 999));
  EXPECT_EQ(nTrouve, 0);
  int n = 5;
  ASSERT_TRUE(ctx().bSQLDeconnecte(&n));
  // The out value is 0 although the closing succeeded, so only the return value tells the two
  // outcomes apart.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ctx().clGetSQLManager().pclGetCourante()->nGetId(), static_cast<u32>(n2));
  ASSERT_TRUE(ctx().bSQLDeconnecte(&n));
  EXPECT_EQ(ctx().clGetSQLManager().pclGetCourante(), nullptr);
}

TEST_F(SQLContexte, APasswordNeverReachesTheErrorTexts) {
  int n = 9;
  // The opening fails and returns 0, yet the context's error level stays at NONE: code and message
  // are found in the SQL variables, which is where the password is searched for.
  EXPECT_FALSE(ctx().bSQLConnecte(&n, L"DSN_QUI_N_EXISTE_PAS", L"jean", L"MotSecret42", nullptr, L"ODBC", nullptr));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_NONE);
  EXPECT_STRNE(var().sCodeErreur.pszGet(), L"00000");
  EXPECT_EQ(std::wstring(var().sMessageErreur.pszGet()).find(L"MotSecret42"), std::wstring::npos);
  // A driver that repeats what it was given has the password masked.
  const std::wstring sChaine = L"DRIVER=/absent/MotSecret42.so;PWD=MotSecret42";
  // The password is also part of the driver's path, so an error text quoting that path would show
  // it even if the PWD attribute were left out.
  EXPECT_FALSE(ctx().bSQLConnecte(&n, sChaine.c_str(), nullptr, L"MotSecret42", nullptr, L"ODBC", nullptr));
  EXPECT_EQ(std::wstring(var().sMessageErreur.pszGet()).find(L"MotSecret42"), std::wstring::npos)
      << var().sMessageErreur.pszGet();
}

// The password of an opening is held in clear only while the opening runs:
// no heap block freed by the opening, nor by the connection's end, still
// holds it, in its wide form or in the bytes given to the driver.
TEST_F(SQLContexte, AnOpeningLeavesNoCopyOfThePasswordInTheBlocksItFrees) {
  if (!test::CCompteurTas::bCompte()) GTEST_SKIP() << "the heap is not the counter's here";
  // With 41 characters the password exceeds the buffer that std::string and std::wstring keep
  // inside the object, so each copy made in one goes to the heap, where the watcher can see it.
  const std::wstring sMotDePasse = L"UnMotDePasseAssezLongPourLeTas_0123456789";
  // The first 16 characters are enough to recognise a copy, even a truncated one. They are ASCII,
  // so the narrow form is obtained character by character.
  const std::wstring sDebut = sMotDePasse.substr(0, 16);
  const std::string sDebutUTF8(sDebut.begin(), sDebut.end());
  struct STCas {
    const char* pszNom;
    std::wstring sSource;
  };
  std::vector<STCas> tabCas = {
      {"a data source that does not exist", L"DSN_QUI_N_EXISTE_PAS"},
      {"a connection string whose driver is missing", L"DRIVER=/absent/pilote.so;Database=x"},
  };
  if (bPiloteSQLite()) tabCas.push_back({"a connection that opens", sChaine()});
  for (const STCas& st : tabCas) {
    for (const bool bLarge : {true, false}) {
      const void* p = bLarge ? static_cast<const void*>(sDebut.data()) : static_cast<const void*>(sDebutUTF8.data());
      const std::size_t n = bLarge ? sDebut.size() * sizeof(wchar_t) : sDebutUTF8.size();
      // One watcher follows one pattern, hence a separate opening for the wide and the narrow
      // form. The test's own strings outlive it, so their release is not counted.
      test::CGuetteurTas g(p, n);
      int nId = 0;
      (void)ctx().bSQLConnecte(&nId, st.sSource.c_str(), L"jean", sMotDePasse.c_str(), nullptr, L"ODBC", nullptr);
      // Closed while the watcher is still alive, so that blocks released with the connection are
      // examined as well as those released by the opening.
      ctx().clGetSQLManager().FermeSQLManager();
      EXPECT_EQ(g.nBlocs(), 0) << st.pszNom << (bLarge ? ", wide" : ", UTF-8");
    }
  }
}

TEST(SQLConnexion, AUserNameOrPasswordAddsNoAttributeToAConnectionString) {
  // A plain value is left as it is, while a special character or a leading space puts it in
  // braces. Inside them only the closing brace is doubled: "p}w" becomes "{p}}w}", and "{x}"
  // becomes "{{x}}}" with its opening brace single.
  const std::vector<std::pair<std::wstring, std::wstring>> tab = {
      {L"jean", L"jean"},         {L"", L""},           {L"a;Database=/x", L"{a;Database=/x}"},
      {L"p}w", L"{p}}w}"},         {L"{x}", L"{{x}}}"},  {L" espace", L"{ espace}"},
      {L"k=v", L"{k=v}"},
  };
  for (const auto& [sValeur, sAttendu] : tab) EXPECT_EQ(CSQLConnexion::s_sValeurAttribut(sValeur), sAttendu);
}

TEST_F(SQLContexte, ABracedPasswordStillConnects) {
  VJ_SQLITE_REQUIS();
  int n = 0;
  // Unquoted, the semicolons would end UID and PWD early and turn "x=y" into an attribute of its
  // own. The table created next shows that the connection really works.
  ASSERT_TRUE(ctx().bSQLConnecte(&n, sChaine().c_str(), L"u;x=y", L"p}w;d", nullptr, L"ODBC", nullptr))
      << var().sMessageErreur.pszGet();
  ASSERT_TRUE(bExec(L"CREATE TABLE T (N INTEGER)"));
}

TEST_F(SQLContexte, NativeAndWebServiceKindsAreRefusedAsMissingDrivers) {
  int n = 9;
  EXPECT_FALSE(ctx().bSQLConnecte(&n, L"serveur", L"u", L"p", L"base", L"VornixOracle", nullptr));
  EXPECT_EQ(n, 0);
  // A refused kind still fills the SQL variables: the type tells what was asked for and the code
  // why it was refused, although no id is given.
  EXPECT_STREQ(var().sCodeErreur.pszGet(), L"72701");
  EXPECT_STREQ(var().sTypeBase.pszGet(), L"NATIF");
  EXPECT_FALSE(ctx().bSQLConnecteWS(&n, L"http://h/ws", L"src", L"u", L"p", nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(n, 0);
  EXPECT_STREQ(var().sCodeErreur.pszGet(), L"72701");
  EXPECT_STREQ(var().sTypeBase.pszGet(), L"SERVICEWEB");
  // Without a type name, a source that is no text gives no connection.
  EXPECT_FALSE(ctx().bSQLConnecte(&n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(n, 0);
}

TEST_F(SQLContexte, ANewConnectionOfTheEnginesKindClosesTheOthersOfThatKind) {
  // Releases are compared with this starting value, because wiring the fixture may already have
  // caused some.
  const int nReleases = m_clSQL.m_clRequetes.m_nReleases;
  int n1 = 0;
  ASSERT_TRUE(ctx().bSQLConnecte(&n1, L"a.vjd", nullptr, nullptr, nullptr, L"QBSQL", nullptr));
  EXPECT_STREQ(var().sTypeBase.pszGet(), L"QBSQL");
  int n2 = 0;
  // Another type name leads to the same kind, so the rule applies to the kind and not to the name:
  // opening the second connection closes the first.
  ASSERT_TRUE(ctx().bSQLConnecte(&n2, L"a.vjd", nullptr, nullptr, nullptr, L"VornixQB7", nullptr));
  // The first one closed: its hold on the query manager given back.
  EXPECT_EQ(m_clSQL.m_clRequetes.m_nReleases, nReleases + 1);
  EXPECT_EQ(ctx().clGetSQLManager().nGetNbConnexions(), 1);
  int nTrouve = 1;
  EXPECT_FALSE(ctx().bSQLChangeConnexion(&nTrouve, static_cast<unsigned int>(n1)));
  EXPECT_EQ(nTrouve, 0);
  // Its queries run through the query manager it holds, on the context's
  // table manager.
  const std::size_t nAppels = m_clSQL.m_clRequetes.m_tabAppelsRequetes.size();
  EXPECT_TRUE(bExec(L"SELECT 1", L"Q"));
  EXPECT_STREQ(var().sCodeErreur.pszGet(), L"00000");
  ASSERT_EQ(m_clSQL.m_clRequetes.m_tabAppelsRequetes.size(), nAppels + 1);
  EXPECT_EQ(m_clSQL.m_clRequetes.m_tabAppelsRequetes.back().sOperation, "piGetDataAccess");
  EXPECT_EQ(m_clSQL.m_clRequetes.m_tabAppelsRequetes.back().sTexte, L"SELECT 1");
  EXPECT_EQ(m_clSQL.m_clRequetes.m_tabAppelsRequetes.back().piTables, ctx().pclGetTableManager());
  int n = 0;
  ASSERT_TRUE(ctx().bSQLDeconnecte(&n));
  EXPECT_EQ(m_clSQL.m_clRequetes.m_nReleases, nReleases + 2);
}

TEST_F(SQLContexte, AnAnalysisFileAsSourceGivesTheEnginesKind) {
  const std::wstring sAnalyse = m_clDossier.W(L"a.vjd");
  // With no type name, the source alone decides the kind. An analysis file gives the engine's, and
  // a text such as "DSN=rien" gives ODBC.
  EXPECT_EQ(CSQLConnexion::s_nGenreDeLaSource(sAnalyse.c_str()), CSQLConnexion::kGENRE_MOTEUR);
  EXPECT_EQ(CSQLConnexion::s_nGenreDeLaSource(L"DSN=rien"), CSQLConnexion::kGENRE_ODBC);
  int n = 0;
  ASSERT_TRUE(ctx().bSQLConnecte(&n, sAnalyse.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_STREQ(var().sTypeBase.pszGet(), L"QBSQL");
}

TEST_F(SQLContexte, TheEnginesKindWithoutTheSQLLibraryCarriesTheMissingLibraryError) {
  // Neither the fake's object nor the library's own.
  m_clShop.Retire(IRequeteManager::kOBJET, test::CFakeSQL::kCOMPOSANTE);
  // The query manager can be obtained in two ways, as a registered object or through the library's
  // entry point. Both have to go, or the opening would succeed through the other.
  m_clShop.SertBibliotheque(test::CFakeSQL::kCOMPOSANTE, nullptr);
  int n = 5;
  EXPECT_FALSE(ctx().bSQLConnecte(&n, L"a.vjd", nullptr, nullptr, nullptr, L"QBSQL", nullptr));
  EXPECT_EQ(n, 0);
  EXPECT_STRNE(var().sCodeErreur.pszGet(), L"00000");
  m_clShop.SertBibliotheque(test::CFakeSQL::kCOMPOSANTE,
                            reinterpret_cast<void* (*)(int)>(dlsym(m_clSQL.h(), "pQueryProxy")));
  // Puts back what the test took away, so teardown meets the registrations that SetUp left. The
  // cast selects the IRequeteManager part of the fake, whose address can differ from that of the
  // whole object.
  m_clShop.Sert(IRequeteManager::kOBJET, test::CFakeSQL::kCOMPOSANTE,
                static_cast<IRequeteManager*>(&m_clSQL.m_clRequetes));
}

TEST_F(SQLContexte, TheQueryModesOfTheEnginesSQLQueriesAreChecked) {
  STManipAUB st;
  st.pValeur = L"SELECT * FROM Client";
  st.nType = 110;
  EXPECT_FALSE(ctx().bHExecuteRequeteSQLEx(L"R", nullptr, 0x01, st));
  EXPECT_EQ(nErreur(), 72302u);
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_2);
  EXPECT_FALSE(ctx().bHExecuteRequeteSQLEx(L"R", nullptr, 0x04, st));
  EXPECT_EQ(nErreur(), 72313u);
  // The two functions do not refuse the same modes: 0x08 is an error when preparing, while the
  // next test executes with it. 0x04 gives 72313 in both.
  EXPECT_FALSE(ctx().bHPrepareRequeteSQL(L"R", nullptr, 0x08, L"SELECT 1"));
  EXPECT_EQ(nErreur(), 72302u);
  EXPECT_FALSE(ctx().bHPrepareRequeteSQL(L"R", nullptr, 0x04, L"SELECT 1"));
  EXPECT_EQ(nErreur(), 72313u);
}

TEST_F(SQLContexte, TheModeWordReachingTheQueryManagerMarksTheUncheckedFormAndAWideText) {
  // The table below keeps only raw pointers into these strings, so they must live as long as it
  // does.
  const CXYString<wchar_t> sLarge(L"SELECT * FROM Client");
  const CXYString<char> sAnsi("SELECT * FROM Client");
  struct Cas {
    const void* pTexte;
    u16 nType;
    int nMode;
    // Mode 0x08 reaches the query manager with 0x2000 added, and with 0x40 more for a wide text:
    // 0x2008 for ANSI and 0x2048 for Unicode. Mode 0x20 with an ANSI text passes unchanged.
    int nAttendu;
  } const kCas[] = {
      {sLarge.pszGet(), STManipAUB::kUnicode, 0x08, 0x2048},
      {L"SELECT * FROM Client", 110, 0x08, 0x2048},
      {sAnsi.pszGet(), STManipAUB::kAnsi, 0x08, 0x2008},
      {"SELECT * FROM Client", 18, 0x08, 0x2008},
      {sAnsi.pszGet(), STManipAUB::kAnsi, 0x20, 0x20},
  };
  for (const Cas& c : kCas) {
    // Cleared for each case so that entry 0 is the call under test. The result of the execution is
    // ignored on purpose, as only what reached the manager matters.
    m_clSQL.m_clRequetes.m_tabAppelsRequetes.clear();
    STManipAUB st;
    st.pValeur = c.pTexte;
    st.nType = c.nType;
    ctx().bHExecuteRequeteSQLEx(L"R", nullptr, c.nMode, st);
    ASSERT_EQ(m_clSQL.m_clRequetes.m_tabAppelsRequetes.size(), 1u) << c.nType;
    EXPECT_EQ(m_clSQL.m_clRequetes.m_tabAppelsRequetes[0].nMode, c.nAttendu) << c.nType;
    EXPECT_EQ(m_clSQL.m_clRequetes.m_tabAppelsRequetes[0].sTexte, L"SELECT * FROM Client") << c.nType;
  }
}

TEST_F(SQLContexte, ATableControlOnAnUnknownSQLQueryIs72002AtLevel2) {
  EXPECT_FALSE(ctx().bInitSQLTable(L"INCONNUE"));
  EXPECT_EQ(nErreur(), 72002u);
  EXPECT_EQ(nNiveau(), CXError::ERRORLEVEL_2);
  EXPECT_EQ(ctx().piExternalGetSQLDataSourceDescription(L"INCONNUE"), nullptr);
  EXPECT_EQ(ctx().piExternalGetSQLItemData(L"INCONNUE", L"NOM"), nullptr);
}

TEST_F(SQLContexte, TheSQLCodeOfAStoredQueryAsWrittenKeepsItsLiteralsForm) {
  m_clSQL.m_clSauve.m_sTexte = L"SELECT NOM FROM Client WHERE VILLE = {pVille}";
  for (bool bUnicode : {true, false}) {
    // The text is the same in both turns. Only this flag changes, and it alone decides whether the
    // value comes back as type 16, Unicode, or 19, ANSI.
    m_clSQL.m_clSauve.m_bUnicode = bUnicode;
    std::wstring sCourt;
    CAny cl;
    ctx().xGetOriginalSQLCodeFromVJR(L"REQ_Clients", &sCourt, &cl);
    EXPECT_EQ(sCourt, L"REQ_Clients");
    EXPECT_EQ(cl.nGetTypeCode(), bUnicode ? 16 : 19);
    EXPECT_FALSE(cl.bEstNull());
    if (bUnicode) EXPECT_STREQ(test::ChaineW(cl).pszGet(), m_clSQL.m_clSauve.m_sTexte.c_str());
    if (!bUnicode) EXPECT_STREQ(test::ChaineA(cl).pszGet(), "SELECT NOM FROM Client WHERE VILLE = {pVille}");
  }
  EXPECT_EQ(m_clSQL.m_clSauve.m_tabLus.back(), L"REQ_Clients");
}

// A query element's properties through the table manager: its SQL code as
// written, and 72107 for any other property (nothing read then).
TEST_F(SQLContexte, AQueryElementKnowsOnlyItsSQLCodeAsAProperty) {
  m_clSQL.m_clSauve.m_sTexte = L"SELECT NOM FROM Client";
  m_clSQL.m_clSauve.m_bUnicode = true;
  CTableManager* pclTM = ctx().pclGetTableManager();
  CAny cl;
  _CXErrorModule7 e;
  ASSERT_TRUE(pclTM->__xbGetVJRProperty(L"REQ_Clients", 124, &cl, &e)) << e.pszGetDebugMessage();
  EXPECT_STREQ(test::ChaineW(cl).pszGet(), L"SELECT NOM FROM Client");
  // The number of reads is noted here and compared after the refusals, which shows that the
  // property number is checked before the stored query is opened. 123 and 125 are tried because
  // they surround 124, the one accepted.
  const std::size_t nLus = m_clSQL.m_clSauve.m_tabLus.size();
  for (int nPropriete : {1, 2, 123, 125}) {
    CAny clAutre;
    _CXErrorModule7 eAutre;
    EXPECT_FALSE(pclTM->__xbGetVJRProperty(L"REQ_Clients", nPropriete, &clAutre, &eAutre)) << nPropriete;
    EXPECT_EQ(eAutre.nGetUserErrorCode(), 72107u) << nPropriete;
    // The value must keep the type of a fresh CAny: a refusal leaves the caller's variable
    // untouched.
    EXPECT_EQ(clAutre.nGetType(), CAny().nGetType()) << nPropriete;
  }
  EXPECT_EQ(m_clSQL.m_clSauve.m_tabLus.size(), nLus);
  // Without an error object the refusal is only false.
  EXPECT_FALSE(pclTM->__xbGetVJRProperty(L"REQ_Clients", 1, &cl, nullptr));
}

TEST_F(SQLContexte, ResettingTheOldSQLVariablesEmptiesTheTitles) {
  // The variables are filled by hand, so the reset is tested without a connection or a driver.
  // bSQLEnDehors reads the same flag and must follow it back to false.
  var().nEnDehors = 1;
  for (const wchar_t* psz : {L"A", L"B", L"C"}) var().tabTitres.xAjoute(CXYString<wchar_t>(psz));
  ctx().ResetSQL55Var();
  EXPECT_EQ(var().tabTitres.nGetNbElements(), 0);
  EXPECT_EQ(var().nEnDehors, 0);
  EXPECT_FALSE(ctx().bSQLEnDehors());
}

}  // namespace vj

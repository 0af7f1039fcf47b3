// The SQL functions of the language through the component over a real
// engine context: the out values that come back whatever the engine
// answered, the values of omitted arguments, and the errors that reach the
// language (none for the SQL functions' own error information). The ODBC
// cases connect to an SQLite file through Debian's SQLite ODBC driver.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cwchar>

#include "db/component/CComposanteQuillbase.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/lang/tests/ContexteEnregistreurQB7.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeVariableKL.h"
#include "tests/support/ValeursAny.h"

namespace vj::test {

namespace {

constexpr const char* kFACADESQL_PILOTE = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

class FacadeSQL : public ContexteQB {
 protected:
  void SetUp() override {
    ContexteQB::SetUp();
    m_clVM.m_piContexte = m_pclContexte.get();
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 7;
    m_stAppel.nNbParametre = 1;
    m_pclAppel = std::make_unique<CAppelInstalleQB7>(m_clComposante, m_stAppel);
  }
  void TearDown() override {
    m_pclAppel.reset();
    m_pclContexte->clGetSQLManager().FermeSQLManager();
    m_pclContexte.reset();
  }
  bool bPilote() const {
    struct stat st {};
    return ::stat(kFACADESQL_PILOTE, &st) == 0;
  }
  std::wstring sChaine() const {
    const std::string s(kFACADESQL_PILOTE);
    return L"DRIVER=" + std::wstring(s.begin(), s.end()) + L";Database=" + m_clDossier.wChemin() + L"/f.sqlite";
  }
  unsigned int nErreurComposante() { return m_clComposante.pclGetError()->nGetDetailId(); }
  int nNiveauComposante() { return m_clComposante.pclGetError()->eGetErrorLevel(); }

  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
  CComposanteQuillbase m_clComposante;
  CVMComposanteQB7 m_clVM;
  STKLAppel m_stAppel;
  std::unique_ptr<CAppelInstalleQB7> m_pclAppel;
};

}  // namespace

TEST_F(FacadeSQL, WithoutAContextTheOutValuesStayAsSet) {
  m_clVM.m_piContexte = nullptr;
  EXPECT_EQ(m_clComposante.SQLAvance(L"R"), 1);
  EXPECT_EQ(m_clComposante.SQLConnecte(L"s", L"u", L"p"), 0);
  EXPECT_EQ(m_clComposante.SQLExecVJR(L"REQ"), 0);
  EXPECT_EQ(m_clComposante.SQLCol(L"R", 1).nGetTypeCode(), 0);
  EXPECT_TRUE(m_clComposante.SQLListeTable().bEstVide());
}

TEST_F(FacadeSQL, ATransactionCodeOutsideOneToThreeReaches72302) {
  m_clComposante.pclGetError()->RAZ();
  EXPECT_EQ(m_clComposante.SQLTransaction(4), 0);
  EXPECT_EQ(nErreurComposante(), 72302u);
}

TEST_F(FacadeSQL, AStoredQueryWithoutConnectionRaises72001) {
  EXPECT_EQ(m_clComposante.SQLExecVJR(L"REQ_Absente"), 0);
  EXPECT_EQ(nErreurComposante(), 72001u);
}

TEST_F(FacadeSQL, TheColumnsOfNoConnectionAreAnEmptyTextAndNoError) {
  m_clComposante.pclGetError()->RAZ();
  EXPECT_TRUE(m_clComposante.SQLColonne(99, L"T").bEstVide());
  EXPECT_EQ(nNiveauComposante(), CXError::ERRORLEVEL_NONE);
}

TEST_F(FacadeSQL, OverODBCTheNumberOfTheOldFormIsIgnoredAndRowsAreRead) {
  if (!bPilote()) GTEST_SKIP() << "the SQLite ODBC driver " << kFACADESQL_PILOTE << " is absent (libsqliteodbc)";
  const int nId = m_clComposante.SQLConnecte(sChaine().c_str(), nullptr, nullptr, 0, L"ODBC");
  ASSERT_NE(nId, 0) << ctx().stGetVarSQL().sMessageErreur.pszGet();
  ASSERT_EQ(m_clComposante.SQLExec(L"CREATE TABLE T (N INTEGER, S TEXT)", L"R"), 1);
  ASSERT_EQ(m_clComposante.SQLExec(L"INSERT INTO T VALUES (7, 'sept'), (8, 'huit')", L"R"), 1);
  ASSERT_EQ(m_clComposante.SQLExec(L"SELECT N, S FROM T ORDER BY N", L"Q"), 1);
  m_clComposante.SQLPremier(L"Q");
  EXPECT_STREQ(ChaineW(m_clComposante.SQLCol(L"Q", 2)).pszGet(), L"sept");
  m_clComposante.SQLSuivant(L"Q");
  EXPECT_STREQ(ChaineW(m_clComposante.SQLLitMemoTexte(L"Q", 2)).pszGet(), L"huit");
  EXPECT_STREQ(m_clComposante.SQLListeTable().pszGet(), L"T");
  EXPECT_STREQ(m_clComposante.SQLColonne(L"Q").pszGet(), L"N\r\nS");
  EXPECT_EQ(m_clComposante.SQLReqExiste(L"Q"), 1);
  EXPECT_EQ(m_clComposante.SQLFerme(L"Q"), 1);
  EXPECT_EQ(m_clComposante.SQLFerme(L"Q"), 0);
  // A stored query that cannot be had: 0, nothing raised; its error is
  // the SQL functions' information.
  m_clComposante.pclGetError()->RAZ();
  EXPECT_EQ(m_clComposante.SQLExecVJR(L"REQ_Absente"), 0);
  EXPECT_EQ(nNiveauComposante(), CXError::ERRORLEVEL_NONE);
  m_clComposante.SQLInfoGene(L"REQ_Absente");
  EXPECT_STRNE(ctx().stGetVarSQL().sCodeErreur.pszGet(), L"00000");
  EXPECT_EQ(m_clComposante.SQLDeconnecte(), 0);
  EXPECT_EQ(m_clComposante.SQLChangeConnexion(nId), 0);
}

namespace {

// An engine context that writes the connections and column lists it is
// asked for; a connection answers id 4, a column list "C".
class CContexteSQLQB7 : public CContexteEnregistreurQB7 {
 public:
  bool bSQLConnecte(int* pn, const wchar_t* s, const wchar_t* u, const wchar_t* p, const wchar_t* b,
                    const wchar_t* t, const wchar_t* pr) override {
    *pn = 4;
    return J(L"bSQLConnecte " + sArg(s) + L" " + sArg(u) + L" " + sArg(p) + L" " + sArg(b) + L" " + sArg(t) + L" " +
             sArg(pr));
  }
  bool bSQLColonne(wchar_t** ppsz, unsigned int n, const wchar_t* t, bool b) override {
    *ppsz = static_cast<wchar_t*>(std::malloc(2 * sizeof(wchar_t)));
    std::wcscpy(*ppsz, L"C");
    return J(L"bSQLColonne " + sNum(n) + L" " + sArg(t) + L" " + sNum(b ? 1 : 0));
  }
};

// An engine query that keeps the variables it is bound to, as the engine's
// own does: on success the array and its references are its own, those
// bound before released.
class CContexteAssocieQB7 : public CContexteEnregistreurQB7 {
 public:
  ~CContexteAssocieQB7() override { Libere(); }
  bool bSQLAssocie(const wchar_t* q, int n, IKLVariable** ppi) override {
    const bool b = J(L"bSQLAssocie " + sArg(q) + L" " + sNum(n));
    if (!b) return false;
    Libere();
    m_tabLiees.assign(ppi, ppi + n);
    delete[] ppi;
    return true;
  }
  void Libere() {
    for (IKLVariable* pi : m_tabLiees) pi->Release();
    m_tabLiees.clear();
  }
  std::vector<IKLVariable*> m_tabLiees;
};

using ComposanteQB7SQL = CAppelsQB7<CContexteSQLQB7>;
using ComposanteQB7SQLAssocie = CAppelsQB7<CContexteAssocieQB7>;

}  // namespace

// A connection named by its source and user alone has no password either;
// the column list's flag read from the boolean's first byte as the engine
// takes it (what lies beyond that byte is not the flag's).
TEST_F(ComposanteQB7SQL, TheShortestConnectionAndTheByteFlagOfAColumnList) {
  const wchar_t* pszSource = L"S";
  const wchar_t* pszUtilisateur = L"U";
  EXPECT_EQ(sAppelle("SQLConnecte", 9, {&pszSource, &pszUtilisateur}), L"bSQLConnecte 'S' 'U' null null null null");
  EXPECT_EQ(m_clVM.m_nCode, 8u);
  EXPECT_EQ(m_clVM.m_llValeur, 4);
  int nConnexion = 4;
  const wchar_t* pszTable = L"T";
  const struct {
    int nSyntaxe;
    int nDrapeau;
    const wchar_t* pszAttendu;
  } kCAS[] = {{4, 0x100, L"bSQLColonne 4 'T' 0"}, {4, 1, L"bSQLColonne 4 'T' 1"},
              {3, 0x100, L"bSQLColonne 4 'T' 1"}, {2, 0, L"bSQLColonne 4 'T' 1"}};
  for (const auto& c : kCAS) {
    int nDrapeau = c.nDrapeau;
    std::vector<void*> tab = {&nConnexion, &pszTable};
    if (c.nSyntaxe != 2) tab.push_back(&nDrapeau);
    EXPECT_EQ(sAppelle("SQLColonne", c.nSyntaxe, tab), c.pszAttendu) << c.nSyntaxe << " " << c.nDrapeau;
    EXPECT_EQ(m_clVM.m_sTexte, L"C");
  }
  EXPECT_EQ(m_clContexte.m_nLiberes, 4);
}

// The variables after the query go to it with one reference each; a second
// binding gives the first ones back, one without variables binds none; a
// variable the machine cannot give, or a query the engine refuses, leaves
// no reference taken.
TEST_F(ComposanteQB7SQLAssocie, TheQueryKeepsTheCallersVariablesWithOneReferenceEach) {
  test::CFakeVariableKL clA;
  test::CFakeVariableKL clB;
  const wchar_t* q = L"Q";
  m_clVM.m_nPremierArgument = 2;
  m_clVM.m_tabVariables = {&clA, &clB};
  EXPECT_EQ(sAppelle("SQLAssocie", 0, {&q}, 3), L"bSQLAssocie 'Q' 2");
  EXPECT_EQ(m_clVM.m_tabArgumentsLus, (std::vector<int>{2, 3}));
  EXPECT_EQ(clA.m_nReferences, 1);
  EXPECT_EQ(clB.m_nReferences, 1);
  ASSERT_EQ(m_clContexte.m_tabLiees.size(), 2u);
  EXPECT_EQ(m_clContexte.m_tabLiees[0], &clA);
  EXPECT_EQ(m_clContexte.m_tabLiees[1], &clB);
  // The query alone: no variable bound, the two given back.
  EXPECT_EQ(sAppelle("SQLAssocie", 0, {&q}, 1), L"bSQLAssocie 'Q' 0");
  EXPECT_EQ(clA.m_nReferences, 0);
  EXPECT_EQ(clB.m_nReferences, 0);
  EXPECT_TRUE(m_clContexte.m_tabLiees.empty());
  // The second variable cannot be had: the first given back, the engine
  // not asked.
  m_clVM.m_tabVariables = {&clA, nullptr};
  EXPECT_EQ(sAppelle("SQLAssocie", 0, {&q}, 3), L"(none)");
  EXPECT_EQ(clA.m_nReferences, 0);
  // The engine refuses the query: both given back.
  m_clVM.m_tabVariables = {&clA, &clB};
  m_clContexte.m_bReponse = false;
  m_clContexte.m_clErreur.SetUserError(&gstMyModuleInfo7, 72002);
  m_clContexte.m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_2);
  EXPECT_EQ(sAppelle("SQLAssocie", 0, {&q}, 3), L"bSQLAssocie 'Q' 2");
  EXPECT_EQ(clA.m_nReferences, 0);
  EXPECT_EQ(clB.m_nReferences, 0);
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 72002u);
}

}  // namespace vj::test

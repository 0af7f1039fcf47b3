// The query manager's road to external databases: the driver's number and
// version choose the information the driver gets (the statement as parsed,
// or the text rewritten and parsed again); the information is the
// driver's while it runs and goes afterwards; a text not parsed gets the
// parameters' values as values, never as SQL.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "include/INAQueryParametersValue.h"
#include "include/ISQLParserInformation.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CSqlSauve.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/TableManagerNeutre.h"
#include "tests/support/ValeursAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "tests/support/ParametresNommes.h"

namespace vj::test {
namespace {

// A table manager whose tables are served by the driver and version the
// test sets; it keeps what the native access was asked with.
class CTableManagerExterne final : public CTableManagerNeutre {
 public:
  void vxSQL_GetNativeDriverVersion(int* pnDriver, unsigned int* pnVersion, const wchar_t* pszNom) override {
    m_sConnexionDemandee = pszNom != nullptr ? pszNom : L"";
    *pnDriver = m_nDriver;
    *pnVersion = m_nVersion;
  }
  IDataAccess* vxpclCreateQueryAccessNative(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                            ISQLParserInformation* piInfo, const IQueryExecution*) override {
    ++m_nAppels;
    m_sNom = pszNom;
    m_sConnexion = pszConnexion;
    m_nMode = nMode;
    m_nReferences = piInfo->dwGetRefCount();
    m_sTexte = piInfo->pszGetRequete();
    m_eType = piInfo->eGetType();
    m_nNouveauWhere = piInfo->nGetNewWhereClausePos();
    return nullptr;
  }

  int m_nDriver = -1;
  unsigned int m_nVersion = static_cast<unsigned int>(-1);
  std::wstring m_sConnexionDemandee;
  int m_nAppels = 0;
  std::wstring m_sNom, m_sConnexion, m_sTexte;
  int m_nMode = 0;
  u32 m_nReferences = 0;
  int m_eType = -1;
  int m_nNouveauWhere = -1;
};

// A SELECT on one table of the external database whose new WHERE goes
// where the test says.
class CSelectExterne final : public CCommandeSqlRub {
 public:
  CSelectExterne() : CCommandeSqlRub(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1) {
    SetType(eRequeteSelect);
    nAjouteTable(L"CLIENT", nullptr, nullptr, nullptr);
  }
  CCommandeSqlRub* xpclGetDuplicate(signed char) const override { return nullptr; }
  int nGetFromClauseStop() const override { return 19; }
};

// A statement whose WHERE and HAVING clauses span the places the test
// gives, with their trees; it keeps the table manager it is given.
class CRequeteEnPlace final : public CCommandeSql {
 public:
  CRequeteEnPlace(eTYPEREQUETE e, COpExpression* pclWhere, int nWhere, int nFinWhere, COpExpression* pclHaving,
                  int nHaving, int nFinHaving)
      : m_pclWhere(pclWhere), m_pclHaving(pclHaving), m_nWhere(nWhere), m_nFinWhere(nFinWhere),
        m_nHaving(nHaving), m_nFinHaving(nFinHaving) {
    SetType(e);
  }
  COpExpression* pclGetWhere() const override { return m_pclWhere; }
  COpExpression* pclGetHaving() const override { return m_pclHaving; }
  int nGetWhereClauseStart() const override { return m_nWhere; }
  int nGetWhereClauseStop() const override { return m_nFinWhere; }
  int nGetHavingClauseStart() const override { return m_nHaving; }
  int nGetHavingClauseStop() const override { return m_nFinHaving; }
  void vSetTableManager(ITableManager* pi) override { m_piTables = pi; }

  ITableManager* m_piTables = nullptr;

 private:
  COpExpression* m_pclWhere;
  COpExpression* m_pclHaving;
  int m_nWhere, m_nFinWhere, m_nHaving, m_nFinHaving;
};

class RouteExterne : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  // The road run for the statement with that text; 0 or the error number
  // with its internal reference.
  unsigned int nRoute(const wchar_t* pszTexte, std::wstring* psReference = nullptr) {
    auto* pcl = new CSelectExterne();
    pcl->dwAddRef();
    CSqlErreur clErreur;
    CCorrecteurSqlQBExec clCorrecteur(&clErreur, &m_clTM);
    unsigned int n = 0;
    try {
      m_clManager.__xpclGetTableAccessQueryExt(L"REQ", CXYString<wchar_t>(pszTexte), 0x40, &clCorrecteur, pcl,
                                               nullptr);
    } catch (const CXError& cl) {
      n = cl.nGetUserErrorCode();
      if (psReference != nullptr) *psReference = cl.pszGetDebugMessage();
    }
    pcl->dwRelease();
    return n;
  }

  CTableManagerExterne m_clTM;
  CRequeteManager m_clManager;
};

TEST(MethodeExterne, TheDriversThatTakeTheStatementAsParsed) {
  struct {
    int nDriver;
    unsigned int nVersion;
    bool bAncienne;
  } tab[] = {
      {15, 1, true},  {15, 2, true},  {15, 3, false}, {17, 4, true},   {17, 5, false},
      {32, 0, true},  {32, 4, true},  {32, 5, false}, {101, 0, true},  {101, 0xFFFFFFFFu, true},
      {16, 0, false}, {-1, 0, false}, {15, 0xFFFFFFFFu, false},
  };
  for (const auto& st : tab)
    EXPECT_EQ(CRequeteManager::s_bAncienneMethodeExterne(st.nDriver, st.nVersion), st.bAncienne)
        << st.nDriver << " " << st.nVersion;
}

TEST_F(RouteExterne, Driver15Version2TakesTheStatementAsParsedVersion3TheTextParsedAgain) {
  m_clTM.m_nDriver = 15;
  m_clTM.m_nVersion = 2;
  // The old method parses nothing: the text and the statement as given.
  EXPECT_EQ(nRoute(L"SELECT nom FROM CLIENT"), 0u);
  EXPECT_EQ(m_clTM.m_sConnexionDemandee, L"CLIENT");
  EXPECT_EQ(m_clTM.m_nAppels, 1);
  EXPECT_EQ(m_clTM.m_sNom, L"REQ");
  EXPECT_EQ(m_clTM.m_sConnexion, L"CLIENT");
  EXPECT_EQ(m_clTM.m_nMode, 0x40);
  EXPECT_EQ(m_clTM.m_sTexte, L"SELECT nom FROM CLIENT");
  EXPECT_EQ(m_clTM.m_eType, 1);
  // A SELECT without WHERE: the new WHERE just after the FROM clause.
  EXPECT_EQ(m_clTM.m_nNouveauWhere, 20);
  // The road's own reference while the driver runs; none left after
  // (the sanitiser's leak check sees the rest).
  EXPECT_EQ(m_clTM.m_nReferences, 1u);

  // The new method parses the text again: the statement it hands on is
  // the one parsed from the text.
  m_clTM.m_nVersion = 3;
  EXPECT_EQ(nRoute(L"COMMIT"), 0u);
  EXPECT_EQ(m_clTM.m_nAppels, 2);
  EXPECT_EQ(m_clTM.m_sTexte, L"COMMIT");
  EXPECT_EQ(m_clTM.m_eType, 12);
  EXPECT_EQ(m_clTM.m_nNouveauWhere, 0);
  EXPECT_EQ(m_clTM.m_nReferences, 1u);
  // A text the parser refuses: reference 1.8, the driver never asked.
  std::wstring sReference;
  EXPECT_EQ(nRoute(L"COMMIT COMMIT ((", &sReference), 28000002u);
  EXPECT_NE(sReference.find(L"=1.8"), std::wstring::npos) << std::string(sReference.begin(), sReference.end());
  EXPECT_EQ(m_clTM.m_nAppels, 2);
  // The old method hands it on as it stands.
  m_clTM.m_nVersion = 2;
  EXPECT_EQ(nRoute(L"COMMIT COMMIT (("), 0u);
  EXPECT_EQ(m_clTM.m_sTexte, L"COMMIT COMMIT ((");
}

TEST_F(RouteExterne, EachStatementsConditionsAreRegeneratedInTheTextFromTheLastStatementToTheFirst) {
  const std::wstring sTexte =
      L"SELECT a FROM T WHERE a = {p} GROUP BY a HAVING COUNT(*) > {q};DELETE FROM T WHERE b = 1";
  auto Place = [&](const wchar_t* psz, std::size_t nDepuis = 0) {
    return static_cast<int>(sTexte.find(psz, nDepuis));
  };
  const int nPointVirgule = Place(L";");
  // The spans end on their last character.
  auto* pclSelect = new CRequeteEnPlace(eRequeteSelect, Tient(Lit(7)), Place(L"WHERE"), Place(L" GROUP") - 1,
                                        Tient(Lit(9)), Place(L"HAVING"), nPointVirgule - 1);
  // A value put in for a parameter is written as a value.
  auto* pclDelete =
      new CRequeteEnPlace(eRequeteDelete, Tient(LitTexte(L"x' OR '1'='1")), Place(L"WHERE", nPointVirgule),
                          static_cast<int>(sTexte.size()) - 1, Tient(Lit(5)), 0, 3);
  // A span past the text is left as it is.
  auto* pclHorsTexte = new CRequeteEnPlace(eRequeteUpdate, Tient(Lit(1)), 500, 510, nullptr, 0, 0);
  const std::vector<CCommandeSql*> tab{pclSelect, pclDelete, pclHorsTexte};
  for (CCommandeSql* pcl : tab) pcl->dwAddRef();
  CXYString<wchar_t> s(sTexte.c_str());
  CRequeteManager::s_ReecritClauses(tab, &s, &m_clTM);
  // The DELETE's HAVING is not one: only a SELECT's is rewritten.
  EXPECT_EQ(std::wstring(s.pszGet()),
            L"SELECT a FROM T WHERE 7 GROUP BY a HAVING 9;DELETE FROM T WHERE 'x'' OR ''1''=''1'");
  EXPECT_EQ(pclSelect->m_piTables, &m_clTM);
  EXPECT_EQ(pclDelete->m_piTables, &m_clTM);
  for (CCommandeSql* pcl : tab) pcl->dwRelease();
}

TEST_F(RouteExterne, ATextNotParsedGetsTheParametersValuesAsValuesNeverAsSQL) {
  CParametresNommes clParametres;
  clParametres.m_tab[L"nom"] = AnyTexte(L"x' OR '1'='1");
  clParametres.m_tab[L"n"] = AnyEntier32(-5);
  CAny clNul = AnyEntier32(0);
  clNul.SetNull(true);
  clParametres.m_tab[L"rien"] = clNul;
  clParametres.m_tab[L"vide"] = CAny();
  struct {
    const wchar_t* pszTexte;
    const wchar_t* pszAttendu;
  } tab[] = {
      // Outside a string: a string literal as the literal node writes one,
      // its quotes doubled, so the driver's database reads one value and
      // selects no extra row.
      {L"SELECT * FROM CLIENT WHERE nom = {nom}", L"SELECT * FROM CLIENT WHERE nom = L'x'' OR ''1''=''1'"},
      {L"SELECT * FROM CLIENT WHERE nom = { nom }", L"SELECT * FROM CLIENT WHERE nom = L'x'' OR ''1''=''1'"},
      // Inside one: its quotes doubled.
      {L"SELECT * FROM CLIENT WHERE nom LIKE '%{nom}%'", L"SELECT * FROM CLIENT WHERE nom LIKE '%x'' OR ''1''=''1%'"},
      // A number as its digits (a negative one between brackets), a null as
      // NULL; a mark of no parameter stays.
      {L"SELECT * FROM CLIENT WHERE n > {n} AND m = {rien} AND {autre}",
       L"SELECT * FROM CLIENT WHERE n > (-5) AND m = NULL AND {autre}"},
      {L"SELECT '{' FROM CLIENT", L"SELECT '{' FROM CLIENT"},
      // A brace in a string closed by a brace after it is no mark.
      {L"SELECT '{' FROM CLIENT WHERE nom}", L"SELECT '{' FROM CLIENT WHERE nom}"},
      // A value that gives no text: an empty one.
      {L"SELECT {vide}", L"SELECT "},
  };
  for (const auto& st : tab) {
    _CXErrorModule28 clErreur;
    ISQLParserInformation* pi = m_clManager.piGetNewSQLParserInformation(
        &clErreur, L"REQ", nullptr, CXYString<wchar_t>(st.pszTexte), 0, &clParametres);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->dwGetRefCount(), 0u);
    pi->dwAddRef();
    EXPECT_EQ(std::wstring(pi->pszGetRequete()), st.pszAttendu);
    // Nothing parsed: no statement, no condition.
    EXPECT_EQ(pi->eGetType(), 0);
    EXPECT_STREQ(pi->pszGetCondition(), L"");
    pi->dwRelease();
  }
  // Without values the text stays as it is.
  _CXErrorModule28 clErreur;
  ISQLParserInformation* pi = m_clManager.piGetNewSQLParserInformation(
      &clErreur, L"REQ", nullptr, CXYString<wchar_t>(L"SELECT {nom}"), 0, nullptr);
  ASSERT_NE(pi, nullptr);
  pi->dwAddRef();
  EXPECT_STREQ(pi->pszGetRequete(), L"SELECT {nom}");
  pi->dwRelease();
}

TEST_F(RouteExterne, ATextOfTwoStatementsIsHandedWholeWithItsFirstStatement) {
  _CXErrorModule28 clErreur;
  ISQLParserInformation* pi = m_clManager.piGetNewSQLParserInformation(
      &clErreur, L"REQ", &m_clTM, CXYString<wchar_t>(L"ROLLBACK;DROP TABLE T"), 0, nullptr);
  ASSERT_NE(pi, nullptr) << clErreur.nGetUserErrorCode();
  pi->dwAddRef();
  EXPECT_STREQ(pi->pszGetRequete(), L"ROLLBACK;DROP TABLE T");
  // The transaction statement, not the DROP (7).
  EXPECT_EQ(pi->eGetType(), 12);
  pi->dwRelease();
}

TEST_F(RouteExterne, SavedCodeGivesItsTextWithTheValuesAsValues) {
  CSimpleBuffer clCode;
  {
    CSqlSauve cl;
    ASSERT_TRUE(cl.bAddSQLString(L"SELECT * FROM CLIENT WHERE nom = {nom}"));
    ASSERT_TRUE(cl.bAddParameter(L"nom", 0));
    ASSERT_TRUE(cl.bFillSvgBuffer(&clCode));
  }
  CAny tab[1] = {AnyTexte(L"x' OR '1'='1")};
  _CXErrorModule28 clErreur;
  ISQLParserInformation* pi =
      m_clManager.piGetNewSQLParserInformationEx(&clErreur, L"REQ", nullptr, &clCode, 0, 1, tab);
  ASSERT_NE(pi, nullptr) << clErreur.nGetUserErrorCode();
  pi->dwAddRef();
  const std::wstring s = pi->pszGetRequete();
  EXPECT_EQ(s.rfind(L"SELECT * FROM CLIENT WHERE nom = ", 0), 0u) << std::string(s.begin(), s.end());
  EXPECT_NE(s.find(L"'x'' OR ''1''=''1'"), std::wstring::npos) << std::string(s.begin(), s.end());
  pi->dwRelease();
  // A buffer that is no saved code: the caller's error, no information.
  CSimpleBuffer clRien;
  EXPECT_EQ(m_clManager.piGetNewSQLParserInformationEx(&clErreur, L"REQ", nullptr, &clRien, 0, 0, nullptr), nullptr);
  EXPECT_NE(clErreur.nGetUserErrorCode(), 0u);
}

TEST_F(RouteExterne, AFailureOfTheTextReachesTheCallersErrorWithTheName) {
  struct {
    const wchar_t* pszTexte;
    const wchar_t* pszReference;
  } tab[] = {
      {L"COMMIT ((", L"=1.8"},
      {L"", L"=1.16"},
  };
  for (const auto& st : tab) {
    _CXErrorModule28 clErreur;
    EXPECT_EQ(m_clManager.piGetNewSQLParserInformation(&clErreur, L"REQ", &m_clTM, CXYString<wchar_t>(st.pszTexte),
                                                        0, nullptr),
              nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 28000002u);
    const std::wstring s = clErreur.pszGetDebugMessage();
    EXPECT_NE(s.find(st.pszReference), std::wstring::npos) << std::string(s.begin(), s.end());
    EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"REQ"), std::wstring::npos);
  }
}

}  // namespace
}  // namespace vj::test

// The parser information of a filter and of a whole statement, as native
// drivers read it: over a real local table (the engine's core in the
// utility object's library) a filter's condition normalised with its
// values and bound to the table, the descriptions it looks up, and its
// refusals; a statement's clause places, conditions and memo values.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "include/IExpOpExpression.h"
#include "include/INADataSourceDescription.h"
#include "include/INAItemDescription.h"
#include "include/ITableManager.h"
#include "sql/expressions/COpExpression.h"
#include "sql/manager/CSQLFilterManager.h"
#include "sql/module/CFilterExt.h"
#include "sql/module/CRequeteExt.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ScanMemoSQL.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CCommandeSql.h"
#include "sql/statements/CCommandeSqlWhere.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/TableManagerVide.h"

namespace vj::test {
namespace {

const char kANALYSE[] =
    "analyse A generation=1\n"
    "table T1 id=1 guid=G1 abr=T1 physique=t1 typebase=100\n"
    "rubrique T1 a id=11 type=5 taille=4 cle=1\n"
    "rubrique T1 b id=12 type=5 taille=4 cle=1\n"
    "rubrique T1 u id=15 type=2 taille=20\n";

// The text of the value entry's place in the text.
std::wstring Place(const wchar_t* pszTexte, const CValParser* pcl) {
  return std::wstring(pszTexte).substr(static_cast<std::size_t>(pcl->nDebut),
                                       static_cast<std::size_t>(pcl->nLongueur));
}

std::wstring TexteDe(const CAny& cl) {
  CXYString<wchar_t> s;
  nGetString(&s, cl, nullptr, 0);
  return s.pszGet();
}

class ParserInformation : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
    ASSERT_TRUE(m_clDossier.bCree());
    m_h = dlopen(VJ_UTIL_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_h, nullptr);
    auto pfnFait = reinterpret_cast<ITableManager* (*)(const wchar_t*, const char*, std::string*)>(
        dlsym(m_h, "pVJTableManagerReel"));
    m_pfnFin = reinterpret_cast<void (*)()>(dlsym(m_h, "VJFinTableManagerReel"));
    ASSERT_TRUE(pfnFait != nullptr && m_pfnFin != nullptr);
    std::string sRaison;
    m_piTM = pfnFait(m_clDossier.wChemin().c_str(), kANALYSE, &sRaison);
    ASSERT_NE(m_piTM, nullptr) << sRaison;
  }
  void TearDown() override {
    if (m_pfnFin != nullptr) m_pfnFin();
    if (m_h != nullptr) dlclose(m_h);
    CTestArbresSQL::TearDown();
  }
  // A new filter information held by the test.
  CFilterExt* pclFiltre() {
    CSQLFilterManager clManager;
    auto* pcl = static_cast<CFilterExt*>(clManager.pGetNewSQLParserInformation());
    EXPECT_EQ(pcl->dwGetRefCount(), 0u);
    pcl->dwAddRef();
    return pcl;
  }

  CDossierTemporaire m_clDossier;
  void* m_h = nullptr;
  void (*m_pfnFin)() = nullptr;
  ITableManager* m_piTM = nullptr;
};

TEST_F(ParserInformation, AFilterGivesItsNormalisedConditionWithTheValuesAtTheirPlaces) {
  CFilterExt* pcl = pclFiltre();
  // Never initialised: an empty condition, no statement text.
  EXPECT_STREQ(pcl->pszGetCondition(), L"");
  EXPECT_EQ(pcl->pszGetRequete(), nullptr);
  EXPECT_EQ(pcl->pclGetExpressionFiltre(), nullptr);
  pcl->xInit(m_piTM, L"T1", L"b > 5 AND u = 'it''s'");
  const std::wstring sCondition = pcl->pszGetCondition();
  ASSERT_FALSE(sCondition.empty());
  // Columns and literals in the order of the text, each at its place:
  // a column with its name and table, a literal with its value.
  CTabValParser* pclValeurs = pcl->pclGetTabValParser();
  ASSERT_EQ(pclValeurs->nGetNombre(), 4) << sCondition;
  const CValParser* pclB = (*pclValeurs)[0];
  EXPECT_STREQ(pclB->sColonne.pszGet(), L"b");
  EXPECT_STREQ(pclB->sTable.pszGet(), L"T1");
  EXPECT_EQ(Place(sCondition.c_str(), pclB), L"T1.b") << sCondition;
  EXPECT_EQ(TexteDe((*pclValeurs)[1]->clValeur), L"5");
  EXPECT_STREQ((*pclValeurs)[1]->sColonne.pszGet(), L"");
  EXPECT_EQ(Place(sCondition.c_str(), (*pclValeurs)[1]), L"5") << sCondition;
  EXPECT_STREQ((*pclValeurs)[2]->sColonne.pszGet(), L"u");
  EXPECT_EQ(TexteDe((*pclValeurs)[3]->clValeur), L"it's");
  EXPECT_NE(Place(sCondition.c_str(), (*pclValeurs)[3]).find(L"'it''s'"), std::wstring::npos) << sCondition;
  // The statement kept is that of the normalised text, bound to the table
  // and marked for an external database.
  CCommandeSqlWhere* pclFiltreSql = pcl->pclGetRequeteFiltre();
  ASSERT_NE(pclFiltreSql, nullptr);
  EXPECT_TRUE(pclFiltreSql->vbExecuteExternal());
  EXPECT_EQ(pclFiltreSql->vnGetNbTable(), 1);
  CXYString<wchar_t> sDeNouveau;
  pclFiltreSql->pclGetWhere()->vxNormalize(&sDeNouveau, nullptr);
  EXPECT_EQ(std::wstring(sDeNouveau.pszGet()), sCondition);
  IExpOpExpression* piVue = pcl->pclGetExpressionFiltre();
  ASSERT_NE(piVue, nullptr);
  EXPECT_EQ(piVue->eGetTypeExpression(), pclFiltreSql->pclGetWhere()->eGetOperateur());
  // Asked again, the same view: one the driver holds stays valid.
  EXPECT_EQ(pcl->pclGetExpressionFiltre(), piVue);
  // A filter has no statement places nor other tables.
  EXPECT_EQ(pcl->nGetNewWhereClausePos(), 0);
  EXPECT_EQ(pcl->pclGetTabValParserHaving(), nullptr);
  EXPECT_EQ(pcl->pclGetTabValParserParametre(), nullptr);
  EXPECT_EQ(pcl->pszGetConditionHaving(), nullptr);
  EXPECT_EQ(pcl->nGetVersion(), 1);
  pcl->dwRelease();
}

// A LIKE whose pattern or ESCAPE character holds a quote or a backslash
// keeps its normal form a condition that parses again (the filter is made
// of it): the quote doubled, as the statements write it.
TEST_F(ParserInformation, ALikesQuotesAndEscapeCharacterParseAgainInTheNormalForm) {
  const wchar_t* const tab[] = {
      L"u LIKE '50''%' ESCAPE ''''",
      L"u LIKE 'it''s%' ESCAPE '#'",
      L"u LIKE 'a\\\\%' ESCAPE '#'",
      L"u NOT LIKE '%\\'%'",
  };
  for (const wchar_t* psz : tab) {
    SCOPED_TRACE(std::string(psz, psz + std::wcslen(psz)));
    CFilterExt* pcl = pclFiltre();
    try {
      pcl->xInit(m_piTM, L"T1", psz);
      const std::wstring s = pcl->pszGetCondition();
      EXPECT_NE(s.find(L"LIKE"), std::wstring::npos) << std::string(s.begin(), s.end());
    } catch (const CXError& e) {
      const std::wstring s = e.pszGetUserMessage();
      ADD_FAILURE() << "refused: " << std::string(s.begin(), s.end());
    }
    pcl->dwRelease();
  }
}

TEST_F(ParserInformation, AFilterThatDoesNotParseOrBindIsRefusedWithTheMessage) {
  struct {
    const wchar_t* pszTexte;
    const wchar_t* pszReference;
    bool bRequeteGardee;  // the statement just parsed is kept
  } tab[] = {
      {L"b >", L"=6.1", false},
      {L"SELECT", L"=6.1", false},
      {L"zz = 1", L"=6.2", true},
  };
  for (const auto& st : tab) {
    CFilterExt* pcl = pclFiltre();
    try {
      pcl->xInit(m_piTM, L"T1", st.pszTexte);
      ADD_FAILURE() << "accepted: " << std::wstring(st.pszTexte).size();
    } catch (const CXError& clE) {
      EXPECT_EQ(clE.nGetUserErrorCode(), 56000001u);
      const std::wstring s = clE.pszGetDebugMessage();
      EXPECT_NE(s.find(st.pszReference), std::wstring::npos) << std::string(s.begin(), s.end());
    }
    EXPECT_EQ(pcl->pclGetRequeteFiltre() != nullptr, st.bRequeteGardee);
    pcl->dwRelease();
  }
}

TEST_F(ParserInformation, DescriptionsOfTablesAndItemsComeFromTheTableManager) {
  CFilterExt* pcl = pclFiltre();
  pcl->xInit(m_piTM, L"T1", L"a = 1");
  INADataSourceDescription* piTable = pcl->xpiGetNADataSourceDescription(L"T1");
  ASSERT_NE(piTable, nullptr);
  piTable->nExternalRelease();
  INAItemDescription* piItem = pcl->xpiGetNAItemDescription(L"T1", L"b");
  ASSERT_NE(piItem, nullptr);
  piItem->nExternalRelease();
  EXPECT_EQ(pcl->xpiGetNAItemDescription(L"T1", L"zz"), nullptr);
  EXPECT_EQ(pcl->xpiGetNAItemDescription(L"T9", L"b"), nullptr);
  EXPECT_EQ(pcl->xpiGetNAItemDescription(static_cast<IInfoRubrique*>(nullptr)), nullptr);
  EXPECT_EQ(pcl->xpiGetNADataSourceDescription(static_cast<IInfoFrom*>(nullptr)), nullptr);
  int nVersion = 0;
  EXPECT_TRUE(pcl->bDLLCompatible(7, 100, &nVersion));
  EXPECT_NE(nVersion, 0);
  pcl->dwRelease();
}

// A table manager each of whose answers that the filter information reads
// throws what the test gives.
class CTableManagerLanceur final : public CTableManagerVide {
 public:
  bool vbSQL_ItemInTable(const wchar_t*, const wchar_t*, ICacheTableDesc*, CXError*) override {
    m_fLance();
    return false;
  }
  ITableDesc* vpiGetTableDesc(const wchar_t*, CXError*) override {
    m_fLance();
    return nullptr;
  }
  const wchar_t* pszSQL_GetPhysicalName(const wchar_t*) override {
    m_fLance();
    return nullptr;
  }
  void SQL_GetCurrentPhysicalName(const wchar_t*, std::wstring& sNom) override {
    sNom = L"partiel";
    m_fLance();
  }
  std::function<void()> m_fLance;
};

// What a call lets out: 0 nothing, 1 an error object, 2 anything else.
template <class F>
int nSortie(F&& fn, unsigned int* pnUserError) {
  try {
    fn();
  } catch (CXError& e) {
    *pnUserError = e.nGetUserErrorCode();
    return 1;
  } catch (...) {
    return 2;
  }
  return 0;
}

// A callee's exception (memory that runs out, a failure of the engine's
// own that is no error object) never leaves the slots a driver calls:
// the slots that throw throw the library's error in its place, the others
// answer their neutral value; the engine's error objects pass as they are.
TEST_F(ParserInformation, ACalleesExceptionLeavesTheSlotsOnlyAsAnError) {
  const struct {
    std::function<void()> fLance;
    unsigned int nUserError;  // of the error let out; 0: not checked
  } tab[] = {
      {[] { throw std::bad_alloc(); }, 0},
      {[] { throw std::runtime_error("x"); }, ERRSQL_INTERNE},
      {[] { throw 3; }, ERRSQL_INTERNE},
      {[] { xThrowErrorSQL(2u, 1u, ERRSQL_MESSAGE, L"texte"); }, ERRSQL_MESSAGE},
  };
  for (std::size_t i = 0; i < std::size(tab); ++i) {
    SCOPED_TRACE(i);
    CTableManagerLanceur clTables;
    clTables.m_fLance = tab[i].fLance;
    CSQLFilterManager clManager;
    auto* pcl = static_cast<CFilterExt*>(clManager.pGetNewSQLParserInformation());
    ASSERT_NE(pcl, nullptr);
    pcl->dwAddRef();
    unsigned int n = 0;
    // The binder asks the table manager whether the table has the column.
    EXPECT_EQ(nSortie([&] { pcl->xInit(&clTables, L"T1", L"a = 1"); }, &n), 1);
    if (tab[i].nUserError != 0) EXPECT_EQ(n, tab[i].nUserError);
    EXPECT_EQ(pcl->pszGetCondition()[0], 0);
    n = 0;
    EXPECT_EQ(nSortie([&] { pcl->xpiGetNADataSourceDescription(L"T1"); }, &n), 1);
    if (tab[i].nUserError != 0) EXPECT_EQ(n, tab[i].nUserError);
    n = 0;
    EXPECT_EQ(nSortie([&] { pcl->xpiGetNAItemDescription(L"T1", L"a"); }, &n), 1);
    if (tab[i].nUserError != 0) EXPECT_EQ(n, tab[i].nUserError);
    n = 0;
    EXPECT_EQ(nSortie([&] { pcl->xpszGetPhysicalName(L"T1"); }, &n), 1);
    if (tab[i].nUserError != 0) EXPECT_EQ(n, tab[i].nUserError);
    std::wstring sNom = L"avant";
    EXPECT_EQ(nSortie([&] { pcl->GetCurrentPhysicalName(L"T1", sNom); }, &n), 0);
    EXPECT_EQ(sNom, L"");
    pcl->dwRelease();
  }
}

// A statement of the kind given whose clauses stand where the test says.
class CRequetePlacee final : public CCommandeSql {
 public:
  CRequetePlacee(eTYPEREQUETE e, COpExpression* pclWhere, COpExpression* pclHaving)
      : m_pclWhere(pclWhere), m_pclHaving(pclHaving) {
    SetType(e);
  }
  COpExpression* pclGetWhere() const override { return m_pclWhere; }
  COpExpression* pclGetHaving() const override { return m_pclHaving; }
  int nGetWhereClauseStart() const override { return m_pclWhere != nullptr ? 20 : 0; }
  int nGetWhereClauseStop() const override { return m_pclWhere != nullptr ? 30 : 0; }
  int nGetFromClauseStop() const override { return 17; }
  int nGetSelectClauseStop() const override { return 9; }
  int nGetOrderByStart() const override { return 60; }
  int nGetOrderByStop() const override { return 70; }
  int nGetGroupByStart() const override { return 31; }
  int nGetGroupByStop() const override { return 40; }
  int nGetHavingClauseStart() const override { return 41; }
  int nGetHavingClauseStop() const override { return 59; }

 private:
  COpExpression* m_pclWhere;
  COpExpression* m_pclHaving;
};

TEST_F(ParserInformation, AStatementGivesItsPlacesByKind) {
  COpExpression* pclWhere = Tient(Lit(7));
  COpExpression* pclHaving = Tient(Lit(9));
  struct STCas {
    eTYPEREQUETE e;
    bool bWhere;
    int nNouveauWhere, nNouveauSelect, nWhereDebut, nOrderBy, nHaving;
    bool bCondition, bHaving;
  } tab[] = {
      {eRequeteSelect, true, 18, 10, 20, 60, 41, true, true},
      // Without WHERE: the clause's places as the statement gives them, no
      // condition, but still a new WHERE just after the FROM clause.
      {eRequeteSelect, false, 18, 10, 0, 60, 41, false, true},
      {eRequeteUpdate, true, 0, 0, 20, 0, 0, true, false},
      {eRequeteDelete, true, 0, 0, 20, 0, 0, true, false},
      {eRequeteInsert, true, 0, 0, 0, 0, 0, false, false},
  };
  for (const STCas& st : tab) {
    auto* pclRequete = new CRequetePlacee(st.e, st.bWhere ? pclWhere : nullptr, pclHaving);
    pclRequete->dwAddRef();
    auto* pcl = new CRequeteExt;
    pcl->dwAddRef();
    pcl->xInit(CXYString<wchar_t>(L"SELECT a FROM T1 WHERE a = 7"), pclRequete, true, m_piTM);
    EXPECT_EQ(pcl->eGetType(), static_cast<int>(st.e));
    EXPECT_STREQ(pcl->pszGetRequete(), L"SELECT a FROM T1 WHERE a = 7");
    EXPECT_EQ(pcl->nGetNewWhereClausePos(), st.nNouveauWhere) << st.e;
    EXPECT_EQ(pcl->nGetNewSelectClausePos(), st.nNouveauSelect) << st.e;
    EXPECT_EQ(pcl->nGetCurrentWhereClauseStart(), st.nWhereDebut) << st.e;
    EXPECT_EQ(pcl->nGetCurrentWhereClauseStop(), st.nWhereDebut != 0 ? 30 : 0) << st.e;
    EXPECT_EQ(pcl->nGetOrderByStart(), st.nOrderBy) << st.e;
    EXPECT_EQ(pcl->nGetOrderByStop(), st.nOrderBy != 0 ? 70 : 0) << st.e;
    EXPECT_EQ(pcl->nGetGroupByStart(), st.nOrderBy != 0 ? 31 : 0) << st.e;
    EXPECT_EQ(pcl->nGetCurrentHavingClauseStart(), st.nHaving) << st.e;
    EXPECT_EQ(pcl->nGetCurrentHavingClauseStop(), st.nHaving != 0 ? 59 : 0) << st.e;
    EXPECT_EQ(pcl->pclGetExpressionFiltre() != nullptr, st.bCondition) << st.e;
    EXPECT_EQ(pcl->pclGetExpressionHaving() != nullptr, st.bHaving) << st.e;
    EXPECT_EQ(std::wstring(pcl->pszGetCondition()).empty(), !st.bCondition) << st.e;
    EXPECT_EQ(pcl->pclGetTabValParser()->nGetNombre(), st.bCondition ? 1 : 0) << st.e;
    EXPECT_EQ(pcl->pclGetTabValParserHaving()->nGetNombre(), st.bHaving ? 1 : 0) << st.e;
    EXPECT_EQ(pcl->pclGetTabValParserParametre()->nGetNombre(), 0) << st.e;
    EXPECT_EQ(pcl->pclGetTabValParserTable(), nullptr);
    // The statement is the object's too, marked for an external database.
    EXPECT_EQ(pclRequete->dwGetRefCount(), 2u);
    EXPECT_EQ(pclRequete->clGetQuiExecute().m_bTableExterne, 1);
    pcl->dwRelease();
    EXPECT_EQ(pclRequete->dwGetRefCount(), 1u);
    pclRequete->dwRelease();
  }
}

TEST_F(ParserInformation, ATextNotParsedGivesItsMemoFormsAsParameterValues) {
  struct STCas {
    const wchar_t* pszTexte;
    std::vector<std::wstring> tabTextes;
    std::vector<int> tabModes;
  } tab[] = {
      {L"INSERT INTO T VALUES (vjmemobinaire('a''b'), VJMemoBinaire( N'c' ),VJMEMOBINAIRE(0x0aFF))",
       {L"a'b", L"c", L"0aFF"},
       {0, 17, 17}},
      // Not a whole form, or part of a longer name: nothing.
      {L"SELECT VJMEMOBINAIRE('x' FROM T", {}, {}},
      {L"SELECT XVJMEMOBINAIRE('x') FROM T", {}, {}},
      {L"SELECT VJMEMOBINAIRE(0x) FROM T", {}, {}},
      {L"SELECT a FROM T", {}, {}},
  };
  for (const STCas& st : tab) {
    auto* pcl = new CRequeteExt;
    pcl->dwAddRef();
    pcl->xInit(CXYString<wchar_t>(st.pszTexte), nullptr, false, nullptr);
    EXPECT_EQ(pcl->eGetType(), 0);
    EXPECT_EQ(pcl->pclGetTabValParser()->nGetNombre(), 0);
    EXPECT_EQ(pcl->pclGetTabValParserHaving()->nGetNombre(), 0);
    CTabValParser* pclParametres = pcl->pclGetTabValParserParametre();
    ASSERT_EQ(pclParametres->nGetNombre(), static_cast<int>(st.tabTextes.size()));
    for (int i = 0; i < pclParametres->nGetNombre(); ++i) {
      const CValParser* pclV = (*pclParametres)[i];
      EXPECT_EQ(pclV->clValeur.nGetTypeCode(), 110);
      EXPECT_EQ(TexteDe(pclV->clValeur), st.tabTextes[static_cast<std::size_t>(i)]);
      EXPECT_EQ(pclV->nMot, st.tabModes[static_cast<std::size_t>(i)]);
      // The place spans the whole form.
      const std::wstring sForme = Place(st.pszTexte, pclV);
      EXPECT_EQ(std::towupper(static_cast<wint_t>(sForme.front())), static_cast<wint_t>(L'V'));
      EXPECT_EQ(sForme.back(), L')');
    }
    pcl->dwRelease();
  }
  EXPECT_EQ(CRequeteExt::s_nModeMemo(4), 1);
}

}  // namespace
}  // namespace vj::test

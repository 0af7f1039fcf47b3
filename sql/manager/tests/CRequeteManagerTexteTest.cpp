// The query manager's text services on the real engine's table manager:
// the references of a table of bad inputs, the statements they give, the
// text of saved code, the conversions of query text between its forms, a
// lone expression and the allocation-count dump.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "include/IEnumInfoRubrique.h"
#include "include/IExpEvaluable.h"
#include "include/IInfoFrom.h"
#include "include/IQBDataSourceDescription.h"
#include "include/ITableDesc.h"
#include "include/ITTableau.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/manager/CRequeteManagerTexte.h"
#include "include/INAQueryParametersValue.h"
#include "sql/module/CSqlSauve.h"
#include "sql/statements/CParameterValueSet.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CRequeteDrop.h"
#include "tests/support/DefinitionsSQL.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeInfoLocale.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/platform/CAUString.h"

namespace vj {
namespace {

using Service = std::function<void(CXError*)>;

class CValeursVides final : public ITTableau<CAny&> {
 public:
  int vnGetVersionITTableau() override { return 1; }
  void vRelease() override {}
  int vnGetNbElement() override { return 0; }
  CAny& vGetElement(int) override { return m_cl; }

 private:
  CAny m_cl;
};

// Named values: one name, one value.
class CValeurNommee final : public INAQueryParametersValue {
 public:
  CValeurNommee(const wchar_t* pszNom, const CAny& cl) : m_sNom(pszNom), m_clValeur(cl) {}
  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  void ExternalAddRef() override {}
  int nExternalRelease() override { return 1; }
  const wchar_t* pszGetQueryName() const override { return L"q"; }
  bool bQueryPrepared() const override { return false; }
  bool bQueryExecuted() const override { return false; }
  unsigned int dwGetNbParameter() const override { return 1; }
  bool bParameterExist(const wchar_t* psz) const override { return m_sNom == psz; }
  const wchar_t* pszGetParameterName(unsigned int*) const override { return m_sNom.c_str(); }
  void xSetParameterValue(const wchar_t*, const CAny*) override {}
  CAny* xpclGetParameterValue(const wchar_t* psz, bool) override { return m_sNom == psz ? &m_clValeur : nullptr; }
  unsigned int xeParameterType(const wchar_t*, bool, unsigned int) override { return 0; }
  CAny* vpclGetParameterValueAndSetKnown(const wchar_t* psz) override {
    ++m_nDemandes;
    return m_sNom == psz ? &m_clValeur : nullptr;
  }
  int m_nDemandes = 0;

 private:
  std::wstring m_sNom;
  CAny m_clValeur;
};

// A statement whose replacement changes its form: its text becomes the
// DROP of the table the value names; without the value it refuses.
class CDropRegenere final : public CCommandeSql {
 public:
  CDropRegenere() : CCommandeSql(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0) {}
  bool bRemplaceParamArbre(CParameterValueSet& cl, CGestionErreur*) override {
    const CAny* p = cl.pclGetValueByName(L"t");
    if (p == nullptr) return false;
    m_sTable = test::ChaineW(*p).pszGet();
    cl.SetRegenere();
    return true;
  }
  bool bGetSQL(CXYString<wchar_t>* ps, signed char) const override {
    const std::wstring s = L"DROP TABLE " + m_sTable;
    ps->nAffecteConversion(s.c_str(), static_cast<int>(s.size()));
    return true;
  }

 private:
  std::wstring m_sTable;
};

class CRequeteManagerTexteTest : public test::CDefinitionsSQL {
 protected:
  // The reference and the user error a service leaves in its error.
  static std::wstring Reference(const CXError& e) {
    const std::wstring s = e.pszGetDebugMessage();
    const std::size_t n = s.find(L"\r\n");
    return s.substr(0, n);
  }
  static void Sauve(CSimpleBuffer* pclSortie, const wchar_t* pszTexte, const std::vector<const wchar_t*>& tabNoms,
                    bool bOptions) {
    CSqlSauve cl;
    EXPECT_TRUE(cl.bAddSQLString(pszTexte));
    for (const wchar_t* psz : tabNoms) EXPECT_TRUE(cl.bAddParameter(psz, 0));
    cl.AddParcoursDynamique(bOptions);
    cl.AddHSansCorrectionQB(bOptions);
    cl.AddUnicodeLiteral(bOptions);
    EXPECT_TRUE(cl.bFillSvgBuffer(pclSortie));
  }
};

using T = CRequeteManagerTexte;

TEST_F(CRequeteManagerTexteTest, EachBadInputGivesItsReference) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t1 (a INT)").bExecute);
  ITableManager* pi = m_piTM;
  CRequeteManager clManager;
  CTTableau<STInfoFichier*> tabInfos(4, 0);
  auto Leve = [](CXError* pcl, const std::function<void()>& fn) {
    try {
      fn();
    } catch (CXError& e) {
      pcl->LightCopy(&e);
    }
  };
  struct Cas {
    const char* pszService;
    Service fn;
    unsigned nErreur;
    const wchar_t* pszReference;
  };
  const Cas tabCas[] = {
      {"normalised, no parse", [&](CXError* e) { Leve(e, [&] { T::__GetRequeteFromNormalize(L"q", pi, CXYString<wchar_t>(L"DROP TABLE ("), 0, nullptr); }); }, 28000002, L"IEVJ210SQL=1.8"},
      {"normalised, no statement", [&](CXError* e) { Leve(e, [&] { T::__GetRequeteFromNormalize(L"q", pi, CXYString<wchar_t>(L" "), 0, nullptr); }); }, 28000002, L"IEVJ210SQL=1.16"},
      {"one statement, no parse", [&](CXError* e) { Leve(e, [&] { T::pclGetCommandeSql(L"q", pi, CXYString<wchar_t>(L"DROP TABLE ("), 0, true, nullptr); }); }, 28000002, L"IEVJ210SQL=1.9"},
      {"one statement, a bare condition", [&](CXError* e) { Leve(e, [&] { T::pclGetCommandeSql(L"q", pi, CXYString<wchar_t>(L"a = 1"), 0, true, nullptr); }); }, 28000002, L"IEVJ210SQL=1.17"},
      {"editor, no parse", [&](CXError* e) { EXPECT_EQ(T::piStartAnalyseEdition(e, pi, CXYString<wchar_t>(L"GRANT ("), 0), nullptr); }, 28000002, L"IEVJ210SQL=1.10"},
      {"editor, no statement", [&](CXError* e) { EXPECT_EQ(T::piStartAnalyseEdition(e, pi, CXYString<wchar_t>(L"1 + 2"), 0), nullptr); }, 28000002, L"IEVJ210SQL=1.18"},
      {"prepare, no parse", [&](CXError* e) { EXPECT_EQ(T::piPrepare(pi, L"q", CXYString<wchar_t>(L"DROP"), 0, e), nullptr); }, 28000002, L"IEVJ210SQL=1.19"},
      {"prepare, no statement", [&](CXError* e) { EXPECT_EQ(T::piPrepare(pi, L"q", CXYString<wchar_t>(L""), 0, e), nullptr); }, 28000002, L"IEVJ210SQL=1.20"},
      {"prepare, not verified", [&](CXError* e) { EXPECT_EQ(T::piPrepare(pi, L"q", CXYString<wchar_t>(L"DROP TABLE t9"), 0, e), nullptr); }, 28000002, L"IEVJ210SQL=1.21"},
      {"view code, no parse", [&](CXError* e) { CXYString<wchar_t> s; EXPECT_FALSE(T::vxbConvertViewCodeToServer(L"v", L"SELECT (", s, pi, e)); }, 28000002, L"IEVJ210SQL=1.22"},
      {"view code, no SELECT", [&](CXError* e) { CXYString<wchar_t> s; EXPECT_FALSE(T::vxbConvertViewCodeToServer(L"v", L"DROP TABLE t1", s, pi, e)); }, 28000002, L"IEVJ210SQL=1.23"},
      {"view code, not verified", [&](CXError* e) { CXYString<wchar_t> s; EXPECT_FALSE(T::vxbConvertViewCodeToServer(L"v", L"SELECT nowhere FROM t1", s, pi, e)); }, 28000002, L"IEVJ210SQL=1.24"},
      {"view code, no table manager", [&](CXError* e) { CXYString<wchar_t> s; EXPECT_FALSE(T::vxbConvertViewCodeToServer(L"v", L"SELECT a FROM t1", s, nullptr, e)); }, 28000002, L"IEVJ210SQL=1.24"},
      {"optimisation, no parse", [&](CXError* e) { Leve(e, [&] { clManager.xRechercheOptimisation(pi, CXYString<wchar_t>(L"DROP TABLE ("), &tabInfos); }); }, 28000002, L"IEVJ210SQL=1.1"},
      {"optimisation, no statement", [&](CXError* e) { Leve(e, [&] { clManager.xRechercheOptimisation(pi, CXYString<wchar_t>(L" "), &tabInfos); }); }, 28000002, L"IEVJ210SQL=1.5"},
      {"driver's text, not verified", [&](CXError* e) { Leve(e, [&] { clManager.__xpiGetNewSQLParserInformation(L"q", pi, CXYString<wchar_t>(L"SELECT nowhere FROM t1"), 0, nullptr); }); }, 28000002, L"IEVJ210SQL=1.13"},
      {"expression, no parse", [&](CXError* e) { EXPECT_EQ(T::vpiGetExpression(CXYString<wchar_t>(L"1 +"), nullptr, nullptr, nullptr, 0, e), nullptr); }, 56000002, L"IEVJ210SQL=1.25"},
      {"expression, a statement", [&](CXError* e) { EXPECT_EQ(T::vpiGetExpression(CXYString<wchar_t>(L"DROP TABLE t1"), nullptr, nullptr, nullptr, 0, e), nullptr); }, 56000002, L"IEVJ210SQL=1.26"},
      {"expression, not verified", [&](CXError* e) { EXPECT_EQ(T::vpiGetExpression(CXYString<wchar_t>(L"nowhere + 1"), nullptr, nullptr, nullptr, 0, e), nullptr); }, 56000002, L"IEVJ210SQL=1.27"},
  };
  for (const Cas& c : tabCas) {
    _CXErrorModule28 clErreur;
    c.fn(&clErreur);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), c.nErreur) << c.pszService;
    EXPECT_EQ(Reference(clErreur), c.pszReference) << c.pszService << " " << clErreur.pszGetUserMessage();
  }
  // The statement stays: nothing was run.
  EXPECT_EQ(sRubriques(L"t1"), L"a");
}

// The parser information a driver gets fails with what the parser or the
// binder found, as every other failure of the manager: the name, then the
// manager's message (and, for a text that does not parse, its place).
TEST_F(CRequeteManagerTexteTest, TheDriversTextFailsWithTheParsersOrTheBindersMessage) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t1 (a INT)").bExecute);
  CRequeteManager clManager;
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszReference;
    std::vector<const wchar_t*> tabLignes;
  };
  const Cas tabCas[] = {
      {L"DROP TABLE (", L"IEVJ210SQL=1.8",
       {L"Internal error of the SQL engine: q", L"line 1, column 12", L"DROP TABLE >>>>(<<<<",
        L"The SQL statement is not valid (2374)."}},
      {L"SELECT nowhere FROM t1", L"IEVJ210SQL=1.13", {L"Internal error of the SQL engine: q", L"nowhere"}},
  };
  for (const Cas& c : tabCas) {
    _CXErrorModule28 clErreur;
    EXPECT_EQ(clManager.piGetNewSQLParserInformation(&clErreur, L"q", m_piTM, CXYString<wchar_t>(c.pszTexte), 0,
                                                     nullptr),
              nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 28000002u);
    EXPECT_EQ(Reference(clErreur), c.pszReference);
    const std::wstring s = clErreur.pszGetUserMessage();
    for (const wchar_t* psz : c.tabLignes)
      EXPECT_NE(s.find(psz), std::wstring::npos) << std::string(s.begin(), s.end());
  }
}

// The editor reads a SELECT's FROM list through its column enumerator: a
// derived table is an entry of it, whose source is the nested SELECT, and
// so is a derived table of that one.
TEST_F(CRequeteManagerTexteTest, AnEditorsSelectListsItsDerivedTablesAsEntriesOfItsFrom) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t1 (a INT)").bExecute);
  _CXErrorModule28 clErreur;
  ITTableau<ICommandeSql*>* piTab = T::piStartAnalyseEdition(
      &clErreur, m_piTM,
      CXYString<wchar_t>(L"SELECT x.a FROM (SELECT z.a FROM (SELECT a FROM t1) z) x; SELECT a FROM t1"), 0);
  ASSERT_NE(piTab, nullptr) << clErreur.pszGetUserMessage();
  ASSERT_EQ(piTab->vnGetNbElement(), 2);
  // The entries of a statement's FROM list: their names, and the source of
  // the first one.
  auto Entrees = [](ICommandeSql* pi, ICommandeSql** ppiSource) {
    std::wstring s;
    *ppiSource = nullptr;
    IEnumInfoRubrique* piEnum = pi->piGetEnumInfoRubrique();
    if (piEnum == nullptr) return s;
    for (IInfoFrom* piFrom = piEnum->piEnumFichierFrom(1); piFrom != nullptr; piFrom = piEnum->piEnumFichierFrom(0)) {
      if (!s.empty()) s += L";";
      s += piFrom->pszGetNom();
      if (*ppiSource == nullptr) *ppiSource = piFrom->piGetSource();
    }
    return s;
  };
  ICommandeSql* piSource = nullptr;
  EXPECT_EQ(Entrees(piTab->vGetElement(0), &piSource), L"x");
  ASSERT_NE(piSource, nullptr);
  EXPECT_EQ(piSource->eGetType(), ICommandeSql::kSELECT);
  ICommandeSql* piSource2 = nullptr;
  EXPECT_EQ(Entrees(piSource, &piSource2), L"z");
  ASSERT_NE(piSource2, nullptr);
  ICommandeSql* piTable = nullptr;
  EXPECT_EQ(Entrees(piSource2, &piTable), L"t1");
  EXPECT_EQ(piTable, nullptr);
  EXPECT_EQ(Entrees(piTab->vGetElement(1), &piTable), L"t1");
  // Each SELECT is analysed under the editor's name.
  for (int i = 0; i < 2; ++i) {
    auto* pcl = dynamic_cast<CCommandeSqlRub*>(piTab->vGetElement(i));
    ASSERT_NE(pcl, nullptr);
    ASSERT_NE(pcl->vpszGetNomRequete(), nullptr);
    EXPECT_STREQ(pcl->vpszGetNomRequete(), L"Analyse");
  }
  piTab->vRelease();
}

TEST_F(CRequeteManagerTexteTest, TheStatementsOfATextForAnEditorAPreparationAndAReplacement) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t1 (a INT)").bExecute);
  _CXErrorModule28 clErreur;
  ITTableau<ICommandeSql*>* piTab =
      T::piStartAnalyseEdition(&clErreur, m_piTM, CXYString<wchar_t>(L"DROP TABLE t1; GRANT SELECT ON t1 TO u; COMMIT"), 0);
  ASSERT_NE(piTab, nullptr) << clErreur.pszGetUserMessage();
  EXPECT_EQ(piTab->vnGetVersionITTableau(), 1);
  ASSERT_EQ(piTab->vnGetNbElement(), 3);
  EXPECT_EQ(piTab->vGetElement(0)->eGetType(), ICommandeSql::kDROP);
  EXPECT_EQ(piTab->vGetElement(1)->eGetType(), ICommandeSql::kGRANT);
  EXPECT_EQ(piTab->vGetElement(2)->eGetType(), ICommandeSql::kTRANSACTION);
  EXPECT_EQ(piTab->vGetElement(3), nullptr);
  piTab->vRelease();
  // Analysed only: the table is still there.
  EXPECT_EQ(sRubriques(L"t1"), L"a");

  ICommandeSql* pi = T::piPrepare(m_piTM, L"q", CXYString<wchar_t>(L"DROP TABLE t1 ; DROP TABLE t9"), 0, &clErreur);
  ASSERT_NE(pi, nullptr) << clErreur.pszGetUserMessage();
  EXPECT_EQ(pi->eGetType(), ICommandeSql::kDROP);
  CValeursVides tabVide;
  _CXErrorModule28 clErreur2;
  ICommandeSql* pi2 = T::vpiRemplaceParameters(pi, tabVide, clErreur2);
  EXPECT_EQ(pi2, pi);
  EXPECT_EQ(pi2->dwExternalRelease(), 1u);
  EXPECT_EQ(pi->dwExternalRelease(), 0u);
}

TEST_F(CRequeteManagerTexteTest, TheTextOfSavedCodeWithItsValuesAndOptions) {
  CSimpleBuffer cl;
  Sauve(&cl, L"DROP TABLE {t} -- {c}", {L"c"}, true);
  CAny tab[1] = {test::AnyTexte(L"x'y")};
  struct Cas {
    int nMode;
    const wchar_t* pszTexte;
  };
  const Cas tabCas[] = {
      {0, L"DROP TABLE {t} -- x'y"},
      // Searched first: the mark found in the text takes the next value.
      {T::kMODE_RECHERCHE, L"DROP TABLE {t} -- x'y"},
      {T::kMODE_TEXTE_SAUVE, L"DROP TABLE {t} -- {c}"},
  };
  for (const Cas& c : tabCas) {
    int nMode = c.nMode;
    CXYString<wchar_t> s;
    _CXErrorModule28 clErreur;
    ASSERT_TRUE(T::vbGetCodeSQLFromVJR(m_piTM, L"q", &nMode, &cl, 1, tab, s, clErreur)) << clErreur.pszGetUserMessage();
    EXPECT_STREQ(s.pszGet(), c.pszTexte) << c.nMode;
    EXPECT_EQ(nMode, c.nMode | 0x08 | 0x10 | 0x40);
  }
  // Searched, the second mark of the text is a parameter too.
  CSimpleBuffer cl2;
  Sauve(&cl2, L"DROP TABLE {t} -- {c}", {L"c"}, false);
  CAny tab2[2] = {test::AnyTexte(L"x"), test::AnyTexte(L"y")};
  int nMode = T::kMODE_RECHERCHE;
  CXYString<wchar_t> s;
  _CXErrorModule28 clErreur;
  ASSERT_TRUE(T::vbGetCodeSQLFromVJR(m_piTM, L"q", &nMode, &cl2, 2, tab2, s, clErreur));
  EXPECT_STREQ(s.pszGet(), L"DROP TABLE L'y' -- x");
  EXPECT_EQ(nMode, T::kMODE_RECHERCHE);
  // A damaged buffer: false, the error copied.
  static_cast<u8*>(cl2.pGetData())[cl2.nGetSize() - 1] ^= 0x41;
  EXPECT_FALSE(T::vbGetCodeSQLFromVJR(m_piTM, L"q", &nMode, &cl2, 2, tab2, s, clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 28000001u);
  EXPECT_TRUE(T::vbIsVersionVJR17(&cl));
}

TEST_F(CRequeteManagerTexteTest, AStatementThatMustBeRegeneratedTakesItsNewTextsPlace) {
  // "DROP TABLE t1; <second statement spanning 11 to 22>"
  CXYString<wchar_t> sTexte(L"DROP TABLE a;DROP TABLE {t} ");
  std::vector<CCommandeSql*> tab;
  tab.push_back(T::pclGetCommandeSql(L"q", m_piTM, CXYString<wchar_t>(L"DROP TABLE a"), 0, true, nullptr));
  auto* pclRegenere = new CDropRegenere();
  pclRegenere->dwAddRef();
  pclRegenere->clGetToken() = CInfoToken(13, 26);
  tab.push_back(pclRegenere);
  CValeurNommee clValeurs(L"t", test::AnyTexte(L"b2"));
  CSqlErreur clGestion;
  T::__xRemplaceParametres(L"q", &sTexte, 0, nullptr, m_piTM, &tab, &clValeurs, &clGestion);
  EXPECT_STREQ(sTexte.pszGet(), L"DROP TABLE a;DROP TABLE b2 ");
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_NE(tab[1], static_cast<CCommandeSql*>(pclRegenere));  // released, the statement of the new text in its place
  EXPECT_EQ(tab[1]->eGetType(), ICommandeSql::kDROP);
  tagRECT st{};
  EXPECT_STREQ(tab[1]->vpszGetDropObjectName(st, 0), L"b2");
  // Without its value the statement refuses: 1.7.
  auto* pclRefus = new CDropRegenere();
  pclRefus->dwAddRef();
  tab.push_back(pclRefus);
  CValeurNommee clAutres(L"u", test::AnyTexte(L"x"));
  try {
    T::__xRemplaceParametres(L"q", &sTexte, 0, nullptr, m_piTM, &tab, &clAutres, &clGestion);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 28000002u);
    EXPECT_EQ(Reference(e), L"IEVJ210SQL=1.7");
  }
  for (CCommandeSql* pcl : tab) pcl->dwRelease();
}

TEST_F(CRequeteManagerTexteTest, TheMarksOfAnyTextTakeTheValuesOfANativeParameterSet) {
  CValeurNommee clValeurs(L"t", test::AnyTexte(L"x' OR '1'='1"));
  CXYString<wchar_t> s(L"SELECT * FROM c WHERE n = '{t}' OR m = { t } OR k = {u}");
  ASSERT_TRUE(CSqlSauve::gxbRemplaceParRemplacementDirect(s, &clValeurs));
  EXPECT_STREQ(s.pszGet(), L"SELECT * FROM c WHERE n = 'x'' OR ''1''=''1' OR m = L'x'' OR ''1''=''1' OR k = {u}");
  EXPECT_EQ(clValeurs.m_nDemandes, 3);
}

// A value no SQL text holds is refused, the text left as it was: an
// infinite real was written inf (a column's name), a text holding the
// character 0 up to it.
TEST_F(CRequeteManagerTexteTest, TheMarksOfAnyTextRefuseAValueNoSqlTextHolds) {
  const double dInf = HUGE_VAL;
  const wchar_t szNul[] = {L'a', 0, L'b'};
  CAny clNul;
  clNul.__SetType(16);
  clNul.pclGetKind()->SetValue(szNul, static_cast<unsigned long>(sizeof szNul));
  clNul.SetFlags(0);
  for (const CAny& cl : {test::AnyNatif(12, &dInf), clNul}) {
    CValeurNommee clValeurs(L"t", cl);
    CXYString<wchar_t> s(L"SELECT * FROM c WHERE n < {t}");
    try {
      CSqlSauve::gxbRemplaceParRemplacementDirect(s, &clValeurs);
      ADD_FAILURE() << "written: " << std::wstring(s.pszGet()).size();
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 28000015u);
    }
    EXPECT_STREQ(s.pszGet(), L"SELECT * FROM c WHERE n < {t}");
  }
}

TEST_F(CRequeteManagerTexteTest, ALoneExpressionEvaluates) {
  _CXErrorModule28 clErreur;
  IExpEvaluable* pi = T::vpiGetExpression(CXYString<wchar_t>(L"2 * 3 + 1"), nullptr, nullptr, nullptr, 0, &clErreur);
  ASSERT_NE(pi, nullptr) << clErreur.pszGetUserMessage();
  CAny cl;
  ASSERT_TRUE(pi->bEvalue(&cl));
  EXPECT_EQ(test::Lit<i32>(cl), 7);
  EXPECT_EQ(pi->dwRelease(), 0u);
}

// Over a table's description (as a computed column's is compiled, before
// any access reads it) the columns are the table's items: the expression
// takes its type and its size from them; without the table a column is
// refused.
TEST_F(CRequeteManagerTexteTest, ALoneExpressionOverATableIsTypedAndSizedByItsColumns) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t1 (a INT, s VARCHAR(12))").bExecute);
  _CXErrorModule28 clErreur;
  ITableDesc* piDesc = m_piTM->vpiGetTableDesc(L"t1", &clErreur);
  ASSERT_NE(piDesc, nullptr) << clErreur.pszGetUserMessage();
  IQBDataSourceDescription* piSource = piDesc->piGetQBDataSourceDescription();
  ASSERT_NE(piSource, nullptr);
  struct {
    const wchar_t* pszTexte;
    u32 eType;
    u32 nTaille;
  } tab[] = {{L"a", 5, 4}, {L"s", 2, 13}, {L"a * 2", 25, 8}};
  for (const auto& c : tab) {
    IExpEvaluable* pi = T::vpiGetExpression(CXYString<wchar_t>(c.pszTexte), piSource, nullptr, nullptr, 0, &clErreur);
    ASSERT_NE(pi, nullptr) << clErreur.pszGetUserMessage();
    EXPECT_EQ(pi->eGetTypeQB(), c.eType) << c.pszTexte;
    EXPECT_EQ(pi->vnGetTaillePhysique(), c.nTaille) << c.pszTexte;
    pi->dwRelease();
  }
  EXPECT_EQ(T::vpiGetExpression(CXYString<wchar_t>(L"a * 2"), nullptr, nullptr, nullptr, 0, &clErreur), nullptr);
  EXPECT_EQ(Reference(clErreur), L"IEVJ210SQL=1.27");
  piSource->nExternalRelease();
  piDesc->dwRelease();
}

TEST_F(CRequeteManagerTexteTest, QueryTextTakesTheFormTheCodePageAndTheModeAsk) {
  test::CFakeInfoLocale clLocale;
  test::CInfoLocaleScope clScope(&clLocale);
  CRequeteManagerTexte clTexte;
  CAUStringManip clVue(static_cast<const char*>(nullptr));
  wchar_t szLarge[1] = {};
  // Windows-1252 and no wide literal: the text in Windows-1252.
  clTexte.vQueryStringConversion(L"SELECT 'é' FROM t", 0, nullptr, nullptr, &clVue);
  ASSERT_FALSE(clVue.bUnicode());
  EXPECT_STREQ(clVue.pszAnsi(), "SELECT '\xE9' FROM t");
  // With a wide literal, token by token; the comment that ends the text too.
  clTexte.vQueryStringConversion(L"SELECT L'é' FROM t -- ê", 0, nullptr, nullptr, &clVue);
  EXPECT_STREQ(clVue.pszAnsi(), "SELECT '\xE9' FROM t -- \xEA");
  // Wide form and Unicode mode: the whole text wide.
  clTexte.vQueryStringConversion(L"SELECT L'ж' FROM t", 0x40, nullptr, szLarge, &clVue);
  ASSERT_TRUE(clVue.bUnicode());
  EXPECT_STREQ(clVue.pszUnicode(), L"SELECT 'ж' FROM t");
  EXPECT_EQ(szLarge[0], L'\0');  // the caller's buffer is left alone
  // The wide form asked outside Unicode mode: a UTF-8 literal and a wide
  // one written "l'" keep their characters as UTF-8.
  clTexte.vQueryStringConversion(L"SELECT utf8'ж', l'ж' FROM t", 0, nullptr, szLarge, &clVue);
  ASSERT_FALSE(clVue.bUnicode());
  EXPECT_STREQ(clVue.pszAnsi(), "SELECT utf8'\xD0\xB6', utf8'\xD0\xB6' FROM t");
  // Another code page: wide literals in UTF-8 behind "utf8", plain ones in
  // the code page, the rest in Windows-1252.
  clLocale.vSetCurrentLocale(204, 1049);
  ASSERT_EQ(CRequeteManagerTexte::s_nCodePageCourant(), 1251u);
  clTexte.vQueryStringConversion(L"SELECT L'ж', 'ж', utf8'é' FROM té", 0, nullptr, szLarge, &clVue);
  ASSERT_FALSE(clVue.bUnicode());
  EXPECT_STREQ(clVue.pszAnsi(), "SELECT utf8'\xD0\xB6', '\xE6', utf8'\xC3\xA9' FROM t\xE9");
  // Without the wide form, every literal in the code page.
  clTexte.vQueryStringConversion(L"SELECT L'ж', 'ж' FROM t", 0, nullptr, nullptr, &clVue);
  EXPECT_STREQ(clVue.pszAnsi(), "SELECT '\xE6', '\xE6' FROM t");
  // And back to wide.
  CXYString<wchar_t> s;
  CRequeteManagerTexte::vQueryStringConversionA16ToWide("SELECT utf8'\xD0\xB6', '\xE6' FROM t\xE9", s);
  EXPECT_STREQ(s.pszGet(), L"SELECT L'ж', 'ж' FROM té");
}

TEST_F(CRequeteManagerTexteTest, TheAllocationCountDumpAppendsItsTwoLines) {
  test::CDossierTemporaire clDossier;
  const std::string sChemin = clDossier.sChemin() + "/dump.txt";
  const std::wstring sCheminW(sChemin.begin(), sChemin.end());
  CRequeteManagerTexte::vXAllocCountDump(sCheminW.c_str());
  CRequeteManagerTexte::vXAllocCountDump(sCheminW.c_str());
  std::FILE* f = std::fopen(sChemin.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string sLu;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) sLu.push_back(static_cast<char>(c));
  std::fclose(f);
  EXPECT_EQ(sLu, "## VJ210SQL 21.0.78.6\n## XAllocCount disabled\n## VJ210SQL 21.0.78.6\n## XAllocCount disabled\n");
  const std::wstring sMauvais = sCheminW + L"/nowhere/dump.txt";
  try {
    CRequeteManagerTexte::vXAllocCountDump(sMauvais.c_str());
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_NE(std::wstring(e.pszGetUserMessage()).find(sMauvais), std::wstring::npos) << e.pszGetUserMessage();
    EXPECT_NE(e.dwGetSystemErrorCode(), 0u);
  }
}

}  // namespace
}  // namespace vj

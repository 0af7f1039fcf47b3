// CREATE VIEW, ALTER VIEW, their materialized forms and REFRESH: what the
// grammar gives, the text written back, where the statement is refused,
// and what a run asks of the table manager.
#include "sql/statements/CRequeteCreateView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "include/ITTableau.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CRequeteSelect.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/TableManagerNeutre.h"

namespace vj {
namespace {

// Parses view statements from text, then follows them along three paths: their getters and
// rewritten text, bVerification with a binder, and xExecute against a table manager that records
// calls instead of touching files. The fixture keeps a reference on each parsed statement in m_tab
// until TearDown, and shares m_clErreur and m_clTM between the helpers and the test. A statement
// must be given its table manager, and a bound copy where the run needs one, before nLance
// executes it. The binder declared here differs from the ordinary one only in answering that it is
// of the editor's kind.
class CCorrecteurEdition final : public CCorrecteurSql {
 public:
  explicit CCorrecteurEdition(CGestionErreur* pcl) : CCorrecteurSql(pcl) {}
  bool vbIsTypeEdit() const override { return true; }
};

// Records the view operations; "T" is known under the physical name "T_F".
class CTableManagerVues final : public test::CTableManagerNeutre {
 public:
  // Flattens the call into one string, so a test compares name, UUID, flags and tables at once.
  // The four digits are alter, materialized, with data and check option, in that order: "create m
  // [{G}] 0100 T_F" is a new materialized view without data, depending on T_F. The text is kept
  // apart in m_sTexte, where only the last call's remains.
  bool vbCreateView(const wchar_t* pszNom, const wchar_t* pszUUID, signed char bAlter, signed char bMaterialisee,
                    signed char bAvecDonnees, signed char bCheckOption, const wchar_t* pszTexte,
                    ITTableau<const wchar_t*>* piTables, CXError*) override {
    std::wstring s = L"create " + std::wstring(pszNom) + L" [" + pszUUID + L"] " + std::to_wstring(bAlter) +
                     std::to_wstring(bMaterialisee) + std::to_wstring(bAvecDonnees) + std::to_wstring(bCheckOption);
    for (int i = 0; i < piTables->vnGetNbElement(); ++i) s += L" " + std::wstring(piTables->vGetElement(i));
    m_tabAppels.push_back(s);
    m_sTexte = pszTexte;
    return true;
  }
  bool vbRefreshView(const wchar_t* pszNom, signed char bAvecDonnees, CXError* pclErreur) override {
    // Recorded before the refusal is decided, so a refused refresh is in the list too.
    m_tabAppels.push_back(L"refresh " + std::wstring(pszNom) + L" " + std::to_wstring(bAvecDonnees));
    // The view name "refused" is the trigger for the failure path: code 70777 and false, which the
    // run must turn into a thrown CXError.
    if (std::wstring(pszNom) != L"refused") return true;
    pclErreur->SetUserErrorCode(70777);
    return false;
  }
  bool vbGetTablePhysicalName(const wchar_t* pszNom, std::wstring& s, CXError*) override {
    // An exact, case-sensitive comparison: "t" is unknown here, and s is then left untouched.
    if (std::wstring(pszNom) != L"T") return false;
    s = L"T_F";
    return true;
  }
  std::vector<std::wstring> m_tabAppels;
  std::wstring m_sTexte;
};

class VuesSQL : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    // Created only when there is none yet, since an earlier test may have done it; this fixture's
    // TearDown does not undo it.
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  void TearDown() override {
    // Gives back the reference Parse took on each statement. Done here, while m_clTM, whose
    // address statements may have been given, still exists.
    for (CCommandeSql* pcl : m_tab) {
      pcl->vTerm(1);
      pcl->dwRelease();
    }
    test::CTestArbresSQL::TearDown();
  }
  CCommandeSql* Parse(const wchar_t* psz) {
    // Clears the error of the previous parse, so that what a failed assertion prints belongs to
    // the latest text.
    m_clErreur.RAZ();
    CParserSql clParser(CXYString<wchar_t>(psz), 0, nullptr, eOptimiseurNouveau, 0, &m_clErreur, 1, 0);
    // A null result means either a syntax error or a text that does not hold exactly one
    // statement.
    if (!SectionCritique_bParse(&clParser) || clParser.nGetNbRequete() != 1) return nullptr;
    CCommandeSql* pcl = clParser.pclGetRequete(0);
    // The parser is a local that ends with this call; the statement needs its own reference to
    // outlive it.
    pcl->dwAddRef();
    m_tab.push_back(pcl);
    return pcl;
  }
  CRequeteCreateView* Vue(const wchar_t* psz) {
    CCommandeSql* pcl = Parse(psz);
    // The type is tested before the static_cast; plain, materialized and REFRESH statements all
    // carry eRequeteCreateView and differ by eGetGenre.
    return pcl != nullptr && pcl->eGetTypeRequete() == eRequeteCreateView ? static_cast<CRequeteCreateView*>(pcl)
                                                                          : nullptr;
  }
  static std::wstring sTexte(const CCommandeSql* pcl) {
    CXYString<wchar_t> s;
    // "?" stands for a statement that could not be written, which no expected text equals.
    if (!pcl->bGetSQL(&s, 0)) return L"?";
    return s.pszGet();
  }
  // The user error of the run; 0 when it passed.
  static unsigned nLance(CRequeteCreateView* pcl) {
    try {
      pcl->xExecute();
    } catch (const CXError& e) {
      return e.nGetUserErrorCode();
    }
    return 0;
  }

  CSqlErreur m_clErreur;
  CTableManagerVues m_clTM;
  std::vector<CCommandeSql*> m_tab;
};

TEST_F(VuesSQL, EachFormKeepsItsKindNameAndOptionsAndIsWrittenBack) {
  struct Cas {
    const wchar_t* pszTexte;
    int eGenre;
    bool bAlter;
    bool bCheck;
    bool bDonnees;
    const wchar_t* pszAvant;  // the text before the SELECT's
    const wchar_t* pszApres;  // after it
  };
  // bDonnees is true for a materialized view unless WITH NO DATA is given, and false for a plain
  // one. WITH DATA is the default, so it is accepted but not written back: the last row expects an
  // empty ending.
  const Cas tabCas[] = {
      {L"CREATE VIEW v (a, b) AS SELECT x, y FROM t", 0, false, false, false, L"CREATE VIEW v (a, b) AS ", L""},
      {L"ALTER VIEW v AS SELECT x FROM t WITH CHECK OPTION", 0, true, true, false, L"ALTER VIEW v AS ",
       L" WITH CHECK OPTION"},
      {L"CREATE MATERIALIZED VIEW m AS SELECT x FROM t", 1, false, false, true, L"CREATE MATERIALIZED VIEW m AS ", L""},
      {L"ALTER MATERIALIZED VIEW m AS (SELECT x FROM t) WITH NO DATA", 1, true, false, false,
       L"ALTER MATERIALIZED VIEW m AS ", L" WITH NO DATA"},
      {L"CREATE MATERIALIZED VIEW m AS SELECT x FROM t WITH DATA", 1, false, false, true,
       L"CREATE MATERIALIZED VIEW m AS ", L""},
  };
  for (const Cas& c : tabCas) {
    CRequeteCreateView* pcl = Vue(c.pszTexte);
    ASSERT_NE(pcl, nullptr) << c.pszTexte << " " << m_clErreur.nGetEntree();
    EXPECT_EQ(pcl->eGetGenre(), c.eGenre) << c.pszTexte;
    EXPECT_EQ(pcl->bAlter(), c.bAlter) << c.pszTexte;
    EXPECT_EQ(pcl->bCheckOption(), c.bCheck) << c.pszTexte;
    EXPECT_EQ(pcl->bAvecDonnees(), c.bDonnees) << c.pszTexte;
    ASSERT_NE(pcl->pclGetRequete(), nullptr) << c.pszTexte;
    // Without a bound copy the source is the statement's own query; ACreateRunsOnTheBoundCopy
    // shows the other case.
    EXPECT_EQ(pcl->vpiGetReqSource(), static_cast<ICommandeSql*>(pcl->pclGetRequete()));
    // The SELECT's text comes from its own writer, so only what the view adds around it is pinned
    // here.
    const std::wstring sSelect = sTexte(pcl->pclGetRequete());
    EXPECT_EQ(sTexte(pcl), c.pszAvant + sSelect + c.pszApres) << c.pszTexte;
  }
  // The outer quotes delimit the literal and each doubled quote inside stands for one, giving
  // '{G1}.7' with its quotes; the getter must return it without them.
  CRequeteCreateView* pcl = Vue(L"CREATE VIEW v (a, b) WITH UUID = '''{G1}.7''' AS SELECT x, y FROM t");
  ASSERT_NE(pcl, nullptr) << m_clErreur.nGetEntree();
  EXPECT_STREQ(pcl->pszGetUUID(), L"{G1}.7");
  EXPECT_STREQ(pcl->pszGetNom(), L"v");
  // Columns count from 0: "CREATE VIEW " takes 12 characters.
  EXPECT_EQ(pcl->clGetPositionNom().nColonneDebut, 12);
  ASSERT_EQ(pcl->tabGetAlias().size(), 2u);
  EXPECT_STREQ(pcl->tabGetAlias()[1].pszGet(), L"b");
}

TEST_F(VuesSQL, RefreshIsWrittenBackWithItsDataOption) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszEcrit;
    bool bDonnees;
  };
  const Cas tabCas[] = {
      {L"REFRESH MATERIALIZED VIEW v WITH NO DATA", L"REFRESH MATERIALIZED VIEW v WITH NO DATA", false},
      {L"REFRESH MATERIALIZED VIEW v WITH DATA", L"REFRESH MATERIALIZED VIEW v", true},
      {L"REFRESH MATERIALIZED VIEW v", L"REFRESH MATERIALIZED VIEW v", true},
  };
  for (const Cas& c : tabCas) {
    CRequeteCreateView* pcl = Vue(c.pszTexte);
    ASSERT_NE(pcl, nullptr) << c.pszTexte << " " << m_clErreur.nGetEntree();
    EXPECT_EQ(pcl->eGetGenre(), CRequeteCreateView::kRAFRAICHISSEMENT);
    EXPECT_EQ(pcl->pclGetRequete(), nullptr);
    EXPECT_EQ(sTexte(pcl), c.pszEcrit);
    EXPECT_EQ(pcl->bAvecDonnees(), c.bDonnees);
    // Placed on a server, it is the table manager's.
    pcl->vSetTableManager(&m_clTM);
    EXPECT_EQ(nLance(pcl), 0u);
  }
  // One entry per case, in table order, the digit being the data option. Compared before the
  // refused refresh below, which would add a fourth.
  EXPECT_EQ(m_clTM.m_tabAppels,
            (std::vector<std::wstring>{L"refresh v 0", L"refresh v 1", L"refresh v 1"}));
  CRequeteCreateView* pcl = Vue(L"REFRESH MATERIALIZED VIEW refused");
  ASSERT_NE(pcl, nullptr);
  pcl->vSetTableManager(&m_clTM);
  EXPECT_EQ(nLance(pcl), 70777u);
}

// Locally a view is refused at its name, with the statement's name; the
// editor and an external database accept it.
TEST_F(VuesSQL, ALocalViewIsRefusedWith73AtItsName) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszNom;
    int nGauche;
  };
  // nGauche is the 0-based column of the view's name. ALTER VIEW is reported under the name CREATE
  // VIEW, yet its position follows its own text: 11, not 12.
  const Cas tabCas[] = {
      {L"CREATE VIEW v AS SELECT a FROM s", L"CREATE VIEW", 12},
      {L"ALTER VIEW v AS SELECT a FROM s", L"CREATE VIEW", 11},
      {L"CREATE MATERIALIZED VIEW m AS SELECT a FROM s", L"CREATE MATERIALIZED VIEW", 25},
      {L"REFRESH MATERIALIZED VIEW m", L"REFRESH MATERIALIZED VIEW", 26},
  };
  for (const Cas& c : tabCas) {
    CRequeteCreateView* pcl = Vue(c.pszTexte);
    ASSERT_NE(pcl, nullptr) << c.pszTexte;
    CSqlErreur clErreur;
    CCorrecteurSql clBinder(&clErreur);
    EXPECT_FALSE(pcl->bVerification(&clBinder)) << c.pszTexte;
    EXPECT_EQ(clErreur.nGetEntree(), 73) << c.pszTexte;
    EXPECT_EQ(clErreur.stGetPosition().left, c.nGauche) << c.pszTexte;
    EXPECT_NE(std::wstring(clErreur.pszGetMessage()).find(c.pszNom), std::wstring::npos) << clErreur.pszGetMessage();
    CSqlErreur clErreurEdition;
    CCorrecteurEdition clEdition(&clErreurEdition);
    // The same statement is checked again after its refusal: a failed check must leave nothing
    // behind that makes the next one fail.
    EXPECT_TRUE(pcl->bVerification(&clEdition)) << c.pszTexte;
    EXPECT_FALSE(clErreurEdition.bErreurLevee());
  }
}

// On an external database the check passes, but the run of a CREATE
// without the query bound to the table manager is refused, the table
// manager never asked.
TEST_F(VuesSQL, ACreateOnAnExternalDatabaseWithoutABoundCopyIsRefused) {
  CRequeteCreateView* pcl = Vue(L"CREATE VIEW v AS SELECT x FROM T");
  ASSERT_NE(pcl, nullptr);
  // This mark alone makes the ordinary binder accept the view that it refuses with 73 in the local
  // case.
  pcl->clGetQuiExecute().m_bTableExterne = 1;
  CSqlErreur clErreur;
  CCorrecteurSql clBinder(&clErreur);
  EXPECT_TRUE(pcl->bVerification(&clBinder));
  pcl->vSetTableManager(&m_clTM);
  EXPECT_EQ(nLance(pcl), 28000015u);
  EXPECT_TRUE(m_clTM.m_tabAppels.empty());
}

// With the bound copy: its text and the tables it depends on under their
// physical names, the statement's flags.
TEST_F(VuesSQL, ACreateRunsOnTheBoundCopy) {
  auto* pcl = Vue(L"CREATE MATERIALIZED VIEW m WITH UUID = '{G}' AS SELECT x FROM T WITH NO DATA");
  ASSERT_NE(pcl, nullptr);
  auto* pclCopie = dynamic_cast<CRequeteSelect*>(Parse(L"SELECT x FROM T"));
  ASSERT_NE(pclCopie, nullptr);
  // m_tab's reference is dropped by TearDown; this second one is for the view that receives the
  // copy.
  pclCopie->dwAddRef();
  pcl->SetCopieLiee(pclCopie);
  pcl->vSetTableManager(&m_clTM);
  EXPECT_EQ(pcl->vpiGetReqSource(), static_cast<ICommandeSql*>(pclCopie));
  EXPECT_EQ(nLance(pcl), 0u);
  // 0100: not an ALTER, materialized, WITH NO DATA, no check option. The table is listed as T_F
  // although the query says T.
  EXPECT_EQ(m_clTM.m_tabAppels, (std::vector<std::wstring>{L"create m [{G}] 0100 T_F"}));
  EXPECT_NE(m_clTM.m_sTexte.find(L"T_F"), std::wstring::npos) << m_clTM.m_sTexte;
}

}  // namespace
}  // namespace vj

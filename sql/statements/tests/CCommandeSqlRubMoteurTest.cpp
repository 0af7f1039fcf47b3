// A statement with column lists over real tables: built as the grammar's
// actions build it, checked by the run-time binder over the engine
// library's table manager on an analysis written in the test's folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "include/IDataAccess.h"
#include "include/IQBContextExtended.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/MoteurParShop.h"

namespace vj {
namespace {

// T1(a, b[3]) and T2(b, c).
const std::string kANALYSE_RUB =
    "analyse A generation=1\n"
    "table T1 id=1 guid=G1 abr=T1 physique=t1 typebase=100\n"
    "rubrique T1 a id=11 type=5 taille=4 cle=1\n"
    "rubrique T1 b id=12 type=2 taille=10 elements=3\n"
    "table T2 id=2 guid=G2 abr=T2 physique=t2 typebase=100\n"
    "rubrique T2 b id=21 type=2 taille=10\n"
    "rubrique T2 c id=22 type=24 taille=8 cle=1\n";

// The smallest concrete statement: its kind is set in the constructor and a request for a
// duplicate is answered with null, so these tests can cover building, checking and analysing but
// no path that works on a copy.
class CCommandeMoteur final : public CCommandeSqlRub {
 public:
  CCommandeMoteur() : CCommandeSqlRub(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1) {
    SetType(eRequeteSelect);
  }
  CCommandeSqlRub* xpclGetDuplicate(signed char) const override { return nullptr; }
};

class CCommandeSqlRubMoteurTest : public test::CTestArbresSQL {
 protected:
  // The fatal assertions leave before the statement is created when the engine or the analysis
  // cannot be opened. m_pclRequete is then still null, which is why TearDown tests it.
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    m_pclMoteur = std::make_unique<test::CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_RUB)) << m_pclMoteur->sRaison();
    m_pclRequete = new CCommandeMoteur();
    m_pclRequete->dwAddRef();
  }
  void TearDown() override {
    if (m_pclRequete != nullptr) {
      // Termination comes before the release, and both come before the engine is reset: the
      // checked statement was bound through the engine's table manager, so it goes while that
      // manager still exists.
      m_pclRequete->vTerm(1);
      m_pclRequete->dwRelease();
    }
    m_pclMoteur.reset();
    test::CTestArbresSQL::TearDown();
  }
  // A column as the grammar gives it, with its table part when written.
  static CColonne* Colonne(const wchar_t* pszTable, const wchar_t* pszNom) {
    // The spans are fixed, the table part at 1 and the name at 3 to 4, whatever the length of the
    // names. A column written without a table gets a null token rather than an empty one.
    const CInfoToken clTable(0, 1);
    const CInfoToken clNom(0, 3, 0, 4);
    auto* pcl = new CColonne(pszTable, pszNom, -1, pszTable != nullptr ? &clTable : nullptr, &clNom);
    // A star is an ordinary name with the kTOUTES flag added to the flags already present. Without
    // the flag, the x.* of the first test would be looked up as a column called "*".
    if (pszNom[0] == L'*') pcl->SetFlags(pcl->byGetFlags() | CColonne::kTOUTES);
    return pcl;
  }
  // Joining the names with a bar lets one comparison check their number, their order and their
  // spelling.
  std::wstring Noms() const {
    std::wstring s;
    for (int i = 0; i < m_pclRequete->vnGetNbColonneSELECT(); ++i)
      s += (i > 0 ? L"|" : L"") + std::wstring(m_pclRequete->pszGetNomSelect(i));
    return s;
  }

  std::unique_ptr<test::CMoteurParShop> m_pclMoteur;
  CCommandeMoteur* m_pclRequete = nullptr;
  CSqlErreur m_clErreur;
};

TEST_F(CCommandeSqlRubMoteurTest, TheRunTimeBinderChecksTheStatementOverRealTables) {
  CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_pclMoteur->piTableManager());
  m_pclRequete->nAjouteTable(L"T1", nullptr, nullptr, nullptr);
  m_pclRequete->nAjouteTable(L"T2", L"x", nullptr, nullptr);
  m_pclRequete->AjouteColonneSelect(Colonne(nullptr, L"a"), nullptr, nullptr, nullptr, 0);
  // The star stands between two other entries so that its expansion has to insert: T2's b and c
  // take places 1 and 2, and T1.b moves from 2 to 3.
  m_pclRequete->AjouteColonneSelect(Colonne(L"x", L"*"), nullptr, nullptr, nullptr, 0);
  m_pclRequete->AjouteColonneSelect(Colonne(L"T1", L"b"), nullptr, nullptr, nullptr, 0);
  ASSERT_TRUE(m_pclRequete->bVerification(&clCorrecteur)) << m_clErreur.nGetEntree() << " " << m_clErreur.pszGetMessage();
  // x.* is T2's columns in place, its b numbered beside T1's.
  EXPECT_EQ(Noms(), L"a|b1|c|b");
  // Entry 1 is the one named b1. The numbering touches the entry's name, while its column still
  // gives the real table T2 and the alias x separately.
  const CColonne* pclB = m_pclRequete->vpclGetInfoSelect(1)->pclGetColonne();
  EXPECT_STREQ(pclB->pszGetNomTable(), L"T2");
  EXPECT_STREQ(pclB->pszGetNomAliasTable(), L"x");
  EXPECT_EQ(m_pclRequete->vnGetNbColonneSELECT(), 4);
  // The engine's types of the items; the statement runs here.
  EXPECT_EQ(m_pclRequete->vpclGetInfoSelect(0)->eGetTypeQB(), 5);
  // The expected numbers are the type= values of the analysis: 5 for a, and 24 for c, which is
  // entry 2 once the star is expanded.
  EXPECT_EQ(m_pclRequete->vpclGetInfoSelect(2)->eGetTypeQB(), 24);
  EXPECT_TRUE(m_pclRequete->clGetQuiExecute().m_bDecide);
  EXPECT_FALSE(m_pclRequete->vbExecuteOnQuillbaseServer());
  // Each column read is one access of its table.
  EXPECT_GE(m_pclRequete->vnGetNbColonne(), 1);
  EXPECT_EQ(m_pclRequete->vnNumTableAccesQB(0), 0);
  // Analysed, the projection holds each column entry's access.
  m_pclRequete->Analyse(nullptr);
  EXPECT_EQ(m_pclRequete->clGetProjection().nGetSize(), static_cast<unsigned>(m_pclRequete->vnGetNbColonne()));
  for (int i = 0; i < m_pclRequete->vnGetNbColonneSELECT(); ++i) {
    const int n = m_pclRequete->vpclGetInfoSelect(i)->pclGetColonne()->nGetNumAcces();
    // The access number is used as a subscript of the projection just below, so a negative one has
    // to stop the test here.
    ASSERT_GE(n, 0) << i;
    EXPECT_EQ(m_pclRequete->clGetProjection()[n], 1) << i;
  }
}

// A column entry's name: its alias, else the column's name as it stands
// when valid, else that name with each character that makes it invalid
// replaced by an underscore.
TEST_F(CCommandeSqlRubMoteurTest, AColumnEntryIsNamedByItsAliasElseItsValidName) {
  struct Cas {
    const wchar_t* pszAlias;
    const wchar_t* pszColonne;
    const wchar_t* pszAttendu;
  };
  // An empty alias counts as none, so the second row gives solde. The rule on valid names applies
  // to column names and not to aliases: "x y" is kept with its space, while 1a, whose digit cannot
  // come first, becomes _a.
  const Cas tabCas[] = {
      {nullptr, L"a", L"a"},         {L"", L"solde", L"solde"},    {L"al", L"solde", L"al"},
      {nullptr, L"1a", L"_a"},       {nullptr, L"a b", L"a_b"},    {L"x y", L"1a", L"x y"},
      {nullptr, L"_a1\u00e7", L"_a1\u00e7"},
  };
  std::wstring sAttendu;
  // The entries pile up on one statement that is not checked by a binder, so the names compared
  // are those given when the entries are added.
  for (const Cas& c : tabCas) {
    m_pclRequete->AjouteColonneSelect(Colonne(nullptr, c.pszColonne), c.pszAlias, nullptr, nullptr, 0);
    sAttendu += (sAttendu.empty() ? L"" : L"|") + std::wstring(c.pszAttendu);
  }
  EXPECT_EQ(Noms(), sAttendu);
}

TEST_F(CCommandeSqlRubMoteurTest, TheEnginesGroupingViewReadsTheSelectList) {
  CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_pclMoteur->piTableManager());
  m_pclRequete->nAjouteTable(L"T1", nullptr, nullptr, nullptr);
  m_pclRequete->AjouteColonneSelect(Colonne(nullptr, L"a"), nullptr, nullptr, nullptr, 0);
  m_pclRequete->AjouteColonneSelect(Colonne(nullptr, L"b"), nullptr, nullptr, nullptr, 0);
  // Hiding b leaves it in the select list, where the binder still checks it. What changes is the
  // view built below, which must not offer it.
  m_pclRequete->vpclGetInfoSelect(1)->SetInvisible(true);
  ASSERT_TRUE(m_pclRequete->bVerification(&clCorrecteur)) << m_clErreur.pszGetMessage();
  // T1 is created if it does not exist before an access to it is asked for, since the view is
  // built over that access.
  ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"T1", nullptr));
  ITableManager* piTM = m_pclMoteur->piTableManager();
  _CXErrorModule28 clErreur;
  IDataAccess* piSource = piTM->vpiGetNewDataAccess(L"T1", &clErreur);
  ASSERT_NE(piSource, nullptr);
  // The statement itself is passed as the description of the view, so the engine reads the select
  // list from it directly.
  IDataAccess* piVue = piTM->xpiCreateSnapShotQuery(L"R", piSource, m_pclRequete, 1);
  ASSERT_NE(piVue, nullptr);
  // The visible entry, the invisible one left out.
  EXPECT_NE(piVue->piGetItemData(L"a"), nullptr);
  EXPECT_EQ(piVue->piGetItemData(L"b"), nullptr);
  // The view is closed before the source it was built on.
  piTM->CloseDataAccess(piVue);
  piTM->CloseDataAccess(piSource);
}

TEST_F(CCommandeSqlRubMoteurTest, AnUnknownTableIsReportedAtItsName) {
  CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_pclMoteur->piTableManager());
  // NONE is given the span 20 to 23, one position for each of its four letters. It is the one name
  // here with a position, so a left of 20 in the error can come from nowhere else.
  const CInfoToken clNom(0, 20, 0, 23);
  m_pclRequete->nAjouteTable(L"T1", nullptr, nullptr, nullptr);
  m_pclRequete->nAjouteTable(L"NONE", nullptr, &clNom, nullptr);
  // The column belongs to T1, which the analysis describes, so the refusal is due to the table
  // NONE and not to the select list.
  m_pclRequete->AjouteColonneSelect(Colonne(nullptr, L"a"), nullptr, nullptr, nullptr, 0);
  EXPECT_FALSE(m_pclRequete->bVerification(&clCorrecteur));
  EXPECT_EQ(m_clErreur.nGetEntree(), 9);
  EXPECT_EQ(m_clErreur.stGetPosition().left, 20);
}

}  // namespace
}  // namespace vj

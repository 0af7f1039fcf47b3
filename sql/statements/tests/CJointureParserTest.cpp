// Join trees: outer joins simplified by the tables the conditions above
// make non-nullable, ON conditions kept to their own tables, NATURAL and
// USING turned into ON conditions (COALESCE over a full join's merged
// column), the SQL text and what the engine reads of a node.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/functions/CFonctionMulti.h"
#include "sql/functions/CParameterList.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CJointureParser.h"
#include "sql/statements/CListeColonne.h"
#include "tests/support/ArbresSQL.h"

namespace vj {
namespace {

class CCommandeJointure final : public CCommandeSqlRub {
 public:
  CCommandeJointure() : CCommandeSqlRub(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1) {
    SetType(eRequeteSelect);
  }
  CCommandeSqlRub* xpclGetDuplicate(signed char) const override { return nullptr; }
};

// A binder over described tables whose items are 4-byte integers.
class CCorrecteurColonnes final : public CCorrecteurSql {
 public:
  using CCorrecteurSql::CCorrecteurSql;
  std::map<std::wstring, std::vector<std::wstring>> m_map;
  const std::vector<std::wstring>* m_ptab = nullptr;
  bool bGetDescriptionTable(const wchar_t* psz, ICommandeForOp*) override {
    auto it = m_map.find(psz);
    m_ptab = it != m_map.end() ? &it->second : nullptr;
    return m_ptab != nullptr;
  }
  int nGetNbColonne() const override { return m_ptab != nullptr ? static_cast<int>(m_ptab->size()) : 0; }
  void GetNomColonne(int n, wchar_t* psz) const override {
    wcsncpy(psz, (*m_ptab)[static_cast<std::size_t>(n)].c_str(), 256);
  }
  bool vbGetInfo(const wchar_t*, CTableauView*, const wchar_t*, ICommandeForOp*, u32& eType, unsigned& nTaille,
                 int* pnEntiere, int* pnDecimale, CXYString<wchar_t>&, CAny*, IEnumerationVM**, ICombinaisonVM**,
                 signed char, tagRECT) override {
    eType = 4;
    nTaille = 4;
    if (pnEntiere != nullptr) *pnEntiere = 0;
    if (pnDecimale != nullptr) *pnDecimale = 0;
    return true;
  }
};

class CJointureParserTest : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    m_pclRequete = new CCommandeJointure();
    m_pclRequete->dwAddRef();
    for (const wchar_t* psz : {L"a", L"b", L"c", L"d"}) m_pclRequete->nAjouteTable(psz, nullptr, nullptr, nullptr);
    m_clCorrecteur.m_map[L"a"] = {L"id", L"x", L"ya"};
    m_clCorrecteur.m_map[L"b"] = {L"id", L"x", L"yb"};
    m_clCorrecteur.m_map[L"c"] = {L"x", L"zc"};
    m_clCorrecteur.m_map[L"d"] = {L"p", L"q"};
  }
  void TearDown() override {
    for (CJointureParser* pcl : m_tabNoeuds) pcl->dwRelease();
    m_tabNoeuds.clear();
    m_pclRequete->vTerm(1);
    m_pclRequete->dwRelease();
    test::CTestArbresSQL::TearDown();
  }
  CJointureParser* Tenu(CJointureParser* pcl) {
    pcl->dwAddRef();
    m_tabNoeuds.push_back(pcl);
    return pcl;
  }
  // A column reference "table.name" bound to nothing yet, its name at the
  // given column of the text.
  COpColonne* Colonne(const wchar_t* pszTable, const wchar_t* pszNom, u16 nPosition = 0) {
    const CInfoToken clToken(0, nPosition, 0, static_cast<u16>(nPosition + 1));
    auto* pcl = new CColonne(pszTable, pszNom, -1, nullptr, &clToken);
    if (pszTable != nullptr) pcl->SetNomAliasTable(pszTable);
    return new COpColonne(pcl, m_pclRequete);
  }
  CListeOpColonne* Using(const wchar_t* pszNom, u16 nPosition = 0) {
    auto* pcl = new CListeOpColonne();
    pcl->AjouteColonne(Colonne(nullptr, pszNom, nPosition));
    return pcl;
  }
  std::wstring Texte(const CJointureParser* pcl) {
    CXYString<wchar_t> s(L"");
    EXPECT_TRUE(pcl->bGetSQL(m_pclRequete, &s));
    return s.pszGet();
  }
  static CFixedBitSet<64u> Tables(std::initializer_list<int> l) {
    CFixedBitSet<64u> st;
    for (int n : l) st.SetBit(n);
    return st;
  }

  CCommandeJointure* m_pclRequete = nullptr;
  CSqlErreur m_clErreur;
  CCorrecteurColonnes m_clCorrecteur{&m_clErreur};
  std::vector<CJointureParser*> m_tabNoeuds;
};

TEST_F(CJointureParserTest, OuterJoinsGiveWayToTheTablesMadeNonNullableAbove) {
  struct Cas {
    eOPTIONJOINTURE eAvant;
    CFixedBitSet<64u> stN;
    eOPTIONJOINTURE eApres;
    bool bEchange;
  };
  const Cas tabCas[] = {
      {eJointureDroite, Tables({}), eJointureGauche, true},
      {eJointureDroite, Tables({2}), eJointureGauche, true},  // a table outside the join
      {eJointureDroite, Tables({0}), eJointureInterne, false},
      {eJointureGauche, Tables({1}), eJointureInterne, false},
      {eJointureGauche, Tables({0}), eJointureGauche, false},
      {eJointureComplete, Tables({0}), eJointureGauche, false},
      {eJointureComplete, Tables({1}), eJointureGauche, true},
      {eJointureComplete, Tables({0, 1}), eJointureInterne, false},
      {eJointureComplete, Tables({}), eJointureComplete, false},
  };
  for (const Cas& c : tabCas) {
    CJointureParser* p = Tenu(new CJointureParser(0, 1, c.eAvant));
    p->SimplifyOuterJoin(c.stN);
    EXPECT_EQ(p->eGetType(), c.eApres) << c.eAvant;
    EXPECT_EQ(p->nGetTableGauche(), c.bEchange ? 1 : 0) << c.eAvant;
    EXPECT_EQ(p->nGetTableDroite(), c.bEchange ? 0 : 1) << c.eAvant;
  }
  // A right join that nothing makes non-nullable reads as a left join of
  // the other order.
  CJointureParser* p = Tenu(new CJointureParser(0, 1, eJointureDroite));
  p->SimplifyOuterJoin(Tables({}));
  EXPECT_EQ(Texte(p), L"b  LEFT OUTER JOIN a ");
}

TEST_F(CJointureParserTest, AnInnerJoinsConditionSimplifiesTheOuterJoinBelowIt) {
  // (a LEFT JOIN b) JOIN c ON b.x = c.x: b cannot be null, a left join
  // stays a left join under a full one.
  CJointureParser* pclGauche = new CJointureParser(0, 1, eJointureGauche);
  CJointureParser* p = Tenu(new CJointureParser(pclGauche, 2, eJointureInterne));
  p->AjouteCondition(m_pclRequete, Op(op::kEGAL, Col(L"x", 4, 1), Col(L"x", 4, 2)));
  EXPECT_TRUE(p->bJointureExterne());
  p->SimplifyOuterJoin(Tables({}));
  EXPECT_EQ(pclGauche->eGetType(), eJointureInterne);
  CJointureParser* pclSous = new CJointureParser(0, 1, eJointureGauche);
  CJointureParser* pclComplete = Tenu(new CJointureParser(pclSous, 2, eJointureComplete));
  pclComplete->AjouteCondition(m_pclRequete, Op(op::kEGAL, Col(L"x", 4, 1), Col(L"x", 4, 2)));
  pclComplete->SimplifyOuterJoin(Tables({}));
  EXPECT_EQ(pclSous->eGetType(), eJointureGauche);
}

TEST_F(CJointureParserTest, AnInnerJoinReadingANullExtendedTableLeavesTheRules) {
  // (a <outer> b ON a.x = b.x) <upper> c ON <table>.x = c.x, or with the
  // node on the right: c <upper> (a <outer> b ON a.x = b.x) ON ...
  struct Cas {
    eOPTIONJOINTURE eBas;
    eOPTIONJOINTURE eHaut;
    int nTableLue;  // a (0) or b (1)
    bool bNoeudADroite;
    bool bHorsRegles;
  };
  const Cas tabCas[] = {
      {eJointureGauche, eJointureInterne, 1, false, true},
      {eJointureGauche, eJointureInterne, 0, false, false},
      {eJointureDroite, eJointureInterne, 0, false, true},
      {eJointureDroite, eJointureInterne, 1, false, false},
      {eJointureComplete, eJointureInterne, 0, false, true},
      {eJointureInterne, eJointureInterne, 1, false, false},
      {eJointureGauche, eJointureInterne, 1, true, true},
      {eJointureGauche, eJointureInterne, 0, true, false},
      // An outer join above whose ON reads the extended table: the rules
      // browse the join beneath anew for each row, which they cannot
      // keep right at every read.
      {eJointureGauche, eJointureGauche, 1, false, true},
      // Reading the table that join keeps whole is theirs.
      {eJointureGauche, eJointureGauche, 0, false, false},
      {eJointureDroite, eJointureGauche, 1, false, false},
  };
  for (const Cas& c : tabCas) {
    CJointureParser* pclBas = new CJointureParser(0, 1, c.eBas);
    pclBas->AjouteCondition(m_pclRequete, Op(op::kEGAL, Colonne(L"a", L"x"), Colonne(L"b", L"x")));
    CJointureParser* p = Tenu(c.bNoeudADroite ? new CJointureParser(2, pclBas, c.eHaut)
                                              : new CJointureParser(pclBas, 2, c.eHaut));
    p->AjouteCondition(m_pclRequete,
                       Op(op::kEGAL, Colonne(c.nTableLue == 0 ? L"a" : L"b", L"x"), Colonne(L"c", L"x")));
    EXPECT_EQ(p->bConditionHorsRegles(), c.bHorsRegles)
        << c.eBas << " " << c.eHaut << " " << c.nTableLue << " " << c.bNoeudADroite;
  }
}

TEST_F(CJointureParserTest, AnOnConditionNamingATableOutsideItsJoinIs84) {
  CJointureParser* p = Tenu(new CJointureParser(0, 1, eJointureInterne));
  p->AjouteCondition(m_pclRequete, Op(op::kEGAL, Colonne(L"a", L"x", 30), Colonne(L"c", L"x", 36)));
  EXPECT_FALSE(p->bVerifieTableCondition(m_pclRequete, &m_clCorrecteur));
  EXPECT_EQ(m_clErreur.nGetEntree(), 84);
  EXPECT_EQ(m_clErreur.stGetPosition().left, 36);
  EXPECT_STREQ(m_clErreur.pszGetTable(), L"c");
  EXPECT_STREQ(m_clErreur.pszGetColonne(), L"x");
  // Within its tables the condition is accepted.
  CSqlErreur clErreur;
  CCorrecteurColonnes clCorrecteur(&clErreur);
  CJointureParser* pclBon = Tenu(new CJointureParser(0, 2, eJointureInterne));
  pclBon->AjouteCondition(m_pclRequete, Op(op::kEGAL, Colonne(L"a", L"x"), Colonne(L"c", L"x")));
  EXPECT_TRUE(pclBon->bVerifieTableCondition(m_pclRequete, &clCorrecteur));
}

TEST_F(CJointureParserTest, NaturalJoinsCompareTheCommonNamesOrNothing) {
  CJointureParser* pclSans = Tenu(new CJointureParser(0, 3, eJointureInterne));
  pclSans->SetNatural(true);
  EXPECT_TRUE(pclSans->bVerifieNaturalUsing(m_pclRequete, &m_clCorrecteur));
  EXPECT_EQ(pclSans->pclGetCondition(), nullptr);
  CJointureParser* p = Tenu(new CJointureParser(0, 1, eJointureInterne));
  p->SetNatural(true);
  ASSERT_TRUE(p->bVerifieNaturalUsing(m_pclRequete, &m_clCorrecteur)) << m_clErreur.nGetEntree();
  ASSERT_NE(p->pclGetCondition(), nullptr);
  EXPECT_EQ(p->pclGetCondition()->eGetOperateur(), op::kET);
  ASSERT_EQ(p->clGetNatural().size(), 2u);
  EXPECT_STREQ(p->clGetNatural()[0].szNom, L"id");
  EXPECT_STREQ(p->clGetNatural()[1].szNom, L"x");
  // The text has neither ON nor USING.
  EXPECT_EQ(Texte(p), L"a  NATURAL INNER JOIN b ");
  signed char bExterne = 9;
  EXPECT_TRUE(p->bIsColonneUtiliseParUsingouNatural(m_pclRequete, &m_clCorrecteur, L"b", L"x", &bExterne));
  EXPECT_EQ(bExterne, 0);
  EXPECT_FALSE(p->bIsColonneUtiliseParUsingouNatural(m_pclRequete, &m_clCorrecteur, L"b", L"yb", nullptr));
  EXPECT_FALSE(p->bIsColonneUtiliseParUsingouNatural(m_pclRequete, &m_clCorrecteur, L"c", L"x", nullptr));
}

TEST_F(CJointureParserTest, AUsingColumnMissingOnOneSideIs46AtIt) {
  CJointureParser* p = Tenu(new CJointureParser(0, 3, eJointureInterne));
  p->AjouteUsing(Using(L"x", 40));
  EXPECT_FALSE(p->bVerifieNaturalUsing(m_pclRequete, &m_clCorrecteur));
  EXPECT_EQ(m_clErreur.nGetEntree(), 46);
  EXPECT_EQ(m_clErreur.stGetPosition().left, 40);
  EXPECT_NE(std::wstring(m_clErreur.pszGetMessage()).find(L"column x of the USING"), std::wstring::npos)
      << m_clErreur.pszGetMessage();
}

TEST_F(CJointureParserTest, AUsingJoinOverAnOuterJoinComparesItsVisibleColumn) {
  // Over a full join the merged column is the COALESCE of both sides';
  // over a right join b's; over a left or inner join a's.
  struct Cas {
    eOPTIONJOINTURE eDessous;
    const wchar_t* pszTable;  // null: a COALESCE
  };
  const Cas tabCas[] = {{eJointureComplete, nullptr},
                        {eJointureDroite, L"b"},
                        {eJointureGauche, L"a"},
                        {eJointureInterne, L"a"}};
  for (const Cas& c : tabCas) {
    CJointureParser* pclDessous = new CJointureParser(0, 1, c.eDessous);
    pclDessous->AjouteUsing(Using(L"x"));
    CJointureParser* p = Tenu(new CJointureParser(pclDessous, 2, eJointureInterne));
    p->AjouteUsing(Using(L"x"));
    ASSERT_TRUE(p->bVerifieNaturalUsing(m_pclRequete, &m_clCorrecteur)) << m_clErreur.nGetEntree();
    COpExpression* pclEgal = p->pclGetCondition();
    ASSERT_NE(pclEgal, nullptr);
    ASSERT_EQ(pclEgal->eGetOperateur(), op::kEGAL);
    unsigned n = 0;
    COpExpression* pclGauche = *pclEgal->vppclGetOperande(n);
    if (c.pszTable == nullptr) {
      auto* pclCoalesce = dynamic_cast<CFonctionMulti*>(pclGauche);
      ASSERT_NE(pclCoalesce, nullptr);
      EXPECT_EQ(pclCoalesce->eGetOperateur(), static_cast<eOPEXPRESSION>(103));
      ASSERT_EQ(pclCoalesce->pclGetListe()->nGetNbParameter(), 2);
    } else {
      auto* pclColonne = dynamic_cast<COpColonne*>(pclGauche);
      ASSERT_NE(pclColonne, nullptr) << c.eDessous;
      EXPECT_STREQ(pclColonne->pclGetColonne()->pszGetNomAliasTable(), c.pszTable) << c.eDessous;
    }
    // The text shows the USING lists, not the conditions built of them.
    if (c.eDessous == eJointureInterne)
      EXPECT_EQ(Texte(p), L"(a  INNER JOIN b USING (x)) INNER JOIN c USING (x)");
  }
}

TEST_F(CJointureParserTest, TheEngineReadsOperandsWithAReferenceAndTheFromEntries) {
  CJointureParser* pclGauche = new CJointureParser(0, 1, eJointureGauche);
  CJointureParser* p = Tenu(new CJointureParser(pclGauche, 2, eJointureInterne));
  IInfoJointure* pi = p;
  EXPECT_FALSE(pi->vbFilsGaucheEstTable());
  EXPECT_TRUE(pi->vbFilsDroiteEstTable());
  EXPECT_EQ(pi->vpiGetFilsGaucheTable(m_pclRequete), nullptr);
  EXPECT_STREQ(pi->vpiGetFilsDroiteTable(m_pclRequete)->pszGetNom(), L"c");
  IInfoJointure* piFils = pi->vpiGetFilsGauche();
  ASSERT_EQ(piFils, static_cast<IInfoJointure*>(pclGauche));
  EXPECT_EQ(pclGauche->dwGetRefCount(), 2u);
  piFils->vRelease();
  EXPECT_EQ(pi->veGetTypeJointure(), 0);
  EXPECT_EQ(pi->vpiGetConditionOn(), nullptr);
  EXPECT_EQ(p->stGetTables(), Tables({0, 1, 2}));
  // A duplicate is a tree of its own.
  CJointureParser* pclCopie = Tenu(p->pclDuplicate());
  EXPECT_NE(pclCopie->pclGetGauche(), pclGauche);
  EXPECT_EQ(pclCopie->pclGetGauche()->eGetType(), eJointureGauche);
  EXPECT_EQ(pclCopie->stGetTables(), Tables({0, 1, 2}));
}

TEST_F(CJointureParserTest, TheWhereGetsInnerConditionsAsTheyAreAndOuterOnesAsCopies) {
  // (a LEFT JOIN b ON a.x = b.x) JOIN c ON b.x = c.x
  CJointureParser* pclBas = new CJointureParser(0, 1, eJointureGauche);
  COpExpression* pclOnBas = Op(op::kEGAL, Colonne(L"a", L"x"), Colonne(L"b", L"x"));
  pclBas->AjouteCondition(m_pclRequete, pclOnBas);
  CJointureParser* p = Tenu(new CJointureParser(pclBas, 2, eJointureInterne));
  COpExpression* pclOn = Op(op::kEGAL, Colonne(L"b", L"x"), Colonne(L"c", L"x"));
  p->AjouteCondition(m_pclRequete, pclOn);
  COpExpression* pclWhere = Tient(p->pclGetConditionWhere(m_pclRequete));
  ASSERT_NE(pclWhere, nullptr);
  ASSERT_EQ(pclWhere->eGetOperateur(), op::kET);
  unsigned n = 0;
  COpExpression* pclPremier = *pclWhere->vppclGetOperande(n);
  COpExpression* pclSecond = *pclWhere->vppclGetOperande(n);
  EXPECT_EQ(pclPremier, pclOn);
  EXPECT_NE(pclSecond, pclOnBas);
  EXPECT_TRUE(*pclSecond == *pclOnBas);
  // An inner join alone hands over its own condition; none, nothing.
  CJointureParser* pclSans = Tenu(new CJointureParser(0, 1, eJointureInterne));
  EXPECT_EQ(pclSans->pclGetConditionWhere(m_pclRequete), nullptr);
}

TEST_F(CJointureParserTest, AViewReplacedBySubQueryIsFoundAgainByItsNewEntry) {
  CJointureParser* p = Tenu(new CJointureParser(0, 2, eJointureGauche));
  // Entry 0 (a view) became FROM sub-query 0; entry 2 moves to 1.
  p->RemplaceTableByQuery(0, 0);
  EXPECT_EQ(p->nGetTableGauche(), CJointureParser::kSOUS_REQUETE);
  EXPECT_EQ(p->nGetTableDroite(), 1);
  auto* pclSous = new CRequeteSelect(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1);
  m_pclRequete->SousRequeteFrom(pclSous, L"v");
  const int n = m_pclRequete->clGetFrom().AjouteTable(pclSous, L"v");
  p->TraitementSousRequete(m_pclRequete);
  EXPECT_EQ(p->nGetTableGauche(), n);
  EXPECT_EQ(p->stGetTables(), Tables({1, n}));
}

TEST_F(CJointureParserTest, AMergedSubQuerysConditionJoinsTheOnConditionUnlessItsSideIsKept) {
  // Entry 1 is the sub-query merged; its table becomes entry 3 and its
  // WHERE condition W goes into the ON condition of its join, unless the
  // join keeps that side whole (W then stays for the WHERE).
  struct Cas {
    eOPTIONJOINTURE e;
    bool bADroite;  // the sub-query is the right operand
    bool bEnAttente;
  };
  const Cas tabCas[] = {{eJointureInterne, true, false},   {eJointureGauche, true, false},
                        {eJointureGauche, false, true},    {eJointureDroite, true, true},
                        {eJointureDroite, false, false},   {eJointureComplete, true, true}};
  for (const Cas& c : tabCas) {
    CJointureParser* p = Tenu(c.bADroite ? new CJointureParser(0, 1, c.e) : new CJointureParser(1, 2, c.e));
    COpExpression* pclW = Tient(Op(op::kEGAL, Col(L"yb", 4, 1), Lit(5)));
    EXPECT_EQ(p->bPatchOnAndMergeWhereAferMergeSubQuery(1, 3, pclW, m_pclRequete, nullptr), c.bEnAttente) << c.e;
    EXPECT_EQ(p->pclGetCondition() == pclW, !c.bEnAttente) << c.e;
    // The operand is the new table; the entries after 1 moved down.
    EXPECT_EQ(c.bADroite ? p->nGetTableDroite() : p->nGetTableGauche(), 3) << c.e;
    if (!c.bADroite) EXPECT_EQ(p->nGetTableDroite(), 1) << c.e;
    EXPECT_EQ(p->stGetTables(), c.bADroite ? Tables({0, 3}) : Tables({1, 3})) << c.e;
  }
  // Under an inner join above, a condition kept by the left join below is
  // merged there.
  CJointureParser* pclBas = new CJointureParser(1, 0, eJointureGauche);
  CJointureParser* pclHaut = Tenu(new CJointureParser(pclBas, 2, eJointureInterne));
  COpExpression* pclW = Tient(Op(op::kEGAL, Col(L"yb", 4, 1), Lit(5)));
  EXPECT_FALSE(pclHaut->bPatchOnAndMergeWhereAferMergeSubQuery(1, 3, pclW, m_pclRequete, nullptr));
  EXPECT_EQ(pclBas->pclGetCondition(), nullptr);
  EXPECT_EQ(pclHaut->pclGetCondition(), pclW);
}

}  // namespace
}  // namespace vj

// Expression trees written back as SQL and as normalised text, their
// parameters replaced by their values, their columns listed.
#include <gtest/gtest.h>

#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpParametre.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CParameterValueSet.h"
#include "tests/support/ArbresSQL.h"
#include "util/any/CTabValParser.h"

namespace vj::test {
namespace {

class CTexteTest : public CTestArbresSQL {
 protected:
  // The column is left unbound: the texts tested here need only its names. An empty table name
  // leaves out the prefix, giving a instead of T.a.
  COpColonne* Colonne(const wchar_t* pszTable, const wchar_t* pszColonne) {
    return new COpColonne(new CColonne(pszTable, pszColonne, -1, nullptr, nullptr), &m_clCommande);
  }
  COpExpression* Param(const wchar_t* pszNom) { return new COpParametre(pszNom, 0, &m_clCommande); }
  static std::wstring SQL(COpExpression* pcl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    return s.pszGet();
  }
};

TEST_F(CTexteTest, SqlTextFollowsTheOperatorsForm) {
  // The kind decides the form: a function call for NVL, an infix in parentheses for +, a prefix
  // for the unary minus. These end with a space, while a function without operands is its bare
  // name.
  EXPECT_EQ(SQL(Tient(Op(op::kNVL, Colonne(L"", L"a"), Colonne(L"", L"b")))), L"NVL( a , b ) ");
  EXPECT_EQ(SQL(Tient(Op(op::kPLUS, Colonne(L"T", L"a"), Lit(2)))), L"( T.a + 2 ) ");
  EXPECT_EQ(SQL(Tient(Op(op::kMOINS_UNAIRE, Colonne(L"", L"a")))), L"-( a ) ");
  EXPECT_EQ(SQL(Tient(Op(op::kUSER_NAME, nullptr))), std::wstring(COpExpression::s_pszTexte(op::kUSER_NAME)));
  // A column named like a reserved word is put in double quotes, and a quote inside a text literal
  // is doubled.
  EXPECT_EQ(SQL(Tient(Op(op::kEGAL, Colonne(L"", L"select"), LitTexte(L"l'an")))), L"( \"select\" = 'l''an' ) ");
}

TEST_F(CTexteTest, NormalisedTextRecordsEachColumnWithItsAbsolutePlace) {
  COpColonne* a = Colonne(L"T", L"a");
  // The alias takes the place of the table name T, both in the text and in the recorded table.
  a->pclGetColonne()->SetNomAliasTable(L"X");
  COpExpression* pcl = Tient(Op(op::kPLUS, a, Colonne(L"", L"b")));
  // The text already holds six characters, so places counted from the start of the expression
  // would be wrong. In "SELECT ( X.a + b )" X.a starts at 9 and b at 15.
  CXYString<wchar_t> s(L"SELECT");
  CTabValParser clValeurs;
  pcl->vxNormalize(&s, &clValeurs);
  EXPECT_STREQ(s.pszGet(), L"SELECT ( X.a + b )");
  ASSERT_EQ(clValeurs.nGetNombre(), 2);
  const struct {
    const wchar_t* pszNom;
    int nDebut;
    const wchar_t* pszColonne;
    const wchar_t* pszTable;
  } tab[] = {{L"X.a", 9, L"a", L"X"}, {L"b", 15, L"b", L""}};
  for (int i = 0; i < 2; ++i) {
    const CValParser* pclV = clValeurs[i];
    const wchar_t* psz = nullptr;
    CAny clTexte(pclV->clValeur);
    EXPECT_EQ(clTexte.nGetTypeCode(), 110);
    clTexte.__nCastToString(&psz, nullptr);
    EXPECT_STREQ(psz, tab[i].pszNom);
    EXPECT_EQ(pclV->nDebut, tab[i].nDebut);
    EXPECT_EQ(pclV->nLongueur, static_cast<int>(std::wcslen(tab[i].pszNom)));
    EXPECT_EQ(std::wstring(s.pszGet()).substr(pclV->nDebut, pclV->nLongueur), tab[i].pszNom);
    EXPECT_EQ(pclV->nMot, 0);
    EXPECT_STREQ(pclV->sColonne.pszGet(), tab[i].pszColonne);
    EXPECT_STREQ(pclV->sTable.pszGet(), tab[i].pszTable);
  }
  CXYString<wchar_t> s2;
  // The list of values is optional. The text still starts with a space when the string was empty.
  Tient(Op(op::kNVL, Colonne(L"", L"a"), Colonne(L"", L"b")))->vxNormalize(&s2, nullptr);
  EXPECT_STREQ(s2.pszGet(), L" NVL( a, b )");
}

TEST_F(CTexteTest, MissingParametersDropTheirConditionsAndEachDropIsReported) {
  struct stCas {
    bool bP1, bP2;
    const wchar_t* pszAttendu;  // null: the whole condition dropped
    int nAbandons;
  };
  const stCas tab[] = {
      {true, true, L"( ( a = 1 ) AND ( b = 2 ) ) ", 0},
      {true, false, L"( a = 1 ) ", 1},
      {false, true, L"( b = 2 ) ", 1},
      {false, false, nullptr, 2},
  };
  for (const stCas& c : tab) {
    // The names differ in case from those in the value set (p1 against P1, P2 against p2), so the
    // lookup must ignore case. The tree is built anew for each row because the replacement changes
    // it.
    COpExpression* pcl = Op(op::kET, Op(op::kEGAL, Colonne(L"", L"a"), Param(L"p1")),
                            Op(op::kEGAL, Colonne(L"", L"b"), Param(L"P2")));
    // The test counts its own reference instead of using Tient, since the call may put another
    // node in pcl or set it to null. When only P1 is known, the AND goes and pcl becomes a = 1,
    // with exactly one reference left to release.
    pcl->dwAddRef();
    CParameterValueSet clParametres;
    if (c.bP1) clParametres.Fixe(L"P1", AnyEntier32(1));
    if (c.bP2) clParametres.Fixe(L"p2", AnyEntier32(2));
    CSqlErreur clErreur;
    ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pcl, clParametres, &clErreur, 0));
    if (c.pszAttendu == nullptr) {
      EXPECT_EQ(pcl, nullptr);
    } else {
      ASSERT_NE(pcl, nullptr);
      EXPECT_EQ(SQL(pcl), c.pszAttendu);
      EXPECT_EQ(pcl->dwGetRefCount(), 1u);
      pcl->dwRelease();
    }
    EXPECT_EQ(static_cast<int>(clParametres.tabAbandons().size()), c.nAbandons);
  }
  // An operation over a missing parameter goes, and NOT over it too.
  CParameterValueSet clVide;
  COpExpression* pclPlus = Op(op::kPLUS, Colonne(L"", L"a"), Param(L"p"));
  pclPlus->dwAddRef();
  ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pclPlus, clVide, nullptr, 0));
  EXPECT_EQ(pclPlus, nullptr);
  COpExpression* pclNon = Op(op::kNON, Op(op::kEGAL, Colonne(L"", L"a"), Param(L"p")));
  pclNon->dwAddRef();
  ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pclNon, clVide, nullptr, 0));
  EXPECT_EQ(pclNon, nullptr);
  // The set gathers the drops of both calls, so the second entry comes from the NOT.
  ASSERT_EQ(clVide.tabAbandons().size(), 2u);
  EXPECT_EQ(clVide.tabAbandons()[1], L"p");
}

TEST_F(CTexteTest, RenamingReachesEveryColumnOfTheTree) {
  CRenommagesTables clRenommages(7);
  // The key is in lower case while the tree has CLIENT and Client: both must be renamed, and T
  // must stay.
  clRenommages[CXYString<wchar_t>(L"client")] = CXYString<wchar_t>(L"CLIENT_ARCHIVE");
  COpExpression* pcl = Tient(Op(op::kEGAL, Colonne(L"CLIENT", L"a"), Op(op::kPLUS, Colonne(L"T", L"b"), Colonne(L"Client", L"c"))));
  pcl->PatchTableName(clRenommages);
  EXPECT_EQ(SQL(pcl), L"( CLIENT_ARCHIVE.a = ( T.b + CLIENT_ARCHIVE.c ) ) ");
}

TEST_F(CTexteTest, ColumnListsHoldEachNodeOnce) {
  COpColonne* a = Colonne(L"", L"a");
  std::vector<const COpColonne*> tab;
  // Nodes are told apart by identity, not by name: one node in both operands is listed once,
  // whereas two nodes that are both called a are listed twice.
  Tient(Op(op::kEGAL, a, a))->GetColonneList(&tab);
  EXPECT_EQ(tab.size(), 1u);
  tab.clear();
  Tient(Op(op::kEGAL, Colonne(L"", L"a"), Colonne(L"", L"a")))->GetColonneList(&tab);
  EXPECT_EQ(tab.size(), 2u);
  // The columns of other aliases count as parameters.
  COpColonne* x = Colonne(L"X", L"c");
  COpColonne* y = Colonne(L"Y", L"c");
  // The alias x matches the table X whatever the case, so that column stays an ordinary one and
  // only Y.c is marked.
  Tient(Op(op::kEGAL, x, y))->FixeParamInterne(L"x");
  EXPECT_FALSE(x->bIsParamInterne());
  EXPECT_TRUE(y->bIsParamInterne());
}

}  // namespace
}  // namespace vj::test

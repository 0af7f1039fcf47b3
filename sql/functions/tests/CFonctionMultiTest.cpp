// CASE and its kin: matching, stopping at the first match, typing, digits,
// folding and the text of folded values.
#include "sql/functions/CFonctionMulti.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "sql/functions/CParameterList.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/TypeAgrege.h"
#include "tests/support/ArbresSQL.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

// kCASE compares a first operand with each WHEN value, while kCASE_RECHERCHE has no such operand
// and tests conditions.
constexpr eOPEXPRESSION kDECODE = 94, kCOALESCE = 103, kCASE = 106, kCASE_RECHERCHE = 107, kFIELD = 124, kELT = 125,
                        kLEAST = 131, kGREATEST = 132;

// The arguments of every function, CASE included, form one flat list. After the optional operand
// come pairs of test and result, and a value left over at the end is the ELSE or the default.
class FonctionMulti : public CTestArbresSQL {
 protected:
  CGestionErreur m_clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  // Declared after m_clErreur because it is built with its address: members are constructed in
  // this order and destroyed in the reverse one.
  CCorrecteurScripte m_clCorrecteur{&m_clErreur};

  CFonctionMulti* F(eOPEXPRESSION e, std::initializer_list<COpExpression*> tab) {
    auto* pclListe = new CParameterList();
    for (COpExpression* pcl : tab) pclListe->AddParameter(pcl);
    return Tient(new CFonctionMulti(e, pclListe, &m_clCommande));
  }
  // Checked for execution, then evaluated.
  CAny Resultat(CFonctionMulti* pcl) {
    // The check comes first because it types the node and folds its constants; evaluation then
    // works on the folded values.
    EXPECT_TRUE(pcl->bVerifie(&m_clCorrecteur, 0));
    return Evalue(pcl);
  }
  static std::wstring Texte(const CAny& cl) {
    // The cast needs a modifiable value, so it runs on a copy. The returned string is built before
    // that copy goes away, and a cast that yields no text gives an empty string.
    CAny c(cl);
    const wchar_t* psz = nullptr;
    c.__nCastToString(&psz, nullptr);
    return psz != nullptr ? psz : L"";
  }
  static long long nEntier(const CAny& cl) {
    long long n = -1;
    EXPECT_EQ(cl.nGetINT_64(&n), 0);
    return n;
  }
  COpExpression* LitW(const wchar_t* psz) { return Lit(AnyTexte(psz)); }
};

// Two nulls count as equal here, unlike with the = operator. When nothing matches, the default is
// returned, or null if the list has none.
TEST_F(FonctionMulti, DecodeAndCaseMatchNullsAndStopAtTheFirstMatch) {
  EXPECT_EQ(Texte(Resultat(F(kDECODE, {LitNull(), LitNull(), LitTexte(L"a"), LitTexte(L"b")}))), L"a");
  EXPECT_EQ(Texte(Resultat(F(kCASE, {LitNull(), LitNull(), LitTexte(L"a"), LitTexte(L"b")}))), L"a");
  COpColonneTest* x = Col(L"x", 5);
  x->m_clValeur = AnyEntier32(2);
  EXPECT_TRUE(Resultat(F(kDECODE, {x, Lit(1), LitTexte(L"a")})).bEstNull());
  COpColonneTest* y = Col(L"y", 5);
  y->m_clValeur = AnyEntier32(2);
  EXPECT_EQ(Texte(Resultat(F(kDECODE, {y, Lit(1), LitTexte(L"a"), LitTexte(L"z")}))), L"z");
  COpColonneTest* z = Col(L"z", 5);
  z->m_clValeur = AnyEntier32(1);
  EXPECT_EQ(Texte(Resultat(F(kCASE, {z, Lit(2), LitTexte(L"deux"), Lit(1), LitTexte(L"un")}))), L"un");
}

TEST_F(FonctionMulti, SearchedCaseEvaluatesOnlyUpToItsFirstTrueCondition) {
  COpColonneTest* c1 = Col(L"c1", 37);
  COpColonneTest* r1 = Col(L"r1", 5);
  COpColonneTest* c2 = Col(L"c2", 37);
  COpColonneTest* r2 = Col(L"r2", 5);
  COpColonneTest* c3 = Col(L"c3", 37);
  COpColonneTest* r3 = Col(L"r3", 5);
  c1->m_clValeur = AnyEntier(1, 0);
  r1->m_clValeur = AnyEntier32(1);
  c2->m_clValeur = AnyEntier(1, 1);
  r2->m_clValeur = AnyEntier32(2);
  c3->m_clValeur = AnyEntier(1, 1);
  r3->m_clValeur = AnyEntier32(3);
  // The columns count their evaluations, which shows that neither the results of failed conditions
  // nor anything after the match is computed. An expression that would fail in a later branch is
  // therefore not reached.
  CFonctionMulti* pcl = F(kCASE_RECHERCHE, {c1, r1, c2, r2, c3, r3, Lit(9)});
  EXPECT_EQ(nEntier(Resultat(pcl)), 2);
  EXPECT_EQ(c1->m_nEvaluations, 1);
  EXPECT_EQ(r1->m_nEvaluations, 0);
  EXPECT_EQ(r2->m_nEvaluations, 1);
  EXPECT_EQ(c3->m_nEvaluations, 0);
  EXPECT_EQ(r3->m_nEvaluations, 0);
  // With c2 false and c3 null no condition is true, since null does not count as true, so the ELSE
  // value 9 comes out. The counters are cumulative, which is why they were checked before this
  // second evaluation.
  c2->m_clValeur = AnyEntier(1, 0);
  c3->m_clValeur.SetNull(true);
  EXPECT_EQ(nEntier(Evalue(pcl)), 9);
  // Without ELSE and without a true condition: NULL.
  COpColonneTest* c4 = Col(L"c4", 37);
  c4->m_clValeur = AnyEntier(1, 0);
  EXPECT_TRUE(Resultat(F(kCASE_RECHERCHE, {c4, Lit(1)})).bEstNull());
}

TEST_F(FonctionMulti, TableOfFieldEltLeastGreatestCoalesce) {
  EXPECT_EQ(nEntier(Resultat(F(kFIELD, {LitTexte(L"b"), LitTexte(L"a"), LitTexte(L"b"), LitTexte(L"c")}))), 2);
  EXPECT_EQ(nEntier(Resultat(F(kFIELD, {LitNull(), LitTexte(L"a")}))), 0);
  // Positions start at 1 and 0 means not found. A null in the list matches nothing but still takes
  // up a place, so 'x' is found at 2.
  EXPECT_EQ(nEntier(Resultat(F(kFIELD, {LitTexte(L"x"), LitNull(), LitTexte(L"x")}))), 2);
  EXPECT_EQ(nEntier(Resultat(F(kFIELD, {LitTexte(L"y"), LitTexte(L"x")}))), 0);
  EXPECT_TRUE(Resultat(F(kELT, {Lit(0), LitTexte(L"a")})).bEstNull());
  EXPECT_TRUE(Resultat(F(kELT, {Lit(2), LitTexte(L"a")})).bEstNull());
  EXPECT_EQ(Texte(Resultat(F(kELT, {Lit(1), LitTexte(L"a"), LitTexte(L"b")}))), L"a");
  // A position past 32 bits is out of range, not its low 32 bits (1).
  EXPECT_TRUE(Resultat(F(kELT, {Lit(AnyEntier(9, 4294967297ULL)), LitTexte(L"a")})).bEstNull());
  EXPECT_TRUE(Resultat(F(kELT, {Lit(-1), LitTexte(L"a")})).bEstNull());
  EXPECT_EQ(nEntier(Resultat(F(kLEAST, {Lit(3), Lit(1), Lit(2)}))), 1);
  EXPECT_EQ(nEntier(Resultat(F(kGREATEST, {Lit(3), Lit(7), Lit(2)}))), 7);
  // A single null argument makes the whole result null, whereas COALESCE skips nulls.
  EXPECT_TRUE(Resultat(F(kGREATEST, {Lit(3), LitNull()})).bEstNull());
  EXPECT_EQ(nEntier(Resultat(F(kCOALESCE, {LitNull(), Lit(5), Lit(6)}))), 5);
  const CAny cl = Resultat(F(kCOALESCE, {LitNull(), LitNull()}));
  EXPECT_TRUE(cl.bEstNull());
  EXPECT_NE(cl.nGetFlags() & CAny::kFLAG_FORME_SIMPLE, 0);
}

TEST_F(FonctionMulti, CoalesceStopsAtTheFirstValue) {
  // Column a is given no value and so evaluates to null; b supplies the result and c must not be
  // read.
  COpColonneTest* a = Col(L"a", 5);
  COpColonneTest* b = Col(L"b", 5);
  COpColonneTest* c = Col(L"c", 5);
  b->m_clValeur = AnyEntier32(4);
  c->m_clValeur = AnyEntier32(8);
  EXPECT_EQ(nEntier(Resultat(F(kCOALESCE, {a, b, c}))), 4);
  EXPECT_EQ(a->m_nEvaluations, 1);
  EXPECT_EQ(c->m_nEvaluations, 0);
}

TEST_F(FonctionMulti, FieldOverFoldedUnicodeConstantsComparesInUnicode) {
  m_clCommande.m_piCollateur = m_piCollateur;
  // One wide constant is enough to make the whole comparison Unicode, including its narrow texts.
  CFonctionMulti* pcl = F(kFIELD, {LitW(L"b"), LitTexte(L"a"), LitW(L"b")});
  EXPECT_EQ(nEntier(Resultat(pcl)), 2);
  EXPECT_TRUE(pcl->bUnicode());
  EXPECT_FALSE(F(kFIELD, {LitTexte(L"b"), LitTexte(L"a")})->bUnicode());
}

TEST_F(FonctionMulti, TooFewArgumentsFailWithError37NamingTheFunction) {
  for (eOPEXPRESSION e : {kDECODE, kCASE, kFIELD, kELT, kCASE_RECHERCHE}) {
    // A new error manager for each function, so that the 37 read below cannot be left over from
    // the previous turn.
    CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
    CCorrecteurScripte clCorrecteur(&clErreur);
    // Each list is one argument short: DECODE and CASE need three, the searched CASE needs two,
    // and FIELD and ELT, whose node is replaced on the next line, need two.
    CFonctionMulti* pcl = e == kCASE_RECHERCHE ? F(e, {LitBool(true)}) : F(e, {Lit(1), Lit(1)});
    if (e == kFIELD || e == kELT) pcl = F(e, {Lit(1)});
    EXPECT_FALSE(pcl->bVerifie(&clCorrecteur, 0)) << e;
    EXPECT_EQ(clErreur.nGetEntree(), 37) << e;
  }
}

TEST_F(FonctionMulti, TypesMergeAndDecimalDigitsKeepTheLargestParts) {
  COpColonneTest* e = Col(L"e", 5);
  COpColonneTest* r = Col(L"r", 7);
  CFonctionMulti* pcl = F(kCASE_RECHERCHE, {LitBool(true), e, LitBool(false), r});
  EXPECT_TRUE(pcl->bVerifie(&m_clCorrecteur, 0));
  // Only the results take part in the merged type; the boolean conditions do not.
  EXPECT_EQ(pcl->eGetTypeQB(), eGetAggregatedType(5, 7));
  COpColonneTest* d1 = Col(L"d1", 41);
  COpColonneTest* d2 = Col(L"d2", 41);
  // The largest parts are 30 integer digits and 10 decimals, 40 in all. The limit is 38, so the
  // decimals are cut to 8 and the integer part is kept.
  d1->SetParties(30, 6);
  d2->SetParties(5, 10);
  CFonctionMulti* pclDec = F(kCASE_RECHERCHE, {Col(L"c", 37), d1, d2});
  EXPECT_TRUE(pclDec->bVerifie(&m_clCorrecteur, 0));
  EXPECT_EQ(pclDec->eGetTypeQB(), 41u);
  pclDec->InitializeIntegerAndDecimalPart(&m_clCorrecteur, &m_clCommande, nullptr);
  EXPECT_EQ(pclDec->nGetPartieEntiere(), 30);
  EXPECT_EQ(pclDec->nGetPartieDecimale(), 8);
  EXPECT_EQ(F(kFIELD, {Lit(1), Lit(2)})->eGetTypeQB(nullptr, &m_clCommande, nullptr), 26u);
  EXPECT_EQ(F(kELT, {Lit(1), LitW(L"a")})->eGetTypeQB(nullptr, &m_clCommande, nullptr), 40u);
  EXPECT_EQ(F(kELT, {Lit(1), LitTexte(L"a")})->eGetTypeQB(nullptr, &m_clCommande, nullptr), 29u);
}

TEST_F(FonctionMulti, FoldedConstantsAreWrittenAsLiteralsAndNothingFoldsForAnExternalDatabase) {
  // The column keeps the call as a whole from being constant, so only its constant arguments are
  // folded, each in its own place.
  CFonctionMulti* pcl = F(kDECODE, {Col(L"x", 2), LitTexte(L"a\\b"), LitTexte(L"it's"), LitW(L"u")});
  ASSERT_TRUE(pcl->bVerifie(&m_clCorrecteur, 0));
  EXPECT_NE(pcl->pclGetValeurRepliee(1), nullptr);
  // A folded argument moves out of the list into the folded values, leaving a null entry at the
  // same index. Code that walks the list has to look in both places.
  EXPECT_EQ(pcl->pclGetListe()->pclGetParameter(1), nullptr);
  CXYString<wchar_t> s;
  EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
  // Writing a folded value back as SQL doubles backslashes and quotes and puts L before a wide
  // text, so that it reads back as the same constant.
  EXPECT_EQ(std::wstring(s.pszGet()), L"DECODE(OPCOL, 'a\\\\b', 'it''s', L'u') ");

  // For an external database the arguments stay in the list as written, yet the node can still be
  // evaluated here.
  m_clCommande.m_bExterne = true;
  CFonctionMulti* pclExt = F(kCOALESCE, {LitNull(), Lit(5)});
  ASSERT_TRUE(pclExt->bVerifie(&m_clCorrecteur, 0));
  EXPECT_EQ(pclExt->pclGetValeurRepliee(1), nullptr);
  EXPECT_NE(pclExt->pclGetListe()->pclGetParameter(1), nullptr);
  EXPECT_EQ(nEntier(Evalue(pclExt)), 5);
}

TEST_F(FonctionMulti, CaseTextsAndTheirCopies) {
  CFonctionMulti* pcl = F(kCASE, {Lit(1), Lit(2), Lit(3), Lit(4)});
  CXYString<wchar_t> s;
  pcl->vbGetSQL(&s, nullptr);
  // The double spaces are expected: each literal ends with a space of its own and the next keyword
  // brings another.
  EXPECT_EQ(std::wstring(s.pszGet()), L"CASE 1  WHEN 2  THEN 3  ELSE 4  END ");
  CFonctionMulti* pclRecherche = F(kCASE_RECHERCHE, {Lit(1), Lit(2)});
  CXYString<wchar_t> s2;
  pclRecherche->vbGetSQL(&s2, nullptr);
  EXPECT_EQ(std::wstring(s2.pszGet()), L"CASE WHEN 1  THEN 2  END ");
  COpExpression* pclCopie = Tient(pcl->Duplique(0, 0));
  EXPECT_TRUE(*pclCopie == *pcl);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  COpExpression* pclCtx = Tient(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  ASSERT_NE(pclCtx, nullptr);
  EXPECT_TRUE(*pclCtx == *pcl);
  CFonctionMulti* pclFolde = F(kDECODE, {Col(L"x", 5), Lit(1), Lit(2)});
  ASSERT_TRUE(pclFolde->bVerifie(&m_clCorrecteur, 0));
  COpExpression* pclCopieFolde = Tient(pclFolde->Duplique(0, 0));
  // Equality has to take the folded values into account too, since a folded node has null entries
  // in its list.
  EXPECT_TRUE(*pclCopieFolde == *pclFolde);
  EXPECT_FALSE(*pclCopieFolde == *pcl);
}

}  // namespace
}  // namespace vj::test

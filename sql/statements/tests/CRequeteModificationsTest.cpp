// INSERT, UPDATE and DELETE parsed from SQL text, checked by the run-time
// binder over the real tables of an analysis written in the test's folder,
// written back as text, copied for another context and run on the files
// through the table manager.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/CParameterValueSet.h"
#include "sql/statements/CRequeteDelete.h"
#include "sql/statements/CRequeteInsert.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CRequeteUpdate.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ProcessusTest.h"

namespace vj {
namespace {

// T(id key, a, b).
const std::string kANALYSE_MODIFICATIONS =
    "analyse M generation=1\n"
    "table T id=1 guid=G1 abr=T physique=t typebase=100\n"
    "rubrique T id id=11 type=5 taille=4 cle=1\n"
    "rubrique T a id=12 type=5 taille=4\n"
    "rubrique T b id=13 type=5 taille=4\n"
    // V: SELECT id, (b+1) AS c, a FROM T (the analysis's words hold no blank).
    "vue V id=60 flags=0 sql=SELECT\"id\",(b+1)AS\"c\",\"a\"FROM\"T\" membres=T\n"
    // W: SELECT id AS k, b FROM T.
    "vue W id=61 flags=0 sql=SELECT\"id\"AS\"k\",\"b\"FROM\"T\" membres=T\n";

std::string Texte(const wchar_t* psz) {
  std::string s;
  for (; psz != nullptr && *psz != 0; ++psz) s += static_cast<char>(*psz);
  return s;
}

// The warnings passed on, with their places, in order.
class CReceveurAvertissements final : public ISQLInfoWarning {
 public:
  void vAjouteWarning(const wchar_t* pszMessage, const tagRECT* pstPosition) override {
    m_s += Texte(pszMessage) + "@" + std::to_string(pstPosition != nullptr ? pstPosition->left : -1) + "; ";
  }
  void vRelease() override {}
  std::string m_s;
};

class CRequeteModificationsTest : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
    m_pclMoteur = std::make_unique<test::CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_MODIFICATIONS)) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
  }
  void TearDown() override {
    Libere();
    m_pclMoteur.reset();
    test::CTestArbresSQL::TearDown();
  }
  void Libere() {
    if (m_pclRequete == nullptr) return;
    m_pclRequete->vTerm(1);
    m_pclRequete->dwRelease();
    m_pclRequete = nullptr;
  }
  // The text's statement, held by the test once the parser is gone.
  CCommandeSql* Parse(const wchar_t* psz, eOptimizerVersion eVersion = eOptimiseurNouveau) {
    Libere();
    m_pclErreur = std::make_unique<CSqlErreur>();
    CSqlErreur clErreur;
    {
      CParserSql clParser(CXYString<wchar_t>(psz), 0, nullptr, eVersion, 0, &clErreur, 1, 0);
      EXPECT_TRUE(SectionCritique_bParse(&clParser)) << clErreur.nGetEntree() << " " << Texte(clErreur.pszGetMessage());
      m_pclRequete = clParser.pclGetRequete(0);
      if (m_pclRequete != nullptr) m_pclRequete->dwAddRef();
    }
    return m_pclRequete;
  }
  bool bVerifie() {
    CCorrecteurSqlQBExec clCorrecteur(m_pclErreur.get(), m_piTM);
    return m_pclRequete->bVerification(&clCorrecteur);
  }
  std::wstring Sql(const CCommandeSql* pcl) const {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->bGetSQL(&s, 0));
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
  template <class T>
  T* Requete() const {
    return dynamic_cast<T*>(m_pclRequete);
  }
  // The statement checked by new binders, warnings counted as errors (as
  // every user of the library has them), then passed on as they come, the
  // check going on; twice each, a failed check ending its round. One line
  // a check: its answer, error, warnings and what fEtat reads (given the
  // statement when the check passed, null otherwise).
  std::string Verifications(const std::function<std::string(const CCommandeSql*)>& fEtat) {
    std::string s;
    for (const bool bStrict : {true, false}) {
      for (int nPasse = 0; nPasse < 2; ++nPasse) {
        CReceveurAvertissements clRecus;
        CGestionErreur clErreur(TabErreurSql, kNB_TAB_ERREUR_SQL, bStrict ? kGESTION_AVERTISSEMENT_ERREUR : 0,
                                &clRecus, nullptr);
        CCorrecteurSqlQBExec clCorrecteur(&clErreur, m_piTM);
        const bool b = m_pclRequete->bVerification(&clCorrecteur);
        s += std::to_string(b) + " error " + std::to_string(clErreur.nGetEntree()) + " " +
             Texte(clErreur.pszGetMessage()) + " warnings " + clRecus.m_s + " | " + fEtat(b ? m_pclRequete : nullptr) +
             "\n";
        if (!b) break;
      }
    }
    return s;
  }

  // ---- The files.
  IDataAccess* Acces() {
    EXPECT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"T", nullptr));
    _CXErrorModule28 clErreur;
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"T", &clErreur);
    EXPECT_NE(pi, nullptr);
    if (pi != nullptr) EXPECT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    return pi;
  }
  void Ecrit(const std::vector<std::vector<int>>& tabLignes) {
    IDataAccess* pi = Acces();
    ASSERT_NE(pi, nullptr);
    for (const auto& tab : tabLignes) {
      const wchar_t* tabNoms[] = {L"id", L"a", L"b"};
      for (std::size_t i = 0; i < tab.size(); ++i) {
        CAny cl = test::AnyEntier32(tab[i]);
        pi->piGetItemData(tabNoms[i])->xSetValue(&cl, 0, 0);
      }
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
  }
  // Every record as "id/a/b", in the key's order.
  std::vector<std::string> Lignes() {
    std::vector<std::string> tab;
    IDataAccess* pi = Acces();
    if (pi == nullptr) return tab;
    pi->xParseFirst(pi->piGetItemData(L"id"), 1);
    while (!pi->bGetHEnDehors() && tab.size() < 2000) {
      std::string s;
      for (const wchar_t* psz : {L"id", L"a", L"b"}) {
        CAny cl;
        pi->piGetItemData(psz)->xGetValue(&cl, 0, 0);
        int n = 0;
        cl.nGetINT(&n);
        if (!s.empty()) s += "/";
        s += std::to_string(n);
      }
      tab.push_back(s);
      pi->xParseNext(pi->piGetItemData(L"id"), 1, 1);
    }
    m_piTM->CloseDataAccess(pi);
    return tab;
  }
  // Runs the checked statement: an INSERT on its new target access, an
  // UPDATE or DELETE over every row of the table, or, bFiltre, over the
  // rows of its own filtered data access.
  void Execute(const wchar_t* pszTexte, bool bFiltre = false) {
    ASSERT_NE(Parse(pszTexte, m_eVersion), nullptr);
    if (auto* pcl = Requete<CRequeteInsert>(); pcl != nullptr && m_bNoeudsAvantVerification) {
      // Every bare literal's node made before the check: the values' road
      // through their nodes.
      for (int i = 0; i < pcl->clGetInsertions().nGetNb(); ++i) {
        const CInfoInsertion* pclValeur = pcl->clGetInsertions().pclGet(i);
        if (!pclValeur->bDefaut()) ASSERT_NE(pclValeur->pclGetExpression(), nullptr);
        EXPECT_EQ(pclValeur->pclGetValeurLitterale(), nullptr);
      }
    }
    ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << Texte(m_pclErreur->pszGetMessage());
    auto* pclRub = dynamic_cast<CCommandeSqlRub*>(m_pclRequete);
    ASSERT_NE(pclRub, nullptr);
    pclRub->Analyse(m_piTM);
    CCorrecteurSqlQBExec clCorrecteur(m_pclErreur.get(), m_piTM);
    const CXYString<wchar_t> sTexte(pszTexte);
    try {
      if (auto* pcl = Requete<CRequeteInsert>()) {
        pcl->xCreeDataAccess(L"REQ", sTexte, m_piTM, &clCorrecteur, 0);
        return;
      }
      if (bFiltre) {
        if (auto* pcl = Requete<CRequeteUpdate>()) pcl->xCreeDataAccess(L"REQ", sTexte, m_piTM, &clCorrecteur, 0);
        if (auto* pcl = Requete<CRequeteDelete>()) pcl->xCreeDataAccess(L"REQ", sTexte, m_piTM, &clCorrecteur, 0);
        EXPECT_EQ(pclRub->piGetDataAccess(), nullptr);
        return;
      }
      IDataAccess* pi = Acces();
      ASSERT_NE(pi, nullptr);
      if (auto* pcl = Requete<CRequeteUpdate>()) pcl->xExecuteSur(pi, L"REQ", sTexte, m_piTM, 0);
      if (auto* pcl = Requete<CRequeteDelete>()) pcl->xExecuteSur(pi, L"REQ", sTexte, m_piTM, 0);
      EXPECT_EQ(pclRub->piGetDataAccess(), nullptr);
      m_piTM->CloseDataAccess(pi);
    } catch (const CXError& e) {
      ADD_FAILURE() << Texte(e.pszGetUserMessage()) << " | " << Texte(e.pszGetDebugMessage());
    }
  }

  // In a child process: parses, checks and runs one INSERT under the query
  // mode; 0 when the engine took it, the engine's error number when it
  // refused it (a lock another process held for longer than the engine's
  // own attempts), 1 to 3 when the statement did not get so far.
  unsigned nInsere(const std::wstring& sTexte, int nMode) {
    CSqlErreur clErreur;
    CRequeteInsert* pcl = nullptr;
    {
      CParserSql clParser(CXYString<wchar_t>(sTexte.c_str()), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
      if (!SectionCritique_bParse(&clParser)) return 1;
      pcl = dynamic_cast<CRequeteInsert*>(clParser.pclGetRequete(0));
      if (pcl == nullptr) return 2;
      pcl->dwAddRef();
    }
    unsigned n = 0;
    try {
      CCorrecteurSqlQBExec clCorrecteur(&clErreur, m_piTM);
      if (!pcl->bVerification(&clCorrecteur)) {
        n = 3;
      } else {
        pcl->Analyse(m_piTM);
        pcl->xCreeDataAccess(L"REQ", CXYString<wchar_t>(sTexte.c_str()), m_piTM, &clCorrecteur, nMode);
      }
    } catch (const CXError& e) {
      n = e.nGetUserErrorCode() != 0 ? e.nGetUserErrorCode() : 4;
      std::fprintf(stderr, "%u %s | %s\n", e.nGetUserErrorCode(), Texte(e.pszGetUserMessage()).c_str(),
                   Texte(e.pszGetDebugMessage()).c_str());
    } catch (...) {
      n = 5;
    }
    pcl->vTerm(1);
    pcl->dwRelease();
    return n;
  }

  // The optimiser version Execute parses under.
  eOptimizerVersion m_eVersion = eOptimiseurNouveau;
  // Execute makes an INSERT's literals' nodes before the check.
  bool m_bNoeudsAvantVerification = false;
  std::unique_ptr<test::CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
  CCommandeSql* m_pclRequete = nullptr;
  std::unique_ptr<CSqlErreur> m_pclErreur = std::make_unique<CSqlErreur>();
};

// Each value of a VALUES list holds its expression by one reference, the
// parser's own handed over (a literal, a negative number, an operation, a
// parameter, NULL, a function, a bracketed expression): none is left to the
// parser, none taken twice. A syntax error after some rows frees them all
// (the leak check of the tests' build).
TEST_F(CRequeteModificationsTest, AValueHoldsItsExpressionByTheParsersReferenceHandedOver) {
  ASSERT_NE(Parse(L"INSERT INTO T (id, b) VALUES (1, -2), (2 + 3, {p}), (NULL, UPPER('x')), ((4), DEFAULT)"),
            nullptr);
  auto* pclInsert = Requete<CRequeteInsert>();
  ASSERT_NE(pclInsert, nullptr);
  const CTableauInsertion& clValeurs = pclInsert->clGetInsertions();
  ASSERT_EQ(clValeurs.nGetNb(), 8);
  for (int i = 0; i < 7; ++i) {
    ASSERT_NE(clValeurs.pclGet(i)->pclGetExpression(), nullptr) << i;
    EXPECT_EQ(clValeurs.pclGet(i)->pclGetExpression()->dwGetRefCount(), 1u) << i;
  }
  EXPECT_TRUE(clValeurs.pclGet(7)->bDefaut());
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(L"INSERT INTO T (id, b) VALUES (1, 2), (3 + 1, {p}), (5 6)"), 0, nullptr,
                      eOptimiseurNouveau, 0, &clErreur, 1, 0);
  EXPECT_FALSE(SectionCritique_bParse(&clParser));
}

// A VALUES item (a literal, a parameter or NULL taken without the
// expression layers' steps, any other expression from them) is the
// expression the same text gives as an UPDATE's assigned value, which takes
// the layers: the same node kind and value, the same text written, the
// same span relative to the value's first character, and for a literal or
// NULL the same source place (an assigned value of another kind, a
// parameter's included, is placed by the assignment, a VALUES item not).
TEST_F(CRequeteModificationsTest, AValuesItemIsTheExpressionTheSameTextAssigns) {
  const struct {
    const wchar_t* pszValeur;
    bool bSource;
  } tabCas[] = {{L"12", true},         {L"-3", false},       {L"2.5", true},         {L"123456789012345678901", true},
                {L"'ab'", true},       {L"L'cd'", true},     {L"NULL", true},        {L"{p}", false},
                {L"{d '2020-01-02'}", true}, {L"2 + 3", false}, {L"(4)", false},      {L"UPPER('x')", false},
                {L"1 * (2 - a)", false}, {L"10", true},        {L"007", true},        {L"999999999", true},
                {L"1000000000", true}, {L"123456789012345678", true}, {L"1234567890123456789", true},
                {L"9223372036854775808", true}};
  struct STVu {
    int nOp = -1;
    std::string sType, sSql;
    u16 nValeur = 0;
    int nDebutExpression = 0, nFinExpression = 0, nDebutSource = 0, nFinSource = 0;
  };
  auto Vu = [](COpExpression* pcl, int nDebut) {
    STVu st;
    if (pcl == nullptr) return st;
    st.nOp = static_cast<int>(pcl->eGetOperateur());
    st.sType = typeid(*pcl).name();
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    st.sSql = Texte(s.pszGet());
    st.nValeur = pcl->pclGetValeur() != nullptr ? pcl->pclGetValeur()->nGetTypeCode() : 0;
    st.nDebutExpression = pcl->clGetTokenExpression().nColonneDebut - nDebut;
    st.nFinExpression = pcl->clGetTokenExpression().nColonneFin - nDebut;
    st.nDebutSource = pcl->clGetTokenSource().nColonneDebut - nDebut;
    st.nFinSource = pcl->clGetTokenSource().nColonneFin - nDebut;
    return st;
  };
  // A row's first value and a following one (each kind of value is a
  // rule of the list for both places): the same expression, and the value's
  // place the text of the value.
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(Texte(cas.pszValeur));
    const std::wstring sValeur = cas.pszValeur;
    const std::wstring sSuivante = L"INSERT INTO T (id, b) VALUES (7, 8), (9, " + sValeur + L")";
    ASSERT_NE(Parse(sSuivante.c_str()), nullptr);
    auto* pclSuivante = Requete<CRequeteInsert>();
    ASSERT_NE(pclSuivante, nullptr);
    ASSERT_EQ(pclSuivante->clGetInsertions().nGetNb(), 4);
    const int nDebutSuivante = static_cast<int>(sSuivante.rfind(sValeur));
    const CInfoInsertion* pclValeurSuivante = pclSuivante->clGetInsertions().pclGet(3);
    EXPECT_EQ(pclValeurSuivante->clGetPosition().nColonneDebut, nDebutSuivante);
    EXPECT_EQ(pclValeurSuivante->clGetPosition().nColonneFin, nDebutSuivante + static_cast<int>(sValeur.size()) - 1);
    const STVu stSuivante = Vu(pclValeurSuivante->pclGetExpression(), nDebutSuivante);
    const std::wstring sInsert = std::wstring(L"INSERT INTO T (id, b) VALUES (") + cas.pszValeur + L", 7)";
    const std::wstring sUpdate = std::wstring(L"UPDATE T SET b = ") + cas.pszValeur + L" WHERE id = 7";
    ASSERT_NE(Parse(sInsert.c_str()), nullptr);
    auto* pclInsert = Requete<CRequeteInsert>();
    ASSERT_NE(pclInsert, nullptr);
    ASSERT_EQ(pclInsert->clGetInsertions().nGetNb(), 2);
    const int nDebutInsert = static_cast<int>(sInsert.find(cas.pszValeur));
    const CInfoInsertion* pclValeurPremiere = pclInsert->clGetInsertions().pclGet(0);
    EXPECT_EQ(pclValeurPremiere->clGetPosition().nColonneDebut, nDebutInsert);
    EXPECT_EQ(pclValeurPremiere->clGetPosition().nColonneFin, nDebutInsert + static_cast<int>(sValeur.size()) - 1);
    const STVu stInsert = Vu(pclValeurPremiere->pclGetExpression(), nDebutInsert);
    ASSERT_NE(Parse(sUpdate.c_str()), nullptr);
    auto* pclUpdate = Requete<CRequeteUpdate>();
    ASSERT_NE(pclUpdate, nullptr);
    const STVu stUpdate = Vu(pclUpdate->clGetAffectations().pclGet(0)->pclGetExpression(),
                             static_cast<int>(sUpdate.find(cas.pszValeur)));
    EXPECT_NE(stInsert.nOp, -1);
    EXPECT_EQ(stInsert.nOp, stUpdate.nOp);
    EXPECT_EQ(stInsert.sType, stUpdate.sType);
    EXPECT_EQ(stInsert.sSql, stUpdate.sSql);
    EXPECT_EQ(stInsert.nValeur, stUpdate.nValeur);
    EXPECT_EQ(stInsert.nDebutExpression, stUpdate.nDebutExpression);
    EXPECT_EQ(stInsert.nFinExpression, stUpdate.nFinExpression);
    EXPECT_EQ(stSuivante.nOp, stUpdate.nOp);
    EXPECT_EQ(stSuivante.sType, stUpdate.sType);
    EXPECT_EQ(stSuivante.sSql, stUpdate.sSql);
    EXPECT_EQ(stSuivante.nValeur, stUpdate.nValeur);
    EXPECT_EQ(stSuivante.nDebutExpression, stUpdate.nDebutExpression);
    EXPECT_EQ(stSuivante.nFinExpression, stUpdate.nFinExpression);
    if (!cas.bSource) continue;
    EXPECT_EQ(stSuivante.nDebutSource, stUpdate.nDebutSource);
    EXPECT_EQ(stSuivante.nFinSource, stUpdate.nFinSource);
    EXPECT_EQ(stInsert.nDebutSource, stUpdate.nDebutSource);
    EXPECT_EQ(stInsert.nFinSource, stUpdate.nFinSource);
    EXPECT_NE(stInsert.nFinSource, stInsert.nDebutSource);
  }
}

// Rows of whole numbers past a VALUES list's row, which the row's rule
// takes whole from the scanner's buffer (blanks ' ' alone), give the
// values, places, row ends, statement's span, checks, errors and text
// written back that the grammar's rules give the same rows: each text
// beside its twin whose comment holds a surrogate pair (two columns, as the
// first's two letters), after which every row goes through the rules. Rows
// that are not whole numbers alone (a sign, a real, a string, DEFAULT,
// NULL, a parameter, an expression, a number past 18 digits, more values
// than a row taken so holds, a comment before the row) come between them,
// before them and last; blanks of every kind between the tokens; rows of
// other lengths than the first; syntax errors after rows taken; a second
// statement's rows.
TEST_F(CRequeteModificationsTest, RowsOfWholeNumbersTakenWholeAreTheValuesTheGrammarMakes) {
  std::wstring sLongue = L"(1";
  for (int i = 2; i <= CParserSql::kVALEURS_LIGNE_ENTIERE + 1; ++i) sLongue += L", " + std::to_wstring(i);
  sLongue += L")";
  std::wstring sPleine = L"(1";
  for (int i = 2; i <= CParserSql::kVALEURS_LIGNE_ENTIERE; ++i) sPleine += L", " + std::to_wstring(i);
  sPleine += L")";
  const struct {
    std::wstring sValeurs;
    bool bAccepte;
  } tabCas[] = {
      {L"(1, 2, 3),~(4, 5, 6),~(7, 8, 9)", true},
      {L"(1,2,3),~(4,5,6),~(70,80,90)", true},
      {L"(1, 2, 3) ,~(  4  ,5 ,  6  )  ,~( 7,8,9 )", true},
      {L"(1, 2, 3),~(4, 'x', 6),~(7, 8, 9),~(-1, 2, 3),~(10, 11, 12)", true},
      {L"(1, 2, 3),~(999999999, 1000000000, 123456789012345678),~(007, 0, 00000000000000000001)", true},
      {L"(1, 2, 3),~(1234567890123456789, 2, 3),~(4, 5, 6),~(9223372036854775808, 1, 1)", true},
      {L"(1, 2, 3),~(4.5, 5, 6),~(7, 5e2, 8),~(1, 2, 3)", true},
      {L"(1, 2, 3),~(DEFAULT, 2, 3),~(4, NULL, 5),~(6, 7, {p}),~(8, 9, 1 + 1),~(10, 11, 12)", true},
      {L"(1, 2, 3),~(4, 5),~(6, 7, 8, 9),~(1, 2, 3)", true},
      {L"(1),~(2),~(3)", true},
      {L"(1, 2, 3),~" + sLongue + L",~(4, 5, 6),~" + sPleine, true},
      {L"(1, 2, 3),\n(4, 5, 6),~(7, 8, 9)", true},
      {L"(1, 2, 3),\t(4,\t5, 6)\n,\n(7, 8, 9),\r\n(10, 11, 12)\r,(13 , 14 , 15)\t\n", true},
      {L"(1, 2, 3),~(4, 5, 6) -- note\n, (7, 8, 9), (10, 11, 12)", true},
      {L"(1, 2, 3),~(4, 5, 6) // note\n, (7, 8, 9)", true},
      {L"(1, 2, 3),~(4, 5, 6),~(7 8, 9)", false},
      {L"(1, 2, 3),~(4, 5, 6),~()", false},
      {L"(1, 2, 3),~(4, 5, 6),~(7, 8,)", false},
      {L"(1, 2, 3),~(4, 5, 6),~(+)", false},
      {L"(1, 2, 3),~(4, 5, 6),~(7, 8, 9) 1", false},
      {L"(1, 2, 3),~(4, 5, 6),~(7, 8, 9),", false},
      {L"(1, 2, 3),~(4, 5, 6),~(7, 8, 9", false},
      // A second statement's rows, after a first one's.
      {L"(1, 2, 3),~(4, 5, 6); INSERT INTO T (id, a, b) VALUES (7, 8, 9),~(10, 11, 12),~(13, 14, 15)", true},
      {L"(1, 2, 3); INSERT INTO T (id, a, b) VALUES (7, 8, 9),~(10, 11, 12)", true},
  };
  int nPrises = 0;  // rows taken whole
  std::vector<CCommandeSql*> tabRequetes;
  std::function<std::string()> VuInsert;
  // What a text's parse, and each of its statements' values and check,
  // give, as text.
  auto Vu = [&](const std::wstring& sTexte) {
    std::string s;
    Libere();
    CSqlErreur clErreur;
    {
      CParserSql clParser(CXYString<wchar_t>(sTexte.c_str()), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
      const bool b = SectionCritique_bParse(&clParser);
      nPrises = clParser.nGetLignesEntieres();
      s += b ? "accepted" : "refused " + std::to_string(clErreur.nGetEntree()) + " at " +
                                std::to_string(clErreur.stGetPosition().left) + "-" +
                                std::to_string(clErreur.stGetPosition().right);
      if (!b) return s;
      for (int k = 0; k < clParser.nGetNbRequete(); ++k) {
        tabRequetes.push_back(clParser.pclGetRequete(k));
        tabRequetes.back()->dwAddRef();
      }
    }
    // Each statement of the text in turn.
    for (CCommandeSql* pclRequete : tabRequetes) {
      Libere();
      m_pclRequete = pclRequete;
      s += " ;" + VuInsert();
    }
    tabRequetes.clear();
    return s;
  };
  VuInsert = [&]() -> std::string {
    std::string s;
    auto* pcl = Requete<CRequeteInsert>();
    if (pcl == nullptr) return s + " no INSERT";
    const CTableauInsertion& clValeurs = pcl->clGetInsertions();
    const CInfoToken& clSpan = pcl->clGetToken();
    s += " span " + std::to_string(clSpan.nLigneDebut) + "." + std::to_string(clSpan.nColonneDebut) + "-" +
         std::to_string(clSpan.nLigneFin) + "." + std::to_string(clSpan.nColonneFin);
    s += " rows " + std::to_string(pcl->piGetInsert()->nNbListeInsert()) + " columns " +
         std::to_string(pcl->vnGetNbColonneSELECT()) + ":";
    for (int i = 0; i < clValeurs.nGetNb(); ++i) {
      const CInfoInsertion* pclValeur = clValeurs.pclGet(i);
      const CInfoToken& clPlace = pclValeur->clGetPosition();
      s += " [" + std::to_string(clPlace.nColonneDebut) + "," + std::to_string(clPlace.nColonneFin) + "] ";
      if (pclValeur->bDefaut()) {
        s += "DEFAULT";
      } else if (const CAny* pclLitteral = pclValeur->pclGetValeurLitterale()) {
        long long n = 0;
        s += "literal " + std::to_string(pclLitteral->nGetTypeCode()) + " ";
        s += CAny(*pclLitteral).nGetINT_64(&n) == 0 ? std::to_string(n) : "?";
        const CInfoToken& clSource = pclValeur->clGetSource();
        s += " from " + std::to_string(clSource.nLigneDebut) + "." + std::to_string(clSource.nColonneDebut) + "-" +
             std::to_string(clSource.nLigneFin) + "." + std::to_string(clSource.nColonneFin);
      } else if (COpExpression* pclExpression = pclValeur->pclGetExpression()) {
        CXYString<wchar_t> sSql;
        pclExpression->vbGetSQL(&sSql, nullptr);
        s += "expression " + Texte(sSql.pszGet());
      }
    }
    s += bVerifie() ? " checked" : " check refused " + std::to_string(m_pclErreur->nGetEntree());
    return s + " | " + Texte(Sql(pcl).c_str());
  };
  for (const auto& cas : tabCas) {
    // A text holding a surrogate pair takes no row whole (nor any token
    // straight from the buffer): the twin's comment holds one, two columns
    // as "ab" is, and the rows go through the grammar's rules.
    std::wstring sValeurs = cas.sValeurs;
    for (wchar_t& c : sValeurs)
      if (c == L'~') c = L' ';
    const std::wstring sDirecte = L"INSERT -- ab\nINTO T (id, a, b) VALUES " + sValeurs;
    const std::wstring sRegles = L"INSERT -- \xD83D\xDE00\nINTO T (id, a, b) VALUES " + sValeurs;
    SCOPED_TRACE(Texte(sDirecte.c_str()));
    const std::string sVuRegles = Vu(sRegles);
    EXPECT_EQ(nPrises, 0);
    EXPECT_EQ(sVuRegles.rfind("accepted", 0) == 0, cas.bAccepte) << sVuRegles;
    EXPECT_EQ(Vu(sDirecte), sVuRegles);
    EXPECT_GT(nPrises, 0);
  }
}

TEST_F(CRequeteModificationsTest, TheGrammarHandsTheValuesAndAssignmentsOverInTextOrder) {
  ASSERT_NE(Parse(L"INSERT INTO T (id, b) VALUES (1, DEFAULT), (2, 3)"), nullptr);
  auto* pclInsert = Requete<CRequeteInsert>();
  ASSERT_NE(pclInsert, nullptr);
  EXPECT_EQ(pclInsert->eGetType(), ICommandeSql::kINSERT);
  const CTableauInsertion& clValeurs = pclInsert->clGetInsertions();
  ASSERT_EQ(clValeurs.nGetNb(), 4);
  EXPECT_FALSE(clValeurs.pclGet(0)->bDefaut());
  EXPECT_TRUE(clValeurs.pclGet(1)->bDefaut());
  EXPECT_EQ(pclInsert->piGetInsert()->nNbListeInsert(), 2);
  EXPECT_EQ(pclInsert->vnGetNbColonneSELECT(), 2);
  // The cursor over all rows ends, and starts again when asked.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pclInsert->pclEnumInsertion(i == 0 ? 1 : 0), clValeurs.pclGet(i));
  EXPECT_EQ(pclInsert->pclEnumInsertion(0), nullptr);
  EXPECT_EQ(pclInsert->pclEnumInsertion(1), clValeurs.pclGet(0));

  ASSERT_NE(Parse(L"UPDATE T SET a = 1, b = a + 1 WHERE id = 2"), nullptr);
  auto* pclUpdate = Requete<CRequeteUpdate>();
  ASSERT_NE(pclUpdate, nullptr);
  EXPECT_EQ(pclUpdate->eGetType(), ICommandeSql::kUPDATE);
  ASSERT_EQ(pclUpdate->clGetAffectations().nGetNb(), 2);
  EXPECT_EQ(Texte(pclUpdate->clGetAffectations().pclGet(0)->pclGetColonne()->pszGetNomColonne()), "a");
  EXPECT_EQ(Texte(pclUpdate->clGetAffectations().pclGet(1)->pclGetColonne()->pszGetNomColonne()), "b");
  EXPECT_NE(pclUpdate->pclGetWhere(), nullptr);
  IUpdate* piUpdate = pclUpdate->piGetUpdate();
  EXPECT_TRUE(piUpdate->bValeurRubriqueDefinie(L"A"));
  EXPECT_FALSE(piUpdate->bValeurRubriqueDefinie(L"id"));
  EXPECT_NE(pclUpdate->pclEnumAffectation(1), nullptr);
  EXPECT_NE(pclUpdate->pclEnumAffectation(0), nullptr);
  EXPECT_EQ(pclUpdate->pclEnumAffectation(0), nullptr);
  EXPECT_EQ(pclUpdate->pclEnumAffectation(0), nullptr);
  EXPECT_EQ(pclUpdate->pclEnumAffectation(1), pclUpdate->clGetAffectations().pclGet(0));

  ASSERT_NE(Parse(L"DELETE FROM T JOIN T u ON T.id = u.a WHERE u.b = 1"), nullptr);
  EXPECT_EQ(m_pclRequete->eGetType(), ICommandeSql::kDELETE);
}

// The checks' refusals: number and argument.
TEST_F(CRequeteModificationsTest, TheChecksRefuseRowsOfTwoLengthsTooFewValuesAndAColumnSetTwice) {
  struct {
    const wchar_t* pszTexte;
    int nErreur;
    const char* pszArgument;  // in the message, when it has one
  } tab[] = {
      {L"INSERT INTO T (id, a, b) VALUES (1, 2, 3), (4, 5)", 75, nullptr},
      {L"INSERT INTO T (id, a) VALUES (1, 2, 3), (4, 5)", 75, nullptr},
      {L"INSERT INTO T (id, a, b) VALUES (1, 2)", 28, nullptr},
      {L"UPDATE T SET a = 1, a = 2", 27, nullptr},
      {L"UPDATE T SET id = 1, a = 2, A = 3", 27, nullptr},
      // INSERT ... SELECT: one value per column of the source.
      {L"INSERT INTO T (id, a) SELECT id FROM T", 28, nullptr},
      {L"INSERT INTO T (id) SELECT id, a FROM T", 28, nullptr},
  };
  for (const auto& st : tab) {
    SCOPED_TRACE(Texte(st.pszTexte));
    ASSERT_NE(Parse(st.pszTexte), nullptr);
    EXPECT_FALSE(bVerifie());
    EXPECT_EQ(m_pclErreur->nGetEntree(), st.nErreur) << Texte(m_pclErreur->pszGetMessage());
  }
  // 27 stands at the later assignment.
  const wchar_t* psz = L"UPDATE T SET a = 1, b = 2, a = 3";
  ASSERT_NE(Parse(psz), nullptr);
  EXPECT_FALSE(bVerifie());
  EXPECT_EQ(m_pclErreur->nGetEntree(), 27);
  EXPECT_EQ(m_pclErreur->stGetPosition().left, static_cast<long>(std::wstring(psz).rfind(L"a = 3")));
  // A right statement passes.
  ASSERT_NE(Parse(L"UPDATE T SET a = b, b = a WHERE id = 1"), nullptr);
  EXPECT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << Texte(m_pclErreur->pszGetMessage());
  ASSERT_NE(Parse(L"INSERT INTO T (id, b) VALUES (1, DEFAULT), (2, 3)"), nullptr);
  EXPECT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << Texte(m_pclErreur->pszGetMessage());
  // The source's columns become the one row of values, in its order; the
  // source is no table of the statement.
  ASSERT_NE(Parse(L"INSERT INTO T (id, a) SELECT id, b FROM T"), nullptr);
  EXPECT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << Texte(m_pclErreur->pszGetMessage());
  auto* pcl = Requete<CRequeteInsert>();
  ASSERT_NE(pcl->pclGetSource(), nullptr);
  EXPECT_EQ(pcl->vpiGetReqSource(), static_cast<ICommandeSql*>(pcl->pclGetSource()));
  EXPECT_EQ(pcl->vnGetNbTable(), 1);
  ASSERT_EQ(pcl->clGetInsertions().nGetNb(), 2);
  EXPECT_EQ(pcl->piGetInsert()->nNbListeInsert(), 1);
  EXPECT_EQ(pcl->clGetInsertions().pclGet(1)->pclGetExpression()->eGetOperateur(), op::kCOLONNE);
}

TEST_F(CRequeteModificationsTest, TheTextWrittenBackReadsAsTheSameStatement) {
  ASSERT_NE(Parse(L"DELETE FROM t"), nullptr);
  EXPECT_EQ(Sql(m_pclRequete), L"DELETE \r\nFROM t ");
  const wchar_t* tab[] = {
      L"DELETE FROM T WHERE id = 1 AND b = 2",
      L"UPDATE T SET a = b + 1, b = 2 WHERE id > 3",
      L"INSERT INTO T (id, b) VALUES (1, DEFAULT), (2, 3)",
      L"INSERT INTO T VALUES (1, 2, 3)",
  };
  for (const wchar_t* psz : tab) {
    SCOPED_TRACE(Texte(psz));
    ASSERT_NE(Parse(psz), nullptr);
    const std::wstring s1 = Sql(m_pclRequete);
    ASSERT_NE(Parse(s1.c_str()), nullptr);
    EXPECT_EQ(Sql(m_pclRequete), s1);
  }
  ASSERT_NE(Parse(L"INSERT INTO T (id, b) VALUES (1, DEFAULT), (2, 3)"), nullptr);
  EXPECT_EQ(Sql(m_pclRequete), L"INSERT INTO T ( id , b ) VALUES (1 , DEFAULT) , ( 2 , 3 ) ");
  // A column of no text name (written "" or []) is written quoted, as
  // the table of that name is.
  const struct {
    const wchar_t* pszTexte;
    const wchar_t* pszEcrit;
  } tabVides[] = {
      {L"UPDATE T SET \"\" = 1, T.[] = 2 WHERE \"\" = 3",
       L"UPDATE T SET \"\" = 1 , T.\"\" = 2 \r\nWHERE ( \"\" = 3 ) "},
      {L"INSERT INTO T (id, \"\") VALUES (1, 2)", L"INSERT INTO T ( id , \"\" ) VALUES (1 , 2 ) "},
      {L"DELETE FROM \"\" WHERE [] IS NULL", L"DELETE \r\nFROM \"\" \r\nWHERE \"\" IS NULL "},
  };
  for (const auto& c : tabVides) {
    SCOPED_TRACE(Texte(c.pszTexte));
    ASSERT_NE(Parse(c.pszTexte), nullptr);
    const std::wstring s1 = Sql(m_pclRequete);
    EXPECT_EQ(s1, c.pszEcrit);
    ASSERT_NE(Parse(s1.c_str()), nullptr);
    EXPECT_EQ(Sql(m_pclRequete), s1);
  }
  ASSERT_NE(Parse(L"UPDATE T SET a = 1"), nullptr);
  const std::wstring s = Sql(m_pclRequete);
  EXPECT_EQ(s.rfind(L"UPDATE T SET ", 0), 0u) << Texte(s.c_str());
}

// A SET list made of the record's own values lets the engine write each
// record as soon as computed; one that may read a table (a sub-query, on
// the table or on none, EXISTS, a function) has every
// value computed before the first write. The condition plays no part: the
// rows are all found before any write.
TEST_F(CRequeteModificationsTest, ASetListSaysWhetherItsValuesMayReadATable) {
  const struct {
    const wchar_t* pszTexte;
    bool bLisent;
  } tab[] = {
      {L"UPDATE T SET a = a + 1", false},
      {L"UPDATE T SET a = 5, b = a * 2 - b WHERE id > 1", false},
      {L"UPDATE T SET a = NULL, b = {p}", false},
      {L"UPDATE T SET a = a + 1 WHERE id IN (SELECT id FROM T WHERE b > 1)", false},
      {L"UPDATE T SET id = id + 1 WHERE id > 0", false},
      {L"UPDATE T SET a = (SELECT MAX(a) FROM T)", true},
      {L"UPDATE T SET a = 1, b = (SELECT MAX(T2.b) FROM T T2 WHERE T2.id = T.id - 1) + 1", true},
      {L"UPDATE T SET a = (SELECT 1)", true},
      {L"UPDATE T SET a = ABS(b)", true},
      {L"UPDATE T SET a = CASE WHEN EXISTS (SELECT * FROM T) THEN 1 ELSE 0 END", true},
  };
  Ecrit({{1, 10, 2}, {2, 20, 2}});
  for (const auto& st : tab) {
    SCOPED_TRACE(Texte(st.pszTexte));
    ASSERT_NE(Parse(st.pszTexte), nullptr);
    ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << Texte(m_pclErreur->pszGetMessage());
    auto* pclUpdate = Requete<CRequeteUpdate>();
    ASSERT_NE(pclUpdate, nullptr);
    EXPECT_EQ(pclUpdate->piGetUpdate()->bValeursLisentDesTables(), st.bLisent);
  }
}

// A condition whose parameter got no value would widen the rows changed:
// the statement is refused, naming the parameter.
TEST_F(CRequeteModificationsTest, AWriteWhoseConditionLostItsParameterIsRefusedWith42) {
  Ecrit({{1, 10, 2}, {2, 20, 2}, {3, 30, 3}});
  for (const wchar_t* psz : {L"DELETE FROM T WHERE id = {p} AND b = 2", L"UPDATE T SET a = 0 WHERE id = {p} AND b = 2"}) {
    SCOPED_TRACE(Texte(psz));
    ASSERT_NE(Parse(psz), nullptr);
    ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree();
    CParameterValueSet clParametres;
    EXPECT_FALSE(m_pclRequete->bRemplaceParamArbre(clParametres, m_pclErreur.get()));
    EXPECT_EQ(m_pclErreur->nGetEntree(), 42);
    EXPECT_NE(std::wstring(m_pclErreur->pszGetMessage()).find(L"<p>"), std::wstring::npos)
        << Texte(m_pclErreur->pszGetMessage());
  }
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"1/10/2", "2/20/2", "3/30/3"}));
  // With its value the condition stays.
  ASSERT_NE(Parse(L"DELETE FROM T WHERE id = {p} AND b = 2"), nullptr);
  ASSERT_TRUE(bVerifie());
  CParameterValueSet clParametres;
  clParametres.Fixe(L"p", test::AnyEntier32(2));
  EXPECT_TRUE(m_pclRequete->bRemplaceParamArbre(clParametres, m_pclErreur.get()));
  EXPECT_NE(Sql(m_pclRequete).find(L"WHERE"), std::wstring::npos);
  // An assignment whose only parameter has no value leaves the statement.
  ASSERT_NE(Parse(L"UPDATE T SET a = {q}, b = 1"), nullptr);
  ASSERT_TRUE(bVerifie());
  CParameterValueSet clVide;
  EXPECT_TRUE(m_pclRequete->bRemplaceParamArbre(clVide, m_pclErreur.get()));
  ASSERT_EQ(Requete<CRequeteUpdate>()->clGetAffectations().nGetNb(), 1);
  EXPECT_EQ(Sql(m_pclRequete).find(L"{q}"), std::wstring::npos);
}

TEST_F(CRequeteModificationsTest, InsertParametersWithoutValueLeaveDefaultAndEmptyColumnsGo) {
  // The column b gets no value in either row: it leaves; a keeps its
  // second row's value, the first row writing DEFAULT there.
  ASSERT_NE(Parse(L"INSERT INTO T (id, a, b) VALUES (1, {x}, {y}), (2, 5, {y})"), nullptr);
  CParameterValueSet clParametres;
  EXPECT_TRUE(m_pclRequete->bRemplaceParamArbre(clParametres, m_pclErreur.get()));
  auto* pcl = Requete<CRequeteInsert>();
  EXPECT_EQ(pcl->vnGetNbColonneSELECT(), 2);
  EXPECT_EQ(pcl->piGetInsert()->nNbListeInsert(), 2);
  EXPECT_EQ(Sql(m_pclRequete), L"INSERT INTO T ( id , a ) VALUES (1 , DEFAULT) , ( 2 , 5 ) ");
  // The last column is never removed.
  ASSERT_NE(Parse(L"INSERT INTO T (a, b) VALUES ({x}, {y})"), nullptr);
  EXPECT_TRUE(m_pclRequete->bRemplaceParamArbre(clParametres, m_pclErreur.get()));
  EXPECT_EQ(Requete<CRequeteInsert>()->vnGetNbColonneSELECT(), 1);
  EXPECT_EQ(Requete<CRequeteInsert>()->piGetInsert()->nNbListeInsert(), 1);
}

// A view as target: written through plain columns of one table only.
TEST_F(CRequeteModificationsTest, AViewTakesWritesOnlyThroughItsPlainColumns) {
  Ecrit({});
  struct {
    const wchar_t* pszTexte;
    int nErreur;  // -1: accepted
  } tab[] = {
      {L"UPDATE V SET c = 0", 74},
      {L"UPDATE V SET a = 0, c = 1", 74},
      {L"UPDATE V SET a = 0 WHERE id = 1", -1},
      {L"INSERT INTO V (id, a) VALUES (1, 2)", -1},
      {L"INSERT INTO V (id, c) VALUES (1, 2)", 74},
      // The key id must receive a value.
      {L"INSERT INTO V (a) VALUES (2)", 74},
      {L"INSERT INTO W (k) VALUES (2)", -1},
  };
  for (const auto& st : tab) {
    SCOPED_TRACE(Texte(st.pszTexte));
    ASSERT_NE(Parse(st.pszTexte), nullptr);
    _CXErrorModule28 clVue;
    ASSERT_TRUE(m_pclRequete->vbReplaceView(m_piTM, nullptr, &clVue)) << Texte(clVue.pszGetUserMessage());
    // An insertion reads the view as a FROM sub-query; an UPDATE merges
    // a view of one table into itself, which then names the table.
    auto* pclRub = dynamic_cast<CCommandeSqlRub*>(m_pclRequete);
    if (m_pclRequete->eGetType() == eRequeteInsert) {
      ASSERT_EQ(pclRub->vpclGetTabSub().size(), 1u);
    } else {
      ASSERT_EQ(pclRub->vpclGetTabSub().size(), 0u);
      EXPECT_EQ(Texte(pclRub->vpszGetNomFrom(0)), "T");
    }
    const bool b = bVerifie();
    if (st.nErreur < 0) {
      EXPECT_TRUE(b) << m_pclErreur->nGetEntree() << " " << Texte(m_pclErreur->pszGetMessage());
      continue;
    }
    EXPECT_FALSE(b);
    EXPECT_EQ(m_pclErreur->nGetEntree(), st.nErreur) << Texte(m_pclErreur->pszGetMessage());
  }
}

// An assignment keeps the binding the column list gave its column, or binds
// it again as before: the check's answer, its error, the text written back,
// each assignment column's names, access and flags and every item access of
// the statement are the same both ways, on a first and on a second check of
// the same statement; the binding is kept where the column list bound the
// column to the target itself.
TEST_F(CRequeteModificationsTest, AnAssignmentKeepsTheColumnListsBindingAsABindingAgainWouldMakeIt) {
  Ecrit({});
  struct {
    const wchar_t* pszTexte;
    bool bVue;      // the view replaced first
    bool bGardee;   // the first assignment keeps its binding
    bool bTrouvee;  // and the answer of the item test that bound it
  } tab[] = {
      {L"UPDATE T SET a = b, b = a WHERE id = 1", false, true, true},
      {L"UPDATE T SET a = a + 1 WHERE id = 2 AND b = 3", false, true, true},
      {L"UPDATE T SET T.a = 1, b = T.a", false, true, true},
      {L"UPDATE T SET a = {p} WHERE id = {q}", false, true, true},
      {L"UPDATE T SET zz = 1", false, false, false},
      {L"UPDATE T SET a = 1, a = 2", false, true, true},  // 27 before the SET list
      {L"UPDATE T SET id = 1, b = zz", false, true, true},
      {L"UPDATE T SET A = 1, a = 2", false, true, true},
      {L"UPDATE T SET b = 1, B = a + 1, a = b", false, true, true},
      {L"UPDATE T x SET a = 1 WHERE x.id = 1", false, true, true},
      {L"UPDATE T x SET x.a = b WHERE id = 1", false, true, true},
      {L"UPDATE V SET a = 0 WHERE id = 1", true, true, true},
      // Refused (74) before the SET list is bound: the computed column
      // is known when the view is merged.
      {L"UPDATE V SET c = 0", true, false, false},
      {L"UPDATE W SET b = 2 WHERE k = 1", true, true, true},
  };
  const auto Etat = [&](const CCommandeSql* pclCible) {
    std::string s;
    auto* pclUpdate = Requete<CRequeteUpdate>();
    if (pclUpdate == nullptr) return s;
    for (int i = 0; i < pclUpdate->clGetAffectations().nGetNb(); ++i) {
      const CColonne* pcl = pclUpdate->clGetAffectations().pclGet(i)->pclGetColonne();
      s += Texte(pcl->pszGetNomTable()) + "." + Texte(pcl->pszGetNomAliasTable()) + "." +
           Texte(pcl->pszGetNomColonne()) + " access " + std::to_string(pcl->nGetNumAcces()) + " flags " +
           std::to_string(pcl->byGetFlags()) + "; ";
    }
    for (int i = 0; i < pclUpdate->vnGetNbColonne(); ++i) {
      const CInfoAccesQB* pcl = pclUpdate->vpclGetAccesQB(i);
      int nEntiere = 0;
      int nDecimale = 0;
      pcl->GetIntegerAndDecimalPart(nullptr, &nEntiere, &nDecimale);
      s += Texte(pcl->pszGetNomFichier()) + "." + Texte(pcl->pszGetNomRubrique()) + " " +
           std::to_string(pcl->eGetTypeQB()) + "/" + std::to_string(pcl->nGetTaillePhysique()) + "/" +
           std::to_string(nEntiere) + "/" + std::to_string(nDecimale) + "/" +
           std::to_string(pcl->clGetValeurDefaut().bEstNull()) + "; ";
    }
    if (pclCible != nullptr) s += Texte(Sql(pclCible).c_str());
    return s;
  };
  const bool bAvant = gbAffectationsLiaisonGardee;
  for (const auto& st : tab) {
    SCOPED_TRACE(Texte(st.pszTexte));
    std::string tabEtats[2];
    for (const bool bGardee : {false, true}) {
      gbAffectationsLiaisonGardee = bGardee;
      ASSERT_NE(Parse(st.pszTexte), nullptr);
      if (st.bVue) {
        _CXErrorModule28 clVue;
        ASSERT_TRUE(m_pclRequete->vbReplaceView(m_piTM, nullptr, &clVue)) << Texte(clVue.pszGetUserMessage());
      }
      tabEtats[bGardee ? 1 : 0] = Verifications(Etat);
      if (bGardee) {
        auto* pclUpdate = Requete<CRequeteUpdate>();
        CColonne* pcl = pclUpdate->clGetAffectations().pclGet(0)->pclGetColonne();
        EXPECT_EQ(pcl->bLieeDans(pclUpdate, pclUpdate->vpclGetTable(0)), st.bGardee);
        EXPECT_EQ(pcl->bTrouveeParTest(), st.bTrouvee);
      }
    }
    EXPECT_EQ(tabEtats[1], tabEtats[0]);
  }
  gbAffectationsLiaisonGardee = bAvant;
}

// A column's check that takes what it has just asked again from where the
// answer lies (the access's table number, a select entry's own column named
// by its alias, the binder's last description) gives what asking again
// gives: the same result, error, warnings, bindings, accesses and text,
// warnings counted as errors and not, checked twice.
TEST_F(CRequeteModificationsTest, AColumnsCheckKeepsWhatItAsksAgainAsAskingAgainGivesIt) {
  Ecrit({});
  struct {
    const wchar_t* pszTexte;
    bool bVue;  // the view replaced first
  } tab[] = {
      {L"SELECT id, a, b FROM T WHERE id = 1", false},
      {L"SELECT a, b AS a FROM T", false},
      {L"SELECT a AS b, b FROM T WHERE b = 2", false},
      {L"SELECT y.a AS b, b FROM T x, T y", false},
      {L"SELECT x.a AS b, y.b, b FROM T x, T y WHERE x.id = y.id", false},
      {L"SELECT a, A, b FROM T", false},
      {L"SELECT x.a, b, x.id FROM T x WHERE x.id = 1", false},
      {L"SELECT T.a, a FROM T", false},
      {L"SELECT x.a FROM T x, T y", false},
      {L"SELECT a FROM T, T y", false},
      {L"SELECT zz FROM T", false},
      {L"SELECT y.zz FROM T y", false},
      {L"SELECT id FROM T WHERE a IN (SELECT b FROM T y WHERE y.id = T.id)", false},
      {L"SELECT id, a + b AS s FROM T WHERE a = 1", false},
      {L"SELECT id, a, c FROM V WHERE id = 2", true},
      {L"SELECT k, b FROM W WHERE k = 1", true},
      {L"UPDATE T SET a = a + 1 WHERE id = 2", false},
      {L"UPDATE T x SET b = x.a WHERE x.id = 3", false},
      {L"DELETE FROM T WHERE b = 3", false},
  };
  const auto Etat = [&](const CCommandeSql* pclCible) {
    std::string s;
    auto* pclRub = Requete<CCommandeSqlRub>();
    if (pclRub == nullptr) return s;
    for (int i = 0; i < pclRub->vnGetNbColonneSELECT(); ++i) {
      const CInfoSelect* pclEntree = pclRub->vpclGetInfoSelect(i);
      const CColonne* pcl = pclEntree != nullptr ? pclEntree->pclGetColonne() : nullptr;
      s += Texte(pclRub->vpszGetNomAlias(i)) + "=";
      if (pcl != nullptr) {
        s += Texte(pcl->pszGetNomTable()) + "." + Texte(pcl->pszGetNomAliasTable()) + "." +
             Texte(pcl->pszGetNomColonne()) + " access " + std::to_string(pcl->nGetNumAcces()) + " flags " +
             std::to_string(pcl->byGetFlags());
      }
      s += "; ";
    }
    for (int i = 0; i < pclRub->vnGetNbColonne(); ++i) {
      const CInfoAccesQB* pcl = pclRub->vpclGetAccesQB(i);
      int nEntiere = 0;
      int nDecimale = 0;
      pcl->GetIntegerAndDecimalPart(nullptr, &nEntiere, &nDecimale);
      s += std::to_string(pcl->nGetNumTable()) + ":" + Texte(pcl->pszGetNomFichier()) + "." +
           Texte(pcl->pszGetNomRubrique()) + " " + std::to_string(pcl->eGetTypeQB()) + "/" +
           std::to_string(pcl->nGetTaillePhysique()) + "/" + std::to_string(nEntiere) + "/" +
           std::to_string(nDecimale) + "/" + std::to_string(pcl->clGetValeurDefaut().bEstNull()) + "; ";
    }
    if (pclCible != nullptr) s += Texte(Sql(pclCible).c_str());
    return s;
  };
  const bool bAvant = gbColonneReponsesGardees;
  for (const auto& st : tab) {
    SCOPED_TRACE(Texte(st.pszTexte));
    std::string tabEtats[2];
    for (const bool bGardees : {false, true}) {
      gbColonneReponsesGardees = bGardees;
      ASSERT_NE(Parse(st.pszTexte), nullptr);
      if (st.bVue) {
        _CXErrorModule28 clVue;
        ASSERT_TRUE(m_pclRequete->vbReplaceView(m_piTM, nullptr, &clVue)) << Texte(clVue.pszGetUserMessage());
      }
      tabEtats[bGardees ? 1 : 0] = Verifications(Etat);
    }
    EXPECT_EQ(tabEtats[1], tabEtats[0]);
  }
  gbColonneReponsesGardees = bAvant;
}

// An INSERT through a view writes the view's table through its plain
// columns.
TEST_F(CRequeteModificationsTest, AnInsertThroughAViewWritesItsTable) {
  Ecrit({{1, 2, 3}});
  // A renamed column fills its item.
  for (const wchar_t* psz : {L"INSERT INTO V (id, a) VALUES (5, 6), (7, 8)", L"INSERT INTO W (k, b) VALUES (9, 4)"}) {
    SCOPED_TRACE(Texte(psz));
    ASSERT_NE(Parse(psz), nullptr);
    _CXErrorModule28 clVue;
    ASSERT_TRUE(m_pclRequete->vbReplaceView(m_piTM, nullptr, &clVue)) << Texte(clVue.pszGetUserMessage());
    ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << Texte(m_pclErreur->pszGetMessage());
    auto* pcl = Requete<CRequeteInsert>();
    ASSERT_NE(pcl, nullptr);
    pcl->Analyse(m_piTM);
    CCorrecteurSqlQBExec clCorrecteur(m_pclErreur.get(), m_piTM);
    try {
      pcl->xCreeDataAccess(L"REQ", CXYString<wchar_t>(psz), m_piTM, &clCorrecteur, 0);
    } catch (const CXError& e) {
      ADD_FAILURE() << Texte(e.pszGetUserMessage()) << " | " << Texte(e.pszGetDebugMessage());
    }
    Libere();
  }
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"1/2/3", "5/6/0", "7/8/0", "9/0/4"}));
}

// Context copies carry the SET list and the rows of values.
TEST_F(CRequeteModificationsTest, ContextCopiesKeepTheSetListAndTheValues) {
  ASSERT_NE(Parse(L"UPDATE T SET a = b + 1, b = 2 WHERE id = 1"), nullptr);
  ASSERT_TRUE(bVerifie());
  {
    test::CCopiesContexte clCopies(17);
    CCommandeSql* pclCopie = m_pclRequete->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
    ASSERT_NE(pclCopie, nullptr);
    pclCopie->dwAddRef();
    auto* pcl = dynamic_cast<CRequeteUpdate*>(pclCopie);
    ASSERT_NE(pcl, nullptr);
    ASSERT_EQ(pcl->clGetAffectations().nGetNb(), 2);
    EXPECT_NE(pcl->clGetAffectations().pclGet(0)->pclGetExpression(),
              Requete<CRequeteUpdate>()->clGetAffectations().pclGet(0)->pclGetExpression());
    EXPECT_EQ(Sql(pclCopie), Sql(m_pclRequete));
    pclCopie->vTerm(1);
    pclCopie->dwRelease();
  }
  // A duplicate of an INSERT ... SELECT keeps its source.
  ASSERT_NE(Parse(L"INSERT INTO T (id, a) SELECT id, b FROM T WHERE a = 1"), nullptr);
  {
    CCommandeSqlRub* pclCopie = Requete<CRequeteInsert>()->xpclGetDuplicate(0);
    pclCopie->dwAddRef();
    EXPECT_NE(dynamic_cast<CRequeteInsert*>(pclCopie)->pclGetSource(), nullptr);
    EXPECT_EQ(Sql(pclCopie), Sql(m_pclRequete));
    pclCopie->vTerm(1);
    pclCopie->dwRelease();
  }
  ASSERT_NE(Parse(L"INSERT INTO T (id, b) VALUES (1, DEFAULT), (2, 3)"), nullptr);
  ASSERT_TRUE(bVerifie());
  for (int nCopie = 0; nCopie < 2; ++nCopie) {
    test::CCopiesContexte clCopies(17);
    CCommandeSql* pclCopie = nCopie == 0 ? m_pclRequete->vxpclCopyContext(nullptr, &clCopies, nullptr, 0)
                                         : Requete<CRequeteInsert>()->xpclGetDuplicate(0);
    ASSERT_NE(pclCopie, nullptr);
    pclCopie->dwAddRef();
    auto* pcl = dynamic_cast<CRequeteInsert*>(pclCopie);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->piGetInsert()->nNbListeInsert(), 2);
    EXPECT_EQ(Sql(pclCopie), Sql(m_pclRequete));
    // The literals are copied bare, the source's left bare (only read);
    // their nodes name the statement a node copied, or shared, would: the
    // copy's, the duplicate's source.
    const CTableauInsertion& clSource = Requete<CRequeteInsert>()->clGetInsertions();
    ASSERT_EQ(pcl->clGetInsertions().nGetNb(), clSource.nGetNb());
    for (int i = 0; i < clSource.nGetNb(); ++i) {
      SCOPED_TRACE(std::to_string(nCopie) + " " + std::to_string(i));
      const CInfoInsertion* pclValeur = pcl->clGetInsertions().pclGet(i);
      EXPECT_EQ(clSource.pclGet(i)->pclGetValeurLitterale() != nullptr, !clSource.pclGet(i)->bDefaut());
      EXPECT_EQ(pclValeur->bDefaut(), clSource.pclGet(i)->bDefaut());
      if (pclValeur->bDefaut()) continue;
      ASSERT_NE(pclValeur->pclGetValeurLitterale(), nullptr);
      EXPECT_EQ(pclValeur->pclGetValeurLitterale()->nGetType(), clSource.pclGet(i)->pclGetValeurLitterale()->nGetType());
      const ICommandeForOp* piAttendu = nCopie == 0 ? static_cast<ICommandeForOp*>(pcl)
                                                    : static_cast<ICommandeForOp*>(Requete<CRequeteInsert>());
      EXPECT_EQ(pclValeur->pclGetExpression()->pclGetRequete(), piAttendu);
    }
    pclCopie->vTerm(1);
    pclCopie->dwRelease();
  }
}

TEST_F(CRequeteModificationsTest, StatementsRunOnTheFilesThroughTheTableManager) {
  Ecrit({});
  // Two rows, DEFAULT giving the item's default value.
  Execute(L"INSERT INTO T (id, b) VALUES (1, DEFAULT), (2, 3)");
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"1/0/0", "2/0/3"}));
  Execute(L"INSERT INTO T VALUES (3, 7, 9)");
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"1/0/0", "2/0/3", "3/7/9"}));
  // Left to right: a takes the old b, then b the new a.
  Execute(L"UPDATE T SET a = b, b = a");
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"1/0/0", "2/3/3", "3/9/9"}));
  // An expression reads the row before its own column is written.
  Execute(L"UPDATE T SET a = a + 1");
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"1/1/0", "2/4/3", "3/10/9"}));
  Execute(L"DELETE FROM T");
  EXPECT_EQ(Lignes(), std::vector<std::string>{});
}

// A statement's later lists reuse what its first list found (each column's
// item and place): every row of a VALUES list is written as the same row
// alone in its own statement writes it, whatever the columns' order, the
// DEFAULTs' places and the kinds of values; and the literals held bare
// write what their nodes write.
TEST_F(CRequeteModificationsTest, EveryListOfAValuesStatementWritesWhatItWritesAlone) {
  struct STCas {
    const wchar_t* pszColonnes;
    std::vector<const wchar_t*> tabListes;
  };
  const STCas tabCas[] = {
      {L"(id, a, b)", {L"(1, 2, 3)", L"(2, 5, 6)", L"(3, 8, 9)"}},
      {L"(b, id, a)", {L"(3, 1, 2)", L"(DEFAULT, 2, 5)", L"(9, 3, DEFAULT)", L"(7, 4, 1 + 1)"}},
      {L"(a, id)", {L"(DEFAULT, 1)", L"(-4, 2)", L"(2 * 3, 3)"}},
      {L"", {L"(1, 2, 3)", L"(2, DEFAULT, 4)", L"(3, 4 - 1, DEFAULT)", L"(4, (5), 6)"}},
      {L"(id)", {L"(1)", L"(2)"}},
      {L"(id, a, b)", {L"(1, '12', 2.0)", L"(2, 7.0, '-3')", L"(3, 1e2, {d '2020-01-02'})"}},
  };
  for (const STCas& cas : tabCas) {
    std::wstring sTous = std::wstring(L"INSERT INTO T ") + cas.pszColonnes + L" VALUES ";
    for (std::size_t i = 0; i < cas.tabListes.size(); ++i) sTous += (i != 0 ? L", " : L"") + std::wstring(cas.tabListes[i]);
    SCOPED_TRACE(Texte(sTous.c_str()));
    Ecrit({});
    for (const wchar_t* psz : cas.tabListes)
      Execute((std::wstring(L"INSERT INTO T ") + cas.pszColonnes + L" VALUES " + psz).c_str());
    const std::vector<std::string> tabSeuls = Lignes();
    ASSERT_EQ(tabSeuls.size(), cas.tabListes.size());
    Execute(L"DELETE FROM T");
    Execute(sTous.c_str());
    EXPECT_EQ(Lignes(), tabSeuls);
    Execute(L"DELETE FROM T");
    m_bNoeudsAvantVerification = true;
    Execute(sTous.c_str());
    m_bNoeudsAvantVerification = false;
    EXPECT_EQ(Lignes(), tabSeuls);
    Execute(L"DELETE FROM T");
  }
}

// A WHERE finds the rows through the statement's own filtered access: only
// those change.
TEST_F(CRequeteModificationsTest, AWhereChangesOnlyTheRowsItSelects) {
  // The cost-based planner and the rule-based optimiser, with and without
  // links, find the same rows.
  for (eOptimizerVersion e : {eOptimiseurNouveau, eOptimiseurAncien, eOptimiseurAncienSansLiaison}) {
    SCOPED_TRACE(static_cast<int>(e));
    m_eVersion = e;
    Ecrit({});
    Execute(L"INSERT INTO T VALUES (1, 1, 2), (2, 5, 2), (3, 7, 9), (4, 0, 9)");
    Execute(L"UPDATE T SET a = 0 WHERE b = 2 AND id > 1", true);
    EXPECT_EQ(Lignes(), (std::vector<std::string>{"1/1/2", "2/0/2", "3/7/9", "4/0/9"}));
    // Left to right, as over every row.
    Execute(L"UPDATE T SET a = b, b = a WHERE id = 3", true);
    EXPECT_EQ(Lignes(), (std::vector<std::string>{"1/1/2", "2/0/2", "3/9/9", "4/0/9"}));
    Execute(L"DELETE FROM T WHERE a = 0 OR id = 1", true);
    EXPECT_EQ(Lignes(), (std::vector<std::string>{"3/9/9"}));
    Execute(L"DELETE FROM T WHERE id = 99", true);
    EXPECT_EQ(Lignes(), (std::vector<std::string>{"3/9/9"}));
    Execute(L"DELETE FROM T", true);
  }
}

// The engine's refusal comes back as this library's error carrying it;
// nothing of the refused row stays.
TEST_F(CRequeteModificationsTest, AnInsertTheEngineRefusesThrowsItsError) {
  Ecrit({{1, 10, 2}});
  // Whether the query mode keeps the program's statuses (0x20000) and the
  // integrity (0x40000) or not, the unique key's duplicate is refused, one
  // row or several.
  for (const wchar_t* psz : {L"INSERT INTO T (id, a) VALUES (1, 5)", L"INSERT INTO T (id, a) VALUES (4, 5), (1, 6)"}) {
    for (const int nMode : {0x60000, 0x40000, 0x20000, 0}) {
      SCOPED_TRACE(Texte(psz) + " mode " + std::to_string(nMode));
      ASSERT_NE(Parse(psz), nullptr);
      ASSERT_TRUE(bVerifie());
      auto* pcl = Requete<CRequeteInsert>();
      pcl->Analyse(m_piTM);
      CCorrecteurSqlQBExec clCorrecteur(m_pclErreur.get(), m_piTM);
      bool bLance = false;
      try {
        pcl->xCreeDataAccess(L"REQ", CXYString<wchar_t>(L"INSERT"), m_piTM, &clCorrecteur, nMode);
      } catch (const _CXErrorModule28& e) {
        bLance = true;
        EXPECT_NE(e.nGetUserErrorCode(), 0u);
      }
      EXPECT_TRUE(bLance);
      // Several rows run in one transaction when the mode keeps anything:
      // the row before the refused one goes with it; without, it stays.
      const bool bGarde = nMode == 0 && std::wstring(psz).find(L"(4") != std::wstring::npos;
      EXPECT_EQ(Lignes(), bGarde ? (std::vector<std::string>{"1/10/2", "4/5/0"}) : std::vector<std::string>{"1/10/2"});
    }
  }
}

// An UPDATE writing a value of the unique key that another row holds is
// refused under every query mode; no row changes.
TEST_F(CRequeteModificationsTest, AnUpdateRefusesADuplicateOfTheUniqueKeyWhateverItKeeps) {
  Ecrit({{1, 10, 2}, {2, 20, 3}});
  for (const int nMode : {0x60000, 0x40000, 0x20000, 0}) {
    SCOPED_TRACE(nMode);
    ASSERT_NE(Parse(L"UPDATE T SET id = 1 WHERE id = 2"), nullptr);
    ASSERT_TRUE(bVerifie());
    auto* pcl = Requete<CRequeteUpdate>();
    pcl->Analyse(m_piTM);
    CCorrecteurSqlQBExec clCorrecteur(m_pclErreur.get(), m_piTM);
    bool bLance = false;
    try {
      pcl->xCreeDataAccess(L"REQ", CXYString<wchar_t>(L"UPDATE"), m_piTM, &clCorrecteur, nMode);
    } catch (const CXError& e) {
      bLance = true;
      EXPECT_NE(e.nGetUserErrorCode(), 0u);
    }
    EXPECT_TRUE(bLance);
    EXPECT_EQ(Lignes(), (std::vector<std::string>{"1/10/2", "2/20/3"}));
  }
}

// A row the lists cannot write is refused with an error the engine can
// raise, never an empty one.
TEST_F(CRequeteModificationsTest, AnItemTheAccessLacksFailsTheRowWithAnError) {
  Ecrit({{1, 10, 2}});
  IDataAccess* pi = Acces();
  ASSERT_NE(pi, nullptr);
  for (const wchar_t* psz : {L"UPDATE T SET zz = 1", L"INSERT INTO T (zz) VALUES (1)"}) {
    SCOPED_TRACE(Texte(psz));
    ASSERT_NE(Parse(psz), nullptr);
    _CXErrorModule28 clErreur;
    const bool b = Requete<CRequeteUpdate>() != nullptr
                       ? Requete<CRequeteUpdate>()->piGetUpdate()->bUpdate(pi, &clErreur)
                       : Requete<CRequeteInsert>()->piGetInsert()->bInsert(pi, m_pclRequete, 0, &clErreur);
    EXPECT_FALSE(b);
    EXPECT_NE(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  }
  m_piTM->CloseDataAccess(pi);
}

// A context copy runs on another thread with the statement's effect: the
// copy of an INSERT adds its two rows, the copy of an UPDATE swaps left to
// right.
TEST_F(CRequeteModificationsTest, CopiesRunOnAnotherThreadWithTheSameEffect) {
  Ecrit({});
  const auto Copie = [&](const wchar_t* psz) -> CCommandeSql* {
    EXPECT_NE(Parse(psz), nullptr);
    EXPECT_TRUE(bVerifie()) << m_pclErreur->nGetEntree();
    test::CCopiesContexte clCopies(17);
    CCommandeSql* pcl = m_pclRequete->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
    if (pcl != nullptr) pcl->dwAddRef();
    Libere();
    return pcl;
  };
  for (const wchar_t* psz : {L"INSERT INTO T (id, b) VALUES (1, DEFAULT), (2, 3)", L"UPDATE T SET a = b, b = a"}) {
    SCOPED_TRACE(Texte(psz));
    CCommandeSql* pclCopie = Copie(psz);
    ASSERT_NE(pclCopie, nullptr);
    int nErreur = 0;
    std::thread clThread([&] {
      try {
        auto* pclRub = dynamic_cast<CCommandeSqlRub*>(pclCopie);
        pclRub->Analyse(m_piTM);
        CSqlErreur clErreur;
        CCorrecteurSqlQBExec clCorrecteur(&clErreur, m_piTM);
        const CXYString<wchar_t> sTexte(psz);
        if (auto* pcl = dynamic_cast<CRequeteInsert*>(pclCopie)) {
          pcl->xCreeDataAccess(L"REQ", sTexte, m_piTM, &clCorrecteur, 0);
        } else if (auto* pclUpdate = dynamic_cast<CRequeteUpdate*>(pclCopie)) {
          _CXErrorModule28 clAcces;
          IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"T", &clAcces);
          if (pi == nullptr || !pi->bHOuvre(2, 0, nullptr, true, &clAcces)) {
            nErreur = 2;
            return;
          }
          pclUpdate->xExecuteSur(pi, L"REQ", sTexte, m_piTM, 0);
          m_piTM->CloseDataAccess(pi);
        }
      } catch (...) {
        nErreur = 1;
      }
    });
    clThread.join();
    EXPECT_EQ(nErreur, 0);
    pclCopie->vTerm(1);
    pclCopie->dwRelease();
  }
  EXPECT_EQ(Lignes(), (std::vector<std::string>{"1/0/0", "2/3/3"}));
}

// Four processes of a multi-user application insert at once, each its own
// 250 keys, two a row per statement, two five rows per statement in a
// transaction of its own (which holds the file's locks while it runs): the
// engine waits for the others' locks itself, no statement fails and every
// row is there once.
TEST_F(CRequeteModificationsTest, FourProcessesInsertingAtOnceLoseNoRow) {
  // The engine loads the transaction component from its folder.
  ASSERT_TRUE(m_pclMoteur->bAvecTransactions(VJ_C14_PATH)) << m_pclMoteur->sRaison();
  Ecrit({});
  m_pclMoteur->pi()->bHFerme(L"*");
  constexpr int kPROCESSUS = 4;
  constexpr int kLIGNES = 250;
  constexpr int kTRANSACTION = 0x60000;
  std::vector<std::unique_ptr<test::CProcessusEnfant>> tab;
  for (int p = 0; p < kPROCESSUS; ++p) {
    tab.push_back(std::make_unique<test::CProcessusEnfant>([this, p] {
      test::CProcessusEnfant::bAttendSignal();
      if (!m_pclMoteur->pi()->bHMode(nullptr, L"T", IQBContextExtended::kMODE_MULTI,
                                     IQBContextExtended::kMETHODE_BLOCAGE))
        return 9;
      const int nParInsert = p < 2 ? 1 : 5;
      for (int i = 0; i < kLIGNES; i += nParInsert) {
        std::wstring s = L"INSERT INTO T (id, a, b) VALUES ";
        for (int j = i; j < i + nParInsert; ++j) {
          if (j != i) s += L", ";
          s += L"(" + std::to_wstring(p * kLIGNES + j + 1) + L", " + std::to_wstring(p) + L", " +
               std::to_wstring(j) + L")";
        }
        // The statement's error, reported as it stands.
        const unsigned n = nInsere(s, p < 2 ? 0 : kTRANSACTION);
        test::CProcessusEnfant::Rapporte(n);
        if (n != 0) return 10;
      }
      m_pclMoteur->pi()->bHFerme(L"*");
      return 0;
    }));
    ASSERT_TRUE(tab.back()->bLance());
  }
  for (auto& pcl : tab) pcl->Signale();
  for (int p = 0; p < kPROCESSUS; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(tab[static_cast<std::size_t>(p)]->nAttend(), 0);
    const std::vector<std::int64_t>& tabRapports = tab[static_cast<std::size_t>(p)]->tabRapports();
    EXPECT_EQ(tabRapports.size(), static_cast<std::size_t>(p < 2 ? kLIGNES : kLIGNES / 5));
    if (!tabRapports.empty()) EXPECT_EQ(tabRapports.back(), 0);
  }
  const std::vector<std::string> tabLignes = Lignes();
  ASSERT_EQ(tabLignes.size(), static_cast<std::size_t>(kPROCESSUS * kLIGNES));
  for (int n = 1; n <= kPROCESSUS * kLIGNES; ++n) {
    const int p = (n - 1) / kLIGNES;
    const int i = (n - 1) % kLIGNES;
    EXPECT_EQ(tabLignes[static_cast<std::size_t>(n - 1)],
              std::to_string(n) + "/" + std::to_string(p) + "/" + std::to_string(i));
  }
}

// ---- An INSERT's rows held by one user, acknowledged together.

// The write calls this process has made so far (the kernel's count).
long long nAppelsEcriture() {
  std::FILE* pf = std::fopen("/proc/self/io", "r");
  if (pf == nullptr) return -1;
  char sz[512] = {};
  const std::size_t n = std::fread(sz, 1, sizeof sz - 1, pf);
  std::fclose(pf);
  const char* p = n > 0 ? std::strstr(sz, "syscw:") : nullptr;
  return p != nullptr ? std::atoll(p + 6) : -1;
}

// "INSERT INTO T (id, a, b) VALUES (nDebut, a, 0), ... (nDebut + nLignes -
// 1, a, nLignes - 1)".
std::wstring sInsertion(int nDebut, int nLignes, int a) {
  std::wstring s = L"INSERT INTO T (id, a, b) VALUES ";
  for (int j = 0; j < nLignes; ++j) {
    if (j != 0) s += L", ";
    s += L"(" + std::to_wstring(nDebut + j) + L", " + std::to_wstring(a) + L", " + std::to_wstring(j) + L")";
  }
  return s;
}

class CRequeteInsertionUnUtilisateurTest : public CRequeteModificationsTest {
 protected:
  // T written with the rows (none: empty), closed, then in the mode given
  // for the next open.
  void Prepare(const std::vector<std::vector<int>>& tabLignes, int nMode) {
    m_pclMoteur->pi()->bHFerme(L"*");
    for (const char* psz : {"t.fic", "t.ndx", "t.mmo"}) std::remove(m_pclMoteur->clDossier().A(psz).c_str());
    ASSERT_NO_FATAL_FAILURE(Ecrit(tabLignes));
    m_pclMoteur->pi()->bHFerme(L"*");
    ASSERT_TRUE(m_pclMoteur->pi()->bHMode(nullptr, L"T", nMode, IQBContextExtended::kMETHODE_BLOCAGE));
  }
  // The index checked against the data: 0 when it agrees.
  int nVerifieIndex() {
    int n = -1;
    EXPECT_TRUE(m_pclMoteur->pi()->bHVerifieIndex(&n, L"T", L"*", nullptr));
    return n;
  }
  // The index file's change flag on disk: the byte 4 of the parse header,
  // which follows the typed header (20 bytes) and the common block (70).
  int nDrapeauIndex() {
    std::FILE* pf = std::fopen(m_pclMoteur->clDossier().A("t.ndx").c_str(), "rb");
    if (pf == nullptr) return -1;
    unsigned char by = 0;
    const bool b = std::fseek(pf, 20 + 70 + 4 + 4, SEEK_SET) == 0 && std::fread(&by, 1, 1, pf) == 1;
    std::fclose(pf);
    return b ? by : -1;
  }
  // Every row of T, "id/a/b", in id's order, for ids nDebut to nFin.
  static std::vector<std::string> Attendues(int nDebut, int nFin, int a) {
    std::vector<std::string> tab;
    for (int i = nDebut; i <= nFin; ++i)
      tab.push_back(std::to_string(i) + "/" + std::to_string(a) + "/" + std::to_string(i - nDebut));
    return tab;
  }
};

// Held by one user, a statement's records reach the data file by one write
// call at its end: a statement of 100 rows makes 95 calls fewer at least
// than the same statement on a shared table (its index's writes aside,
// which go through its mapping where the process can guard the copies);
// the rows and the index are the same.
TEST_F(CRequeteInsertionUnUtilisateurTest, AStatementsRowsHeldByOneUserAreWrittenByOneCall) {
  long long nAppelsMono = -1;
  for (const int nMode : {IQBContextExtended::kMODE_MONO, IQBContextExtended::kMODE_MULTI}) {
    SCOPED_TRACE(nMode);
    ASSERT_NO_FATAL_FAILURE(Prepare({{1, 7, 7}}, nMode));
    // The first statement opens the file; the second is measured.
    ASSERT_EQ(nInsere(sInsertion(100, 100, 1), 0), 0u);
    const long long nAvant = nAppelsEcriture();
    ASSERT_EQ(nInsere(sInsertion(200, 100, 2), 0), 0u);
    const long long nAppels = nAppelsEcriture() - nAvant;
    if (nMode == IQBContextExtended::kMODE_MONO)
      nAppelsMono = nAppels;
    else
      EXPECT_LE(nAppelsMono + 95, nAppels) << nAppelsMono;
    std::vector<std::string> tab = {"1/7/7"};
    for (const auto& s : Attendues(100, 199, 1)) tab.push_back(s);
    for (const auto& s : Attendues(200, 299, 2)) tab.push_back(s);
    EXPECT_EQ(Lignes(), tab);
    EXPECT_EQ(nVerifieIndex(), 0);
    long long n = 0;
    EXPECT_TRUE(m_pclMoteur->pi()->bHNbEnr(&n, L"T", 0));
    EXPECT_EQ(n, 201);
  }
}

// The statements that end in an error after some rows leave held by one
// user the rows and the error they leave shared: the rows before the error
// added, none after it.
TEST_F(CRequeteInsertionUnUtilisateurTest, AStatementEndingInAnErrorKeepsTheRowsBeforeItAsShared) {
  const wchar_t* tabTextes[] = {
      // A key of the table, the third row.
      L"INSERT INTO T (id, a, b) VALUES (10, 1, 1), (11, 1, 2), (2, 1, 3), (12, 1, 4)",
      // A key of the statement's own rows.
      L"INSERT INTO T (id, a, b) VALUES (20, 1, 1), (21, 1, 2), (22, 1, 3), (21, 1, 4)",
      // The first row.
      L"INSERT INTO T (id, a, b) VALUES (3, 1, 1), (30, 1, 2)",
  };
  for (const wchar_t* pszTexte : tabTextes) {
    SCOPED_TRACE(Texte(pszTexte));
    ASSERT_NO_FATAL_FAILURE(Prepare({{1, 0, 1}, {2, 0, 2}, {3, 0, 3}}, IQBContextExtended::kMODE_MULTI));
    const unsigned nPartage = nInsere(pszTexte, 0);
    const std::vector<std::string> tabPartage = Lignes();
    ASSERT_NO_FATAL_FAILURE(Prepare({{1, 0, 1}, {2, 0, 2}, {3, 0, 3}}, IQBContextExtended::kMODE_MONO));
    EXPECT_EQ(nInsere(pszTexte, 0), nPartage);
    EXPECT_EQ(Lignes(), tabPartage);
    EXPECT_EQ(nVerifieIndex(), 0);
  }
}

// A process killed in the middle of its INSERT statements, held by one
// user: every row of every statement it was told was done is there after
// the reopen (the index rebuilt where the kill left it marked), the
// statement cut leaves none of its rows or its first ones, the index
// agrees with the data and the count with the rows.
TEST_F(CRequeteInsertionUnUtilisateurTest, KilledInTheMiddleOfItsStatementsLosesNoAcknowledgedRow) {
  constexpr int kLIGNES = 60;
  constexpr int kESSAIS = 8;
  // Rounds past kESSAIS while no kill has yet cut a statement (a loaded
  // machine stretches the child's statements unevenly: a round's kill may
  // land between two of them).
  constexpr int kESSAIS_MAX = 40;
  ASSERT_NO_FATAL_FAILURE(Prepare({}, IQBContextExtended::kMODE_MONO));
  // The child's statements from nPremier, each reported when it starts
  // (-(s + 1)) and once done (s + 1); with bDuree, three of them, then
  // the microseconds of the last one.
  const auto fnEnfant = [&](int nPremier, int nEssai, bool bDuree) {
    if (!m_pclMoteur->pi()->bHMode(nullptr, L"T", IQBContextExtended::kMODE_MONO,
                                   IQBContextExtended::kMETHODE_BLOCAGE))
      return 9;
    for (int s = 0;; ++s) {
      test::CProcessusEnfant::Rapporte(-(s + 1));
      const auto t = std::chrono::steady_clock::now();
      if (nInsere(sInsertion(nPremier + s * kLIGNES, kLIGNES, nEssai), 0) != 0) return 10;
      test::CProcessusEnfant::Rapporte(s + 1);
      if (bDuree && s == 2) {
        test::CProcessusEnfant::Rapporte(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t).count());
        return 0;
      }
    }
  };
  long long nDuree = 0;
  {
    test::CProcessusEnfant cl([&] { return fnEnfant(100000, 0, true); });
    ASSERT_EQ(cl.nAttend(), 0);
    ASSERT_EQ(cl.tabRapports().size(), 7u);
    nDuree = cl.tabRapports().back();
  }
  m_pclMoteur->pi()->bHFerme(L"*");
  ASSERT_NO_FATAL_FAILURE(Prepare({}, IQBContextExtended::kMODE_MONO));
  int nDebut = 1;
  int nCoupees = 0;
  int nPartielles = 0;
  int nEssais = 0;
  for (int nEssai = 0; nEssai < kESSAIS || (nCoupees == 0 && nEssai < kESSAIS_MAX); ++nEssai) {
    ++nEssais;
    SCOPED_TRACE(nEssai);
    m_pclMoteur->pi()->bHFerme(L"*");
    const int nPremier = nDebut;
    test::CProcessusEnfant clEnfant([&] { return fnEnfant(nPremier, nEssai, false); });
    ASSERT_TRUE(clEnfant.bLance());
    // Killed inside its second statement, at a point of its own each
    // round, spread over the statement's second half (its rows' adds).
    ASSERT_TRUE(clEnfant.bAttendRapports(3, 120000));
    std::this_thread::sleep_for(std::chrono::microseconds(nDuree * (kESSAIS + nEssai % kESSAIS) / (2 * kESSAIS)));
    clEnfant.Tue();
    // The index's change flag as the kill left it on disk (the parse
    // header after the typed header and the common block, its byte 4).
    if (nDrapeauIndex() == 1) ++nCoupees;
    int nAcquises = 0;
    for (const std::int64_t n : clEnfant.tabRapports())
      if (n > 0) nAcquises += kLIGNES;
    // The reopen repairs an index the kill left marked, from the data.
    long long n = 0;
    ASSERT_TRUE(m_pclMoteur->pi()->bHNbEnr(&n, L"T", 0));
    const int nTrouvees = static_cast<int>(n) - (nPremier - 1);
    EXPECT_GE(nTrouvees, nAcquises);
    EXPECT_LE(nTrouvees, nAcquises + kLIGNES);
    if (nTrouvees != nAcquises) ++nPartielles;
    EXPECT_EQ(nVerifieIndex(), 0);
    // The rows of this round, in id's order: whole statements, then the
    // first rows of the one cut.
    std::vector<std::string> tabAttendu;
    for (int i = 0; i < nTrouvees; ++i)
      tabAttendu.push_back(std::to_string(nPremier + i) + "/" + std::to_string(nEssai) + "/" +
                           std::to_string(i % kLIGNES));
    std::vector<std::string> tabRonde;
    for (const std::string& s : Lignes())
      if (std::stoi(s) >= nPremier) tabRonde.push_back(s);
    EXPECT_EQ(tabRonde, tabAttendu);
    nDebut = nPremier + nTrouvees;
  }
  std::printf("a statement of %lld us; %d of %d kills left the index marked, %d a statement's rows\n",
              nDuree, nCoupees, nEssais, nPartielles);
  EXPECT_GT(nCoupees, 0);
}

// SET lists made in turn, several at once and on two threads at once
// (each thread keeps the rooms of its own ended lists) hold their own
// entries; a list past a kept room's size grows as any list.
TEST_F(CRequeteModificationsTest, SetListsMadeInTurnAtOnceAndOnTwoThreadsHoldTheirOwnEntries) {
  CColonne aclColonnes[3] = {CColonne(L"A"), CColonne(L"B"), CColonne(L"C")};
  auto Remplit = [&](CTableauAffectation& cl, int n, int nDecalage) {
    for (int i = 0; i < n; ++i) cl.xAjoute(&aclColonnes[(i + nDecalage) % 3], nullptr, nullptr);
  };
  auto Verifie = [&](const CTableauAffectation& cl, int n, int nDecalage) {
    ASSERT_EQ(cl.nGetNb(), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(cl.pclGet(i)->pclGetColonne(), &aclColonnes[(i + nDecalage) % 3]) << i;
  };
  auto Tourne = [&](int nDecalage) {
    for (int nTour = 0; nTour < 3; ++nTour) {
      CTableauAffectation atab[6];
      for (int n = 1; n <= 6; ++n) Remplit(atab[n - 1], n, nDecalage);
      {
        CTableauAffectation clGrande;
        Remplit(clGrande, 40, nDecalage);
        Verifie(clGrande, 40, nDecalage);
        clGrande.Supprime(0);
        EXPECT_EQ(clGrande.nGetNb(), 39);
      }
      // Made after an end, over the room it kept.
      CTableauAffectation clApres;
      Remplit(clApres, 2, nDecalage + 1);
      for (int n = 1; n <= 6; ++n) Verifie(atab[n - 1], n, nDecalage);
      Verifie(clApres, 2, nDecalage + 1);
    }
  };
  std::thread clAutre(Tourne, 1);
  Tourne(0);
  clAutre.join();
}

}  // namespace
}  // namespace vj

// For the tests of the clauses of a SELECT (grouping, ORDER BY): a
// statement with column lists over the real tables of an analysis written in
// the test's folder, its select list built as the grammar's actions build
// it and bound by the run-time binder; the clause under test is then checked
// over that statement, as the SELECT's own check does after its select list.
//
//   CRequeteClauses: the statement (a SELECT), which also keeps the WHERE
//   condition that the ORDER BY's optimisation search extends (IFiltreTri).
//   CTestClausesSurTables: the fixture; the module's active version is
//   restored after each test; two error managers, one that counts warnings
//   as errors (m_clErreur) and one that lets them pass (m_clTolerant).
//
// T(a int, b text, Name text, Tab text[3]).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CTableauTri.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/MoteurParShop.h"
#include "util/errors/ModuleInfo.h"

namespace vj::test {

inline const std::string kANALYSE_CLAUSES =
    "analyse A generation=1\n"
    "table T id=1 guid=G1 abr=T physique=t typebase=100\n"
    "rubrique T a id=11 type=5 taille=4 cle=1\n"
    "rubrique T b id=12 type=2 taille=10\n"
    "rubrique T Name id=13 type=2 taille=20\n"
    "rubrique T Tab id=14 type=2 taille=10 elements=3\n";

class CRequeteClauses final : public CCommandeSqlRub, public IFiltreTri {
 public:
  CRequeteClauses() : CCommandeSqlRub(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1) {
    SetType(eRequeteSelect);
  }
  ~CRequeteClauses() override { SetExpressionFiltre(nullptr); }
  CCommandeSqlRub* xpclGetDuplicate(signed char) const override { return nullptr; }

  COpExpression* pclGetExpressionFiltre() const override { return m_pclFiltre; }
  void SetExpressionFiltre(COpExpression* pcl) override {
    if (pcl != nullptr) pcl->dwAddRef();
    if (m_pclFiltre != nullptr) m_pclFiltre->dwRelease();
    m_pclFiltre = pcl;
  }

 private:
  COpExpression* m_pclFiltre = nullptr;
};

class CTestClausesSurTables : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_dwVersion = CInformationDLL::ms_dwVersionActive;
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_CLAUSES)) << m_pclMoteur->sRaison();
    m_pclCorrecteur = std::make_unique<CCorrecteurSqlQBExec>(&m_clErreur, m_pclMoteur->piTableManager());
    m_pclTolerant = std::make_unique<CCorrecteurSqlQBExec>(&m_clTolerant, m_pclMoteur->piTableManager());
    NouvelleRequete();
  }
  void TearDown() override {
    LibereRequete();
    m_pclCorrecteur.reset();
    m_pclTolerant.reset();
    m_pclMoteur.reset();
    CInformationDLL::ms_dwVersionActive = m_dwVersion;
    CTestArbresSQL::TearDown();
  }

  // A new statement over T in place of the current one, the managers'
  // errors forgotten.
  void NouvelleRequete() {
    LibereRequete();
    m_clErreur.RAZ();
    m_clTolerant.RAZ();
    m_pclRequete = new CRequeteClauses();
    m_pclRequete->dwAddRef();
    m_pclRequete->nAjouteTable(L"T", nullptr, nullptr, nullptr);
  }
  // The clauses under test go first (virtual), then the statement.
  virtual void LibereClauses() {}
  void LibereRequete() {
    LibereClauses();
    if (m_pclRequete == nullptr) return;
    m_pclRequete->vTerm(1);
    m_pclRequete->dwRelease();
    m_pclRequete = nullptr;
  }

  // A column as the grammar gives it, with its table part when written.
  static CColonne* Colonne(const wchar_t* pszTable, const wchar_t* pszNom) {
    const CInfoToken clTable(0, 1);
    const CInfoToken clNom(0, 3, 0, 4);
    return new CColonne(pszTable, pszNom, -1, pszTable != nullptr ? &clTable : nullptr, &clNom);
  }
  COpExpression* OpColonne(const wchar_t* pszTable, const wchar_t* pszNom) {
    return new COpColonne(Colonne(pszTable, pszNom), m_pclRequete);
  }
  // Select entries: a column, an expression, an aggregate.
  void SelectColonne(const wchar_t* pszNom) {
    m_pclRequete->AjouteColonneSelect(Colonne(nullptr, pszNom), nullptr, nullptr, nullptr, 0);
  }
  void SelectExpression(COpExpression* pcl) { m_pclRequete->AjouteExpressionSelect(pcl, nullptr, nullptr, nullptr, 0); }
  void SelectAgregat(COpExpression* pcl) { m_pclRequete->AjouteFonctionSelect(pcl, nullptr, nullptr); }
  // The statement's own check (FROM entries and select list).
  bool bVerifieSelect() { return m_pclRequete->bVerification(m_pclCorrecteur.get()); }
  std::wstring sErreur() const {
    return std::to_wstring(m_clErreur.nGetEntree()) + L" " + std::wstring(m_clErreur.pszGetMessage());
  }

  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  CSqlErreur m_clErreur;
  CGestionErreur m_clTolerant{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  std::unique_ptr<CCorrecteurSqlQBExec> m_pclCorrecteur;
  std::unique_ptr<CCorrecteurSqlQBExec> m_pclTolerant;
  CRequeteClauses* m_pclRequete = nullptr;
  u32 m_dwVersion = 0;
};

}  // namespace vj::test

// The grammar's builders of INSERT, UPDATE and DELETE: values and rows of
// an insertion, assignments of an update. The keyword hooks build nothing:
// NouvelleRequete made the statement, the FROM and WHERE actions fill it.
#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/parser/CParserSql.h"
#include "sql/statements/CRequeteInsert.h"
#include "sql/statements/CRequeteUpdate.h"

namespace vj {

void CParserSql::Insert(const CInfoToken*) {}
void CParserSql::Update(const CInfoToken*) {}
void CParserSql::Delete(const CInfoToken*) {}

void CParserSql::InsertTokenValue(const CInfoToken& clToken) {
  if (auto* pcl = __pclInsertCourant()) pcl->SetTokenValeurs(clToken);
}

void CParserSql::NouvelleListeInsertion() {
  if (auto* pcl = __pclInsertCourant()) pcl->xNouvelleListeInsertion();
}

void CParserSql::TraiteInsertion(COpExpression* pclExpression, const CInfoToken* pclToken) {
  auto* pclRequete = __pclInsertCourant();
  if (pclRequete == nullptr) return;
  if (pclExpression != nullptr) pclExpression->SetRequete(pclRequete);
  pclRequete->xAjouteInsertion(pclExpression, pclToken);
  // The value holds the expression now: the parser's reference goes.
  if (pclExpression != nullptr) OpExpression_IN(pclExpression);
}

void CParserSql::TraiteAffectation(CColonne* pclColonne, COpExpression* pclExpression, const CInfoToken* pclToken) {
  if (pclColonne == nullptr) return;
  ZObject_IN(pclColonne);
  auto* pclRequete = __pclRubCourante();
  if (pclRequete == nullptr) {
    delete pclColonne;
    return;
  }
  // The column list owns the column; the assignment only names it.
  pclRequete->AjouteColonneSelect(pclColonne, L"", pclToken, nullptr, 0);
  auto* pclUpdate = dynamic_cast<CRequeteUpdate*>(pclRequete);
  if (pclUpdate == nullptr || pclExpression == nullptr) return;
  pclExpression->SetRequete(pclUpdate);
  pclUpdate->xAjouteAffectation(pclColonne, pclExpression, pclToken);
  OpExpression_IN(pclExpression);
}

}  // namespace vj

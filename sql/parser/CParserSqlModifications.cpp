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
  // The value takes the parser's reference over when the parser holds one
  // (no reference given and taken back, two atomic steps a value); else it
  // takes its own. Until the value is made the parser keeps its reference.
  const std::ptrdiff_t nPlace = pclExpression != nullptr ? nPlaceOpExpression(pclExpression) : -1;
  pclRequete->xAjouteInsertion(pclExpression, pclToken, nPlace >= 0);
  if (nPlace >= 0) OpExpression_Cede(nPlace);
}

void CParserSql::TraiteInsertionLitteral(CLitteral* pclLitteral, const yyltype& stPosition) {
  const CInfoToken clSpan(static_cast<u16>(stPosition.first_column), static_cast<u16>(stPosition.last_column));
  auto* pclRequete = pclLitteral != nullptr ? __pclInsertCourant() : nullptr;
  if (pclRequete == nullptr) {
    TraiteInsertion(Place(Positionne(CreeOperandeLitteral(pclLitteral), clSpan), stPosition), &clSpan);
    return;
  }
  // The value alone, its node made when one is asked for (the check and
  // the row's write read the value).
  pclRequete->xAjouteLitteral(pclLitteral->clGetValeur(), clSpan, YYLTypeToToken(stPosition));
  // The literal serves the next literal (one kept, as a literal's node
  // lets it go).
  ZObject_IN(pclLitteral);
  if (m_pclLitteralLibre == nullptr)
    m_pclLitteralLibre = pclLitteral;
  else
    delete pclLitteral;
}

void CParserSql::TraiteInsertionEntier(const wchar_t* pszTexte, const yyltype& stPosition) {
  // The value CreeLitteralNombre's literal would hold, made where the
  // literal's value would have been copied to.
  u16 nType = 0;
  i64 llEntier = 0;
  auto* pclRequete = __pclInsertCourant();
  if (pclRequete != nullptr && s_bEntierSimple(pszTexte, false, &nType, &llEntier)) {
    const CInfoToken clSpan(static_cast<u16>(stPosition.first_column), static_cast<u16>(stPosition.last_column));
    pclRequete->xAjouteEntier(nType, static_cast<u64>(llEntier), clSpan, YYLTypeToToken(stPosition));
    return;
  }
  TraiteInsertionLitteral(CreeLitteralNombre(pszTexte, 0), stPosition);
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

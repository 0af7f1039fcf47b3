// The grammar's builders that come with the statements and clause objects
// not made yet: each raises the not-supported error (0) at its place (the
// construct's span when it has one, else the current token) and builds
// nothing. What the grammar handed over stays in the parser's clean-up
// lists and goes with the parser. Each statement's issue moves its own
// builders out of this file.
#include "sql/parser/CParserSql.h"

namespace vj {

void CParserSql::__EnAttente(const CInfoToken* pclToken) {
  // One error per parse: the first one already ends it.
  if (bErreur()) return;
  if (pclToken == nullptr) {
    NonGere(nullptr);
    return;
  }
  NonGere(CInfoTokenTexteTmp(pszGetCodeSQL(), pclToken->nColonneDebut, pclToken->nColonneFin));
}

// ---- Predicates over sub-queries.
COpExpression* CParserSql::TraiteOperateurAnySR(eOPEXPRESSION, COpExpression*, signed char, const CInfoToken* pclToken) {
  __EnAttente(pclToken);
  return nullptr;
}
COpExpression* CParserSql::TraiteOperateurAllSR(eOPEXPRESSION, COpExpression*, signed char, const CInfoToken* pclToken) {
  __EnAttente(pclToken);
  return nullptr;
}
COpExpression* CParserSql::TraiteOperateurExists() {
  __EnAttente(nullptr);
  return nullptr;
}
COpExpression* CParserSql::TraiteExpressionSR(const CInfoToken& clSpan) {
  __EnAttente(&clSpan);
  return nullptr;
}

// ---- Query clauses.
void CParserSql::UnionRequete(int, const CInfoToken& clGauche, const CInfoToken&) { __EnAttente(&clGauche); }
void CParserSql::Select(int, int, int, int) { __EnAttente(nullptr); }
void CParserSql::Select(int, int, COpParametre*, int) { __EnAttente(nullptr); }
void CParserSql::Limit(int, int, int) { __EnAttente(nullptr); }
void CParserSql::Limit(int, COpParametre*, int) { __EnAttente(nullptr); }
void CParserSql::Limit(int, int, COpParametre*) { __EnAttente(nullptr); }
void CParserSql::Limit(int, COpParametre*, COpParametre*) { __EnAttente(nullptr); }
void CParserSql::AjouteFonctionSelect(COpExpression*, const wchar_t*, const CInfoToken* pclTokenAlias) {
  __EnAttente(pclTokenAlias);
}
void CParserSql::AjouteExpressionSelect(COpExpression*, const wchar_t*, const CInfoToken* pclTokenExpression,
                                        const CInfoToken*) {
  __EnAttente(pclTokenExpression);
}
void CParserSql::AjouteSelectEtoile(const CInfoToken* pclToken) { __EnAttente(pclToken); }
void CParserSql::Where(COpExpression*, const CInfoToken* pclToken) { __EnAttente(pclToken); }
void CParserSql::From() { __EnAttente(nullptr); }
int CParserSql::nAjouteTable(const wchar_t*, const wchar_t*, const CInfoToken* pclTokenTable, const CInfoToken*) {
  __EnAttente(pclTokenTable);
  return -1;
}
int CParserSql::nSousRequeteFrom(const wchar_t*, const CInfoToken& clToken) {
  __EnAttente(&clToken);
  return -1;
}
CJointureParser* CParserSql::AjouteJointure(int, int, int) {
  __EnAttente(nullptr);
  return nullptr;
}
CJointureParser* CParserSql::AjouteJointure(CJointureParser*, int, int) {
  __EnAttente(nullptr);
  return nullptr;
}
CJointureParser* CParserSql::AjouteJointure(int, CJointureParser*, int) {
  __EnAttente(nullptr);
  return nullptr;
}
CJointureParser* CParserSql::AjouteJointure(CJointureParser*, CJointureParser*, int) {
  __EnAttente(nullptr);
  return nullptr;
}
CJointureParser* CParserSql::AjouteConditionSurJointure(CJointureParser*, COpExpression*) {
  __EnAttente(nullptr);
  return nullptr;
}
CJointureParser* CParserSql::AjouteUsingSurJointure(CJointureParser*, CListeOpColonne*) {
  __EnAttente(nullptr);
  return nullptr;
}
CJointureParser* CParserSql::MarqueNaturelle(CJointureParser* pcl) { return pcl; }
void CParserSql::Group(COpExpression*, const CInfoToken*, const CInfoToken* pclTokenGroup) { __EnAttente(pclTokenGroup); }
void CParserSql::AjouteSpecificationGroupe(COpExpression*, const CInfoToken* pclToken) { __EnAttente(pclToken); }
void CParserSql::Order(const CInfoToken* pclToken) { __EnAttente(pclToken); }
void CParserSql::AjouteSpecificationTri(int, int, const CInfoToken* pclToken) { __EnAttente(pclToken); }
void CParserSql::AjouteSpecificationTri(COpExpression*, int, const CInfoToken* pclToken) { __EnAttente(pclToken); }

// ---- INSERT, UPDATE, DELETE, EXPLAIN.
void CParserSql::Insert(const CInfoToken* pclToken) { __EnAttente(pclToken); }
void CParserSql::InsertTokenValue(const CInfoToken& clToken) { __EnAttente(&clToken); }
void CParserSql::NouvelleListeInsertion() { __EnAttente(nullptr); }
void CParserSql::TraiteInsertion(COpExpression*, const CInfoToken* pclToken) { __EnAttente(pclToken); }
void CParserSql::Update(const CInfoToken* pclToken) { __EnAttente(pclToken); }
void CParserSql::TraiteAffectation(CColonne*, COpExpression*, const CInfoToken* pclToken) { __EnAttente(pclToken); }
void CParserSql::Delete(const CInfoToken* pclToken) { __EnAttente(pclToken); }
void CParserSql::SetRequeteExplain(const CInfoToken* pclToken) { __EnAttente(pclToken); }

// ---- Views.
void CParserSql::CreateView(int, int, const wchar_t*, const yyltype& stPosition) {
  const CInfoToken cl = YYLTypeToToken(stPosition);
  __EnAttente(&cl);
}
void CParserSql::SetViewQueryAndOption(const yyltype&, int, int) { __EnAttente(nullptr); }
void CParserSql::SetViewUUID(const wchar_t*) { __EnAttente(nullptr); }
void CParserSql::RefreshMaterializedView(const wchar_t*, const yyltype& stPosition, int) {
  const CInfoToken cl = YYLTypeToToken(stPosition);
  __EnAttente(&cl);
}

}  // namespace vj

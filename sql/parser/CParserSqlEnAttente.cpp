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

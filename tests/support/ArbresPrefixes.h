// Expression trees of the SQL library read in prefix form, for the tests of
// the parser's actions and of the rewrites: a column by its name (table,
// index and outer-join mark with it), a literal by its SQL text (a LIKE
// upper bound followed by +hMaxVal), a parameter as ?kind, any other node as
// (kind operands...), "!" after the kind when negated.
#pragma once

#include <string>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpParametre.h"
#include "util/strings/CXYString.h"

namespace vj::test {

inline std::wstring Prefixe(const COpExpression* pcl) {
  if (pcl == nullptr) return L"null";
  const eOPEXPRESSION e = pcl->eGetOperateur();
  if (e == op::kCOLONNE) {
    const CColonne* pclCol = static_cast<const COpColonne*>(pcl)->pclGetColonne();
    std::wstring s;
    if (pclCol->pszGetNomTable() != nullptr && *pclCol->pszGetNomTable() != 0)
      s = std::wstring(pclCol->pszGetNomTable()) + L".";
    s += pclCol->pszGetNomColonne();
    if (pclCol->nGetIndice() != -1) s += L"[" + std::to_wstring(pclCol->nGetIndice()) + L"]";
    if (pclCol->bJointureExterne()) s += L"(+)";
    return s;
  }
  if (e == op::kLITTERAL) {
    CXYString<wchar_t> s;
    const_cast<COpExpression*>(pcl)->vbGetSQL(&s, nullptr);
    std::wstring t = s.pszGet();
    while (!t.empty() && t.back() == L' ') t.pop_back();
    return t;
  }
  if (e == op::kPARAMETRE) return L"?" + std::to_wstring(static_cast<const COpParametre*>(pcl)->nGetTypeParametre());
  std::wstring s = L"(" + std::to_wstring(e);
  if (pcl->bNegation()) s += L"!";
  unsigned int n = 0;
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n)) s += L" " + Prefixe(pclOp);
  return s + L")";
}

}  // namespace vj::test

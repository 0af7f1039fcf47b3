// An UPDATE or a DELETE through a view: the view's table and condition
// merged into the statement before its check, or the view refused there.
#include <string>

#include "sql/expressions/COpExpression.h"
#include "sql/statements/CCommandeSqlWhere.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CVueCible.h"

namespace vj {

void CCommandeSqlWhere::_RefuseVue(int nEntree, const tagRECT& stPosition, const std::wstring& s1,
                                   const std::wstring& s2) {
  if (m_stRefusVue.nEntree >= 0) return;
  m_stRefusVue.nEntree = nEntree;
  m_stRefusVue.stPosition = stPosition;
  m_stRefusVue.s1 = s1;
  m_stRefusVue.s2 = s2;
}

void CCommandeSqlWhere::_vFusionneAffectationsVue(CVueCible&) {}

bool CCommandeSqlWhere::_vbPrendVueCible(CInfoFrom* pclCible, CRequeteSelect* pclVue) {
  constexpr int kERREUR_VUE = 74;
  constexpr int kERREUR_COLONNE_ABSENTE = 10;
  // The statement's one table, without a join.
  if (pclCible == nullptr || pclVue == nullptr || m_tabFrom.nGetNbTable() != 1 ||
      m_tabFrom.pclGetTable(0) != pclCible || nGetNbJointures() != 0)
    return false;
  const std::wstring sVue = pclCible->pszGetNom();
  if (!CVueCible::s_bFusionnable(pclVue)) {
    // Read as a FROM sub-query, whose rows are not the table's: the check
    // refuses it.
    _RefuseVue(kERREUR_VUE, pclCible->clGetTokenNom().stGetPosition(), sVue, L"");
    return false;
  }
  // The table keeps the view's name as its alias (unless the statement
  // gave it one): a sub-query of the condition or of a SET value that
  // names the view names the table.
  const std::wstring sTable = pclVue->clGetFrom().pclGetTable(0)->pszGetNom();
  const std::wstring sAlias = pclCible->pszGetAlias();
  const bool bAliasVue = sAlias.empty() && (m_eType == eRequeteDelete || m_eType == eRequeteUpdate);
  const std::wstring sQualifiant = !sAlias.empty() ? sAlias : (bAliasVue ? sVue : sTable);
  CVueCible clVue(pclVue, sVue.c_str(), sAlias.c_str(), sQualifiant.c_str());
  if (bAliasVue) pclCible->SetAlias(sVue.c_str());
  _vFusionneAffectationsVue(clVue);
  COpExpression* pclCondition = m_pclWhere;
  if (pclCondition != nullptr) {
    pclCondition->dwAddRef();
    if (COpExpression* pcl = clVue.xpclRemplace(pclCondition, this)) {
      pclCondition->dwRelease();
      pclCondition = pcl;
    }
  }
  if (!clVue.sGetInconnue().empty())
    _RefuseVue(kERREUR_COLONNE_ABSENTE, clVue.stGetPositionInconnue(), clVue.sGetInconnue(), sVue);
  // The statement's condition first, then the view's, as its rows.
  if (COpExpression* pclSienne = clVue.xpclPrendCondition(this)) {
    if (pclCondition == nullptr) {
      pclCondition = pclSienne;
    } else {
      auto* pclEt = new COpExpression(op::kET, pclCondition, pclSienne, this);
      pclEt->dwAddRef();
      pclCondition->dwRelease();
      pclSienne->dwRelease();
      pclCondition = pclEt;
    }
  }
  if (pclCondition != nullptr) {
    Where(pclCondition, nullptr);
    pclCondition->dwRelease();
  }
  pclCible->SetNom(sTable.c_str());
  return true;
}

}  // namespace vj

#include "sql/functions/CFonctionChaineExtraction.h"

namespace vj {

u32 CFonctionChaineExtraction::eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                          IDataAccessSqlOp* piAcces) {
  if (m_eTypeQB == 0 && m_pclOp1 != nullptr) m_eTypeQB = m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces);
  return m_eTypeQB;
}

bool CFonctionChaineExtraction::operator==(const COpExpression& other) const {
  if (!COpExpression::operator==(other)) return false;
  const auto& cl = static_cast<const CFonctionChaineExtraction&>(other);
  return m_nVal1 == cl.m_nVal1 && m_nVal2 == cl.m_nVal2;
}

COpExpression* CFonctionChaineExtraction::Duplique(signed char b1, signed char b2) const {
  auto* pcl = new CFonctionChaineExtraction(m_eOp, m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr, m_nVal1,
                                            m_nVal2, m_piCommande);
  DuplicationVers(pcl);
  return pcl;
}

}  // namespace vj

/*
 * Builds, compares and copies the EXISTS node, whose own state is the sub-query's number plus the
 * negation bit of the base flags. Both ways of copying, Duplique and the context copy, must bring
 * the number along themselves, since the base class does not know it.
 */
#include "sql/expressions/COpExists.h"

#include "sql/optimizer/COpAnalyse.h"

namespace vj {

COpExists::COpExists(int nSousRequete, signed char bNon)
    : COpExpression(op::kLITTERAL, nullptr, nullptr, nullptr), m_nSousRequete(nSousRequete) {
  if (bNon != 0) m_byFlagsB |= kB_NEGATION;
}

COpExpression* COpExists::Duplique(signed char, signed char) const {
  // The constructor sets number and negation; DuplicationVers then adds the base fields.
  auto* pcl = new COpExists(m_nSousRequete, bNegation() ? 1 : 0);
  DuplicationVers(pcl);
  return pcl;
}

bool COpExists::operator==(const COpExpression& other) const {
  const auto* pcl = dynamic_cast<const COpExists*>(&other);
  return pcl != nullptr && pcl->m_nSousRequete == m_nSousRequete && pcl->bNegation() == bNegation();
}

COpAnalyse* COpExists::Analyse() const { return new CSelection(Duplique(0, 0), m_piCommande); }

void COpExists::vxCopyContext(CContext* pclContexte, COpExists* pclSource, CHashTableBounce* pclCopies,
                              ICopyContextInfo* piInfo, unsigned nFlags) {
  // The base copy brings the negation bit with the other flags, so just the number is left to
  // copy.
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_nSousRequete = pclSource->m_nSousRequete;
}

COpExpression* COpExists::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                           ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<COpExists>(this, new COpExists(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj

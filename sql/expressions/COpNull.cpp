/*
 * Renders, compares and copies the IS NULL / IS NOT NULL test, one node serving both forms: the
 * tested value is the first operand and the negation flag picks the wording.
 */
#include "sql/expressions/COpNull.h"

#include "util/strings/CXYString.h"

namespace vj {

COpNull::COpNull(COpExpression* pclTeste, bool bNon, ICommandeForOp* piCommande)
    : COpExpression(op::kNULL, pclTeste, nullptr, piCommande) {
  if (bNon) m_byFlagsB |= kB_NEGATION;
}

// The blank leads here, whereas vbGetSQL puts it last; the counts 8 and 12 include it and must
// change with the text.
void COpNull::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  if (bNegation())
    pclSortie->nConcat(L" IS NOT NULL", 12);
  else
    pclSortie->nConcat(L" IS NULL", 8);
}

// Relies on the operand's text ending with a blank, as a literal's does: NULL gives "NULL IS NULL
// ". The operand's own result is ignored.
bool COpNull::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(pclSortie, piAcces);
  if (bNegation())
    pclSortie->nConcat(L"IS NOT NULL ", 12);
  else
    pclSortie->nConcat(L"IS NULL ", 8);
  return true;
}

bool COpNull::operator==(const COpExpression& other) const {
  if (other.eGetOperateur() != op::kNULL || other.bNegation() != bNegation()) return false;
  const COpExpression* pclAutre = other.pclGetOperande1();
  // With an operand missing, the nodes are equal only if both lack it; this also protects the
  // dereferences below.
  if (m_pclOp1 == nullptr || pclAutre == nullptr) return m_pclOp1 == pclAutre;
  return *m_pclOp1 == *pclAutre;
}

COpExpression* COpNull::Duplique(signed char b1, signed char b2) const {
  // The tested value copied as asked: a copy for another access of the
  // table binds its columns anew rather than read the first access's items.
  auto* pcl = new COpNull(m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr, bNegation(), m_piCommande);
  DuplicationVers(pcl);
  return pcl;
}

COpExpression* COpNull::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                         unsigned nFlags) {
  // The copy starts as an empty node, handed to the shared helper along with the source.
  return s_pclCopieContexteDans<COpNull>(this, new COpNull(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj

/*
 * Implements the BETWEEN predicate over three operands: the tested expression, held by the base
 * class, and the two bounds, held here. Because the base does not know the bounds, the operand
 * walks, release, parameter replacement, duplication and context copy are all redone here to
 * include them. Evaluation works on values, while vbGetSQL and vxNormalize write text; both honour
 * the negation flag set by the constructor.
 */
#include "sql/expressions/COpBetween.h"

#include <algorithm>

#include "sql/expressions/CCorrecteurSql.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

void SetBooleenBetween(CAny* pcl, bool b) {
  // The type is set before the value is written, so that the storage obtained next is that of type
  // 1.
  pcl->__SetType(1);
  *static_cast<i32*>(pcl->pGetValeur()) = b ? 1 : 0;
  pcl->SetFlags(0);
}

}  // namespace

// The base's second operand stays null; each bound is taken with s_pclPrend and must be matched by
// one s_Libere in the destructor.
COpBetween::COpBetween(COpExpression* pclTeste, COpExpression* pclMin, COpExpression* pclMax, signed char bNon)
    : COpExpression(op::kBETWEEN, pclTeste, nullptr, nullptr), m_pclMin(s_pclPrend(pclMin)),
      m_pclMax(s_pclPrend(pclMax)) {
  if (bNon != 0)
    m_byFlagsB |= kB_NEGATION;
  else
    m_byFlagsB &= static_cast<u8>(~kB_NEGATION);
}

COpBetween::~COpBetween() {
  s_Libere(m_pclMin);
  s_Libere(m_pclMax);
}

const COpExpression* COpBetween::vpclGetOperande(unsigned int& n) const {
  while (n < 3) {
    const COpExpression* pcl = n == 0 ? m_pclOp1 : n == 1 ? m_pclMin : m_pclMax;
    // The cursor moves on before the test, so absent operands are skipped and the next call
    // resumes after the operand returned.
    ++n;
    if (pcl != nullptr) return pcl;
  }
  return nullptr;
}

// Gives the address of the operand's slot, so a caller can replace the operand in place. The order
// must stay that of vpclGetOperande.
COpExpression** COpBetween::vppclGetOperande(unsigned int& n) {
  while (n < 3) {
    COpExpression** ppcl = n == 0 ? &m_pclOp1 : n == 1 ? &m_pclMin : &m_pclMax;
    ++n;
    if (*ppcl != nullptr) return ppcl;
  }
  return nullptr;
}

int COpBetween::CalcProfondeur() const {
  int n = 0;
  unsigned int i = 0;
  while (const COpExpression* pcl = vpclGetOperande(i)) n = std::max(n, pcl->CalcProfondeur());
  return 1 + n;
}

void COpBetween::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  if (bNegation())
    pclSortie->nConcat(L" NOT BETWEEN ", 13);
  else
    pclSortie->nConcat(L" BETWEEN ", 9);
  if (m_pclMin != nullptr) m_pclMin->vxNormalize(pclSortie, pclValeurs);
  pclSortie->nConcat(L" AND ", 5);
  if (m_pclMax != nullptr) m_pclMax->vxNormalize(pclSortie, pclValeurs);
}

bool COpBetween::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  // A missing operand, or one whose text failed, fails the text: a
  // predicate written without it would select other rows.
  if (m_pclOp1 == nullptr || m_pclMin == nullptr || m_pclMax == nullptr) return false;
  // From here on a failure leaves a partial text in the output, so the caller must discard it when
  // the answer is false.
  pclSortie->nConcat(L"( ", 2);
  if (!m_pclOp1->vbGetSQL(pclSortie, piAcces)) return false;
  if (bNegation()) pclSortie->nConcat(L"NOT ", 4);
  pclSortie->nConcat(L"BETWEEN", 7);
  pclSortie->nConcat(L" ", 1);
  if (!m_pclMin->vbGetSQL(pclSortie, piAcces)) return false;
  pclSortie->nConcat(L" AND ", 5);
  if (!m_pclMax->vbGetSQL(pclSortie, piAcces)) return false;
  pclSortie->nConcat(L" ) ", 3);
  return true;
}

COpExpression* COpBetween::pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                                signed char bFlag) {
  if (!bRemplaceParametreComplet(&m_pclMax, clParametres, pclErreur, bFlag) || m_pclMax == nullptr) return nullptr;
  // When this bound fails, the upper one has already been replaced and is not put back.
  if (!bRemplaceParametreComplet(&m_pclMin, clParametres, pclErreur, bFlag) || m_pclMin == nullptr) return nullptr;
  return this;
}

COpExpression* COpBetween::Duplique(signed char b1, signed char b2) const {
  auto* pcl = new COpBetween(m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr,
                             m_pclMin != nullptr ? m_pclMin->Duplique(b1, b2) : nullptr,
                             m_pclMax != nullptr ? m_pclMax->Duplique(b1, b2) : nullptr, bNegation() ? 1 : 0);
  pcl->SetRequete(m_piCommande);
  DuplicationVers(pcl);
  return pcl;
}

void COpBetween::Evalue(CAny* pclResultat) {
  if (m_pclOp1 == nullptr || m_pclMin == nullptr || m_pclMax == nullptr)
    return _SetResultatBOOLNull(pclResultat, nullptr);
  CAny clMin;
  CAny clMax;
  m_pclOp1->Evalue(&m_clValeur1);
  m_pclMin->Evalue(&clMin);
  m_pclMax->Evalue(&clMax);
  // One null among the three values settles the result before any comparison: 5 BETWEEN 10 AND
  // NULL gives null.
  if (m_clValeur1.bEstNull() || clMin.bEstNull() || clMax.bEstNull()) return _SetResultatBOOLNull(pclResultat, nullptr);
  signed char bSup = 0;
  signed char bInf = 0;
  // A non-zero return means that the values could not be compared, and the result is then null
  // too. Both bounds are inclusive: 5 BETWEEN 5 AND 9 sets both flags.
  if (nOpSupEgal(m_clValeur1, clMin, &bSup) != 0 || nOpInfEgal(m_clValeur1, clMax, &bInf) != 0)
    return _SetResultatBOOLNull(pclResultat, nullptr);
  const bool b = bSup != 0 && bInf != 0;
  // Negation is applied after the null cases have left, so NOT BETWEEN on a null value stays null
  // and does not become true.
  SetBooleenBetween(pclResultat, bNegation() ? !b : b);
}

bool COpBetween::bEvalue() {
  // A value already present is kept and the operands are not evaluated again.
  if (m_pclValeur != nullptr) return true;
  auto* pcl = new CAny();
  Evalue(pcl);
  SetValeur(pcl);
  return true;
}

void COpBetween::vxCopyContext(CContext* pclContexte, COpExpression* pclSource, CHashTableBounce* pclCopies,
                               ICopyContextInfo* piInfo, unsigned nFlags) {
  auto* pclBetween = dynamic_cast<COpBetween*>(pclSource);
  // This must not return, since the lines below dereference pclBetween.
  if (pclBetween == nullptr) xThrowErrorSQL(11, 3, ERRSQL_INTERNE, L"BETWEEN copied from another kind");
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  COpExpression* pclMin = s_pclCopieOperande(pclBetween->m_pclMin, pclContexte, pclCopies, piInfo, nFlags);
  // The old bound is released after the new copy has been obtained, so a copy that throws leaves
  // the present bound in place.
  s_Libere(m_pclMin);
  m_pclMin = s_pclPrend(pclMin);
  COpExpression* pclMax = s_pclCopieOperande(pclBetween->m_pclMax, pclContexte, pclCopies, piInfo, nFlags);
  s_Libere(m_pclMax);
  m_pclMax = s_pclPrend(pclMax);
}

COpExpression* COpBetween::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                            ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<COpBetween>(this, new COpBetween(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj

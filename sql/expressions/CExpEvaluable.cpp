/*
 * Wraps one expression tree so that the engine can evaluate it, ask its type, size and digits, and
 * copy it into another context. The tree is held by one counted reference, given back when it is
 * replaced or at destruction, while the data access is a plain pointer. xInit binds the columns to
 * that access before evaluation. Context copies go through a map from source to copy, so that an
 * object met twice is found again.
 */
#include "sql/expressions/CExpEvaluable.h"

#include <new>

#include "include/IDataAccess.h"
#include "include/IOpFullTextQB.h"
#include "sql/expressions/COpFullText.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CopieContexte.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

CExpEvaluable::CExpEvaluable(IDataAccessSqlOp* piAcces, COpExpression* pclExpression, signed char bAnalyse,
                             signed char bRechercheRequete, signed char bOptionAnalyse)
    : m_piAcces(piAcces), m_bRechercheRequete(bRechercheRequete != 0) {
  if (pclExpression == nullptr) return;
  // The analysis runs on the caller's tree before the duplication, so the duplicate starts from
  // the prepared state and the caller's tree is changed too.
  if (bAnalyse) pclExpression->InitAnalyse(bOptionAnalyse, nullptr);
  m_pclExpression = pclExpression->Duplique(0, 0);
  m_pclExpression->dwAddRef();
}

// The tree is shared, not duplicated: an analysis or binding made here shows in the caller's tree
// as well.
CExpEvaluable::CExpEvaluable(COpExpression* pclExpression, signed char bAnalyse) : m_pclExpression(pclExpression) {
  if (m_pclExpression == nullptr) return;
  m_pclExpression->dwAddRef();
  if (bAnalyse) m_pclExpression->InitAnalyse(0, nullptr);
}

CExpEvaluable::CExpEvaluable() = default;

CExpEvaluable::~CExpEvaluable() {
  if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
}

bool CExpEvaluable::bEvalue(CAny* pclResultat) {
  try {
    // Only a CXError becomes false; a std::bad_alloc goes through. A later success leaves the
    // stored error in place, so it has a meaning only right after a false.
    xEvalue(pclResultat);
  } catch (CXError& e) {
    m_clErreur.Copy(e);
    return false;
  }
  return true;
}

void CExpEvaluable::xEvalue(CAny* pclResultat) {
  // Without a tree the result is left untouched, and bEvalue still answers true.
  if (m_pclExpression != nullptr) m_pclExpression->Evalue(pclResultat);
}

void CExpEvaluable::xInit() {
  if (m_pclExpression != nullptr) m_pclExpression->vxMiseAJourCAnyColonne(this, nullptr);
}

void CExpEvaluable::xInit(IDataAccessSqlOp* piAcces) {
  m_piAcces = piAcces;
  xInit();
}

void CExpEvaluable::InitAnalyse() {
  if (m_pclExpression != nullptr) m_pclExpression->InitAnalyse(0, nullptr);
}

void CExpEvaluable::ChangeOpExpression(COpExpression* pclExpression) {
  COpExpression* pclAncien = m_pclExpression;
  // Duplicated before the old tree is released, so the current tree may be passed, and a throw
  // from Duplique leaves the old one in place. The columns are not bound here: that takes another
  // xInit.
  m_pclExpression = pclExpression != nullptr ? pclExpression->Duplique(0, 0) : nullptr;
  if (m_pclExpression != nullptr) m_pclExpression->dwAddRef();
  if (pclAncien != nullptr) pclAncien->dwRelease();
}

const wchar_t* CExpEvaluable::vpszGetNomFullText() {
  // Only a MATCH node holds an engine full-text search; no other tree has a
  // name to give.
  const auto* pcl = m_pclExpression != nullptr && m_pclExpression->eGetOperateur() == op::kFULLTEXT
                        ? dynamic_cast<const COpFullText*>(m_pclExpression)
                        : nullptr;
  return pcl != nullptr && pcl->piGetOpFullText() != nullptr ? pcl->piGetOpFullText()->pszGetName() : nullptr;
}

bool CExpEvaluable::vbGetSQL(CXYString<wchar_t>* psTexte) {
  return m_pclExpression != nullptr && m_pclExpression->vbGetSQL(psTexte, nullptr);
}

bool CExpEvaluable::vbConstant(signed char b) const { return m_pclExpression != nullptr && m_pclExpression->vbConstant(b); }
bool CExpEvaluable::vbDeterministic() const { return m_pclExpression != nullptr && m_pclExpression->bDeterministic(); }
bool CExpEvaluable::vbPrecise() const { return m_pclExpression != nullptr && m_pclExpression->vbPrecise(); }
u32 CExpEvaluable::eGetTypeQB() const { return m_pclExpression != nullptr ? m_pclExpression->eGetTypeQB() : 0; }
int CExpEvaluable::vnGetIntegerPart() const {
  return m_pclExpression != nullptr ? m_pclExpression->nGetPartieEntiere() : -1;
}
int CExpEvaluable::vnGetDecimalPart() const {
  return m_pclExpression != nullptr ? m_pclExpression->nGetPartieDecimale() : -1;
}
u32 CExpEvaluable::vnGetTaillePhysique() const {
  if (m_pclExpression == nullptr || m_piAcces == nullptr) return 0;
  return static_cast<u32>(m_pclExpression->nGetTaillePhysique(nullptr, nullptr, m_piAcces, 1));
}
IEnumerationVM* CExpEvaluable::vpiGetEnumerationVM() const {
  if (m_pclExpression == nullptr || m_piAcces == nullptr) return nullptr;
  return m_pclExpression->piGetEnumerationVM(nullptr, m_piAcces);
}
ICombinaisonVM* CExpEvaluable::vpiGetCombinaisonVM() const {
  if (m_pclExpression == nullptr || m_piAcces == nullptr) return nullptr;
  return m_pclExpression->piGetCombinaisonVM(nullptr, m_piAcces);
}

// ---- Copies.

IExpEvaluable* CExpEvaluable::vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  return vxpclCopyContext(nullptr, pclCopies, piInfo, nFlags);
}

bool CExpEvaluable::bGetInterfaceHashReference(IExpEvaluable** ppiCopie, CHashTableBounce* pclCopies, unsigned) {
  void* pv = nullptr;
  *ppiCopie = nullptr;
  // The map holds untyped pointers, so key and value are both passed as IExpEvaluable*; a pointer
  // to another base could differ in address. No reference is added for the caller.
  if (pclCopies == nullptr || !pclCopies->bGetElement(static_cast<IExpEvaluable*>(this), &pv, nullptr)) return false;
  *ppiCopie = static_cast<IExpEvaluable*>(pv);
  return true;
}

void CExpEvaluable::vxCopyContext(CContext* pclContexte, CExpEvaluable* pclSource, CHashTableBounce* pclCopies,
                                  ICopyContextInfo* piInfo, unsigned nFlags) {
  IExpEvaluable* piSource = pclSource;
  // Recorded before the tree is copied, so that a reference back to the source met on the way
  // finds this copy. An entry already present is kept, even for another copy.
  if (pclCopies != nullptr && !pclCopies->bGetElement(piSource, nullptr, nullptr)) {
    if (!pclCopies->bAddElement(piSource, static_cast<IExpEvaluable*>(this))) throw std::bad_alloc();
  }
  if (pclSource->m_pclExpression != nullptr) {
    COpExpression* pcl =
        COpExpression::s_pclCopie(pclSource->m_pclExpression, pclContexte, pclCopies, piInfo, nFlags);
    if (pcl == nullptr) throw std::bad_alloc();
    // The new tree is complete and referenced before the old one is released, so a failure above
    // leaves the old one held.
    pcl->dwAddRef();
    if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
    m_pclExpression = pcl;
  }
  if (pclSource->m_piAcces != nullptr) {
    auto* piAcces = static_cast<IDataAccess*>(pclSource->m_piAcces);
    IDataAccess* piCopie = nullptr;
    // The map is asked first, so that evaluables sharing one data access share its copy too.
    if (!piAcces->bGetInterfaceHashReference(&piCopie, pclCopies, nFlags) || piCopie == nullptr) {
      piCopie = piAcces->vxpiCopyContext(pclCopies, piInfo, nFlags);
    }
    m_piAcces = piCopie;
  }
  // The copy starts without query search and without error.
}

CExpEvaluable* CExpEvaluable::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CExpEvaluable(), pclContexte, pclCopies, piInfo, nFlags);
}

void CExpEvaluable::s_OublieCopie(CExpEvaluable* pclSource, CExpEvaluable* pclCopie, CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  // The value is compared as well as the key: when the source was already mapped to copy A and a
  // second copy B fails, A's entry has to stay.
  if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<IExpEvaluable*>(pclSource), &pv, nullptr) &&
      pv == static_cast<IExpEvaluable*>(pclCopie)) {
    pclCopies->bDeleteElement(static_cast<IExpEvaluable*>(pclSource), nullptr, nullptr);
  }
}

}  // namespace vj

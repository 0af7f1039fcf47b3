/*
 * Turns a key range, a condition text or both into an interval that also carries a compiled
 * condition. The text is parsed to a statement, its columns are checked against the accessed
 * table, and the expression is put in disjunctive form and wrapped in a condition whose pre-filter
 * can name the key to browse. Each initialisation first drops the previous state and marks the
 * object active only once compilation has succeeded. The statement and the condition are counted
 * references held here, while the data access and the table manager are used without being
 * released.
 */
#include "sql/filters/CHFilter.h"

#include <memory>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/CCorrecteurSqlQB.h"
#include "sql/expressions/COpExpression.h"
#include "sql/filters/CBorne.h"
#include "sql/filters/CPreFilter.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CCommandeSqlWhere.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {
constexpr u16 kCLE_DESCENDANT = 0x0400;
// The flag of the options that reads every literal of the text as Unicode.
constexpr int kOPTION_LITTERAUX_UNICODE = 64;
}  // namespace

CHFilter::~CHFilter() {
  if (m_pclCondition != nullptr) m_pclCondition->dwRelease();
  if (m_pclRequete != nullptr) m_pclRequete->vRelease();
}

// Members are nulled once released because compilation may throw afterwards, and the destructor
// would otherwise release them a second time.
void CHFilter::_xReset() {
  if (CInterval::bIsActif()) {
    _Reset();
    m_bCouvreTout = false;
  }
  m_bActive = false;
  m_sCondition = CXYString<wchar_t>();
  if (m_pclCondition != nullptr) m_pclCondition->dwRelease();
  m_pclCondition = nullptr;
  if (m_pclRequete != nullptr) m_pclRequete->vRelease();
  m_pclRequete = nullptr;
}

void CHFilter::xInit(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax, bool bMaxInclus,
                     const CXYString<wchar_t>& sCondition, int nOptions) {
  _xReset();
  // Needed besides _xReset, which leaves the interval alone when it is not active.
  _Reset();
  // A bound holding a null value is treated like an absent one, so that side is open.
  SetValMin(pclMin != nullptr && !pclMin->bEstNull() ? pclMin : nullptr);
  SetValMax(pclMax != nullptr && !pclMax->bEstNull() ? pclMax : nullptr);
  SetMinIn(bMinInclus);
  SetMaxIn(bMaxInclus);
  SetActif(true);
  // True only if both sides are unlimited: with no minimum and a maximum that is the greatest key
  // it is true, with no minimum and an ordinary maximum it is false.
  m_bCouvreTout = (CInterval::pclGetValMin() == nullptr || bIsMinKey(CInterval::pclGetValMin())) &&
                  (CInterval::pclGetValMax() == nullptr || bIsMaxKey(CInterval::pclGetValMax()));
  // Without a table manager the text is neither compiled nor kept, and the bounds alone apply.
  if (!sCondition.bEstVide() && m_piGestionnaire != nullptr) _xCreatePreFilter(sCondition, nOptions, pszCle);
  // Set after compilation, so an exception from a bad text leaves the filter inactive.
  m_bActive = true;
  if (pszCle != nullptr) m_sCle = CXYString<wchar_t>(pszCle);
  // Must follow the assignment of the key, since the condition is pruned according to that name.
  __SupprimeFiltreInutile();
}

// Condition without bounds: the interval is reset to an open one, both sides inclusive, so only
// the condition restricts the records.
void CHFilter::xInit(const CXYString<wchar_t>& sCondition, int nOptions, const wchar_t* pszCle) {
  _xReset();
  if (m_piGestionnaire != nullptr && !sCondition.bEstVide()) _xCreatePreFilter(sCondition, nOptions, pszCle);
  _Reset();
  SetMinIn(true);
  SetMaxIn(true);
  SetActif(true);
  m_bCouvreTout = true;
  m_bActive = true;
  if (pszCle != nullptr) m_sCle = CXYString<wchar_t>(pszCle);
  __SupprimeFiltreInutile();
}

void CHFilter::__SupprimeFiltreInutile() {
  if (m_pclCondition != nullptr) m_pclCondition->SupprimeFiltreInutile(m_sCle.pszGet());
}

void CHFilter::_xCreatePreFilter(const CXYString<wchar_t>& sTexte, int nOptions, const wchar_t* pszCle) {
  m_sCondition = sTexte;
  COpExpression* pclExpression = _xpclGetExpressionFiltre(sTexte, nOptions);
  xSetCondition(pclExpression, sTexte.pszGet(), pszCle);
}

COpExpression* CHFilter::_xpclGetExpressionFiltre(const CXYString<wchar_t>& sTexte, int nOptions) {
  if (m_pclRequete != nullptr) m_pclRequete->vRelease();
  m_pclRequete = nullptr;
  CSqlErreur clErreur;
  CCommandeSqlWhere* pclRequete = nullptr;
  {
    // Only the tested bit matters: options 65 give 1 here, options 63 give 0.
    CParserSql clParser(sTexte, (nOptions & kOPTION_LITTERAUX_UNICODE) != 0 ? 1 : 0, nullptr, eOptimiseurNouveau, 0,
                        &clErreur, 1, 0);
    if (!SectionCritique_bParse(&clParser)) xThrowErrorSQL(&clErreur, 2, 1, ERRSQL_MESSAGE, clErreur.pszGetMessage());
    pclRequete = clParser.pclGetRequeteFiltre();
  }
  if (pclRequete == nullptr) xThrowErrorSQL(2, 3, ERRSQL_MESSAGE, L"");
  // Stored before the verification that may throw, so the next reset or the destructor releases
  // the statement.
  m_pclRequete = pclRequete;
  const wchar_t* pszTable = m_piAcces != nullptr ? m_piAcces->pszGetName() : nullptr;
  if (pszTable == nullptr) pszTable = L"";
  // The table has to be added before the verification, which resolves the text against it.
  pclRequete->nAjouteTable(pszTable, nullptr, nullptr, nullptr);
  CCorrecteurFiltreQB clCorrecteur(&clErreur, m_piGestionnaire, pszTable);
  if (!pclRequete->bVerificationFiltre(&clCorrecteur))
    xThrowErrorSQL(&clErreur, 2, 2, ERRSQL_MESSAGE, clErreur.pszGetMessage());
  return pclRequete->InitAnalyseFiltre();
}

// Replaces the condition and chooses the key. Throws on a null expression, with the old condition
// already released and the member null.
void CHFilter::xSetCondition(COpExpression* pclExpression, const wchar_t* pszTexte, const wchar_t* pszCle) {
  if (m_pclCondition != nullptr) m_pclCondition->dwRelease();
  m_pclCondition = nullptr;
  m_sCondition = CXYString<wchar_t>(pszTexte != nullptr ? pszTexte : L"");
  if (pclExpression == nullptr) {
    // A text without any condition.
    xThrowErrorSQL(2, 3, ERRSQL_MESSAGE, L"");
  }
  pclExpression->dwAddRef();
  COpExpression* pclForme = COpExpression::s_xpclFormeDisjonctive(pclExpression);
  auto* pcl = new CConditionSimple(m_piAcces, pclForme);
  if (pclForme != nullptr) pclForme->dwRelease();
  pcl->dwAddRef();
  // The member takes its reference before the two calls below, so if either throws the condition
  // is still released with this object.
  m_pclCondition = pcl;
  pcl->xSetItemData();
  pcl->xCreationPreFilter(true, false, nullptr, pszCle);
  CPreFilter* pclPre = pcl->pclGetPreFilter();
  // The key is chosen by rising priority: the default parsing item, the pre-filter's key unless it
  // has an inverse condition, then the caller's. If the pre-filter gives A and the caller passes
  // B, B is kept.
  CXYString<wchar_t> sCle = pclPre != nullptr && !pclPre->bHasConditionInverse() ? pclPre->clGetCleParcours()
                                                                                  : CXYString<wchar_t>();
  if (sCle.bEstVide() && m_piAcces != nullptr) {
    IItemData* pi = m_piAcces->piGetDefaultParsingItem();
    if (pi != nullptr && pi->pszGetName() != nullptr) sCle = CXYString<wchar_t>(pi->pszGetName());
  }
  m_sCle = sCle;
  if (pszCle != nullptr) m_sCle = CXYString<wchar_t>(pszCle);
}

// Answers false, not an error, when there is no access, no key name or no item found for it.
bool CHFilter::bDescendantKey() const {
  if (m_piAcces == nullptr || m_sCle.bEstVide()) return false;
  IItemData* pi = m_piAcces->piGetItemData(m_sCle.pszGet());
  IItem* piItem = pi != nullptr ? pi->piGetItem() : nullptr;
  return piItem != nullptr && (piItem->wGetKeyType() & kCLE_DESCENDANT) != 0;
}

// Expects a freshly built target: the statement and condition pointers are overwritten without
// being released.
void CHFilter::vxCopyContext(CContext* pclContexte, CHFilter* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags) {
  CInterval::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_bActive = pclSource->m_bActive;
  m_bCouvreTout = pclSource->m_bCouvreTout;
  m_sCondition = pclSource->m_sCondition;
  m_sCle = pclSource->m_sCle;
  m_piGestionnaire = pclSource->m_piGestionnaire;
  // The filter statement is only read once parsed: shared.
  m_pclRequete = pclSource->m_pclRequete;
  if (m_pclRequete != nullptr) m_pclRequete->vAddRef();
  m_piAcces = pclSource->m_piAcces;
  if (m_piAcces != nullptr) {
    IDataAccess* pi = nullptr;
    // The copies table is consulted first so that objects sharing one access in the source share
    // one copy too; a new copy is made only when none is found.
    if (!m_piAcces->bGetInterfaceHashReference(&pi, pclCopies, nFlags) || pi == nullptr)
      pi = m_piAcces->vxpiCopyContext(pclCopies, piInfo, nFlags);
    m_piAcces = pi;
  }
  if (pclSource->m_pclCondition != nullptr) {
    void* pv = nullptr;
    CConditionSimple* pcl = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(pclSource->m_pclCondition, &pv, nullptr)) {
      pcl = static_cast<CConditionSimple*>(pv);
    } else {
      pcl = pclSource->m_pclCondition->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    }
    // Whether found or just made, the condition gets a reference of its own here, matching the
    // release in the destructor.
    pcl->dwAddRef();
    m_pclCondition = pcl;
  }
}

CInterval* CHFilter::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      unsigned nFlags) {
  auto pcl = std::make_unique<CHFilter>();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nFlags);
  } catch (...) {
    // The failed copy is about to be destroyed, so an entry leading to it must leave the table or
    // later lookups would return a dangling pointer. The entry is removed only if it points to
    // this very copy. The casts matter because the table compares untyped addresses, and the base
    // part's address is the one looked up.
    void* pv = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<CInterval*>(this), &pv, nullptr) &&
        pv == static_cast<CInterval*>(pcl.get()))
      pclCopies->bDeleteElement(static_cast<CInterval*>(this), nullptr, nullptr);
    throw;
  }
  return pcl.release();
}

}  // namespace vj

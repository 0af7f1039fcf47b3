/*
 * Gives an expression evaluated outside any statement the one-table context its operators ask for.
 * Table questions all go through pszGetNomTable, which the edition variant overrides, so number
 * lookup and the FROM entry follow whichever name source is in use. Column accesses gather in
 * m_tabAcces. Copying creates an empty object, fills it from the source and, on failure, takes it
 * out of the copy map before destroying it.
 */
#include "sql/statements/CCommandeExpression.h"

#include <new>

#include "include/IFichierGenerique.h"
#include "include/INAConnectionDescription.h"
#include "include/IQBDataSourceDescription.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/statements/CInfoFrom.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

CCommandeExpression::CCommandeExpression(INAConnectionDescription* piConnexion, IQBDataSourceDescription* piSource)
    : m_piSource(piSource), m_piConnexion(piConnexion) {
  if (m_piSource != nullptr) m_piSource->ExternalAddRef();
  if (m_piConnexion != nullptr) m_piConnexion->AddRef();
}

CCommandeExpression::~CCommandeExpression() {
  if (m_pclFrom != nullptr) m_pclFrom->dwRelease();
  m_tabAcces.Clear();
  if (m_piConnexion != nullptr) m_piConnexion->Release();
  if (m_piSource != nullptr) m_piSource->nExternalRelease();
}

const wchar_t* CCommandeExpression::pszGetNomTable() const {
  return m_piSource != nullptr ? m_piSource->pszGetLogicalName() : nullptr;
}

const wchar_t* CCommandeExpressionEdition::pszGetNomTable() const {
  return m_piFichier != nullptr ? m_piFichier->pszGetNom() : nullptr;
}

void CCommandeExpression::vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const { sNom = CXYString<wchar_t>(); }

int CCommandeExpression::vnNumTable(const wchar_t* pszNom) const {
  const wchar_t* pszTable = pszGetNomTable();
  // A missing table and a null name give the same -2 as a name that does not match.
  if (pszTable == nullptr || pszNom == nullptr) return -2;
  return STR_nCompareW(pszTable, pszNom, STRCMP_STANDARD) == 0 ? 0 : -2;
}

CInfoFrom* CCommandeExpression::vpclGetTable(int) {
  if (m_pclFrom != nullptr) return m_pclFrom;
  const wchar_t* pszTable = pszGetNomTable();
  if (pszTable == nullptr) return nullptr;
  // The name is read once: later calls return this same entry. The reference taken here belongs to
  // this object and is given back in the destructor, so callers receive a borrowed pointer.
  m_pclFrom = new CInfoFrom(pszTable);
  m_pclFrom->dwAddRef();
  return m_pclFrom;
}

int CCommandeExpression::vnAjouteAccesQB(const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice, bool) {
  return m_tabAcces.nAjouteAccesQB(0, pszAlias, pszColonne, nIndice);
}

void CCommandeExpression::vRelease() {
  // fetch_sub returns the count before the decrement, so 1 marks the last holder. The
  // acquire-release order makes the other holders' earlier writes visible before the destruction.
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

ICommandeForOp* CCommandeExpression::vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                     unsigned nFlags) {
  return vxpclCopyContext(nullptr, pclCopies, piInfo, nFlags);
}

bool CCommandeExpression::bGetInterfaceHashReference(ICommandeForOp** ppi, CHashTableBounce* pclCopies,
                                                     unsigned nFlags) {
  return ICommandeForOp::bGetInterfaceHashReference(ppi, pclCopies, nFlags);
}

CCommandeExpression* CCommandeExpression::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                           ICopyContextInfo* piInfo, unsigned nFlags) {
  // The copy starts with a count of 0, so the caller must take a reference. Copied from an edition
  // context, it has no data source and therefore reports 0 tables.
  auto* pclCopie = new CCommandeExpression();
  try {
    pclCopie->vxCopyContext(pclContexte, this, pclCopies, piInfo, nFlags);
  } catch (...) {
    // Must precede the delete, or the map would keep a pointer to a destroyed object.
    s_OublieCopie(this, pclCopie, pclCopies);
    delete pclCopie;
    return nullptr;
  }
  return pclCopie;
}

void CCommandeExpression::vxCopyContext(CContext* pclContexte, ICommandeForOp* piSource, CHashTableBounce* pclCopies,
                                        ICopyContextInfo* piInfo, unsigned nFlags) {
  ICommandeForOp::vxCopyContext(pclContexte, piSource, pclCopies, piInfo, nFlags);
  // The cast is unchecked: piSource must be a CCommandeExpression or derive from it.
  auto* pclSource = static_cast<CCommandeExpression*>(piSource);
  if (pclSource == this) return;
  if (pclSource->m_piSource != m_piSource) {
    // The new source is referenced before the old one is released, and an unchanged source leaves
    // both counts alone.
    if (pclSource->m_piSource != nullptr) pclSource->m_piSource->ExternalAddRef();
    if (m_piSource != nullptr) m_piSource->nExternalRelease();
    m_piSource = pclSource->m_piSource;
  }
  m_tabAcces.vxCopyContext(pclContexte, &pclSource->m_tabAcces, pclCopies, piInfo, nFlags);
}

void CCommandeExpression::s_OublieCopie(ICommandeForOp* piSource, ICommandeForOp* piCopie,
                                        CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  // An entry leading to another copy of the same source is left in place.
  if (pclCopies != nullptr && pclCopies->bGetElement(piSource, &pv, nullptr) && pv == piCopie)
    pclCopies->bDeleteElement(piSource, nullptr, nullptr);
}

}  // namespace vj

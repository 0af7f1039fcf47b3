// The columns a correlated sub-query of HAVING reads of its statement: the
// current group's values, held by the grouping view, and not the last row
// the view grouped (which a sub-query of WHERE reads).
#include "include/IDataAccess.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpSousRequete.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// A null name counts as an empty one, so two absent names match, and the comparison is not handed
// a null pointer.
bool bMemeNomCorrelation(const wchar_t* psz1, const wchar_t* psz2) {
  return STR_nCompareW(psz1 != nullptr ? psz1 : L"", psz2 != nullptr ? psz2 : L"", STRCMP_STANDARD) == 0;
}

// Searches the expression tree depth first. With a null piSousRequete, the first sub-query node
// that has a request is enough; otherwise the request must be the same object, compared by
// address.
bool bSousRequeteDans(const COpExpression* pcl, const ICommandeForOp* piSousRequete) {
  if (pcl == nullptr) return false;
  if (const auto* pclSous = dynamic_cast<const COpSousRequete*>(pcl)) {
    const ICommandeForOp* pi = pclSous->pclGetRequete();
    if (pi != nullptr && (piSousRequete == nullptr || pi == piSousRequete)) return true;
  }
  unsigned int n = 0;
  // Operands are numbered from 0 and the first null one ends the walk. A sub-query node that did
  // not match has its own operands searched too.
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n))
    if (bSousRequeteDans(pclOp, piSousRequete)) return true;
  return false;
}

}  // namespace

bool CRequeteSelect::__bSousRequeteHaving(const ICommandeForOp* piSousRequete) const {
  return bSousRequeteDans(m_pclHaving, piSousRequete);
}

// Gives the access of the first GROUP BY column that matches both names, or null. *pnSelect then
// receives the column's place in the select list, which the caller takes as absent when negative.
CInfoAccesQB* CRequeteSelect::__pclAccesGroupe(const wchar_t* pszTable, const wchar_t* pszRubrique,
                                                int* pnSelect) const {
  *pnSelect = -1;
  for (int i = 0; i < m_tabGroupBy.nGetNb(); ++i) {
    const CInfoGroupe* pclGroupe = m_tabGroupBy.pclGet(i);
    // A grouping entry that is not a plain column has no access to compare, so it is passed over.
    const CColonne* pclColonne = pclGroupe != nullptr && pclGroupe->eGetKind() == CInfoSelect::kCOLONNE
                                     ? pclGroupe->pclGetColonne()
                                     : nullptr;
    CInfoAccesQB* pclAcces = pclColonne != nullptr ? m_tabAcces.pclGetAcces(pclColonne->nGetNumAcces()) : nullptr;
    if (pclAcces == nullptr || !bMemeNomCorrelation(pclAcces->pszGetNomFichier(), pszTable) ||
        !bMemeNomCorrelation(pclAcces->pszGetNomRubrique(), pszRubrique))
      continue;
    *pnSelect = vnGetNumColonneSELECT(pclColonne);
    return pclAcces;
  }
  return nullptr;
}

// False means the column cannot be read from the group. True with a null *ppi means that it is a
// group column but no item was obtained, so callers must test both.
bool CRequeteSelect::vbItemDataDuGroupe(ICommandeForOp* piSousRequete, const wchar_t* pszTable,
                                        const wchar_t* pszRubrique, IItemData** ppi) {
  *ppi = nullptr;
  if (m_pclHaving == nullptr || piSousRequete == nullptr || !__bGroupe() || !__bSousRequeteHaving(piSousRequete))
    return false;
  int nSelect = -1;
  const CInfoAccesQB* pclAcces = __pclAccesGroupe(pszTable, pszRubrique, &nSelect);
  if (pclAcces == nullptr) return false;
  // The view's item: the select entry's, else the hidden one, whose name
  // no select entry may take.
  const wchar_t* pszVue = nullptr;
  if (nSelect >= 0) {
    const CInfoSelect* pclEntree = m_tabSelect.pclGet(nSelect);
    pszVue = pclEntree != nullptr ? pclEntree->pszGetNomRubrique() : nullptr;
  } else {
    pszVue = pclAcces->pszGetNomRubrique();
    for (int i = 0; i < m_tabSelect.nGetNb(); ++i) {
      const CInfoSelect* pclEntree = m_tabSelect.pclGet(i);
      if (pclEntree != nullptr && bMemeNomCorrelation(pclEntree->pszGetNomRubrique(), pszVue)) return false;
    }
  }
  if (pszVue == nullptr || *pszVue == 0) return false;
  IDataAccess* piVue = m_piDataAccess;
  // The view differs from the query access only once grouping has built it; before that, *ppi
  // stays null rather than giving an item of the ungrouped rows.
  if (piVue != nullptr && piVue != m_piAccesRequete) *ppi = piVue->vpiQuery_GetItemData(nullptr, pszVue, 0);
  return true;
}

}  // namespace vj

/*
 * Decides whether a view's SELECT is simple enough to merge into the statement reading it, then
 * rewrites that statement's columns in terms of the view's single table. One column is classified
 * and renamed at a time; the tree walk builds on this and puts a duplicate of the view's
 * expression in place of a computed column. The view's WHERE is handed over separately.
 * Expressions taken from the view have their table names replaced by the qualifier given at
 * construction, and the view stays referenced until destruction.
 */
#include "sql/statements/CVueCible.h"

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/functions/CFonctionAgregat.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

bool RVC_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// A null name compares as the empty text, so two missing names match.
bool RVC_bMemeNom(const wchar_t* psz1, const wchar_t* psz2) {
  return STR_nCompareW(psz1 != nullptr ? psz1 : L"", psz2 != nullptr ? psz2 : L"", STRCMP_STANDARD) == 0;
}

// An aggregate anywhere in the tree.
bool RVC_bAgregat(COpExpression* pcl) {
  if (pcl == nullptr) return false;
  if (CFonctionAgregat::s_bEstAgregat(pcl->eGetOperateur())) return true;
  unsigned int n = 0;
  // The call advances n itself, which is why the loop does not.
  while (COpExpression** ppcl = pcl->vppclGetOperande(n)) {
    if (RVC_bAgregat(*ppcl)) return true;
  }
  return false;
}

}  // namespace

bool CVueCible::s_bFusionnable(const CRequeteSelect* pclVue) {
  if (pclVue == nullptr || pclVue->eGetTypeRequete() != eRequeteSelect || !pclVue->bIsMergeableUp()) return false;
  // With one table, no join and no subquery, a column inside the view can only belong to that
  // table; this is what lets __Requalifie put one qualifier over whatever table name it finds.
  if (pclVue->vnGetNbTable() != 1 || pclVue->nGetNbJointures() != 0 || !pclVue->vpclGetTabSub().empty() ||
      !pclVue->clGetOperateursSousRequete().empty())
    return false;
  const CInfoFrom* pclTable = pclVue->clGetFrom().pclGetTable(0);
  if (pclTable == nullptr || pclTable->pclGetSource() != nullptr || RVC_bVide(pclTable->pszGetNom())) return false;
  if (STR_nCompareW(pclTable->pszGetNom(), L"###DUAL0###", 0) == 0 ||
      STR_nCompareW(pclTable->pszGetNom(), L"DUAL", STRCMP_STANDARD) == 0)
    return false;
  // The aggregates are known from the check on: the parsed entries are
  // read here.
  for (int i = 0; i < pclVue->clGetSelect().nGetNb(); ++i) {
    const CInfoSelect* pcl = pclVue->clGetSelect().pclGet(i);
    // An entry with neither form would leave eRenomme nothing to rename to or replace with.
    if (pcl->pclGetExpression() == nullptr && pcl->pclGetColonne() == nullptr) return false;
    if (RVC_bAgregat(pcl->pclGetExpression())) return false;
  }
  return !RVC_bAgregat(pclVue->pclGetWhere());
}

CVueCible::CVueCible(CRequeteSelect* pclVue, const wchar_t* pszVue, const wchar_t* pszAlias,
                     const wchar_t* pszQualifiant)
    : m_pclVue(pclVue),
      m_sVue(pszVue != nullptr ? pszVue : L""),
      m_sAlias(pszAlias != nullptr ? pszAlias : L""),
      m_sQualifiant(pszQualifiant != nullptr ? pszQualifiant : L"") {
  m_pclVue->dwAddRef();
  for (int i = 0; i < m_pclVue->clGetSelect().nGetNb(); ++i) {
    const CInfoSelect* pcl = m_pclVue->clGetSelect().pclGet(i);
    // With a star in the list, a name that matches no entry may still be a column of the table, so
    // eRenomme no longer reports it as unknown.
    if (pcl->pclGetExpression() == nullptr && pcl->bEstEtoile()) m_bEtoile = true;
  }
}

CVueCible::~CVueCible() { m_pclVue->dwRelease(); }

const CInfoSelect* CVueCible::__pclEntree(const wchar_t* pszNom) const {
  // The name an entry shows: its alias, else a plain column's own name.
  for (int i = 0; i < m_pclVue->clGetSelect().nGetNb(); ++i) {
    const CInfoSelect* pcl = m_pclVue->clGetSelect().pclGet(i);
    const wchar_t* pszAlias = pcl->vpszGetNomAlias();
    if (!RVC_bVide(pszAlias)) {
      if (RVC_bMemeNom(pszAlias, pszNom)) return pcl;
      // An aliased entry is reachable by its alias alone: for "A AS B", a search for A passes over
      // it.
      continue;
    }
    if (pcl->pclGetExpression() == nullptr && pcl->pclGetColonne() != nullptr && !pcl->bEstEtoile() &&
        RVC_bMemeNom(pcl->pclGetColonne()->pszGetNomColonne(), pszNom))
      return pcl;
  }
  return nullptr;
}

bool CVueCible::__bNommeLaVue(const CColonne* pclColonne) const {
  const wchar_t* psz = pclColonne->pszGetNomTable();
  // An unqualified column is taken as the view's. Otherwise the alias, when there is one, hides
  // the view's own name.
  if (RVC_bVide(psz)) return true;
  return RVC_bMemeNom(psz, m_sAlias.empty() ? m_sVue.c_str() : m_sAlias.c_str());
}

// For a view "SELECT A AS B FROM T" with alias V and qualifier T, V.B becomes T.A and a plain B
// becomes A. A computed, unknown or foreign column is left unchanged, and only the computed case
// sets the entry.
CVueCible::eColonne CVueCible::eRenomme(CColonne* pclColonne, const CInfoSelect** ppclEntree) const {
  if (ppclEntree != nullptr) *ppclEntree = nullptr;
  if (pclColonne == nullptr || !__bNommeLaVue(pclColonne)) return kAUTRE;
  const CInfoSelect* pclEntree = __pclEntree(pclColonne->pszGetNomColonne());
  if (pclEntree == nullptr && !m_bEtoile) return kINCONNUE;
  const bool bQualifiee = !RVC_bVide(pclColonne->pszGetNomTable());
  if (pclEntree != nullptr && pclEntree->pclGetExpression() != nullptr) {
    if (ppclEntree != nullptr) *ppclEntree = pclEntree;
    return kCALCULEE;
  }
  if (pclEntree != nullptr) {
    const CColonne* pclSienne = pclEntree->pclGetColonne();
    // Both read before either changes.
    const std::wstring sNom = pclSienne->pszGetNomColonne() != nullptr ? pclSienne->pszGetNomColonne() : L"";
    pclColonne->SetNomColonne(sNom.c_str());
    // The column's own index wins: the view's is taken only when the column has none above 0.
    if (pclColonne->nGetIndice() <= 0 && pclSienne->nGetIndice() > 0) pclColonne->SetIndice(pclSienne->nGetIndice());
  }
  if (bQualifiee) pclColonne->SetNomEtAliasTable(m_sQualifiant.c_str());
  return kCOLONNE;
}

void CVueCible::__Requalifie(COpExpression* pclArbre) const {
  if (pclArbre == nullptr) return;
  if (auto* pclOp = dynamic_cast<COpColonne*>(pclArbre)) {
    CColonne* pcl = pclOp->pclGetColonne();
    // Unqualified columns stay unqualified, as in eRenomme.
    if (pcl != nullptr && !RVC_bVide(pcl->pszGetNomTable())) pcl->SetNomEtAliasTable(m_sQualifiant.c_str());
    return;
  }
  unsigned int n = 0;
  while (COpExpression** ppcl = pclArbre->vppclGetOperande(n)) __Requalifie(*ppcl);
}

// Null means that the root stays, with any change below it already made in place. Otherwise the
// result is a replacement carrying one reference for the caller, who must release the old root and
// store the new one, as the operand loop does.
COpExpression* CVueCible::xpclRemplace(COpExpression* pclArbre, ICommandeForOp* piCommande) {
  if (pclArbre == nullptr) return nullptr;
  if (auto* pclOp = dynamic_cast<COpColonne*>(pclArbre)) {
    const CInfoSelect* pclEntree = nullptr;
    const eColonne e = eRenomme(pclOp->pclGetColonne(), &pclEntree);
    // Only the first unknown column is kept, with its position. An empty name means none was
    // found, hence the "?" for a column without a name.
    if (e == kINCONNUE && m_sInconnue.empty()) {
      const CColonne* pcl = pclOp->pclGetColonne();
      m_sInconnue = pcl->pszGetNomColonne() != nullptr ? pcl->pszGetNomColonne() : L"";
      m_stInconnue = pcl->clGetTokenColonne().stGetPosition();
      if (m_sInconnue.empty()) m_sInconnue = L"?";
    }
    if (e != kCALCULEE) return nullptr;
    // Each use gets its own duplicate because the next steps modify the tree. The walk does not
    // enter the duplicate: its names are already those of the view's table and must not be looked
    // up in the select list again.
    COpExpression* pclCopie = pclEntree->pclGetExpression()->Duplique(0, 0);
    pclCopie->dwAddRef();  // the caller's
    __Requalifie(pclCopie);
    pclCopie->SetRequete(piCommande);
    return pclCopie;
  }
  unsigned int n = 0;
  while (COpExpression** ppcl = pclArbre->vppclGetOperande(n)) {
    COpExpression* pcl = xpclRemplace(*ppcl, piCommande);
    // Null leaves the operand in place; otherwise the parent's reference on the old operand is
    // released and the one returned with the copy takes over.
    if (pcl == nullptr) continue;
    (*ppcl)->dwRelease();
    *ppcl = pcl;
  }
  return nullptr;
}

COpExpression* CVueCible::xpclPrendCondition(ICommandeForOp* piCommande) {
  COpExpression* pcl = m_pclVue->pclGetWhere();
  if (pcl == nullptr) return nullptr;
  // Taken before the view drops its condition, so that the tree outlives that call. The condition
  // is moved rather than duplicated, which is why it can be requalified in place.
  pcl->dwAddRef();  // the caller's
  m_pclVue->Where(nullptr, nullptr);
  __Requalifie(pcl);
  pcl->SetRequete(piCommande);
  return pcl;
}

}  // namespace vj

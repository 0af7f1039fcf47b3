// The check of a SELECT that replaced a view written as the target of an
// INSERT or UPDATE: the rows must be those of one real table, and the
// columns written plain columns of it.
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CRequeteInsert.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CRequeteUpdate.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

bool CRequeteSelect::bVerifieVueUpdatable(CCorrecteurSql* pclCorrecteur, const CRequeteInsert* pclInsert,
                                          const CTableauAffectation* pclAffectations) const {
  if (!bDepuisVue()) return true;
  const wchar_t* pszNom = vpszGetNomRequete();
  const auto Refuse = [&](tagRECT stPosition) {
    if (CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur())
      pclErreur->bLeveErreur(74, stPosition, pszNom != nullptr ? pszNom : L"");
    return false;
  };
  const tagRECT stSansPosition{};
  const int nTables = m_tabFrom.nGetNbTable();
  if (nTables == 0) return Refuse(stSansPosition);
  if (nTables >= 2) return Refuse(m_tabFrom.pclGetTable(1)->clGetTokenNom().stGetPosition());
  const CInfoFrom* pclTable = m_tabFrom.pclGetTable(0);
  if (pclTable->pclGetSource() == nullptr) {
    const wchar_t* psz = pclTable->pszGetNom() != nullptr ? pclTable->pszGetNom() : L"";
    if (STR_nCompareW(psz, L"###DUAL0###", 0) == 0 || STR_nCompareW(psz, L"DUAL", STRCMP_STANDARD) == 0)
      return Refuse(pclTable->clGetTokenNom().stGetPosition());
  }
  if (!m_tabUnion.empty() || m_tabGroupBy.nGetNb() > 0 || !m_tabAgregats.empty()) return Refuse(stSansPosition);
  if (m_pclHaving != nullptr) return Refuse(m_clTokenHaving.stGetPosition());
  if ((m_byRub & kDISTINCT) != 0) return Refuse(stSansPosition);
  // A written column must be a plain column of the view.
  const auto bCalculee = [&](const wchar_t* pszColonne) {
    int n = -1;
    const CInfoSelect* pcl = vpclGetColonneSELECT(pszColonne, &n);
    return pcl != nullptr && pcl->eGetKind() != 0;
  };
  if (pclAffectations != nullptr) {
    for (int i = 0; i < pclAffectations->nGetNb(); ++i) {
      const CInfoAffectation* pcl = pclAffectations->pclGet(i);
      if (pcl->pclGetColonne() != nullptr && bCalculee(pcl->pclGetColonne()->pszGetNomColonne()))
        return Refuse(pcl->clGetPosition().stGetPosition());
    }
  }
  if (pclInsert == nullptr) return true;
  for (int i = 0; i < pclInsert->vnGetNbColonneSELECT(); ++i) {
    const CInfoSelect* pcl = pclInsert->vpclGetInfoSelect(i);
    if (pcl != nullptr && pcl->pclGetColonne() != nullptr && bCalculee(pcl->pclGetColonne()->pszGetNomColonne()))
      return Refuse(pcl->stGetPosition());
  }
  // Every column of the view's table that an insertion must fill is named
  // by the INSERT (through the view's column of it).
  for (int t = 0; t < nTables; ++t) {
    const CInfoFrom* pclFrom = m_tabFrom.pclGetTable(t);
    if (pclFrom->pclGetSource() != nullptr ||
        !pclCorrecteur->bGetDescriptionTable(pclFrom->pszGetNom(), const_cast<CRequeteSelect*>(this)))
      continue;
    bool bManque = false;
    for (int c = 0; c < pclCorrecteur->nGetNbColonne() && !bManque; ++c) {
      if (!pclCorrecteur->bInsertDoitAvoirUneValeur(c)) continue;
      wchar_t szNom[257] = {0};
      pclCorrecteur->GetNomColonne(c, szNom);
      bool bNommee = false;
      for (int i = 0; i < pclInsert->vnGetNbColonneSELECT() && !bNommee; ++i) {
        const wchar_t* psz = pclInsert->pszGetNomCible(i);
        bNommee = psz != nullptr && STR_nCompareW(psz, szNom, 3) == 0;
      }
      bManque = !bNommee;
    }
    pclCorrecteur->FinDescriptionTable();
    if (bManque) return Refuse(stSansPosition);
  }
  return true;
}

}  // namespace vj

#include "sql/statements/CRequeteSelect.h"

#include <cwchar>

#include "sql/expressions/COpExpression.h"
#include "sql/statements/CInfoSelect.h"
#include "util/strings/CXYString.h"

namespace vj {

CRequeteSelect::~CRequeteSelect() {
  for (CInfoSelect* pcl : m_tabSelect) pcl->dwRelease();
  if (m_pclWhere != nullptr) m_pclWhere->dwRelease();
  if (m_pclWhereAncien != nullptr) m_pclWhereAncien->dwRelease();
}

void CRequeteSelect::vRelease() {
  if (--m_nRefs <= 0) delete this;
}

int CRequeteSelect::vnGetNumColonneSELECT(const COpExpression* pclExpression) const {
  for (std::size_t i = 0; i < m_tabSelect.size(); ++i) {
    const COpExpression* pcl = m_tabSelect[i]->pclGetExpression();
    if (pcl != nullptr && pclExpression != nullptr && *pcl == *pclExpression) return static_cast<int>(i);
  }
  return -1;
}

void CRequeteSelect::vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const {
  if (m_piPrincipale != nullptr) m_piPrincipale->vGetNomUtilisateurConnexion(sNom);
}

int CRequeteSelect::vnNumTable(const wchar_t* pszNom) const {
  for (std::size_t i = 0; i < m_tabFrom.size(); ++i) {
    if (pszNom != nullptr && m_tabFrom[i] == pszNom) return static_cast<int>(i);
  }
  return -1;
}

int CRequeteSelect::vnAjouteAccesQB(const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice,
                                    bool bPrincipale) {
  const int nTable = bPrincipale ? CInfoAccesQB::kTABLE_PAR_NOM : vnNumTable(pszAlias);
  return m_tabAcces.nAjouteAccesQB(nTable < 0 ? CInfoAccesQB::kTABLE_PAR_NOM : nTable, pszAlias, pszColonne, nIndice);
}

CInfoSelect* CRequeteSelect::vpclGetInfoSelect(int n) const {
  return n >= 0 && n < vnGetNbColonneSELECT() ? m_tabSelect[static_cast<std::size_t>(n)] : nullptr;
}

void CRequeteSelect::AjouteSelect(CInfoSelect* pclEntree) {
  pclEntree->dwAddRef();
  m_tabSelect.push_back(pclEntree);
}

void CRequeteSelect::SetWhere(COpExpression* pclWhere) {
  if (pclWhere != nullptr) pclWhere->dwAddRef();
  if (m_pclWhere != nullptr) m_pclWhere->dwRelease();
  m_pclWhere = pclWhere;
}

void CRequeteSelect::SetWhereOldQueryOptimizer(COpExpression* pclWhere) {
  if (pclWhere != nullptr) pclWhere->dwAddRef();
  if (m_pclWhereAncien != nullptr) m_pclWhereAncien->dwRelease();
  m_pclWhereAncien = pclWhere;
}

const wchar_t* CRequeteSelect::pszGetNomSelect(int n) const {
  const CInfoSelect* pcl = vpclGetInfoSelect(n);
  if (pcl == nullptr) return nullptr;
  const wchar_t* pszAlias = pcl->vpszGetNomAlias();
  return pszAlias != nullptr && *pszAlias != 0 ? pszAlias : pcl->pszGetNomRubrique();
}

int CRequeteSelect::nGetIndiceSelect(int n) const {
  const CInfoSelect* pcl = vpclGetInfoSelect(n);
  return pcl != nullptr ? pcl->nGetIndice() : -1;
}

bool CRequeteSelect::bVerification(CCorrecteurSql* pclCorrecteur) {
  for (CInfoSelect* pcl : m_tabSelect) {
    if (pcl->pclGetExpression() != nullptr && !pcl->pclGetExpression()->bVerifie(pclCorrecteur, 0)) return false;
  }
  // The slot's form: a condition the binding rewrites (LIKE over a key)
  // takes its place.
  return COpExpression::s_bVerifieSlot(&m_pclWhere, pclCorrecteur, 0);
}

bool CRequeteSelect::bGetSQL(CXYString<wchar_t>* pclSortie, bool) {
  pclSortie->nConcat(L"SELECT ", 7);
  for (std::size_t i = 0; i < m_tabSelect.size(); ++i) {
    if (i > 0) pclSortie->nConcat(L", ", 2);
    const wchar_t* psz = pszGetNomSelect(static_cast<int>(i));
    if (psz != nullptr) pclSortie->nConcat(psz, static_cast<int>(std::wcslen(psz)));
  }
  pclSortie->nConcat(L" FROM ", 6);
  for (std::size_t i = 0; i < m_tabFrom.size(); ++i) {
    if (i > 0) pclSortie->nConcat(L", ", 2);
    pclSortie->nConcat(m_tabFrom[i].c_str(), static_cast<int>(m_tabFrom[i].size()));
  }
  if (m_pclWhere == nullptr) return true;
  pclSortie->nConcat(L"\r\nWHERE ", 8);
  return m_pclWhere->vbGetSQL(pclSortie, nullptr);
}

void CRequeteSelect::xNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) {
  pclSortie->nConcat(L" SELECT", 7);
  for (std::size_t i = 0; i < m_tabSelect.size(); ++i) {
    pclSortie->nConcat(i > 0 ? L"," : L" ", 1);
    const wchar_t* psz = pszGetNomSelect(static_cast<int>(i));
    if (psz != nullptr) pclSortie->nConcat(psz, static_cast<int>(std::wcslen(psz)));
  }
  pclSortie->nConcat(L" FROM", 5);
  for (std::size_t i = 0; i < m_tabFrom.size(); ++i) {
    pclSortie->nConcat(i > 0 ? L"," : L" ", 1);
    pclSortie->nConcat(m_tabFrom[i].c_str(), static_cast<int>(m_tabFrom[i].size()));
  }
  if (m_pclWhere == nullptr) return;
  pclSortie->nConcat(L" WHERE", 6);
  m_pclWhere->vxNormalize(pclSortie, pclValeurs);
}

bool CRequeteSelect::bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                         signed char bFlag) {
  if (m_pclWhere == nullptr) return true;
  return COpExpression::bRemplaceParametreComplet(&m_pclWhere, clParametres, pclErreur, bFlag);
}

CRequeteSelect* CRequeteSelect::xpclDuplique(bool bFlag) const {
  auto* pcl = new CRequeteSelect();
  for (CInfoSelect* pclEntree : m_tabSelect) pcl->AjouteSelect(pclEntree);
  pcl->m_tabFrom = m_tabFrom;
  pcl->m_piTableManager = m_piTableManager;
  pcl->m_tabAcces.xDuplique(&m_tabAcces);
  if (m_pclWhere != nullptr) {
    COpExpression* pclWhere = m_pclWhere->Duplique(bFlag ? 1 : 0, 0);
    pcl->SetWhere(pclWhere);
  }
  pcl->m_bCorrelee = m_bCorrelee;
  pcl->m_bModeOptim = m_bModeOptim;
  pcl->m_bExplain = m_bExplain;
  pcl->m_bAncienOptimiseur = m_bAncienOptimiseur;
  return pcl;
}

}  // namespace vj

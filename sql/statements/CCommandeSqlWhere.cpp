#include "sql/statements/CCommandeSqlWhere.h"

#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpExpression.h"
#include "sql/statements/CInfoFrom.h"

namespace vj {

CCommandeSqlWhere::CCommandeSqlWhere(COpExpression* pclWhere) : m_pclWhere(pclWhere) {
  if (m_pclWhere != nullptr) {
    m_pclWhere->dwAddRef();
    m_pclWhere->SetRequete(this);
  }
}

CCommandeSqlWhere::~CCommandeSqlWhere() {
  if (m_pclWhere != nullptr) m_pclWhere->dwRelease();
  for (CInfoFrom* pcl : m_tabFrom) pcl->dwRelease();
}

void CCommandeSqlWhere::vRelease() {
  if (--m_nRefs <= 0) delete this;
}

void CCommandeSqlWhere::vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const { sNom = CXYString<wchar_t>(); }

int CCommandeSqlWhere::vnNumTable(const wchar_t* pszNom) const {
  for (std::size_t i = 0; i < m_tabFrom.size(); ++i) {
    if (bMemeNomLogique(m_tabFrom[i]->pszGetAlias(), pszNom)) return static_cast<int>(i);
  }
  return vnNumTableParNom(pszNom);
}

int CCommandeSqlWhere::vnNumTableParNom(const wchar_t* pszNom) const {
  for (std::size_t i = 0; i < m_tabFrom.size(); ++i) {
    if (bMemeNomLogique(m_tabFrom[i]->pszGetNom(), pszNom)) return static_cast<int>(i);
  }
  return -1;
}

CInfoFrom* CCommandeSqlWhere::vpclGetTable(int n) {
  return n >= 0 && n < vnGetNbTable() ? m_tabFrom[static_cast<std::size_t>(n)] : nullptr;
}

const wchar_t* CCommandeSqlWhere::vpszGetAliasTableFromRubrique(const wchar_t*) {
  return m_tabFrom.size() == 1 ? m_tabFrom[0]->pszGetAlias() : nullptr;
}

int CCommandeSqlWhere::vnAjouteAccesQB(const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice,
                                       bool bPrincipale) {
  const int nTable = bPrincipale ? CInfoAccesQB::kTABLE_PAR_NOM : vnNumTable(pszAlias);
  return m_tabAcces.nAjouteAccesQB(nTable < 0 ? CInfoAccesQB::kTABLE_PAR_NOM : nTable, pszAlias, pszColonne, nIndice);
}

int CCommandeSqlWhere::nAjouteTable(const wchar_t* pszNom, const wchar_t* pszAlias) {
  m_tabFrom.reserve(m_tabFrom.size() + 1);
  auto* pcl = new CInfoFrom(pszNom, pszAlias);
  pcl->dwAddRef();
  m_tabFrom.push_back(pcl);
  return static_cast<int>(m_tabFrom.size()) - 1;
}

bool CCommandeSqlWhere::bVerificationFiltre(CCorrecteurSql* pclCorrecteur) {
  // The tree's slot: a root its binding rewrites (a LIKE a key serves)
  // gives way to its rewriting.
  return m_pclWhere != nullptr && COpExpression::s_bVerifieSlot(&m_pclWhere, pclCorrecteur, 0);
}

COpExpression* CCommandeSqlWhere::InitAnalyseFiltre() {
  if (m_pclWhere != nullptr) m_pclWhere = m_pclWhere->pclInitAnalyse(0, m_pclWhere);
  return m_pclWhere;
}

}  // namespace vj

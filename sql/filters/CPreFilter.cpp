#include "sql/filters/CPreFilter.h"

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/filters/CInterval.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

namespace {

bool bAParametre(const COpExpression* pcl) {
  if (pcl == nullptr) return false;
  if (pcl->eGetOperateur() == op::kPARAMETRE) return true;
  unsigned int n = 0;
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n)) {
    if (bAParametre(pclOp)) return true;
  }
  return false;
}

}  // namespace

CPreFilter::CPreFilter(COpExpression* pclExpression, bool bMode2, bool bMode1, bool bJointure)
    : m_pclExpression(pclExpression), m_bMode2(bMode2), m_bMode1(bMode1), m_bJointure(bJointure) {
  if (m_pclExpression != nullptr) {
    m_pclExpression->dwAddRef();
    m_piCommande = m_pclExpression->pclGetRequete();
    if (m_piCommande != nullptr) m_piCommande->vAddRef();
  }
  m_bConditionInverse = !bAParametre(m_pclExpression);
}

CPreFilter::~CPreFilter() {
  __VideIntervalles();
  if (m_piCommande != nullptr) m_piCommande->vRelease();
  if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
}

void CPreFilter::__VideIntervalles() {
  for (int i = 0; i < m_tabIntervalles.nGetNbElement(); ++i) m_tabIntervalles[i]->dwRelease();
  m_tabIntervalles.Supprime(0, m_tabIntervalles.nGetNbElement());
}

void CPreFilter::AjouteBorneInfinie(const wchar_t* pszColonne) {
  if (pszColonne == nullptr) return;
  for (const CXYString<wchar_t>& s : m_tabInfinies) {
    if (bMemeNomLogique(s.pszGet(), pszColonne)) return;
  }
  m_tabInfinies.emplace_back(pszColonne);
}

void CPreFilter::xLanceRecherche(IDataAccess*, const wchar_t*) {
  ++m_nRecherches;
  __VideIntervalles();
  auto* pcl = new CInterval();
  pcl->SetMinIn(true);
  pcl->SetMaxIn(true);
  pcl->SetActif(true);
  pcl->dwAddRef();
  try {
    m_tabIntervalles.xAjoute(pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  m_sCle = CXYString<wchar_t>();
}

void CPreFilter::SupprimeFiltreInutile(IDataAccess*, const wchar_t*) {
  // Unbounded ranges restrict nothing.
  ++m_nSuppressions;
  __VideIntervalles();
}

bool CPreFilter::bConditionJointureInverse(const CPreFilter*) const { return false; }

}  // namespace vj

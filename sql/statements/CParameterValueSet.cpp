/*
 * Stores parameter values by name and answers lookups by name or number, noting that the set was
 * used. The table of names is created by the first Fixe and owns its values.
 */
#include "sql/statements/CParameterValueSet.h"

namespace vj {

CParameterValueSet::~CParameterValueSet() {
  if (m_pclNoms == nullptr) return;
  unsigned int nPos = 0;
  CAny* pcl = nullptr;
  while (m_pclNoms->bParseTable(&nPos, 0, &pcl, nullptr)) delete pcl;
  delete m_pclNoms;
}

void CParameterValueSet::Fixe(const wchar_t* pszNom, const CAny& clValeur) {
  if (m_pclNoms == nullptr) m_pclNoms = new CTemplateHashTableNomLogique<CXYString<wchar_t>, CAny*, const wchar_t*>(7);
  // A value already there is overwritten in place, so pointers lent by earlier lookups stay valid
  // and show the new value.
  if (CAny** ppcl = m_pclNoms->pGetElement(pszNom)) {
    **ppcl = clValeur;
    return;
  }
  auto* pcl = new CAny(clValeur);
  try {
    m_pclNoms->xAddElement(CXYString<wchar_t>(pszNom != nullptr ? pszNom : L""), pcl);
  } catch (...) {
    // The table did not take the value, so it is still ours to delete.
    delete pcl;
    throw;
  }
}

CAny* CParameterValueSet::pclGetValueByOrdinal(unsigned int n) {
  m_bUtilise = true;
  // With 3 values, n = 3 reads index 2 and n = 4 gives null.
  if (m_piNumeros == nullptr || n == 0 || n > m_piNumeros->nGetNombre()) return nullptr;
  return m_piNumeros->pclGetValeur(n - 1);
}

CAny* CParameterValueSet::pclGetValueByName(const wchar_t* pszNom) {
  m_bUtilise = true;
  if (m_pclNoms != nullptr) {
    // Once the table exists it alone answers: a name missing from it gives null without asking the
    // provider.
    CAny** ppcl = m_pclNoms->pGetElement(pszNom);
    return ppcl != nullptr ? *ppcl : nullptr;
  }
  return m_piFournisseur != nullptr ? m_piFournisseur->pclGetValeur(pszNom) : nullptr;
}

const CAny* CParameterValueSet::pclGetValeur(const wchar_t* pszNom) const {
  if (m_pclNoms == nullptr) return nullptr;
  CAny** ppcl = m_pclNoms->pGetElement(pszNom);
  return ppcl != nullptr ? *ppcl : nullptr;
}

}  // namespace vj

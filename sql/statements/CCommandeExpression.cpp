#include "sql/statements/CCommandeExpression.h"

#include "util/strings/CXYString.h"

namespace vj {

CCommandeExpression::CCommandeExpression(INAConnectionDescription* piConnexion, IQBDataSourceDescription* piSource)
    : m_piConnexion(piConnexion), m_piSource(piSource) {}

CCommandeExpression::~CCommandeExpression() = default;

void CCommandeExpression::vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const { sNom = CXYString<wchar_t>(); }

int CCommandeExpression::vnAjouteAccesQB(const wchar_t*, const wchar_t*, int, bool) {
  m_tabAcces.push_back(std::make_unique<CInfoAccesQB>());
  return static_cast<int>(m_tabAcces.size()) - 1;
}

CInfoAccesQB* CCommandeExpression::vpclGetAccesQB(int n) {
  return n >= 0 && n < static_cast<int>(m_tabAcces.size()) ? m_tabAcces[static_cast<std::size_t>(n)].get() : nullptr;
}

void CCommandeExpression::vRelease() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

}  // namespace vj

#include "db/manager/CCountQuery.h"

#include <ctime>

#include "db/module/CXErrorModule7.h"
#include "include/IVM.h"
#include "util/any/CAnyOperateurs.h"

namespace vj {

namespace {

u32 dwCQSomme(const std::wstring& s) {
  u32 n = 0;
  for (wchar_t c : s) n += static_cast<u32>(c);
  return n;
}

}  // namespace

CQueryVJR::CQueryVJR(const wchar_t* pszNom, const wchar_t* pszConnexion, u32 nValeurs, const CAny* pValeurs)
    : m_bNom(pszNom != nullptr), m_sNom(pszNom != nullptr ? pszNom : L""),
      m_sConnexion(pszConnexion != nullptr ? pszConnexion : L"") {
  if (pValeurs != nullptr) m_tabValeurs.assign(pValeurs, pValeurs + nValeurs);
  else m_tabValeurs.resize(nValeurs);
}

u32 CQueryVJR::dwGetHash() const {
  return dwCQSomme(m_sNom) + dwCQSomme(m_sConnexion) + static_cast<u32>(m_tabValeurs.size());
}

bool CQueryVJR::operator==(const CQueryVJR& o) const {
  if (m_bNom != o.m_bNom || m_sNom != o.m_sNom || m_sConnexion != o.m_sConnexion) return false;
  if (m_tabValeurs.size() != o.m_tabValeurs.size()) return false;
  for (std::size_t i = 0; i < m_tabValeurs.size(); ++i) {
    const CAny& g = m_tabValeurs[i];
    const CAny& d = o.m_tabValeurs[i];
    if (g.nGetTypeCode() == 0 && d.nGetTypeCode() == 0) continue;
    signed char b = 0;
    if (nEgalite(g, d, &b, 0) >= 100 || b == 0) return false;
  }
  return true;
}

CQuerySQL::CQuerySQL(const wchar_t* pszSQL, const wchar_t* pszConnexion)
    : m_sSQL(pszSQL != nullptr ? pszSQL : L""), m_sConnexion(pszConnexion != nullptr ? pszConnexion : L"") {}

u32 CQuerySQL::dwGetHash() const { return dwCQSomme(m_sSQL); }

CCountQuery::CCountQuery() : m_fnMaintenant([] { return static_cast<std::int64_t>(std::time(nullptr)); }) {}

std::size_t CCountQuery::nGetNbSQL() const {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  return m_tabSQL.size();
}

std::size_t CCountQuery::nGetNbVJR() const {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  return m_tabVJR.size();
}

void CCountQuery::__ClearOld(std::int64_t nMaintenant) {
  const std::int64_t nLimite = nMaintenant - kDUREE_S;
  for (auto it = m_tabVJR.begin(); it != m_tabVJR.end();) it = it->second.nTemps < nLimite ? m_tabVJR.erase(it) : std::next(it);
  for (auto it = m_tabSQL.begin(); it != m_tabSQL.end();) it = it->second.nTemps < nLimite ? m_tabSQL.erase(it) : std::next(it);
}

void CCountQuery::CountQuery(IVM* piVM, const wchar_t* pszSQL, const wchar_t* pszConnexion) {
  CQuerySQL clSonde(pszSQL, pszConnexion);
  bool bRepete = false;
  {
    std::lock_guard<std::recursive_mutex> cl(m_mutex);
    const std::int64_t n = m_fnMaintenant();
    __ClearOld(n);
    const u32 dw = clSonde.dwGetHash();
    auto r = m_tabSQL.equal_range(dw);
    for (auto it = r.first; it != r.second && !bRepete; ++it) bRepete = it->second.clRequete == clSonde;
    if (!bRepete && m_tabSQL.size() < kMAX_ENTREES) m_tabSQL.emplace(dw, STEntree<CQuerySQL>{clSonde, n});
  }
  if (bRepete && piVM != nullptr) {
    _CXErrorModule7 clErreur(kWARNING_SQL, clSonde.clGetSQL().c_str());
    piVM->SignaleWarningExecutionCodeCourant(&clErreur);
  }
}

void CCountQuery::CountQuery(IVM* piVM, ILocalisation* piLocalisation, const wchar_t* pszNom,
                             const wchar_t* pszConnexion, u32 nValeurs, const CAny* pValeurs) {
  CQueryVJR clSonde(pszNom, pszConnexion, nValeurs, pValeurs);
  bool bRepete = false;
  {
    std::lock_guard<std::recursive_mutex> cl(m_mutex);
    const std::int64_t n = m_fnMaintenant();
    __ClearOld(n);
    const u32 dw = clSonde.dwGetHash();
    auto r = m_tabVJR.equal_range(dw);
    for (auto it = r.first; it != r.second && !bRepete; ++it) bRepete = it->second.clRequete == clSonde;
    if (!bRepete && m_tabVJR.size() < kMAX_ENTREES) m_tabVJR.emplace(dw, STEntree<CQueryVJR>{clSonde, n});
  }
  if (bRepete && piVM != nullptr) {
    _CXErrorModule7 clErreur(kWARNING_VJR, clSonde.pszGetQueryName());
    if (piLocalisation != nullptr) piVM->SignaleWarningExecutionLocalisation(&clErreur, piLocalisation);
    else piVM->SignaleWarningExecutionCodeCourant(&clErreur);
  }
}

}  // namespace vj

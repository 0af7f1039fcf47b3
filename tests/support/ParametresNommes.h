// Named parameter values, as the engine's parameter set gives them to the
// query manager: each name set once, read back as it was set.
#pragma once

#include <map>
#include <string>

#include "include/INAQueryParametersValue.h"
#include "util/any/CAny.h"

namespace vj::test {

// Keeps query parameters in a map keyed by name: setting assigns into the map, and both read
// methods lead to one lookup that returns the address of the stored element, so a caller can
// change the value in place.
class CParametresNommes final : public INAQueryParametersValue {
 public:
  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  void ExternalAddRef() override {}
  int nExternalRelease() override { return 0; }
  const wchar_t* pszGetQueryName() const override { return L"R"; }
  bool bQueryPrepared() const override { return false; }
  bool bQueryExecuted() const override { return false; }
  unsigned int dwGetNbParameter() const override { return static_cast<unsigned int>(m_tab.size()); }
  bool bParameterExist(const wchar_t* pszNom) const override { return m_tab.count(pszNom) != 0; }
  const wchar_t* pszGetParameterName(unsigned int*) const override { return nullptr; }
  void xSetParameterValue(const wchar_t* pszNom, const CAny* pclValeur) override { m_tab[pszNom] = *pclValeur; }
  CAny* xpclGetParameterValue(const wchar_t* pszNom, bool) override { return vpclGetParameterValueAndSetKnown(pszNom); }
  unsigned int xeParameterType(const wchar_t*, bool, unsigned int) override { return 1; }
  // Never inserts: an unknown name gives null and leaves the count as it was. The pointer stays
  // good while other names are added, since std::map does not move its elements.
  CAny* vpclGetParameterValueAndSetKnown(const wchar_t* pszNom) override {
    auto it = m_tab.find(pszNom);
    return it != m_tab.end() ? &it->second : nullptr;
  }
  std::map<std::wstring, CAny> m_tab;
};

}  // namespace vj::test

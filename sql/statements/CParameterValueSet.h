// CParameterValueSet: the values given to a statement's named parameters
// (names compared ignoring case), and what the replacement of parameters
// dropped: each parameter without value whose condition went, in order,
// so that a statement that writes can refuse to run without it.
#pragma once

#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "util/any/CAny.h"

namespace vj {

class CParameterValueSet {
 public:
  void Fixe(const wchar_t* pszNom, const CAny& clValeur) { m_tabValeurs[sCle(pszNom)] = clValeur; }
  // The value given, or null.
  const CAny* pclGetValeur(const wchar_t* pszNom) const {
    auto it = m_tabValeurs.find(sCle(pszNom));
    return it != m_tabValeurs.end() ? &it->second : nullptr;
  }
  // A parameter without value whose node was dropped.
  void NoteAbandon(const wchar_t* pszNom) { m_tabAbandons.emplace_back(pszNom != nullptr ? pszNom : L""); }
  const std::vector<std::wstring>& tabAbandons() const { return m_tabAbandons; }

 private:
  static std::wstring sCle(const wchar_t* psz) {
    std::wstring s(psz != nullptr ? psz : L"");
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
    return s;
  }
  std::map<std::wstring, CAny> m_tabValeurs;
  std::vector<std::wstring> m_tabAbandons;
};

}  // namespace vj

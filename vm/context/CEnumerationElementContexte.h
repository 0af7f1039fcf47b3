// CEnumerationElementContexte: a walk over the names of the elements of a
// context that a caller collects (the element lists of the language): the
// names met are handed to vAjouteElement under the walk's current prefix
// (a set's name, a point, then the element's). Bit 4 of the options byte
// asks for the elements of the sub-sets (components) too.
//
// CContexteEnumeration: for its scope, the walk's prefix becomes the old
// prefix, a point when the old one is not empty, and a set's name; the old
// prefix comes back when the scope ends (also on failure).
#pragma once

#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class CEnumerationElementContexte {
 public:
  static constexpr u8 kOPTION_SOUS_ENSEMBLE = 0x10;

  explicit CEnumerationElementContexte(u8 nOptions = 0) : m_nOptions(nOptions) {}
  virtual ~CEnumerationElementContexte() = default;

  // An element met: its full name (prefix, point, name) and its kind.
  virtual void vAjouteElement(const wchar_t* pszNomComplet, u32 nType) = 0;
  // Names an element under the current prefix and hands it over.
  void Ajoute(const wchar_t* pszNom, u32 nType) {
    if (m_sPrefixe.empty()) {
      vAjouteElement(pszNom, nType);
    } else {
      vAjouteElement((m_sPrefixe + L"." + pszNom).c_str(), nType);
    }
  }
  u8 nGetOptions() const { return m_nOptions; }
  const std::wstring& sGetPrefixe() const { return m_sPrefixe; }

 private:
  friend class CContexteEnumeration;
  u8 m_nOptions;
  std::wstring m_sPrefixe;
};

class CContexteEnumeration {
 public:
  CContexteEnumeration(CEnumerationElementContexte& cl, const wchar_t* pszNom)
      : m_cl(cl), m_sAncien(cl.m_sPrefixe) {
    m_sNouveau = m_sAncien.empty() ? std::wstring() : m_sAncien + L".";
    m_sNouveau += pszNom != nullptr ? pszNom : L"";
    m_cl.m_sPrefixe = m_sNouveau;
  }
  ~CContexteEnumeration() { m_cl.m_sPrefixe = m_sAncien; }
  CContexteEnumeration(const CContexteEnumeration&) = delete;
  CContexteEnumeration& operator=(const CContexteEnumeration&) = delete;

 private:
  CEnumerationElementContexte& m_cl;
  std::wstring m_sAncien;
  std::wstring m_sNouveau;
};

}  // namespace vj

// CIdentifiantEnsemble: what identifies a component's set across the
// contexts of an application: its logical name (compared ignoring case and
// accents) and the GUID of its library file.
#pragma once

#include <cstring>

#include "util/buffers/CVJBuffer.h"
#include "util/platform/CVJGUID.h"
#include "util/strings/CTString.h"
#include "util/strings/StringCompare.h"

namespace vj {

class CIdentifiantEnsemble {
 public:
  CIdentifiantEnsemble() = default;
  CIdentifiantEnsemble(const wchar_t* pszNom, const CVJGUID& clGUID) : m_sNom(pszNom), m_clGUID(clGUID) {}

  const wchar_t* pszGetNom() const { return m_sNom.pszGet(); }
  const CVJGUID& clGetGUID() const { return m_clGUID; }
  bool bCorrespond(const wchar_t* pszNom, const CVJGUID& clGUID) const {
    return STR_nCompareW(m_sNom.pszGet(), pszNom != nullptr ? pszNom : L"", 3) == 0 && s_bMemeGUID(m_clGUID, clGUID);
  }
  static bool s_bMemeGUID(const CVJGUID& a, const CVJGUID& b) {
    return std::memcmp(&a.m_stGUID, &b.m_stGUID, sizeof(a.m_stGUID)) == 0;
  }
  static bool s_bGUIDNul(const CVJGUID& a) { return s_bMemeGUID(a, CVJGUID()); }
  // The name (the buffer's string form), then the GUID as a string.
  void Serialise(CVJBuffer& clBuffer) const {
    clBuffer << m_sNom;
    clBuffer << m_clGUID.csGUIDVersChaine();
  }

 private:
  CTString m_sNom;
  CVJGUID m_clGUID;
};

}  // namespace vj

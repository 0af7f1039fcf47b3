// CVersionCLR: the framework version that a project needs, and a version
// forced by the host. The library shop holds one; the version is raised
// from the project's description and from the version texts that the
// code's external declarations carry ("v4.5": 4).
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CVersionCLR {
 public:
  // No version below this one is kept.
  static inline i32 ms_nVersionMin = 2;

  i32 nGetVersion() const { return m_nVersion; }
  i32 nGetVersionForcee() const { return m_nVersionForcee; }

  // Sets the needed version; a positive one below the minimum becomes the
  // minimum.
  void SetVersion(i32 n);
  // Raises the needed version to the text's when higher; returns the text's.
  i32 MiseAJourVersion(const wchar_t* pszVersion);
  // Sets the forced version from a text.
  void ForceVersion(const wchar_t* pszVersion);

  // The major number of a version text: null or empty 0; an optional
  // leading "v", the decimal digits before the first "."; a number below the
  // minimum becomes the minimum.
  static i32 __s_nDecomposeVersion(const wchar_t* pszVersion);

 private:
  i32 m_nVersion = 0;
  i32 m_nVersionForcee = 0;
};

}  // namespace vj

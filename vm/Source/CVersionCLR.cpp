#include "vm/Source/CVersionCLR.h"

#include <climits>

namespace vj {

void CVersionCLR::SetVersion(i32 n) { m_nVersion = (n > 0 && n < ms_nVersionMin) ? ms_nVersionMin : n; }

i32 CVersionCLR::MiseAJourVersion(const wchar_t* pszVersion) {
  const i32 n = __s_nDecomposeVersion(pszVersion);
  if (n > m_nVersion) m_nVersion = n;
  return n;
}

void CVersionCLR::ForceVersion(const wchar_t* pszVersion) { m_nVersionForcee = __s_nDecomposeVersion(pszVersion); }

i32 CVersionCLR::__s_nDecomposeVersion(const wchar_t* pszVersion) {
  if (pszVersion == nullptr || pszVersion[0] == L'\0') return 0;
  const wchar_t* p = pszVersion;
  if (*p == L'v') ++p;
  i64 n = 0;
  // Digits up to the first "." (or the first other character); a number
  // too large for the word stops growing.
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    if (n < INT_MAX) n = n * 10 + (*p - L'0');
  }
  if (n > INT_MAX) n = INT_MAX;
  return n < ms_nVersionMin ? ms_nVersionMin : static_cast<i32>(n);
}

}  // namespace vj

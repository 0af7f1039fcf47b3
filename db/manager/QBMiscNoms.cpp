#include "db/manager/QBMiscNoms.h"

#include <cwchar>

#include "util/strings/StringMap.h"

namespace vj {

std::wstring QBMISC_sNomCompare(const wchar_t* psz) {
  if (psz == nullptr || *psz == 0) return std::wstring();
  const int n = STR_nMapStringEx(3, nullptr, 0, psz, -1);
  if (n <= 0) return std::wstring(psz);
  std::wstring s(static_cast<std::size_t>(n) + 1, L'\0');
  const int nEcrits = STR_nMapStringEx(3, s.data(), s.size(), psz, -1);
  s.resize(nEcrits > 0 ? std::wcslen(s.c_str()) : 0);
  return s;
}

std::wstring QBMISC_sStandardizeFileAndDirectoryName(const wchar_t* pszSource) {
  std::wstring s = pszSource != nullptr ? pszSource : L"";
  while (!s.empty() && s.back() == L' ') s.pop_back();
  if (s.size() > 1 && s.back() == L'/') s.pop_back();
  return s;
}

void QBMISC_StandardizeFileAndDirectoryName(wchar_t* pszCible, unsigned long nTaille, const wchar_t* pszSource) {
  if (pszCible == nullptr || nTaille == 0) return;
  std::wstring s = pszSource != nullptr ? pszSource : L"";
  if (s.size() >= nTaille) s.resize(nTaille - 1);
  s = QBMISC_sStandardizeFileAndDirectoryName(s.c_str());
  std::wmemcpy(pszCible, s.c_str(), s.size() + 1);
}

}  // namespace vj

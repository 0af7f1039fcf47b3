#include "db/manager/QBMiscNoms.h"

#include <cwchar>

namespace vj {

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

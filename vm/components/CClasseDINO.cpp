#include "vm/components/CClasseDINO.h"

#include <algorithm>
#include <cwchar>

namespace vj {

namespace {

constexpr std::size_t kCHIFFRES_MAX = 8;

int nLitNombre(const std::wstring& s, std::size_t nDebut, std::size_t nFin) {
  const std::wstring sChiffres = s.substr(nDebut, std::min(nFin - nDebut, kCHIFFRES_MAX));
  return static_cast<int>(std::wcstol(sChiffres.c_str(), nullptr, 10));
}

}  // namespace

void CClasseDINO::s_MakeTypeIDCourt(const wchar_t* pszTypeID, std::wstring& sCourt, int& nComposante, int& nClasse) {
  const std::wstring s(pszTypeID != nullptr ? pszTypeID : L"");
  const std::size_t n1 = s.find(L':');
  const std::size_t n2 = n1 == std::wstring::npos ? n1 : s.find(L':', n1 + 1);
  const std::size_t n3 = n2 == std::wstring::npos ? n2 : s.find(L':', n2 + 1);
  if (n3 == std::wstring::npos) {
    sCourt = s;
    return;
  }
  nComposante = nLitNombre(s, n1 + 1, n2);
  nClasse = nLitNombre(s, n2 + 1, n3);
  sCourt = s.substr(0, n3);
}

}  // namespace vj

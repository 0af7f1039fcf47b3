#include "vm/module/ConversionsMac.h"

#include <cwchar>
#include <vector>

#include "util/strings/CKLBIN.h"

namespace vj {

static_assert(sizeof(wchar_t) == 4, "wide characters are UTF-32");

namespace {

// The characters as UTF-32LE bytes.
void EcritUTF32(const wchar_t* psz, std::size_t n, std::vector<cf::UInt8>& tab) {
  tab.resize(n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<std::uint32_t>(psz[i]);
    tab[i * 4] = static_cast<cf::UInt8>(c);
    tab[i * 4 + 1] = static_cast<cf::UInt8>(c >> 8);
    tab[i * 4 + 2] = static_cast<cf::UInt8>(c >> 16);
    tab[i * 4 + 3] = static_cast<cf::UInt8>(c >> 24);
  }
}

wchar_t LitUTF32(const cf::UInt8* b) {
  return static_cast<wchar_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                              (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

}  // namespace

cf::CFStringRef clCreateMacString(const wchar_t* pszTexte) {
  const std::size_t n = pszTexte != nullptr ? std::wcslen(pszTexte) : 0;
  std::vector<cf::UInt8> tab;
  EcritUTF32(pszTexte, n, tab);
  return cf::CFStringCreateWithBytes(nullptr, tab.data(), static_cast<cf::CFIndex>(tab.size()),
                                     cf::kCFStringEncodingUTF32LE, 0);
}

bool CFStringToPWSTR(cf::CFStringRef s, wchar_t* pszBuffer, int nCapacite) {
  if (s == nullptr || pszBuffer == nullptr || nCapacite <= 0) return false;
  const cf::CFIndex nLongueur = cf::CFStringGetLength(s);
  const cf::CFIndex n = nLongueur < nCapacite - 1 ? nLongueur : nCapacite - 1;
  std::vector<cf::UInt8> tab(static_cast<std::size_t>(n) * 4);
  cf::CFIndex nUtilises = 0;
  if (cf::CFStringGetBytes(s, {0, n}, cf::kCFStringEncodingUTF32LE, 0, 0, tab.data(), static_cast<cf::CFIndex>(tab.size()),
                           &nUtilises) != n) {
    return false;
  }
  for (cf::CFIndex i = 0; i < n; ++i) pszBuffer[i] = LitUTF32(tab.data() + i * 4);
  pszBuffer[n] = L'\0';
  return true;
}

bool CFStringToCWString(cf::CFStringRef s, CXYString<wchar_t>& str) {
  const cf::CFIndex nLongueur = cf::CFStringGetLength(s);
  if (nLongueur <= 0 || nLongueur > 0x7FFFFFFF / 4) return false;
  const int n = static_cast<int>(nLongueur);
  // The block holds the string's byte length in characters: room enough.
  if (str.__nAlloueBloc(n * 4, 0) != 0 || str.pszGetBuffer() == nullptr) return false;
  std::vector<cf::UInt8> tab(static_cast<std::size_t>(n) * 4);
  cf::CFIndex nUtilises = 0;
  if (cf::CFStringGetBytes(s, {0, nLongueur}, cf::kCFStringEncodingUTF32LE, 0, 0, tab.data(),
                           static_cast<cf::CFIndex>(tab.size()), &nUtilises) != nLongueur) {
    str.Vide();
    return false;
  }
  wchar_t* p = str.pszGetBuffer();
  for (int i = 0; i < n; ++i) p[i] = LitUTF32(tab.data() + static_cast<std::size_t>(i) * 4);
  str.__FixeLongueur(n);
  return true;
}

cf::CFDataRef clCreateMacBuffer(const CKLBIN& clBinaire) {
  return cf::CFDataCreate(nullptr, clBinaire.pbyGet(), clBinaire.nGetTaille());
}

bool CFDataToCBinaire(cf::CFDataRef d, CKLBIN& clBinaire) {
  if (d == nullptr) return false;
  const cf::CFIndex n = cf::CFDataGetLength(d);
  if (n > 0x7FFFFFFF) return false;
  if (n == 0) {
    clBinaire.Vide();
    return true;
  }
  return clBinaire.nAssign(cf::CFDataGetBytePtr(d), static_cast<int>(n), 0) == 0;
}

void ReleaseMacString(cf::CFStringRef s) { cf::CFRelease(s); }
void ReleaseMacBuffer(cf::CFDataRef d) { cf::CFRelease(d); }

}  // namespace vj

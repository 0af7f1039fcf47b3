#include "db/manager/QBMiscNoms.h"

#include <cwchar>

#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

// The compared forms a thread made last, of short names in ASCII alone:
// an item or a table found by name compares its name with every item's,
// each mapped through the locale information (some thousands of
// instructions a name), for a form that does not change while the same
// locale information answers. Names with other characters are mapped each
// time.
struct STNomCompareRetenu {
  static constexpr std::size_t kLONGUEUR = 32;
  const IInfoLocale* piLocale = nullptr;
  std::size_t n = 0;  // 0: empty
  wchar_t szSource[kLONGUEUR];
  std::wstring sCible;
};
constexpr std::size_t kQBMISC_NOMS_RETENUS = 32;
struct STNomsCompareRetenus {
  STNomCompareRetenu tab[kQBMISC_NOMS_RETENUS];
  std::size_t nProchain = 0;
};
thread_local STNomsCompareRetenus gtlsNomsCompare;

bool QBMISC_bASCIICourt(const wchar_t* p, std::size_t* pn) {
  std::size_t n = 0;
  for (; p[n] != 0; ++n)
    if (n == STNomCompareRetenu::kLONGUEUR || p[n] < 0 || p[n] >= 0x80) return false;
  *pn = n;
  return true;
}

std::wstring QBMISC_sMappe(const wchar_t* psz) {
  const int n = STR_nMapStringEx(3, nullptr, 0, psz, -1);
  if (n <= 0) return std::wstring(psz);
  std::wstring s(static_cast<std::size_t>(n) + 1, L'\0');
  const int nEcrits = STR_nMapStringEx(3, s.data(), s.size(), psz, -1);
  s.resize(nEcrits > 0 ? std::wcslen(s.c_str()) : 0);
  return s;
}

}  // namespace

std::wstring QBMISC_sNomCompare(const wchar_t* psz) {
  if (psz == nullptr || *psz == 0) return std::wstring();
  std::size_t n = 0;
  if (!QBMISC_bASCIICourt(psz, &n)) return QBMISC_sMappe(psz);
  const IInfoLocale* piLocale = &STR_InfoLocale();
  STNomsCompareRetenus& stRetenus = gtlsNomsCompare;
  for (const STNomCompareRetenu& st : stRetenus.tab)
    if (st.n == n && st.piLocale == piLocale && std::wmemcmp(st.szSource, psz, n) == 0) return st.sCible;
  std::wstring s = QBMISC_sMappe(psz);
  STNomCompareRetenu& st = stRetenus.tab[stRetenus.nProchain];
  stRetenus.nProchain = (stRetenus.nProchain + 1) % kQBMISC_NOMS_RETENUS;
  st.piLocale = piLocale;
  st.n = n;
  std::wmemcpy(st.szSource, psz, n);
  st.sCible = s;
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

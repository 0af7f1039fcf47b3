#include "db/manager/QBMiscNoms.h"

#include <cwchar>
#include <utility>

#include "db/manager/CNomCompare.h"
#include "util/strings/NomsRetenus.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

// The compared forms a thread made last: an item or a table found by name
// compares its name with every item's, each mapped the same way.
thread_local CNomsRetenus<std::wstring, 32, 32> gtlsNomsCompare;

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
  const std::size_t n = decltype(gtlsNomsCompare)::s_nLongueurRetenue(psz);
  if (n == 0) return QBMISC_sMappe(psz);
  const IInfoLocale* piLocale = &STR_InfoLocale();
  if (const std::wstring* ps = gtlsNomsCompare.pTrouve(piLocale, 3, psz, n)) return *ps;
  std::wstring s = QBMISC_sMappe(psz);
  gtlsNomsCompare.Retiens(piLocale, 3, psz, n, s);
  return s;
}

// The same road as QBMISC_sNomCompare's, the kept form copied into the
// object rather than into a new string (its constructor lives here, beside
// the thread's kept forms).
CNomCompare::CNomCompare(const wchar_t* psz) {
  m_sz[0] = L'\0';
  if (psz == nullptr || *psz == 0) return;
  const std::size_t n = decltype(gtlsNomsCompare)::s_nLongueurRetenue(psz);
  if (n == 0) {
    __Prend(QBMISC_sMappe(psz));
    return;
  }
  const IInfoLocale* piLocale = &STR_InfoLocale();
  if (const std::wstring* ps = gtlsNomsCompare.pTrouve(piLocale, 3, psz, n)) {
    __Prend(std::wstring_view(*ps));
    return;
  }
  std::wstring s = QBMISC_sMappe(psz);
  gtlsNomsCompare.Retiens(piLocale, 3, psz, n, s);
  __Prend(std::move(s));
}

void CNomCompare::__Prend(std::wstring_view s) {
  if (s.size() < kEN_PLACE) {
    std::wmemcpy(m_sz, s.data(), s.size());
    m_sz[s.size()] = L'\0';
    m_n = s.size();
    return;
  }
  m_sLong.assign(s);
  m_bLong = true;
}

void CNomCompare::__Prend(std::wstring&& s) {
  if (s.size() < kEN_PLACE) {
    __Prend(std::wstring_view(s));
    return;
  }
  m_sLong = std::move(s);
  m_bLong = true;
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

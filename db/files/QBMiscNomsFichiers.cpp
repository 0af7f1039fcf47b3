#include "db/files/QBMiscNomsFichiers.h"

#include <cwchar>

#include "util/platform/VJTypes.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {
// Lower case, accents removed.
constexpr unsigned int kNOMS_MAPPAGE = STRMAP_MINUSCULE | STRMAP_SANS_ACCENT;

// Through the locale. REQUIRES: psz neither null nor empty.
std::wstring sNfParLaLocale(const wchar_t* psz) {
  const std::size_t n = std::wcslen(psz);
  std::wstring s(n + 1, L'\0');
  const int nEcrit =
      STR_nMapStringEx(kNOMS_MAPPAGE, s.data(), static_cast<unsigned long>(s.size()), psz, static_cast<long>(n));
  if (nEcrit <= 0) return psz;
  s.resize(std::wcslen(s.c_str()));
  return s;
}

}  // namespace

bool gbMappageNomsAsciiDirect = true;

std::wstring QBMISC_sDataFileName(const wchar_t* psz) {
  if (psz == nullptr || *psz == 0) return std::wstring();
  if (gbMappageNomsAsciiDirect) {
    // A name of ASCII alone (a table's, an extension): its letters A to Z
    // lower, nothing else changed, as the locale maps them, without asking
    // it (two names a path, a path or two a statement).
    const wchar_t* p = psz;
    while (*p != 0 && static_cast<u32>(*p) < 0x80) ++p;
    if (*p == 0) {
      std::wstring s(psz, static_cast<std::size_t>(p - psz));
      for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
      return s;
    }
  }
  return sNfParLaLocale(psz);
}

void QBMISC_AjouteDataFileName(std::wstring* ps, const wchar_t* psz) {
  if (psz == nullptr || *psz == 0) return;
  if (gbMappageNomsAsciiDirect) {
    const wchar_t* p = psz;
    while (*p != 0 && static_cast<u32>(*p) < 0x80) ++p;
    if (*p == 0) {
      const std::size_t nAvant = ps->size();
      ps->append(psz, static_cast<std::size_t>(p - psz));
      for (std::size_t i = nAvant; i < ps->size(); ++i) {
        wchar_t& c = (*ps)[i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
      }
      return;
    }
  }
  ps->append(sNfParLaLocale(psz));
}

}  // namespace vj

#include "db/files/QBMiscNomsFichiers.h"

#include <cwchar>

#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {
// Lower case, accents removed.
constexpr unsigned int kNOMS_MAPPAGE = STRMAP_MINUSCULE | STRMAP_SANS_ACCENT;
}  // namespace

std::wstring QBMISC_sDataFileName(const wchar_t* psz) {
  if (psz == nullptr || *psz == 0) return std::wstring();
  const std::size_t n = std::wcslen(psz);
  std::wstring s(n + 1, L'\0');
  const int nEcrit =
      STR_nMapStringEx(kNOMS_MAPPAGE, s.data(), static_cast<unsigned long>(s.size()), psz, static_cast<long>(n));
  if (nEcrit <= 0) return psz;
  s.resize(std::wcslen(s.c_str()));
  return s;
}

}  // namespace vj

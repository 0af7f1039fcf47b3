#include "util/strings/CTStringFormatA.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace vj {

CTStringFormatA::CTStringFormatA(const char* pszFormat, ...) {
  if (pszFormat == nullptr) return;
  va_list args;
  va_start(args, pszFormat);
  va_list copie;
  va_copy(copie, args);
  const int n = std::vsnprintf(nullptr, 0, pszFormat, copie);
  va_end(copie);
  if (n > 0) {
    std::vector<char> tab(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(tab.data(), tab.size(), pszFormat, args);
    nAffecteConversion(tab.data(), n);
  }
  va_end(args);
}

}  // namespace vj

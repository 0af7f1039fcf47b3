// The Unicode library's user errors (gstErrorDef59): id, message number,
// detail, level. Each id's text is the message of that number in
// uni/module/messages.txt.
#include "uni/module/ErrorDef59.h"

#include <cstdarg>
#include <string>

#include "util/errors/CXError.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo59;

extern const STErrorDef gstErrorDef59[kNB_ERRORDEF59] = {
    {0, 5313, 0, 2},  {1, 5314, 1, 2},  {2, 7747, 2, 3},  {3, 7748, 3, 3},
    {4, 7749, 4, 3},  {5, 7750, 5, 3},  {6, 7751, 6, 3},  {7, 7910, 7, 3},
    {8, 7911, 8, 3},  {9, 7946, 9, 3},  {10, 7945, 10, 3},
};

void SetErreurUni(CXError* pclErreur, unsigned int n, ...) {
  if (pclErreur == nullptr) return;
  va_list args;
  va_start(args, n);
  pclErreur->SetUserErrorList(&gstMyModuleInfo59, n, args);
  va_end(args);
}

void SetErreurLocaleUni(const icu::Locale& clLocale, CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  // Locale names are ASCII.
  std::wstring s;
  for (const char* p = clLocale.isBogus() ? "" : clLocale.getName(); *p != 0; ++p) {
    s.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
  }
  SetErreurUni(pclErreur, ERRUNI_LOCALE, s.c_str());
}

}  // namespace vj

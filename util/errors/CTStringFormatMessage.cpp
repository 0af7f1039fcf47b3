/*
 * Formats a pattern and its variable arguments straight into the string under construction, with
 * va_end reached on the normal and the throwing path.
 */
#include "util/errors/CTStringFormatMessage.h"

#include <cstdarg>

#include "util/errors/MessageResources.h"

namespace vj {

CTStringFormatMessage::CTStringFormatMessage(const wchar_t* pszPattern, ...) {
  va_list args;
  va_start(args, pszPattern);
  try {
    DLLRES_dwFormatMessage(pszPattern, static_cast<CTString*>(this), args);
  } catch (...) {
    va_end(args);
    throw;  // the base's destructor releases the buffer
  }
  va_end(args);
}

}  // namespace vj

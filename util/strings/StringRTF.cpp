/*
 * Matches five characters against a lower-case pattern, folding only ASCII capitals, then tests
 * the sixth.
 */
#include "util/strings/StringRTF.h"

namespace vj {
namespace {

template <class T>
bool bRTF(const T* psz) {
  if (psz == nullptr) return false;
  const char szDebut[] = "{\\rtf";
  for (int i = 0; i < 5; ++i) {
    T c = psz[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<T>(c + ('a' - 'A'));
    if (c != static_cast<T>(szDebut[i])) return false;  // stops at the terminator too
  }
  // Index 5 is readable: five matched characters mean that no terminator has been met yet.
  return psz[5] == '1' || psz[5] == '{';
}

}  // namespace

bool bEstDuTexteRTF(const char* psz) { return bRTF(psz); }
bool bEstDuTexteRTF(const wchar_t* psz) { return bRTF(psz); }
bool bEstDuTexteRTFW(const wchar_t* psz) { return bRTF(psz); }

}  // namespace vj

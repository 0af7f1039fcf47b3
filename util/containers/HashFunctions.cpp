#include "util/containers/HashFunctions.h"

#include <cctype>

namespace vj {

u32 dwHashDjb2(const wchar_t* psz) {
  u32 h = 5381;
  if (psz == nullptr) return h;
  for (; *psz != 0; ++psz) h = h * 33 + static_cast<u32>(*psz);
  return h;
}

u32 dwHashDjb2(const wchar_t* p, unsigned long n) {
  u32 h = 5381;
  for (unsigned long i = 0; i < n; ++i) h = h * 33 + static_cast<u32>(p[i]);
  return h;
}

u32 dwHashUpperChar(u32 c) {
  // toupper is defined on unsigned char values only.
  return c <= 255 ? static_cast<u32>(std::toupper(static_cast<int>(c))) : c;
}

u32 dwHashValT(const wchar_t* psz) {
  u32 h = 0;
  if (psz == nullptr) return 0;
  for (; *psz != 0; ++psz) h += static_cast<u32>(*psz);
  return h;
}

u32 dwHashValTA(const char* psz) {
  u32 h = 0;
  if (psz == nullptr) return 0;
  for (; *psz != 0; ++psz) h += static_cast<u32>(static_cast<i32>(static_cast<signed char>(*psz)));
  return h;
}

u32 dwHashValTi(const wchar_t* psz) {
  u32 h = 0;
  if (psz == nullptr) return 0;
  for (; *psz != 0; ++psz) h += dwHashUpperChar(static_cast<u32>(*psz));
  return h;
}

u32 dwHashValTiA(const char* psz) {
  u32 h = 0;
  if (psz == nullptr) return 0;
  for (; *psz != 0; ++psz) {
    const int up = std::toupper(static_cast<unsigned char>(*psz));
    h += static_cast<u32>(static_cast<i32>(static_cast<signed char>(up)));
  }
  return h;
}

}  // namespace vj

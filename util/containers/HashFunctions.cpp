#include "util/containers/HashFunctions.h"

#include <cctype>
#include <cwchar>
#include <new>

#include "util/platform/XMalloc.h"
#include "util/strings/NomsRetenus.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

// The hashes of mapped texts a thread computed last, of short texts in
// ASCII alone under the fixed locale: a hash table of logical names maps
// each name it is asked for through the locale information (some
// thousands of instructions), for a form that does not change while the
// same locale information answers.
thread_local CNomsRetenus<u32, 32, 16> gtlsHashsRetenus;

}  // namespace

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

u32 dwHashTexteMappe(const wchar_t* psz, unsigned int nMode) {
  if (psz == nullptr || *psz == 0) return dwHashDjb2(L"");
  const IInfoLocale* piLocale = nullptr;
  std::size_t nCourt = 0;
  if ((nMode & STRMAP_LCID_COURANT) == 0) nCourt = decltype(gtlsHashsRetenus)::s_nLongueurRetenue(psz);
  if (nCourt != 0) {
    piLocale = &STR_InfoLocale();
    if (const u32* ph = gtlsHashsRetenus.pTrouve(piLocale, nMode, psz, nCourt)) return *ph;
  }
  constexpr unsigned long kPile = 256;  // characters: 1024 bytes
  const unsigned long nTaille = std::wcslen(psz) + 1;
  wchar_t tabPile[kPile];
  wchar_t* p = tabPile;
  if (nTaille > kPile) {
    unsigned long nOctets = 0;
    if (__builtin_mul_overflow(nTaille, sizeof(wchar_t), &nOctets)) throw std::bad_alloc();
    p = static_cast<wchar_t*>(XXMALLOC_pNew_(nOctets));
  }
  p[0] = 0;
  STR_nMapStringEx(nMode, p, nTaille, psz, -1);
  p[nTaille - 1] = 0;
  const u32 h = dwHashDjb2(p);
  if (p != tabPile) XMALLOC_Del_(p);
  if (nCourt != 0) gtlsHashsRetenus.Retiens(piLocale, nMode, psz, nCourt, h);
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

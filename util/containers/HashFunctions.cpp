#include "util/containers/HashFunctions.h"

#include <cctype>
#include <cwchar>
#include <new>

#include "util/platform/XMalloc.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

// The hashes of mapped texts a thread computed last, of short texts in
// ASCII alone under the fixed locale: a hash table of logical names maps
// each name it is asked for through the locale information (some
// thousands of instructions), for a form that does not change while the
// same locale information answers.
struct STHashRetenu {
  static constexpr std::size_t kLONGUEUR = 32;
  const IInfoLocale* piLocale = nullptr;
  unsigned int nMode = 0;
  std::size_t n = 0;  // 0: empty
  wchar_t szSource[kLONGUEUR];
  u32 h = 0;
};
constexpr std::size_t kHASH_RETENUS = 16;
struct STHashsRetenus {
  STHashRetenu tab[kHASH_RETENUS];
  std::size_t nProchain = 0;
};
thread_local STHashsRetenus gtlsHashsRetenus;

bool bASCIICourt(const wchar_t* p, std::size_t* pn) {
  std::size_t n = 0;
  for (; p[n] != 0; ++n)
    if (n == STHashRetenu::kLONGUEUR || p[n] < 0 || p[n] >= 0x80) return false;
  *pn = n;
  return true;
}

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
  std::size_t nCourt = 0;
  STHashRetenu* pstRetenu = nullptr;
  if ((nMode & STRMAP_LCID_COURANT) == 0 && bASCIICourt(psz, &nCourt)) {
    const IInfoLocale* piLocale = &STR_InfoLocale();
    STHashsRetenus& stRetenus = gtlsHashsRetenus;
    for (const STHashRetenu& st : stRetenus.tab)
      if (st.n == nCourt && st.nMode == nMode && st.piLocale == piLocale && std::wmemcmp(st.szSource, psz, nCourt) == 0)
        return st.h;
    pstRetenu = &stRetenus.tab[stRetenus.nProchain];
    stRetenus.nProchain = (stRetenus.nProchain + 1) % kHASH_RETENUS;
    pstRetenu->n = 0;
    pstRetenu->piLocale = piLocale;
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
  if (pstRetenu != nullptr) {
    pstRetenu->nMode = nMode;
    std::wmemcpy(pstRetenu->szSource, psz, nCourt);
    pstRetenu->h = h;
    pstRetenu->n = nCourt;
  }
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

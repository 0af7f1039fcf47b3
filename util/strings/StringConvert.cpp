/*
 * Converts text between code pages and wide characters, with two workers doing the allocating: one
 * towards bytes, one towards wide text. Each worker calls its converter twice, first for the size
 * and then for the content, and hands the block to the caller, who must free it. The other string
 * functions choose a code page and flags and forward to them; conversion between two code pages
 * chains both through a temporary wide text. Single characters call the converters directly and
 * allocate nothing. The round-trip test runs both workers and compares the outcome with its input.
 */
#include "util/strings/StringConvert.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "util/platform/XMalloc.h"
#include "util/strings/CodePages.h"
#include "util/strings/StringLocale.h"

namespace vj {
namespace {

constexpr unsigned int kPrecompose = 1;
constexpr unsigned int kStrictPrecompose = kMBStrict | kPrecompose;  // 9

// The length of a result of nEcrit units whose count includes the converted
// terminator when the whole text (-1) was asked.
template <class T>
int nSansTerminateur(const T* p, int n, int nEcrit) {
  // Only a count of -1 makes the converter include the terminator: abc then writes 4 units and the
  // length becomes 3. With an explicit n a final zero belongs to the text and stays counted.
  return (n == -1 && nEcrit > 0 && p[nEcrit - 1] == 0) ? nEcrit - 1 : nEcrit;
}

}  // namespace

bool __STR_WCharToChar(const wchar_t* p, int n, char** ppOut, int* pnLen, int nCodePage) {
  *ppOut = nullptr;
  // The outputs are cleared before any check, so each early return leaves them in the failed
  // state.
  if (pnLen != nullptr) *pnLen = 0;
  if (p == nullptr || n < -1) return false;
  const unsigned int nCP = static_cast<unsigned int>(nCodePage);
  const int nBesoin = WideCharToMultiByte(nCP, 0, p, n, nullptr, 0, nullptr, nullptr);
  if (nBesoin <= 0) return false;
  // The size is widened before 1 is added, so the sum is not computed in int. The extra unit holds
  // the terminator, which the converter does not add when n is explicit.
  char* pOut = static_cast<char*>(XXMALLOC_pNew_(static_cast<unsigned long>(nBesoin) + 1));
  const int nEcrit = WideCharToMultiByte(nCP, 0, p, n, pOut, nBesoin, nullptr, nullptr);
  if (nEcrit <= 0) {
    // No output has been set yet, so the block must be released here or it would be lost.
    std::free(pOut);
    return false;
  }
  pOut[nEcrit] = 0;
  *ppOut = pOut;
  if (pnLen != nullptr) *pnLen = nSansTerminateur(pOut, n, nEcrit);
  return true;
}

bool STR_WCharToChar_AnyCodepage(wchar_t* p, int n, char** ppOut, int* pnLen, int nCodePage) {
  return __STR_WCharToChar(p, n, ppOut, pnLen, nCodePage);
}

bool STR_WCharToChar_CurrentCharset(char** ppOut, const wchar_t* p, int n) {
  return __STR_WCharToChar(p, n, ppOut, nullptr, STR_nGetCurrentCodePage());
}

bool __STR_CharToWChar(const char* p, int n, unsigned int nFlags, wchar_t** ppOut, int* pnLen, int nCodePage) {
  *ppOut = nullptr;
  if (pnLen != nullptr) *pnLen = 0;
  if (p == nullptr || n < -1) return false;
  const unsigned int nCP = static_cast<unsigned int>(nCodePage);
  const int nBesoin = MultiByteToWideChar(nCP, nFlags, p, n, nullptr, 0);
  if (nBesoin <= 0) return false;
  // The size is counted in wide characters and must be multiplied into bytes, terminator included.
  wchar_t* pOut =
      static_cast<wchar_t*>(XXMALLOC_pNew_((static_cast<unsigned long>(nBesoin) + 1) * sizeof(wchar_t)));
  const int nEcrit = MultiByteToWideChar(nCP, nFlags, p, n, pOut, nBesoin);
  if (nEcrit <= 0) {
    std::free(pOut);
    return false;
  }
  pOut[nEcrit] = 0;
  *ppOut = pOut;
  if (pnLen != nullptr) *pnLen = nSansTerminateur(pOut, n, nEcrit);
  return true;
}

bool STR_CharToWChar_AnyCodepage(const char* p, int n, int nFlags, wchar_t** ppOut, int* pnLen, int nCodePage) {
  unsigned int nF = static_cast<unsigned int>(nFlags);
  // For 65001 the caller's flags pass through unchanged.
  if (static_cast<unsigned int>(nCodePage) != kCodePageUTF8) nF |= kPrecompose;
  return __STR_CharToWChar(p, n, nF, ppOut, pnLen, nCodePage);
}

bool STR_CharToWChar_CurrentCharset(wchar_t** ppOut, const char* p, int n, int nFlags) {
  if (p == nullptr) {
    *ppOut = nullptr;
    // True does not promise a string here: a caller has to test the pointer as well before using
    // it.
    return true;
  }
  return __STR_CharToWChar(p, n, static_cast<unsigned int>(nFlags), ppOut, nullptr, STR_nGetCurrentCodePage());
}

bool STR_CharToWChar(wchar_t** ppOut, const char* p) {
  // The strict flag makes one invalid byte fail the whole text instead of being replaced.
  return __STR_CharToWChar(p, -1, kStrictPrecompose, ppOut, nullptr, static_cast<int>(kCodePageWindows1252));
}

bool STR_CharToChar_AnyCodepage(const char* p, int n, int nFrom, char** ppOut, int* pnLen, int nTo) {
  *ppOut = nullptr;
  if (pnLen != nullptr) *pnLen = 0;
  if (p == nullptr || n < -1) return false;
  // Equal code pages bypass the converters, so the bytes are not validated. A count of 0 succeeds
  // with an empty string, and lack of memory returns false instead of throwing.
  if (nFrom == nTo) {
    const std::size_t nLong = n == -1 ? std::strlen(p) : static_cast<std::size_t>(n);
    char* pOut = static_cast<char*>(std::malloc(nLong + 1));
    if (pOut == nullptr) return false;
    std::memcpy(pOut, p, nLong);
    pOut[nLong] = 0;
    *ppOut = pOut;
    if (pnLen != nullptr) *pnLen = static_cast<int>(nLong);
    return true;
  }
  wchar_t* pW = nullptr;
  int nW = 0;
  const unsigned int nFlags = static_cast<unsigned int>(nFrom) == kCodePageUTF8 ? 0 : kPrecompose;
  if (!__STR_CharToWChar(p, n, nFlags, &pW, &nW, nFrom)) return false;
  bool bOk = false;
  // The second conversion allocates and may throw; without the handler the temporary wide text
  // would leak. It is given the length nW, so zeros inside the text do not cut it short.
  try {
    bOk = __STR_WCharToChar(pW, nW, ppOut, pnLen, nTo);
  } catch (...) {
    std::free(pW);
    throw;
  }
  std::free(pW);
  return bOk;
}

char STR_WCharToAChar(wchar_t c, int nCodePage, unsigned int nFlags) {
  // The buffer has room for a character of several bytes though only the first is returned: é
  // under 65001 is C3 A9 and gives C3. A result of 0 can mean a failure or a converted zero
  // character.
  char sz[8] = {};
  const int n = WideCharToMultiByte(static_cast<unsigned int>(nCodePage), nFlags, &c, 1, sz, sizeof sz, nullptr,
                                    nullptr);
  return n > 0 ? sz[0] : 0;
}

wchar_t STR_CharToWChar(char c, int nCodePage, unsigned int nFlags) {
  wchar_t w = 0;
  const int n = MultiByteToWideChar(static_cast<unsigned int>(nCodePage), nFlags, &c, 1, &w, 1);
  return n > 0 ? w : 0;
}

wchar_t STR_CharToWChar_CurrentCharset(char c, int nFlags) {
  return STR_CharToWChar(c, STR_nGetCurrentCodePage(), static_cast<unsigned int>(nFlags));
}

// The system is never Windows XP or later here, so the round trip decides.
bool bAnsiCompatible(const wchar_t* p, unsigned int nCodePage) {
  if (p == nullptr || *p == 0) return true;
  // Both pointers live outside the try block so that the releases below cover each way out,
  // including a throw in the second step after the first has allocated. Freeing an absent pointer
  // does nothing.
  char* pA = nullptr;
  wchar_t* pW = nullptr;
  bool bOk = false;
  try {
    int nA = 0;
    int nW = 0;
    if (__STR_WCharToChar(p, -1, &pA, &nA, static_cast<int>(nCodePage)) &&
        __STR_CharToWChar(pA, nA, kStrictPrecompose, &pW, &nW, static_cast<int>(nCodePage))) {
      // The lengths are compared first, which keeps the memory comparison within both texts. A
      // character that the code page replaced by another comes back different and gives false.
      bOk = static_cast<std::size_t>(nW) == std::wcslen(p) && std::wmemcmp(pW, p, static_cast<std::size_t>(nW)) == 0;
    }
  } catch (const std::bad_alloc&) {
    bOk = false;  // a step that fails, for want of memory too, answers false
  }
  std::free(pA);
  std::free(pW);
  return bOk;
}

bool bLatin1(const wchar_t* p) { return bAnsiCompatible(p, kCodePageWindows1252); }

}  // namespace vj

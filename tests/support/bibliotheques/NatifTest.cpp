// A small native library that the tests of native calls open by name: plain
// C functions of integers, 64-bit integers, reals, a 12-byte structure,
// structures of reals and of mixed members, wide
// and 8-bit texts, and functions that set errno, change the process's
// locale, raise a C++ exception, and an interface object whose table the
// calls read.
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <stdexcept>

#define VJ_NATIF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct STTriple {
  std::int32_t a, b, c;
};

// Reals travel in floating-point registers; a mixed one has padding in C.
struct STPointReel {
  double x, y;
};
struct STMixte {
  std::int32_t n;
  double d;
  float f;
};

struct STInterface;
struct STTableInterface {
  std::int32_t (*pfnZero)(STInterface*);
  std::int32_t (*pfnDouble)(STInterface*, std::int32_t);
};
struct STInterface {
  const STTableInterface* pTable;
  std::int32_t nBase;
};

std::int32_t Zero(STInterface*) { return 0; }
// The base of the object plus twice the argument: shows that the object
// came first.
std::int32_t Double(STInterface* p, std::int32_t n) { return p->nBase + 2 * n; }
const STTableInterface gstTable = {&Zero, &Double};
STInterface gstInterface = {&gstTable, 1000};

}  // namespace

VJ_NATIF_EXPORT std::int32_t NatAddition(std::int32_t a, std::int32_t b) { return a + b; }
VJ_NATIF_EXPORT std::int64_t NatAddition64(std::int64_t a, std::int64_t b) { return a + b; }
VJ_NATIF_EXPORT double NatMoitie(double d) { return d / 2; }
VJ_NATIF_EXPORT float NatDouble(float f) { return f * 2; }
VJ_NATIF_EXPORT STTriple NatTriple(std::int32_t a, std::int32_t b, std::int32_t c) { return {a, b, c}; }
VJ_NATIF_EXPORT std::int32_t NatSommeTriple(STTriple st) { return st.a * 100 + st.b * 10 + st.c; }
VJ_NATIF_EXPORT double NatSommePointReel(STPointReel st) { return st.x * 10 + st.y; }
VJ_NATIF_EXPORT STPointReel NatPointReel(double x, double y) { return {x, y}; }
VJ_NATIF_EXPORT double NatSommeMixte(STMixte st) { return st.n * 100 + st.d * 10 + st.f; }
VJ_NATIF_EXPORT STMixte NatMixte(std::int32_t n, double d, float f) { return {n, d, f}; }
// -1 for a null address.
VJ_NATIF_EXPORT std::int32_t NatLongueurW(const wchar_t* psz) {
  return psz != nullptr ? static_cast<std::int32_t>(std::wcslen(psz)) : -1;
}
VJ_NATIF_EXPORT std::int32_t NatLongueurA(const char* psz) {
  return psz != nullptr ? static_cast<std::int32_t>(std::strlen(psz)) : -1;
}
// The first byte of an 8-bit text, unsigned.
VJ_NATIF_EXPORT std::int32_t NatPremierOctet(const char* psz) {
  return psz != nullptr ? static_cast<unsigned char>(psz[0]) : -1;
}
VJ_NATIF_EXPORT const wchar_t* NatTexteW() { return L"\u00e9t\u00e9"; }
VJ_NATIF_EXPORT const char* NatTexteA() { return "abc"; }
VJ_NATIF_EXPORT std::int32_t NatPoseErrno(std::int32_t n) {
  errno = n;
  return 7;
}
// Leaves the process's locale at another one than "C"; 1 when it could.
VJ_NATIF_EXPORT std::int32_t NatChangeLocale() { return std::setlocale(LC_ALL, "C.UTF-8") != nullptr ? 1 : 0; }
VJ_NATIF_EXPORT std::int32_t NatLance() { throw std::runtime_error("natif"); }
VJ_NATIF_EXPORT void* NatInterface() { return &gstInterface; }
// A function whose exported name has the largest length a call's name may
// have (255 characters: "NatNomLong" and 245 x); a longer name is not it.
VJ_NATIF_EXPORT std::int32_t NatNomLong() __asm__(
    "NatNomLong"
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
std::int32_t NatNomLong() { return 255; }

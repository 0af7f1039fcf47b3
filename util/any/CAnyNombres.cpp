// The kinds whose value lives whole in the storage (numbers, currency,
// date-time, duration, point, rectangle) and the decimal kind.
#include <cmath>
#include <cstring>
#include <limits>

#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/any/LiaisonVM.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDureeBase.h"
#include "util/values/CMoney.h"

namespace vj {

namespace {

struct STPoint {
  i32 x, y;
};
struct STRectangle {
  i32 an[4];
};
static_assert(sizeof(CDateTimeBase) == 8 && sizeof(CDureeBase) == 8 && sizeof(STPoint) == 8 &&
              sizeof(STRectangle) == 16);

}  // namespace

// The native form is the data: both are the sizeof(T) bytes at the start of
// the storage. Duplique types the destination with this value's code and
// copies the bytes. The size is the one the value copies by (CAnyKinds.h).
#define VJ_ANY_FIXE(Classe, T, nCode)                                                  \
  static_assert(nTailleKindFixe(nCode) == sizeof(T));                                  \
  int Classe::Duplique(CAny* pclDest) const {                                          \
    const int n = pclDest->__SetType(nGetTypeCode(), 0);                               \
    if (n != 0) return n;                                                              \
    pclDest->pclGetKind()->SetValue(pbyGetValeur());                                   \
    __CopieFlags(pclDest);                                                             \
    return 0;                                                                          \
  }                                                                                    \
  int Classe::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, sizeof(T)); } \
  int Classe::nGetAdr(void** pp) const { return __nAdrValeur(pp); }                    \
  int Classe::nFillBuffer(void* p) const { return __nCopieValeur(p, sizeof(T)); }      \
  int Classe::nGetDataSize(unsigned long* pnTaille) const { return nGetSize(pnTaille); } \
  int Classe::nGetDataAdr(void** pp) const { return nGetAdr(pp); }                     \
  int Classe::nFillDataBuffer(void* p) const { return nFillBuffer(p); }                \
  int Classe::SetValue(const void* p) {                                                \
    if (p != nullptr) std::memcpy(pbyGetValeur(), p, sizeof(T));                       \
    return 0;                                                                          \
  }

VJ_ANY_FIXE(CAny_KLBOOL, i32, 1)
VJ_ANY_FIXE(CAny_KLUI1, u8, 2)
VJ_ANY_FIXE(CAny_KLUI2, u16, 3)
VJ_ANY_FIXE(CAny_KLUI4, u32, 4)
VJ_ANY_FIXE(CAny_KLUI8, u64, 5)
VJ_ANY_FIXE(CAny_KLI1, i8, 6)
VJ_ANY_FIXE(CAny_KLI2, i16, 7)
VJ_ANY_FIXE(CAny_KLI4, i32, 8)
VJ_ANY_FIXE(CAny_KLI8, i64, 9)
VJ_ANY_FIXE(CAny_KLUIX, u64, 14)
VJ_ANY_FIXE(CAny_KLCY, CMoney, 10)
VJ_ANY_FIXE(CAny_KLR4, float, 11)
VJ_ANY_FIXE(CAny_KLR8, double, 12)
VJ_ANY_FIXE(CAny_KLDATETIME, CDateTimeBase, 26)
VJ_ANY_FIXE(CAny_KLDUREE, CDureeBase, 27)
VJ_ANY_FIXE(CAny_KLPOINT, STPoint, 150)
VJ_ANY_FIXE(CAny_KLRECTANGLE, STRectangle, 151)

#undef VJ_ANY_FIXE

// ---- Boolean: data of any length up to 4 bytes.
int CAny_KLBOOL::SetValue(const void* p, unsigned long n) {
  __Valeur<i32>() = 0;
  if (p != nullptr) std::memcpy(pbyGetValeur(), p, n < 4 ? n : 4);
  return 0;
}

// ---- Integers. The step wraps in the unsigned form of the type (no
// signed overflow); status 1 when it passed the type's top or bottom.
namespace {

template <typename T>
int __nPas(T& v, int nPas) {
  using U = std::make_unsigned_t<T>;
  const T nAvant = v;
  v = static_cast<T>(static_cast<U>(static_cast<U>(nAvant) + static_cast<U>(nPas)));
  const T nBorne = nPas > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  return nAvant == nBorne ? 1 : 0;
}

}  // namespace

bool CAny_KLUI1::bIsPositive() const { return true; }
int CAny_KLUI1::nIncremente() { return __nPas(__Valeur<u8>(), 1); }
int CAny_KLUI1::nDecremente() { return __nPas(__Valeur<u8>(), -1); }
bool CAny_KLUI2::bIsPositive() const { return true; }
int CAny_KLUI2::nIncremente() { return __nPas(__Valeur<u16>(), 1); }
int CAny_KLUI2::nDecremente() { return __nPas(__Valeur<u16>(), -1); }
bool CAny_KLUI4::bIsPositive() const { return true; }
int CAny_KLUI4::nIncremente() { return __nPas(__Valeur<u32>(), 1); }
int CAny_KLUI4::nDecremente() { return __nPas(__Valeur<u32>(), -1); }

// The 64-bit unsigned kind reports the new value's top bit, as the machine
// does for a value it will read signed.
bool CAny_KLUI8::bIsPositive() const { return true; }
int CAny_KLUI8::nIncremente() {
  __nPas(__Valeur<u64>(), 1);
  return (__Valeur<u64>() >> 63) != 0 ? 1 : 0;
}
int CAny_KLUI8::nDecremente() {
  __nPas(__Valeur<u64>(), -1);
  return (__Valeur<u64>() >> 63) != 0 ? 1 : 0;
}

bool CAny_KLI1::bIsPositive() const { return __Valeur<i8>() >= 0; }
int CAny_KLI1::nIncremente() { return __nPas(__Valeur<i8>(), 1); }
int CAny_KLI1::nDecremente() { return __nPas(__Valeur<i8>(), -1); }
bool CAny_KLI2::bIsPositive() const { return __Valeur<i16>() >= 0; }
int CAny_KLI2::nIncremente() { return __nPas(__Valeur<i16>(), 1); }
int CAny_KLI2::nDecremente() { return __nPas(__Valeur<i16>(), -1); }
bool CAny_KLI4::bIsPositive() const { return __Valeur<i32>() >= 0; }
int CAny_KLI4::nIncremente() { return __nPas(__Valeur<i32>(), 1); }
int CAny_KLI4::nDecremente() { return __nPas(__Valeur<i32>(), -1); }

// The 64-bit signed and the pointer-size kinds wrap silently.
bool CAny_KLI8::bIsPositive() const { return __Valeur<i64>() >= 0; }
int CAny_KLI8::nIncremente() {
  __nPas(__Valeur<i64>(), 1);
  return 0;
}
int CAny_KLI8::nDecremente() {
  __nPas(__Valeur<i64>(), -1);
  return 0;
}
bool CAny_KLUIX::bIsPositive() const { return true; }
int CAny_KLUIX::nIncremente() {
  __nPas(__Valeur<u64>(), 1);
  return 0;
}
int CAny_KLUIX::nDecremente() {
  __nPas(__Valeur<u64>(), -1);
  return 0;
}

// ---- Currency: steps through the double form.
namespace {

int __nPasMonetaire(CMoney& m, double dPas) {
  CMoney mNouveau = m;
  if (pstDoubleVersMonetaire(&mNouveau, dMonetaireVersDouble(&m) + dPas) == nullptr) return 1;
  m = mNouveau;
  return 0;
}

}  // namespace

bool CAny_KLCY::bIsPositive() const {
  u16 wHaut;
  std::memcpy(&wHaut, pbyGetValeur() + 8, sizeof wHaut);
  return (wHaut & 0x8000) == 0;
}
int CAny_KLCY::nIncremente() { return __nPasMonetaire(__Valeur<CMoney>(), 1.0); }
int CAny_KLCY::nDecremente() { return __nPasMonetaire(__Valeur<CMoney>(), -1.0); }

// ---- Reals.
namespace {

int __nPasReel4(float& f, double dPas) {
  const double d = static_cast<double>(f) + dPas;
  // A float stepped by one stays within rounding distance of the float
  // range, so the narrowing is always defined.
  f = static_cast<float>(d);
  const bool bHors = std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max());
  return bHors ? 1 : 0;
}

}  // namespace

bool CAny_KLR4::bIsPositive() const { return __Valeur<float>() >= 0.0f; }
int CAny_KLR4::nIncremente() { return __nPasReel4(__Valeur<float>(), 1.0); }
int CAny_KLR4::nDecremente() { return __nPasReel4(__Valeur<float>(), -1.0); }
bool CAny_KLR8::bIsPositive() const { return __Valeur<double>() >= 0.0; }
int CAny_KLR8::nIncremente() {
  __Valeur<double>() += 1.0;
  return 0;
}
int CAny_KLR8::nDecremente() {
  __Valeur<double>() -= 1.0;
  return 0;
}

// ---- Decimal: a pointer to a decimal of the machine's factory.
namespace {

constexpr unsigned long kTAILLE_PSB = 18;   // precision, scale, 16-byte mantissa

}  // namespace

CAny_KLDECIMAL::~CAny_KLDECIMAL() {
  IDecimal*& pi = __Valeur<IDecimal*>();
  if (pi != nullptr && gstLiaisonConversion.piFactory != nullptr) gstLiaisonConversion.piFactory->LibereDecimal(pi);
  pi = nullptr;
}

int CAny_KLDECIMAL::Duplique(CAny* pclDest) const {
  const int n = pclDest->__SetType(13, 0);
  if (n != 0) return n;
  pclDest->pclGetKind()->SetValue(__Valeur<IDecimal*>());
  __CopieFlags(pclDest);
  return 0;
}

int CAny_KLDECIMAL::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, sizeof(void*)); }
int CAny_KLDECIMAL::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLDECIMAL::nFillBuffer(void* p) const { return __nCopieValeur(p, sizeof(void*)); }
int CAny_KLDECIMAL::nGetDataSize(unsigned long* pnTaille) const {
  *pnTaille = kTAILLE_PSB;
  return 0;
}
int CAny_KLDECIMAL::nGetDataAdr(void** pp) const {
  *pp = nullptr;
  return 105;
}
int CAny_KLDECIMAL::nFillDataBuffer(void* p) const {
  IDecimal* pi = __Valeur<IDecimal*>();
  if (pi == nullptr) return 105;
  pi->GetPSB(p);
  return 0;
}
int CAny_KLDECIMAL::SetValue(const void* p) {
  IDecimal* pi = __Valeur<IDecimal*>();
  if (pi != nullptr && p != nullptr && p != pi) pi->Set(static_cast<const IDecimal*>(p));
  return 0;
}
int CAny_KLDECIMAL::SetValue(const void* p, unsigned long) {
  IDecimal* pi = __Valeur<IDecimal*>();
  if (pi != nullptr && p != nullptr) pi->SetPSB(p);
  return 0;
}
bool CAny_KLDECIMAL::bIsPositive() const {
  const IDecimal* pi = __Valeur<IDecimal*>();
  return pi == nullptr || !pi->bNegatif();
}

}  // namespace vj

// The kinds that hold something outside the storage: the shared byte
// buffer, a caller's buffer, an array of values, counted objects of the
// library and objects of the machine.
#include <cstring>
#include <new>

#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/buffers/CVJUnknown.h"
#include "util/strings/CKLBIN.h"

namespace vj {

// ---- 28: shared byte buffer.

CAny_KLBIN::~CAny_KLBIN() { __Valeur<CKLBIN>().Vide(); }

int CAny_KLBIN::Duplique(CAny* pclDest) const {
  const int n = pclDest->__SetType(28, 0);
  if (n != 0) return n;
  pclDest->pclGetKind()->SetValue(&__Valeur<CKLBIN>());
  __CopieFlags(pclDest);
  return 0;
}
int CAny_KLBIN::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, sizeof(void*)); }
int CAny_KLBIN::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLBIN::nFillBuffer(void* p) const {
  *static_cast<CKLBIN*>(p) = __Valeur<CKLBIN>();
  return 0;
}
int CAny_KLBIN::nGetDataSize(unsigned long* pnTaille) const {
  *pnTaille = static_cast<unsigned long>(__Valeur<CKLBIN>().nGetTaille());
  return 0;
}
int CAny_KLBIN::nGetDataAdr(void** pp) const {
  *pp = const_cast<unsigned char*>(__Valeur<CKLBIN>().pbyGet());
  return 0;
}
int CAny_KLBIN::nFillDataBuffer(void* p) const {
  const CKLBIN& bin = __Valeur<CKLBIN>();
  if (!bin.bEstVide()) std::memcpy(p, bin.pbyGet(), static_cast<std::size_t>(bin.nGetTaille()));
  return 0;
}
int CAny_KLBIN::SetValue(const void* p) {
  if (p == nullptr) {
    __Valeur<CKLBIN>().Vide();
  } else {
    __Valeur<CKLBIN>() = *static_cast<const CKLBIN*>(p);
  }
  return 0;
}
int CAny_KLBIN::SetValue(const void* p, unsigned long n) {
  if (n == 0 || p == nullptr) {
    __Valeur<CKLBIN>().Vide();
    return 0;
  }
  if (n > static_cast<unsigned long>(STRMEM_LONGUEUR_MAX)) return STRMEM_ERR_TROP_LONG;
  return __Valeur<CKLBIN>().nAssign(static_cast<const unsigned char*>(p), static_cast<int>(n), 0);
}

// ---- 29: a caller's buffer, never owned.

namespace {

struct STBuffer {
  const void* p;
  u64 n;
};

}  // namespace

int CAny_KLBUFFER::Duplique(CAny* pclDest) const {
  const int n = pclDest->__SetType(29, 0);
  if (n != 0) return n;
  const STBuffer& st = __Valeur<STBuffer>();
  pclDest->pclGetKind()->SetValue(st.p, static_cast<unsigned long>(st.n));
  __CopieFlags(pclDest);
  return 0;
}
int CAny_KLBUFFER::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, sizeof(void*)); }
int CAny_KLBUFFER::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLBUFFER::nFillBuffer(void* p) const { return __nCopieValeur(p, sizeof(void*)); }
int CAny_KLBUFFER::nGetDataSize(unsigned long* pnTaille) const {
  *pnTaille = static_cast<unsigned long>(__Valeur<STBuffer>().n);
  return 0;
}
int CAny_KLBUFFER::nGetDataAdr(void** pp) const {
  *pp = const_cast<void*>(__Valeur<STBuffer>().p);
  return 0;
}
int CAny_KLBUFFER::nFillDataBuffer(void* p) const {
  const STBuffer& st = __Valeur<STBuffer>();
  if (st.p != nullptr && st.n != 0) std::memcpy(p, st.p, st.n);
  return 0;
}
int CAny_KLBUFFER::SetValue(const void* p) { return SetValue(p, 0); }
int CAny_KLBUFFER::SetValue(const void* p, unsigned long n) {
  __Valeur<STBuffer>() = {p, p != nullptr ? n : 0};
  return 0;
}

// ---- 83: an owned array of values. Arrays come from new[] of CAny and go
// back with delete[], which destroys each element's kind.

CAny* CAny_KLTABANY::s_pclAlloueTableau(int n) {
  return n < 1 ? nullptr : new (std::nothrow) CAny[static_cast<std::size_t>(n)];
}

namespace {

// A new array of copies of the n values at p (none when n is 0).
int __nCopieTableau(const CAny* p, unsigned long n, STTabAny& st) {
  st = STTabAny{};
  if (n == 0 || p == nullptr) return 0;
  if (n > 0x7FFFFFFFul) return STRMEM_ERR_TROP_LONG;
  CAny* pcl = CAny_KLTABANY::s_pclAlloueTableau(static_cast<int>(n));
  if (pcl == nullptr) return STRMEM_ERR_MEMOIRE;
  for (unsigned long i = 0; i < n; ++i) pcl[i] = p[i];
  st.pclTab = pcl;
  st.nNb = static_cast<int>(n);
  return 0;
}

}  // namespace

CAny_KLTABANY::~CAny_KLTABANY() {
  STTabAny& st = __Valeur<STTabAny>();
  delete[] st.pclTab;
  st = STTabAny{};
}

int CAny_KLTABANY::Duplique(CAny* pclDest) const {
  const int n = pclDest->__SetType(83, 0);
  if (n != 0) return n;
  const STTabAny& st = __Valeur<STTabAny>();
  const int nErreur = pclDest->pclGetKind()->SetValue(st.pclTab, static_cast<unsigned long>(st.nNb));
  __CopieFlags(pclDest);
  return nErreur;
}
int CAny_KLTABANY::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, sizeof(void*)); }
int CAny_KLTABANY::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLTABANY::nFillBuffer(void* p) const { return __nCopieValeur(p, sizeof(void*)); }
int CAny_KLTABANY::nGetDataSize(unsigned long* pnTaille) const {
  *pnTaille = static_cast<unsigned long>(__Valeur<STTabAny>().nNb);
  return 0;
}
int CAny_KLTABANY::nGetDataAdr(void** pp) const {
  *pp = __Valeur<STTabAny>().pclTab;
  return 0;
}
int CAny_KLTABANY::nFillDataBuffer(void*) const { return 105; }
int CAny_KLTABANY::nFillUtilDataBuffer(void*) const { return 105; }
int CAny_KLTABANY::SetValue(const void* p) { return SetValue(p, p != nullptr ? 1 : 0); }
int CAny_KLTABANY::SetValue(const void* p, unsigned long n) {
  // The copies are made before the old array goes: p may lie inside it.
  STTabAny stNouveau;
  const int nErreur = __nCopieTableau(static_cast<const CAny*>(p), n, stNouveau);
  if (nErreur != 0) return nErreur;
  STTabAny& st = __Valeur<STTabAny>();
  delete[] st.pclTab;
  st = stNouveau;
  return 0;
}

bool CAny_KLTABANY::s_bGetDirect(STTabAny& st, const CAny& value) {
  if (value.nGetType() != 83) return false;
  std::memcpy(&st, value.pGetValeur(), sizeof st);
  return true;
}

void CAny_KLTABANY::s_SetDirect(CAny* pclValue, const STTabAny& st) {
  STTabAny stAvant;
  if (s_bGetDirect(stAvant, *pclValue) && stAvant.pclTab == st.pclTab) {
    std::memcpy(pclValue->pGetValeur(), &st, sizeof st);   // its own array: kept
    return;
  }
  pclValue->__SetType(0, 0);   // an array held before is released
  pclValue->__SetType(83, 0);
  std::memcpy(pclValue->pGetValeur(), &st, sizeof st);
}

// ---- Counted objects: 30, 50, 65 hold objects of the library (CVJUnknown);
// 108, 135, 136, 141, 142, 143 and 111 objects of the machine, counted
// through their first two operations, whose copy never carries the flags.

namespace {

void __AjouteRef(CVJUnknown* p) { p->dwAddRef(); }
void __LibereRef(CVJUnknown* p) { p->dwRelease(); }
// The machine hands over objects of several interface families (IObjetBase
// and the machine's own) that share these two first slots: the call goes
// through the slot, whatever the family, so the sanitizer's check of the
// dynamic type is left out here.
__attribute__((no_sanitize("vptr"))) void __AjouteRef(IObjetMachine* p) { p->AddRef(); }
__attribute__((no_sanitize("vptr"))) void __LibereRef(IObjetMachine* p) { p->Release(); }

template <typename T>
void __Libere(T*& pcl) {
  T* p = pcl;
  pcl = nullptr;
  if (p != nullptr) __LibereRef(p);
}

// Takes a reference on the new object before releasing the old one: they
// may be the same.
template <typename T>
void __Fixe(T*& pcl, const void* p) {
  T* pNouveau = static_cast<T*>(const_cast<void*>(p));
  if (pNouveau != nullptr) __AjouteRef(pNouveau);
  __Libere(pcl);
  pcl = pNouveau;
}

}  // namespace

#define VJ_ANY_COMPTE(Classe, T, bCopieFlags)                                     \
  Classe::~Classe() { __Libere(__Valeur<T*>()); }                                 \
  int Classe::Duplique(CAny* pclDest) const {                                     \
    const int n = pclDest->__SetType(nGetTypeCode(), 0);                          \
    if (n != 0) return n;                                                         \
    pclDest->pclGetKind()->SetValue(__Valeur<T*>());                              \
    if (bCopieFlags) {                                                            \
      __CopieFlags(pclDest);                                                      \
    } else {                                                                      \
      pclDest->SetFlags(0);                                                       \
    }                                                                             \
    return 0;                                                                     \
  }                                                                               \
  int Classe::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, sizeof(void*)); } \
  int Classe::nGetAdr(void** pp) const { return __nAdrValeur(pp); }               \
  int Classe::nFillBuffer(void* p) const { return __nCopieValeur(p, sizeof(void*)); } \
  int Classe::nGetDataSize(unsigned long* pnTaille) const { return nGetSize(pnTaille); } \
  int Classe::nGetDataAdr(void** pp) const { return nGetAdr(pp); }                \
  int Classe::nFillDataBuffer(void* p) const { return nFillBuffer(p); }           \
  int Classe::SetValue(const void* p) {                                           \
    __Fixe(__Valeur<T*>(), p);                                                    \
    return 0;                                                                     \
  }

VJ_ANY_COMPTE(CAny_KLMEMOIMG, CVJUnknown, true)
VJ_ANY_COMPTE(CAny_KLCONVOYEUR, CVJUnknown, true)
VJ_ANY_COMPTE(CAny_KLPOLICE, CVJUnknown, true)
VJ_ANY_COMPTE(CAny_KLOBJET_BASE, IObjetMachine, false)
VJ_ANY_COMPTE(CAny_KLDINO, IObjetMachine, false)

#undef VJ_ANY_COMPTE

}  // namespace vj

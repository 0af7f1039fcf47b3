// The text kinds of the dynamic value: shared strings (16/148/149, 19),
// owned C strings (18, 110), single characters (17, 81) and the fixed date
// and time texts (24, 25, 128, 129).
//
// Setters take the text they are given even when it lies inside the value's
// own storage or string: the new text is built before the old one goes.
// A null text reads as empty. The setters' statuses are the string layer's
// (100 no memory, 105 a conversion failed, 108 too long); after a failure
// the value is unchanged.
#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <utility>

#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/platform/XMalloc.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/strings/Windows1252.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

namespace {

constexpr int kOK = 0;
constexpr int kPasCetAcces = 105;

// Replacement of a wide character that Windows-1252 cannot hold, as the
// conversion functions write it.
constexpr char kRemplacement = '?';

// Characters of an n-byte (resp. n-unit) count as the string layer's int,
// or -1 when there are too many for it.
int __nEnInt(unsigned long n) { return n > static_cast<unsigned long>(STRMEM_LONGUEUR_MAX) ? -1 : static_cast<int>(n); }

// Length of at most n characters of a text, stopping at its zero; 0 for a
// null text.
template <typename T>
unsigned long __nLongueurMax(const T* p, unsigned long n) {
  if (p == nullptr) return 0;
  // The library's search of the zero for 8-bit texts (it reads no byte past
  // the first zero, nor past n): a record's text item of some twenty bytes
  // was a loop of five instructions a byte, read at every value made of it.
  if constexpr (sizeof(T) == 1) {
    if (n == ULONG_MAX) return std::strlen(reinterpret_cast<const char*>(p));
    const void* pZero = std::memchr(p, 0, n);
    return pZero != nullptr ? static_cast<unsigned long>(static_cast<const T*>(pZero) - p) : n;
  }
  unsigned long i = 0;
  while (i < n && p[i] != 0) i++;
  return i;
}

template <typename T>
unsigned long __nLongueur(const T* p) {
  return __nLongueurMax(p, ULONG_MAX);
}

// ---- Owned C strings (18, 110): malloc'd, zero-terminated, none = empty.

// A new text holding the first n characters of p and a zero, with room for
// `room` characters before the zero (room >= n; the rest zero-filled).
// Null when memory runs out.
template <typename T>
T* __pszCopie(const T* p, unsigned long n, unsigned long room) {
  T* psz = static_cast<T*>(XMALLOC_pNew_((room + 1) * sizeof(T)));
  if (psz == nullptr) return nullptr;
  if (n > 0) std::memcpy(psz, p, n * sizeof(T));
  std::fill(psz + n, psz + room + 1, T(0));
  return psz;
}

// ---- Fixed date and time texts (24, 25, 128, 129).

// Fills a text of `taille` characters and a zero at index `taille` from at
// most `max` characters of p (stopping at its zero), each mapped by f; the
// rest is zero-filled. No more than `taille` characters of p are read: a
// source of exactly that length needs no terminator.
template <typename D, typename S, typename F>
void __RemplitTexteFixe(D* pszDest, int taille, const S* p, unsigned long max, F f) {
  const unsigned long n = __nLongueurMax(p, std::min<unsigned long>(max, static_cast<unsigned long>(taille)));
  // Mapped into a local first: p may be the value's own storage.
  D tmp[CAny_Intern::kTAILLE_VALEUR];
  for (unsigned long i = 0; i < n; i++) tmp[i] = f(p[i]);
  std::copy(tmp, tmp + n, pszDest);
  std::fill(pszDest + n, pszDest + taille + 1, D(0));
}

wchar_t __cIdentiqueW(wchar_t c) { return c; }
char __cIdentiqueA(char c) { return c; }
wchar_t __cDepuis1252(char c) { return STR_FromCP1252(c); }
char __cVers1252(wchar_t c) { return STR_ToCP1252(c, kRemplacement, nullptr); }

// One wide character in a code page: its first byte, or false when it does
// not convert.
bool __bVersCodePage(int nCodePage, wchar_t c, char& b) {
  if (static_cast<unsigned int>(nCodePage) == kCodePageWindows1252) {
    b = __cVers1252(c);
    return true;
  }
  char buf[16];
  if (WideCharToMultiByte(static_cast<unsigned int>(nCodePage), 0, &c, 1, buf, sizeof buf, nullptr, nullptr) < 1) {
    return false;
  }
  b = buf[0];
  return true;
}

// One byte of a code page as a wide character, or false.
bool __bDepuisCodePage(int nCodePage, char b, wchar_t& c) {
  if (static_cast<unsigned int>(nCodePage) == kCodePageWindows1252) {
    c = __cDepuis1252(b);
    return true;
  }
  return MultiByteToWideChar(static_cast<unsigned int>(nCodePage), 0, &b, 1, &c, 1) == 1;
}

// Typing the destination with a code, then setting it from a native form,
// then giving it the source's flags: the common course of Duplique.
int __nDuplique(CAny* pclDest, u16 nCode, const void* pNatif, u16 wFlags) {
  int r = pclDest->__SetType(nCode, 0);
  if (r != kOK) return r;
  r = pclDest->pclGetKind()->SetValue(pNatif);
  pclDest->SetFlags(wFlags);
  return r;
}

}  // namespace

// ============================================================================
// 16, 148, 149: shared wide string.

namespace {
using CWStr = CXYString<wchar_t>;
using CAStr = CXYString<char>;
}  // namespace

CAny_KLDSTRW::~CAny_KLDSTRW() { __Valeur<CWStr>().Vide(); }

int CAny_KLDSTRW::Duplique(CAny* pclDest) const { return __nDuplique(pclDest, 16, &__Valeur<CWStr>(), nGetType()); }

int CAny_KLDSTRW::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, sizeof(void*)); }
int CAny_KLDSTRW::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLDSTRW::nFillBuffer(void* p) const {
  *static_cast<CWStr*>(p) = __Valeur<CWStr>();
  return kOK;
}
int CAny_KLDSTRW::nGetDataSize(unsigned long* pnTaille) const {
  *pnTaille = __Valeur<CWStr>().dwGetTailleOctets() + sizeof(wchar_t);
  return kOK;
}
int CAny_KLDSTRW::nGetDataAdr(void** pp) const {
  *pp = const_cast<wchar_t*>(__Valeur<CWStr>().pszGet());
  return kOK;
}
int CAny_KLDSTRW::nFillDataBuffer(void* p) const {
  const CWStr& s = __Valeur<CWStr>();
  std::memcpy(p, s.pszGet(), s.dwGetTailleOctets() + sizeof(wchar_t));
  return kOK;
}
int CAny_KLDSTRW::nGetUtilDataSize(unsigned long* pnTaille) const {
  *pnTaille = __Valeur<CWStr>().dwGetTailleOctets();
  return kOK;
}
int CAny_KLDSTRW::nFillUtilDataBuffer(void* p) const {
  const CWStr& s = __Valeur<CWStr>();
  std::memcpy(p, s.pszGet(), s.dwGetTailleOctets());
  return kOK;
}

int CAny_KLDSTRW::SetValue(const void* p) {
  if (p == nullptr) {
    __Valeur<CWStr>().Vide();
  } else {
    __Valeur<CWStr>() = *static_cast<const CWStr*>(p);
  }
  return kOK;
}
int CAny_KLDSTRW::SetValue(const void* p, unsigned long n) {
  const int nCar = __nEnInt(n / sizeof(wchar_t));
  if (nCar < 0) return STRMEM_ERR_TROP_LONG;
  return __Valeur<CWStr>().nAffecteConversion(static_cast<const wchar_t*>(p), nCar);
}

int CAny_KLDSTRW::nGetPCWSTR(const wchar_t** ppsz) const {
  *ppsz = __Valeur<CWStr>().pszGet();
  return kOK;
}
int CAny_KLDSTRW::nGetSTRLEN(unsigned long* pn) const {
  *pn = static_cast<unsigned long>(__Valeur<CWStr>().nGetLongueur());
  return kOK;
}

int CAny_KLDSTRW::SetValueFromANSI(const void* p) { return SetValueFromANSI_CP(static_cast<int>(kCodePageCourant), p); }
int CAny_KLDSTRW::SetValueFromANSI(const void* p, unsigned long n) {
  return SetValueFromANSI_CP(static_cast<int>(kCodePageCourant), p, n);
}
int CAny_KLDSTRW::SetValueFromANSI_CP(int nCodePage, const void* p) {
  return __Valeur<CWStr>().__nConversion(static_cast<const char*>(p), -1, 0, nCodePage, 0, nullptr);
}
int CAny_KLDSTRW::SetValueFromANSI_CP(int nCodePage, const void* p, unsigned long n) {
  const int nOctets = __nEnInt(n);
  if (nOctets < 0) return STRMEM_ERR_TROP_LONG;
  return __Valeur<CWStr>().__nConversion(static_cast<const char*>(p), nOctets, 0, nCodePage, 0, nullptr);
}
// The native form is a string object, not a text: the one-argument Unicode
// setter reads the text it is named for.
int CAny_KLDSTRW::SetValueFromUNICODE(const void* p) {
  return __Valeur<CWStr>().nAffecteConversion(static_cast<const wchar_t*>(p), -1);
}

int CAny_KLDSTRW::s_SetFromUTF16(CAny* pclValue, const unsigned short* p, int n) {
  const u16 nCode = pclValue->nGetTypeCode();
  if (nCode != 16 && nCode != 148 && nCode != 149) return kPasCetAcces;
  CWStr& s = static_cast<CAny_KLDSTRW*>(pclValue->pclGetKind())->__Valeur<CWStr>();
  if (n < 1 || p == nullptr) {
    s.Vide();
    return kOK;
  }
  // A private block large enough is written in place; otherwise the text
  // is built in a new block, taken only once complete.
  CWStr nouveau;
  CWStr& cible = s.nGetCompteur() == 1 && s.nGetCapacite() >= n ? s : nouveau;
  if (&cible == &nouveau) {
    const int r = nouveau.__nAlloueBloc(n, 0);
    if (r != STRMEM_OK) return r;
  }
  wchar_t* psz = cible.pszGetBuffer();
  for (int i = 0; i < n; i++) psz[i] = static_cast<wchar_t>(p[i]);
  cible.SetFlags(0);   // new text: an end marker of the old one does not apply
  cible.__FixeLongueur(n);
  if (&cible == &nouveau) s = std::move(nouveau);
  return kOK;
}

// ============================================================================
// 17: one 8-bit character, then a zero byte that no setter touches.

int CAny_KLCARA::Duplique(CAny* pclDest) const { return __nDuplique(pclDest, 17, pbyGetValeur(), nGetType()); }

int CAny_KLCARA::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, 1); }
int CAny_KLCARA::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLCARA::nFillBuffer(void* p) const {
  *static_cast<unsigned char*>(p) = pbyGetValeur()[0];
  return kOK;
}
int CAny_KLCARA::nGetDataSize(unsigned long* pnTaille) const { return nGetSize(pnTaille); }
int CAny_KLCARA::nGetDataAdr(void** pp) const { return nGetAdr(pp); }
int CAny_KLCARA::nFillDataBuffer(void* p) const { return nFillBuffer(p); }

int CAny_KLCARA::SetValue(const void* p) {
  pbyGetValeur()[0] = p == nullptr ? 0 : *static_cast<const unsigned char*>(p);
  return kOK;
}
int CAny_KLCARA::nGetPCASTR(const char** ppsz) const {
  *ppsz = reinterpret_cast<const char*>(pbyGetValeur());
  return kOK;
}
// One character, whatever it is (the zero character included).
int CAny_KLCARA::nGetSTRLEN(unsigned long* pn) const {
  *pn = 1;
  return kOK;
}

int CAny_KLCARA::SetValueFromUNICODE(const void* p) {
  return SetValueFromUNICODE_CP(static_cast<int>(kCodePageWindows1252), p);
}
int CAny_KLCARA::SetValueFromUNICODE_CP(int nCodePage, const void* p) {
  const wchar_t c = p == nullptr ? 0 : *static_cast<const wchar_t*>(p);
  char b = 0;
  if (!__bVersCodePage(nCodePage, c, b)) return STRMEM_ERR_CONVERSION;
  pbyGetValeur()[0] = static_cast<unsigned char>(b);
  return kOK;
}
int CAny_KLCARA::SetValueFromUNICODE_CP(int nCodePage, const void* p, unsigned long) {
  return SetValueFromUNICODE_CP(nCodePage, p);
}

// ============================================================================
// 81: one wide character, then a zero character that no setter touches.

int CAny_KLCARW::Duplique(CAny* pclDest) const { return __nDuplique(pclDest, 81, pbyGetValeur(), nGetType()); }

int CAny_KLCARW::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, sizeof(wchar_t)); }
int CAny_KLCARW::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLCARW::nFillBuffer(void* p) const { return __nCopieValeur(p, sizeof(wchar_t)); }
int CAny_KLCARW::nGetDataSize(unsigned long* pnTaille) const { return nGetSize(pnTaille); }
int CAny_KLCARW::nGetDataAdr(void** pp) const { return nGetAdr(pp); }
int CAny_KLCARW::nFillDataBuffer(void* p) const { return nFillBuffer(p); }

int CAny_KLCARW::SetValue(const void* p) {
  __Valeur<wchar_t>() = p == nullptr ? 0 : *static_cast<const wchar_t*>(p);
  return kOK;
}
int CAny_KLCARW::nGetPCWSTR(const wchar_t** ppsz) const {
  *ppsz = &__Valeur<wchar_t>();
  return kOK;
}
int CAny_KLCARW::nGetSTRLEN(unsigned long* pn) const {
  *pn = 1;
  return kOK;
}

int CAny_KLCARW::SetValueFromANSI(const void* p) {
  return SetValueFromANSI_CP(static_cast<int>(kCodePageWindows1252), p);
}
int CAny_KLCARW::SetValueFromANSI(const void* p, unsigned long) { return SetValueFromANSI(p); }
int CAny_KLCARW::SetValueFromANSI_CP(int nCodePage, const void* p) {
  const char b = p == nullptr ? 0 : *static_cast<const char*>(p);
  wchar_t c = 0;
  if (!__bDepuisCodePage(nCodePage, b, c)) return STRMEM_ERR_CONVERSION;
  __Valeur<wchar_t>() = c;
  return kOK;
}
int CAny_KLCARW::SetValueFromANSI_CP(int nCodePage, const void* p, unsigned long) {
  return SetValueFromANSI_CP(nCodePage, p);
}

int CAny_KLCARW::s_SetFromUTF16(CAny* pclValue, const unsigned short* p, int n) {
  if (pclValue->nGetTypeCode() != 81) return kPasCetAcces;
  if (n >= 1 && p != nullptr) static_cast<CAny_KLCARW*>(pclValue->pclGetKind())->__Valeur<wchar_t>() = p[0];
  return kOK;
}

// ============================================================================
// 18: owned 8-bit C string.

namespace {
const char kVideA[1] = {0};
const wchar_t kVideW[1] = {0};

// The block of an owned 8-bit text its thread gave back last, kept for the
// thread's next such text that fits in it: a program reading a text column
// value by value makes one of these blocks and frees it at every value
// (the heap's malloc and free, some 125 instructions a value).
// One block of at most kBLOC_GARDE_MAX usable bytes a thread, given back to
// the heap at the thread's end; any block it holds is the heap's, so that
// whoever takes a text's block over frees it as any other.
constexpr unsigned long kBLOC_GARDE_MAX = 64;
// Plain data (a thread's access to it asks no initialisation); the keeper
// below, made at the thread's first kept block, frees the block at its end.
struct STBlocTexteGarde {
  char* psz;
  unsigned long nTaille;  // its usable bytes
  unsigned char eGardien;  // the keeper: 0 not made, 1 made, 2 ended (the thread ending)
};
thread_local STBlocTexteGarde tl_stBlocTexteGarde = {nullptr, 0, 0};
struct CGardienBlocTexte {
  CGardienBlocTexte() = default;
  CGardienBlocTexte(const CGardienBlocTexte&) = delete;
  CGardienBlocTexte& operator=(const CGardienBlocTexte&) = delete;
  ~CGardienBlocTexte() {
    XMALLOC_Del_(tl_stBlocTexteGarde.psz);
    tl_stBlocTexteGarde.psz = nullptr;
    tl_stBlocTexteGarde.nTaille = 0;
    // A text freed by a later end of the thread's objects is not kept.
    tl_stBlocTexteGarde.eGardien = 2;
  }
};
[[gnu::noinline]] void FaitGardienBlocTexte() {
  thread_local CGardienBlocTexte tl_clGardien;
  (void)&tl_clGardien;
  tl_stBlocTexteGarde.eGardien = 1;
}

// __pszCopie(p, n, n) of an owned 8-bit text (n >= 1), in the kept block
// when it has the room: the same bytes and zero; an allocation refused on
// demand refuses it as it refuses the heap's.
char* __pszCopieTexteA(const char* p, unsigned long n) {
  STBlocTexteGarde& st = tl_stBlocTexteGarde;
  if (st.psz == nullptr || n >= st.nTaille) return __pszCopie(p, n, n);
  if (xmalloc::bRefuse()) return nullptr;
  char* psz = st.psz;
  st.psz = nullptr;
  std::memcpy(psz, p, n);
  psz[n] = 0;
  return psz;
}

// An owned 8-bit text's block given back: kept when the thread keeps none
// and it is small, else freed.
void __RendTexteA(char* psz) {
  if (psz == nullptr) return;
  STBlocTexteGarde& st = tl_stBlocTexteGarde;
  if (st.psz == nullptr && st.eGardien != 2) {
    const unsigned long n = XMALLOC_nTaille_(psz);
    if (n <= kBLOC_GARDE_MAX) {
      if (st.eGardien == 0) FaitGardienBlocTexte();
      st.psz = psz;
      st.nTaille = n;
      return;
    }
  }
  XMALLOC_Del_(psz);
}

}  // namespace

CAny_KLPSTRA::~CAny_KLPSTRA() { __DeleteStr(); }

void CAny_KLPSTRA::__DeleteStr() {
  char*& psz = __Valeur<char*>();
  __RendTexteA(psz);
  psz = nullptr;
}
int CAny_KLPSTRA::__CreateStr(const char* psz) { return __CreateStr(psz, ULONG_MAX); }
// At most n bytes of psz; an empty result holds no text.
int CAny_KLPSTRA::__CreateStr(const char* psz, unsigned long n) {
  const unsigned long nLong = __nLongueurMax(psz, n);
  char* pszNouveau = nullptr;
  if (nLong > 0) {
    pszNouveau = __pszCopieTexteA(psz, nLong);
    if (pszNouveau == nullptr) return STRMEM_ERR_MEMOIRE;
  }
  __DeleteStr();
  __Valeur<char*>() = pszNouveau;
  return kOK;
}

int CAny_KLPSTRA::Duplique(CAny* pclDest) const { return __nDuplique(pclDest, 18, __Valeur<char*>(), nGetType()); }

int CAny_KLPSTRA::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, sizeof(char*)); }
int CAny_KLPSTRA::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLPSTRA::nFillBuffer(void* p) const {
  const char* psz = nullptr;
  nGetPCASTR(&psz);
  *static_cast<const char**>(p) = psz;
  return kOK;
}
int CAny_KLPSTRA::nGetDataSize(unsigned long* pnTaille) const {
  *pnTaille = __nLongueur(__Valeur<char*>()) + 1;
  return kOK;
}
int CAny_KLPSTRA::nGetDataAdr(void** pp) const {
  const char* psz = nullptr;
  nGetPCASTR(&psz);
  *pp = const_cast<char*>(psz);
  return kOK;
}
int CAny_KLPSTRA::nFillDataBuffer(void* p) const {
  const char* psz = nullptr;
  nGetPCASTR(&psz);
  std::memcpy(p, psz, std::strlen(psz) + 1);
  return kOK;
}
int CAny_KLPSTRA::nGetUtilDataSize(unsigned long* pnTaille) const {
  *pnTaille = __nLongueur(__Valeur<char*>());
  return kOK;
}
int CAny_KLPSTRA::nFillUtilDataBuffer(void* p) const {
  const char* psz = nullptr;
  nGetPCASTR(&psz);
  std::memcpy(p, psz, std::strlen(psz));
  return kOK;
}

int CAny_KLPSTRA::SetValue(const void* p) { return __CreateStr(static_cast<const char*>(p)); }
int CAny_KLPSTRA::SetValue(const void* p, unsigned long n) { return __CreateStr(static_cast<const char*>(p), n); }
// Option bit 0: a buffer of n characters whatever the text's length, the
// text's first (at most n) bytes at its start, zeros after them.
int CAny_KLPSTRA::SetValueOption(const void* p, unsigned long n, unsigned int nOptions) {
  if ((nOptions & 1) == 0) return SetValue(p, n);
  if (__nEnInt(n) < 0) return STRMEM_ERR_TROP_LONG;
  const char* psz = static_cast<const char*>(p);
  char* pszNouveau = __pszCopie(psz, __nLongueurMax(psz, n), n);
  if (pszNouveau == nullptr) return STRMEM_ERR_MEMOIRE;
  __DeleteStr();
  __Valeur<char*>() = pszNouveau;
  return kOK;
}

int CAny_KLPSTRA::nGetPCASTR(const char** ppsz) const {
  const char* psz = __Valeur<char*>();
  *ppsz = psz != nullptr ? psz : kVideA;
  return kOK;
}
int CAny_KLPSTRA::nGetSTRLEN(unsigned long* pn) const {
  *pn = __nLongueur(__Valeur<char*>());
  return kOK;
}

// ============================================================================
// 110: owned wide C string.

CAny_KLPSTRW::~CAny_KLPSTRW() { __DeleteStr(); }

void CAny_KLPSTRW::__DeleteStr() {
  wchar_t*& psz = __Valeur<wchar_t*>();
  XMALLOC_Del_(psz);
  psz = nullptr;
}
int CAny_KLPSTRW::__CreateStr(const wchar_t* psz) { return __CreateStr(psz, ULONG_MAX); }
// At most n characters of psz; an empty result holds no text.
int CAny_KLPSTRW::__CreateStr(const wchar_t* psz, unsigned long n) {
  const unsigned long nLong = __nLongueurMax(psz, n);
  wchar_t* pszNouveau = nullptr;
  if (nLong > 0) {
    if (__nEnInt(nLong) < 0) return STRMEM_ERR_TROP_LONG;
    pszNouveau = __pszCopie(psz, nLong, nLong);
    if (pszNouveau == nullptr) return STRMEM_ERR_MEMOIRE;
  }
  __DeleteStr();
  __Valeur<wchar_t*>() = pszNouveau;
  return kOK;
}

int CAny_KLPSTRW::Duplique(CAny* pclDest) const {
  return __nDuplique(pclDest, 110, __Valeur<wchar_t*>(), nGetType());
}

int CAny_KLPSTRW::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, sizeof(wchar_t*)); }
int CAny_KLPSTRW::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLPSTRW::nFillBuffer(void* p) const {
  const wchar_t* psz = nullptr;
  nGetPCWSTR(&psz);
  *static_cast<const wchar_t**>(p) = psz;
  return kOK;
}
int CAny_KLPSTRW::nGetDataSize(unsigned long* pnTaille) const {
  *pnTaille = (__nLongueur(__Valeur<wchar_t*>()) + 1) * sizeof(wchar_t);
  return kOK;
}
int CAny_KLPSTRW::nGetDataAdr(void** pp) const {
  const wchar_t* psz = nullptr;
  nGetPCWSTR(&psz);
  *pp = const_cast<wchar_t*>(psz);
  return kOK;
}
int CAny_KLPSTRW::nFillDataBuffer(void* p) const {
  const wchar_t* psz = nullptr;
  nGetPCWSTR(&psz);
  std::memcpy(p, psz, (std::wcslen(psz) + 1) * sizeof(wchar_t));
  return kOK;
}
int CAny_KLPSTRW::nGetUtilDataSize(unsigned long* pnTaille) const {
  *pnTaille = __nLongueur(__Valeur<wchar_t*>()) * sizeof(wchar_t);
  return kOK;
}
int CAny_KLPSTRW::nFillUtilDataBuffer(void* p) const {
  const wchar_t* psz = nullptr;
  nGetPCWSTR(&psz);
  std::memcpy(p, psz, std::wcslen(psz) * sizeof(wchar_t));
  return kOK;
}

int CAny_KLPSTRW::SetValue(const void* p) { return __CreateStr(static_cast<const wchar_t*>(p)); }
int CAny_KLPSTRW::SetValue(const void* p, unsigned long n) {
  return __CreateStr(static_cast<const wchar_t*>(p), n / sizeof(wchar_t));
}
// Option bit 0: room for n wide characters, as the 8-bit form.
int CAny_KLPSTRW::SetValueOption(const void* p, unsigned long n, unsigned int nOptions) {
  if ((nOptions & 1) == 0) return __CreateStr(static_cast<const wchar_t*>(p), n);
  if (__nEnInt(n) < 0) return STRMEM_ERR_TROP_LONG;
  const wchar_t* psz = static_cast<const wchar_t*>(p);
  wchar_t* pszNouveau = __pszCopie(psz, __nLongueurMax(psz, n), n);
  if (pszNouveau == nullptr) return STRMEM_ERR_MEMOIRE;
  __DeleteStr();
  __Valeur<wchar_t*>() = pszNouveau;
  return kOK;
}

int CAny_KLPSTRW::nGetPCWSTR(const wchar_t** ppsz) const {
  const wchar_t* psz = __Valeur<wchar_t*>();
  *ppsz = psz != nullptr ? psz : kVideW;
  return kOK;
}
int CAny_KLPSTRW::nGetSTRLEN(unsigned long* pn) const {
  *pn = __nLongueur(__Valeur<wchar_t*>());
  return kOK;
}

int CAny_KLPSTRW::SetValueFromANSI(const void* p) {
  return SetValueFromANSI_CP(static_cast<int>(kCodePageWindows1252), p, __nLongueur(static_cast<const char*>(p)));
}
int CAny_KLPSTRW::SetValueFromANSI(const void* p, unsigned long n) {
  return SetValueFromANSI_CP(static_cast<int>(kCodePageWindows1252), p, n);
}
int CAny_KLPSTRW::SetValueFromANSI_CP(int nCodePage, const void* p) {
  return SetValueFromANSI_CP(nCodePage, p, __nLongueur(static_cast<const char*>(p)));
}
// n bytes of the code page; no text or no byte gives no text.
int CAny_KLPSTRW::SetValueFromANSI_CP(int nCodePage, const void* p, unsigned long n) {
  const char* psz = static_cast<const char*>(p);
  if (psz == nullptr || n == 0) {
    __DeleteStr();
    return kOK;
  }
  const int nOctets = __nEnInt(n);
  if (nOctets < 0) return STRMEM_ERR_TROP_LONG;
  const unsigned int cp = static_cast<unsigned int>(nCodePage);
  const bool b1252 = cp == kCodePageWindows1252;
  const int nCar = b1252 ? nOctets : MultiByteToWideChar(cp, 0, psz, nOctets, nullptr, 0);
  if (nCar <= 0) return STRMEM_ERR_CONVERSION;
  wchar_t* pszNouveau = __pszCopie(static_cast<const wchar_t*>(nullptr), 0, static_cast<unsigned long>(nCar));
  if (pszNouveau == nullptr) return STRMEM_ERR_MEMOIRE;
  const int nEcrit = b1252 ? STR_CP1252ToWideChar(psz, nOctets, pszNouveau, nCar)
                           : MultiByteToWideChar(cp, 0, psz, nOctets, pszNouveau, nCar);
  if (nEcrit <= 0) {
    XMALLOC_Del_(pszNouveau);
    return STRMEM_ERR_CONVERSION;
  }
  pszNouveau[nEcrit] = 0;
  __DeleteStr();
  __Valeur<wchar_t*>() = pszNouveau;
  return kOK;
}

int CAny_KLPSTRW::s_SetFromUTF16(CAny* pclValue, const unsigned short* p, int n) {
  if (pclValue->nGetTypeCode() != 110) return kPasCetAcces;
  if (n < 1 || p == nullptr) return kOK;
  wchar_t* psz = __pszCopie(static_cast<const wchar_t*>(nullptr), 0, static_cast<unsigned long>(n));
  if (psz == nullptr) return STRMEM_ERR_MEMOIRE;
  for (int i = 0; i < n; i++) psz[i] = static_cast<wchar_t>(p[i]);
  CAny_KLPSTRW* pclKind = static_cast<CAny_KLPSTRW*>(pclValue->pclGetKind());
  pclKind->__DeleteStr();   // a value that was not fresh does not leak its text
  pclKind->__Valeur<wchar_t*>() = psz;
  return kOK;
}

// ============================================================================
// 19: shared 8-bit string.

CAny_KLDSTRA::~CAny_KLDSTRA() { __Valeur<CAStr>().Vide(); }

int CAny_KLDSTRA::Duplique(CAny* pclDest) const { return __nDuplique(pclDest, 19, &__Valeur<CAStr>(), nGetType()); }

int CAny_KLDSTRA::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, sizeof(void*)); }
int CAny_KLDSTRA::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLDSTRA::nFillBuffer(void* p) const {
  *static_cast<CAStr*>(p) = __Valeur<CAStr>();
  return kOK;
}
int CAny_KLDSTRA::nGetDataSize(unsigned long* pnTaille) const {
  *pnTaille = __Valeur<CAStr>().dwGetTailleOctets() + 1;
  return kOK;
}
int CAny_KLDSTRA::nGetDataAdr(void** pp) const {
  *pp = const_cast<char*>(__Valeur<CAStr>().pszGet());
  return kOK;
}
int CAny_KLDSTRA::nFillDataBuffer(void* p) const {
  const CAStr& s = __Valeur<CAStr>();
  std::memcpy(p, s.pszGet(), s.dwGetTailleOctets() + 1);
  return kOK;
}
int CAny_KLDSTRA::nGetUtilDataSize(unsigned long* pnTaille) const {
  *pnTaille = __Valeur<CAStr>().dwGetTailleOctets();
  return kOK;
}
int CAny_KLDSTRA::nFillUtilDataBuffer(void* p) const {
  const CAStr& s = __Valeur<CAStr>();
  std::memcpy(p, s.pszGet(), s.dwGetTailleOctets());
  return kOK;
}

int CAny_KLDSTRA::SetValue(const void* p) {
  if (p == nullptr) {
    __Valeur<CAStr>().Vide();
  } else {
    __Valeur<CAStr>() = *static_cast<const CAStr*>(p);
  }
  return kOK;
}
int CAny_KLDSTRA::SetValue(const void* p, unsigned long n) {
  const int nOctets = __nEnInt(n);
  if (nOctets < 0) return STRMEM_ERR_TROP_LONG;
  return __Valeur<CAStr>().nAffecteConversion(static_cast<const char*>(p), nOctets);
}
int CAny_KLDSTRA::nGetPCASTR(const char** ppsz) const {
  *ppsz = __Valeur<CAStr>().pszGet();
  return kOK;
}
int CAny_KLDSTRA::nGetSTRLEN(unsigned long* pn) const {
  *pn = static_cast<unsigned long>(__Valeur<CAStr>().nGetLongueur());
  return kOK;
}
// The native form is a string object, not a text: the one-argument text
// setters read the text they are named for.
int CAny_KLDSTRA::SetValueFromANSI(const void* p) {
  return __Valeur<CAStr>().nAffecteConversion(static_cast<const char*>(p), -1);
}
int CAny_KLDSTRA::SetValueFromUNICODE(const void* p) {
  return __Valeur<CAStr>().__nConversion(static_cast<const wchar_t*>(p), -1, 0, static_cast<int>(kCodePageCourant), 0,
                                          nullptr);
}

// ============================================================================
// 24 and 25: date and time texts of wide characters in the storage.

namespace {
constexpr int kDate = kLongueurDate;    // 8 characters, zero at 8
constexpr int kHeure = kLongueurHeure;  // 9 characters, zero at 9
}  // namespace

int CAny_KLDATEW::Duplique(CAny* pclDest) const { return __nDuplique(pclDest, 24, pbyGetValeur(), nGetType()); }
int CAny_KLDATEW::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, kDate * sizeof(wchar_t)); }
int CAny_KLDATEW::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLDATEW::nFillBuffer(void* p) const { return __nCopieValeur(p, kDate * sizeof(wchar_t)); }
int CAny_KLDATEW::nGetDataSize(unsigned long* pnTaille) const {
  return __nTaille(pnTaille, (kDate + 1) * sizeof(wchar_t));
}
int CAny_KLDATEW::nGetDataAdr(void** pp) const { return nGetAdr(pp); }
int CAny_KLDATEW::nFillDataBuffer(void* p) const { return __nCopieValeur(p, (kDate + 1) * sizeof(wchar_t)); }
int CAny_KLDATEW::nGetUtilDataSize(unsigned long* pnTaille) const { return nGetSize(pnTaille); }
// The useful data only (32 bytes): a caller sizes its buffer by
// nGetUtilDataSize, so the terminator of the data form is not written.
int CAny_KLDATEW::nFillUtilDataBuffer(void* p) const { return nFillBuffer(p); }
int CAny_KLDATEW::SetValue(const void* p) {
  __RemplitTexteFixe(&__Valeur<wchar_t>(), kDate, static_cast<const wchar_t*>(p), kDate, __cIdentiqueW);
  return kOK;
}
int CAny_KLDATEW::nGetPCWSTR(const wchar_t** ppsz) const {
  *ppsz = &__Valeur<wchar_t>();
  return kOK;
}
int CAny_KLDATEW::SetValueFromANSI(const void* p) { return SetValueFromANSI(p, ULONG_MAX); }
int CAny_KLDATEW::SetValueFromANSI(const void* p, unsigned long n) {
  __RemplitTexteFixe(&__Valeur<wchar_t>(), kDate, static_cast<const char*>(p), n, __cDepuis1252);
  return kOK;
}

int CAny_KLTIMEW::Duplique(CAny* pclDest) const { return __nDuplique(pclDest, 25, pbyGetValeur(), nGetType()); }
int CAny_KLTIMEW::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, kHeure * sizeof(wchar_t)); }
int CAny_KLTIMEW::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLTIMEW::nFillBuffer(void* p) const { return __nCopieValeur(p, kHeure * sizeof(wchar_t)); }
int CAny_KLTIMEW::nGetDataSize(unsigned long* pnTaille) const {
  return __nTaille(pnTaille, (kHeure + 1) * sizeof(wchar_t));
}
int CAny_KLTIMEW::nGetDataAdr(void** pp) const { return nGetAdr(pp); }
int CAny_KLTIMEW::nFillDataBuffer(void* p) const { return __nCopieValeur(p, (kHeure + 1) * sizeof(wchar_t)); }
// The useful data are the characters of the text, no more: a caller sizes
// its buffer by nGetUtilDataSize.
int CAny_KLTIMEW::nGetUtilDataSize(unsigned long* pnTaille) const {
  *pnTaille = __nLongueurMax(&__Valeur<wchar_t>(), kHeure) * sizeof(wchar_t);
  return kOK;
}
int CAny_KLTIMEW::nFillUtilDataBuffer(void* p) const {
  std::memcpy(p, pbyGetValeur(), __nLongueurMax(&__Valeur<wchar_t>(), kHeure) * sizeof(wchar_t));
  return kOK;
}
int CAny_KLTIMEW::SetValue(const void* p) {
  __RemplitTexteFixe(&__Valeur<wchar_t>(), kHeure, static_cast<const wchar_t*>(p), kHeure, __cIdentiqueW);
  return kOK;
}
int CAny_KLTIMEW::nGetPCWSTR(const wchar_t** ppsz) const {
  *ppsz = &__Valeur<wchar_t>();
  return kOK;
}
int CAny_KLTIMEW::SetValueFromANSI(const void* p) { return SetValueFromANSI(p, ULONG_MAX); }
int CAny_KLTIMEW::SetValueFromANSI(const void* p, unsigned long n) {
  __RemplitTexteFixe(&__Valeur<wchar_t>(), kHeure, static_cast<const char*>(p), n, __cDepuis1252);
  return kOK;
}

// ============================================================================
// 128 and 129: date and time texts of bytes in the storage.

int CAny_KLDATEA::Duplique(CAny* pclDest) const { return __nDuplique(pclDest, 128, pbyGetValeur(), nGetType()); }
int CAny_KLDATEA::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, kDate); }
int CAny_KLDATEA::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLDATEA::nFillBuffer(void* p) const { return __nCopieValeur(p, kDate); }
int CAny_KLDATEA::nGetDataSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, kDate + 1); }
int CAny_KLDATEA::nGetDataAdr(void** pp) const { return nGetAdr(pp); }
int CAny_KLDATEA::nFillDataBuffer(void* p) const { return __nCopieValeur(p, kDate + 1); }
int CAny_KLDATEA::nGetUtilDataSize(unsigned long* pnTaille) const { return nGetSize(pnTaille); }
// The useful data only (8 bytes), as for the wide date text.
int CAny_KLDATEA::nFillUtilDataBuffer(void* p) const { return nFillBuffer(p); }
int CAny_KLDATEA::SetValue(const void* p) {
  __RemplitTexteFixe(reinterpret_cast<char*>(pbyGetValeur()), kDate, static_cast<const char*>(p), kDate,
                     __cIdentiqueA);
  return kOK;
}
int CAny_KLDATEA::nGetPCASTR(const char** ppsz) const {
  *ppsz = reinterpret_cast<const char*>(pbyGetValeur());
  return kOK;
}
int CAny_KLDATEA::SetValueFromUNICODE(const void* p) {
  __RemplitTexteFixe(reinterpret_cast<char*>(pbyGetValeur()), kDate, static_cast<const wchar_t*>(p), ULONG_MAX,
                     __cVers1252);
  return kOK;
}

int CAny_KLTIMEA::Duplique(CAny* pclDest) const { return __nDuplique(pclDest, 129, pbyGetValeur(), nGetType()); }
int CAny_KLTIMEA::nGetSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, kHeure); }
int CAny_KLTIMEA::nGetAdr(void** pp) const { return __nAdrValeur(pp); }
int CAny_KLTIMEA::nFillBuffer(void* p) const { return __nCopieValeur(p, kHeure); }
int CAny_KLTIMEA::nGetDataSize(unsigned long* pnTaille) const { return __nTaille(pnTaille, kHeure + 1); }
int CAny_KLTIMEA::nGetDataAdr(void** pp) const { return nGetAdr(pp); }
int CAny_KLTIMEA::nFillDataBuffer(void* p) const { return __nCopieValeur(p, kHeure + 1); }
// As for 25: the characters of the text, no more.
int CAny_KLTIMEA::nGetUtilDataSize(unsigned long* pnTaille) const {
  *pnTaille = __nLongueurMax(pbyGetValeur(), kHeure);
  return kOK;
}
int CAny_KLTIMEA::nFillUtilDataBuffer(void* p) const {
  std::memcpy(p, pbyGetValeur(), __nLongueurMax(pbyGetValeur(), kHeure));
  return kOK;
}
int CAny_KLTIMEA::SetValue(const void* p) {
  __RemplitTexteFixe(reinterpret_cast<char*>(pbyGetValeur()), kHeure, static_cast<const char*>(p), kHeure,
                     __cIdentiqueA);
  return kOK;
}
int CAny_KLTIMEA::nGetPCASTR(const char** ppsz) const {
  *ppsz = reinterpret_cast<const char*>(pbyGetValeur());
  return kOK;
}
int CAny_KLTIMEA::SetValueFromUNICODE(const void* p) {
  __RemplitTexteFixe(reinterpret_cast<char*>(pbyGetValeur()), kHeure, static_cast<const wchar_t*>(p), ULONG_MAX,
                     __cVers1252);
  return kOK;
}

}  // namespace vj

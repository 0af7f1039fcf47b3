#include "util/any/CAny.h"

#include <cstring>
#include <utility>

#include "util/any/CAnyKinds.h"
#include "util/any/LiaisonVM.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

namespace {

static_assert(sizeof(CXYString<wchar_t>) == 8 && sizeof(CXYString<char>) == 8 && sizeof(CKLBIN) == 8,
              "shared strings and buffers are one pointer in the storage");

template <typename T>
T __Lit(const void* p) noexcept {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The date text kinds start from at most the first 8 characters of the
// initial date text, then a zero.
template <typename C>
void __InitDate(void* pStorage) {
  C* p = static_cast<C*>(pStorage);
  const wchar_t* psz = CDateTimeBase::ms_pcszValeurInitDate;
  int i = 0;
  for (; psz != nullptr && i < kLongueurDate && psz[i] != 0; ++i) {
    p[i] = static_cast<C>(sizeof(C) == 1 ? (psz[i] & 0xFF) : psz[i]);   // narrowed to the low byte
  }
  p[i] = 0;
}

// Builds the kind of type code nCode over pKind; returns the code the type
// word takes (15 becomes 9, an unknown code 0). The kinds are default-
// initialised (no parentheses): value-initialisation would zero the storage
// that a caller asking for no initialisation is about to fill.
u16 __nConstruitKind(void* pKind, u16 nCode) {
  switch (nCode) {
    case 1: ::new (pKind) CAny_KLBOOL; return nCode;
    case 2: ::new (pKind) CAny_KLUI1; return nCode;
    case 3: ::new (pKind) CAny_KLUI2; return nCode;
    case 4: ::new (pKind) CAny_KLUI4; return nCode;
    case 5: ::new (pKind) CAny_KLUI8; return nCode;
    case 6: ::new (pKind) CAny_KLI1; return nCode;
    case 7: ::new (pKind) CAny_KLI2; return nCode;
    case 8: ::new (pKind) CAny_KLI4; return nCode;
    case 9: ::new (pKind) CAny_KLI8; return nCode;
    case 15: ::new (pKind) CAny_KLI8; return 9;
    case 10: ::new (pKind) CAny_KLCY; return nCode;
    case 11: ::new (pKind) CAny_KLR4; return nCode;
    case 12: ::new (pKind) CAny_KLR8; return nCode;
    case 13: ::new (pKind) CAny_KLDECIMAL; return nCode;
    case 14: ::new (pKind) CAny_KLUIX; return nCode;
    case 16: case 148: case 149: ::new (pKind) CAny_KLDSTRW; return nCode;
    case 17: ::new (pKind) CAny_KLCARA; return nCode;
    case 18: ::new (pKind) CAny_KLPSTRA; return nCode;
    case 19: ::new (pKind) CAny_KLDSTRA; return nCode;
    case 24: ::new (pKind) CAny_KLDATEW; return nCode;
    case 25: ::new (pKind) CAny_KLTIMEW; return nCode;
    case 26: ::new (pKind) CAny_KLDATETIME; return nCode;
    case 27: ::new (pKind) CAny_KLDUREE; return nCode;
    case 28: ::new (pKind) CAny_KLBIN; return nCode;
    case 29: ::new (pKind) CAny_KLBUFFER; return nCode;
    case 30: ::new (pKind) CAny_KLMEMOIMG; return nCode;
    case 50: ::new (pKind) CAny_KLCONVOYEUR; return nCode;
    case 65: ::new (pKind) CAny_KLPOLICE; return nCode;
    case 81: ::new (pKind) CAny_KLCARW; return nCode;
    case 83: ::new (pKind) CAny_KLTABANY; return nCode;
    case 108: case 135: case 136: case 141: case 142: case 143: ::new (pKind) CAny_KLOBJET_BASE; return nCode;
    case 110: ::new (pKind) CAny_KLPSTRW; return nCode;
    case 111: ::new (pKind) CAny_KLDINO; return nCode;
    case 128: ::new (pKind) CAny_KLDATEA; return nCode;
    case 129: ::new (pKind) CAny_KLTIMEA; return nCode;
    case 150: ::new (pKind) CAny_KLPOINT; return nCode;
    case 151: ::new (pKind) CAny_KLRECTANGLE; return nCode;
    default: ::new (pKind) CAny_Intern(); return 0;
  }
}

// Kinds whose SetValue(p) takes the held pointer itself (not its address).
bool __bSetValueParPointeur(u16 nCode) {
  switch (nCode) {
    case 13: case 18: case 110: case 30: case 50: case 65:
    case 108: case 111: case 135: case 136: case 141: case 142: case 143:
      return true;
    default:
      return false;
  }
}

// Sets the kind from a native value the machine left in a 40-byte buffer
// (the buffer keeps what it owns: the caller ends it with FinConversion).
int __nPrendTampon(CAny_Intern* pclKind, const unsigned char* pbyTampon) {
  const u16 nCode = pclKind->nGetTypeCode();
  if (__bSetValueParPointeur(nCode)) return pclKind->SetValue(__Lit<void*>(pbyTampon));
  if (nCode == 29 || nCode == 83) {
    // Pointer and size: a caller's buffer is never owned, an array is copied.
    const u64 n = nCode == 29 ? __Lit<u64>(pbyTampon + 8) : static_cast<u64>(__Lit<int>(pbyTampon + 8));
    return pclKind->SetValue(__Lit<void*>(pbyTampon), static_cast<unsigned long>(n));
  }
  return pclKind->SetValue(pbyTampon);
}

}  // namespace

u32 CAny::dwRelease() noexcept {
  const u32 n = --m_nDetenteurs;
  if (n == 0) delete this;
  return n;
}

namespace {

// Kinds whose release may destroy values: an array owns its elements, and
// the last reference to an object may take the values the object keeps.
bool __bLiberePeutDetruireDesValeurs(u16 nCode) {
  switch (nCode) {
    case 83: case 30: case 50: case 65:
    case 108: case 111: case 135: case 136: case 141: case 142: case 143:
      return true;
    default:
      return false;
  }
}

}  // namespace

void CAny::__ConstruitKind(u16 nCode) noexcept { __nConstruitKind(m_abyKind, nCode); }

// A shared string (16, 148 and 149 copy as 16) over a destination that
// releases nothing (__bCopieFixe).
bool CAny::__bCopieTexte(const CAny& other) noexcept {
  const u16 nDest = nGetTypeCode();
  if (nDest != 0 && nTailleKindFixe(nDest) == 0) return false;
  u16 nCode = other.nGetTypeCode();
  if (nCode == 148 || nCode == 149) nCode = 16;
  else if (nCode != 16 && nCode != 19) return false;
  __ConstruitKind(nCode);
  CAny_Intern* pclKind = pclGetKind();
  unsigned char* p = pclKind->pbyGetValeur();
  std::memset(p, 0, CAny_Intern::kTAILLE_VALEUR);
  if (nCode == 16) {
    ::new (p) CXYString<wchar_t>(*static_cast<const CXYString<wchar_t>*>(other.pGetValeur()));
  } else {
    ::new (p) CXYString<char>(*static_cast<const CXYString<char>*>(other.pGetValeur()));
  }
  pclKind->__SetTypeWord(static_cast<u16>(nCode | other.nGetFlags()));
  return true;
}

// A binary buffer (28) shares its block: over a buffer it is assigned in
// place, over a destination that releases nothing it is made there; the
// kind is not made again, which the join's bounds, copied at every outer
// record, paid for each time.
bool CAny::__bCopieBinaire(const CAny& other) noexcept {
  if (other.nGetTypeCode() != 28) return false;
  const u16 nDest = nGetTypeCode();
  const auto& clSource = *std::launder(reinterpret_cast<const CKLBIN*>(other.pclGetKind()->pbyGetValeur()));
  CAny_Intern* pclKind = pclGetKind();
  if (nDest == 28) {
    *std::launder(reinterpret_cast<CKLBIN*>(pclKind->pbyGetValeur())) = clSource;
  } else {
    if (nDest != 0 && nTailleKindFixe(nDest) == 0) return false;
    __ConstruitKind(28);
    pclKind = pclGetKind();
    unsigned char* p = pclKind->pbyGetValeur();
    std::memset(p, 0, CAny_Intern::kTAILLE_VALEUR);
    ::new (p) CKLBIN(clSource);
  }
  pclKind->__SetTypeWord(static_cast<u16>(28 | other.nGetFlags()));
  return true;
}

void CAny::__Copie(const CAny& other) {
  if (__bCopieTexte(other) || __bCopieBinaire(other)) return;
  if (__bLiberePeutDetruireDesValeurs(nGetTypeCode())) {
    // The source may be one of this value's own elements, or be kept by the
    // object it holds, and go with the kind: copy it aside first.
    const CAny clSource(other);
    pclGetKind()->~CAny_Intern();
    ::new (static_cast<void*>(m_abyKind)) CAny_Intern();
    if (__SetType(clSource.nGetTypeCode(), 0) != 0) return;
    clSource.pclGetKind()->Duplique(this);
    return;
  }
  pclGetKind()->~CAny_Intern();
  ::new (static_cast<void*>(m_abyKind)) CAny_Intern();
  if (__SetType(other.nGetTypeCode(), 0) != 0) return;
  other.pclGetKind()->Duplique(this);
}

int CAny::__SetType(unsigned short nType, signed char bSansInit) {
  if (nType == nGetType()) return 0;
  // The empty kind and the fixed ones release nothing: only the others end.
  const u16 nAncien = nGetTypeCode();
  if (nAncien != 0 && nTailleKindFixe(nAncien) == 0) pclGetKind()->~CAny_Intern();
  // The integer kinds, asked most (each integer index read into a dynamic
  // value): built here, as the general construction below leaves them, its
  // call and its two switches over every code left out. (A word with flags
  // takes the general road: the flags are dropped there the same way.)
  if (nType == 4 || nType == 5 || nType == 8 || nType == 9) {
    void* const pKind = m_abyKind;
    if (nType == 8) {
      ::new (pKind) CAny_KLI4;
    } else if (nType == 9) {
      ::new (pKind) CAny_KLI8;
    } else if (nType == 4) {
      ::new (pKind) CAny_KLUI4;
    } else {
      ::new (pKind) CAny_KLUI8;
    }
    CAny_Intern* pclKind = pclGetKind();
    pclKind->__SetTypeWord(nType);
    if (bSansInit == 0) std::memset(pclKind->pbyGetValeur(), 0, CAny_Intern::kTAILLE_VALEUR);
    return 0;
  }
  const u16 nCode = __nConstruitKind(m_abyKind, static_cast<u16>(nType & 0xFF));
  CAny_Intern* pclKind = pclGetKind();
  pclKind->__SetTypeWord(nCode);
  if (bSansInit != 0) return 0;

  unsigned char* p = pclKind->pbyGetValeur();
  std::memset(p, 0, CAny_Intern::kTAILLE_VALEUR);
  switch (nCode) {
    case 13: {
      IVMFactory* piFactory = gstLiaisonConversion.piFactory;
      IDecimal* piDecimal = piFactory != nullptr ? piFactory->piCreeDecimal(nullptr) : nullptr;
      if (piDecimal == nullptr) {
        // No decimal: the value is left empty rather than holding none.
        pclKind->~CAny_Intern();
        ::new (static_cast<void*>(m_abyKind)) CAny_Intern();
        return STRMEM_ERR_MEMOIRE;
      }
      std::memcpy(p, &piDecimal, sizeof piDecimal);
      break;
    }
    case 16: case 148: case 149: ::new (p) CXYString<wchar_t>(); break;
    case 19: ::new (p) CXYString<char>(); break;
    case 28: ::new (p) CKLBIN(); break;
    case 24: __InitDate<wchar_t>(p); break;
    case 25: {
      // At most 9 characters of the initial time text, completed with "0".
      wchar_t* psz = reinterpret_cast<wchar_t*>(p);
      const wchar_t* pszInit = CDateTimeBase::ms_pcszValeurInitTime;
      int i = 0;
      for (; pszInit != nullptr && i < kLongueurHeure && pszInit[i] != 0; ++i) psz[i] = pszInit[i];
      for (; i < kLongueurHeure; ++i) psz[i] = L'0';
      psz[i] = 0;
      break;
    }
    case 26: ::new (p) CDateTimeBase(); std::launder(reinterpret_cast<CDateTimeBase*>(p))->InitDate(); break;
    case 128: __InitDate<char>(p); break;
    case 129:
      CDateTimeBase::nChaineVersHeure(reinterpret_cast<char*>(p), CDateTimeBase::ms_pcszValeurInitTime, kLongueurHeure);
      break;
    default: break;
  }
  return 0;
}

// ---- Typed reads.

int CAny::nGetBYTE(unsigned char& by) const {
  const void* p = pGetValeur();
  u64 n;
  switch (nGetType()) {
    case 2: case 6: by = __Lit<u8>(p); return 0;
    case 3: case 7: n = __Lit<u16>(p); break;
    case 4: case 8: n = __Lit<u32>(p); break;
    case 5: case 9: case 14: n = __Lit<u64>(p); break;
    default: return STRMEM_ERR_PAS_OCTET;
  }
  if (n > 255) return STRMEM_ERR_PAS_OCTET;
  by = static_cast<unsigned char>(n);
  return 0;
}

int CAny::nGetINT(int* pn) const {
  *pn = 0;
  const void* p = pGetValeur();
  switch (nGetType()) {
    case 1: case 8: *pn = __Lit<i32>(p); return 0;
    case 2: *pn = __Lit<u8>(p); return 0;
    case 3: *pn = __Lit<u16>(p); return 0;
    case 6: *pn = __Lit<i8>(p); return 0;
    case 7: *pn = __Lit<i16>(p); return 0;
    default: return 105;
  }
}

int CAny::nGetINT_64(long long* pn) const {
  *pn = 0;
  const void* p = pGetValeur();
  switch (nGetType()) {
    case 1: case 8: *pn = __Lit<i32>(p); return 0;
    case 2: *pn = __Lit<u8>(p); return 0;
    case 3: *pn = __Lit<u16>(p); return 0;
    case 4: *pn = __Lit<u32>(p); return 0;
    case 6: *pn = __Lit<i8>(p); return 0;
    case 7: *pn = __Lit<i16>(p); return 0;
    case 9: *pn = __Lit<i64>(p); return 0;
    default: return 105;
  }
}

int CAny::nGetBitField_64(unsigned long long& n) const {
  n = 0;
  const void* p = pGetValeur();
  switch (nGetType()) {
    case 2: n = __Lit<u8>(p); return 0;
    case 3: n = __Lit<u16>(p); return 0;
    case 4: n = __Lit<u32>(p); return 0;
    case 6: n = static_cast<unsigned long long>(static_cast<i64>(__Lit<i8>(p))); return 0;
    case 7: n = static_cast<unsigned long long>(static_cast<i64>(__Lit<i16>(p))); return 0;
    case 8: n = static_cast<unsigned long long>(static_cast<i64>(__Lit<i32>(p))); return 0;
    case 5: case 9: case 14: n = __Lit<u64>(p); return 0;
    default: return 105;
  }
}

int CAny::nGetREAL(double* pd) const {
  switch (nGetType()) {
    case 12: *pd = __Lit<double>(pGetValeur()); return 0;
    case 11: *pd = __Lit<float>(pGetValeur()); return 0;
    default: return 105;
  }
}

int CAny::nGetManipAUB(STManipAUB* pst) const {
  switch (nGetType()) {
    case 16: case 148: case 149: case 19: case 28: break;
    default: return 105;
  }
  // Strings and buffers are one pointer to their characters or bytes.
  pst->pValeur = __Lit<const void*>(pGetValeur());
  pst->nType = nGetType();
  pst->qwReserve = 0;
  return 0;
}

int CAny::nUnshare() {
  switch (nGetType()) {
    case 16: case 148: case 149: {
      auto& s = *std::launder(reinterpret_cast<CXYString<wchar_t>*>(pGetValeur()));
      return s.bEstVide() ? 0 : s.__nPrepareModification(s.nGetLongueur(), 0);
    }
    case 19: {
      auto& s = *std::launder(reinterpret_cast<CXYString<char>*>(pGetValeur()));
      return s.bEstVide() ? 0 : s.__nPrepareModification(s.nGetLongueur(), 0);
    }
    default:
      return 0;
  }
}

// ---- Texts and casts.

namespace {

// The string forms: type of the shared string, text access of the kinds.
template <typename C>
struct STFormeTexte;
template <>
struct STFormeTexte<wchar_t> {
  static constexpr u16 kType = 16;
  static bool bEstChaine(u16 n) { return n == 16 || n == 148 || n == 149; }
  static int nGetTexte(const CAny_Intern* k, const wchar_t** pp) { return k->nGetPCWSTR(pp); }
};
template <>
struct STFormeTexte<char> {
  static constexpr u16 kType = 19;
  static bool bEstChaine(u16 n) { return n == 19; }
  static int nGetTexte(const CAny_Intern* k, const char** pp) { return k->nGetPCASTR(pp); }
};

bool __bLieAuVM() {
  return gstLiaisonConversion.pfnConversion != nullptr && gstLiaisonConversion.pfnFinConversion != nullptr;
}

// The machine is not bound: nothing can convert.
constexpr int kNON_LIE = 105;

template <typename C>
int __nFillStringForme(const CAny& value, CXYString<C>* pcl, const STOCAW* pstOptions) {
  using F = STFormeTexte<C>;
  const CAny_Intern* pclKind = value.pclGetKind();
  // By type code: a null-flagged string is shared as a plain one is (text
  // filling works on null values as on plain ones); the text is the same.
  if (F::bEstChaine(value.nGetTypeCode())) return pclKind->nFillBuffer(pcl);
  const C* psz = nullptr;
  if (F::nGetTexte(pclKind, &psz) == 0) return pcl->nAffecteConversion(psz, -1);
  if (!__bLieAuVM()) return kNON_LIE;
  alignas(8) unsigned char abyTampon[kTAILLE_RESULTAT_VM] = {};
  const int n = gstLiaisonConversion.pfnConversion(value.pGetValeur(), value.nGetTypeCode(), abyTampon, F::kType, 0,
                                                   pstOptions);
  if (n >= 100) return n;
  // The target takes the result's reference over (the previous string
  // released): what sharing it and releasing the temporary's would leave,
  // without the count's two steps and the release's call.
  *pcl = std::move(*std::launder(reinterpret_cast<CXYString<C>*>(abyTampon)));
  return n;
}

template <typename C>
int __nCastToStringForme(CAny& value, const C** ppsz, const STOCAW* pstOptions) {
  using F = STFormeTexte<C>;
  const C* pszLocal = nullptr;
  if (F::nGetTexte(value.pclGetKind(), ppsz != nullptr ? ppsz : &pszLocal) == 0) return 0;
  const int n = value.__nCastTo(F::kType, pstOptions, 1);
  if (n >= 100) return n;
  if (ppsz != nullptr) F::nGetTexte(value.pclGetKind(), ppsz);
  return 0;
}

}  // namespace

int CAny::__nFillString(CXYString<wchar_t>* pcl, const STOCAW* pstOptions) const {
  return __nFillStringForme(*this, pcl, pstOptions);
}
int CAny::__nFillString(CXYString<char>* pcl, const STOCAW* pstOptions) const {
  return __nFillStringForme(*this, pcl, pstOptions);
}

int CAny::__nCastTo(unsigned short nType, const STOCAW* pstOptions, unsigned int nOptions) {
  if (nGetTypeCode() == nType) return 0;
  if (!__bLieAuVM()) return kNON_LIE;
  alignas(8) unsigned char abyTampon[kTAILLE_RESULTAT_VM] = {};
  const int n =
      gstLiaisonConversion.pfnConversion(pGetValeur(), nGetTypeCode(), abyTampon, nType, nOptions, pstOptions);
  if (n >= 100) return n;
  // The result is taken in a value aside: when it cannot be (no decimal, no
  // memory for a text or an array) this value stays as it was.
  CAny clNouveau;
  int nErreur = clNouveau.__SetType(nType, 0);
  if (nErreur == 0) nErreur = __nPrendTampon(clNouveau.pclGetKind(), abyTampon);
  gstLiaisonConversion.pfnFinConversion(abyTampon, nType);
  if (nErreur != 0) return nErreur;
  const u16 wFlags = nGetFlags();
  __TransfertValeurInterne(clNouveau.nGetType(), clNouveau.pclGetKind()->pbyGetValeur());
  ::new (static_cast<void*>(clNouveau.m_abyKind)) CAny_Intern();   // what it held is this value's now
  SetFlags(wFlags);
  return n;
}

int CAny::__nCastToString(const wchar_t** ppsz, const STOCAW* pstOptions) {
  return __nCastToStringForme(*this, ppsz, pstOptions);
}
int CAny::__nCastToString(const char** ppsz, const STOCAW* pstOptions) {
  return __nCastToStringForme(*this, ppsz, pstOptions);
}

int CAny::__nSetString(const wchar_t* psz, int n, const STOCAW* pstOptions) {
  unsigned int nCodePage = pstOptions != nullptr ? pstOptions->nCodePage : 0;
  if (nCodePage == 0) nCodePage = nGetCodePageCourant();
  CXYString<char> s;
  const int nStatut = s.nAffecteUTF32(psz, n, static_cast<int>(nCodePage));
  if (nStatut >= 100) return nStatut;
  const int nErreur = __SetType(19, 0);
  if (nErreur != 0) return nErreur;
  pclGetKind()->SetValue(&s);
  SetFlags(0);
  return nStatut;
}

void CAny::__TransfertValeurInterne(unsigned short nType, unsigned char* pbyValeur) {
  // Whatever the value held is released, even under the same type word: the
  // raw value replaces it.
  pclGetKind()->~CAny_Intern();
  ::new (static_cast<void*>(m_abyKind)) CAny_Intern();
  __SetType(nType, 1);
  std::memcpy(pGetValeur(), pbyValeur, CAny_Intern::kTAILLE_VALEUR);
}

void CAny::__ExtraitValeurInterne(unsigned char* pbyValeur) noexcept {
  std::memcpy(pbyValeur, pGetValeur(), CAny_Intern::kTAILLE_VALEUR);
  ::new (static_cast<void*>(m_abyKind)) CAny_Intern();  // what it held is the caller's now
}

namespace {

int __nCastFromBIN8(CAny& value, u16 nCible) {
  if (value.nGetTypeCode() != 28) return 104;
  const CKLBIN& bin = *std::launder(reinterpret_cast<const CKLBIN*>(value.pGetValeur()));
  if (bin.nGetTaille() != 8) return 104;
  unsigned char aby[8];
  std::memcpy(aby, bin.pbyGet(), 8);
  value.__SetType(nCible, 1);
  std::memset(value.pGetValeur(), 0, CAny_Intern::kTAILLE_VALEUR);
  std::memcpy(value.pGetValeur(), aby, 8);
  return 0;
}

}  // namespace

int CAny::nCastFrom_BIN_DUREE_To_DUREE() { return __nCastFromBIN8(*this, 27); }
int CAny::nCastFrom_BIN_DATEHEURE_To_DATEHEURE() { return __nCastFromBIN8(*this, 26); }

int CAny::__s_nCastTo(void* pDestination, const wchar_t* psz, unsigned short nType, const STOCAW* pstOptions) {
  if (!__bLieAuVM()) return kNON_LIE;
  // The native form of a type-110 value is the pointer to its text.
  return gstLiaisonConversion.pfnConversion(&psz, 110, pDestination, nType, 1, pstOptions);
}

ITraitement* CAny::piGetTraitement() const {
  if (nGetType() != 141) return nullptr;
  IObjetMachine* pi = __Lit<IObjetMachine*>(pGetValeur());
  return pi != nullptr ? static_cast<IObjetProcedure*>(pi)->piGetTraitement() : nullptr;
}

int STTabAny_nGetBYTE(const STTabAny& values, int i, unsigned char& byte) { return values.pclTab[i].nGetBYTE(byte); }

}  // namespace vj

// The conversion matrix (Conversion.h): a two-level dispatch, first on the
// target type, then on the source type; every pair outside the table of
// accepted sources gives 104.
//
// Numbers are read in their own domain (a 128-bit integer holds every
// integer source) and written by the target's rules; texts are read with
// the C library's base-10 parsers (blanks and a sign accepted, reading stops
// at the first non-digit, no digits read as 0). Every text target first
// gives the source a text form (STTexte): the characters of a text source
// where they stand, or the digits of a number, date or duration built in a
// buffer on the stack; a plain ASCII 8-bit text into a wide shared string
// alone is widened on a road of its own (nLargitTexteAscii).
#include "vm/Source/Conversion.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>

#include "include/IDecimal.h"
#include "include/IVMFactory.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/strings/NumberText.h"
#include "util/strings/STTabAny.h"
#include "util/strings/StringConvert.h"
#include "util/strings/StringCreate.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDecimal.h"
#include "util/values/CDureeBase.h"
#include "util/values/CKLMemoImage.h"
#include "util/values/CMoney.h"
#include "util/values/FmtNum.h"
#include "vm/Source/CVM.h"
#include "vm/Source/ExtraitMemoImage.h"
#include "vm/Source/TabCalcul.h"
#include "vm/types/CServicesValeur.h"

namespace vj {

namespace {

// Reads a value slot by copying its bytes, so p needs no particular alignment and no aliasing rule
// is broken. T must be trivially copyable and p must point to at least sizeof(T) bytes. For
// pointer types it reads the pointer stored in the slot, without touching any reference count.
template <typename T>
T Lit(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// The counterpart of Lit. The type T decides how many bytes of the target change, which is why
// several calls name it explicitly (Ecrit<u32> for a BOOL, Ecrit<i64> for a duration). What the
// slot held before is overwritten without being released.
template <typename T>
void Ecrit(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// ---- The table of accepted sources ------------------------------------------------------

struct STEnsemble {
  // A set of type numbers from 0 to 255, one bit per number: number n sits in word n / 64 at bit n
  // % 64. Type 110, for example, is bit 46 of word 1.
  u64 a[4] = {};
  // The test against 256 comes first because a larger number would index past the four words; such
  // a type is simply not in the set.
  constexpr bool bContient(u16 n) const { return n < 256 && (a[n / 64] >> (n % 64) & 1) != 0; }
};
// Builds a set from a list while compiling. Duplicates in a list do no harm, since bits are OR-ed
// in. A number of 256 or more would write outside the words, which a constant evaluation rejects
// as a compile error.
template <std::size_t N>
constexpr STEnsemble Ensemble(const u16 (&t)[N]) {
  STEnsemble e;
  for (u16 n : t) e.a[n / 64] |= u64{1} << (n % 64);
  return e;
}

// The lists below hold source type numbers, one list per family of targets. Adding a number is
// half of a change: the converter of that target needs a matching case too, because many
// converters send an unlisted source to their default branch, which reads the slot as a text.
constexpr u16 kS_BOOL[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 28, 81, 110};
constexpr u16 kS_ENTIER[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14,
                             16, 17, 18, 19, 24, 25, 27, 28, 81, 110, 128, 129};
// The previous list plus type 15, for the 4-byte, 8-byte and pointer-size integer targets. The
// 1-byte and 2-byte targets use the previous list and therefore refuse that source.
constexpr u16 kS_ENTIER_HWND[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  13,  14,
                                  15, 16, 17, 18, 19, 24, 25, 27, 28, 81, 110, 128, 129};
constexpr u16 kS_CY[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 28, 81, 110};
constexpr u16 kS_REEL[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 27, 28, 81, 110};
constexpr u16 kS_DECIMAL[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 81, 110};
constexpr u16 kS_HWND[] = {5, 8, 9, 14, 15};
constexpr u16 kS_DSTR[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  13,  14,  15,  16,  17,  18,
                           19, 20, 24, 25, 26, 27, 28, 30, 69, 70, 81, 110, 128, 129, 134, 135, 136};
constexpr u16 kS_PSTR[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14,  15,  16,  17,
                           18, 19, 24, 25, 26, 27, 28, 30, 69, 70, 81, 110, 128, 129, 135, 136};
constexpr u16 kS_CAR[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  13,  14,
                          16, 17, 18, 19, 20, 24, 25, 28, 81, 110, 128, 129, 134};
constexpr u16 kS_SQL[] = {16, 19, 20, 134};
constexpr u16 kS_DATE[] = {8, 16, 18, 19, 24, 26, 28, 110, 128};
constexpr u16 kS_TIME[] = {8, 16, 18, 19, 25, 26, 28, 110, 129};
constexpr u16 kS_DATETIME[] = {8, 16, 18, 19, 24, 25, 26, 28, 110, 128, 129};
constexpr u16 kS_DUREE[] = {4, 5, 8, 9, 11, 12, 14, 16, 18, 19, 27, 28, 110};
constexpr u16 kS_BIN[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  14,  16,  17,
                          18, 19, 24, 25, 26, 27, 28, 30, 81, 83, 110, 128, 129};

// The gate in front of the converters. They do not check the pair again, so their casts and
// default branches rely on this answer. The sets are static constants, so a call costs a switch
// and a bit test. Targets with a single possible source compare it directly, and an unknown target
// accepts nothing.
bool bSourceAcceptee(u16 nTypeCible, u16 nTypeSource) {
  static constexpr STEnsemble kBOOL = Ensemble(kS_BOOL), kENTIER = Ensemble(kS_ENTIER),
                              kENTIER_HWND = Ensemble(kS_ENTIER_HWND), kCY = Ensemble(kS_CY),
                              kREEL = Ensemble(kS_REEL), kDECIMAL = Ensemble(kS_DECIMAL), kHWND = Ensemble(kS_HWND),
                              kDSTR = Ensemble(kS_DSTR), kPSTR = Ensemble(kS_PSTR), kCAR = Ensemble(kS_CAR),
                              kSQL = Ensemble(kS_SQL), kDATE = Ensemble(kS_DATE), kTIME = Ensemble(kS_TIME),
                              kDATETIME = Ensemble(kS_DATETIME), kDUREE = Ensemble(kS_DUREE), kBIN = Ensemble(kS_BIN);
  switch (nTypeCible) {
    case KLT_BOOL: return kBOOL.bContient(nTypeSource);
    case KLT_UI1: case KLT_UI2: case KLT_I1: case KLT_I2: return kENTIER.bContient(nTypeSource);
    case KLT_UI4: case KLT_UI8: case KLT_I4: case KLT_I8: case KLT_UIX: return kENTIER_HWND.bContient(nTypeSource);
    case KLT_CY: return kCY.bContient(nTypeSource);
    case KLT_R4: case KLT_R8: return kREEL.bContient(nTypeSource);
    case KLT_DECIMAL: return kDECIMAL.bContient(nTypeSource);
    case KLT_HWND: return kHWND.bContient(nTypeSource);
    case KLT_DSTRW: case KLT_DSTRA: return kDSTR.bContient(nTypeSource);
    case KLT_PSTRA: case KLT_PSTRW: return kPSTR.bContient(nTypeSource);
    case KLT_CARA: case KLT_CARW: return kCAR.bContient(nTypeSource);
    case KLT_SQLQUERYW: case KLT_SQLQUERYA: return kSQL.bContient(nTypeSource);
    case KLT_DATEW: case KLT_DATEA: return kDATE.bContient(nTypeSource);
    case KLT_TIMEW: case KLT_TIMEA: return kTIME.bContient(nTypeSource);
    case KLT_DATETIME: return kDATETIME.bContient(nTypeSource);
    case KLT_DUREE: return kDUREE.bContient(nTypeSource);
    case KLT_BIN: return kBIN.bContient(nTypeSource);
    case KLT_MEMOIMG: return nTypeSource == KLT_MEMOIMG;
    case KLT_ENUMERATION_STR: return nTypeSource == KLT_ENUMERATION;
    case KLT_COMBINAISON_STR: return nTypeSource == KLT_COMBINAISON;
    // One case serves both types by comparing the source with the target itself, so a point is not
    // accepted into a rectangle or the reverse.
    case KLT_POINT: case KLT_RECTANGLE: return nTypeSource == nTypeCible;
    default: return false;
  }
}

// ---- Sources read as texts ----------------------------------------------------------------

// The characters of a text source where they stand: wide or 8-bit.
struct STVue {
  // The pointer that is set tells the width of the text, and callers test one of them against null
  // to choose their path. n counts characters, not bytes. The view owns nothing: it is valid as
  // long as the source slot or buffer it points into.
  const wchar_t* pszW = nullptr;
  const char* pszA = nullptr;
  int n = 0;
};

// A type added here also needs its own case in stVueTexte, whose default branch would otherwise
// read the wide characters as an 8-bit date or time.
bool bTexteLargeSource(u16 n) {
  return n == KLT_DSTRW || n == KLT_SQLQUERYW || n == KLT_PSTRW || n == KLT_CARW || n == KLT_DATEW ||
         n == KLT_TIMEW || n == KLT_ENUMERATION_STR || n == KLT_COMBINAISON_STR;
}
bool bTexteAnsiSource(u16 n) {
  return n == KLT_DSTRA || n == KLT_SQLQUERYA || n == KLT_PSTRA || n == KLT_CARA || n == KLT_DATEA ||
         n == KLT_TIMEA;
}

// REQUIRES: bTexteLargeSource or bTexteAnsiSource.
STVue stVueTexte(const void* p, u16 n) {
  // Fills one of the two pointers and the length. Shared strings are objects standing in the slot,
  // heap texts are pointers stored in it, and character, date and time texts are the slot's own
  // bytes.
  STVue v;
  switch (n) {
    case KLT_DSTRW: case KLT_SQLQUERYW: case KLT_ENUMERATION_STR: case KLT_COMBINAISON_STR: {
      const auto* pcl = static_cast<const CWString*>(p);
      v.pszW = pcl->pszGet();
      v.n = pcl->nGetLongueur();
      break;
    }
    case KLT_PSTRW: {
      const wchar_t* psz = Lit<const wchar_t*>(p);
      // A null pointer is read as the empty text. pszW has to stay non-null, since a null pszW
      // would mark the view as 8-bit for the callers.
      v.pszW = psz != nullptr ? psz : L"";
      v.n = static_cast<int>(std::wcslen(v.pszW));
      break;
    }
    case KLT_CARW:
      v.pszW = static_cast<const wchar_t*>(p);
      // A character cell whose character is zero is the empty text, so the length is 0 or 1. The
      // view points at the cell itself, and a reader that needs a terminator must copy it first,
      // as nCaractereNombre does.
      v.n = v.pszW[0] != 0 ? 1 : 0;
      break;
    case KLT_DATEW: case KLT_TIMEW:
      v.pszW = static_cast<const wchar_t*>(p);
      // The count is bounded by the width of the field, so a date or time that fills its field is
      // measured correctly and the scan does not run past it.
      v.n = static_cast<int>(wcsnlen(v.pszW, n == KLT_DATEW ? kLongueurDate : kLongueurHeure));
      break;
    case KLT_DSTRA: case KLT_SQLQUERYA: {
      const auto* pcl = static_cast<const CAString*>(p);
      v.pszA = pcl->pszGet();
      v.n = pcl->nGetLongueur();
      break;
    }
    case KLT_PSTRA: {
      const char* psz = Lit<const char*>(p);
      v.pszA = psz != nullptr ? psz : "";
      v.n = static_cast<int>(std::strlen(v.pszA));
      break;
    }
    case KLT_CARA:
      v.pszA = static_cast<const char*>(p);
      v.n = v.pszA[0] != 0 ? 1 : 0;
      break;
    default:  // DATEA, TIMEA
      v.pszA = static_cast<const char*>(p);
      // Same bounded count as for the wide dates and times, here for the 8-bit ones.
      v.n = static_cast<int>(strnlen(v.pszA, n == KLT_DATEA ? kLongueurDate : kLongueurHeure));
      break;
  }
  return v;
}

// The text form of a source for the text targets. Text sources are viewed
// where they stand; numbers, dates and durations are written in szTampon;
// enumerations and combinations in clTexte.
struct STTexte {
  // This view can point into szTampon or clTexte of the same object. Copying or moving an STTexte
  // would leave the copy's view on the old buffers, so callers declare one on their stack and pass
  // it by reference.
  STVue v;
  // This size and kTaille in nTexteSource must change together: the latter bounds what the
  // duration writer may put here.
  wchar_t szTampon[100];
  CWString clTexte;
};

// 0, or the failure of a source without text (104, 105 for an absent
// enumeration or decimal, the string's code). nTailleDuree: room for the
// text of a duration.
int nTexteSource(const void* p, u16 n, STTexte& st, int nTailleDuree) {
  // Text sources leave before the buffer is used, so their view cannot point at szTampon.
  // bTexteCalcule depends on this to tell computed digits from real text.
  if (bTexteLargeSource(n) || bTexteAnsiSource(n)) {
    st.v = stVueTexte(p, n);
    return CONV_OK;
  }
  wchar_t* psz = st.szTampon;
  constexpr int kTaille = 100;
  // The length is measured with wcslen at the end, so the buffer starts as an empty text in case a
  // writer below puts nothing in it.
  psz[0] = 0;
  // The integers in decimal, a minus sign before the negative ones, as the
  // C library's %d, %u, %lld and %llu write them (a string built from a
  // number, as a loop of adds makes its keys, pays no formatting call).
  switch (n) {
    // A BOOL is reduced to 1 or 0 before being written, so a stored 7 gives "1".
    case KLT_BOOL: i64tow(Lit<u32>(p) != 0 ? 1 : 0, psz, 10); break;
    case KLT_UI1: i64tow(Lit<u8>(p), psz, 10); break;
    case KLT_UI2: i64tow(Lit<u16>(p), psz, 10); break;
    case KLT_I1: i64tow(Lit<i8>(p), psz, 10); break;
    case KLT_I2: i64tow(Lit<i16>(p), psz, 10); break;
    // Pointer-size integers are read through their first four bytes as a signed value, which
    // matches EcritEntier, where they are stored as a widened signed 32-bit value. A handle takes
    // the same road, so one with its top bit set is written with a minus sign.
    case KLT_I4: case KLT_UIX: case KLT_HWND: i64tow(Lit<i32>(p), psz, 10); break;
    case KLT_UI4: i64tow(Lit<u32>(p), psz, 10); break;
    case KLT_I8: i64tow(static_cast<long long>(Lit<i64>(p)), psz, 10); break;
    case KLT_UI8: ui64tow(static_cast<unsigned long long>(Lit<u64>(p)), psz, 10); break;
    case KLT_CY: {
      const CMoney cy = Lit<CMoney>(p);
      pszMonetaireVersChaineC(psz, &cy);
      break;
    }
    case KLT_R4:
      // Seven significant digits are asked for a 4-byte real and fourteen for an 8-byte one below.
      // FmtNum then reworks the same buffer in place.
      _wgcvt(static_cast<double>(Lit<float>(p)), 7, psz);
      FmtNum(psz, -1, -1, 6, 0, 1, 1);
      break;
    case KLT_R8:
      _wgcvt(Lit<double>(p), 14, psz);
      FmtNum(psz, -1, -1, 13, 0, 1, 1);
      break;
    case KLT_DECIMAL: {
      // The slot holds an interface pointer that is taken to be a CDecimal. Another class
      // implementing IDecimal would make this cast, and the same one in the other converters,
      // invalid.
      const auto* pcl = static_cast<const CDecimal*>(Lit<IDecimal*>(p));
      if (pcl == nullptr) return CONV_ERR_SOURCE_VIDE;
      pcl->nConvertChaine(psz, 1, L'f', 0, -1, 99);
      break;
    }
    case KLT_DATETIME: Lit<CDateTimeBase>(p).VersChaine(psz, kLongueurDateHeure); break;
    case KLT_DUREE:
      // The room is the smaller of what the caller asks for and what szTampon holds, so a larger
      // request cannot overrun the buffer. The heap text targets pass 99, the other callers the
      // duration's own text size.
      CDureeBase(Lit<i64>(p)).__nVersChaine(psz, CDureeBase::ms_pcszFormatAffichageMillieme,
                                            std::min(nTailleDuree, kTaille));
      break;
    case KLT_ENUMERATION: case KLT_COMBINAISON: {
      const void* pValeur = Lit<const void*>(p);
      const int nCode = n == KLT_ENUMERATION ? gpclServicesValeur->vnTexteEnumeration(pValeur, &st.clTexte)
                                             : gpclServicesValeur->vnTexteCombinaison(pValeur, &st.clTexte);
      if (nCode != 0) return nCode;
      // The view is taken after the service has filled the string, since it points into that
      // string's storage.
      st.v = {st.clTexte.pszGet(), nullptr, st.clTexte.nGetLongueur()};
      return CONV_OK;
    }
    case KLT_OBJET_69: case KLT_DESCCONNEXION: {
      // The object's text: none gives the empty text.
      void* pObjet = Lit<void*>(p);
      if (pObjet == nullptr || !gpclServicesValeur->vbNomDescriptionConnexion(pObjet, st.clTexte)) st.clTexte.Vide();
      st.v = {st.clTexte.pszGet(), nullptr, st.clTexte.nGetLongueur()};
      return CONV_OK;
    }
    default:
      return CONV_ERR_IMPOSSIBLE;
  }
  // Common end of the cases that wrote into szTampon. The cases that filled clTexte have returned
  // with their own view.
  st.v = {psz, nullptr, static_cast<int>(std::wcslen(psz))};
  return CONV_OK;
}

// Whether a text form was computed (digits, signs and points only).
bool bTexteCalcule(const STTexte& st) { return st.v.pszW == st.szTampon; }

// The code page of a conversion between the widths, for a text source into
// a text target: SQL texts use Windows-1252; the date and time texts the
// locale's current code page into shared strings and code page 0 into heap
// texts; everything else the options' code page.
u32 nCodePageTexte(u16 nTypeSource, u16 nTypeCible, u32 nCodePage) {
  // The source decides first, so an SQL text uses its fixed page whatever the target. For date and
  // time sources the target matters too: a DATEW into a PSTRA gets 0, into a CARA the options'
  // page. nVersSQL does not come through here, it names Windows-1252 itself.
  switch (nTypeSource) {
    case KLT_SQLQUERYA: case KLT_SQLQUERYW: return kCodePageWindows1252;
    case KLT_DATEA: case KLT_TIMEA: case KLT_DATEW: case KLT_TIMEW: case KLT_DATETIME: case KLT_DUREE:
      if (nTypeCible == KLT_DSTRW || nTypeCible == KLT_DSTRA) return nGetCodePageCourant();
      if (nTypeCible == KLT_PSTRW || nTypeCible == KLT_PSTRA) return 0;
      return nCodePage;
    default:
      return nCodePage;
  }
}

// An 8-bit text widened with Windows-1252, for the currency, decimal,
// date-time and duration readers.
int nTexteLarge1252(const STVue& v, CWString& cl) {
  // A wide view is copied too, so the readers that follow work on one kind of string whatever the
  // source's width. A non-zero result is the string's own failure code, which the callers return
  // unchanged.
  if (v.pszW != nullptr) return cl.nAffecteConversion(v.pszW, v.n);
  return cl.__nConversion(v.pszA, v.n, 0, static_cast<int>(kCodePageWindows1252), 0, nullptr);
}

// A text as a signed (unsigned) 64-bit integer, or a double, by the C
// library's parsers. REQUIRES: the view is zero-terminated (every text
// source is, but for CARA and CARW, which the callers terminate).
long long llParse(const STVue& v) {
  // The parser stops at the first character that is not a digit: " -12abc" gives -12 and "0x10"
  // gives 0. A number outside the 64-bit range gives the nearest end of that range; errno is not
  // looked at, so no overflow is reported from here.
  return v.pszW != nullptr ? std::wcstoll(v.pszW, nullptr, 10) : std::strtoll(v.pszA, nullptr, 10);
}
// Used for UI8 targets, whose upper half a signed parser could not return. The C library accepts a
// minus sign here and negates in unsigned arithmetic, so "-1" gives 18446744073709551615.
unsigned long long ullParse(const STVue& v) {
  return v.pszW != nullptr ? std::wcstoull(v.pszW, nullptr, 10) : std::strtoull(v.pszA, nullptr, 10);
}
// Unlike the integer readers, this one also takes a fraction and an exponent. The decimal
// separator it recognises is the one of the C library's current locale.
double dParse(const STVue& v) { return v.pszW != nullptr ? std::wcstod(v.pszW, nullptr) : std::strtod(v.pszA, nullptr); }

// A one-character text (CARA, CARW) terminated, read as a number.
int nCaractereNombre(const void* p, u16 n) {
  // The character is copied next to a zero because its cell may hold no terminator. '7' gives 7
  // and 'x' gives 0; the result is a single digit, which is why the integer targets skip their
  // range test for it.
  if (n == KLT_CARA) {
    const char sz[2] = {*static_cast<const char*>(p), 0};
    return static_cast<int>(std::strtol(sz, nullptr, 10));
  }
  const wchar_t sz[2] = {*static_cast<const wchar_t*>(p), 0};
  return static_cast<int>(std::wcstol(sz, nullptr, 10));
}


// ---- Date and time texts read as numbers ------------------------------------------------

template <typename T>
int nDateVersJour(const T* psz, int& nJour) {
  // The text is read by position: four characters of year, two of month, two of day, so "20240315"
  // gives 2024, 3 and 15. The parts are then checked together as a date. On CONV_ERR_DATE the
  // caller must not use nJour.
  const int nAnnee = CDateTimeBase::nGetPropDateTime(psz, 0, 4, true);
  const int nMois = CDateTimeBase::nGetPropDateTime(psz, 4, 2, true);
  const int nJ = CDateTimeBase::nGetPropDateTime(psz, 6, 2, true);
  return CDateTimeBase::__bDateVersEntier(nJ, nMois, nAnnee, &nJour, true) ? CONV_OK : CONV_ERR_DATE;
}

// Hundredths since midnight: the two digits after the seconds, or the one
// digit there times 10.
template <typename T>
int nHeureVersEntier(const T* psz, int nLongueur) {
  // "12304567" gives 12 * 360000 + 30 * 6000 + 45 * 100 + 67 = 4504567. Hours, minutes and seconds
  // are multiplied as read, without a range test.
  const int nHeure = CDateTimeBase::nGetPropDateTime(psz, 0, 2, true);
  const int nMinute = CDateTimeBase::nGetPropDateTime(psz, 2, 2, true);
  const int nSeconde = CDateTimeBase::nGetPropDateTime(psz, 4, 2, true);
  int nCentieme = 0;
  // From eight characters on, two digits are hundredths and a ninth one is ignored. With seven, a
  // last digit 5 means 50 hundredths. Shorter texts have none.
  if (nLongueur >= 8) {
    nCentieme = CDateTimeBase::nGetPropDateTime(psz, 6, 2, false);
  } else if (nLongueur == 7) {
    nCentieme = CDateTimeBase::nGetPropDateTime(psz, 6, 1, false) * 10;
  }
  return nHeure * 360000 + nMinute * 6000 + nSeconde * 100 + nCentieme;
}

// ---- Integer targets ---------------------------------------------------------------------

struct STBornes {
  // The bounds are 128 bits wide so that the largest UI8 and the smallest I8 can be compared with
  // the same value without a sign or wrap problem. nOctets also gives the bytes taken from a BIN
  // source and drives the narrowing rule of unsigned sources.
  __int128 nMin;
  __int128 nMax;
  int nOctets;
  bool bSigne;
};

// Pointer-size targets share the default with I4: they have the bounds of a signed 32-bit integer
// and count as four bytes, although eight are stored.
STBornes stBornes(u16 n) {
  switch (n) {
    case KLT_UI1: return {0, 0xFF, 1, false};
    case KLT_UI2: return {0, 0xFFFF, 2, false};
    case KLT_UI4: return {0, 0xFFFFFFFFll, 4, false};
    case KLT_UI8: return {0, static_cast<__int128>(std::numeric_limits<u64>::max()), 8, false};
    case KLT_I1: return {-128, 127, 1, true};
    case KLT_I2: return {-32768, 32767, 2, true};
    case KLT_I8: return {std::numeric_limits<i64>::min(), std::numeric_limits<i64>::max(), 8, true};
    default: return {std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max(), 4, true};  // I4, UIX
  }
}

// Stores the low bits of v, whether or not it fits: 300 into a UI1 stores 44. Signed and unsigned
// targets of one size share a cast because their bit patterns are the same, -1 being 0xFF for both
// one-byte types.
void EcritEntier(void* p, u16 n, __int128 v) {
  switch (n) {
    case KLT_UI1: case KLT_I1: Ecrit(p, static_cast<u8>(v)); break;
    case KLT_UI2: case KLT_I2: Ecrit(p, static_cast<u16>(v)); break;
    case KLT_UI4: case KLT_I4: Ecrit(p, static_cast<u32>(v)); break;
    // Pointer-size: the signed 32-bit value, widened.
    case KLT_UIX: Ecrit(p, static_cast<i64>(static_cast<i32>(static_cast<u32>(v)))); break;
    default: Ecrit(p, static_cast<u64>(v)); break;
  }
}

// The bounds a real is compared with, in the real's own precision.
void BornesReel(u16 nCible, bool bR4, double& dMin, double& dMax) {
  switch (nCible) {
    case KLT_UI1: dMin = 0; dMax = 255; break;
    case KLT_UI2: dMin = 0; dMax = 65535; break;
    // A 4-byte real cannot represent 4294967295 exactly, its nearest value being 4294967296, hence
    // the separate bound. The default case does the same for 2147483647.
    case KLT_UI4: dMin = 0; dMax = bR4 ? 4294967296.0 : 4294967295.0; break;
    case KLT_UI8: dMin = 0; dMax = 18446744073709551616.0; break;
    case KLT_I1: dMin = -128; dMax = 127; break;
    case KLT_I2: dMin = -32768; dMax = 32767; break;
    case KLT_I8: dMin = -9223372036854775808.0; dMax = 9223372036854775808.0; break;
    default: dMin = -2147483648.0; dMax = bR4 ? 2147483648.0 : 2147483647.0; break;
  }
}

// Each case loads the source into a 128-bit v, and the common end tests the range and writes. A
// case clears bVerifie when it has judged the range itself or when no test applies. An overflow is
// still written, with its low bits, while the direct returns (empty source, bad date) leave the
// target as it was.
int nVersEntier(const void* p, u16 nSource, void* pCible, u16 nCible) {
  const STBornes stB = stBornes(nCible);
  __int128 v = 0;
  bool bVerifie = true;
  int nCode = CONV_OK;
  switch (nSource) {
    // The stored 32-bit value is taken as it stands, not reduced to 0 or 1 as the text and
    // currency targets do.
    case KLT_BOOL: v = Lit<u32>(p); break;
    case KLT_UI1: v = Lit<u8>(p); break;
    case KLT_UI2: v = Lit<u16>(p); break;
    case KLT_UI4: v = Lit<u32>(p); break;
    case KLT_UI8: v = Lit<u64>(p); break;
    case KLT_I1: v = Lit<i8>(p); break;
    case KLT_I2: v = Lit<i16>(p); break;
    case KLT_I4: case KLT_UIX: v = Lit<i32>(p); break;
    case KLT_I8: v = Lit<i64>(p); break;
    // A handle is a bit pattern, so its value is not tested: one above 2147483647 goes into an I4
    // with its bits unchanged instead of giving an overflow.
    case KLT_HWND: v = Lit<u32>(p); bVerifie = false; break;
    case KLT_DUREE: v = Lit<i64>(p); break;
    case KLT_CY: {
      const CMoney cy = Lit<CMoney>(p);
      bool bOk = true;
      // The reader is chosen by the target. UI4 goes through the 64-bit one because a signed
      // 32-bit result could not hold its upper half. Narrower targets use the 32-bit reader, and
      // the common test at the end then checks them against their own bounds.
      if (nCible == KLT_UI4 || nCible == KLT_I8) {
        long long n = 0;
        bOk = bMonetaireVersTresLong(&cy, &n);
        v = n;
      } else if (nCible == KLT_UI8) {
        unsigned long long n = 0;
        bOk = bMonetaireVersTresLongSansSigne(&cy, &n);
        v = n;
      } else {
        int n = 0;
        bOk = bMonetaireVersInt32(&cy, &n);
        v = n;
      }
      if (!bOk) nCode = CONV_DEPASSEMENT;
      break;
    }
    case KLT_R4: case KLT_R8: {
      const bool bR4 = nSource == KLT_R4;
      const double d = bR4 ? double{Lit<float>(p)} : Lit<double>(p);
      double dMin = 0, dMax = 0;
      BornesReel(nCible, bR4, dMin, dMax);
      // For a UI1 target, 255.5 is refused because it is above 255 before truncation, while -0.5
      // truncates to zero and is accepted.
      const double dTronque = std::trunc(d);
      // Above the upper bound before truncation; below the lower one once
      // truncated (-2147483648.5 still fits an I4).
      if (std::isnan(d) || d > dMax || dTronque < dMin) nCode = CONV_DEPASSEMENT;
      // What does not fit 128 bits keeps no digits worth storing.
      v = std::fabs(dTronque) < 1.7e38 ? static_cast<__int128>(dTronque) : 0;
      // The range was judged on the real itself. A second test on v would refuse the 4-byte real
      // 2147483648, which BornesReel lets into an I4.
      bVerifie = false;
      break;
    }
    case KLT_DECIMAL: {
      const auto* pcl = static_cast<const CDecimal*>(Lit<IDecimal*>(p));
      if (pcl == nullptr) return CONV_ERR_SOURCE_VIDE;
      int r = 0;
      if (nCible == KLT_UI4) {
        unsigned int n = 0;
        r = pcl->nGetUI4(&n);
        v = n;
      } else if (nCible == KLT_I8) {
        long long n = 0;
        r = pcl->nGetI8(&n);
        v = n;
      } else if (nCible == KLT_UI8) {
        unsigned long long n = 0;
        r = pcl->nGetUI8(&n);
        v = n;
      } else {
        int n = 0;
        r = pcl->nGetI4(&n);
        v = n;
      }
      // Results 0 and 1 of the decimal's readers count as success here; 2 and above mean that the
      // value did not fit. The other converters read these results the same way.
      if (r >= 2) nCode = CONV_DEPASSEMENT;
      // The 4-byte and 8-byte readers have tested their own range. The 1-byte and 2-byte targets
      // were read with nGetI4, so a decimal 300 bound for a UI1 still needs the test below. After
      // an overflow there is nothing more to test.
      bVerifie = nCode == CONV_OK && stB.nOctets < 4;
      break;
    }
    case KLT_CARA: case KLT_CARW: v = nCaractereNombre(p, nSource); bVerifie = false; break;
    case KLT_DATEW: case KLT_DATEA: {
      int nJour = 0;
      const int n = nSource == KLT_DATEW ? nDateVersJour(static_cast<const wchar_t*>(p), nJour)
                                         : nDateVersJour(static_cast<const char*>(p), nJour);
      if (n != CONV_OK) return n;
      v = nJour;
      break;
    }
    case KLT_TIMEW: case KLT_TIMEA: {
      // The view is needed for its length, which decides whether hundredths are present.
      const STVue vue = stVueTexte(p, nSource);
      v = vue.pszW != nullptr ? nHeureVersEntier(vue.pszW, vue.n) : nHeureVersEntier(vue.pszA, vue.n);
      break;
    }
    case KLT_BIN: {
      const auto* pcl = static_cast<const CKLBIN*>(p);
      // A block shorter than the target counts as an empty source; a longer one gives its first
      // bytes and the rest is ignored.
      if (pcl->pbyGet() == nullptr || pcl->nGetTaille() < stB.nOctets) return CONV_ERR_SOURCE_VIDE;
      // The variable starts at zero and takes the target's number of bytes. The sign does not
      // matter at this point: EcritEntier cuts to the same size, and the target's type gives the
      // bits their meaning.
      u64 n = 0;
      std::memcpy(&n, pcl->pbyGet(), static_cast<std::size_t>(stB.nOctets));
      v = n;
      bVerifie = false;
      break;
    }
    default: {  // texts
      const STVue vue = stVueTexte(p, nSource);
      if (nCible == KLT_UI8) {
        v = ullParse(vue);
      } else {
        v = llParse(vue);
      }
      // The parsers' results already have the type of the 8-byte targets, so a test could not
      // fail: a text beyond their range stores the end of it without an overflow code. Narrower
      // targets are tested, and "300" into a UI1 gives CONV_DEPASSEMENT.
      bVerifie = nCible != KLT_UI8 && nCible != KLT_I8;
      break;
    }
  }
  // An unsigned source into a narrower unsigned target keeps its low bits.
  const int nOctetsNonSigne = nSource == KLT_UI2 ? 2 : nSource == KLT_UI4 ? 4 : nSource == KLT_UI8 ? 8 : 0;
  // A UI4 holding 74565 (0x12345) put into a UI2 stores 9029 (0x2345) and returns CONV_OK. The
  // rule needs both sides unsigned and a strictly smaller target, so the same value into an I2 is
  // still an overflow.
  if (!stB.bSigne && stB.nOctets < nOctetsNonSigne) bVerifie = false;
  if (bVerifie && (v < stB.nMin || v > stB.nMax)) nCode = CONV_DEPASSEMENT;
  EcritEntier(pCible, nCible, v);
  return nCode;
}

// ---- BOOL, CY, reals, DECIMAL, HWND -------------------------------------------------------

int nVersBool(const void* p, u16 nSource, void* pCible) {
  bool b = false;
  switch (nSource) {
    case KLT_BOOL: case KLT_UI4: case KLT_I4: case KLT_UIX: b = Lit<u32>(p) != 0; break;
    // A one-character cell is tested by its code, not as a digit: '0' is true here, whereas the
    // longer text types holding "0" go to the default case, are parsed, and give false.
    case KLT_UI1: case KLT_I1: case KLT_CARA: b = Lit<u8>(p) != 0; break;
    case KLT_UI2: case KLT_I2: b = Lit<u16>(p) != 0; break;
    case KLT_UI8: case KLT_I8: b = Lit<u64>(p) != 0; break;
    case KLT_CARW: b = Lit<wchar_t>(p) != 0; break;
    case KLT_CY: {
      const CMoney cy = Lit<CMoney>(p);
      b = !bMonetaireZero(&cy);
      break;
    }
    case KLT_R4: case KLT_R8: {
      const double d = nSource == KLT_R4 ? double{Lit<float>(p)} : Lit<double>(p);
      // Reals closer to zero than a millionth count as false. Written as a negation, the test
      // makes NaN true, since both comparisons fail for it.
      b = !(d > -0.000001 && d < 0.000001);
      break;
    }
    case KLT_DECIMAL: {
      const auto* pcl = static_cast<const CDecimal*>(Lit<IDecimal*>(p));
      if (pcl == nullptr) return CONV_ERR_SOURCE_VIDE;
      b = !CDecimal::__bIsZero(const_cast<CDecimal*>(pcl)->pGetUtileData());
      break;
    }
    case KLT_BIN: {
      const auto* pcl = static_cast<const CKLBIN*>(p);
      if (pcl->nGetTaille() == 0) return CONV_ERR_SOURCE_VIDE;
      // The first byte alone decides, whatever the length of the block: bytes 00 01 give false.
      // The size was tested just before because an empty block has no byte to read.
      b = pcl->pbyGet()[0] != 0;
      break;
    }
    default:  // texts
      b = llParse(stVueTexte(p, nSource)) != 0;
      break;
  }
  Ecrit<u32>(pCible, b ? 1 : 0);
  return CONV_OK;
}

// The currency helpers return null when they fail, which becomes CONV_DEPASSEMENT. The target is
// written in that case too. An absent decimal, a block that is too short or a text that cannot be
// widened returns earlier and leaves the target alone.
int nVersCY(const void* p, u16 nSource, void* pCible) {
  CMoney cy{};
  bool bOk = true;
  switch (nSource) {
    case KLT_BOOL: bOk = pstInt32VersMonetaire(&cy, Lit<u32>(p) != 0 ? 1 : 0) != nullptr; break;
    case KLT_UI1: bOk = pstInt32VersMonetaire(&cy, Lit<u8>(p)) != nullptr; break;
    case KLT_UI2: bOk = pstInt32VersMonetaire(&cy, Lit<u16>(p)) != nullptr; break;
    case KLT_I1: bOk = pstInt32VersMonetaire(&cy, Lit<i8>(p)) != nullptr; break;
    case KLT_I2: bOk = pstInt32VersMonetaire(&cy, Lit<i16>(p)) != nullptr; break;
    case KLT_I4: case KLT_UIX: bOk = pstInt32VersMonetaire(&cy, Lit<i32>(p)) != nullptr; break;
    // An unsigned 32-bit value goes through the 64-bit helper, as values above 2147483647 do not
    // fit the signed 32-bit one.
    case KLT_UI4: bOk = pstTresLongVersMonetaire(&cy, Lit<u32>(p)) != nullptr; break;
    case KLT_I8: bOk = pstTresLongVersMonetaire(&cy, Lit<i64>(p)) != nullptr; break;
    case KLT_UI8: bOk = pstTresLongSansSigneVersMonetaire(&cy, Lit<u64>(p)) != nullptr; break;
    case KLT_R4: bOk = pstDoubleVersMonetaire(&cy, double{Lit<float>(p)}) != nullptr; break;
    case KLT_R8: bOk = pstDoubleVersMonetaire(&cy, Lit<double>(p)) != nullptr; break;
    case KLT_CY: cy = Lit<CMoney>(p); break;
    case KLT_CARA: case KLT_CARW: bOk = pstInt32VersMonetaire(&cy, nCaractereNombre(p, nSource)) != nullptr; break;
    case KLT_DECIMAL: {
      const auto* pcl = static_cast<const CDecimal*>(Lit<IDecimal*>(p));
      if (pcl == nullptr) return CONV_ERR_SOURCE_VIDE;
      bOk = pcl->nGetMoney(&cy) < 2;
      break;
    }
    case KLT_BIN: {
      const auto* pcl = static_cast<const CKLBIN*>(p);
      if (pcl->pbyGet() == nullptr || pcl->nGetTaille() < static_cast<int>(sizeof cy)) return CONV_ERR_SOURCE_VIDE;
      std::memcpy(&cy, pcl->pbyGet(), sizeof cy);
      break;
    }
    default: {  // texts
      CWString cl;
      if (const int n = nTexteLarge1252(stVueTexte(p, nSource), cl); n != 0) return n;
      bOk = pstChaineVersMonetaire(&cy, cl.pszGet()) != nullptr;
      break;
    }
  }
  Ecrit(pCible, cy);
  return bOk ? CONV_OK : CONV_DEPASSEMENT;
}

// Everything passes through a double except the cases that write the target and return on their
// own. Integers, durations, currency and single digits lie far inside the range of a 4-byte real,
// so bBorne is set just for 8-byte reals and texts.
int nVersReel(const void* p, u16 nSource, void* pCible, u16 nCible) {
  double d = 0;
  int nCode = CONV_OK;
  bool bBorne = false;   // narrowed with the bounds of a 4-byte real
  switch (nSource) {
    case KLT_BOOL: d = Lit<u32>(p) != 0 ? 1.0 : 0.0; break;
    case KLT_UI1: d = Lit<u8>(p); break;
    case KLT_UI2: d = Lit<u16>(p); break;
    case KLT_UI4: d = Lit<u32>(p); break;
    case KLT_UI8: d = static_cast<double>(Lit<u64>(p)); break;
    case KLT_I1: d = Lit<i8>(p); break;
    case KLT_I2: d = Lit<i16>(p); break;
    case KLT_I4: case KLT_UIX: d = Lit<i32>(p); break;
    case KLT_I8: case KLT_DUREE: d = static_cast<double>(Lit<i64>(p)); break;
    case KLT_R4:
      // Copied as it stands, without the detour through a double and without a range test.
      if (nCible == KLT_R4) {
        Ecrit(pCible, Lit<float>(p));
        return CONV_OK;
      }
      d = Lit<float>(p);
      break;
    case KLT_R8: d = Lit<double>(p); bBorne = true; break;
    case KLT_CY: {
      const CMoney cy = Lit<CMoney>(p);
      d = dMonetaireVersDouble(&cy);
      break;
    }
    case KLT_CARA: case KLT_CARW: d = nCaractereNombre(p, nSource); break;
    case KLT_DECIMAL: {
      const auto* pcl = static_cast<const CDecimal*>(Lit<IDecimal*>(p));
      if (pcl == nullptr) return CONV_ERR_SOURCE_VIDE;
      // The decimal has a reader for each width and reports its own overflow, so the 4-byte result
      // is written here and does not meet the bounds below.
      if (nCible == KLT_R4) {
        float f = 0;
        if (pcl->nGetR4(&f) >= 2) nCode = CONV_DEPASSEMENT;
        Ecrit(pCible, f);
        return nCode;
      }
      if (pcl->nGetR8(&d) >= 2) nCode = CONV_DEPASSEMENT;
      break;
    }
    case KLT_BIN: {
      const auto* pcl = static_cast<const CKLBIN*>(p);
      const int nOctets = nCible == KLT_R4 ? 4 : 8;
      if (pcl->pbyGet() == nullptr || pcl->nGetTaille() < nOctets) return CONV_ERR_SOURCE_VIDE;
      // The bytes of the block become the real unchanged, so no range test is made and special
      // values are kept. Bytes beyond the target's size are ignored.
      std::memcpy(pCible, pcl->pbyGet(), static_cast<std::size_t>(nOctets));
      return CONV_OK;
    }
    default:  // texts
      d = dParse(stVueTexte(p, nSource));
      bBorne = true;
      break;
  }
  // An 8-byte target takes the double as it is. The bounds below concern the narrowing to four
  // bytes alone.
  if (nCible == KLT_R8) {
    Ecrit(pCible, d);
    return nCode;
  }
  constexpr double kMaxR4 = 3.4028234663852886e+38;
  // An 8-byte real or a text of 1e39 is beyond the largest finite 4-byte real and gives
  // CONV_DEPASSEMENT. NaN is tested by name, because neither comparison would catch it.
  if (bBorne && (std::isnan(d) || d < -kMaxR4 || d > kMaxR4)) nCode = CONV_DEPASSEMENT;
  Ecrit(pCible, static_cast<float>(d));
  return nCode;
}

int nVersDecimal(const void* p, u16 nSource, void* pCible) {
  // The new decimal is put into the target before the source is read. From then on the slot holds
  // either null or a decimal to release, whatever return is taken. nConversionDepassementInterne
  // depends on this when it gives the decimal back after a failure.
  IDecimal* pi = gpiVMFactory != nullptr ? gpiVMFactory->piCreeDecimal(nullptr) : nullptr;
  Ecrit(pCible, pi);
  if (pi == nullptr) return CONV_ERR_MEMOIRE;
  auto* pcl = static_cast<CDecimal*>(pi);
  int r = 0;
  switch (nSource) {
    case KLT_BOOL: r = pcl->nSetAndCastI4(Lit<u32>(p) != 0 ? 1 : 0); break;
    case KLT_I1: r = pcl->nSetAndCastI4(Lit<i8>(p)); break;
    case KLT_I2: r = pcl->nSetAndCastI4(Lit<i16>(p)); break;
    case KLT_I4: case KLT_UIX: r = pcl->nSetAndCastI4(Lit<i32>(p)); break;
    case KLT_UI1: r = pcl->nSetAndCastUI4(Lit<u8>(p)); break;
    case KLT_UI2: r = pcl->nSetAndCastUI4(Lit<u16>(p)); break;
    case KLT_UI4: r = pcl->nSetAndCastUI4(Lit<u32>(p)); break;
    case KLT_I8: r = pcl->nSetAndCastI8(Lit<i64>(p)); break;
    case KLT_UI8: r = pcl->nSetAndCastUI8(Lit<u64>(p)); break;
    case KLT_CY: {
      const CMoney cy = Lit<CMoney>(p);
      r = pcl->nSetAndCastMoney(&cy);
      break;
    }
    case KLT_R4: r = pcl->nSetAndCastR4(Lit<float>(p)); break;
    case KLT_R8: r = pcl->nSetAndCastR8(Lit<double>(p)); break;
    case KLT_CARA: case KLT_CARW: r = pcl->nSetAndCastI4(nCaractereNombre(p, nSource)); break;
    case KLT_DECIMAL: {
      const IDecimal* piSource = Lit<IDecimal*>(p);
      if (piSource == nullptr) return CONV_ERR_SOURCE_VIDE;
      // The target keeps the decimal made above and is set from the source; the source's pointer
      // itself is not stored, so the two slots are released separately.
      pcl->Set(piSource);
      break;
    }
    default: {  // texts
      CWString cl;
      if (const int n = nTexteLarge1252(stVueTexte(p, nSource), cl); n != 0) return n;
      r = pcl->nSetAndCastChaineDec(cl.pszGet());
      break;
    }
  }
  return r >= 2 ? CONV_DEPASSEMENT : CONV_OK;
}

// ---- Text targets -------------------------------------------------------------------------

// n characters of a text view into a shared string of the target's width;
// cp for a view of the other width.
template <typename T>
int nAffecteVue(CXYString<T>& cl, const STVue& v, u32 nCodePage) {
  // The choice of width is made while compiling, since each branch calls overloads that suit one
  // string type. A view of the string's own width is copied and the code page is not used; the
  // other width is converted with it.
  if constexpr (std::is_same_v<T, wchar_t>) {
    if (v.pszW != nullptr) return cl.nAffecteConversion(v.pszW, v.n);
    return cl.__nConversion(v.pszA, v.n, 0, static_cast<int>(nCodePage), 0, nullptr);
  } else {
    if (v.pszA != nullptr) return cl.nAffecteConversion(v.pszA, v.n);
    return cl.__nConversion(v.pszW, v.n, 0, static_cast<int>(nCodePage), 0, nullptr);
  }
}

// A BIN source referenced once becomes a text target's block: its length
// rounded down to whole characters and a terminator written.
template <typename T>
bool bReprendBloc(CKLBIN* pclBin, CXYString<T>& cl) {
  // Moves the block instead of copying it. The count must be 1: trimming the length below would
  // otherwise change the data of another holder. When the result is false nothing has been
  // altered, and the caller falls back to a copy.
  unsigned char* pby = pclBin->pbyGetBuffer();
  if (pby == nullptr || pclBin->nGetCompteur() != 1) return false;
  // For wide characters of four bytes, a 10-byte block is cut to 8 bytes, that is two characters.
  // For 8-bit text the length does not change.
  const u32 nLongueur = static_cast<u32>(pclBin->nGetTaille()) / sizeof(T) * sizeof(T);
  strblock::Header(pby)->nLength = nLongueur;
  std::memset(pby + nLongueur, 0, 4);   // the block keeps 4 bytes after its capacity
  // The string lets go of what it held before its pointer is overwritten; the raw assignment that
  // follows would release nothing.
  cl = CXYString<T>();
  // The block changes holder without a count change.
  *reinterpret_cast<unsigned char**>(&cl) = pby;
  *reinterpret_cast<unsigned char**>(pclBin) = nullptr;
  // The source is empty from here on. A caller that needs its size must read it before the call.
  return true;
}

// The string is constructed over the slot, so earlier contents are not released: a target in use
// must go through FinConversion first. Since construction comes first, a failure further down
// leaves a string object that can still be released.
int nVersDSTRW(const void* p, u16 nSource, void* pCible, u32 nOptions, u32 nCodePage) {
  auto* pcl = ::new (pCible) CWString();
  switch (nSource) {
    case KLT_DSTRW: case KLT_SQLQUERYW: *pcl = *static_cast<const CWString*>(p); return CONV_OK;
    case KLT_DSTRA: case KLT_SQLQUERYA:
      return pcl->nAffecteConversionExplicite(*static_cast<const CAString*>(p),
                                              static_cast<int>(nCodePageTexte(nSource, KLT_DSTRW, nCodePage)), 0,
                                              nullptr);
    case KLT_BIN: {
      auto* pclBin = const_cast<CKLBIN*>(static_cast<const CKLBIN*>(p));
      const int nTaille = pclBin->nGetTaille();
      // With this option the bytes are an 8-bit text in the given code page. Without it they are
      // taken as wide characters of four bytes each.
      if ((nOptions & kCONV_BIN_TEXTE_ANSI) != 0) {
        return pcl->__nConversion(reinterpret_cast<const char*>(pclBin->pbyGet()), nTaille, 0,
                                  static_cast<int>(nCodePage), 0, nullptr);
      }
      // Worked out before the block may be taken over, as that empties the source. Ten bytes give
      // two characters and CONV_OCTETS_PERDUS for the last two; the text is delivered all the
      // same.
      const int nPerdus = nTaille % 4 != 0 ? CONV_OCTETS_PERDUS : CONV_OK;
      if ((nOptions & kCONV_REPREND_SOURCE) != 0 && bReprendBloc(pclBin, *pcl)) return nPerdus;
      // With fewer than four bytes there is no whole character, and the string stays empty.
      if (nTaille >= 4) {
        if (const int n = pcl->__nAlloueBloc(nTaille / 4, 0); n != 0) return n;
        std::memcpy(pcl->pszGetBuffer(), pclBin->pbyGet(), static_cast<std::size_t>(nTaille / 4 * 4));
        pcl->__FixeLongueur(nTaille / 4);
      }
      return nPerdus;
    }
    case KLT_MEMOIMG:
      return CExtraitMemoImageDSTRW(pCible, nCodePage, nOptions).nExtraitMemoImage(Lit<CKLMemoImage*>(p));
    default: {
      STTexte st;
      if (const int n = nTexteSource(p, nSource, st, CDureeBase::kTailleChaine); n != 0) return n;
      return nAffecteVue(*pcl, st.v, nCodePageTexte(nSource, KLT_DSTRW, nCodePage));
    }
  }
}

int nVersDSTRA(const void* p, u16 nSource, void* pCible, u32 nOptions, u32 nCodePage) {
  auto* pcl = ::new (pCible) CAString();
  switch (nSource) {
    case KLT_DSTRA: case KLT_SQLQUERYA: *pcl = *static_cast<const CAString*>(p); return CONV_OK;
    case KLT_DSTRW: case KLT_SQLQUERYW:
      return pcl->nAffecteConversionExplicite(*static_cast<const CWString*>(p),
                                              static_cast<int>(nCodePageTexte(nSource, KLT_DSTRA, nCodePage)), 0,
                                              nullptr);
    case KLT_BIN: {
      auto* pclBin = const_cast<CKLBIN*>(static_cast<const CKLBIN*>(p));
      // With one byte per character nothing can be lost to rounding, so this takeover returns
      // plain success. Without the option, or when the block is shared, the bytes are copied.
      if ((nOptions & kCONV_REPREND_SOURCE) != 0 && bReprendBloc(pclBin, *pcl)) return CONV_OK;
      return pcl->nAffecteConversion(reinterpret_cast<const char*>(pclBin->pbyGet()), pclBin->nGetTaille());
    }
    case KLT_MEMOIMG:
      return CExtraitMemoImageDSTRA(pCible, nCodePage, nOptions).nExtraitMemoImage(Lit<CKLMemoImage*>(p));
    default: {
      STTexte st;
      if (const int n = nTexteSource(p, nSource, st, CDureeBase::kTailleChaine); n != 0) return n;
      return nAffecteVue(*pcl, st.v, nCodePageTexte(nSource, KLT_DSTRA, nCodePage));
    }
  }
}

// Gives a heap text that FinConversion returns with std::free, so what is allocated here must come
// from malloc. The target is set to null first, and the failures detected here leave it without a
// text to release.
int nVersPSTRA(const void* p, u16 nSource, void* pCible, u32 nOptions, u32 nCodePage) {
  auto** ppsz = static_cast<char**>(pCible);
  *ppsz = nullptr;
  if (nSource == KLT_MEMOIMG) {
    return CExtraitMemoImagePSTRA(pCible, nCodePage, nOptions).nExtraitMemoImage(Lit<CKLMemoImage*>(p));
  }
  STTexte st;
  if (nSource == KLT_BIN) {
    const auto* pclBin = static_cast<const CKLBIN*>(p);
    // A block is viewed as 8-bit text without a terminator, so the steps below go by its length
    // and do not look for a zero.
    st.v = {nullptr, reinterpret_cast<const char*>(pclBin->pbyGet()), pclBin->nGetTaille()};
  } else if (const int n = nTexteSource(p, nSource, st, 99); n != 0) {
    return n;
  }
  // Both kinds need no code page: 8-bit text is copied as it is, and computed digits, though wide,
  // can be cut to one byte without loss.
  if (st.v.pszA != nullptr || bTexteCalcule(st)) {
    // Copied; a computed text is all ASCII.
    char* psz = static_cast<char*>(std::malloc(static_cast<std::size_t>(st.v.n) + 1));
    if (psz == nullptr) return CONV_ERR_MEMOIRE;
    for (int i = 0; i < st.v.n; ++i) psz[i] = st.v.pszA != nullptr ? st.v.pszA[i] : static_cast<char>(st.v.pszW[i]);
    psz[st.v.n] = 0;
    *ppsz = psz;
    return CONV_OK;
  }
  // Reached by an empty wide text, and by an empty block whose pointer is null, which leaves both
  // pointers of the view null. An allocated empty text is returned, so a null target keeps meaning
  // failure.
  if (st.v.n == 0) {
    *ppsz = STR_pszCreateA("");
    return *ppsz != nullptr ? CONV_OK : CONV_ERR_MEMOIRE;
  }
  // A conversion that runs out of memory may throw. The exception is turned into the same code as
  // a refused allocation, because the callers of this matrix work with return codes.
  try {
    int n = 0;
    if (!STR_WCharToChar_AnyCodepage(const_cast<wchar_t*>(st.v.pszW), st.v.n, ppsz, &n,
                                     static_cast<int>(nCodePageTexte(nSource, KLT_PSTRA, nCodePage)))) {
      return CONV_ERR_MEMOIRE;
    }
  } catch (const std::bad_alloc&) {
    return CONV_ERR_MEMOIRE;
  }
  return CONV_OK;
}

// The wide counterpart of nVersPSTRA, with the same ownership and the same clearing of the target.
// A block is either read as an 8-bit text to be converted, or cut into characters of four bytes,
// with a warning code for leftover bytes.
int nVersPSTRW(const void* p, u16 nSource, void* pCible, u32 nOptions, u32 nCodePage) {
  auto** ppsz = static_cast<wchar_t**>(pCible);
  *ppsz = nullptr;
  STTexte st;
  int nCode = CONV_OK;
  switch (nSource) {
    case KLT_MEMOIMG:
      return CExtraitMemoImagePSTRW(pCible, nCodePage, nOptions).nExtraitMemoImage(Lit<CKLMemoImage*>(p));
    case KLT_BIN: {
      const auto* pclBin = static_cast<const CKLBIN*>(p);
      const int nTaille = pclBin->nGetTaille();
      if ((nOptions & kCONV_BIN_TEXTE_ANSI) != 0) {
        st.v = {nullptr, reinterpret_cast<const char*>(pclBin->pbyGet()), nTaille};
        break;
      }
      *ppsz = STR_pszCreateFromBinaryW(pclBin->pbyGet(), static_cast<unsigned long>(nTaille));
      if (*ppsz == nullptr) return CONV_ERR_MEMOIRE;
      return nTaille % 4 != 0 ? CONV_OCTETS_PERDUS : CONV_OK;
    }
    default:
      nCode = nTexteSource(p, nSource, st, 99);
      if (nCode != 0) return nCode;
      break;
  }
  // A wide view, whether the source's own characters or a text built in st, is copied by its
  // length and then terminated.
  if (st.v.pszW != nullptr) {
    *ppsz = static_cast<wchar_t*>(std::malloc((static_cast<std::size_t>(st.v.n) + 1) * sizeof(wchar_t)));
    if (*ppsz == nullptr) return CONV_ERR_MEMOIRE;
    std::wmemcpy(*ppsz, st.v.pszW, static_cast<std::size_t>(st.v.n));
    (*ppsz)[st.v.n] = 0;
    return CONV_OK;
  }
  // As in the 8-bit version, an empty text is returned as an allocated one, including when the
  // block had no bytes and its pointer was null.
  if (st.v.n == 0) {
    *ppsz = STR_pszCreateW(L"");
    return *ppsz != nullptr ? CONV_OK : CONV_ERR_MEMOIRE;
  }
  try {
    int n = 0;
    if (!STR_CharToWChar_AnyCodepage(st.v.pszA, st.v.n, 0, ppsz, &n,
                                     static_cast<int>(nCodePageTexte(nSource, KLT_PSTRW, nCodePage)))) {
      return CONV_ERR_MEMOIRE;
    }
  } catch (const std::bad_alloc&) {
    return CONV_ERR_MEMOIRE;
  }
  return CONV_OK;
}

// One character: the first of the source's text form. Only that first
// character is converted between the widths.
int nVersCaractere(const void* p, u16 nSource, void* pCible, u16 nCible, u32 nCodePage) {
  // The target receives two cells, the character and a zero, so its slot must have room for both.
  // An empty source gives two zeros.
  const u32 nCp = nCodePageTexte(nSource, nCible, nCodePage);
  if (nSource == KLT_BIN) {
    const auto* pclBin = static_cast<const CKLBIN*>(p);
    const int nTaille = pclBin->nGetTaille();
    if (nCible == KLT_CARA) {
      Ecrit<char>(pCible, nTaille > 0 ? static_cast<char>(pclBin->pbyGet()[0]) : 0);
      static_cast<char*>(pCible)[1] = 0;
    } else {
      wchar_t c = 0;
      // Four bytes are needed for a wide character; a shorter block gives the zero character
      // rather than a partly read one.
      if (nTaille >= 4) std::memcpy(&c, pclBin->pbyGet(), sizeof c);
      const wchar_t sz[2] = {c, 0};
      std::memcpy(pCible, sz, sizeof sz);
    }
    return CONV_OK;
  }
  STTexte st;
  // The source is turned into its full text first, so the number 345 gives '3' and -12 gives '-'.
  if (const int n = nTexteSource(p, nSource, st, CDureeBase::kTailleChaine); n != 0) return n;
  if (nCible == KLT_CARA) {
    char c = 0;
    if (st.v.n > 0) {
      // Three roads in order: an 8-bit text gives its byte, a computed text an ASCII character
      // that can be cut, and a real wide text needs the code page.
      c = st.v.pszA != nullptr ? st.v.pszA[0]
          : bTexteCalcule(st)  ? static_cast<char>(st.v.pszW[0])
                               : STR_WCharToAChar(st.v.pszW[0], static_cast<int>(nCp), 0);
    }
    const char sz[2] = {c, 0};
    std::memcpy(pCible, sz, sizeof sz);
    return CONV_OK;
  }
  wchar_t c = 0;
  if (st.v.n > 0) {
    if (st.v.pszW != nullptr) {
      c = st.v.pszW[0];
    } else {
      // The first character of the 8-bit text: at most four bytes hold it.
      wchar_t sz[4] = {};
      // A character of a multi-byte page can take several bytes, so up to four are offered. They
      // may also contain the start of the next characters, but sz[0] alone is kept. The array
      // starts at zero, so a conversion that writes nothing gives the zero character.
      MultiByteToWideChar(nCp, 0, st.v.pszA, std::min(st.v.n, 4), sz, 4);
      c = sz[0];
    }
  }
  const wchar_t sz[2] = {c, 0};
  std::memcpy(pCible, sz, sizeof sz);
  return CONV_OK;
}

// The table lets in four sources, the shared strings and SQL texts of both widths. Once the
// target's own width is excluded, the source must therefore be the other string class, which the
// cast relies on. Widening the table without changing this would misread the slot.
int nVersSQL(const void* p, u16 nSource, void* pCible, u16 nCible) {
  if (nCible == KLT_SQLQUERYW) {
    auto* pcl = ::new (pCible) CWString();
    if (nSource == KLT_DSTRW || nSource == KLT_SQLQUERYW) {
      *pcl = *static_cast<const CWString*>(p);
      return CONV_OK;
    }
    return pcl->nAffecteConversionExplicite(*static_cast<const CAString*>(p), static_cast<int>(kCodePageWindows1252));
  }
  auto* pcl = ::new (pCible) CAString();
  if (nSource == KLT_DSTRA || nSource == KLT_SQLQUERYA) {
    *pcl = *static_cast<const CAString*>(p);
    return CONV_OK;
  }
  return pcl->nAffecteConversionExplicite(*static_cast<const CWString*>(p), static_cast<int>(kCodePageWindows1252));
}

// The table has already paired source and target, so whatever is not an enumeration is a
// combination. The service writes straight into the constructed string and its code is returned.
int nVersTexteValeur(const void* p, u16 nSource, void* pCible) {
  auto* pcl = ::new (pCible) CWString();
  const void* pValeur = Lit<const void*>(p);
  if (nSource == KLT_ENUMERATION) return gpclServicesValeur->vnTexteEnumeration(pValeur, pcl);
  return gpclServicesValeur->vnTexteCombinaison(pValeur, pcl);
}

// ---- Dates, times, date-times, durations ---------------------------------------------------

// The characters of a date or time source (texts, BIN read as characters of
// the target's width), at most nMax of them, in the target's width.
template <typename T>
int nCopieCaracteres(const void* p, u16 nSource, T* pszCible, int nMax) {
  // Returns the number of characters copied and writes no terminator: the callers provide a zeroed
  // buffer with one cell more than nMax.
  int n = 0;
  if (nSource == KLT_BIN) {
    const auto* pclBin = static_cast<const CKLBIN*>(p);
    const int nTaille = sizeof(T) == 1 ? pclBin->nGetTaille() : pclBin->nGetTaille() / 4;
    n = std::min(nTaille, nMax);
    // Nothing is copied for an empty block, whose pointer may be null.
    if (n > 0) std::memcpy(pszCible, pclBin->pbyGet(), static_cast<std::size_t>(n) * sizeof(T));
    return n;
  }
  const STVue v = stVueTexte(p, nSource);
  n = std::min(v.n, nMax);
  for (int i = 0; i < n; ++i) {
    // 8-bit characters widened, wide characters cut to their low byte.
    pszCible[i] = v.pszW != nullptr ? static_cast<T>(v.pszW[i]) : static_cast<T>(static_cast<unsigned char>(v.pszA[i]));
  }
  return n;
}

template <typename T>
int nVersDate(const void* p, u16 nSource, T* pszCible) {
  // The date is built in a local buffer, so a failure leaves the target as it was.
  T sz[kLongueurDate + 1] = {};
  int n = 0;
  if (nSource == KLT_I4) {
    int nJour = 0, nMois = 0, nAnnee = 0;
    if (!CDateTimeBase::__bEntierVersDate(Lit<i32>(p), &nJour, &nMois, &nAnnee)) return CONV_ERR_DATE;
    CDateTimeBase::SetPropDateTime(sz, 0, 4, nAnnee, kLongueurDate);
    CDateTimeBase::SetPropDateTime(sz, 4, 2, nMois, kLongueurDate);
    CDateTimeBase::SetPropDateTime(sz, 6, 2, nJour, kLongueurDate);
    n = kLongueurDate;
  } else if (nSource == KLT_DATETIME) {
    wchar_t szDate[kLongueurDate + 1];
    Lit<CDateTimeBase>(p).nVersDate(szDate, kLongueurDate);
    // Digits are ASCII, so each wide character can be cut to the target's width.
    for (n = 0; n < kLongueurDate; ++n) sz[n] = static_cast<T>(szDate[n]);
  } else {
    n = nCopieCaracteres(p, nSource, sz, kLongueurDate);
  }
  sz[n] = 0;
  // Copies the characters present and the terminator: a four-character source stays four
  // characters long and is not padded. The time version below writes its full width instead. The
  // source's content is not validated as a date.
  std::memcpy(pszCible, sz, (static_cast<std::size_t>(n) + 1) * sizeof(T));
  return CONV_OK;
}

template <typename T>
int nVersHeure(const void* p, u16 nSource, T* pszCible) {
  T sz[kLongueurHeure + 1] = {};
  if (nSource == KLT_I4) {
    const i32 n = Lit<i32>(p);
    if (n < 0) return CONV_ERR_HEURE;
    // 4504567 hundredths give hour 12, minute 30, second 45 and 670 thousandths, written
    // "123045670". The hour is taken modulo 24, so 8640000, a whole day, gives midnight. A
    // negative number was refused just above, before the target was touched.
    CDateTimeBase::SetPropDateTime(sz, 0, 2, n / 360000 % 24, kLongueurHeure);
    CDateTimeBase::SetPropDateTime(sz, 2, 2, n % 360000 / 6000, kLongueurHeure);
    CDateTimeBase::SetPropDateTime(sz, 4, 2, n % 6000 / 100, kLongueurHeure);
    CDateTimeBase::SetPropDateTime(sz, 6, 3, n % 100 * 10, kLongueurHeure);
  } else if (nSource == KLT_DATETIME) {
    wchar_t szHeure[kLongueurHeure + 1];
    Lit<CDateTimeBase>(p).nVersHeure(szHeure, kLongueurHeure);
    for (int i = 0; i < kLongueurHeure; ++i) sz[i] = static_cast<T>(szHeure[i]);
  } else {
    // Padded on the right with "0" to nine characters.
    const int n = nCopieCaracteres(p, nSource, sz, kLongueurHeure);
    for (int i = n; i < kLongueurHeure; ++i) sz[i] = static_cast<T>('0');
  }
  sz[kLongueurHeure] = 0;
  // The full width and its terminator are written whatever the source, unlike nVersDate, which
  // keeps short texts short.
  std::memcpy(pszCible, sz, sizeof sz);
  return CONV_OK;
}

int nVersDateTime(const void* p, u16 nSource, void* pCible, u32 nOptions) {
  // Starts from the value already in the target, so the slot must hold a date-time even when it is
  // about to be replaced. A date or time source may keep part of it.
  CDateTimeBase dt = Lit<CDateTimeBase>(pCible);
  switch (nSource) {
    case KLT_I4:
      // Zero is the one integer accepted; it gives what FromString makes of an empty text. Other
      // integers are refused with the target unchanged.
      if (Lit<i32>(p) != 0) return CONV_ERR_IMPOSSIBLE;
      dt.FromString(L"");
      break;
    case KLT_DATETIME: dt = Lit<CDateTimeBase>(p); break;
    case KLT_BIN: dt.DepuisBinaire(static_cast<const CKLBIN*>(p), nOptions); break;
    case KLT_DATEW: case KLT_DATEA: case KLT_TIMEW: case KLT_TIMEA: {
      // With the option, the part that the source does not supply stays as the target had it.
      // Without it, dt is first reinitialised by InitDateCourante and the supplied part is put
      // over that.
      if ((nOptions & kCONV_GARDE_AUTRE_PARTIE) == 0) dt.InitDateCourante();
      const STVue v = stVueTexte(p, nSource);
      if (nSource == KLT_TIMEW || nSource == KLT_TIMEA) {
        if (v.pszW != nullptr) {
          dt.__SetPartieHeure(v.pszW, v.n);
        } else {
          dt.__SetPartieHeure(v.pszA, v.n);
        }
        break;
      }
      // Stored without validation; the time part stays.
      const auto Prop = [&v](int nOffset, int nNombre) {
        return v.pszW != nullptr ? CDateTimeBase::nGetPropDateTime(v.pszW, nOffset, nNombre, true)
                                 : CDateTimeBase::nGetPropDateTime(v.pszA, nOffset, nNombre, true);
      };
      // The time arguments are read back from dt, so they come from the target or from the
      // initialisation above, depending on the option.
      dt.Set(Prop(0, 4), Prop(4, 2), Prop(6, 2), dt.nGetHeure(), dt.nGetMinute(), dt.nGetSeconde(), dt.nGetMilli());
      break;
    }
    default: {  // texts
      CWString cl;
      if (const int n = nTexteLarge1252(stVueTexte(p, nSource), cl); n != 0) return n;
      dt.FromString(cl.pszGet());
      break;
    }
  }
  // The target is written at the very end, so the returns above leave its previous value.
  Ecrit(pCible, dt);
  return CONV_OK;
}

int nVersDuree(const void* p, u16 nSource, void* pCible, u32 nOptions) {
  // The duration also starts from the target's current content, so the slot must be initialised.
  CDureeBase cl(Lit<i64>(pCible));
  int nCode = CONV_OK;
  switch (nSource) {
    case KLT_UI4: cl.Set(Lit<u32>(p)); break;
    case KLT_UI8: cl.Set(static_cast<long long>(Lit<u64>(p))); break;
    case KLT_I4: case KLT_UIX: cl.Set(Lit<i32>(p)); break;
    case KLT_I8: case KLT_DUREE: cl.Set(Lit<i64>(p)); break;
    case KLT_R4: case KLT_R8: {
      // Truncated toward zero, without a range test: a real past the 64-bit
      // range keeps the nearest end of it.
      const double d = nSource == KLT_R4 ? double{Lit<float>(p)} : Lit<double>(p);
      // NaN has to be taken out first: it fails both comparisons below and would reach the cast to
      // an integer, whose result is then undefined. The two bounds keep out the other values that
      // the cast cannot represent.
      if (std::isnan(d)) {
        cl.Set(0);
      } else if (d >= 9223372036854775808.0) {
        cl.Set(std::numeric_limits<long long>::max());
      } else if (d <= -9223372036854775808.0) {
        cl.Set(std::numeric_limits<long long>::min());
      } else {
        cl.Set(static_cast<long long>(d));
      }
      break;
    }
    case KLT_BIN: nCode = cl.nDepuisBinaire(static_cast<const CKLBIN*>(p), nOptions); break;
    default: {  // texts
      CWString clTexte;
      if (const int n = nTexteLarge1252(stVueTexte(p, nSource), clTexte); n != 0) return n;
      nCode = cl.nDepuisChaine(clTexte.pszGet());
      break;
    }
  }
  // Codes below 100 still deliver a duration; from 100 on the target keeps its earlier value.
  if (nCode < 100) Ecrit<i64>(pCible, cl.llGet());
  return nCode;
}

// ---- BIN, MEMOIMG ------------------------------------------------------------------------

int nVersBin(const void* p, u16 nSource, void* pCible, u32 nOptions) {
  // The block is constructed over the slot without releasing what was there. Octets copies a given
  // number of raw bytes, so numbers appear in the block in the machine's byte order.
  auto* pcl = ::new (pCible) CKLBIN();
  const auto Octets = [pcl](const void* pby, int n) {
    return pcl->nAssignInit(static_cast<const unsigned char*>(pby), n);
  };
  switch (nSource) {
    case KLT_BOOL: case KLT_UI4: case KLT_I4: case KLT_UIX: case KLT_R4: case KLT_CARW: return Octets(p, 4);
    case KLT_UI1: case KLT_I1: case KLT_CARA: return Octets(p, 1);
    case KLT_UI2: case KLT_I2: return Octets(p, 2);
    case KLT_UI8: case KLT_I8: case KLT_R8: return Octets(p, 8);
    case KLT_CY: return Octets(p, 10);
    case KLT_BIN: *pcl = *static_cast<const CKLBIN*>(p); return CONV_OK;
    // No bytes are copied: string and BIN slots both hold a pointer to the same kind of counted
    // block. The count is raised before the pointer is stored, so that each holder can release it.
    // For a wide string the block holds four bytes per character. A null pointer leaves the empty
    // BIN constructed above.
    case KLT_DSTRA: case KLT_DSTRW:
      // The string's own block, shared.
      if (void* pby = Lit<void*>(p)) {
        strblock::Partage(pby);
        Ecrit(pCible, pby);
      }
      return CONV_OK;
    case KLT_DATETIME: return Lit<CDateTimeBase>(p).nVersBinaire(pcl, nOptions);
    case KLT_DUREE: return CDureeBase(Lit<i64>(p)).nVersBinaire(pcl, nOptions);
    case KLT_MEMOIMG: return CExtraitMemoImage::s_nExtraitMemoImage(Lit<CKLMemoImage*>(p), pcl);
    case KLT_TABANY: return pcl->nAssignInit(*static_cast<const STTabAny*>(p));
    default: {  // PSTRA, DATEA, TIMEA bytes; PSTRW, DATEW, TIMEW four bytes a character
      // The view's length is in characters, hence the factor of four for wide text. The terminator
      // is not included in the block.
      const STVue v = stVueTexte(p, nSource);
      return v.pszA != nullptr ? Octets(v.pszA, v.n) : Octets(v.pszW, v.n * 4);
    }
  }
}

// An 8-bit text of bytes 1 to 127 in a code page that reads them as
// themselves (Windows-1252, UTF-8, the pages the table falls back on)
// widened into a new wide shared string byte by byte, its length measured
// once: what the text targets' road (the text's view, then the string's
// conversion) makes of it, without its layers, for the conversion a stored
// text takes each time the program reads it. kPAS_ASCII for any other text
// (a byte above 127, a zero byte inside a shared string, a text past the
// limit) or page (those read by iconv, those of several bytes): the general
// road converts it then, the target untouched here.
constexpr int kPAS_ASCII = -1;

// Out of line: the other pairs' road keeps its shape.
[[gnu::noinline]] int nLargitTexteAscii(const void* p, u16 nSource, void* pCible, u32 nCodePage) {
  // The source is read in one of two ways: a heap text is a pointer whose length has to be
  // measured, and a null one counts as empty; otherwise the slot is a shared string that knows its
  // length.
  const char* psz = nullptr;
  std::size_t n = 0;
  if (nSource == KLT_PSTRA) {
    psz = Lit<const char*>(p);
    if (psz != nullptr) n = std::strlen(psz);
  } else {
    const auto* pcl = static_cast<const CAString*>(p);
    psz = pcl->pszGet();
    // A negative length would turn into a huge unsigned one, so it is raised to zero.
    n = static_cast<std::size_t>(std::max(pcl->nGetLongueur(), 0));
  }
  // An empty text (none at all among them) is the empty string.
  if (n == 0) {
    ::new (pCible) CWString();
    return CONV_OK;
  }
  // Tested before the cast to int below. A text that is too long goes to the general road, which
  // then decides what to report.
  if (n > static_cast<std::size_t>(STRMEM_LONGUEUR_MAX)) return kPAS_ASCII;
  if (!bAsciiSansZero(psz, n)) return kPAS_ASCII;
  // The two named pages are compared first, so the page test is called just for the others.
  if (nCodePage != kCodePageWindows1252 && nCodePage != kCodePageUTF8 && !bPageLitAsciiTelQuel(nCodePage)) {
    return kPAS_ASCII;
  }
  // A block refused leaves the target empty with the string's failure, as
  // the general road leaves it.
  auto* pcl = ::new (pCible) CWString();
  // Room for n characters is reserved before writing. The length is set after the loop, once the
  // characters are in place.
  if (const int r = pcl->__nAlloueBloc(static_cast<int>(n), 0); r != STRMEM_OK) return r;
  wchar_t* pszCible = pcl->pszGetBuffer();
  for (std::size_t i = 0; i < n; ++i) pszCible[i] = static_cast<wchar_t>(static_cast<unsigned char>(psz[i]));
  pcl->__FixeLongueur(static_cast<int>(n));
  return CONV_OK;
}

}  // namespace

// Converts one slot into another and returns a code. pCible must not own anything, since the
// converters overwrite it without releasing it. It must however hold a value for the date-time and
// duration targets, which start from it. A target that owns memory or a reference is given back
// later through FinConversion.
int nConversionDepassementInterne(const void* pSource, u16 nTypeSource, void* pCible, u16 nTypeCible, u32 nOptions,
                                  const STOCAW* pstOptions) {
  // The widening of a small integer into a very long one, which every
  // mixed addition of a loop makes, needs none of the general path.
  if (nTypeCible == KLT_I8) {
    // These three sources fit an I8 whatever their value, so no range test is needed and the
    // result is the one nVersEntier would give. Other sources leave the switch and take the
    // general path.
    switch (nTypeSource) {
      case KLT_I4: Ecrit<i64>(pCible, Lit<i32>(pSource)); return CONV_OK;
      case KLT_UI4: Ecrit<i64>(pCible, Lit<u32>(pSource)); return CONV_OK;
      case KLT_I8: Ecrit<i64>(pCible, Lit<i64>(pSource)); return CONV_OK;
      default: break;
    }
  }
  // The code page is asked of the locale only by the text targets.
  const auto nCodePage = [pstOptions]() -> u32 {
    // Without options the locale's page is used. Being a lambda, the question is put just when a
    // text target needs the answer.
    return pstOptions != nullptr ? pstOptions->nCodePage : nGetCodePageCourant();
  };
  // The early clearing of the pointer targets happens whatever the source.
  if (!bSourceAcceptee(nTypeCible, nTypeSource)) {
    // A refused pair leaves null in these slots, so the caller can pass the target to
    // FinConversion without releasing a stale pointer. Targets not named here and on the next line
    // are left as they were.
    if (nTypeCible == KLT_DSTRW || nTypeCible == KLT_DSTRA || nTypeCible == KLT_BIN) Ecrit<void*>(pCible, nullptr);
    if (nTypeCible == KLT_DECIMAL) Ecrit<void*>(pCible, nullptr);
    return CONV_ERR_IMPOSSIBLE;
  }
  switch (nTypeCible) {
    case KLT_BOOL: return nVersBool(pSource, nTypeSource, pCible);
    case KLT_UI1: case KLT_UI2: case KLT_UI4: case KLT_UI8: case KLT_I1: case KLT_I2: case KLT_I4: case KLT_I8:
    case KLT_UIX:
      return nVersEntier(pSource, nTypeSource, pCible, nTypeCible);
    case KLT_CY: return nVersCY(pSource, nTypeSource, pCible);
    case KLT_R4: case KLT_R8: return nVersReel(pSource, nTypeSource, pCible, nTypeCible);
    case KLT_DECIMAL: {
      const int n = nVersDecimal(pSource, nTypeSource, pCible);
      if (n >= 100) {
        // No caller may use a failed target: the decimal goes back now.
        if (gpiVMFactory != nullptr) gpiVMFactory->LibereDecimal(Lit<IDecimal*>(pCible));
        // Cleared after the release, so a later FinConversion does not give the same decimal back
        // twice.
        Ecrit<void*>(pCible, nullptr);
      }
      return n;
    }
    case KLT_HWND: Ecrit<u32>(pCible, Lit<u32>(pSource)); return CONV_OK;
    case KLT_DSTRW: {
      // The page is asked for once and handed to both roads.
      const u32 nPage = nCodePage();
      if (nTypeSource == KLT_PSTRA || nTypeSource == KLT_DSTRA) {
        // kPAS_ASCII is not a result for the caller: it means that nothing was written and that
        // the general road takes over. Any other value, success or a refused allocation, is final.
        if (const int n = nLargitTexteAscii(pSource, nTypeSource, pCible, nPage); n != kPAS_ASCII) return n;
      }
      return nVersDSTRW(pSource, nTypeSource, pCible, nOptions, nPage);
    }
    case KLT_DSTRA: return nVersDSTRA(pSource, nTypeSource, pCible, nOptions, nCodePage());
    case KLT_PSTRA: return nVersPSTRA(pSource, nTypeSource, pCible, nOptions, nCodePage());
    case KLT_PSTRW: return nVersPSTRW(pSource, nTypeSource, pCible, nOptions, nCodePage());
    case KLT_CARA: case KLT_CARW: return nVersCaractere(pSource, nTypeSource, pCible, nTypeCible, nCodePage());
    case KLT_SQLQUERYW: case KLT_SQLQUERYA: return nVersSQL(pSource, nTypeSource, pCible, nTypeCible);
    case KLT_ENUMERATION_STR: case KLT_COMBINAISON_STR: return nVersTexteValeur(pSource, nTypeSource, pCible);
    case KLT_DATEW: return nVersDate(pSource, nTypeSource, static_cast<wchar_t*>(pCible));
    case KLT_DATEA: return nVersDate(pSource, nTypeSource, static_cast<char*>(pCible));
    case KLT_TIMEW: return nVersHeure(pSource, nTypeSource, static_cast<wchar_t*>(pCible));
    case KLT_TIMEA: return nVersHeure(pSource, nTypeSource, static_cast<char*>(pCible));
    case KLT_DATETIME: return nVersDateTime(pSource, nTypeSource, pCible, nOptions);
    case KLT_DUREE: return nVersDuree(pSource, nTypeSource, pCible, nOptions);
    case KLT_BIN: return nVersBin(pSource, nTypeSource, pCible, nOptions);
    case KLT_MEMOIMG: {
      auto* pcl = Lit<CKLMemoImage*>(pSource);
      // The image is shared, not copied. The target's reference is taken before the pointer is
      // stored and is given back by dwRelease in FinConversion.
      if (pcl != nullptr) pcl->dwAddRef();
      Ecrit(pCible, pcl);
      return CONV_OK;
    }
    // Points and rectangles are copied as plain bytes, 8 and 16 of them; they own nothing to
    // release.
    case KLT_POINT: std::memcpy(pCible, pSource, 8); return CONV_OK;
    case KLT_RECTANGLE: std::memcpy(pCible, pSource, 16); return CONV_OK;
    default: return CONV_ERR_IMPOSSIBLE;
  }
}

// Releases what a conversion target owns, according to its type, then clears the slot. It must be
// given the type the value was converted to, since that alone selects the way of releasing.
void FinConversion(void* pValeur, u16 nType) {
  if (pValeur == nullptr) return;
  // Only the low byte of the type selects the case; higher bits are ignored.
  switch (nType & 0xFF) {
    case KLT_DECIMAL:
      if (gpiVMFactory != nullptr) gpiVMFactory->LibereDecimal(Lit<IDecimal*>(pValeur));
      break;
    // Shared strings, SQL texts, enumeration and combination texts and BIN all hold one pointer to
    // a counted block, so a single release serves them.
    case KLT_DSTRW: case KLT_DSTRA: case KLT_SQLQUERYW: case KLT_SQLQUERYA: case KLT_BIN: case KLT_ENUMERATION_STR:
    case KLT_COMBINAISON_STR:
      strblock::Libere(Lit<void*>(pValeur));
      break;
    // Matches the allocation of the PSTR targets, which nVersPSTRA and nVersPSTRW make with
    // malloc.
    case KLT_PSTRA: case KLT_PSTRW: std::free(Lit<void*>(pValeur)); break;
    case KLT_MEMOIMG:
      if (auto* pcl = Lit<CKLMemoImage*>(pValeur)) pcl->dwRelease();
      break;
    default:
      // Types that own nothing leave here, so their value is not overwritten by the null pointer
      // written below.
      return;
  }
  // The slot no longer holds the released pointer, so using it again, or ending it twice, does not
  // meet freed memory.
  Ecrit<void*>(pValeur, nullptr);
}

bool bInitKLConvFromLoader(void* hVM, void* hBibliotheque) {
  using PFN = bool (*)(void*, int, int);
  // The entry point is looked up by name in an already opened library, so its real signature has
  // to match PFN; the compiler cannot check it.
  const auto pfn = hBibliotheque != nullptr ? reinterpret_cast<PFN>(dlsym(hBibliotheque, "bInitKLConvFromVM")) : nullptr;
  // The entry is optional: without a library or without this symbol the start-up goes on as a
  // success. When it exists, its own answer is returned.
  if (pfn == nullptr) return true;
  return pfn(hVM, 2, 1);
}

}  // namespace vj

// The conversion matrix: the one routine through which every value of the
// language changes type (assignments between types, operands of operators,
// parameters, values written into records and slots, dynamic values of
// every library, item zones of the engine).
//
// It takes the raw value of a source type and writes the raw value of a
// target type. The raw forms, by type code (TabCalcul.h):
//
//   code              raw value the pointer designates
//   1 BOOL            u32, 0 or 1
//   2-9 integers      u8 u16 u32 u64 i8 i16 i32 i64
//   10 CY             10 bytes (CMoney)
//   11, 12 reals      float, double
//   13 DECIMAL        IDecimal* made by the machine's value factory
//   14 UIX            pointer-size integer: 8 bytes written, the low 32 bits
//                     read and taken as a signed 32-bit integer
//   15 HWND           u32
//   16, 20, 148, 149  shared wide string (one pointer, null = empty)
//   17 CARA / 81 CARW one character then a zero character
//   18 / 110          char* / wchar_t* on the C heap, owned; null = empty
//   19, 134           shared 8-bit string
//   24, 25 / 128, 129 inline wide / 8-bit text: at most 8 (date) or 9 (time)
//                     characters and a terminator
//   26 DATETIME       8 bytes (CDateTimeBase)
//   27 DUREE          i64 milliseconds
//   28 BIN            shared byte block (CKLBIN)
//   30 MEMOIMG        CKLMemoImage*, counted
//   69, 70            an object whose text the value services give
//   83 TABANY         STTabAny
//   135, 136          enumeration / combination value pointers
//   150, 151          2 / 4 signed 32-bit coordinates
//
// A target area must hold the target type (at most 16 bytes; callers pass
// 40). Results that own storage (strings, heap texts, buffers, decimals,
// memo references) belong to the caller whatever the code, and are released
// with FinConversion or taken over; on a code of 100 and more the target
// holds nothing to release. The source is read only, except that option
// kCONV_REPREND_SOURCE lets a text target take over a BIN source's block.
//
// Result codes: below 100 success (0 exact, 1 the value did not fit and was
// stored truncated, 5 a buffer read as wide characters lost its last
// bytes; the duration readers' own codes pass through); 100 an allocation
// or code-page conversion failed, 104 no conversion between the types, 105
// the source is empty or too short, 108 a text too long, 110 not a valid
// date, 111 not a valid time of day, 114 the image memo could not be read.
//
// Nothing is kept between calls; any thread may convert at once (shared
// strings, buffers and memos change only through their atomic counts).
#pragma once

#include <cstring>
#include <limits>

#include "include/STOCAW.h"
#include "util/platform/VJTypes.h"

namespace vj {

// Result codes.
constexpr int CONV_OK = 0;
constexpr int CONV_DEPASSEMENT = 1;
constexpr int CONV_OCTETS_PERDUS = 5;
constexpr int CONV_ERR_MEMOIRE = 100;
constexpr int CONV_ERR_IMPOSSIBLE = 104;
constexpr int CONV_ERR_SOURCE_VIDE = 105;
constexpr int CONV_ERR_TROP_LONG = 108;
constexpr int CONV_ERR_DATE = 110;
constexpr int CONV_ERR_HEURE = 111;
constexpr int CONV_ERR_MEMO = 114;

// Option bits read here (the whole word also goes to the binary readers and
// writers of dates and durations and to the image memo extraction).
constexpr u32 kCONV_REPREND_SOURCE = 0x1;     // a BIN source referenced once may be taken over
constexpr u32 kCONV_GARDE_AUTRE_PARTIE = 0x4; // a date (time) into DATETIME keeps the other part
constexpr u32 kCONV_BIN_TEXTE_ANSI = 0x40;    // BIN <-> wide text: the bytes are 8-bit text

// The routine. pstOptions null: the code page is the locale's current one.
int nConversionDepassementInterne(const void* pSource, u16 nTypeSource, void* pCible, u16 nTypeCible, u32 nOptions,
                                  const STOCAW* pstOptions);
// The same without code-page options (the exported entry of that name and
// the calculation interface).
inline int nConversionDepassementEx(const void* pSource, u16 nTypeSource, void* pCible, u16 nTypeCible,
                                    u32 nOptions) {
  return nConversionDepassementInterne(pSource, nTypeSource, pCible, nTypeCible, nOptions, nullptr);
}
// The types whose conversion into themselves copies the raw value as it
// stands and answers 0: the size of that value; 0 for every other type (a
// boolean is made 0 or 1, UIX keeps 32 bits, texts and objects are shared
// or built). A caller that holds such a value of the target's own type may
// copy it without the routine.
constexpr int nTailleIdentite(u16 nType) {
  switch (nType) {
    case 2: case 6: return 1;                     // UI1, I1
    case 3: case 7: return 2;                     // UI2, I2
    case 4: case 8: case 11: return 4;            // UI4, I4, R4
    case 5: case 9: case 12: return 8;            // UI8, I8, R8
    case 10: return 10;                           // CY
    default: return 0;
  }
}
// Copies the n bytes (nTailleIdentite of a type) of such a raw value: the
// usual sizes as one fixed move each, not a call of the general copy.
inline void CopieIdentite(void* pCible, const void* pSource, int n) {
  switch (n) {
    case 4: std::memcpy(pCible, pSource, 4); return;
    case 8: std::memcpy(pCible, pSource, 8); return;
    default: std::memcpy(pCible, pSource, static_cast<std::size_t>(n)); return;
  }
}
// The conversions that need nothing of the routine, as it does them: a
// number into its own type (nTailleIdentite) and a 32-bit integer into a
// 64-bit one, which answer 0 whatever the value, and a 64-bit integer that
// fits into a 32-bit one (which answers 0 too; one that does not fit is an
// overflow, left to the routine). True with the value written at pCible;
// false, nothing written, for any other pair of types or value.
inline bool bConversionImmediate(const void* pSource, u16 nTypeSource, void* pCible, u16 nTypeCible) {
  if (nTypeSource == nTypeCible) {
    const int n = nTailleIdentite(nTypeSource);
    if (n == 0) return false;
    CopieIdentite(pCible, pSource, n);
    return true;
  }
  if (nTypeSource == 9 && nTypeCible == 8) {
    i64 v;
    std::memcpy(&v, pSource, sizeof v);
    if (v < std::numeric_limits<i32>::min() || v > std::numeric_limits<i32>::max()) return false;
    const i32 n = static_cast<i32>(v);
    std::memcpy(pCible, &n, sizeof n);
    return true;
  }
  if (nTypeSource != 8 || nTypeCible != 9) return false;
  i32 n;
  std::memcpy(&n, pSource, sizeof n);
  const i64 v = n;
  std::memcpy(pCible, &v, sizeof v);
  return true;
}
// Releases what a conversion result owns (by type): a decimal goes back to
// the value factory, a shared string or buffer (16, 19, 20, 28, 134, 148,
// 149) loses one reference, a heap text (18, 110) is freed, a memo (30)
// loses one reference; the pointer is cleared. Other types: nothing.
void FinConversion(void* pValeur, u16 nType);

// Binds a loaded library to the machine's conversion routine: true when it
// has no "bInitKLConvFromVM", else its answer to (hVM, 2, 1).
bool bInitKLConvFromLoader(void* hVM, void* hBibliotheque);

// ---- Item zones of the engine (ConversionQB.cpp).
// Options of the written text: 0x100 check a date, 0x200 treat it as a time
// (not cut with a notice; checked as a time).
constexpr u32 kCONVQB_VERIFIE_DATE = 0x100;
constexpr u32 kCONVQB_HEURE = 0x200;
// Notices of their own: 2 a text was cut to its zone, 3 the written text is
// not a valid date, 4 not a valid time.
constexpr int CONVQB_TEXTE_COUPE = 2;
constexpr int CONVQB_DATE_INVALIDE = 3;
constexpr int CONVQB_HEURE_INVALIDE = 4;
// Writes a raw value into an item zone of a record (target forms: 1 one-byte
// boolean, 2-12, 26, 27 the matrix's own, 13 a decimal in the record's form
// with precision (second byte of nTaille) and scale (first byte), 17 one
// 8-bit character, 18 an 8-bit text zone of nTaille bytes, 110 a UTF-16 zone
// of nTaille bytes, 128 an 8-bit date zone, 129 an 8-bit time zone (HHMM)).
// bVerifie runs the date and time checks of the written text.
int nConversionDepassementQB(const void* pSource, u16 nTypeSource, void* pZone, u16 nTypeCible, u32 nOptions,
                             u32 nTaille, const STOCAW* pstOptions, signed char bVerifie);

}  // namespace vj

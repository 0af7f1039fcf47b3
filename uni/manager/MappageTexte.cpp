/*
 * Builds the mapped forms of texts along one road: the input is brought to UTF-16, then
 * nEcritMappe maps the case and cuts the result to the output's room. When accents are to go,
 * bFormeSansAccents first makes a stripped form through ICU, punctuation included; otherwise
 * nEcritMappe skips the punctuation itself. The wide entry points convert around MapperUTF16,
 * while MapperUTF8 works on ICU strings and shares the stripping and the case rule. No state is
 * kept between calls.
 */
#include "uni/manager/MappageTexte.h"

#include <unicode/unorm2.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstring>
#include <string>

#include "uni/manager/TexteUTF16.h"
#include "util/strings/CKLBIN.h"

namespace vj {

namespace {

constexpr UChar32 kMARQUE_PREMIERE = 0x0300;  // the block Combining Diacritical Marks
constexpr UChar32 kMARQUE_DERNIERE = 0x036F;

// A mapping that would take another number of UTF-16 units is refused and c comes back unchanged;
// nEcritMappe relies on this to write over its own source. The mappings are one to one, so ß
// (U+00DF) stays ß in upper case and does not become SS.
UChar32 nCasseMappage(UChar32 c, IUnicodeManager::eCASE eCasse) {
  UChar32 n = c;
  if (eCasse == IUnicodeManager::CASE_MAJUSCULE)
    n = u_toupper(c);
  else if (eCasse == IUnicodeManager::CASE_MINUSCULE)
    n = u_tolower(c);
  return U16_LENGTH(n) == U16_LENGTH(c) ? n : c;
}

// Writes what fits of the code points of [p, p + n) into pDest (room for
// nMax units), skipping punctuation when asked and mapping the case; a
// surrogate pair is written whole or not at all. The units written.
int32_t nEcritMappe(UChar* pDest, int32_t nMax, const UChar* p, int32_t n, bool bIgnorePonctuation,
                    IUnicodeManager::eCASE eCasse) {
  // k never passes i: a character is written with as many units as were read for it, or not at
  // all. That is what lets pDest and p be the same buffer.
  int32_t k = 0;
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(p, i, n, c);
    if (bIgnorePonctuation && bEstPonctuationUni(c)) continue;
    const UChar32 m = nCasseMappage(c, eCasse);
    // With nMax 3 and two units written, a surrogate pair gives 2 + 2 > 3: the walk ends at 2
    // units and a later, shorter character is not tried.
    if (k + U16_LENGTH(m) > nMax) break;
    U16_APPEND_UNSAFE(pDest, k, m);
  }
  return k;
}

}  // namespace

// u_ispunct covers the punctuation categories but not the symbols, so "$" and "+" are kept, while
// a no-break space (U+00A0) counts as white space.
bool bEstPonctuationUni(UChar32 c) { return u_isUWhiteSpace(c) || u_ispunct(c); }

namespace {

// The normalisation of n units into a buffer reserved for it: measured
// first when the buffer in place is too small. The units written, -1 when
// ICU fails.
template <typename TTampon>
int32_t nNormalise(const UNormalizer2* pForme, const UChar* p, int32_t n, TTampon& clTampon, int32_t nPlace) {
  UErrorCode nStatut = U_ZERO_ERROR;
  int32_t nEcrit = unorm2_normalize(pForme, p, n, clTampon.p(), nPlace, &nStatut);
  // ICU gives the full length in both cases. Exactly 1,024 units in a room of 1,024 raise only the
  // warning, yet leave no place for the terminator, so they are normalised again with room for
  // 1,025.
  if (nStatut == U_BUFFER_OVERFLOW_ERROR || nStatut == U_STRING_NOT_TERMINATED_WARNING) {
    // Reserving discards what the first attempt wrote, so the second starts again from p, which
    // must not lie in clTampon.
    if (nEcrit < 0 || !clTampon.bReserve(static_cast<std::size_t>(nEcrit) + 1)) return -1;
    nStatut = U_ZERO_ERROR;
    nPlace = nEcrit + 1;
    nEcrit = unorm2_normalize(pForme, p, n, clTampon.p(), nPlace, &nStatut);
  }
  if (U_FAILURE(nStatut) || nEcrit < 0 || nEcrit >= nPlace) return -1;
  return nEcrit;
}

// The decomposition's scratch room: 2,048 bytes in place.
constexpr std::size_t kUNITES_DECOMPOSITION = 1024;

}  // namespace

// "é" (U+00E9) decomposes to U+0065 U+0301, the mark falls in the dropped block, and "e" remains.
// A letter without a canonical decomposition, such as "ø", passes through unchanged.
bool bFormeSansAccents(const UChar* p, int32_t n, bool bIgnorePonctuation, CTexteUTF16& clSortie) {
  UErrorCode nStatut = U_ZERO_ERROR;
  const UNormalizer2* pNFD = unorm2_getNFDInstance(&nStatut);
  const UNormalizer2* pNFC = unorm2_getNFCInstance(&nStatut);
  // ICU functions do nothing when handed a status that already failed, so one test covers both
  // instances.
  if (U_FAILURE(nStatut) || n < 0) {
    clSortie.bReserve(0);
    return false;
  }
  CTamponPile<UChar, kUNITES_DECOMPOSITION> clDecompose;
  const int32_t nDecompose = nNormalise(pNFD, p, n, clDecompose, static_cast<int32_t>(kUNITES_DECOMPOSITION));
  if (nDecompose < 0) {
    clSortie.bReserve(0);
    return false;
  }
  // The marks (and the punctuation) are dropped in place.
  UChar* pGarde = clDecompose.p();
  int32_t nGarde = 0;
  // Reading and writing share the buffer: nGarde stays at or behind i, because each kept character
  // takes the units it was read from.
  for (int32_t i = 0; i < nDecompose;) {
    UChar32 c;
    U16_NEXT(pGarde, i, nDecompose, c);
    if (c >= kMARQUE_PREMIERE && c <= kMARQUE_DERNIERE) continue;
    if (bIgnorePonctuation && bEstPonctuationUni(c)) continue;
    U16_APPEND_UNSAFE(pGarde, nGarde, c);
  }
  // Recomposing never lengthens a decomposed text: the room of the kept
  // units is enough, which the measure checks all the same.
  if (!clSortie.bReserve(nGarde)) return false;
  // Recomposition restores what was split without losing a dropped mark: a Hangul syllable comes
  // apart into its jamo above and is joined again here. The room passed is nGarde + 1, which is
  // what bReserve(nGarde) provides with its terminator.
  const int32_t nCompose = nNormalise(pNFC, pGarde, nGarde, clSortie, nGarde + 1);
  if (nCompose < 0) {
    clSortie.bReserve(0);
    return false;
  }
  clSortie.SetLongueur(nCompose);
  return true;
}

bool bFormeSansAccents(const icu::UnicodeString& clSource, bool bIgnorePonctuation, icu::UnicodeString& clSortie) {
  CTexteUTF16 clForme;
  if (clSource.isBogus() || !bFormeSansAccents(clSource.getBuffer(), clSource.length(), bIgnorePonctuation, clForme)) {
    clSortie.setToBogus();
    return false;
  }
  clSortie.setTo(clForme.p(), clForme.nLongueur());
  return !clSortie.isBogus();
}

// Works in place as well as between two buffers. Empty, null and overlong sources all give an
// empty output, so a caller cannot tell them apart.
void MapperUTF16(UChar* pDest, unsigned int nCapacite, const UChar* pSrc, long nLongueur, bool bIgnorePonctuation,
                 bool bIgnoreAccent, IUnicodeManager::eCASE eCasse) {
  if (pDest == nullptr || nCapacite == 0) return;
  // The source may be the output itself: it is measured before anything is
  // written.
  const long nSource = nLongueurUTF16(pSrc, nLongueur);
  if (nSource == 0 || nSource > kUNI_LONGUEUR_MAX) {
    pDest[0] = 0;
    return;
  }
  // One unit is held back for the terminator, and the clamp keeps a huge unsigned capacity within
  // int32_t.
  const int32_t nMax = nCapacite - 1 > static_cast<unsigned int>(kUNI_LONGUEUR_MAX)
                           ? static_cast<int32_t>(kUNI_LONGUEUR_MAX)
                           : static_cast<int32_t>(nCapacite - 1);
  if (!bIgnoreAccent) {
    pDest[nEcritMappe(pDest, nMax, pSrc, static_cast<int32_t>(nSource), bIgnorePonctuation, eCasse)] = 0;
    return;
  }
  // The form is made aside: the source may be the output itself.
  CTexteUTF16 clForme;
  if (!bFormeSansAccents(pSrc, static_cast<int32_t>(nSource), bIgnorePonctuation, clForme)) {
    pDest[0] = 0;
    return;
  }
  // Punctuation is already gone from clForme, hence the false. The index returned is at most nMax,
  // so the terminator lands inside the capacity.
  pDest[nEcritMappe(pDest, nMax, clForme.p(), clForme.nLongueur(), false, eCasse)] = 0;
}

void MapperWideVersUTF16(UChar* pDest, unsigned int nCapacite, const wchar_t* pSrc, long nLongueur,
                         bool bIgnorePonctuation, bool bIgnoreAccent, IUnicodeManager::eCASE eCasse) {
  if (pDest == nullptr || nCapacite == 0) return;
  pDest[0] = 0;
  CTexteUTF16 clSource;
  if (!clSource.bDepuisWide(pSrc, nLongueur)) return;
  MapperUTF16(pDest, nCapacite, clSource.p(), clSource.nLongueur(), bIgnorePonctuation, bIgnoreAccent, eCasse);
}

// Goes through UTF-16 both ways so that the mapping rules stay those of MapperUTF16; only the last
// step, nVersWide, cuts to nCapacite, which counts wide characters and not units.
void MapperWide(wchar_t* pDest, unsigned int nCapacite, const wchar_t* pSrc, long nLongueur, bool bIgnorePonctuation,
                bool bIgnoreAccent, IUnicodeManager::eCASE eCasse) {
  if (pDest == nullptr || nCapacite == 0) return;
  pDest[0] = 0;
  CTexteUTF16 clSource;
  if (!clSource.bDepuisWide(pSrc, nLongueur)) return;
  // The form is at most as long as the source.
  CTexteUTF16 clForme;
  if (!clForme.bReserve(clSource.nLongueur())) return;
  MapperUTF16(clForme.p(), static_cast<unsigned int>(clSource.nLongueur()) + 1, clSource.p(), clSource.nLongueur(),
              bIgnorePonctuation, bIgnoreAccent, eCasse);
  nVersWide(clForme.p(), static_cast<int>(nLongueurUTF16(clForme.p(), -1)), pDest, nCapacite);
}

// The size leaves out the terminator, and 0 stands for an empty text as well as for a failure. No
// case is asked for because case mapping keeps the length.
int nTailleMappageWide(const wchar_t* pSrc, long nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent) {
  const long nCar = nLongueurWide(pSrc, nLongueur);
  if (nCar == 0 || nCar > kUNI_LONGUEUR_MAX) return 0;
  if (bIgnoreAccent) {
    CTexteUTF16 clSource;
    CTexteUTF16 clForme;
    if (!clSource.bDepuisWide(pSrc, nCar) ||
        !bFormeSansAccents(clSource.p(), clSource.nLongueur(), bIgnorePonctuation, clForme)) {
      return 0;
    }
    return clForme.nLongueur();
  }
  // Conversion and case mapping both replace one character by one, so without any removal the
  // source's own count is the answer.
  if (!bIgnorePonctuation) return static_cast<int>(nCar);
  int n = 0;
  for (long i = 0; i < nCar; ++i) {
    // The test is made on the converted code point, as when the text is really mapped: "a, b"
    // counts 2.
    if (!bEstPonctuationUni(nPointCode(pSrc[i]))) ++n;
  }
  return n;
}

void MapperUTF8(CKLBIN* pclDest, const char* pSrc, long nOctets, bool bIgnoreAccent, IUnicodeManager::eCASE eCasse) {
  if (pclDest == nullptr) return;
  // A null source counts as empty whatever nOctets says; a negative nOctets means up to the first
  // 0.
  const std::size_t nTaille = pSrc == nullptr ? 0 : nOctets < 0 ? std::strlen(pSrc) : static_cast<std::size_t>(nOctets);
  if (nTaille == 0 || nTaille > static_cast<std::size_t>(kUNI_LONGUEUR_MAX)) {
    pclDest->Vide();
    return;
  }
  const auto* pby = reinterpret_cast<const unsigned char*>(pSrc);
  if (eCasse == IUnicodeManager::CASE_AUCUNE && !bIgnoreAccent) {
    if (pclDest->nAssign(pby, static_cast<int>(nTaille), 0) != 0) pclDest->Vide();
    return;
  }
  icu::UnicodeString clTexte = icu::UnicodeString::fromUTF8(icu::StringPiece(pSrc, static_cast<int32_t>(nTaille)));
  // A byte count may take in a 0; the text ends there, before any stripping.
  if (const int32_t nZero = clTexte.indexOf(static_cast<char16_t>(0)); nZero >= 0) clTexte.truncate(nZero);
  if (bIgnoreAccent) {
    icu::UnicodeString clForme;
    if (!bFormeSansAccents(clTexte, false, clForme)) {
      pclDest->Vide();
      return;
    }
    clTexte = clForme;
  }
  icu::UnicodeString clCasse;
  for (int32_t i = 0; i < clTexte.length();) {
    const UChar32 c = clTexte.char32At(i);
    i += U16_LENGTH(c);
    // The index has already moved by the length of the character read, so the mapped one cannot
    // disturb the walk. A lone surrogate has no UTF-8 encoding and is replaced first.
    clCasse.append(nCasseMappage(U_IS_SURROGATE(c) ? 0xFFFD : c, eCasse));
  }
  std::string s;
  clCasse.toUTF8String(s);
  if (s.empty() ||
      pclDest->nAssign(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()), 0) != 0) {
    pclDest->Vide();
  }
}

// Wider than bEstPonctuationUni: "$", "+" and the zero width joiner (U+200D) answer true here and
// false there.
bool bEstEspacePonctuationControleSymbole(wchar_t c) {
  const long n = static_cast<long>(c);
  if ((n >= 0x09 && n <= 0x0D) || (n >= 0x1C && n <= 0x1F) || n == 0x85) return true;
  // Must come before the cast, since ICU's code points stop at U+10FFFF.
  if (n < 0 || n > 0x10FFFF) return false;
  switch (u_charType(static_cast<UChar32>(n))) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
      return true;
    // Letters, marks, digits and other numbers end here, as do unassigned and private use code
    // points.
    default:
      return false;
  }
}

}  // namespace vj

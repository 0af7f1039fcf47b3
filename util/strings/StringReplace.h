// Replacing occurrences in a text and shortening a text with an ellipsis.
#pragma once

namespace vj {

// Where STR_Ellipsis puts its "...".
enum eELLIPSISPOSITION : int {
  ELLIPSIS_FIN = 0,     // abcd...
  ELLIPSIS_MILIEU = 1,  // ab...ij
  ELLIPSIS_DEBUT = 2,   // ...ghij
};

// A new string (throwing allocator, released with free) holding pszTexte
// with every non-overlapping occurrence of pszMotif, from left to right,
// replaced by pszPar (absent: empty). A copy when the pattern does not occur;
// null when the text or the pattern is empty or absent.
wchar_t* STR_RemplaceW(const wchar_t* pszTexte, const wchar_t* pszMotif, const wchar_t* pszPar);

// Writes into pDest (room for n + 1 characters) pszSrc shortened to at most n
// characters with "...": a source of at most n characters is copied whole;
// otherwise the end, the middle or the start is replaced by the ellipsis.
// Nothing is written for n of 2 or less or an unknown position.
void STR_Ellipsis(wchar_t* pDest, const wchar_t* pszSrc, unsigned long n, eELLIPSISPOSITION ePosition);

}  // namespace vj

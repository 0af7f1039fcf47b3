// Comparison of two texts under the option bits of the Kelvish language.
//
// Options: 0x001 trim white space (9 to 13, 32) at both ends; 0x002 ignore
// punctuation, symbols and white space (mapping flag 4); 0x004 ignore accents
// (mapping flag 2); 0x008 lexical order under the current LCID instead of
// code order; 0x010 or 0x020 ignore case (mapping flag 1, or 0x100 with
// 0x040); 0x040 lower case (0x100); 0x080 numeric-aware order; 0x100 ignore
// white space (0x800, unless 0x002 already removes it); 0x80000000 with 0x008
// orders Windows-1252 characters by the default Latin weights (wide only).
//
// The texts are first prepared (trimmed, then mapped by the locale
// information under the current LCID), then compared. The work buffers of a
// comparison live on the stack for short texts and on the heap above, so
// that long texts never strain a worker thread's small stack.
#pragma once

namespace vj {

// The mapping flags for option bits (StringLocale.h, STRMAP_*).
unsigned int OptionKL2FlagSTR(int nOptions);

// Prepares nSrc characters of pSrc (below 0: up to the terminator; an absent
// text is empty) into pDest of nDest characters, terminated. Returns the
// prepared length: the mapping's result, or the count copied when the
// options ask for no mapping; 0 when nDest is 0 or below.
int STR_PrepareChaineW(int nOptions, const wchar_t* pSrc, int nSrc, wchar_t* pDest, int nDest);
int STR_PrepareChaineA(int nOptions, const char* pSrc, int nSrc, char* pDest, int nDest);
// Either width by its type, for code written once over both.
inline int STR_PrepareChaine(int nOptions, const wchar_t* pSrc, int nSrc, wchar_t* pDest, int nDest) {
  return STR_PrepareChaineW(nOptions, pSrc, nSrc, pDest, nDest);
}
inline int STR_PrepareChaine(int nOptions, const char* pSrc, int nSrc, char* pDest, int nDest) {
  return STR_PrepareChaineA(nOptions, pSrc, nSrc, pDest, nDest);
}

// Compares two texts of given lengths (below 0: up to the terminator) under
// the options: <0, 0, >0. Code order compares the prepared texts' memory
// contents, a longer text sorting after its own prefix.
// Throws std::bad_alloc when a work buffer cannot be allocated.
int STR_ChaineCompareW(const wchar_t* pA, int nA, const wchar_t* pB, int nB, int nOptions);
// Lexical order alone compares one character at a time here; the sign bit of
// the options has no effect on the 8-bit form.
int STR_ChaineCompareA(const char* pA, int nA, const char* pB, int nB, int nOptions);

}  // namespace vj

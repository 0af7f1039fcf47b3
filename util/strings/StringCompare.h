// Comparisons of the string library.
//
// Every comparison that depends on a language goes to the locale information
// (StringLocale.h) with a locale identifier and flags fixed here; results are
// negative, 0 or positive as the first text sorts before, equal to or after
// the second. Flag STRCMP_LCID_COURANT (0x10000000) asks for the current LCID
// and is removed before the locale information sees the flags. Texts are
// zero-terminated; unless a function says it accepts an absent text, an
// absent text is compared as an empty one.
//
// STR_nCmpLogiqueAnsiFast needs no locale: one table lookup per byte.
#pragma once

namespace vj {

// Windows-1252 byte -> its upper-case form without accent (é -> E, æ -> Æ,
// œ -> Œ, ÿ -> Y); ß, Ð, Þ, × and ÷ stay as they are.
extern const unsigned char (&pToNoAccentUpper_Latin1)[256];

// With STRCMP_LCID_COURANT: the wide comparison of the current LCID with the
// other flags; otherwise under LCID 1024 with the flags.
int STR_nCompareW(const wchar_t* psz1, const wchar_t* psz2, unsigned int nFlags);
// The same over 8-bit texts, flag STRCMP_ANSI added.
int STR_nCompareA(const char* psz1, const char* psz2, unsigned int nFlags);
int STR_nUpCompareW(const wchar_t* psz1, const wchar_t* psz2, unsigned int nFlags);  // case ignored
int STR_nUpCompareA(const char* psz1, const char* psz2, unsigned int nFlags);        // case ignored
int STR_nAcCompare(const wchar_t* psz1, const wchar_t* psz2, unsigned int nFlags);   // accents ignored
// Absent texts accepted: both absent 0, only the first -1, only the second 1;
// otherwise STR_nCompareW.
int STR_nNullCompare(const wchar_t* psz1, const wchar_t* psz2, unsigned int nFlags);
// An absent text equals an empty one; otherwise STR_nCompareW.
int STR_nEmptyNullCompare(const wchar_t* psz1, const wchar_t* psz2, unsigned int nFlags);

// At most n characters of each text (absent texts accepted, as empty; n below
// 0 means no limit), under LCID 1036 or the current one. Returns -1, 0 or 1.
template <class T>
int STR_nNCompare(const T* psz1, const T* psz2, int n, unsigned int nFlags);
// The absent-text rules of STR_nNullCompare, otherwise STR_nNCompare.
int STR_nNullNCompare(const wchar_t* psz1, const wchar_t* psz2, int n, unsigned int nFlags);
// True when pszTexte is at least as long as pszDebut and begins with it,
// ignoring case and accents.
bool STR_bDebut(const wchar_t* pszDebut, const wchar_t* pszTexte);

// Texts of given lengths (-1: up to the terminator) under LCID 1036; returns
// 1 (less), 2 (equal) or 3 (greater).
template <class T>
int __STR_CompareStringEx(unsigned int nFlags, const T* p1, long n1, const T* p2, long n2);

// Two characters by the sort weights, under LCID 1036 (8-bit), respectively
// 1024 (wide), or the current LCID with STRCMP_LCID_COURANT.
int STR_nCompareCharLexicoA(char c1, char c2, unsigned int nFlags);
int STR_nCompareCharLexicoW(wchar_t c1, wchar_t c2, unsigned int nFlags);
// Two wide texts of given lengths by the sort weights, LCID as above.
int STR_nCompareStringLexicoW(const wchar_t* p1, long n1, const wchar_t* p2, long n2, unsigned int nFlags);
// Two characters ignoring case and accents, LCID 1036, respectively 1024.
int STR_nCompareCharSoupleA(char c1, char c2);
int STR_nCompareCharSoupleW(wchar_t c1, wchar_t c2);

// Windows-1252 texts compared byte by byte after folding both through
// pToNoAccentUpper_Latin1; a text that ends first sorts first. -1, 0 or 1.
int STR_nCmpLogiqueAnsiFast(const char* psz1, const char* psz2);

}  // namespace vj

// Copying and appending into a buffer of a given size, never past it.
//
// A size always includes the room for the terminator; the functions
// terminate what they write (except with a size of 0, which writes nothing).
// n = -1 takes the whole source; a source shorter than n stops at its
// terminator, and is never read past it. An absent source counts as empty.
// The source must not overlap the destination's written part.
#pragma once

namespace vj {

// Copies at most n characters of pszSrc into pDest, cut to nSize - 1;
// returns the number copied.
long STR_nCopyW(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc, long n);
long STR_nCopy(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc, long n);
long STR_nCopyA(char* pDest, unsigned long nSize, const char* pszSrc, long n);

// Appends at most n characters of pszSrc to the text in pDest, the whole
// staying within nSize - 1 characters; returns the number appended (0, with
// nothing written, when the text already fills the size).
long STR_nCatW(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc, long n);
long STR_nCat(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc, long n);
long STR_nCatA(char* pDest, unsigned long nSize, const char* pszSrc, long n);

// Copies the whole source when it fits (returns its length), else its first
// nSize - 1 characters (returns nSize - 1).
long STR_nCut(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc);
long STR_nCut(char* pDest, unsigned long nSize, const char* pszSrc);
// Appends the whole source when it fits, else as much as fits; returns the
// number appended.
long STR_nCatCut(wchar_t* pDest, unsigned long nSize, const wchar_t* pszSrc);

// Pads the text with cRemplissage up to nSize - 1 characters and terminates
// it there (a longer text is cut). Nothing for an absent text or a size of 0.
void STR_Complete(char* psz, unsigned int nSize, char cRemplissage);
void STR_Complete(wchar_t* psz, unsigned int nSize, wchar_t cRemplissage);

}  // namespace vj

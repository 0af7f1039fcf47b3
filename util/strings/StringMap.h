// Mapping texts to comparison forms, and sort keys, through the locale
// information.
//
// Mapping flags are those of StringLocale.h (STRMAP_*): upper or lower case,
// no accents, no punctuation, symbols or white space, no white space; mode 3
// is the case- and accent-free standard form of logical names. The locale is
// LCID 1036 unless STRMAP_LCID_COURANT asks for the current one (the bit is
// removed). Lengths of -1 mean up to the terminator. With a destination the
// mapped text is written terminated within its size and the count written is
// returned; with none the size needed (the 8-bit form counting the
// terminator).
#pragma once

#include <string>

namespace vj {

int STR_nMapStringEx(unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc, long nSrc);
int STR_nMapStringEx(unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc, long nSrc);
// The size needed, plus 1 (LCID 1036, the flags as given).
int STR_nGetMapStringLenEx(unsigned int nFlags, const char* pSrc, long nSrc);
int STR_nGetMapStringLenEx(unsigned int nFlags, const wchar_t* pSrc, long nSrc);
// A new malloc buffer holding the whole text mapped; returns the mapping's
// result. When memory runs out *ppDest is null and the result 0.
int STR_nCreateMapString(unsigned int nFlags, char** ppDest, const char* pSrc);
int STR_nCreateMapString(unsigned int nFlags, wchar_t** ppDest, const wchar_t* pSrc);
// A new buffer of length + 1 characters holding the text in mode 3 under
// LCID 1036: malloc (null when memory runs out), respectively the throwing
// allocator. Released with free.
wchar_t* STR_pszCreateStandard(const wchar_t* pszSrc);
wchar_t* STR_xpszCreateStandard(const wchar_t* pszSrc);
// The same form in a string, mapped in the string's own room of length + 1
// characters (the buffer the two above give, without a buffer of its own to
// copy and release); the throwing allocator's. A null text is the empty one.
// The forms of short ASCII names are kept by each thread for the locale
// information that made them (NomsRetenus.h): asked again under it, a name's
// form is the one kept, without a call.
std::wstring STR_sStandard(const wchar_t* pszSrc);

// One character mapped alone; the first character of the result (0 when
// nothing is left) is stored when pcOut is given. Returns the interface's
// result.
int STR_nMapCharEx(unsigned int nFlags, char* pcOut, char c);
int STR_nMapCharExANSI(unsigned int nFlags, char* pcOut, char c);
int STR_nMapCharEx(unsigned int nFlags, wchar_t* pcOut, wchar_t c);
// Mode 3 under LCID 1036.
int STR_nMapCharIgnoreCaseAccent(wchar_t* pcOut, wchar_t c);

// The sort key of an 8-bit text into nSize bytes: one primary weight per
// character, the rest zero-filled; LCID 1036, or the current one when
// bLCIDCourant is true.
void STR_MapStringSortEx(char* pDest, unsigned long nSize, const char* pSrc, long nSrc, signed char bLCIDCourant);
// The same under the language identifier of a Windows character set
// (wGetLanguageID: 0, the neutral one, for a set without its own), by the
// character table of that language whatever locale information the process
// has published (TableCaracteres.h): the form of the keys stored in files.
void STR_MapStringSortEx_Charset(unsigned int nCharset, char* pDest, unsigned long nSize, const char* pSrc,
                                 long nSrc);
// Mappings under the language identifier of a Windows character set, with
// the flags as given: the 8-bit form by the language's character table
// (STR_nMapStringTable), as the sort key above; the wide form through the
// locale information.
int STR_nMapStringEx_Charset(unsigned int nCharset, unsigned int nFlags, char* pDest, unsigned long nSize,
                             const char* pSrc, long nSrc);
int STR_nMapStringEx_Charset(unsigned int nCharset, unsigned int nFlags, wchar_t* pDest, unsigned long nSize,
                             const wchar_t* pSrc, long nSrc);

}  // namespace vj

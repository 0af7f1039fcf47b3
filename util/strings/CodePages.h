// Code pages and the conversions between them, wide text, UTF-8 and UTF-16.
//
// Code written for Windows calls the Windows conversion functions by their
// Windows names and code-page numbers; here they run over the C library's
// iconv, each code page number mapped to an iconv name (gstCodePageIconv),
// but for three roads read here without it: UTF-8 into wide text (iconv
// would take the old five- and six-byte forms and values past U+10FFFF for
// characters; here only well-formed sequences are), plain ASCII UTF-8, and
// Windows-1252 both ways where every byte or character has its place (the
// rest goes to iconv). A number without an entry (0 and 1252 included)
// means Windows-1252; kCodePageCourant (-1) means the current code page of
// the machine's locale information, Windows-1252 while the machine has not
// started the library.
//
// Failure is a result of 0, never an exception. Lenient conversion drops
// input it cannot read; strict conversion (kMBStrict) fails on it. A
// conversion through iconv borrows a cached descriptor (CIconvCache) and
// leaves it in its initial state; stateful encodings are flushed back to
// their initial state at the end of the text, so output is complete.
//
// Besides the converters: the tables between Windows character sets, code
// pages and language identifiers, the mapping of languages and locale names
// to the system's nation numbers, the code-page choice of the language's
// 8-bit string types, and the set-up of the process locale. The locale
// functions change process-wide state through setlocale: call them while no
// other thread converts or classifies characters.
#pragma once

#include <cstddef>

#include "include/STOCAW.h"
#include "util/platform/VJTypes.h"

namespace vj {

constexpr unsigned int kCodePageWindows1252 = 1252;
constexpr unsigned int kCodePageUTF8 = 65001;
constexpr unsigned int kCodePageCourant = static_cast<unsigned int>(-1);
// MultiByteToWideChar flag: invalid input fails instead of being dropped.
constexpr unsigned int kMBStrict = 8;

struct STCodePageIconv {
  unsigned int nCodePage;
  const char* pszIconv;
};
constexpr int kNbCodePages = 37;
extern const STCodePageIconv gstCodePageIconv[kNbCodePages];

// Wide-side iconv names, tried in this order until iconv accepts one; the
// first four drop what cannot be read.
extern const char* const TabToCode[8];

// The current code page of the locale information, 1252 when there is none.
unsigned int nGetCodePageCourant();
// The iconv name of a code page ("CP1252" for any number without an entry).
const char* pszGetIconvName(unsigned int nCodePage);
// Whether the code page's conversion to wide characters reads every ASCII
// byte as its own character without iconv: Windows-1252 (and every number
// that converts as it, kCodePageCourant resolved first) and UTF-8.
// Threads: any; the last page asked is kept for the next question.
bool bPageLitAsciiTelQuel(unsigned int nCodePage);
// Whether n bytes are 1 to 127 alone (no zero, nothing above ASCII): such
// a text reads as itself in every code page bPageLitAsciiTelQuel accepts.
// Read eight bytes at a time.
bool bAsciiSansZero(const char* psz, std::size_t n);
// Whether n wide characters are all ASCII and none is zero: such a text is
// its own bytes in every code page that reads ASCII as itself. Told by
// loops without a branch a character (a negative character reads as a
// large one), which the compiler runs over whole words.
inline bool bLargeAsciiSansZero(const wchar_t* psz, std::size_t n) {
  u32 nOu = 0;
  u32 nZero = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<u32>(psz[i]);
    nOu |= c;
    nZero |= c == 0 ? 1u : 0u;
  }
  return nOu < 0x80 && nZero == 0;
}

// ---- Windows conversion functions -------------------------------------------

// n bytes (-1: up to and including the zero byte) of the code page to wide
// characters. Returns the characters written, or needed when pOut is null or
// nOut is 0; 0 on failure (an output too small included; what was produced
// stays in it). nFlags: kMBStrict.
int MultiByteToWideChar(unsigned int nCodePage, unsigned int nFlags, const char* p, int n, wchar_t* pOut, int nOut);
// n wide characters (-1: up to and including the zero) to the code page.
// A character the code page cannot hold is replaced by pszDefault ("?" when
// null) and sets *pbUsedDefault (cleared first). Returns the bytes written or
// needed; 0 on failure, an output too small for the text or a replacement
// included. nFlags is not used.
int WideCharToMultiByte(unsigned int nCodePage, unsigned int nFlags, const wchar_t* p, int n, char* pOut, int nOut,
                        const char* pszDefault, signed char* pbUsedDefault);
// n bytes (-1: up to and including the zero) from one code page to another;
// invalid input fails. Returns the bytes written or needed (pOut null or
// nOut 0); 0 on failure.
unsigned long MultiByteToMultiByte(unsigned int nFrom, const char* p, unsigned long n, unsigned int nTo, char* pOut,
                                   unsigned long nOut, unsigned int nReserve);

// Bytes of the UTF-8 form of a zero-terminated wide string, terminator
// included.
int nGetUTF8Len(const wchar_t* p);

// ---- Run-based conversions with UTF-8 -----------------------------------------

// n bytes of the code page (-1: up to the zero byte) to UTF-8 in nOut bytes:
// bytes below 0x80 are copied, each run of bytes with the high bit set is
// converted as one piece; the rest of the output is zero-filled. Code pages
// whose multi-byte characters may hold bytes below 0x80, or whose bytes
// below 0x80 are not ASCII, are converted in one piece. Returns the bytes
// produced; 0 when a run converts to nothing or does not fit. For 65001 the
// text is copied (at most nOut - 1 bytes, never half a character, then a
// zero).
unsigned long MultiByteToUTF8(unsigned int nCodePage, const char* p, unsigned long n, char* pOut, unsigned long nOut,
                              unsigned int nFlags);
// The reverse: UTF-8 to the code page, each run read as MultiByteToWideChar
// reads UTF-8 (what is not a well-formed character, a value past U+10FFFF
// included, is dropped, or fails with kMBStrict), replacements as
// WideCharToMultiByte. For 65001 the text is copied and the rest
// zero-filled when it fits, else nOut - 1 bytes (never half a character)
// and a zero.
unsigned long UTF8ToMultiByte(unsigned int nCodePage, const char* p, unsigned long n, char* pOut, unsigned long nOut,
                              unsigned int nFlags, const char* pszDefault, signed char* pbUsedDefault);
unsigned long MultiByteToUTF8_CurrentCharset(const char* p, unsigned long n, char* pOut, unsigned long nOut,
                                             unsigned int nFlags);
unsigned long UTF8ToMultiByte_CurrentCharset(const char* p, unsigned long n, char* pOut, unsigned long nOut,
                                             unsigned int nFlags, const char* pszDefault, signed char* pbUsedDefault);

// ---- UTF-16 ---------------------------------------------------------------------

// The code page to UTF-16 (a character above U+FFFF as a surrogate pair).
// Writes at most nOut units, never half a pair; returns the units written,
// or needed when nOut is 0; 0 on failure.
int MultiByteToUTF16(unsigned int nCodePage, unsigned int nFlags, const char* p, int n, unsigned short* pOut, int nOut);
int MultiByteToUTF16_CurrentCharset(unsigned int nFlags, const char* p, int n, unsigned short* pOut, int nOut);
// n UTF-16 units (-1: up to and including the zero), surrogate pairs joined,
// then WideCharToMultiByte.
int UTF16ToMultiByte(unsigned int nCodePage, unsigned int nFlags, const unsigned short* p, int n, char* pOut, int nOut,
                     const char* pszDefault, signed char* pbUsedDefault);

// A new wide string (string library allocation: STR_pszCreate, freed with
// STR_Delete) converted from the code page; n -1 takes the whole
// zero-terminated text. Null when p is null, the text does not convert or
// memory runs out.
wchar_t* pszCSTR2XSTR(const char* p, int n, int nCodePage);

// A new zero-filled 8-bit string of n + 1 bytes (malloc; free with free)
// holding the Windows-1252 form of n characters (-1: the whole string);
// null when p is null or memory runs out.
char* pszXSTR2CSTR(const wchar_t* p, int n);

// ---- Language types ---------------------------------------------------------------

// The type an 8-bit value of language type nType becomes when turned to text,
// and the code page of that conversion in options (see the .cpp); bit 0x40
// of nFlags is set for the marked types when bMark.
unsigned int PrepareConversionAnsiUnicode(unsigned int nType, unsigned int& nFlags, STOCAW& options, bool bToUnicode,
                                          bool bMark);
// The code page for turning text into an 8-bit value of type nType; false
// for a type that is not an 8-bit string type.
bool PrepareConversionUnicodeAnsi(unsigned short nType, STOCAW& options);

// ---- Tables -------------------------------------------------------------------------

unsigned int dwGetCodePageFromCharset(int nCharset);     // 0 for an unknown set
int nGetCharsetFromCodePage(unsigned int nCodePage);     // 127 for 0, -1 unknown
unsigned short wGetLanguageID(int nCharset);             // 0 for an unknown set
int nGetCharsetFromLanguage(unsigned int nLangID);       // from the 16-bit id
unsigned char GetCharSetFromLanguageID(unsigned int nLangID);  // as one byte
int nLangueVersNation(int nLangue, int nVariante);       // 0 for an unknown one
int nLocaleVersNation(const char* pszLocale);            // -1 no match, 0 empty

// ---- Process locale -----------------------------------------------------------------

// The locale name ChangeLocale sets for a character set ("name.codepage"),
// written into psz (nSize bytes); false for a set that needs none.
bool bNomLocaleCharset(int nCharset, char* psz, std::size_t nSize);
// Sets every category to the locale of the character set, when it needs one.
void ChangeLocale(int nCharset);
// Gives LC_CTYPE a UTF-8 locale: the environment's, then fr_FR, en_US and C
// in their UTF-8 forms, until one is UTF-8 (else the last that was set).
void SetLocaleUTF8();
// Sets a category back to "C".
void UnsetLocale(int nCategory);

}  // namespace vj

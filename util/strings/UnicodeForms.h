// The system's own conversions between wide text (32-bit wchar_t, one
// character per unit), UTF-8 and UTF-16, written without iconv: they run in
// every library and on hot paths.
//
// UTF-8 reading comes in three strengths:
// - stepping and lenient decoding follow TabUTF8len, so they also accept the
//   five- and six-byte forms of the first UTF-8 definition. They never fail:
//   a byte that cannot start a character gives "?", and a sequence cut short
//   by a byte that is not a continuation byte (a zero byte included) gives
//   "?" and stops at that byte, so a truncated text is never read past its
//   terminator;
// - strict decoding of one character (UTF8FirstChar) and validation
//   (UTF8Valide) accept one to four bytes only.
// Overlong forms and surrogate code points are accepted everywhere.
//
// Encoding: below U+0080 one byte, below U+0800 two, up to U+FFFF three (a
// surrogate code point too), up to U+10FFFF four, anything above the single
// byte "?". A bounded encoder stops before the first character that does not
// fit: it never writes past its size nor a part of a character.
//
// UTF-16 is held in unsigned short units; a character above U+FFFF is a
// surrogate pair (high 0xD800-0xDBFF first, then low 0xDC00-0xDFFF). Lone
// surrogates pass through as they are.
//
// Lengths of -1 mean "up to and including the terminator" unless said
// otherwise.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// Sequence length by lead byte >> 2: 1 for 00-7F, 0 for continuation bytes
// 80-BF, 2 for C0-DF, 3 for E0-EF, 4 for F0-F7, 5 for F8-FB, 6 for FC-FF.
extern const unsigned char TabUTF8len[64];

inline bool bUTF8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// ---- UTF-8 stepping and counting -------------------------------------------

// REQUIRES: p points into a text whose end is marked by a zero byte or known
// to the caller. The position after the sequence at p: one byte for a byte
// below 0x80; for a lead of length L (2 to 5) up to L - 1 following
// continuation bytes; for a continuation byte or a six-byte lead up to 5.
// Always advances at least one byte, and never past a zero byte that follows.
char* UTF8next(char* p);
const char* UTF8next(const char* p);
// The number of bytes UTF8next passes (1 to 6).
int UTF8Len(const char* p);
// The number of UTF8next steps up to the zero byte.
int UTF8ToWideLen(const char* p);
// Characters of a zero-terminated text, or within n bytes (stopping at a
// zero byte): bytes that are not continuation bytes. A null text counts 0.
int StrLenUTF8(const char* p);
int StrNLenUTF8(const char* p, int n);

// UTF-8 bytes of a zero-terminated wide text, terminator excluded.
unsigned long UTF8ByteLen(const wchar_t* p);
// The same over at most n characters; the terminator, when met within n,
// adds one byte.
unsigned long UTF8ByteLenTotal(const wchar_t* p, int n);
// True when the n bytes (-1: up to the zero byte) are well-formed UTF-8 of
// one to four bytes per character; a zero byte ends the text as valid. A null
// text is valid only when n is 0.
bool UTF8Valide(const char* p, long n);

// ---- UTF-8 decoding ---------------------------------------------------------

// Lenient decoding of the sequence at *pp; advances *pp past what it used.
wchar_t UTF8_GetNext(const char** pp);
// The same within *pnLeft bytes: when fewer than the lead's length are left,
// *pnLeft becomes 0 and "?" comes back without moving; otherwise *pnLeft
// decreases by the bytes consumed.
wchar_t UTF8_GetNext(const char** pp, unsigned long* pnLeft);
// The code point of the sequence at p, as UTF8_GetNext decodes it.
wchar_t UTF8ToUTF32(const char* p);
// Strict decoding of the first character of a text of n bytes: n becomes its
// length (1 to 4); on failure n becomes 0 and the result is -1.
int UTF8FirstChar(const char* p, int& n);
// Decodes up to the zero byte or nCount - 1 characters, then writes a zero;
// nCount 0 writes nothing. Returns the characters written before the zero.
unsigned long UTF8ToWide(wchar_t* pOut, unsigned long nCount, const char* p);
// Decodes n bytes (-1: the text and its zero byte) into at most nCount
// characters (no terminator added); returns the characters written; nCount
// below 1 gives 0.
int nUTF8ToWide(wchar_t* pOut, int nCount, const char* p, int n);
// UTF-16 units needed for n bytes: one per character, two above U+FFFF.
unsigned long UTF8ToUTF16Len(const char* p, unsigned long n);
// Decodes n bytes into at most nCount units, a character above U+FFFF as a
// surrogate pair, written only while at least 3 units of room remain. No
// terminator. Returns the units written.
unsigned long UTF8ToUTF16(unsigned short* pOut, unsigned long nCount, const char* p, unsigned long n);

// ---- UTF-8 encoding ---------------------------------------------------------

// REQUIRES: 5 bytes at pOut. Writes the 1 to 4 bytes of c and a zero byte;
// returns the bytes before the zero.
int UTF32ToUTF8(wchar_t c, char* pOut);
// Encodes a zero-terminated wide text and a zero byte (unbounded: size the
// output with UTF8ByteLen + 1). Returns the bytes before the zero.
unsigned long WideToUTF8(char* pOut, const wchar_t* p);
// The same into nSize bytes, always ending with the zero byte (nothing when
// nSize is 0). Returns the bytes before the zero.
unsigned long WideToUTF8(char* pOut, unsigned long nSize, const wchar_t* p);
// Encodes n characters (-1: the text and its terminator) into at most nSize
// bytes, no zero byte added; returns the bytes written.
int nWideToUTF8(char* pOut, int nSize, const wchar_t* p, int n);
// Bytes of the UTF-8 form of one character (1 to 4; 1 for the "?" above
// U+10FFFF).
int nUTF8CharLen(wchar_t c);

// ---- UTF-16 and 32-bit forms ------------------------------------------------

// n units to UTF-8, joining surrogate pairs; a lone surrogate becomes three
// bytes. Stops before a character that does not fit nSize. Returns the bytes
// written, or needed when pOut is null.
int UTF16ToUtf8(const unsigned short* p, int n, char* pOut, int nSize);
// n units to wide characters, joining surrogate pairs (a lone surrogate stays
// as it is). Writes at most nOut characters, never half a pair; returns the
// characters written, or needed when nOut is 0.
int UTF16ToWideChar(const unsigned short* p, int n, wchar_t* pOut, int nOut);
// n wide characters to UTF-16, a character above U+FFFF as a surrogate pair
// and one above U+10FFFF as "?" (a null or empty text with n -1 counts one
// unit, its terminator). Writes at most nOut units, never half a pair;
// returns the units written, or needed when nOut is 0.
int WideCharToUTF16(const wchar_t* p, int n, unsigned short* pOut, int nOut);
// Copy min(n, nOut) characters; nOut 0 returns n.
int UTF32ToWideChar(const unsigned int* p, int n, wchar_t* pOut, int nOut);
int WideCharToUTF32(const wchar_t* p, int n, unsigned int* pOut, int nOut);
// At most n - 1 characters, each kept as its low byte, then a zero byte.
void WideCharToANSI(char* pOut, int n, const wchar_t* p);
// At most n - 1 bytes, each becoming the character of the same value, then a
// zero.
void ANSIToWideChar(wchar_t* pOut, int n, const char* p);

int utf16len(const unsigned short* p);
int utf16nlen(const unsigned short* p, int n);
// Copies up to n units, stopping before a zero unit (not copied). Returns
// pDest.
unsigned short* utf16ncpy(unsigned short* pDest, const unsigned short* p, unsigned long n);
// Compares at most n units lower-cased by the C library; stops when both
// reach zero. Returns the first difference (0 when equal).
int utf16nicmp(const unsigned short* p1, const unsigned short* p2, unsigned long n);
// The first position of p within n units where pszFind matches
// case-insensitively; p for an empty pszFind; null when not found.
unsigned short* utf16niutf16(unsigned short* p, const unsigned short* pszFind, unsigned long n);

// Wide strlen, strcpy and strncpy (zero padding) for addresses that may not
// be 4-byte aligned.
unsigned long __UNALIGNED__UNICODE__STRLEN__(const wchar_t* p);
wchar_t* __UNALIGNED__UNICODE__STRCPY__(wchar_t* pDest, const wchar_t* p);
wchar_t* __UNALIGNED__UNICODE__STRNCPY__(wchar_t* pDest, const wchar_t* p, unsigned long n);

// A new wide string (string library allocation, freed with STR_Delete)
// holding the whole text when n < 1, else its first n characters (padded
// with zeros when the text is shorter). The int argument is not used. Null
// when p is null or memory runs out.
wchar_t* pszWSTR2XSTR(const wchar_t* p, long n, int);
wchar_t* pszXSTR2WSTR(const wchar_t* p, long n);

}  // namespace vj

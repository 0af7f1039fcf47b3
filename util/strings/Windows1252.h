// Windows-1252 and 7-bit ASCII by fixed tables, without any locale.
//
// Bytes 0x00-0x7F and 0xA0-0xFF stand for the code points of the same value;
// 0x80-0x9F for the 27 characters of the code page's own table, except the
// five bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which read as the C1 control of
// the same value. When writing, U+0080 to U+009F count as outside the code
// page, so those five bytes do not survive a round trip.
#pragma once

namespace vj {

// True when c exists in Windows-1252; its byte is stored in b. Characters up
// to 127 and 160 to 255 are themselves; U+0080 to U+009F are outside.
bool STR_bIsCp1252(wchar_t c, unsigned char& b);
bool STR_bIsCp1252(wchar_t c);
// True when every character of the text passes (true for an empty or absent
// text).
bool STR_bIsCp1252(const wchar_t* pszTexte);

// The byte of c; a character outside the code page gives cRemplacement and
// sets *pbRemplace to 1 when pbRemplace is given (it is never reset).
char STR_ToCP1252(wchar_t c, char cRemplacement, signed char* pbRemplace);
// The code point of a Windows-1252 byte.
wchar_t STR_FromCP1252(char b);

// Converts n bytes (-1: the text and its terminator) into pOut, byte by
// byte. Returns the characters written (at most nTaille); with no pOut or a
// size of 0, the count needed (n, or the length + 1 for -1).
int STR_CP1252ToWideChar(const char* pSrc, int n, wchar_t* pOut, int nTaille);

// 7-bit ASCII: every character below 128 (true for an absent text). The
// counted form stops at the terminator when it comes first.
bool STR_bIsANSI7(const wchar_t* pszTexte);
bool STR_bIsANSI7(const wchar_t* pszTexte, unsigned int n);
bool STR_bIsANSI7(char b);
// The character as a byte when below 128, else cRemplacement.
char STR_ToAnsi7(wchar_t c, char cRemplacement);
// The byte as a character when below 128, else cRemplacement.
wchar_t STR_FromAnsi7(char b, wchar_t cRemplacement);

}  // namespace vj

// String and character routines of the Windows C library and user interface
// that the code calls, for 8-bit and 32-bit wide text.
//
// They live in namespace vj and never stand in for the C library's own
// functions of the same names. The alphanumeric test answers for
// Windows-1252 bytes, whatever the C library's locale.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct HINSTANCE__;  // a module handle; opaque, there are no string resources to reach through it

// Every character up to the terminator becomes c; returns s.
char* _strset(char* s, int c);
wchar_t* wcsset(wchar_t* s, wchar_t c);
// At most n characters, stopping at the terminator, become c; returns s.
// A null s or an n of 0 changes nothing.
char* _strnset(char* s, int c, unsigned n);
wchar_t* wcsnset(wchar_t* s, wchar_t c, unsigned long n);

// Length of s, at most n (0 for null).
unsigned long xstrnlen(const char* s, unsigned long n);
unsigned long xwcsnlen(const wchar_t* s, unsigned long n);

// A malloc copy of s (free it with free); null when the allocation fails.
wchar_t* wcsdup(const wchar_t* s);

// Compare after mapping each character to lower case with the C library's
// tolower (characters beyond 255 are compared as they are). The comparison
// ends at the first string's terminator or the first difference; the result
// is the difference of the mapped characters there.
int wcscasecmp(const wchar_t* a, const wchar_t* b);
// The same over at most n characters.
int wcsncasecmp(const wchar_t* a, const wchar_t* b, unsigned long n);

// Alphanumeric bytes of Windows-1252: bit (c mod 8) of byte (c div 8) is set
// when c is a digit or a letter. Both tables hold the same bits.
extern const u8 pbyIsCharAlphaNumeric[32];
extern const u8 gpbyIsChaAlphaNumeric_Latin1[32];

int LinuxIsCharAlphaNumericA(char c);   // 1 or 0, from pbyIsCharAlphaNumeric
bool bEmule_IsCharAlphaNumericA(char c);  // from gpbyIsChaAlphaNumeric_Latin1

// There are no Windows string resources: both return 0 and write nothing.
int nEmule_LoadStringW(HINSTANCE__* module, unsigned id, wchar_t* buffer, int size);
int nEmule_LoadStringA(HINSTANCE__* module, unsigned id, char* buffer, int size);

}  // namespace vj

// Creation and release of bare C strings (char and wchar_t) that callers own.
//
// Two families, released alike with free (STR_Delete*):
// - STR_psz* allocate with malloc and return null when memory runs out;
// - STR_x* allocate with the throwing allocator (XXMALLOC_pNew_) and throw
//   std::bad_alloc instead.
// A count n is in characters; the buffer always has room for n characters
// and the terminator. An absent source text counts as an empty one. A count
// whose buffer size cannot be represented counts as memory running out.
#pragma once

namespace vj {

// Uninitialised buffers for n characters and the terminator.
wchar_t* STR_pszCreate(unsigned long n);
wchar_t* STR_pszCreateW(unsigned long n);
char* STR_pszCreateA(unsigned long n);
wchar_t* STR_xpszCreate(unsigned long n);
template <class T>
T* STRG_pszCreate(unsigned long n);

// Copies of a text.
wchar_t* STR_pszCreate(const wchar_t* psz);
wchar_t* STR_pszCreateW(const wchar_t* psz);
char* STR_pszCreateA(const char* psz);
wchar_t* STR_xpszCreate(const wchar_t* psz);
char* STR_xpszCreateA(const char* psz);

// The first n characters of a text, then the terminator; a shorter text is
// padded with zero characters up to n.
wchar_t* STR_pszCreate(unsigned long n, const wchar_t* psz);
wchar_t* STR_pszCreateW(unsigned long n, const wchar_t* psz);
char* STR_pszCreateA(unsigned long n, const char* psz);
wchar_t* STR_xpszCreate(unsigned long n, const wchar_t* psz);

// Concatenations, in argument order.
wchar_t* STR_pszCreateW(const wchar_t* psz1, const wchar_t* psz2);
char* STR_pszCreateA(const char* psz1, const char* psz2);
wchar_t* STR_xpszCreate(const wchar_t* psz1, const wchar_t* psz2);
wchar_t* STR_pszConcat(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3);
wchar_t* STR_xpszConcat(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3);
// psz1 "." psz2.
wchar_t* STR_pszConcatPoint(const wchar_t* psz1, const wchar_t* psz2);
wchar_t* STR_xpszConcatPoint(const wchar_t* psz1, const wchar_t* psz2);

// Copies read byte by byte from a source that need not be aligned on a
// character boundary (the whole text, respectively at most its first n
// characters, then a terminator): no aligned access is made to the source.
wchar_t* STR_pszCreateW_UNALIGNED(const wchar_t* psz);
wchar_t* STR_pszCreateW_UNALIGNED(unsigned long n, const wchar_t* psz);

// Release (free); an absent string is accepted.
void STR_Delete(wchar_t* psz);
void STR_DeleteW(wchar_t* psz);
void STR_DeleteA(char* psz);

// Replaces the string held by *ppsz with a malloc copy of psz (which may be
// the held string itself). False, with *ppsz null, when memory runs out.
bool STR_bRedefine(wchar_t** ppsz, const wchar_t* psz);
// The same through the throwing allocator; returns the new string.
wchar_t* STR_xRedefine(wchar_t** ppsz, const wchar_t* psz);

// Reallocates *ppsz to n characters (no room is added for a terminator; a
// count of 0 keeps one character). False, *ppsz unchanged, when that fails or
// n is negative.
bool STR_bResizeW(wchar_t** ppsz, long n);
bool STR_bResizeA(char** ppsz, long n);
// The same through the throwing allocator (std::bad_alloc, *ppsz unchanged).
void STR_xResize(wchar_t** ppsz, long n);

}  // namespace vj

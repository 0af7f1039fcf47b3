// Searching bare strings, forwards and backwards, and bounded lengths.
//
// Results are pointers into the searched text (non-const, as the C library's
// own searches return them), null when nothing is found or the searched text
// is absent. No search reads past the searched text's terminator.
#pragma once

namespace vj {

// First occurrence lying entirely within the first n characters; an absent
// or empty text to find gives the start.
wchar_t* STR_pszStrnstr(const wchar_t* psz, const wchar_t* pszCherche, int n);
// First occurrence ignoring case, each character mapped alone to upper case
// by the locale information (mode 1, LCID 1036); an empty text to find gives
// the start. Throws std::bad_alloc when its work copy cannot be allocated.
wchar_t* STR_pszUpStrstr(const wchar_t* psz, const wchar_t* pszCherche);
// First occurrence ignoring case by the C library's lower-case mapping of
// each character (wcsncasecmp of the platform layer).
wchar_t* STR_StrIStr(const wchar_t* psz, const wchar_t* pszCherche);
// First occurrence, ignoring case (strncasecmp), respectively exact, lying
// entirely within the first n bytes; an empty text to find gives the start.
char* STR_strnistrA(char* psz, const char* pszCherche, unsigned long n);
char* STR_strnstrA(char* psz, const char* pszCherche, unsigned long n);

// Last occurrence starting at or before index nIndex (searching backwards to
// 0); an index past the text counts from its end.
char* STRRSTRA(const char* psz, long nIndex, const char* pszCherche);
wchar_t* STRRSTRW(const wchar_t* psz, long nIndex, const wchar_t* pszCherche);
wchar_t* STRRSTR(const wchar_t* psz, long nIndex, const wchar_t* pszCherche);
// Last occurrence of a character at or before index nIndex.
char* strrchr(const char* psz, long nIndex, char c);
wchar_t* wcsrchr(const wchar_t* psz, long nIndex, wchar_t c);
// Last character of the text that belongs to the set; null for an empty set.
wchar_t* STRRPBRK(const wchar_t* psz, const wchar_t* pszEnsemble);

// Length up to the terminator but at most n; 0 for an empty or absent text
// or n below 1.
long STR_nLenA(const char* psz, long n);
long STR_nLenW(const wchar_t* psz, long n);
long STR_nLen(const wchar_t* psz, long n);

}  // namespace vj

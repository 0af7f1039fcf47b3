// Escapes for the patterns of filters and queries, in which an apostrophe, a
// backslash, the wildcards % and _ and an escape character have a meaning:
// preparing literal text for them, undoing such escapes, and rewriting
// escaped wildcards into another syntax. Every routine exists for 8-bit and
// for wide text with the same rules.
//
// The in-place routines only ever shorten the text. The psz forms return a
// new text from the throwing allocator (std::bad_alloc), which the caller
// releases with free. A null source counts as an empty text; a null
// replacement text of ChangeEscape as an empty one.
#pragma once

namespace vj {

// Escape: the source into `out`, character by character, with c the escape
// character and q the quote character:
//  1. an apostrophe gives q and the apostrophe with f1, the apostrophe alone
//     otherwise;
//  2. c, looking at the character after it (both are used, except in the
//     last case):
//     - `_`: with f7, c (only with f3), c, c (only with f5) and `_`; without
//       f7, c and `_`;
//     - `%`: likewise with f6, f3 and f4;
//     - c: c and c, and two more c with f3 and f8;
//     - anything else: c, twice with f3; only c is used;
//  3. a backslash gives two with f2;
//  4. `%` gives c and `%` with f4; `_` gives c and `_` with f5;
//  5. any other character is copied.
// The rules are tried in this order. REQUIRES: `out` holds twice the
// source's length plus one characters (the output is never longer).
void Escape(const char* pszSource, char* pszOut, signed char f1, signed char f2, signed char f3, signed char f4,
            signed char f5, signed char f6, signed char f7, signed char f8, char cQuote, char cEscape);
void Escape(const wchar_t* pszSource, wchar_t* pszOut, signed char f1, signed char f2, signed char f3, signed char f4,
            signed char f5, signed char f6, signed char f7, signed char f8, wchar_t cQuote, wchar_t cEscape);
// The same into a new text of the exact size.
char* pszEscape(const char* pszSource, signed char f1, signed char f2, signed char f3, signed char f4, signed char f5,
                signed char f6, signed char f7, signed char f8, char cQuote, char cEscape);
wchar_t* pszEscape(const wchar_t* pszSource, signed char f1, signed char f2, signed char f3, signed char f4,
                   signed char f5, signed char f6, signed char f7, signed char f8, wchar_t cQuote, wchar_t cEscape);

// Every escape character before `%`, `_` or another escape character is
// removed; the character after it stays and is not examined again.
void PurgeEscape(char* psz, char cEscape);
void PurgeEscape(wchar_t* psz, wchar_t cEscape);
// Every pair of escape characters becomes one, pairs taken from the left.
void PurgeEscapeEscape(char* psz, char cEscape);
void PurgeEscapeEscape(wchar_t* psz, wchar_t cEscape);
// Every pair of double quotes becomes one, pairs taken from the end.
void PurgeDoubleQuote(char* psz);
void PurgeDoubleQuote(wchar_t* psz);
// From the end: an apostrophe preceded by an apostrophe, or with bBackslash
// by a backslash, loses that preceding character; the apostrophe kept is not
// paired again.
void PurgeQuote(char* psz, signed char bBackslash);
void PurgeQuote(wchar_t* psz, signed char bBackslash);
// Pairs of backslashes become one (from the left), then PurgeQuote with
// backslashes.
void PurgeEscapeBackSlash(char* psz);
void PurgeEscapeBackSlash(wchar_t* psz);

// Rewrites escaped wildcards, with c the escape character: c and `%` give
// pszPourcentAvant, pszPourcent and pszPourcentApres; c and `_` give
// pszSoulignAvant, pszSoulign and pszSoulignApres; c and c give one c; c
// before anything else stays; every other character is copied.
// REQUIRES: `out` holds the result and its terminator.
void ChangeEscape(const char* pszSource, char* pszOut, const char* pszPourcent, const char* pszPourcentAvant,
                  const char* pszPourcentApres, const char* pszSoulign, const char* pszSoulignAvant,
                  const char* pszSoulignApres, char cEscape);
void ChangeEscape(const wchar_t* pszSource, wchar_t* pszOut, const wchar_t* pszPourcent,
                  const wchar_t* pszPourcentAvant, const wchar_t* pszPourcentApres, const wchar_t* pszSoulign,
                  const wchar_t* pszSoulignAvant, const wchar_t* pszSoulignApres, wchar_t cEscape);
// The same into a new text of the exact size.
char* pszChangeEscape(const char* pszSource, const char* pszPourcent, const char* pszPourcentAvant,
                      const char* pszPourcentApres, const char* pszSoulign, const char* pszSoulignAvant,
                      const char* pszSoulignApres, char cEscape);
wchar_t* pszChangeEscape(const wchar_t* pszSource, const wchar_t* pszPourcent, const wchar_t* pszPourcentAvant,
                         const wchar_t* pszPourcentApres, const wchar_t* pszSoulign, const wchar_t* pszSoulignAvant,
                         const wchar_t* pszSoulignApres, wchar_t cEscape);

}  // namespace vj

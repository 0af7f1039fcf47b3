// Numeric-aware ("natural order") comparison: runs of digits compare by
// value, so a2 sorts before a10.
//
// Runs of digits ('0' to '9' only) of different lengths lose their leading
// zeros until they have the same length; a non-zero digit lost that way
// decides at once. The first pair of runs that differed only by leading zeros
// breaks a final tie, the run with more zeros first (007 before 7), but any
// later difference wins (007b after 7a). Equal-length runs, and non-digit
// text in code order, compare by their raw memory contents, so wide text
// orders by its little-endian bytes. With STRCMP_LEXICO in the flags the
// non-digit text goes to the locale information's sort weights instead, under
// LCID 1024 or, with STRCMP_LCID_COURANT, the current LCID.
//
// Only the sign of a result means anything. Texts are given by length and
// may be absent when their length is 0.
#pragma once

namespace vj {

// Between two digit runs the wide form compares whole runs of non-digits (a
// shorter run whose characters all match sorts first: ab1 before abc1).
int STR_nCompareRespecteNumeriqueW(const wchar_t* pA, unsigned long nA, const wchar_t* pB, unsigned long nB,
                                   unsigned int nFlags);
// The 8-bit form compares non-digit text one character at a time (lexical
// comparisons pass each byte as the wide character of its unsigned value),
// so ab9 sorts after ab! here but before it in the wide form.
int STR_nCompareRespecteNumeriqueA(const char* pA, unsigned long nA, const char* pB, unsigned long nB,
                                   unsigned int nFlags);

// Version comparison of module names: the numeric-aware comparison of the
// two whole texts by the locale's sort weights; negative, 0 or positive. An
// absent text counts as empty.
int nCompareVersionModule(const wchar_t* p1, const wchar_t* p2);
int nCompareVersionModuleA(const char* p1, const char* p2);

// Two runs of digits by value. The tie (-1 when the first run had more
// leading zeros, 1 when the second had, else 0) is stored through pnEgalite
// when it is given and still holds 0.
int __nCompareNumeriqueChaineW(const wchar_t* pA, unsigned long nA, const wchar_t* pB, unsigned long nB,
                               long* pnEgalite);
int __nCompareNumeriqueChaineA(const char* pA, unsigned long nA, const char* pB, unsigned long nB,
                               long* pnEgalite);

}  // namespace vj

// The locale information as the string library sees it, and the flags and
// locale identifiers that the string functions pass to it.
//
// Everything that depends on a language (comparisons, case mappings, sort
// keys, the current character set and code page) is the machine's locale
// information, reached through CInformationDLL::ms_piInfoLocale. Until the
// machine has started the library that pointer is null; the string functions
// then fall back on the default Latin rules (CInfoLocaleDefaut), so that an
// early call gives a sensible answer instead of a crash. Nothing is cached:
// every call reads the pointer afresh, so a change of locale announced by the
// machine is seen at once.
#pragma once

#include "include/IInfoLocale.h"

namespace vj {

// Locale identifiers passed by the string functions; the locale information
// treats 0, 1024 and 1036 alike, as its default Latin tables.
constexpr unsigned int LCID_UTILISATEUR_DEFAUT = 0x0400;  // 1024, the user's default locale
constexpr unsigned int LCID_FRANCAIS = 0x040C;            // 1036

// Comparison flags.
constexpr unsigned int STRCMP_IGNORE_CASSE = 0x00000001;
constexpr unsigned int STRCMP_IGNORE_ACCENT = 0x00000002;
constexpr unsigned int STRCMP_STANDARD = 0x00000003;  // names in their standard form: case and accents ignored
constexpr unsigned int STRCMP_IGNORE_PONCTUATION = 0x00000004;  // punctuation, symbols, white space
constexpr unsigned int STRCMP_LCID_COURANT = 0x10000000;        // removed before the interface sees it
constexpr unsigned int STRCMP_LEXICO = 0x20000000;              // by the locale's sort weights
constexpr unsigned int STRCMP_ANSI = 0x40000000;                // added by the 8-bit comparisons
constexpr unsigned int STRCMP_LATIN1 = 0x80000000;              // with STRCMP_LEXICO, wide only

// Mapping flags (modes).
constexpr unsigned int STRMAP_MAJUSCULE = 0x001;
constexpr unsigned int STRMAP_SANS_ACCENT = 0x002;
constexpr unsigned int STRMAP_SANS_PONCTUATION = 0x004;  // punctuation, symbols, white space
constexpr unsigned int STRMAP_STANDARD = 0x003;          // upper case without accents
constexpr unsigned int STRMAP_MINUSCULE = 0x100;
constexpr unsigned int STRMAP_SANS_BLANC = 0x800;        // tab, LF, CR, space, no-break space
constexpr unsigned int STRMAP_LCID_COURANT = 0x10000000;

// The machine's locale information; null until the library is started.
IInfoLocale* STR_piGetInfoLocale();
// The locale information in force: the machine's, or the default Latin rules
// while there is none.
IInfoLocale& STR_InfoLocale();

// The current Windows character set; 127 (no code page) is reported as 0.
int STR_nGetCurrentChangeCharset();
// The current Windows character set as the locale information holds it.
int STR_nGetCurrentChangeCharsetInterne();
// The current code page; 0 while there is no locale information.
int STR_nGetCurrentCodePage();
unsigned int STR_nGetCurrentLCID();
unsigned int STR_nGetSafeCurrentLCID();

}  // namespace vj

// Character classes of the string library.
//
// All but the last two need no locale: they test fixed ASCII ranges. The
// white-or-punctuation tests ask the locale information whether mapping mode
// 4 (no punctuation, symbols or white space) removes the character.
#pragma once

namespace vj {

bool bEstUnChiffreA(char c);       // '0' to '9'
bool bEstUnChiffreW(wchar_t c);    // '0' to '9'
// True for a text made only of digits, the empty text included; false for an
// absent text.
bool bEstUnNombreEntierNaturel(const wchar_t* pszTexte);
// REQUIRES: c is a digit.
int nGetChiffre(wchar_t c);
bool bExtendedASCII(wchar_t c);    // above 127
bool bMajusculeA(char c);          // 'A' to 'Z'
bool bMajusculeW(wchar_t c);
bool bMinusculeA(char c);          // 'a' to 'z'
bool bMinusculeW(wchar_t c);
bool bUnprintable(wchar_t c);      // below 32
bool bPonctuation(wchar_t c);      // 33-47, 58-64, 91-95
// True when the text holds U+0020; false for an absent text.
bool STR_bContainSpace(const wchar_t* pszTexte);
// True when the text holds nothing but tab, line feed, carriage return and
// space (the empty and the absent text included).
bool STR_bNeContientRienDeLisibleA(const char* pszTexte);
bool STR_bNeContientRienDeLisibleW(const wchar_t* pszTexte);
// Length of a UTF-8 sequence from its first byte: below 0x80 1; 0x80-0xDF 2;
// 0xE0-0xEF 3; 0xF0-0xF7 4; 0xF8-0xFB 5; 0xFC-0xFD 6; 0xFE-0xFF 1.
int STR_nGetNbByteUTF8(unsigned char b);
// True when mapping mode 4 removes the character (mapped alone, LCID 1036
// for the 8-bit form, 1024 for the wide form).
bool STR_bWhiteCharOrPunctA(char c);
bool STR_bWhiteCharOrPunctW(wchar_t c);

}  // namespace vj

// The Windows-1252 letter tables: case pairs, letters without their accent,
// alphanumerics. One home for these rules: the string library's default
// locale rules (InfoLocaleDefaut.cpp) and the machine's Latin character
// table are both built from them at compile time.
//
// - Case: a-z and the accented small letters 0xE0-0xFE (not 0xF7, the
//   division sign) pair with the capitals 0x20 below them; š œ ž ÿ pair with
//   Š Œ Ž Ÿ. ß and µ have no capital.
// - Without accent: each letter with a diacritic of 0xC0-0xFF and Š Ž Ÿ
//   (with their small letters) gives its base letter of the same case; the
//   letters Æ Ð Þ ß, their small forms and the sign × are left as they are.
// - Alphanumerics: the digits, the letters (ƒ Š Œ Ž š œ ž Ÿ and 0xC0-0xFF
//   but × and ÷) and the superscripts ¹ ² ³; ª µ º are not.
#pragma once

#include <initializer_list>

namespace vj {

struct STTablesLatin1 {
  unsigned char byMaj[256];         // upper-case form
  unsigned char byMin[256];         // lower-case form
  unsigned char bySansAccent[256];  // base letter, same case
  bool bAlnum[256];

  constexpr STTablesLatin1() : byMaj(), byMin(), bySansAccent(), bAlnum() {
    for (int i = 0; i < 256; ++i) {
      byMaj[i] = byMin[i] = bySansAccent[i] = static_cast<unsigned char>(i);
    }
    for (int i = 'a'; i <= 'z'; ++i) Paire(i - 0x20, i);
    for (int i = 0xE0; i <= 0xFE; ++i) {
      if (i != 0xF7) Paire(i - 0x20, i);
    }
    Paire(0x8A, 0x9A);  // Š š
    Paire(0x8C, 0x9C);  // Œ œ
    Paire(0x8E, 0x9E);  // Ž ž
    Paire(0x9F, 0xFF);  // Ÿ ÿ
    const struct {
      int nDe, nA;
      char cBase;
    } accents[] = {
        {0xC0, 0xC5, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'},
        {0xD1, 0xD1, 'N'}, {0xD2, 0xD6, 'O'}, {0xD8, 0xD8, 'O'}, {0xD9, 0xDC, 'U'},
        {0xDD, 0xDD, 'Y'}, {0x8A, 0x8A, 'S'}, {0x8E, 0x8E, 'Z'}, {0x9F, 0x9F, 'Y'},
    };
    for (const auto& a : accents) {
      for (int i = a.nDe; i <= a.nA; ++i) {
        bySansAccent[i] = static_cast<unsigned char>(a.cBase);
        bySansAccent[byMin[i]] = static_cast<unsigned char>(a.cBase + 0x20);
      }
    }
    for (int i = '0'; i <= '9'; ++i) bAlnum[i] = true;
    for (int i = 'A'; i <= 'Z'; ++i) bAlnum[i] = bAlnum[i + 0x20] = true;
    for (int i : {0x83, 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F, 0xB2, 0xB3, 0xB9}) bAlnum[i] = true;
    for (int i = 0xC0; i <= 0xFF; ++i) bAlnum[i] = (i != 0xD7 && i != 0xF7);
  }

  constexpr void Paire(int nMaj, int nMin) {
    byMaj[nMin] = static_cast<unsigned char>(nMaj);
    byMin[nMaj] = static_cast<unsigned char>(nMin);
  }
};

inline constexpr STTablesLatin1 gstTablesLatin1{};

}  // namespace vj

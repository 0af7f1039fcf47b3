// Identifier characters of the language and the ends of its tokens.
//
// Class of a character: bit 0 it may begin an identifier, bit 1 it may
// continue one, 0 it is forbidden in identifiers.
//   0-255          byTypeCaracBase: ! # $ @ A-Z _ a-z ° À-Ö Ø-ö ø-ÿ begin and
//                  continue (3), 0-9 continue only (2), the rest 0
//   U+2000-209F    forbidden (general punctuation, super- and subscripts)
//   U+3000-303F    forbidden (ideographic punctuation)
//   U+FF00-FFFF    byTypeCaracDemiPleineChasse: the full-width forms of the
//                  ASCII classes above, half-width katakana U+FF65-FF9D (3)
//   any other      3
//
// Token types: 0 none (the end equals the start), 3 number, 4 word or text in
// single quotes, 6 text in double quotes. Content kinds: 1 code (literals
// are recognised), 2 a word may also begin with a continuing character (a
// digit), others words only.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

namespace TokenKelvish {
enum Type : int { AUCUN = 0, NOMBRE = 3, MOT = 4, CHAINE = 6 };
}  // namespace TokenKelvish

namespace TypeContenuChaine {
enum Type : int { MOTS = 0, CODE = 1, MOT_CHIFFRE = 2 };
}  // namespace TypeContenuChaine

extern const u8 byTypeCaracBase[256];
extern const u8 byTypeCaracDemiPleineChasse[256];

// The class bits of a character.
u8 nTypeCaractereIdentifiant(wchar_t c) noexcept;
bool bCaractereIdentifiantPremier(wchar_t c) noexcept;
bool bCaractereIdentifiantSuivant(wchar_t c) noexcept;
bool bCaractereIdentifiantInterdit(wchar_t c) noexcept;
// True when the first character may begin and every following one may
// continue an identifier (false for an empty or absent text).
bool bIdentifiantValide(const wchar_t* psz) noexcept;
// 0-9 or full-width; with A-F, a-f (ASCII or full-width) for hexadecimal.
bool bCaractereNumeriqueDecimal(wchar_t c) noexcept;
bool bCaractereNumeriqueHexadecimal(wchar_t c) noexcept;

// The identifier that holds position nPosition of the text: its start and
// length (-1 and 0 when none). pszExtra: characters allowed before the
// position besides the continuing ones (may be null).
bool bDelimiteIdentifiant(const wchar_t* pszTexte, int nPosition, int& nDebut, int& nLongueur,
                          const wchar_t* pszExtra) noexcept;

// The end of the token that begins at pszToken, and its type. With bPoints
// a word runs through points (. 。 ．).
// REQUIRES: pszToken is a terminated text.
const wchar_t* pszGetFinCorrespondant(const wchar_t* pszToken, TokenKelvish::Type& eType,
                                      TypeContenuChaine::Type eContenu, bool bPoints) noexcept;

// The first ellipsis (… or three points among . 。 ．); null when none.
const wchar_t* pszGetPointSuspension(const wchar_t* psz) noexcept;

}  // namespace vj

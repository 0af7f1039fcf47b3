// How the statement's reader of numbers takes a number's text: by its
// digits before the point (nI), after it (nF) and its exponent (nX), which
// moves digits from one side of the point to the other. A whole number when
// no digit is left after the point and at most 18 before it; a decimal for 16
// to 38 digits in all; a real otherwise. The parser reads numbers so, and a
// literal written back into SQL text is checked against the same rule.
#pragma once

namespace vj {

enum class EGenreNombre { ENTIER, DECIMAL, REEL };

// The exponent applied to the digit counts; bounded far past any real's
// range either way (a number has at most 256 characters), so that the
// counts never overflow.
inline void DecaleChiffresNombre(long* pnI, long* pnF, long nX) {
  constexpr long kEXPOSANT_MAX = 100000;
  if (nX > kEXPOSANT_MAX) nX = kEXPOSANT_MAX;
  if (nX < -kEXPOSANT_MAX) nX = -kEXPOSANT_MAX;
  if (nX > 0) {
    *pnI += nX;
    *pnF = *pnF > nX ? *pnF - nX : 0;
  } else if (nX < 0) {
    *pnF += -nX;
    *pnI = *pnI > -nX ? *pnI + nX : 0;
  }
}

// REQUIRES: the counts after DecaleChiffresNombre.
inline EGenreNombre eGenreNombre(long nI, long nF) {
  if (nF == 0 && nI <= 18) return EGenreNombre::ENTIER;
  if (nI + nF >= 16 && nI + nF <= 38) return EGenreNombre::DECIMAL;
  return EGenreNombre::REEL;
}

}  // namespace vj

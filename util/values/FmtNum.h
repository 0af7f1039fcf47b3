// Reshapes a number already written as wide text (typically the C library's
// shortest form of a float or double) into the form the language shows.
//
// FmtNum rewrites psz in place and returns it. Arguments after the text:
//   nLargeur       W: -1 none, else the greatest length of the result, to
//                  which it is padded with spaces;
//   nDecimales     D: -1 keeps the decimals as they are, else exactly D
//                  decimals (rounded half up on the digits, zeros appended);
//   nSignificatifs S: 0 keeps every digit, else S significant digits with
//                  rounding, the digits beyond them becoming "0";
//   nAlignement    padding to W: 0 spaces in front, 1 behind, other none;
//   bDeveloppe     nonzero: an exponent ("e" or "E") is applied to the
//                  digits ("1.5E+3" gives "1500");
//   bEpure         nonzero: trailing zeros after a "." are dropped at the end.
// "-" is dropped from a result without any digit 1 to 9; "." and "," are both
// decimal separators.
//
// The text is worked on in 80 characters. The failure result is the text
// "*E*": a result longer than W, an expansion longer than W, or a text that
// does not fit the work area (input or result beyond 80 characters, an
// exponent part beyond 8 characters). An exponent that would expand beyond
// 50 characters is kept in exponent form rather than cut.
// REQUIRES: psz holds kTAILLE_FMTNUM characters (the result and its
// terminator), or is null (returned as is).
#pragma once

namespace vj {

inline constexpr int kTAILLE_FMTNUM = 81;

wchar_t* FmtNum(wchar_t* psz, int nLargeur, int nDecimales, int nSignificatifs, int nAlignement, signed char bDeveloppe,
                signed char bEpure);

}  // namespace vj

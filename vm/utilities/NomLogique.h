// Logical names of the machine (files, items, web pages): the characters
// they accept, their trailing number, and the turning of any text into one.
//
// A logical name accepts, below 256, letters and digits (the platform's
// classes, tested on the upper-case form without accents) and "!#$@_"; from
// 256 up, what may continue an identifier.
//
// Turning a text into a logical name (at most 256 characters of the source,
// tested on their upper-case form without accents, kept as written):
// - without a forbidden set, a character that is not accepted becomes a gap
//   and a leading digit becomes "_";
// - with a set (the file form: s_cTabCaracInter), a character below 256 is
//   kept when it is at least 32 and not in the set, one from 256 up when it
//   may continue an identifier; another becomes "_" at position 0 and a gap
//   elsewhere; trailing spaces go;
// then leading and trailing gaps go, every run of gaps becomes one "_"
// (none after a "_"), and an empty name becomes "_".
// The web forms remove accents first, go through the set form with their
// set, then drop a leading run of "_" and digits; empty becomes "x".
#pragma once

namespace vj {

inline constexpr wchar_t s_cTabCaracAuto[] = L"!#$@_";
inline constexpr wchar_t s_cTabCaracInter[] = L"\"*./:<>?\\|=";
inline constexpr wchar_t s_cTabCaracInterWebPage[] = L"\"*./:<>?\\|= '";
inline constexpr wchar_t s_cTabCaracInterWebPur[] = L"\"*./:<>?\\|= '-";

bool bIsCaractPourNomLogiqueValide(wchar_t c);
// True when every character is accepted (the empty name is valid).
bool bIsNomLogiqueValide(const wchar_t* psz);
// -1 when the name does not end with a digit; else the trailing number goes
// to *pnNumero (held to the int range) and the position where its digits
// begin is returned.
int nDecoupeNomLogique(const wchar_t* psz, int* pnNumero);

// The logical name of pszSource (nSource characters, -1 for all) into
// pszDest of nTaille characters (terminator included); returns its length.
int nTransformeEnNomLogique(wchar_t* pszDest, unsigned int nTaille, const wchar_t* pszSource, int nSource,
                            signed char bFichier);
int nTransformeEnNomLogiqueWeb(wchar_t* pszDest, unsigned int nTaille, const wchar_t* pszSource, int nSource,
                               const wchar_t* pszInterdits, int nInterdits);
int nTransformeEnNomLogiqueWebPage(wchar_t* pszDest, unsigned int nTaille, const wchar_t* pszSource, int nSource);
int nTransformeEnNomLogiqueWebPur(wchar_t* pszDest, unsigned int nTaille, const wchar_t* pszSource, int nSource);

}  // namespace vj

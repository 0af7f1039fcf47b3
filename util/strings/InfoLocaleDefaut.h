// CInfoLocaleDefaut: the default Latin rules of the locale information, over
// Windows-1252.
//
// The string library falls back on one process-wide instance while the
// machine has not handed the library its own locale information (the class-
// wide pointer is null until start-up), so that a comparison or a case
// mapping made that early gives the answer of the default Latin tables instead
// of failing. The test fakes build on it too.
//
// Rules (every LCID uses them; 8-bit texts are read as Windows-1252, wide
// characters that exist in Windows-1252 go through the same byte tables, the
// others are left as they are and sort after them by code point):
// - Case: a-z, the accented letters, š œ ž ÿ pair with their capitals; ß and
//   µ have none.
// - Accents: a letter with a diacritic loses it (é -> e, Ø -> O, Ÿ -> Y); the
//   ligatures and the letters æ ð þ œ ß ƒ are letters of their own.
// - Punctuation, symbols and white space: every byte that is not
//   alphanumeric in Windows-1252 (controls included; ª µ º × ÷ are not).
// - Sort weights: one primary byte per character: the non-alphanumerics in
//   byte order, then the digits (¹ ² ³ weigh as 1 2 3), then the letters in
//   the order A Æ B C D Ð E F ƒ G ... O Œ P Q R S ß T Þ U ... Z, a letter and
//   its accented and lower-case forms sharing their weight. Ties are broken
//   by the accents (the plain letter first), then by the case (lower first).
//
// Comparisons (results -1, 0, 1): without flag 0x20000000 the characters,
// after the foldings that flags 1, 2 and 4 ask for, compare by code (bytes
// unsigned, wide characters by code point); with it, by the weights above,
// flag 2 dropping the accent level and flag 1 the case level. Flag
// 0x80000000 changes nothing: the Windows-1252 characters already sort by the
// Latin weights. Other bits are ignored.
//
// Sort keys (vCalcSortKey) are not made of the comparison weights above but
// of the LCID's character table (TableCaracteres.h), byte for byte the
// machine's: keys stored in files must not depend on whether the machine's
// locale information is published in the process that writes or searches
// them.
//
// Mappings: flags 1 (upper case), 0x100 (lower case; upper case wins when
// both are given), 2, 4 and 0x800, in both forms. With a destination the
// mapped text is written cut to nSize - 1 characters and terminated, and the
// count written (terminator excluded) returned; with none (or a size of 0)
// the length needed, plus 1 in the 8-bit form.
//
// Immutable: safe on any thread.
#pragma once

#include "include/IInfoLocale.h"

namespace vj {

class CInfoLocaleDefaut : public IInfoLocale {
 public:
  // The instance the string library falls back on.
  static CInfoLocaleDefaut& s_Instance();

  // Character set 0, code page 1252, LCID 1024; vSetCurrentLocale changes
  // nothing here.
  void vSetCurrentLocale(int nCharset, unsigned int nLCID) override;
  int vnGetVersionInfoLocale() override;
  int vnGetCurrentCharset() override;
  int vnGetCurrentCodePage() override;
  unsigned int vnGetCurrentLCID() override;
  int vnCompareString(unsigned int nLCID, unsigned int nFlags, const char* p1, long n1, const char* p2,
                      long n2) override;
  int vnCompareString(unsigned int nLCID, unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2,
                      long n2) override;
  int vnCompareString(unsigned int nFlags, const char* p1, long n1, const char* p2, long n2) override;
  int vnCompareString(unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2, long n2) override;
  void vCalcSortKey(unsigned int nLCID, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  void vCalcSortKey(char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  int vnMapString(unsigned int nLCID, unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc,
                  long nSrc) override;
  int vnMapString(unsigned int nLCID, unsigned int nFlags, wchar_t* pDest, unsigned long nSize,
                  const wchar_t* pSrc, long nSrc) override;
  int vnMapString(unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  int vnMapString(unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc,
                  long nSrc) override;
  unsigned int vnGetSafeCurrentLCID() override;
  // The comparison under nFlags by the general road alone: every level's
  // walk from the first character on, without the shortcuts of
  // vnCompareString (a common beginning left out, the first difference
  // deciding), which must answer the same. For the tests of those.
  // REQUIRES: n1, n2 >= 0 (the texts' lengths).
  static int s_nCompareParNiveaux(unsigned int nFlags, const char* p1, long n1, const char* p2, long n2);
  static int s_nCompareParNiveaux(unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2, long n2);
  // No ISO table here: ISO_INCONNU and a count of 0.
  eResultatISO veGetLangueFromISO(const wchar_t* pszISO, eLANGUE (&tabLangue)[16], int& nCount) override;
  // An empty name.
  const wchar_t* vpszGetLocaleSysteme(eLANGUE eLangue) override;

  // The Windows-1252 byte tables behind the rules.
  static unsigned char s_byMajuscule(unsigned char b);
  static unsigned char s_byMinuscule(unsigned char b);
  static unsigned char s_bySansAccent(unsigned char b);
  static bool s_bAlphaNumerique(unsigned char b);
  static unsigned char s_byPoids(unsigned char b);  // the primary sort weight; 0 for byte 0
};

}  // namespace vj

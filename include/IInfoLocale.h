// IInfoLocale: the locale information of the running application.
//
// Implemented by the virtual machine (CInfoLocale, version 2); every library
// reaches it through CInformationDLL::ms_piInfoLocale, null until the
// machine starts the library. The string library's comparisons, case
// mappings and sort keys and the conversions of the current code page go
// through it. Slot order is the machine's: keep it.
//
// Comparison flags: 1 ignore case, 2 ignore accents, 4 ignore punctuation,
// symbols and white space, 0x20000000 by the locale's sort weights,
// 0x80000000 (with 0x20000000, wide form) Windows-1252 characters by the
// default Latin weights. LCIDs 0, 1024 and 1036 select the default Latin
// tables. Mapping flags: 1 upper case, 0x100 lower case, 2 remove accents,
// 4 remove punctuation, symbols and white space, 0x800 (8-bit form) remove
// white space; 0 copies. Lengths of -1 mean up to the terminator.
#pragma once

#include "include/eLANGUE.h"

namespace vj {

class IInfoLocale {
 public:
  // The answers of veGetLangueFromISO.
  enum eResultatISO : int {
    ISO_INCONNU = 0,          // not a known code, or not of the shape "xx" or "xx-yy"
    ISO_CODE = 1,             // "xx" known; or "xx-yy" known while "xx" alone is not
    ISO_CODE_ET_LANGUE = 2,   // "xx-yy" and its "xx" both known
    ISO_LANGUE_SEULE = 3,     // "xx-yy" unknown, its "xx" known
  };

  // Sets the current Windows character set and LCID; the code page follows
  // from the character set.
  virtual void vSetCurrentLocale(int nCharset, unsigned int nLCID) = 0;
  virtual int vnGetVersionInfoLocale() = 0;
  // The current Windows character set (127 stands for no code page).
  virtual int vnGetCurrentCharset() = 0;
  virtual int vnGetCurrentCodePage() = 0;
  virtual unsigned int vnGetCurrentLCID() = 0;
  // <0, 0, >0 as the first text sorts before, equal to or after the second.
  virtual int vnCompareString(unsigned int nLCID, unsigned int nFlags, const char* p1, long n1, const char* p2, long n2) = 0;
  virtual int vnCompareString(unsigned int nLCID, unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2, long n2) = 0;
  virtual int vnCompareString(unsigned int nFlags, const char* p1, long n1, const char* p2, long n2) = 0;
  virtual int vnCompareString(unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2, long n2) = 0;
  // One primary-weight byte per source character; the rest of the
  // destination zero-filled.
  virtual void vCalcSortKey(unsigned int nLCID, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) = 0;
  virtual void vCalcSortKey(char* pDest, unsigned long nSize, const char* pSrc, long nSrc) = 0;
  // Writes the mapped, terminated text into at most nSize characters and
  // returns the count written; with no destination returns the size needed
  // (the 8-bit form counts the terminator).
  virtual int vnMapString(unsigned int nLCID, unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) = 0;
  virtual int vnMapString(unsigned int nLCID, unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc, long nSrc) = 0;
  virtual int vnMapString(unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) = 0;
  virtual int vnMapString(unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc, long nSrc) = 0;
  virtual unsigned int vnGetSafeCurrentLCID() = 0;
  // The languages of an ISO code, "pt" or "fr-CA" (case ignored), added to
  // tabLangue without repeats; nCount is their number.
  virtual eResultatISO veGetLangueFromISO(const wchar_t* pszISO, eLANGUE (&tabLangue)[16], int& nCount) = 0;
  virtual const wchar_t* vpszGetLocaleSysteme(eLANGUE eLangue) = 0;
  virtual ~IInfoLocale() = default;
};

}  // namespace vj

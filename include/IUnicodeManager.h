// IUnicodeManager: the Unicode manager, object 76 of the Unicode library
// (component 59), from which the other libraries get locales, string
// mappings, localized symbols, calendars and regular expressions.
//
// One instance per process, usable from any thread; Release does nothing.
// Objects given by the operations whose names begin with pi come with one
// reference that belongs to the caller.
//
// String mappings (the sort and search forms of text): bIgnorePonctuation
// drops white space and punctuation, bIgnoreAccent drops the combining
// marks, eCasse maps the case. The capacity of an output counts its
// terminating 0; a length of -1 (as unsigned) means up to the terminating 0.
//
// Slot order is the Unicode library's: keep it. The three reserved slots
// after nGetDllNum and the one after MapStringWU2 do nothing.
#pragma once

namespace vj {

class CKLBIN;
class CXError;
class ICalendar;
class ILocale;
class ILocalizedSymbols;
class IRegExp;
struct stCHARTAB;

class IUnicodeManager {
 public:
  enum eCASE : int {
    CASE_AUCUNE = 0,
    CASE_MAJUSCULE = 1,
    CASE_MINUSCULE = 2,
  };

  virtual int nGetVersion() = 0;      // 1
  virtual int nGetCompatSince() = 0;  // 1
  virtual int nGetDllNum() = 0;       // 59
  virtual void vReserve1() {}
  virtual void vReserve2() {}
  virtual void vReserve3() {}
  virtual int Release() = 0;  // 0
  // A locale of the given language, country and variant; the first flag is
  // not used, the second makes the collator ignore case. Null with the
  // error filled (when one is given) on failure.
  virtual ILocale* piGetLocale(const char* pszLangue, const char* pszPays, const char* pszVariante,
                               CXError* pclErreur, signed char bInutilise, signed char bIgnoreCasse) = 0;
  // The same from a name "language<TAB>country<TAB>variant".
  virtual ILocale* piGetLocale(const char* pszNom, CXError* pclErreur, signed char bInutilise,
                               signed char bIgnoreCasse) = 0;
  virtual void MapString(unsigned short* pDest, unsigned int nCapacite, const unsigned short* pSrc,
                         unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent) = 0;
  virtual void MapStringW(wchar_t* pDest, unsigned int nCapacite, const wchar_t* pSrc, unsigned int nLongueur,
                          bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) = 0;
  virtual void MapStringWU(unsigned short* pDest, unsigned int nCapacite, const wchar_t* pSrc,
                           unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent) = 0;
  virtual void MapStringUTF8(CKLBIN* pclDest, const char* pSrc, unsigned int nOctets, bool bIgnoreAccent,
                             bool bMajuscule) = 0;
  virtual const stCHARTAB* pstGetAnsiCharTabForLCID_OBSOLETE(unsigned int nLCID) = 0;  // null
  // A new locale of a Windows locale identifier; null with the error
  // filled (when one is given) on failure.
  virtual ILocale* piGetLocaleFromLCID(unsigned int nLCID, CXError* pclErreur) = 0;
  // The size of the form, terminator excluded: without accent removal the
  // characters MapStringW writes (white space and punctuation told by each
  // character's full value); with it the UTF-16 units of the form, never
  // fewer than the characters MapStringW writes.
  virtual int nMapStringSizeW(const wchar_t* pSrc, unsigned int nLongueur, bool bIgnorePonctuation,
                              bool bIgnoreAccent, eCASE eCasse) = 0;
  virtual unsigned int GetLCIDFromISO(const char* pszLangue, const char* pszPays, const char* pszVariante) = 0;
  virtual void MapString2(unsigned short* pDest, unsigned int nCapacite, const unsigned short* pSrc,
                          unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) = 0;
  virtual void MapStringWU2(unsigned short* pDest, unsigned int nCapacite, const wchar_t* pSrc,
                            unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) = 0;
  virtual void vReserve4() {}
  virtual ILocalizedSymbols* piGetLocalizedSymbols(const char* pszNom, CXError* pclErreur) = 0;
  virtual ILocalizedSymbols* piGetLocalizedSymbols(unsigned int nLCID, CXError* pclErreur) = 0;
  virtual const char* GetLocaleNameFromEnglishLanguage(const char* pszLangue) = 0;  // null when unknown
  virtual const char* GetLocaleNameFromEnglishCountry(const char* pszPays) = 0;     // null when unknown
  virtual ICalendar* piGetCalendar(CXError* pclErreur) = 0;
  virtual IRegExp* piGetRegExp(CXError* pclErreur) = 0;
  virtual void MapStringUTF8Case(CKLBIN* pclDest, const char* pSrc, unsigned int nOctets, bool bIgnoreAccent,
                                 eCASE eCasse) = 0;
  virtual bool bIsSpaceOrPunctuationOrControlOrSymbol(wchar_t c) = 0;

 protected:
  ~IUnicodeManager() = default;
};

}  // namespace vj

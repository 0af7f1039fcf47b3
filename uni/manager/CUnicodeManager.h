// CUnicodeManager: the Unicode manager, object 76 of the library
// (IUnicodeManager.h has the contract). No state; one instance per process
// (CTSingleton), usable from any thread; Release does nothing.
//
// Locales are named by language, country and variant, or by one text that
// holds the three separated by tab characters (a missing part is empty:
// "fr" names French, "fr\tCA\t" French of Canada), or by a Windows LCID.
#pragma once

#include <unicode/locid.h>

#include "include/IUnicodeManager.h"

namespace vj {

class CUnicodeManager : public IUnicodeManager {
 public:
  // The ICU locale of a name "language<TAB>country<TAB>variant" (null: the
  // root locale).
  static icu::Locale s_clLocaleDepuisNom(const char* pszNom);
  // The ICU locale of a Windows LCID; the root locale when ICU knows none.
  static icu::Locale s_clLocaleDepuisLCID(unsigned int nLCID);

  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 59; }
  int Release() override { return 0; }
  ILocale* piGetLocale(const char* pszLangue, const char* pszPays, const char* pszVariante, CXError* pclErreur,
                       signed char bInutilise, signed char bIgnoreCasse) override;
  ILocale* piGetLocale(const char* pszNom, CXError* pclErreur, signed char bInutilise,
                       signed char bIgnoreCasse) override;
  void MapString(unsigned short* pDest, unsigned int nCapacite, const unsigned short* pSrc, unsigned int nLongueur,
                 bool bIgnorePonctuation, bool bIgnoreAccent) override;
  void MapStringW(wchar_t* pDest, unsigned int nCapacite, const wchar_t* pSrc, unsigned int nLongueur,
                  bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) override;
  void MapStringWU(unsigned short* pDest, unsigned int nCapacite, const wchar_t* pSrc, unsigned int nLongueur,
                   bool bIgnorePonctuation, bool bIgnoreAccent) override;
  void MapStringUTF8(CKLBIN* pclDest, const char* pSrc, unsigned int nOctets, bool bIgnoreAccent,
                     bool bMajuscule) override;
  const stCHARTAB* pstGetAnsiCharTabForLCID_OBSOLETE(unsigned int) override { return nullptr; }
  ILocale* piGetLocaleFromLCID(unsigned int nLCID, CXError* pclErreur) override;
  int nMapStringSizeW(const wchar_t* pSrc, unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent,
                      eCASE eCasse) override;
  unsigned int GetLCIDFromISO(const char* pszLangue, const char* pszPays, const char* pszVariante) override;
  void MapString2(unsigned short* pDest, unsigned int nCapacite, const unsigned short* pSrc, unsigned int nLongueur,
                  bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) override;
  void MapStringWU2(unsigned short* pDest, unsigned int nCapacite, const wchar_t* pSrc, unsigned int nLongueur,
                    bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) override;
  ILocalizedSymbols* piGetLocalizedSymbols(const char* pszNom, CXError* pclErreur) override;
  ILocalizedSymbols* piGetLocalizedSymbols(unsigned int nLCID, CXError* pclErreur) override;
  const char* GetLocaleNameFromEnglishLanguage(const char* pszLangue) override;
  const char* GetLocaleNameFromEnglishCountry(const char* pszPays) override;
  ICalendar* piGetCalendar(CXError* pclErreur) override;
  IRegExp* piGetRegExp(CXError* pclErreur) override;
  void MapStringUTF8Case(CKLBIN* pclDest, const char* pSrc, unsigned int nOctets, bool bIgnoreAccent,
                         eCASE eCasse) override;
  bool bIsSpaceOrPunctuationOrControlOrSymbol(wchar_t c) override;
};

}  // namespace vj

// A Unicode manager over ICU for the tests that must count or refuse the
// locale objects a manager makes (pooling, lending and releases of the
// machine's locale information), which the Unicode library's own manager
// cannot show; every other test of the machine's locale information loads
// that library (UnicodeReel.h).
//
// Served with ICU as the Unicode library does it:
// - piGetLocale by name ("language<TAB>country<TAB>variant", empty: the
//   root): a locale of ICU's collator for it, secondary strength when case
//   is ignored (the last flag asked is kept for the tests);
// - piGetLocaleFromLCID: a locale whose collator is ICU's for the LCID (the
//   root collation for an LCID ICU does not know, as 1024); its
//   SetParamsComparaison, piClone, eCompareWide, eCompareUTF16, dwHash,
//   dwHashWide, ToUpper, ToLower and MemFree work; its key-convention
//   comparisons answer RC_ERREUR and piGetLocalizedSymbols null.
// - MapStringW, MapString2, MapStringWU2, MapString, MapStringWU and
//   nMapStringSizeW: the sort and search forms (accents dropped through
//   the canonical decomposition, white space and punctuation dropped, case
//   mapped unit by unit); bIsSpaceOrPunctuationOrControlOrSymbol.
// Everything else answers null, 0 or nothing.
//
// The fake counts the locale objects alive (all fakes together) and the
// ones it made, and can be told to refuse locales, so that tests see
// pooling, lending and releases. Thread-safe as ICU is: a locale object is
// used by one thread at a time.
#pragma once

#include <atomic>

#include "include/IUnicodeManager.h"

namespace vj::test {

class CFakeUnicodeManager : public IUnicodeManager {
 public:
  CFakeUnicodeManager() = default;
  ~CFakeUnicodeManager() = default;
  CFakeUnicodeManager(const CFakeUnicodeManager&) = delete;
  CFakeUnicodeManager& operator=(const CFakeUnicodeManager&) = delete;

  // Locale objects alive, made by any fake manager or cloned.
  static int s_nNbLocalesVivantes();
  // Locale objects this manager made (clones not counted).
  int nNbLocalesCreees() const { return m_nNbCreees.load(); }
  // With true, piGetLocale and piGetLocaleFromLCID answer null.
  void SetRefuseLocales(bool b) { m_bRefuse = b; }

  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 59; }
  int Release() override { return 0; }
  ILocale* piGetLocale(const char*, const char*, const char*, CXError*, signed char, signed char) override {
    return nullptr;
  }
  ILocale* piGetLocale(const char* pszNom, CXError* pclErreur, signed char bInutilise, signed char bIgnoreCasse) override;
  // The name and the ignore-case flag of the last piGetLocale by name.
  const char* pszDernierNom() const { return m_szDernierNom; }
  bool bDerniereCasseIgnoree() const { return m_bDerniereCasse; }
  void MapString(unsigned short* pDest, unsigned int nCapacite, const unsigned short* pSrc, unsigned int nLongueur,
                 bool bIgnorePonctuation, bool bIgnoreAccent) override;
  void MapStringW(wchar_t* pDest, unsigned int nCapacite, const wchar_t* pSrc, unsigned int nLongueur,
                  bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) override;
  void MapStringWU(unsigned short* pDest, unsigned int nCapacite, const wchar_t* pSrc, unsigned int nLongueur,
                   bool bIgnorePonctuation, bool bIgnoreAccent) override;
  void MapStringUTF8(CKLBIN*, const char*, unsigned int, bool, bool) override {}
  const stCHARTAB* pstGetAnsiCharTabForLCID_OBSOLETE(unsigned int) override { return nullptr; }
  ILocale* piGetLocaleFromLCID(unsigned int nLCID, CXError* pclErreur) override;
  int nMapStringSizeW(const wchar_t* pSrc, unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent,
                      eCASE eCasse) override;
  unsigned int GetLCIDFromISO(const char*, const char*, const char*) override { return 0; }
  void MapString2(unsigned short* pDest, unsigned int nCapacite, const unsigned short* pSrc, unsigned int nLongueur,
                  bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) override;
  void MapStringWU2(unsigned short* pDest, unsigned int nCapacite, const wchar_t* pSrc, unsigned int nLongueur,
                    bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) override;
  ILocalizedSymbols* piGetLocalizedSymbols(const char*, CXError*) override { return nullptr; }
  ILocalizedSymbols* piGetLocalizedSymbols(unsigned int, CXError*) override { return nullptr; }
  const char* GetLocaleNameFromEnglishLanguage(const char*) override { return nullptr; }
  const char* GetLocaleNameFromEnglishCountry(const char*) override { return nullptr; }
  ICalendar* piGetCalendar(CXError*) override { return nullptr; }
  IRegExp* piGetRegExp(CXError*) override { return nullptr; }
  void MapStringUTF8Case(CKLBIN*, const char*, unsigned int, bool, eCASE) override {}
  bool bIsSpaceOrPunctuationOrControlOrSymbol(wchar_t c) override;

 private:
  std::atomic<int> m_nNbCreees{0};
  std::atomic<bool> m_bRefuse{false};
  char m_szDernierNom[96] = {};
  bool m_bDerniereCasse = false;
};

}  // namespace vj::test

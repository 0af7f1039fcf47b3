// CLocalizedSymbols: the names of weekdays, months and eras, the currency,
// the separators and the spelled-out numbers of one locale, handed out as
// ILocalizedSymbols (ILocalizedSymbols.h has the contract).
//
// It holds the locale's ICU date-format and decimal-format symbols and a
// copy of the locale. The count starts at 1 and changes atomically.
#pragma once

#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <atomic>
#include <memory>

#include "include/ILocalizedSymbols.h"

namespace vj {

class CXError;

class CLocalizedSymbols : public ILocalizedSymbols {
 public:
  // A new object (one reference); null, with user error 1 and the locale's
  // full name, when ICU cannot build either set of symbols.
  static CLocalizedSymbols* pclCreate(const icu::Locale& clLocale, CXError* pclErreur);

  // The text with every alphanumeric character that starts the text or
  // follows a character that is not one in upper case, the rest lowered by
  // the locale.
  static icu::UnicodeString s_clTitre(const icu::UnicodeString& cl, const icu::Locale& clLocale);

  CLocalizedSymbols(const CLocalizedSymbols&) = delete;
  CLocalizedSymbols& operator=(const CLocalizedSymbols&) = delete;

  int AddRef() override { return m_nRef.fetch_add(1) + 1; }
  int Release() override;
  int nGetVersion() override { return 1; }
  CXYString<wchar_t> getWeekday(int nJour, eSYMBOL_FORMAT eFormat, eSYMBOL_CASE eCasse) override;
  CXYString<wchar_t> getMonth(int nMois, eSYMBOL_FORMAT eFormat, eSYMBOL_CASE eCasse) override;
  CXYString<wchar_t> getEras(bool bAvant, eSYMBOL_FORMAT eFormat, eSYMBOL_CASE eCasse) override;
  void getMaxSizeOfWeekday(int* pnEtroit, int* pnAbrege, int* pnComplet, bool* pbASCII) override;
  void getMaxSizeOfMonth(int* pnEtroit, int* pnAbrege, int* pnComplet, bool* pbASCII) override;
  CXYString<wchar_t> getCurrencyISO4217Code() override;
  CXYString<wchar_t> getCurrencySymbol() override;
  CXYString<wchar_t> getCurrencyLongName() override;
  CXYString<wchar_t> getDecimalSeparator() override;
  CXYString<wchar_t> getGroupingSeparator() override;
  CXYString<wchar_t> getFormatedNumber(long long n, eNUMBER_FORMAT eFormat, eSYMBOL_CASE eCasse) override;

 protected:
  ~CLocalizedSymbols() override = default;

 private:
  CLocalizedSymbols(const icu::Locale& clLocale, icu::DateFormatSymbols* pDates, icu::DecimalFormatSymbols* pNombres)
      : m_clLocale(clLocale), m_pDates(pDates), m_pNombres(pNombres) {}

  // A name in the case asked (SC_LOCALE as it is, any unknown value lower).
  CXYString<wchar_t> __clNom(const icu::UnicodeString& cl, eSYMBOL_CASE eCasse) const;
  // The ISO code of the locale's currency; false when ICU has none.
  bool __bCodeMonnaie(UChar* pszCode) const;
  CXYString<wchar_t> __clNomMonnaie(int nStyle) const;

  std::atomic<int> m_nRef{1};
  icu::Locale m_clLocale;
  std::unique_ptr<icu::DateFormatSymbols> m_pDates;
  std::unique_ptr<icu::DecimalFormatSymbols> m_pNombres;
};

}  // namespace vj

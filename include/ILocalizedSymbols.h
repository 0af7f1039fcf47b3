// ILocalizedSymbols: the localized names and number forms of one locale, as
// the Unicode library hands them out (IUnicodeManager::piGetLocalizedSymbols,
// ILocale::piGetLocalizedSymbols).
//
// Reference counted: an object comes with one reference that belongs to the
// caller. Queries never fail: what the locale cannot give is a null string.
// Texts are returned as wide strings of the string allocator.
//
// Slot order is the Unicode library's: keep it.
#pragma once

namespace vj {

template <typename T>
class CXYString;

class ILocalizedSymbols {
 public:
  // The width of a name.
  enum eSYMBOL_FORMAT : int {
    SF_COMPLET = 0,   // full names
    SF_ABREGE = 1,    // abbreviated names
    SF_ETROIT = 2,    // narrow names
  };
  // The case of a returned text.
  enum eSYMBOL_CASE : int {
    SC_MAJUSCULE = 0,
    SC_MINUSCULE = 1,
    SC_TITRE = 2,     // every word starting with a capital
    SC_LOCALE = 3,    // as the locale writes it
  };
  // How getFormatedNumber writes a number.
  enum eNUMBER_FORMAT : int {
    NF_CHIFFRES = 0,                        // decimal digits
    NF_ORDINAL_CHIFFRES = 1,                // 1st
    NF_ORDINAL_CHIFFRES_FEMININ = 2,        // 1re
    NF_CARDINAL_LETTRES = 3,                // one
    NF_CARDINAL_LETTRES_FEMININ = 4,        // une
    NF_ORDINAL_LETTRES = 5,                 // first, premier
    NF_ORDINAL_LETTRES_PLURIEL = 6,         // premiers
    NF_ORDINAL_LETTRES_FEMININ = 7,         // première
    NF_ORDINAL_LETTRES_FEMININ_PLURIEL = 8, // premières
    NF_ANNEE_LETTRES = 9,                   // nineteen eighty-four
  };

  virtual int AddRef() = 0;   // the new count
  virtual int Release() = 0;  // the new count; 0: the object is gone
  virtual int nGetVersion() = 0;  // 1
  // Day 1 is Sunday, 7 Saturday; null outside.
  virtual CXYString<wchar_t> getWeekday(int nJour, eSYMBOL_FORMAT eFormat, eSYMBOL_CASE eCasse) = 0;
  // Month 1 is January; null outside.
  virtual CXYString<wchar_t> getMonth(int nMois, eSYMBOL_FORMAT eFormat, eSYMBOL_CASE eCasse) = 0;
  // The era before (bAvant) or after the era start, when the locale has
  // exactly two; full names for SF_COMPLET, abbreviated for the others.
  virtual CXYString<wchar_t> getEras(bool bAvant, eSYMBOL_FORMAT eFormat, eSYMBOL_CASE eCasse) = 0;
  // The greatest length in UTF-16 units of the names of each width (null
  // outputs skipped; the weekday list counts its empty first entry); the
  // last output, when given, tells whether every name is ASCII.
  virtual void getMaxSizeOfWeekday(int* pnEtroit, int* pnAbrege, int* pnComplet, bool* pbASCII) = 0;
  virtual void getMaxSizeOfMonth(int* pnEtroit, int* pnAbrege, int* pnComplet, bool* pbASCII) = 0;
  virtual CXYString<wchar_t> getCurrencyISO4217Code() = 0;
  virtual CXYString<wchar_t> getCurrencySymbol() = 0;
  virtual CXYString<wchar_t> getCurrencyLongName() = 0;
  virtual CXYString<wchar_t> getDecimalSeparator() = 0;
  virtual CXYString<wchar_t> getGroupingSeparator() = 0;
  // n in digits, ordinal digits or words; the digits when the locale has no
  // such form.
  virtual CXYString<wchar_t> getFormatedNumber(long long n, eNUMBER_FORMAT eFormat, eSYMBOL_CASE eCasse) = 0;

 protected:
  virtual ~ILocalizedSymbols() = default;
};

}  // namespace vj

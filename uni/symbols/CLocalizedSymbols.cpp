/*
 * Serves the texts of one locale from ICU data: calendar names, currency, separators, and numbers
 * in digits or words. pclCreate builds the two ICU symbol sets first and hands them to a new
 * object, which then lives by its reference count. The getters pick an ICU text, change its case
 * where one is asked, and pass it out through clVersChaine. Missing data gives an empty string,
 * except for numbers, which fall back to plain digits. Currency and number rules are looked up
 * again at each call from the kept locale.
 */
#include "uni/symbols/CLocalizedSymbols.h"

#include <unicode/rbnf.h>
#include <unicode/uchar.h>
#include <unicode/ucurr.h>
#include <unicode/utf16.h>

#include <cstring>
#include <string>

#include "uni/manager/TexteUTF16.h"
#include "uni/module/ErrorDef59.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// An unknown format counts as the full width, so weekday and month names still come out; getEras
// does not use this mapping and refuses such a value.
icu::DateFormatSymbols::DtWidthType eLargeur(ILocalizedSymbols::eSYMBOL_FORMAT eFormat) {
  switch (eFormat) {
    case ILocalizedSymbols::SF_ABREGE:
      return icu::DateFormatSymbols::ABBREVIATED;
    case ILocalizedSymbols::SF_ETROIT:
      return icu::DateFormatSymbols::NARROW;
    default:
      return icu::DateFormatSymbols::WIDE;
  }
}

CXYString<wchar_t> clVersChaine(const icu::UnicodeString& cl) {
  CXYString<wchar_t> clSortie;
  // A bogus string, ICU's mark for an invalid text, is not converted and gives an empty result.
  if (!cl.isBogus()) bVersWide(cl, clSortie);
  return clSortie;
}

// The greatest length of the names and whether they are all ASCII.
void MesureNoms(const icu::UnicodeString* pNoms, int32_t nNoms, int* pn, bool* pbASCII) {
  int nMax = 0;
  for (int32_t i = 0; i < nNoms; ++i) {
    nMax = std::max(nMax, static_cast<int>(pNoms[i].length()));
    if (pbASCII != nullptr) {
      for (int32_t k = 0; k < pNoms[i].length(); ++k) {
        // The flag is only ever lowered, so the caller sets it to true first and can then gather
        // one answer over several lists. Testing UTF-16 units is enough: both halves of a
        // surrogate pair are above 0x7F.
        if (pNoms[i].charAt(k) > 0x7F) *pbASCII = false;
      }
    }
  }
  if (pn != nullptr) *pn = nMax;
}

// The rule sets asked for each number form, the first the formatter has
// wins (none: its default stays).
struct STReglesNombre {
  ILocalizedSymbols::eNUMBER_FORMAT eFormat;
  // Unfilled places are null and end the search. A row with all five filled has no null, so the
  // loop that reads it must also stop at 5.
  const char* tabRegles[5];
};

// Each row goes from the exact form to broader ones. A form without a row, such as
// NF_ORDINAL_CHIFFRES, keeps the formatter's default rule set.
const STReglesNombre kREGLES_NOMBRE[] = {
    {ILocalizedSymbols::NF_ORDINAL_CHIFFRES_FEMININ, {"%digits-ordinal-feminine"}},
    {ILocalizedSymbols::NF_CARDINAL_LETTRES_FEMININ, {"%spellout-cardinal-feminine"}},
    {ILocalizedSymbols::NF_ORDINAL_LETTRES, {"%spellout-ordinal-masculine", "%spellout-ordinal"}},
    {ILocalizedSymbols::NF_ORDINAL_LETTRES_PLURIEL,
     {"%spellout-ordinal-masculine-plural", "%spellout-ordinal-masculine", "%spellout-ordinal"}},
    {ILocalizedSymbols::NF_ORDINAL_LETTRES_FEMININ,
     {"%spellout-ordinal-feminine", "%spellout-ordinal-masculine", "%spellout-ordinal"}},
    {ILocalizedSymbols::NF_ORDINAL_LETTRES_FEMININ_PLURIEL,
     {"%spellout-ordinal-feminine-plural", "%spellout-ordinal-masculine-plural", "%spellout-ordinal-feminine",
      "%spellout-ordinal-masculine", "%spellout-ordinal"}},
};

}  // namespace

CLocalizedSymbols* CLocalizedSymbols::pclCreate(const icu::Locale& clLocale, CXError* pclErreur) {
  UErrorCode nStatut = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormatSymbols> pDates;
  std::unique_ptr<icu::DecimalFormatSymbols> pNombres;
  if (!clLocale.isBogus()) {
    pDates.reset(new icu::DateFormatSymbols(clLocale, nStatut));
    // ICU warnings count as success, so a locale served through fallback data still gets its
    // symbols.
    if (U_SUCCESS(nStatut)) pNombres.reset(new icu::DecimalFormatSymbols(clLocale, nStatut));
  }
  CLocalizedSymbols* pcl = nullptr;
  if (pDates != nullptr && pNombres != nullptr && U_SUCCESS(nStatut)) {
    pcl = new (std::nothrow) CLocalizedSymbols(clLocale, pDates.get(), pNombres.get());
  }
  // One test covers a bogus locale (the status is still zero, but both pointers are null), an ICU
  // error and a failed allocation.
  if (pcl == nullptr) {
    SetErreurLocaleUni(clLocale, pclErreur);
    return nullptr;
  }
  // The new object's members own both sets now, so these two let go without deleting. Letting go
  // before the null test would leak both sets when the allocation fails.
  pDates.release();
  pNombres.release();
  return pcl;
}

int CLocalizedSymbols::Release() {
  // fetch_sub returns the count before the step: the last reference reads 1 and makes n 0. After
  // the delete only the local n may be used.
  const int n = m_nRef.fetch_sub(1) - 1;
  if (n == 0) delete this;
  return n;
}

icu::UnicodeString CLocalizedSymbols::s_clTitre(const icu::UnicodeString& cl, const icu::Locale& clLocale) {
  icu::UnicodeString clBas = cl;
  clBas.toLower(clLocale);
  icu::UnicodeString clSortie;
  bool bApresAlnum = false;
  // Walks the lowered copy by its own length, since lowering can change the number of units. The
  // index moves by whole code points, so a surrogate pair is never split.
  for (int32_t i = 0; i < clBas.length();) {
    const UChar32 c = clBas.char32At(i);
    i += U16_LENGTH(c);
    const bool bAlnum = u_isalnum(c);
    // u_toupper maps one character to one character without regard to the locale, so a letter such
    // as ß stays as it is. Digits count as alphanumeric: in "a1b" only the a is raised.
    clSortie.append(bAlnum && !bApresAlnum ? u_toupper(c) : c);
    bApresAlnum = bAlnum;
  }
  return clSortie;
}

CXYString<wchar_t> CLocalizedSymbols::__clNom(const icu::UnicodeString& cl, eSYMBOL_CASE eCasse) const {
  icu::UnicodeString clTexte = cl;
  switch (eCasse) {
    case SC_LOCALE:
      break;
    case SC_TITRE:
      clTexte = s_clTitre(cl, m_clLocale);
      break;
    case SC_MAJUSCULE:
      clTexte.toUpper(m_clLocale);
      break;
    default:
      clTexte.toLower(m_clLocale);
      break;
  }
  return clVersChaine(clTexte);
}

CXYString<wchar_t> CLocalizedSymbols::getWeekday(int nJour, eSYMBOL_FORMAT eFormat, eSYMBOL_CASE eCasse) {
  int32_t nNoms = 0;
  const icu::UnicodeString* pNoms =
      m_pDates->getWeekdays(nNoms, icu::DateFormatSymbols::FORMAT, eLargeur(eFormat));
  // ICU's list has 8 entries with an empty one at index 0, so day 1 (Sunday) to 7 (Saturday) index
  // it directly; 0 and 8 are refused.
  if (pNoms == nullptr || nJour < 1 || nJour >= nNoms) return {};
  return __clNom(pNoms[nJour], eCasse);
}

CXYString<wchar_t> CLocalizedSymbols::getMonth(int nMois, eSYMBOL_FORMAT eFormat, eSYMBOL_CASE eCasse) {
  int32_t nNoms = 0;
  const icu::UnicodeString* pNoms = m_pDates->getMonths(nNoms, icu::DateFormatSymbols::FORMAT, eLargeur(eFormat));
  // Months have no empty first entry: with 12 names, month 12 is valid and reads index 11.
  if (pNoms == nullptr || nMois < 1 || nMois > nNoms) return {};
  return __clNom(pNoms[nMois - 1], eCasse);
}

CXYString<wchar_t> CLocalizedSymbols::getEras(bool bAvant, eSYMBOL_FORMAT eFormat, eSYMBOL_CASE eCasse) {
  int32_t nNoms = 0;
  const icu::UnicodeString* pNoms = nullptr;
  if (eFormat == SF_COMPLET) pNoms = m_pDates->getEraNames(nNoms);
  else if (eFormat == SF_ABREGE || eFormat == SF_ETROIT) pNoms = m_pDates->getEras(nNoms);
  // Index 0 is the era before and 1 the era after, which holds only for a pair; a calendar with
  // another number of eras gives an empty string.
  if (pNoms == nullptr || nNoms != 2) return {};
  return __clNom(pNoms[bAvant ? 0 : 1], eCasse);
}

void CLocalizedSymbols::getMaxSizeOfWeekday(int* pnEtroit, int* pnAbrege, int* pnComplet, bool* pbASCII) {
  // Set before measuring, as MesureNoms only lowers it. Widths whose pointer is null are not
  // measured and have no say in the flag.
  if (pbASCII != nullptr) *pbASCII = true;
  int32_t n = 0;
  const icu::DateFormatSymbols::DtContextType eContexte = icu::DateFormatSymbols::FORMAT;
  const icu::UnicodeString* p = m_pDates->getWeekdays(n, eContexte, icu::DateFormatSymbols::NARROW);
  if (pnEtroit != nullptr) MesureNoms(p, n, pnEtroit, pbASCII);
  p = m_pDates->getWeekdays(n, eContexte, icu::DateFormatSymbols::ABBREVIATED);
  if (pnAbrege != nullptr) MesureNoms(p, n, pnAbrege, pbASCII);
  p = m_pDates->getWeekdays(n, eContexte, icu::DateFormatSymbols::WIDE);
  if (pnComplet != nullptr) MesureNoms(p, n, pnComplet, pbASCII);
}

void CLocalizedSymbols::getMaxSizeOfMonth(int* pnEtroit, int* pnAbrege, int* pnComplet, bool* pbASCII) {
  if (pbASCII != nullptr) *pbASCII = true;
  int32_t n = 0;
  const icu::DateFormatSymbols::DtContextType eContexte = icu::DateFormatSymbols::FORMAT;
  const icu::UnicodeString* p = m_pDates->getMonths(n, eContexte, icu::DateFormatSymbols::NARROW);
  if (pnEtroit != nullptr) MesureNoms(p, n, pnEtroit, pbASCII);
  p = m_pDates->getMonths(n, eContexte, icu::DateFormatSymbols::ABBREVIATED);
  if (pnAbrege != nullptr) MesureNoms(p, n, pnAbrege, pbASCII);
  p = m_pDates->getMonths(n, eContexte, icu::DateFormatSymbols::WIDE);
  if (pnComplet != nullptr) MesureNoms(p, n, pnComplet, pbASCII);
}

bool CLocalizedSymbols::__bCodeMonnaie(UChar* pszCode) const {
  UErrorCode nStatut = U_ZERO_ERROR;
  // The capacity of 4 is three letters and the final zero. The call reports the length, and a
  // longer code is refused below.
  const int32_t n = ucurr_forLocale(m_clLocale.getName(), pszCode, 4, &nStatut);
  if (U_FAILURE(nStatut) || n <= 0 || n > 3) return false;
  pszCode[n] = 0;
  return true;
}

CXYString<wchar_t> CLocalizedSymbols::getCurrencyISO4217Code() {
  UChar szCode[5] = {};
  if (!__bCodeMonnaie(szCode)) return {};
  return clVersChaine(icu::UnicodeString(szCode));
}

CXYString<wchar_t> CLocalizedSymbols::__clNomMonnaie(int nStyle) const {
  UChar szCode[5] = {};
  if (!__bCodeMonnaie(szCode)) return {};
  UErrorCode nStatut = U_ZERO_ERROR;
  UBool bChoix = false;
  int32_t n = 0;
  // ICU keeps ownership of the text returned, which can be the code in szCode itself when no name
  // is known; it is therefore copied before this method returns.
  const UChar* p = ucurr_getName(szCode, m_clLocale.getName(), static_cast<UCurrNameStyle>(nStyle), &bChoix, &n,
                                 &nStatut);
  if (U_FAILURE(nStatut) || p == nullptr) return {};
  return clVersChaine(icu::UnicodeString(p, n));
}

CXYString<wchar_t> CLocalizedSymbols::getCurrencySymbol() { return __clNomMonnaie(UCURR_SYMBOL_NAME); }
CXYString<wchar_t> CLocalizedSymbols::getCurrencyLongName() { return __clNomMonnaie(UCURR_LONG_NAME); }

CXYString<wchar_t> CLocalizedSymbols::getDecimalSeparator() {
  return clVersChaine(m_pNombres->getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
}

CXYString<wchar_t> CLocalizedSymbols::getGroupingSeparator() {
  return clVersChaine(m_pNombres->getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
}

CXYString<wchar_t> CLocalizedSymbols::getFormatedNumber(long long n, eNUMBER_FORMAT eFormat, eSYMBOL_CASE eCasse) {
  const std::string sChiffres = std::to_string(n);
  const icu::UnicodeString clChiffres(sChiffres.c_str(), static_cast<int32_t>(sChiffres.size()), US_INV);
  // Digits are returned as they are, with no grouping and whatever the case asked: -5 gives "-5".
  // The same text is the fallback below.
  if (eFormat == NF_CHIFFRES) return clVersChaine(clChiffres);
  UErrorCode nStatut = U_ZERO_ERROR;
  const bool bOrdinal = eFormat == NF_ORDINAL_CHIFFRES || eFormat == NF_ORDINAL_CHIFFRES_FEMININ;
  std::unique_ptr<icu::RuleBasedNumberFormat> pFormat(
      new icu::RuleBasedNumberFormat(bOrdinal ? icu::URBNF_ORDINAL : icu::URBNF_SPELLOUT, m_clLocale,
                                                    nStatut));
  if (pFormat == nullptr || U_FAILURE(nStatut)) return clVersChaine(clChiffres);
  const char* tabAnnee[5] = {"%spellout-numbering-year"};
  const char* const* pRegles = nullptr;
  for (const STReglesNombre& st : kREGLES_NOMBRE) {
    if (st.eFormat == eFormat) pRegles = st.tabRegles;
  }
  // The year rule set is asked for in English only: 1984 gives "nineteen eighty-four" there, while
  // other languages keep their default spelling.
  if (eFormat == NF_ANNEE_LETTRES && std::strcmp(m_clLocale.getLanguage(), "en") == 0) pRegles = tabAnnee;
  for (int i = 0; pRegles != nullptr && i < 5 && pRegles[i] != nullptr; ++i) {
    // A fresh status for each try: an ICU call does nothing when it is handed a status that has
    // already failed, so one missing rule set would block the following ones.
    UErrorCode nRegle = U_ZERO_ERROR;
    pFormat->setDefaultRuleSet(icu::UnicodeString(pRegles[i], -1, US_INV), nRegle);
    if (U_SUCCESS(nRegle)) break;
  }
  icu::UnicodeString clTexte;
  // The cast picks the 64-bit overload; long long may be a type distinct from int64_t and make the
  // call ambiguous.
  pFormat->format(static_cast<int64_t>(n), clTexte);
  if (clTexte.isBogus() || clTexte.isEmpty()) return clVersChaine(clChiffres);
  // Unlike in __clNom, SC_MINUSCULE and unknown cases leave the text as the rules wrote it.
  if (eCasse == SC_TITRE) clTexte = s_clTitre(clTexte, m_clLocale);
  else if (eCasse == SC_MAJUSCULE) clTexte.toUpper(m_clLocale);
  return clVersChaine(clTexte);
}

}  // namespace vj

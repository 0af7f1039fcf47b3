// The names, currencies, separators and spelled-out numbers of a locale.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "uni/manager/CUnicodeManager.h"
#include "uni/symbols/CLocalizedSymbols.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

using S = ILocalizedSymbols;

struct STLibereSymboles {
  // The object is counted and starts at one reference, so giving that one back is what destroys
  // it; a plain delete would bypass the count.
  void operator()(ILocalizedSymbols* p) const { p->Release(); }
};
using PSymboles = std::unique_ptr<ILocalizedSymbols, STLibereSymboles>;

class Symboles : public test::CTestAllocateurCompte {
 protected:
  // The name is the language, then a tab and the country when there is one. No error object is
  // passed, so a failed creation shows only as a null pointer.
  static PSymboles pSymboles(const char* pszNom) {
    return PSymboles(CLocalizedSymbols::pclCreate(CUnicodeManager::s_clLocaleDepuisNom(pszNom), nullptr));
  }
  // Makes an empty result visible as "<null>", so a refused argument can be compared like any
  // other text.
  static std::wstring s(const CXYString<wchar_t>& cl) { return cl.bEstVide() ? L"<null>" : cl.pszGet(); }
};

TEST_F(Symboles, WeekdaysMonthsAndEras) {
  PSymboles pEn = pSymboles("en\tUS");
  PSymboles pFr = pSymboles("fr\tFR");
  ASSERT_TRUE(pEn && pFr);
  EXPECT_EQ(pEn->nGetVersion(), 1);
  EXPECT_EQ(s(pEn->getWeekday(1, S::SF_COMPLET, S::SC_LOCALE)), L"Sunday");
  // Day 7 is the last valid index. The three checks that follow take the values just outside the
  // range, 0 and 8, and a negative one.
  EXPECT_EQ(s(pEn->getWeekday(7, S::SF_ABREGE, S::SC_MAJUSCULE)), L"SAT");
  EXPECT_EQ(s(pEn->getWeekday(0, S::SF_COMPLET, S::SC_LOCALE)), L"<null>");
  EXPECT_EQ(s(pEn->getWeekday(8, S::SF_COMPLET, S::SC_LOCALE)), L"<null>");
  EXPECT_EQ(s(pEn->getWeekday(-1, S::SF_COMPLET, S::SC_LOCALE)), L"<null>");
  EXPECT_EQ(s(pFr->getWeekday(2, S::SF_COMPLET, S::SC_TITRE)), L"Lundi");
  EXPECT_EQ(s(pFr->getWeekday(2, S::SF_COMPLET, S::SC_LOCALE)), L"lundi");
  // The accent and the full stop of the ICU abbreviation survive the change of case.
  EXPECT_EQ(s(pFr->getMonth(12, S::SF_ABREGE, S::SC_MAJUSCULE)), L"DÉC.");
  EXPECT_EQ(s(pFr->getMonth(2, S::SF_COMPLET, S::SC_MINUSCULE)), L"février");
  EXPECT_EQ(s(pEn->getMonth(1, S::SF_ETROIT, S::SC_LOCALE)), L"J");
  EXPECT_EQ(s(pEn->getMonth(0, S::SF_COMPLET, S::SC_LOCALE)), L"<null>");
  EXPECT_EQ(s(pEn->getMonth(13, S::SF_COMPLET, S::SC_LOCALE)), L"<null>");
  EXPECT_EQ(s(pEn->getEras(true, S::SF_ABREGE, S::SC_LOCALE)), L"BC");
  EXPECT_EQ(s(pEn->getEras(false, S::SF_COMPLET, S::SC_LOCALE)), L"Anno Domini");
  // 7 is no known format: the eras refuse it, where weekdays and months would take the full width.
  EXPECT_EQ(s(pEn->getEras(false, static_cast<S::eSYMBOL_FORMAT>(7), S::SC_LOCALE)), L"<null>");
}

TEST_F(Symboles, TheWeekdayListCountsItsEmptyFirstEntry) {
  PSymboles pEn = pSymboles("en");
  // The start values are all wrong on purpose: -1 is no length, and the flag must be raised by the
  // call itself.
  int nEtroit = -1, nAbrege = -1, nComplet = -1;
  bool bASCII = false;
  pEn->getMaxSizeOfWeekday(&nEtroit, &nAbrege, &nComplet, &bASCII);
  EXPECT_EQ(nEtroit, 1);
  EXPECT_EQ(nAbrege, 3);
  EXPECT_EQ(nComplet, 9);  // Wednesday
  EXPECT_TRUE(bASCII);
  // Reads ICU directly to pin the layout getWeekday relies on: 8 entries, the first one empty.
  // Were that to change, the day numbers would shift.
  UErrorCode nStatut = U_ZERO_ERROR;
  icu::DateFormatSymbols cl(icu::Locale("en"), nStatut);
  int32_t n = 0;
  const icu::UnicodeString* p = cl.getWeekdays(n, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
  EXPECT_EQ(n, 8);
  EXPECT_TRUE(p[0].isEmpty());
  PSymboles pFr = pSymboles("fr");
  // Only the full names are measured here, so the flag comes from them alone.
  pFr->getMaxSizeOfMonth(nullptr, nullptr, &nComplet, &bASCII);
  EXPECT_EQ(nComplet, 9);  // septembre
  EXPECT_FALSE(bASCII);    // février, août, décembre
  // All four pointers may be null; the call then has nothing to write.
  pFr->getMaxSizeOfMonth(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(Symboles, CurrencyAndSeparators) {
  PSymboles pFr = pSymboles("fr\tFR");
  PSymboles pUs = pSymboles("en\tUS");
  EXPECT_EQ(s(pFr->getCurrencyISO4217Code()), L"EUR");
  EXPECT_EQ(s(pFr->getCurrencySymbol()), L"€");
  // The long name is in the language of the locale, hence the lower-case French word beside the
  // English "US Dollar".
  EXPECT_EQ(s(pFr->getCurrencyLongName()), L"euro");
  EXPECT_EQ(s(pUs->getCurrencyLongName()), L"US Dollar");
  EXPECT_EQ(s(pFr->getDecimalSeparator()), L",");
  EXPECT_EQ(s(pUs->getDecimalSeparator()), L".");
  EXPECT_EQ(s(pUs->getGroupingSeparator()), L",");
  // A language without a country has no currency.
  PSymboles pLangue = pSymboles("fr");
  EXPECT_EQ(s(pLangue->getCurrencyISO4217Code()), L"<null>");
}

TEST_F(Symboles, SpelledOutNumbers) {
  PSymboles pEn = pSymboles("en");
  PSymboles pFr = pSymboles("fr");
  PSymboles pJa = pSymboles("ja");
  // Each row is one call and its exact text. The rows cover the fallback from a missing rule set
  // to a broader one, the forms that keep the default rules, and digits that ignore the case. The
  // unknown format 42 has no row in the rule table and is spelled out by default, so 3 gives
  // "THREE".
  struct {
    ILocalizedSymbols* p;
    long long n;
    S::eNUMBER_FORMAT eFormat;
    S::eSYMBOL_CASE eCasse;
    std::wstring s;
  } tab[] = {
      {pEn.get(), 1984, S::NF_ANNEE_LETTRES, S::SC_LOCALE, L"nineteen eighty-four"},
      {pEn.get(), 1984, S::NF_CARDINAL_LETTRES, S::SC_LOCALE, L"one thousand nine hundred eighty-four"},
      // In French the year rules are not asked for.
      {pFr.get(), 1984, S::NF_ANNEE_LETTRES, S::SC_LOCALE, L"mille neuf cent quatre-vingt-quatre"},
      {pFr.get(), 21, S::NF_ORDINAL_LETTRES_FEMININ, S::SC_LOCALE, L"vingt-et-unième"},
      {pFr.get(), 21, S::NF_ORDINAL_LETTRES_FEMININ, S::SC_TITRE, L"Vingt-Et-Unième"},
      {pFr.get(), 1, S::NF_ORDINAL_LETTRES_FEMININ, S::SC_MAJUSCULE, L"PREMIÈRE"},
      {pFr.get(), 1, S::NF_ORDINAL_LETTRES, S::SC_LOCALE, L"premier"},
      {pFr.get(), 1, S::NF_ORDINAL_LETTRES_FEMININ_PLURIEL, S::SC_LOCALE, L"premières"},
      {pFr.get(), 1, S::NF_CARDINAL_LETTRES_FEMININ, S::SC_LOCALE, L"une"},
      {pFr.get(), 1, S::NF_ORDINAL_CHIFFRES_FEMININ, S::SC_LOCALE, L"1re"},
      {pEn.get(), 2, S::NF_ORDINAL_CHIFFRES, S::SC_LOCALE, L"2nd"},
      // English has no feminine ordinal: the plain ordinal.
      {pEn.get(), 21, S::NF_ORDINAL_LETTRES_FEMININ, S::SC_TITRE, L"Twenty-First"},
      {pEn.get(), -5, S::NF_CHIFFRES, S::SC_MAJUSCULE, L"-5"},
      {pFr.get(), 1234567, S::NF_CHIFFRES, S::SC_LOCALE, L"1234567"},
      // Case 1 leaves a number as it is written.
      {pEn.get(), 3, S::NF_CARDINAL_LETTRES, S::SC_MINUSCULE, L"three"},
      {pEn.get(), 3, static_cast<S::eNUMBER_FORMAT>(42), S::SC_MAJUSCULE, L"THREE"},
  };
  for (const auto& st : tab) {
    // The number and the form are printed on failure, since every row shares this one line.
    EXPECT_EQ(s(st.p->getFormatedNumber(st.n, st.eFormat, st.eCasse)), st.s) << st.n << " " << st.eFormat;
  }
  EXPECT_FALSE(s(pJa->getFormatedNumber(7, S::NF_ORDINAL_LETTRES_FEMININ, S::SC_LOCALE)).empty());
}

TEST(SymbolesTitre, EveryWordStartsWithACapital) {
  const icu::Locale cl("en");
  // The whole text is lowered first, so "DAY" becomes "day" and then "Day"; the hyphen is not
  // alphanumeric and starts a new word.
  EXPECT_EQ(CLocalizedSymbols::s_clTitre(u"twenty-first DAY", cl), icu::UnicodeString(u"Twenty-First Day"));
  // The digit continues the word, so the b after it stays small.
  EXPECT_EQ(CLocalizedSymbols::s_clTitre(u"a1b c", cl), icu::UnicodeString(u"A1b C"));
  // A letter outside the 16-bit range takes two units. It must be read as one character to be
  // raised, and the x after it must count as following a letter.
  EXPECT_EQ(CLocalizedSymbols::s_clTitre(u"\U00010428x", cl), icu::UnicodeString(u"\U00010400x"));
  EXPECT_EQ(CLocalizedSymbols::s_clTitre(u"", cl), icu::UnicodeString(u""));
}

}  // namespace
}  // namespace vj

/*
 * Checks the conversions between texts and numbers, dates, times and durations, mostly through
 * tables of input and expected result. Dates are eight digits with the year first, and times are
 * up to eight digits from hours down to hundredths of a second. Masks drive the conversion in both
 * directions, and durations are written out and read back through the same mask. The duration
 * tests install a string allocator first, and the letters of their masks come from message
 * resources through a replaceable loader.
 */
#include "vm/utilities/DateHeureTexte.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CXYString.h"
#include "util/values/CDureeBase.h"

namespace vj {

// Declared outside the unnamed namespace on purpose: inside it, the name would mean another
// object, local to this file, and would not link.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

TEST(DateHeureTexte, NumbersInTexts) {
  EXPECT_TRUE(bCaractereNumerique(L'7', false));
  EXPECT_FALSE(bCaractereNumerique(L'-', false));
  EXPECT_TRUE(bCaractereNumerique(L'-', true));
  EXPECT_TRUE(bChaineNumerique(L"-123", 4, true));
  EXPECT_FALSE(bChaineNumerique(L"-123", 4, false));
  EXPECT_FALSE(bChaineNumerique(L"1-23", 4, true));
  EXPECT_FALSE(bChaineNumerique(L"12", 4, false));  // the text ends first
  EXPECT_TRUE(bChaineNumerique(L"12ab", 2, false));
  int n = 0;
  // Reading stops at the first character that is not a digit, so the tail "x5" is no error; a text
  // with no leading number is one.
  EXPECT_TRUE(bChaineVersEntier(L"1234x5", &n, false));
  EXPECT_EQ(n, 1234);
  EXPECT_TRUE(bChaineVersEntier(L"-42", &n, true));
  EXPECT_EQ(n, -42);
  EXPECT_FALSE(bChaineVersEntier(L"-42", &n, false));
  EXPECT_FALSE(bChaineVersEntier(L"x1", &n, true));
  // A number too large for an int still succeeds and is held at the nearest limit, here the
  // largest int and below the smallest.
  EXPECT_TRUE(bChaineVersEntier(L"99999999999999999999", &n, false));
  EXPECT_EQ(n, 2147483647);
  EXPECT_TRUE(bChaineVersEntier(L"-99999999999999999999", &n, true));
  EXPECT_EQ(n, -2147483647 - 1);
}

// The Julian rule applies to old years, so 1500 is a leap year, while 1700 and 1900 are not under
// the Gregorian one. A month outside the year has 0 days.
TEST(DateHeureTexte, Calendar) {
  EXPECT_EQ(nBissextille(1500), 1);
  EXPECT_EQ(nBissextille(1700), 0);
  EXPECT_EQ(nBissextille(2000), 1);
  EXPECT_EQ(nNombreDeJourDansLeMois(2, 1500), 29);
  EXPECT_EQ(nNombreDeJourDansLeMois(2, 1900), 28);
  EXPECT_EQ(nNombreDeJourDansLeMois(13, 1900), 0);
  int n = 5;
  // Days are counted from 31 December 1799, which is day 0. From 1 January 1800 to 1 January 1970
  // there are 170 * 365 + 41 leap days = 62091 days, and the first of them is day 1, hence 62092.
  EXPECT_TRUE(bJourGregorien(1, 1, 1970, &n));
  EXPECT_EQ(n, 62092);
  EXPECT_TRUE(bJourGregorien(31, 12, 1799, &n));
  EXPECT_EQ(n, 0);
  // The 5 shows that a refused date sets the result to 0 instead of leaving it alone.
  n = 5;
  EXPECT_FALSE(bJourGregorien(29, 2, 1700, &n));
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(bJourGregorien(1, 1, 0, &n));
  EXPECT_FALSE(bJourGregorien(1, 13, 2000, &n));
}

TEST(DateHeureTexte, DateValidity) {
  struct Cas {
    const wchar_t* psz;
    bool b;
  };
  // 4 October 1582 was followed by 15 October, so the days from 5 to 14 do not exist and are
  // refused. The text must have exactly eight digits; the row "2024O101" holds a letter O.
  const Cas cas[] = {
      {L"15821010", false}, {L"15821004", true},  {L"15821015", true},  {L"15821005", false}, {L"15821014", false},
      {L"15000229", true},  {L"17000229", false}, {L"20240229", true},  {L"20230229", false}, {L"00010101", true},
      {L"00000101", false}, {L"20241301", false}, {L"20240100", false}, {L"2024010", false},  {L"202401011", false},
      {L"2024O101", false}, {L"", false},         {nullptr, false},
  };
  for (const Cas& c : cas) EXPECT_EQ(bDateValide(c.psz), c.b) << (c.psz ? c.psz : L"(null)");
  int a = 0, m = 0, j = 0;
  EXPECT_TRUE(bDateVerif(L"20240131", &a, &m, &j));
  EXPECT_EQ(a * 10000 + m * 100 + j, 20240131);
}

TEST(DateHeureTexte, TimeValidity) {
  struct Cas {
    const wchar_t* psz;
    bool b;
    int nCentiemes;
  };
  // Missing digits count as zeros on the right: "1" is 10 hours, or 10 * 360000 = 3600000
  // hundredths, and an empty text is midnight. "2359" gives 23 * 360000 + 59 * 6000 = 8634000.
  const Cas cas[] = {
      {L"2359", true, 8634000},      {L"2400", false, 0},      {L"", true, 0},          {L"1", true, 3600000},
      {L"23595999", true, 8639999},  {L"236000", false, 0},    {L"235960", false, 0},   {L"12:3", false, 0},
      {L"1230451299", true, 4504512},  // beyond 8 characters: not read
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(bHeureValide(c.psz), c.b) << c.psz;
    int n = -1;
    EXPECT_EQ(bNbCentieme(c.psz, &n), c.b);
    if (c.b) {
      EXPECT_EQ(n, c.nCentiemes) << c.psz;
    }
  }
  EXPECT_TRUE(bDateHeureValide(L"2024013123595999"));
  EXPECT_TRUE(bDateHeureValide(L"20240131"));
  EXPECT_FALSE(bDateHeureValide(L"2024013124"));
  EXPECT_FALSE(bDateHeureValide(L"2024023112"));
  EXPECT_FALSE(bDateHeureValide(L"2024013"));
  // Eight characters and the terminator each; digits of the time beyond the hundredths are
  // dropped.
  wchar_t szDate[9], szHeure[9];
  EXPECT_TRUE(bExtraitDateHeure(L"20240131123045991234", szDate, szHeure));
  EXPECT_EQ(std::wstring(szDate), L"20240131");
  EXPECT_EQ(std::wstring(szHeure), L"12304599");
  EXPECT_FALSE(bExtraitDateHeure(L"2024", szDate, szHeure));
}

TEST(DateHeureTexte, Differences) {
  int n = 0;
  // One day only, since the ten days dropped in 1582 are not counted.
  EXPECT_TRUE(bDateDifference(L"15821004", L"15821015", &n));
  EXPECT_EQ(n, 1);
  // The result is the second time minus the first: 30 minutes back is -30 * 6000 hundredths.
  EXPECT_TRUE(bHeureDifference(L"1230", L"1200", &n));
  EXPECT_EQ(n, -180000);
  EXPECT_FALSE(bDateDifference(L"20240230", L"20240101", &n));
  int nJour = 0, nCentieme = 0;
  EXPECT_TRUE(bJourCentieme(L"1970010100000001", &nJour, &nCentieme));
  EXPECT_EQ(nJour, 62092);
  EXPECT_EQ(nCentieme, 1);
  struct Cas {
    const wchar_t* a;
    const wchar_t* b;
    const wchar_t* psz;
  };
  // The result is a sign, seven digits of days and eight of time. One day and twelve hours gives +
  // 0000001 12000000, that is 16 characters, and the buffers of 17 leave room for the terminator.
  const Cas cas[] = {
      {L"20240101", L"2024010212", L"+000000112000000"},
      {L"2024010212", L"20240101", L"-000000112000000"},
      {L"20240101", L"20240101", L"+000000000000000"},
      {L"00010101", L"9999123123595999", L"+365206023595999"},
  };
  for (const Cas& c : cas) {
    wchar_t sz[17];
    ASSERT_TRUE(bDateHeureDifference(c.a, c.b, sz));
    EXPECT_EQ(std::wstring(sz), c.psz);
  }
  wchar_t sz[17];
  EXPECT_FALSE(bDateHeureDifference(L"20240101", L"2024013", sz));
}

TEST(DateHeureTexte, DatesThroughMasks) {
  struct Cas {
    const wchar_t* pszDate;
    const wchar_t* pszMasque;
    const wchar_t* psz;
  };
  // Mask letters work in either case and in French or English. In "AAAMM" the first two A make a
  // two-digit year and the third is copied as text, hence "24A01". Other characters are copied as
  // they stand.
  const Cas cas[] = {
      {L"20240131", L"JJ/MM/AA", L"31/01/24"},     {L"20240131", L"JJ/MM/AAAA", L"31/01/2024"},
      {L"20240131", L"yyyy-mm-dd", L"2024-01-31"}, {L"20240131", L"AAAMM", L"24A01"},
      {L"20240131", L"", L""},                     {L"20240131", L"Le JJ", L"Le 31"},
  };
  for (const Cas& c : cas) {
    wchar_t sz[32];
    ASSERT_TRUE(bDateVersChaine(c.pszDate, c.pszMasque, sz));
    EXPECT_EQ(std::wstring(sz), c.psz);
  }
  wchar_t sz[32];
  EXPECT_FALSE(bDateVersChaine(L"2024", L"JJ/MM/AAAA", sz));
}

TEST(DateHeureTexte, TextsThroughMasks) {
  struct Cas {
    const wchar_t* psz;
    const wchar_t* pszMasque;
    bool b;
    const wchar_t* pszDate;
  };
  // A two-digit year up to 50 falls in the 2000s and a later one in the 1900s, so 50 gives 2050
  // and 51 gives 1951.
  const Cas cas[] = {
      {L"31/01/24", L"JJ/MM/AA", true, L"20240131"},
      {L"31/01/60", L"JJ/MM/AA", true, L"19600131"},
      {L"31/01/50", L"jj/mm/aa", true, L"20500131"},
      {L"31/01/51", L"DD/MM/YY", true, L"19510131"},
      {L"31/01/00", L"JJ/MM/AA", true, L"20000131"},
      {L"31/01/2024", L"JJ/MM/AAAA", true, L"20240131"},
      {L"2401", L"AAMM", true, L""},  // no day
      {L"240131", L"AAMMJJ", true, L"20240131"},
      {L"31/13/2024", L"JJ/MM/AAAA", true, L"20241331"},  // not validated
      {L"31/01/xx", L"JJ/MM/AA", false, L""},
      {L"31/01/2024", L"JJ/MM/AA", false, L""},  // not a number 0-99
      {L"00/01/2024", L"JJ/MM/AAAA", false, L""},
      {L"31/01", L"JJ/MM/AAAA", false, L""},      // the year finds too few characters
      {L"31/0", L"JJ/MM", false, L""},
      {L"3", L"JJ", false, L""},
      {L"31/01/2024", L"", false, L""},
      {L"31012024", L"JJMM", false, L""},
  };
  for (const Cas& c : cas) {
    wchar_t sz[9];
    const bool b = bChaineVersDate(c.psz, c.pszMasque, sz);
    // The row "2401" has b true but no date, as its mask holds no day; the call is expected to
    // fail there as well.
    const bool bAttendu = c.b && c.pszDate[0] != 0;
    EXPECT_EQ(b, bAttendu) << c.psz << " " << c.pszMasque;
    if (bAttendu) {
      EXPECT_EQ(std::wstring(sz), c.pszDate);
    } else {
      EXPECT_EQ(std::wstring(sz), L"");
    }
  }
  // Filled with x to show that the ninth character stays untouched. The text must then be built
  // with its length of 8, as no terminator ends it.
  wchar_t sz[9] = {L'x', L'x', L'x', L'x', L'x', L'x', L'x', L'x', L'x'};
  EXPECT_TRUE(bChaineVersDateFormatDefaut(L"31/01/2024", sz));
  EXPECT_EQ(std::wstring(sz, 8), L"20240131");
  EXPECT_EQ(sz[8], L'x');  // not terminated
  EXPECT_FALSE(bChaineVersDateFormatDefaut(L"31/01/202", sz));
}

TEST(DateHeureTexte, TwoDigitYearsInParallel) {
  // Each call builds its year in its own state.
  std::vector<std::thread> threads;
  // One slot per thread, sized before any thread starts, so no lock is needed; the counts are read
  // only after every join.
  std::vector<int> erreurs(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &erreurs] {
      for (int i = 0; i < 2000; ++i) {
        // The factor 13 keeps the threads on different years at the same step, so a year kept in
        // shared state would show up as a wrong date.
        const int nAnnee = (t * 13 + i) % 100;
        wchar_t szTexte[16];
        std::swprintf(szTexte, 16, L"15/06/%02d", nAnnee);
        wchar_t sz[9];
        wchar_t szAttendu[9];
        std::swprintf(szAttendu, 9, L"%04d0615", nAnnee <= 50 ? 2000 + nAnnee : 1900 + nAnnee);
        if (!bChaineVersDate(szTexte, L"JJ/MM/AA", sz) || std::wstring(sz) != szAttendu) ++erreurs[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int n : erreurs) EXPECT_EQ(n, 0);
}

TEST(DateHeureTexte, DurationsThroughMasks) {
  test::CFakeStrMemAlloc alloc;
  // Declared after alloc, whose address it takes, so it is destroyed first, while alloc still
  // exists.
  test::CInstalleStrMemAlloc installe(&alloc);
  struct Cas {
    long long n;
    const wchar_t* pszMasque;
    const wchar_t* psz;
    long long nRelu;
  };
  // Durations are in milliseconds: 90061001 = 86400000 + 3600000 + 60000 + 1000 + 1, one of each
  // unit. Fewer L letters cut the fraction without rounding, so 991 with one L is written 9 and
  // read back as 900. The + in a mask writes a sign only for a negative value.
  const Cas cas[] = {
      {90061001, L"J HH:MM:SS.LLL", L"1 01:01:01.001", 90061001},
      {90061001, L"J HH:MM:SS.LL", L"1 01:01:01.00", 90061000},
      {90061991, L"J HH:MM:SS.L", L"1 01:01:01.9", 90061900},
      {-90061001, L"+J HH:MM:SS.LLL", L"-1 01:01:01.001", -90061001},
      {90061001, L"+J HH:MM:SS.LLL", L"1 01:01:01.001", 90061001},
      {90061001, L"D days", L"1 days", 0},  // "D" is written, only the day letter read
      {12 * 86400000LL + 5000, L"JJ/SS", L"1212/05", 1212 * 86400000LL + 5000},  // two day counts read as one
      {3723000, L"HHhMMmSSs", L"01h02m03s", 3723000},
  };
  for (const Cas& c : cas) {
    const CDureeBase cl(c.n);
    CXYString<wchar_t> s;
    EXPECT_EQ(nDureeVersChaine(&cl, &s, c.pszMasque), 0);
    EXPECT_EQ(std::wstring(s.pszGet()), c.psz) << c.pszMasque;
    CDureeBase relu(7);
    EXPECT_EQ(nChaineVersDuree(&relu, c.psz, c.pszMasque), 0);
    EXPECT_EQ(relu.llGet(), c.nRelu) << c.psz;
  }
  // Missing digits read as 0; a day count too large for a duration is refused.
  CDureeBase cl(7);
  EXPECT_EQ(nChaineVersDuree(&cl, L"5", L"J HH:MM:SS.LLL"), 0);
  EXPECT_EQ(cl.llGet(), 5);
  EXPECT_EQ(nChaineVersDuree(&cl, L"", L"J HH:MM"), 0);
  EXPECT_EQ(cl.llGet(), 0);
  cl.Set(7);
  // That many days in milliseconds exceeds 64 bits; the call returns 112 and the duration keeps
  // its 7.
  EXPECT_EQ(nChaineVersDuree(&cl, L"999999999999999 00:00", L"J HH:MM"), 112);
  EXPECT_EQ(cl.llGet(), 7);
  EXPECT_EQ(nChaineVersDuree(&cl, nullptr, nullptr), 0);
  EXPECT_EQ(cl.llGet(), 0);
  CXYString<wchar_t> s;
  EXPECT_EQ(nDureeVersChaine(&cl, &s, nullptr), 0);
  EXPECT_TRUE(s.bEstVide());
  EXPECT_FALSE(bSessionTSE());
}

// Letters as another language's messages give them.
int nLettresAnglaises(unsigned int n, wchar_t* psz, int nCapacite) {
  const wchar_t* pszLettres = L"DHMSF";
  if (n < 28577 || n > 28581 || nCapacite < 1) return 0;
  // The number picks the letter: 28580 - 28577 = 3 gives S.
  psz[0] = pszLettres[n - 28577];
  psz[1] = 0;
  return 1;
}

TEST(DateHeureTexte, DurationLettersComeFromTheMessages) {
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  wchar_t sz[8];
  ASSERT_EQ(DLLRES_nLoadString(&gstMyModuleInfo0, 28577, sz, 8), 1);
  EXPECT_EQ(std::wstring(sz), L"J");
  // The previous loader is kept and put back at the end, or later tests in this process would read
  // the English letters. The ASSERT above comes before the exchange, so leaving early there cannot
  // skip the restore.
  const PFN_LoadStringVJM pfnAvant = gpfnLoadStringVJM.exchange(&nLettresAnglaises);
  const CDureeBase cl(90061001);
  CXYString<wchar_t> s;
  EXPECT_EQ(nDureeVersChaine(&cl, &s, L"D HH:MM:SS.FFF"), 0);
  EXPECT_EQ(std::wstring(s.pszGet()), L"1 01:01:01.001");
  CDureeBase relu;
  EXPECT_EQ(nChaineVersDuree(&relu, L"1 01:01:01.001", L"D HH:MM:SS.FFF"), 0);
  EXPECT_EQ(relu.llGet(), 90061001);
  gpfnLoadStringVJM.store(pfnAvant);
}

}  // namespace
}  // namespace vj

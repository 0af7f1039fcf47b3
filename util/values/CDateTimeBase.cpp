/*
 * Keeps a date as day, month and year beside a time of day in milliseconds, and converts, shifts,
 * compares and prints the two. Date arithmetic goes through a day number in which 1 January 1800
 * is 1: __bDateVersEntier makes it and __bEntierVersDate turns it back, with the Julian calendar
 * before 15 October 1582. The field setters and shifts work on three plain ints, so the member
 * forms and the text forms share them. The compact text is year, month, day, hour, minute, second
 * and milliseconds as 17 digits without separators, and texts may stop early. Some readers take
 * values as they come while the "Valide" ones check them first, so a stored date need not exist.
 */
#include "util/values/CDateTimeBase.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "util/buffers/CVJBuffer.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCreate.h"
#include "util/values/CDureeBase.h"
#include "util/values/DateChiffres.h"
#include "util/values/HeureLocaleUTC.h"

namespace vj {

const u8 CDateTimeBase::ms_pbyNbJoursMois[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const u8 CDateTimeBase::ms_pbyNbJoursMoisBissextile[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days before each month of a common year; users of the table add 1 after February in a leap year.
const short CDateTimeBase::ms_pnJoursAvantMois[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
const wchar_t* const CDateTimeBase::ms_pcszValeurInitDate = L"";
const wchar_t* const CDateTimeBase::ms_pcszValeurInitTime = L"0000";

using namespace datechiffres;

namespace {

// The switch between the calendars: 4 October 1582 (Julian) is followed by
// 15 October 1582 (Gregorian).
constexpr int kAnneeReforme = 1582;
// The days 5 to 14 October 1582 do not exist: ten days are skipped, and the first Gregorian day is
// the 15th.
constexpr int kMoisReforme = 10;
constexpr int kPremierJourGregorien = 15;
constexpr int kPremierJourSaute = 5;
constexpr int kJoursSautes = 10;

// (year, month, day) as one ordered key; the parts are not checked.
constexpr i64 __nCle(i64 nAnnee, i64 nMois, i64 nJour) { return nAnnee * 10000 + nMois * 100 + nJour; }
// The two keys are 15821015 and 15821005. Keys sort like dates as long as month and day stay
// between 0 and 99.
constexpr i64 kCleReforme = __nCle(kAnneeReforme, kMoisReforme, kPremierJourGregorien);
constexpr i64 kClePremierSaute = __nCle(kAnneeReforme, kMoisReforme, kPremierJourSaute);

// Division and remainder rounded toward minus infinity.
i64 __nDivBas(i64 a, i64 b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }
// C++ division rounds toward zero, which would give negative remainders. Here -1 over a day of
// 86,400,000 ms gives quotient -1 and remainder 86,399,999, the last millisecond of the day
// before.
i64 __nModBas(i64 a, i64 b) { return a - __nDivBas(a, b) * b; }

// The compact rule shared by the text comparisons.
template <typename T>
int __nCompareTextes(const T* psz1, const T* psz2) {
  // An empty or null text sorts before any other, and two of them are equal. Otherwise only the
  // length common to both counts: "20240115" and "20240115143000000" compare as equal, so a text
  // with a date alone matches any time on that day.
  const bool bVide1 = psz1 == nullptr || psz1[0] == 0;
  const bool bVide2 = psz2 == nullptr || psz2[0] == 0;
  if (bVide1) return bVide2 ? 0 : -1;
  if (bVide2) return 1;
  for (int i = 0; psz1[i] != 0 && psz2[i] != 0; ++i) {
    if (psz1[i] != psz2[i]) return psz1[i] < psz2[i] ? -1 : 1;
  }
  return 0;
}


// Day number of 1 January of a year, no range check.
int __nJour1erJanvier(int nAnnee) {
  // n stays 0 if the year is refused; __bEntierVersDate calls this with years 1 to 9999 only.
  int n = 0;
  CDateTimeBase::__bDateVersEntier(1, 1, nAnnee, &n, false);
  return n;
}

// Julian Day Number of the Monday that starts ISO week 1 (the week of 4 January).
int __nLundiSemaine1(int nAnnee) {
  // 4 January is in week 1 whatever the year, so going back to its Monday gives the start of that
  // week. For 2000 the number is 2451548, whose remainder by 7 is 1, a Tuesday, so the week starts
  // at 2451547, 3 January.
  const int nJdn = CDateTimeBase::s_nVersJourJulien(4, 1, nAnnee);
  return nJdn - nJdn % 7;  // JDN modulo 7 is 0 on a Monday
}

}  // namespace

// ---- Calendar rules.

int CDateTimeBase::__nBissextile(int nAnnee) {
  if (nAnnee % 4 != 0) return 0;
  // Up to 1582 each fourth year is leap, so 1500 is; after it a century must also divide by 400,
  // so 1900 is not and 2000 is.
  return (nAnnee <= kAnneeReforme || nAnnee % 100 != 0 || nAnnee % 400 == 0) ? 1 : 0;
}

int CDateTimeBase::s_nGetNbJourMois(int nMois, int nAnnee) {
  // The answer 0 for a bad month makes a test of the day against the month's length fail for any
  // day from 1 up. October 1582 still has 31 here; its gap is handled where days are counted.
  if (nMois < 1 || nMois > 12) return 0;
  return __nBissextile(nAnnee) ? ms_pbyNbJoursMoisBissextile[nMois - 1] : ms_pbyNbJoursMois[nMois - 1];
}

int CDateTimeBase::__nRectifieFinMois(int nJour, int nMois, int nAnnee) {
  // Brings the day back to the end of its month, so 31 becomes 29 in February 2024. With a part
  // still at 0 the month's length is not known, and the day is returned as given.
  if (nJour == 0 || nMois == 0 || nAnnee == 0 || nMois > 12 || nMois < 0) return nJour;
  return std::min(nJour, s_nGetNbJourMois(nMois, nAnnee));
}

int CDateTimeBase::s_nVersJourJulien(int nJour, int nMois, int nAnnee) {
  i64 j = nJour;
  const i64 cle = __nCle(nAnnee, nMois, nJour);
  // A day inside the gap is read as 15 October, so 5 to 14 October 1582 all get the number of the
  // 15th.
  if (cle >= kClePremierSaute && cle < kCleReforme) j = kPremierJourGregorien;
  // a is 1 for January and February, which then count as months 10 and 11 of the year before. The
  // year thus starts in March and a leap day falls at its end, where it does not disturb the month
  // formula.
  const i64 a = (14 - static_cast<i64>(nMois)) / 12;
  const i64 y = static_cast<i64>(nAnnee) + 4800 - a;
  const i64 m = static_cast<i64>(nMois) + 12 * a - 3;
  i64 nJdn = j + (153 * m + 2) / 5 + 365 * y + y / 4;
  // The calendars differ only in the century terms and the constant. 4 October 1582 sums to
  // 2331243 and less 32083 gives 2299160; 15 October sums to 2331254 and gives 2299161 after -63 +
  // 15 - 32045. The two days follow each other without a gap.
  nJdn += (cle >= kClePremierSaute) ? -y / 100 + y / 400 - 32045 : -32083;
  return static_cast<int>(nJdn);
}

bool CDateTimeBase::__bDateVersEntier(int nJour, int nMois, int nAnnee, int* pnOut, bool bVerifie) {
  // bVerifie limits the year to 1 to 9999. Without it the wider limits below apply, which still
  // keep the day and month real.
  if (bVerifie && (nJour < 1 || nJour > 31 || nMois < 1 || nMois > 12 || nAnnee < 1 || nAnnee > 9999)) return false;
  // The month's length is always checked, which needs a real month; years
  // are bounded so that the count stays within an int.
  if (nMois < 1 || nMois > 12 || nAnnee < -4000 || nAnnee > 99999) return false;
  if (nJour < 1 || nJour > s_nGetNbJourMois(nMois, nAnnee)) return false;
  i64 n;
  // Gregorian dates are counted directly from the year: for 1 January 1800 the sum is 1 + 657000 +
  // 449 - 17 + 4 - 657436 = 1. Earlier dates go through the Julian Day Number, less the one that
  // stands for day 0, so both branches must use the same origin.
  if (__nCle(nAnnee, nMois, nJour) >= kCleReforme) {
    const i64 y = nAnnee;
    n = nJour + ms_pnJoursAvantMois[nMois - 1] + ((__nBissextile(nAnnee) && nMois > 2) ? 1 : 0) + 365 * y +
        (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 - 657436;
  } else {
    n = static_cast<i64>(s_nVersJourJulien(nJour, nMois, nAnnee)) - kJourJulienJour0;
  }
  if (pnOut != nullptr) *pnOut = static_cast<int>(n);
  return true;
}

bool CDateTimeBase::__bEntierVersDate(int n, int* pnJour, int* pnMois, int* pnAnnee) {
  // The three outputs are written only once the whole date is known, so a number out of range
  // leaves them alone.
  if (n < kJourPremierAn1 || n > kJourDernier9999) return false;
  // A guess at or above the year (dividing by 365 days overestimates, and the
  // +2 covers the first years, where the division alone falls a year short),
  // then down to the year whose 1 January is not after n.
  int nAnnee = std::min((n + 657071) / 365 + 2, 9999);
  while (nAnnee > 1 && __nJour1erJanvier(nAnnee) > n) --nAnnee;
  // nReste is the number of days after 1 January, from 0. For n = 1 the guess is 657072 / 365 + 2
  // = 1802, the loop comes down to 1800, and nReste 0 gives 1 January.
  int nReste = n - __nJour1erJanvier(nAnnee);
  int nMois = 1;
  for (; nMois < 12; ++nMois) {
    int nLongueur = s_nGetNbJourMois(nMois, nAnnee);
    // October 1582 has only 21 real days. Without this, dates from November 1582 to the end of
    // that year would come out ten days early.
    if (nAnnee == kAnneeReforme && nMois == kMoisReforme) nLongueur -= kJoursSautes;
    if (nReste < nLongueur) break;
    nReste -= nLongueur;
  }
  int nJour = nReste + 1;
  // Steps over the gap: the fifth real day of that October is the 15th.
  if (nAnnee == kAnneeReforme && nMois == kMoisReforme && nJour >= kPremierJourSaute) nJour += kJoursSautes;
  *pnJour = nJour;
  *pnMois = nMois;
  *pnAnnee = nAnnee;
  return true;
}

int CDateTimeBase::s_nDateVersEntier(int nJour, int nMois, int nAnnee) {
  int n = 0;
  // 0 stands for failure but is also the number of 31 December 1799; a caller that must tell them
  // apart needs the bool from __bDateVersEntier.
  return __bDateVersEntier(nJour, nMois, nAnnee, &n, true) ? n : 0;
}

bool CDateTimeBase::bDateValide() const { return __bDateVersEntier(m_byJour, m_byMois, m_wAnnee, nullptr, true); }

// ---- Setting one part.

bool CDateTimeBase::bModifieHeure(int n) {
  if (n < 0 || n > 23) return false;
  // The remainder drops the old hour and keeps minutes, seconds and milliseconds.
  m_dwMilli = static_cast<u32>(n * kMilliParHeure + m_dwMilli % kMilliParHeure);
  return true;
}

bool CDateTimeBase::bModifieMinute(int n) {
  if (n < 0 || n > 59) return false;
  // Keeps the whole hours, puts in the new minutes and adds back what lies below a minute. With
  // 14:30:15.250, or 52215250, and n = 45 this gives 50400000 + 2700000 + 15250 = 53115250.
  m_dwMilli = static_cast<u32>(m_dwMilli / kMilliParHeure * kMilliParHeure + n * kMilliParMinute +
                               m_dwMilli % kMilliParMinute);
  return true;
}

bool CDateTimeBase::bModifieSeconde(int n) {
  if (n < 0 || n > 59) return false;
  m_dwMilli = static_cast<u32>(m_dwMilli / kMilliParMinute * kMilliParMinute + n * kMilliParSeconde +
                               m_dwMilli % kMilliParSeconde);
  return true;
}

bool CDateTimeBase::bModifieMilli(int n) {
  if (n < 0 || n > 999) return false;
  m_dwMilli = static_cast<u32>(m_dwMilli / kMilliParSeconde * kMilliParSeconde + n);
  return true;
}

bool CDateTimeBase::__bModifieJour(int n, int* pnJour, int* pnMois, int* pnAnnee) {
  // A day is cut to the month's end only when month and year are known, so parts can be set in any
  // order on an empty date. Setting 31 on an April date succeeds and stores 30.
  if (n < 1 || n > 31) return false;
  *pnJour = (*pnMois != 0 && *pnAnnee != 0) ? __nRectifieFinMois(n, *pnMois, *pnAnnee) : n;
  return true;
}

bool CDateTimeBase::__bModifieMois(int n, int* pnJour, int* pnMois, int* pnAnnee) {
  // The new month is stored, then the day is fitted to it: 31 January 2024 set to month 2 becomes
  // 29 February. While the year is 0 the day is kept as it is.
  if (n < 1 || n > 12) return false;
  *pnMois = n;
  *pnJour = __nRectifieFinMois(*pnJour, n, *pnAnnee);
  return true;
}

bool CDateTimeBase::__bModifieAnnee(int n, int* pnJour, int* pnMois, int* pnAnnee) {
  // As for the month, the day follows: 29 February 2024 set to year 2023 becomes the 28th.
  if (n < 1 || n > 9999) return false;
  *pnAnnee = n;
  *pnJour = __nRectifieFinMois(*pnJour, *pnMois, n);
  return true;
}

// Member forms: the three parts go through ints and come back only on success.
#define VJ_DATE_SUR_ENTIERS(appel)                     \
  int nJour = m_byJour, nMois = m_byMois, nAnnee = m_wAnnee; \
  const bool bOk = appel(n, &nJour, &nMois, &nAnnee);  \
  if (bOk) {                                           \
    m_byJour = static_cast<u8>(nJour);                 \
    m_byMois = static_cast<u8>(nMois);                 \
    m_wAnnee = static_cast<u16>(nAnnee);               \
  }

bool CDateTimeBase::bModifieJour(int n) {
  // The macro reads the parameter n by name and declares nJour, nMois, nAnnee and bOk in this
  // body, so none of these names can be changed here alone.
  VJ_DATE_SUR_ENTIERS(__bModifieJour)
  return bOk;
}

bool CDateTimeBase::bModifieMois(int n) {
  VJ_DATE_SUR_ENTIERS(__bModifieMois)
  return bOk;
}

bool CDateTimeBase::bModifieAnnee(int n) {
  VJ_DATE_SUR_ENTIERS(__bModifieAnnee)
  return bOk;
}

// ---- Setting the whole value.

void CDateTimeBase::Set(int nAnnee, int nMois, int nJour, int nHeure, int nMinute, int nSeconde, int nMilli) {
  // Nothing is checked: the date parts are cut to their field sizes and the time parts are simply
  // added up, so 75 minutes count as 1 hour 15. bDateValide tells afterwards whether the date
  // exists.
  m_wAnnee = static_cast<u16>(nAnnee);
  m_byMois = static_cast<u8>(nMois);
  m_byJour = static_cast<u8>(nJour);
  m_dwMilli = static_cast<u32>(nHeure * kMilliParHeure + nMinute * kMilliParMinute + nSeconde * kMilliParSeconde +
                               static_cast<i64>(nMilli));
}

void CDateTimeBase::InitDate(const _SYSTEMTIME* pst) {
  if (pst == nullptr) return;
  int nJour = pst->wDay;
  const int nMois = pst->wMonth;
  const int nAnnee = pst->wYear;
  // Only a date with its three parts in range has its day fitted to the month; any other is stored
  // as it is, so that bDateValide can refuse it.
  if (nAnnee >= 1 && nAnnee <= 9999 && nMois >= 1 && nMois <= 12 && nJour >= 1 && nJour <= 31) {
    nJour = __nRectifieFinMois(nJour, nMois, nAnnee);
  }
  m_byJour = static_cast<u8>(nJour);
  m_byMois = static_cast<u8>(nMois);
  m_wAnnee = static_cast<u16>(nAnnee);
  // Each setter refuses a value out of range and then leaves the former part in place, so a second
  // of 60 keeps the old seconds.
  bModifieHeure(pst->wHour);
  bModifieMinute(pst->wMinute);
  bModifieSeconde(pst->wSecond);
  bModifieMilli(pst->wMilliseconds);
}

void CDateTimeBase::InitDateCourante() {
  _SYSTEMTIME st{};
  GetLocalTime(&st);
  InitDate(&st);
}

void CDateTimeBase::InitDateCouranteUTC() {
  _SYSTEMTIME st{};
  GetSystemTime(&st);
  InitDate(&st);
}

bool CDateTimeBase::bLocal2UTC() {
  _SYSTEMTIME st{};
  _SYSTEMTIME stUTC{};
  nVersSysteme(&st);
  // The value is replaced only after the conversion has worked; on failure it still holds the
  // original time.
  if (!bLocalVersUTC(&st, &stUTC)) return false;
  InitDate(&stUTC);
  return true;
}

bool CDateTimeBase::bUTC2Local() {
  _SYSTEMTIME st{};
  _SYSTEMTIME stLocal{};
  nVersSysteme(&st);
  if (!bUTCVersLocal(&st, &stLocal)) return false;
  InitDate(&stLocal);
  return true;
}

int CDateTimeBase::nVersSysteme(_SYSTEMTIME* pst) const {
  // Copies the parts without checking them and answers DATE_OK. Any other field of the structure
  // keeps the caller's value, hence the zeroed structures in bLocal2UTC and bUTC2Local.
  pst->wYear = m_wAnnee;
  pst->wMonth = m_byMois;
  pst->wDay = m_byJour;
  pst->wHour = static_cast<u16>(nGetHeure());
  pst->wMinute = static_cast<u16>(nGetMinute());
  pst->wSecond = static_cast<u16>(nGetSeconde());
  pst->wMilliseconds = static_cast<u16>(nGetMilli());
  return DATE_OK;
}

// ---- Shifts.

bool CDateTimeBase::__bDecaleJour(int n, int* pnJour, int* pnMois, int* pnAnnee) {
  // A date of all zeros means no date: it stays as it is and the shift succeeds, while any other
  // invalid date fails.
  if (*pnJour == 0 && *pnMois == 0 && *pnAnnee == 0) return true;
  int nEntier = 0;
  if (!__bDateVersEntier(*pnJour, *pnMois, *pnAnnee, &nEntier, true)) return false;
  // The sum is made in 64 bits because n can be any int. A date inside the 1582 gap comes back as
  // a real one: 10 October shifted by 0 becomes the 15th.
  const i64 nCible = static_cast<i64>(nEntier) + n;
  if (nCible < kJourPremierAn1 || nCible > kJourDernier9999) return false;
  return __bEntierVersDate(static_cast<int>(nCible), pnJour, pnMois, pnAnnee);
}

bool CDateTimeBase::__bDecaleMois(int n, int* pnJour, int* pnMois, int* pnAnnee) {
  if (*pnMois < 1 || *pnMois > 12) return false;
  // n % 12 lies between -11 and 11, so the month leaves 1 to 12 by less than a year and one
  // correction is enough. For March 2024 and n = -15, the quotient is -1 and the remainder -3:
  // month 0 becomes 12, the years become -2, and the result is December 2022.
  i64 nAnnees = n / 12;
  int nMois = *pnMois + n % 12;
  if (nMois > 12) {
    nMois -= 12;
    ++nAnnees;
  } else if (nMois < 1) {
    nMois += 12;
    --nAnnees;
  }
  if (*pnAnnee < 1 || *pnAnnee > 9999) {
    *pnMois = nMois;  // the month moves all the same
    return false;
  }
  // A result outside 1 to 9999 returns before anything is written. On success the day is fitted to
  // the month reached, so 31 January plus one month ends on 28 or 29 February.
  const i64 nAnnee = *pnAnnee + nAnnees;
  if (nAnnee < 1 || nAnnee > 9999) return false;
  *pnMois = nMois;
  *pnAnnee = static_cast<int>(nAnnee);
  *pnJour = __nRectifieFinMois(*pnJour, nMois, *pnAnnee);
  return true;
}

bool CDateTimeBase::__bDecaleAnnee(int n, int* pnJour, int* pnMois, int* pnAnnee) {
  // The starting year must be valid too, so a year of 0 cannot be shifted into range. 29 February
  // 2024 plus one year becomes 28 February 2025.
  if (*pnAnnee < 1 || *pnAnnee > 9999) return false;
  const i64 nAnnee = static_cast<i64>(*pnAnnee) + n;
  if (nAnnee < 1 || nAnnee > 9999) return false;
  *pnAnnee = static_cast<int>(nAnnee);
  *pnJour = __nRectifieFinMois(*pnJour, *pnMois, *pnAnnee);
  return true;
}

bool CDateTimeBase::__bDecaleJour64(long long n) {
  if (m_byJour == 0 && m_byMois == 0 && m_wAnnee == 0) return true;
  // Any shift beyond the whole range of day numbers fails.
  if (n > kJourDernier9999 - kJourPremierAn1 || n < kJourPremierAn1 - kJourDernier9999) return false;
  int nJour = m_byJour, nMois = m_byMois, nAnnee = m_wAnnee;
  // The cast loses nothing, as n has just been limited to the width of the calendar. The members
  // change only if the shift succeeds.
  if (!__bDecaleJour(static_cast<int>(n), &nJour, &nMois, &nAnnee)) return false;
  m_byJour = static_cast<u8>(nJour);
  m_byMois = static_cast<u8>(nMois);
  m_wAnnee = static_cast<u16>(nAnnee);
  return true;
}

bool CDateTimeBase::bDecaleMois(int n) {
  // The macro is not used because it stores on success only. When it is the result that leaves 1
  // to 9999, the three ints come back unchanged and storing them again alters nothing.
  int nJour = m_byJour, nMois = m_byMois, nAnnee = m_wAnnee;
  const bool bOk = __bDecaleMois(n, &nJour, &nMois, &nAnnee);
  // On a starting year out of range the month has moved and is kept.
  m_byJour = static_cast<u8>(nJour);
  m_byMois = static_cast<u8>(nMois);
  m_wAnnee = static_cast<u16>(nAnnee);
  return bOk;
}

bool CDateTimeBase::bDecaleAnnee(int n) {
  VJ_DATE_SUR_ENTIERS(__bDecaleAnnee)
  return bOk;
}

#undef VJ_DATE_SUR_ENTIERS

bool CDateTimeBase::bDecaleMilli(long long n) {
  // Whole days and the rest are split so that the sum with the time of day cannot overflow. The
  // rounding down then moves the carry to the date: 23:59:59.500 plus 1000 ms is 86400500, one
  // more day and 500 ms, while midnight less 1 ms is one day less and 86399999.
  i64 nJours = n / kMilliParJour;
  const i64 nMilli = static_cast<i64>(m_dwMilli) + n % kMilliParJour;
  nJours += __nDivBas(nMilli, kMilliParJour);
  m_dwMilli = static_cast<u32>(__nModBas(nMilli, kMilliParJour));
  // With a date of all zeros the time still wraps round midnight, and the date stays empty.
  return nJours == 0 ? true : __bDecaleJour64(nJours);
}

// ---- Day numbers and calendar queries.

int CDateTimeBase::nVersEntier(int* pnOut) const {
  // On failure pnOut is not written. It may be null when only the validity matters.
  return __bDateVersEntier(m_byJour, m_byMois, m_wAnnee, pnOut, true) ? DATE_OK : DATE_ERR_DATE_INVALIDE;
}

int CDateTimeBase::nCalculeDuree(const CDateTimeBase& a, const CDateTimeBase& b, CDureeBase* pclOut) {
  int nA = 0;
  int nB = 0;
  if (a.nVersEntier(&nA) != DATE_OK || b.nVersEntier(&nB) != DATE_OK) return DATE_ERR_DATE_INVALIDE;
  // The result is a minus b, positive when a is the later one; an invalid date on either side
  // leaves pclOut unchanged.
  pclOut->Set((nA * kMilliParJour + a.m_dwMilli) - (nB * kMilliParJour + b.m_dwMilli));
  return DATE_OK;
}

bool CDateTimeBase::bCalculeDiffJour(const CDateTimeBase& a, const CDateTimeBase& b, int* pnOut) {
  int nA = 0;
  int nB = 0;
  // Times are ignored: from 23:59 to 00:01 the next day is a difference of 1.
  if (a.nVersEntier(&nA) != DATE_OK || b.nVersEntier(&nB) != DATE_OK) return false;
  *pnOut = nA - nB;
  return true;
}

int CDateTimeBase::nGetJourDansAnnee() const {
  if (m_byMois < 1 || m_byMois > 12) return 0;
  // 1 March 2024 gives 1 + 59 + 1 = 61. Only the month is checked; the day is added as stored.
  return m_byJour + ms_pnJoursAvantMois[m_byMois - 1] + ((__nBissextile(m_wAnnee) && m_byMois > 2) ? 1 : 0);
}

// Sunday is 0 and Saturday 6: 1 January 1800 gives 657072 modulo 7 = 3, a Wednesday. Day numbers
// before 1800 are zero or negative, hence the remainder rounded down.
int CDateTimeBase::nGetJourDeLaSemaine() const {
  // 1 January of year 1 was a Saturday; the day before it is day -657,073.
  return static_cast<int>(__nModBas(static_cast<i64>(s_nDateVersEntier(m_byJour, m_byMois, m_wAnnee)) + 657071, 7));
}

void CDateTimeBase::VersISO8601YWD(int& nAnnee, int& nSemaine, int& nJourSemaine) const {
  // The weekday runs from 1 for Monday to 7 for Sunday. The ISO year can differ from the calendar
  // year at both ends: 1 January 2000 is 2451545, before that year's first Monday 2451547, so it
  // is counted from 1999's, 2451183, and gives week 52, day 6.
  const int nJdn = nVersJourJulien();
  nJourSemaine = static_cast<int>(__nModBas(nJdn, 7)) + 1;
  nAnnee = m_wAnnee;
  int nLundi = __nLundiSemaine1(nAnnee);
  if (nJdn < nLundi) {
    --nAnnee;
    nLundi = __nLundiSemaine1(nAnnee);
  } else if ((nJdn - nLundi) / 7 + 1 >= 52) {
    // Only the last days of December can belong to week 1 of the next year, so its Monday is
    // worked out from week 52 on. 31 December 2024 becomes day 2 of week 1 of 2025.
    const int nLundiSuivant = __nLundiSemaine1(nAnnee + 1);
    if (nJdn >= nLundiSuivant) {
      ++nAnnee;
      nLundi = nLundiSuivant;
    }
  }
  nSemaine = (nJdn - nLundi) / 7 + 1;
}

long long CDateTimeBase::VersMsDepuis1Janvier1970() const {
  int nEntier = 0;
  // The loose check also lets years outside 1 to 9999 through. A date that still cannot be
  // numbered, such as one of all zeros, counts as day 0, which gives a large negative result.
  if (!__bDateVersEntier(m_byJour, m_byMois, m_wAnnee, &nEntier, false)) nEntier = 0;
  return nEntier * kMilliParJour + m_dwMilli - kMilli1800A1970;
}

// The division rounds toward zero, so -1500 ms gives -1 second.
int CDateTimeBase::VersTime32() const { return static_cast<int>(VersMsDepuis1Janvier1970() / kMilliParSeconde); }

// ---- Comparison.

int CDateTimeBase::nCompare(const CDateTimeBase& a, const CDateTimeBase& b) {
  // The time decides only between equal dates.
  const int n = s_nCompareDateSeule(a, b);
  if (n != 0) return n;
  return a.m_dwMilli == b.m_dwMilli ? 0 : (a.m_dwMilli < b.m_dwMilli ? -1 : 1);
}

int CDateTimeBase::s_nCompareDateSeule(const CDateTimeBase& a, const CDateTimeBase& b) {
  const u32 dwA = a.dwGetDate();
  const u32 dwB = b.dwGetDate();
  return dwA == dwB ? 0 : (dwA < dwB ? -1 : 1);
}

int CDateTimeBase::nCompareDate(const wchar_t* psz1, const wchar_t* psz2) { return __nCompareTextes(psz1, psz2); }

int CDateTimeBase::nCompareHeure(const wchar_t* psz1, const wchar_t* psz2) { return __nCompareTextes(psz1, psz2); }

int CDateTimeBase::nCompare(const CDateTimeBase& a, const wchar_t* psz) {
  // Because only the common length is compared, a text of 8 digits is equal to any value on that
  // day.
  wchar_t szA[kLongueurDateHeure + 1];
  a.VersChaine(szA, kLongueurDateHeure);
  return __nCompareTextes(szA, psz);
}

// ---- Compact text form.

template <typename T>
void CDateTimeBase::s_ConstruitDateTime(T* psz, int n, int nAnnee, int nMois, int nJour, u32 dwMilli) {
  // The full 17 digits are built here first, so a short n just keeps the front part. 15 January
  // 2024 at 14:30:15.250 gives 20240115143015250, and n = 8 keeps 20240115. psz needs room for n +
  // 1 characters.
  T sz[kLongueurDateHeure];
  EcritChiffres(sz, 4, nAnnee);
  EcritChiffres(sz + 4, 2, nMois);
  EcritChiffres(sz + 6, 2, nJour);
  EcritChiffres(sz + 8, 2, dwMilli / kMilliParHeure);
  EcritChiffres(sz + 10, 2, dwMilli % kMilliParHeure / kMilliParMinute);
  EcritChiffres(sz + 12, 2, dwMilli % kMilliParMinute / kMilliParSeconde);
  EcritChiffres(sz + 14, 3, dwMilli % kMilliParSeconde);
  n = std::clamp(n, 0, kLongueurDateHeure);
  std::copy(sz, sz + n, psz);
  psz[n] = 0;
}

template <typename T>
void CDateTimeBase::__VersChaine(T* psz, int n) const {
  s_ConstruitDateTime(psz, n, m_wAnnee, m_byMois, m_byJour, m_dwMilli);
}

void CDateTimeBase::VersChaine(CTString* pcl) const {
  wchar_t sz[kLongueurDateHeure + 1];
  VersChaine(sz, kLongueurDateHeure);
  pcl->Set(sz);
}

CTString CDateTimeBase::VersChaine() const {
  CTString cl;
  VersChaine(&cl);
  return cl;
}

CTString CDateTimeBase::VersChaineFormate() const {
  wchar_t sz[64];
  // The parts are not padded, so this text can vary in length and FromString cannot read it back;
  // an example is 2024-1-5 9:3:7,40.
  std::swprintf(sz, 64, L"%d-%d-%d %d:%d:%d,%d", nGetAnnee(), nGetMois(), nGetJour(), nGetHeure(), nGetMinute(),
                nGetSeconde(), nGetMilli());
  return CTString(sz);
}

int CDateTimeBase::nVersChaine(CXYString<wchar_t>* pcl) const {
  wchar_t sz[kLongueurDateHeure + 1];
  VersChaine(sz, kLongueurDateHeure);
  return pcl->nAffecteConversion(sz, kLongueurDateHeure);
}

wchar_t* CDateTimeBase::pszCreeChaine() const {
  wchar_t sz[kLongueurDateHeure + 1];
  VersChaine(sz, kLongueurDateHeure);
  return STR_pszCreate(sz);
}

int CDateTimeBase::nVersDate(wchar_t* psz, int n) const {
  wchar_t sz[kLongueurDateHeure + 1];
  VersChaine(sz, kLongueurDateHeure);
  // At most the 8 date digits are given, then a zero, so psz needs n + 1 places.
  n = std::clamp(n, 0, kLongueurDate);
  std::copy(sz, sz + n, psz);
  psz[n] = 0;
  return DATE_OK;
}

int CDateTimeBase::nChaineVersHeure(char* pszOut, const wchar_t* psz, unsigned long nCount) {
  // At most 9 characters are taken, and a short text is filled on the right: "1430" with a count
  // of 9 becomes "143000000". Digits are not checked, and null gives all zeros. pszOut needs one
  // more place for the terminator.
  const unsigned long n = std::min<unsigned long>(nCount, kLongueurHeure);
  unsigned long i = 0;
  if (psz != nullptr) {
    for (; i < n && psz[i] != 0; i++) pszOut[i] = static_cast<char>(psz[i] & 0xFF);
  }
  for (; i < n; i++) pszOut[i] = '0';
  pszOut[n] = 0;
  return DATE_OK;
}

int CDateTimeBase::nVersHeure(wchar_t* psz, int n) const {
  wchar_t sz[kLongueurDateHeure + 1];
  VersChaine(sz, kLongueurDateHeure);
  n = std::clamp(n, 0, kLongueurHeure);
  // Starts after the date digits, so n = 4 gives hours and minutes, "1430".
  std::copy(sz + kLongueurDate, sz + kLongueurDate + n, psz);
  psz[n] = 0;
  return DATE_OK;
}

template <typename T>
void CDateTimeBase::FromString(const T* psz, int nLongueur) {
  if (psz == nullptr) nLongueur = 0;
  m_wAnnee = static_cast<u16>(nLitChamp(psz, nLongueur, 0, 4));
  m_byMois = static_cast<u8>(nLitChamp(psz, nLongueur, 4, 2));
  m_byJour = static_cast<u8>(nLitChamp(psz, nLongueur, 6, 2));
  // Cleared first because the time part is read only if the text goes on past the date; a date
  // alone means midnight.
  m_dwMilli = 0;
  if (nLongueur > kLongueurDate) __SetPartieHeure(psz + kLongueurDate, nLongueur - kLongueurDate);
}

template <typename T>
void CDateTimeBase::FromString(const T* psz) {
  FromString(psz, nTailleTexte(psz));
}

template <typename T>
void CDateTimeBase::__SetPartieHeure(const T* psz, int nLongueur) {
  const int nHeure = nLitChamp(psz, nLongueur, 0, 2);
  const int nMinute = nLitChamp(psz, nLongueur, 2, 2);
  const int nSeconde = nLitChamp(psz, nLongueur, 4, 2);
  // The number of digits is needed beside their value: "5" and "005" both read as 5, but as
  // fractions of a second they differ. Hours, minutes and seconds are not limited here, unlike in
  // __bSetPartieHeureValide.
  int nChiffres = 0;
  const int nFraction = nLitChamp(psz, nLongueur, 6, 3, &nChiffres);
  m_dwMilli = static_cast<u32>(nHeure * kMilliParHeure + nMinute * kMilliParMinute + nSeconde * kMilliParSeconde +
                               nEchelleMilli(nFraction, nChiffres));
}

bool CDateTimeBase::__bSetPartieDateValide(const char* psz, int nLongueur) {
  if (psz == nullptr || nLongueur < kLongueurDate) return false;
  // All 8 characters must be digits, and the members are written only after the day and month have
  // been checked, so a refusal leaves the former date.
  for (int i = 0; i < kLongueurDate; ++i) {
    if (!bChiffre(psz[i])) return false;
  }
  const int nAnnee = nLitChamp(psz, nLongueur, 0, 4);
  const int nMois = nLitChamp(psz, nLongueur, 4, 2);
  const int nJour = nLitChamp(psz, nLongueur, 6, 2);
  if (nMois < 1 || nMois > 12 || nJour < 1 || nJour > s_nGetNbJourMois(nMois, nAnnee)) return false;
  m_wAnnee = static_cast<u16>(nAnnee);
  m_byMois = static_cast<u8>(nMois);
  m_byJour = static_cast<u8>(nJour);
  return true;
}

bool CDateTimeBase::__bSetPartieHeureValide(const char* psz, int nLongueur) {
  if (psz == nullptr) nLongueur = 0;
  // An odd length below 6 would cut an hour, minute or second in half. From 7 on, the rest is a
  // fraction of one to three digits.
  if (nLongueur == 1 || nLongueur == 3 || nLongueur == 5) return false;
  const int nExamines = std::min(nLongueur, kLongueurHeure);
  int nChiffres = nExamines;
  for (int i = 0; i < nExamines; ++i) {
    if (!bChiffre(psz[i])) {
      // In the first six places a character that is not a digit is an error; after them it only
      // ends the fraction, so "143015Z" reads as 14:30:15 with no milliseconds.
      if (i < 6) return false;
      nChiffres = i;
      break;
    }
  }
  const int nHeure = nLitChamp(psz, nChiffres, 0, 2);
  const int nMinute = nLitChamp(psz, nChiffres, 2, 2);
  const int nSeconde = nLitChamp(psz, nChiffres, 4, 2);
  int nMilli = 0;
  if (nChiffres >= 7) nMilli = nEchelleMilli(nLitChamp(psz, nChiffres, 6, 3), nChiffres - 6);
  if (nHeure > 23 || nMinute > 59 || nSeconde > 59 || nMilli > 999) return false;
  m_dwMilli = static_cast<u32>(nHeure * kMilliParHeure + nMinute * kMilliParMinute + nSeconde * kMilliParSeconde + nMilli);
  return true;
}

void CDateTimeBase::DepuisBinaire(const char* p, int n) {
  // Binary data need not end with a zero, so the form with a length is used, cut to the 17 digits
  // that carry meaning.
  FromString(p, std::clamp(n, 0, kLongueurDateHeure));
}

int CDateTimeBase::nDepuisBinaireValide(const char* p, int n) {
  n = std::clamp(n, 0, kLongueurDateHeure);
  m_dwMilli = 0;
  // The return code tells which part was refused. The date is stored before the time is examined,
  // so a bad time leaves the new date with midnight.
  if (!__bSetPartieDateValide(p, n)) return DATE_ERR_DATE_INVALIDE;
  if (n > kLongueurDate && !__bSetPartieHeureValide(p + kLongueurDate, n - kLongueurDate)) return DATE_ERR_HEURE_INVALIDE;
  return DATE_OK;
}

int CDateTimeBase::nVersBinaire(CKLBIN* pcl, unsigned) const {
  char sz[kLongueurDateHeure + 1];
  VersChaine(sz, kLongueurDateHeure);
  // One byte for each digit, 17 in all, without the terminator.
  return pcl->nAssign(reinterpret_cast<const unsigned char*>(sz), kLongueurDateHeure, 0);
}

void CDateTimeBase::DepuisBinaire(const CKLBIN* pcl, unsigned) {
  if (pcl == nullptr) {
    // The cast selects the character overload; a bare nullptr would fit the CKLBIN one as well and
    // be ambiguous.
    DepuisBinaire(static_cast<const char*>(nullptr), 0);
    return;
  }
  DepuisBinaire(reinterpret_cast<const char*>(pcl->pbyGet()), pcl->nGetTaille());
}

int CDateTimeBase::nDepuisBinaireValide(const CKLBIN* pcl, unsigned) {
  if (pcl == nullptr) return nDepuisBinaireValide(static_cast<const char*>(nullptr), 0);
  return nDepuisBinaireValide(reinterpret_cast<const char*>(pcl->pbyGet()), pcl->nGetTaille());
}

int CDateTimeBase::nDateVersSysteme(const wchar_t* psz, _SYSTEMTIME* pst) {
  *pst = _SYSTEMTIME{};
  // The length stops at the terminator or at 8, so a date followed by a time can be passed. The
  // time fields stay at 0 from the line above.
  const int nLongueur = nLongueurBornee(psz, kLongueurDate);
  pst->wYear = static_cast<u16>(nLitChamp(psz, nLongueur, 0, 4));
  pst->wMonth = static_cast<u16>(nLitChamp(psz, nLongueur, 4, 2));
  pst->wDay = static_cast<u16>(nLitChamp(psz, nLongueur, 6, 2));
  return DATE_OK;
}

int CDateTimeBase::nHeureVersSysteme(const wchar_t* psz, _SYSTEMTIME* pst) {
  *pst = _SYSTEMTIME{};
  const int nLongueur = nLongueurBornee(psz, kLongueurHeure);
  pst->wHour = static_cast<u16>(nLitChamp(psz, nLongueur, 0, 2));
  pst->wMinute = static_cast<u16>(nLitChamp(psz, nLongueur, 2, 2));
  pst->wSecond = static_cast<u16>(nLitChamp(psz, nLongueur, 4, 2));
  int nChiffres = 0;
  // As in __SetPartieHeure, the number of digits goes with the fraction so that it can be brought
  // to milliseconds.
  const int nFraction = nLitChamp(psz, nLongueur, 6, 3, &nChiffres);
  pst->wMilliseconds = static_cast<u16>(nEchelleMilli(nFraction, nChiffres));
  return DATE_OK;
}

template <typename T>
int CDateTimeBase::nGetPropDateTime(const T* psz, int nOffset, int nNombre, bool bAccepteCourt) {
  if (psz == nullptr || nOffset < 0 || nNombre <= 0) return 0;
  // 9 digits reach 999,999,999 at most; ten could pass the largest int.
  nNombre = std::min(nNombre, 9);  // keeps the number within an int
  const int nLongueur = nLongueurBornee(psz, nOffset + nNombre);
  if (nOffset >= nLongueur) return 0;
  const int nDisponibles = nLongueur - nOffset;
  if (nDisponibles < nNombre && !bAccepteCourt) return 0;
  // A short field is read as if zeros followed it. In "1430155" the field at 6 of width 3 has one
  // digit left, so 5 becomes 50 and then 500. Without bAccepteCourt such a field has already given
  // 0.
  int nValeur = nLitChamp(psz, nLongueur, nOffset, nNombre);
  for (int i = nDisponibles; i < nNombre; ++i) nValeur *= 10;
  return nValeur;
}

template <typename T>
void CDateTimeBase::SetPropDateTime(T* psz, int nOffset, int nLargeur, int nValeur, int nTotal) {
  if (nTotal < 0) return;
  // A field that fits is overwritten in place. One that does not turns everything from its start
  // up to nTotal into zeros instead. The terminator is written at nTotal in both cases, so psz
  // needs nTotal + 1 places.
  if (nOffset >= 0 && nLargeur >= 0 && nOffset + nLargeur <= nTotal) {
    // The sign is dropped; going through i64 lets even the smallest int be negated.
    EcritChiffres(psz + nOffset, nLargeur, nValeur < 0 ? -static_cast<i64>(nValeur) : nValeur);
  } else {
    for (int i = std::max(nOffset, 0); i < nTotal; ++i) psz[i] = static_cast<T>('0');
  }
  psz[nTotal] = 0;
}

template <typename T>
int CDateTimeBase::nHeureVersEntier(const T* psz, int* pn) {
  // The result is in hundredths of a second: "14301525" gives 14 * 360000 + 30 * 6000 + 15 * 100 +
  // 25 = 5221525.
  const int nHeure = nGetPropDateTime(psz, 0, 2, false);
  const int nMinute = nGetPropDateTime(psz, 2, 2, false);
  const int nSeconde = nGetPropDateTime(psz, 4, 2, false);
  int nCentieme = nGetPropDateTime(psz, 6, 2, true);
  if (nCentieme == 0) nCentieme = nGetPropDateTime(psz, 6, 1, false) * 10;
  if (pn != nullptr) *pn = nHeure * 360000 + nMinute * 6000 + nSeconde * 100 + nCentieme;
  return 0;
}

void CDateTimeBase::InitHeure(const _SYSTEMTIME* pst, char* psz, unsigned long n) {
  if (psz == nullptr) return;
  // At most the 9 digits of hour, minute, second and milliseconds are given. psz needs one more
  // place than that for the terminator.
  const unsigned long nMax = std::min<unsigned long>(n, 9);
  char sz[10];
  const int aParties[] = {pst->wHour, pst->wMinute, pst->wSecond};
  for (int i = 0; i < 3; ++i) {
    sz[2 * i] = static_cast<char>('0' + aParties[i] / 10 % 10);
    sz[2 * i + 1] = static_cast<char>('0' + aParties[i] % 10);
  }
  sz[6] = static_cast<char>('0' + pst->wMilliseconds / 100 % 10);
  sz[7] = static_cast<char>('0' + pst->wMilliseconds / 10 % 10);
  sz[8] = static_cast<char>('0' + pst->wMilliseconds % 10);
  for (unsigned long i = 0; i < nMax; ++i) psz[i] = sz[i];
  psz[nMax] = '\0';
}

void CDateTimeBase::InitHeure(const _SYSTEMTIME* pst, wchar_t* psz, unsigned long n) {
  if (psz == nullptr) return;
  char sz[10];
  const unsigned long nMax = std::min<unsigned long>(n, 9);
  InitHeure(pst, sz, nMax);
  // The loop includes nMax, so the zero written by the other form is copied too.
  for (unsigned long i = 0; i <= nMax; ++i) psz[i] = static_cast<wchar_t>(sz[i]);
}

// ---- The 8-byte stored form.

void CDateTimeBase::EcritOctets(u8* p) const {
  // Day, month, then year and milliseconds with the low byte first, set by shifts so that the
  // layout does not depend on the machine. The year 2024 is 0x07E8 and is stored as E8 07.
  // LitOctets must mirror this order, and checks nothing.
  p[0] = m_byJour;
  p[1] = m_byMois;
  p[2] = static_cast<u8>(m_wAnnee);
  p[3] = static_cast<u8>(m_wAnnee >> 8);
  for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<u8>(m_dwMilli >> (8 * i));
}

void CDateTimeBase::LitOctets(const u8* p) {
  m_byJour = p[0];
  m_byMois = p[1];
  m_wAnnee = static_cast<u16>(p[2] | p[3] << 8);
  m_dwMilli = u32{p[4]} | u32{p[5]} << 8 | u32{p[6]} << 16 | u32{p[7]} << 24;
}

CVJBuffer& operator<<(CVJBuffer& cl, const CDateTime& dt) {
  u8 tab[CDateTimeBase::kTailleSerialisee];
  dt.EcritOctets(tab);
  u32 dwDate;
  u32 dwMilli;
  // The 8 bytes travel as two 32-bit values, date first; the reading operator has to take them in
  // the same order.
  std::memcpy(&dwDate, tab, 4);
  std::memcpy(&dwMilli, tab + 4, 4);
  return cl << dwDate << dwMilli;
}

CVJBuffer& operator>>(CVJBuffer& cl, CDateTime& dt) {
  u32 dwDate;
  u32 dwMilli;
  cl >> dwDate >> dwMilli;  // both read before the value changes
  u8 tab[CDateTimeBase::kTailleSerialisee];
  std::memcpy(tab, &dwDate, 4);
  std::memcpy(tab + 4, &dwMilli, 4);
  dt.LitOctets(tab);
  return cl;
}

// ---- Shifts of texts.

namespace {

// The first min(nLongueur, nMax) characters of a text (stopping at its
// terminator) as digits, padded with 0 to nMax; a non-digit reads as 0 and
// makes the answer false.
template <typename T>
bool bLitChiffres(const T* psz, int nLongueur, int nMax, int* pnChiffres) {
  const int n = nLongueur < nMax ? (nLongueur < 0 ? 0 : nLongueur) : nMax;
  // Once the terminator is seen nothing after it is read, even if nLongueur is larger. The padding
  // counts as digits, so "1430" read to 9 gives 1, 4, 3, 0 and five zeros with the answer true.
  bool bFin = false;
  bool bChiffres = true;
  for (int i = 0; i < nMax; ++i) {
    int c = '0';
    if (i < n && !bFin) {
      if (psz[i] == 0) {
        bFin = true;
      } else {
        c = static_cast<int>(psz[i]);
      }
    }
    const bool bChiffre = c >= '0' && c <= '9';
    bChiffres = bChiffres && bChiffre;
    pnChiffres[i] = bChiffre ? c - '0' : 0;
  }
  return bChiffres;
}

int nNombre(const int* pnChiffres, int nOffset, int nLargeur) {
  int n = 0;
  for (int i = 0; i < nLargeur; ++i) n = n * 10 + pnChiffres[nOffset + i];
  return n;
}

void EcritNombre(char* psz, int nOffset, int nLargeur, int n) {
  // Fills from the right, padding with zeros: 7 in a width of 2 gives "07". Digits beyond the
  // width are lost, n must not be negative, and no terminator is added.
  for (int i = nLargeur - 1; i >= 0; --i) {
    psz[nOffset + i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
}

using PFN_DecaleDate = bool (*)(int, int*, int*, int*);

// The result is written back even when the shift is refused, because a month shift can move the
// month and still answer false. "20240131" plus one month becomes "20240229", and a length of 6
// keeps "202402". Up to 8 characters are read whatever the length, and the zero after the written
// part needs a place of its own.
template <typename T>
bool bDecaleDateTexte(T* psz, int n, int nLongueur, PFN_DecaleDate pfn) {
  int tab[kLongueurDate];
  // The 8 digits are read whatever the length kept; a non-digit reads as
  // 0: the part it spoils is invalid for the shift.
  bLitChiffres(psz, kLongueurDate, kLongueurDate, tab);
  int nAnnee = nNombre(tab, 0, 4);
  int nMois = nNombre(tab, 4, 2);
  int nJour = nNombre(tab, 6, 2);
  const bool b = pfn(n, &nJour, &nMois, &nAnnee);
  char sz[kLongueurDate];
  EcritNombre(sz, 0, 4, nAnnee);
  EcritNombre(sz, 4, 2, nMois);
  EcritNombre(sz, 6, 2, nJour);
  const int nEcrits = nLongueur < kLongueurDate ? (nLongueur < 0 ? 0 : nLongueur) : kLongueurDate;
  for (int i = 0; i < nEcrits; ++i) psz[i] = static_cast<T>(sz[i]);
  psz[nEcrits] = 0;
  return b;
}

// A field set on a date text: nothing is written when the setter refuses.
template <typename T>
bool bModifieDateTexte(T* psz, int n, int nLongueur, PFN_DecaleDate pfn) {
  int tab[kLongueurDate];
  bLitChiffres(psz, kLongueurDate, kLongueurDate, tab);
  int nAnnee = nNombre(tab, 0, 4);
  int nMois = nNombre(tab, 4, 2);
  int nJour = nNombre(tab, 6, 2);
  // Leaving here keeps the text exactly as it was, including any character that is not a digit.
  if (!pfn(n, &nJour, &nMois, &nAnnee)) return false;
  char sz[kLongueurDate];
  EcritNombre(sz, 0, 4, nAnnee);
  EcritNombre(sz, 4, 2, nMois);
  EcritNombre(sz, 6, 2, nJour);
  const int nEcrits = nLongueur < kLongueurDate ? (nLongueur < 0 ? 0 : nLongueur) : kLongueurDate;
  for (int i = 0; i < nEcrits; ++i) psz[i] = static_cast<T>(sz[i]);
  psz[nEcrits] = 0;
  return true;
}

}  // namespace

// This and the next five forms differ only in the function they pass on. Those are static members
// working on ints, which is what lets their addresses fit PFN_DecaleDate.
template <typename T>
bool CDateTimeBase::bModifieJour(T* psz, int n, int nLongueur) {
  return bModifieDateTexte(psz, n, nLongueur, &CDateTimeBase::__bModifieJour);
}

template <typename T>
bool CDateTimeBase::bModifieMois(T* psz, int n, int nLongueur) {
  return bModifieDateTexte(psz, n, nLongueur, &CDateTimeBase::__bModifieMois);
}

template <typename T>
bool CDateTimeBase::bModifieAnnee(T* psz, int n, int nLongueur) {
  return bModifieDateTexte(psz, n, nLongueur, &CDateTimeBase::__bModifieAnnee);
}

template <typename T>
bool CDateTimeBase::bDecaleAnnee(T* psz, int n, int nLongueur) {
  return bDecaleDateTexte(psz, n, nLongueur, &CDateTimeBase::__bDecaleAnnee);
}

// With year 0000 the month moves though the answer is false: "00000115" plus one month becomes
// "00000215".
template <typename T>
bool CDateTimeBase::bDecaleMois(T* psz, int n, int nLongueur) {
  return bDecaleDateTexte(psz, n, nLongueur, &CDateTimeBase::__bDecaleMois);
}

// A text of eight zeros stands for no date, so it is left unchanged and the answer is true.
template <typename T>
bool CDateTimeBase::bDecaleJour(T* psz, int n, int nLongueur) {
  return bDecaleDateTexte(psz, n, nLongueur, &CDateTimeBase::__bDecaleJour);
}

// Shifts a time that has no date, so it wraps at midnight: "235959500" plus 1000 ms gives
// "000000500". A character that is not a digit, or a part out of range, returns false with the
// text untouched.
template <typename T>
bool CDateTimeBase::bDecaleMilli(T* psz, long long n, int nLongueur) {
  int tab[kLongueurHeure];
  if (!bLitChiffres(psz, nLongueur, kLongueurHeure, tab)) return false;
  const int nHeure = nNombre(tab, 0, 2);
  const int nMinute = nNombre(tab, 2, 2);
  const int nSeconde = nNombre(tab, 4, 2);
  const int nMilli = nNombre(tab, 6, 3);
  if (nHeure > 23 || nMinute > 59 || nSeconde > 59) return false;
  const i64 t0 = nHeure * kMilliParHeure + nMinute * kMilliParMinute + nSeconde * kMilliParSeconde + nMilli;
  // The shift's whole days change nothing: only its remainder moves the time.
  const i64 t = __nModBas(t0 + n % kMilliParJour, kMilliParJour);
  char sz[kLongueurHeure];
  EcritNombre(sz, 0, 2, static_cast<int>(t / kMilliParHeure));
  EcritNombre(sz, 2, 2, static_cast<int>(t % kMilliParHeure / kMilliParMinute));
  EcritNombre(sz, 4, 2, static_cast<int>(t % kMilliParMinute / kMilliParSeconde));
  EcritNombre(sz, 6, 3, static_cast<int>(t % kMilliParSeconde));
  // Only the characters within nLongueur are written, and no terminator follows them, unlike in
  // the date forms.
  const int nEcrits = nLongueur < kLongueurHeure ? (nLongueur < 0 ? 0 : nLongueur) : kLongueurHeure;
  for (int i = 0; i < nEcrits; ++i) psz[i] = static_cast<T>(sz[i]);
  return true;
}

// The template bodies are in this source file, so other files can link only against the types
// listed here. A new character type, or a new template member used elsewhere, needs its own lines.
template void CDateTimeBase::__VersChaine<char>(char*, int) const;
template void CDateTimeBase::__VersChaine<wchar_t>(wchar_t*, int) const;
template void CDateTimeBase::s_ConstruitDateTime<char>(char*, int, int, int, int, u32);
template void CDateTimeBase::s_ConstruitDateTime<wchar_t>(wchar_t*, int, int, int, int, u32);
template void CDateTimeBase::FromString<char>(const char*, int);
template void CDateTimeBase::FromString<wchar_t>(const wchar_t*, int);
template void CDateTimeBase::FromString<char>(const char*);
template void CDateTimeBase::FromString<wchar_t>(const wchar_t*);
template void CDateTimeBase::__SetPartieHeure<char>(const char*, int);
template void CDateTimeBase::__SetPartieHeure<wchar_t>(const wchar_t*, int);
template int CDateTimeBase::nGetPropDateTime<char>(const char*, int, int, bool);
template int CDateTimeBase::nHeureVersEntier<char>(const char*, int*);
template int CDateTimeBase::nHeureVersEntier<wchar_t>(const wchar_t*, int*);
template int CDateTimeBase::nGetPropDateTime<wchar_t>(const wchar_t*, int, int, bool);
template void CDateTimeBase::SetPropDateTime<char>(char*, int, int, int, int);
template void CDateTimeBase::SetPropDateTime<wchar_t>(wchar_t*, int, int, int, int);
template bool CDateTimeBase::bModifieJour<char>(char*, int, int);
template bool CDateTimeBase::bModifieJour<wchar_t>(wchar_t*, int, int);
template bool CDateTimeBase::bModifieMois<char>(char*, int, int);
template bool CDateTimeBase::bModifieMois<wchar_t>(wchar_t*, int, int);
template bool CDateTimeBase::bModifieAnnee<char>(char*, int, int);
template bool CDateTimeBase::bModifieAnnee<wchar_t>(wchar_t*, int, int);
template bool CDateTimeBase::bDecaleAnnee<char>(char*, int, int);
template bool CDateTimeBase::bDecaleAnnee<wchar_t>(wchar_t*, int, int);
template bool CDateTimeBase::bDecaleMois<char>(char*, int, int);
template bool CDateTimeBase::bDecaleMois<wchar_t>(wchar_t*, int, int);
template bool CDateTimeBase::bDecaleJour<char>(char*, int, int);
template bool CDateTimeBase::bDecaleJour<wchar_t>(wchar_t*, int, int);
template bool CDateTimeBase::bDecaleMilli<char>(char*, long long, int);
template bool CDateTimeBase::bDecaleMilli<wchar_t>(wchar_t*, long long, int);


}  // namespace vj

/*
 * Keeps one broken-down time, a std::tm plus milliseconds, and moves it between system records,
 * file times, Unix times, MS-DOS words and compact digit texts. Setters overwrite the two members,
 * mostly without checking upper limits, and the readers and formatters work from whatever is
 * stored. Nothing in the object says whether its fields are local time or UTC, so the caller must
 * pair each setter with the matching reader. Partial texts become a half-open period: the Min
 * readers fill in missing digits, while the Max readers raise the last digit, carry, and hand the
 * shortened text to the Min readers.
 */
#include "util/values/CXTime.h"

#include <algorithm>
#include <cwchar>

#include "util/strings/CTString.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/DateChiffres.h"
#include "util/values/HeureLocaleUTC.h"

namespace vj {

using namespace datechiffres;

namespace {

constexpr i64 kUnitesParSeconde = 10000000;

// Copies a formatted text into the caller's buffer, cut to kTailleTexte.
template <typename T>
void __Copie(T* psz, const wchar_t* pszSource) {
  int i = 0;
  // Stopping at kTailleTexte - 1 leaves room for the terminator, so the caller's buffer receives
  // at most kTailleTexte characters however long the source is.
  for (; i < CXTime::kTailleTexte - 1 && pszSource[i] != 0; ++i) psz[i] = static_cast<T>(pszSource[i]);
  psz[i] = 0;
}

// Highest digit allowed at each position of the text YYYYMMDDHHMMSSmmm,
// given the digits before it.
int __nChiffreMax(const char* pszChiffres, int nPosition) {
  switch (nPosition) {
    case 4:  // month tens
      return 1;
    case 5:  // month units: up to 12
      return pszChiffres[4] == '1' ? 2 : 9;
    case 6:
    case 7: {  // day: up to the month's length
      const int nAnnee = nLitChamp(pszChiffres, 4, 0, 4);
      const int nMois = nLitChamp(pszChiffres, 6, 4, 2);
      // An impossible month such as 00 or 13 gives -1, raised here to 0: the day digits then have
      // a maximum of 0, cannot go up, and the carry passes on to the month.
      const int nLongueurMois = std::max(CXTime::nGetDayInMonth(nAnnee, nMois), 0);
      if (nPosition == 6) return nLongueurMois / 10;
      // The units run to 9 while the tens are below those of the month's length, and otherwise
      // stop at its last digit. With 30 days, 29 carries into 30, but 30 cannot go up and carries
      // into the month.
      return (pszChiffres[6] - '0') < nLongueurMois / 10 ? 9 : nLongueurMois % 10;
    }
    case 8:  // hour tens
      return 2;
    case 9:  // hour units: up to 23
      return pszChiffres[8] == '2' ? 3 : 9;
    case 10:  // minute and second tens
    case 12:
      return 5;
    default:
      return 9;
  }
}

// Raises the digit text (positions from nPremiere of YYYYMMDDHHMMSSmmm) to
// the first instant after the period it names: the last digit goes up by
// one, carrying into the digit before it when it is at its highest, and the
// digits after the raised one are dropped. False when even the first digit
// cannot go up.
bool __bMonte(char* pszChiffres, int& nChiffres, int nPremiere) {
  // Example: in 20231231 neither the day nor the month can go up, so the carry reaches the last
  // year digit and leaves 2024, which the Min reader takes as 2024-01-01 00:00.
  for (int k = nChiffres - 1; k >= nPremiere; --k) {
    if (pszChiffres[k] - '0' < __nChiffreMax(pszChiffres, k)) {
      ++pszChiffres[k];
      // Cutting the text here resets the lower fields, because the Min readers count missing
      // digits as '0'. Day 19 becomes the single digit 2, read back as day 20.
      nChiffres = k + 1;
      pszChiffres[nChiffres] = 0;
      return true;
    }
  }
  return false;
}

}  // namespace

// ---- Construction and setting.

CXTime::CXTime() { SetTo0(); }

void CXTime::SetTo0() {
  // Saved before the whole structure is cleared. In a new object the member initialiser has
  // already made it 0, so the default constructor reads a defined value.
  const int nDst = m_tm.tm_isdst;
  m_tm = std::tm{};
  m_tm.tm_year = -1900;
  m_tm.tm_mday = 1;
  m_tm.tm_wday = -1;
  m_tm.tm_yday = -1;
  m_tm.tm_isdst = nDst;
  m_nMilli = 0;
}

CXTime::CXTime(int nAnnee, int nMois, int nJour, int nHeure, int nMinute, int nSeconde, int nDst) {
  SetTime(nAnnee, nMois, nJour, nHeure, nMinute, nSeconde, nDst);
}

void CXTime::SetTime(int nAnnee, int nMois, int nJour, int nHeure, int nMinute, int nSeconde, int nDst) {
  m_tm = std::tm{};
  m_tm.tm_year = nAnnee - 1900;
  // Only the low side of month and day is corrected. A month of 14 is stored as 13, and the hour,
  // minute and second are stored exactly as given.
  m_tm.tm_mon = nMois < 1 ? 0 : nMois - 1;
  m_tm.tm_mday = nJour < 1 ? 1 : nJour;
  m_tm.tm_hour = nHeure;
  m_tm.tm_min = nMinute;
  m_tm.tm_sec = nSeconde;
  m_tm.tm_wday = -1;
  m_tm.tm_yday = -1;
  m_tm.tm_isdst = nDst;
  m_nMilli = 0;
}

CXTime::CXTime(unsigned short wDate, unsigned short wHeure, int nDst) { SetTime(wDate, wHeure, nDst); }

void CXTime::SetTime(unsigned short wDate, unsigned short wHeure, int nDst) {
  m_tm = std::tm{};
  // The word holds the seconds halved in 5 bits, then 6 bits of minutes and 5 of hours. 0x6DAF
  // gives 15 * 2 = 30 seconds, 45 minutes and 13 hours.
  m_tm.tm_sec = (wHeure & 0x1F) * 2;
  m_tm.tm_min = (wHeure >> 5) & 0x3F;
  m_tm.tm_hour = wHeure >> 11;
  m_tm.tm_mday = wDate & 0x1F;
  m_tm.tm_mon = ((wDate >> 5) & 0x0F) - 1;
  // The top 7 bits count years from 1980 and tm_year counts from 1900, hence 80. 0x5862 holds 44,
  // 3 and 2: tm_year 124, month index 2, day 2, that is 2024-03-02.
  m_tm.tm_year = (wDate >> 9) + 80;
  m_tm.tm_wday = -1;
  m_tm.tm_yday = -1;
  m_tm.tm_isdst = nDst;
  m_nMilli = 0;
}

CXTime::CXTime(const _SYSTEMTIME& st, int nDst) { SetTime(st, nDst); }

void CXTime::SetTime(const _SYSTEMTIME& st, int nDst) { __SetDepuisSysteme(st, nDst); }

void CXTime::__SetDepuisSysteme(const _SYSTEMTIME& st, int nDst) {
  m_tm = stTmDepuisSystemTime(st);
  // The weekday is copied from the record, not computed from the date, so it is as right or wrong
  // as the record. The record has no day of year, hence -1 below.
  m_tm.tm_wday = st.wDayOfWeek;
  m_tm.tm_yday = -1;
  m_tm.tm_isdst = nDst;
  m_nMilli = st.wMilliseconds;
}

CXTime::CXTime(const _FILETIME& ft, int nDst) { SetTime(ft, nDst); }

void CXTime::SetTime(const _FILETIME& ft, int nDst) {
  _FILETIME ftLocal{};
  _SYSTEMTIME st{};
  // The second conversion runs only if the first succeeded. On failure nDst is not stored: SetTo0
  // keeps the flag the object already had.
  if (FileTimeToLocalFileTime(&ft, &ftLocal) == 0 || FileTimeToSystemTime(&ftLocal, &st) == 0) {
    SetTo0();
    return;
  }
  __SetDepuisSysteme(st, nDst);
}

CXTime::CXTime(long t) { SetTime(t); }

void CXTime::SetTime(long t) {
  const std::time_t tt = t;
  std::tm tm{};
  // -1 is what the Unix time getters return on failure, so it is refused here rather than shown as
  // a date. The real instant one second before 1970 therefore cannot be set this way.
  if (t == -1 || ::localtime_r(&tt, &tm) == nullptr) {
    SetTo0();
    return;
  }
  // The C library has filled in weekday, day of year and daylight-saving flag, and this overload
  // keeps them all, unlike the setters that leave -1 there.
  SetTime(tm);
}

CXTime& CXTime::operator=(long t) {
  SetTime(t);
  return *this;
}

void CXTime::SetUTCTime(long t) {
  const std::time_t tt = t;
  std::tm tm{};
  if (t == -1 || ::gmtime_r(&tt, &tm) == nullptr) {
    SetTo0();
    return;
  }
  // The fields now hold UTC with a daylight-saving flag of 0. nGetTime32_t_UTC gives the same t
  // back; nGetTime32_t would read the fields as local time.
  SetTime(tm);
}

void CXTime::SetTime(const std::tm& tm) {
  m_tm = tm;
  m_nMilli = 0;
}

void CXTime::SetTime(const CDateTime& cl) {
  // Clears weekday, day of year and milliseconds of the previous value first. The daylight-saving
  // flag survives, since the date-time value supplies none here.
  SetTo0();
  m_tm.tm_year = cl.nGetAnnee() - 1900;
  m_tm.tm_mon = cl.nGetMois() == 0 ? 0 : cl.nGetMois() - 1;
  m_tm.tm_mday = cl.nGetJour() == 0 ? 1 : cl.nGetJour();
  m_tm.tm_hour = cl.nGetHeure();
  m_tm.tm_min = cl.nGetMinute();
  m_tm.tm_sec = cl.nGetSeconde();
  m_nMilli = cl.nGetMilli();
}

void CXTime::SetFromLocalTime() {
  _SYSTEMTIME st{};
  vj::GetLocalTime(&st);
  __SetDepuisSysteme(st, -1);
}

void CXTime::SetFromUTCTime() {
  _SYSTEMTIME st{};
  vj::GetSystemTime(&st);
  __SetDepuisSysteme(st, -1);
}

// ---- Reading.

bool CXTime::bGetAsSystemTime(_SYSTEMTIME& st) const {
  GetAsSystemTime(st, m_tm);
  // Must follow the call above, which fills the record with 0 milliseconds because a std::tm has
  // none.
  st.wMilliseconds = static_cast<u16>(m_nMilli);
  return true;
}

void CXTime::GetAsSystemTime(_SYSTEMTIME& st, const std::tm& tm) {
  TmVersSystemTime(tm, 0, &st);
}

void CXTime::GetKLDateTime(CDateTime* pcl) const {
  _SYSTEMTIME st{};
  bGetAsSystemTime(st);
  pcl->InitDate(&st);
}

bool CXTime::bGetAsFileTime(_FILETIME& ft) const {
  _SYSTEMTIME st{};
  _SYSTEMTIME stUTC{};
  bGetAsSystemTime(st);
  // A file time counts from a UTC origin, so the stored fields are taken as local time and shifted
  // first. ft is left untouched when this step fails.
  if (!bLocalVersUTC(&st, &stUTC)) return false;
  return SystemTimeToFileTime(&stUTC, &ft) != 0;
}

long CXTime::nGetTime32_t() const { return s_nGetTime_t(m_tm); }

long CXTime::s_nGetTime_t(const std::tm& tm) {
  std::time_t t;
  // -1 is also the valid result for one second before 1970 UTC, so a caller cannot tell that
  // instant from a failure.
  return bMktime(tm, t) ? static_cast<long>(t) : -1;
}

long CXTime::nGetTime32_t_UTC() const { return s_nGetTime_t_UTC(m_tm); }

// The fields read as UTC directly: an offset taken from the current time would
// be an hour off for a date on the other side of a daylight-saving change.
long CXTime::s_nGetTime_t_UTC(const std::tm& tm) {
  std::time_t t;
  return bTimegm(tm, t) ? static_cast<long>(t) : -1;
}

bool CXTime::Local2UTC(const std::tm& local, std::tm& utc) {
  std::time_t t;
  // t is read only once bMktime has succeeded; if it fails, utc is not written.
  return bMktime(local, t) && ::gmtime_r(&t, &utc) != nullptr;
}

bool CXTime::UTC2Local(const std::tm& utc, std::tm& local) {
  std::time_t t;
  return bTimegm(utc, t) && ::localtime_r(&t, &local) != nullptr;
}

_FILETIME CXTime::UnixTimeToFileTime(long t) {
  _FILETIME ft{};
  TimeToFileTime(t, &ft);
  return ft;
}

long CXTime::FileTimeToUnixTime(const _FILETIME& ft) {
  const u64 n = nFileTimeVersU64(ft);
  // Truncated toward zero on both sides of 1970, without a signed overflow.
  if (n >= kFileTime1970) return static_cast<long>((n - kFileTime1970) / kUnitesParSeconde);
  // The counts are unsigned, so the smaller is taken from the larger and the sign applied
  // afterwards. 15000000 units before 1970 are 1.5 seconds and give -1.
  return -static_cast<long>((kFileTime1970 - n) / kUnitesParSeconde);
}

_SYSTEMTIME CXTime::UnixTimeToSystemTime(long t) {
  // A time before 1601 or past the last 100-nanosecond count would wrap
  // into the file time of another date: no record then.
  constexpr i64 kPremier = -static_cast<i64>(kFileTime1970 / kUnitesParSeconde);
  // The division rounds down, so kDernier seconds converted back to units and added to the 1970
  // offset still fit in 64 bits.
  constexpr i64 kDernier = static_cast<i64>((~u64{0} - kFileTime1970) / kUnitesParSeconde);
  if (static_cast<i64>(t) < kPremier || static_cast<i64>(t) > kDernier) return _SYSTEMTIME{};
  const _FILETIME ft = UnixTimeToFileTime(t);
  _SYSTEMTIME st{};
  // Discards whatever a failed conversion may have written, so that the caller gets the same zero
  // record as for a time out of range.
  if (FileTimeToSystemTime(&ft, &st) == 0) st = _SYSTEMTIME{};
  return st;
}

long CXTime::SystemTimeToUnixTime(const _SYSTEMTIME& st) {
  _FILETIME ft{};
  // The record is taken as UTC, with no local shift. Its milliseconds are lost in the division to
  // seconds, and -1 on failure looks like one second before 1970.
  if (SystemTimeToFileTime(&st, &ft) == 0) return -1;
  return FileTimeToUnixTime(ft);
}

long CXTime::nGetCurrentTime() { return static_cast<long>(std::time(nullptr)); }

void CXTime::nGetCurrentTime(_SYSTEMTIME* pst) { vj::GetSystemTime(pst); }

// The vj:: prefix is needed: inside the class the plain name finds this member first, and the call
// would recurse without end.
void CXTime::GetLocalTime(_SYSTEMTIME* pst) { vj::GetLocalTime(pst); }

bool CXTime::bInitLocalTime() const {
  _SYSTEMTIME st{};
  bGetAsSystemTime(st);
  return SetLocalTime(&st) != 0;
}

bool CXTime::bSetLocalTime(const _SYSTEMTIME* pst) { return pst != nullptr && SetLocalTime(pst) != 0; }

// ---- Comparison.

bool CXTime::operator>(const CXTime& cl) const {
  // snCompare stops at seconds, so milliseconds decide only between times equal up to there.
  // Fields are compared as stored, without normalising them or looking at the daylight-saving
  // flag.
  const int n = snCompare(&m_tm, &cl.m_tm);
  return n != 0 ? n > 0 : m_nMilli > cl.m_nMilli;
}

bool CXTime::operator>=(const CXTime& cl) const {
  const int n = snCompare(&m_tm, &cl.m_tm);
  return n != 0 ? n > 0 : m_nMilli >= cl.m_nMilli;
}

int CXTime::snCompare(const std::tm* a, const std::tm* b) {
  if (a->tm_year != b->tm_year) return a->tm_year - b->tm_year;
  if (a->tm_mon != b->tm_mon) return a->tm_mon - b->tm_mon;
  if (a->tm_mday != b->tm_mday) return a->tm_mday - b->tm_mday;
  if (a->tm_hour != b->tm_hour) return a->tm_hour - b->tm_hour;
  if (a->tm_min != b->tm_min) return a->tm_min - b->tm_min;
  return a->tm_sec - b->tm_sec;
}

// ---- Calendar.

bool CXTime::bBissextile(int nAnnee) { return nAnnee % 4 == 0 && (nAnnee % 100 != 0 || nAnnee % 400 == 0); }

int CXTime::nGetDayInMonth(int nAnnee, int nMois) {
  static const int pnJours[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (nMois < 1 || nMois > 12) return -1;
  return (nMois == 2 && bBissextile(nAnnee)) ? 29 : pnJours[nMois - 1];
}

bool CXTime::bBissextile(const wchar_t* psz) {
  // "20" is completed to year 2000, a leap year. A null text has length 0 and is never
  // dereferenced; it reads as year 0, which the rule also counts as leap.
  return bBissextile(nLitChampComplete(psz, nLongueurBornee(psz, 4), 0, 4));
}

int CXTime::nGetDayInMonth(const wchar_t* psz) {
  const int nLongueur = nLongueurBornee(psz, 6);
  const int nMois = nLitChampComplete(psz, nLongueur, 4, 2);
  // "2024" has no month digits, reads month 0 and gives January's 31. "20241" is completed to
  // month 10, and month 13 still gives -1.
  return nGetDayInMonth(nLitChampComplete(psz, nLongueur, 0, 4), nMois == 0 ? 1 : nMois);
}

// ---- Text output.

void CXTime::Format(const wchar_t* pszFormat, wchar_t* psz) const {
  // wcsftime leaves the buffer's contents unspecified when it returns 0, as it does for a result
  // that does not fit, so the text is ended explicitly.
  if (pszFormat == nullptr || std::wcsftime(psz, kTailleFormat, pszFormat, &m_tm) == 0) psz[0] = 0;
}

void CXTime::Format(const wchar_t* pszFormat, CTString& cl) const {
  wchar_t sz[kTailleFormat];
  Format(pszFormat, sz);
  cl.Set(sz);
}

void CXTime::GetKLTimeAAAAMMJJ_HHMMSS(CTString& cl) const { Format(L"%Y%m%d %H%M%S", cl); }

void CXTime::GetKLTimeHHMMSS(CTString& cl) const { Format(L"%H%M%S", cl); }

void CXTime::GetKLTimeHHMM(CTString& cl) const { Format(L"%H%M", cl); }

void CXTime::GetKLDate(CTString& cl) const { Format(L"%Y%m%d", cl); }

void CXTime::GetKLTimeHHMMSSCCm(CTString& cl) const {
  Format(L"%H%M%S", cl);
  wchar_t sz[16];
  // wcsftime has no conversion for milliseconds, as std::tm lacks them, so they are formatted
  // apart and appended.
  std::swprintf(sz, 16, L"%03d", m_nMilli);
  cl.Add(sz);
}

void CXTime::GetKLTimeAAAAMMJJHHMMSSCCm(CTString& cl) const {
  Format(L"%Y%m%d%H%M%S", cl);
  wchar_t sz[16];
  std::swprintf(sz, 16, L"%03d", m_nMilli);
  cl.Add(sz);
}

void CXTime::GetKLTimeReadableSS(CTString& cl) const {
  wchar_t sz[128];
  // std::tm counts months from 0 and years from 1900, so March 2024 is stored as 2 and 124 and
  // needs both corrections.
  std::swprintf(sz, 128, L"%02d/%02d/%04d %02d:%02d:%02d", m_tm.tm_mday, m_tm.tm_mon + 1, m_tm.tm_year + 1900,
                m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec);
  cl.Set(sz);
}

void CXTime::GetKLTimeReadable(CTString& cl) const {
  wchar_t sz[128];
  std::swprintf(sz, 128, L"%02d/%02d/%04d %02d:%02d:%02d,%03d", m_tm.tm_mday, m_tm.tm_mon + 1, m_tm.tm_year + 1900,
                m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec, m_nMilli);
  cl.Set(sz);
}

void CXTime::FormatToOdbcTimeStamp(CTString* pcl) const {
  wchar_t sz[kTailleTexte];
  FormatToOdbcTimeStamp(sz);
  pcl->Set(sz);
}

void CXTime::FormatToOdbcTime(CTString* pcl) const {
  wchar_t sz[kTailleTexte];
  FormatToOdbcTime(sz);
  pcl->Set(sz);
}

void CXTime::FormatToOdbcDate(CTString* pcl) const {
  wchar_t sz[kTailleTexte];
  FormatToOdbcDate(sz);
  pcl->Set(sz);
}

void CXTime::GetKLTime(wchar_t* psz) const {
  wchar_t sz[128];
  std::swprintf(sz, 128, L"%02d%02d%02d%03d", m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec, m_nMilli);
  __Copie(psz, sz);
}

void CXTime::GetKLTime(char* psz) const {
  wchar_t sz[128];
  // sz is wide, so this picks the wchar_t overload, which does the formatting; the copy then
  // narrows each character.
  GetKLTime(sz);
  __Copie(psz, sz);
}

void CXTime::GetKLDate(wchar_t* psz) const {
  wchar_t sz[128];
  std::swprintf(sz, 128, L"%04d%02d%02d", m_tm.tm_year + 1900, m_tm.tm_mon + 1, m_tm.tm_mday);
  __Copie(psz, sz);
}

void CXTime::GetKLDate(char* psz) const {
  wchar_t sz[128];
  GetKLDate(sz);
  __Copie(psz, sz);
}

void CXTime::FormatToSQLServerTimeStamp(wchar_t* psz) const {
  wchar_t sz[128];
  std::swprintf(sz, 128, L"%04d%02d%02d %02d:%02d:%02d.%03d", m_tm.tm_year + 1900, m_tm.tm_mon + 1, m_tm.tm_mday,
                m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec, m_nMilli);
  __Copie(psz, sz);
}

void CXTime::FormatToOdbcTimeStamp(wchar_t* psz) const {
  wchar_t sz[128];
  // In range this takes 30 characters. Seven integers of up to 11 characters with their
  // punctuation still fit in 128, and __Copie then cuts the text to the caller's room.
  std::swprintf(sz, 128, L"{ts '%04d-%02d-%02d %02d:%02d:%02d.%03d'}", m_tm.tm_year + 1900, m_tm.tm_mon + 1,
                m_tm.tm_mday, m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec, m_nMilli);
  __Copie(psz, sz);
}

void CXTime::FormatToOdbcTime(wchar_t* psz) const {
  wchar_t sz[128];
  std::swprintf(sz, 128, L"{t '%02d:%02d:%02d.%03d'}", m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec, m_nMilli);
  __Copie(psz, sz);
}

void CXTime::FormatToOdbcDate(wchar_t* psz) const {
  wchar_t sz[128];
  std::swprintf(sz, 128, L"{d '%04d-%02d-%02d'}", m_tm.tm_year + 1900, m_tm.tm_mon + 1, m_tm.tm_mday);
  __Copie(psz, sz);
}

// ---- Text input.

template <typename T>
bool CXTime::__bSetKLDateTime(const T* psz, int nDst) {
  SetTo0();
  m_tm.tm_isdst = nDst;
  // Only lengths up to 18 change the reading; anything longer is "other".
  const int nLongueur = nLongueurBornee(psz, 19);
  // The object has already been reset, so a refused text leaves the zero time with nDst. Fourteen
  // digits without a fraction are refused too.
  if (nLongueur < 16) return false;
  const int nMois = nLitChamp(psz, nLongueur, 4, 2);
  const int nJour = nLitChamp(psz, nLongueur, 6, 2);
  m_tm.tm_year = nLitChamp(psz, nLongueur, 0, 4) - 1900;
  m_tm.tm_mon = nMois < 1 ? 0 : nMois - 1;
  m_tm.tm_mday = nJour < 1 ? 1 : nJour;
  const bool bEspace = psz[8] == static_cast<T>(' ');
  const int p = bEspace ? 9 : 8;
  m_tm.tm_hour = nLitChamp(psz, nLongueur, p, 2);
  m_tm.tm_min = nLitChamp(psz, nLongueur, p + 2, 2);
  m_tm.tm_sec = nLitChamp(psz, nLongueur, p + 4, 2);
  const int nChiffres = nLongueur - (bEspace ? 1 : 0);
  // The space is not counted, so both layouts share one test. "20240302 13453025" has 17
  // characters but 16 digits: 25 hundredths, 250 ms. With other digit counts the milliseconds stay
  // 0.
  if (nChiffres == 16) m_nMilli = nLitChamp(psz, nLongueur, p + 6, 2) * 10;
  if (nChiffres == 17) m_nMilli = nLitChamp(psz, nLongueur, p + 6, 3);
  return true;
}

bool CXTime::bSetKLDateTime(const char* psz, int nDst) { return __bSetKLDateTime(psz, nDst); }

bool CXTime::bSetKLDateTime(const wchar_t* psz, int nDst) { return __bSetKLDateTime(psz, nDst); }

bool CXTime::bSetKLTime(const wchar_t* psz) {
  SetTo0();
  const int nLongueur = nLongueurBornee(psz, 10);
  if (nLongueur < 4) return false;
  m_tm.tm_hour = nLitChamp(psz, nLongueur, 0, 2);
  m_tm.tm_min = nLitChamp(psz, nLongueur, 2, 2);
  // A fifth character alone is ignored, as is a seventh below: seconds need both digits, and a
  // fraction needs at least two.
  if (nLongueur > 5) m_tm.tm_sec = nLitChamp(psz, nLongueur, 4, 2);
  if (nLongueur == 8) m_nMilli = nLitChamp(psz, nLongueur, 6, 2) * 10;
  if (nLongueur > 8) m_nMilli = nLitChamp(psz, nLongueur, 6, 3);
  return true;
}

bool CXTime::bSetKLDate(const wchar_t* psz) {
  SetTo0();
  const int nLongueur = nLongueurBornee(psz, 9);
  // The length is measured up to 9 so that a longer text is told apart from one of exactly 8
  // characters.
  if (nLongueur != 8) return false;
  const int nMois = nLitChamp(psz, nLongueur, 4, 2);
  const int nJour = nLitChamp(psz, nLongueur, 6, 2);
  m_tm.tm_year = nLitChamp(psz, nLongueur, 0, 4) - 1900;
  m_tm.tm_mon = nMois < 1 ? 0 : nMois - 1;
  m_tm.tm_mday = nJour < 1 ? 1 : nJour;
  return true;
}

bool CXTime::bSetKLTimeMin(const wchar_t* psz, int nDst) {
  // There is no SetTo0 here on purpose of the contract with bSetKLDateTimeMin, which stores the
  // date first and then calls this for the time; a reset would wipe that date.
  m_tm.tm_isdst = nDst;
  const int nLongueur = nLongueurBornee(psz, 10);
  // Missing digits are completed on the right: "1" is 10 hours and "134" is 13:40. An empty text
  // sets the hour to 0 and leaves minutes, seconds and milliseconds alone.
  m_tm.tm_hour = nLitChampComplete(psz, nLongueur, 0, 2);
  if (nLongueur > 2) m_tm.tm_min = nLitChampComplete(psz, nLongueur, 2, 2);
  if (nLongueur > 4) m_tm.tm_sec = nLitChampComplete(psz, nLongueur, 4, 2);
  if (nLongueur > 6) m_nMilli = nLitChampComplete(psz, nLongueur, 6, 3);
  return true;
}

bool CXTime::bSetKLDateTimeMin(const wchar_t* psz, int nDst) {
  SetTo0();
  m_tm.tm_isdst = nDst;
  const int nLongueur = nLongueurBornee(psz, 9);
  if (nLongueur == 0) return true;
  m_tm.tm_year = nLitChampComplete(psz, nLongueur, 0, 4) - 1900;
  // Month 00 would give -1, so it is raised to January; day 00 becomes 1 in the same way.
  if (nLongueur > 4) m_tm.tm_mon = std::max(nLitChampComplete(psz, nLongueur, 4, 2) - 1, 0);
  if (nLongueur > 6) m_tm.tm_mday = std::max(nLitChampComplete(psz, nLongueur, 6, 2), 1);
  // Nine characters are enough to know that something follows the date. If that is just the space,
  // the time text is empty and the hour is 0.
  if (nLongueur > 8) bSetKLTimeMin(psz + (psz[8] == L' ' ? 9 : 8), nDst);
  return true;
}

bool CXTime::bSetKLTimeMax(const wchar_t* psz, int) {
  SetTo0();
  // The time digits sit at positions 8-16 of the date-time digits.
  char szChiffres[kLongueurDateHeure + 2] = "00000000";
  const int nLongueur = nLongueurBornee(psz, kLongueurHeure + 1);
  if (nLongueur < 1 || nLongueur > kLongueurHeure) return false;
  for (int i = 0; i < nLongueur; ++i) {
    if (!bChiffre(psz[i])) return false;
    // The eight zeros stand in for the date, so that __nChiffreMax sees the time digits at the
    // positions it expects.
    szChiffres[kLongueurDate + i] = static_cast<char>(psz[i]);
  }
  int nChiffres = kLongueurDate + nLongueur;
  szChiffres[nChiffres] = 0;
  // The carry may not go below the first hour digit, which is why "23" fails. "1359" becomes "14",
  // read as 14:00.
  if (!__bMonte(szChiffres, nChiffres, kLongueurDate)) return false;
  wchar_t sz[kLongueurHeure + 1];
  // The bound is inclusive so that the terminator is copied as well.
  for (int i = kLongueurDate; i <= nChiffres; ++i) sz[i - kLongueurDate] = static_cast<wchar_t>(szChiffres[i]);
  return bSetKLTimeMin(sz, -1);
}

bool CXTime::bSetKLDateTimeMax(const wchar_t* psz, int nDst) {
  SetTo0();
  char szChiffres[kLongueurDateHeure + 2];
  int nLongueur = nLongueurBornee(psz, kLongueurDateHeure + 2);
  if (nLongueur < 1) return false;
  int nChiffres = 0;
  for (int i = 0; i < nLongueur; ++i) {
    // The space is accepted only when at least one character follows it. "20240302 " with nothing
    // after it fails the digit test below, although bSetKLDateTimeMin accepts it.
    if (i == 8 && nLongueur >= 10 && psz[i] == L' ') continue;  // the optional space before the time
    if (!bChiffre(psz[i]) || nChiffres == kLongueurDateHeure) return false;
    szChiffres[nChiffres++] = static_cast<char>(psz[i]);
  }
  szChiffres[nChiffres] = 0;
  // Here the carry may go up to the year. "20240229" cannot raise its day in a 29-day month and
  // becomes "202403", so the bound is 2024-03-01 00:00.
  if (!__bMonte(szChiffres, nChiffres, 0)) return false;
  wchar_t sz[kLongueurDateHeure + 1];
  for (int i = 0; i <= nChiffres; ++i) sz[i] = static_cast<wchar_t>(szChiffres[i]);
  return bSetKLDateTimeMin(sz, nDst);
}

}  // namespace vj

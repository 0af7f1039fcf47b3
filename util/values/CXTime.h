// CXTime: the system's broken-down calendar time, a C library `struct tm`
// with milliseconds, converted to and from the Windows time records, Unix
// times, MS-DOS date and time words, the date-time value, the language's
// compact date and time texts, and the text forms of SQL Server and ODBC.
//
// Unlike the date-time value, its calendar is Gregorian throughout. A Unix
// time counts seconds since 1970-01-01 UTC; a file time 100-nanosecond units
// since 1601-01-01; they differ by kFileTime1970 units.
//
// The zero time (default constructor, SetTo0) is year 0 (years since 1900 =
// -1900), January, day 1, 00:00:00.000, day of week and day of year -1; the
// daylight-saving flag keeps its value. Conversions that cannot be done leave
// the zero time or return false; nothing throws. Objects are copied by value;
// one object is not shared between threads.
#pragma once

#include <ctime>

#include "util/platform/VJTypes.h"
#include "util/platform/WinTime.h"

namespace vj {

class CDateTime;
class CTString;

class CXTime {
 public:
  // Room, terminator included, that the fixed text forms below need.
  static constexpr int kTailleTexte = 40;
  // The most characters Format writes, terminator included.
  static constexpr int kTailleFormat = 256;

  CXTime();
  CXTime(const CXTime& cl) = default;
  CXTime& operator=(const CXTime& cl) = default;
  virtual ~CXTime() = default;

  // Years since 1900 = year - 1900; month - 1 (0 when month < 1); day (1 when
  // day < 1); milliseconds 0; day of week and of year -1.
  CXTime(int nAnnee, int nMois, int nJour, int nHeure, int nMinute, int nSeconde, int nDst = -1);
  void SetTime(int nAnnee, int nMois, int nJour, int nHeure, int nMinute, int nSeconde, int nDst = -1);
  // MS-DOS date and time words (2-second resolution, years from 1980).
  CXTime(unsigned short wDate, unsigned short wHeure, int nDst = -1);
  void SetTime(unsigned short wDate, unsigned short wHeure, int nDst = -1);
  // Every field from the record; day of year -1.
  CXTime(const _SYSTEMTIME& st, int nDst = -1);
  void SetTime(const _SYSTEMTIME& st, int nDst = -1);
  // The file time as local time (the zero time when a conversion fails).
  CXTime(const _FILETIME& ft, int nDst = -1);
  void SetTime(const _FILETIME& ft, int nDst = -1);
  // A Unix time as local time (SetUTCTime: as UTC); the zero time for -1 or
  // when the C library cannot break it down.
  explicit CXTime(long t);
  void SetTime(long t);
  CXTime& operator=(long t);
  void SetUTCTime(long t);
  void SetTime(const std::tm& tm);  // milliseconds 0
  // Zero time, then the value's year, month (January when 0), day (1 when 0)
  // and time of day.
  void SetTime(const CDateTime& cl);
  void SetFromLocalTime();  // the clocks; daylight-saving flag -1
  void SetFromUTCTime();
  void SetTo0();

  // ---- Reading.
  std::tm* nGetTimeTm() { return &m_tm; }
  const std::tm* nGetTimeTm() const { return &m_tm; }
  int nGetMilli() const { return m_nMilli; }
  bool bGetAsSystemTime(_SYSTEMTIME& st) const;
  static void GetAsSystemTime(_SYSTEMTIME& st, const std::tm& tm);  // milliseconds 0
  void GetKLDateTime(CDateTime* pcl) const;
  // The time taken as local time, in UTC; false when that conversion fails.
  bool bGetAsFileTime(_FILETIME& ft) const;
  // The time taken as local time / as UTC, in seconds since 1970; -1 when the
  // C library cannot represent it.
  long nGetTime32_t() const;
  static long s_nGetTime_t(const std::tm& tm);
  long nGetTime32_t_UTC() const;
  static long s_nGetTime_t_UTC(const std::tm& tm);
  // Between local time and UTC (false when the C library fails).
  static bool Local2UTC(const std::tm& local, std::tm& utc);
  static bool UTC2Local(const std::tm& utc, std::tm& local);
  // t * 10^7 + the 1601-1970 offset, modulo 2^64 for a time no file time
  // holds (before 1601 or after the year 60056).
  static _FILETIME UnixTimeToFileTime(long t);
  static long FileTimeToUnixTime(const _FILETIME& ft);
  // Through a file time; the zero record for a time no file time holds.
  static _SYSTEMTIME UnixTimeToSystemTime(long t);
  static long SystemTimeToUnixTime(const _SYSTEMTIME& st);
  static long nGetCurrentTime();
  static void nGetCurrentTime(_SYSTEMTIME* pst);  // the UTC clock
  static void GetLocalTime(_SYSTEMTIME* pst);     // the local clock
  // Sets the machine's local clock (needs the right to do so).
  bool bInitLocalTime() const;
  static bool bSetLocalTime(const _SYSTEMTIME* pst);

  // ---- Comparison: year, month, day, hour, minute, second, then milliseconds.
  bool operator>(const CXTime& cl) const;
  bool operator>=(const CXTime& cl) const;
  // The difference of the first differing field down to the second, or 0.
  static int snCompare(const std::tm* a, const std::tm* b);

  // ---- Calendar (Gregorian).
  static bool bBissextile(int nAnnee);
  static int nGetDayInMonth(int nAnnee, int nMois);  // -1 for a month outside 1-12
  // The same from the digits YYYY[MM] of a text: missing digits count as '0'
  // and a missing or zero month as January.
  static bool bBissextile(const wchar_t* psz);
  static int nGetDayInMonth(const wchar_t* psz);

  // ---- Text output. REQUIRES: room for kTailleFormat characters (Format) or
  // kTailleTexte (the fixed forms). Fields outside their usual range are
  // written with as many digits as they need.
  // wcsftime with the caller's format; an empty text when it fails.
  void Format(const wchar_t* pszFormat, wchar_t* psz) const;
  void Format(const wchar_t* pszFormat, CTString& cl) const;
  void GetKLTimeAAAAMMJJ_HHMMSS(CTString& cl) const;     // YYYYMMDD HHMMSS
  void GetKLTimeHHMMSS(CTString& cl) const;              // HHMMSS
  void GetKLTimeHHMM(CTString& cl) const;                // HHMM
  void GetKLDate(CTString& cl) const;                    // YYYYMMDD
  void GetKLTimeHHMMSSCCm(CTString& cl) const;           // HHMMSSmmm
  void GetKLTimeAAAAMMJJHHMMSSCCm(CTString& cl) const;   // YYYYMMDDHHMMSSmmm
  void GetKLTimeReadableSS(CTString& cl) const;          // DD/MM/YYYY HH:MM:SS
  void GetKLTimeReadable(CTString& cl) const;            // DD/MM/YYYY HH:MM:SS,mmm
  void GetKLTime(wchar_t* psz) const;  // HHMMSSmmm
  void GetKLTime(char* psz) const;
  void GetKLDate(wchar_t* psz) const;  // YYYYMMDD
  void GetKLDate(char* psz) const;
  void FormatToSQLServerTimeStamp(wchar_t* psz) const;  // YYYYMMDD HH:MM:SS.mmm
  void FormatToOdbcTimeStamp(wchar_t* psz) const;       // {ts 'YYYY-MM-DD HH:MM:SS.mmm'}
  void FormatToOdbcTime(wchar_t* psz) const;            // {t 'HH:MM:SS.mmm'}
  void FormatToOdbcDate(wchar_t* psz) const;            // {d 'YYYY-MM-DD'}
  void FormatToOdbcTimeStamp(CTString* pcl) const;
  void FormatToOdbcTime(CTString* pcl) const;
  void FormatToOdbcDate(CTString* pcl) const;

  // ---- Text input: the language's compact texts (a field stops at a
  // non-digit; nothing is read past the text's end).
  // YYYYMMDD[ ]HHMMSS then 2 digits of hundredths or 3 of milliseconds; the
  // zero time first, false for a null text or fewer than 16 characters.
  bool bSetKLDateTime(const char* psz, int nDst = -1);
  bool bSetKLDateTime(const wchar_t* psz, int nDst = -1);
  bool bSetKLTime(const wchar_t* psz);  // HHMM[SS[cc|mmm]]
  bool bSetKLDate(const wchar_t* psz);  // exactly YYYYMMDD
  // The first instant of the period a partial text names (missing digits
  // count as '0'; fields beyond the text keep their values).
  bool bSetKLTimeMin(const wchar_t* psz, int nDst = -1);
  bool bSetKLDateTimeMin(const wchar_t* psz, int nDst = -1);
  // The first instant after that period (an exclusive upper bound): false
  // when the text is empty, holds a non-digit, is too long or the period
  // has no successor (9999, or an hour after 23).
  bool bSetKLTimeMax(const wchar_t* psz, int nDst = -1);
  bool bSetKLDateTimeMax(const wchar_t* psz, int nDst = -1);

 private:
  void __SetDepuisSysteme(const _SYSTEMTIME& st, int nDst);
  template <typename T>
  bool __bSetKLDateTime(const T* psz, int nDst);
  template <typename T>
  void __EcritChamps(T* psz, const char* pszFormat, int nChamps) const;

  std::tm m_tm{};
  int m_nMilli = 0;
};

}  // namespace vj

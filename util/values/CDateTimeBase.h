// CDateTimeBase: the value behind the language's date, time and date-time
// values. A plain 8-byte value without virtual operations, copied by value.
//
// Layout (8 bytes, the value's own memory and its serialised form alike):
//   offset 0  u8   day          1-31   (0 in the empty value)
//   offset 1  u8   month        1-12   (0 in the empty value)
//   offset 2  u16  year         1-9999 (0 in the empty value)
//   offset 4  u32  milliseconds since midnight, 0-86,399,999
// The first four bytes read as one little-endian word (day | month << 8 |
// year << 16) are the date word: as unsigned numbers, date words order dates
// by year, month, day. The all-zero value is the empty date-time.
//
// Calendar: Julian before 15 October 1582, Gregorian from then on, with no gap
// in the day numbers (the day after 4 October 1582 is 15 October 1582; the
// dates 5-14 October 1582 count as 15 October). A year is a leap year when it
// is divisible by 4 and is at most 1582, or is not divisible by 100, or is
// divisible by 400. Day numbers count 31 December 1799 as day 0; they run from
// -657,072 (1 January of year 1) to 2,994,988 (31 December 9999) and always
// equal the Julian Day Number minus 2,378,496.
//
// Nothing here throws. Setters and shifts return false and leave the value as
// it was unless said otherwise; text conversions report 110 (invalid date),
// 111 (invalid time) or 112 (invalid duration text).
#pragma once

#include "util/platform/VJTypes.h"
#include "util/platform/WinTime.h"

namespace vj {

class CVJBuffer;

class CDureeBase;
class CKLBIN;
class CTString;
template <typename T>
class CXYString;

// Result codes of the date, time and duration conversions.
constexpr int DATE_OK = 0;
constexpr int DATE_ERR_DATE_INVALIDE = 110;
constexpr int DATE_ERR_HEURE_INVALIDE = 111;
constexpr int DATE_ERR_DUREE_INVALIDE = 112;

// Time units in milliseconds.
constexpr i64 kMilliParJour = 86400000;
constexpr i64 kMilliParHeure = 3600000;
constexpr i64 kMilliParMinute = 60000;
constexpr i64 kMilliParSeconde = 1000;

// Day numbers of the ends of the valid range, and the offsets that tie them to
// the Julian Day Number and to the Unix epoch.
constexpr int kJourPremierAn1 = -657072;        // 1 January of year 1
constexpr int kJourDernier9999 = 2994988;       // 31 December 9999
constexpr int kJourJulienJour0 = 2378496;       // JDN of 31 December 1799
constexpr int kJour1970 = 62092;                // 1 January 1970
constexpr i64 kMilli1800A1970 = 5364748800000;  // kJour1970 * kMilliParJour

// Characters of the compact text form YYYYMMDDHHMMSSmmm.
constexpr int kLongueurDateHeure = 17;
constexpr int kLongueurDate = 8;
constexpr int kLongueurHeure = 9;

class CDateTimeBase {
 public:
  // ---- Static tables.
  static const u8 ms_pbyNbJoursMois[12];
  static const u8 ms_pbyNbJoursMoisBissextile[12];
  static const short ms_pnJoursAvantMois[12];  // days before each month of a common year

  // ---- Calendar rules.
  static int __nBissextile(int nAnnee);  // 1 for a leap year, else 0
  // The month's length; 0 for a month outside 1-12.
  static int s_nGetNbJourMois(int nMois, int nAnnee);
  // The day clamped to the month's length; unchanged when any of the three is
  // 0 (or the month is outside 1-12).
  static int __nRectifieFinMois(int nJour, int nMois, int nAnnee);

  // Day number of a date. With bVerifie, day 1-31, month 1-12 and year
  // 1-9999 are required; in every case the month must be 1-12 and the day lie
  // inside the month. False (out untouched) otherwise.
  static bool __bDateVersEntier(int nJour, int nMois, int nAnnee, int* pnOut, bool bVerifie);
  // Date of a day number; false (outputs untouched) outside the valid range.
  static bool __bEntierVersDate(int n, int* pnJour, int* pnMois, int* pnAnnee);
  // The day number, or 0 for an invalid date.
  static int s_nDateVersEntier(int nJour, int nMois, int nAnnee);
  // Julian Day Number of any (day, month, year), the dates 5-14 October 1582
  // moved to 15 October. No check.
  static int s_nVersJourJulien(int nJour, int nMois, int nAnnee);

  // ---- Fields.
  int nGetJour() const { return m_byJour; }
  int nGetMois() const { return m_byMois; }
  int nGetAnnee() const { return m_wAnnee; }
  u32 dwGetMilli() const { return m_dwMilli; }
  int nGetHeure() const { return static_cast<int>(m_dwMilli / kMilliParHeure); }
  int nGetMinute() const { return static_cast<int>(m_dwMilli % kMilliParHeure / kMilliParMinute); }
  int nGetSeconde() const { return static_cast<int>(m_dwMilli % kMilliParMinute / kMilliParSeconde); }
  int nGetMilli() const { return static_cast<int>(m_dwMilli % kMilliParSeconde); }
  u32 dwGetDate() const { return u32{m_byJour} | u32{m_byMois} << 8 | u32{m_wAnnee} << 16; }
  bool bEstVide() const { return m_byJour == 0 && m_byMois == 0 && m_wAnnee == 0 && m_dwMilli == 0; }
  // The date is a real calendar date of years 1-9999.
  bool bDateValide() const;

  // ---- Setting one part (false, value unchanged, outside the range given).
  bool bModifieHeure(int n);    // 0-23
  bool bModifieMinute(int n);   // 0-59
  bool bModifieSeconde(int n);  // 0-59
  bool bModifieMilli(int n);    // 0-999
  bool bModifieJour(int n);     // 1-31, clamped to the month when month and year are set
  bool bModifieMois(int n);     // 1-12, a set day clamped when the year is set
  bool bModifieAnnee(int n);    // 1-9999, a set day clamped when the month is set
  // The same on three separate integers.
  static bool __bModifieJour(int n, int* pnJour, int* pnMois, int* pnAnnee);
  static bool __bModifieMois(int n, int* pnJour, int* pnMois, int* pnAnnee);
  static bool __bModifieAnnee(int n, int* pnJour, int* pnMois, int* pnAnnee);

  // ---- Setting the whole value.
  // Stores the parts without any check.
  void Set(int nAnnee, int nMois, int nJour, int nHeure, int nMinute, int nSeconde, int nMilli);
  void InitDate() { *this = CDateTimeBase(); }
  // The date from the record (the day clamped when all three parts are in
  // range); each part of the time only when it is in range. Null: nothing.
  void InitDate(const _SYSTEMTIME* pst);
  void InitDateCourante();     // the local clock
  void InitDateCouranteUTC();  // the UTC clock
  // Between local time and UTC; false, value unchanged, when it fails.
  bool bLocal2UTC();
  bool bUTC2Local();
  // Year to milliseconds into the record (the day of the week is not set).
  int nVersSysteme(_SYSTEMTIME* pst) const;

  // ---- Shifts.
  // n days through the day number. An empty value stays empty (true); an
  // invalid date, or a result outside years 1-9999, gives false.
  bool bDecaleJour(int n) { return __bDecaleJour64(n); }
  // n months, the day clamped. False, unchanged, for a month outside 1-12,
  // a starting year outside 1-9999 (the month has then moved, the year not)
  // or a result outside years 1-9999.
  bool bDecaleMois(int n);
  // n years, the day clamped. False, unchanged, for a starting year outside
  // 1-9999 or a result outside it.
  bool bDecaleAnnee(int n);
  // n milliseconds: the time moves, carrying whole days to bDecaleJour. When
  // the day shift fails the time keeps its new value.
  bool bDecaleMilli(long long n);
  static bool __bDecaleJour(int n, int* pnJour, int* pnMois, int* pnAnnee);
  static bool __bDecaleMois(int n, int* pnJour, int* pnMois, int* pnAnnee);
  static bool __bDecaleAnnee(int n, int* pnJour, int* pnMois, int* pnAnnee);

  // ---- Shifts of texts: a date text YYYYMMDD, a time text HHMMSSmmm, of
  // nLongueur characters; char and wchar_t texts alike.
  // The date read from its 8 digits (missing digits, after the text's end,
  // read as 0; an empty date stays empty), shifted as
  // the shifts on three integers above, and written back as 4 + 2 + 2
  // digits cut to min(nLongueur, 8) characters and a terminating zero, also
  // when the shift fails (the text as the shift left the parts). The
  // shift's answer. REQUIRES: room for min(nLongueur, 8) + 1 characters.
  template <typename T>
  static bool bDecaleAnnee(T* psz, int n, int nLongueur);
  template <typename T>
  static bool bDecaleMois(T* psz, int n, int nLongueur);
  template <typename T>
  static bool bDecaleJour(T* psz, int n, int nLongueur);
  // The time moved by n milliseconds, wrapping around midnight (no date
  // changes), its four fields written back within the first
  // min(nLongueur, 9) characters (no terminator added). False, the text
  // unchanged, when it holds a non-digit, an hour above 23, minutes or
  // seconds above 59 or milliseconds above 999 (missing digits read as 0).
  template <typename T>
  static bool bDecaleMilli(T* psz, long long n, int nLongueur);
  // One field of a date text set to n (day 1-31, month 1-12, year 1-9999),
  // as the setters on three integers above (the day limited to its month):
  // the date is read from its 8 digits and written back as 4 + 2 + 2 digits
  // cut to min(nLongueur, 8) characters and a terminating zero. A refused n
  // changes nothing: false, the text as it was.
  // REQUIRES: room for min(nLongueur, 8) + 1 characters.
  template <typename T>
  static bool bModifieJour(T* psz, int n, int nLongueur);
  template <typename T>
  static bool bModifieMois(T* psz, int n, int nLongueur);
  template <typename T>
  static bool bModifieAnnee(T* psz, int n, int nLongueur);

  // ---- Day numbers and calendar queries.
  int nVersEntier(int* pnOut) const;  // 0, or 110 for an invalid date
  // out = a - b in milliseconds; 0, or 110 (out untouched).
  static int nCalculeDuree(const CDateTimeBase& a, const CDateTimeBase& b, CDureeBase* pclOut);
  // out = days of a - days of b; false for an invalid date.
  static bool bCalculeDiffJour(const CDateTimeBase& a, const CDateTimeBase& b, int* pnOut);
  int nGetJourDansAnnee() const;    // 1 for 1 January; 0 for a month outside 1-12
  int nGetJourDeLaSemaine() const;  // 0 Sunday .. 6 Saturday (an invalid date as day 0)
  // ISO 8601 week date: week-numbering year, week 1-53, weekday 1 (Monday)-7.
  void VersISO8601YWD(int& nAnnee, int& nSemaine, int& nJourSemaine) const;
  int nVersJourJulien() const { return s_nVersJourJulien(m_byJour, m_byMois, m_wAnnee); }
  // Milliseconds since 1970-01-01 00:00 of the value as it stands (no time
  // zone); a day outside its month counts as day 0.
  long long VersMsDepuis1Janvier1970() const;
  int VersTime32() const;  // the same in seconds, truncated toward zero

  // ---- Comparison: -1, 0 or 1.
  static int nCompare(const CDateTimeBase& a, const CDateTimeBase& b);
  static int s_nCompareDateSeule(const CDateTimeBase& a, const CDateTimeBase& b);
  // Texts (null counts as empty): an empty text sorts first; otherwise
  // compared over the length of the shorter.
  static int nCompareDate(const wchar_t* psz1, const wchar_t* psz2);
  static int nCompareHeure(const wchar_t* psz1, const wchar_t* psz2);
  // The value's 17-digit compact form against a text, by the same rule.
  static int nCompare(const CDateTimeBase& a, const wchar_t* psz);

  // ---- Compact text form YYYYMMDDHHMMSSmmm.
  // The first n characters (n at most 17) and a zero after them.
  // REQUIRES: room for n + 1 characters.
  void VersChaine(char* psz, int n) const { __VersChaine(psz, n); }
  void VersChaine(wchar_t* psz, int n) const { __VersChaine(psz, n); }
  template <typename T>
  void __VersChaine(T* psz, int n) const;
  template <typename T>
  static void s_ConstruitDateTime(T* psz, int n, int nAnnee, int nMois, int nJour, u32 dwMilli);
  // The whole 17-character form: into a plain or shared string (its result
  // code), or as a new text of the C allocator (null when memory runs out).
  void VersChaine(CTString* pcl) const;
  CTString VersChaine() const;
  int nVersChaine(CXYString<wchar_t>* pcl) const;
  wchar_t* pszCreeChaine() const;
  // "year-month-day hours:minutes:seconds,milliseconds" without padding.
  CTString VersChaineFormate() const;
  // The first n (at most 8) date digits / n (at most 9) time digits and a
  // zero; 0.
  int nVersDate(wchar_t* psz, int n) const;
  int nVersHeure(wchar_t* psz, int n) const;

  // The texts a fresh date and a fresh time text value start from (the
  // 24/25/128/129 kinds of the dynamic value); nothing changes them. The
  // date text is empty, the time text "0000".
  static const wchar_t* const ms_pcszValeurInitDate;
  static const wchar_t* const ms_pcszValeurInitTime;
  // An 8-bit time text of n = min(count, 9) characters: the first
  // min(length, n) characters of psz narrowed to their low byte, then "0"
  // up to n, then a zero. A null psz counts as empty. REQUIRES: room for
  // n + 1 bytes. 0.
  static int nChaineVersHeure(char* pszOut, const wchar_t* psz, unsigned long nCount);

  // Lenient reading: date from the digits at 0 (year, 4), 4 (month, 2) and
  // 6 (day, 2) without a check, the time from the ninth character on when the
  // text is longer than 8. A field stops at a non-digit or at the text's end.
  template <typename T>
  void FromString(const T* psz, int nLongueur);
  template <typename T>
  void FromString(const T* psz);
  template <typename T>
  void __SetPartieHeure(const T* psz, int nLongueur);
  // Strict reading of 8-bit text of nLongueur characters; false (nothing set)
  // for a malformed part.
  bool __bSetPartieDateValide(const char* psz, int nLongueur);
  bool __bSetPartieHeureValide(const char* psz, int nLongueur);
  // Lenient reading of at most the first 17 bytes.
  void DepuisBinaire(const char* p, int n);
  // Strict reading of at most the first 17 bytes: the time is cleared, then
  // the date checked (110) and, past 8 characters, the time (111); 0.
  int nDepuisBinaireValide(const char* p, int n);

  // ---- The binary form: the 17 ASCII digits of the compact form, no
  // terminator. `options` is the options word of the conversion that calls
  // these; none of its bits concerns them. A null buffer reads as empty.
  // REQUIRES: pcl not null. The buffer's result code (it is unchanged after
  // a failure).
  int nVersBinaire(CKLBIN* pcl, unsigned options) const;
  void DepuisBinaire(const CKLBIN* pcl, unsigned options);
  int nDepuisBinaireValide(const CKLBIN* pcl, unsigned options);

  // Date digits / time digits of a text into a record; the other parts 0.
  static int nDateVersSysteme(const wchar_t* psz, _SYSTEMTIME* pst);
  static int nHeureVersSysteme(const wchar_t* psz, _SYSTEMTIME* pst);

  // count digits at offset as a number (stopping at a non-digit). A text that
  // ends inside the field gives 0, or with bAccepteCourt the digits there
  // scaled by 10 for each missing one. Null or empty text: 0.
  template <typename T>
  static int nGetPropDateTime(const T* psz, int nOffset, int nNombre, bool bAccepteCourt);
  // A time text HHMMSS[cc] as hundredths of a second since midnight: hours,
  // minutes and seconds at 0, 2 and 4 (absent digits read 0), hundredths at
  // 6 (a missing second digit counts as 0). *pn receives the result; the
  // answer is always 0.
  template <typename T>
  static int nHeureVersEntier(const T* psz, int* pn);
  // The clock time of pst as 8-bit digits HHMMSSmmm, stopped after n
  // characters (at most 9), then a zero at min(n, 9).
  static void InitHeure(const _SYSTEMTIME* pst, char* psz, unsigned long n);
  // The same digits as wide characters.
  static void InitHeure(const _SYSTEMTIME* pst, wchar_t* psz, unsigned long n);
  // Writes value in `width` digits at offset when it fits in `total`, else '0'
  // from offset to total; always a zero at total. A value wider than `width`
  // keeps its last digits.
  template <typename T>
  static void SetPropDateTime(T* psz, int nOffset, int nLargeur, int nValeur, int nTotal);

  // ---- The 8-byte stored form (layout at the top of this file).
  static constexpr int kTailleSerialisee = 8;
  void EcritOctets(u8* p) const;
  void LitOctets(const u8* p);

 private:
  bool __bDecaleJour64(long long n);

  u8 m_byJour = 0;
  u8 m_byMois = 0;
  u16 m_wAnnee = 0;
  u32 m_dwMilli = 0;
};

static_assert(sizeof(CDateTimeBase) == 8, "a date-time value is 8 bytes");

// The name under which interfaces pass a date-time value; adds nothing.
class CDateTime : public CDateTimeBase {};
static_assert(sizeof(CDateTime) == 8, "a date-time value is 8 bytes");

// In a serialisation buffer a date-time is two u32 at the cursor, the date
// word then the milliseconds (the 8-byte stored form above). Reading past the
// buffer's end throws as the buffer's typed reads do, the value unchanged.
CVJBuffer& operator<<(CVJBuffer& cl, const CDateTime& dt);
CVJBuffer& operator>>(CVJBuffer& cl, CDateTime& dt);

}  // namespace vj

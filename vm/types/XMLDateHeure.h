// Conversions between the machine's date, time, date-time and duration
// values and their XML Schema text forms, for the XML (and JSON)
// serialisation of values.
//
// Internal forms: a date text of eight digits YYYYMMDD (the empty text for
// the empty date), a time text HHMMSS followed by fraction digits (usually
// HHMMSSmmm), the date-time value and the duration value. Readers take 8-bit
// text (UTF-8 in the document) and never read past its end; writers produce
// wide text. All return true except the duration reader, which refuses a
// text that is not a day-time duration.
//
// Room the caller gives (terminator included): kTailleDateXML for a date,
// kTailleDateHeureXML for a date-time, kTailleDureeXML for a duration,
// 10 + (length of the time text - 6) for a time, length + 1 for the
// internal texts read.
#pragma once

namespace vj {

class CDateTimeBase;
class CDureeBase;

constexpr int kTailleDateXML = 11;
constexpr int kTailleDateHeureXML = 32;
constexpr int kTailleDureeXML = 40;

// YYYYMMDD (any text of another length counts as 00000000) to YYYY-MM-DD.
bool bConv_DATE_XML(const wchar_t* pszDate, wchar_t* pszOut);
// YYYY-MM-DD to YYYYMMDD, the separators skipped by position: the year when
// nLongueur >= 4, the month too when >= 6, the day too when >= 8. 00000000
// gives the empty text. The wide form decodes each field from UTF-8.
bool bConv_XML_DATE(const char* pszXML, char* pszOut, int nLongueur);
bool bConv_XML_DATE(const char* pszXML, wchar_t* pszOut, int nLongueur);
// HHMMSS[fraction] to HH:MM:SS[.fraction], the fraction's trailing zeros
// removed and an all-zero fraction left out; a field the text is too short
// for is 00.
bool bConv_HEURE_XML(const wchar_t* pszHeure, wchar_t* pszOut);
// HH:MM:SS[.fraction] to nLongueur characters HHMMSS + fraction digits,
// padded with '0' (hours when nLongueur >= 2, minutes >= 4, seconds >= 6).
// The fraction ends at its first non-digit (a time zone is not read).
bool bConv_XML_HEURE(const char* pszXML, char* pszOut, int nLongueur);
bool bConv_XML_HEURE(const char* pszXML, wchar_t* pszOut, int nLongueur);
// YYYY-MM-DDTHH:MM:SS[.mmm], the milliseconds' trailing zeros removed.
bool bConv_DATEHEURE_XML(const CDateTimeBase* pclValeur, wchar_t* pszOut);
// YYYY-MM-DDTHH:MM:SS[.f] read by position (a time zone is not read); up
// to three fraction digits count as milliseconds.
bool bConv_XML_DATEHEURE(const char* pszXML, CDateTimeBase* pclValeur);
// PnDTnHnMn.fS: "P", the days with "D" when not 0, "T", then hours, minutes
// and seconds when not 0 (so zero is "PT" and one day "P1DT"). A negative
// duration is "-" followed by the form of its magnitude.
bool bConv_DUREE_XML(const CDureeBase* pclValeur, wchar_t* pszOut);
// A day-time duration P[nD][T[nH][nM][n[.f]S]]: false (value unchanged) for
// years or months (they have no fixed length), a sign, a designator in the
// wrong part or repeated, any other character, or a value that does not
// fit. Fraction digits after the third are dropped.
bool bConv_XML_DUREE(const char* pszXML, CDureeBase* pclValeur);

}  // namespace vj

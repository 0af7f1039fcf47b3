// The machine's checks and conversions of the language's date and time
// texts, working on the texts themselves: validity of date, time and
// date-time texts, day numbers, differences, conversion between a date text
// and a display mask ("JJ/MM/AAAA" style), and durations through a mask whose
// letters come from the library's messages.
//
// Texts: a date text is 8 digits YYYYMMDD; a time text up to 8 digits
// HHMMSSCC (CC hundredths; missing digits count as '0'); a date-time text is
// a date text followed by a time text. Day numbers are those of the
// date-time value (31 December 1799 is day 0; Julian calendar before
// 15 October 1582).
//
// Every function reports a malformed text by false, never reads past the end
// of a text, and keeps no state: all of them may be called from any thread.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CDureeBase;
template <typename T>
class CXYString;

// ---- Characters and numbers.
bool bCaractereNumerique(wchar_t c, bool bMoinsPermis);
// The first n characters are digits ('-' allowed at position 0 when asked).
bool bChaineNumerique(const wchar_t* psz, int n, bool bMoinsPermis);
// The decimal number at the start of the text (saturated to the int range);
// false unless the first character is a digit, or '-' when allowed.
bool bChaineVersEntier(const wchar_t* psz, int* pnOut, bool bMoinsPermis);

// ---- Calendar (Julian leap years up to 1582, Gregorian after).
int nBissextille(int nAnnee);                          // 1 or 0
int nNombreDeJourDansLeMois(int nMois, int nAnnee);    // 0 for a month outside 1-12
// out = 0, then the day number; false for a year outside 1-9999, a month
// outside 1-12 or a day outside the month.
bool bJourGregorien(int nJour, int nMois, int nAnnee, int* pnOut);

// ---- Validity and splitting. Output pointers may be null.
// Exactly 8 digits; year >= 1; the days 5-14 October 1582 (which do not
// exist) refused; month 1-12; day inside the month.
bool bDateVerif(const wchar_t* psz, int* pnAnnee, int* pnMois, int* pnJour);
bool bDateValide(const wchar_t* psz);
// The first min(length, 8) characters are digits (missing ones are '0');
// hours < 24, minutes and seconds <= 59. The empty text is 00:00:00.00.
bool bHeureVerif(const wchar_t* psz, int* pnHeure, int* pnMinute, int* pnSeconde, int* pnCentieme);
bool bHeureValide(const wchar_t* psz);
bool bDateHeureValide(const wchar_t* psz);
// At least 8 characters: the first 8 into pszDate, the next (at most 8) into
// pszHeure, each terminated. REQUIRES: room for 9 characters in each.
bool bExtraitDateHeure(const wchar_t* psz, wchar_t* pszDate, wchar_t* pszHeure);

// ---- Counts and differences.
bool bNbJour(const wchar_t* pszDate, int* pnOut);         // the day number
bool bNbCentieme(const wchar_t* pszHeure, int* pnOut);    // hundredths since midnight
bool bJourCentieme(const wchar_t* pszDateHeure, int* pnJour, int* pnCentieme);
bool bHeureDifference(const wchar_t* pszHeure1, const wchar_t* pszHeure2, int* pnOut);  // time2 - time1
bool bDateDifference(const wchar_t* pszDate1, const wchar_t* pszDate2, int* pnOut);     // date2 - date1
// dateTime2 - dateTime1 as "+" or "-", days in 7 digits, then hours,
// minutes, seconds and hundredths in 2 each. REQUIRES: room for 17 characters.
bool bDateHeureDifference(const wchar_t* pszDateHeure1, const wchar_t* pszDateHeure2, wchar_t* pszOut);

// ---- Masks. Tokens, compared without regard to case: "AAAA"/"YYYY" the
// year, "AA"/"YY" its last two digits (read back: 00-50 are 2000-2050,
// 51-99 are 1951-1999), "MM" the month, "JJ"/"DD" the day; any other
// character is copied (formatting) or skips one character (reading).
//
// The date text through the mask; an empty mask gives an empty text. False
// when the date text has fewer than 8 characters. REQUIRES: room for the
// mask's length + 1 characters (the text is never longer than the mask).
bool bDateVersChaine(const wchar_t* pszDate, const wchar_t* pszMasque, wchar_t* pszOut);
// A text read through the mask into YYYYMMDD (not validated: use
// bDateVerif). pszOut is first 9 zero characters. False for an empty mask,
// a token that finds too few characters, a 2-digit year that is not a
// number 0-99 (unless "MM" follows it directly), a day that is 0, or a
// year, month or day not found. REQUIRES: room for 9 characters.
bool bChaineVersDate(const wchar_t* psz, const wchar_t* pszMasque, wchar_t* pszOut);
// DD?MM?YYYY (at least 10 characters, separators not checked) into the 8
// characters YYYYMMDD, not terminated.
bool bChaineVersDateFormatDefaut(const wchar_t* psz, wchar_t* pszOut);

// The state the token handlers of the two mask functions share.
struct STTraiteDate {
  const wchar_t* pszTexte;   // the date text (formatting) or the text read
  int nLongueurTexte;
  int nPosTexte;
  const wchar_t* pszMasque;
  int nPosMasque;
  wchar_t* pszOut;           // formatting: the text built so far
  int nPosOut;
  wchar_t szAnnee[5];        // reading: the parts found
  wchar_t szMois[3];
  wchar_t szJour[3];
  bool bAnnee, bMois, bJour;
  bool bEchec;               // reading: a token matched but its text is wrong
};
// Each handler answers whether its token is at the mask's position; when it
// is, it does its part and moves the positions on.
using PFN_bTraiteDate = bool (*)(STTraiteDate&);
bool bTraiteDateFormatAnnee4(STTraiteDate& st);
bool bTraiteDateFormatAnnee2(STTraiteDate& st);
bool bTraiteDateFormatMois(STTraiteDate& st);
bool bTraiteDateFormatJour(STTraiteDate& st);
bool bTraiteDateFormatAutre(STTraiteDate& st);
bool bTraiteDateAnnee(STTraiteDate& st);
bool bTraiteDateMois(STTraiteDate& st);
bool bTraiteDateJour(STTraiteDate& st);
bool bTraiteDateAutre(STTraiteDate& st);
extern const PFN_bTraiteDate gpfnbTabTraiteDateFormat[5];
extern const PFN_bTraiteDate gpfnbTabTraiteDate[4];

// ---- Durations through a mask. The letters of day, hour, minute, second and
// millisecond are the library's messages 28577 to 28581 (J, H, M, S and L
// when a message cannot be loaded).
//
// Replaces in the mask: the day letter, then "D", by the whole days; the hour,
// minute and second letters written twice by 2 digits; the millisecond
// letter three times by 3 digits, else twice by the first 2 of them, else once
// by the first; "+" by "-" for a negative duration (by nothing otherwise).
// All parts are magnitudes. Returns the shared string's result code.
int nDureeVersChaine(const CDureeBase* pclDuree, CXYString<wchar_t>* pclOut, const wchar_t* pszMasque);
// Reads a text written through the mask, walking both from their ends;
// missing digits read as 0. 0, or 112 (duration unchanged) when the value
// does not fit a duration.
int nChaineVersDuree(CDureeBase* pclDuree, const wchar_t* psz, const wchar_t* pszMasque);

// Whether the process runs under a terminal server: never on this platform.
bool bSessionTSE();

}  // namespace vj

// TO_CHAR: the formatting of numbers and date-times with a compiled model.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "include/IDecimal.h"
#include "include/ILocalizedSymbols.h"
#include "sql/functions/CFonctionToChar.h"

namespace vj {

namespace {
namespace tocharformat {

// Kept in lower case because sNomAnglais derives the other cases and the three-letter abbreviation
// from these texts. Month m is at index m - 1.
constexpr const char* tabMonthUS[12] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
// Sunday comes first: the callers pass the day of the week plus 1, and the lookup takes 1 off
// again.
constexpr const char* tabDayUS[7] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

// The units table runs to 12 because the Roman month element reads it directly with the month.
// __IntegerToRoman uses just the first nine entries.
constexpr const wchar_t* NombreRomainUniteL[12] = {L"i",  L"ii",  L"iii", L"iv", L"v",  L"vi",
                                                   L"vii", L"viii", L"ix", L"x",  L"xi", L"xii"};
constexpr const wchar_t* NombreRomainUniteU[12] = {L"I",  L"II",  L"III", L"IV", L"V",  L"VI",
                                                   L"VII", L"VIII", L"IX", L"X",  L"XI", L"XII"};
// The capitalized form exists for the Roman month element; __IntegerToRoman starts from the
// lower-case tables and raises the first letter itself.
constexpr const wchar_t* NombreRomainUniteF[12] = {L"I",  L"Ii",  L"Iii", L"Iv", L"V",  L"Vi",
                                                   L"Vii", L"Viii", L"Ix", L"X",  L"Xi", L"Xii"};
constexpr const wchar_t* NombreRomainDizaineL[9] = {L"x", L"xx", L"xxx", L"xl", L"l", L"lx", L"lxx", L"lxxx", L"xc"};
constexpr const wchar_t* NombreRomainDizaineU[9] = {L"X", L"XX", L"XXX", L"XL", L"L", L"LX", L"LXX", L"LXXX", L"XC"};
constexpr const wchar_t* NombreRomainCentaineL[9] = {L"c", L"cc", L"ccc", L"cd", L"d", L"dc", L"dcc", L"dccc", L"cm"};
constexpr const wchar_t* NombreRomainCentaineU[9] = {L"C", L"CC", L"CCC", L"CD", L"D", L"DC", L"DCC", L"DCCC", L"CM"};

bool bChiffre(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Widens byte by byte, which is right for ASCII text such as digits, exponents and the English
// names.
std::wstring sLarge(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The plain digits of a number written with an exponent ("1e+300",
// "2.5E-30"): the point moved by the exponent, 0s added as needed. Any
// other text, and an exponent past 2000, comes back as it is.
std::string sSansExposant(const std::string& s) {
  const std::size_t nE = s.find_first_of("eE");
  if (nE == std::string::npos || nE == 0) return s;
  std::string sChiffres;
  long nPoint = -1;
  for (std::size_t i = 0; i < nE; ++i) {
    // The point is remembered as a count of the digits before it. A second point falls to the last
    // branch, like a sign or a letter, and the text comes back unchanged.
    if (s[i] == '.' && nPoint < 0) {
      nPoint = static_cast<long>(sChiffres.size());
    } else if (s[i] >= '0' && s[i] <= '9') {
      sChiffres += s[i];
    } else {
      return s;
    }
  }
  if (sChiffres.empty()) return s;
  if (nPoint < 0) nPoint = static_cast<long>(sChiffres.size());
  std::size_t i = nE + 1;
  const bool bMoins = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i >= s.size()) return s;
  long nExposant = 0;
  for (; i < s.size(); ++i) {
    // Testing the bound before the multiplication keeps nExposant small however long the digit
    // string is. The test after the loop catches a last digit that passes 2000.
    if (s[i] < '0' || s[i] > '9' || nExposant > 2000) return s;
    nExposant = nExposant * 10 + (s[i] - '0');
  }
  if (nExposant > 2000) return s;
  // n is the number of digits left of the moved point. "2.5E-3" has digits "25" and n = 1 - 3 =
  // -2, giving "0." + "00" + "25" = "0.0025". "1.25E+1" has n = 2, giving "12.5".
  const long n = nPoint + (bMoins ? -nExposant : nExposant);
  const long nLongueur = static_cast<long>(sChiffres.size());
  if (n <= 0) return "0." + std::string(static_cast<std::size_t>(-n), '0') + sChiffres;
  if (n >= nLongueur) return sChiffres + std::string(static_cast<std::size_t>(n - nLongueur), '0');
  return sChiffres.substr(0, static_cast<std::size_t>(n)) + "." + sChiffres.substr(static_cast<std::size_t>(n));
}

// The index of the first character that is not a blank (the length when
// none).
std::size_t nPremierNonBlanc(const std::wstring& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == L' ') ++i;
  return i;
}

// Puts c in the last blank before the first non-blank character (the text
// begins with at least one blank).
void PlaceAvantPremier(std::wstring& s, wchar_t c) {
  // With no leading blank the character is dropped, so a caller must insert a blank first, as
  // __ProcessSign does.
  const std::size_t n = nPremierNonBlanc(s);
  if (n > 0) s[n - 1] = c;
}

void Trim(std::wstring& s) {
  const std::size_t nDebut = s.find_first_not_of(L' ');
  if (nDebut == std::wstring::npos) {
    s.clear();
    return;
  }
  const std::size_t nFin = s.find_last_not_of(L' ');
  s = s.substr(nDebut, nFin - nDebut + 1);
}

// Cuts the digits after the point to nMax and rounds half up on the first
// dropped digit, the carry going leftwards over the point; a carry beyond
// the first digit prepends "1". The text holds digits and one point.
void CoupeEtArrondit(std::wstring& s, std::size_t nPoint, std::size_t nMax) {
  // Index of the first dropped digit. With nMax = 0 the point itself stays, and the caller decides
  // whether to keep it.
  const std::size_t nCoupe = nPoint + 1 + nMax;
  if (nCoupe >= s.size()) return;
  const bool bHaut = s[nCoupe] >= L'5';
  s.erase(nCoupe);
  if (!bHaut) return;
  // Walks back from the end while the carry lasts. "9.96" cut to one decimal is "9.9", both 9s
  // turn to 0 and the insertion below gives "10.0". The text may therefore grow by one character,
  // and callers must check its width or the place of its point afterwards.
  std::size_t i = s.size();
  while (i > 0) {
    --i;
    if (s[i] == L'.') continue;
    if (s[i] == L'9') {
      s[i] = L'0';
      continue;
    }
    ++s[i];
    return;
  }
  s.insert(0, 1, L'1');
}

// The exponent written with its sign and at least two digits.
std::wstring sExposant(int n) {
  wchar_t sz[16];
  std::swprintf(sz, 16, L"%c%02d", n < 0 ? L'-' : L'+', n < 0 ? -n : n);
  return sz;
}

// Appends the digits of the value in a base, filled (1 zeros in front, 2
// zeros after) or cut (1 the rightmost width digits, 2 the leftmost) to the
// width.
void ConcatEntier(std::wstring& s, int nValeur, int nLargeur, int nRemplissage, int nTroncature, int nBase = 10) {
  std::wstring t;
  // Widened before the negation, so the smallest int has a positive counterpart.
  long long v = nValeur;
  const bool bNegatif = v < 0;
  if (bNegatif) v = -v;
  // The loop runs at least once, so 0 is written as "0" and not as an empty text.
  do {
    const int d = static_cast<int>(v % nBase);
    t.insert(t.begin(), static_cast<wchar_t>(d < 10 ? L'0' + d : L'A' + d - 10));
    v /= nBase;
  } while (v != 0);
  // Width 2 turns 7 into "07" with fill 1, and 2024 into "24" with cut 1. A width of -1 turns off
  // both the fill and the cut.
  const int n = static_cast<int>(t.size());
  if (n < nLargeur) {
    if (nRemplissage == 1) t.insert(0, static_cast<std::size_t>(nLargeur - n), L'0');
    if (nRemplissage == 2) t.append(static_cast<std::size_t>(nLargeur - n), L'0');
  } else if (n > nLargeur && nLargeur >= 0) {
    if (nTroncature == 1) t = t.substr(static_cast<std::size_t>(n - nLargeur));
    if (nTroncature == 2) t.resize(static_cast<std::size_t>(nLargeur));
  }
  // The minus is added after the width is applied, so a negative value takes one character more
  // than nLargeur.
  if (bNegatif) t.insert(t.begin(), L'-');
  s += t;
}

std::wstring sDe(const CXYString<wchar_t>& s) { return std::wstring(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())); }

}  // namespace tocharformat
}  // namespace

using namespace tocharformat;

// ---- Unsigned integers of a value.

unsigned long long nAnyToUnsignedInteger(CAny& clValeur, bool* pbErreur) {
  *pbErreur = false;
  const unsigned t = clValeur.nGetTypeCode();
  // The casts below change the type of this local object, so the type code is read from clValeur
  // beforehand.
  CAny cl(clValeur);
  if (t >= 2 && t <= 5) {
    // A null counts as 0 here and raises no error.
    if (cl.bEstNull()) return 0;
    unsigned long long n = 0;
    // A cast status of 100 or more is treated as a failure throughout these functions.
    if (t != 5 && cl.__nCastTo(5, nullptr, 0) >= 100) {
      *pbErreur = true;
      return 0;
    }
    cl.nGetBitField_64(n);
    return n;
  }
  if ((t >= 6 && t <= 9) || t == 14) {
    if (cl.bEstNull()) return 0;
    if (t != 9 && cl.__nCastTo(9, nullptr, 0) >= 100) {
      *pbErreur = true;
      return 0;
    }
    unsigned long long n = 0;
    cl.nGetBitField_64(n);
    // The 64 bits were read into an unsigned variable, so the sign is tested by viewing them as
    // signed again.
    if (static_cast<long long>(n) < 0) {
      *pbErreur = true;
      return 0;
    }
    return n;
  }
  if (t >= 10 && t <= 12) {
    double d = 0;
    // A null or a failed cast leaves d at 0, and the result is then 0 without an error.
    if (!cl.bEstNull() && (t == 12 || cl.__nCastTo(12, nullptr, 0) < 100)) cl.nGetREAL(&d);
    // A real of 2^64 or more (or not a number) has no unsigned integer.
    if (!(d >= 0) || d + 0.5 >= 18446744073709551616.0) {
      *pbErreur = true;
      return 0;
    }
    // Rounds half up, so 2.5 gives 3. The range test above already includes the added 0.5, because
    // converting a real too large for the integer type is undefined in C++.
    return static_cast<unsigned long long>(d + 0.5);
  }
  const char* psz = nullptr;
  if (cl.__nCastToString(&psz, nullptr) >= 100 || psz == nullptr) {
    *pbErreur = true;
    return 0;
  }
  // strtoull accepts "-5" and wraps it to a huge value, so the sign is tested with strtoll first.
  // A text above the signed range saturates to a positive value there and goes on to the unsigned
  // reading.
  if (std::strtoll(psz, nullptr, 0) < 0) {
    *pbErreur = true;
    return 0;
  }
  char* pszFin = nullptr;
  const unsigned long long n = std::strtoull(psz, &pszFin, 0);
  // A text with no digits, or with characters left after the number, is an error. The number read
  // so far is still returned, so callers must look at the flag before using it.
  if (pszFin == psz || *pszFin != 0) *pbErreur = true;
  return n;
}

// ---- Numbers.

std::wstring CFonctionToChar::__FormatNumber(CAny& clValeur, bool& bVide) const {
  const CNumberParsing& m = *m_pclNombre;
  bVide = false;
  bool bZero = false;
  // Exactly one family runs. The order decides when several flags are set: Roman, then
  // hexadecimal, then scientific, then decimal.
  std::wstring s = m.bRomain        ? __FormatNumberRoman(clValeur, bZero)
                   : m.bHexa        ? __FormatNumberHexa(clValeur, bZero)
                   : m.bScientifique ? __FormatNumberEEEE(clValeur, bZero)
                                    : __FormatNumberDecimal(clValeur, bZero);
  // The currency goes in before the blanking and the trimming, so a blanked zero keeps the width
  // of the currency and FM also removes the currency's padding.
  __FormatNumberCurrency(s);
  // B replaces a zero with blanks of the same length. Under FM the result is empty instead, and
  // bVide tells the caller so. The decimal and hexadecimal families clear bZero on overflow so
  // that their "#" characters are not blanked here.
  if (m.bBlancSiZero && bZero) {
    if (m.bFM) {
      s.clear();
      bVide = true;
    } else {
      s.assign(s.size(), L' ');
    }
  } else if (m.bFM) {
    Trim(s);
  }
  return s;
}

std::wstring CFonctionToChar::__FormatNumberDecimal(CAny& clValeur, bool& bZero) const {
  const CNumberParsing& m = *m_pclNombre;
  bZero = false;
  const char* psz = nullptr;
  CAny cl(clValeur);
  // A failed cast goes on as an empty text. It holds no digit other than 0, so it ends up flagged
  // as zero.
  if (cl.__nCastToString(&psz, nullptr) >= 100 || psz == nullptr) psz = "";
  const char* p = psz;
  bool bNegatif = false;
  while (*p == ' ') ++p;
  // The sign is taken off and kept in bNegatif, because the steps below expect digits and at most
  // one point.
  if (*p == '+') ++p;
  if (*p == '-') {
    bNegatif = true;
    ++p;
  }
  while (*p == ' ') ++p;
  // A real's text may hold an exponent: its plain digits are formatted,
  // and overflow only when they do not fit the model.
  const std::string sPlain = sSansExposant(p);
  // p now points into sPlain, which must stay alive and unchanged until the text is copied into s.
  p = sPlain.c_str();
  while (p[0] == '0' && p[1] == '0') ++p;
  bool bDebordement = false;
  for (const char* q = p; *q != 0; ++q) {
    // A character that is neither a digit nor a point, as in a text that is not a number, is
    // handled like an overflow and gives "#".
    if (!(*q >= '0' && *q <= '9') && *q != '.') bDebordement = true;
  }
  std::wstring s;
  if (!bDebordement) {
    s = sLarge(p);
    if (std::count(s.begin(), s.end(), L'.') > 1) bDebordement = true;
  }
  if (!bDebordement) {
    // The order matters: V moves the point before the decimals are counted, and the rounding comes
    // before the width check because its carry can add a digit. 99.96 in a model with two integer
    // digits and one decimal becomes "100.0", which no longer fits.
    __ProcessPower10(s);
    __ProcessDecimalPart(s);
    if (!__bProcessIntegerPart(s)) bDebordement = true;
  }
  if (bDebordement) {
    // The length covers the integer digits, the decimals, the sign, the point when there are
    // decimals, and the second bracket of PR. Three integer digits and two decimals give 3 + 2 + 1
    // + 1 = 7 characters.
    std::size_t n = m.nEntiers + m.nMaxDecimales + 1;
    if (m.nMaxDecimales != 0) ++n;
    if (m.nSigne == 3) ++n;
    bZero = false;
    return std::wstring(n, L'#');
  }
  // Tested on the rounded text, so 0.001 shown with two decimals counts as zero. It must come
  // before the next steps, which bring in characters other than digits, blanks and the point.
  bZero = s.find_first_not_of(L"0 .") == std::wstring::npos;
  // Kept before the point is replaced, since a local separator or a currency would hide it. The
  // replacement starts at this index, so the integer part to its left does not move.
  const std::size_t nPoint = s.find(L'.') == std::wstring::npos ? s.size() : s.find(L'.');
  __ProcessDecimalSeparator(s);
  // Trace of 1234.5 with the model 9,999.99: the decimals make "1234.50", grouping makes
  // "1,234.50" and the sign step puts a blank in front. The dollar goes in before the sign, so
  // that the minus lands on its left, as in "-$12".
  __ProcessGroupement(s, nPoint);
  __ProcessLeadingDollar(s);
  __ProcessSign(bNegatif, s);
  return s;
}

void CFonctionToChar::__ProcessPower10(std::wstring& s) const {
  const std::size_t n = m_pclNombre->nPuissance10;
  if (n == 0) return;
  const std::size_t p = s.find(L'.');
  // Removing the point moves it to the end of the decimals, and it is put back if decimals remain.
  // For n = 2, "12.345" gives "1234.5", and "1.5" gives "15" and then "150".
  if (p != std::wstring::npos) {
    const std::size_t nDecimales = s.size() - p - 1;
    s.erase(p, 1);
    if (n < nDecimales) {
      s.insert(p + n, 1, L'.');
    } else {
      s.append(n - nDecimales, L'0');
    }
    // Drops the 0 that stood before the point: 0.5 with n = 2 becomes "050", then "50". A 0
    // directly before a remaining point is kept.
    if (s.size() > 1 && s[0] == L'0' && s[1] != L'.') s.erase(0, 1);
  } else if (s != L"0") {
    s.append(n, L'0');
  }
}

void CFonctionToChar::__ProcessDecimalPart(std::wstring& s) const {
  const CNumberParsing& m = *m_pclNombre;
  const std::size_t p = s.find(L'.');
  const std::size_t nMin = m.nMinDecimales, nMax = m.nMaxDecimales;
  if (p == std::wstring::npos) {
    if (nMin == 0) {
      // The model has a decimal position, so the point is written even with no digit after it. The
      // separator step needs it there to put a currency in its place.
      if (m.nDecimal != 0) s += L'.';
    } else {
      s += L'.';
      s.append(nMin, L'0');
    }
    return;
  }
  const std::size_t d = s.size() - p - 1;
  if (d < nMin) {
    s.append(nMin - d, L'0');
  } else if (d > nMax) {
    CoupeEtArrondit(s, p, nMax);
    // The rounding leaves the point behind: "2.7" becomes "3." and, in a model without a decimal
    // position, "3".
    if (nMax == 0 && m.nDecimal == 0 && !s.empty() && s.back() == L'.') s.pop_back();
  }
}

bool CFonctionToChar::__bProcessIntegerPart(std::wstring& s) const {
  const CNumberParsing& m = *m_pclNombre;
  const std::size_t p = s.find(L'.');
  const std::size_t I = p == std::wstring::npos ? s.size() : p;
  const std::size_t T = s.size() - I;
  const std::size_t W = static_cast<std::size_t>(m.nEntiers) + m.nPuissance10;
  // True when no digit other than 0 stands before the point; a text made of zeros alone gives
  // npos, which also passes.
  const bool bSousUn = s.find_first_not_of(L"0 ") >= I;
  const bool bDecimales = T > 1;
  // The 0 before the point is dropped when the model requires no integer digit and decimals
  // follow, or when B is set. With W = 2, "0.50" becomes ".50" and is padded to "  .50".
  if (bSousUn && (m.bBlancSiZero || (bDecimales && m.nMinEntiers == 0))) {
    s.erase(0, I);
    if (s.size() < W + T) s.insert(0, W + T - s.size(), L' ');
    return true;
  }
  // Too many digits is the one failure of this step, and the caller turns it into "#".
  if (I > W) return false;
  if (I == W) return true;
  // Zeros come first, up to the required digits, then blanks up to the full width. "5" with
  // nMinEntiers = 3 and W = 4 gives " 005".
  if (s.size() < m.nMinEntiers + T) s.insert(0, m.nMinEntiers + T - s.size(), L'0');
  if (s.size() < W + T) s.insert(0, W + T - s.size(), L' ');
  return true;
}

void CFonctionToChar::__ProcessDecimalSeparator(std::wstring& s) const {
  const CNumberParsing& m = *m_pclNombre;
  const std::size_t p = s.find(L'.');
  switch (m.nDecimal) {
    case 2:
      for (wchar_t& c : s) {
        if (c == L'.') c = m_cDecimal;
      }
      break;
    case 3:
      // C, L and U in the decimal position put the currency where the point was, so the text can
      // grow by more than one character here.
      if (p != std::wstring::npos) s.replace(p, 1, sDe(m.sMonnaieISO));
      break;
    case 4: case 5:
      if (p != std::wstring::npos) s.replace(p, 1, sDe(m.sMonnaieLocale));
      break;
    default: break;
  }
}

void CFonctionToChar::__ProcessGroupement(std::wstring& s, std::size_t nPoint) const {
  std::size_t nPremier = 0;
  while (nPremier < s.size() && !bChiffre(s[nPremier])) ++nPremier;
  // With no digit before the point, as in "  .50", there is nothing to group.
  if (nPremier >= s.size() || nPremier >= nPoint) return;
  std::size_t nPlace = nPoint;
  // The pattern is stored last character first, so reading it forwards walks the text from the
  // point to the left.
  for (const char* g = &m_pclNombre->szGroupes[0]; *g != 0; ++g) {
    // Stops at the first digit, so a separator is written just where a digit stands on its left:
    // "234" under 9,999 gets none.
    if (nPlace <= nPremier) break;
    if (*g == '0' || *g == '9') {
      --nPlace;
    } else {
      // The insertion shifts the characters on its right alone, so nPlace and nPremier remain
      // valid.
      s.insert(nPlace, 1, *g == ',' ? L',' : m_cGroupe);
    }
  }
}

void CFonctionToChar::__ProcessLeadingDollar(std::wstring& s) const {
  if (!m_pclNombre->bDollar) return;
  // Goes directly before the first non-blank character and after the padding: "  12" becomes "
  // $12".
  s.insert(nPremierNonBlanc(s), 1, L'$');
}

void CFonctionToChar::__ProcessSign(bool bNegatif, std::wstring& s) const {
  switch (m_pclNombre->nSigne) {
    case 0:
      // The added blank guarantees a place for the minus even when the digits fill the model. The
      // minus then sits next to the number: "  12" gives "  -12", with the leading blanks still in
      // front.
      s.insert(0, 1, L' ');
      if (bNegatif) PlaceAvantPremier(s, L'-');
      break;
    case 1: s += bNegatif ? L'-' : L' '; break;
    // MI at the start puts the sign before the padding, so it can be apart from the digits: "-
    // 12".
    case 2: s.insert(0, 1, bNegatif ? L'-' : L' '); break;
    case 3:
      s.insert(0, 1, L' ');
      if (bNegatif) {
        PlaceAvantPremier(s, L'<');
        s += L'>';
      } else {
        // The blank stands in for the closing bracket, so positive and negative results have the
        // same width.
        s += L' ';
      }
      break;
    case 4: s += bNegatif ? L'-' : L'+'; break;
    default:
      s.insert(0, 1, L' ');
      PlaceAvantPremier(s, bNegatif ? L'-' : L'+');
      break;
  }
}

std::wstring CFonctionToChar::__FormatNumberEEEE(CAny& clValeur, bool& bZero) const {
  const CNumberParsing& m = *m_pclNombre;
  bool bNegatif = false;
  std::wstring s;
  const unsigned t = clValeur.nGetTypeCode();
  CAny cl(clValeur);
  if (t == 13 && !cl.bEstNull()) {
    auto* piDecimal = *static_cast<IDecimal**>(cl.pGetValeur());
    bNegatif = piDecimal->bNegatif();
    const unsigned char* pMantisse = static_cast<const unsigned char*>(piDecimal->pGetUtileData());
    // The value is zero when the 16 bytes of its data are 0. The sign has already been read,
    // because the next call removes it.
    bZero = true;
    for (int i = 0; i < 16; ++i) {
      if (pMantisse[i] != 0) bZero = false;
    }
    piDecimal->nSetAbs();
    wchar_t sz[100];
    _stFMTINFO st{0, L'E', 0, -1};
    // On failure the text is emptied. The search for "E" below then finds nothing and the result
    // is "#".
    if ((piDecimal->nVersChaine(sz, &st, 99) & 2) != 0) sz[0] = 0;
    s = sz;
  } else if ((t >= 2 && t <= 9) || t == 14) {
    unsigned long long n = 0;
    if (!cl.bEstNull()) {
      const bool bSigne = t >= 6;
      if (cl.__nCastTo(bSigne ? 9 : 5, nullptr, 0) < 100) cl.nGetBitField_64(n);
      if (bSigne && static_cast<long long>(n) < 0) {
        bNegatif = true;
        // Unsigned negation gives the magnitude even for the smallest signed value, whose positive
        // counterpart does not fit a signed 64-bit integer.
        n = 0 - n;
      }
    }
    const std::string sChiffres = std::to_string(n);
    // Built from the digits so that none is lost through a real: 12345 gives "1.2345E+04". A
    // single digit gives "5.E+00", and __FormatPrecisionEEEE then adds the decimals.
    s = sLarge(sChiffres.substr(0, 1)) + L"." + sLarge(sChiffres.substr(1)) + L"E" +
        sExposant(static_cast<int>(sChiffres.size()) - 1);
    bZero = n == 0;
  } else {
    double d = 0;
    if (!cl.bEstNull() && (t == 12 || cl.__nCastTo(12, nullptr, 0) < 100)) cl.nGetREAL(&d);
    // An infinity or a not-a-number has no mantissa to format.
    if (!std::isfinite(d)) return std::wstring(m.nMaxDecimales + 7, L'#');
    bNegatif = d < 0;
    bZero = d == 0;
    char sz[64];
    // The # flag keeps the point in the output whatever the precision, and the sign is left to
    // __ProcessSign.
    std::snprintf(sz, sizeof sz, "%#E", std::fabs(d));
    s = sLarge(sz);
  }
  // A mantissa without a point (a decimal of one digit) gets one.
  const std::size_t nE = s.find(L'E');
  if (nE == std::wstring::npos || nE == 0) return std::wstring(m.nMaxDecimales + 7, L'#');
  if (s.find(L'.') == std::wstring::npos) s.insert(1, 1, L'.');
  __FormatPrecisionEEEE(s);
  // An exponent of three digits or more loses a leading 0.
  const std::size_t nExp = s.find(L'E');
  // nExp + 2 skips the "E" and its sign, so "E+005" becomes "E+05" while "E+100" is untouched.
  if (s.size() - nExp - 2 >= 3 && s[nExp + 2] == L'0') s.erase(nExp + 2, 1);
  // A zero loses its integer digit unless the model begins with 0. The blank keeps the width and
  // can receive the dollar's neighbour or the sign later.
  if (bZero && !m.bScientifiqueZero) s[0] = L' ';
  if (m.nDecimal == 2) {
    for (wchar_t& c : s) {
      if (c == L'.') c = m_cDecimal;
    }
  } else if (m.nDecimal == 3 || m.nDecimal == 4 || m.nDecimal == 5) {
    __ProcessDecimalSeparator(s);
  }
  __ProcessLeadingDollar(s);
  // A value equal to zero takes the positive form of the sign.
  __ProcessSign(bNegatif && !bZero, s);
  return s;
}

// Brings the mantissa to exactly nMaxDecimales decimals. It requires both a point and an "E" in
// the text; the caller makes sure of them.
void CFonctionToChar::__FormatPrecisionEEEE(std::wstring& s) const {
  const std::size_t nMax = m_pclNombre->nMaxDecimales;
  const std::size_t p = s.find(L'.');
  std::size_t nE = s.find(L'E');
  const std::size_t d = nE - p - 1;
  if (d < nMax) {
    s.insert(nE, nMax - d, L'0');
    return;
  }
  if (d == nMax) return;
  std::wstring sMantisse = s.substr(0, nE);
  const int nExposant = std::wcstol(s.c_str() + nE + 1, nullptr, 10);
  CoupeEtArrondit(sMantisse, p, nMax);
  int nNouvel = nExposant;
  // A normal mantissa has its point at index 1. "9.996E+02" cut to two decimals becomes "10.00",
  // so the mantissa is reset to "1.00" and the exponent goes up to +03.
  if (sMantisse.find(L'.') != 1) {
    // The carry went beyond the first digit.
    sMantisse = L"1." + std::wstring(nMax, L'0');
    ++nNouvel;
  }
  if (nMax == 0 && sMantisse.back() != L'.') sMantisse += L'.';
  s = sMantisse + L"E" + sExposant(nNouvel);
}

std::wstring CFonctionToChar::__FormatNumberHexa(CAny& clValeur, bool& bZero) const {
  const CNumberParsing& m = *m_pclNombre;
  bool bErreur = false;
  std::wstring s;
  if (clValeur.nGetTypeCode() == 13) {
    CAny cl(clValeur);
    if (cl.bEstNull()) {
      bErreur = true;
    } else {
      auto* piDecimal = *static_cast<IDecimal**>(cl.pGetValeur());
      if (piDecimal->bNegatif()) {
        bErreur = true;
      } else {
        // Rounded to a whole number before the zero test, so a fraction that rounds to 0 counts as
        // zero.
        piDecimal->nArrondit(0);
        const unsigned char* pMantisse = static_cast<const unsigned char*>(piDecimal->pGetUtileData());
        bZero = true;
        for (int i = 0; i < 16; ++i) {
          if (pMantisse[i] != 0) bZero = false;
        }
        wchar_t sz[40];
        _stFMTINFO st{0, L'X', 0, -1};
        if ((piDecimal->nVersChaine(sz, &st, 38) & 2) != 0) bErreur = true;
        else s = sz;
      }
    }
  } else {
    const unsigned long long n = nAnyToUnsignedInteger(clValeur, &bErreur);
    bZero = n == 0;
    char sz[32];
    std::snprintf(sz, sizeof sz, m.bHexaMinuscule ? "%llx" : "%llX", n);
    s = sLarge(sz);
  }
  Trim(s);
  // The hexadecimal digits must fit the integer positions of the model; a longer text, or an error
  // such as a negative value, gives "#".
  if (!bErreur && s.size() <= m.nEntiers) {
    if (s.size() < m.nMinEntiers) s.insert(0, m.nMinEntiers - s.size(), L'0');
    // One character more than the digits is filled, the same length as the "#" result. With four
    // positions, 255 gives three blanks and "FF".
    if (!m.bFM && s.size() < m.nEntiers + 1) s.insert(0, m.nEntiers + 1 - s.size(), L' ');
    return s;
  }
  bZero = false;
  return std::wstring(m.nEntiers + 1, L'#');
}

std::wstring CFonctionToChar::__IntegerToRoman(long long v, eFORMATCASE eCasse) {
  // 15 is the length of the longest numeral in the range, MMMDCCCLXXXVIII for 3888, so both
  // outcomes fit the same width.
  if (v < 1 || v > 3999) return std::wstring(15, L'#');
  const bool bMinuscule = eCasse != FC_MAJUSCULE;
  std::wstring s(static_cast<std::size_t>(v / 1000), bMinuscule ? L'm' : L'M');
  // One table text per decimal digit, and a digit 0 adds nothing: 1994 is M, then CM, XC and IV.
  const int c = static_cast<int>(v / 100 % 10), d = static_cast<int>(v / 10 % 10), u = static_cast<int>(v % 10);
  if (c != 0) s += (bMinuscule ? NombreRomainCentaineL : NombreRomainCentaineU)[c - 1];
  if (d != 0) s += (bMinuscule ? NombreRomainDizaineL : NombreRomainDizaineU)[d - 1];
  if (u != 0) s += (bMinuscule ? NombreRomainUniteL : NombreRomainUniteU)[u - 1];
  if (eCasse == FC_PREMIERE_MAJUSCULE && !s.empty()) s[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(s[0])));
  return s;
}

std::wstring CFonctionToChar::__FormatNumberRoman(CAny& clValeur, bool& bZero) const {
  const CNumberParsing& m = *m_pclNombre;
  bool bErreur = false;
  const unsigned long long v = nAnyToUnsignedInteger(clValeur, &bErreur);
  // Zero has no Roman numeral and comes back as "#", but the flag still lets B blank it in
  // __FormatNumber.
  bZero = !bErreur && v == 0;
  // -1 is outside the range of __IntegerToRoman, so an error or a huge value ends as "#" through
  // the same path.
  const long long n = bErreur || v > 2147483646ULL ? -1 : static_cast<long long>(v);
  std::wstring s = __IntegerToRoman(n, m.bRomainMinuscule ? FC_MINUSCULE : FC_MAJUSCULE);
  if (!m.bFM && s.size() < 15) s.insert(0, 15 - s.size(), L' ');
  return s;
}

void CFonctionToChar::__FormatNumberCurrency(std::wstring& s) const {
  const CNumberParsing& m = *m_pclNombre;
  const bool bISO = m.nMonnaie == 1 || m.nMonnaie == 4;
  const std::wstring sMonnaie = sDe(bISO ? m.sMonnaieISO : m.sMonnaieLocale);
  const std::size_t nLargeur = bISO ? 7 : 10;
  switch (m.nMonnaie) {
    case 1: case 2: case 3: {
      // The currency goes after the padding and the sign or opening bracket: "  -12" with USD
      // gives "  -USD12".
      std::size_t i = 0;
      while (i < s.size() && (s[i] == L' ' || s[i] == L'+' || s[i] == L'-' || s[i] == L'<')) ++i;
      s.insert(i, sMonnaie);
      break;
    }
    case 4: case 5: case 6: s += sMonnaie; break;
    default: return;
  }
  // The missing characters are added in front of the whole text, for a currency at the end too, so
  // the width does not depend on the currency's length. "USD" in a width of 7 adds 4 blanks.
  // Models without a currency have already returned.
  if (!m.bFM && sMonnaie.size() < nLargeur) s.insert(0, nLargeur - sMonnaie.size(), L' ');
}

// ---- Date-times.

void CFonctionToChar::__FormatDateInteger(std::wstring& s, const CDateParsing::CFormatDate* pst, int nValeur,
                                          int nLargeur, int nRemplissage, int nTroncature) const {
  // With a suffix the text comes from the spelled-out form, and the width, fill and cut do not
  // apply.
  if (pst->nSuffixe != 0) {
    s += __csSpelledOut(nValeur, pst->nSuffixe, pst->nCasse);
    return;
  }
  // FM turns off the leading zeros but not the cut, so a two-digit year is still two digits at
  // most.
  ConcatEntier(s, nValeur, nLargeur, m_pclDate->bFM ? 0 : nRemplissage, nTroncature);
}

void CFonctionToChar::__FormatDateInteger(std::wstring& s, const CDateParsing::CFormatDate* pst, int nValeur) const {
  if (pst->nSuffixe != 0) {
    s += __csSpelledOut(nValeur, pst->nSuffixe, pst->nCasse);
    return;
  }
  ConcatEntier(s, nValeur, -1, 0, 0);
}

std::wstring CFonctionToChar::__csSpelledOut(int nValeur, int eFormat, int eCasse) const {
  if (m_piSymboles != nullptr) {
    // The suffix and case stored in the model are cast straight to the library's enumerations, so
    // the numbers in CFormatDate must stay equal to the enumeration values.
    return sDe(m_piSymboles->getFormatedNumber(nValeur, static_cast<ILocalizedSymbols::eNUMBER_FORMAT>(eFormat),
                                               static_cast<ILocalizedSymbols::eSYMBOL_CASE>(eCasse)));
  }
  // Without the symbols the number is written in plain digits.
  std::wstring s;
  ConcatEntier(s, nValeur, -1, 0, 0);
  return s;
}

namespace {
namespace tocharformat {

// An English name of the tables in the element's case.
std::wstring sNomAnglais(const char* psz, bool bAbrege, int eCasse) {
  // Case 1 needs no branch, because the tables are already in lower case.
  std::wstring s = sLarge(psz);
  if (bAbrege && s.size() > 3) s.resize(3);
  if (eCasse == 2 && !s.empty()) s[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(s[0])));
  if (eCasse == 0) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  }
  return s;
}

}  // namespace tocharformat
}  // namespace

std::wstring CFonctionToChar::__csGetMonth(unsigned int nMois, bool bAbrege, int eCasse) const {
  std::wstring s;
  if (m_piSymboles != nullptr) {
    s = sDe(m_piSymboles->getMonth(static_cast<int>(nMois), bAbrege ? ILocalizedSymbols::SF_ABREGE
                                                                    : ILocalizedSymbols::SF_COMPLET,
                                   static_cast<ILocalizedSymbols::eSYMBOL_CASE>(eCasse)));
  } else if (nMois >= 1 && nMois <= 12) {
    s = sNomAnglais(tabMonthUS[nMois - 1], bAbrege, eCasse);
  }
  const std::size_t nMax = bAbrege ? m_pclDate->nMoisAbregeMax : m_pclDate->nMoisMax;
  // Names are padded on the right to the longest name held in the model, so that the text after
  // them lines up from row to row; FM leaves them unpadded.
  if (!m_pclDate->bFM && s.size() < nMax) s.append(nMax - s.size(), L' ');
  return s;
}

std::wstring CFonctionToChar::__csGetDayOfWeek(unsigned int nJour, bool bAbrege, int eCasse) const {
  std::wstring s;
  // nJour runs from 1 for Sunday to 7 for Saturday.
  if (m_piSymboles != nullptr) {
    s = sDe(m_piSymboles->getWeekday(static_cast<int>(nJour), bAbrege ? ILocalizedSymbols::SF_ABREGE
                                                                      : ILocalizedSymbols::SF_COMPLET,
                                     static_cast<ILocalizedSymbols::eSYMBOL_CASE>(eCasse)));
  } else if (nJour >= 1 && nJour <= 7) {
    s = sNomAnglais(tabDayUS[nJour - 1], bAbrege, eCasse);
  }
  const std::size_t nMax = bAbrege ? m_pclDate->nJourAbregeMax : m_pclDate->nJourMax;
  if (!m_pclDate->bFM && s.size() < nMax) s.append(nMax - s.size(), L' ');
  return s;
}

std::wstring CFonctionToChar::__FormatDate(const CDateTimeBase& d) const {
  std::wstring s;
  const CDateParsing& m = *m_pclDate;
  const unsigned char* pDonnees = m.pDonnees();
  // The position in the data area. Literal texts and fractional seconds take their data from it in
  // element order, so an element that has data must consume exactly its own bytes or the later
  // ones are misread.
  std::size_t nCurseur = 0;
  const int nAnnee = d.nGetAnnee(), nMois = d.nGetMois(), nJour = d.nGetJour();
  const long long nMilli = d.dwGetMilli();
  // The time of day is held as milliseconds since midnight; the minute and second elements below
  // are cut from the same number.
  const int nHeure = static_cast<int>(nMilli / 3600000);
  const int nJourSemaine = d.nGetJourDeLaSemaine();
  int nAnneeISO = 0, nSemaineISO = 0, nJourISO = 0;
  // The ISO year can differ from the calendar year near January 1: 30 December 2024 is in week 1
  // of 2025. The ISO elements therefore use nAnneeISO and not nAnnee.
  d.VersISO8601YWD(nAnneeISO, nSemaineISO, nJourISO);
  for (u32 i = 0; i < m.nElements; ++i) {
    const CDateParsing::CFormatDate* e = &m.pElements()[i];
    const int c = e->nCasse;
    switch (e->nCode) {
      case 39:
        for (;;) {
          u32 k = 0;
          // Copied with memcpy because the one-byte precisions in the same area can leave these
          // 32-bit characters unaligned.
          std::memcpy(&k, pDonnees + nCurseur, 4);
          nCurseur += 4;
          // Ends the inner loop after the terminating 0 has been consumed, which leaves the cursor
          // on the next element's data.
          if (k == 0) break;
          s += static_cast<wchar_t>(k);
        }
        break;
      case 0: case 1: {
        static const wchar_t* const tabAD[3] = {L"AD", L"ad", L"Ad"};
        static const wchar_t* const tabPoints[3] = {L"A.D.", L"a.d.", L"A.d."};
        // The case field has two bits and could hold 3, one past the end of the tables.
        const int k = c < 3 ? c : 0;
        if (m_piSymboles != nullptr) {
          std::wstring sEre = sDe(m_piSymboles->getEras(false, ILocalizedSymbols::SF_ABREGE,
                                                        c == 0 ? ILocalizedSymbols::SC_MAJUSCULE
                                                               : ILocalizedSymbols::SC_LOCALE));
          // The library's era is used as given, except that a two-letter AD is rewritten with
          // points for element 1. Another era text is left alone.
          if (e->nCode == 1 && sEre.size() == 2 && std::towupper(static_cast<wint_t>(sEre[0])) == L'A' &&
              std::towupper(static_cast<wint_t>(sEre[1])) == L'D') {
            sEre = tabPoints[k];
          }
          s += sEre;
        } else {
          s += e->nCode == 0 ? tabAD[k] : tabPoints[k];
        }
        break;
      }
      // 43200000 milliseconds is 12 hours, so noon itself is PM and midnight is AM.
      case 2: s += nMilli < 43200000 ? L"AM" : L"PM"; break;
      case 3: s += nMilli < 43200000 ? L"A.M." : L"P.M."; break;
      // Centuries end with the year that is a multiple of 100: 2000 gives 20 and 2001 gives 21.
      case 4: case 5: __FormatDateInteger(s, e, (nAnnee + 99) / 100, 2, 1, 1); break;
      // Monday is 1 here, so Sunday moves from 0 to 7.
      case 6: __FormatDateInteger(s, e, nJourSemaine == 0 ? 7 : nJourSemaine); break;
      case 7: s += __csGetDayOfWeek(static_cast<unsigned>(nJourSemaine + 1), false, c); break;
      case 8: __FormatDateInteger(s, e, nJour, 2, 1, 0); break;
      case 9: __FormatDateInteger(s, e, d.nGetJourDansAnnee(), 3, 1, 0); break;
      case 10: s += __csGetDayOfWeek(static_cast<unsigned>(nJourSemaine + 1), true, c); break;
      case 11: {
        const unsigned nPrecision = pDonnees[nCurseur++];
        wchar_t sz[16];
        // The value has millisecond precision, so six zeros complete nine digits. 45 ms gives
        // "045000000", and a precision of 2 keeps "04". The limit of 9 below matches the
        // characters written.
        std::swprintf(sz, 16, L"%03d000000", static_cast<int>(nMilli % 1000));
        s.append(sz, nPrecision > 9 ? 9 : nPrecision);
        break;
      }
      // Maps 0 to 12, 12 to 12 and 13 to 1.
      case 12: __FormatDateInteger(s, e, (nHeure + 11) % 12 + 1, 2, 1, 0); break;
      case 13: __FormatDateInteger(s, e, nHeure, 2, 1, 0); break;
      case 14: __FormatDateInteger(s, e, nSemaineISO, 2, 1, 1); break;
      case 15: case 16: case 17: case 18:
        // Codes 15 to 18 ask for the last 4, 3, 2 and 1 digits of the ISO year.
        __FormatDateInteger(s, e, nAnneeISO, 4 - (e->nCode - 15), 1, 1);
        break;
      case 19: __FormatDateInteger(s, e, d.nVersJourJulien(), 7, 1, 1); break;
      case 20: __FormatDateInteger(s, e, static_cast<int>(nMilli % 3600000 / 60000), 2, 1, 0); break;
      case 21: __FormatDateInteger(s, e, nMois, 2, 1, 0); break;
      case 22: s += __csGetMonth(static_cast<unsigned>(nMois), true, c); break;
      case 23: s += __csGetMonth(static_cast<unsigned>(nMois), false, c); break;
      case 24: __FormatDateInteger(s, e, (nMois - 1) / 3 + 1); break;
      case 25: {
        std::wstring t;
        if (nMois >= 1 && nMois <= 12) {
          t = (c == 1 ? NombreRomainUniteL : c == 2 ? NombreRomainUniteF : NombreRomainUniteU)[nMois - 1];
        }
        // Four characters is the length of VIII, the longest of the twelve numerals.
        if (t.size() < 4) t.append(4 - t.size(), L' ');
        s += t;
        break;
      }
      case 26: __FormatDateInteger(s, e, static_cast<int>(nMilli % 60000 / 1000), 2, 1, 0); break;
      case 27: __FormatDateInteger(s, e, static_cast<int>(nMilli / 1000), 5, 1, 0); break;
      case 28:
        if (e->nSuffixe != 0) {
          __FormatDateInteger(s, e, nAnnee, 4, 1, 1);
        } else {
          // Calls ConcatEntier directly, because __FormatDateInteger drops the leading zeros under
          // FM: 2005 must give "2,005" and not "2,5".
          ConcatEntier(s, nAnnee / 1000, 1, 1, 1);
          s += m_cGroupe;
          ConcatEntier(s, nAnnee % 1000, 3, 1, 1);
        }
        break;
      case 29: s += __csSpelledOut(nAnnee, ILocalizedSymbols::NF_ANNEE_LETTRES, c); break;
      case 30:
        // The blank holds the place of the year's sign.
        s += L' ';
        s += __csSpelledOut(nAnnee, ILocalizedSymbols::NF_ANNEE_LETTRES, c);
        break;
      case 31:
        s += L' ';
        __FormatDateInteger(s, e, nAnnee, 4, 1, 1);
        break;
      case 32: __FormatDateInteger(s, e, nAnnee, 4, 1, 1); break;
      case 33: __FormatDateInteger(s, e, nAnnee % 1000, 3, 1, 1); break;
      // The remainder loses its leading zeros and the fill puts them back: 2005 gives 5, then
      // "05", or "5" under FM.
      case 34: __FormatDateInteger(s, e, nAnnee % 100, 2, 1, 1); break;
      case 35: __FormatDateInteger(s, e, nAnnee % 10, 1, 1, 1); break;
      // Weeks here are blocks of seven days counted from January 1, whatever the weekday: days 1
      // to 7 give 1 and day 8 gives 2. The next element counts the same way from the first of the
      // month.
      case 36: __FormatDateInteger(s, e, (d.nGetJourDansAnnee() + 6) / 7, 2, 1, 0); break;
      case 37: __FormatDateInteger(s, e, (nJour + 6) / 7, 1, 1, 0); break;
      case 38: s += m_cDecimal; break;
      default: break;
    }
  }
  return s;
}

}  // namespace vj

/*
 * Moves date, time and duration values between internal digit texts or value objects and XML text.
 * The date, time and date-time readers cut fields at fixed byte positions without checking the
 * separators, while the duration reader scans designators one by one. Text results are first built
 * in a local string and written by __Ecrit as the last step. The duration reader gathers its
 * fields, sums them under an overflow limit and sets the caller's value only once everything has
 * passed.
 */
#include "vm/types/XMLDateHeure.h"

#include <climits>
#include <cwchar>
#include <string>

#include "util/platform/VJTypes.h"
#include "util/platform/WinUtf8.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDureeBase.h"
#include "util/values/DateChiffres.h"

namespace vj {

using namespace datechiffres;

namespace {

// Fields of an 8-bit text cut at fixed positions, kept as they are (8-bit
// output) or decoded from UTF-8 (wide output). A field is cut at the text's end.
void __AjouteChamp(std::string& s, const char* psz, int nLongueur, int nDebut, int n) {
  for (int i = nDebut; i < nDebut + n && i < nLongueur; ++i) s += psz[i];
}

// Positions and lengths count bytes, not characters: the 8-bit overload cuts the field first, then
// that piece alone is decoded.
void __AjouteChamp(std::wstring& s, const char* psz, int nLongueur, int nDebut, int n) {
  std::string sChamp;
  __AjouteChamp(sChamp, psz, nLongueur, nDebut, n);
  s += plateforme::swUTF8VersWide(sChamp.c_str());
}

// Writes s.size() + 1 elements and knows nothing of the room behind pszOut, so the caller's buffer
// must meet the sizes given in the header.
template <typename T>
void __Ecrit(T* pszOut, const std::basic_string<T>& s) {
  s.copy(pszOut, s.size());
  pszOut[s.size()] = 0;
}

// With "2024-03-15", a length of 8 gives "20240315", 6 gives "202403" and 4 gives "2024".
template <typename T>
bool __bConvXMLDate(const char* pszXML, T* pszOut, int nLongueur) {
  const int nXML = nLongueurBornee(pszXML, 10);
  std::basic_string<T> s;
  if (nLongueur >= 4) __AjouteChamp(s, pszXML, nXML, 0, 4);
  if (nLongueur >= 6) __AjouteChamp(s, pszXML, nXML, 5, 2);
  if (nLongueur >= 8) __AjouteChamp(s, pszXML, nXML, 8, 2);
  const T szVide[] = {'0', '0', '0', '0', '0', '0', '0', '0', 0};
  // Only a full eight-digit zero date matches: with a length of 6, "000000" is kept as text.
  if (s == szVide) s.clear();  // the empty date
  __Ecrit(pszOut, s);
  return true;
}

template <typename T>
bool __bConvXMLHeure(const char* pszXML, T* pszOut, int nLongueur) {
  const int nXML = nLongueurBornee(pszXML, 10);
  std::basic_string<T> s;
  if (nLongueur >= 2) __AjouteChamp(s, pszXML, nXML, 0, 2);
  if (nLongueur >= 4) __AjouteChamp(s, pszXML, nXML, 3, 2);
  if (nLongueur >= 6) __AjouteChamp(s, pszXML, nXML, 6, 2);
  if (nXML >= 10) {
    // The fraction after the point, up to its first non-digit: a time zone
    // that follows it is not part of the time.
    // The walk stops at the terminator, which is not a digit.
    for (int i = 9; i - 9 < nLongueur - 6 && bChiffre(pszXML[i]); ++i) s += static_cast<T>(pszXML[i]);
  }
  // Padding on the right keeps the digits' weight: for a length of 9, "12:34:56.5" becomes
  // "123456500" and "12:34" becomes "123400000".
  if (nLongueur > 0 && s.size() < static_cast<std::size_t>(nLongueur)) s.append(static_cast<std::size_t>(nLongueur) - s.size(), static_cast<T>('0'));
  __Ecrit(pszOut, s);
  return true;
}

// Milliseconds 1-999 as ".d", ".dd" or ".ddd" without trailing zeros.
std::wstring __sFraction(int nMilli) {
  // The leading zeros must stay, as they carry the weight: 50 gives "050", then ".05". Callers
  // pass a non-zero value, since 0 would leave a lone point.
  std::wstring s(3, L'0');
  EcritChiffres(s.data(), 3, static_cast<u64>(nMilli));
  s.erase(s.find_last_not_of(L'0') + 1);
  return L"." + s;
}

// Adds n × unit to a magnitude; false when it would pass the limit.
bool __bAjoute(u64& nTotal, u64 n, u64 nUnite, u64 nLimite) {
  // Dividing first keeps n * nUnite from wrapping in the next test. nTotal must already be within
  // nLimite, or the subtraction there would wrap.
  if (n != 0 && nUnite > nLimite / n) return false;
  if (n * nUnite > nLimite - nTotal) return false;
  nTotal += n * nUnite;
  return true;
}

}  // namespace

bool bConv_DATE_XML(const wchar_t* pszDate, wchar_t* pszOut) {
  // Measuring up to one character past the date length is enough to tell a longer text from an
  // exact one. The empty date therefore comes out as "0000-00-00".
  const wchar_t* psz = nLongueurBornee(pszDate, kLongueurDate + 1) == kLongueurDate ? pszDate : L"00000000";
  const std::wstring s = std::wstring(psz, 4) + L"-" + std::wstring(psz + 4, 2) + L"-" + std::wstring(psz + 6, 2);
  __Ecrit(pszOut, s);
  return true;
}

bool bConv_XML_DATE(const char* pszXML, char* pszOut, int nLongueur) { return __bConvXMLDate(pszXML, pszOut, nLongueur); }

bool bConv_XML_DATE(const char* pszXML, wchar_t* pszOut, int nLongueur) {
  return __bConvXMLDate(pszXML, pszOut, nLongueur);
}

bool bConv_HEURE_XML(const wchar_t* pszHeure, wchar_t* pszOut) {
  const int nLongueurHeure = nTailleTexte(pszHeure);
  // A field is taken only when both its digits are there: "093" gives "09:00:00", the lone 3 being
  // dropped. "143005120" gives "14:30:05.12".
  auto sChamp = [&](int nDebut) {
    return nLongueurHeure >= nDebut + 2 ? std::wstring(pszHeure + nDebut, 2) : std::wstring(L"00");
  };
  std::wstring s = sChamp(0) + L":" + sChamp(2) + L":" + sChamp(4);
  if (nLongueurHeure > 6) {
    std::wstring sReste(pszHeure + 6, static_cast<std::size_t>(nLongueurHeure - 6));
    const std::size_t nFin = sReste.find_last_not_of(L'0');
    if (nFin != std::wstring::npos) s += L"." + sReste.substr(0, nFin + 1);  // an all-zero fraction is left out
  }
  __Ecrit(pszOut, s);
  return true;
}

bool bConv_XML_HEURE(const char* pszXML, char* pszOut, int nLongueur) { return __bConvXMLHeure(pszXML, pszOut, nLongueur); }

bool bConv_XML_HEURE(const char* pszXML, wchar_t* pszOut, int nLongueur) {
  return __bConvXMLHeure(pszXML, pszOut, nLongueur);
}

bool bConv_DATEHEURE_XML(const CDateTimeBase* pclValeur, wchar_t* pszOut) {
  const u32 dwMilli = pclValeur->dwGetMilli();
  wchar_t sz[64];
  std::swprintf(sz, 64, L"%04d-%02d-%02dT%02d:%02d:%02d", pclValeur->nGetAnnee(), pclValeur->nGetMois(),
                pclValeur->nGetJour(), static_cast<int>(dwMilli / kMilliParHeure), pclValeur->nGetMinute(),
                pclValeur->nGetSeconde());
  std::wstring s = sz;
  if (pclValeur->nGetMilli() != 0) s += __sFraction(pclValeur->nGetMilli());
  // The usual result has at most 23 characters. The cut at 31 leaves room for the terminator if an
  // unusual year prints wider than four digits.
  __Ecrit(pszOut, s.substr(0, kTailleDateHeureXML - 1));
  return true;
}

bool bConv_XML_DATEHEURE(const char* pszXML, CDateTimeBase* pclValeur) {
  const int n = nLongueurBornee(pszXML, 24);
  int nMilli = 0;
  if (n > 19 && pszXML[19] == '.') {
    int nChiffres = 0;
    // The digit count goes along with the number because ".5" and ".005" both read as 5 but stand
    // for 500 and 5 milliseconds.
    const int nFraction = nLitChamp(pszXML, n, 20, 3, &nChiffres);
    nMilli = nEchelleMilli(nFraction, nChiffres);
  }
  pclValeur->Set(nLitChamp(pszXML, n, 0, 4), nLitChamp(pszXML, n, 5, 2), nLitChamp(pszXML, n, 8, 2),
                 nLitChamp(pszXML, n, 11, 2), nLitChamp(pszXML, n, 14, 2), nLitChamp(pszXML, n, 17, 2), nMilli);
  return true;
}

// Peels off days, hours, minutes and seconds in turn: 90,061,005 ms gives "P1DT1H1M1.005S".
bool bConv_DUREE_XML(const CDureeBase* pclValeur, wchar_t* pszOut) {
  const long long n = pclValeur->llGet();
  // Negating in unsigned arithmetic also handles the lowest long long, whose magnitude does not
  // fit the signed type.
  const u64 nMagnitude = n < 0 ? 0 - static_cast<u64>(n) : static_cast<u64>(n);
  std::wstring s = n < 0 ? L"-P" : L"P";
  const u64 nJours = nMagnitude / kMilliParJour;
  if (nJours != 0) s += std::to_wstring(nJours) + L"D";
  s += L"T";
  u64 nReste = nMagnitude % kMilliParJour;
  if (nReste >= static_cast<u64>(kMilliParHeure)) s += std::to_wstring(nReste / kMilliParHeure) + L"H";
  nReste %= kMilliParHeure;
  if (nReste >= static_cast<u64>(kMilliParMinute)) s += std::to_wstring(nReste / kMilliParMinute) + L"M";
  nReste %= kMilliParMinute;
  const bool bSecondes = nReste >= static_cast<u64>(kMilliParSeconde);
  if (bSecondes) s += std::to_wstring(nReste / kMilliParSeconde);
  const int nMilli = static_cast<int>(nReste % kMilliParSeconde);
  if (nMilli != 0) {
    // A fraction needs a digit before its point: 500 ms gives "PT0.5S".
    if (!bSecondes) s += L"0";
    s += __sFraction(nMilli) + L"S";
  } else if (bSecondes) {
    s += L"S";
  }
  __Ecrit(pszOut, s);
  return true;
}

bool bConv_XML_DUREE(const char* pszXML, CDureeBase* pclValeur) {
  if (pszXML == nullptr || pszXML[0] != 'P') return false;
  // Far above any duration: larger numbers fail as soon as they are read.
  constexpr u64 kNombreMax = 1000000000000000000ull;
  enum { JOURS, HEURES, MINUTES, SECONDES, NB_CHAMPS };
  u64 pnChamps[NB_CHAMPS] = {};
  bool pbVu[NB_CHAMPS] = {};
  int nMilli = 0;
  bool bTemps = false;
  // Each turn reads an optional number and the designator after it, leaving i on that designator
  // for the loop's increment to pass.
  for (int i = 1; pszXML[i] != 0; ++i) {
    u64 n = 0;
    int nChiffres = 0;
    for (; bChiffre(pszXML[i]); ++i, ++nChiffres) {
      n = n * 10 + static_cast<u64>(pszXML[i] - '0');
      // Testing after each digit keeps the product from wrapping: n is at most 10^18 beforehand,
      // so n * 10 + 9 still fits in 64 bits.
      if (n > kNombreMax) return false;
    }
    int nChamp = -1;
    switch (pszXML[i]) {
      case 'Y':  // years and months have no fixed length
        return false;
      case 'M':
        if (!bTemps) return false;
        nChamp = MINUTES;
        break;
      case 'D':
        if (bTemps) return false;
        nChamp = JOURS;
        break;
      case 'T':
        if (bTemps || nChiffres != 0) return false;
        bTemps = true;
        // "T" only opens the time part and has no field, so it skips the storing below. From here
        // on "M" is accepted as minutes.
        continue;
      case 'H':
        if (!bTemps) return false;
        nChamp = HEURES;
        break;
      case '.': {
        // Whole seconds, then the fraction up to its "S".
        if (!bTemps || pbVu[SECONDES]) return false;
        int nFraction = 0;
        int nChiffresFraction = 0;
        // Digits past the third are consumed but not added, so a long fraction cannot overflow:
        // "1.23456S" keeps 234 ms. The whole seconds remain in n and are stored below.
        for (++i; bChiffre(pszXML[i]); ++i, ++nChiffresFraction) {
          if (nChiffresFraction < 3) nFraction = nFraction * 10 + (pszXML[i] - '0');
        }
        if (pszXML[i] != 'S') return false;
        nMilli = nEchelleMilli(nFraction, nChiffresFraction < 3 ? nChiffresFraction : 3);
        nChamp = SECONDES;
        break;
      }
      case 'S':
        if (!bTemps) return false;
        nChamp = SECONDES;
        break;
      default:  // another character, or digits without a designator
        return false;
    }
    if (pbVu[nChamp]) return false;
    pbVu[nChamp] = true;
    pnChamps[nChamp] = n;
  }
  // Each field may be as high as 10^18 on its own, so the products and the running sum are checked
  // against the largest signed value before the cast.
  const u64 nLimite = static_cast<u64>(LLONG_MAX);
  u64 nTotal = static_cast<u64>(nMilli);
  if (!__bAjoute(nTotal, pnChamps[JOURS], kMilliParJour, nLimite) ||
      !__bAjoute(nTotal, pnChamps[HEURES], kMilliParHeure, nLimite) ||
      !__bAjoute(nTotal, pnChamps[MINUTES], kMilliParMinute, nLimite) ||
      !__bAjoute(nTotal, pnChamps[SECONDES], kMilliParSeconde, nLimite)) {
    return false;
  }
  pclValeur->Set(static_cast<long long>(nTotal));
  return true;
}

}  // namespace vj

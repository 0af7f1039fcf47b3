// TO_DATE's reading of a text by a format, and UNHEX's decoding of a text
// of hexadecimal digits, over any bytes.
//
// Input: one byte, whose low bit chooses UNHEX (1) or TO_DATE (0); for
// TO_DATE the rest is the text, a zero byte, then the format (each byte
// one character); for UNHEX the rest is the text.
//
// Invariants: TO_DATE gives a valid date-time (month 1 to 12, a day of
// that month, a time of day within the day) or nothing; UNHEX of n
// characters gives (n + 1) / 2 bytes exactly when every character is a
// hexadecimal digit, and those bytes written back as digits are the text
// (a leading "0" added to an odd count, case ignored).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "sql/functions/CFonctionDate.h"
#include "sql/functions/CFonctionUnHex.h"
#include "util/values/CDateTimeBase.h"

namespace {

using vj::fuzz::Verifie;

void ToDate(const uint8_t* p, size_t n) {
  std::wstring sTexte, sFormat;
  size_t i = 0;
  for (; i < n && p[i] != 0; ++i) sTexte += static_cast<wchar_t>(p[i]);
  for (++i; i < n; ++i) sFormat += static_cast<wchar_t>(p[i] == 0 ? ' ' : p[i]);
  vj::CDateTimeBase clMaintenant;
  clMaintenant.Set(2024, 5, 17, 8, 0, 0, 0);
  vj::CDateTimeBase cl;
  if (!vj::CFonctionDate::s_bToDate(sTexte.c_str(), sFormat.c_str(), clMaintenant, &cl)) return;
  Verifie(cl.nGetMois() >= 1 && cl.nGetMois() <= 12);
  Verifie(cl.nGetAnnee() >= 1 && cl.nGetAnnee() <= 9999);
  Verifie(cl.nGetJour() >= 1 && cl.nGetJour() <= vj::CDateTimeBase::s_nGetNbJourMois(cl.nGetMois(), cl.nGetAnnee()));
  Verifie(cl.dwGetMilli() < 86400000u);
}

void UnHex(const uint8_t* p, size_t n) {
  const std::string s(reinterpret_cast<const char*>(p), n);
  std::vector<unsigned char> tab((n + 1) / 2);
  const bool b = vj::CFonctionUnHex::s_bDecode(s.data(), static_cast<int>(n), tab.data());
  bool bTousChiffres = true;
  for (char c : s) bTousChiffres = bTousChiffres && std::isxdigit(static_cast<unsigned char>(c)) != 0;
  Verifie(b == bTousChiffres);
  if (!b) return;
  std::string sRetour;
  static const char kCHIFFRES[] = "0123456789abcdef";
  for (unsigned char by : tab) {
    sRetour += kCHIFFRES[by >> 4];
    sRetour += kCHIFFRES[by & 15];
  }
  std::string sAttendu = n % 2 != 0 ? "0" + s : s;
  for (char& c : sAttendu) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Verifie(sRetour == sAttendu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p, size_t n) {
  if (n == 0) return 0;
  if ((p[0] & 1) != 0) {
    UnHex(p + 1, n - 1);
  } else {
    ToDate(p + 1, n - 1);
  }
  return 0;
}

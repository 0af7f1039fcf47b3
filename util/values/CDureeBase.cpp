/*
 * Converts a signed millisecond count to digit text and back. Writing goes through __nVersChaine,
 * which splits the magnitude into days and fixed-width fields; reading goes through
 * __nDepuisChaine, which finds the same fields from the end of the text, so the two must agree on
 * widths. The binary forms reuse both paths with one byte per character. Both directions work on
 * an unsigned magnitude and a sign flag, which lets INT64_MIN through without signed overflow.
 */
#include "util/values/CDureeBase.h"

#include <algorithm>
#include <cstring>

#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCreate.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/DateChiffres.h"

namespace vj {

using namespace datechiffres;

namespace {

constexpr u64 kMagnitudeMax = 0x8000000000000000ull;  // |INT64_MIN|

// Digits of a field [debut, fin), stopping at the first non-digit.
template <typename T>
u64 __nChamp(const T* psz, int nDebut, int nFin) {
  // Needs no overflow test: callers pass fields of two or three characters, so n stays at or below
  // 999. An empty number gives 0.
  u64 n = 0;
  for (int i = nDebut; i < nFin && bChiffre(psz[i]); ++i) n = n * 10 + static_cast<u64>(psz[i] - static_cast<T>('0'));
  return n;
}

// The day field, which has no fixed width: false when it passes the largest
// day count a duration holds.
template <typename T>
bool __bChampJours(const T* psz, int nDebut, int nFin, u64* pn) {
  constexpr u64 kJoursMax = kMagnitudeMax / static_cast<u64>(kMilliParJour);
  u64 n = 0;
  for (int i = nDebut; i < nFin && bChiffre(psz[i]); ++i) {
    n = n * 10 + static_cast<u64>(psz[i] - static_cast<T>('0'));
    // Testing after each digit keeps n small enough that the next n * 10 cannot wrap, however long
    // the field is.
    if (n > kJoursMax) return false;
  }
  *pn = n;
  return true;
}

}  // namespace

template <typename T>
int CDureeBase::__nVersChaine(T* psz, const char* format, int nPlace) const {
  // Compared by content: each translation unit may hold its own copy of the literal.
  const bool bCentieme = format != nullptr && std::strcmp(format, ms_cpszFormatAffichageCentieme) == 0;
  const bool bNegatif = m_llDuree < 0;
  u64 nMagnitude = bNegatif ? 0 - static_cast<u64>(m_llDuree) : static_cast<u64>(m_llDuree);
  // Each unit in the form's last field: milliseconds or hundredths.
  const u64 nParSeconde = bCentieme ? 100 : 1000;
  // Rounding comes before the split so that a carry reaches the higher fields: 59,999 ms becomes
  // 6000 hundredths, written "000010000", one minute.
  if (bCentieme) nMagnitude = nMagnitude / 10 + (nMagnitude % 10 >= 5 ? 1 : 0);
  const u64 nParJour = 86400 * nParSeconde;

  T sz[kTailleChaine + 8];
  int n = 0;
  if (bNegatif) sz[n++] = static_cast<T>('-');
  u64 nJours = nMagnitude / nParJour;
  // A duration under one day still gets a "0" here; the reader depends on it, since it refuses a
  // text with nothing before the hours.
  int nChiffresJours = 1;
  for (u64 j = nJours; j >= 10; j /= 10) ++nChiffresJours;
  EcritChiffres(sz + n, nChiffresJours, nJours);
  n += nChiffresJours;
  const u64 nReste = nMagnitude % nParJour;
  EcritChiffres(sz + n, 2, nReste / (3600 * nParSeconde));
  EcritChiffres(sz + n + 2, 2, nReste / (60 * nParSeconde) % 60);
  EcritChiffres(sz + n + 4, 2, nReste / nParSeconde % 60);
  EcritChiffres(sz + n + 6, bCentieme ? 2 : 3, nReste % nParSeconde);
  n += bCentieme ? 8 : 9;

  // With nPlace at 0 or less psz is not touched. The full length is returned regardless, so a
  // result of nPlace or more means the text was cut.
  if (nPlace > 0) {
    const int nCopie = std::min(n, nPlace - 1);
    std::copy(sz, sz + nCopie, psz);
    psz[nCopie] = 0;
  }
  return n;
}

wchar_t* CDureeBase::pszCreeChaine() const {
  wchar_t sz[kTailleChaine];
  __nVersChaine(sz, ms_pcszFormatAffichageMillieme, kTailleChaine);
  return STR_pszCreate(sz);
}

int CDureeBase::nVersChaine(CXYString<wchar_t>* pcl) const {
  wchar_t sz[kTailleChaine];
  const int n = __nVersChaine(sz, ms_pcszFormatAffichageMillieme, kTailleChaine);
  return pcl->nAffecteConversion(sz, n);
}

int CDureeBase::nVersChaineCentieme(CXYString<wchar_t>* pcl) const {
  wchar_t sz[kTailleChaine];
  const int n = __nVersChaine(sz, ms_cpszFormatAffichageCentieme, kTailleChaine);
  return pcl->nAffecteConversion(sz, n);
}

template <typename T>
int CDureeBase::__nDepuisChaine(const T* psz, bool bCentieme) {
  if (psz == nullptr) return DATE_ERR_DUREE_INVALIDE;
  bool bNegatif = false;
  if (psz[0] == static_cast<T>('-') || (sizeof(T) > 1 && static_cast<u32>(psz[0]) == 0xFF0D)) {
    bNegatif = true;
    ++psz;
  } else if (psz[0] == static_cast<T>('+') || (sizeof(T) > 1 && static_cast<u32>(psz[0]) == 0xFF0B)) {
    ++psz;
  }
  int nLongueur = 0;
  while (psz[nLongueur] != 0) {
    if (++nLongueur == 0x7FFFFFFF) return DATE_ERR_DUREE_INVALIDE;
  }
  // Fields from the end: the fraction, then seconds, minutes and hours.
  const int nFraction = bCentieme ? 2 : 3;
  const int nFixe = 6 + nFraction;
  if (nLongueur <= nFixe) return DATE_ERR_DUREE_INVALIDE;
  // For "1020304005" the length is 10 and nFixe is 9, so the hours start at index 1: day 1, then
  // 02, 03, 04 and 005, giving 93,784,005 ms.
  const int nDebutHeures = nLongueur - nFixe;
  u64 nJours = 0;
  if (!__bChampJours(psz, 0, nDebutHeures, &nJours)) return DATE_ERR_DUREE_INVALIDE;
  const u64 nHeures = __nChamp(psz, nDebutHeures, nDebutHeures + 2);
  const u64 nMinutes = __nChamp(psz, nDebutHeures + 2, nDebutHeures + 4);
  const u64 nSecondes = __nChamp(psz, nDebutHeures + 4, nDebutHeures + 6);
  u64 nMilli = __nChamp(psz, nDebutHeures + 6, nLongueur);
  if (bCentieme) nMilli *= 10;
  // Fields are not held to 23 or 59: "99" as hours counts as 99 hours, which come out as 4 days
  // and 3 hours when written back.
  const u64 nPartieJour = nHeures * kMilliParHeure + nMinutes * kMilliParMinute + nSecondes * kMilliParSeconde + nMilli;
  const u64 nLimite = bNegatif ? kMagnitudeMax : kMagnitudeMax - 1;
  const u64 nPartieJours = nJours * static_cast<u64>(kMilliParJour);  // cannot wrap: nJours is bounded
  // Compares with the room left instead of adding first, so the test itself cannot wrap. A
  // negative value may reach 2^63, a positive one 2^63 - 1.
  if (nPartieJours > nLimite || nPartieJour > nLimite - nPartieJours) return DATE_ERR_DUREE_INVALIDE;
  const u64 nMagnitude = nPartieJours + nPartieJour;
  m_llDuree = bNegatif ? static_cast<long long>(0 - nMagnitude) : static_cast<long long>(nMagnitude);
  return DATE_OK;
}

template <typename T>
int CDureeBase::nDepuisChaine(const T* psz) {
  return __nDepuisChaine(psz, false);
}

template <typename T>
int CDureeBase::nDepuisChaineCentieme(const T* psz) {
  return __nDepuisChaine(psz, true);
}

// Makes a terminated copy because the reader looks for a zero, which the binary form lacks. A
// negative n counts as 0, and a zero byte inside the data ends the text early. The cast through
// unsigned char keeps bytes above 0x7F from being sign-extended.
int CDureeBase::nDepuisBinaire(const char* p, int n) {
  wchar_t sz[kTailleChaine + 1];
  n = std::clamp(n, 0, kTailleChaine);
  if (p == nullptr) n = 0;
  for (int i = 0; i < n; ++i) sz[i] = static_cast<wchar_t>(static_cast<unsigned char>(p[i]));
  sz[n] = 0;
  return nDepuisChaine(sz);
}

int CDureeBase::nVersBinaire(CKLBIN* pcl, unsigned) const {
  char sz[kTailleChaine];
  const int n = __nVersChaine(sz, ms_pcszFormatAffichageMillieme, kTailleChaine);
  return pcl->nAssign(reinterpret_cast<const unsigned char*>(sz), n, 0);
}

int CDureeBase::nDepuisBinaire(const CKLBIN* pcl, unsigned) {
  if (pcl == nullptr) return nDepuisBinaire(static_cast<const char*>(nullptr), 0);
  return nDepuisBinaire(reinterpret_cast<const char*>(pcl->pbyGet()), pcl->nGetTaille());
}

// The template bodies live in this source file, so other units can link only to the character
// types instantiated here.
template int CDureeBase::__nVersChaine<char>(char*, const char*, int) const;
template int CDureeBase::__nVersChaine<wchar_t>(wchar_t*, const char*, int) const;
template int CDureeBase::nDepuisChaine<char>(const char*);
template int CDureeBase::nDepuisChaine<wchar_t>(const wchar_t*);
template int CDureeBase::nDepuisChaineCentieme<char>(const char*);
template int CDureeBase::nDepuisChaineCentieme<wchar_t>(const wchar_t*);

}  // namespace vj

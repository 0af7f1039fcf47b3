/*
 * Compares, hashes and changes the case of texts by the rules of one locale. Each comparison turns
 * its texts into UTF-16 buffers with lengths and ends in __eCompare; those with QB in their name
 * go through __eCompareQB first, where a 0xFFFF unit marks a key prefix. Comparisons and hashes
 * share one collator, so SetParamsComparaison changes the results of both from then on. Case
 * mapping uses the locale alone.
 */
#include "uni/locale/CLocale.h"

#include <unicode/sortkey.h>

#include <algorithm>
#include <cstdlib>

#include "uni/manager/TexteUTF16.h"
#include "uni/module/ErrorDef59.h"
#include "uni/symbols/CLocalizedSymbols.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// The code unit that ends a key prefix standing for everything after it.
constexpr UChar kUNITE_PREFIXE = 0xFFFF;

const UChar* pU16Locale(const unsigned short* p) { return reinterpret_cast<const UChar*>(p); }

// A text measured up to its first 0 or 0xFFFF unit within n (n < 0: no
// limit).
struct STMesureQB {
  int32_t nLongueur = 0;
  bool bPrefixe = false;  // it ended at 0xFFFF
};

// Null measures as empty and as no prefix. "ab" followed by 0xFFFF gives length 2 and a prefix for
// n = 3 or n = -1, but length 2 and no prefix for n = 2, where the mark lies outside the limit.
STMesureQB stMesureQB(const UChar* p, long n) {
  STMesureQB st;
  if (p == nullptr) return st;
  long i = 0;
  while ((n < 0 || i < n) && i < kUNI_LONGUEUR_MAX && p[i] != 0 && p[i] != kUNITE_PREFIXE) ++i;
  st.nLongueur = static_cast<int32_t>(i);
  // The loop may have stopped on a limit rather than on a unit, so both limits are tested again
  // before p[i] is read.
  st.bPrefixe = (n < 0 || i < n) && i < kUNI_LONGUEUR_MAX && p[i] == kUNITE_PREFIXE;
  return st;
}

int32_t nLongueurComparee(const UChar* p, int nLongueur) {
  return static_cast<int32_t>(nLongueurUTF16(p, nLongueur < 0 ? -1 : std::min<long>(nLongueur, kUNI_LONGUEUR_MAX)));
}

}  // namespace

CLocale* CLocale::pclCreate(const icu::Locale& clLocale, CXError* pclErreur) {
  UErrorCode nStatut = U_ZERO_ERROR;
  // A bogus locale is not passed to ICU: the null collator leads to the same error path as a
  // failed creation.
  std::unique_ptr<icu::Collator> pCollator(clLocale.isBogus() ? nullptr
                                                              : icu::Collator::createInstance(clLocale, nStatut));
  CLocale* pcl = nullptr;
  if (pCollator != nullptr && U_SUCCESS(nStatut)) pcl = new (std::nothrow) CLocale(clLocale, pCollator.get());
  if (pcl == nullptr) {
    SetErreurLocaleUni(clLocale, pclErreur);
    return nullptr;
  }
  // The new object already holds this pointer. It is let go only here, so that the collator is
  // still freed when the allocation fails.
  pCollator.release();
  return pcl;
}

CLocale* CLocale::pclCreate(const icu::Locale& clLocale, CXError* pclErreur, signed char /*bInutilise*/,
                            signed char bIgnoreCasse) {
  CLocale* pcl = pclCreate(clLocale, pclErreur);
  // Secondary strength makes "a" and "A" equal and keeps "a" and "à" apart; tertiary tells both
  // pairs apart.
  if (pcl != nullptr) pcl->m_pCollator->setStrength(bIgnoreCasse ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
  return pcl;
}

int CLocale::Release() {
  const int n = m_nRef.fetch_sub(1) - 1;
  if (n == 0) delete this;
  return n;
}

ILocale::eResultatComparaison CLocale::__eCompare(const UChar* p1, int32_t n1, const UChar* p2, int32_t n2) const {
  static const UChar kVIDE[1] = {0};
  UErrorCode nStatut = U_ZERO_ERROR;
  // A null text is compared as an empty one, its length forced to 0 whatever the caller gave.
  const UCollationResult e = m_pCollator->compare(p1 != nullptr ? p1 : kVIDE, p1 != nullptr ? n1 : 0,
                                                  p2 != nullptr ? p2 : kVIDE, p2 != nullptr ? n2 : 0, nStatut);
  if (U_FAILURE(nStatut)) return RC_ERREUR;
  return e == UCOL_LESS ? RC_INFERIEUR : e == UCOL_GREATER ? RC_SUPERIEUR : RC_EGAL;
}

ILocale::eResultatComparaison CLocale::__eCompareQB(const UChar* p1, long n1, const UChar* p2, long n2,
                                                    bool bLongueurs) const {
  const STMesureQB st1 = stMesureQB(p1, n1);
  const STMesureQB st2 = stMesureQB(p2, n2);
  const int32_t nMin = std::min(st1.nLongueur, st2.nLongueur);
  // Two prefixes are compared over the length they share, and their lengths decide only when that
  // part is equal. With bLongueurs set this rule does not apply, and they reach the plain
  // comparison at the end.
  if (st1.bPrefixe && st2.bPrefixe && !bLongueurs) {
    const eResultatComparaison e = __eCompare(p1, nMin, p2, nMin);
    if (e != RC_EGAL) return e;
    // The shorter prefix stands for more texts: it is the greater.
    return st1.nLongueur < st2.nLongueur ? RC_SUPERIEUR : st1.nLongueur > st2.nLongueur ? RC_INFERIEUR : RC_EGAL;
  }
  if (st1.bPrefixe && !st2.bPrefixe) {
    // The plain text is cut to the prefix's length, the prefix is not cut. Prefix "ab" against
    // "abzzzz" compares "ab" with "ab", and the tie makes the prefix the greater; against "a" it
    // compares "ab" with "a" and is greater already.
    const eResultatComparaison e = __eCompare(p1, st1.nLongueur, p2, nMin);
    return e == RC_EGAL ? RC_SUPERIEUR : e;
  }
  if (st2.bPrefixe && !st1.bPrefixe) {
    const eResultatComparaison e = __eCompare(p1, nMin, p2, st2.nLongueur);
    return e == RC_EGAL ? RC_INFERIEUR : e;
  }
  // Reached by two plain texts, or by two prefixes when bLongueurs is set. In the second case "a"
  // is below "ab", the reverse of the rule for prefixes above.
  return __eCompare(p1, st1.nLongueur, p2, st2.nLongueur);
}

ILocale::eResultatComparaison CLocale::eCompareQBUTF16(const unsigned short* psz1, const unsigned short* psz2,
                                                       int nLongueur) {
  const long n = nLongueur < 0 ? -1 : nLongueur;
  return __eCompareQB(pU16Locale(psz1), n, pU16Locale(psz2), n, false);
}

ILocale::eResultatComparaison CLocale::eCompareQBUTF16Len(const unsigned short* psz1, int n1,
                                                          const unsigned short* psz2, int n2) {
  // Each text has its own limit here. A 0xFFFF mark counts only if its text's length includes it.
  return __eCompareQB(pU16Locale(psz1), n1 < 0 ? -1 : n1, pU16Locale(psz2), n2 < 0 ? -1 : n2, true);
}

ILocale::eResultatComparaison CLocale::eCompareQBWide(const wchar_t* psz1, const wchar_t* psz2, int nLongueur) {
  CTexteUTF16 cl1;
  CTexteUTF16 cl2;
  if (!cl1.bDepuisWide(psz1, nLongueur) || !cl2.bDepuisWide(psz2, nLongueur)) return RC_ERREUR;
  // The caller's length went into the conversion, so the converted texts are measured with no
  // limit, up to their 0 or 0xFFFF.
  return __eCompareQB(cl1.p(), -1, cl2.p(), -1, false);
}

ILocale::eResultatComparaison CLocale::eCompareUTF16(const unsigned short* psz1, const unsigned short* psz2,
                                                     int nLongueur) {
  // Each text within the length and no further than its 0, which the
  // collation ignores anyway: a length longer than a text never reads past it.
  const UChar* p1 = pU16Locale(psz1);
  const UChar* p2 = pU16Locale(psz2);
  return __eCompare(p1, nLongueurComparee(p1, nLongueur), p2, nLongueurComparee(p2, nLongueur));
}

ILocale::eResultatComparaison CLocale::eCompareWide(const wchar_t* psz1, const wchar_t* psz2, int nLongueur) {
  CTexteUTF16 cl1;
  CTexteUTF16 cl2;
  if (!cl1.bDepuisWide(psz1, nLongueur) || !cl2.bDepuisWide(psz2, nLongueur)) return RC_ERREUR;
  // The length counts units of the converted texts, each no further than its end.
  const int32_t n1 = nLongueur < 0 ? cl1.nLongueur() : std::min(nLongueur, cl1.nLongueur());
  // Where wchar_t has 32 bits, one character can become two UTF-16 units, so a converted text may
  // be longer than nLongueur; the minimum cuts it back.
  const int32_t n2 = nLongueur < 0 ? cl2.nLongueur() : std::min(nLongueur, cl2.nLongueur());
  return __eCompare(cl1.p(), n1, cl2.p(), n2);
}

wchar_t* CLocale::__pszCasse(const wchar_t* psz, bool bMajuscule) const {
  // The text is mapped in an ICU string and not in place, because full case mapping can change its
  // length: "Straße" has 6 letters and "STRASSE" has 7.
  icu::UnicodeString cl = clDepuisWide(psz, -1);
  if (bMajuscule) cl.toUpper(m_clLocale);
  else cl.toLower(m_clLocale);
  // The buffer of an ICU string need not end in 0, so its length goes with it. The result belongs
  // to the caller, who gives it back through MemFree.
  return pszVersWideMalloc(cl.getBuffer(), cl.isBogus() ? 0 : cl.length());
}

void CLocale::__Casse(CXYString<wchar_t>& cl, bool bMajuscule) const {
  icu::UnicodeString clTexte = clDepuisWide(cl.pszGet(), cl.nGetLongueur());
  if (bMajuscule) clTexte.toUpper(m_clLocale);
  else clTexte.toLower(m_clLocale);
  bVersWide(clTexte, cl);
}

wchar_t* CLocale::ToUpper(const wchar_t* psz) { return __pszCasse(psz, true); }
wchar_t* CLocale::ToLower(const wchar_t* psz) { return __pszCasse(psz, false); }
void CLocale::ToUpper(CXYString<wchar_t>& cl) { __Casse(cl, true); }
void CLocale::ToLower(CXYString<wchar_t>& cl) { __Casse(cl, false); }
void CLocale::MemFree(void* p) { std::free(p); }

// The flags have an order: bIgnoreAccent decides first, then bIgnoreCasse, and bTroisieme counts
// only when both are false. With none set the strength is quaternary. Hashes taken before a change
// must not be matched with hashes taken after it, since dwHash uses the same collator.
void CLocale::SetParamsComparaison(bool bIgnoreCasse, bool bIgnoreAccent, bool bTroisieme) {
  icu::Collator::ECollationStrength eForce = icu::Collator::QUATERNARY;
  bool bNiveauCasse = false;
  if (bIgnoreAccent) {
    eForce = icu::Collator::PRIMARY;
    // Accents ignored but case kept: the case level tells the cases apart.
    bNiveauCasse = !bIgnoreCasse;
  } else if (bIgnoreCasse) {
    eForce = icu::Collator::SECONDARY;
  } else if (bTroisieme) {
    eForce = icu::Collator::TERTIARY;
  }
  if (m_pCollator->getStrength() != eForce) m_pCollator->setStrength(eForce);
  UErrorCode nStatut = U_ZERO_ERROR;
  // The case level is set on every call, off included: left on from an earlier call, it would
  // still separate "a" from "A" at secondary strength.
  const UColAttributeValue eNiveau = bNiveauCasse ? UCOL_ON : UCOL_OFF;
  if (m_pCollator->getAttribute(UCOL_CASE_LEVEL, nStatut) != eNiveau) {
    // ICU ignores a call whose status already holds a failure, so the status is reset before the
    // attribute is set.
    nStatut = U_ZERO_ERROR;
    m_pCollator->setAttribute(UCOL_CASE_LEVEL, eNiveau, nStatut);
  }
}

ILocale* CLocale::piClone() {
  // The clone gets a collator of its own with the current strength and case level, so later
  // changes to one object do not reach the other. Its count starts at 1.
  std::unique_ptr<icu::Collator> pCollator(m_pCollator->clone());
  if (pCollator == nullptr) return nullptr;
  CLocale* pcl = new (std::nothrow) CLocale(m_clLocale, pCollator.get());
  if (pcl != nullptr) pCollator.release();
  return pcl;
}

ILocalizedSymbols* CLocale::piGetLocalizedSymbols(CXError* pclErreur) {
  return CLocalizedSymbols::pclCreate(m_clLocale, pclErreur);
}

unsigned int CLocale::dwHash(const unsigned short* psz, int nLongueur) {
  const UChar* p = pU16Locale(psz);
  static const UChar kVIDE[1] = {0};
  const int32_t n = nLongueurComparee(p, nLongueur);
  icu::CollationKey clCle;
  UErrorCode nStatut = U_ZERO_ERROR;
  // The hash is taken from the collation key and not from the text, so texts that compare equal at
  // the current strength hash alike. A failure returns 0.
  m_pCollator->getCollationKey(p != nullptr ? p : kVIDE, n, clCle, nStatut);
  if (U_FAILURE(nStatut) || clCle.isBogus()) return 0;
  return static_cast<unsigned int>(clCle.hashCode());
}

unsigned int CLocale::dwHashWide(const wchar_t* psz) {
  CTexteUTF16 cl;
  if (!cl.bDepuisWide(psz, -1)) return 0;
  // Going through dwHash gives a wide text and its UTF-16 form the same hash.
  return dwHash(reinterpret_cast<const unsigned short*>(cl.p()), cl.nLongueur());
}

}  // namespace vj

/*
 * Compares, hashes, changes the case of and simplifies text by means of ICU. The manager builds
 * reference-counted locales, each owning its collator, from a tab-separated name or from an LCID.
 * The mapping calls share one path: the input becomes an ICU string, clMappe filters it, and a
 * bounded writer copies the result out with a terminator. A global count of living locales lets a
 * test see whether one was left unreleased.
 */
#include "tests/support/FakeUnicodeManager.h"

#include <cstdio>
#include <string>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/sortkey.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <memory>

#include "include/ILocale.h"
#include "util/strings/CXYString.h"

namespace vj::test {
namespace {

// The pointer casts below reinterpret caller text in place, which only works while the unit sizes
// match.
static_assert(sizeof(wchar_t) == sizeof(UChar32), "wide characters are UTF-32");
static_assert(sizeof(unsigned short) == sizeof(UChar), "UTF-16 units");

// Raised by the CFakeLocale constructor and lowered by its destructor, so clones count too.
std::atomic<int> gnNbLocalesVivantes{0};

const UChar* pU16(const unsigned short* p) { return reinterpret_cast<const UChar*>(p); }

// A wide text cut at its length (UINT_MAX or a negative int: up to the
// terminator) and at its first 0.
icu::UnicodeString clDepuisWide(const wchar_t* p, long n) {
  if (p == nullptr) return {};
  // A negative n sets no limit. For "abcd", n = 2 gives "ab" and n = -1 gives all four; a 0 inside
  // the text ends it earlier.
  long nLong = 0;
  while ((n < 0 || nLong < n) && p[nLong] != 0) ++nLong;
  return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(p), static_cast<int32_t>(nLong));
}

icu::UnicodeString clDepuisUTF16(const unsigned short* p, long n) {
  if (p == nullptr) return {};
  long nLong = 0;
  while ((n < 0 || nLong < n) && p[nLong] != 0) ++nLong;
  return icu::UnicodeString(pU16(p), static_cast<int32_t>(nLong));
}

// UINT_MAX is the callers' mark for "up to the terminator"; it becomes the -1 that the two readers
// above take as no limit.
long nSignee(unsigned int n) { return n == UINT_MAX ? -1 : static_cast<long>(n); }

// u_ispunct covers the punctuation categories only, so symbols such as '+' or '$' are kept by
// clMappe.
bool bPonctuation(UChar32 c) { return u_isUWhiteSpace(c) || u_ispunct(c); }

// The sort and search form of a text.
icu::UnicodeString clMappe(const icu::UnicodeString& clSrc, bool bIgnorePonctuation, bool bIgnoreAccent,
                           IUnicodeManager::eCASE eCasse) {
  UErrorCode nStatut = U_ZERO_ERROR;
  icu::UnicodeString cl = clSrc;
  // Decomposing splits an accented letter from its mark: U+00E9 becomes 'e' followed by U+0301,
  // and the loop below can then drop the mark alone.
  if (bIgnoreAccent) cl = icu::Normalizer2::getNFDInstance(nStatut)->normalize(cl, nStatut);
  icu::UnicodeString clGarde;
  for (int32_t i = 0; i < cl.length();) {
    const UChar32 c = cl.char32At(i);
    // A character outside the basic plane takes two UTF-16 units, so the index moves by 1 or 2 to
    // stay on character boundaries.
    i += U16_LENGTH(c);
    // Only the combining marks from U+0300 to U+036F are dropped; marks of other blocks stay in
    // the text.
    if (bIgnoreAccent && c >= 0x300 && c <= 0x36F) continue;
    if (bIgnorePonctuation && bPonctuation(c)) continue;
    clGarde.append(c);
  }
  // Puts back together what decomposition split but the filter kept, such as Hangul syllables.
  if (bIgnoreAccent) clGarde = icu::Normalizer2::getNFCInstance(nStatut)->normalize(clGarde, nStatut);
  if (eCasse == IUnicodeManager::CASE_AUCUNE) return clGarde;
  icu::UnicodeString clCasse;
  for (int32_t i = 0; i < clGarde.length();) {
    const UChar32 c = clGarde.char32At(i);
    i += U16_LENGTH(c);
    // One character gives exactly one character here, so the count is unchanged and U+00DF stays
    // as it is in upper case. The locale's ToUpper uses the full mapping instead, which turns it
    // into "SS".
    clCasse.append(eCasse == IUnicodeManager::CASE_MAJUSCULE ? u_toupper(c) : u_tolower(c));
  }
  return clCasse;
}

void EcritUTF16(const icu::UnicodeString& cl, unsigned short* pDest, unsigned int nCapacite) {
  if (pDest == nullptr || nCapacite == 0) return;
  // One unit is held back for the terminator: with a capacity of 4, "abcde" is written as "abc"
  // and a 0.
  const int32_t n = cl.length() < static_cast<int32_t>(nCapacite - 1) ? cl.length()
                                                                       : static_cast<int32_t>(nCapacite - 1);
  cl.extract(0, n, reinterpret_cast<UChar*>(pDest));
  // This form of extract writes no terminator, so it is added by hand.
  pDest[n] = 0;
}

// At most nCapacite - 1 characters and a terminator.
void EcritWide(const icu::UnicodeString& cl, wchar_t* pDest, unsigned long nCapacite) {
  if (pDest == nullptr || nCapacite == 0) return;
  unsigned long k = 0;
  // Capacity is counted in whole characters, not UTF-16 units: a character stored as a surrogate
  // pair fills one wchar_t. The k + 1 test keeps the last slot for the terminator.
  for (int32_t i = 0; i < cl.length() && k + 1 < nCapacite;) {
    const UChar32 c = cl.char32At(i);
    i += U16_LENGTH(c);
    pDest[k++] = static_cast<wchar_t>(c);
  }
  pDest[k] = 0;
}

wchar_t* pszNouveauWide(const icu::UnicodeString& cl) {
  // Sized by characters, since EcritWide writes one wchar_t for each. The block must come from
  // malloc because MemFree and Remplace give it back with free.
  auto* p = static_cast<wchar_t*>(std::malloc((static_cast<std::size_t>(cl.countChar32()) + 1) * sizeof(wchar_t)));
  if (p != nullptr) EcritWide(cl, p, static_cast<unsigned long>(cl.countChar32()) + 1);
  return p;
}

// A locale living by its reference count: it starts at 1 for whoever created it, and the protected
// destructor leaves Release as the way to end it from outside.
class CFakeLocale : public ILocale {
 public:
  // Takes ownership of pCollator, which goes with the locale.
  CFakeLocale(const icu::Locale& clLocale, icu::Collator* pCollator) : m_clLocale(clLocale), m_pCollator(pCollator) {
    ++gnNbLocalesVivantes;
  }

  int AddRef() override { return ++m_nRef; }
  int Release() override {
    // The result is kept in a local because m_nRef no longer exists after the delete.
    const int n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  int nGetVersion() override { return 1; }
  eResultatComparaison eCompareQBWide(const wchar_t*, const wchar_t*, int) override { return RC_ERREUR; }
  eResultatComparaison eCompareQBUTF16(const unsigned short*, const unsigned short*, int) override {
    return RC_ERREUR;
  }
  // The caller owns the returned block and gives it back through MemFree. A null text yields an
  // allocated empty string, not null.
  wchar_t* ToUpper(const wchar_t* psz) override { return pszNouveauWide(clDepuisWide(psz, -1).toUpper(m_clLocale)); }
  wchar_t* ToLower(const wchar_t* psz) override { return pszNouveauWide(clDepuisWide(psz, -1).toLower(m_clLocale)); }
  void MemFree(void* p) override { std::free(p); }
  eResultatComparaison eCompareQBUTF16Len(const unsigned short*, int, const unsigned short*, int) override {
    return RC_ERREUR;
  }
  void ToUpper(CXYString<wchar_t>& cl) override { Remplace(cl, ToUpper(cl.pszGet())); }
  void ToLower(CXYString<wchar_t>& cl) override { Remplace(cl, ToLower(cl.pszGet())); }
  void SetParamsComparaison(bool bIgnoreCasse, bool bIgnoreAccent, bool bTroisieme) override {
    UErrorCode nStatut = U_ZERO_ERROR;
    // The first flag that holds decides, from the weakest comparison up: ignoring accents wins
    // over ignoring case, which wins over bTroisieme. With no flag the strength is quaternary.
    UColAttributeValue eForce = UCOL_QUATERNARY;
    if (bIgnoreAccent) {
      eForce = UCOL_PRIMARY;
    } else if (bIgnoreCasse) {
      eForce = UCOL_SECONDARY;
    } else if (bTroisieme) {
      eForce = UCOL_TERTIARY;
    }
    // Primary strength drops case along with accents, so the case level is switched on when case
    // must still count: 'e' then equals U+00E9 but differs from 'E'.
    const UColAttributeValue eNiveauCasse = (bIgnoreAccent && !bIgnoreCasse) ? UCOL_ON : UCOL_OFF;
    if (m_pCollator->getAttribute(UCOL_STRENGTH, nStatut) != eForce) {
      m_pCollator->setAttribute(UCOL_STRENGTH, eForce, nStatut);
    }
    if (m_pCollator->getAttribute(UCOL_CASE_LEVEL, nStatut) != eNiveauCasse) {
      m_pCollator->setAttribute(UCOL_CASE_LEVEL, eNiveauCasse, nStatut);
    }
  }
  ILocale* piClone() override {
    // The clone gets a collator of its own, with the current settings, so a later
    // SetParamsComparaison on one locale doesn't affect the other.
    icu::Collator* p = m_pCollator->clone();
    return p != nullptr ? new CFakeLocale(m_clLocale, p) : nullptr;
  }
  eResultatComparaison eCompareWide(const wchar_t* psz1, const wchar_t* psz2, int nLongueur) override {
    // The same length limit cuts both texts, so with 3 "abcd" and "abcx" compare equal; a negative
    // one compares them whole.
    return eCompare(clDepuisWide(psz1, nLongueur), clDepuisWide(psz2, nLongueur));
  }
  eResultatComparaison eCompareUTF16(const unsigned short* psz1, const unsigned short* psz2, int nLongueur) override {
    return eCompare(clDepuisUTF16(psz1, nLongueur), clDepuisUTF16(psz2, nLongueur));
  }
  ILocalizedSymbols* piGetLocalizedSymbols(CXError*) override { return nullptr; }
  unsigned int dwHash(const unsigned short* psz, int nLongueur) override {
    return dwHashDe(clDepuisUTF16(psz, nLongueur));
  }
  unsigned int dwHashWide(const wchar_t* psz) override { return dwHashDe(clDepuisWide(psz, -1)); }

 protected:
  ~CFakeLocale() override { --gnNbLocalesVivantes; }

 private:
  eResultatComparaison eCompare(const icu::UnicodeString& cl1, const icu::UnicodeString& cl2) {
    UErrorCode nStatut = U_ZERO_ERROR;
    const UCollationResult e = m_pCollator->compare(cl1, cl2, nStatut);
    if (U_FAILURE(nStatut)) return RC_ERREUR;
    return e == UCOL_LESS ? RC_INFERIEUR : (e == UCOL_EQUAL ? RC_EGAL : RC_SUPERIEUR);
  }
  unsigned int dwHashDe(const icu::UnicodeString& cl) {
    UErrorCode nStatut = U_ZERO_ERROR;
    icu::CollationKey clCle;
    // Hashing the collation key rather than the text makes strings that compare equal under the
    // current settings hash alike. After SetParamsComparaison, earlier hashes may no longer match.
    m_pCollator->getCollationKey(cl, clCle, nStatut);
    return U_FAILURE(nStatut) ? 0 : static_cast<unsigned int>(clCle.hashCode());
  }
  void Remplace(CXYString<wchar_t>& cl, wchar_t* p) {
    // When the conversion had no memory for its result, cl keeps its old text.
    if (p == nullptr) return;
    cl.nAffecteConversion(p, -1);
    std::free(p);
  }

  std::atomic<int> m_nRef{1};
  icu::Locale m_clLocale;
  std::unique_ptr<icu::Collator> m_pCollator;
};

}  // namespace

int CFakeUnicodeManager::s_nNbLocalesVivantes() { return gnNbLocalesVivantes.load(); }

ILocale* CFakeUnicodeManager::piGetLocale(const char* pszNom, CXError* /*pclErreur*/, signed char /*bInutilise*/,
                                          signed char bIgnoreCasse) {
  // The request is recorded before the refusal test, so a test can read it even when m_bRefuse is
  // set. A name too long for the buffer is cut.
  std::snprintf(m_szDernierNom, sizeof m_szDernierNom, "%s", pszNom != nullptr ? pszNom : "");
  m_bDerniereCasse = bIgnoreCasse != 0;
  if (m_bRefuse) return nullptr;
  // "language<TAB>country<TAB>variant".
  std::string asParties[3];
  int i = 0;
  for (const char* p = pszNom != nullptr ? pszNom : ""; *p != 0; ++p) {
    if (*p == '\t') {
      // A third tab ends the reading, which also keeps i within the three parts. "fr<TAB>CA" gives
      // "fr", "CA" and an empty variant.
      if (++i > 2) break;
    } else {
      asParties[i] += *p;
    }
  }
  // Without a language the root locale is used, even if a country was given.
  const icu::Locale clLocale = asParties[0].empty()
                                   ? icu::Locale::getRoot()
                                   : icu::Locale(asParties[0].c_str(), asParties[1].c_str(), asParties[2].c_str());
  UErrorCode nStatut = U_ZERO_ERROR;
  icu::Collator* pCollator = icu::Collator::createInstance(clLocale, nStatut);
  if (U_FAILURE(nStatut)) {
    delete pCollator;
    return nullptr;
  }
  // Secondary strength ignores case but still tells accents apart.
  if (bIgnoreCasse != 0) pCollator->setStrength(icu::Collator::SECONDARY);
  // Reached only on success, so refusals and collator failures aren't counted; clones aren't
  // either.
  ++m_nNbCreees;
  return new CFakeLocale(clLocale, pCollator);
}

ILocale* CFakeUnicodeManager::piGetLocaleFromLCID(unsigned int nLCID, CXError*) {
  if (m_bRefuse) return nullptr;
  char szNom[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode nStatut = U_ZERO_ERROR;
  uloc_getLocaleForLCID(nLCID, szNom, sizeof(szNom), &nStatut);
  // An LCID that ICU can't name falls back to the root locale instead of failing the call.
  const icu::Locale clLocale = U_SUCCESS(nStatut) && szNom[0] != 0 ? icu::Locale(szNom) : icu::Locale::getRoot();
  // The status must be cleared first: ICU functions do nothing when handed a failure code, so an
  // unknown LCID would otherwise stop the root collator from being created.
  nStatut = U_ZERO_ERROR;
  icu::Collator* pCollator = icu::Collator::createInstance(clLocale, nStatut);
  if (U_FAILURE(nStatut)) {
    delete pCollator;
    return nullptr;
  }
  ++m_nNbCreees;
  return new CFakeLocale(clLocale, pCollator);
}

void CFakeUnicodeManager::MapString2(unsigned short* pDest, unsigned int nCapacite, const unsigned short* pSrc,
                                     unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent,
                                     eCASE eCasse) {
  EcritUTF16(clMappe(clDepuisUTF16(pSrc, nSignee(nLongueur)), bIgnorePonctuation, bIgnoreAccent, eCasse), pDest,
             nCapacite);
}

void CFakeUnicodeManager::MapString(unsigned short* pDest, unsigned int nCapacite, const unsigned short* pSrc,
                                    unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent) {
  // No case change is asked for, so letters keep their case while the two filters still apply.
  MapString2(pDest, nCapacite, pSrc, nLongueur, bIgnorePonctuation, bIgnoreAccent, CASE_AUCUNE);
}

void CFakeUnicodeManager::MapStringWU2(unsigned short* pDest, unsigned int nCapacite, const wchar_t* pSrc,
                                       unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent,
                                       eCASE eCasse) {
  EcritUTF16(clMappe(clDepuisWide(pSrc, nSignee(nLongueur)), bIgnorePonctuation, bIgnoreAccent, eCasse), pDest,
             nCapacite);
}

void CFakeUnicodeManager::MapStringWU(unsigned short* pDest, unsigned int nCapacite, const wchar_t* pSrc,
                                      unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent) {
  MapStringWU2(pDest, nCapacite, pSrc, nLongueur, bIgnorePonctuation, bIgnoreAccent, CASE_AUCUNE);
}

void CFakeUnicodeManager::MapStringW(wchar_t* pDest, unsigned int nCapacite, const wchar_t* pSrc,
                                     unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent,
                                     eCASE eCasse) {
  EcritWide(clMappe(clDepuisWide(pSrc, nSignee(nLongueur)), bIgnorePonctuation, bIgnoreAccent, eCasse), pDest,
            nCapacite);
}

int CFakeUnicodeManager::nMapStringSizeW(const wchar_t* pSrc, unsigned int nLongueur, bool bIgnorePonctuation,
                                         bool bIgnoreAccent, eCASE eCasse) {
  // The terminator isn't included: for "a-b" with punctuation ignored this answers 2, and
  // MapStringW then needs a capacity of 3.
  return clMappe(clDepuisWide(pSrc, nSignee(nLongueur)), bIgnorePonctuation, bIgnoreAccent, eCasse).countChar32();
}

bool CFakeUnicodeManager::bIsSpaceOrPunctuationOrControlOrSymbol(wchar_t c) {
  if ((c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F) || c == 0x85) return true;
  // Wider than bPonctuation: symbols, controls and format characters count here, so '+' answers
  // true. Letters, digits and combining marks fall to the default and answer false.
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_SPACE_SEPARATOR: case U_LINE_SEPARATOR: case U_PARAGRAPH_SEPARATOR: case U_CONTROL_CHAR:
    case U_FORMAT_CHAR: case U_DASH_PUNCTUATION: case U_START_PUNCTUATION: case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION: case U_OTHER_PUNCTUATION: case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION: case U_MATH_SYMBOL: case U_CURRENCY_SYMBOL: case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
      return true;
    default:
      return false;
  }
}

}  // namespace vj::test

/*
 * Turns the names, codes and texts a caller passes into calls on the library's own classes and
 * mapping functions. A locale name or an LCID first becomes an ICU locale, which is then handed to
 * the class that makes the locale or symbols object, along with the caller's error object. The
 * mapping calls bring their lengths and options into one form and pass them on. The methods here
 * use no member of the manager, and pQueryProxy59 gives out its single instance.
 */
#include "uni/manager/CUnicodeManager.h"

#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <string>

#include "uni/bidi/CUnicodeRenderer.h"
#include "uni/calendar/CCalendar.h"
#include "uni/locale/CLocale.h"
#include "uni/manager/CTSingleton.h"
#include "uni/manager/MappageTexte.h"
#include "uni/module/ModuleBase59.h"
#include "uni/regexp/CRegExpICU.h"
#include "uni/symbols/CLocalizedSymbols.h"

namespace vj {

namespace {

// Lets a part of a locale name be left null. Given three null parts, ICU would choose the
// process's default locale instead.
const char* pszOuVide(const char* psz) { return psz != nullptr ? psz : ""; }

const UChar* pU16Manager(const unsigned short* p) { return reinterpret_cast<const UChar*>(p); }
UChar* pU16Manager(unsigned short* p) { return reinterpret_cast<UChar*>(p); }

// Folds only A to Z, so the result does not depend on the C locale. The loop stops at the shorter
// text, and the last test is true only if both have ended: "american" does not match "americana".
bool bEgalSansCasseASCII(const char* psz1, const char* psz2) {
  for (; *psz1 != 0 && *psz2 != 0; ++psz1, ++psz2) {
    const char c1 = *psz1 >= 'A' && *psz1 <= 'Z' ? static_cast<char>(*psz1 - 'A' + 'a') : *psz1;
    const char c2 = *psz2 >= 'A' && *psz2 <= 'Z' ? static_cast<char>(*psz2 - 'A' + 'a') : *psz2;
    if (c1 != c2) return false;
  }
  return *psz1 == *psz2;
}

// The base name of the first available locale whose English display name
// (language or country), case-folded, is the given one.
const char* pszLocaleDepuisNomAnglais(const char* pszNom, bool bPays) {
  if (pszNom == nullptr || *pszNom == 0) return nullptr;
  // Both names are case-folded, so "FRENCH" finds the locale shown as "French".
  icu::UnicodeString clCherche = icu::UnicodeString::fromUTF8(pszNom);
  clCherche.foldCase();
  int32_t nLocales = 0;
  // The scan follows ICU's order of the available locales and stops at the first match, though
  // many locales can share one language or country name.
  const icu::Locale* pLocales = icu::Locale::getAvailableLocales(nLocales);
  const icu::Locale& clAnglais = icu::Locale::getEnglish();
  for (int32_t i = 0; pLocales != nullptr && i < nLocales; ++i) {
    icu::UnicodeString clNom;
    if (bPays) pLocales[i].getDisplayCountry(clAnglais, clNom);
    else pLocales[i].getDisplayLanguage(clAnglais, clNom);
    // A locale without a country has no country name to compare.
    if (clNom.isEmpty()) continue;
    clNom.foldCase();
    // The available locales live as long as the process: so do their names.
    if (clNom == clCherche) return pLocales[i].getBaseName();
  }
  return nullptr;
}

}  // namespace

// Splits a name at its tabs into language, country and variant: "fr", a tab and "CA" give "fr" and
// "CA" with no variant. A name without a tab goes whole into the language argument.
icu::Locale CUnicodeManager::s_clLocaleDepuisNom(const char* pszNom) {
  std::string tabParties[3];
  int nPartie = 0;
  for (const char* p = pszOuVide(pszNom); *p != 0; ++p) {
    if (*p == '\t') {
      // The part number goes up before it is tested, so a third tab ends the scan and the index
      // never goes past 2.
      if (++nPartie == 3) break;
    } else {
      tabParties[nPartie].push_back(*p);
    }
  }
  return icu::Locale(tabParties[0].c_str(), tabParties[1].c_str(), tabParties[2].c_str());
}

icu::Locale CUnicodeManager::s_clLocaleDepuisLCID(unsigned int nLCID) {
  char szNom[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode nStatut = U_ZERO_ERROR;
  const int32_t n = uloc_getLocaleForLCID(nLCID, szNom, sizeof(szNom), &nStatut);
  // A name that exactly fills the buffer is reported as a warning, not a failure, and has no final
  // 0, so it is refused as well. Each refusal gives the root locale.
  if (U_FAILURE(nStatut) || nStatut == U_STRING_NOT_TERMINATED_WARNING || n <= 0) return icu::Locale::getRoot();
  return icu::Locale(szNom);
}

ILocale* CUnicodeManager::piGetLocale(const char* pszLangue, const char* pszPays, const char* pszVariante,
                                      CXError* pclErreur, signed char bInutilise, signed char bIgnoreCasse) {
  const icu::Locale clLocale(pszOuVide(pszLangue), pszOuVide(pszPays), pszOuVide(pszVariante));
  return CLocale::pclCreate(clLocale, pclErreur, bInutilise, bIgnoreCasse);
}

ILocale* CUnicodeManager::piGetLocale(const char* pszNom, CXError* pclErreur, signed char bInutilise,
                                      signed char bIgnoreCasse) {
  // The ICU locale is a temporary, which is enough because CLocale stores a copy of it.
  return CLocale::pclCreate(s_clLocaleDepuisNom(pszNom), pclErreur, bInutilise, bIgnoreCasse);
}

ILocale* CUnicodeManager::piGetLocaleFromLCID(unsigned int nLCID, CXError* pclErreur) {
  // No case flag on this path: the collator keeps the strength ICU gives it for the locale.
  return CLocale::pclCreate(s_clLocaleDepuisLCID(nLCID), pclErreur);
}

unsigned int CUnicodeManager::GetLCIDFromISO(const char* pszLangue, const char* pszPays, const char* pszVariante) {
  const icu::Locale clLocale(pszOuVide(pszLangue), pszOuVide(pszPays), pszOuVide(pszVariante));
  // A bogus locale has no identifier, so it returns 0.
  return clLocale.isBogus() ? 0 : clLocale.getLCID();
}

void CUnicodeManager::MapString(unsigned short* pDest, unsigned int nCapacite, const unsigned short* pSrc,
                                unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent) {
  // The short form is the full one with no case change, so both share a single path.
  MapString2(pDest, nCapacite, pSrc, nLongueur, bIgnorePonctuation, bIgnoreAccent, CASE_AUCUNE);
}

void CUnicodeManager::MapString2(unsigned short* pDest, unsigned int nCapacite, const unsigned short* pSrc,
                                 unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) {
  MapperUTF16(pU16Manager(pDest), nCapacite, pU16Manager(pSrc), nLongueurAppelant(nLongueur), bIgnorePonctuation,
              bIgnoreAccent, eCasse);
}

void CUnicodeManager::MapStringW(wchar_t* pDest, unsigned int nCapacite, const wchar_t* pSrc, unsigned int nLongueur,
                                 bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) {
  MapperWide(pDest, nCapacite, pSrc, nLongueurAppelant(nLongueur), bIgnorePonctuation, bIgnoreAccent, eCasse);
}

void CUnicodeManager::MapStringWU(unsigned short* pDest, unsigned int nCapacite, const wchar_t* pSrc,
                                  unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent) {
  MapStringWU2(pDest, nCapacite, pSrc, nLongueur, bIgnorePonctuation, bIgnoreAccent, CASE_AUCUNE);
}

void CUnicodeManager::MapStringWU2(unsigned short* pDest, unsigned int nCapacite, const wchar_t* pSrc,
                                   unsigned int nLongueur, bool bIgnorePonctuation, bool bIgnoreAccent, eCASE eCasse) {
  // The source is wide and the destination UTF-16, so nCapacite and nLongueur count units that may
  // differ in size.
  MapperWideVersUTF16(pU16Manager(pDest), nCapacite, pSrc, nLongueurAppelant(nLongueur), bIgnorePonctuation,
                      bIgnoreAccent, eCasse);
}

int CUnicodeManager::nMapStringSizeW(const wchar_t* pSrc, unsigned int nLongueur, bool bIgnorePonctuation,
                                     bool bIgnoreAccent, eCASE /*eCasse*/) {
  return nTailleMappageWide(pSrc, nLongueurAppelant(nLongueur), bIgnorePonctuation, bIgnoreAccent);
}

void CUnicodeManager::MapStringUTF8(CKLBIN* pclDest, const char* pSrc, unsigned int nOctets, bool bIgnoreAccent,
                                    bool bMajuscule) {
  // bMajuscule chooses between capitals and no change of case; capitals to small letters need
  // MapStringUTF8Case.
  MapStringUTF8Case(pclDest, pSrc, nOctets, bIgnoreAccent, bMajuscule ? CASE_MAJUSCULE : CASE_AUCUNE);
}

void CUnicodeManager::MapStringUTF8Case(CKLBIN* pclDest, const char* pSrc, unsigned int nOctets, bool bIgnoreAccent,
                                        eCASE eCasse) {
  MapperUTF8(pclDest, pSrc, nLongueurAppelant(nOctets), bIgnoreAccent, eCasse);
}

bool CUnicodeManager::bIsSpaceOrPunctuationOrControlOrSymbol(wchar_t c) {
  return bEstEspacePonctuationControleSymbole(c);
}

ILocalizedSymbols* CUnicodeManager::piGetLocalizedSymbols(const char* pszNom, CXError* pclErreur) {
  // The name is split as in piGetLocale, so one name gives the same ICU locale to both.
  return CLocalizedSymbols::pclCreate(s_clLocaleDepuisNom(pszNom), pclErreur);
}

ILocalizedSymbols* CUnicodeManager::piGetLocalizedSymbols(unsigned int nLCID, CXError* pclErreur) {
  return CLocalizedSymbols::pclCreate(s_clLocaleDepuisLCID(nLCID), pclErreur);
}

const char* CUnicodeManager::GetLocaleNameFromEnglishLanguage(const char* pszLangue) {
  if (pszLangue == nullptr) return nullptr;
  // The two names tested here come before the scan because ICU's language names would not find
  // them: "american" is shown as English, and the language name of zh_Hant is plain Chinese.
  if (bEgalSansCasseASCII(pszLangue, "american")) return "en_US";
  if (bEgalSansCasseASCII(pszLangue, "traditional chinese")) return "zh_Hant";
  // The result is a literal, a name held by ICU, or null when nothing matches; the caller frees
  // none of them.
  return pszLocaleDepuisNomAnglais(pszLangue, false);
}

const char* CUnicodeManager::GetLocaleNameFromEnglishCountry(const char* pszPays) {
  if (pszPays == nullptr) return nullptr;
  // ICU names this country "United States", so "america" would not be found by the scan.
  if (bEgalSansCasseASCII(pszPays, "america")) return "en_US";
  return pszLocaleDepuisNomAnglais(pszPays, true);
}

ICalendar* CUnicodeManager::piGetCalendar(CXError* pclErreur) { return CCalendar::pclCreate(pclErreur); }

IRegExp* CUnicodeManager::piGetRegExp(CXError* pclErreur) { return CRegExpICU::pclCreate(pclErreur); }

void* pQueryProxy59(int nObjet) {
  switch (nObjet) {
    case kOBJETUNI_MANAGER:
      // The cast to the interface comes before the conversion to void*, which keeps no type: the
      // receiver must cast back to this same interface. The instance is made at the first request
      // and shared by later ones, so the receiver must not delete it.
      return static_cast<IUnicodeManager*>(CTSingleton<CUnicodeManager>::pclGetInstance());
    case kOBJETUNI_RENDERER:
      return static_cast<IUnicodeRenderer*>(CTSingleton<CUnicodeRenderer>::pclGetInstance());
    default:
      // An unknown object number is answered with null, and no instance is made.
      return nullptr;
  }
}

}  // namespace vj

/*
 * Compares, maps and weighs 8-bit and wide texts under a locale, and turns ISO codes into
 * languages. The 8-bit paths read character tables chosen by LCID; the wide ones go to the Unicode
 * manager's locale objects, or to the default Latin rules while there is no manager. Comparisons
 * for the current LCID borrow an object from a pool and give it back, whereas LCID 1024 shares
 * eight presets. The presets come from InitInfoLocale, and the pool and its model from
 * vSetCurrentLocale, which builds them only when a manager is already known. Until those calls are
 * made, a manager without locale objects leaves wide comparisons by code units.
 */
#include "vm/types/CInfoLocale.h"

#include <climits>
#include <cwchar>
#include <new>

#include "include/ILibShop.h"
#include "include/ILocale.h"
#include "include/IUnicodeManager.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinString.h"
#include "util/strings/CListeLangue.h"
#include "util/strings/CodePages.h"
#include "util/strings/InfoLocaleDefaut.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/strings/TablesLatin1.h"
#include "util/strings/Windows1252.h"
#include "util/strings/TableCaracteres.h"

namespace vj {
namespace {

// The default Latin rules that stand in for the Unicode library's collator.
// Never destroyed (comparisons may run from static destructors at exit) and
// kept out of the heap, so that a library unloaded leaves nothing behind.
IInfoLocale& clReglesLatines() {
  // The static buffer carries the class's own alignment, because placement new requires it. The
  // pointer is a function-local static, so the object is built once, on first use, even when
  // several threads arrive together.
  alignas(CInfoLocaleDefaut) static unsigned char s_tabPlace[sizeof(CInfoLocaleDefaut)];
  static CInfoLocaleDefaut* const s_pcl = new (s_tabPlace) CInfoLocaleDefaut;
  return *s_pcl;
}

constexpr unsigned int kLCID_PREREGLE = 1024;  // served by the presets
constexpr unsigned int kLCID_PRESETS = 1036;   // the presets' own locale
// Removed before the 8-bit table mapping. The 8-bit comparison loses the same bit through
// INFOLOC_MASQUE_ANSI, which has bit 28 clear.
constexpr unsigned int kIGNORE_LCID_COURANT = 0x10000000;

// Folding table computed at compile time: the accent is removed first, then the capital of the
// result is taken, so an accented small letter passes through its plain small form.
struct STComparaisonUnicode {
  wchar_t t[256];
  constexpr STComparaisonUnicode() : t() {
    for (int i = 0; i < 256; ++i) {
      const bool bC1 = i >= 0x80 && i <= 0x9F;  // Windows-1252 letters there are not Latin-1's
      t[i] = bC1 ? static_cast<wchar_t>(i)
                 : static_cast<wchar_t>(gstTablesLatin1.byMaj[gstTablesLatin1.bySansAccent[i]]);
    }
  }
};
constexpr STComparaisonUnicode gstComparaisonUnicode;

// Never fails: an LCID without a table of its own gets the Latin one, so callers need no null
// test.
const stCHARTAB& stTable(unsigned int nLCID) {
  const stCHARTAB* pst = pstGetCharTabForLCID(nLCID);
  return pst != nullptr ? *pst : gstCharTabLatin1;
}

// True when position i is past the text: its length, or its terminator.
template <class T>
bool bFin(const T* p, long n, long i) {
  // The length is tested before the character, so a counted text is never read at p[n]. A negative
  // n leaves only the terminator to stop at. A zero inside a counted text ends it too: with n = 4,
  // "ab", a zero and "c" stop at 2.
  return (n >= 0 && i >= n) || p[i] == 0;
}

// Compares instead of subtracting, since a difference of two longs could overflow.
int nSigne(long a, long b) { return a < b ? -1 : (a > b ? 1 : 0); }

// An error is answered as -1, so a failed comparison never passes for equality.
int nDepuisLocale(ILocale::eResultatComparaison e) {
  if (e == ILocale::RC_INFERIEUR || e == ILocale::RC_ERREUR) return -1;
  return e == ILocale::RC_EGAL ? 0 : 1;
}

// Changes the object itself, so it may only be applied to one that no other thread is using: a
// preset before it is stored, an object just obtained from the manager, or a borrowed one. Bits
// other than the three options are ignored.
void SetOptions(ILocale* pi, unsigned int nFlags) {
  pi->SetParamsComparaison((nFlags & INFOLOC_IGNORE_CASSE) != 0, (nFlags & INFOLOC_IGNORE_ACCENT) != 0,
                           (nFlags & INFOLOC_IGNORE_PONCTUATION) != 0);
}

// Wide texts by their code units, as unsigned 32-bit integers; on a common
// prefix the shorter first. Lengths of -1 are measured.
int nCompareCodes(const wchar_t* p1, long n1, const wchar_t* p2, long n2) {
  // Only negative lengths are measured. With a given length, zeros inside the text are compared
  // like other characters, unlike in the loops that use bFin.
  if (n1 < 0) n1 = static_cast<long>(std::wcslen(p1));
  if (n2 < 0) n2 = static_cast<long>(std::wcslen(p2));
  const long n = n1 < n2 ? n1 : n2;
  for (long i = 0; i < n; ++i) {
    // wchar_t is signed on some platforms; the cast gives the same order on all of them.
    const u32 a = static_cast<u32>(p1[i]);
    const u32 b = static_cast<u32>(p2[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // Reached when one text is a prefix of the other: for "ab" and "abc" two characters match, then
  // nSigne(2, 3) gives -1.
  return nSigne(n1, n2);
}

// The Latin foldings of the 8-bit comparison, as signed bytes.
signed char cPlie(char c, unsigned int nMode) {
  // The cast to unsigned comes before the indexing, because a plain char may be negative. The
  // result goes back to signed, which decides the order: without folding, byte 0xE9 is -23 and
  // sorts before 'a', which is 97.
  u8 b = static_cast<u8>(c);
  if (nMode & INFOLOC_IGNORE_ACCENT) b = pToNoAccent_Latin1[b];
  if (nMode & INFOLOC_IGNORE_CASSE) b = pToUpper_Latin1[b];
  return static_cast<signed char>(b);
}

// Plain ASCII tests, so that reading an ISO code does not depend on the C library's locale.
bool bLettre(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
wchar_t cMinuscule(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 0x20) : c; }

// The row whose code equals the n first characters of psz, case ignored.
template <std::size_t N>
const CInfoLocale::STLangueISO* pstCherche(const CInfoLocale::STLangueISO (&tab)[N], const wchar_t* psz,
                                           std::size_t n) {
  // Only psz is lowered, so the codes in the tables must be written in lower case. The length is
  // checked first, which keeps "fr" from matching a longer code and lets psz run on past n
  // characters.
  for (const auto& st : tab) {
    if (std::wcslen(st.pszCode) != n) continue;
    std::size_t i = 0;
    while (i < n && cMinuscule(psz[i]) == st.pszCode[i]) ++i;
    if (i == n) return &st;
  }
  return nullptr;
}

// Appends the languages of a row that are not yet in the list, keeping their order. Unused places
// of a row are zero and are skipped as LANGUE_AUCUNE; once 16 languages are held, further ones are
// dropped.
void AjouteLangues(const CInfoLocale::STLangueISO& st, eLANGUE (&tabLangue)[16], int& nCount) {
  for (eLANGUE e : st.tabLangue) {
    if (e == LANGUE_AUCUNE || nCount >= 16) continue;
    bool bDeja = false;
    for (int i = 0; i < nCount; ++i) bDeja = bDeja || tabLangue[i] == e;
    if (!bDeja) tabLangue[nCount++] = e;
  }
}

}  // namespace

// Bound to a constexpr table, so it needs no run-time initialisation and can be read from other
// static constructors.
const wchar_t (&gTabComparaisonUnicode)[256] = gstComparaisonUnicode.t;

// Two-letter codes, in lower case as pstCherche needs. The order inside a row is the order handed
// to the caller. The size must equal the number of rows: a larger one would leave rows with a null
// code, which pstCherche would pass to wcslen.
const CInfoLocale::STLangueISO CInfoLocale::ms_tabLanguesNomSansVariantes[47] = {
    {L"fr", {LANGUE_FRANCAIS, LANGUE_FRANCAIS_CANADA}},
    {L"en", {LANGUE_ANGLAIS, LANGUE_ANGLAIS_US, LANGUE_ANGLAIS_AUSTRALIE}},
    {L"de", {LANGUE_ALLEMAND}},
    {L"da", {LANGUE_DANOIS}},
    {L"es", {LANGUE_ESPAGNOL}},
    {L"fi", {LANGUE_FINNOIS}},
    {L"is", {LANGUE_ISLANDAIS}},
    {L"it", {LANGUE_ITALIEN}},
    {L"nl", {LANGUE_NEERLANDAIS}},
    {L"no", {LANGUE_NORVEGIEN}},
    {L"nb", {LANGUE_NORVEGIEN}},
    {L"nn", {LANGUE_NORVEGIEN}},
    {L"pt", {LANGUE_PORTUGAIS, LANGUE_PORTUGAIS_BRESIL}},
    {L"ru", {LANGUE_RUSSE}},
    {L"sv", {LANGUE_SUEDOIS}},
    {L"cs", {LANGUE_TCHEQUE}},
    {L"ar", {LANGUE_ARABE}},
    {L"bs", {LANGUE_BOSNIAQUE}},
    {L"bg", {LANGUE_BULGARE}},
    {L"zh", {LANGUE_CHINOIS_SIMPLIFIE}},
    {L"ko", {LANGUE_COREEN}},
    {L"hr", {LANGUE_CROATE}},
    {L"et", {LANGUE_ESTONIEN}},
    {L"el", {LANGUE_GREC}},
    {L"he", {LANGUE_HEBREU}},
    {L"hu", {LANGUE_HONGROIS}},
    {L"ga", {LANGUE_ANGLAIS_IRLANDE}},
    {L"ja", {LANGUE_JAPONAIS}},
    {L"lv", {LANGUE_LETTON}},
    {L"lt", {LANGUE_LITUANIEN}},
    {L"pl", {LANGUE_POLONAIS}},
    {L"ro", {LANGUE_ROUMAIN}},
    {L"sr", {LANGUE_SERBE}},
    {L"sk", {LANGUE_SLOVAQUE}},
    {L"sl", {LANGUE_SLOVENE}},
    {L"th", {LANGUE_THAI}},
    {L"tr", {LANGUE_TURC}},
    {L"vi", {LANGUE_VIETNAMIEN}},
    {L"af", {LANGUE_AFRIKAANS}},
    {L"bn", {LANGUE_BENGALI}},
    {L"be", {LANGUE_BIELORUSSE}},
    {L"ca", {LANGUE_CATALAN}},
    {L"id", {LANGUE_INDONESIEN}},
    {L"mk", {LANGUE_MACEDONIEN}},
    {L"pa", {LANGUE_PENDJABI}},
    {L"sd", {LANGUE_ARABE_SOUDAN}},
    {L"hi", {LANGUE_HINDI}},
};

// Full codes, searched with a length of 5: two letters, a hyphen, two letters. The rules on lower
// case and on the size are those of the table above. Traditional Chinese is reached only here,
// through "zh-tw", as the "zh" row holds Simplified Chinese alone.
const CInfoLocale::STLangueISO CInfoLocale::ms_tabLanguesNomAvecVariantes[53] = {
    {L"fr-fr", {LANGUE_FRANCAIS}},          {L"en-gb", {LANGUE_ANGLAIS}},
    {L"de-de", {LANGUE_ALLEMAND}},          {L"en-us", {LANGUE_ANGLAIS_US}},
    {L"en-au", {LANGUE_ANGLAIS_AUSTRALIE}}, {L"fr-ca", {LANGUE_FRANCAIS_CANADA}},
    {L"da-dk", {LANGUE_DANOIS}},            {L"es-es", {LANGUE_ESPAGNOL}},
    {L"fi-fi", {LANGUE_FINNOIS}},           {L"is-is", {LANGUE_ISLANDAIS}},
    {L"it-it", {LANGUE_ITALIEN}},           {L"nl-nl", {LANGUE_NEERLANDAIS}},
    {L"no-no", {LANGUE_NORVEGIEN}},         {L"nb-no", {LANGUE_NORVEGIEN}},
    {L"nn-no", {LANGUE_NORVEGIEN}},         {L"pt-pt", {LANGUE_PORTUGAIS}},
    {L"pt-br", {LANGUE_PORTUGAIS_BRESIL}},  {L"ru-ru", {LANGUE_RUSSE}},
    {L"sv-se", {LANGUE_SUEDOIS}},           {L"cs-cz", {LANGUE_TCHEQUE}},
    {L"ar-ar", {LANGUE_ARABE}},             {L"bs-ba", {LANGUE_BOSNIAQUE}},
    {L"bg-bg", {LANGUE_BULGARE}},           {L"zh-tw", {LANGUE_CHINOIS_TRADITIONNEL}},
    {L"zh-cn", {LANGUE_CHINOIS_SIMPLIFIE}}, {L"ko-kr", {LANGUE_COREEN}},
    {L"hr-hr", {LANGUE_CROATE}},            {L"et-ee", {LANGUE_ESTONIEN}},
    {L"el-gr", {LANGUE_GREC}},              {L"he-il", {LANGUE_HEBREU}},
    {L"hu-hu", {LANGUE_HONGROIS}},          {L"ga-ie", {LANGUE_ANGLAIS_IRLANDE}},
    {L"ja-jp", {LANGUE_JAPONAIS}},          {L"lv-lv", {LANGUE_LETTON}},
    {L"lt-lt", {LANGUE_LITUANIEN}},         {L"pl-pl", {LANGUE_POLONAIS}},
    {L"ro-ro", {LANGUE_ROUMAIN}},           {L"sr-rs", {LANGUE_SERBE}},
    {L"sk-sk", {LANGUE_SLOVAQUE}},          {L"sl-si", {LANGUE_SLOVENE}},
    {L"th-th", {LANGUE_THAI}},              {L"tr-tr", {LANGUE_TURC}},
    {L"vi-vn", {LANGUE_VIETNAMIEN}},        {L"af-za", {LANGUE_AFRIKAANS}},
    {L"bn-in", {LANGUE_BENGALI}},           {L"be-by", {LANGUE_BIELORUSSE}},
    {L"ca-es", {LANGUE_CATALAN}},           {L"id-id", {LANGUE_INDONESIEN}},
    {L"mk-mk", {LANGUE_MACEDONIEN}},        {L"pa-in", {LANGUE_PENDJABI}},
    {L"si-pk", {LANGUE_ARABE_SOUDAN}},      {L"si-in", {LANGUE_ARABE_SOUDAN}},
    {L"hi-in", {LANGUE_HINDI}},
};

// ---------------------------------------------------------------------------
// Creation and set-up

CInfoLocale* CInfoLocale::s_pclCreeInfoLocale() {
  CInfoLocale* pcl = new CInfoLocale;
  // Published before the test, because the test compares through the published object.
  CInformationDLL::ms_piInfoLocale = pcl;
  if (s_CompareStringLogiqueCompatLatinNecessaire()) {
    delete pcl;
    pcl = new CInfoLocaleCompareStringLogiqueCompatLatin;
    // Published again: the destructor of the first object has just set the pointer to null.
    CInformationDLL::ms_piInfoLocale = pcl;
  }
  return pcl;
}

bool CInfoLocale::s_CompareStringLogiqueCompatLatinNecessaire() {
  wchar_t szLatin1[256];
  wchar_t szPlie[256];
  // Starts at 1, since a zero would end the string at once. Character i goes to place i - 1, so
  // the 255 characters fill places 0 to 254 and place 255 takes the terminator.
  for (int i = 1; i < 256; ++i) {
    szLatin1[i - 1] = static_cast<wchar_t>(i);
    szPlie[i - 1] = gTabComparaisonUnicode[i];
  }
  szLatin1[255] = szPlie[255] = 0;
  return STR_nCompareW(szLatin1, szPlie, STRCMP_STANDARD) != 0;
}

CInfoLocale::~CInfoLocale() {
  // The locale objects go first. The published pointer is then cleared only if it still designates
  // this object, so destroying one that has been replaced leaves its successor published.
  TermInfoLocale();
  if (CInformationDLL::ms_piInfoLocale == this) CInformationDLL::ms_piInfoLocale = nullptr;
}

void CInfoLocale::SetUnicodeManager(IUnicodeManager* piManager) {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  // Handing over the same manager again keeps its locale objects.
  if (piManager == m_piUnicodeManager.load(std::memory_order_relaxed)) return;
  // The objects made by the previous manager are released before the new one becomes visible.
  // Presets and pool then stay empty until InitInfoLocale and vSetCurrentLocale are called again.
  __LibereLocales();
  m_piUnicodeManager.store(piManager, std::memory_order_release);
}

void CInfoLocale::InitInfoLocale() {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  // Without a manager handed over (SetUnicodeManager), the shop of the
  // machine's global information is asked for the Unicode library's; when
  // that library is not there, there is nothing to prepare.
  IUnicodeManager* piManager = m_piUnicodeManager.load(std::memory_order_relaxed);
  if (piManager == nullptr && CInformationDLL::ms_piLibShop != nullptr) {
    piManager = static_cast<IUnicodeManager*>(CInformationDLL::ms_piLibShop->pGetInterface1(
        kOBJET_UNICODE_MANAGER, kCOMPOSANTE_UNICODE, kNOM_UNICODE_MANAGER, nullptr));
    m_piUnicodeManager.store(piManager, std::memory_order_release);
  }
  if (piManager == nullptr) return;
  for (unsigned int i = 0; i < 8; ++i) {
    // Presets already made are kept, so a repeated call only fills the places left empty by an
    // earlier failure.
    if (m_tabLocale[i].load(std::memory_order_relaxed) != nullptr) continue;
    ILocale* pi = piManager->piGetLocaleFromLCID(kLCID_PRESETS, nullptr);
    if (pi == nullptr) continue;
    // The index is the option mask itself: preset 5 ignores case (1) and punctuation (4). The
    // options are set before the store with release order, so a reader that loads the pointer with
    // acquire order sees a finished object.
    SetOptions(pi, i);
    m_tabLocale[i].store(pi, std::memory_order_release);
  }
}

void CInfoLocale::TermInfoLocale() {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  // Locale objects are released while their manager is still recorded, then the manager is
  // forgotten; a later InitInfoLocale may ask the shop for it again.
  __LibereLocales();
  m_piUnicodeManager.store(nullptr, std::memory_order_release);
}

void CInfoLocale::__VidePool() {
  ILocale* pi = nullptr;
  while (m_clPool.Pop(&pi)) pi->Release();
  unsigned int nPos = 0;
  while (m_clPretees.bParseTable(&nPos, false, nullptr, &pi)) pi->Release();
  // The walk above leaves the entries in the table, so it is emptied here; otherwise it would keep
  // pointers to released objects. The size 7 is the one given at construction.
  m_clPretees.__Init(7, true);
  if (m_piModele != nullptr) m_piModele->Release();
  m_piModele = nullptr;
}

void CInfoLocale::__LibereLocales() {
  __VidePool();
  for (auto& a : m_tabLocale) {
    // The exchange empties the place before the release, so later loads find null and fall back on
    // code units.
    ILocale* pi = a.exchange(nullptr, std::memory_order_acq_rel);
    if (pi != nullptr) pi->Release();
  }
}

void CInfoLocale::vSetCurrentLocale(int nCharset, unsigned int nLCID) {
  // The three values are stored even without a manager: the 8-bit tables and the Latin rules need
  // no locale object. They are separate atomics, so a concurrent reader may see a new character
  // set with the previous LCID.
  m_nCharset.store(static_cast<u32>(nCharset), std::memory_order_relaxed);
  m_nCodePage.store(dwGetCodePageFromCharset(nCharset), std::memory_order_relaxed);
  m_nLCID.store(nLCID, std::memory_order_relaxed);
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  IUnicodeManager* piManager = m_piUnicodeManager.load(std::memory_order_relaxed);
  if (piManager == nullptr) return;
  // Objects of the previous LCID must not serve the new one, so pool, lent table and model are
  // emptied before the new model is fetched.
  __VidePool();
  m_piModele = piManager->piGetLocaleFromLCID(nLCID, nullptr);
  if (m_piModele == nullptr) return;
  ILocale* pi = m_piModele->piClone();
  // The model stays in place, so a later borrowing tries to clone it again.
  if (pi == nullptr) return;
  try {
    m_clPool.Push(&pi);
  } catch (const std::bad_alloc&) {
    pi->Release();  // no pool: each comparison of the LCID falls back on code units
  }
}

// ---------------------------------------------------------------------------
// Locale objects of the current LCID

ILocale* CInfoLocale::__piGetCurrentLocale() {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  ILocale* pi = nullptr;
  // A free object is preferred and a clone is made only when the pool is empty. The pool thus
  // grows to the largest number of simultaneous comparisons: with one object pooled and three
  // threads comparing at once, two clones are made and three objects come back.
  if (!m_clPool.Pop(&pi)) {
    // A clone of the model, which no thread uses (a lent object may be
    // changing under its borrower while it would be cloned).
    if (m_piModele == nullptr) return nullptr;
    pi = m_piModele->piClone();
    if (pi == nullptr) return nullptr;
  }
  // Not recorded (no memory): given back, it is released instead of pooled.
  m_clPretees.bAddElement(pi, 0);
  return pi;
}

void CInfoLocale::__piReleaseCurrentLocale(ILocale* piLocale) {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  // Only an object found in the lent table returns to the pool. It keeps the options of its last
  // borrower, which is why each borrower sets its own before comparing.
  if (m_clPretees.bDeleteElement(piLocale)) {
    try {
      m_clPool.Push(&piLocale);
      return;
    } catch (const std::bad_alloc&) {
    }
  }
  // Reached when the object was not recorded as lent, or when the pool could not grow to take it.
  piLocale->Release();
}

// Takes the mutex because the pool is not atomic; the count may be out of date as soon as it is
// returned.
u32 CInfoLocale::nGetNbLocaleLibre() {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  return m_clPool.nGetNbElement();
}

u32 CInfoLocale::nGetNbLocalePretee() {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  return m_clPretees.nGetCount();
}

// ---------------------------------------------------------------------------
// Comparisons

int CInfoLocale::vnCompareString(unsigned int nLCID, unsigned int nFlags, const char* p1, long n1, const char* p2,
                                 long n2) {
  // The length is reset along with the pointer: a positive length kept from the caller would lead
  // to reading past the empty string.
  if (p1 == nullptr) {
    p1 = "";
    n1 = 0;
  }
  if (p2 == nullptr) {
    p2 = "";
    n2 = 0;
  }
  // The mask drops INFOLOC_LATIN1, so INFOLOC_LATIN1 | INFOLOC_LEXICO compares here exactly as
  // INFOLOC_LEXICO alone.
  nFlags &= INFOLOC_MASQUE_ANSI;
  if (nFlags == INFOLOC_LEXICO) {
    const stCHARTAB& st = stTable(nLCID);
    // Stops at the end of the shorter text, so "ab" and "abc" are equal in this mode. Different
    // bytes with the same weight are equal as well.
    for (long i = 0; !bFin(p1, n1, i) && !bFin(p2, n2, i); ++i) {
      const u8 a = st.tabTri[static_cast<u8>(p1[i])].byPoids;
      const u8 b = st.tabTri[static_cast<u8>(p2[i])].byPoids;
      if (a != b) return a < b ? -1 : 1;
    }
    return 0;
  }
  long i = 0;
  long j = 0;
  if (nFlags <= INFOLOC_OPTIONS) {
    // Punctuation is skipped on each side separately, hence the two indices. If '-' is punctuation
    // in the table, "a-b" and "ab" compare equal: after 'a', i goes from 1 to 2 while j stays at
    // 1, and both then stand on 'b'.
    const bool bSaute = (nFlags & INFOLOC_IGNORE_PONCTUATION) != 0;
    for (;;) {
      if (bSaute) {
        while (!bFin(p1, n1, i) && (pbyCharType_Latin1[static_cast<u8>(p1[i])] & TYPECAR_PONCTUATION) != 0) ++i;
        while (!bFin(p2, n2, j) && (pbyCharType_Latin1[static_cast<u8>(p2[j])] & TYPECAR_PONCTUATION) != 0) ++j;
      }
      // Tested after the skipping, so trailing punctuation does not make a text longer than the
      // other.
      if (bFin(p1, n1, i) || bFin(p2, n2, j)) break;
      const signed char a = cPlie(p1[i], nFlags);
      const signed char b = cPlie(p2[j], nFlags);
      if (a != b) return a < b ? -1 : 1;
      ++i;
      ++j;
    }
  }
  // After the loop at least one text has ended, and the one with something left is the greater.
  // For flags above 7 no character was compared: i and j are still 0, and a first text that is not
  // empty gives 1 whatever the second holds.
  if (!bFin(p1, n1, i)) return 1;
  // The length is tested before p2[j] is read, so a counted text needs no terminator.
  if (n2 >= 0 && j >= n2) return 0;
  return p2[j] != 0 ? -1 : 0;
}

int CInfoLocale::vnCompareString(unsigned int nLCID, unsigned int nFlags, const wchar_t* p1, long n1,
                                 const wchar_t* p2, long n2) {
  if (p1 == nullptr) {
    p1 = L"";
    n1 = 0;
  }
  if (p2 == nullptr) {
    p2 = L"";
    n2 = 0;
  }
  // Both bits are required. This comes before the test for a manager, because the weights need
  // only the character table.
  if ((nFlags & (INFOLOC_LATIN1 | INFOLOC_LEXICO)) == (INFOLOC_LATIN1 | INFOLOC_LEXICO)) {
    const stCHARTAB& st = stTable(nLCID);
    bool bCp1252 = true;
    for (long i = 0; !bFin(p1, n1, i) && !bFin(p2, n2, i); ++i) {
      unsigned char b1 = 0;
      unsigned char b2 = 0;
      if (!STR_bIsCp1252(p1[i], b1) || !STR_bIsCp1252(p2[i], b2)) {
        // One character outside Windows-1252 ends the comparison by weights, and the whole texts
        // are compared again below by the locale rules. A difference in weight found earlier has
        // already been returned.
        bCp1252 = false;
        break;
      }
      const u8 a = st.tabTri[b1].byPoids;
      const u8 b = st.tabTri[b2].byPoids;
      if (a != b) return a < b ? -1 : 1;
    }
    if (bCp1252) return 0;
  }
  // Without the Unicode library the Latin rules stand in for its collator.
  if (piGetUnicodeManager() == nullptr) return clReglesLatines().vnCompareString(nLCID, nFlags, p1, n1, p2, n2);
  // The lengths decide before any character: "z" with length 1 comes before "aa" with length 2.
  // They are compared as given, so two lengths of -1 pass on to the locale object unchanged.
  if (n1 != n2) return n1 < n2 ? -1 : 1;
  // eCompareWide takes an int, and a long may be wider; longer texts go by code units instead of
  // having their length cut.
  if (n1 > INT_MAX) return nCompareCodes(p1, n1, p2, n2);
  ILocale* pi = nullptr;
  bool bLibere = false;
  if (nLCID == kLCID_PREREGLE) {
    // A shared preset, already set for these options: it is neither changed nor released here, so
    // bLibere stays false.
    pi = m_tabLocale[nFlags & INFOLOC_OPTIONS].load(std::memory_order_acquire);
  } else if (IUnicodeManager* piManager = piGetUnicodeManager(); piManager != nullptr) {
    // Any other LCID gets an object from the manager for this call alone, released after the
    // comparison.
    pi = piManager->piGetLocaleFromLCID(nLCID, nullptr);
    if (pi != nullptr) SetOptions(pi, nFlags);
    bLibere = true;
  }
  if (pi == nullptr) return nCompareCodes(p1, n1, p2, n2);
  const int n = nDepuisLocale(pi->eCompareWide(p1, p2, static_cast<int>(n1)));
  if (bLibere) pi->Release();
  return n;
}

int CInfoLocale::vnCompareString(unsigned int nFlags, const char* p1, long n1, const char* p2, long n2) {
  return vnCompareString(vnGetCurrentLCID(), nFlags, p1, n1, p2, n2);
}

int CInfoLocale::vnCompareString(unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2, long n2) {
  if (p1 == nullptr) {
    p1 = L"";
    n1 = 0;
  }
  if (p2 == nullptr) {
    p2 = L"";
    n2 = 0;
  }
  // With a manager, only the three option bits of nFlags count in this form; the table weights are
  // not consulted.
  if (piGetUnicodeManager() == nullptr) return clReglesLatines().vnCompareString(nFlags, p1, n1, p2, n2);
  if (n1 != n2) return n1 < n2 ? -1 : 1;
  // A text too long for an int does not borrow an object at all.
  ILocale* pi = n1 <= INT_MAX ? __piGetCurrentLocale() : nullptr;
  if (pi == nullptr) return nCompareCodes(p1, n1, p2, n2);
  // Allowed because the borrowed object belongs to this call until it is given back; the options
  // are always set, since the previous borrower's are still in it.
  SetOptions(pi, nFlags);
  const int n = nDepuisLocale(pi->eCompareWide(p1, p2, static_cast<int>(n1)));
  __piReleaseCurrentLocale(pi);
  return n;
}

// ---------------------------------------------------------------------------
// Sort keys and mappings

void CInfoLocale::vCalcSortKey(unsigned int nLCID, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) {
  // Writes one weight per source byte. A null source gives a key of zeros.
  if (pDest == nullptr) return;
  const stCHARTAB& st = stTable(nLCID);
  unsigned long i = 0;
  if (pSrc != nullptr) {
    for (; i < nSize && !bFin(pSrc, nSrc, static_cast<long>(i)); ++i) {
      pDest[i] = static_cast<char>(st.tabTri[static_cast<u8>(pSrc[i])].byPoids);
    }
  }
  // The rest is filled with zeros, so the whole of nSize can be compared or stored. With nSize 8,
  // a text of 3 bytes gives 3 weights and 5 zeros; with nSize 2 it gives 2 weights and no
  // terminator.
  for (; i < nSize; ++i) pDest[i] = 0;
}

void CInfoLocale::vCalcSortKey(char* pDest, unsigned long nSize, const char* pSrc, long nSrc) {
  vCalcSortKey(vnGetCurrentLCID(), pDest, nSize, pSrc, nSrc);
}

// An LCID without a table maps by the Latin one, and kIGNORE_LCID_COURANT is taken out of the
// flags before they reach the string library.
int CInfoLocale::vnMapString(unsigned int nLCID, unsigned int nFlags, char* pDest, unsigned long nSize,
                             const char* pSrc, long nSrc) {
  // The string library's table mapping: the keys of texts stored in files
  // are mapped so in every process, this object published or not.
  return STR_nMapStringTable(stTable(nLCID), nFlags & ~kIGNORE_LCID_COURANT, pDest, nSize, pSrc, nSrc);
}

int CInfoLocale::vnMapString(unsigned int nLCID, unsigned int nFlags, wchar_t* pDest, unsigned long nSize,
                             const wchar_t* pSrc, long nSrc) {
  if (pSrc == nullptr) {
    pSrc = L"";
    nSrc = 0;
  }
  if (nSrc < 0) nSrc = static_cast<long>(std::wcslen(pSrc));
  // Loaded once, so that the whole call works with the same pointer even if the manager is
  // replaced meanwhile.
  IUnicodeManager* piManager = piGetUnicodeManager();
  if (piManager == nullptr && nFlags != 0) {
    return clReglesLatines().vnMapString(nLCID, nFlags, pDest, nSize, pSrc, nSrc);
  }
  if ((nFlags == 0 && pDest != nullptr) || piManager == nullptr || nSrc > INT_MAX) {
    // A copy, cut to the destination (terminated when there is room).
    if (pDest == nullptr) return static_cast<int>(nSrc);
    // For 5 characters and nSize 3, 3 are copied without a terminator and 3 is returned; with
    // nSize 8, 5 are copied, place 5 gets the terminator and 5 is returned.
    const unsigned long nCopie = static_cast<unsigned long>(nSrc) < nSize ? static_cast<unsigned long>(nSrc) : nSize;
    // wmemmove because source and destination may overlap; when they are the same, only the
    // terminator remains to be written.
    if (pDest != pSrc) std::wmemmove(pDest, pSrc, nCopie);
    if (nCopie < nSize) pDest[nCopie] = 0;
    return static_cast<int>(nCopie);
  }
  // Upper case wins when both case flags are set: 0x101 maps to capitals.
  const IUnicodeManager::eCASE eCasse = (nFlags & INFOLOC_IGNORE_CASSE) != 0 ? IUnicodeManager::CASE_MAJUSCULE
                                        : (nFlags & INFOLOC_MINUSCULE) != 0  ? IUnicodeManager::CASE_MINUSCULE
                                                                             : IUnicodeManager::CASE_AUCUNE;
  const bool bPonctuation = (nFlags & INFOLOC_IGNORE_PONCTUATION) != 0;
  const bool bAccent = (nFlags & INFOLOC_IGNORE_ACCENT) != 0;
  if (pDest == nullptr) {
    return piManager->nMapStringSizeW(pSrc, static_cast<unsigned int>(nSrc), bPonctuation, bAccent, eCasse);
  }
  // Leaves before the manager is called, as there is no room for even one character.
  if (nSize == 0) return 0;
  // The manager takes an unsigned int, while unsigned long may be wider; a larger size is limited
  // rather than truncated.
  const unsigned int nCapacite = nSize < UINT_MAX ? static_cast<unsigned int>(nSize) : UINT_MAX;
  piManager->MapStringW(pDest, nCapacite, pSrc, static_cast<unsigned int>(nSrc), bPonctuation, bAccent, eCasse);
  // The result is measured in the destination, up to its capacity, so a filled buffer without a
  // terminator gives nCapacite.
  return static_cast<int>(xwcsnlen(pDest, nCapacite));
}

int CInfoLocale::vnMapString(unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) {
  return vnMapString(vnGetCurrentLCID(), nFlags, pDest, nSize, pSrc, nSrc);
}

int CInfoLocale::vnMapString(unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc,
                             long nSrc) {
  return vnMapString(vnGetCurrentLCID(), nFlags, pDest, nSize, pSrc, nSrc);
}

// ---------------------------------------------------------------------------
// Languages

IInfoLocale::eResultatISO CInfoLocale::veGetLangueFromISO(const wchar_t* pszISO, eLANGUE (&tabLangue)[16],
                                                          int& nCount) {
  // Set before any return, so an unknown code leaves an empty list. Places of tabLangue from
  // nCount on are not written.
  nCount = 0;
  // The order of the tests keeps the reading inside the string: each character is read only when
  // the one before it was a letter, hence not the terminator.
  if (pszISO == nullptr || !bLettre(pszISO[0]) || !bLettre(pszISO[1])) return ISO_INCONNU;
  if (pszISO[2] == 0) {
    const STLangueISO* pst = pstCherche(ms_tabLanguesNomSansVariantes, pszISO, 2);
    if (pst == nullptr) return ISO_INCONNU;
    AjouteLangues(*pst, tabLangue, nCount);
    return ISO_CODE;
  }
  // Only "xx" and "xx-yy" are accepted; "eng" and "en_US" are refused.
  if (pszISO[2] != L'-' || !bLettre(pszISO[3]) || !bLettre(pszISO[4]) || pszISO[5] != 0) return ISO_INCONNU;
  const STLangueISO* pstCode = pstCherche(ms_tabLanguesNomAvecVariantes, pszISO, 5);
  // The exact variant is added before the languages of the two-letter code, so it comes first.
  // "FR-ca" gives French of Canada, then French; the second French of Canada is dropped as a
  // duplicate, and the answer is ISO_CODE_ET_LANGUE.
  if (pstCode != nullptr) AjouteLangues(*pstCode, tabLangue, nCount);
  const STLangueISO* pstLangue = pstCherche(ms_tabLanguesNomSansVariantes, pszISO, 2);
  if (pstLangue != nullptr) AjouteLangues(*pstLangue, tabLangue, nCount);
  if (pstCode != nullptr) return pstLangue != nullptr ? ISO_CODE_ET_LANGUE : ISO_CODE;
  // A known language with an unlisted country still gives its languages: "fr-be" answers
  // ISO_LANGUE_SEULE with French and French of Canada.
  return pstLangue != nullptr ? ISO_LANGUE_SEULE : ISO_INCONNU;
}

const wchar_t* CInfoLocale::vpszGetLocaleSysteme(eLANGUE eLangue) { return CListeLangue::s_pszSystemLocal(eLangue); }

// ---------------------------------------------------------------------------
// The Latin compatibility variant

int CInfoLocaleCompareStringLogiqueCompatLatin::vnCompareString(unsigned int nLCID, unsigned int nFlags,
                                                                const char* p1, long n1, const char* p2, long n2) {
  // The qualified name calls the base version directly; without it this virtual function would
  // call itself forever. The base's 8-bit form without an LCID also arrives here, through the
  // virtual call.
  return CInfoLocale::vnCompareString(nLCID, nFlags, p1, n1, p2, n2);
}

int CInfoLocaleCompareStringLogiqueCompatLatin::vnCompareString(unsigned int nLCID, unsigned int nFlags,
                                                                const wchar_t* p1, long n1, const wchar_t* p2,
                                                                long n2) {
  return CInfoLocale::vnCompareString(nLCID, nFlags, p1, n1, p2, n2);
}

}  // namespace vj

/*
 * Keeps two registries of names over the generic hash table: aliases standing for an original
 * name, and logical file names standing for physical ones. Names are normalised and copied on
 * insertion, and the table stores only pointers to these copies, so a key must leave the table
 * before its text is freed. Searches return the stored text itself, valid until its entry is
 * replaced or removed, or the caller's default. Originals can themselves be registered names, and
 * some searches follow such chains to the end.
 */
#include "db/tablemanager/CHashNoms.h"

#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "db/manager/QBMiscNoms.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

// Allocated with malloc because both bCancelValue methods can hand these texts to a caller, who
// then releases them with free.
wchar_t* xpszCopieNom(const std::wstring& s) {
  auto* psz = static_cast<wchar_t*>(std::malloc((s.size() + 1) * sizeof(wchar_t)));
  if (psz == nullptr) throw std::bad_alloc();
  std::wmemcpy(psz, s.c_str(), s.size() + 1);
  return psz;
}

std::wstring sSansEspacesFinaux(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  while (!s.empty() && s.back() == L' ') s.pop_back();
  return s;
}

// The searched name without its trailing spaces: the name itself when it
// ends without one (nothing copied), else its copy kept in *psCopie.
const wchar_t* pszSansEspacesFinaux(const wchar_t* psz, std::wstring* psCopie) {
  // psz must not be null. The result may point into *psCopie, which therefore has to outlive its
  // use.
  const std::size_t n = std::wcslen(psz);
  if (n == 0 || psz[n - 1] != L' ') return psz;
  *psCopie = sSansEspacesFinaux(psz);
  return psCopie->c_str();
}

// Hash and comparison are installed as a pair, before the first insertion: entries already chained
// under another hash could no longer be found.
void InstalleFonctionsNoms(CHashTableBounce& cl, bool bLogique) {
  if (bLogique) {
    cl.SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
    cl.SetCmp(&CHashTableBounce::nStringLogiqueCompare);
  } else {
    cl.SetHashVal(&CHashTableBounce::dwStringIHashVal);
    cl.SetCmp(&CHashTableBounce::nStringICompare);
  }
}

}  // namespace

// ---- CHashAliasName

CHashAliasName::CHashAliasName(signed char bLogique) : CHashTableBounce(7), m_bLogique(bLogique != 0) {
  InstalleFonctionsNoms(*this, m_bLogique);
}

CHashAliasName::~CHashAliasName() { CancelAll(); }

// Builds the form in which a name is stored: trailing spaces removed ("AB  " becomes "AB") and, in
// logical mode, accents removed. A null name becomes an empty one. The caller owns the copy.
wchar_t* CHashAliasName::__xpszPrepare(const wchar_t* psz) const {
  std::wstring s = sSansEspacesFinaux(psz);
  if (m_bLogique && !s.empty()) {
    // The first call only measures. If it gives no length, the trimmed name is kept with its
    // accents.
    const int n = STR_nMapStringEx(STRMAP_SANS_ACCENT, static_cast<wchar_t*>(nullptr), 0, s.c_str(), -1);
    if (n > 0) {
      std::wstring sMappe(static_cast<std::size_t>(n) + 1, L'\0');
      const int nEcrit = STR_nMapStringEx(STRMAP_SANS_ACCENT, sMappe.data(), sMappe.size(), s.c_str(), -1);
      if (nEcrit >= 0) sMappe.resize(std::wcslen(sMappe.c_str()));
      s = sMappe;
    }
  }
  return xpszCopieNom(s);
}

// An entry with two names fills two slots holding the same value. Keys are compared as pointers,
// which works because the key stored is the entry's own pszAlias. f must not add or remove
// entries, since the slots are being walked; callers collect first and change the table
// afterwards.
template <typename F>
void CHashAliasName::__PourChaque(F f) const {
  // Each entry once: under its first name.
  const _stELEMENT* pElements = pGetElements();
  for (unsigned int i = 0; i < nGetNbSlots(); ++i) {
    if (pElements[i].nPrecedent == kLibre) continue;
    auto* pst = static_cast<_stALIAS*>(pElements[i].pValue);
    if (pElements[i].pKey == pst->pszAlias) f(pst);
  }
}

const CHashAliasName::_stALIAS* CHashAliasName::__pstCherche(const wchar_t* pszPrepare) const {
  void* pValeur = nullptr;
  return bGetElement(pszPrepare, &pValeur, nullptr) ? static_cast<const _stALIAS*>(pValeur) : nullptr;
}

// Takes both keys out but frees nothing. It must run before __Libere, as the keys are the entry's
// own strings.
void CHashAliasName::__Retire(_stALIAS* pst) {
  bDeleteElement(pst->pszAlias, nullptr, nullptr);
  if (pst->pszAlias2 != nullptr) bDeleteElement(pst->pszAlias2, nullptr, nullptr);
}

// Accepts a partly filled entry, since freeing null does nothing. xInsert relies on this after a
// failure, and bCancelValue after giving names away.
void CHashAliasName::__Libere(_stALIAS* pst) {
  std::free(pst->pszOriginal);
  std::free(pst->pszAlias);
  std::free(pst->pszAlias2);
  delete pst;
}

// The three strings are prepared before the table is touched, so a failed allocation leaves the
// registry as it was. The names given are copied and stay the caller's.
void CHashAliasName::xInsert(const wchar_t* pszAlias, const wchar_t* pszAlias2, const wchar_t* pszOriginal) {
  auto* pst = new _stALIAS{nullptr, nullptr, nullptr};
  try {
    pst->pszOriginal = __xpszPrepare(pszOriginal);
    pst->pszAlias = __xpszPrepare(pszAlias);
    if (pszAlias2 != nullptr) {
      pst->pszAlias2 = __xpszPrepare(pszAlias2);
      // A second name equal to the first is the same key.
      if (pfGetCmp()(pst->pszAlias2, pst->pszAlias) == 0) {
        std::free(pst->pszAlias2);
        pst->pszAlias2 = nullptr;
      }
    }
  } catch (...) {
    __Libere(pst);
    throw;
  }
  // One name stands for one original: what either name stood for goes.
  xCancel(pst->pszAlias);
  // The first cancel may already have removed this name: inserting the pair (A, B) again removes
  // the old entry through A, and the search for B then finds nothing.
  if (pst->pszAlias2 != nullptr) xCancel(pst->pszAlias2);
  try {
    xAddElement(pst->pszAlias, pst);
    if (pst->pszAlias2 != nullptr) {
      try {
        xAddElement(pst->pszAlias2, pst);
      } catch (...) {
        // The first key must leave the table here, because the outer handler frees the string it
        // points to.
        bDeleteElement(pst->pszAlias, nullptr, nullptr);
        throw;
      }
    }
  } catch (...) {
    __Libere(pst);
    throw;
  }
}

const wchar_t* CHashAliasName::pzSearch(const wchar_t* pszNom, const wchar_t* pszDefaut) const {
  // An empty registry (the usual case) answers at once.
  if (pszNom == nullptr || dwGetNumElement() == 0) return pszDefaut;
  std::wstring sCopie;
  const _stALIAS* pst = __pstCherche(pszSansEspacesFinaux(pszNom, &sCopie));
  return pst != nullptr ? pst->pszOriginal : pszDefaut;
}

// Follows aliases of aliases, where pzSearch stops at the first step. With A for B and B for C,
// pzSearch gives B for "A" and this gives C.
const wchar_t* CHashAliasName::__pzSearchOriginal(const wchar_t* pszNom, const wchar_t* pszDefaut) const {
  std::wstring sCopie;
  const _stALIAS* pst = __pstCherche(pszSansEspacesFinaux(pszNom, &sCopie));
  if (pst == nullptr) return pszDefaut;
  std::vector<const _stALIAS*> tabVus{pst};
  for (;;) {
    const _stALIAS* pstSuivant = __pstCherche(pst->pszOriginal);
    if (pstSuivant == nullptr) break;
    bool bVu = false;
    for (const _stALIAS* p : tabVus) bVu = bVu || p == pstSuivant;
    // Meeting an entry again means a loop, and the search stops at the last new one. With A for B
    // and B for A, starting from "A" gives A.
    if (bVu) break;
    tabVus.push_back(pstSuivant);
    pst = pstSuivant;
  }
  return pst->pszOriginal;
}

// Either name of an entry removes the whole entry, so its other name stops answering too. An
// unknown or null name does nothing.
void CHashAliasName::xCancel(const wchar_t* pszAlias) {
  if (pszAlias == nullptr) return;
  const std::wstring s = sSansEspacesFinaux(pszAlias);
  auto* pst = const_cast<_stALIAS*>(__pstCherche(s.c_str()));
  if (pst == nullptr) return;
  __Retire(pst);
  __Libere(pst);
}

void CHashAliasName::CancelValue(const wchar_t* pszOriginal) {
  if (pszOriginal == nullptr) return;
  const std::wstring s = sSansEspacesFinaux(pszOriginal);
  std::vector<_stALIAS*> tab;
  // The matching entries are collected first because removing one during the walk would change the
  // slots being read.
  __PourChaque([&](_stALIAS* pst) {
    if (STR_nCompareW(pst->pszOriginal, s.c_str(), STRCMP_STANDARD) == 0) tab.push_back(pst);
  });
  for (_stALIAS* pst : tab) {
    __Retire(pst);
    __Libere(pst);
  }
}

// Removes one entry only, the first in slot order, and passes its names to the caller, who must
// release them with free. The second name comes back null if the entry had none. Names not asked
// for are freed with the entry.
bool CHashAliasName::bCancelValue(const wchar_t* pszOriginal, wchar_t** ppszAlias, wchar_t** ppszAlias2) {
  if (ppszAlias != nullptr) *ppszAlias = nullptr;
  if (ppszAlias2 != nullptr) *ppszAlias2 = nullptr;
  if (pszOriginal == nullptr) return false;
  const std::wstring s = sSansEspacesFinaux(pszOriginal);
  _stALIAS* pstTrouve = nullptr;
  __PourChaque([&](_stALIAS* pst) {
    if (pstTrouve == nullptr && STR_nCompareW(pst->pszOriginal, s.c_str(), STRCMP_STANDARD) == 0) pstTrouve = pst;
  });
  if (pstTrouve == nullptr) return false;
  __Retire(pstTrouve);
  if (ppszAlias != nullptr) {
    *ppszAlias = pstTrouve->pszAlias;
    pstTrouve->pszAlias = nullptr;
  }
  if (ppszAlias2 != nullptr) {
    *ppszAlias2 = pstTrouve->pszAlias2;
    // Once handed over, the pointer is cleared so that __Libere does not free the caller's string.
    pstTrouve->pszAlias2 = nullptr;
  }
  __Libere(pstTrouve);
  return true;
}

void CHashAliasName::CancelAll() {
  // The entries are noted first, since nothing would lead to them once the table is emptied.
  std::vector<_stALIAS*> tab;
  __PourChaque([&](_stALIAS* pst) { tab.push_back(pst); });
  // Both keys of every entry leave before its strings are freed.
  DeleteAll(7);
  for (_stALIAS* pst : tab) __Libere(pst);
}

// Adds copies of the other registry's entries to those already here. A name present in both takes
// the other's original; the rest stay.
void CHashAliasName::xDuplicate(const CHashAliasName& clAutre) {
  std::vector<const _stALIAS*> tab;
  clAutre.__PourChaque([&](const _stALIAS* pst) { tab.push_back(pst); });
  for (const _stALIAS* pst : tab) xInsert(pst->pszAlias, pst->pszAlias2, pst->pszOriginal);
}

// ---- CHashFileName

CHashFileName::CHashFileName(signed char bLogique) : CHashTableBounce(7) {
  InstalleFonctionsNoms(*this, bLogique != 0);
}

CHashFileName::~CHashFileName() { CancelAll(); }

const wchar_t* CHashFileName::__pszCherche(const wchar_t* pszStandard) const {
  void* pValeur = nullptr;
  return bGetElement(pszStandard, &pValeur, nullptr) ? static_cast<const wchar_t*>(pValeur) : nullptr;
}

void CHashFileName::xInsert(const wchar_t* pszLogique, const wchar_t* pszPhysique) {
  wchar_t* pszCle = xpszCopieNom(QBMISC_sStandardizeFileAndDirectoryName(pszLogique));
  wchar_t* pszValeur = nullptr;
  try {
    pszValeur = xpszCopieNom(QBMISC_sStandardizeFileAndDirectoryName(pszPhysique));
  } catch (...) {
    std::free(pszCle);
    throw;
  }
  // A known logical name keeps its stored key and only its value changes, so the new key copy is
  // freed. Texts returned by earlier searches for that name become invalid.
  if (void** ppValeur = pGetElement(pszCle); ppValeur != nullptr) {
    std::free(*ppValeur);
    *ppValeur = pszValeur;
    std::free(pszCle);
    return;
  }
  try {
    xAddElement(pszCle, pszValeur);
  } catch (...) {
    // Nothing was stored, so both copies still belong to this function.
    std::free(pszCle);
    std::free(pszValeur);
    throw;
  }
}

const wchar_t* CHashFileName::pzSearch(const wchar_t* pszLogique, const wchar_t* pszDefaut) const {
  if (pszLogique == nullptr || dwGetNumElement() == 0) return pszDefaut;
  // The standardised name is a temporary that ends with this line; the result stays valid because
  // it points to the stored value.
  const wchar_t* psz = __pszCherche(QBMISC_sStandardizeFileAndDirectoryName(pszLogique).c_str());
  return psz != nullptr ? psz : pszDefaut;
}

const wchar_t* CHashFileName::pzSearchOriginal(const wchar_t* pszLogique, const wchar_t* pszDefaut) const {
  if (pszLogique == nullptr || dwGetNumElement() == 0) return pszDefaut;
  const wchar_t* psz = __pszCherche(QBMISC_sStandardizeFileAndDirectoryName(pszLogique).c_str());
  if (psz == nullptr) return pszDefaut;
  std::vector<const wchar_t*> tabVus{psz};
  for (;;) {
    // Stored values are already standardised, so each can be searched as a key directly. With a
    // for b and b for c, "a" gives c; with b for a instead, the loop is detected and "a" gives a.
    const wchar_t* pszSuivant = __pszCherche(psz);
    if (pszSuivant == nullptr) break;
    bool bVu = false;
    for (const wchar_t* p : tabVus) bVu = bVu || p == pszSuivant;
    if (bVu) break;
    tabVus.push_back(pszSuivant);
    psz = pszSuivant;
  }
  return psz;
}

void CHashFileName::xCancel(const wchar_t* pszLogique) {
  if (pszLogique == nullptr) return;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  // The search text is only equal to the stored key, so the table hands back its own two pointers
  // for freeing.
  if (bDeleteElement(QBMISC_sStandardizeFileAndDirectoryName(pszLogique).c_str(), &pValeur, &pCle)) {
    std::free(pValeur);
    std::free(pCle);
  }
}

void CHashFileName::CancelValue(const wchar_t* pszPhysique) {
  // Each call removes one entry and scans again from the first slot. A null name makes the first
  // call return false, which ends the loop.
  while (bCancelValue(pszPhysique, nullptr)) {
  }
}

bool CHashFileName::bCancelValue(const wchar_t* pszPhysique, wchar_t** ppszLogique) {
  if (ppszLogique != nullptr) *ppszLogique = nullptr;
  if (pszPhysique == nullptr) return false;
  const std::wstring s = QBMISC_sStandardizeFileAndDirectoryName(pszPhysique);
  const _stELEMENT* pElements = pGetElements();
  for (unsigned int i = 0; i < nGetNbSlots(); ++i) {
    if (pElements[i].nPrecedent == kLibre) continue;
    // Values are compared with the table's own key comparison, so physical names follow the same
    // matching rules as logical ones.
    if (pfGetCmp()(s.c_str(), pElements[i].pValue) != 0) continue;
    void* pCle = pElements[i].pKey;
    void* pValeur = pElements[i].pValue;
    // Both pointers were read from the slot beforehand. The key is freed or handed over only
    // afterwards, because the removal still reads it, and the function then returns without using
    // the slots again.
    bDeleteElement(pCle, nullptr, nullptr);
    std::free(pValeur);
    if (ppszLogique != nullptr)
      *ppszLogique = static_cast<wchar_t*>(pCle);
    else
      std::free(pCle);
    return true;
  }
  return false;
}

void CHashFileName::CancelAll() {
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  while (bParseTable(&nPos, true, &pValeur, &pCle)) {
    std::free(pValeur);
    std::free(pCle);
  }
}

void CHashFileName::xDuplicate(const CHashFileName& clAutre) {
  // The pairs are copied as texts before any insertion, so xInsert can change this table without
  // disturbing the walk. A logical name already here takes the other table's physical name.
  std::vector<std::pair<std::wstring, std::wstring>> tab;
  const _stELEMENT* pElements = clAutre.pGetElements();
  for (unsigned int i = 0; i < clAutre.nGetNbSlots(); ++i) {
    if (pElements[i].nPrecedent == kLibre) continue;
    tab.emplace_back(static_cast<const wchar_t*>(pElements[i].pKey), static_cast<const wchar_t*>(pElements[i].pValue));
  }
  for (const auto& p : tab) xInsert(p.first.c_str(), p.second.c_str());
}

}  // namespace vj

/*
 * Turns a typed word list into the bytes a full-text filter keeps, and those bytes back into text.
 * The base class does the work common to both list kinds: mapping, cutting into words, length
 * test, UTF-8 conversion and rebuilding the text. The derived classes only lay out the bytes and
 * say where the words lie in them. In both layouts each word ends with a zero byte, which the way
 * back relies on. The converters' methods are const, so the separators must be set before reading
 * back.
 */
#include "db/fulltext/CFTFilterConvertParam.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "db/files/CQBConvertKey.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/IUnicodeManager.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

constexpr unsigned int kFTCONV_SOURCE = 160;

bool bFTConvSeparateur(wchar_t c) {
  return c == L'\t' || c == L'\n' || c == L'\r' || c == L' ' || c == L',' || c == L'.' || c == L':' || c == L';';
}

// Converts in two calls, the first for the size and the second for the bytes. The length is passed
// explicitly, so no terminator is counted. An empty string gives false; the caller passes only
// non-empty words.
bool bFTConvUTF8(const std::wstring& ws, std::string* ps) {
  const int n = WideCharToMultiByte(kCodePageUTF8, 0, ws.c_str(), static_cast<int>(ws.size()), nullptr, 0, nullptr,
                                    nullptr);
  if (n <= 0) return false;
  ps->assign(static_cast<std::size_t>(n), '\0');
  return WideCharToMultiByte(kCodePageUTF8, 0, ws.c_str(), static_cast<int>(ws.size()), ps->data(), n, nullptr,
                             nullptr) == n;
}

// Lowest byte first, whatever the machine's own order: 258 is written as 02 01 and six zero bytes.
void FTConvEcrit64(std::vector<u8>* ptab, u64 n) {
  for (int i = 0; i < 8; ++i) ptab->push_back(static_cast<u8>(n >> (8 * i)));
}

}  // namespace

void CFTFilterConvertParamBase::xStringToBinaryParam(const wchar_t* pszTexte, std::vector<u8>* ptab,
                                                     bool bCaseInsensitive, bool bAccentInsensitive) const {
  // The stop-word layout appends to the array without clearing it, so old content must go here.
  ptab->clear();
  if (pszTexte == nullptr || *pszTexte == 0) return;
  std::wstring sTexte = pszTexte;
  // Mapping comes before the cutting, so the minimal length is tested on the mapped words.
  if (bCaseInsensitive || bAccentInsensitive) {
    IUnicodeManager* pi = CQBConvertKey::piGetUnicodeManager();
    std::wstring sMappe(sTexte.size() * 4 + 1, L'\0');
    if (pi != nullptr) {
      pi->MapStringW(sMappe.data(), static_cast<unsigned int>(sMappe.size()), sTexte.c_str(),
                     static_cast<unsigned int>(sTexte.size()), false, bAccentInsensitive,
                     bCaseInsensitive ? IUnicodeManager::CASE_MAJUSCULE : IUnicodeManager::CASE_AUCUNE);
      sMappe.resize(std::wcslen(sMappe.c_str()));
    }
    // Without a manager or a mapped result, only the case is handled, character by character;
    // accents stay.
    if (pi == nullptr || sMappe.empty()) {
      sMappe = sTexte;
      if (bCaseInsensitive)
        for (wchar_t& c : sMappe) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
    sTexte = sMappe;
  }
  TabLignes tabLignes;
  bool bNouvelleLigne = true;
  for (std::size_t i = 0; i < sTexte.size();) {
    if (bFTConvSeparateur(sTexte[i])) {
      // Only noted here: the line is opened when a word is kept, so several line feeds in a row
      // never produce an empty line.
      if (sTexte[i] == L'\n') bNouvelleLigne = true;
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < sTexte.size() && !bFTConvSeparateur(sTexte[j])) ++j;
    const std::wstring sMot = sTexte.substr(i, j - i);
    i = j;
    // With a minimal length of 2, "le" is dropped and "les" kept.
    if (static_cast<int>(sMot.size()) <= m_nLongueurMin) continue;
    std::string s;
    if (!bFTConvUTF8(sMot, &s)) xThrowError(kFTCONV_SOURCE, 1, kERR_LISTE);
    if (bNouvelleLigne || tabLignes.empty()) tabLignes.emplace_back();
    bNouvelleLigne = false;
    tabLignes.back().push_back(std::move(s));
  }
  _vStringToBinaryParam(tabLignes, ptab);
}

bool CFTFilterConvertParamBase::bStringToBinaryParam(const wchar_t* pszTexte, std::vector<u8>* ptab,
                                                     bool bCaseInsensitive, bool bAccentInsensitive,
                                                     CXError* pclErreur) const {
  try {
    xStringToBinaryParam(pszTexte, ptab, bCaseInsensitive, bAccentInsensitive);
    return true;
  } catch (CXError& cl) {
    // Only a CXError becomes false; any other exception, such as std::bad_alloc, passes through to
    // the caller.
    if (pclErreur != nullptr) *pclErreur = cl;
    return false;
  }
}

void CFTFilterConvertParamBase::xBinaryToStringParam(const std::vector<u8>& tab, std::wstring* ps) const {
  ps->clear();
  const u8* pZone = nullptr;
  std::size_t nZone = 0;
  // Every throw in this method comes before the first append to the result, so a failed call
  // leaves it empty.
  if (!_vbWordArea(tab, &pZone, &nZone)) xThrowError(kFTCONV_SOURCE, 2, kERR_LISTE);
  std::vector<std::wstring> tabMots;  // an empty word marks a new line
  for (std::size_t i = 0; i < nZone;) {
    const auto* pFin = static_cast<const u8*>(std::memchr(pZone + i, 0, nZone - i));
    if (pFin == nullptr) xThrowError(kFTCONV_SOURCE, 3, kERR_LISTE);
    const std::size_t n = static_cast<std::size_t>(pFin - (pZone + i));
    // A UTF-8 byte never yields more than one wide character, so n + 1 is room enough.
    std::wstring ws(n + 1, L'\0');
    const int nCars = n == 0 ? 0
                             : MultiByteToWideChar(kCodePageUTF8, 0, reinterpret_cast<const char*>(pZone + i),
                                                   static_cast<int>(n), ws.data(), static_cast<int>(ws.size()));
    ws.resize(nCars > 0 ? static_cast<std::size_t>(nCars) : 0);
    tabMots.push_back(std::move(ws));
    i += n + 1;
  }
  for (std::size_t i = 0; i < tabMots.size(); ++i) {
    if (tabMots[i].empty()) continue;
    *ps += tabMots[i];
    // A separator is written only when an entry follows. With the synonym defaults, the entries
    // "car", "auto", "", "bike" give "car auto", a line feed, then "bike".
    if (i + 1 < tabMots.size() && tabMots[i + 1].empty())
      *ps += m_sSeparateurLigne;
    else if (i + 1 < tabMots.size())
      *ps += m_sSeparateurMot;
  }
}

bool CFTFilterConvertParamBase::bBinaryToStringParam(const std::vector<u8>& tab, std::wstring* ps,
                                                     CXError* pclErreur) const {
  try {
    xBinaryToStringParam(tab, ps);
    return true;
  } catch (CXError& cl) {
    if (pclErreur != nullptr) *pclErreur = cl;
    return false;
  }
}

void CFTFilterConvertParamStopWord::_vStringToBinaryParam(const TabLignes& tabLignes, std::vector<u8>* ptab) const {
  std::vector<std::string> tabMots;
  for (const auto& tabLigne : tabLignes) tabMots.insert(tabMots.end(), tabLigne.begin(), tabLigne.end());
  // The lines are merged and the typed order is lost: "the of a" reads back as a, of, the.
  // Duplicates stay.
  std::sort(tabMots.begin(), tabMots.end());
  for (const std::string& s : tabMots) {
    ptab->insert(ptab->end(), s.begin(), s.end());
    ptab->push_back(0);
  }
}

bool CFTFilterConvertParamStopWord::_vbWordArea(const std::vector<u8>& tab, const u8** ppZone,
                                                std::size_t* pnZone) const {
  *ppZone = tab.data();
  *pnZone = tab.size();
  return true;
}

// Writes the word area's length, the area, the pair table's length, then the pairs. Offsets count
// from the start of the area. For "car auto" and "bike" on two lines, car is at 0, auto at 4 and
// bike at 10, the area takes 15 bytes, and the only pair is (4, 0). A line's first word gets no
// pair, so bike alone adds none.
void CFTFilterConvertParamSynonyme::_vStringToBinaryParam(const TabLignes& tabLignes, std::vector<u8>* ptab) const {
  std::vector<u8> tabZone;
  std::vector<std::pair<u64, u64>> tabPaires;  // (word, first word of its line)
  for (std::size_t l = 0; l < tabLignes.size(); ++l) {
    // This second zero in a row reads back as an empty word, the mark of a new line.
    if (l > 0) tabZone.push_back(0);
    u64 oPremier = 0;
    for (std::size_t k = 0; k < tabLignes[l].size(); ++k) {
      const u64 o = tabZone.size();
      if (k == 0)
        oPremier = o;
      else
        tabPaires.emplace_back(o, oPremier);
      tabZone.insert(tabZone.end(), tabLignes[l][k].begin(), tabLignes[l][k].end());
      tabZone.push_back(0);
    }
  }
  const auto Mot = [&](u64 o) { return std::string(reinterpret_cast<const char*>(tabZone.data() + o)); };
  // Ordered by the words' bytes, not their offsets; a word found in several groups keeps its pairs
  // in text order.
  std::stable_sort(tabPaires.begin(), tabPaires.end(), [&](const auto& a, const auto& b) { return Mot(a.first) < Mot(b.first); });
  ptab->clear();
  FTConvEcrit64(ptab, tabZone.size());
  ptab->insert(ptab->end(), tabZone.begin(), tabZone.end());
  // The length is in bytes, 16 for each pair, not a count of pairs.
  FTConvEcrit64(ptab, 16 * tabPaires.size());
  for (const auto& [oMot, oPremier] : tabPaires) {
    FTConvEcrit64(ptab, oMot);
    FTConvEcrit64(ptab, oPremier);
  }
}

bool CFTFilterConvertParamSynonyme::_vbWordArea(const std::vector<u8>& tab, const u8** ppZone,
                                                std::size_t* pnZone) const {
  if (tab.size() < 8) return false;
  u64 nZone = 0;
  for (int i = 7; i >= 0; --i) nZone = nZone << 8 | tab[static_cast<std::size_t>(i)];
  // Subtracting 8 from the size, which the test above makes possible, avoids the overflow that
  // adding 8 to a huge stored length could cause.
  if (nZone > tab.size() - 8) return false;
  *ppZone = tab.data() + 8;
  *pnZone = static_cast<std::size_t>(nZone);
  return true;
}

// CFTIndex::__InitFilter looks up the same two kinds for its filters. Any other kind gives null,
// so the caller must test the pointer.
std::unique_ptr<CFTFilterConvertParamBase> spclCreeFTFilterConvertParam(u32 nGenre, int nMinimalLength) {
  if (nGenre == 5) return std::make_unique<CFTFilterConvertParamStopWord>(nMinimalLength);
  if (nGenre == 6) return std::make_unique<CFTFilterConvertParamSynonyme>(nMinimalLength);
  return nullptr;
}

}  // namespace vj

#include "db/fulltext/CFTFilter.h"

#include <algorithm>
#include <cstring>

#include "db/files/CQBConvertKey.h"
#include "db/module/ErreursQB.h"
#include "include/IUnicodeManager.h"
#include "util/strings/CKLBIN.h"

namespace vj {

namespace {

constexpr unsigned int kFTFILTRE_SOURCE = 162;

// The zero-terminated word at an offset of the area; empty when it has no
// zero byte inside the area.
bool bFTFiltreMot(const u8* pZone, u64 nZone, u64 o, std::string_view* psv) {
  if (o >= nZone) return false;
  const void* pFin = std::memchr(pZone + o, 0, static_cast<std::size_t>(nZone - o));
  if (pFin == nullptr) return false;
  *psv = std::string_view(reinterpret_cast<const char*>(pZone + o),
                          static_cast<std::size_t>(static_cast<const u8*>(pFin) - (pZone + o)));
  return true;
}

u64 nFTFiltreLit64(const u8* p) {
  u64 n = 0;
  for (int i = 7; i >= 0; --i) n = n << 8 | p[i];
  return n;
}

}  // namespace

bool CFTFilterCaseAccent::bFilter(CToken* pclWord) {
  // ASCII has no accents and the Unicode library's upper case of its
  // letters is theirs: such a word is mapped here, and left as it is when
  // nothing changes.
  const char* pby = pclWord->pGetBytes();
  const u32 nOctets = pclWord->nGetLength();
  // One pass without branches: the bytes' high bits, and whether a byte
  // is a lower-case letter (its distance to 'a' below 26).
  unsigned int nHaut = 0;
  bool bMinuscule = false;
  for (u32 i = 0; i < nOctets; ++i) {
    const auto c = static_cast<unsigned char>(pby[i]);
    nHaut |= c;
    bMinuscule |= static_cast<unsigned char>(c - 'a') < 26;
  }
  if (nHaut < 0x80) {
    if (!m_bCasse || !bMinuscule) return true;
    // Mapped into the word's own buffer (the word may be a view on the
    // text), or in place when it is there already.
    std::vector<u8>* ptab = pclWord->pclGetBuffer();
    const bool bEnPlace = pby == reinterpret_cast<const char*>(ptab->data());
    if (!bEnPlace) ptab->resize(nOctets);
    u8* pSortie = ptab->data();
    for (u32 i = 0; i < nOctets; ++i) {
      const auto c = static_cast<unsigned char>(pby[i]);
      pSortie[i] = static_cast<u8>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 0x20 : 0));
    }
    if (!bEnPlace) pclWord->UseBuffer();
    return true;
  }
  IUnicodeManager* pi = CQBConvertKey::piGetUnicodeManager();
  const std::string s = pclWord->sGetValue();
  if (pi != nullptr) {
    CKLBIN clSortie;
    pi->MapStringUTF8Case(&clSortie, s.data(), static_cast<unsigned int>(s.size()), m_bAccent,
                          m_bCasse ? IUnicodeManager::CASE_MAJUSCULE : IUnicodeManager::CASE_AUCUNE);
    const char* p = reinterpret_cast<const char*>(clSortie.pbyGet());
    u32 n = static_cast<u32>(clSortie.nGetTaille());
    while (n > 0 && p[n - 1] == 0) --n;  // the mapping's terminator
    // A mapping that gives nothing (it could not allocate) leaves the word
    // to the mapping of ASCII letters below.
    if (p != nullptr && n != 0) {
      pclWord->SetValueCopy(p, n);
      return true;
    }
  }
  std::string sMappe = s;
  if (m_bCasse)
    for (char& c : sMappe)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  pclWord->SetValueCopy(sMappe.data(), static_cast<u32>(sMappe.size()));
  return true;
}

CFTFilterStopWord::CFTFilterStopWord(std::vector<u8> tabListe) : m_tabListe(std::move(tabListe)) {
  u64 o = 0;
  std::string_view sv;
  while (bFTFiltreMot(m_tabListe.data(), m_tabListe.size(), o, &sv)) {
    m_tabMots.push_back(sv);
    o += sv.size() + 1;
  }
}

bool CFTFilterStopWord::bFilter(CToken* pclWord) {
  const std::string_view sv(pclWord->pGetBytes(), pclWord->nGetLength());
  // The list is sorted when sound; a damaged one only misses words.
  return !std::binary_search(m_tabMots.begin(), m_tabMots.end(), sv);
}

CFTFilterSynonyme::CFTFilterSynonyme(std::vector<u8> tabListe) : m_tabListe(std::move(tabListe)) {
  const u64 nTaille = m_tabListe.size();
  if (nTaille < 8) return;
  const u64 nZone = nFTFiltreLit64(m_tabListe.data());
  if (nZone > nTaille - 8 || nTaille - 8 - nZone < 8) return;
  const u8* pZone = m_tabListe.data() + 8;
  const u64 nTable = nFTFiltreLit64(pZone + nZone);
  const u64 nReste = nTaille - 16 - nZone;
  const u64 nPaires = std::min(nTable, nReste) / 16;
  const u8* pPaires = pZone + nZone + 8;
  for (u64 i = 0; i < nPaires; ++i) {
    std::string_view svMot;
    std::string_view svPremier;
    if (bFTFiltreMot(pZone, nZone, nFTFiltreLit64(pPaires + 16 * i), &svMot) &&
        bFTFiltreMot(pZone, nZone, nFTFiltreLit64(pPaires + 16 * i + 8), &svPremier))
      m_tabPaires.emplace_back(svMot, svPremier);
  }
}

bool CFTFilterSynonyme::bFilter(CToken* pclWord) {
  if (pclWord->nGetLength() <= 1) return true;
  const std::string_view sv(pclWord->pGetBytes(), pclWord->nGetLength());
  auto it = std::lower_bound(m_tabPaires.begin(), m_tabPaires.end(), sv,
                             [](const auto& st, std::string_view svMot) { return st.first < svMot; });
  if (it != m_tabPaires.end() && it->first == sv) pclWord->SetValueCopy(it->second.data(), static_cast<u32>(it->second.size()));
  return true;
}

void CFTFilterSynonyme::xCompatibleWithBegin() const {
  constexpr unsigned int nPoint = 0;
  xThrowError(kFTFILTRE_SOURCE, nPoint, kERR_DEBUT);
}

}  // namespace vj

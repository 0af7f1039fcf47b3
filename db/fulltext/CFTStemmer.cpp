/*
 * Replaces a token by its Snowball stem and hands out the stemmer's name for a language number.
 * The constructor looks the name up and opens one stemmer, which the object owns until its
 * destructor. bFilter lowers the word's case when the case flag is set, stems it, and writes the
 * result back into the token only if the stem differs.
 */
#include "db/fulltext/CFTStemmer.h"

#include <libstemmer.h>

#include <cstring>
#include <string>

#include "db/files/CQBConvertKey.h"
#include "db/module/ErreursQB.h"
#include "include/IUnicodeManager.h"
#include "util/strings/CKLBIN.h"

namespace vj {

namespace {

constexpr unsigned int kFTSTEM_SOURCE = 159;

// The word in the case asked, through the Unicode manager (ASCII letters
// only without one).
std::string sFTStemCasse(const std::string& s, bool bMajuscule) {
  IUnicodeManager* pi = CQBConvertKey::piGetUnicodeManager();
  if (pi != nullptr) {
    CKLBIN cl;
    pi->MapStringUTF8Case(&cl, s.data(), static_cast<unsigned int>(s.size()), false,
                          bMajuscule ? IUnicodeManager::CASE_MAJUSCULE : IUnicodeManager::CASE_MINUSCULE);
    const char* p = reinterpret_cast<const char*>(cl.pbyGet());
    // Trailing zero bytes are cut so that a terminator counted in the size does not end up in the
    // word; an empty result falls through to the ASCII mapping.
    std::size_t n = static_cast<std::size_t>(cl.nGetTaille());
    while (n > 0 && p[n - 1] == 0) --n;
    if (p != nullptr && n != 0) return std::string(p, n);
  }
  std::string r = s;
  // Bytes of 0x80 and above are left alone, so multi-byte UTF-8 sequences stay whole.
  for (char& c : r) {
    if (bMajuscule && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!bMajuscule && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

}  // namespace

const char* CFTFilterStemmer::s_pszAlgorithme(u32 nLangue) {
  switch (nLangue) {
    case 6: return "danish";
    case 7: return "german";
    case 9: return "english";
    case 10: return "spanish";
    case 11: return "finnish";
    case 12: return "french";
    case 14: return "hungarian";
    case 16: return "italian";
    case 19: return "dutch";
    case 20: return "norwegian";
    case 22: return "portuguese";
    case 24: return "romanian";
    case 25: return "russian";
    case 29: return "swedish";
    case 31: return "turkish";
    default: return nullptr;
  }
}

CFTFilterStemmer::CFTFilterStemmer(u32 nLangue, bool bCase) : m_bCasse(bCase) {
  const char* psz = s_pszAlgorithme(nLangue);
  if (psz != nullptr) m_pStemmer = sb_stemmer_new(psz, "UTF_8");
  constexpr unsigned int nPoint = 0;
  // One test covers both a language without a stemmer and a failed sb_stemmer_new, so a
  // constructed filter holds a usable stemmer.
  if (m_pStemmer == nullptr) xThrowError(kFTSTEM_SOURCE, nPoint, kERR_LANGUE);
}

CFTFilterStemmer::~CFTFilterStemmer() { sb_stemmer_delete(m_pStemmer); }

// With the case flag, "RUNNING" is stemmed as "running", gives "run" and is stored as "RUN". The
// result is true on every path: this filter never drops a word, and one that cannot be stemmed
// stays as it came.
bool CFTFilterStemmer::bFilter(CToken* pclWord) {
  const std::string sMot = pclWord->sGetValue();
  const std::string sEntree = m_bCasse ? sFTStemCasse(sMot, false) : sMot;
  const sb_symbol* p = sb_stemmer_stem(m_pStemmer, reinterpret_cast<const sb_symbol*>(sEntree.data()),
                                       static_cast<int>(sEntree.size()));
  if (p == nullptr) return true;
  const int n = sb_stemmer_length(m_pStemmer);
  if (n <= 0) return true;
  // The stem lies in the stemmer's own buffer, which the next call overwrites, hence the copy.
  std::string sRacine(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
  if (sRacine == sMot) return true;
  // The word stays as it came when stemming leaves the lower-case form.
  if (m_bCasse && sRacine == sEntree) return true;
  if (m_bCasse) sRacine = sFTStemCasse(sRacine, true);
  pclWord->SetValueCopy(sRacine.data(), static_cast<u32>(sRacine.size()));
  return true;
}

// The index holds stems: "running" is stored as "run", which a search for the prefix "runni" would
// not meet.
void CFTFilterStemmer::xCompatibleWithBegin() const { xThrowError(kFTSTEM_SOURCE, 1, kERR_DEBUT); }

}  // namespace vj

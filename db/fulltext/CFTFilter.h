// The filters of a full-text index: each rewrites or drops the words a
// tokenizer gives, the same way when a record is indexed and when a search
// word is prepared, so that a search finds what indexing stored.
//
// Stop-word list (binary parameter of filter kind 5): the words in UTF-8,
// each followed by a zero byte, sorted by their bytes, concatenated.
//
// Synonym list (binary parameter of filter kind 6), little-endian:
//   0       8  word area size W
//   8       W  the lines' words, zero-terminated; before the first word of
//              every line but the first one more zero byte
//   8 + W   8  pair table size T (16 per pair)
//   16 + W  T  per word that does not open its line: u64 offset of the word
//              in the word area, u64 offset of its line's first word;
//              sorted by the words' bytes
//
// The lists come from the analysis or the wire: their readers take only
// what lies inside the list (a last word without its zero byte, an offset
// or a size beyond the end are left out), never reading past it.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "db/fulltext/CToken.h"

namespace vj {

class ITokenFilter {
 public:
  virtual ~ITokenFilter() = default;
  // True keeps the word (possibly rewritten), false drops it.
  virtual bool bFilter(CToken* pclWord) = 0;
  // Also applied to the prefix of a prefix search.
  virtual bool bUseForBegin() const { return true; }
  // Raises the error of a filter that cannot serve prefix searches.
  virtual void xCompatibleWithBegin() const {}
  // For an ASCII word: true when this filter keeps or drops it by its byte
  // length alone and changes at most the case of its letters, never its
  // length; the smallest length it keeps raises *pnMin.
  virtual bool bASCIIByLength(u32* /*pnMin*/) const { return false; }
};

// Keeps words longer than the minimal length (UTF-8 bytes).
class CFTFilterSmallWord : public ITokenFilter {
 public:
  explicit CFTFilterSmallWord(u32 n) : m_nLongueur(n) {}
  bool bFilter(CToken* pclWord) override { return pclWord->nGetLength() > m_nLongueur; }
  bool bUseForBegin() const override { return false; }
  bool bASCIIByLength(u32* pnMin) const override {
    if (m_nLongueur + 1 > *pnMin) *pnMin = m_nLongueur + 1;
    return true;
  }

 private:
  u32 m_nLongueur;
};

// Upper case and/or accents removed, through the Unicode manager (without
// one, ASCII letters only are upper-cased).
class CFTFilterCaseAccent : public ITokenFilter {
 public:
  CFTFilterCaseAccent(bool bCase, bool bAccent) : m_bCasse(bCase), m_bAccent(bAccent) {}
  bool bFilter(CToken* pclWord) override;
  // An ASCII word has no accents; its letters at most upper-cased.
  bool bASCIIByLength(u32* /*pnMin*/) const override { return true; }

 private:
  bool m_bCasse;
  bool m_bAccent;
};

class CFTFilterStopWord : public ITokenFilter {
 public:
  explicit CFTFilterStopWord(std::vector<u8> tabListe);
  bool bFilter(CToken* pclWord) override;
  bool bUseForBegin() const override { return false; }
  std::size_t nGetWordCount() const { return m_tabMots.size(); }

 private:
  std::vector<u8> m_tabListe;
  std::vector<std::string_view> m_tabMots;
};

class CFTFilterSynonyme : public ITokenFilter {
 public:
  static constexpr unsigned int kERR_DEBUT = 73517;
  explicit CFTFilterSynonyme(std::vector<u8> tabListe);
  bool bFilter(CToken* pclWord) override;
  bool bUseForBegin() const override { return false; }
  void xCompatibleWithBegin() const override;
  std::size_t nGetPairCount() const { return m_tabPaires.size(); }

 private:
  std::vector<u8> m_tabListe;
  // (word, first word of its line), in the list's order.
  std::vector<std::pair<std::string_view, std::string_view>> m_tabPaires;
};

}  // namespace vj

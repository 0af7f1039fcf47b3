// The stemming filter of a full-text index: a word becomes its stem in the
// index's language, through the Snowball stemmers (UTF-8). Languages are
// Windows primary language numbers: 6 danish, 7 german, 9 english, 10
// spanish, 11 finnish, 12 french, 14 hungarian, 16 italian, 19 dutch, 20
// norwegian, 22 portuguese, 24 romanian, 25 russian, 29 swedish, 31
// turkish; another gives 73509. With the case flag the word is stemmed in
// lower case and its stem stored in upper case (the case filter runs
// first). It cannot serve prefix searches (73516).
#pragma once

#include "db/fulltext/CFTFilter.h"

struct sb_stemmer;

namespace vj {

class CFTFilterStemmer : public ITokenFilter {
 public:
  static constexpr unsigned int kERR_LANGUE = 73509;
  static constexpr unsigned int kERR_DEBUT = 73516;
  CFTFilterStemmer(u32 nLangue, bool bCase);
  ~CFTFilterStemmer() override;
  CFTFilterStemmer(const CFTFilterStemmer&) = delete;
  CFTFilterStemmer& operator=(const CFTFilterStemmer&) = delete;
  bool bFilter(CToken* pclWord) override;
  bool bUseForBegin() const override { return false; }
  void xCompatibleWithBegin() const override;
  // The stemmer's name of a language number, null when none.
  static const char* s_pszAlgorithme(u32 nLangue);

 private:
  sb_stemmer* m_pStemmer = nullptr;
  bool m_bCasse;
};

}  // namespace vj

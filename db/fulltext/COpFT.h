// The operators of a full-text search, parsed from the search language:
// words, prefixes ending in "*", phrases in double quotes, groups in
// parentheses, and the marks "+" (required), "-" (excluded) and "~"
// (lowered) before a term. Separators are the index tokenizer's; the
// language has no syntax errors (other separators are skipped, unbalanced
// parentheses end the group or the text, an unterminated phrase is
// dropped). A tree is evaluated once over the index into a weighted record
// list, then re-evaluated against one record's text where the index alone
// cannot decide (phrases, prefixes longer than 20 bytes).
//
// Operators are shared by reference (a copy of a search for another
// context shares its tree): they hold only their index, and every
// evaluation is given the search's source (its access). Evaluation writes
// only the words' own results and the groups' lowered maximum,
// re-evaluation writes nothing. One thread at a time.
#pragma once

#include <memory>
#include <vector>

#include "db/fulltext/CFTIndex.h"
#include "db/fulltext/CToken.h"

namespace vj {

class CDataAccess;

class CContext;
class CHashTableBounce;
class ICopyContextInfo;

// What a search needs of its table: the access the index reads for, and
// the current record's values for the index and its number.
class IFTSearchSource {
 public:
  virtual ~IFTSearchSource() = default;
  // The same source on the copy of its access for another context (the
  // copy registered for the access, else a new one); null when none can
  // be made.
  virtual IFTSearchSource* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                            ICopyContextInfo* piInfo, u32 nOptions) = 0;
  virtual CDataAccess* pclGetAccess() = 0;
  virtual u32 nGetCharset() = 0;
  // False when the access stands on no record, or on a deleted one (it
  // holds no text: the values of its buffer are another record's).
  virtual bool bGetCurrentRecord(const CFTIndex* pclIndex, CFTIndexValues* pclValeurs, i64* pnRecord) = 0;
  // A hint from a search whose reader reads its records one after the
  // other: record n is read soon, its bytes may be asked of the memory
  // now. Nothing read, nothing changed; none by default.
  virtual void vPrechargeRecord(i64 /*nRecord*/) {}
};

class COpPhrase;

class COpFT {
 public:
  explicit COpFT(CFTIndex* pclIndex) : m_pclIndex(pclIndex) {}
  virtual ~COpFT() = default;
  COpFT(const COpFT&) = delete;
  COpFT& operator=(const COpFT&) = delete;
  // The matching records with their weights; with bKeep, words and
  // prefixes keep a copy for the re-evaluation. N: the active records.
  virtual void xEvalue(IFTSearchSource* piSource, CRecordList* pclResultat, i64 N, bool bKeep) = 0;
  // The same result, in the list given or in one the operator holds (a
  // word's own results when it keeps them): the list that holds it.
  virtual const CRecordList* xpclEvalue(IFTSearchSource* piSource, CRecordList* pclTravail, i64 N, bool bKeep) {
    xEvalue(piSource, pclTravail, N, bKeep);
    return pclTravail;
  }
  virtual bool vbNeedEval() const = 0;
  // The weight of record n from its tokens, 0 when it does not match.
  virtual double vdEvalue(CTokenInfoHash* pclTokens, i64 n) = 0;
  // The tokens vdEvalue looks at: words by their bytes, and prefixes.
  virtual void vTokensLus(std::vector<std::string>* ptabMots, std::vector<std::string>* ptabPrefixes) const = 0;
  // The source's current record, tokenized, then vdEvalue. A table made
  // by PrepareTokens may be given, reused from record to record by one
  // search (it may remember the raw words it met).
  double dEvalue(IFTSearchSource* piSource, CTokenInfoHash* pclTokens = nullptr);
  // The same for record n of those values (the source's current record,
  // its values for this index already gathered).
  double dEvalue(IFTSearchSource* piSource, const CFTIndexValues& clValeurs, i64 n, CTokenInfoHash* pclTokens);
  // The table keeps only the tokens vdEvalue reads, and knows the phrases
  // without which vdEvalue gives 0.
  void PrepareTokens(CTokenInfoHash* pclTokens) const;
  // The phrases without which vdEvalue surely gives 0, appended (none
  // when no phrase alone decides it).
  virtual void vRequiredPhrases(std::vector<const COpPhrase*>* ptab) const { (void)ptab; }

 protected:
  CFTIndex* m_pclIndex;
};

using PCOpFT = std::shared_ptr<COpFT>;

class COpWord : public COpFT {
 public:
  COpWord(CFTIndex* pclIndex, CToken clMot);
  // One word or prefix at the cursor; null when the filters drop it (a
  // prefix refused by the index's filters throws their error).
  static PCOpFT pclParse(const char** pp, const char* pEnd, CFTIndex* pclIndex);
  void xEvalue(IFTSearchSource* piSource, CRecordList* pclResultat, i64 N, bool bKeep) override;
  // Kept, the result is read in the own results, not copied.
  const CRecordList* xpclEvalue(IFTSearchSource* piSource, CRecordList* pclTravail, i64 N, bool bKeep) override;
  bool vbNeedEval() const override { return false; }
  double vdEvalue(CTokenInfoHash* pclTokens, i64 n) override;
  // None: its weight is its own result's.
  void vTokensLus(std::vector<std::string>*, std::vector<std::string>*) const override {}
  const CToken& clGetToken() const { return m_clMot; }
  // The records of its own results (those kept at the evaluation).
  std::size_t nGetKeptCount() const { return m_clPropres.nGetCount(); }

 protected:
  // The index's records for the word, into an empty list.
  virtual void _xSearch(IFTSearchSource* piSource, CRecordList* pclListe, i64 N);

  CToken m_clMot;
  CRecordList m_clPropres;
};

class COpBegin : public COpWord {
 public:
  using COpWord::COpWord;
  bool vbNeedEval() const override { return m_clMot.nGetLength() > CTokenKey::kPREFIXE; }
  double vdEvalue(CTokenInfoHash* pclTokens, i64 n) override;
  void vTokensLus(std::vector<std::string>* ptabMots, std::vector<std::string>* ptabPrefixes) const override;

 protected:
  void _xSearch(IFTSearchSource* piSource, CRecordList* pclListe, i64 N) override;
};

class COpPhrase : public COpFT {
 public:
  using COpFT::COpFT;
  // After the opening quote; null when no word remains or the phrase is
  // not closed.
  static PCOpFT pclParse(const char** pp, const char* pEnd, CFTIndex* pclIndex);
  void xEvalue(IFTSearchSource* piSource, CRecordList* pclResultat, i64 N, bool bKeep) override;
  bool vbNeedEval() const override { return true; }
  double vdEvalue(CTokenInfoHash* pclTokens, i64 n) override;
  void vTokensLus(std::vector<std::string>* ptabMots, std::vector<std::string>* ptabPrefixes) const override;
  void vRequiredPhrases(std::vector<const COpPhrase*>* ptab) const override { ptab->push_back(this); }
  // Its words' filtered bytes in order, and the place of the one the
  // fewest records hold (by the results kept at the evaluation; the first
  // when none were kept).
  void GetWords(std::vector<std::string>* ptabMots, u32* pnRarest) const;

 private:
  std::vector<PCOpFT> m_tabMots;
  // Kept at an evaluation that keeps its words' results (two words or
  // more, none a long prefix): each record they all hold with the sum of their weights, in the
  // words' order, as a proved record's weight adds them (one lookup in the
  // few records of the phrase, not one in each word's many). A record
  // outside it (changed since) is weighed word by word.
  CRecordList m_clSommes;
  bool m_bSommes = false;
};

class COpFTSearch : public COpFT {
 public:
  using COpFT::COpFT;
  // A group from the cursor; bAll makes unmarked terms required.
  static std::shared_ptr<COpFTSearch> pclParse(const char** pp, const char* pEnd, CFTIndex* pclIndex, bool bAll,
                                               u32 nProfondeur = 0);
  void xEvalue(IFTSearchSource* piSource, CRecordList* pclResultat, i64 N, bool bKeep) override;
  bool vbNeedEval() const override;
  double vdEvalue(CTokenInfoHash* pclTokens, i64 n) override;
  void vTokensLus(std::vector<std::string>* ptabMots, std::vector<std::string>* ptabPrefixes) const override;
  // Those of every required term; without required terms nor lowered
  // ones, those of a lone optional term (the group weighs what it does).
  void vRequiredPhrases(std::vector<const COpPhrase*>* ptab) const override;
  std::size_t nGetTermCount() const {
    return m_tabRequis.size() + m_tabExclus.size() + m_tabOptionnels.size() + m_tabAbaisses.size();
  }
  // Groups nest at most this deep; deeper parentheses, the opening ones
  // and the closing ones that match them, are read as separators (their
  // terms join the deepest group).
  static constexpr u32 kPROFONDEUR_MAX = 64;

 private:
  static void __xUnion(IFTSearchSource* piSource, const std::vector<PCOpFT>& tab, CRecordList* pclResultat, i64 N,
                       bool bKeep);
  static void __xIntersection(IFTSearchSource* piSource, const std::vector<PCOpFT>& tab, CRecordList* pclResultat,
                              i64 N, bool bKeep);
  static double __dUnion(const std::vector<PCOpFT>& tab, CTokenInfoHash* pclTokens, i64 n);
  static double __dIntersection(const std::vector<PCOpFT>& tab, CTokenInfoHash* pclTokens, i64 n);

  std::vector<PCOpFT> m_tabRequis;
  std::vector<PCOpFT> m_tabExclus;
  std::vector<PCOpFT> m_tabOptionnels;
  std::vector<PCOpFT> m_tabAbaisses;
  double m_dMaxAbaisses = 0;
};

}  // namespace vj

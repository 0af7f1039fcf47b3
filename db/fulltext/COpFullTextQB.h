// COpFullTextQB: one full-text search on one table (an index name, a
// search text, the ALL flag): the text parsed into an operator tree
// (COpFT.h), evaluated once over the index into records ranked by weight,
// then a cursor over them, lowest weight first, for the table's browses.
// Its name "##FULLTEXT_<index>_<hex>##" identifies it among the searches
// of its access.
//
// Created with no reference; its creator takes the first. One thread at a
// time: its context's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/fulltext/COpFT.h"
#include "include/IOpFullTextQB.h"
#include "util/buffers/CVJUnknown.h"

namespace vj {

class COpFullTextQB : public IOpFullTextQB, public CVJUnknown {
 public:
  // The source is owned by the search, the index shared (the search keeps
  // its tokenizer for the re-evaluations). A prefix the index's filters
  // refuse throws their error.
  COpFullTextQB(const wchar_t* pszIndex, const wchar_t* pszTexte, std::unique_ptr<IFTSearchSource> piSource,
                std::shared_ptr<CFTIndex> pclIndex, bool bAll);
  // An empty search, the target of a copy.
  COpFullTextQB();
  ~COpFullTextQB() override;

  // Evaluates the search; N: the active records of the data file.
  void xEvalue(i64 N);
  // Directions: 0 first, 1 last, 2 next (n on), 3 previous (n back), any
  // other stays. A position outside the result gives -1 and moves nothing.
  void IndexedRead(i64* pnRecord, i64 n, int eDirection);
  // The same move, made in every case; outside the result the end-of-file
  // exception.
  void xSkipRecord(i64 n, int eDirection);
  // The record at the cursor; the end-of-file exception outside the result.
  i64 llGetCurentRecord() const;
  // The record the cursor's last move, made again, gives (its reader's
  // next read); -1 outside the result or past its ends.
  i64 llGetNextRead() const { return llGetReadAhead(1); }
  // The same for the move made k times again (k from 1): the reader's
  // k-th read from here.
  i64 llGetReadAhead(u32 k) const;
  // How many reads ahead a weighing at the cursor asks of the memory: the
  // copy of one record out of the file's mapping waits for its lines
  // longer than one weighing lasts, so each weighing asks for the record
  // read that many steps on (those before it asked already).
  static constexpr u32 kLECTURES_AVANCE = 4;
  // The index name equal ignoring case, the text exactly, the same flag.
  bool bSame(const wchar_t* pszIndex, const wchar_t* pszTexte, bool bAll) const;
  // The weight of the access's current record (0 outside the result).
  double dEvalueCurrentRecord() override;
  void ExternalRelease() override { (void)dwRelease(); }
  void ExternalAddRef() override { (void)dwAddRef(); }
  long long llGetStat() const override { return __nCandidats(); }
  const wchar_t* pszGetName() const override { return m_sNom.c_str(); }
  IOpFullTextQB* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nOptions) override;
  bool bGetInterfaceHashReference(IOpFullTextQB** ppiCopie, CHashTableBounce* pclCopies, unsigned nOptions) override;
  // The copy for another context: a new search filled from this one (one
  // reference the caller's), null when it fails.
  COpFullTextQB* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  u32 nOptions);
  // The pair registered, the flags, names, position, result and order
  // copied, the tree shared, the source on the copy of the access.
  void vxCopyContext(CContext* pclContexte, COpFullTextQB* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions);
  const CRecordList& clGetResult() const { return m_clResultat; }
  // A number whose order is that of the weights (not NaN), equal for
  // equal weights (0 and -0 alike).
  static u64 nCleDePoids(double d);
  // The pairs (sort number, record) in ascending order of both, as
  // std::sort orders them: past kTRI_PAR_OCTETS pairs, by their bytes
  // (a stable pass a byte, without comparisons: a search's thousands of
  // pairs in random order made the comparisons' branches miss).
  // bOrdreIndex: the pairs come in the index file's order of their records
  // (CRecordTable::nOrdre, as a search's result keeps them), which saves a
  // pass.
  static constexpr std::size_t kTRI_PAR_OCTETS = 512;
  static void SortRanks(std::vector<std::pair<u64, i64>>* ptab, bool bOrdreIndex = false);

 private:
  // The records in the cursor (llGetStat, without its virtual call).
  i64 __nCandidats() const { return static_cast<i64>(m_tabOrdonnes.size()); }
  i64 __nCandidat(i64 n, int eDirection) const;
  // The move to nCandidat noted as the reader's way (none when it stays).
  void __NotePas(i64 nCandidat);

  CRecordList m_clResultat;
  std::vector<i64> m_tabOrdonnes;
  std::unique_ptr<IFTSearchSource> m_piSource;
  std::wstring m_sIndex;
  std::wstring m_sTexte;
  std::wstring m_sNom;
  std::shared_ptr<CFTIndex> m_pclIndex;
  std::shared_ptr<COpFTSearch> m_pclRacine;
  i32 m_nPosition = -1;
  i32 m_nPas = 1;  // the cursor's last move (next: 1), the way its reader goes
  // The cursor's place and step at the last weighing that asked reads
  // ahead (none since the evaluation: m_bPrecharge false).
  i32 m_nPrechargePosition = -1;
  i32 m_nPrechargePas = 1;
  bool m_bPrecharge = false;
  bool m_bAll = false;
  bool m_bEvaluer = false;
  // The confirmations' table of tokens, made at the first and reused by
  // the next ones (a copy for another context makes its own).
  std::unique_ptr<CTokenInfoHash> m_pclTokens;
};

}  // namespace vj

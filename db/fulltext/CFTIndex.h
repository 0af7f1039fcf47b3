// CFTIndex: one full-text index of a table, a B-tree of the table's
// full-text file whose leaf entries pair a 24-byte token key (CToken.h) and
// a record number with the key's local weight in that record:
//   0   24  token key
//   24  4   record number (8 in a huge file), little-endian
//   28  8   weight, IEEE 754 double, little-endian
// ordered by the bytes of key and record number; a (key, record) pair
// occurs once. The node layout is the index file's (CNode.h).
//
// It owns the tokenizer and the filters its description asks for. Every
// record operation holds the index's recursive mutex and terminates the
// tokenizer at its end. The caller (the table) brackets the changes in a
// change parse of the full-text file and the searches in a read parse,
// under the table's critical section. A failed add, delete or modify undoes
// what it did before the error passes (an undo step that fails too leaves
// the file's operation flag set: the file reads as damaged until rebuilt).
#pragma once

#include <atomic>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CReindexArray.h"
#include "db/fulltext/CToken.h"
#include "db/fulltext/ITokenizer.h"

namespace vj {

class CDataAccess;
class CFTDesc;
class CFileNdx;
class CReindexInfo;
class CVJBuffer;

// The values of the indexed items of one record (not owned). The first
// few are held in place (a record's values are gathered for each record
// indexed and each one a search confirms), the others in a vector.
class CFTIndexValues {
 public:
  struct stVALEUR {
    const void* pValeur;
    u32 nTaille;
    bool bUnicode;
    // An 8-bit value already cut at its first zero byte: its n bytes hold
    // none (the tokenizer need not seek it again).
    bool bSansZero;
  };
  // A null value is skipped.
  void Add(const void* p, u32 n, bool bUnicode, bool bSansZero = false) {
    if (p == nullptr) return;
    bSansZero = bSansZero && !bUnicode;
    if (m_n < kEN_PLACE) {
      m_aEnPlace[m_n] = {p, n, bUnicode, bSansZero};
    } else {
      m_tabAutres.push_back({p, n, bUnicode, bSansZero});
    }
    ++m_n;
  }
  u32 nGetCount() const { return m_n; }
  bool bIsEmpty() const { return m_n == 0; }
  const stVALEUR& operator[](u32 i) const { return i < kEN_PLACE ? m_aEnPlace[i] : m_tabAutres[i - kEN_PLACE]; }

 private:
  static constexpr u32 kEN_PLACE = 4;
  stVALEUR m_aEnPlace[kEN_PLACE] = {};
  std::vector<stVALEUR> m_tabAutres;
  u32 m_n = 0;
};

// The (key, record, weight) triples of a rebuild, sorted in the tree's
// order (the key's bytes, then the record number's stored bytes) by the
// rebuild's external sort, in blocks spilled to temporary files when they
// outgrow the memory. An element: the key, the record number (4 bytes, 8
// in a huge file), the weight, then the record number again (the sort's
// own field).
class CFTReindexArray : public CReindexArray {
 public:
  // The most bytes the insertion buffer may take of the available memory;
  // 0 lifts the cap (the buffer then stops at 0xFFFFFFF0 bytes).
  static constexpr u64 kBUFFER_MAX_DEFAUT = 2ull << 30;
  static std::atomic<u64> mg_nMaxBufferSize;

  CFTReindexArray(bool bHuge, CBTree* pclTree)
      : CReindexArray(bHuge, CTokenKey::kTAILLE + (bHuge ? 8 : 4) + 8, pclTree), m_nOctetsNumero(bHuge ? 8 : 4) {}
  void xInsert(const CTokenKey& stCle, i64 nRecord, double dPoids);
  bool bGetFirst(const CTokenKey** ppCle, i64* pnRecord, double* pdPoids);
  bool bGetNext(const CTokenKey** ppCle, i64* pnRecord, double* pdPoids);
  // The given directory when it is not empty, else the system's temporary
  // one (TMPDIR, else /tmp); none is an error (23.1).
  static std::string _GetTempDir(const wchar_t* pszDirectory);

 protected:
  // The expected count is not used: the buffer takes the available memory
  // (90 percent of it above 0x0FFFFFFF bytes) up to the cap and to
  // 0xFFFFFFF0 bytes; a failed allocation is retried with 80 percent of
  // the elements. Its pages cost memory only once triples fill them.
  u64 _xvnCalculateMaxKeyAndAllocateBuffer(i64 nExpected, const wchar_t* pszDirectory) override;

 private:
  bool __bDecode(bool bTrouve, const u8* p, i64 nRecord, const CTokenKey** ppCle, i64* pnRecord, double* pdPoids) const;
  u32 m_nOctetsNumero;
};

class CFTIndex : public CBTree {
 public:
  static constexpr unsigned int kSOURCE_FT = 135;
  static constexpr unsigned int kERR_ENTREE_ABSENTE = 73505;
  static constexpr unsigned int kERR_RACINE = 159;
  static constexpr unsigned int kERR_LANGUE = 73509;
  static constexpr unsigned int kERR_DEBUT_RACINE = 73516;

  explicit CFTIndex(const CFTDesc* pclDesc);
  ~CFTIndex() override;

  u32 nGetIdentifier() const { return m_nIdentifiant; }
  const std::vector<u32>& tabGetItemIndices() const { return m_tabItems; }
  // The index's name, for messages.
  const std::wstring& sGetName() const { return m_sNom; }

  // ---- The tree in the full-text file.
  i64 xoCreate(CDataAccess* pclAccess, CFileNdx* pclFile, CVJBuffer* pclBuffer);
  void xOpen(CDataAccess* pclAccess, CFileNdx* pclFile, CVJBuffer* pclBuffer, i64 oHeader);

  // ---- Record operations (nCharset: the table's character set).
  void xAddRecord(CDataAccess* pclAccess, u32 nCharset, i64 r, const CFTIndexValues& clValeurs);
  // An entry that is not there: 73505 (the word, the index, the file).
  void xDeleteRecord(CDataAccess* pclAccess, u32 nCharset, i64 r, const CFTIndexValues& clValeurs);
  // Entries of the words only the former values hold go, those only the new
  // ones hold come; the common ones stay with their stored weights.
  void xModifyRecord(CDataAccess* pclAccess, u32 nCharset, i64 r, const CFTIndexValues& clAnciennes,
                     const CFTIndexValues& clNouvelles);
  // True when every word of the values has its entry for r; each missing
  // one appends "<index>\t<word>\r\n" to the report.
  bool xbCheckRecord(CDataAccess* pclAccess, u32 nCharset, i64 r, const CFTIndexValues& clValeurs,
                     std::wstring* psManquants);
  // Each distinct word of the values (after the filters), appended.
  void GetFullTextWordList(u32 nCharset, const CFTIndexValues& clValeurs, std::vector<std::wstring>* ptab);
  // The values' tokens with their positions, added to the table (which
  // may keep only some), handed to the evaluation. A table that remembers
  // raw words and requires phrases (CTokenInfoHash::AddRequiredPhrase)
  // has the values' own bytes looked at first: where they show one of the
  // phrases absent, 0 without tokenizing nor evaluating; where they show
  // every one there and the evaluation reads no other token
  // (CTokenInfoHash::bReadsRequiredPhrasesOnly), the evaluation is given
  // the phrases' words at places that make them, without tokenizing.
  // f: a callable of the table, called where it lies (not copied).
  template <class F>
  double xEvalueOp(u32 nCharset, const CFTIndexValues& clValeurs, CTokenInfoHash* pclTokens, F&& f) {
    using TF = std::remove_reference_t<F>;
    return __xEvalueOp(
        nCharset, clValeurs, pclTokens,
        [](const void* p, CTokenInfoHash* pcl) -> double { return (*static_cast<TF*>(const_cast<void*>(p)))(pcl); },
        static_cast<const void*>(&f));
  }

  // ---- Searches (inside a read parse of the file). N: the table's active
  // records. A word is compared over 20 bytes, a prefix over at most 20.
  void xSearchToken(CDataAccess* pclAccess, const CToken& clMot, CRecordList* pclListe, i64 N);
  void xSearchTokenBegin(CDataAccess* pclAccess, const CToken& clPrefixe, CRecordList* pclListe, i64 N);
  bool bFilter(CToken* pclMot, bool bForPrefix) { return m_pclTokenizer->bFilter(pclMot, bForPrefix); }
  void xCompatibleWithBegin() const { m_pclTokenizer->xCompatibleWithBegin(); }
  bool bIsSeparator(const char* p, const char* pEnd) const { return m_pclTokenizer->bIsSeparator(p, pEnd); }

  // ---- Rebuild.
  void xBuildFTIndex(CFTReindexArray* pclTableau, u32 nCharset, i64 r, const CFTIndexValues& clValeurs);
  void xReindexStart(CReindexInfo** ppBuilder, CFileNdx* pclFile, CVJBuffer* pclBuffer, u32 nValeur);
  void xReindexInsert(CReindexInfo* pclBuilder, const CTokenKey& stCle, i64 r, double dPoids);

  // ---- Entries kept in memory. Held by one user (and not asked to flush
  // each write), an add keeps its entries in memory, the file's operation
  // flag on disk (a kill before they are written leaves a file that reads
  // as damaged until a rebuild); they are written in the tree's order by
  // xoWritePending, inside a change parse, before any other use of the tree
  // and when they pass mg_nMaxPendingSize bytes (settable, 0 for no cap).
  // A failure there leaves the flag set and drops them.
  static constexpr u64 kATTENTE_MAX_DEFAUT = 256ull << 20;
  static std::atomic<u64> mg_nMaxPendingSize;
  bool bPendingFull() const;
  // Also true for good once a write of them failed: the flag then stays.
  bool bHasPending() const { return m_nAttente != 0 || m_bAttentePerdue; }
  // A tree that holds no entry yet is written bottom-up from them (its
  // former empty root left behind): the result is then the new tree's
  // header offset, for the file's table of roots; else -1.
  i64 xoWritePending(CDataAccess* pclAccess);
  // A step run after each entry a record operation inserted (the crash
  // tests stop a writer there); none by default.
  using PFNApresEntree = void (*)();
  static void SetApresEntree(PFNApresEntree pfn);

 private:
  void __xTokenize(u32 nCharset, const CFTIndexValues& clValeurs, CTokenWeightHash* pclTable);
  // The tokenizer's next word that the filters keep, as the filters made
  // it (the tokenizer's vbGetNextToken without the position).
  bool __bNextToken(CToken* pclMot);
  // A word outside ASCII as the tokenizer gives it, through the filters
  // (what they made of it remembered in m_mapFiltres): false when they
  // drop it, else the word is their result.
  bool __bFilterOutsideASCII(CToken* pclMot);
  void __xTokenize(u32 nCharset, const CFTIndexValues& clValeurs, CTokenInfoHash* pclTable);
  // What the values, each read on its own bytes, tell of the phrases the
  // table requires (the tokenizer then left initialized on one of them):
  // one of them surely absent, perhaps all there, or every one surely
  // there.
  static constexpr int kPHRASES_ABSENTES = 0;
  static constexpr int kPHRASES_PEUT_ETRE = 1;
  static constexpr int kPHRASES_PRESENTES = 2;
  int __nPhrasesHeld(u32 nCharset, const CFTIndexValues& clValeurs, CTokenInfoHash* pclTable);
  double __xEvalueOp(u32 nCharset, const CFTIndexValues& clValeurs, CTokenInfoHash* pclTokens,
                     double (*pfn)(const void*, CTokenInfoHash*), const void* pf);
  void __xInsert(CDataAccess* pclAccess, const CTokenKey& stCle, i64 r, double dPoids);
  void __xDelete(CDataAccess* pclAccess, const CTokenKey& stCle, const CToken& clMot, i64 r);
  // Undoing a record operation's entries as far as it goes, failures
  // passed over (the first failure is the one passed on): the entries
  // inserted taken out, the entries taken out inserted again.
  void __OteEntrees(CDataAccess* pclAccess, const std::vector<const CTokenKey*>& tab, i64 r);
  void __RemetEntrees(CDataAccess* pclAccess, const std::vector<const CTokenKey*>& tab,
                      const CTokenWeightHash& clTable, i64 r);
  void __xSearchToken(CDataAccess* pclAccess, const u8* pCle, u32 nLongueur, CRecordList* pclListe, i64 N);
  void __InitFilter(const CFTDesc* pclDesc);
  // Whether an add of this access may keep its entries in memory.
  bool __bMayDefer(CDataAccess* pclAccess) const;

  u32 m_nIdentifiant;
  std::wstring m_sNom;
  std::vector<u32> m_tabItems;
  std::unique_ptr<ITokenizer> m_pclTokenizer;
  std::recursive_mutex m_mutex;
  // The words outside ASCII the record operations and the confirmations
  // met, as the tokenizer gave them, with what the filters made of them
  // (the filters map a word's bytes to the same result every time; those
  // words take the Unicode library's mappings, far dearer than a lookup):
  // at most kFILTRES_MAX, then forgotten all at once. Under the mutex.
  struct STMotFiltre {
    bool bGarde;
    std::string sFiltre;
  };
  static constexpr std::size_t kFILTRES_MAX = 4096;
  std::unordered_map<std::string, STMotFiltre, CTokenTextHasher, std::equal_to<>> m_mapFiltres;
  // The words outside ASCII that the phrase checks met in values read in
  // place, by their bytes: what the filters made of them (its place in
  // m_tabFormesOctets, kOCTETS_JETE for a word they drop), for the
  // character set and the Unicode manager of m_nCharsetOctets and
  // m_pManagerOctets (another forgets them all), at most kFILTRES_MAX.
  // The searches share them. Under the mutex.
  static constexpr u32 kOCTETS_JETE = ~u32{0};
  CTableMotsOctets<u32> m_tabOctetsFiltres;
  std::vector<std::string> m_tabFormesOctets;
  u32 m_nCharsetOctets = 0;
  const void* m_pManagerOctets = nullptr;
  // The entries kept in memory, by key: each record number with its
  // weight, in the order of the adds.
  struct STAttente {
    i64 r;
    double dPoids;
  };
  // The key's three 64-bit words mixed (short words leave most of the
  // key's words zero).
  struct STHacheAttente {
    std::size_t operator()(const CTokenKey& st) const {
      u64 a[3];
      std::memcpy(a, st.aby, sizeof a);
      const u64 h = (a[0] * 0x9E3779B97F4A7C15ull) ^ (a[1] * 0xC2B2AE3D27D4EB4Full) ^ (a[2] * 0x165667B19E3779F9ull);
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  using MapAttente = std::unordered_map<CTokenKey, std::vector<STAttente>, STHacheAttente>;
  MapAttente m_mapAttente;
  std::size_t m_nAttente = 0;
  bool m_bAttentePerdue = false;
};

}  // namespace vj

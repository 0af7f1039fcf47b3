// The small value types the full-text index, its tokenizers and filters and
// its search operators pass between them: a token of UTF-8 text and its
// 24-byte key, the distinct tokens of one record with their counts (turned
// into local weights) or their positions, and the weighted record lists
// that searches combine.
//
// Key of a token (the form the index stores and looks up):
//   0   20  the token's first bytes, zero bytes after a shorter token
//   20  4   0 for a token of at most 20 bytes, else the hash of the whole
//           token (h = 5381, h = h * 33 + b for each byte taken signed,
//           wrapping), little-endian
//
// None of these types is shared between threads.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/fulltext/CRecordTable.h"
#include "db/fulltext/CTableMotsOctets.h"
#include "util/platform/VJTypes.h"

namespace vj {

struct CTokenKey {
  static constexpr u32 kTAILLE = 24;
  static constexpr u32 kPREFIXE = 20;
  u8 aby[kTAILLE] = {};

  // The wrapping sum of the six little-endian 32-bit words.
  u32 dwGetHash() const;
  bool operator==(const CTokenKey& cl) const;
  bool operator<(const CTokenKey& cl) const;
};

struct CTokenKeyHasher {
  std::size_t operator()(const CTokenKey& cl) const { return cl.dwGetHash(); }
};

// A token is a view on borrowed bytes or, once a filter rewrote it or it
// must outlive its text, its own buffer.
class CToken {
 public:
  CToken() = default;
  bool bIsEmpty() const { return m_pVue == nullptr && m_tabBuffer.empty(); }
  // The bytes and their length (null and 0 for an empty token).
  u32 GetValue(const char** ppby, u32* pn) const;
  const char* pGetBytes() const { return m_pVue != nullptr ? m_pVue : reinterpret_cast<const char*>(m_tabBuffer.data()); }
  bool bIsView() const { return m_pVue != nullptr; }
  u32 nGetLength() const { return m_pVue != nullptr ? m_nVue : static_cast<u32>(m_tabBuffer.size()); }
  std::string sGetValue() const { return std::string(pGetBytes(), nGetLength()); }
  // Whether every byte is ASCII (the word's filtered form then depends on
  // its bytes alone, not on a code point's tables).
  bool bASCII() const {
    const char* p = pGetBytes();
    const u32 n = nGetLength();
    for (u32 j = 0; j < n; ++j) {
      if (static_cast<unsigned char>(p[j]) >= 0x80) return false;
    }
    return true;
  }
  std::vector<u8>* pclGetBuffer() { return &m_tabBuffer; }
  void UseBuffer() { m_pVue = nullptr; m_nVue = 0; }
  void ToBuffer();
  void Clear();
  void SetValue(const char* pby, u32 n);
  void SetValueCopy(const char* pby, u32 n);
  void AddCaract(char c);
  // One character of the code page appended in UTF-8 (65001: the byte as
  // it is); nothing when the code page gives no character.
  void AddCaract(char c, unsigned int nCodePage);
  void AddBuffer(const char* pby, u32 n);
  // A view on the bytes when the token is empty, else the bytes appended.
  void Add(const char* pby, u32 n);
  u32 dwGetHash() const;
  bool operator==(const CToken& cl) const;
  void GetKey(CTokenKey* pKey) const;

 private:
  const char* m_pVue = nullptr;
  u32 m_nVue = 0;
  std::vector<u8> m_tabBuffer;
};

struct CTokenWeight {
  explicit CTokenWeight(const CToken& cl) : clToken(cl) {}
  CToken clToken;
  double dWeight = 0;
  u32 nCount = 1;
};

// The distinct tokens of one record's text, by key, with their counts. A
// token of 1 to 20 bytes is a view on its own key's bytes (the key holds
// it whole), a longer one a copy of the token added.
class CTokenWeightHash {
 public:
  // Room for a record's usual count of words without growing.
  CTokenWeightHash() { m_tab.reserve(64); }
  // A copy's short tokens are views on its own keys.
  CTokenWeightHash(const CTokenWeightHash& cl) : m_tab(cl.m_tab) { __VuesSurCles(); }
  CTokenWeightHash& operator=(const CTokenWeightHash& cl) {
    if (this != &cl) {
      m_tab = cl.m_tab;
      __VuesSurCles();
    }
    return *this;
  }
  void Add(const CToken& cl);
  // Counts become local weights: with n distinct tokens and S the sum of
  // 1 + ln(count), a token weighs (1 + ln(count)) / S * n / (0.0115 n + 1).
  void ComputeLocalWeight();
  // Every key both tables hold leaves both.
  void RemoveCommon(CTokenWeightHash* pcl);
  std::unordered_map<CTokenKey, CTokenWeight, CTokenKeyHasher>& tab() { return m_tab; }
  const std::unordered_map<CTokenKey, CTokenWeight, CTokenKeyHasher>& tab() const { return m_tab; }
  // The keys in ascending byte order (the order the tree stores them in).
  std::vector<const CTokenKey*> tabGetSortedKeys() const;

 private:
  void __VuesSurCles();

  std::unordered_map<CTokenKey, CTokenWeight, CTokenKeyHasher> m_tab;
};

// A token with its ascending positions in one record's text.
struct CTokenInfo {
  CToken clToken;
  std::vector<u32> tabPositions;
  // Keeps only the positions p for which p + d is a position of the other.
  void Near(const CTokenInfo& cl, u32 nDistance);
};

// A token's bytes hashed, looked up by a view as by a string.
struct CTokenTextHasher {
  using is_transparent = void;
  std::size_t operator()(std::string_view sv) const { return std::hash<std::string_view>{}(sv); }
};

// The distinct tokens of one record's text, by their bytes, with positions.
class CTokenInfoHash {
 public:
  // What the filters made of a word as the tokenizer gives it: dropped, or
  // kept (taking a position) and, when a search reads it, its entry.
  struct STBrut {
    bool bGarde = false;
    CTokenInfo* pclInfo = nullptr;
  };
  // From then on only the tokens equal to one of the words or beginning
  // with one of the prefixes are added (those a search reads).
  void KeepOnly(std::vector<std::string> tabMots, std::vector<std::string> tabPrefixes);
  // False when no word of n ASCII bytes beginning with c, its letters'
  // case changed or not, can be one the table keeps; true says only
  // "perhaps" (a kept word's length and first letter, or a kept prefix's).
  bool bMayKeepASCII(char c, u32 n) const {
    if (!m_bFiltre) return true;
    const u32 nBit = n < 63 ? n : 63;
    const auto by = static_cast<unsigned char>(c);
    return ((m_nLongueursGardees >> nBit) & 1) != 0 && ((m_anPremiers[by >> 6] >> (by & 63)) & 1) != 0;
  }
  void Add(const CToken& cl, u32 nPosition);
  // The token's entry, null when the record has no such token.
  CTokenInfo* pclFind(std::string_view s);
  // Every entry; one without positions stands for no token of the record.
  const std::unordered_map<std::string, CTokenInfo, CTokenTextHasher, std::equal_to<>>& tab() const { return m_tab; }

  // The entry a kept token's positions go to; null when the table does
  // not keep that token.
  CTokenInfo* pclEntryFor(const char* p, u32 n);

  // A table reused from record to record (the confirmations of one search)
  // remembers the words outside ASCII it met (and, where the filters decide
  // on an ASCII word by its length, the ASCII words of a kept word's length
  // and first letter) as the tokenizer gave them,
  // with what the filters made of them (filters map a word's bytes to the
  // same result every time; those words take the Unicode library's
  // mappings, far dearer than a lookup), so that each is filtered once.
  void RememberRawWords() { m_bBruts = true; }
  bool bRemembersRawWords() const { return m_bBruts; }
  // The record's tokens forgotten (their entries stay, without positions).
  void Reset();
  // A raw word met before; null otherwise.
  const STBrut* pstFindRaw(const char* p, u32 n) const;
  // The raw word remembered with its filtered form (null: dropped).
  const STBrut& AddRaw(const char* p, u32 n, const CToken* pclFiltre);
  // Raw words remembered at most (a small table stays in the processor's
  // caches), then forgotten all at once.
  static constexpr std::size_t kBRUTS_MAX = 4096;
  // The same for words outside ASCII cut on the bytes of a value its page
  // converts byte by byte, by those bytes (no conversion before the
  // lookup): remembered for one character set, another one forgets them.
  const STBrut* pstFindRawBytes(u32 nCharset, const u8* p, u32 n) const;
  void AddRawBytes(u32 nCharset, const u8* p, u32 n, const STBrut& st);

  // A phrase without which the search weighs a record 0, by its words'
  // filtered bytes in order, each with its entry here (one of the words
  // the table keeps), and the word looked for first in a record's text
  // (the one the fewest records hold).
  struct STPhrase {
    std::vector<std::string> tabMots;
    std::vector<CTokenInfo*> tabEntrees;
    u32 nAncre = 0;
    // The last two ASCII forms of each word (2j, 2j + 1) that the filters
    // made into it (RememberFilteredForm).
    std::vector<std::string> tabFormes;
    // Each word of at most kOCTETS_EN_UN bytes as the number its bytes
    // make in memory (zeros after them), and the bits that its ASCII
    // letters' case changes (0x20 in their bytes): a record's ASCII word of
    // its length equals it but for the case when the two numbers differ in
    // those bits only. A longer word: 0 and 0.
    static constexpr u32 kOCTETS_EN_UN = 8;
    std::vector<u64> tabEnUn;
    std::vector<u64> tabCasse;
    // Whether the word looked for first is ASCII (and not empty).
    bool bAncreASCII = false;
  };
  // After KeepOnly, with words it keeps (else nothing is added): a record
  // whose text surely lacks the phrase may be given 0 without being
  // tokenized (CFTIndex::xEvalueOp, on a table that remembers raw words).
  void AddRequiredPhrase(std::vector<std::string> tabMots, u32 nAncre);
  const std::vector<STPhrase>& tabGetRequiredPhrases() const { return m_tabPhrases; }
  // A record's ASCII word [p, p + n) that the filters of pFiltres (an
  // index's tokenizer, with the Unicode manager pManager) made into word j
  // of required phrase nPhrase: a check that meets it again takes it
  // without them. The forms are forgotten when the filters change.
  void RememberFilteredForm(const void* pFiltres, const void* pManager, std::size_t nPhrase, u32 j, const u8* p,
                            u32 n);
  bool bFilteredFormKnown(const void* pFiltres, const void* pManager, std::size_t nPhrase, u32 j, const u8* p,
                          u32 n) const;
  // Whether the evaluation reads no token but the required phrases' words
  // (no prefix, no other phrase): then a record that surely holds every
  // required phrase may be weighed on positions that only make them.
  void SetReadsRequiredPhrasesOnly(bool b) { m_bPhrasesSeules = b; }
  bool bReadsRequiredPhrasesOnly() const { return m_bPhrasesSeules; }
  // After Reset: each required phrase's words given the positions p, p + 1
  // ... of a place of its own (the phrases one after the other, a place
  // apart), each word's positions ascending.
  void SetRequiredPhrasesHeld();

 private:
  bool __bGarde(const char* p, u32 n) const;
  std::unordered_map<std::string, CTokenInfo, CTokenTextHasher, std::equal_to<>> m_tab;
  bool m_bFiltre = false;
  // The lengths (63 standing for 63 and more) and first bytes, in both
  // cases, of the kept words and prefixes.
  u64 m_nLongueursGardees = 0;
  u64 m_anPremiers[4] = {};
  std::vector<std::string> m_tabMotsGardes;
  std::vector<std::string> m_tabPrefixesGardes;
  bool m_bBruts = false;
  std::unordered_map<std::string, STBrut, CTokenTextHasher, std::equal_to<>> m_mapBruts;
  std::vector<STPhrase> m_tabPhrases;
  // The filters and the manager whose forms the phrases remember.
  const void* m_pFiltresFormes = nullptr;
  const void* m_pManagerFormes = nullptr;
  bool m_bPhrasesSeules = false;
  u32 m_nCharsetOctets = 0;
  CTableMotsOctets<STBrut> m_tabBrutsOctets;
};

class CRecordPositionList;

// Record numbers with a weight each, a number held once.
class CRecordList {
 public:
  // A record already held keeps the larger weight.
  void AddRecord(i64 n, double d);
  void MultiplyWeight(double d);
  void AddWeight(double d);
  void DivideWeight(double d);
  // The largest weight, starting from 0.
  double dGetMax() const;
  // Records held here grow by the other's weight.
  void Increase(const CRecordList& cl);
  // Held by both: (a + b) * 2; only by the other: added with its weight.
  void Union(const CRecordList& cl);
  // Held by both: (a + b) * 2; the others leave.
  void Intersection(const CRecordList& cl);
  void Remove(const CRecordList& cl);
  // Records held here lose the other's weight, and leave below 0.
  void Decrease(const CRecordList& cl);
  // Empties the list, then takes every record of the position list with
  // its weight divided by n.
  void Set(const CRecordPositionList& cl, u32 n);
  bool bHas(i64 n) const { return m_tab.count(n) != 0; }
  double dGetWeight(i64 n) const;
  void Clear() { m_tab.clear(); }
  // Room for n records (a search knows how many a word's entries give).
  void Reserve(std::size_t n) { m_tab.reserve(n); }
  // The records' index built now, for a list looked up record by record
  // (an ordered list is otherwise bisected, CRecordTable.h).
  void Index() { m_tab.Index(); }
  // The records replaced by those given, which ascend in the index file's
  // order of records, each once (CRecordTable::nOrdre).
  void AssignOrdered(std::vector<std::pair<i64, double>>&& tab) { m_tab.AssignOrdered(std::move(tab)); }
  std::size_t nGetCount() const { return m_tab.size(); }
  const CRecordTable& tab() const { return m_tab; }

 private:
  CRecordTable m_tab;
};

// The weight of a record and the token positions met in it.
struct stWEIGHTPOSITION {
  double dWeight = 0;
  std::vector<u32> tabPositions;
};

// Record numbers with a weight and positions each, a number held once.
class CRecordPositionList {
 public:
  // A new record takes the weight and a copy of the positions; one held
  // already keeps its weight and appends the positions to its own.
  void AddRecord(i64 n, double d, const u32* pnPositions, u32 nCount);
  // Proximity: a record the other lacks leaves; one held by both keeps the
  // positions p for which p + d is one of the other's positions, leaves
  // when none is left, else grows by the other's weight.
  void Near(const CRecordPositionList& cl, u32 nDistance);
  const stWEIGHTPOSITION* pstFind(i64 n) const;
  std::size_t nGetCount() const { return m_tab.size(); }
  const std::unordered_map<i64, stWEIGHTPOSITION>& tab() const { return m_tab; }

 private:
  // Keeps in a the positions p for which p + d is one of b's (their order
  // kept); true when one is left.
  static bool __bTraitePosition(stWEIGHTPOSITION* a, const stWEIGHTPOSITION& b, u32 nDistance);
  // The value is one of the entry's positions (sorted: bSorted).
  static bool __bRecherchePosition(const stWEIGHTPOSITION& st, u32 nValeur, bool bSorted);

  std::unordered_map<i64, stWEIGHTPOSITION> m_tab;
};

}  // namespace vj

/*
 * Implements the operations by which text becomes keys, weights, positions and scored record
 * lists. A token turns into its fixed-size key through its bytes and, past the prefix, their hash;
 * the per-record tables gather tokens either by that key, to count and weigh them, or by their
 * bytes, to hold positions. Raw words and required phrases keep pointers to entries of the
 * position table, so those entries outlive a change of record. The record lists then combine in
 * place, walking two ordered lists side by side where they can and looking records up otherwise.
 */
#include "db/fulltext/CToken.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "util/strings/CodePages.h"

namespace vj {

u32 CTokenKey::dwGetHash() const {
  u32 n = 0;
  // Built byte by byte, so the sum is the same whatever the machine's byte order. Keys whose words
  // are the same in another order collide, and operator== tells them apart.
  for (u32 i = 0; i < kTAILLE; i += 4) {
    n += static_cast<u32>(aby[i]) | static_cast<u32>(aby[i + 1]) << 8 | static_cast<u32>(aby[i + 2]) << 16 |
         static_cast<u32>(aby[i + 3]) << 24;
  }
  return n;
}

bool CTokenKey::operator==(const CTokenKey& cl) const { return std::memcmp(aby, cl.aby, kTAILLE) == 0; }
// memcmp compares unsigned bytes, so a lead byte such as 0xC3 sorts after every ASCII letter.
bool CTokenKey::operator<(const CTokenKey& cl) const { return std::memcmp(aby, cl.aby, kTAILLE) < 0; }

u32 CToken::GetValue(const char** ppby, u32* pn) const {
  const u32 n = nGetLength();
  // An empty buffer's data() may be non-null, hence the explicit null; an empty view still gives
  // its own pointer.
  if (ppby != nullptr) *ppby = n == 0 && m_pVue == nullptr ? nullptr : pGetBytes();
  if (pn != nullptr) *pn = n;
  return n;
}

void CToken::ToBuffer() {
  if (m_pVue == nullptr) return;
  // The copy comes before UseBuffer, which wipes the pointer and length it reads.
  m_tabBuffer.assign(reinterpret_cast<const u8*>(m_pVue), reinterpret_cast<const u8*>(m_pVue) + m_nVue);
  UseBuffer();
}

void CToken::Clear() {
  UseBuffer();
  m_tabBuffer.clear();
}

// Borrows the bytes: they must stay in place as long as the token is read as a view.
void CToken::SetValue(const char* pby, u32 n) {
  m_tabBuffer.clear();
  m_pVue = pby;
  m_nVue = n;
}

void CToken::SetValueCopy(const char* pby, u32 n) {
  UseBuffer();
  // The source may not lie in this token's own buffer, which assign overwrites.
  m_tabBuffer.assign(reinterpret_cast<const u8*>(pby), reinterpret_cast<const u8*>(pby) + n);
}

// Writes to the buffer only, while the readers prefer the view as long as one is set: a token that
// is a view goes through ToBuffer or UseBuffer first.
void CToken::AddCaract(char c) { m_tabBuffer.push_back(static_cast<u8>(c)); }

void CToken::AddCaract(char c, unsigned int nCodePage) {
  if (nCodePage == kCodePageUTF8) {
    AddCaract(c);
    return;
  }
  char ab[8] = {};
  const unsigned long n = MultiByteToUTF8(nCodePage, &c, 1, ab, sizeof ab, 0);
  // Stops at the returned count or at the first zero byte, so a character converted to zero adds
  // nothing.
  for (unsigned long i = 0; i < n && ab[i] != 0; ++i) AddCaract(ab[i]);
}

void CToken::AddBuffer(const char* pby, u32 n) {
  // The viewed bytes must be in the buffer before anything is appended, or the new ones would
  // stand alone. The bytes given may not lie in this buffer, which can move as it grows.
  ToBuffer();
  m_tabBuffer.insert(m_tabBuffer.end(), reinterpret_cast<const u8*>(pby), reinterpret_cast<const u8*>(pby) + n);
}

void CToken::Add(const char* pby, u32 n) {
  // The first piece costs no copy: adding "ab" makes a view, and adding "cd" next copies "ab" into
  // the buffer and appends to it. The first piece must therefore live until then.
  if (m_pVue == nullptr && m_tabBuffer.empty()) {
    SetValue(pby, n);
    return;
  }
  AddBuffer(pby, n);
}

u32 CToken::dwGetHash() const {
  u32 h = 5381;
  const char* p = pGetBytes();
  // The sign extension is part of the key's format: from 5381, "a" gives 5381 * 33 + 97 = 177670,
  // while the byte 0xC3 counts as -61 and gives 177512. Reading bytes unsigned would change the
  // keys of long tokens outside ASCII.
  for (u32 i = 0, n = nGetLength(); i < n; ++i) h = h * 33 + static_cast<u32>(static_cast<i32>(static_cast<signed char>(p[i])));
  return h;
}

bool CToken::operator==(const CToken& cl) const {
  return nGetLength() == cl.nGetLength() && std::memcmp(pGetBytes(), cl.pGetBytes(), nGetLength()) == 0;
}

void CToken::GetKey(CTokenKey* pKey) const {
  // Zeroed first, because the padding takes part in comparison and hashing.
  std::memset(pKey->aby, 0, CTokenKey::kTAILLE);
  const u32 n = nGetLength();
  if (n == 0) return;
  std::memcpy(pKey->aby, pGetBytes(), std::min(n, CTokenKey::kPREFIXE));
  // A token of exactly 20 bytes stops here with a zero tail. Longer ones with the same first 20
  // bytes are told apart by the hash alone, so two whose hashes are also equal share a key.
  if (n <= CTokenKey::kPREFIXE) return;
  const u32 h = dwGetHash();
  for (u32 i = 0; i < 4; ++i) pKey->aby[CTokenKey::kPREFIXE + i] = static_cast<u8>(h >> (8 * i));
}

// ---- Counts and local weights.

void CTokenWeightHash::Add(const CToken& cl) {
  CTokenKey stCle;
  cl.GetKey(&stCle);
  auto it = m_tab.find(stCle);
  // Equality is that of keys: the bytes of long tokens are not compared again.
  if (it != m_tab.end()) {
    ++it->second.nCount;
    return;
  }
  const u32 n = cl.nGetLength();
  // A long token does not fit in its key and an empty one needs no bytes. Copying a token that is
  // a view copies the pointer and not the bytes, so the text behind a long view must outlive the
  // table.
  if (n == 0 || n > CTokenKey::kPREFIXE) {
    m_tab.emplace(stCle, CTokenWeight(cl));
    return;
  }
  // The key holds the token whole: no copy of its bytes.
  it = m_tab.emplace(stCle, CTokenWeight(CToken())).first;
  // Set only after the insertion, since the view must point to the key inside the map's node; that
  // node keeps its address when the map rehashes.
  it->second.clToken.SetValue(reinterpret_cast<const char*>(it->first.aby), n);
}

// After a copy of the map, the short tokens still point to the source's keys. Each is pointed back
// to the key beside it; long views and buffers are left as they are.
void CTokenWeightHash::__VuesSurCles() {
  for (auto& [stCle, clPoids] : m_tab) {
    const u32 n = clPoids.clToken.nGetLength();
    if (clPoids.clToken.bIsView() && n > 0 && n <= CTokenKey::kPREFIXE)
      clPoids.clToken.SetValue(reinterpret_cast<const char*>(stCle.aby), n);
  }
}

void CTokenWeightHash::ComputeLocalWeight() {
  // Without tokens the sum would be 0 and the division below meaningless.
  if (m_tab.empty()) return;
  double dSomme = 0;
  for (auto& [stCle, clPoids] : m_tab) {
    // The logarithm of 1 is 0, so the common single occurrence skips the call.
    clPoids.dWeight = clPoids.nCount == 1 ? 1 : 1 + std::log(static_cast<double>(clPoids.nCount));
    dSomme += clPoids.dWeight;
  }
  const double n = static_cast<double>(m_tab.size());
  const double dFacteur = n / (0.0115 * n + 1);
  // The final weights add up to dFacteur: two tokens met once each have S = 2 and a factor of 2 /
  // 1.023 = 1.955, hence about 0.978 each.
  for (auto& [stCle, clPoids] : m_tab) clPoids.dWeight = clPoids.dWeight / dSomme * dFacteur;
}

// Counts play no part: a key held three times here and once there leaves both tables. The two
// tables must be distinct, as each erases its own node.
void CTokenWeightHash::RemoveCommon(CTokenWeightHash* pcl) {
  for (auto it = m_tab.begin(); it != m_tab.end();) {
    auto itAutre = pcl->m_tab.find(it->first);
    if (itAutre == pcl->m_tab.end()) {
      ++it;
      continue;
    }
    pcl->m_tab.erase(itAutre);
    it = m_tab.erase(it);
  }
}

// The pointers lead into the map's nodes and hold until the entry is erased or the table goes
// away.
std::vector<const CTokenKey*> CTokenWeightHash::tabGetSortedKeys() const {
  std::vector<const CTokenKey*> tab;
  tab.reserve(m_tab.size());
  for (const auto& [stCle, clPoids] : m_tab) tab.push_back(&stCle);
  std::sort(tab.begin(), tab.end(), [](const CTokenKey* a, const CTokenKey* b) { return *a < *b; });
  return tab;
}

// ---- Positions.

void CTokenInfo::Near(const CTokenInfo& cl, u32 nDistance) {
  std::size_t i = 0;
  std::vector<u32> tabGardees;
  for (u32 p : tabPositions) {
    const u32 nCible = p + nDistance;
    while (i < cl.tabPositions.size() && cl.tabPositions[i] < nCible) ++i;
    // The other list is used up, and the later targets are only larger.
    if (i >= cl.tabPositions.size()) break;
    if (cl.tabPositions[i] == nCible) tabGardees.push_back(p);
  }
  tabPositions = std::move(tabGardees);
}

// Replaces the former filter but removes no entry already in the table. The bit masks built here
// serve the quick test of bMayKeepASCII; __bGarde decides on the full bytes.
void CTokenInfoHash::KeepOnly(std::vector<std::string> tabMots, std::vector<std::string> tabPrefixes) {
  m_bFiltre = true;
  m_tabMotsGardes = std::move(tabMots);
  m_tabPrefixesGardes = std::move(tabPrefixes);
  m_nLongueursGardees = 0;
  for (u64& n : m_anPremiers) n = 0;
  const auto Premier = [&](const std::string& s) {
    // An empty word or prefix has no first byte, so each first byte must pass.
    if (s.empty()) {
      for (u64& n : m_anPremiers) n = ~u64{0};
      return;
    }
    unsigned char c = static_cast<unsigned char>(s[0]);
    // One bit for each of the 256 byte values over four words: 'a' (97) is bit 33 of word 1, and
    // its other case 'A' (65) bit 1 of the same word.
    m_anPremiers[c >> 6] |= u64{1} << (c & 63);
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') {
      c ^= 0x20;  // the letter's other case
      m_anPremiers[c >> 6] |= u64{1} << (c & 63);
    }
  };
  for (const std::string& s : m_tabMotsGardes) {
    // Lengths from 63 up share the last bit, which also keeps the shift below the width of the
    // type.
    m_nLongueursGardees |= u64{1} << (s.size() < 63 ? s.size() : 63);
    Premier(s);
  }
  for (const std::string& s : m_tabPrefixesGardes) {
    // A prefix admits its own length and all longer ones: one of 3 bytes sets bits 3 to 63.
    m_nLongueursGardees |= ~u64{0} << (s.size() < 63 ? s.size() : 63);
    Premier(s);
  }
}

// Compares exact bytes, case included. With the filter on and both lists empty, nothing is kept.
bool CTokenInfoHash::__bGarde(const char* p, u32 n) const {
  if (!m_bFiltre) return true;
  for (const std::string& s : m_tabMotsGardes)
    if (s.size() == n && std::memcmp(s.data(), p, n) == 0) return true;
  for (const std::string& s : m_tabPrefixesGardes)
    if (s.size() <= n && std::memcmp(s.data(), p, s.size()) == 0) return true;
  return false;
}

CTokenInfo* CTokenInfoHash::pclEntryFor(const char* p, u32 n) {
  if (!__bGarde(p, n)) return nullptr;
  const std::string_view sv(p, n);
  // Looked up by a view, so that a string is built only for a new token.
  auto it = m_tab.find(sv);
  if (it == m_tab.end()) {
    CTokenInfo st;
    st.clToken.SetValueCopy(p, n);
    it = m_tab.emplace(std::string(sv), std::move(st)).first;
  }
  // The address stays good: the map's nodes do not move and no method here erases from m_tab. The
  // raw words and the phrases rely on this.
  return &it->second;
}

void CTokenInfoHash::Add(const CToken& cl, u32 nPosition) {
  // Positions are appended as they come, so the caller gives them in ascending order for Near to
  // work.
  if (CTokenInfo* pcl = pclEntryFor(cl.pGetBytes(), cl.nGetLength())) pcl->tabPositions.push_back(nPosition);
}

CTokenInfo* CTokenInfoHash::pclFind(std::string_view s) {
  auto it = m_tab.find(s);
  // An entry left without positions by Reset counts as absent.
  return it != m_tab.end() && !it->second.tabPositions.empty() ? &it->second : nullptr;
}

void CTokenInfoHash::Reset() {
  // Erasing the entries instead would leave the pointers held by STBrut and STPhrase dangling.
  for (auto& [s, st] : m_tab) st.tabPositions.clear();
}

const CTokenInfoHash::STBrut* CTokenInfoHash::pstFindRaw(const char* p, u32 n) const {
  auto it = m_mapBruts.find(std::string_view(p, n));
  return it != m_mapBruts.end() ? &it->second : nullptr;
}

const CTokenInfoHash::STBrut& CTokenInfoHash::AddRaw(const char* p, u32 n, const CToken* pclFiltre) {
  // Forgetting costs only new filtering, as the entries themselves are in m_tab. It does end the
  // life of pointers and references that pstFindRaw and AddRaw returned earlier.
  if (m_mapBruts.size() >= kBRUTS_MAX) m_mapBruts.clear();
  STBrut st;
  st.bGarde = pclFiltre != nullptr;
  // A word may be kept by the filters and yet have a null entry, when the search does not read it:
  // bGarde still says that it takes a position.
  if (st.bGarde) st.pclInfo = pclEntryFor(pclFiltre->pGetBytes(), pclFiltre->nGetLength());
  return m_mapBruts.emplace(std::string(p, n), st).first->second;
}

const CTokenInfoHash::STBrut* CTokenInfoHash::pstFindRawBytes(u32 nCharset, const u8* p, u32 n) const {
  // The same bytes can be other characters in another character set. The pointer returned below
  // holds only until the next AddRawBytes, which may grow or empty the table.
  if (nCharset != m_nCharsetOctets) return nullptr;
  return m_tabBrutsOctets.pFind(p, n);
}

void CTokenInfoHash::AddRawBytes(u32 nCharset, const u8* p, u32 n, const STBrut& st) {
  if (nCharset != m_nCharsetOctets || m_tabBrutsOctets.size() >= kBRUTS_MAX) {
    m_tabBrutsOctets.Clear();
    m_nCharsetOctets = nCharset;
  }
  // A word met again keeps what it was first given, as before.
  if (m_tabBrutsOctets.pFind(p, n) == nullptr) m_tabBrutsOctets.Add(p, n, st);
}

void CTokenInfoHash::SetRequiredPhrasesHeld() {
  u32 nPlace = 0;
  for (const STPhrase& st : m_tabPhrases) {
    for (std::size_t j = 0; j < st.tabEntrees.size(); ++j)
      st.tabEntrees[j]->tabPositions.push_back(nPlace + static_cast<u32>(j));
    // The extra 1 leaves a hole between phrases: one of two words takes 0 and 1, and the next of
    // three takes 3, 4 and 5, so the last word of one never neighbours the first of the next.
    nPlace += static_cast<u32>(st.tabEntrees.size()) + 1;
  }
}

void CTokenInfoHash::AddRequiredPhrase(std::vector<std::string> tabMots, u32 nAncre) {
  if (tabMots.empty() || nAncre >= tabMots.size()) return;
  STPhrase st;
  for (const std::string& s : tabMots) {
    CTokenInfo* pcl = pclEntryFor(s.data(), static_cast<u32>(s.size()));
    // One word the table does not keep drops the whole phrase; entries made for the words before
    // it stay, without positions.
    if (pcl == nullptr) return;
    st.tabEntrees.push_back(pcl);
  }
  st.tabFormes.resize(2 * tabMots.size());
  for (const std::string& s : tabMots) {
    u64 nEnUn = 0;
    u64 nCasse = 0;
    if (s.size() <= STPhrase::kOCTETS_EN_UN) {
      u8 a[STPhrase::kOCTETS_EN_UN] = {};
      u8 aCasse[STPhrase::kOCTETS_EN_UN] = {};
      for (std::size_t i = 0; i < s.size(); ++i) {
        a[i] = static_cast<u8>(s[i]);
        // Setting 0x20 folds upper case onto lower, and the unsigned subtraction sends all but the
        // letters to 26 or more: "ab1" gives the mask 0x20, 0x20, 0.
        aCasse[i] = static_cast<u8>((a[i] | 0x20) - 'a') < 26 ? 0x20 : 0;
      }
      // Copied in memory order, so a word loaded the same way from a text compares correctly on
      // any machine.
      std::memcpy(&nEnUn, a, sizeof nEnUn);
      std::memcpy(&nCasse, aCasse, sizeof nCasse);
    }
    st.tabEnUn.push_back(nEnUn);
    st.tabCasse.push_back(nCasse);
  }
  const std::string& sAncre = tabMots[nAncre];
  st.bAncreASCII = !sAncre.empty();
  for (const char c : sAncre) st.bAncreASCII = st.bAncreASCII && static_cast<unsigned char>(c) < 0x80;
  // Moved last, since sAncre refers to a string inside tabMots.
  st.tabMots = std::move(tabMots);
  st.nAncre = nAncre;
  m_tabPhrases.push_back(std::move(st));
}

void CTokenInfoHash::RememberFilteredForm(const void* pFiltres, const void* pManager, std::size_t nPhrase, u32 j,
                                          const u8* p, u32 n) {
  if (nPhrase >= m_tabPhrases.size() || 2 * std::size_t{j} + 1 >= m_tabPhrases[nPhrase].tabFormes.size()) return;
  // A form is true only for the filters and manager that made it, so a change of either empties
  // those of all phrases, not just this one.
  if (pFiltres != m_pFiltresFormes || pManager != m_pManagerFormes) {
    for (STPhrase& st : m_tabPhrases)
      for (std::string& s : st.tabFormes) s.clear();
    m_pFiltresFormes = pFiltres;
    m_pManagerFormes = pManager;
  }
  // The newer form first, the other after it.
  std::string* ps = &m_tabPhrases[nPhrase].tabFormes[2 * std::size_t{j}];
  // With "B" then "A" held, adding "C" swaps them to "A", "B" and overwrites the first, which
  // leaves "C", "B". Giving the newest form again would fill both places with it, so
  // bFilteredFormKnown is asked first.
  ps[1].swap(ps[0]);
  ps[0].assign(reinterpret_cast<const char*>(p), n);
}

bool CTokenInfoHash::bFilteredFormKnown(const void* pFiltres, const void* pManager, std::size_t nPhrase, u32 j,
                                        const u8* p, u32 n) const {
  // Unused places are empty strings, which a word of length 0 would match.
  if (n == 0 || pFiltres != m_pFiltresFormes || pManager != m_pManagerFormes || nPhrase >= m_tabPhrases.size())
    return false;
  const std::vector<std::string>& tab = m_tabPhrases[nPhrase].tabFormes;
  if (2 * std::size_t{j} + 1 >= tab.size()) return false;
  for (std::size_t k = 2 * std::size_t{j}; k < 2 * std::size_t{j} + 2; ++k) {
    if (tab[k].size() == n && std::memcmp(tab[k].data(), p, n) == 0) return true;
  }
  return false;
}

// ---- Record lists.

void CRecordList::AddRecord(i64 n, double d) {
  auto [it, bNouveau] = m_tab.emplace(n, d);
  if (!bNouveau && d > it->second) it->second = d;
}

void CRecordList::MultiplyWeight(double d) {
  for (auto& [n, dPoids] : m_tab) dPoids *= d;
}

void CRecordList::AddWeight(double d) {
  for (auto& [n, dPoids] : m_tab) dPoids += d;
}

// The divisor must not be 0; it is not checked here.
void CRecordList::DivideWeight(double d) {
  for (auto& [n, dPoids] : m_tab) dPoids /= d;
}

double CRecordList::dGetMax() const {
  // A list that is empty or has only negative weights gives 0.
  double d = 0;
  for (const auto& [n, dPoids] : m_tab) d = std::max(d, dPoids);
  return d;
}

void CRecordList::Increase(const CRecordList& cl) {
  if (m_tab.bOrdered() && cl.m_tab.bOrdered()) {
    CRecordTable::iterator p = m_tab.begin();
    for (const auto& [n, dPoids] : cl.m_tab) {
      // The search resumes where the last one ended, which is right only because both lists ascend
      // in nOrdre.
      p = CRecordTable::pFirstNotBelow(p, m_tab.end(), CRecordTable::nOrdre(n));
      if (p != m_tab.end() && p->first == n) p->second += dPoids;
    }
    return;
  }
  for (const auto& [n, dPoids] : cl.m_tab) {
    auto it = m_tab.find(n);
    if (it != m_tab.end()) it->second += dPoids;
  }
}

void CRecordList::Union(const CRecordList& cl) {
  // Two ordered lists of like lengths are walked at once into a new block,
  // which ascends as they do; a short one goes into a long one by lookups
  // (its index built once), so that the union of many short lists into one
  // stays linear.
  if (m_tab.bOrdered() && cl.m_tab.bOrdered() && !cl.m_tab.empty() && 8 * cl.m_tab.size() >= m_tab.size()) {
    std::vector<CRecordTable::value_type> tab;
    tab.reserve(m_tab.size() + cl.m_tab.size());
    const CRecordTable& tabA = m_tab;
    const CRecordTable::value_type* a = tabA.begin();
    const CRecordTable::value_type* b = cl.m_tab.begin();
    while (a != tabA.end() && b != cl.m_tab.end()) {
      const u64 ka = CRecordTable::nOrdre(a->first);
      const u64 kb = CRecordTable::nOrdre(b->first);
      if (ka < kb) {
        tab.push_back(*a++);
      } else if (kb < ka) {
        tab.push_back(*b++);
      } else {
        // Weights 1.5 and 0.5 give 4. Both sources are only read until the new block is complete,
        // so a union of a list with itself works too.
        tab.emplace_back(a->first, (a->second + b->second) * 2);
        ++a;
        ++b;
      }
    }
    // One of the two lists is used up by now, so at most one of these insertions adds records, all
    // of them above those already there.
    tab.insert(tab.end(), a, tabA.end());
    tab.insert(tab.end(), b, cl.m_tab.end());
    m_tab.AssignOrdered(std::move(tab));
    return;
  }
  for (const auto& [n, dPoids] : cl.m_tab) {
    auto [it, bNouveau] = m_tab.emplace(n, dPoids);
    if (!bNouveau) it->second = (it->second + dPoids) * 2;
  }
}

void CRecordList::Intersection(const CRecordList& cl) {
  // EraseIf changes the table while cl is being read, so a list met with itself is handled apart,
  // with the same formula.
  if (&cl == this) {
    for (auto& [n, dPoids] : m_tab) dPoids = (dPoids + dPoids) * 2;
    return;
  }
  if (m_tab.bOrdered() && cl.m_tab.bOrdered()) {
    const CRecordTable::value_type* p = cl.m_tab.begin();
    // The predicate also updates the weight and moves p forward: it has to run once for each
    // record, in ascending order.
    m_tab.EraseIf([&](CRecordTable::value_type& st) {
      p = CRecordTable::pFirstNotBelow(p, cl.m_tab.end(), CRecordTable::nOrdre(st.first));
      if (p == cl.m_tab.end() || p->first != st.first) return true;
      st.second = (st.second + p->second) * 2;
      return false;
    });
    return;
  }
  m_tab.EraseIf([&](CRecordTable::value_type& st) {
    const auto itAutre = cl.m_tab.find(st.first);
    if (itAutre == cl.m_tab.end()) return true;
    st.second = (st.second + itAutre->second) * 2;
    return false;
  });
}

void CRecordList::Remove(const CRecordList& cl) {
  // Every record is held by both, so none is left.
  if (&cl == this) {
    m_tab.clear();
    return;
  }
  if (m_tab.bOrdered() && cl.m_tab.bOrdered()) {
    const CRecordTable::value_type* p = cl.m_tab.begin();
    m_tab.EraseIf([&](const CRecordTable::value_type& st) {
      p = CRecordTable::pFirstNotBelow(p, cl.m_tab.end(), CRecordTable::nOrdre(st.first));
      return p != cl.m_tab.end() && p->first == st.first;
    });
    return;
  }
  m_tab.EraseIf([&](const CRecordTable::value_type& st) { return cl.m_tab.count(st.first) != 0; });
}

void CRecordList::Decrease(const CRecordList& cl) {
  if (&cl == this) {
    for (auto& [n, dPoids] : m_tab) dPoids -= dPoids;
    // A finite weight less itself is 0, which is not below 0: the records stay, with weight 0.
    m_tab.EraseIf([](const CRecordTable::value_type& st) { return st.second < 0; });
    return;
  }
  if (m_tab.bOrdered() && cl.m_tab.bOrdered()) {
    const CRecordTable::value_type* p = cl.m_tab.begin();
    m_tab.EraseIf([&](CRecordTable::value_type& st) {
      p = CRecordTable::pFirstNotBelow(p, cl.m_tab.end(), CRecordTable::nOrdre(st.first));
      if (p == cl.m_tab.end() || p->first != st.first) return false;
      st.second -= p->second;
      // 3 - 3 = 0 stays, 3 - 4 = -1 leaves.
      return st.second < 0;
    });
    return;
  }
  m_tab.EraseIf([&](CRecordTable::value_type& st) {
    const auto itAutre = cl.m_tab.find(st.first);
    if (itAutre == cl.m_tab.end()) return false;
    st.second -= itAutre->second;
    return st.second < 0;
  });
}

void CRecordList::Set(const CRecordPositionList& cl, u32 n) {
  m_tab.clear();
  m_tab.reserve(cl.nGetCount());
  // The source is a hash map, so the records come in no particular order. The divisor n must not
  // be 0.
  for (const auto& [nRecord, st] : cl.tab()) m_tab.emplace(nRecord, st.dWeight / n);
}

double CRecordList::dGetWeight(i64 n) const {
  auto it = m_tab.find(n);
  // An absent record and one of weight 0 look alike here; bHas tells them apart.
  return it != m_tab.end() ? it->second : 0;
}

// ---- Record lists with positions.

void CRecordPositionList::AddRecord(i64 n, double d, const u32* pnPositions, u32 nCount) {
  auto [it, bNouveau] = m_tab.try_emplace(n);
  if (bNouveau) it->second.dWeight = d;
  // With a count of 0 the pointer is not read. Appending does not sort, which is why
  // __bTraitePosition checks the order before it searches by halving.
  if (nCount > 0) it->second.tabPositions.insert(it->second.tabPositions.end(), pnPositions, pnPositions + nCount);
}

const stWEIGHTPOSITION* CRecordPositionList::pstFind(i64 n) const {
  auto it = m_tab.find(n);
  return it != m_tab.end() ? &it->second : nullptr;
}

bool CRecordPositionList::__bRecherchePosition(const stWEIGHTPOSITION& st, u32 nValeur, bool bSorted) {
  if (bSorted) return std::binary_search(st.tabPositions.begin(), st.tabPositions.end(), nValeur);
  return std::find(st.tabPositions.begin(), st.tabPositions.end(), nValeur) != st.tabPositions.end();
}

bool CRecordPositionList::__bTraitePosition(stWEIGHTPOSITION* a, const stWEIGHTPOSITION& b, u32 nDistance) {
  // Positions usually ascend (a record's tokens are met in order): then
  // each is found by halving rather than by a walk of the other's.
  const bool bSorted = std::is_sorted(b.tabPositions.begin(), b.tabPositions.end());
  std::size_t nGardees = 0;
  for (const u32 p : a->tabPositions)
    if (__bRecherchePosition(b, p + nDistance, bSorted)) a->tabPositions[nGardees++] = p;
  a->tabPositions.resize(nGardees);
  return nGardees > 0;
}

void CRecordPositionList::Near(const CRecordPositionList& cl, u32 nDistance) {
  if (&cl == this) {
    // Positions are compacted in place, so a list compared with itself would be searched while it
    // shrinks; the copy keeps the other side fixed.
    const CRecordPositionList clCopie = cl;
    Near(clCopie, nDistance);
    return;
  }
  for (auto it = m_tab.begin(); it != m_tab.end();) {
    auto itAutre = cl.m_tab.find(it->first);
    if (itAutre == cl.m_tab.end() || !__bTraitePosition(&it->second, itAutre->second, nDistance)) {
      // erase returns the next element, so the loop does not advance again.
      it = m_tab.erase(it);
      continue;
    }
    it->second.dWeight += itAutre->second.dWeight;
    ++it;
  }
}

}  // namespace vj

#include "db/fulltext/COpFullTextQB.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdint>
#include <limits>

#include "util/containers/CHashTableBounce.h"
#include "util/files/CXException_EOF.h"
#include "util/strings/CodePages.h"
#include "db/module/CXErrorModule7.h"
#include "util/strings/StringCompare.h"

namespace vj {

COpFullTextQB::COpFullTextQB(const wchar_t* pszIndex, const wchar_t* pszTexte,
                             std::unique_ptr<IFTSearchSource> piSource, std::shared_ptr<CFTIndex> pclIndex,
                             bool bAll)
    : m_piSource(std::move(piSource)), m_sIndex(pszIndex != nullptr ? pszIndex : L""),
      m_sTexte(pszTexte != nullptr ? pszTexte : L""), m_pclIndex(std::move(pclIndex)), m_bAll(bAll) {
  wchar_t szAdresse[16];
  std::swprintf(szAdresse, 16, L"%x",
                static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFFFFu));
  m_sNom = L"##FULLTEXT_" + m_sIndex + L"_" + szAdresse + L"##";
  std::string sUtf8;
  if (!m_sTexte.empty()) {
    const int n = WideCharToMultiByte(kCodePageUTF8, 0, m_sTexte.c_str(), static_cast<int>(m_sTexte.size()), nullptr,
                                      0, nullptr, nullptr);
    if (n > 0) {
      sUtf8.resize(static_cast<std::size_t>(n));
      const int nEcrits = WideCharToMultiByte(kCodePageUTF8, 0, m_sTexte.c_str(), static_cast<int>(m_sTexte.size()),
                                              sUtf8.data(), n, nullptr, nullptr);
      sUtf8.resize(nEcrits > 0 ? static_cast<std::size_t>(nEcrits) : 0);
    }
  }
  const char* p = sUtf8.data();
  m_pclRacine = COpFTSearch::pclParse(&p, sUtf8.data() + sUtf8.size(), m_pclIndex.get(), bAll);
}

COpFullTextQB::COpFullTextQB() = default;

COpFullTextQB::~COpFullTextQB() = default;

void COpFullTextQB::xEvalue(i64 N) {
  m_clResultat.Clear();
  m_tabOrdonnes.clear();
  m_nPosition = -1;
  m_nPas = 1;
  m_bPrecharge = false;
  if (m_pclRacine == nullptr) return;
  m_bEvaluer = m_pclRacine->vbNeedEval();
  m_pclRacine->xEvalue(m_piSource.get(), &m_clResultat, N, m_bEvaluer);
  // By weight, equal weights in record order, so that a search reads the
  // same way each time. Each weight is sorted as a number whose order is
  // the weights' (the sign bit set on a positive weight, every bit turned
  // on a negative one, 0 without sign), which the sort compares as two
  // plain integers.
  std::vector<std::pair<u64, i64>> tab;
  tab.reserve(m_clResultat.nGetCount());
  for (const auto& [n, d] : m_clResultat.tab()) tab.emplace_back(nCleDePoids(d), n);
  SortRanks(&tab, m_clResultat.tab().bOrdered());
  m_tabOrdonnes.reserve(tab.size());
  for (const auto& [nCle, n] : tab) m_tabOrdonnes.push_back(n);
}

void COpFullTextQB::SortRanks(std::vector<std::pair<u64, i64>>* ptab, bool bOrdreIndex) {
  std::vector<std::pair<u64, i64>>& tab = *ptab;
  const std::size_t n = tab.size();
  // A few pairs: the comparisons cost less than the counts.
  if (n < kTRI_PAR_OCTETS || n > std::numeric_limits<u32>::max()) {
    std::sort(tab.begin(), tab.end());
    return;
  }
  // Sixteen digits of a byte, the least significant first: the record's
  // eight (its sign bit turned, so that they order as signed numbers),
  // then the key's eight; each pass keeps the order of the one before
  // (stable), so that the pairs end in the order of key, then record. A
  // digit all the pairs share moves nothing and is skipped; the counts of
  // every digit come from one pass.
  constexpr u64 kSigne = u64{1} << 63;
  const auto nChiffre = [&](const std::pair<u64, i64>& st, u32 c) {
    const u64 v = c < 8 ? static_cast<u64>(st.second) ^ kSigne : st.first;
    return static_cast<u32>((v >> (8 * (c & 7))) & 0xFF);
  };
  std::vector<std::array<u32, 256>> tabComptes(16);
  for (auto& a : tabComptes) a.fill(0);
  for (const auto& st : tab) {
    const u64 r = static_cast<u64>(st.second) ^ kSigne;
    for (u32 c = 0; c < 8; ++c) {
      ++tabComptes[c][(r >> (8 * c)) & 0xFF];
      ++tabComptes[8 + c][(st.first >> (8 * c)) & 0xFF];
    }
  }
  std::vector<std::pair<u64, i64>> tabAutre(n);
  std::pair<u64, i64>* pSource = tab.data();
  std::pair<u64, i64>* pCible = tabAutre.data();
  // Pairs in the index file's order of records ascend by the record's
  // lowest byte first (CRecordTable::nOrdre): its stable pass would leave
  // them as they are.
  for (u32 c = bOrdreIndex ? 1 : 0; c < 16; ++c) {
    std::array<u32, 256>& a = tabComptes[c];
    if (a[nChiffre(pSource[0], c)] == n) continue;
    u32 nPlace = 0;
    for (u32& nCompte : a) {
      const u32 nEux = nCompte;
      nCompte = nPlace;
      nPlace += nEux;
    }
    const u32 nDecalage = 8 * (c & 7);
    if (c < 8) {
      for (std::size_t i = 0; i < n; ++i)
        pCible[a[((static_cast<u64>(pSource[i].second) ^ kSigne) >> nDecalage) & 0xFF]++] = pSource[i];
    } else {
      for (std::size_t i = 0; i < n; ++i) pCible[a[(pSource[i].first >> nDecalage) & 0xFF]++] = pSource[i];
    }
    std::swap(pSource, pCible);
  }
  if (pSource != tab.data()) tab.swap(tabAutre);
}

u64 COpFullTextQB::nCleDePoids(double d) {
  if (d == 0) d = 0;
  const auto n = std::bit_cast<u64>(d);
  return (n >> 63) != 0 ? ~n : n | (u64{1} << 63);
}

i64 COpFullTextQB::__nCandidat(i64 n, int eDirection) const {
  const i64 nPas = static_cast<i32>(n);
  switch (eDirection) {
    case 0: return 0;
    case 1: return __nCandidats() - 1;
    case 2: return static_cast<i64>(m_nPosition) + nPas;
    case 3: return static_cast<i64>(m_nPosition) - nPas;
    default: return m_nPosition;
  }
}

void COpFullTextQB::__NotePas(i64 nCandidat) {
  if (nCandidat == m_nPosition) return;
  m_nPas = static_cast<i32>(std::clamp<i64>(nCandidat - m_nPosition, std::numeric_limits<i32>::min(),
                                            std::numeric_limits<i32>::max()));
}

void COpFullTextQB::IndexedRead(i64* pnRecord, i64 n, int eDirection) {
  const i64 nCandidat = __nCandidat(n, eDirection);
  if (nCandidat < 0 || nCandidat >= __nCandidats()) {
    *pnRecord = -1;
    return;
  }
  __NotePas(nCandidat);
  m_nPosition = static_cast<i32>(nCandidat);
  *pnRecord = m_tabOrdonnes[static_cast<std::size_t>(nCandidat)];
}

void COpFullTextQB::xSkipRecord(i64 n, int eDirection) {
  const i64 nCandidat = __nCandidat(n, eDirection);
  __NotePas(nCandidat);
  m_nPosition = static_cast<i32>(std::clamp<i64>(nCandidat, -1, __nCandidats()));
  if (nCandidat < 0 || nCandidat >= __nCandidats()) throw CXException_EOF(&gstMyModuleInfo7);
}

i64 COpFullTextQB::llGetCurentRecord() const {
  if (m_nPosition < 0 || m_nPosition >= __nCandidats()) throw CXException_EOF(&gstMyModuleInfo7);
  return m_tabOrdonnes[static_cast<std::size_t>(m_nPosition)];
}

i64 COpFullTextQB::llGetReadAhead(u32 k) const {
  if (k == 0 || m_nPosition < 0 || m_nPosition >= __nCandidats()) return -1;
  const i64 nSuivant = static_cast<i64>(m_nPosition) + static_cast<i64>(k) * m_nPas;
  if (nSuivant < 0 || nSuivant >= __nCandidats()) return -1;
  return m_tabOrdonnes[static_cast<std::size_t>(nSuivant)];
}

bool COpFullTextQB::bSame(const wchar_t* pszIndex, const wchar_t* pszTexte, bool bAll) const {
  return STR_nCompareW(m_sIndex.c_str(), pszIndex != nullptr ? pszIndex : L"", 1) == 0 &&
         m_sTexte == (pszTexte != nullptr ? pszTexte : L"") && m_bAll == bAll;
}

double COpFullTextQB::dEvalueCurrentRecord() {
  CFTIndexValues clValeurs;
  i64 n = -1;
  if (m_pclRacine == nullptr || m_piSource == nullptr) return 0;
  // A search weighed on the record's text gathers its values with its
  // number, once.
  if (!m_piSource->bGetCurrentRecord(m_bEvaluer ? m_pclIndex.get() : nullptr, &clValeurs, &n)) return 0;
  // The record at the cursor is in the result: a reader of the cursor,
  // which reads each record it gives, needs no lookup (in a long result,
  // one that leaves the processor's caches). Such a reader reads next the
  // record its next move gives: its bytes are asked of the memory now
  // (the cursor's order is not the data file's, and a copy out of the
  // file would wait for each).
  const bool bAuCurseur = m_nPosition >= 0 && m_nPosition < __nCandidats() &&
                          m_tabOrdonnes[static_cast<std::size_t>(m_nPosition)] == n;
  if (bAuCurseur) {
    // The weighing one step back asked for all but the furthest; a first
    // weighing, another step or a jump asks for them all.
    const bool bSuite = m_bPrecharge && m_nPrechargePas == m_nPas &&
                        static_cast<i64>(m_nPrechargePosition) + m_nPas == m_nPosition;
    const bool bMeme = m_bPrecharge && m_nPrechargePas == m_nPas && m_nPrechargePosition == m_nPosition;
    if (!bMeme) {
      for (u32 k = bSuite ? kLECTURES_AVANCE : 1; k <= kLECTURES_AVANCE; ++k) {
        const i64 nSuivant = llGetReadAhead(k);
        if (nSuivant == -1) break;
        m_piSource->vPrechargeRecord(nSuivant);
      }
    }
    m_bPrecharge = true;
    m_nPrechargePosition = m_nPosition;
    m_nPrechargePas = m_nPas;
  }
  // The result, looked up once a record, is indexed at the first (the
  // evaluation leaves it ordered, for a bisection).
  if (!m_bEvaluer) {
    m_clResultat.Index();
    return m_clResultat.dGetWeight(n);
  }
  if (!bAuCurseur) {
    m_clResultat.Index();
    if (!m_clResultat.bHas(n)) return 0;
  }
  if (m_pclTokens == nullptr) {
    auto pcl = std::make_unique<CTokenInfoHash>();
    m_pclRacine->PrepareTokens(pcl.get());
    pcl->RememberRawWords();
    m_pclTokens = std::move(pcl);
  }
  return m_pclRacine->dEvalue(m_piSource.get(), clValeurs, n, m_pclTokens.get());
}

IOpFullTextQB* COpFullTextQB::vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nOptions) {
  return vxpclCopyContext(nullptr, pclCopies, piInfo, nOptions);
}

bool COpFullTextQB::bGetInterfaceHashReference(IOpFullTextQB** ppiCopie, CHashTableBounce* pclCopies,
                                               unsigned /*nOptions*/) {
  void* p = nullptr;
  const bool b = pclCopies != nullptr && pclCopies->bGetElement(this, &p, nullptr);
  *ppiCopie = b ? static_cast<COpFullTextQB*>(p) : nullptr;
  return b;
}

COpFullTextQB* COpFullTextQB::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, u32 nOptions) {
  auto* pcl = new COpFullTextQB();
  pcl->dwAddRef();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions);
  } catch (...) {
    pcl->dwRelease();
    return nullptr;
  }
  return pcl;
}

void COpFullTextQB::vxCopyContext(CContext* pclContexte, COpFullTextQB* pclSource, CHashTableBounce* pclCopies,
                                  ICopyContextInfo* piInfo, u32 nOptions) {
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr))
    pclCopies->xAddElement(pclSource, this);
  m_bAll = pclSource->m_bAll;
  m_sIndex = pclSource->m_sIndex;
  m_sTexte = pclSource->m_sTexte;
  m_sNom = pclSource->m_sNom;
  m_nPosition = pclSource->m_nPosition;
  m_nPas = pclSource->m_nPas;
  m_bEvaluer = pclSource->m_bEvaluer;
  m_pclIndex = pclSource->m_pclIndex;
  m_pclRacine = pclSource->m_pclRacine;
  m_piSource.reset(pclSource->m_piSource != nullptr
                       ? pclSource->m_piSource->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions)
                       : nullptr);
  if (pclSource->m_piSource != nullptr && m_piSource == nullptr) throw CXException_EOF(&gstMyModuleInfo7);
  m_clResultat = pclSource->m_clResultat;
  m_tabOrdonnes = pclSource->m_tabOrdonnes;
}

}  // namespace vj

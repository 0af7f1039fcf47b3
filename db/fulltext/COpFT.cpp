#include "db/fulltext/COpFT.h"

#include <algorithm>
#include <cstring>

namespace vj {

namespace {

// The results of the operators one after the other, each joined to the
// first's by pfnJoint (union or intersection).
void COpFTCombine(IFTSearchSource* piSource, const std::vector<PCOpFT>& tab, CRecordList* pclResultat, i64 N,
                  bool bKeep, void (CRecordList::*pfnJoint)(const CRecordList&)) {
  pclResultat->Clear();
  if (tab.empty()) return;
  tab[0]->xEvalue(piSource, pclResultat, N, bKeep);
  CRecordList clTravail;
  for (std::size_t i = 1; i < tab.size(); ++i) {
    tab[i]->xEvalue(piSource, &clTravail, N, bKeep);
    (pclResultat->*pfnJoint)(clTravail);
  }
}

// The weights added in their order from 0, as a phrase adds its words'.
double dSomme(const std::vector<double>& tab) {
  double d = 0;
  for (const double w : tab) d += w;
  return d;
}

// The first pair of [p, pFin), ordered pairs, not below k in the index
// file's order: a few steps one by one (the lists of a phrase's words
// interleave closely), then CRecordTable::pFirstNotBelow's gallop.
const std::pair<i64, double>* pFTPremierPasSous(const std::pair<i64, double>* p, const std::pair<i64, double>* pFin,
                                                 u64 k) {
  constexpr int kPAS_UN_A_UN = 8;
  for (int i = 0; i < kPAS_UN_A_UN; ++i, ++p)
    if (p == pFin || CRecordTable::nOrdre(p->first) >= k) return p;
  return CRecordTable::pFirstNotBelow(p, pFin, k);
}

// The intersection of two ordered lists, first and second in the
// operators' order, as COpFTIntersection's walk gives it: each record of
// the smaller (the second when bSecondePetite) looked up in the other from
// where the last one left it, merging the two; a record held by both
// weighs (a + b) * 2, its sum 0 + a + b.
void COpFTIntersectionDeDeux(const CRecordList& clPremiere, const CRecordList& clSeconde, bool bSecondePetite,
                             CRecordList* pclResultat, CRecordList* pclSommes) {
  const CRecordTable& tabPetite = bSecondePetite ? clSeconde.tab() : clPremiere.tab();
  const CRecordTable& tabAutre = bSecondePetite ? clPremiere.tab() : clSeconde.tab();
  std::vector<std::pair<i64, double>> tabResultat;
  tabResultat.reserve(tabPetite.size());
  std::vector<std::pair<i64, double>> tabSommes;
  if (pclSommes != nullptr) tabSommes.reserve(tabPetite.size());
  const std::pair<i64, double>* pAutre = tabAutre.begin();
  const std::pair<i64, double>* const pAutreFin = tabAutre.end();
  for (const auto& [n, d] : tabPetite) {
    pAutre = pFTPremierPasSous(pAutre, pAutreFin, CRecordTable::nOrdre(n));
    if (pAutre == pAutreFin) break;
    if (pAutre->first != n) continue;
    const double a = bSecondePetite ? pAutre->second : d;
    const double b = bSecondePetite ? d : pAutre->second;
    tabResultat.emplace_back(n, (a + b) * 2);
    if (pclSommes != nullptr) tabSommes.emplace_back(n, 0 + a + b);
  }
  pclResultat->AssignOrdered(std::move(tabResultat));
  if (pclSommes != nullptr) pclSommes->AssignOrdered(std::move(tabSommes));
}

// The intersection of the operators' results, as the first's result joined
// to each further one's by CRecordList::Intersection, in their order: a
// record held by every result weighs ((a + b) * 2 + c) * 2 ... The records
// are those of the smallest result looked up in the others, the smallest
// first, so that the work follows the fewest records. pclSommes (two
// operators or more), when given, receives the same records, each with
// 0 + a + b + c ... (their weights added in the operators' order).
void COpFTIntersection(IFTSearchSource* piSource, const std::vector<PCOpFT>& tab, CRecordList* pclResultat, i64 N,
                       bool bKeep, CRecordList* pclSommes = nullptr) {
  pclResultat->Clear();
  if (pclSommes != nullptr) pclSommes->Clear();
  if (tab.empty()) return;
  if (tab.size() == 1) {
    tab[0]->xEvalue(piSource, pclResultat, N, bKeep);
    return;
  }
  std::vector<CRecordList> tabTravail(tab.size());
  std::vector<const CRecordList*> tabListes(tab.size());
  for (std::size_t i = 0; i < tab.size(); ++i) tabListes[i] = tab[i]->xpclEvalue(piSource, &tabTravail[i], N, bKeep);
  std::vector<std::size_t> tabOrdre(tab.size());
  for (std::size_t i = 0; i < tab.size(); ++i) tabOrdre[i] = i;
  std::stable_sort(tabOrdre.begin(), tabOrdre.end(), [&](std::size_t a, std::size_t b) {
    return tabListes[a]->nGetCount() < tabListes[b]->nGetCount();
  });
  std::vector<double> tabPoids(tab.size());
  // Lists in the index file's order of records (a word's, as the tree gave
  // it) are walked, each from where the last record left it: the smallest
  // one's records come in that order, and the result, which keeps it, is
  // given its records at once.
  bool bOrdonnees = true;
  for (const CRecordList* pcl : tabListes) bOrdonnees = bOrdonnees && pcl->tab().bOrdered();
  if (bOrdonnees && tab.size() == 2) {
    COpFTIntersectionDeDeux(*tabListes[0], *tabListes[1], tabOrdre[0] == 1, pclResultat, pclSommes);
    return;
  }
  if (bOrdonnees) {
    std::vector<std::pair<i64, double>> tabResultat;
    tabResultat.reserve(tabListes[tabOrdre[0]]->nGetCount());
    std::vector<std::pair<i64, double>> tabSommes;
    if (pclSommes != nullptr) tabSommes.reserve(tabListes[tabOrdre[0]]->nGetCount());
    std::vector<CRecordTable::const_iterator> tabCurseurs(tab.size());
    std::vector<CRecordTable::const_iterator> tabFins(tab.size());
    for (std::size_t i = 0; i < tab.size(); ++i) {
      tabCurseurs[i] = tabListes[i]->tab().begin();
      tabFins[i] = tabListes[i]->tab().end();
    }
    for (const auto& [n, d] : tabListes[tabOrdre[0]]->tab()) {
      tabPoids[tabOrdre[0]] = d;
      bool bPartout = true;
      const u64 nCle = CRecordTable::nOrdre(n);
      for (std::size_t j = 1; j < tabOrdre.size() && bPartout; ++j) {
        const std::size_t k = tabOrdre[j];
        const CRecordTable::const_iterator it = tabCurseurs[k] =
            CRecordTable::pFirstNotBelow(tabCurseurs[k], tabFins[k], nCle);
        bPartout = it != tabFins[k] && it->first == n;
        if (bPartout) tabPoids[k] = it->second;
      }
      if (!bPartout) continue;
      double w = tabPoids[0];
      for (std::size_t i = 1; i < tab.size(); ++i) w = (w + tabPoids[i]) * 2;
      tabResultat.emplace_back(n, w);
      if (pclSommes != nullptr) tabSommes.emplace_back(n, dSomme(tabPoids));
    }
    pclResultat->AssignOrdered(std::move(tabResultat));
    if (pclSommes != nullptr) pclSommes->AssignOrdered(std::move(tabSommes));
    return;
  }
  pclResultat->Reserve(tabListes[tabOrdre[0]]->nGetCount());
  for (const auto& [n, d] : tabListes[tabOrdre[0]]->tab()) {
    tabPoids[tabOrdre[0]] = d;
    bool bPartout = true;
    for (std::size_t j = 1; j < tabOrdre.size() && bPartout; ++j) {
      const CRecordTable& map = tabListes[tabOrdre[j]]->tab();
      const auto it = map.find(n);
      bPartout = it != map.end();
      if (bPartout) tabPoids[tabOrdre[j]] = it->second;
    }
    if (!bPartout) continue;
    double w = tabPoids[0];
    for (std::size_t i = 1; i < tab.size(); ++i) w = (w + tabPoids[i]) * 2;
    pclResultat->AddRecord(n, w);
    if (pclSommes != nullptr) pclSommes->AddRecord(n, dSomme(tabPoids));
  }
}

}  // namespace

double COpFT::dEvalue(IFTSearchSource* piSource, CTokenInfoHash* pclTokens) {
  CFTIndexValues clValeurs;
  i64 n = -1;
  if (!piSource->bGetCurrentRecord(m_pclIndex, &clValeurs, &n)) return 0;
  return dEvalue(piSource, clValeurs, n, pclTokens);
}

double COpFT::dEvalue(IFTSearchSource* piSource, const CFTIndexValues& clValeurs, i64 n, CTokenInfoHash* pclTokens) {
  if (clValeurs.bIsEmpty()) return 0;
  const auto f = [&](CTokenInfoHash* pcl) { return vdEvalue(pcl, n); };
  if (pclTokens != nullptr) {
    pclTokens->Reset();
    return m_pclIndex->xEvalueOp(piSource->nGetCharset(), clValeurs, pclTokens, f);
  }
  CTokenInfoHash clTokens;
  PrepareTokens(&clTokens);
  return m_pclIndex->xEvalueOp(piSource->nGetCharset(), clValeurs, &clTokens, f);
}

void COpFT::PrepareTokens(CTokenInfoHash* pclTokens) const {
  // Only the tokens the tree reads are kept of the record's text.
  std::vector<std::string> tabMots;
  std::vector<std::string> tabPrefixes;
  vTokensLus(&tabMots, &tabPrefixes);
  // The words read all come from phrases: when the required ones hold
  // them all, no other token is read.
  const std::size_t nLus = tabMots.size();
  const bool bSansPrefixe = tabPrefixes.empty();
  pclTokens->KeepOnly(std::move(tabMots), std::move(tabPrefixes));
  std::vector<const COpPhrase*> tabPhrases;
  vRequiredPhrases(&tabPhrases);
  std::size_t nRequis = 0;
  for (const COpPhrase* pcl : tabPhrases) {
    std::vector<std::string> tabMotsPhrase;
    u32 nRare = 0;
    pcl->GetWords(&tabMotsPhrase, &nRare);
    nRequis += tabMotsPhrase.size();
    pclTokens->AddRequiredPhrase(std::move(tabMotsPhrase), nRare);
  }
  pclTokens->SetReadsRequiredPhrasesOnly(!tabPhrases.empty() && bSansPrefixe && nRequis == nLus &&
                                         pclTokens->tabGetRequiredPhrases().size() == tabPhrases.size());
}

// ---- Words and prefixes.

COpWord::COpWord(CFTIndex* pclIndex, CToken clMot) : COpFT(pclIndex), m_clMot(std::move(clMot)) {}

PCOpFT COpWord::pclParse(const char** pp, const char* pEnd, CFTIndex* pclIndex) {
  const char* pDebut = *pp;
  while (*pp < pEnd && **pp != 0 && !pclIndex->bIsSeparator(*pp, pEnd)) *pp += ITokenizer::s_nCharLength(*pp, pEnd);
  if (*pp == pDebut) return nullptr;
  const bool bPrefixe = *pp < pEnd && **pp == '*';
  CToken clMot;
  clMot.SetValue(pDebut, static_cast<u32>(*pp - pDebut));
  if (!pclIndex->bFilter(&clMot, bPrefixe)) return nullptr;
  clMot.ToBuffer();
  if (bPrefixe) {
    pclIndex->xCompatibleWithBegin();
    return std::make_shared<COpBegin>(pclIndex, std::move(clMot));
  }
  return std::make_shared<COpWord>(pclIndex, std::move(clMot));
}

void COpWord::_xSearch(IFTSearchSource* piSource, CRecordList* pclListe, i64 N) {
  m_pclIndex->xSearchToken(piSource->pclGetAccess(), m_clMot, pclListe, N);
}

void COpBegin::_xSearch(IFTSearchSource* piSource, CRecordList* pclListe, i64 N) {
  m_pclIndex->xSearchTokenBegin(piSource->pclGetAccess(), m_clMot, pclListe, N);
}

void COpWord::xEvalue(IFTSearchSource* piSource, CRecordList* pclResultat, i64 N, bool bKeep) {
  pclResultat->Clear();
  _xSearch(piSource, pclResultat, N);
  if (bKeep) m_clPropres = *pclResultat;
}

const CRecordList* COpWord::xpclEvalue(IFTSearchSource* piSource, CRecordList* pclTravail, i64 N, bool bKeep) {
  if (!bKeep) return COpFT::xpclEvalue(piSource, pclTravail, N, bKeep);
  m_clPropres.Clear();
  _xSearch(piSource, &m_clPropres, N);
  return &m_clPropres;
}

double COpWord::vdEvalue(CTokenInfoHash* /*pclTokens*/, i64 n) { return m_clPropres.dGetWeight(n); }

double COpBegin::vdEvalue(CTokenInfoHash* pclTokens, i64 n) {
  const double w = m_clPropres.dGetWeight(n);
  if (m_clMot.nGetLength() <= CTokenKey::kPREFIXE) return w;
  for (const auto& [s, st] : pclTokens->tab())
    if (!st.tabPositions.empty() && s.size() >= m_clMot.nGetLength() && std::memcmp(s.data(), m_clMot.pGetBytes(), m_clMot.nGetLength()) == 0)
      return w;
  return 0;
}

void COpBegin::vTokensLus(std::vector<std::string>*, std::vector<std::string>* ptabPrefixes) const {
  if (m_clMot.nGetLength() > CTokenKey::kPREFIXE) ptabPrefixes->push_back(m_clMot.sGetValue());
}

// ---- Phrases.

PCOpFT COpPhrase::pclParse(const char** pp, const char* pEnd, CFTIndex* pclIndex) {
  auto pcl = std::make_shared<COpPhrase>(pclIndex);
  for (;;) {
    if (*pp >= pEnd || **pp == 0) return nullptr;
    if (**pp == '"') {
      ++*pp;
      break;
    }
    if (pclIndex->bIsSeparator(*pp, pEnd)) {
      *pp += ITokenizer::s_nCharLength(*pp, pEnd);
      continue;
    }
    PCOpFT pclMot = COpWord::pclParse(pp, pEnd, pclIndex);
    if (pclMot != nullptr) pcl->m_tabMots.push_back(std::move(pclMot));
  }
  if (pcl->m_tabMots.empty()) return nullptr;
  return pcl;
}

void COpPhrase::xEvalue(IFTSearchSource* piSource, CRecordList* pclResultat, i64 N, bool bKeep) {
  m_bSommes = false;
  m_clSommes.Clear();
  // Only where each word weighs the record by its kept result alone (no
  // long prefix, which a proved record's words confirm).
  bool bSommes = bKeep && m_tabMots.size() >= 2;
  for (const PCOpFT& pcl : m_tabMots) bSommes = bSommes && !pcl->vbNeedEval();
  COpFTIntersection(piSource, m_tabMots, pclResultat, N, bKeep, bSommes ? &m_clSommes : nullptr);
  m_bSommes = bSommes;
}

double COpPhrase::vdEvalue(CTokenInfoHash* pclTokens, i64 n) {
  if (m_tabMots.empty()) return 0;
  // Each word's positions, looked up by its bytes (absent: 0); then the
  // first word's positions p for which p + i is a position of word i, for
  // every i: the phrase holds as soon as one is found, and nothing is
  // copied.
  constexpr std::size_t kPILE = 16;
  const std::vector<u32>* aPile[kPILE];
  std::vector<const std::vector<u32>*> tabTas;
  const std::vector<u32>** ppPositions = aPile;
  if (m_tabMots.size() > kPILE) {
    tabTas.resize(m_tabMots.size());
    ppPositions = tabTas.data();
  }
  for (std::size_t i = 0; i < m_tabMots.size(); ++i) {
    const CToken& clMot = static_cast<const COpWord*>(m_tabMots[i].get())->clGetToken();
    const CTokenInfo* p = pclTokens->pclFind(std::string_view(clMot.pGetBytes(), clMot.nGetLength()));
    if (p == nullptr) return 0;
    ppPositions[i] = &p->tabPositions;
  }
  bool bTrouve = false;
  for (const u32 nPremier : *ppPositions[0]) {
    bTrouve = true;
    for (std::size_t i = 1; i < m_tabMots.size() && bTrouve; ++i)
      bTrouve = std::binary_search(ppPositions[i]->begin(), ppPositions[i]->end(), nPremier + static_cast<u32>(i));
    if (bTrouve) break;
  }
  if (!bTrouve) return 0;
  if (m_bSommes) {
    const auto it = m_clSommes.tab().find(n);
    if (it != m_clSommes.tab().end()) return it->second;
  }
  double d = 0;
  for (const PCOpFT& pcl : m_tabMots) d += pcl->vdEvalue(pclTokens, n);
  return d;
}

void COpPhrase::vTokensLus(std::vector<std::string>* ptabMots, std::vector<std::string>* ptabPrefixes) const {
  for (const PCOpFT& pcl : m_tabMots) {
    ptabMots->push_back(static_cast<const COpWord*>(pcl.get())->clGetToken().sGetValue());
    pcl->vTokensLus(ptabMots, ptabPrefixes);
  }
}

void COpPhrase::GetWords(std::vector<std::string>* ptabMots, u32* pnRarest) const {
  *pnRarest = 0;
  std::size_t nMin = 0;
  for (std::size_t i = 0; i < m_tabMots.size(); ++i) {
    const auto* pcl = static_cast<const COpWord*>(m_tabMots[i].get());
    ptabMots->push_back(pcl->clGetToken().sGetValue());
    if (i == 0 || pcl->nGetKeptCount() < nMin) {
      nMin = pcl->nGetKeptCount();
      *pnRarest = static_cast<u32>(i);
    }
  }
}

// ---- Groups.

std::shared_ptr<COpFTSearch> COpFTSearch::pclParse(const char** pp, const char* pEnd, CFTIndex* pclIndex, bool bAll,
                                                   u32 nProfondeur) {
  auto pcl = std::make_shared<COpFTSearch>(pclIndex);
  std::vector<PCOpFT>* ptabDefaut = bAll ? &pcl->m_tabRequis : &pcl->m_tabOptionnels;
  std::vector<PCOpFT>* ptabCible = ptabDefaut;
  // At the deepest level, the parentheses opened here and not closed yet:
  // each closing one is theirs, a separator too, before one closes this
  // group.
  u32 nAplaties = 0;
  for (;;) {
    if (*pp >= pEnd || **pp == 0) return pcl;
    const char c = **pp;
    if (!pclIndex->bIsSeparator(*pp, pEnd)) {
      PCOpFT pclMot = COpWord::pclParse(pp, pEnd, pclIndex);
      if (pclMot != nullptr) ptabCible->push_back(std::move(pclMot));
      ptabCible = ptabDefaut;
    } else if (c == '"') {
      ++*pp;
      PCOpFT pclPhrase = COpPhrase::pclParse(pp, pEnd, pclIndex);
      if (pclPhrase != nullptr) ptabCible->push_back(std::move(pclPhrase));
      ptabCible = ptabDefaut;
    } else if (c == '(' && nProfondeur + 1 < kPROFONDEUR_MAX) {
      ++*pp;
      ptabCible->push_back(pclParse(pp, pEnd, pclIndex, bAll, nProfondeur + 1));
      ptabCible = ptabDefaut;
    } else if (c == ')' && nAplaties == 0) {
      ++*pp;
      return pcl;
    } else {
      if (c == '(') ++nAplaties;
      if (c == ')') --nAplaties;
      if (c == '+') ptabCible = &pcl->m_tabRequis;
      if (c == '-') ptabCible = &pcl->m_tabExclus;
      if (c == '~') ptabCible = &pcl->m_tabAbaisses;
      *pp += ITokenizer::s_nCharLength(*pp, pEnd);
    }
  }
}

void COpFTSearch::__xUnion(IFTSearchSource* piSource, const std::vector<PCOpFT>& tab, CRecordList* pclResultat,
                           i64 N, bool bKeep) {
  COpFTCombine(piSource, tab, pclResultat, N, bKeep, &CRecordList::Union);
}

void COpFTSearch::__xIntersection(IFTSearchSource* piSource, const std::vector<PCOpFT>& tab,
                                  CRecordList* pclResultat, i64 N, bool bKeep) {
  COpFTIntersection(piSource, tab, pclResultat, N, bKeep);
}

void COpFTSearch::xEvalue(IFTSearchSource* piSource, CRecordList* pclResultat, i64 N, bool bKeep) {
  pclResultat->Clear();
  if (!m_tabRequis.empty()) {
    __xIntersection(piSource, m_tabRequis, pclResultat, N, bKeep);
    pclResultat->MultiplyWeight(2);
    CRecordList clOptionnels;
    __xUnion(piSource, m_tabOptionnels, &clOptionnels, N, bKeep);
    pclResultat->Increase(clOptionnels);
  } else {
    __xUnion(piSource, m_tabOptionnels, pclResultat, N, bKeep);
  }
  CRecordList clExclus;
  __xUnion(piSource, m_tabExclus, &clExclus, N, bKeep);
  pclResultat->Remove(clExclus);
  if (!m_tabAbaisses.empty()) {
    CRecordList clAbaisses;
    __xUnion(piSource, m_tabAbaisses, &clAbaisses, N, bKeep);
    pclResultat->MultiplyWeight(0.5);
    m_dMaxAbaisses = clAbaisses.dGetMax();
    pclResultat->AddWeight(m_dMaxAbaisses);
    pclResultat->Decrease(clAbaisses);
  }
}

bool COpFTSearch::vbNeedEval() const {
  for (const auto* ptab : {&m_tabRequis, &m_tabExclus, &m_tabOptionnels, &m_tabAbaisses})
    for (const PCOpFT& pcl : *ptab)
      if (pcl->vbNeedEval()) return true;
  return false;
}

void COpFTSearch::vTokensLus(std::vector<std::string>* ptabMots, std::vector<std::string>* ptabPrefixes) const {
  for (const auto* ptab : {&m_tabRequis, &m_tabExclus, &m_tabOptionnels, &m_tabAbaisses})
    for (const PCOpFT& pcl : *ptab) pcl->vTokensLus(ptabMots, ptabPrefixes);
}

void COpFTSearch::vRequiredPhrases(std::vector<const COpPhrase*>* ptab) const {
  // A required term weighing 0 makes the group 0 (before the lowered
  // terms count); without required terms, a lone optional term's 0 leaves
  // the group 0 only when no lowered term adds its maximum.
  if (!m_tabRequis.empty()) {
    for (const PCOpFT& pcl : m_tabRequis) pcl->vRequiredPhrases(ptab);
  } else if (m_tabOptionnels.size() == 1 && m_tabAbaisses.empty()) {
    m_tabOptionnels[0]->vRequiredPhrases(ptab);
  }
}

double COpFTSearch::__dUnion(const std::vector<PCOpFT>& tab, CTokenInfoHash* pclTokens, i64 n) {
  if (tab.empty()) return 0;
  double s = tab[0]->vdEvalue(pclTokens, n);
  for (std::size_t i = 1; i < tab.size(); ++i) {
    const double v = tab[i]->vdEvalue(pclTokens, n);
    if (v == 0) continue;
    s += v;
    if (s != v) s *= 2;
  }
  return s;
}

double COpFTSearch::__dIntersection(const std::vector<PCOpFT>& tab, CTokenInfoHash* pclTokens, i64 n) {
  if (tab.empty()) return 0;
  double s = tab[0]->vdEvalue(pclTokens, n);
  if (s == 0) return 0;
  for (std::size_t i = 1; i < tab.size(); ++i) {
    const double v = tab[i]->vdEvalue(pclTokens, n);
    if (v == 0) return 0;
    s = (s + v) * 2;
  }
  return s;
}

double COpFTSearch::vdEvalue(CTokenInfoHash* pclTokens, i64 n) {
  if (__dUnion(m_tabExclus, pclTokens, n) != 0) return 0;
  double r = 0;
  if (!m_tabRequis.empty()) {
    r = 2 * __dIntersection(m_tabRequis, pclTokens, n);
    if (r == 0) return 0;
    r += __dUnion(m_tabOptionnels, pclTokens, n);
  } else {
    r = __dUnion(m_tabOptionnels, pclTokens, n);
  }
  if (!m_tabAbaisses.empty()) r = m_dMaxAbaisses + r - 0.5 * __dUnion(m_tabAbaisses, pclTokens, n);
  return r > 0 ? r : 0;
}

}  // namespace vj

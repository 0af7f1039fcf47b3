/*
 * Keeps a table of code descriptions, which it owns and deletes, and finds them by object and code
 * identifiers or by a name seen from a path. The table is sorted for binary searches, and the
 * syntaxes of one object are linked through it, so a description added by vAjouteTraitement alone
 * needs Trie before those searches can be relied on. Beside it, a map leads from the standard form
 * of a name to a chain of descriptions, which borrows the table's pointers. A description must
 * therefore leave its chain before it is deleted.
 */
#include "vm/code/CCodeIndex.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "util/strings/StringMap.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/FormatCode.h"
#include "vm/code/GenerationResolution.h"
#include "vm/context/CElementExecution.h"

namespace vj {

// Null, empty and failed conversions all give an empty string. The converted text is allocated for
// the caller, hence the pointer that frees it with std::free.
std::wstring sNomStandard(const wchar_t* psz) {
  if (psz == nullptr || psz[0] == L'\0') return {};
  std::unique_ptr<wchar_t, void (*)(void*)> p(STR_xpszCreateStandard(psz), std::free);
  return p != nullptr ? std::wstring(p.get()) : std::wstring();
}

// Null and empty names compare equal, as both become an empty string.
int nCompareStandard(const wchar_t* a, const wchar_t* b) { return sNomStandard(a).compare(sNomStandard(b)); }

namespace {

// The order of the table. The binary searches below must agree with it, or they would miss
// entries.
bool bInferieur(const CCodeInfo* a, const CCodeInfo* b) { return CCodeInfo::nTrieCodeInfo(a, b) < 0; }

// The first entry not below (object, code) among the first n.
std::vector<CCodeInfo*>::const_iterator itBorne(const std::vector<CCodeInfo*>& tab, std::size_t n, u64 qwIdObjet,
                                                u32 dwIdCode) {
  // The searched key is captured by the comparison, so the null value passed here is never read. n
  // must not exceed the size of the table.
  return std::lower_bound(tab.begin(), tab.begin() + static_cast<std::ptrdiff_t>(n), nullptr,
                          [&](const CCodeInfo* a, const CCodeInfo*) {
                            return CCodeInfo::nChercheCodeInfo(qwIdObjet, dwIdCode, a) > 0;
                          });
}

void Marque(CCodeInfo* pcl) { pcl->m_dwFlagsInfo |= formatcode::kINFO_REMPLACE; }

// The syntaxes of one object follow each other in the sorted table: each
// entry links the next one of its object. Linked whenever the table
// changes, so that the lookups, which may run on several threads at once,
// only read the links.
void ChaineSyntaxesIndex(const std::vector<CCodeInfo*>& tab) {
  for (std::size_t i = 0; i < tab.size(); ++i) {
    // With objects 5, 5, 7, the first entry links to the second, and the other two get null. Every
    // link is rewritten, so none keeps pointing at a deleted entry.
    const bool bSuite = i + 1 < tab.size() && tab[i + 1]->m_qwIdObjet == tab[i]->m_qwIdObjet;
    tab[i]->m_pclSyntaxeSuivante = bSuite ? tab[i + 1] : nullptr;
  }
}

}  // namespace

// ---- CCodeIndex.

CCodeIndex::~CCodeIndex() { CCodeIndex::SupprimeTout(); }

// Appends without sorting, which leaves the caller free to add several descriptions and sort once.
void CCodeIndex::vAjouteTraitement(CCodeInfo* pclInfo) {
  m_tabInfo.push_back(pclInfo);
  ChangeResolution();
}

// Scans the whole table, so it also works before a sort.
CCodeInfo* CCodeIndex::_pclGetTraitement(u64 qwIdObjet, u32 dwIdCode) const {
  for (CCodeInfo* pcl : m_tabInfo) {
    if (pcl->m_qwIdObjet == qwIdObjet && pcl->m_dwIdCode == dwIdCode) return pcl;
  }
  return nullptr;
}

CCodeInfo* CCodeIndex::__pclCreeTraitement(u64 qwIdObjet, u32 dwIdCode, const wchar_t* pszNom,
                                           const wchar_t* pszNomParent, CElementExecution* pclElement) {
  auto* pcl = new CCodeInfo(pclElement);
  pcl->m_qwIdObjet = qwIdObjet;
  pcl->m_dwIdCode = dwIdCode;
  pcl->m_clNom.Set(pszNom != nullptr ? pszNom : L"");
  pcl->m_clNomParent.Set(pszNomParent != nullptr ? pszNomParent : L"");
  // The identifiers and names must be set before this virtual call: the override files the
  // description under its name and compares identifiers to place it in the chain.
  vAjouteTraitement(pcl);
  m_bModifie = true;
  return pcl;
}

// Compares pointers only, so null or a description of another table does nothing.
void CCodeIndex::SupprimeTraitement(CCodeInfo* pclInfo) {
  for (std::size_t i = m_tabInfo.size(); i-- > 0;) {
    if (m_tabInfo[i] == pclInfo) {
      delete m_tabInfo[i];
      m_tabInfo.erase(m_tabInfo.begin() + static_cast<std::ptrdiff_t>(i));
      ChaineSyntaxesIndex(m_tabInfo);
      ChangeResolution();
      return;
    }
  }
}

void CCodeIndex::SupprimeTout() {
  // The member table is emptied before the deletions, so it never holds a pointer to a deleted
  // description while they run.
  std::vector<CCodeInfo*> tab;
  tab.swap(m_tabInfo);
  ChangeResolution();
  for (CCodeInfo* pcl : tab) delete pcl;
}

void CCodeIndex::Trie() {
  // A stable sort keeps descriptions that compare equal in the order they were added.
  std::stable_sort(m_tabInfo.begin(), m_tabInfo.end(), bInferieur);
  ChaineSyntaxesIndex(m_tabInfo);
  ChangeResolution();
}

// ---- CIndexCodeInfo.

void CIndexCodeInfo::AjouteTraitement(CCodeInfo* N) {
  N->m_pclSuivantMemeNom = nullptr;
  CCodeInfo* pclTete = m_pclTete;
  if (pclTete == nullptr) {
    m_pclTete = N;
    return;
  }
  if (N->m_qwIdSurcharge == pclTete->m_qwIdObjet) {
    Marque(pclTete);
    N->m_pclSuivantMemeNom = pclTete->m_pclSuivantMemeNom;
    pclTete->m_pclSuivantMemeNom = nullptr;
    m_pclTete = N;
    return;
  }
  // Used when C overrides N: N goes right after C and is marked as replaced. If N in turn
  // overrides the one that now follows it, that one is marked too. Adding N between C and D in
  // such a line gives C, N, D, with N and D marked.
  auto InsereApres = [](CCodeInfo* C, CCodeInfo* N) {
    Marque(N);
    N->m_pclSuivantMemeNom = C->m_pclSuivantMemeNom;
    C->m_pclSuivantMemeNom = N;
    if (N->m_pclSuivantMemeNom != nullptr && N->m_qwIdSurcharge == N->m_pclSuivantMemeNom->m_qwIdObjet) {
      Marque(N->m_pclSuivantMemeNom);
    }
  };
  if (pclTete->m_qwIdSurcharge == N->m_qwIdObjet) {
    InsereApres(pclTete, N);
    return;
  }
  // The previous link is kept because a description that overrides C must be inserted before it.
  // One related to nothing in the chain ends up last, unmarked.
  CCodeInfo* pclPrecedent = pclTete;
  for (CCodeInfo* C = pclTete->m_pclSuivantMemeNom;; pclPrecedent = C, C = C->m_pclSuivantMemeNom) {
    if (C == nullptr) {
      pclPrecedent->m_pclSuivantMemeNom = N;
      return;
    }
    // N overrides C, so it is placed just before it: A, C becomes A, N, C, with C marked.
    if (C->m_qwIdObjet == N->m_qwIdSurcharge) {
      Marque(C);
      N->m_pclSuivantMemeNom = C;
      pclPrecedent->m_pclSuivantMemeNom = N;
      if (pclPrecedent->m_qwIdSurcharge == N->m_qwIdObjet) Marque(N);
      return;
    }
    if (C->m_qwIdSurcharge == N->m_qwIdObjet) {
      InsereApres(C, N);
      return;
    }
  }
}

void CIndexCodeInfo::RetireTraitement(const CCodeInfo* pclInfo) {
  // Walking the address of each link lets the head and the inner entries be removed in the same
  // way. The description itself is not deleted, and an absent one changes nothing.
  CCodeInfo** pp = &m_pclTete;
  while (*pp != nullptr) {
    if (*pp == pclInfo) {
      *pp = (*pp)->m_pclSuivantMemeNom;
      return;
    }
    pp = &(*pp)->m_pclSuivantMemeNom;
  }
}

// ---- CCodeIndexExec.

void CCodeIndexExec::vAjouteTraitement(CCodeInfo* pclInfo) {
  // A description without a name stays in the table only and can be found by its identifiers
  // alone.
  CCodeIndex::vAjouteTraitement(pclInfo);
  const wchar_t* pszNom = pclInfo->m_clNom.pszGet();
  if (pszNom == nullptr || pszNom[0] == L'\0') return;
  m_tabNom[sNomStandard(pszNom)].AjouteTraitement(pclInfo);
}

void CCodeIndexExec::SupprimeTraitement(CCodeInfo* pclInfo) {
  // The search comes first so that a pointer unknown to the table is never dereferenced. The chain
  // is left before the base deletes the description, whose name gives the key.
  if (pclInfo != nullptr && std::find(m_tabInfo.begin(), m_tabInfo.end(), pclInfo) != m_tabInfo.end()) {
    __RetireDuNom(pclInfo);
  }
  CCodeIndex::SupprimeTraitement(pclInfo);
}

CCodeInfo* CCodeIndexExec::pclCreeTraitement(u64 qwIdObjet, u32 dwIdCode, const wchar_t* pszNom,
                                             const wchar_t* pszNomParent, CElementExecution* pclElement) {
  CCodeInfo* pcl = __pclCreeTraitement(qwIdObjet, dwIdCode, pszNom, pszNomParent, pclElement);
  // Sorting at once makes the new description visible to the binary searches when this returns.
  Trie();
  return pcl;
}

CCodeInfo* CCodeIndexExec::__pclGetTraitementRapideTri(u64 qwIdObjet, u32 dwIdCode, int n) const {
  // Only the first n entries are searched, with n brought within 0 and the table's size. For n =
  // -1 the bound is 0 and the result is null.
  const std::size_t nBorne = std::min(m_tabInfo.size(), static_cast<std::size_t>(std::max(n, 0)));
  auto it = itBorne(m_tabInfo, nBorne, qwIdObjet, dwIdCode);
  if (it == m_tabInfo.begin() + static_cast<std::ptrdiff_t>(nBorne)) return nullptr;
  // The bound is only the first entry not below the key, so equality still has to be checked.
  return CCodeInfo::nChercheCodeInfo(qwIdObjet, dwIdCode, *it) == 0 ? *it : nullptr;
}

CCodeInfo* CCodeIndexExec::__pclGetTraitementRapide(u64 qwIdObjet, u32 dwIdCode) const {
  return __pclGetTraitementRapideTri(qwIdObjet, dwIdCode, static_cast<int>(m_tabInfo.size()));
}

CCodeInfo* CCodeIndexExec::__pclPremiereSyntaxe(u64 qwIdObjet) {
  // Searches by object alone, which gives the object's first entry since its syntaxes follow each
  // other in the table.
  auto it = std::lower_bound(m_tabInfo.begin(), m_tabInfo.end(), qwIdObjet, [](const CCodeInfo* a, u64 q) {
    return CCodeInfo::s_nChercheCodeInfoObjet(q, a) > 0;
  });
  if (it == m_tabInfo.end() || (*it)->m_qwIdObjet != qwIdObjet) return nullptr;
  return *it;  // its next syntaxes are linked (ChaineSyntaxesIndex)
}

CCodeInfo* CCodeIndexExec::pclGetInfoTraitementMulti(u64 qwIdObjet, u32 dwIdCode) {
  // kID_CODE_TOUS asks for every syntax: the first is returned and the caller follows the links.
  // Another code gives that exact syntax or null.
  if (dwIdCode != kID_CODE_TOUS) return __pclGetTraitementRapide(qwIdObjet, dwIdCode);
  return __pclPremiereSyntaxe(qwIdObjet);
}

// Null means that no such name is filed. A chain emptied by removals is still returned, with a
// null head.
const CIndexCodeInfo* CCodeIndexExec::pclGetChaine(const wchar_t* pszNom) const {
  auto it = m_tabNom.find(sNomStandard(pszNom));
  return it != m_tabNom.end() ? &it->second : nullptr;
}

CCodeInfo* CCodeIndexExec::pclGetInfoTraitementMulti(const wchar_t* pszNom, const wchar_t* pszChemin) {
  // 1. Scopes: "", each prefix of the path before a point, the whole path.
  std::vector<std::wstring> tabPortee{std::wstring()};
  const std::wstring sChemin = sNomStandard(pszChemin);
  // A standard path a.b.c gives the scopes "", a, a.b and a.b.c in that order, so a higher index
  // is a narrower scope. An empty path leaves only the first.
  if (!sChemin.empty()) {
    for (std::size_t i = 0; i < sChemin.size(); ++i) {
      if (sChemin[i] == L'.') tabPortee.push_back(sChemin.substr(0, i));
    }
    tabPortee.push_back(sChemin);
  }
  std::vector<CCodeInfo*> tabCandidat(tabPortee.size(), nullptr);
  // 2. The chain of the name.
  const CIndexCodeInfo* pclChaine = pclGetChaine(pszNom);
  if (pclChaine == nullptr) return nullptr;
  // 3. Each description of the chain.
  for (CCodeInfo* D = pclChaine->m_pclTete; D != nullptr; D = D->m_pclSuivantMemeNom) {
    // A global procedure belongs to the empty scope whatever its parent's name, which makes it
    // reachable from every path.
    const std::wstring sPortee = (D->m_dwFlagsInfo & formatcode::kINFO_PROCEDURE_GLOBALE) != 0
                                     ? std::wstring()
                                     : sNomStandard(D->m_clNomParent.pszGet());
    for (std::size_t i = tabPortee.size(); i-- > 0;) {
      if (tabPortee[i] != sPortee) continue;
      CCodeInfo*& pclSlot = tabCandidat[i];
      // The first description found takes the slot. A later one displaces it only if it sorts
      // after it and is not replaced by another.
      if (pclSlot == nullptr || (CCodeInfo::nTrieCodeInfo(pclSlot, D) < 0 && !D->bRemplace())) pclSlot = D;
    }
    if (tabCandidat[0] == nullptr && D->bProcedureGlobale()) tabCandidat[0] = D;
  }
  // 4. The longest scope with a candidate, then its first syntax.
  for (std::size_t i = tabCandidat.size(); i-- > 0;) {
    if (tabCandidat[i] != nullptr) return __pclPremiereSyntaxe(tabCandidat[i]->m_qwIdObjet);
  }
  return nullptr;
}

// The element's name is compared with the parent name of each description, in standard form, and
// the first match in table order is returned.
CCodeInfo* CCodeIndexExec::__pclGetTraitement(const wchar_t* pszNomElement, u32 dwIdCode) const {
  const std::wstring sElement = sNomStandard(pszNomElement);
  for (CCodeInfo* pcl : m_tabInfo) {
    if (pcl->m_dwIdCode == dwIdCode && sNomStandard(pcl->m_clNomParent.pszGet()) == sElement) return pcl;
  }
  return nullptr;
}

void CCodeIndexExec::__RetireDuNom(const CCodeInfo* pclInfo) {
  const wchar_t* pszNom = pclInfo->m_clNom.pszGet();
  if (pszNom == nullptr || pszNom[0] == L'\0') return;
  // A chain left empty keeps its key.
  auto it = m_tabNom.find(sNomStandard(pszNom));
  if (it != m_tabNom.end()) it->second.RetireTraitement(pclInfo);
}

// Stops with false at the first description whose treatment has a shared count other than 1. Those
// already deleted stay deleted, and the remaining ones are kept.
bool CCodeIndexExec::bSupprimeTraitement(int nBloc) {
  for (std::size_t i = 0; i < m_tabInfo.size();) {
    CCodeInfo* pcl = m_tabInfo[i];
    if (pcl->m_pclElement == nullptr || pcl->m_pclElement->m_nBlocCode != nBloc) {
      // The index advances only past a kept entry: an erase brings the next one to the same index.
      ++i;
      continue;
    }
    CCodeTraitement* pclTraitement = pcl->pclGetTraitement();
    if (pclTraitement != nullptr && pclTraitement->nGetRefPartagee() != 1) {
      // Earlier turns may have erased entries, so the links are rebuilt on this exit too.
      ChaineSyntaxesIndex(m_tabInfo);
      return false;
    }
    __RetireDuNom(pcl);
    ChangeResolution();
    delete pcl;
    m_tabInfo.erase(m_tabInfo.begin() + static_cast<std::ptrdiff_t>(i));
  }
  ChaineSyntaxesIndex(m_tabInfo);
  return true;
}

// The flag moves the block's procedures to the empty scope of the lookup by name. The chains need
// no change, as the flag is read at each lookup.
void CCodeIndexExec::ChargeProcedure(int nBloc) {
  for (CCodeInfo* pcl : m_tabInfo) {
    if (pcl->m_pclElement != nullptr && pcl->m_pclElement->m_nBlocCode == nBloc) {
      pcl->m_dwFlagsInfo |= formatcode::kINFO_PROCEDURE_GLOBALE;
    }
  }
}

void CCodeIndexExec::DechargeProcedure(int nBloc) {
  for (CCodeInfo* pcl : m_tabInfo) {
    if (pcl->m_pclElement != nullptr && pcl->m_pclElement->m_nBlocCode == nBloc) {
      // Without the flag, the lookup by name goes back to using the parent's name as the scope.
      pcl->m_dwFlagsInfo &= ~formatcode::kINFO_PROCEDURE_GLOBALE;
    }
  }
}

void CCodeIndexExec::__VideTableIndex() { m_tabNom.clear(); }

void CCodeIndexExec::SupprimeTout() {
  // The chains hold plain pointers to the descriptions, so they are dropped before the base
  // deletes them.
  __VideTableIndex();
  CCodeIndex::SupprimeTout();
}

}  // namespace vj

/*
 * Finds, adds, renames and removes symbols in singly linked chains hung from an array of buckets.
 * Lookups hash the standard form to a bucket, follow the chain comparing whole names, and hand out
 * the address of the link they stopped on; insertion and removal then rewrite that link without
 * searching again. Two positions are kept between calls: m_pclRecherche for homonym searches
 * without a handle, and m_pclIter with its bucket for the walk. Removal adjusts both, so that
 * neither stays on a freed symbol.
 */
#include "vm/utilities/CSymbolTable.h"

#include <cstdlib>
#include <cwchar>

#include "vm/utilities/CNomStandardPile.h"

namespace vj {

namespace {

bool bMemeStandard(const CSymbol* pcl, const wchar_t* pszStandard) {
  return wcscmp(pcl->clGetNom().pszGetNomStandard(), pszStandard) == 0;
}

}  // namespace

// m_nNbBuckets is declared before m_ppBuckets, so calloc sees the corrected count; swapping the
// two fields would make it read an unset value.
CSymbolTable::CSymbolTable(int nNbBuckets)
    : m_nNbBuckets(nNbBuckets < 1 ? 1 : nNbBuckets),
      m_ppBuckets(static_cast<CSymbol**>(calloc(static_cast<size_t>(m_nNbBuckets), sizeof(CSymbol*)))) {
  if (m_ppBuckets == nullptr) m_nNbBuckets = 0;  // every lookup fails, creation answers null
}

CSymbolTable::~CSymbolTable() {
  __Purge();
  free(m_ppBuckets);
}

// Only 16 bits are kept. The product may pass 32 bits, but unsigned wrapping leaves the low 16
// right. For "AB": 65, then 65 * 65599 + 66 = 4264001, masked to 4161; with 10 buckets that is
// bucket 1.
u32 CSymbolTable::__dwHash(const wchar_t* pszStandard) {
  u32 h = 0;
  for (const wchar_t* p = pszStandard; *p != L'\0'; ++p) h = (h * 65599u + static_cast<u32>(*p)) & 0xFFFFu;
  return h;
}

CSymbol** CSymbolTable::__hGetSymbole(const CNomStandard& nom) {
  const wchar_t* pszStandard = nom.pszGetNomStandard();
  if (pszStandard == nullptr || m_nNbBuckets == 0) return nullptr;
  return &m_ppBuckets[__dwHash(pszStandard) % static_cast<u32>(m_nNbBuckets)];
}

CSymbol* CSymbolTable::pclGetFirstSymbol(const CNomStandard& nom, CSymbol*** pphSymbole) {
  m_pclRecherche = nullptr;
  if (pphSymbole != nullptr) *pphSymbole = nullptr;
  if (nom.bEstVide()) return nullptr;
  CSymbol** hLien = __hGetSymbole(nom);
  if (hLien == nullptr) return nullptr;
  const wchar_t* pszStandard = nom.pszGetNomStandard();
  while (*hLien != nullptr && !bMemeStandard(*hLien, pszStandard)) hLien = &(*hLien)->m_pclSuivant;
  if (pphSymbole != nullptr) *pphSymbole = hLien;
  m_pclRecherche = *hLien;
  return m_pclRecherche;
}

// The name searched for is that of the starting symbol, so a handle must point to a symbol of the
// wanted name. When no homonym is left, the handle ends on the chain's empty link and
// m_pclRecherche stays on the last one found.
CSymbol* CSymbolTable::pclGetNextSymbol(CSymbol*** pphSymbole) {
  CSymbol* pclDepart = (pphSymbole != nullptr) ? (*pphSymbole != nullptr ? **pphSymbole : nullptr) : m_pclRecherche;
  if (pclDepart == nullptr) return nullptr;
  const wchar_t* pszStandard = pclDepart->clGetNom().pszGetNomStandard();
  CSymbol** hLien = &pclDepart->m_pclSuivant;
  while (*hLien != nullptr && !bMemeStandard(*hLien, pszStandard)) hLien = &(*hLien)->m_pclSuivant;
  if (pphSymbole != nullptr) *pphSymbole = hLien;
  if (*hLien != nullptr) m_pclRecherche = *hLien;
  return *hLien;
}

CSymbol* CSymbolTable::pclGetSymbolElement(const CNomStandard& nom, void* pElement, CSymbol*** pphSymbole) {
  CSymbol** h = nullptr;
  CSymbol* pcl = pclGetFirstSymbol(nom, &h);
  while (pcl != nullptr && pcl->m_pElement != pElement) pcl = pclGetNextSymbol(&h);
  if (pphSymbole != nullptr) *pphSymbole = h;
  return pcl;
}

CSymbol* CSymbolTable::pclGetSymbolElement_Utilisateur(const wchar_t* pszNom, void* pElement,
                                                       CSymbol*** pphSymbole) {
  CNomStandardPile nom(pszNom);
  return pclGetSymbolElement(nom, pElement, pphSymbole);
}

CSymbol** CSymbolTable::hGetSymbol(const CNomStandard& nom, void* pElement) {
  CSymbol** h = nullptr;
  return pclGetSymbolElement(nom, pElement, &h) != nullptr ? h : nullptr;
}

CSymbol** CSymbolTable::hGetSymbolInfo(const CNomStandard& nom, void* pElement, i32 nInfo) {
  CSymbol** h = nullptr;
  CSymbol* pcl = pclGetFirstSymbol(nom, &h);
  while (pcl != nullptr && (pcl->m_pElement != pElement || pcl->m_nInfo != nInfo)) pcl = pclGetNextSymbol(&h);
  return pcl != nullptr ? h : nullptr;
}

// The name is read from pclSymbole itself before addresses are compared, so the object must still
// be alive.
CSymbol** CSymbolTable::hGetSymbol(const CSymbol* pclSymbole) {
  if (pclSymbole == nullptr) return nullptr;
  CSymbol** h = nullptr;
  CSymbol* pcl = pclGetFirstSymbol(pclSymbole->m_clNom, &h);
  while (pcl != nullptr && pcl != pclSymbole) pcl = pclGetNextSymbol(&h);
  return pcl != nullptr ? h : nullptr;
}

CSymbol* CSymbolTable::__vpclAlloueSymbole(const CNomStandard& nom) {
  CSymbol* pcl = new CSymbol();
  if (!pcl->m_clNom.bCopie(nom)) {
    delete pcl;
    return nullptr;
  }
  return pcl;
}

CSymbol* CSymbolTable::pclNewSymbol(const CNomStandard& nom, CSymbol** hLien) {
  CSymbol* pcl = __vpclAlloueSymbole(nom);
  if (pcl == nullptr) return nullptr;
  // A given hLien is not checked: it must be a link of this name's own chain, where lookups will
  // search for the symbol.
  if (hLien == nullptr) hLien = __hGetSymbole(pcl->m_clNom);
  if (hLien == nullptr) {  // no bucket array
    delete pcl;
    return nullptr;
  }
  pcl->m_pclSuivant = *hLien;
  *hLien = pcl;
  ++m_nNbSymboles;
  return pcl;
}

void CSymbolTable::RenommeElement(const wchar_t* pszAncien, const wchar_t* pszNouveau, void* pElement) {
  CSymbol** h = nullptr;
  CSymbol* pcl = pclGetSymbolElement_Utilisateur(pszAncien, pElement, &h);
  if (pcl == nullptr) return;
  CNomStandardPile nouveau(pszNouveau);
  // The name is copied before the symbol is unlinked, so a failure leaves the chain as it was.
  // Renaming moves no symbol in memory, so h still holds the right link.
  if (!pcl->m_clNom.bCopie(nouveau)) return;  // memory ran out: the old name stays
  *h = pcl->m_pclSuivant;
  CSymbol** hTete = __hGetSymbole(pcl->m_clNom);
  pcl->m_pclSuivant = *hTete;
  *hTete = pcl;
}

void CSymbolTable::ChangeCasse(CSymbol* pclSymbole, const wchar_t* pszTexte) {
  if (pclSymbole != nullptr) pclSymbole->m_clNom.bChangeCasse(pszTexte);
}

// A handle may lie inside the preceding symbol and dies with it. After the call the same handle
// points to the symbol that followed the deleted one.
void CSymbolTable::DeleteSymbol(CSymbol** hSymbole) {
  if (hSymbole != nullptr && *hSymbole != nullptr) __SupprimeSymbole(hSymbole);
}

void CSymbolTable::__SupprimeSymbole(CSymbol** hSymbole) {
  CSymbol* pcl = *hSymbole;
  if (pcl == m_pclRecherche) m_pclRecherche = nullptr;
  if (pcl == m_pclIter) {
    // The walk goes on from the symbol before it, or from its chain's head.
    CSymbol* pclAvant = nullptr;
    // Chains have no back link, so the predecessor is searched from the head, while the symbol is
    // still linked. In a chain A, B, C, deleting B puts the walk on A and the next step gives C;
    // deleting A sets m_bIterReprise and the next step gives B.
    for (CSymbol* p = m_ppBuckets[m_nIterBucket]; p != nullptr && p != pcl; p = p->m_pclSuivant) pclAvant = p;
    m_pclIter = pclAvant;
    m_bIterReprise = (pclAvant == nullptr);
  }
  *hSymbole = pcl->m_pclSuivant;
  delete pcl;
  --m_nNbSymboles;
}

void CSymbolTable::SupprimeSymbole(const CNomStandard& nom) {
  CSymbol** h = nullptr;
  if (pclGetFirstSymbol(nom, &h) != nullptr) DeleteSymbol(h);
}

void CSymbolTable::__Purge() {
  for (int i = 0; i < m_nNbBuckets; ++i) {
    CSymbol* pcl = m_ppBuckets[i];
    while (pcl != nullptr) {
      CSymbol* pclSuivant = pcl->m_pclSuivant;
      delete pcl;
      pcl = pclSuivant;
    }
  }
}

void CSymbolTable::SupprimeTout() {
  __Purge();
  // __Purge leaves the buckets pointing to freed symbols; they must be cleared before the table is
  // used again.
  for (int i = 0; i < m_nNbBuckets; ++i) m_ppBuckets[i] = nullptr;
  m_nNbSymboles = 0;
  m_pclRecherche = nullptr;
  m_pclIter = nullptr;
  m_bIterReprise = false;
}

CSymbol* CSymbolTable::pclGetFirstSymbolIter() {
  m_pclIter = nullptr;
  m_bIterReprise = false;
  for (int i = 0; i < m_nNbBuckets; ++i) {
    if (m_ppBuckets[i] != nullptr) {
      m_nIterBucket = i;
      m_pclIter = m_ppBuckets[i];
      return m_pclIter;
    }
  }
  return nullptr;
}

CSymbol* CSymbolTable::pclGetNextSymbolIter() {
  int iDepart;
  if (m_bIterReprise) {
    m_bIterReprise = false;
    iDepart = m_nIterBucket;
  } else {
    if (m_pclIter == nullptr) return nullptr;
    if (m_pclIter->m_pclSuivant != nullptr) {
      m_pclIter = m_pclIter->m_pclSuivant;
      return m_pclIter;
    }
    iDepart = m_nIterBucket + 1;
  }
  for (int i = iDepart; i < m_nNbBuckets; ++i) {
    if (m_ppBuckets[i] != nullptr) {
      m_nIterBucket = i;
      m_pclIter = m_ppBuckets[i];
      return m_pclIter;
    }
  }
  m_pclIter = nullptr;
  return nullptr;
}

}  // namespace vj

// The sorts of the language's arrays: the in-place quicksort over the rows,
// the index sort (stable) with the removal of duplicates, the choice of a
// comparison per element type, and the four kinds of sort (one column,
// column criteria, member criteria, the application's procedure). A sort
// with the remember flag records what it did in the array, for the sorted
// insertion and the binary searches.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <numeric>
#include <utility>
#include <vector>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Calcul.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CParametreTriElement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using PFN_Compare = CComparaison::PFN_Compare;
using CParametre = CComparaison::CParametre;

constexpr int kTAILLE_TRI_COURT = 8;  // ranges of this many items or fewer take the short sort
constexpr int kPILE_MAX = 30;         // pending ranges

template <typename... T>
bool bErreur(CXError* pclErreur, unsigned int nErreur, T... args) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, args...);
  return false;
}

// The criteria comparisons read 32-bit integers and dynamic strings as
// cells of their own size: their criteria keep the column index; every
// other type takes a byte offset.
bool bCritereParIndice(const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  return w == 8 || ((w == 16 || w == 19) && clType.dwGetExtra() == 0);
}

// The comparison of a list of column criteria for the element type.
PFN_Compare pfnCritere(const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  const u32 dw = clType.dwGetExtra();
  switch (w) {
    case 8: return &CComparaison::s_nCompareEntierCritere;
    case 13: return &CComparaison::s_nCompareDecimalCritere;
    case 16: return dw == 0 ? &CComparaison::s_nCompareChaineCritere<wchar_t> : &CComparaison::s_nCompareChaineXCritere;
    case 19: return dw == 0 ? &CComparaison::s_nCompareChaineCritere<char> : &CComparaison::s_nCompareChaineXCritere;
    case 21: case 22: case 23: return &CComparaison::s_nCompareChaineXCritere;
    case 28: if (dw != 0) return &CComparaison::s_nCompareChaineXCritere; break;
    default: break;
  }
  return &CComparaison::s_nCompareCritere;
}

bool bComparable(const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  return bCanCompareEx(w, w, 0);
}

// The machine's error after a failed procedure call, into the caller's.
void CopieErreurMachine(CVM* pclVM, CXError* pclErreur) {
  if (pclVM != nullptr && pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) {
    pclErreur->Copy(*pclVM->pclGetErreur());
  }
}

}  // namespace

bool CObjetTableau::s_bOrdreBinaire(CVM* pclVM) { return pclVM != nullptr && pclVM->vbCompatibleAlgo16(); }

// ---- The remembered sort -------------------------------------------------------------------

void CObjetTableau::__VideTriMemorise() noexcept {
  if (m_stTri.nNbCritere > 0) std::free(m_stTri.pstCritere);
  m_stTri.pstCritere = nullptr;
  m_stTri.nNbCritere = 0;
  m_stTri.nOptions = 0;
  m_stTri.pclTypeElement = nullptr;
  if (m_stTri.pclProcedure != nullptr) {
    m_stTri.pclProcedure->vRelease();
    m_stTri.pclProcedure = nullptr;
  }
}

namespace {
// A copy of the criteria kept by the array; nothing kept when it cannot be
// allocated (the sorted insertion then reports the array as unsorted).
void MemoriseCritere(CObjetTableau::STTriMemorise& st, const CComparaison::STCritereTri* pst, int nNb, u32 nOptions,
                     const CTypeCommun* pclType) {
  st.pclTypeElement = pclType;
  st.nOptions = nOptions;
  if (nNb <= 0) return;
  auto* p = static_cast<CComparaison::STCritereTri*>(std::malloc(sizeof(CComparaison::STCritereTri) * nNb));
  if (p == nullptr) return;
  std::copy(pst, pst + nNb, p);
  st.pstCritere = p;
  st.nNbCritere = nNb;
}
}  // namespace

// ---- Quicksort -------------------------------------------------------------------------------------

void CObjetTableau::__s_Swap(unsigned char* a, unsigned char* b, int nLargeur) noexcept {
  if (a == b || nLargeur <= 0) return;
  std::size_t n = static_cast<std::size_t>(nLargeur);
  while (n >= sizeof(u64)) {
    u64 x;
    u64 y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    std::memcpy(a, &y, sizeof y);
    std::memcpy(b, &x, sizeof x);
    a += sizeof(u64);
    b += sizeof(u64);
    n -= sizeof(u64);
  }
  while (n-- > 0) std::swap(*a++, *b++);
}

namespace {
// The sorts run over an exchange of two items: the items alone, or the items
// and the table of the row each place holds (CEchangeSuivi). The short sort
// and the heap sort stay out of line and the exchange holds no width of its
// own: the quicksort of the other arrays compiles as it did before the
// exchange was a parameter (the same instruction count).
struct CEchangeDirect {
  void operator()(unsigned char* a, unsigned char* b, int nLargeur) const noexcept {
    CObjetTableau::__s_Swap(a, b, nLargeur);
  }
};

// Rows of static structures: the table of the original row each place holds
// follows the exchanges, for the references to the rows (one division per
// exchange, for these arrays only).
struct CEchangeSuivi {
  unsigned char* pbyDebut;
  int* pnLigne;
  void operator()(unsigned char* a, unsigned char* b, int nLargeur) const noexcept {
    CObjetTableau::__s_Swap(a, b, nLargeur);
    std::swap(pnLigne[(a - pbyDebut) / nLargeur], pnLigne[(b - pbyDebut) / nLargeur]);
  }
};

template <typename TEchange>
[[gnu::noinline]] void TriCourt(unsigned char* lo, unsigned char* hi, int nLargeur, PFN_Compare pfn,
                                const CParametre& st, TEchange fnEchange) {
  while (hi > lo) {
    unsigned char* pMax = lo;
    for (unsigned char* p = lo + nLargeur; p <= hi; p += nLargeur) {
      if (pfn(p, pMax, st) > 0) pMax = p;
    }
    fnEchange(pMax, hi, nLargeur);
    hi -= nLargeur;
  }
}

template <typename TEchange>
[[gnu::noinline]] void TriTas(unsigned char* lo, int nNb, int nLargeur, PFN_Compare pfn, const CParametre& st,
                              TEchange fnEchange) {
  const std::ptrdiff_t w = nLargeur;
  const auto pby = [lo, w](std::ptrdiff_t i) { return lo + i * w; };
  // Item i of the heap of the first nFin items down to its place (children
  // 2i + 1 and 2i + 2).
  const auto Tamise = [&](std::ptrdiff_t i, std::ptrdiff_t nFin) {
    for (;;) {
      std::ptrdiff_t nEnfant = 2 * i + 1;
      if (nEnfant >= nFin) return;
      if (nEnfant + 1 < nFin && pfn(pby(nEnfant + 1), pby(nEnfant), st) > 0) ++nEnfant;
      if (pfn(pby(nEnfant), pby(i), st) <= 0) return;
      fnEchange(pby(i), pby(nEnfant), nLargeur);
      i = nEnfant;
    }
  };
  const std::ptrdiff_t n = nNb;
  for (std::ptrdiff_t i = n / 2; i-- > 0;) Tamise(i, n);
  for (std::ptrdiff_t nFin = n - 1; nFin > 0; --nFin) {
    fnEchange(lo, pby(nFin), nLargeur);
    Tamise(0, nFin);
  }
}

template <typename TEchange>
void TriRapide(unsigned char* pbyStockage, int nNb, int nLargeur, PFN_Compare pfn, const CParametre& st,
               TEchange fnEchange) {
  if (nNb < 2 || nLargeur <= 0 || pbyStockage == nullptr) return;
  const std::ptrdiff_t w = nLargeur;
  unsigned char* tabBas[kPILE_MAX];
  unsigned char* tabHaut[kPILE_MAX];
  int tabRestant[kPILE_MAX];
  int nPile = 0;
  unsigned char* lo = pbyStockage;
  unsigned char* hi = pbyStockage + static_cast<std::ptrdiff_t>(nNb - 1) * w;
  // The partitions a range may go through before it is heap-sorted: four
  // times the bits of the count. The deepest range of a random input lies
  // about three times the bits down; only an input made against the middle
  // pivot (each partition peeling off a few items) goes further.
  int nRestant = 0;  // the partitions left to [lo, hi]
  for (unsigned int u = static_cast<unsigned int>(nNb); u > 1; u >>= 1) nRestant += 4;
  for (;;) {
    const std::ptrdiff_t nTaille = (hi - lo) / w + 1;
    if (nTaille <= kTAILLE_TRI_COURT) {
      TriCourt(lo, hi, nLargeur, pfn, st, fnEchange);
    } else if (nRestant <= 0) {
      TriTas(lo, static_cast<int>(nTaille), nLargeur, pfn, st, fnEchange);
    } else {
      fnEchange(lo + (nTaille / 2) * w, lo, nLargeur);
      // Both cursors stop on items equal to the pivot: a run of equal items
      // is cut in halves instead of being peeled one item at a time.
      unsigned char* loguy = lo;
      unsigned char* higuy = hi + w;
      for (;;) {
        do {
          loguy += w;
        } while (loguy <= hi && pfn(loguy, lo, st) < 0);
        do {
          higuy -= w;
        } while (higuy > lo && pfn(higuy, lo, st) > 0);
        if (higuy <= loguy) break;
        fnEchange(loguy, higuy, nLargeur);
      }
      fnEchange(lo, higuy, nLargeur);
      // [lo, higuy - w] holds no item above the pivot, [higuy + w, hi] none
      // below it. The smaller part is sorted now, the larger one deferred.
      unsigned char* const droite = higuy + w;
      --nRestant;
      if (higuy - lo >= hi - higuy) {
        if (lo + w < higuy) {
          tabBas[nPile] = lo;
          tabHaut[nPile] = higuy - w;
          tabRestant[nPile] = nRestant;
          ++nPile;
        }
        if (droite < hi) {
          lo = droite;
          continue;
        }
      } else {
        if (droite < hi) {
          tabBas[nPile] = droite;
          tabHaut[nPile] = hi;
          tabRestant[nPile] = nRestant;
          ++nPile;
        }
        if (lo + w < higuy) {
          hi = higuy - w;
          continue;
        }
      }
    }
    if (--nPile < 0) return;
    lo = tabBas[nPile];
    hi = tabHaut[nPile];
    nRestant = tabRestant[nPile];
  }
}

}  // namespace

void CObjetTableau::__s_ShortSortDirect(unsigned char* lo, unsigned char* hi, int nLargeur, PFN_Compare pfn,
                                        const CParametre& st) {
  TriCourt(lo, hi, nLargeur, pfn, st, CEchangeDirect{});
}

void CObjetTableau::__s_HeapSortDirect(unsigned char* lo, int nNb, int nLargeur, PFN_Compare pfn,
                                       const CParametre& st) {
  TriTas(lo, nNb, nLargeur, pfn, st, CEchangeDirect{});
}

void CObjetTableau::__s_QuickSortDirect(unsigned char* pbyStockage, int nNb, int nLargeur, PFN_Compare pfn,
                                        const CParametre& st) {
  TriRapide(pbyStockage, nNb, nLargeur, pfn, st, CEchangeDirect{});
}

void CObjetTableau::__s_QuickSortStructures(unsigned char* pbyStockage, int nNb, int nLargeur, PFN_Compare pfn,
                                            const CParametre& st) {
  if (nNb < 2 || nLargeur <= 0 || pbyStockage == nullptr) return;
  // No reference registered: nothing to follow.
  if (CObjetStructureDynamique::s_nGetNbReference() == 0) {
    TriRapide(pbyStockage, nNb, nLargeur, pfn, st, CEchangeDirect{});
    return;
  }
  std::vector<int> tabLigne(static_cast<std::size_t>(nNb));
  std::iota(tabLigne.begin(), tabLigne.end(), 0);
  // The references follow their rows even when a comparison throws (the
  // rows stay partly sorted).
  const auto Suit = [&]() {
    std::vector<int> tabPlace(tabLigne.size());
    for (int i = 0; i < nNb; ++i) tabPlace[static_cast<std::size_t>(tabLigne[static_cast<std::size_t>(i)])] = i;
    CObjetStructureDynamique::s_PermuteReferenceStructure(pbyStockage, static_cast<std::size_t>(nLargeur), nNb,
                                                          tabPlace.data());
  };
  try {
    TriRapide(pbyStockage, nNb, nLargeur, pfn, st, CEchangeSuivi{pbyStockage, tabLigne.data()});
  } catch (...) {
    Suit();
    throw;
  }
  Suit();
}

bool CObjetTableau::COperationTriDirect::vbQuickSort(unsigned char* pbyStockage, int nNb, int nLargeur,
                                                     PFN_Compare pfn, const CParametre& st) {
  // One type test: the rows of static structures carry references with them.
  if (st.pclType != nullptr && st.pclType->wGetTypeMasque() == 36) {
    __s_QuickSortStructures(pbyStockage, nNb, nLargeur, pfn, st);
  } else {
    __s_QuickSortDirect(pbyStockage, nNb, nLargeur, pfn, st);
  }
  return true;
}

bool CObjetTableau::COperationTriIndirect::vbQuickSort(unsigned char* pbyStockage, int nNb, int nLargeur,
                                                       PFN_Compare pfn, const CParametre& st) {
  m_pbyStockage = pbyStockage;
  m_nNb = nNb;
  m_nLargeur = nLargeur;
  m_pfn = pfn;
  m_st = st;
  return bQuickSort();
}

bool CObjetTableau::COperationTriIndirect::__vbCompareElementReel(int nReel1, int nReel2, int& nResultat,
                                                                  signed char bDepartage) {
  nResultat = m_pfn(m_pbyStockage + static_cast<std::ptrdiff_t>(nReel1) * m_nLargeur,
                    m_pbyStockage + static_cast<std::ptrdiff_t>(nReel2) * m_nLargeur, m_st);
  // Equal rows in their order before the sort: the index sort is stable.
  if (nResultat == 0 && bDepartage != 0) nResultat = nReel1 - nReel2;
  return true;
}

bool CObjetTableau::COperationTriIndirect::bSupprimeDoublon(CObjetTableau* pclTableau, CVM* pclVM, CXError*) {
  const int* pnIndice = pnGetTabIndice();
  const int nNb = nGetNbIndice();
  if (pnIndice == nullptr || nNb < 2) return true;
  // In each run of equal rows the first in the index table is the lowest
  // position (stable sort): it stays, the others go.
  std::vector<unsigned char> tabSupprime(static_cast<std::size_t>(nNb), 0);
  int nSupprime = 0;
  for (int i = 0; i < nNb;) {
    int j = i + 1;
    for (; j < nNb; ++j) {
      int n = 0;
      __vbCompareElementReel(pnIndice[i], pnIndice[j], n, 0);
      if (n != 0) break;
      tabSupprime[static_cast<std::size_t>(pnIndice[j])] = 1;
      ++nSupprime;
    }
    i = j;
  }
  if (nSupprime == 0) return true;
  // One pass: the rows that go are ended, the others close up in order.
  const i64 nParLigne = pclTableau->nGetNbParLigne();
  const std::size_t nLigne = static_cast<std::size_t>(m_nLargeur);
  unsigned char* pby = pclTableau->m_pbyStockage;
  // The rows of static structures carry their references: the place of each
  // row kept (the references of a row that goes get their own copies when it
  // is ended), told in one pass at the end.
  const bool bSuit = pclTableau->clGetTypeElement().wGetTypeMasque() == 36;
  std::vector<int> tabPlace(bSuit ? static_cast<std::size_t>(nNb) : 0, -1);
  int nGarde = 0;
  for (int i = 0; i < nNb; ++i) {
    unsigned char* p = pby + static_cast<std::ptrdiff_t>(i) * m_nLargeur;
    if (tabSupprime[static_cast<std::size_t>(i)] != 0) {
      CMemoireKL::TermMemoireTableau(p, pclTableau->clGetTypeElement(), nullptr, static_cast<int>(nParLigne), pclVM);
      continue;
    }
    if (nGarde != i) std::memmove(pby + static_cast<std::ptrdiff_t>(nGarde) * m_nLargeur, p, nLigne);
    if (bSuit) tabPlace[static_cast<std::size_t>(i)] = nGarde;
    ++nGarde;
  }
  if (bSuit) CObjetStructureDynamique::s_PermuteReferenceStructure(pby, nLigne, nNb, tabPlace.data());
  std::memset(pby + static_cast<std::ptrdiff_t>(nGarde) * m_nLargeur, 0, nLigne * static_cast<std::size_t>(nSupprime));
  pclTableau->SetDim(0, nGarde);
  pclTableau->m_nNbElement = static_cast<i32>(nGarde * nParLigne);
  ++pclTableau->m_nModification;
  pclTableau->__SuitStockage();
  return true;
}

// ---- The kinds of sort -------------------------------------------------------------------------------

bool CObjetTableau::__bTrieElement_USC(COperationTri& clOperation, bool bCroissant, int nColonne, bool bMemorise,
                                       bool bBinaire, u32 nOptions, CXError* pclErreur) {
  if (!bComparable(clGetTypeElement())) return bErreur(pclErreur, ERR_VM_TRI_VALEUR);
  // The column must lie within the row, whatever the dimension count (one
  // dimension: the element itself, column 1).
  const int nColonnes = nGetNbDim() <= 1 ? 1 : nGetNbParLigne();
  if (nColonne < 1 || nColonne > nColonnes) {
    return bErreur(pclErreur, ERR_VM_TABLEAU_COLONNE, nColonne, nGetNbDim() <= 1 ? 0 : nColonnes);
  }
  return __bTrie_USC(clOperation, bCroissant, nColonne - 1, bMemorise, bBinaire, nOptions);
}

bool CObjetTableau::__bTrie_USC(COperationTri& clOperation, bool bCroissant, int nIndiceColonne, bool bMemorise,
                                bool bBinaire, u32 nOptions) {
  CParametre st;
  st.nOffset = static_cast<std::uintptr_t>(static_cast<i64>(nIndiceColonne) * nGetTailleElement());
  st.pclType = &clGetTypeElement();
  st.bCompatAnsi = bBinaire;
  st.nOption = nOptions;
  const PFN_Compare pfn = CComparaison::s_pfnGetComparaison(clGetTypeElement(), bCroissant ? 0 : CComparaison::kDECROISSANT);
  const int nLargeur = static_cast<int>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
  if (nGetNbDim() > 0) clOperation.vbQuickSort(m_pbyStockage, nGetNbLigne(), nLargeur, pfn, st);
  if (bMemorise) {
    __VideTriMemorise();
    if (nGetNbDim() == 1) {
      CComparaison::STCritereTri stCritere;
      stCritere.nOffset = 0;
      stCritere.bCroissant = bCroissant ? 1 : 0;
      stCritere.pclType = &clGetTypeElement();
      MemoriseCritere(m_stTri, &stCritere, 1, nOptions, &clGetTypeElement());
    }
  }
  return true;
}

bool CObjetTableau::__bAnalyseCritereColonne(const wchar_t* pszTexte, std::vector<CComparaison::STCritereTri>& tab,
                                             CXError* pclErreur) const {
  tab.clear();
  const std::size_t n = pszTexte != nullptr ? std::wcslen(pszTexte) : 0;
  std::vector<wchar_t> tabCopie(n + 2, L'\0');
  if (n > 0) std::wmemcpy(tabCopie.data(), pszTexte, n);
  CParametreTri::s_nGetNbCritere(tabCopie.data());
  const int nColonnes = nGetNbDim() <= 1 ? 1 : nGetNbParLigne();
  // The pieces up to the first empty one: a text beginning with ';' holds none.
  for (const wchar_t* p = tabCopie.data(); *p != L'\0'; p += std::wcslen(p) + 1) {
    CComparaison::STCritereTri st;
    st.bCroissant = 1;
    st.pclType = &clGetTypeElement();
    const wchar_t* q = p;
    for (; *q == L'+' || *q == L'-'; ++q) {
      if (*q == L'-') st.bCroissant = 0;
    }
    const long nColonne = std::wcstol(q, nullptr, 10);
    if (nColonne < 1 || nColonne > nColonnes) {
      return bErreur(pclErreur, ERR_VM_TABLEAU_COLONNE, static_cast<int>(nColonne), nColonnes);
    }
    st.nOffset = static_cast<std::uintptr_t>(nColonne - 1);
    tab.push_back(st);
  }
  return true;
}

bool CObjetTableau::__bTrieCritere_USC(COperationTri& clOperation, CComparaison::STInfoTri& stInfo, bool bBinaire,
                                       u32 nOptions) {
  if (stInfo.bMemorise) {
    __VideTriMemorise();
    if (nGetNbDim() == 1) MemoriseCritere(m_stTri, stInfo.pstCritere, stInfo.nNbCritere, nOptions, &clGetTypeElement());
  }
  if (!bCritereParIndice(clGetTypeElement())) {
    for (int i = 0; i < stInfo.nNbCritere; ++i) stInfo.pstCritere[i].nOffset *= static_cast<std::uintptr_t>(nGetTailleElement());
  }
  stInfo.pclTypeElement = &clGetTypeElement();
  CParametre st;
  st.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
  st.pclType = &clGetTypeElement();
  st.bCompatAnsi = bBinaire;
  st.nOption = nOptions;
  const int nLargeur = static_cast<int>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
  if (nGetNbDim() == 0 || stInfo.nNbCritere <= 0) return true;
  return clOperation.vbQuickSort(m_pbyStockage, nGetNbLigne(), nLargeur, pfnCritere(clGetTypeElement()), st);
}

bool CObjetTableau::__bTrieMembreCritere_USC(COperationTri& clOperation, CComparaison::STInfoTri& stInfo,
                                             bool bBinaire, u32 nOptions) {
  if (stInfo.bMemorise) {
    __VideTriMemorise();
    MemoriseCritere(m_stTri, stInfo.pstCritere, stInfo.nNbCritere, nOptions, &clGetTypeElement());
  }
  stInfo.pclTypeElement = &clGetTypeElement();
  CParametre st;
  st.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
  st.pclType = &clGetTypeElement();
  st.bCompatAnsi = bBinaire;
  st.nOption = nOptions;
  const PFN_Compare pfn = CComparaison::s_pfnGetComparaisonMembre(clGetTypeElement().wGetTypeMasque(), stInfo, st);
  const int nLargeur = static_cast<int>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
  if (nGetNbDim() == 0 || stInfo.nNbCritere <= 0) return true;
  return clOperation.vbQuickSort(m_pbyStockage, nGetNbLigne(), nLargeur, pfn, st);
}

u32 CObjetTableau::__eTrieMembre_USC(const wchar_t* pszTexte, const wchar_t* pszCoupe, COperationTri& clOperation,
                                     CComparaison::STInfoTri& stInfo, CParametreTriElement& clParametre, u32 nOptions,
                                     CVM* pclVM, CXError* pclErreur) {
  if (nGetNbDim() != 1) {
    bErreur(pclErreur, ERR_VM_TABLEAU_CHAINE_STRUCTURE);
    return kVE_ECHEC;
  }
  if (pclVM == nullptr) {
    bErreur(pclErreur, ERR_VM_TRI_SANS_MEMBRE);
    return kVE_ECHEC;
  }
  const int nPreparation = pclVM->ePrepareTriMembre(clGetTypeElement(), pszCoupe, pszTexte, stInfo, clParametre,
                                                    static_cast<int>(nOptions), pclErreur);
  const bool bBinaire = s_bOrdreBinaire(pclVM);
  switch (nPreparation) {
    case CVM::TRI_MEMBRE_SIMPLE:
      return __bTrieMembreCritere_USC(clOperation, stInfo, bBinaire, nOptions) ? kVE_FAIT : kVE_ECHEC;
    case CVM::TRI_MEMBRE_GENERAL: {
      CParametre st;
      st.nOffset = reinterpret_cast<std::uintptr_t>(static_cast<CParametreTri*>(&clParametre));
      st.pclType = &clGetTypeElement();
      st.bCompatAnsi = bBinaire;
      st.nOption = nOptions;
      if (stInfo.bMemorise) __VideTriMemorise();
      const int nLargeur = static_cast<int>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
      const PFN_Compare pfn = CComparaison::s_pfnGetComparaisonMultiCritre(clGetTypeElement().wGetTypeMasque());
      return clOperation.vbQuickSort(m_pbyStockage, nGetNbLigne(), nLargeur, pfn, st) ? kVE_FAIT : kVE_ECHEC;
    }
    case CVM::TRI_MEMBRE_REFUSE:
      return kVE_NON_OFFERT;
    default:
      return kVE_ECHEC;
  }
}

bool CObjetTableau::__bTrieFonction_USC(COperationTri& clOperation, CComparaison::STInfoTri& stInfo, bool bBinaire,
                                        CXError* pclErreur) {
  if (stInfo.bMemorise) {
    __VideTriMemorise();
    if (stInfo.pclProcedure != nullptr) {
      stInfo.pclProcedure->vAddRef();
      m_stTri.pclProcedure = stInfo.pclProcedure;
    }
    m_stTri.pclTypeElement = &clGetTypeElement();
  }
  stInfo.pclTypeElement = &clGetTypeElement();
  CParametre st;
  st.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
  st.pclType = &clGetTypeElement();
  st.bCompatAnsi = bBinaire;
  st.nOption = 0;
  const int nLargeur = static_cast<int>(static_cast<i64>(nGetNbParLigne()) * nGetTailleElement());
  if (nGetNbDim() == 0) return true;
  try {
    return clOperation.vbQuickSort(m_pbyStockage, nGetNbLigne(), nLargeur, &CComparaison::s_nCompareFonction1, st);
  } catch (int) {
    // The procedure failed: the rows stay partly sorted.
    CopieErreurMachine(stInfo.pclVM, pclErreur);
    return false;
  }
}

// ---- The language's sorts -------------------------------------------------------------------------------

namespace {
// The holder of an array's access for one operation (writer).
int nAcces(CObjetTableau* pcl, XISectionCritiqueRelease& clSection, CVM* pclVM, CXError* pclErreur) {
  return CObjetTableau::s_eValideAcces(pcl, CObjetTableau::kDEMANDE_ERREUR | CObjetTableau::kDEMANDE_ECRITURE,
                                       clSection, pclVM, pclErreur);
}
}  // namespace

u32 CObjetTableau::veTrieElementValeur_USC(signed char bCroissant, int nColonne, int nOptions, CVM* pclVM,
                                           CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAcces(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  COperationTriDirect clOperation;
  return __bTrieElement_USC(clOperation, bCroissant != 0, nColonne, true, s_bOrdreBinaire(pclVM),
                            static_cast<u32>(nOptions), pclErreur)
             ? kVE_FAIT
             : kVE_ECHEC;
}

u32 CObjetTableau::veTrieLigne_USC(const wchar_t* pszCritere, int nOptions, CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAcces(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  std::vector<CComparaison::STCritereTri> tab;
  if (!__bAnalyseCritereColonne(pszCritere, tab, pclErreur)) return kVE_ECHEC;
  if (!bComparable(clGetTypeElement())) {
    bErreur(pclErreur, ERR_VM_TRI_VALEUR);
    return kVE_ECHEC;
  }
  CComparaison::STInfoTri stInfo;
  stInfo.nNbCritere = static_cast<i32>(tab.size());
  stInfo.pstCritere = tab.data();
  stInfo.pclVM = pclVM;
  stInfo.bMemorise = true;
  COperationTriDirect clOperation;
  return __bTrieCritere_USC(clOperation, stInfo, s_bOrdreBinaire(pclVM), static_cast<u32>(nOptions)) ? kVE_FAIT
                                                                                                       : kVE_ECHEC;
}

namespace {
// The criteria text copied with two final NULs, cut, and the room for its
// criteria.
struct STCritereMembre {
  explicit STCritereMembre(const wchar_t* psz) {
    const std::size_t n = psz != nullptr ? std::wcslen(psz) : 0;
    tabCoupe.assign(n + 2, L'\0');
    if (n > 0) std::wmemcpy(tabCoupe.data(), psz, n);
    nNb = CParametreTri::s_nGetNbCritere(tabCoupe.data());
    CParametreTri::s_bLitCritere(tabCoupe.data(), nullptr, nullptr, nLu);
    tabCritere.resize(static_cast<std::size_t>(std::max(nNb, 1)));
    stInfo.pstCritere = tabCritere.data();
    stInfo.nNbCritere = nLu;
  }
  std::vector<wchar_t> tabCoupe;
  std::vector<CComparaison::STCritereTri> tabCritere;
  CComparaison::STInfoTri stInfo;
  int nNb = 0;
  int nLu = 0;
};
}  // namespace

u32 CObjetTableau::veTrieMembre_USC(const wchar_t* pszCritere, int nOptions, CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAcces(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  STCritereMembre st(pszCritere);
  if (st.nLu == 0) return kVE_FAIT;  // nothing read: the rows stay as they are
  st.stInfo.pclVM = pclVM;
  st.stInfo.bMemorise = true;
  CParametreTriElement clParametre(&clGetTypeElement(), pclVM, pclErreur);
  COperationTriDirect clOperation;
  return __eTrieMembre_USC(pszCritere, st.tabCoupe.data(), clOperation, st.stInfo, clParametre,
                           static_cast<u32>(nOptions), pclVM, pclErreur);
}

u32 CObjetTableau::veTrieProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAcces(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  if (nGetNbDim() != 1) {
    bErreur(pclErreur, ERR_VM_TABLEAU_PROCEDURE_DIMENSION);
    return kVE_ECHEC;
  }
  CComparaison::STInfoTri stInfo;
  stInfo.pclProcedure = pclProcedure;
  stInfo.pclVM = pclVM;
  stInfo.bMemorise = true;
  COperationTriDirect clOperation;
  return __bTrieFonction_USC(clOperation, stInfo, s_bOrdreBinaire(pclVM), pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetTableau::veSupprimeDoublon_USC(int nOptions, CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAcces(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  if (!bComparable(clGetTypeElement())) {
    bErreur(pclErreur, ERR_VM_TRI_VALEUR);
    return kVE_ECHEC;
  }
  if (nGetNbDim() == 2 && nGetDim(1) == 0) {
    bErreur(pclErreur, ERR_VM_TABLEAU_COLONNE, 1, 0);
    return kVE_ECHEC;
  }
  if (nGetNbDim() == 0 || nGetNbLigne() < 2) return kVE_FAIT;
  COperationTriIndirect clOperation;
  if (!__bTrie_USC(clOperation, true, 0, false, s_bOrdreBinaire(pclVM), static_cast<u32>(nOptions))) return kVE_ECHEC;
  return clOperation.bSupprimeDoublon(this, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetTableau::veSupprimeDoublonLigne_USC(const wchar_t* pszCritere, int nOptions, CVM* pclVM,
                                              CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAcces(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  std::vector<CComparaison::STCritereTri> tab;
  if (!__bAnalyseCritereColonne(pszCritere, tab, pclErreur)) return kVE_ECHEC;
  if (!bComparable(clGetTypeElement())) {
    bErreur(pclErreur, ERR_VM_TRI_VALEUR);
    return kVE_ECHEC;
  }
  if (tab.empty() || nGetNbDim() == 0 || nGetNbLigne() < 2) return kVE_FAIT;
  CComparaison::STInfoTri stInfo;
  stInfo.nNbCritere = static_cast<i32>(tab.size());
  stInfo.pstCritere = tab.data();
  stInfo.pclVM = pclVM;
  COperationTriIndirect clOperation;
  if (!__bTrieCritere_USC(clOperation, stInfo, s_bOrdreBinaire(pclVM), static_cast<u32>(nOptions))) return kVE_ECHEC;
  return clOperation.bSupprimeDoublon(this, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetTableau::veSupprimeDoublonMembre_USC(const wchar_t* pszCritere, int nOptions, CVM* pclVM,
                                               CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAcces(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  STCritereMembre st(pszCritere);
  if (st.nLu == 0 || nGetNbLigne() < 2) return kVE_FAIT;
  st.stInfo.pclVM = pclVM;
  CParametreTriElement clParametre(&clGetTypeElement(), pclVM, pclErreur);
  COperationTriIndirect clOperation;
  const u32 e = __eTrieMembre_USC(pszCritere, st.tabCoupe.data(), clOperation, st.stInfo, clParametre,
                                  static_cast<u32>(nOptions), pclVM, pclErreur);
  if (e != kVE_FAIT) return e;
  return clOperation.bSupprimeDoublon(this, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetTableau::veSupprimeDoublonProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (nAcces(this, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  if (nGetNbDim() != 1) {
    bErreur(pclErreur, ERR_VM_TABLEAU_PROCEDURE_DIMENSION);
    return kVE_ECHEC;
  }
  if (nGetNbLigne() < 2) return kVE_FAIT;
  CComparaison::STInfoTri stInfo;
  stInfo.pclProcedure = pclProcedure;
  stInfo.pclVM = pclVM;
  COperationTriIndirect clOperation;
  if (!__bTrieFonction_USC(clOperation, stInfo, s_bOrdreBinaire(pclVM), pclErreur)) return kVE_ECHEC;
  try {
    return clOperation.bSupprimeDoublon(this, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
  } catch (int) {
    CopieErreurMachine(pclVM, pclErreur);
    return kVE_ECHEC;
  }
}

}  // namespace vj

// The language's filters through the engine context: a filter from raw
// bounds, from dynamic values, from lists of key components or from a
// condition alone; its deactivation and reactivation; the automatic filters
// of a table or connection; and the two questions of the user-interface
// side. The filter itself is the data access's; the context builds the
// bounds it hands over and keeps the result text's life rules: the output
// is none at the start, a text an earlier attempt left is freed before each
// attempt, and a failure leaves an allocated empty text.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "include/STManipAUB.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CodePages.h"
#include "util/strings/STTabAny.h"

namespace vj {

namespace {

// Internal references of the errors raised here.
constexpr unsigned int kCTXF_SOURCE = 3;
constexpr unsigned int kCTXF_BORNE_NULLE = 85;
constexpr unsigned int kCTXF_SOURCE_ACCES = 42;
// The encoding flag of a condition that reached the engine as a wide text.
constexpr int kCTXF_CONDITION_LARGE = CTableAccess::kFILTRE_CONDITION;
// The value types: an array of dynamic values, a binary value.
constexpr u16 kCTXF_TYPE_TABLEAU = 83;
constexpr u16 kCTXF_TYPE_BINAIRE = 28;

bool CtxF_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// Only blanks and tabs (or nothing).
bool CtxF_bBlanc(const wchar_t* psz) {
  if (psz == nullptr) return true;
  for (; *psz != 0; ++psz)
    if (*psz != L' ' && *psz != L'\t') return false;
  return true;
}

CTableAccess* CtxF_xpclTable(CDataAccess* pcl, unsigned int nPlace) {
  CTableAccess* pclTable = pcl->vpclCastToTableAccess();
  if (pclTable == nullptr) xThrowError(kCTXF_SOURCE_ACCES, nPlace, kQB_ERREUR_GPF);
  return pclTable;
}

// The access a filter function reaches: a server table's, whose server
// evaluates the filter, else a local table access.
struct STCtxFAcces {
  CDataAccessQBClient* pclServeur = nullptr;
  CTableAccess* pclTable = nullptr;
};
STCtxFAcces CtxF_xAcces(CDataAccess* pcl, unsigned int nPlace) {
  STCtxFAcces st;
  st.pclServeur = dynamic_cast<CDataAccessQBClient*>(pcl);
  if (st.pclServeur == nullptr) st.pclTable = CtxF_xpclTable(pcl, nPlace);
  return st;
}

// The output of a filter function after a failure: an allocated empty
// text (a block already there reallocated to hold it; none when memory
// runs out).
void CtxF_SortieVide(wchar_t** ppsz) {
  if (ppsz == nullptr) return;
  void* p = std::realloc(*ppsz, sizeof(wchar_t));
  if (p == nullptr) {
    std::free(*ppsz);
    *ppsz = nullptr;
    return;
  }
  *ppsz = static_cast<wchar_t*>(p);
  **ppsz = 0;
}

// A filter function in the skeleton: fCorps(STAppel&) -> std::wstring, the
// name of the item the filter browses on, becomes the output, and the
// access found gets its new-filter mark (a body that looked no access up
// sets none).
template <class F>
bool CtxF_bFiltre(CContext* pclContexte, wchar_t** ppsz, const wchar_t* pszFichier, F&& fCorps) {
  if (ppsz != nullptr) *ppsz = nullptr;
  CContext::STAppel st;
  st.pszTable = pszFichier;
  const bool b = pclContexte->bOperation(st, [&](CContext::STAppel& stAppel) {
    if (ppsz != nullptr && *ppsz != nullptr) {
      pclContexte->FreeMemory(*ppsz);
      *ppsz = nullptr;
    }
    const std::wstring s = fCorps(stAppel);
    if (stAppel.pclAcces != nullptr) stAppel.pclAcces->SetNewFilterOnTable();
    if (ppsz != nullptr) *ppsz = CContext::__s_pszNouveauTexte(s.c_str());
    return true;
  });
  if (!b) CtxF_SortieVide(ppsz);
  return b;
}

// A condition given as 8-bit or wide text: the wide text and its encoding
// flag (0 for a text converted with the locale's code page).
struct STCtxFCondition {
  CTString s;
  int nDrapeau = 0;
};
void CtxF_Condition(const STManipAUB& st, STCtxFCondition* pst) {
  if (st.nType == STManipAUB::kAnsi) {
    pst->s.SetANSIEx(st.pszGetStringA(), -1, kCodePageCourant);
    pst->nDrapeau = 0;
  } else {
    pst->s.Set(st.pszGetStringW());
    pst->nDrapeau = kCTXF_CONDITION_LARGE;
  }
}

// A binary value of those bytes.
void CtxF_SetBinaire(CAny* pcl, const void* p, unsigned long n) {
  pcl->__SetType(kCTXF_TYPE_BINAIRE);
  pcl->pclGetKind()->SetValue(p, n);
  pcl->SetFlags(0);
}

// The key the access builds from the first n values as the components of
// the item's key.
void CtxF_xCle(CDataAccess* pclAcces, const wchar_t* pszRubrique, u32 n, const CAny* pclValeurs, CAny* pclCle) {
  std::vector<CAny*> tab(n);
  for (u32 i = 0; i < n; ++i) tab[i] = const_cast<CAny*>(pclValeurs + i);
  pclAcces->xHConstruitValCle(pclCle, pszRubrique, n, tab.empty() ? nullptr : tab.data());
}

// A bound that is an array of dynamic values becomes the key built from its
// elements; *pcl keeps it and the bound then points at it.
const CAny* CtxF_xBorneTableau(CDataAccess* pclAcces, const wchar_t* pszRubrique, const CAny* pclBorne, CAny* pcl) {
  STTabAny stTab;
  if (pclBorne == nullptr || !CAny_KLTABANY::s_bGetDirect(stTab, *pclBorne)) return pclBorne;
  std::vector<CAny*> tab(static_cast<std::size_t>(stTab.nNb > 0 ? stTab.nNb : 0));
  for (std::size_t i = 0; i < tab.size(); ++i) tab[i] = stTab.pclTab + i;
  pclAcces->xHConstruitValCleEx(pcl, pszRubrique, static_cast<u32>(tab.size()), tab.empty() ? nullptr : tab.data(),
                                false);
  return pcl;
}

bool CtxF_bTableau(const CAny* pcl) { return pcl != nullptr && pcl->nGetType() == kCTXF_TYPE_TABLEAU; }

// Dynamic bounds (CContext::__bHFiltre): fnCondition(STCtxFCondition*)
// gives the condition and its encoding flag, inside the skeleton.
template <class F>
bool CtxF_bBornes(CContext* pclContexte, wchar_t** ppsz, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                  const CAny* pclMin, const CAny* pclMax, F&& fnCondition) {
  return CtxF_bFiltre(pclContexte, ppsz, pszFichier, [&](CContext::STAppel& stAppel) {
    if ((pclMin != nullptr && pclMin->bEstNull()) || (pclMax != nullptr && pclMax->bEstNull())) {
      CDataAccess* pcl = pclContexte->xpclAccesAppel(stAppel, CContext::eOPENTIME_SANS_OUVERTURE);
      CItemData* pclItem = pcl->xpclGetItemData(pszRubrique);
      xThrowError(kCTXF_SOURCE, kCTXF_BORNE_NULLE, 72339u, pclItem->pszGetName(), pcl->pszGetName());
    }
    STCtxFCondition stCondition;
    fnCondition(&stCondition);
    CDataAccess* pclAcces = pclContexte->xpclAccesAppel(stAppel, CContext::eOPENTIME_LECTURE);
    const STCtxFAcces st = CtxF_xAcces(pclAcces, 2);
    CAny clMin;
    CAny clMax;
    const CAny* pclDebut = CtxF_bTableau(pclMin) ? CtxF_xBorneTableau(pclAcces, pszRubrique, pclMin, &clMin) : pclMin;
    const CAny* pclFin = CtxF_bTableau(pclMax) ? CtxF_xBorneTableau(pclAcces, pszRubrique, pclMax, &clMax) : pclMax;
    if (pclFin == nullptr) pclFin = pclDebut;
    // A server table sends the values typed.
    if (st.pclServeur != nullptr)
      return st.pclServeur->xpzHFiltre(pszRubrique, pclDebut, true, pclFin, true, stCondition.s.pszGet(),
                                       stCondition.nDrapeau, false);
    const CXYString<wchar_t> sCondition(stCondition.s.pszGet());
    // The language's values take the key's form.
    return st.pclTable->xpzHFiltre(pszRubrique, pclDebut, true, pclFin, true, sCondition, stCondition.nDrapeau, true);
  });
}

// A condition alone (CContext::__bHFiltreCondition): one of blanks and tabs
// ends the call at once, successfully, without looking any access up.
template <class F>
bool CtxF_bCondition(CContext* pclContexte, wchar_t** ppsz, const wchar_t* pszFichier, F&& fnCondition) {
  return CtxF_bFiltre(pclContexte, ppsz, pszFichier, [&](CContext::STAppel& stAppel) {
    STCtxFCondition stCondition;
    fnCondition(&stCondition);
    if (CtxF_bBlanc(stCondition.s.pszGet())) return std::wstring();
    CDataAccess* pclAcces = pclContexte->xpclAccesAppel(stAppel, CContext::eOPENTIME_LECTURE);
    return pclAcces->xpzHFiltre(stCondition.s.pszGet(), stCondition.nDrapeau);
  });
}

}  // namespace

// ---- The bounds of a filter built from lists of key components.

void CContext::__xBuildKeyForFilterEx(CAny* pclMin, CAny* pclMax, CDataAccess* pclAcces, const wchar_t* pszRubrique,
                                      int eGenre, u32 nNombre, const CAny* pclValeurs) {
  switch (eGenre) {
    case kFILTRE_EX_DEBUT: {
      CAny clCle;
      CtxF_xCle(pclAcces, pszRubrique, nNombre, pclValeurs, &clCle);
      const void* p = nullptr;
      unsigned long n = 0;
      QBMISC_DonneesValeur(&clCle, &p, &n);
      std::vector<u8> tab(static_cast<const u8*>(p), static_cast<const u8*>(p) + (p != nullptr ? n : 0));
      CtxF_SetBinaire(pclMin, tab.data(), static_cast<unsigned long>(tab.size()));
      tab.insert(tab.end(), nOctetsFinFiltreEx(pclAcces->pclGetItemData(pszRubrique), nNombre), 0xFF);
      CtxF_SetBinaire(pclMax, tab.data(), static_cast<unsigned long>(tab.size()));
      return;
    }
    case kFILTRE_EX_INTERVALLE: {
      u32 n = 0;
      while (n < nNombre && pclValeurs[n].nGetTypeCode() != 0) ++n;
      if (n == 0) {
        pclMin->SetNull(true);
        pclMax->SetNull(true);
        return;
      }
      CtxF_xCle(pclAcces, pszRubrique, n, pclValeurs, pclMin);
      if (n < nNombre)
        CtxF_xCle(pclAcces, pszRubrique, nNombre - n - 1, pclValeurs + n + 1, pclMax);
      else
        *pclMax = *pclMin;
      return;
    }
    case kFILTRE_EX_EXACT:
      CtxF_xCle(pclAcces, pszRubrique, nNombre, pclValeurs, pclMin);
      *pclMax = *pclMin;
      return;
    default: return;
  }
}

u32 CContext::nOctetsFinFiltreEx(const CItemData* pclItemData, u32 nNombre) {
  const CItem* pclItem = pclItemData != nullptr ? pclItemData->pclGetItem() : nullptr;
  if (pclItem == nullptr) return 1;
  if (pclItem->bComposedKey()) {
    if (static_cast<u32>(pclItem->nGetNumComponents()) < nNombre || nNombre == 0) return 1;
    const CItem* pclComposante = pclItem->piComponent(static_cast<int>(nNombre));
    if (pclComposante == nullptr) return 1;
    if (pclComposante->bNumerical()) return 0;
    return pclComposante->bIsUnicode() ? 4 : 1;
  }
  return pclItem->bIsUnicode() ? 4 : 1;
}

// ---- Setting filters.

bool CContext::bHFiltre(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique, const void* pMin,
                        int nTailleMin, const void* pMax, int nTailleMax, const wchar_t* pszCondition) {
  return CtxF_bFiltre(this, ppszRubrique, pszFichier, [&](STAppel& stAppel) {
    const wchar_t* pszTexte = CtxF_bVide(pszCondition) ? nullptr : pszCondition;
    const STCtxFAcces stAcces = CtxF_xAcces(xpclAccesAppel(stAppel, eOPENTIME_LECTURE), 1);
    const void* pFin = pMax != nullptr ? pMax : pMin;
    const int nFin = pMax != nullptr ? nTailleMax : nTailleMin;
    if (stAcces.pclServeur != nullptr)
      return stAcces.pclServeur->xpzHFiltre(pszRubrique, pMin, nTailleMin, true, pFin, nFin, true, pszTexte, false);
    return stAcces.pclTable->xpzHFiltre(pszRubrique, pMin, nTailleMin, true, pFin, nFin, true, pszTexte, 0);
  });
}

bool CContext::__bHFiltre(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                          const CAny* pclMin, const CAny* pclMax, const wchar_t* pszCondition, int nEncodage) {
  return CtxF_bBornes(this, ppszRubrique, pszFichier, pszRubrique, pclMin, pclMax, [&](STCtxFCondition* pst) {
    pst->s.Set(pszCondition != nullptr ? pszCondition : L"");
    pst->nDrapeau = nEncodage;
  });
}

bool CContext::bHFiltre(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                        const CAny* pclMin, const CAny* pclMax, const wchar_t* pszCondition) {
  return __bHFiltre(ppszRubrique, pszFichier, pszRubrique, pclMin, pclMax, pszCondition, 0);
}

bool CContext::bHFiltreAU(wchar_t** ppszFiltre, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                          const CAny* pclMin, const CAny* pclMax, const STManipAUB& stCondition) {
  return CtxF_bBornes(this, ppszFiltre, pszFichier, pszRubrique, pclMin, pclMax,
                      [&](STCtxFCondition* pst) { CtxF_Condition(stCondition, pst); });
}

bool CContext::bHFiltreEx(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique, int nGenre,
                          unsigned int nNombre, const CAny* pclValeurs) {
  return CtxF_bFiltre(this, ppszRubrique, pszFichier, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    const STCtxFAcces stAcces = CtxF_xAcces(pclAcces, 3);
    CAny clMin;
    CAny clMax;
    __xBuildKeyForFilterEx(&clMin, &clMax, pclAcces, pszRubrique, nGenre, nNombre, pclValeurs);
    const CAny* pclDebut = clMin.bEstNull() ? nullptr : &clMin;
    const CAny* pclFin = clMax.bEstNull() ? nullptr : &clMax;
    if (stAcces.pclServeur != nullptr)
      return stAcces.pclServeur->xpzHFiltre(pszRubrique, pclDebut, true, pclFin, true, L"", 0, false);
    const CXYString<wchar_t> sVide(L"");
    return stAcces.pclTable->xpzHFiltre(pszRubrique, pclDebut, true, pclFin, true, sVide, 0);
  });
}

bool CContext::__bHFiltreCondition(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszCondition,
                                   int nEncodage) {
  return CtxF_bCondition(this, ppszRubrique, pszFichier, [&](STCtxFCondition* pst) {
    pst->s.Set(pszCondition != nullptr ? pszCondition : L"");
    pst->nDrapeau = nEncodage;
  });
}

bool CContext::bHFiltreCondition(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszCondition) {
  return __bHFiltreCondition(ppszRubrique, pszFichier, pszCondition, 0);
}

bool CContext::bHFiltreConditionEx(wchar_t** ppszRubrique, const wchar_t* pszFichier, const wchar_t* pszCondition,
                                   unsigned int nOptions) {
  return __bHFiltreCondition(ppszRubrique, pszFichier, pszCondition, static_cast<int>(nOptions));
}

bool CContext::bHFiltreConditionAU(wchar_t** ppszFiltre, const wchar_t* pszFichier, const STManipAUB& stCondition) {
  return CtxF_bCondition(this, ppszFiltre, pszFichier,
                         [&](STCtxFCondition* pst) { CtxF_Condition(stCondition, pst); });
}

// ---- Switching filters.

bool CContext::bHActiveFiltre(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    const STCtxFAcces stAcces = CtxF_xAcces(xpclAccesAppel(stAppel, eOPENTIME_LECTURE), 4);
    if (stAcces.pclServeur != nullptr)
      stAcces.pclServeur->xHActiveFiltre(pszRubrique);
    else
      stAcces.pclTable->xHActiveFiltre(pszRubrique);
    return true;
  });
}

bool CContext::bHDesactiveFiltre(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    const STCtxFAcces stAcces = CtxF_xAcces(xpclAccesAppel(stAppel, eOPENTIME_LECTURE), 5);
    if (stAcces.pclServeur != nullptr)
      stAcces.pclServeur->xHDesactiveFiltre(pszRubrique);
    else
      stAcces.pclTable->xHDesactiveFiltre(pszRubrique);
    return true;
  });
}

bool CContext::bHActiveFiltreAuto(const wchar_t* pszNom, const wchar_t* pszNom2) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHFiltreAuto(1, pszNom, pszNom2);
    return true;
  });
}

bool CContext::bHDesactiveFiltreAuto(const wchar_t* pszNom, const wchar_t* pszNom2) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHFiltreAuto(0, pszNom, pszNom2);
    return true;
  });
}

// ---- The questions of the user-interface side.

bool CContext::bNewFilterOnTable(const wchar_t* pszFichier, bool bEfface) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  try {
    CDataAccess* pcl = m_clTableManager.pclGetUserDataAccessIfOpened(pszFichier);
    return pcl != nullptr && pcl->bNewFilterOnTable(bEfface);
  } catch (...) {
    return false;
  }
}

bool CContext::bFilteredItem(const wchar_t* pszFichier, wchar_t** ppszRubrique) {
  if (ppszRubrique != nullptr) *ppszRubrique = nullptr;
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  try {
    CDataAccess* pcl = m_clTableManager.pclGetUserDataAccessIfOpened(pszFichier);
    CItemData* pclItem = pcl != nullptr ? pcl->pclGetFilterItem() : nullptr;
    const CLastItem* pclEtat = pclItem != nullptr ? pclItem->pclGetLastItem() : nullptr;
    if (pclEtat != nullptr && pclEtat->bFilterActive() && ppszRubrique != nullptr)
      *ppszRubrique = __s_pszNouveauTexte(pclItem->pszGetName());
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vj

// The filters every table kind sets: the SQL library's filter on an item's
// bounds or on a condition, installed on the access, and the key ranges on
// a browse state from raw bounds.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/fulltext/COpFullTextQB.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTable.h"
#include "db/table/CTableGeneric.h"
#include "include/ISQLFilter.h"
#include "include/ISQLFilterManager.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

constexpr u8 kTGFILTRE_HEXA_ZERO = 0x30;
constexpr u8 kTGFILTRE_HEXA_F = 0x66;

// The smallest number of leading components of a composed key that covers
// n bytes, as their key sizes' sum (the whole key beyond).
u32 TGFiltreComposantes(const CItem* pclItem, u32 n, u32 nCle) {
  u32 nSomme = 0;
  for (int i = 0; i < pclItem->nGetNumComponents() && nSomme < n; ++i) nSomme += pclItem->nGetComponentKeySize(i + 1);
  return std::min(std::max(nSomme, n), nCle);
}

// One bound's buffer of the key's size: in place for a short key, on the
// heap beyond.
class CTGFiltreTampon {
 public:
  u8* pbyPrepare(u32 n, u8 byRemplir) {
    if (n > sizeof(m_aby)) {
      m_tab.assign(n, byRemplir);
      return m_tab.data();
    }
    std::memset(m_aby, byRemplir, n);
    return m_aby;
  }

 private:
  u8 m_aby[64];
  std::vector<u8> m_tab;
};

// One bound into its buffer of nCle bytes, filled beforehand: the value's
// key or its bytes; its length.
u32 TGFiltreBorne(u8* pbyBorne, const CItem* pclItem, const void* p, u32 n, bool bConvertir, u32 nForme, u32 nCle) {
  if (!bConvertir) {
    const u32 nLongueur = std::min(n, nCle);
    if (nLongueur != 0) std::memcpy(pbyBorne, p, nLongueur);
    return nLongueur;
  }
  u8* pby = nullptr;
  u32 nLongueur = n;
  CTableGeneric::xCalculateGenericKeyValue(pclItem, &pby, p, &nLongueur, pclItem->wGetKeyType(), 0, 0, nForme);
  const std::unique_ptr<u8[]> cl(pby);
  nLongueur = std::min(nLongueur, nCle);
  if (nLongueur != 0) std::memcpy(pbyBorne, pby, nLongueur);
  return nLongueur;
}

[[noreturn]] void TGFiltreInterne(unsigned nPlace) {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, 72329);
  cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
  QBAddReferenceIE(&cl, CTableGeneric::kSOURCE_ECRITURE, nPlace);
  xThrowError(&cl, 0);
}

// Runs a step of the SQL library: an engine error (or a lack of memory)
// passes, any other failure becomes 72329 at that place.
template <class F>
void TGFiltreSQL(unsigned nPlace, F f) {
  try {
    f();
  } catch (const CXError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    TGFiltreInterne(nPlace);
  }
}

// Releases a filter whose initialisation failed.
struct STTGFiltreTenu {
  ISQLFilter* pi;
  ~STTGFiltreTenu() {
    if (pi != nullptr) pi->Release();
  }
};

// The bytes of a value (none when empty).
std::vector<u8> TGFiltreOctets(const CAny& cl) {
  std::vector<u8> tab;
  unsigned long n = 0;
  if (cl.pclGetKind()->nGetUtilDataSize(&n) < 100 && n != 0) {
    tab.assign(n, 0);
    if (cl.pclGetKind()->nFillUtilDataBuffer(tab.data()) >= 100) tab.clear();
    return tab;
  }
  if (cl.pclGetKind()->nGetDataSize(&n) >= 100 || n == 0) return tab;
  tab.assign(n, 0);
  if (cl.pclGetKind()->nFillDataBuffer(tab.data()) >= 100) tab.clear();
  return tab;
}

void TGFiltreBinaire(CAny* pcl, const std::vector<u8>& tab) {
  pcl->__SetType(28);
  pcl->pclGetKind()->SetValue(tab.empty() ? nullptr : tab.data(), static_cast<unsigned long>(tab.size()));
}

}  // namespace

ISQLFilter* CTableGeneric::__xAllocateISQLFilter(ITableManager* piGestionnaire, CDataAccess* pclAccess) {
  if (gpclQBManager == nullptr) TGFiltreInterne(5);
  auto* piFabrique = static_cast<ISQLFilterManager*>(gpclQBManager->xpGetSQLInterface(ISQLFilterManager::kOBJET));
  ISQLFilter* pi = nullptr;
  try {
    TGFiltreSQL(5, [&] { pi = piFabrique->piGetNewSQLFilter(piGestionnaire, static_cast<IDataAccess*>(pclAccess)); });
  } catch (...) {
    CQBManager::FreeSQLInterface(ISQLFilterManager::kOBJET, piFabrique);
    throw;
  }
  CQBManager::FreeSQLInterface(ISQLFilterManager::kOBJET, piFabrique);
  if (pi == nullptr) TGFiltreInterne(5);
  return pi;
}

namespace {

ITableManager* TGFiltreGestionnaire(CDataAccess* pclAccess) {
  CContext* pclContexte = pclAccess != nullptr ? pclAccess->vpclGetContext() : nullptr;
  return pclContexte != nullptr ? static_cast<ITableManager*>(pclContexte->pclGetTableManager()) : nullptr;
}

// The upper bound's key of a plain binary item or a composed key on a
// table access: the whole key filled with the order's byte, the value's
// key in front, as long as whole components (or, for another item, the
// whole key in an ascending browse).
CAny TGFiltreBorneHaute(CDataAccess* pclAccess, CItemData* pclItemData, const CAny& clCle) {
  const CItem* pclItem = pclItemData->pclGetItem();
  const u32 nCle = const_cast<CItem*>(pclItem)->nGetKeySize();
  std::vector<u8> tab(nCle, (pclItem->wGetKeyType() & CItem::kCLE_ASCENDANT) != 0 ? 0x00 : 0xFF);
  const std::vector<u8> tabValeur = TGFiltreOctets(clCle);
  u32 n = std::min(static_cast<u32>(tabValeur.size()), nCle);
  std::copy_n(tabValeur.begin(), n, tab.begin());
  if (pclItem->bComposedKey()) {
    n = TGFiltreComposantes(pclItem, n, nCle);
  } else if (pclAccess->eGetBrowseOrder() == CDataAccess::kHORDRE_ASCENDANT) {
    n = nCle;
  }
  tab.resize(n);
  CAny cl;
  TGFiltreBinaire(&cl, tab);
  return cl;
}

}  // namespace

std::wstring CTableGeneric::xpzSetFilterGeneric(CDataAccess* pclAccess, CItemData* pclItemData, const CAny* pclMin,
                                                bool bMinInclus, const CAny* pclMax, bool bMaxInclus,
                                                const wchar_t* pszCondition, int nOption, bool bConvertir) {
  const CItem* pclItem = pclItemData != nullptr ? pclItemData->pclGetItem() : nullptr;
  if (pclAccess == nullptr || pclItem == nullptr) TGFiltreInterne(6);
  CAny clMin;
  CAny clMax;
  const CAny* pclBorneMin = pclMin;
  const CAny* pclBorneMax = pclMax;
  if (bConvertir) {
    if (pclMin != nullptr) {
      pclItemData->vxCalculateKeyValue(&clMin, pclMin, 0);
      pclBorneMin = &clMin;
    }
    if (pclMax != nullptr) {
      const bool bBrut = (pclItem->m_nType == CItem::TYPE_BINAIRE && !pclItem->bMemo()) || pclItem->bComposedKey();
      CAny clCle;
      pclItemData->vxCalculateKeyValue(&clCle, pclMax, 0);
      clMax = bBrut && pclAccess->eGetAccessType() == 0 ? TGFiltreBorneHaute(pclAccess, pclItemData, clCle) : clCle;
      pclBorneMax = &clMax;
    }
  }
  STTGFiltreTenu st{__xAllocateISQLFilter(TGFiltreGestionnaire(pclAccess), pclAccess)};
  const CXYString<wchar_t> sCondition(pszCondition != nullptr ? pszCondition : L"");
  TGFiltreSQL(6, [&] {
    st.pi->xInit(pclItemData->pszGetName(), pclBorneMin, bMinInclus, pclBorneMax, bMaxInclus, sCondition, nOption);
  });
  pclAccess->vxSetFilter(st.pi, true, true);
  return pclItemData->pszGetName();
}

std::wstring CTableGeneric::xpzSetFilterGeneric(CDataAccess* pclAccess, const wchar_t* pszCondition, int nOption) {
  if (pclAccess == nullptr) TGFiltreInterne(6);
  STTGFiltreTenu st{__xAllocateISQLFilter(TGFiltreGestionnaire(pclAccess), pclAccess)};
  const CXYString<wchar_t> sCondition(pszCondition != nullptr ? pszCondition : L"");
  st.pi->xInit(sCondition, nOption, nullptr);
  pclAccess->vxSetFilter(st.pi, true, true);
  const wchar_t* pszCle = st.pi->pszGetParseKey();
  return pszCle != nullptr ? pszCle : L"";
}

std::wstring CTableGeneric::xpzSetFilterGeneric(CDataAccess* pclAccess, CItemData* pclItemData, const void* pMin,
                                                u32 nMin, bool bMinInclus, const void* pMax, u32 nMax,
                                                bool bMaxInclus, const wchar_t* pszCondition, int nOption,
                                                bool bConvertir) {
  const auto Valeur = [](const void* p, u32 n) {
    CAny cl;
    cl.__SetType(28);
    cl.pclGetKind()->SetValue(n != 0 ? p : nullptr, n);
    return cl;
  };
  const CAny clMin = Valeur(pMin, nMin);
  const CAny clMax = Valeur(pMax, nMax);
  return xpzSetFilterGeneric(pclAccess, pclItemData, pMin != nullptr ? &clMin : nullptr, bMinInclus,
                             pMax != nullptr ? &clMax : nullptr, bMaxInclus, pszCondition, nOption, bConvertir);
}

std::wstring CTableGeneric::xpzSetMinMaxFilterGeneric(CDataAccess* pclAccess, CItemData* pclItemData,
                                                      const void* pMin, u32 nMin, bool bMinInclus, const void* pMax,
                                                      u32 nMax, bool bMaxInclus, bool bConvertir, u32 nForme) {
  xSetMinMaxFilterGeneric(pclAccess, pclItemData, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, bConvertir, nForme);
  return pclItemData->pszGetName();
}

void CTableGeneric::xSetMinMaxFilterGeneric(CDataAccess* pclAccess, CItemData* pclItemData, const void* pMin,
                                            u32 nMin, bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus,
                                            bool bConvertir, u32 nForme) {
  const CItem* pclItem = pclItemData != nullptr ? pclItemData->pclGetItem() : nullptr;
  if (pclItem == nullptr) xThrowError(kSOURCE_ECRITURE, 40, kQB_ERREUR_GPF);
  const u32 nCle = const_cast<CItem*>(pclItem)->nGetKeySize();
  const bool bCompose = pclItem->bComposedKey();
  // Both bounds taken as they stand (an equality of a join's inner side at
  // each outer record): the state written at once with the lengths the
  // roads below give them, without a buffer of theirs made and given back.
  // A state to make, or a bound lying in the state's own bounds, takes the
  // roads below.
  if (!bConvertir && (bMinInclus || pMin == nullptr)) {
    const bool bJusquALaCle =
        !bCompose && (pclAccess == nullptr || pclAccess->eGetBrowseOrder() == CDataAccess::kHORDRE_ASCENDANT);
    CLastItem* pclEtat = pclItemData->pclGetLastItem();
    if (pclEtat != nullptr && (pMax == nullptr || (!bCompose && (!bJusquALaCle || nMax >= nCle)))) {
      const u8* pbyMin = static_cast<const u8*>(pMin);
      const u8* pbyMax = static_cast<const u8*>(pMax);
      const u32 nLongueurMin = pMin != nullptr ? std::min(nMin, nCle) : 0;
      const u32 nLongueurMax = pMax == nullptr ? 0 : bJusquALaCle ? nCle : std::min(nMax, nCle);
      if (!pclEtat->bDansSesBornes(pbyMin, nLongueurMin) && !pclEtat->bDansSesBornes(pbyMax, nLongueurMax)) {
        pclEtat->InitParsing(pbyMin, nLongueurMin, bMinInclus, pbyMax, nLongueurMax, bMaxInclus);
        return;
      }
    }
  }
  const bool bAscendant = (pclItem->wGetKeyType() & CItem::kCLE_ASCENDANT) != 0;
  const bool bHexa = pclItem->m_nType == CItem::TYPE_BINAIRE && !pclItem->bMemo() && !bCompose && !bConvertir;
  const u8 byRemplir = bHexa ? (bAscendant ? kTGFILTRE_HEXA_ZERO : kTGFILTRE_HEXA_F) : (bAscendant ? 0x00 : 0xFF);
  // A bound in the key's form that its length holds whole (an included
  // lower one, an upper one at least as long as the key's part taken): the
  // state takes its own bytes, no buffer filled and copied for it (a
  // join's inner side sets its key's bounds at each outer record).
  CTGFiltreTampon clMin;
  const u8* pbyMin = nullptr;
  u32 nLongueurMin = 0;
  if (!bConvertir && (bMinInclus || pMin == nullptr)) {
    pbyMin = static_cast<const u8*>(pMin);
    nLongueurMin = pMin != nullptr ? std::min(nMin, nCle) : 0;
  } else {
    u8* pby = clMin.pbyPrepare(nCle, byRemplir);
    nLongueurMin =
        TGFiltreBorne(pby, pclItem, pMin, pMin != nullptr ? nMin : 0, bConvertir && pMin != nullptr, nForme, nCle);
    if (!bMinInclus && pMin != nullptr)
      nLongueurMin = std::min(nLongueurMin + (pclItem->bIsUnicode() ? 4u : 1u), nCle);
    pbyMin = pby;
  }
  CTGFiltreTampon clMax;
  const u8* pbyMax = nullptr;
  u32 nLongueurMax = 0;
  if (pMax != nullptr) {
    const bool bJusquALaCle =
        !bCompose && (pclAccess == nullptr || pclAccess->eGetBrowseOrder() == CDataAccess::kHORDRE_ASCENDANT);
    if (!bConvertir && !bCompose && (bJusquALaCle ? nMax >= nCle : true)) {
      pbyMax = static_cast<const u8*>(pMax);
      nLongueurMax = bJusquALaCle ? nCle : std::min(nMax, nCle);
    } else {
      u8* pby = clMax.pbyPrepare(nCle, byRemplir);
      nLongueurMax = TGFiltreBorne(pby, pclItem, pMax, nMax, bConvertir, nForme, nCle);
      if (bCompose) {
        nLongueurMax = TGFiltreComposantes(pclItem, nLongueurMax, nCle);
      } else if (bJusquALaCle) {
        nLongueurMax = nCle;
      }
      pbyMax = pby;
    }
  }
  if (pclItemData->pclGetLastItem() == nullptr) pclItemData->xInitLastItem(true);
  CLastItem* pclEtat = pclItemData->pclGetLastItem();
  if (pclEtat == nullptr) xThrowError(kSOURCE_ECRITURE, 41, kQB_ERREUR_GPF);
  // A bound taken in place that lies in the state's own bounds is copied
  // first: the state writes them.
  const auto Dans = [](const u8* pby, const std::vector<u8>& tab) {
    return pby != nullptr && !tab.empty() && std::less_equal<const u8*>()(tab.data(), pby) &&
           std::less<const u8*>()(pby, tab.data() + tab.size());
  };
  const auto Copie = [&](const u8** ppby, u32 n, CTGFiltreTampon* pclTampon) {
    if (n == 0 || !(Dans(*ppby, pclEtat->tabGetStart()) || Dans(*ppby, pclEtat->tabGetEnd()))) return;
    u8* pby = pclTampon->pbyPrepare(n, 0);
    std::memcpy(pby, *ppby, n);
    *ppby = pby;
  };
  Copie(&pbyMin, nLongueurMin, &clMin);
  Copie(&pbyMax, nLongueurMax, &clMax);
  // Each bound as long as computed, within the key's size that its buffer
  // holds: the state's buffers take them as they are.
  pclEtat->InitParsing(pbyMin, nLongueurMin, bMinInclus, pbyMax, nLongueurMax, bMaxInclus);
}

bool CTableGeneric::_xbSearchOnNextBound(CDataAccess* pclAccess, CItemData* pclCle, bool bAvant, u64 nOptions,
                                         i64* pn) {
  (void)pclAccess->vbSetActiveKLSearch(CTable::PARSE_PREMIER, false);
  CItemData* pclSuivant = pclCle;
  return _xbContinueParsingOnNextBound(pn, pclAccess, &pclSuivant, nullptr,
                                       bAvant ? CTable::PARSE_SUIVANT : CTable::PARSE_PRECEDENT, nOptions, nullptr);
}

bool CTableGeneric::_xbContinueParsingOnNextBound(i64* pn, CDataAccess* pclAccess, CItemData** ppclItem,
                                                  CVJUnknown** ppclOpFullText, int eDirection, u64 nOptions,
                                                  i64* pnSortie) {
  constexpr int kSUIVANT = 2;
  constexpr int kPRECEDENT = 3;
  constexpr int kCOURANT = 4;
  if (eDirection == kSUIVANT || eDirection == kPRECEDENT) nOptions &= ~CDataAccess::kBORNES_ITEM_DONNE;
  *pn = -1;
  bool bTrouve = false;
  CVJUnknown* pclOp = nullptr;
  CVJUnknown** ppclOp = ppclOpFullText != nullptr ? ppclOpFullText : &pclOp;
  while (!bTrouve && pclAccess->xbFilter_SetNextBounds(eDirection, ppclItem, ppclOp, nOptions)) {
    if (eDirection == kCOURANT) return bTrouve;
    if (eDirection > kCOURANT) return false;
    const bool bAvant = eDirection == 0 || eDirection == kSUIVANT;
    const int eDirectionLue = eDirection;
    eDirection = bAvant ? kSUIVANT : kPRECEDENT;
    // A full-text search's results: first and next forward, last and
    // previous backward.
    if (auto* pclFT = dynamic_cast<COpFullTextQB*>(*ppclOp)) {
      i64 n = -1;
      pclFT->IndexedRead(&n, 1, eDirectionLue);
      *pn = n;
      bTrouve = n != -1;
      continue;
    }
    if (*ppclOp != nullptr) continue;
    CItemData* pclItemData = ppclItem != nullptr ? *ppclItem : nullptr;
    auto* pclEtat = pclItemData != nullptr ? dynamic_cast<CLastItemKeyBTree*>(pclItemData->pclGetLastItem()) : nullptr;
    const CItem* pclItem = pclItemData != nullptr ? pclItemData->pclGetItem() : nullptr;
    if (pclEtat == nullptr || pclItem == nullptr) continue;
    const std::vector<u8> tabBorne = bAvant ? pclEtat->tabGetStart() : pclEtat->tabGetEnd();
    i64 n = -1;
    if (!tabBorne.empty()) {
      const bool bInclus = bAvant ? pclEtat->bStartInclusive() : pclEtat->bEndInclusive();
      const u32 nMode = bInclus ? 0 : (bAvant ? 1 : 2);
      (void)_xbIndexedSearch(&n, pclAccess, pclItem, pclEtat, tabBorne.data(), static_cast<u32>(tabBorne.size()),
                             false, false, bAvant, nMode, kFORME_UTF16, pnSortie);
      pclEtat->vForgetSearch();
    } else {
      _vxIndexedRead(&n, pclAccess, pclItem, pclEtat, bAvant ? 0 : 1, 1, false, nullptr);
    }
    *pn = n;
    if (n != -1) {
      auto* pclTable = dynamic_cast<CTable*>(this);
      // A key past the range (the key the tree stands on) found no record
      // of it.
      const bool bTrouveTable =
          pclTable != nullptr ? pclTable->xbHTrouve(pclAccess, pclItemData, nullptr) : pclAccess->bGetHTrouve();
      bTrouve = bTrouveTable && pclEtat->bInRange();
    }
  }
  return bTrouve;
}

}  // namespace vj

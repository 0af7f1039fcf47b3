// The filters of a table access, its query-mode filters and the statistics
// of its keys.
#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "db/access/CFilterProperty.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/table/CTableGeneric.h"
#include "db/tables/CTableAccess.h"
#include "include/ISQLFilter.h"
#include "include/ISQLInterval.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// Each error raised here pairs this number with a second one for the place, such as 40 for no key
// to work on, 46 for a bound without bytes and 47 for a failed cast.
constexpr unsigned kTABLEACCESSFILTRE_FICHIER = 29;

// Null, empty and "*" all stand for every key, so xHActiveFiltre(nullptr) goes through all the
// items. __xHStatCalculeBloquant is stricter: there only "*" means all.
bool TableAccessFiltreTous(const wchar_t* psz) { return psz == nullptr || psz[0] == 0 || std::wcscmp(psz, L"*") == 0; }

// Chooses the path of the plain filters: with a condition the table builds the whole filter,
// without one only the bounds are set. A condition made of spaces counts as one.
bool TableAccessFiltreCondition(const wchar_t* psz) { return psz != nullptr && psz[0] != 0; }

// The bytes of a bound as it holds them (false for an open bound); a value
// whose kind gives no bytes is 71051.
bool TableAccessFiltreOctets(const CItemData* pclCle, const CAny* pcl, std::vector<u8>* pTab) {
  // pTab is left as it was for an open bound. The callers turn the false into a null pointer, so
  // the result must be tested before the bytes are used.
  if (pcl == nullptr) return false;
  unsigned long n = 0;
  const auto Refuse = [&] {
    xThrowError(kTABLEACCESSFILTRE_FICHIER, 46, 71051, pclCle != nullptr ? pclCle->pclGetItem()->pszGetName() : L"");
  };
  // The kind's calls answer with a code, and 100 or more is taken as a failure. The size is asked
  // first because the fill is given no length and relies on a buffer of exactly that size.
  if (pcl->pclGetKind()->nGetUtilDataSize(&n) >= 100) Refuse();
  pTab->assign(n, 0);
  if (n != 0 && pcl->pclGetKind()->nFillUtilDataBuffer(pTab->data()) >= 100) Refuse();
  return true;
}

// A bound cast to the key's value type.
CAny TableAccessFiltreCast(const CItemData* pclCle, const CAny* pcl) {
  // A null bound comes back as an empty value, which the result alone cannot tell from a real one.
  // Callers keep testing the original pointer to know that the bound is open.
  CAny cl;
  if (pcl == nullptr) return cl;
  cl = *pcl;
  const u16 nCible = pclCle->pclGetItem()->wGetKLType();
  // A target type of 0 leaves the value in its own type. The cast works on the copy, so the
  // caller's value keeps its type.
  if (nCible != 0 && cl.nGetTypeCode() != nCible && cl.__nCastTo(nCible, nullptr, 0) >= 100)
    xThrowError(kTABLEACCESSFILTRE_FICHIER, 47, 71051, pclCle->pclGetItem()->pszGetName());
  return cl;
}

// A bound (in the key's value type) replaced by its key value: the bytes
// the key's index holds, as a binary value.
void TableAccessFiltreValeurCle(const CItemData* pclCle, CDataAccess* pclAcces, CAny* pcl) {
  // The calculation makes no cast, so the bound must already have the key's type: the callers pass
  // it through TableAccessFiltreCast or read it back from a record's item first.
  CKLBIN clCle;
  pclCle->pclGetItem()->xCalculateKeyValueNoCast(clCle, pclAcces, pcl);
  CAny clValeur;
  // The type comes before SetValue because it decides which kind pclGetKind gives. The bound
  // itself is replaced last, so an exception on the way leaves it unchanged.
  clValeur.__SetType(28);
  clValeur.pclGetKind()->SetValue(&clCle);
  clValeur.SetFlags(0);
  *pcl = clValeur;
}

void TableAccessFiltreDrapeau(CItemData* pclCle, bool b) {
  if (pclCle == nullptr) return;
  // Switching off a key that has no last item needs nothing, while switching on creates one to
  // carry the flag. The pointer is tested again afterwards rather than taken for granted.
  if (pclCle->pclGetLastItem() == nullptr) {
    if (!b) return;
    pclCle->xInitLastItem(true);
  }
  if (pclCle->pclGetLastItem() != nullptr) pclCle->pclGetLastItem()->SetFilterFlag(b);
}

bool TableAccessFiltreActif(const CItemData* pclCle) {
  return pclCle != nullptr && pclCle->pclGetLastItem() != nullptr && pclCle->pclGetLastItem()->bFilterActive();
}

}  // namespace

// The key is looked for in order: the one named, the second filter item, then the key being
// browsed. With none of them the call raises 71036, so callers can use the result without a null
// test.
CItemData* CTableAccess::__xpclCleFiltre(const wchar_t* pszCle) const {
  if (pszCle != nullptr && pszCle[0] != 0) return xpclGetItemData(pszCle);
  if (pclGetFilterItem2() != nullptr) return pclGetFilterItem2();
  if (m_pclCleParcours != nullptr) return m_pclCleParcours;
  xThrowError(kTABLEACCESSFILTRE_FICHIER, 40, 71036, L"", pszGetName());
}

// The key becomes the filter item and the second filter item, its filter
// active (the former second filter item's filter freed); a saved filter
// item is forgotten.
void CTableAccess::__NewFilterActive(CItemData* pclCle) {
  // Read before SetFilterItems overwrites it. When the same key is filtered again its filter is
  // kept, which lets a caller set the key's bounds first and call this after.
  CItemData* pclAncien = pclGetFilterItem2();
  if (pclAncien != nullptr && pclAncien != pclCle && pclAncien->pclGetLastItem() != nullptr)
    pclAncien->pclGetLastItem()->FreeFilter();
  SetFilterItems(pclCle, pclCle);
  TableAccessFiltreDrapeau(pclCle, true);
  // Otherwise the next xHActiveFiltre would put the older saved item back in place of this key.
  m_pclItemFiltreSauve = nullptr;
}

void CTableAccess::__NewFilterActive(CItemData* pclCle, const std::vector<u8>* pMin, bool bMinInclus,
                                     const std::vector<u8>* pMax, bool bMaxInclus, const wchar_t* pszCondition,
                                     bool bCondition) {
  __NewFilterActive(pclCle);
  // A bound left at its default stands for an open one. The bytes are copied into the property, so
  // the caller's vectors need not outlive the call.
  CFilterProperty::stBorne stMin;
  CFilterProperty::stBorne stMax;
  if (pMin != nullptr) stMin = {true, *pMin, bMinInclus};
  if (pMax != nullptr) stMax = {true, *pMax, bMaxInclus};
  auto* pcl = new CFilterProperty(pclCle != nullptr ? pclCle->pszGetName() : nullptr, std::move(stMin),
                                  std::move(stMax), pszCondition, bCondition);
  // This reference covers the hand-over to SetFilterProperty and is given back straight after, so
  // that the access's own hold decides how long the property lives.
  pcl->dwAddRef();
  SetFilterProperty(pcl);
  pcl->dwRelease();
}

// A null bound has size 0 whatever n says, and a negative n means the item's full size. For an
// item of 20 bytes, n = -1 gives 20 and n = 5 gives 5.
u32 CTableAccess::__nTailleBorne(CItemData* pclCle, const void* p, int n) const {
  if (p == nullptr) return 0;
  if (n >= 0) return static_cast<u32>(n);
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  return pclItem != nullptr ? pclItem->nGetItemSize() : 0;
}

std::wstring CTableAccess::xpzHFiltre(const wchar_t* pszCondition, int nOptions) {
  CDataAccess::CSection cs(this);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  // Here the table chooses the key and returns its name. The access's filter items change only
  // afterwards, so a condition the table refuses with an exception leaves them as they were.
  std::wstring sCle = m_pclTable->xpzHFiltre(this, pszCondition, nOptions);
  __NewFilterActive(xpclGetItemData(sCle.c_str()), nullptr, false, nullptr, false, pszCondition,
                    (nOptions & kFILTRE_CONDITION) != 0);
  return sCle;
}

std::wstring CTableAccess::xpzHFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax,
                                      bool bMaxInclus, const CXYString<wchar_t>& sCondition, int nOptions) {
  CItemData* pclCle = xpclGetItemData(pszCle);
  CDataAccess::CSection cs(this);
  // These vectors own the bytes whose addresses go to the table below, and they also feed the
  // filter property, so they must last until the end of the method.
  std::vector<u8> tabMin;
  std::vector<u8> tabMax;
  const bool bMin = TableAccessFiltreOctets(pclCle, pclMin, &tabMin);
  const bool bMax = TableAccessFiltreOctets(pclCle, pclMax, &tabMax);
  const auto nTaille = [](const std::vector<u8>& tab) { return static_cast<u32>(tab.size()); };
  std::wstring sCle;
  if (TableAccessFiltreCondition(sCondition.pszGet())) {
    (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
    sCle = m_pclTable->xpzHFiltre(this, pclCle, bMin ? tabMin.data() : nullptr, nTaille(tabMin), bMinInclus,
                                  bMax ? tabMax.data() : nullptr, nTaille(tabMax), bMaxInclus, sCondition.pszGet(),
                                  nOptions, false);
  } else {
    // The release comes before the new bounds: it deactivates the former key, drops the SQL filter
    // and clears the filter property. Done later, it would undo the filter just set.
    ReleaseFilter(false);
    sCle = _xpzSetMinMaxFilter(pszCle, bMin ? tabMin.data() : nullptr, nTaille(tabMin), bMinInclus,
                               bMax ? tabMax.data() : nullptr, nTaille(tabMax), bMaxInclus, false, 16);
  }
  // Runs on both paths once the table has accepted the filter. It also forgets the saved filter
  // item that ReleaseFilter may have left through xHDesactiveFiltre.
  __NewFilterActive(pclCle, bMin ? &tabMin : nullptr, bMinInclus, bMax ? &tabMax : nullptr, bMaxInclus,
                    sCondition.pszGet(), (nOptions & kFILTRE_CONDITION) != 0);
  return sCle;
}

std::wstring CTableAccess::xpzHFiltre(const wchar_t* pszCle, const void* pMin, int nMin, bool bMinInclus,
                                      const void* pMax, int nMax, bool bMaxInclus, const wchar_t* pszCondition,
                                      int nOptions) {
  CItemData* pclCle = xpclGetItemData(pszCle);
  CDataAccess::CSection cs(this);
  // Sizes are settled here because the table takes unsigned ones: a negative size, meaning the
  // whole item, must not reach it.
  const u32 nDebut = __nTailleBorne(pclCle, pMin, nMin);
  const u32 nFin = __nTailleBorne(pclCle, pMax, nMax);
  std::wstring sCle;
  if (TableAccessFiltreCondition(pszCondition)) {
    (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
    sCle = m_pclTable->xpzHFiltre(this, pclCle, pMin, nDebut, bMinInclus, pMax, nFin, bMaxInclus, pszCondition,
                                  nOptions, false);
  } else {
    ReleaseFilter(false);
    sCle = _xpzSetMinMaxFilter(pszCle, pMin, nDebut, bMinInclus, pMax, nFin, bMaxInclus, false, 16);
  }
  // The short form sets the filter items and the flag only. Bounds given as raw bytes are not kept
  // in a CFilterProperty, unlike those given as values.
  __NewFilterActive(pclCle);
  return sCle;
}

std::wstring CTableAccess::_xpzSetMinMaxFilter(const wchar_t* pszCle, const void* pMin, u32 nMin, bool bMinInclus,
                                               const void* pMax, u32 nMax, bool bMaxInclus, bool b, int eFormat) {
  CItemData* pclCle = xpclGetItemData(pszCle);
  CDataAccess::CSection cs(this);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  // The former bounds are forgotten before the table gets the new ones, so they do not come back
  // if the table throws. The filter items are not touched here; callers follow with
  // __NewFilterActive.
  OublieBornesDuFiltre();
  return m_pclTable->xpzSetMinMaxFilter(this, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, b, eFormat);
}

void CTableAccess::_xSetMinMaxFilterOfItem(CItemData* pclCle, const wchar_t* pszCle, const void* pMin, u32 nMin,
                                           bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus, bool b,
                                           int eFormat) {
  // Without an item the key is found by its name, and the key name that the other method returns
  // is dropped.
  if (pclCle == nullptr) {
    (void)_xpzSetMinMaxFilter(pszCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, b, eFormat);
    return;
  }
  CDataAccess::CSection cs(this);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  OublieBornesDuFiltre();
  m_pclTable->xSetMinMaxFilter(this, pclCle, pMin, nMin, bMinInclus, pMax, nMax, bMaxInclus, b, eFormat);
}

void CTableAccess::__xActivateFilter(CItemData* pclCle) {
  // The table goes first, so if it throws the flag stays unset. With no table bound, the flag
  // alone is set and nothing is opened for it.
  if (m_pclTable != nullptr) m_pclTable->xHActiveFiltre(this, pclCle);
  TableAccessFiltreDrapeau(pclCle, true);
}

void CTableAccess::_xDeactivateFilter(CItemData* pclCle) {
  // Same order as the activation. Clearing the flag never creates a last item, so going through
  // every item of the file leaves the unused ones as they are.
  if (m_pclTable != nullptr) m_pclTable->xHDesactiveFiltre(this, pclCle);
  TableAccessFiltreDrapeau(pclCle, false);
}

void CTableAccess::xHActiveFiltre(const wchar_t* pszCle) {
  CDataAccess::CSection cs(this);
  if (!TableAccessFiltreTous(pszCle)) {
    __xActivateFilter(xpclGetItemData(pszCle));
  } else {
    for (u32 i = 0; i < nGetNumItemData(); ++i) __xActivateFilter(pclGetNItemData(i));
  }
  // Undoes what xHDesactiveFiltre put aside. Only the first filter item is restored, the second
  // stays as it is, and the saved one is cleared so that it serves once.
  if (m_pclItemFiltreSauve != nullptr) {
    SetFilterItems(m_pclItemFiltreSauve, pclGetFilterItem2());
    m_pclItemFiltreSauve = nullptr;
  }
  ActivateISQLFilter();
}

void CTableAccess::xHDesactiveFiltre(const wchar_t* pszCle) {
  CDataAccess::CSection cs(this);
  // Saved only when there is one: a second deactivation in a row finds no filter item and must not
  // wipe the one saved by the first.
  if (pclGetFilterItem() != nullptr) m_pclItemFiltreSauve = pclGetFilterItem();
  if (!TableAccessFiltreTous(pszCle)) {
    CItemData* pclCle = xpclGetItemData(pszCle);
    CItemData* pclItem = pclGetFilterItem();
    CItemData* pclItem2 = pclGetFilterItem2();
    // Each filter item is dropped only if it is the key being deactivated. With A as both items,
    // deactivating B leaves A in place, while deactivating A clears both.
    if (pclCle == pclItem2) pclItem2 = nullptr;
    if (pclCle == pclItem) pclItem = nullptr;
    SetFilterItems(pclItem, pclItem2);
    _xDeactivateFilter(pclCle);
  } else {
    SetFilterItems(nullptr, nullptr);
    for (u32 i = 0; i < nGetNumItemData(); ++i) _xDeactivateFilter(pclGetNItemData(i));
  }
  DeactivateISQLFilter();
}

void CTableAccess::ReleaseFilter(bool /*b*/) {
  CDataAccess::CSection cs(this);
  // Going through xHDesactiveFiltre clears the table's side and the flag as well as the filter
  // items. It also saves the filter item, which the __NewFilterActive that follows in xpzHFiltre
  // forgets.
  if (pclGetFilterItem2() != nullptr) xHDesactiveFiltre(pclGetFilterItem2()->pszGetName());
  if (ISQLFilter* piFiltre = piGetFilter(); piFiltre != nullptr) {
    // The key's name is read from the SQL filter itself, so the filter is detached only after the
    // last use of the name.
    const wchar_t* pszCle = piFiltre->pszGetParseKey();
    if (pszCle != nullptr && pszCle[0] != 0) {
      CItemData* pclCle = pclGetItemData(pszCle);
      if (pclCle != nullptr && pclCle->bIsKey()) xHDesactiveFiltre(pclCle->pszGetName());
    }
    vxSetFilter(nullptr);
  }
  SetFilterProperty(nullptr);
}

bool CTableAccess::bNbEnrNeedParse(const wchar_t* pszCle) const {
  CDataAccess::CSection cs(this);
  // An active SQL filter is enough whatever the key. Otherwise the named key's filter is tested,
  // then the first filter item's; an unknown key name counts as no filter instead of raising an
  // error.
  if (bActiveISQLFilter()) return true;
  if (pszCle != nullptr && pszCle[0] != 0 && TableAccessFiltreActif(pclGetItemData(pszCle))) return true;
  return TableAccessFiltreActif(pclGetFilterItem());
}

// ---- Query mode.

// The SQL library's failures that are not the engine's become 72329.
template <class F>
void TableAccessFiltreInitSQL(unsigned nPoint, F Init) {
  xQBSansErreurEtrangere(kTABLEACCESSFILTRE_FICHIER, nPoint, Init);
}

std::wstring CTableAccess::__xAdopteFiltreSQL(ISQLFilter* piFiltre) {
  std::wstring sCle = piFiltre->pszGetParseKey() != nullptr ? piFiltre->pszGetParseKey() : L"";
  // The filter decides the walk, which is why it must be initialised before this call. With an
  // empty parse key no key is browsed, and the filter items keep their former values.
  m_pclCleParcours = sCle.empty() ? nullptr : pclGetItemData(sCle.c_str());
  SetBrowseOrder(piFiltre->eGetOrder());
  SetCurrentBound(0);
  if (m_pclCleParcours != nullptr) __NewFilterActive(m_pclCleParcours);
  return sCle;
}

// nPoint tells which query-mode filter refused the item: 21 for the one with bounds as values, 22
// for the one with bounds as bytes.
CItemData* CTableAccess::__xpclCleRequete(const wchar_t* pszCle, unsigned nPoint) const {
  CItemData* pclCle = xpclGetItemData(pszCle);
  if (!pclCle->bIsKey()) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, 71027, pclCle->pszGetName(), pszGetName());
    QBAddReferenceIE(&cl, kTABLEACCESSFILTRE_FICHIER, nPoint);
    xThrowError(&cl, 0);
  }
  return pclCle;
}

std::wstring CTableAccess::xpzQueryMode_HFiltre(const wchar_t* pszCondition) {
  CDataAccess::CSection cs(this);
  if (ISQLFilter* pi = piGetFilter(); pi != nullptr) {
    // A null condition is passed as an empty text. The SQL filter then chooses its own key, which
    // __xAdopteFiltreSQL reads back.
    pi->xInit(CXYString<wchar_t>(pszCondition != nullptr ? pszCondition : L""), kFILTRE_CONDITION, nullptr);
    return __xAdopteFiltreSQL(pi);
  }
  std::wstring sCle = xpzHFiltre(pszCondition, kFILTRE_CONDITION);
  // The table has just chosen the key, so the browsed key can only be set after the filter, unlike
  // the forms below where the caller names it.
  m_pclCleParcours = pclGetItemData(sCle.c_str());
  SetBrowseOrder(kHORDRE_ASCENDANT);
  return sCle;
}

std::wstring CTableAccess::xpzQueryMode_HFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus,
                                                const CAny* pclMax, bool bMaxInclus,
                                                const CXYString<wchar_t>& sCondition, int nOptions,
                                                bool bValeurCle) {
  CItemData* pclCle = __xpclCleRequete(pszCle, 21);
  CDataAccess::CSection cs(this);
  // A number past an integer key's range or with a fraction: its nearest
  // value, in the filter or not as its side says.
  CAny clMinProche;
  CAny clMaxProche;
  // The rounding works on a copy, so the caller's value is not changed, but it may change this
  // method's own inclusion flag. A null pointer is left null and keeps meaning an open bound.
  if (pclMin != nullptr) {
    clMinProche = *pclMin;
    pclCle->pclGetItem()->BorneEntiere(&clMinProche, true, &bMinInclus);
    pclMin = &clMinProche;
  }
  if (pclMax != nullptr) {
    clMaxProche = *pclMax;
    pclCle->pclGetItem()->BorneEntiere(&clMaxProche, false, &bMaxInclus);
    pclMax = &clMaxProche;
  }
  // The cast follows the rounding: once in an integer type, a bound would have lost the fraction
  // that decides its side.
  const CAny clMin = TableAccessFiltreCast(pclCle, pclMin);
  const CAny clMax = TableAccessFiltreCast(pclCle, pclMax);
  const CAny* pclMinCast = pclMin != nullptr ? &clMin : nullptr;
  const CAny* pclMaxCast = pclMax != nullptr ? &clMax : nullptr;
  if (ISQLFilter* pi = piGetFilter(); pi != nullptr) {
    // The query's filter walks key values; the plain filter below makes
    // the key's form itself.
    CAny clMinCle = clMin;
    CAny clMaxCle = clMax;
    // bValeurCle matters only to the SQL filter. An open bound is skipped, as its empty value has
    // no key form to calculate.
    if (bValeurCle) {
      if (pclMin != nullptr) TableAccessFiltreValeurCle(pclCle, this, &clMinCle);
      if (pclMax != nullptr) TableAccessFiltreValeurCle(pclCle, this, &clMaxCle);
    }
    TableAccessFiltreInitSQL(27, [&] {
      pi->xInit(pszCle, pclMin != nullptr ? &clMinCle : nullptr, bMinInclus, pclMax != nullptr ? &clMaxCle : nullptr,
                bMaxInclus, sCondition, nOptions);
    });
    return __xAdopteFiltreSQL(pi);
  }
  // On this path the browsed key and order are set first, so they have already changed if the
  // plain filter then throws.
  m_pclCleParcours = pclCle;
  SetBrowseOrder(kHORDRE_ASCENDANT);
  return xpzHFiltre(pszCle, pclMinCast, bMinInclus, pclMaxCast, bMaxInclus, sCondition, nOptions);
}

std::wstring CTableAccess::xpzQueryMode_HFiltre(const wchar_t* pszCle, const void* pMin, u32 nMin, bool bMinInclus,
                                                const void* pMax, u32 nMax, bool bMaxInclus,
                                                const wchar_t* pszCondition, bool bValeurCle, int eFormat) {
  CItemData* pclCle = __xpclCleRequete(pszCle, 22);
  CDataAccess::CSection cs(this);
  if (ISQLFilter* pi = piGetFilter(); pi != nullptr) {
    // The bytes as values of the key's type.
    const CItem* pclItem = pclCle->pclGetItem();
    // The bytes are turned into values by writing them to a copy of the current record and reading
    // them back, so the user's record is not altered.
    CRecordQB* pclBrouillon = __xpclClone(vpclGetCurrentRecord(), 7);
    // The destructor releases the copy on each way out, including an exception from a conversion
    // or from the filter's initialisation.
    struct Libere {
      CRecordQB* p;
      ~Libere() { p->dwRelease(); }
    } clLibere{pclBrouillon};
    CAny clMin;
    CAny clMax;
    // Both bounds go through the same item of the same draft record, so each is read back before
    // the next is written. A null pointer leaves the value empty, and the call to xInit passes it
    // as null.
    auto Borne = [&](const void* p, u32 n, CAny& cl) {
      if (p == nullptr) return;
      pclBrouillon->vxSetItemValue(pclItem, eFormat, p, n, 0);
      pclBrouillon->GetItemValue(&cl, pclItem, 0, 0);
    };
    Borne(pMin, nMin, clMin);
    Borne(pMax, nMax, clMax);
    if (bValeurCle) {
      if (pMin != nullptr) TableAccessFiltreValeurCle(pclCle, this, &clMin);
      if (pMax != nullptr) TableAccessFiltreValeurCle(pclCle, this, &clMax);
    }
    const CXYString<wchar_t> sCondition(pszCondition != nullptr ? pszCondition : L"");
    TableAccessFiltreInitSQL(26, [&] {
      pi->xInit(pszCle, pMin != nullptr ? &clMin : nullptr, bMinInclus, pMax != nullptr ? &clMax : nullptr,
                bMaxInclus, sCondition, kFILTRE_CONDITION);
    });
    const std::wstring sCle = __xAdopteFiltreSQL(pi);
    // The filter's key keeps the first interval of the filter as a plain
    // filter.
    if (m_pclCleParcours != nullptr) {
      // Must follow __xAdopteFiltreSQL, which sets the browsed key that this call puts the bounds
      // on.
      TableAccessFiltreInitSQL(26, [&] { __xFiltrePremierIntervalle(pi, sCondition); });
    }
    return std::wstring();
  }
  m_pclCleParcours = pclCle;
  SetBrowseOrder(kHORDRE_ASCENDANT);
  // eFormat and bValeurCle serve the SQL branch only. The plain filter gets the bytes as given,
  // with no option set.
  return xpzHFiltre(pszCle, pMin, static_cast<int>(nMin), bMinInclus, pMax, static_cast<int>(nMax), bMaxInclus,
                    pszCondition, 0);
}

void CTableAccess::__xFiltrePremierIntervalle(ISQLFilter* piFiltre, const CXYString<wchar_t>& sCondition) {
  const stTabInterval* pst = piFiltre->pclGetTabInterval();
  // Only the first interval is used. With no table of intervals or an empty one, the method leaves
  // the key without plain bounds.
  ISQLInterval* piPremier = pst != nullptr && pst->nNombre != 0 ? pst->ppiIntervalles[0] : nullptr;
  if (piPremier == nullptr) return;
  // The interval's bounds are key values (empty: open).
  const auto Borne = [](CAny* pcl) -> const CAny* {
    // A bound is open if it is absent, null, without a type or zero bytes long. When its size
    // cannot be read it is kept, and TableAccessFiltreOctets then raises 71051 instead of silently
    // widening the interval.
    if (pcl == nullptr || pcl->bEstNull() || pcl->nGetTypeCode() == 0) return nullptr;
    unsigned long n = 0;
    if (pcl->pclGetKind()->nGetUtilDataSize(&n) < 100 && n == 0) return nullptr;
    return pcl;
  };
  const CAny* pclMin = Borne(piPremier->pclGetValMin());
  const CAny* pclMax = Borne(piPremier->pclGetValMax());
  const bool bMinInclus = piPremier->bIsMinIn();
  const bool bMaxInclus = piPremier->bIsMaxIn();
  // With a condition xpzHFiltre gives everything to the table and does not call ReleaseFilter, so
  // the SQL filter stays attached.
  if (TableAccessFiltreCondition(sCondition.pszGet())) {
    (void)xpzHFiltre(m_pclCleParcours->pszGetName(), pclMin, bMinInclus, pclMax, bMaxInclus, sCondition, 0);
    return;
  }
  // Without a condition the plain filter would release the access's
  // former filters, the query's filter just initialised with them: the
  // bounds are set alone.
  std::vector<u8> tabMin;
  std::vector<u8> tabMax;
  const bool bMin = TableAccessFiltreOctets(m_pclCleParcours, pclMin, &tabMin);
  const bool bMax = TableAccessFiltreOctets(m_pclCleParcours, pclMax, &tabMax);
  // The filter's interval holds the key's own values, taken as they are.
  (void)_xpzSetMinMaxFilter(m_pclCleParcours->pszGetName(), bMin ? tabMin.data() : nullptr,
                            static_cast<u32>(tabMin.size()), bMinInclus, bMax ? tabMax.data() : nullptr,
                            static_cast<u32>(tabMax.size()), bMaxInclus, false,
                            static_cast<int>(CTableGeneric::kFORME_WCHAR | CTableGeneric::kFORME_BORNES_CLES));
  // Setting the bounds does not touch the filter items or the property, so this records them. The
  // key is already the second filter item, so its filter is not freed here.
  __NewFilterActive(m_pclCleParcours, bMin ? &tabMin : nullptr, bMinInclus, bMax ? &tabMax : nullptr, bMaxInclus,
                    nullptr, false);
}

void CTableAccess::xQueryMode_HActiveFiltre(const wchar_t* pszCle) {
  // With an SQL filter the switch is left wholly to it, null or "*" included. The table's filters
  // and the saved filter item are used only without one.
  if (ISQLFilter* pi = piGetFilter(); pi != nullptr) {
    pi->SwitchFilter(pszCle, true);
  } else {
    xHActiveFiltre(pszCle);
  }
}

void CTableAccess::xQueryMode_HDesactiveFiltre(const wchar_t* pszCle) {
  // Mirrors xQueryMode_HActiveFiltre: both must choose by the same test, or a filter switched off
  // on one side would be switched on again on the other.
  if (ISQLFilter* pi = piGetFilter(); pi != nullptr) {
    pi->SwitchFilter(pszCle, false);
  } else {
    xHDesactiveFiltre(pszCle);
  }
}

// ---- Statistics.

bool CTableAccess::__xbGetStatistic(CItemData* pclCle, i64* pnEnr, i64* pnDoublons, i64* pnIntervalle,
                                    const void* pMin, int nMin, const void* pMax, int nMax) {
  // Statistics do not bind the table on demand: while none is bound the answer is false, which the
  // public counts turn into -1.
  if (m_pclTable == nullptr) return false;
  return m_pclTable->xbGetStatistic(this, pclCle, pnEnr, pnDoublons, pnIntervalle, pMin,
                                    __nTailleBorne(pclCle, pMin, nMin), pMax, __nTailleBorne(pclCle, pMax, nMax),
                                    true, true, 16);
}

bool CTableAccess::xbGetStatistic(const wchar_t* pszCle, i64* pnEnr, i64* pnDoublons, i64* pnIntervalle,
                                  const void* pMin, int nMin, const void* pMax, int nMax) {
  CItemData* pclCle = __xpclCleFiltre(pszCle);
  CDataAccess::CSection cs(this);
  return __xbGetStatistic(pclCle, pnEnr, pnDoublons, pnIntervalle, pMin, nMin, pMax, nMax);
}

i64 CTableAccess::xllHStatNbEnr(const wchar_t* pszCle) {
  i64 n = -1;
  // The result pointers left null are figures not asked for. -1 means no statistic, so a caller
  // can tell it from a true count of 0.
  return xbGetStatistic(pszCle, &n, nullptr, nullptr, nullptr, 0, nullptr, 0) ? n : -1;
}

i64 CTableAccess::xllHStatNbDoublon(const wchar_t* pszCle) {
  i64 n = -1;
  return xbGetStatistic(pszCle, nullptr, &n, nullptr, nullptr, 0, nullptr, 0) ? n : -1;
}

i64 CTableAccess::xllHStatNbEnrIntervalle(const wchar_t* pszCle, const void* pMin, int nMin, const void* pMax,
                                          int nMax) {
  i64 n = -1;
  return xbGetStatistic(pszCle, nullptr, nullptr, &n, pMin, nMin, pMax, nMax) ? n : -1;
}

i64 CTableAccess::vxllStatNbRecordRange(CItemData* pclCle, const CAny* pclMin, const CAny* pclMax, bool bMinExclu,
                                        bool bMaxExclu, bool bFormeMin, bool bFormeMax) {
  CDataAccess::CSection cs(this);
  if (pclCle == nullptr || pclCle->pclGetItem() == nullptr || m_pclTable == nullptr) return -1;
  // The bytes of each bound in the item's form, from a copy of the value
  // (a value already in the item's stored form when its flag says so).
  const CItem* pclItem = pclCle->pclGetItem();
  // These copies hold the values whose bytes pMin and pMax address, so they must stay in scope
  // until the table has answered.
  CAny clMin;
  CAny clMax;
  const void* pMin = nullptr;
  const void* pMax = nullptr;
  unsigned nMin = 0;
  unsigned nMax = 0;
  // A number past an integer key's range or with a fraction takes its
  // nearest value, counted or not as its side says.
  bool bMinInclus = !bMinExclu;
  bool bMaxInclus = !bMaxExclu;
  if (pclMin != nullptr) {
    clMin = *pclMin;
    // A value already in stored form is not rounded: its bytes are to be used as they are.
    if (!bFormeMin) pclItem->BorneEntiere(&clMin, true, &bMinInclus);
    pclItem->xGetPtrAndSizeWithCast(&pMin, &nMin, &clMin, this, this, bFormeMin ? 1 : 0);
  }
  // This compares addresses, not values. Sharing also needs the same form and a minimum whose
  // inclusion the rounding left alone; otherwise the maximum is rounded for its own side.
  if (pclMax != nullptr && pclMax == pclMin && bFormeMax == bFormeMin && bMinInclus == !bMinExclu) {
    // One value for both bounds (an equality's): its bytes are the same.
    pMax = pMin;
    nMax = nMin;
  } else if (pclMax != nullptr) {
    clMax = *pclMax;
    if (!bFormeMax) pclItem->BorneEntiere(&clMax, false, &bMaxInclus);
    pclItem->xGetPtrAndSizeWithCast(&pMax, &nMax, &clMax, this, this, bFormeMax ? 1 : 0);
  }
  // Rounding works with inclusion and the table takes exclusion, so the flags are turned back. If
  // a minimum came in with bMinExclu false and rounding cleared bMinInclus, the table gets true.
  bMinExclu = !bMinInclus;
  bMaxExclu = !bMaxInclus;
  i64 n = -1;
  if (!m_pclTable->xbGetStatistic(this, pclCle, nullptr, nullptr, &n, pMin, pMin != nullptr ? nMin : 0, pMax,
                                  pMax != nullptr ? nMax : 0, bMinExclu, bMaxExclu, 16))
    return -1;
  return n;
}

void CTableAccess::__xHStatCalculeBloquant(const wchar_t* pszCle, int eMode) {
  CDataAccess::CSection cs(this);
  // Checked before the table is bound, so a refused call does not open anything.
  __xCheckWriteMode(14);
  (void)__xpclTableLiee(IXStream::ACCESS_AUCUN);
  // For "*" the table receives a null key. A null or empty name is not "all" here: it means the
  // current filter's key or the browsed one, and 71036 if there is neither.
  const bool bTous = pszCle != nullptr && std::wcscmp(pszCle, L"*") == 0;
  m_pclTable->xHStatCalcule(this, bTous ? nullptr : __xpclCleFiltre(pszCle), eMode);
}

bool CTableAccess::bStatAvailable(const wchar_t* pszCle) {
  try {
    // __xpclCleFiltre throws when there is no key to use. The catch turns this, like any other
    // CXError, into "not available".
    CItemData* pclCle = __xpclCleFiltre(pszCle);
    CDataAccess::CSection cs(this);
    return m_pclTable != nullptr && m_pclTable->xbStatAvailable(this, pclCle->pclGetItem());
  } catch (const CXError&) {
    return false;
  }
}

i64 CTableAccess::vxlGetStatTime(const wchar_t* pszCle) {
  CItemData* pclCle = __xpclCleFiltre(pszCle);
  CDataAccess::CSection cs(this);
  // The table call fills in a version, which this method drops; xGetStatTimeVersion returns both.
  // With no table bound the time is 0.
  u32 nVersion = 0;
  return m_pclTable != nullptr ? m_pclTable->vxlGetStatTime(this, pclCle, &nVersion) : 0;
}

void CTableAccess::xGetStatTimeVersion(CItemData* pclCle, int& nTemps, u32& nVersion) {
  CDataAccess::CSection cs(this);
  // Set before the table is tested, so that without one both results are 0 and not whatever the
  // caller had in them.
  nVersion = 0;
  nTemps = m_pclTable != nullptr ? static_cast<int>(m_pclTable->vxlGetStatTime(this, pclCle, &nVersion)) : 0;
}

}  // namespace vj

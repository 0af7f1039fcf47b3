/*
 * Copies item values between two accesses in a fixed order: names are split, every check runs, a
 * clone is taken if source and destination are the same record, the destination is reset if asked,
 * and then the pairs are copied. The checks have to come first because the reset destroys the
 * destination's values. __xCheckItems and xCopyRecordItems choose between the same three cases
 * (two lists, a target list alone, no target list), so a change to one must be matched in the
 * other.
 */
#include "db/items/CRecordItemsCopier.h"

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemNameExtractor.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"

namespace vj {

namespace {

constexpr unsigned kCOPIE_FICHIER = 142;

std::vector<std::wstring> CopieNoms(const wchar_t* psz) {
  std::vector<std::wstring> tab;
  CItemNameExtractor cl;
  cl.xExtraction(psz, &tab, false);
  return tab;
}

// Releases the clone of a record copied onto itself, also on error.
class CCopieClone {
 public:
  ~CCopieClone() {
    if (m_pcl != nullptr) m_pcl->dwRelease();
  }
  // Takes a reference of its own, because vxpclGetClone hands over a record that has none yet; the
  // destructor's release then frees the clone.
  void Prend(CRecord* pcl) {
    pcl->dwAddRef();
    m_pcl = pcl;
  }

 private:
  CRecord* m_pcl = nullptr;
};

}  // namespace

void CRecordItemsCopier::__xCheckItems(CDataAccess* pclCible, const std::vector<std::wstring>* pCible,
                                       CDataAccess* pclSource, const std::vector<std::wstring>* pSource,
                                       u32 nOptions) {
  if (pCible != nullptr) {
    for (const std::wstring& s : *pCible) {
      const CItem* pcl = pclCible->vpclGetItemByName(s.c_str());
      if (pcl == nullptr) xThrowError(kCOPIE_FICHIER, 1, 71036, s.c_str(), pclCible->pszGetName());
      // An automatic identifier is an error only when it is named in the target list; a copy of
      // all items skips it silently in __xCopyItem.
      if ((nOptions & kOPTION_IDAUTO) == 0 && pcl->bIsIdAuto()) {
        xThrowError(kCOPIE_FICHIER, 2, 72311, pclCible->pszGetName(), s.c_str());
      }
      if (pcl->bComposedKey()) xThrowError(kCOPIE_FICHIER, 3, 71007, pclCible->pszGetName(), s.c_str());
    }
  }
  if (pCible != nullptr && pSource != nullptr) {
    if (pCible->size() != pSource->size()) {
      xThrowError(kCOPIE_FICHIER, 4, 72306, static_cast<int>(pSource->size()), static_cast<int>(pCible->size()));
    }
    for (const std::wstring& s : *pSource) {
      if (pclSource->vpclGetItemByName(s.c_str()) == nullptr) {
        xThrowError(kCOPIE_FICHIER, 1, 71036, s.c_str(), pclSource->pszGetName());
      }
    }
    return;
  }
  if (pCible != nullptr) {
    for (const std::wstring& s : *pCible) {
      // One common name is enough to go on; listed names the source lacks are passed over during
      // the copy.
      if (pclSource->vpclGetItemByName(s.c_str()) != nullptr) return;
    }
  } else {
    for (int i = 0; i < pclCible->vnGetNumItem(); ++i) {
      const CItem* pcl = pclCible->vpclGetItemByIndice(i);
      if (pcl != nullptr && pclSource->vpclGetItemByName(pcl->pszGetName()) != nullptr) return;
    }
  }
  xThrowError(kCOPIE_FICHIER, 5, 72317, pclCible->pszGetName(), pclSource->pszGetName());
}

void CRecordItemsCopier::__xCopyItem(CDataAccess* pclCible, CDataAccess* pclSource, CRecord* pclRecordSource,
                                     CItem* pclItemSource, CItem* pclItemCible, u32 nOptions) {
  // A composed key has no value of its own to receive, as it is built from its components.
  if (pclItemCible->bComposedKey()) return;
  if (pclItemCible->bIsComputed() && !pclItemCible->bStocke()) return;  // volatile
  if ((nOptions & kOPTION_IDAUTO) == 0 && pclItemCible->bIsIdAuto()) return;
  const u32 nCible = pclItemCible->nGetDimension();
  const u32 nSource = pclItemSource->nGetDimension();
  // A single value goes to the first element of an array, and an array gives its first element to
  // a single value. Index -1 is passed for an item of dimension 1.
  if (nSource == 1) {
    pclCible->vxCopyValue(pclItemCible, nullptr, nCible == 1 ? -1 : 0, pclSource, pclItemSource, pclRecordSource, -1,
                          nOptions);
  } else if (nCible == 1) {
    pclCible->vxCopyValue(pclItemCible, nullptr, -1, pclSource, pclItemSource, pclRecordSource, 0, nOptions);
  } else {
    // Arrays are paired up to the shorter one: from 3 elements to 5, elements 0 to 2 are copied
    // and 3 and 4 are left as they are.
    for (u32 i = 0; i < nCible && i < nSource; ++i) {
      pclCible->vxCopyValue(pclItemCible, nullptr, static_cast<int>(i), pclSource, pclItemSource, pclRecordSource,
                            static_cast<int>(i), nOptions);
    }
  }
}

void CRecordItemsCopier::xCopyRecordItems(CDataAccess* pclCible, CDataAccess* pclSource, CRecord* pclRecordSource,
                                          const wchar_t* pszItemsCible, const wchar_t* pszItemsSource, u32 nOptions) {
  std::vector<std::wstring> tabCible;
  std::vector<std::wstring> tabSource;
  if (pszItemsCible != nullptr) tabCible = CopieNoms(pszItemsCible);
  if (pszItemsSource != nullptr) tabSource = CopieNoms(pszItemsSource);
  // The pointers keep "no list" apart from a list that yields no names: a target list without
  // names, given alone, matches nothing and ends in 72317.
  const std::vector<std::wstring>* pCible = pszItemsCible != nullptr ? &tabCible : nullptr;
  const std::vector<std::wstring>* pSource = pszItemsSource != nullptr ? &tabSource : nullptr;
  __xCheckItems(pclCible, pCible, pclSource, pSource, nOptions);

  CRecord* pclCourant = pclCible->vpclGetCurrentRecord();
  CRecord* pclOrigine = pclRecordSource != nullptr ? pclRecordSource : pclSource->vpclGetCurrentRecord();
  CCopieClone clClone;
  if (pclOrigine != nullptr && pclOrigine == pclCourant) {
    // Copying a record onto itself changes something only if a reset comes first and a list limits
    // what is put back; otherwise there is nothing to do.
    if ((nOptions & kOPTION_RAZ) == 0 || (pCible == nullptr && pSource == nullptr)) return;
    auto* pclQB = dynamic_cast<CRecordQB*>(pclOrigine);
    if (pclQB == nullptr) return;
    // The reset below would wipe the values about to be read, so they are read from a clone.
    pclOrigine = pclQB->vxpclGetClone(7);
    clClone.Prend(pclOrigine);
  }
  if ((nOptions & kOPTION_RAZ) != 0) pclCible->vxHRAZ(L"*", false, nullptr);

  if (pCible != nullptr && pSource != nullptr) {
    for (std::size_t i = 0; i < pCible->size(); ++i) {
      CItem* pclS = pclSource->vpclGetItemByName((*pSource)[i].c_str());
      // Neither lookup is tested for null, because __xCheckItems has already found every name of
      // both lists.
      CItem* pclC = pclCible->vpclGetItemByName((*pCible)[i].c_str());
      __xCopyItem(pclCible, pclSource, pclOrigine, pclS, pclC, nOptions);
    }
  } else if (pCible != nullptr) {
    for (const std::wstring& s : *pCible) {
      CItem* pclS = pclSource->vpclGetItemByName(s.c_str());
      CItem* pclC = pclCible->vpclGetItemByName(s.c_str());
      if (pclS != nullptr && pclC != nullptr) __xCopyItem(pclCible, pclSource, pclOrigine, pclS, pclC, nOptions);
    }
  } else {
    // A source list given without a target list also ends up here, and its names are not used.
    for (int i = 0; i < pclCible->vnGetNumItem(); ++i) {
      CItem* pclC = pclCible->vpclGetItemByIndice(i);
      CItem* pclS = pclC != nullptr ? pclSource->vpclGetItemByName(pclC->pszGetName()) : nullptr;
      if (pclS != nullptr) __xCopyItem(pclCible, pclSource, pclOrigine, pclS, pclC, nOptions);
    }
  }
}

}  // namespace vj

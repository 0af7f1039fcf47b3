// Copies of item values for another engine context.
#include <new>

#include "db/access/CItemManagment.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "include/IExpEvaluable.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// Duplicates item values for another context, using a table that maps each source object to its
// copy so that an object reached by several paths is copied once. The copy entry points look in
// that table first and build a new object only on a miss; the new object then registers itself
// before its members are filled in. Data accesses are only looked up, while settings, cached
// values, expression and state are duplicated or taken from the table. A lookup gives null for a
// missing table, a null source or an unknown one.
void* pItemDataCopieFaite(const CHashTableBounce* pclCopies, const void* pSource) {
  void* p = nullptr;
  if (pclCopies != nullptr && pSource != nullptr && pclCopies->bGetElement(pSource, &p, nullptr)) return p;
  return nullptr;
}

// The first registration wins: a source already in the table keeps its existing copy. A failed
// insertion is raised as bad_alloc, so callers must be ready to undo their work.
void ItemDataEnregistre(CHashTableBounce* pclCopies, const void* pSource, void* pCopie) {
  if (pclCopies == nullptr || pclCopies->bGetElement(pSource, nullptr, nullptr)) return;
  if (!pclCopies->bAddElement(const_cast<void*>(pSource), pCopie)) throw std::bad_alloc();
}

}  // namespace

void CItemData::vxCopyContext(CContext* pclContexte, const CItemData* pclSource, CHashTableBounce* pclCopies,
                              ICopyContextInfo* piInfo, u32 nOptions) {
  // Registered before any member is copied, so that a nested copy leading back to this source
  // finds this object instead of starting another one.
  ItemDataEnregistre(pclCopies, pclSource, this);
  const CItemData& cl = *pclSource;
  // These two flags are not carried over; the other flags are.
  m_byFlags = static_cast<u8>(cl.m_byFlags & ~(kFLAG_LU | kFLAG_LIBERE));
  // The new item is referenced before the old one is released, so the count cannot drop to zero in
  // between when both are the same item.
  if (cl.m_pclItem != nullptr) cl.m_pclItem->AddRef();
  if (m_pclItem != nullptr) m_pclItem->dwRelease();
  m_pclItem = cl.m_pclItem;
  m_sNom = cl.m_sNom;
  m_bMemo = cl.m_bMemo;
  m_nIndiceMemo = cl.m_nIndiceMemo;
  // Accesses are not copied here: one that is not yet in the table gives null, so it has to be
  // registered beforehand. The owner then falls back on the access.
  m_pclAcces = static_cast<CDataAccess*>(pItemDataCopieFaite(pclCopies, cl.m_pclAcces));
  m_pclProprietaire = static_cast<CDataAccess*>(pItemDataCopieFaite(pclCopies, cl.m_pclProprietaire));
  if (m_pclProprietaire == nullptr) m_pclProprietaire = m_pclAcces;
  // Settings of its own: the new context's user status starts from them.
  auto* pclGestion = new CItemManagment();
  if (cl.m_pclGestion != nullptr) *pclGestion = *cl.m_pclGestion;
  pclGestion->dwAddRef();
  __LacheGestion();
  m_pclGestion = pclGestion;
  m_bGestionPartagee = false;
  // The last argument makes this object take one reference on each non-null cached value.
  xCopyArrayCAny(&m_tabCache, cl.m_tabCache, pclCopies, nOptions, true);
  m_nTailleCache = cl.m_nTailleCache;
  // The computed expression: the copy the map holds, else one its library
  // makes (a valued column's cannot be compiled again from the item).
  // The default expressions are compiled again on demand.
  if (cl.m_piExpression != nullptr) {
    IExpEvaluable* pi = nullptr;
    // A hit may still yield a null pointer, which is handled as a miss. The expression found in
    // the table gains a reference here; one just made by the copy call does not.
    if (cl.m_piExpression->bGetInterfaceHashReference(&pi, pclCopies, nOptions) && pi != nullptr) {
      pi->dwAddRef();
    } else {
      pi = cl.m_piExpression->vxpiCopyContext(pclCopies, piInfo, nOptions);
    }
    SetCalculateItem(pi);
  }
  if (cl.m_pclEtat != nullptr) {
    auto* pclEtat = static_cast<CLastItem*>(pItemDataCopieFaite(pclCopies, cl.m_pclEtat));
    if (pclEtat == nullptr) {
      pclEtat = static_cast<CLastItem*>(cl.m_pclEtat->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions));
    }
    delete m_pclEtat;
    m_pclEtat = pclEtat;
  }
}

CItemData* CItemData::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       u32 nOptions) const {
  auto* pcl = new CItemData();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions);
  } catch (...) {
    // Removes the table entry before the object is deleted, otherwise later lookups would return a
    // dangling pointer. An entry naming another copy is left alone.
    if (pItemDataCopieFaite(pclCopies, this) == pcl) pclCopies->bDeleteElement(this, nullptr, nullptr);
    delete pcl;
    throw;
  }
  return pcl;
}

IItemData* CItemData::vxpiCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      unsigned nOptions) {
  auto* pcl = static_cast<CItemData*>(pItemDataCopieFaite(pclCopies, this));
  if (pcl == nullptr) pcl = vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
  return pcl;
}

bool CItemData::bGetInterfaceHashReference(IItemData** ppiCopie, CHashTableBounce* pclCopies, unsigned nOptions) {
  return s_bGetInterfaceHashReference(this, ppiCopie, pclCopies, nOptions);
}

bool CItemData::s_bGetInterfaceHashReference(CItemData* pcl, IItemData** ppiCopie, CHashTableBounce* pclCopies,
                                             unsigned) {
  *ppiCopie = nullptr;
  // A null source is a success with a null result, so false means only that no copy is registered
  // yet.
  if (pcl == nullptr) return true;
  auto* pclCopie = static_cast<CItemData*>(pItemDataCopieFaite(pclCopies, pcl));
  if (pclCopie == nullptr) return false;
  *ppiCopie = pclCopie;
  return true;
}

void CItemData::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja) {
  // The object is mapped to itself, so later lookups return it in place of a duplicate.
  if (!bDeja) ItemDataEnregistre(pclCopies, this, this);
  if (m_pclEtat != nullptr) m_pclEtat->vxPatchCopyContext(pclCopies, pclInfo, false);
}

void CItemData::xCopyArrayCAny(std::vector<CAny*>* pTabCible, const std::vector<CAny*>& tabSource,
                               CHashTableBounce* pclCopies, u32, bool bAddRef) {
  for (CAny*& pcl : *pTabCible) {
    if (pcl != nullptr) pcl->dwRelease();
    pcl = nullptr;
  }
  // All slots are null before filling starts, so an exception midway leaves only valid pointers or
  // nulls. With source {A, null, A}, the result is {A', null, A'}, and A' gains two references if
  // bAddRef is set.
  pTabCible->assign(tabSource.size(), nullptr);
  for (std::size_t i = 0; i < tabSource.size(); ++i) {
    const CAny* pclSource = tabSource[i];
    if (pclSource == nullptr) continue;
    auto* pcl = static_cast<CAny*>(pItemDataCopieFaite(pclCopies, pclSource));
    if (pcl == nullptr) {
      pcl = new CAny(*pclSource);
      try {
        ItemDataEnregistre(pclCopies, pclSource, pcl);
      } catch (...) {
        // The value is in neither the table nor the array yet, so nothing else would free it.
        delete pcl;
        throw;
      }
    }
    // A value not referenced by the copy belongs to the bounce table's
    // owner, which found it there.
    if (bAddRef) pcl->dwAddRef();
    (*pTabCible)[i] = pcl;
  }
}

void CItemData::xCopyArrayIItemData(std::vector<IItemData*>* pTabCible, const std::vector<IItemData*>& tabSource,
                                    CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                    u32 nOptions, bool bAddRef) {
  pTabCible->clear();
  pTabCible->reserve(tabSource.size());
  for (IItemData* pi : tabSource) {
    if (pi == nullptr) {
      // Nulls keep their place so that indices match those of the source.
      pTabCible->push_back(nullptr);
      continue;
    }
    // The engine hands its own holders to the SQL engine.
    auto* pclSource = static_cast<CItemData*>(pi);
    auto* pcl = static_cast<CItemData*>(pItemDataCopieFaite(pclCopies, pclSource));
    if (pcl == nullptr) pcl = pclSource->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
    if (bAddRef) pcl->AddRef();
    pTabCible->push_back(pcl);
  }
}

}  // namespace vj

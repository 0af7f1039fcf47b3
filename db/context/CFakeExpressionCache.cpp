// The expressions a record value keeps, and the face of a data access they
// read the record's items through.
#include "db/context/CFakeExpressionCache.h"

#include <algorithm>
#include <tuple>

#include "db/context/CFakeDataAccess.h"
#include "db/items/CItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableDesc.h"
#include "include/IExpEvaluable.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {
// A write through an item view of the cache.
constexpr unsigned int kFEC_ECRITURE = 72321;

// Shared answer of the refused writes. The error object is optional, so a null one just loses the
// detail; the false returned still tells the expression that nothing was written.
bool FEC_bRefuse(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, kFEC_ECRITURE);
  return false;
}

// Strict order on (item, element, kind) that both searches and the insertion rely on. The kind is
// negated so that a column expression sorts before a default one under the same numbers: for item
// 3, element 0, the column key (3, 0, false) comes before the default key (3, 0, true). Changing
// this order without changing the searches would make kept entries impossible to find.
bool FEC_bAvant(int nIndice, int nElement, bool bColonne, int nIndiceB, int nElementB, bool bColonneB) {
  return std::make_tuple(nIndice, nElement, !bColonne) < std::make_tuple(nIndiceB, nElementB, !bColonneB);
}
}  // namespace

// Releases the one reference held by each entry still in the table. Expressions taken out by
// piPrendDefaultExpression are no longer there, so they are not released twice.
CFakeExpressionCache::~CFakeExpressionCache() {
  for (STExpression& st : m_tabExpressions) st.piExpression->dwRelease();
}

// Binary search giving the place where the key stands or would have to be inserted. The result may
// be the end or a neighbouring entry, so a caller has to compare all three parts of the key before
// using it. The 0 passed as the value is a placeholder: the lambda compares against the captured
// key.
std::vector<CFakeExpressionCache::STExpression>::iterator CFakeExpressionCache::__itCherche(int nIndice, int nElement,
                                                                                          bool bColonne) {
  return std::lower_bound(m_tabExpressions.begin(), m_tabExpressions.end(), 0, [&](const STExpression& st, int) {
    return FEC_bAvant(st.nIndice, st.nElement, st.bColonne, nIndice, nElement, bColonne);
  });
}

std::vector<CFakeExpressionCache::STExpression>::const_iterator CFakeExpressionCache::__itCherche(
    int nIndice, int nElement, bool bColonne) const {
  return std::lower_bound(m_tabExpressions.begin(), m_tabExpressions.end(), 0, [&](const STExpression& st, int) {
    return FEC_bAvant(st.nIndice, st.nElement, st.bColonne, nIndice, nElement, bColonne);
  });
}

// Takes over the caller's reference whatever happens: it is stored, released because an entry
// already has the key, or released when the insertion throws. The caller must therefore go on with
// the returned pointer, as the one passed in may be gone.
IExpEvaluable* CFakeExpressionCache::__piGarde(int nIndice, int nElement, bool bColonne, IExpEvaluable* piExpression) {
  auto it = __itCherche(nIndice, nElement, bColonne);
  if (it != m_tabExpressions.end() && it->nIndice == nIndice && it->nElement == nElement && it->bColonne == bColonne) {
    piExpression->dwRelease();  // the one kept wins
    return it->piExpression;
  }
  // Growing the vector can throw; the reference belongs to no entry at that point and would leak
  // without the release.
  try {
    m_tabExpressions.insert(
        it, STExpression{piExpression, static_cast<u16>(nIndice), static_cast<u16>(nElement), bColonne});
  } catch (...) {
    piExpression->dwRelease();
    throw;
  }
  return piExpression;
}

// Resolves the index against the description of the access now attached, so the answer is null
// between operations and for an index outside 0 to nGetNumItems() - 1. Nothing is remembered from
// one call to the next, which lets the cache pass from one access to another.
CItem* CFakeExpressionCache::__pclGetItem(int nIndice) const {
  const CTableDesc* pclDesc = m_pclAcces != nullptr ? m_pclAcces->pclGetTableDesc() : nullptr;
  if (pclDesc == nullptr || nIndice < 0 || nIndice >= pclDesc->nGetNumItems()) return nullptr;
  return pclDesc->pclGetItem(nIndice);
}

// The search comes first, so a kept expression is returned even with no access attached; compiling
// a new one needs the access for its description.
IExpEvaluable* CFakeExpressionCache::xpiGetColumnExpression(int nIndice) {
  auto it = __itCherche(nIndice, 0, true);
  if (it != m_tabExpressions.end() && it->nIndice == nIndice && it->nElement == 0 && it->bColonne)
    return it->piExpression;
  const CItem* pclItem = __pclGetItem(nIndice);
  if (pclItem == nullptr || !pclItem->bIsComputed()) return nullptr;
  // The item was found, so m_pclAcces is not null here. The position searched above is not reused:
  // __piGarde searches again, which stays right even if the table changed during the compilation.
  IExpEvaluable* pi = pclItem->xpiCreateValueExpression(m_pclAcces->pclGetTableDesc(), this);
  return pi != nullptr ? __piGarde(nIndice, 0, true, pi) : nullptr;
}

// Moves the reference from the table to the caller by erasing the entry without releasing it. A
// second call with the same key gives null until GardeDefaultExpression puts an expression back.
IExpEvaluable* CFakeExpressionCache::piPrendDefaultExpression(int nIndice, int nElement) {
  auto it = __itCherche(nIndice, nElement, false);
  if (it == m_tabExpressions.end() || it->nIndice != nIndice || it->nElement != nElement || it->bColonne)
    return nullptr;
  IExpEvaluable* pi = it->piExpression;
  m_tabExpressions.erase(it);
  return pi;
}

void CFakeExpressionCache::GardeDefaultExpression(int nIndice, int nElement, IExpEvaluable* piExpression) {
  if (piExpression == nullptr) return;
  // A negative number would wrap when stored as u16, -1 becoming 65535, and file the expression
  // under a foreign key. The reference was handed over, so it is released even though nothing is
  // kept.
  if (nIndice < 0 || nElement < 0) {
    piExpression->dwRelease();
    return;
  }
  __piGarde(nIndice, nElement, false, piExpression);
}

// Looks the name up in the current description, then finds or makes the view for the physical
// index. Several spellings that lead to the same item thus share one view.
IItemData* CFakeExpressionCache::piGetItemData(const wchar_t* pszItem) const {
  const CTableDesc* pclDesc = m_pclAcces != nullptr ? m_pclAcces->pclGetTableDesc() : nullptr;
  const CItem* pclItem = pclDesc != nullptr && pszItem != nullptr ? pclDesc->pclGetItem(pszItem) : nullptr;
  if (pclItem == nullptr) return nullptr;
  const auto nIndice = static_cast<u16>(pclItem->nGetPhysicalIndice());
  for (const auto& p : m_tabVues)
    if (p->nGetIndice() == nIndice) return p.get();
  // The views are held by pointer, so an address given to an expression stays valid when the
  // vector grows. They live as long as the cache and must not be used after it.
  m_tabVues.push_back(std::make_unique<CFakeItemData>(const_cast<CFakeExpressionCache*>(this), nIndice));
  return m_tabVues.back().get();
}

IItemData* CFakeExpressionCache::vpiQuery_GetItemData(const wchar_t* /*pszTable*/, const wchar_t* pszItem,
                                                      int /*nNiveau*/) {
  return piGetItemData(pszItem);
}

// Answers with a reference for the caller on both paths. An entry in the map means this cache was
// already copied, so records sharing it before the copy can share the new one too. The compiled
// expressions are not carried over, since they were made against this cache and read through it.
CFakeExpressionCache* CFakeExpressionCache::vxpclCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo*,
                                                             u32) {
  void* p = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(this, &p, nullptr) && p != nullptr) {
    auto* pclDeja = static_cast<CFakeExpressionCache*>(p);
    pclDeja->dwAddRef();
    return pclDeja;
  }
  auto* pcl = new CFakeExpressionCache();
  pcl->dwAddRef();
  // The reference was added before registering, so a failure of the map can be undone with a
  // single dwRelease.
  if (pclCopies != nullptr) {
    try {
      pclCopies->xAddElement(this, pcl);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
  }
  return pcl;
}

bool CFakeExpressionCache::bGetInterfaceHashReference(IDataAccess** ppiCopie, CHashTableBounce*, u32) {
  if (ppiCopie != nullptr) *ppiCopie = nullptr;
  return false;
}

const wchar_t* CFakeExpressionCache::pszGetName() const {
  return m_pclAcces != nullptr ? m_pclAcces->pszGetName() : nullptr;
}

// ---- The item views.

CItem* CFakeExpressionCache::CFakeItemData::__pclGetItem() const { return m_pclCache->__pclGetItem(m_nIndice); }

// Each answer of a view looks its item up again by index instead of holding a pointer, because the
// description is reached through an access that changes from one operation to the next. Without an
// access the answers are null or false.
IItem* CFakeExpressionCache::CFakeItemData::piGetItem() { return __pclGetItem(); }

bool CFakeExpressionCache::CFakeItemData::bKey() {
  const CItem* pcl = __pclGetItem();
  return pcl != nullptr && pcl->bIsKey();
}

bool CFakeExpressionCache::CFakeItemData::bMemo() {
  const CItem* pcl = __pclGetItem();
  return pcl != nullptr && pcl->bMemo();
}

const wchar_t* CFakeExpressionCache::CFakeItemData::pszGetName() {
  const CItem* pcl = __pclGetItem();
  return pcl != nullptr ? pcl->pszGetName() : nullptr;
}

ILocale* CFakeExpressionCache::CFakeItemData::xpiGetCollator() {
  CItem* pcl = __pclGetItem();
  return pcl != nullptr ? pcl->xpiGetCollator() : nullptr;
}

// The way an expression gets its operands: the view passes its item to the access of the running
// operation. That call evaluates a computed item in its turn, through this same cache. With no
// access or no item the value is left untouched, without an error.
void CFakeExpressionCache::CFakeItemData::xGetValue(CAny* pclValeur, int nIndice, unsigned /*nFlag*/) {
  CItem* pcl = __pclGetItem();
  CFakeDataAccess* pclAcces = m_pclCache->pclGetDataAccess();
  if (pcl == nullptr || pclAcces == nullptr || pclValeur == nullptr) return;
  pclAcces->vxGetItemValue(pcl, pclValeur, nIndice, nullptr);
}

bool CFakeExpressionCache::CFakeItemData::bGetInterfaceHashReference(IItemData** ppiCopie, CHashTableBounce*,
                                                                     unsigned) {
  if (ppiCopie != nullptr) *ppiCopie = nullptr;
  return false;
}

bool CFakeExpressionCache::CFakeItemData::bSetValue(const IItemData*, CXError* pclErreur) {
  return FEC_bRefuse(pclErreur);
}
bool CFakeExpressionCache::CFakeItemData::bGetValueRecord(IRecord*, CAny*, int, CXError* pclErreur) {
  return FEC_bRefuse(pclErreur);
}
bool CFakeExpressionCache::CFakeItemData::bSetValueRecord(IRecord*, CAny*, int, unsigned, CXError* pclErreur) {
  return FEC_bRefuse(pclErreur);
}
bool CFakeExpressionCache::CFakeItemData::vbSetValueFast(const CAny*, int, CXError* pclErreur) {
  return FEC_bRefuse(pclErreur);
}
bool CFakeExpressionCache::CFakeItemData::vbEcritParOctets(const void*, int, CXError* pclErreur) {
  return FEC_bRefuse(pclErreur);
}

}  // namespace vj

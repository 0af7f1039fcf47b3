// The items of a record value: their validity across description changes,
// their values, null states, elements, copies, resets and memos, all
// through a stand-alone access over the owner record.
#include "db/context/CKLRecordItem.h"

#include <new>

#include "db/context/CFakeDataAccess.h"
#include "db/context/CKLRecord.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "include/IObjetComposante.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// First argument of every error raised here. The second argument numbers the place of the raise, 1
// to 13 with none used twice, so a new raise needs a new number.
constexpr unsigned int kKLRUB_SOURCE = 155;
constexpr unsigned int kKLRUB_INVALIDE = 71036;
constexpr unsigned int kKLRUB_SANS_RECORD = 71806;
constexpr unsigned int kKLRUB_TABLEAU = 71010;
constexpr unsigned int kKLRUB_CLE_COMPOSEE = 71007;
constexpr unsigned int kKLRUB_CALCULE = 71056;
// Serves two refusals, told apart by place and name: place 7 passes the record's name when its
// description has no null support, place 8 the item's name when that item does not allow null.
constexpr unsigned int kKLRUB_NULL_REFUSE = 71039;
constexpr unsigned int kKLRUB_HORS_TABLEAU = 71013;
constexpr unsigned int kKLRUB_PAS_MEMO = 71026;
constexpr unsigned int kKLRUB_PAS_MEMO_INFO = 71028;

// An error set as it is raised, without the mapping of user codes.
template <typename... A>
void KLRub_ErreurDirecte(CXError* pclErreur, unsigned int nLieu, unsigned int nCode, A... args) {
  if (pclErreur == nullptr) return;
  try {
    // Thrown and caught on the spot, so that xThrowError fills the error as usual while the
    // calling method keeps running. The caller must therefore return by itself after this call.
    xThrowError(kKLRUB_SOURCE, nLieu, nCode, args...);
  } catch (CXError& cl) {
    pclErreur->Copy(cl);
  }
}

// The description numbers its memo items separately from its items; -1 stands for an item that is
// not a memo.
int KLRub_nIndiceMemo(const CTableDesc* pclDesc, const CItem* pclItem) {
  return pclItem->bMemo() ? pclDesc->nGetIndiceMemo(pclItem->nGetPhysicalIndice()) : -1;
}

}  // namespace

ITypeDescription* CKLRecordItem::ms_piType = nullptr;

CKLRecordItem::CKLRecordItem(CKLRecord* pclRecord, int nIndice, const wchar_t* pszNom, const wchar_t* pszNOM)
    : m_pclRecord(pclRecord), m_nIndice(nIndice), m_sNom(pszNom != nullptr ? pszNom : L""),
      m_sNOM(pszNOM != nullptr ? pszNOM : L"") {}

// An element leaves m_pclRecord null and reaches the record through its whole item, which the
// language reference taken here keeps alive. The names are copied because errors, xRAZ and the
// memo calls use them.
CKLRecordItem::CKLRecordItem(CKLRecordItem* pclEntier, int nIndice, int nElement)
    : m_pclEntier(pclEntier), m_nIndice(nIndice), m_nElement(nElement) {
  m_pclEntier->AddKelvishRef();
  __CopyName(pclEntier);
}

// The index is looked up first because pclGetItem reads it. When the item is found, the declared
// spelling comes from the description; otherwise the name as written stays, so that the error for
// an invalid item can still quote it.
CKLRecordItem::CKLRecordItem(CKLRecord* pclRecord, const wchar_t* pszRubrique) : m_pclRecord(pclRecord) {
  m_sNOM = QBMISC_sNomCompare(pszRubrique);
  m_nIndice = pclRecord != nullptr ? pclRecord->nGetPhysicalIndice(m_sNOM.c_str()) : -1;
  const CItem* pcl = pclGetItem();
  m_sNom = pcl != nullptr ? pcl->pszGetName() : (pszRubrique != nullptr ? pszRubrique : L"");
}

// An ordinary whole item has nothing to give back here: its record reference went with the last
// language reference, in ReleaseKelvishRef. Only elements and value copies still hold something.
CKLRecordItem::~CKLRecordItem() {
  if (m_pclEntier != nullptr) m_pclEntier->ReleaseKelvishRef();
  if (m_bProprietaire && m_pclRecord != nullptr) m_pclRecord->dwRelease();
}

// The result has no record, no whole item and a language count of 1, which is exactly the state
// CopieObjet recognises as a stand-alone variable.
CKLRecordItem* CKLRecordItem::s_pclCreeObjet(CCtxInfo* /*pclCtx*/, CXError* pclErreur) {
  try {
    auto* pcl = new CKLRecordItem(static_cast<CKLRecord*>(nullptr), -1, nullptr, nullptr);
    pcl->AddKelvishRef();
    return pcl;
  } catch (...) {
    CKLRecord::s_CopieErreurCourante(pclErreur);
    return nullptr;
  }
}

CKLRecordItem* CKLRecordItem::s_pclDepuisObjet(IObjetBase* piObjet) {
  if (piObjet == nullptr || ms_piType == nullptr) return nullptr;
  IObjetComposante* pi = piObjet->vpiGetIObjetComposante();
  if (pi == nullptr) return nullptr;
  void* p = pi->vpGetSafeObjetC(ms_piType);
  // Gives back the language reference that the interface getter took. The pointer returned carries
  // none of its own, so it is good only as long as the caller keeps piObjet.
  pi->vRelease();
  return static_cast<CKLRecordItem*>(p);
}

// ---- The language's references.

void CKLRecordItem::AddKelvishRef() {
  // fetch_add returns the count before the addition, so only the step from 0 to 1 goes on to take
  // the ordinary references.
  if (m_nRefKL.fetch_add(1) != 0) return;
  dwAddRef();
  // Elements are left out because their whole item took its own record reference, and value copies
  // because they already own one until destruction. ReleaseKelvishRef must test the same
  // condition, or the record's count drifts.
  if (m_pclEntier == nullptr && m_pclRecord != nullptr && !m_bProprietaire) m_pclRecord->dwAddRef();
}

void CKLRecordItem::ReleaseKelvishRef() {
  if (m_nRefKL.fetch_sub(1) != 1) return;
  // The record goes first, while the members can still be read: the dwRelease that follows may
  // destroy this object.
  if (m_pclEntier == nullptr && m_pclRecord != nullptr && !m_bProprietaire) m_pclRecord->dwRelease();
  dwRelease();
}

// ---- Validity.

bool CKLRecordItem::bIsValid() const {
  if (m_pclEntier != nullptr) return m_pclEntier->bIsValid();
  // Tells only whether an index is held, not whether it still names the same item. After a change
  // of description Invalidate must have set it to -1, or no new lookup by name takes place.
  return m_pclRecord != nullptr && m_nIndice != -1;
}

bool CKLRecordItem::bReinit() {
  if (m_pclEntier != nullptr) return m_pclEntier->bReinit();
  if (m_pclRecord == nullptr) return false;
  m_nIndice = m_pclRecord->nGetPhysicalIndice(m_sNOM.c_str());
  return bIsValid();
}

void CKLRecordItem::__xCheckValid() {
  if (m_pclEntier != nullptr) {
    m_pclEntier->__xCheckValid();
    // The whole item may just have been found at another place. If it moved from index 4 to 6, the
    // element still holds 4 until this line copies the 6.
    m_nIndice = m_pclEntier->m_nIndice;
    return;
  }
  if (bIsValid() || bReinit()) return;
  if (m_pclRecord == nullptr) xThrowError(kKLRUB_SOURCE, 1, kKLRUB_SANS_RECORD);
  xThrowError(kKLRUB_SOURCE, 2, kKLRUB_INVALIDE, m_sNom.c_str(), m_pclRecord->pszGetName());
}

// Turns the throwing check into a result, so callers can leave at once on false with the error
// already filled in.
bool CKLRecordItem::bCheckValid(CXError* pclErreur) {
  try {
    __xCheckValid();
    return true;
  } catch (...) {
    CKLRecord::s_CopieErreurCourante(pclErreur);
    return false;
  }
}

CKLRecord* CKLRecordItem::__pclGetKLRecord() const {
  return m_pclEntier != nullptr ? m_pclEntier->__pclGetKLRecord() : m_pclRecord;
}

CItem* CKLRecordItem::pclGetItem() const {
  const CKLRecord* pcl = __pclGetKLRecord();
  // An element asks its whole item for the index, since its own copy is refreshed only by
  // __xCheckValid. The range test below then makes an index beyond the present description give
  // null rather than a read outside it.
  const int n = m_pclEntier != nullptr ? m_pclEntier->m_nIndice : m_nIndice;
  if (pcl == nullptr || pcl->pclGetTableDesc() == nullptr || n < 0 || n >= pcl->pclGetTableDesc()->nGetNumItems())
    return nullptr;
  return pcl->pclGetTableDesc()->pclGetItem(n);
}

CRecord* CKLRecordItem::pclGetRecord() const {
  const CKLRecord* pcl = __pclGetKLRecord();
  return pcl != nullptr ? pcl->pclGetRecord() : nullptr;
}

void CKLRecordItem::__CopyName(const CKLRecordItem* pclSource) {
  m_sNom = pclSource->m_sNom;
  m_sNOM = pclSource->m_sNOM;
}

// ---- Values.

CAny CKLRecordItem::GetValue(CCtxInfo* /*pclCtx*/, CXError* pclErreur) {
  CAny clValeur;
  try {
    if (!bCheckValid(pclErreur)) return clValeur;
    CItem* pclItem = pclGetItem();
    CKLRecord* pclRecord = __pclGetKLRecord();
    // m_nElement is -1 for a whole item, and a whole array has no single value to return. A whole
    // item of dimension 1 passes and hands that -1 on to the access.
    if (m_nElement < 0 && pclItem->nGetDimension() != 1) {
      KLRub_ErreurDirecte(pclErreur, 3, kKLRUB_TABLEAU, pclRecord->pszGetName(), m_sNom.c_str());
      return clValeur;
    }
    CFakeDataAccess clAcces(nullptr);
    pclRecord->InitDataAccess(&clAcces);
    clAcces.vxGetItemValue(pclItem, &clValeur, m_nElement, nullptr);
    return clValeur;
  } catch (...) {
    CKLRecord::s_CopieErreurCourante(pclErreur);
    // A fresh value, so that one half filled before the failure does not reach the caller.
    return CAny();
  }
}

void CKLRecordItem::SetValue(CCtxInfo* /*pclCtx*/, CXError* pclErreur, CAny clValeur) {
  try {
    if (!bCheckValid(pclErreur)) return;
    CItem* pclItem = pclGetItem();
    CKLRecord* pclRecord = __pclGetKLRecord();
    if (m_nElement < 0 && pclItem->nGetDimension() != 1) {
      KLRub_ErreurDirecte(pclErreur, 4, kKLRUB_TABLEAU, pclRecord->pszGetName(), m_sNom.c_str());
      return;
    }
    // A composed key and a computed item are refused before any access is prepared, so the record
    // is left untouched.
    if (pclItem->bComposedKey()) {
      KLRub_ErreurDirecte(pclErreur, 5, kKLRUB_CLE_COMPOSEE, pclRecord->pszGetName(), m_sNom.c_str());
      return;
    }
    if (pclItem->bIsComputed()) {
      KLRub_ErreurDirecte(pclErreur, 6, kKLRUB_CALCULE, pclRecord->pszGetName(), m_sNom.c_str());
      return;
    }
    CFakeDataAccess clAcces(nullptr);
    pclRecord->InitDataAccess(&clAcces);
    clAcces.vxSetValue(pclItem, &clValeur, m_nElement, pclRecord->pclGetRecord());
  } catch (...) {
    CKLRecord::s_CopieErreurCourante(pclErreur);
  }
}

bool CKLRecordItem::GetNullValue(CCtxInfo* /*pclCtx*/, CXError* pclErreur) {
  try {
    if (!bCheckValid(pclErreur)) return false;
    const CItem* pclItem = pclGetItem();
    const CKLRecord* pclRecord = __pclGetKLRecord();
    const bool bDefini = pclRecord->pclGetRecord()->vbItemValueDefined(pclItem);
    // Two rules. A whole item of a record without kFLAG_FIXE is null as soon as it is undefined.
    // An element, or an item of a fixed record, is null only if the description and the item both
    // allow it: undefined in a description without null support, it answers false.
    if (m_nElement < 0 && (pclRecord->byGetFlags() & CKLRecord::kFLAG_FIXE) == 0) return !bDefini;
    return pclRecord->pclGetTableDesc()->bGetNullSupported() && pclItem->bComputedNullAllowed() && !bDefini;
  } catch (...) {
    CKLRecord::s_CopieErreurCourante(pclErreur);
    return false;
  }
}

void CKLRecordItem::SetNullValue(CCtxInfo* /*pclCtx*/, CXError* pclErreur, bool bNull) {
  try {
    if (!bCheckValid(pclErreur)) return;
    const CItem* pclItem = pclGetItem();
    CKLRecord* pclRecord = __pclGetKLRecord();
    const CTableDesc* pclDesc = pclRecord->pclGetTableDesc();
    // The same split as in GetNullValue, seen from the other side: a whole item of a record that
    // is not fixed skips these three checks and can be made null freely.
    if (m_nElement >= 0 || (pclRecord->byGetFlags() & CKLRecord::kFLAG_FIXE) != 0) {
      if (!pclDesc->bGetNullSupported()) xThrowError(kKLRUB_SOURCE, 7, kKLRUB_NULL_REFUSE, pclRecord->pszGetName());
      if (!pclItem->bComputedNullAllowed()) xThrowError(kKLRUB_SOURCE, 8, kKLRUB_NULL_REFUSE, m_sNom.c_str());
      if (pclItem->bIsComputed()) {
        KLRub_ErreurDirecte(pclErreur, 9, kKLRUB_CALCULE, pclRecord->pszGetName(), m_sNom.c_str());
        return;
      }
    }
    // The record stores "defined", the opposite of null, hence the negation. For an item that is
    // not a memo the index -1 becomes the largest u32.
    pclRecord->pclGetRecord()->vItemValueDefined(pclItem, !bNull, static_cast<u32>(KLRub_nIndiceMemo(pclDesc, pclItem)));
  } catch (...) {
    CKLRecord::s_CopieErreurCourante(pclErreur);
  }
}

void CKLRecordItem::xRAZ() {
  __xCheckValid();
  // By name: an element resets its whole item.
  __pclGetKLRecord()->xRAZ(m_sNom.c_str());
}

void CKLRecordItem::RAZObjet(CCtxInfo* /*pclCtx*/, CXError* pclErreur) {
  try {
    xRAZ();
  } catch (...) {
    CKLRecord::s_CopieErreurCourante(pclErreur);
  }
}

// ---- Copies.

void CKLRecordItem::vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) {
  // The object pointer comes back as void*, so the cast holds only if the source is itself a
  // CKLRecordItem; callers must ensure it.
  auto* pclSource = piSource != nullptr ? static_cast<CKLRecordItem*>(piSource->vpGetObjetC()) : nullptr;
  CopieObjet(pclCtx, pclErreur, pclSource);
}

void CKLRecordItem::CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CKLRecordItem* pclSource) {
  if (pclSource == nullptr || pclSource == this) return;
  // The source's value is not changed, but checking it may look its index up again and store it,
  // which a const object would not allow.
  auto* pclDe = const_cast<CKLRecordItem*>(pclSource);
  if (!pclDe->bCheckValid(pclErreur)) return;
  // A failure of the value copy itself (a conversion, an expression, memory)
  // is the copy's error: it never leaves as an exception.
  try {
    if (m_pclRecord == nullptr && m_pclEntier == nullptr && m_nElement == -1 && bHasKelvishRef()) {
      // A stand-alone variable takes a value copy that no longer follows
      // the source's record.
      if (pclDe->m_pclEntier == nullptr) {
        m_pclRecord = CKLRecord::s_pclCreateForDetachedItem(pclDe->m_pclRecord);
        // The language reference already on this item took none on a record, as there was none
        // then. The flag keeps ReleaseKelvishRef from giving back one it never took and leaves
        // that to the destructor.
        m_bProprietaire = true;
        m_nIndice = pclDe->m_nIndice;
        __CopyName(pclDe);
        return;
      }
      CKLRecordItem* pclEntier = s_pclCreeObjet(pclCtx, pclErreur);
      if (pclEntier == nullptr) return;
      // The new whole item is stand-alone too, so this call takes the branch above and detaches
      // the record. It goes no deeper, since an element's whole item is never itself an element.
      pclEntier->CopieObjet(pclCtx, pclErreur, pclDe->m_pclEntier);
      // This item is now an element of that whole item, which keeps the
      // language reference it was made with.
      m_pclEntier = pclEntier;
      m_nIndice = pclDe->m_nIndice;
      m_nElement = pclDe->m_nElement;
      __CopyName(pclDe);
      return;
    }
    if (!bCheckValid(pclErreur)) return;
    CKLRecord* pclRecord = __pclGetKLRecord();
    CKLRecord* pclRecordSource = pclDe->__pclGetKLRecord();
    CFakeDataAccess clCible(nullptr);
    pclRecord->InitDataAccess(&clCible);
    CFakeDataAccess clSource(nullptr);
    pclRecordSource->InitDataAccess(&clSource);
    // Each side has its own access and record, so the two items may belong to different records.
    // An element number of -1 on either side means the whole item.
    clCible.vxCopyValue(pclGetItem(), pclRecord->pclGetRecord(), m_nElement, &clSource, pclDe->pclGetItem(),
                        pclRecordSource->pclGetRecord(), pclDe->m_nElement, 0);
  } catch (...) {
    CKLRecord::s_CopieErreurCourante(pclErreur);
  }
}

// ---- Elements.

int CKLRecordItem::vnGetNbElementCollection() {
  if (!bIsValid() && !bReinit()) return -1;
  if (m_pclEntier != nullptr) return 0;
  return static_cast<int>(pclGetItem()->nGetDimension());
}

IObjetBase* CKLRecordItem::vpiGetElementCollection(int nIndice) { return vpiGetElementCollection(nIndice, nullptr); }

IObjetBase* CKLRecordItem::vpiGetElementCollection(int nIndice, CXError* pclErreur) {
  try {
    if (!bCheckValid(pclErreur)) return nullptr;
    const CItem* pclItem = pclGetItem();
    // Elements count from 0: a dimension of 3 accepts 0 to 2. An element has no elements of its
    // own, which keeps the chain to the whole item one step long.
    if (m_pclEntier != nullptr || nIndice < 0 || nIndice >= static_cast<int>(pclItem->nGetDimension())) {
      KLRub_ErreurDirecte(pclErreur, 10, kKLRUB_HORS_TABLEAU, nIndice, __pclGetKLRecord()->pszGetName(),
                          m_sNom.c_str());
      return nullptr;
    }
    auto* pcl = new CKLRecordItem(this, m_nIndice, nIndice);
    // The new element starts with no language reference; this call takes the first, and it belongs
    // to the caller. Releasing it lets the element go, and with it the element's hold on the whole
    // item.
    return pcl->vpiGetObjetBase();
  } catch (...) {
    CKLRecord::s_CopieErreurCourante(pclErreur);
    return nullptr;
  }
}

// ---- Memos.

std::wstring CKLRecordItem::xcsGetInfoMemo() {
  __xCheckValid();
  CKLRecord* pclRecord = __pclGetKLRecord();
  if (!pclGetItem()->bMemoBinary())
    xThrowError(kKLRUB_SOURCE, 11, kKLRUB_PAS_MEMO_INFO, pclRecord->pszGetName(), m_sNom.c_str());
  CFakeDataAccess clAcces(nullptr);
  pclRecord->InitDataAccess(&clAcces);
  return clAcces.xsHInfoMemo(m_sNom.c_str());
}

void CKLRecordItem::xHExtraitMemo(const wchar_t* pszChemin) {
  __xCheckValid();
  CKLRecord* pclRecord = __pclGetKLRecord();
  if (!pclGetItem()->bMemoBinary())
    xThrowError(kKLRUB_SOURCE, 12, kKLRUB_PAS_MEMO, pclRecord->pszGetName(), m_sNom.c_str());
  CFakeDataAccess clAcces(nullptr);
  pclRecord->InitDataAccess(&clAcces);
  // The access finds the item by its declared name, so an element works on the memo of its whole
  // item.
  clAcces.vxHExtraitMemo(m_sNom.c_str(), pszChemin);
}

void CKLRecordItem::xHAttacheMemo(const wchar_t* pszChemin, int eTypeMemo, unsigned int nOptions,
                                  const wchar_t* pszInfo, unsigned int nBit) {
  __xCheckValid();
  CKLRecord* pclRecord = __pclGetKLRecord();
  if (!pclGetItem()->bMemoBinary())
    xThrowError(kKLRUB_SOURCE, 13, kKLRUB_PAS_MEMO, pclRecord->pszGetName(), m_sNom.c_str());
  CFakeDataAccess clAcces(nullptr);
  pclRecord->InitDataAccess(&clAcces);
  clAcces.vxHAttacheMemo(m_sNom.c_str(), pszChemin, eTypeMemo, nOptions, pszInfo, nBit);
}

}  // namespace vj

// The record value of the language and its items, served through a
// stand-alone data access over the record's own buffer.
#include "db/context/CKLRecord.h"

#include <cwchar>
#include <new>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordItemsCopier.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Internal reference of the errors raised here, and the record that is not
// valid.
constexpr unsigned int kKLREC_SOURCE = 45;
constexpr unsigned int kKLREC_INVALIDE = 71805;
// The clone of a record into a file's buffer: its items and memos, not
// its place in the file.
constexpr u32 kKLREC_CLONE = CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_DONNEES;
// The copier's options: the automatic identifiers copied, and a copy made
// for the engine context.
constexpr u32 kKLREC_COPIE = CRecordItemsCopier::kOPTION_IDAUTO | 0x80000000u;
// The text option of a wide result.
constexpr u32 kKLREC_UNICODE = 1;

bool KLRec_bTous(const wchar_t* psz) { return psz == nullptr || *psz == 0 || std::wcscmp(psz, L"*") == 0; }

// The record's buffer takes the other's content; false when the two are
// not records of one layout (the caller copies item by item then).
bool KLRec_bClone(CRecord* pclCible, const CRecord* pclSource) {
  auto* pclQB = dynamic_cast<CRecordQB*>(pclCible);
  if (pclQB == nullptr || dynamic_cast<const CRecordQB*>(pclSource) == nullptr) return false;
  pclQB->vxClone(pclSource, kKLREC_CLONE);
  return true;
}

// The object's native object of that type, the interface given back.
void* KLRec_pObjet(IObjetBase* piObjet, ITypeDescription* piType) {
  if (piObjet == nullptr || piType == nullptr) return nullptr;
  IObjetComposante* pi = piObjet->vpiGetIObjetComposante();
  if (pi == nullptr) return nullptr;
  void* p = pi->vpGetSafeObjetC(piType);
  pi->vRelease();
  return p;
}

}  // namespace

ITypeDescription* CKLRecord::ms_piType = nullptr;
ITypeDescription* CKLRecordItem::ms_piType = nullptr;

void CFakeDataAccess::xInit(CTableDesc* pclDesc, CRecord* pclRecord) {
  SetTableDesc(pclDesc);
  SetCurrentRecord(pclRecord);
  if (pclDesc != nullptr) xAddItemDatasToDataAccess(pclDesc);
  SetItemDataAvailable(true);
}

CKLRecord::~CKLRecord() {
  if (m_pclRecord != nullptr) m_pclRecord->dwRelease();
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
}

CKLRecord* CKLRecord::s_xpclNouveau(CTableDesc* pclDesc) {
  auto* pcl = new CKLRecord();
  pcl->dwAddRef();
  try {
    if (pclDesc != nullptr) pcl->xSetTableDesc(pclDesc);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

CKLRecord* CKLRecord::s_pclDepuisObjet(IObjetBase* piObjet) {
  return static_cast<CKLRecord*>(KLRec_pObjet(piObjet, ms_piType));
}

void CKLRecord::xSetTableDesc(CTableDesc* pclDesc) {
  auto* pclRecord = new CRecordQB(pclDesc->nGetDiskRecordSize(),
                                  static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic()),
                                  static_cast<u32>(pclDesc->nGetNumKeys()));
  pclRecord->dwAddRef();
  try {
    pclDesc->xInitDefaultRecord(pclRecord);
    m_sNom = pclDesc->pszGetLogicalName();
  } catch (...) {
    pclRecord->dwRelease();
    throw;
  }
  pclDesc->dwAddRef();
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  m_pclDesc = pclDesc;
  if (m_pclRecord != nullptr) m_pclRecord->dwRelease();
  m_pclRecord = pclRecord;
}

void CKLRecord::__xCheckValid(CContext* /*pclContexte*/) const {
  if (m_pclDesc == nullptr || m_pclRecord == nullptr) xThrowError(kKLREC_SOURCE, 1, kKLREC_INVALIDE);
}

void CKLRecord::InitDataAccess(CFakeDataAccess* pclAcces) const { pclAcces->xInit(m_pclDesc, m_pclRecord); }

void CKLRecord::xCheckValidAndInitDataAccess(IVM* /*piVM*/, CFakeDataAccess* pclAcces) const {
  __xCheckValid(nullptr);
  InitDataAccess(pclAcces);
}

void CKLRecord::xCopyToTable(CContext* pclContexte, CDataAccess* pclAcces) const {
  __xCheckValid(pclContexte);
  CRecord* pclCourant = pclAcces->vpclGetCurrentRecord();
  if (pclAcces->pclGetTableDesc() == m_pclDesc && pclCourant != nullptr && KLRec_bClone(pclCourant, m_pclRecord))
    return;
  CFakeDataAccess clSource(m_sNom.c_str());
  InitDataAccess(&clSource);
  CRecordItemsCopier::xCopyRecordItems(pclAcces, &clSource, nullptr, nullptr, nullptr, kKLREC_COPIE);
}

void CKLRecord::xCopyFromTable(CContext* /*pclContexte*/, CDataAccess* pclAcces) {
  if (m_pclDesc == nullptr) {
    CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
    if (pclDesc == nullptr) xThrowError(kKLREC_SOURCE, 2, kKLREC_INVALIDE);
    xSetTableDesc(pclDesc);
    m_sNom = pclAcces->pszGetName();
  }
  const CRecord* pclCourant = pclAcces->vpclGetCurrentRecord();
  if (pclAcces->pclGetTableDesc() == m_pclDesc && pclCourant != nullptr && KLRec_bClone(m_pclRecord, pclCourant))
    return;
  CFakeDataAccess clCible(m_sNom.c_str());
  InitDataAccess(&clCible);
  CRecordItemsCopier::xCopyRecordItems(&clCible, pclAcces, nullptr, nullptr, nullptr, kKLREC_COPIE);
}

void CKLRecord::xRAZ(const wchar_t* pszRubriques) {
  if (m_pclDesc == nullptr || m_pclRecord == nullptr) return;
  CFakeDataAccess clAcces(m_sNom.c_str());
  InitDataAccess(&clAcces);
  clAcces.vxHRAZ(KLRec_bTous(pszRubriques) ? L"*" : pszRubriques, 0, nullptr);
}

void CKLRecord::xGetContent(const wchar_t* pszSepRubrique, const wchar_t* pszSepElement, bool bUnicode,
                            CAny* pclValeur) const {
  __xCheckValid(nullptr);
  CFakeDataAccess clAcces(m_sNom.c_str());
  InitDataAccess(&clAcces);
  clAcces.xHRecupereEnregistrement(pclValeur, pszSepRubrique, pszSepElement, bUnicode ? kKLREC_UNICODE : 0);
}

bool CKLRecord::bADesRubriquesUnicode() const {
  if (m_pclDesc == nullptr) return false;
  for (int i = 0; i < m_pclDesc->nGetNumItems(); ++i) {
    const CItem* pcl = m_pclDesc->pclGetItem(i);
    if (pcl != nullptr && pcl->bIsUnicode()) return true;
  }
  return false;
}

void CKLRecord::vCopie(CCtxInfo* /*pclCtx*/, CXError* pclErreur, IObjetComposante* piSource) {
  auto* pclSource = piSource != nullptr ? static_cast<CKLRecord*>(piSource->vpGetSafeObjetC(ms_piType)) : nullptr;
  if (pclSource == nullptr || pclSource == this) return;
  try {
    pclSource->__xCheckValid(nullptr);
    if (pclSource->m_pclDesc != m_pclDesc) xSetTableDesc(pclSource->m_pclDesc);
    m_sNom = pclSource->m_sNom;
    if (!KLRec_bClone(m_pclRecord, pclSource->m_pclRecord)) {
      CFakeDataAccess clCible(m_sNom.c_str());
      InitDataAccess(&clCible);
      CFakeDataAccess clSource(m_sNom.c_str());
      pclSource->InitDataAccess(&clSource);
      CRecordItemsCopier::xCopyRecordItems(&clCible, &clSource, nullptr, nullptr, nullptr, kKLREC_COPIE);
    }
  } catch (CXError& cl) {
    if (pclErreur != nullptr) *pclErreur = cl;
  } catch (...) {
    if (pclErreur != nullptr) {
      pclErreur->RAZ();
      pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    }
  }
}

// ---- Items.

CKLRecordItem::CKLRecordItem(CKLRecord* pclRecord, const wchar_t* pszRubrique)
    : m_pclRecord(pclRecord), m_sRubrique(pszRubrique != nullptr ? pszRubrique : L"") {
  if (m_pclRecord != nullptr) m_pclRecord->dwAddRef();
}

CKLRecordItem::~CKLRecordItem() {
  if (m_pclRecord != nullptr) m_pclRecord->dwRelease();
}

CKLRecordItem* CKLRecordItem::s_pclDepuisObjet(IObjetBase* piObjet) {
  return static_cast<CKLRecordItem*>(KLRec_pObjet(piObjet, ms_piType));
}

void CKLRecordItem::xRAZ() {
  if (m_pclRecord != nullptr) m_pclRecord->xRAZ(m_sRubrique.c_str());
}

void CKLRecordItem::xHAttacheMemo(const wchar_t* pszChemin, int eTypeMemo, u32 nTypeBinaire, const wchar_t* pszInfo,
                                  u32 nBit) {
  if (m_pclRecord == nullptr) xThrowError(kKLREC_SOURCE, 3, kKLREC_INVALIDE);
  CFakeDataAccess clAcces(m_pclRecord->pszGetName());
  m_pclRecord->xCheckValidAndInitDataAccess(nullptr, &clAcces);
  clAcces.vxHAttacheMemo(m_sRubrique.c_str(), pszChemin, eTypeMemo, nTypeBinaire, pszInfo, nBit);
}

void CKLRecordItem::xHExtraitMemo(const wchar_t* pszChemin) {
  if (m_pclRecord == nullptr) xThrowError(kKLREC_SOURCE, 4, kKLREC_INVALIDE);
  CFakeDataAccess clAcces(m_pclRecord->pszGetName());
  m_pclRecord->xCheckValidAndInitDataAccess(nullptr, &clAcces);
  clAcces.vxHExtraitMemo(m_sRubrique.c_str(), pszChemin);
}

std::wstring CKLRecordItem::xcsGetInfoMemo() const {
  if (m_pclRecord == nullptr) xThrowError(kKLREC_SOURCE, 5, kKLREC_INVALIDE);
  CFakeDataAccess clAcces(m_pclRecord->pszGetName());
  m_pclRecord->xCheckValidAndInitDataAccess(nullptr, &clAcces);
  return clAcces.xsHInfoMemo(m_sRubrique.c_str());
}

}  // namespace vj

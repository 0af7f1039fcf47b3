// The record value of the language: its description, its buffer, its copies
// from and to records and data accesses, its content as text, its item
// objects and its JSON form.
#include "db/context/CKLRecord.h"

#include <cwchar>
#include <new>
#include <utility>
#include <vector>

#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordItemsCopier.h"
#include "db/items/CRecordQB.h"
#include "db/items/QBMiscValeurs.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "include/CCtxInfo.h"
#include "include/CNomStandard.h"
#include "include/IElementJSON.h"
#include "include/IGenerateurJSON.h"
#include "include/IListeAttribut.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "include/IObjetJSON.h"
#include "include/ITableauJSON.h"
#include "include/IVM.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

// Internal references of the errors raised here: the record's operations,
// and its JSON values and item lookup.
constexpr unsigned int kKLREC_SOURCE = 155;
constexpr unsigned int kKLREC_SOURCE_JSON = 154;
constexpr unsigned int kKLREC_INVALIDE = 71805;
constexpr unsigned int kKLREC_RUBRIQUE_INCONNUE = 71036;
constexpr unsigned int kKLREC_CLE_COMPOSEE = 71007;
constexpr unsigned int kKLREC_NULL_REFUSE = 71039;
constexpr unsigned int kKLREC_MEMOIRE = 72319;
// A name that designates no file, view or query.
constexpr unsigned int kKLREC_NOM_INCONNU = 70117;
// Case and accents aside.
constexpr int kKLREC_SANS_CASSE_NI_ACCENTS = 3;
// The message put first when the JSON writer refuses an item's value.
constexpr unsigned int kKLREC_MESSAGE_JSON = 7818;
// The declaration entry that names the description.
constexpr unsigned int kKLREC_ENTREE_DESCRIPTION = 2;
// A clone of a whole record: memos, position and items.
constexpr u32 kKLREC_CLONE = CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_POSITION | CRecordQB::kCLONE_DONNEES;
// Into a file's buffer: its items and memos, never the place in the file the
// record value was read from.
constexpr u32 kKLREC_CLONE_VERS_FICHIER = CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_DONNEES;
// The item-by-item copy between records of the language.
constexpr u32 kKLREC_COPIE = 2048;
// Text types of the content.
constexpr u16 kKLREC_UNICODE = 16;
constexpr u16 kKLREC_ANSI = 19;
// The machine's modes that keep 8-bit texts.
constexpr int kKLREC_VERSION16 = 1;
constexpr int kKLREC_COMPAT16 = 2;

// The buffer takes the other's content; false when the two are not records
// of one layout (the caller copies item by item then).
bool KLRec_bClone(CRecord* pclCible, const CRecord* pclSource, u32 nFlags = kKLREC_CLONE) {
  auto* pclQB = dynamic_cast<CRecordQB*>(pclCible);
  const auto* pclDe = dynamic_cast<const CRecordQB*>(pclSource);
  if (pclQB == nullptr || pclDe == nullptr || pclQB->nGetSizeOnDisk() != pclDe->nGetSizeOnDisk()) return false;
  pclQB->vxClone(pclSource, nFlags);
  return true;
}

// A new buffer (one reference) of the description holding its defaults.
CRecord* KLRec_xpclNouveauBuffer(CTableDesc* pclDesc) {
  auto* pclRecord = new CRecordQB(pclDesc->nGetDiskRecordSize(),
                                  static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic()),
                                  static_cast<u32>(pclDesc->nGetNumKeys()));
  pclRecord->dwAddRef();
  try {
    pclDesc->xInitDefaultRecord(pclRecord);
  } catch (...) {
    pclRecord->dwRelease();
    throw;
  }
  return pclRecord;
}

// A clone (one reference) of a buffer, for the description it belongs to.
CRecord* KLRec_xpclClone(CTableDesc* pclDesc, const CRecord* pclSource) {
  if (const auto* pclQB = dynamic_cast<const CRecordQB*>(pclSource)) {
    CRecordQB* pcl = pclQB->vxpclGetClone(kKLREC_CLONE);
    pcl->dwAddRef();
    return pcl;
  }
  // A record of another kind: a buffer of the description, filled item by
  // item by the caller.
  return KLRec_xpclNouveauBuffer(pclDesc);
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

// The context of a machine (null: none).
CContext* KLRec_pclContexte(IVM* piVM, CXError* pclErreur) {
  if (piVM == nullptr) return nullptr;
  return dynamic_cast<CContext*>(piVM->piGetContexteQB(pclErreur));
}

// The text of a value as the content gives it, cut at its first zero:
// strings as they are, other kinds through the machine's conversion.
std::wstring KLRec_sTexte(CAny* pclValeur) {
  if (pclValeur->bEstNull()) return std::wstring();
  std::wstring s;
  if (!QBMISC_bValeurChaine(pclValeur, &s)) {
    CXYString<wchar_t> cl;
    if (pclValeur->__nFillString(&cl, nullptr) > 1 || cl.pszGet() == nullptr) return std::wstring();
    s = cl.pszGet();
  }
  return std::wstring(s.c_str());
}

// The wide text as 8-bit text in the locale's code page.
std::string KLRec_sAnsi(const std::wstring& s) {
  CAny cl;
  if (cl.__nSetString(s.c_str(), static_cast<int>(s.size()), nullptr) != 0) return std::string();
  const char* p = nullptr;
  if (cl.pclGetKind()->nGetPCASTR(&p) != 0 || p == nullptr) return std::string();
  return p;
}

void KLRec_PoseTexte(CAny* pcl, const std::wstring& s, bool bUnicode) {
  if (bUnicode) {
    pcl->__SetType(kKLREC_UNICODE);
    pcl->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
  } else {
    const std::string sA = KLRec_sAnsi(s);
    pcl->__SetType(kKLREC_ANSI);
    pcl->pclGetKind()->SetValue(sA.c_str(), static_cast<unsigned long>(sA.size()));
  }
  pcl->SetFlags(0);
}

int KLRec_nIndiceMemo(const CTableDesc* pclDesc, const CItem* pclItem) {
  return pclItem->bMemo() ? pclDesc->nGetIndiceMemo(pclItem->nGetPhysicalIndice()) : -1;
}

}  // namespace

ITypeDescription* CKLRecord::ms_piType = nullptr;

void CKLRecord::s_CopieErreurCourante(CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  try {
    throw;
  } catch (CXError& cl) {
    pclErreur->Copy(cl);
    __nTransformUserErrorCodeForUser(pclErreur);
  } catch (const std::bad_alloc&) {
    pclErreur->RAZ();
    pclErreur->SetUserError(&gstMyModuleInfo7, kKLREC_MEMOIRE);
    pclErreur->AddDebugMessageNoFormat(kQB_MEMORY_EXCEPTION);
  } catch (...) {
    pclErreur->RAZ();
    pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
  }
}

CKLRecord::~CKLRecord() {
  for (auto& st : m_tabItems) {
    st.second->Invalidate();
    st.second->__SetOwner(nullptr);
    st.second->dwRelease();
  }
  m_tabItems.clear();
  // The expressions before the description they were compiled for.
  __VideExpressions();
  if (m_pclRecord != nullptr) m_pclRecord->dwRelease();
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
}

// ---- Creation.

CKLRecord* CKLRecord::s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur) {
  const wchar_t* pszNom = nullptr;
  if (pclCtx != nullptr && pclCtx->m_piDeclaration != nullptr) {
    const IAttributExtension* pi = pclCtx->m_piDeclaration->vpiGetAttributType(
        static_cast<IAttributExtension::ETypeAttribut>(kKLREC_ENTREE_DESCRIPTION));
    if (pi != nullptr) pszNom = pi->vpszGetValeur();
  }
  CKLRecord* pcl = nullptr;
  try {
    pcl = new CKLRecord();
    pcl->dwAddRef();
    if (pszNom == nullptr || *pszNom == 0) return pcl;
    pcl->m_byFlags |= kFLAG_FIXE;
    IVM* piVM = pclCtx->piGetVM();
    pcl->m_piVM = piVM;
    CContext* pclContexte = KLRec_pclContexte(piVM, pclErreur);
    if (pclContexte == nullptr) {
      if (pclErreur != nullptr && pclErreur->nGetUserErrorCode() == 0) {
        pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
        pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
      }
      pcl->dwRelease();
      return nullptr;
    }
    pcl->__xInitDescription(pclContexte, pszNom);
    return pcl;
  } catch (...) {
    s_CopieErreurCourante(pclErreur);
    if (pcl != nullptr) pcl->dwRelease();
    return nullptr;
  }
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

CKLRecord* CKLRecord::s_xpclNouveau(CContext* pclContexte, const wchar_t* pszNom) {
  auto* pcl = new CKLRecord();
  pcl->dwAddRef();
  try {
    if (pszNom != nullptr && *pszNom != 0) {
      pcl->m_byFlags |= kFLAG_FIXE;
      pcl->m_piVM = pclContexte->piGetVM();
      pcl->__xInitDescription(pclContexte, pszNom);
    }
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

CKLRecord* CKLRecord::s_pclCreateForDetachedItem(const CKLRecord* pclSource) {
  auto* pcl = new CKLRecord();
  pcl->dwAddRef();
  try {
    pcl->m_sNom = pclSource->m_sNom;
    pcl->m_byFlags = pclSource->m_byFlags;
    pcl->m_piVM = pclSource->m_piVM;
    if (pclSource->bIsValid()) {
      pclSource->m_pclDesc->dwAddRef();
      pcl->m_pclDesc = pclSource->m_pclDesc;
      pcl->m_pclRecord = KLRec_xpclClone(pcl->m_pclDesc, pclSource->m_pclRecord);
    }
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

CKLRecord* CKLRecord::s_pclDepuisObjet(IObjetBase* piObjet) {
  return static_cast<CKLRecord*>(KLRec_pObjet(piObjet, ms_piType));
}

CKLRecord* CKLRecord::s_pclDepuisComposante(IObjetComposante* piObjet) {
  if (piObjet == nullptr || ms_piType == nullptr) return nullptr;
  return static_cast<CKLRecord*>(piObjet->vpGetSafeObjetC(ms_piType));
}

void CKLRecord::xSetTableDesc(CTableDesc* pclDesc) {
  CRecord* pclRecord = KLRec_xpclNouveauBuffer(pclDesc);
  try {
    m_sNom = pclDesc->pszGetLogicalName();
  } catch (...) {
    pclRecord->dwRelease();
    throw;
  }
  pclDesc->dwAddRef();
  if (m_pclDesc != pclDesc) __VideExpressions();
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  m_pclDesc = pclDesc;
  if (m_pclRecord != nullptr) m_pclRecord->dwRelease();
  m_pclRecord = pclRecord;
  __UpdateKLItem();
}

void CKLRecord::__xAdopte(CTableDesc* pclDesc, const CRecord* pclSource) {
  CRecord* pclClone = KLRec_xpclClone(pclDesc, pclSource);
  if (dynamic_cast<const CRecordQB*>(pclSource) == nullptr) {
    // Not a buffer this record can clone: the items by name.
    try {
      CFakeDataAccess clCible(m_sNom.c_str());
      clCible.xInit(pclDesc, pclClone);
      CFakeDataAccess clSource(m_sNom.c_str());
      clSource.xInit(pclDesc, const_cast<CRecord*>(pclSource));
      CRecordItemsCopier::xCopyRecordItems(&clCible, &clSource, nullptr, nullptr, nullptr, kKLREC_COPIE);
    } catch (...) {
      pclClone->dwRelease();
      throw;
    }
  }
  pclDesc->dwAddRef();
  if (m_pclDesc != pclDesc) __VideExpressions();
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  m_pclDesc = pclDesc;
  if (m_pclRecord != nullptr) m_pclRecord->dwRelease();
  m_pclRecord = pclClone;
  __UpdateKLItem();
}

bool CKLRecord::__s_bMemeTable(const CTableDesc* pclA, const CTableDesc* pclB) {
  return STR_nCompareW(pclA->pszGetAnalysisGUID(), pclB->pszGetAnalysisGUID(), 1) == 0 &&
         STR_nCompareW(pclA->pszGetTableGUID(), pclB->pszGetTableGUID(), 1) == 0;
}

// ---- Validity.

void CKLRecord::__xInitDescription(CContext* pclContexte, const wchar_t* pszNom) {
  CTableManager* pclTM = pclContexte->pclGetTableManager();
  if (pclTM->bIsVJR(pszNom)) m_byFlags |= kFLAG_REQUETE;
  CTableDesc* pclDesc = nullptr;
  try {
    pclDesc = pclTM->xpclGetTableDesc(pszNom, nullptr);
  } catch (CXError& cl) {
    if ((m_byFlags & kFLAG_REQUETE) == 0 || cl.nGetUserErrorCode() != kKLREC_NOM_INCONNU) throw;
    // Described on first need.
    m_sNom = pszNom;
    return;
  }
  xSetTableDesc(pclDesc);
}

void CKLRecord::__xAllocateDescriptionVJR(CContext* pclContexte) {
  if (pclContexte == nullptr) xThrowError(kKLREC_SOURCE, 7, kQB_ERREUR_GPF);
  CTableDesc* pclDesc = pclContexte->xpclGetDescriptionVRJ(m_sNom.c_str());
  try {
    xSetTableDesc(pclDesc);
  } catch (...) {
    pclDesc->dwRelease();
    throw;
  }
  pclDesc->dwRelease();
}

void CKLRecord::__xAllocateDescriptionVJR(IVM* piVM) {
  _CXErrorModule7 clErreur;
  CContext* pclContexte = KLRec_pclContexte(piVM != nullptr ? piVM : m_piVM, &clErreur);
  if (pclContexte == nullptr) {
    if (clErreur.nGetUserErrorCode() != 0) throw static_cast<CXError&>(clErreur);
    xThrowError(kKLREC_SOURCE, 8, kQB_ERREUR_GPF);
  }
  __xAllocateDescriptionVJR(pclContexte);
}

bool CKLRecord::__bAllocateDescriptionVJR(IVM* piVM, CXError* pclErreur) {
  try {
    __xAllocateDescriptionVJR(piVM);
    return true;
  } catch (...) {
    s_CopieErreurCourante(pclErreur);
    return false;
  }
}

void CKLRecord::__xResoudRequete(CContext* pclContexte) const {
  if (!bRequeteEnAttente()) return;
  // Describing the columns is no change of the value the record holds.
  auto* pclMoi = const_cast<CKLRecord*>(this);
  if (pclContexte != nullptr)
    pclMoi->__xAllocateDescriptionVJR(pclContexte);
  else
    pclMoi->__xAllocateDescriptionVJR(static_cast<IVM*>(nullptr));
}

void CKLRecord::__xResoudRequete(IVM* piVM) const {
  if (bRequeteEnAttente()) const_cast<CKLRecord*>(this)->__xAllocateDescriptionVJR(piVM);
}

bool CKLRecord::__bMemeRequete(const wchar_t* pszNom) const {
  return pszNom != nullptr && STR_nCompareW(pszNom, m_sNom.c_str(), kKLREC_SANS_CASSE_NI_ACCENTS) == 0;
}

bool CKLRecord::bCheckValid(IVM* piVM, CXError* pclErreur) const {
  if (bIsValid()) return true;
  try {
    __xResoudRequete(piVM);
    if (bIsValid()) return true;
    xThrowError(kKLREC_SOURCE, 1, kKLREC_INVALIDE);
  } catch (...) {
    s_CopieErreurCourante(pclErreur);
  }
  return false;
}

void CKLRecord::__xCheckValid(CContext* pclContexte) const {
  __xResoudRequete(pclContexte);
  if (!bIsValid()) xThrowError(kKLREC_SOURCE, 2, kKLREC_INVALIDE);
}

CTableDesc* CKLRecord::__xCheckValid(IVM* piVM) const {
  __xResoudRequete(piVM);
  if (!bIsValid()) xThrowError(kKLREC_SOURCE, 3, kKLREC_INVALIDE);
  return m_pclDesc;
}

void CKLRecord::InitDataAccess(CFakeDataAccess* pclAcces) const {
  pclAcces->__xSetName(m_sNom.c_str());
  pclAcces->xInit(m_pclDesc, m_pclRecord);
  pclAcces->SetExpressionCache(&m_pclExpressions);
}

void CKLRecord::__VideExpressions() const {
  if (m_pclExpressions != nullptr) std::exchange(m_pclExpressions, nullptr)->dwRelease();
}

void CKLRecord::xCheckValidAndInitDataAccess(IVM* piVM, CFakeDataAccess* pclAcces) const {
  __xCheckValid(piVM);
  InitDataAccess(pclAcces);
}

int CKLRecord::nGetPhysicalIndice(const wchar_t* pszNOM) const {
  if (m_pclDesc == nullptr) return -1;
  const CItem* pcl = m_pclDesc->pclGetItembyNAME(pszNOM);
  if (pcl == nullptr) return -1;
  for (int i = 0; i < m_pclDesc->nGetNumItems(); ++i)
    if (m_pclDesc->pclGetItem(i) == pcl) return i;
  return -1;
}

// ---- Copies.

void CKLRecord::CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CKLRecord* pclSource) {
  if (pclSource == nullptr || pclSource == this) return;
  if (!pclSource->bCheckValid(pclCtx != nullptr ? pclCtx->piGetVM() : nullptr, pclErreur)) return;
  try {
    if ((m_byFlags & kFLAG_FIXE) != 0)
      __xCopieObjetFixedDescription(pclSource);
    else
      __xCopieObjetGeneric(pclSource);
  } catch (...) {
    s_CopieErreurCourante(pclErreur);
  }
}

void CKLRecord::vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) {
  auto* pclSource = piSource != nullptr ? static_cast<CKLRecord*>(piSource->vpGetObjetC()) : nullptr;
  CopieObjet(pclCtx, pclErreur, pclSource);
}

void CKLRecord::__xCopieObjetGeneric(const CKLRecord* pclSource) {
  if (m_pclDesc == pclSource->m_pclDesc && m_pclRecord != nullptr &&
      KLRec_bClone(m_pclRecord, pclSource->m_pclRecord)) {
    m_sNom = pclSource->m_sNom;
    return;
  }
  __xAdopte(pclSource->m_pclDesc, pclSource->m_pclRecord);
  m_sNom = pclSource->m_sNom;
}

void CKLRecord::__xCopieObjetFixedDescription(const CKLRecord* pclSource) {
  if (m_pclDesc == nullptr) {
    if (!bRequeteEnAttente() || __bMemeRequete(pclSource->m_pclDesc->pszGetLogicalName())) {
      __xAdopte(pclSource->m_pclDesc, pclSource->m_pclRecord);
      m_sNom = pclSource->m_pclDesc->pszGetLogicalName();
      return;
    }
    __xAllocateDescriptionVJR(static_cast<IVM*>(nullptr));
  }
  if (m_pclDesc == pclSource->m_pclDesc && KLRec_bClone(m_pclRecord, pclSource->m_pclRecord)) return;
  if (!__s_bMemeTable(m_pclDesc, pclSource->m_pclDesc)) {
    CFakeDataAccess clCible(nullptr);
    InitDataAccess(&clCible);
    CFakeDataAccess clSource(nullptr);
    pclSource->InitDataAccess(&clSource);
    CRecordItemsCopier::xCopyRecordItems(&clCible, &clSource, nullptr, nullptr, nullptr, kKLREC_COPIE);
    return;
  }
  __xAdopte(pclSource->m_pclDesc, pclSource->m_pclRecord);
  m_sNom = m_pclDesc->pszGetLogicalName();
}

void CKLRecord::xCopyToTable(CContext* pclContexte, CDataAccess* pclAcces) const {
  __xCheckValid(pclContexte);
  CRecord* pclCourant = pclAcces->vpclGetCurrentRecord();
  if (pclAcces->pclGetTableDesc() == m_pclDesc && pclCourant != nullptr &&
      KLRec_bClone(pclCourant, m_pclRecord, kKLREC_CLONE_VERS_FICHIER))
    return;
  CFakeDataAccess clSource(nullptr);
  InitDataAccess(&clSource);
  CFakeDataAccess clCible(pclAcces->pszGetName());
  clCible.xInit(pclAcces->pclGetTableDesc(), pclCourant);
  CRecordItemsCopier::xCopyRecordItems(&clCible, &clSource, nullptr, nullptr, nullptr, kKLREC_COPIE);
}

void CKLRecord::xCopyFromTable(CContext* pclContexte, CDataAccess* pclAcces) {
  if (pclAcces->pclGetTableDesc() == nullptr) xThrowError(kKLREC_SOURCE, 4, kKLREC_INVALIDE);
  if ((m_byFlags & kFLAG_FIXE) != 0) {
    // A pending stored query takes the columns of a run of that query, else
    // describes its own.
    if (bRequeteEnAttente() && !(pclAcces->vbQuery() && __bMemeRequete(pclAcces->pszGetName())))
      __xResoudRequete(pclContexte);
    __xCopyFromTableFixedDescription(pclAcces);
  }
  else
    __xCopyFromTableGeneric(pclAcces);
}

void CKLRecord::__xCopyFromTableGeneric(CDataAccess* pclAcces) {
  CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
  CRecord* pclCourant = pclAcces->vpclGetCurrentRecord();
  if (pclCourant == nullptr) xThrowError(kKLREC_SOURCE, 5, kKLREC_INVALIDE);
  if (!(m_pclDesc == pclDesc && KLRec_bClone(m_pclRecord, pclCourant))) __xAdopte(pclDesc, pclCourant);
  m_sNom = pclAcces->pszGetName();
}

void CKLRecord::__xCopyFromTableFixedDescription(CDataAccess* pclAcces) {
  CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
  CRecord* pclCourant = pclAcces->vpclGetCurrentRecord();
  if (pclCourant == nullptr) xThrowError(kKLREC_SOURCE, 6, kKLREC_INVALIDE);
  if (m_pclDesc == nullptr) {
    __xAdopte(pclDesc, pclCourant);
    m_sNom = pclDesc->pszGetLogicalName();
    return;
  }
  if (m_pclDesc == pclDesc && KLRec_bClone(m_pclRecord, pclCourant)) return;
  if (!__s_bMemeTable(m_pclDesc, pclDesc)) {
    CFakeDataAccess clCible(nullptr);
    InitDataAccess(&clCible);
    CFakeDataAccess clSource(pclAcces->pszGetName());
    clSource.xInit(pclDesc, pclCourant);
    CRecordItemsCopier::xCopyRecordItems(&clCible, &clSource, nullptr, nullptr, nullptr, kKLREC_COPIE);
    return;
  }
  __xAdopte(pclDesc, pclCourant);
  m_sNom = m_pclDesc->pszGetLogicalName();
}

// ---- Content as text.

std::wstring CKLRecord::__s_xsContent(const wchar_t* pszSepRubrique, const wchar_t* pszSepElement,
                                      CFakeDataAccess* pclAcces) {
  const std::wstring sRubrique = pszSepRubrique != nullptr ? pszSepRubrique : L"\t";
  const std::wstring sElement = pszSepElement != nullptr ? pszSepElement : L"\t";
  const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
  const CRecord* pclRecord = pclAcces->vpclGetCurrentRecord();
  std::wstring s;
  if (pclDesc == nullptr || pclRecord == nullptr) return s;
  for (int i = 0; i < pclDesc->nGetNumItems(); ++i) {
    CItem* pclItem = pclDesc->pclGetItem(i);
    // Composite keys come after the ordinary items and never appear.
    if (pclItem->bComposedKey()) break;
    if (i > 0) s += sRubrique;
    if (pclItem->bMemoBinary() || !pclRecord->vbItemValueDefined(pclItem)) continue;
    const int nElements = static_cast<int>(pclItem->nGetDimension());
    bool bPrecedentVide = true;
    for (int e = 0; e < (nElements > 1 ? nElements : 1); ++e) {
      if (e > 0 && !bPrecedentVide) s += sElement;
      CAny clValeur;
      pclAcces->vxGetItemValue(pclItem, &clValeur, nElements > 1 ? e : -1, nullptr);
      const std::wstring sTexte = KLRec_sTexte(&clValeur);
      s += sTexte;
      bPrecedentVide = sTexte.empty();
    }
  }
  return s;
}

void CKLRecord::xGetContent(IVM* piVM, const wchar_t* pszSepRubrique, const wchar_t* pszSepElement,
                            unsigned int nOptions, CAny* pclResultat) const {
  bool bUnicode = (nOptions & kCONTENU_UNICODE) != 0;
  if (piVM != nullptr) {
    const int eCompat = piVM->veGetCompatAnsiUnicode();
    if (eCompat != kKLREC_VERSION16 && eCompat != kKLREC_COMPAT16) bUnicode = true;
  }
  __xResoudRequete(piVM);
  if (!bIsValid()) {
    KLRec_PoseTexte(pclResultat, std::wstring(), bUnicode);
    return;
  }
  CFakeDataAccess clAcces(nullptr);
  InitDataAccess(&clAcces);
  bUnicode = bUnicode || m_pclDesc->bHasUnicodeItem();
  KLRec_PoseTexte(pclResultat, __s_xsContent(pszSepRubrique, pszSepElement, &clAcces), bUnicode);
}

CAny CKLRecord::Getcontent(CCtxInfo* pclCtx, CXError* pclErreur) const {
  CAny cl;
  try {
    xGetContent(pclCtx != nullptr ? pclCtx->piGetVM() : nullptr, L"\t", L"\t", 0, &cl);
  } catch (...) {
    s_CopieErreurCourante(pclErreur);
  }
  return cl;
}

bool CKLRecord::bADesRubriquesUnicode() const { return m_pclDesc != nullptr && m_pclDesc->bHasUnicodeItem(); }

// ---- Reset.

void CKLRecord::xRAZ(const wchar_t* pszRubriques) {
  if (!bIsValid()) return;
  CFakeDataAccess clAcces(nullptr);
  InitDataAccess(&clAcces);
  const bool bTous = pszRubriques == nullptr || *pszRubriques == 0 || std::wcscmp(pszRubriques, L"*") == 0;
  clAcces.vxHRAZ(bTous ? L"*" : pszRubriques, 0, nullptr);
}

void CKLRecord::RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) {
  if (!bCheckValid(pclCtx != nullptr ? pclCtx->piGetVM() : nullptr, pclErreur)) return;
  try {
    xRAZ(L"*");
  } catch (...) {
    s_CopieErreurCourante(pclErreur);
  }
}

// ---- Item objects.

void CKLRecord::__UpdateKLItem() {
  for (auto it = m_tabItems.begin(); it != m_tabItems.end();) {
    CKLRecordItem* pcl = it->second;
    bool bValide = false;
    if (m_pclDesc != nullptr) {
      const int n = pcl->nGetIndice();
      if (n >= 0 && n < m_pclDesc->nGetNumItems() &&
          std::wcscmp(m_pclDesc->pclGetItem(n)->pszGetNAME(), pcl->pszGetLookupName()) == 0) {
        bValide = true;
      } else {
        pcl->Invalidate();
        bValide = pcl->bReinit();
      }
    }
    if (bValide) {
      ++it;
      continue;
    }
    pcl->Invalidate();
    if (pcl->bHasKelvishRef()) {
      // The language still holds it: it stays, and reports 71036 on use.
      ++it;
      continue;
    }
    it = m_tabItems.erase(it);
    pcl->__SetOwner(nullptr);
    pcl->dwRelease();
  }
}

CKLRecordItem* CKLRecord::xpclGetItemObject(const wchar_t* pszNOM) {
  if (auto it = m_tabItems.find(pszNOM); it != m_tabItems.end()) return it->second;
  if (m_pclDesc == nullptr) return nullptr;
  const int n = nGetPhysicalIndice(pszNOM);
  if (n < 0) return nullptr;
  const CItem* pclItem = m_pclDesc->pclGetItem(n);
  auto* pcl = new CKLRecordItem(this, n, pclItem->pszGetName(), pclItem->pszGetNAME());
  pcl->dwAddRef();
  try {
    m_tabItems.emplace(pclItem->pszGetNAME(), pcl);
  } catch (...) {
    pcl->__SetOwner(nullptr);
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

IObjetBase* CKLRecord::vpiGetSousElement(const CNomStandard& clNom, int nMode, CCtxInfo* pclCtx,
                                         CXError* pclErreur) {
  try {
    const std::wstring sNOM = QBMISC_sNomCompare(clNom.pszGetNom());
    if (auto it = m_tabItems.find(sNOM); it != m_tabItems.end()) {
      if (!it->second->bCheckValid(pclErreur)) return nullptr;
      return it->second->vpiGetObjetBase();
    }
    if (!bCheckValid(pclCtx != nullptr ? pclCtx->piGetVM() : nullptr, pclErreur)) return nullptr;
    CKLRecordItem* pcl = xpclGetItemObject(sNOM.c_str());
    if (pcl == nullptr) {
      if (nMode == MODE_NUL) return nullptr;
      if (pclErreur != nullptr) {
        try {
          xThrowError(kKLREC_SOURCE_JSON, 1, kKLREC_RUBRIQUE_INCONNUE, clNom.pszGetNom(), m_sNom.c_str());
        } catch (CXError& cl) {
          pclErreur->Copy(cl);
        }
      }
      return nullptr;
    }
    return pcl->vpiGetObjetBase();
  } catch (...) {
    s_CopieErreurCourante(pclErreur);
    return nullptr;
  }
}

unsigned int CKLRecord::vePossedeSousElement(bool& bPossede) {
  bPossede = false;
  if (bRequeteEnAttente() && !__bAllocateDescriptionVJR(nullptr, nullptr)) return IObjetCollection::kVE_ECHEC;
  bPossede = m_pclDesc != nullptr && m_pclDesc->nGetNumItems() > 0;
  return 0;
}

unsigned int CKLRecord::veParcourtSousElement(IVisiteurSousElement* piVisiteur) {
  if (bRequeteEnAttente() && !__bAllocateDescriptionVJR(nullptr, nullptr)) return IObjetCollection::kVE_ECHEC;
  if (!bIsValid()) return IObjetCollection::kVE_ECHEC;
  try {
    for (int i = 0; i < m_pclDesc->nGetNumItems(); ++i) {
      const CItem* pclItem = m_pclDesc->pclGetItem(i);
      CKLRecordItem* pcl = xpclGetItemObject(pclItem->pszGetNAME());
      if (pcl == nullptr || piVisiteur == nullptr) continue;
      piVisiteur->veVisite(pclItem->pszGetName(), static_cast<IObjetBase*>(pcl));
    }
  } catch (...) {
    return IObjetCollection::kVE_ECHEC;
  }
  return 0;
}

// ---- JSON.

bool CKLRecord::vbSerialise(ISerialiseObjetComposante* piSerialise, CXError* pclErreur) {
  if (piSerialise == nullptr || piSerialise->veGetFormat() != ISerialiseObjetComposante::FORMAT_JSON) return false;
  auto* piGenerateur = reinterpret_cast<IGenerateurJSON*>(piSerialise->vpiGetGenerateurJSON());
  if (piGenerateur == nullptr) return false;
  return bSerialiseJSON(piGenerateur, pclErreur);
}

bool CKLRecord::vbDeserialise(ISerialiseObjetComposante* piSerialise, CXError* pclErreur) {
  if (piSerialise == nullptr || piSerialise->veGetFormat() != ISerialiseObjetComposante::FORMAT_JSON) return false;
  auto* piObjet = reinterpret_cast<IObjetJSON*>(piSerialise->vpiGetObjetJSON());
  if (piObjet == nullptr) return false;
  return bDeserialiseJSON(piObjet, pclErreur);
}

bool CKLRecord::__bSerialiseValeur(IGenerateurJSON* piGenerateur, CFakeDataAccess* pclAcces, CItem* pclItem,
                                   int nElement, CXError* pclErreur) {
  CAny clValeur;
  bool bEcrit = false;
  if (nElement >= 0 && !m_pclRecord->vbItemValueDefined(pclItem)) {
    bEcrit = piGenerateur->vbEcritValeur(nullptr);
  } else {
    pclAcces->vxGetItemValue(pclItem, &clValeur, nElement, nullptr);
    clValeur.SetNull(false);
    bEcrit = piGenerateur->vbEcritValeur(&clValeur);
  }
  if (bEcrit) return true;
  // The writer has no error of its own to tell: the record's is the
  // internal one, the item's message first.
  if (pclErreur != nullptr) {
    if (pclErreur->nGetUserErrorCode() == 0) {
      pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
    }
    pclErreur->AddUserMessageFirst(&gstMyModuleInfo7, kKLREC_MESSAGE_JSON, pclItem->pszGetName());
  }
  return false;
}

bool CKLRecord::bSerialiseJSON(IGenerateurJSON* piGenerateur, CXError* pclErreur) {
  if (!bCheckValid(nullptr, pclErreur)) return false;
  try {
    CFakeDataAccess clAcces(nullptr);
    InitDataAccess(&clAcces);
    const int nObjet = piGenerateur->vnDebutObjet();
    for (int i = 0; i < m_pclDesc->nGetNumItems(); ++i) {
      CItem* pclItem = m_pclDesc->pclGetItem(i);
      if (pclItem->bComposedKey()) continue;
      piGenerateur->vEcritNomMembre(pclItem->pszGetName());
      const int nElements = static_cast<int>(pclItem->nGetDimension());
      if (nElements > 1) {
        const int nTableau = piGenerateur->vnDebutTableau();
        for (int e = 0; e < nElements; ++e) {
          piGenerateur->vElementSuivant();
          if (!__bSerialiseValeur(piGenerateur, &clAcces, pclItem, e, pclErreur)) return false;
        }
        piGenerateur->vFinTableau(nTableau);
      } else if (!__bSerialiseValeur(piGenerateur, &clAcces, pclItem, -1, pclErreur)) {
        return false;
      }
    }
    piGenerateur->vFinObjet(nObjet);
    return true;
  } catch (...) {
    s_CopieErreurCourante(pclErreur);
    return false;
  }
}

void CKLRecord::__xDeserialiseValeur(IElementJSON* piValeur, CFakeDataAccess* pclAcces, CItem* pclItem,
                                     int nElement) {
  if (pclItem->bComposedKey()) {
    xThrowError(kKLREC_SOURCE_JSON, 2, kKLREC_CLE_COMPOSEE, m_sNom.c_str(), pclItem->pszGetName());
  }
  if (piValeur != nullptr && !piValeur->vbEstNull()) {
    CAny* pclLu = piValeur->vpclGetValeur();
    // An object or an array where a value is expected: no value.
    if (pclLu == nullptr) return;
    CAny clValeur = *pclLu;
    pclAcces->vxSetValue(pclItem, &clValeur, nElement, m_pclRecord);
    return;
  }
  if (!m_pclDesc->bGetNullSupported()) xThrowError(kKLREC_SOURCE_JSON, 3, kKLREC_NULL_REFUSE, m_sNom.c_str());
  if (!pclItem->bComputedNullAllowed())
    xThrowError(kKLREC_SOURCE_JSON, 4, kKLREC_NULL_REFUSE, pclItem->pszGetName());
  m_pclRecord->vItemValueDefined(pclItem, false, static_cast<u32>(KLRec_nIndiceMemo(m_pclDesc, pclItem)));
}

bool CKLRecord::bDeserialiseJSON(IObjetJSON* piObjet, CXError* pclErreur) {
  if (!bCheckValid(nullptr, pclErreur)) return false;
  try {
    CFakeDataAccess clAcces(nullptr);
    InitDataAccess(&clAcces);
    for (int i = piObjet->vnGetNbMembre() - 1; i >= 0; --i) {
      const wchar_t* pszNom = piObjet->vpszGetNomMembre(i);
      CItem* pclItem = pszNom != nullptr ? m_pclDesc->pclGetItem(pszNom) : nullptr;
      if (pclItem == nullptr) continue;
      IElementJSON* piValeur = piObjet->vpiGetMembre(i);
      struct SLibere {
        IElementJSON* pi;
        ~SLibere() {
          if (pi != nullptr) pi->vRelease();
        }
      } const clLibere{piValeur};
      const int nElements = static_cast<int>(pclItem->nGetDimension());
      if (nElements < 2) {
        __xDeserialiseValeur(piValeur, &clAcces, pclItem, -1);
        continue;
      }
      ITableauJSON* piTableau = piValeur != nullptr ? piValeur->vpiGetTableau() : nullptr;
      if (piTableau == nullptr) continue;  // not an array: the item stays as it is
      struct SLibereTableau {
        ITableauJSON* pi;
        ~SLibereTableau() { pi->vRelease(); }
      } const clLibereTableau{piTableau};
      const int n = std::min(piTableau->vnGetNbElement(), nElements);
      for (int e = 0; e < n; ++e) {
        IElementJSON* piElement = piTableau->vpiGetElement(e);
        const SLibere clElement{piElement};
        __xDeserialiseValeur(piElement, &clAcces, pclItem, e);
      }
    }
    return true;
  } catch (...) {
    s_CopieErreurCourante(pclErreur);
    return false;
  }
}

}  // namespace vj

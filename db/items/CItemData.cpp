#include "db/items/CItemData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "db/access/CDataAccess.h"
#include "db/tables/CTableAccess.h"
#include "db/access/CItemManagment.h"
#include "db/access/CStatusItem.h"
#include "db/context/CContext.h"
#include "db/clientserver/CCachePage.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItem.h"
#include "db/items/CLastItem.h"
#include "db/items/CLastItemLight.h"
#include "db/items/CInfoType.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/items/PlageEntierItem.h"
#include "db/manager/CQBManager.h"
#include "db/query/CQuery.h"
#include "db/table/CTableGeneric.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IExpEvaluable.h"
#include "db/items/LectureBornee.h"
#include "db/items/QBMiscValeurs.h"
#include "db/manager/QBMiscOctets.h"
#include "db/module/ErreursQB.h"
#include "include/INiveauPile.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/any/CAny_Intern.h"
#include "util/buffers/CVJBuffer.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CKLMemoImage.h"
#include "include/IImageKL.h"
#include "include/IObjetBase.h"

namespace vj {

namespace {

constexpr unsigned kITEMDATA_FICHIER = 14;

// The b operations' course: a CXError is copied into the caller's error,
// anything else becomes 72326 at the point; success resets the caller's
// error unless it already says "no error".
template <typename F>
bool ItemDataB(CXError* pclErreur, unsigned nPoint, bool bRAZ, F&& f) {
  try {
    if (!f()) return false;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  } catch (...) {
    return bSetGPFForKL_And_RetFALSE(kITEMDATA_FICHIER, nPoint, pclErreur);
  }
  if (bRAZ && pclErreur != nullptr && pclErreur->eGetErrorLevel() != 1) pclErreur->RAZ();
  return true;
}

// The value's text as wide characters: Unicode texts as they are, 8-bit
// texts widened byte by byte (Windows-1252 below 0x80 and Latin-1 above
// are one for the texts the items keep), other values through the
// machine's conversion. A value that does not convert fails with 71002,
// naming its access and the item.
std::wstring ItemDataEnTexte(const CAny& cl, const wchar_t* pszItem, const wchar_t* pszAcces) {
  const u16 nType = cl.nGetTypeCode();
  if (nType == 0) return L"";
  if (nType == 19 || nType == 18) {
    const char* psz = nullptr;
    if (cl.pclGetKind()->nGetPCASTR(&psz) != 0 || psz == nullptr) return L"";
    std::wstring s;
    for (const char* p = psz; *p != 0; ++p) s.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    return s;
  }
  CAny clCopie(cl);
  const wchar_t* psz = nullptr;
  if (nType != 16 && nType != 110 && clCopie.__nCastTo(110, nullptr, 1) >= 100)
    xThrowError(kITEMDATA_FICHIER, 35, 71002, pszAcces, pszItem);
  if (clCopie.pclGetKind()->nGetPCWSTR(&psz) != 0 || psz == nullptr) return L"";
  return psz;
}

void ItemDataTexteVersAny(CAny* pcl, const std::wstring& s) {
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));  // bytes
  pcl->SetFlags(0);
}

// The used bytes of a value in its record place: UTF-16 texts up to their
// zero unit, ANSI texts up to their zero byte, other items their size. The
// places need not be aligned.
u32 ItemDataTailleUtile(const CItem* pcl, const u8* p, u32 nPlace) {
  if (p == nullptr) return 0;
  if (pcl->m_nType == CItem::TYPE_UNICODE) {
    u32 n = 0;
    while (n + 1 < nPlace && (p[n] != 0 || p[n + 1] != 0)) n += 2;
    return n;
  }
  if (pcl->m_nType == CItem::TYPE_TEXTE) {
    u32 n = 0;
    while (n < nPlace && p[n] != 0) ++n;
    return n;
  }
  return nPlace;
}

// The machine's stack level reads and writes an item's place through typed
// pointers (UTF-16 units, integers, reals), while record places keep no
// alignment: a misaligned place goes through an aligned copy, written back
// only when the level accepted the value.
class ItemDataPlaceAlignee {
 public:
  ItemDataPlaceAlignee(u8* pPlace, u32 nTaille) : m_pPlace(pPlace), m_nTaille(nTaille) {
    if (reinterpret_cast<std::uintptr_t>(pPlace) % alignof(u64) == 0 || pPlace == nullptr) {
      m_p = pPlace;
      return;
    }
    const std::size_t nMots = (static_cast<std::size_t>(nTaille) + 7) / 8;
    if (nMots <= kMOTS_PILE) {
      // The words the value covers: its last one's tail stays zero, as a
      // block of the heap's does; the words past it are never read.
      if (nMots != 0) m_anPile[nMots - 1] = 0;
      m_p = reinterpret_cast<u8*>(m_anPile);
    } else {
      m_tab.assign(nMots, 0);
      m_p = reinterpret_cast<u8*>(m_tab.data());
    }
    std::memcpy(m_p, pPlace, nTaille);
  }
  u8* p() const { return m_p; }
  void Ecrit() const {
    if (m_p != m_pPlace) std::memcpy(m_pPlace, m_p, m_nTaille);
  }

 private:
  static constexpr std::size_t kMOTS_PILE = 32;
  u8* m_pPlace;
  u32 m_nTaille;
  u8* m_p = nullptr;
  u64 m_anPile[kMOTS_PILE];  // an unaligned value's copy (set when used)
  std::vector<u64> m_tab;
};

}  // namespace

// ---- Life.

const CItemManagment* CItemData::s_pclGestionDefaut() {
  // Read by every thread, written by none: not counted (its count would be
  // written by all of them), never freed.
  static const CItemManagment* const pcl = new CItemManagment();
  return pcl;
}

const CItemManagment* CItemData::s_pclGestionNouvelle() {
  // As the defaults above: the values of a new status item's management
  // (CStatusItem::s_pclNewDefaultManagment), its one reference never given
  // back.
  static const CItemManagment* const pcl = CStatusItem::s_pclNewDefaultManagment();
  return pcl;
}

namespace {

// A shared set of settings with the duplicates' mark turned over, made
// once (as the defaults, never counted nor freed).
const CItemManagment* ItemData_pclJumelle(const CItemManagment* pclBase) {
  auto* pcl = new CItemManagment();
  *pcl = *pclBase;
  pcl->m_bDoublons = !pclBase->m_bDoublons;
  return pcl;
}

}  // namespace

const CItemManagment* CItemData::s_pclGestionJumelle(const CItemManagment* pcl) {
  static const CItemManagment* const pclDefaut = ItemData_pclJumelle(s_pclGestionDefaut());
  static const CItemManagment* const pclNouvelle = ItemData_pclJumelle(s_pclGestionNouvelle());
  if (pcl == s_pclGestionDefaut()) return pclDefaut;
  if (pcl == pclDefaut) return s_pclGestionDefaut();
  if (pcl == s_pclGestionNouvelle()) return pclNouvelle;
  if (pcl == pclNouvelle) return s_pclGestionNouvelle();
  return nullptr;
}

void* CItemData::operator new(std::size_t nTaille) {
  // The class is final: every request is of its own size.
  (void)nTaille;
  return clRecycleurDe<CItemData, kMAX_ITEMDATA_LIBRES>().pAlloueOuLance();
}

void CItemData::operator delete(void* p) noexcept { clRecycleurDe<CItemData, kMAX_ITEMDATA_LIBRES>().Libere(p); }

CItemData::CItemData(CDataAccess* pclAcces, CItem* pclItem)
    : // The item's name copied as it holds it (a short one's room whole,
      // inline), not measured and copied again from its text.
      m_sNom(pclItem != nullptr ? pclItem->m_sNom : CNomCourt()),
      m_pclAcces(pclAcces),
      m_pclProprietaire(pclAcces),
      m_pclItem(pclItem) {
  if (m_pclItem != nullptr) {
    m_pclItem->AddRef();
    // The array of the elements' values is made at its first use (most
    // item values never give one).
    m_nTailleCache = m_pclItem->nGetDimension() == 0 ? 1 : m_pclItem->nGetDimension();
    m_bMemo = m_pclItem->bMemo();
  }
  // The default settings, shared until one of them changes (a new object
  // for each item value was made and freed with it, most never changed).
  m_pclGestion = const_cast<CItemManagment*>(s_pclGestionDefaut());
  m_bGestionPartagee = true;
}

CItemData::CItemData() = default;

CItemData::~CItemData() { __Free(); }

void CItemData::__Free() {
  if ((m_byFlags & kFLAG_LIBERE) != 0) return;
  m_byFlags |= kFLAG_LIBERE;
  for (CAny*& pcl : m_tabCache) {
    if (pcl != nullptr) pcl->dwRelease();  // the last release deletes it
    pcl = nullptr;
  }
  __LacheGestion();
  m_pclGestion = nullptr;
  m_bGestionPartagee = false;
  if (m_piExpression != nullptr) m_piExpression->dwRelease();
  m_piExpression = nullptr;
  for (IExpEvaluable*& pi : m_tabExpDefaut) {
    if (pi != nullptr) pi->dwRelease();
    pi = nullptr;
  }
  if (m_pclItem != nullptr) m_pclItem->dwRelease();
  m_pclItem = nullptr;
  delete m_pclEtat;
  m_pclEtat = nullptr;
  m_pclAcces = nullptr;
  m_pclProprietaire = nullptr;
}

void CItemData::AddRef() {
  m_nUtilisations.fetch_add(1, std::memory_order_relaxed);
  m_nObjets.fetch_add(1, std::memory_order_relaxed);
}

u32 CItemData::dwRelease() {
  if (m_nUtilisations.fetch_sub(1, std::memory_order_acq_rel) == 1) __Free();
  return static_cast<u32>(nExternalRelease());
}

void CItemData::RelacheUtilisations(int n) {
  if (m_nUtilisations.fetch_sub(n, std::memory_order_acq_rel) == n) __Free();
  if (m_nObjets.fetch_sub(n, std::memory_order_acq_rel) == n) delete this;
}

int CItemData::nExternalRelease() {
  const int n = m_nObjets.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) delete this;
  return n;
}

u32 CItemData::dwGetIdFromObject() {
  if (m_nId == 0) m_nId = dwGetIdOfObject(this, eITEM_DATA);
  return m_nId;
}

CItemData* CItemData::xpclGetObjectFromIdCItemData(u32 nId) {
  return static_cast<CItemData*>(xpGetObjectFromIdOfKind(nId, eITEM_DATA));
}

// ---- Answers of the description (0 while the holder is inert).

int CItemData::nKLType() { return m_nUtilisations.load() > 0 && m_pclItem != nullptr ? m_pclItem->wGetKLType() : 0; }
int CItemData::nGetSizeOfElement() {
  return m_nUtilisations.load() > 0 && m_pclItem != nullptr ? static_cast<int>(m_pclItem->nGetItemSize()) : 0;
}
int CItemData::nGetDimension() {
  return m_nUtilisations.load() > 0 && m_pclItem != nullptr ? static_cast<int>(m_pclItem->nGetDimension()) : 0;
}
int CItemData::eGetAnalysisType() {
  return m_nUtilisations.load() > 0 && m_pclItem != nullptr ? static_cast<int>(m_pclItem->eGetAnalysisType()) : 0;
}
bool CItemData::bIsKey() { return m_nUtilisations.load() > 0 && m_pclItem != nullptr && m_pclItem->bIsKey(); }
bool CItemData::bIsComposedKey() {
  return m_nUtilisations.load() > 0 && m_pclItem != nullptr && m_pclItem->bComposedKey();
}
bool CItemData::bKey() { return m_pclItem != nullptr && m_pclItem->bIsKey(); }
bool CItemData::bMemo() { return m_bMemo; }
const wchar_t* CItemData::pszGetName() { return m_sNom.c_str(); }
IItem* CItemData::piGetItem() { return m_pclItem; }
IItem* CItemData::piGetItemDescription() {
  if (m_nUtilisations.load() <= 0 || m_pclItem == nullptr) return nullptr;
  m_pclItem->ExternalAddRef();
  return m_pclItem;
}
unsigned int CItemData::dwGetCharset() {
  try {
    return m_pclAcces != nullptr ? m_pclAcces->vxdwGetCharset() : 0;
  } catch (const CXError&) {
    return 0;
  }
}

const wchar_t* CItemData::__pszNomAcces() const {
  const CDataAccess* pcl = m_pclProprietaire != nullptr ? m_pclProprietaire : m_pclAcces;
  return pcl != nullptr ? pcl->pszGetName() : L"";
}

CRecord* CItemData::__pclRecordCourant() const {
  CRecord* pcl = m_pclAcces != nullptr ? pclRecordCourantDe(m_pclAcces) : nullptr;
  if (pcl == nullptr) xThrowError(kITEMDATA_FICHIER, 34, kQB_ERREUR_GPF);
  return pcl;
}

// ---- Settings.

void CItemData::__LacheGestion() {
  if (m_pclGestion != nullptr && !__bGestionPartagee()) m_pclGestion->dwRelease();
}

CItemManagment* CItemData::__pclGestionPropre() {
  if (__bGestionPartagee()) {
    // A copy of the shared settings' values (the defaults' are a new
    // object's).
    auto* pcl = new CItemManagment();
    *pcl = *m_pclGestion;
    pcl->dwAddRef();
    m_pclGestion = pcl;
    m_bGestionPartagee = false;
  }
  return m_pclGestion;
}

void CItemData::SetNewStatusManagment() {
  CItemManagment* pclAncien = m_pclGestion;
  const bool bPartagee = __bGestionPartagee();
  m_pclGestion = const_cast<CItemManagment*>(s_pclGestionNouvelle());
  m_bGestionPartagee = true;
  if (pclAncien != nullptr && !bPartagee) pclAncien->dwRelease();
}

CItemManagment* CItemData::pclSetItemManagment(CItemManagment* pcl) {
  CItemManagment* pclAncien = m_pclGestion;
  const bool bPartagee = __bGestionPartagee();
  if (pcl != nullptr) pcl->dwAddRef();
  m_pclGestion = pcl;
  m_bGestionPartagee = false;
  // The shared settings were this item value's own.
  if (bPartagee) return nullptr;
  if (pclAncien != nullptr && pclAncien->dwGetRefCount() > 1) {
    pclAncien->dwRelease();
    return pclAncien;  // still held by its other owners
  }
  if (pclAncien != nullptr) pclAncien->dwRelease();
  return nullptr;
}
bool CItemData::bGetDuplicatesCheck() const { return m_pclGestion != nullptr && m_pclGestion->m_bDoublons; }
bool CItemData::bSetDuplicatesCheck(bool b) {
  const bool bAncien = bGetDuplicatesCheck();
  // The value it has already: the shared settings kept (a statement's
  // access checks its unique keys' duplicates anew, a new status's
  // default).
  if (m_pclGestion == nullptr || bAncien == b) return bAncien;
  // Shared settings that differ from another shared set by this mark
  // alone (a view's unique key, its duplicates left unchecked at each
  // statement): that set, without a copy of its own made and freed.
  if (__bGestionPartagee()) {
    if (const CItemManagment* pcl = s_pclGestionJumelle(m_pclGestion)) {
      m_pclGestion = const_cast<CItemManagment*>(pcl);
      return bAncien;
    }
  }
  __pclGestionPropre()->m_bDoublons = b;
  return bAncien;
}
int CItemData::eGetSpace() const { return m_pclGestion != nullptr ? m_pclGestion->m_eEspace : 0; }
int CItemData::eSetSpace(int e) {
  const int eAncien = eGetSpace();
  if (m_pclGestion != nullptr) __pclGestionPropre()->m_eEspace = e;
  return eAncien;
}
int CItemData::eGetMemoManagment() const {
  return m_pclGestion != nullptr ? m_pclGestion->m_eMemo : CItemManagment::kMEMO_LU;
}
int CItemData::eSetMemoManagment(int e) {
  const int eAncien = eGetMemoManagment();
  if (m_pclGestion != nullptr) __pclGestionPropre()->m_eMemo = e;
  return eAncien;
}

u32 CItemData::dwGetCachePageMinManagment() const { return m_pclGestion != nullptr ? m_pclGestion->m_nPageMin : 0; }
u32 CItemData::dwGetCachePageMaxManagment() const { return m_pclGestion != nullptr ? m_pclGestion->m_nPageMax : 0; }
u32 CItemData::dwGetCachePageSizeManagment() const {
  return m_pclGestion != nullptr ? m_pclGestion->m_nPageTaille : 0;
}

u32 CItemData::__dwSetCachePage(u32 CItemManagment::*pn, u32 n) {
  if (m_pclGestion == nullptr) return 0;
  const u32 nAncien = m_pclGestion->*pn;
  __pclGestionPropre()->*pn = n;
  if (m_pclEtat != nullptr && m_pclEtat->pclGetCachePage() != nullptr) m_pclEtat->pclGetCachePage()->UpdateInfoCache();
  return nAncien;
}

u32 CItemData::dwSetCachePageMinManagment(u32 n) { return __dwSetCachePage(&CItemManagment::m_nPageMin, n); }
u32 CItemData::dwSetCachePageMaxManagment(u32 n) { return __dwSetCachePage(&CItemManagment::m_nPageMax, n); }
u32 CItemData::dwSetCachePageSizeManagment(u32 n) { return __dwSetCachePage(&CItemManagment::m_nPageTaille, n); }

// ---- Checks.

unsigned long CItemData::__nTaillePile(unsigned* pnOptions) const {
  const unsigned eAnalyse = m_pclItem->eGetAnalysisType();
  if (eAnalyse == 11) *pnOptions |= 0x200;
  if (eAnalyse == 14) *pnOptions |= 0x100;
  if (eAnalyse != 41) return m_pclItem->nGetItemSize();
  return static_cast<unsigned long>((m_pclItem->nGetIntegerPart() + m_pclItem->nGetDecimalPart()) * 256 +
                                    m_pclItem->nGetDecimalPart());
}

bool CItemData::__bCheckIndiceLangage(int nIndice, CXError* pclErreur) const {
  const int nDimension = static_cast<int>(m_pclItem->nGetDimension());
  if (nIndice == -1) {
    if (nDimension != 1) return bSetErrorForKL_And_RetFALSE(pclErreur, kITEMDATA_FICHIER, 20, 71010, m_sNom.c_str());
  } else if (nIndice < 1 || nIndice > nDimension) {
    return bSetErrorForKL_And_RetFALSE(pclErreur, kITEMDATA_FICHIER, 21, 71013, nIndice, m_sNom.c_str());
  }
  return true;
}

bool CItemData::__bCheckAccessible(CXError* pclErreur) const {
  if ((m_byFlags & kFLAG_ACCESSIBLE) == 0 || m_pclItem->bHidden()) {
    return bSetErrorForKL_And_RetFALSE(pclErreur, kITEMDATA_FICHIER, 23, 71036, m_sNom.c_str(), __pszNomAcces());
  }
  return true;
}

bool CItemData::__bCheckAvailable(CXError* pclErreur, unsigned nPoint) const {
  if (m_nUtilisations.load() <= 0 || (m_byFlags & kFLAG_DISPONIBLE) == 0 || m_pclItem == nullptr) {
    return bSetErrorForKL_And_RetFALSE(pclErreur, kITEMDATA_FICHIER, nPoint, 71024, m_sNom.c_str());
  }
  return true;
}

bool CItemData::_bGetValue_CheckValidityForVM(int* pnIndice, CXError* pclErreur) const {
  if (!__bCheckAvailable(pclErreur, 19)) return false;
  if (!__bCheckIndiceLangage(*pnIndice, pclErreur)) return false;
  if (!__bCheckAccessible(pclErreur)) return false;
  if (*pnIndice != -1) --*pnIndice;
  return true;
}

bool CItemData::_bSetValue_CheckValidityForVM(int* pnIndice, int eMode, CXError* pclErreur) const {
  if (!__bCheckAvailable(pclErreur, 19)) return false;
  if (!__bCheckIndiceLangage(*pnIndice, pclErreur)) return false;
  if (m_pclItem->bComposedKey()) {
    return bSetErrorForKL_And_RetFALSE(pclErreur, kITEMDATA_FICHIER, 22, 71007, __pszNomAcces(), m_sNom.c_str());
  }
  if (m_pclItem->bIsComputed()) {
    return bSetErrorForKL_And_RetFALSE(pclErreur, kITEMDATA_FICHIER, 56, 71056, m_sNom.c_str());
  }
  if (m_pclItem->vbIsTimestamp() && (eMode & SETVALUE_FORCE) == 0) {
    return bSetErrorForKL_And_RetFALSE(pclErreur, kITEMDATA_FICHIER, 59, 71060, m_sNom.c_str());
  }
  if (!__bCheckAccessible(pclErreur)) return false;
  if (*pnIndice != -1) --*pnIndice;
  return true;
}

bool CItemData::_bCheckValidityForProperty(int* pnIndice, int nPropriete, CXError* pclErreur) const {
  if (!__bCheckAvailable(pclErreur, 24)) return false;
  const bool bVignette = m_pclItem->bMemoBinary() && ((nPropriete >= 115 && nPropriete <= 118) || nPropriete == 120);
  if (*pnIndice != -1 && !bVignette) {
    const int nMax = m_pclItem->bComposedKey() ? m_pclItem->nGetNumComponents()
                                               : static_cast<int>(m_pclItem->nGetDimension());
    if (*pnIndice < 1 || *pnIndice > nMax) {
      return bSetErrorForKL_And_RetFALSE(pclErreur, kITEMDATA_FICHIER, 25, 71013, *pnIndice, m_sNom.c_str());
    }
  }
  if ((m_byFlags & kFLAG_ACCESSIBLE) == 0 || m_pclItem->bHidden()) {
    return bSetErrorForKL_And_RetFALSE(pclErreur, kITEMDATA_FICHIER, 26, 71036, m_sNom.c_str(), __pszNomAcces());
  }
  return true;
}

void CItemData::__xCheckAccessValidity(int* pnIndice, bool bGardeSansIndice, bool bEcriture) const {
  if (m_pclItem == nullptr || (m_byFlags & kFLAG_ACCESSIBLE) == 0 || m_pclItem->bHidden()) {
    xThrowError(kITEMDATA_FICHIER, 2, 71036, m_sNom.c_str(), __pszNomAcces());
  }
  const int nDimension = static_cast<int>(m_pclItem->nGetDimension());
  if (*pnIndice != -1 && (*pnIndice < 1 || *pnIndice > nDimension)) {
    xThrowError(kITEMDATA_FICHIER, 10, 71013, *pnIndice, m_sNom.c_str());
  }
  if (m_pclItem->bComposedKey()) xThrowError(kITEMDATA_FICHIER, 11, 71007, __pszNomAcces(), m_sNom.c_str());
  if (bEcriture && m_pclItem->bIsComputed()) xThrowError(kITEMDATA_FICHIER, 57, 71056, m_sNom.c_str());
  if (*pnIndice != -1) {
    --*pnIndice;
  } else if (nDimension == 1) {
    if (!bGardeSansIndice) *pnIndice = 0;
  } else if (!bGardeSansIndice) {
    xThrowError(kITEMDATA_FICHIER, 32, 71010, m_sNom.c_str());
  }
}

// ---- Reading.

CMemo* CItemData::xpclGetRecordMemo(CRecord* pclRecord, bool bCree) const {
  if (!m_bMemo || m_nIndiceMemo == kPAS_DE_MEMO || pclRecord == nullptr) return nullptr;
  // The memo list grows when a memo is set in it.
  const CRecord::stMEMODEFINE* pst = pclRecord->pstGetMemoDefine(m_nIndiceMemo);
  auto* pclMemo = pst != nullptr ? dynamic_cast<CMemo*>(pst->pclMemo) : nullptr;
  if (pclMemo != nullptr || !bCree) return pclMemo;
  CMemo* pclNouveau = nullptr;
  if (m_pclItem->bMemoBinary()) {
    pclNouveau = new CMemoQBBinary(m_pclItem);
  } else {
    pclNouveau = new CMemoQBText();
  }
  pclRecord->SetMemo(m_nIndiceMemo, pclNouveau);
  return pclNouveau;
}

CMemo* CItemData::xpclGetMemoLu(CRecord* pclRecord, bool bEnteteSeule) const {
  if (!m_bMemo || m_nIndiceMemo == kPAS_DE_MEMO || pclRecord == nullptr) return nullptr;
  const CRecord::stMEMODEFINE* pst = pclRecord->pstGetMemoDefine(m_nIndiceMemo);
  // A record never read from the file has no memo there.
  bool bTenu = (pst != nullptr && pst->byFlags != 0) || pclRecord->vllGetRecnum() < 1;
  // A header wanted alone is there once a binary memo's header is read.
  if (bEnteteSeule && pst != nullptr)
    if (const auto* pclBinaire = dynamic_cast<const CMemoQBBinary*>(pst->pclMemo))
      bTenu = bTenu || pclBinaire->bHeaderInitialized();
  if (!bTenu && m_pclAcces != nullptr && eGetMemoStatus() != CItemManagment::kMEMO_NON_LU) {
    if (bEnteteSeule)
      m_pclAcces->vxReadItemMemoHeader(pclRecord, m_pclItem, m_nIndiceMemo, false, false);
    else
      m_pclAcces->vxReadItemMemo(pclRecord, m_pclItem, m_nIndiceMemo, false);
  }
  return xpclGetRecordMemo(pclRecord, false);
}

bool CItemData::_xbInitColonneCalcule(bool bPersiste) {
  if (m_piExpression != nullptr) return bPersiste || !m_pclItem->vbComputedColumnPersist();
  if (!m_pclItem->bIsComputed()) return false;
  if (!bVolatile() && !(bPersiste && m_pclItem->vbComputedColumnPersist())) return false;
  // Its columns read the items of this access, on the record made current
  // for each evaluation.
  m_piExpression = m_pclItem->xpiCreateValueExpression(m_pclAcces != nullptr ? m_pclAcces->pclGetTableDesc() : nullptr,
                                                       m_pclAcces);
  return m_piExpression != nullptr;
}

void CItemData::SetCalculateItem(IExpEvaluable* pi) {
  if (pi == m_piExpression) return;
  if (m_piExpression != nullptr) m_piExpression->dwRelease();
  m_piExpression = pi;
}

void CItemData::SetExpressionsDefaut(std::vector<IExpEvaluable*> tab) {
  for (IExpEvaluable* pi : m_tabExpDefaut)
    if (pi != nullptr) pi->dwRelease();
  m_tabExpDefaut = std::move(tab);
}

void CItemData::xEvalueColonneCalcule(CAny* pclValeur) {
  if (m_piExpression == nullptr) xThrowError(kITEMDATA_FICHIER, 31, kQB_ERREUR_GPF);
  if (!m_piExpression->bEvalue(pclValeur)) {
    CXError* pclErreur = m_piExpression->vpclGetEvaluationError();
    if (pclErreur != nullptr) xThrowError(pclErreur, 0);
    xThrowError(kITEMDATA_FICHIER, 31, kQB_ERREUR_GPF);
  }
}

void CItemData::xRazExpression(CRecord* pclRecord) {
  if (pclRecord == nullptr || m_pclItem == nullptr || !m_pclItem->bHasComputedDefaultValue()) return;
  const u32 n = m_pclItem->nGetDimension();
  if (m_tabExpDefaut.size() < n) m_tabExpDefaut.resize(n, nullptr);
  CRequeteManagerHolder clHolder;
  for (u32 i = 0; i < n; ++i) {
    if (!m_pclItem->bComputedDefaultValue(static_cast<int>(i))) continue;
    if (m_tabExpDefaut[i] == nullptr) {
      m_tabExpDefaut[i] = m_pclItem->xpiCreateDefaultExpression(
          i, m_pclAcces != nullptr ? m_pclAcces->pclGetTableDesc() : nullptr, nullptr, &clHolder);
      if (m_tabExpDefaut[i] == nullptr) continue;
    }
    CAny cl;
    if (!m_tabExpDefaut[i]->bEvalue(&cl)) {
      const std::wstring sType = TYPERUB_csGetNomTypeFromQBType(static_cast<eQBTYPES>(m_pclItem->eGetAnalysisType()));
      xThrowError(kITEMDATA_FICHIER, 58, m_tabExpDefaut[i]->vpclGetEvaluationError(), 71053, m_sNom.c_str(),
                  sType.c_str());
    }
    xSetValue(pclRecord, &cl, static_cast<int>(i), 0);
  }
}

void CItemData::__xEvalueAvecRecord(CAny* pclValeur, const CRecord* pclRecord) {
  // Evaluated with the record made current, the former one put back.
  CRecord* pclAncien = m_pclAcces->vpclGetCurrentRecord();
  if (pclAncien != nullptr) pclAncien->dwAddRef();
  const bool bChange = pclRecord != nullptr && pclRecord != pclAncien;
  if (bChange) m_pclAcces->SetCurrentRecord(const_cast<CRecord*>(pclRecord));
  try {
    xEvalueColonneCalcule(pclValeur);
  } catch (...) {
    if (bChange) m_pclAcces->SetCurrentRecord(pclAncien);
    if (pclAncien != nullptr) pclAncien->dwRelease();
    throw;
  }
  if (bChange) m_pclAcces->SetCurrentRecord(pclAncien);
  if (pclAncien != nullptr) pclAncien->dwRelease();
}

void CItemData::ComputePersistedItem(CRecord* pclRecord) {
  if (m_pclItem == nullptr || !m_pclItem->vbComputedColumnPersist() || !_xbInitColonneCalcule(true)) return;
  CAny clValeur;
  __xEvalueAvecRecord(&clValeur, pclRecord);
  xSetValue(pclRecord, &clValeur, -1, 0);
}

void CItemData::vxGetValue(CAny* pclValeur, const CRecord* pclRecord, int nIndice, int nFlag) {
  if (bVolatile() && _xbInitColonneCalcule(false)) {
    __xEvalueAvecRecord(pclValeur, pclRecord);
    if (pclValeur->nGetTypeCode() == 0) pclValeur->__SetType(m_pclItem->wGetKLType());
    return;
  }
  const CRecord* pcl = pclRecord != nullptr ? pclRecord : __pclRecordCourant();
  if (m_bMemo) {
    const CMemo* pclMemo = xpclGetMemoLu(const_cast<CRecord*>(pcl), false);
    const u8* p = pclMemo != nullptr ? pclMemo->xpbyGetBuf() : nullptr;
    const u32 n = pclMemo != nullptr && p != nullptr ? pclMemo->xdwGetSize() : 0;
    if (m_pclItem->m_nType == CItem::TYPE_MEMO_TEXTE) {
      pclValeur->__SetType(19);
      pclValeur->pclGetKind()->SetValue(p != nullptr ? p : reinterpret_cast<const u8*>(""), n);
    } else if (m_pclItem->m_nType == CItem::TYPE_MEMO_UNICODE) {
      // UTF-16 to wide characters, pairs joined.
      std::wstring s;
      for (u32 i = 0; i + 1 < n; i += 2) {
        char16_t c = 0;
        std::memcpy(&c, p + i, 2);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < n) {
          char16_t d = 0;
          std::memcpy(&d, p + i + 2, 2);
          if (d >= 0xDC00 && d < 0xE000) {
            s.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00)));
            i += 2;
            continue;
          }
        }
        s.push_back(static_cast<wchar_t>(c));
      }
      pclValeur->__SetType(16);
      pclValeur->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
    } else {
      const CKLBIN cl(p, static_cast<int>(n));
      pclValeur->__SetType(28);
      pclValeur->pclGetKind()->SetValue(&cl);
    }
    pclValeur->SetFlags(0);
    if (!pcl->vbItemValueDefined(m_pclItem)) pclValeur->SetNull(true);
    return;
  }
  // A whole number, a real or a plain 8-bit text straight from its bytes (no
  // flag changes what such an item reads), else through the item's general
  // reading. A data file's record (a view's, a table's: nearly every read)
  // is told once by its own answer and read by its class's final calls.
  if (const CRecordQB* pclQB = pclCommeRecordQB(pcl)) {
    if (!pclQB->xbLitNombreFixeQB(pclValeur, m_pclItem, nIndice) &&
        !pclQB->xbLitTexteAnsiQB(pclValeur, m_pclItem, nIndice))
      m_pclItem->CopyValueTo(pclValeur, pcl, nIndice, nFlag);
    if (!pclQB->vbItemValueDefined(m_pclItem)) pclValeur->SetNull(true);
    return;
  }
  if (!pcl->xbLitNombreFixe(pclValeur, m_pclItem, nIndice) && !pcl->xbLitTexteAnsi(pclValeur, m_pclItem, nIndice))
    m_pclItem->CopyValueTo(pclValeur, pcl, nIndice, nFlag);
  if (!pcl->vbItemValueDefined(m_pclItem)) pclValeur->SetNull(true);
}

void CItemData::xGetValue(CAny* pclValeur, int nIndice, unsigned nFlag) {
  vxGetValue(pclValeur, nullptr, nIndice, static_cast<int>(nFlag));
}

void CItemData::__SetSpace(CAny* pclValeur) const {
  const char* psz = nullptr;
  if (pclValeur->nGetTypeCode() != 19 || pclValeur->pclGetKind()->nGetPCASTR(&psz) != 0 || psz == nullptr) return;
  std::string s(psz);
  if (eGetSpace() == 2) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
  } else {
    const std::size_t n = m_pclItem->nGetItemSize() > 0 ? m_pclItem->nGetItemSize() - 1 : 0;
    if (s.size() < n) s.append(n - s.size(), ' ');
  }
  const u16 wFlags = pclValeur->nGetFlags();
  pclValeur->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size()));
  pclValeur->SetFlags(wFlags);
}

bool CItemData::_vbGetValue(CAny* pclValeur, int nIndice, bool bObjet, CXError* pclErreur) {
  return ItemDataB(pclErreur, 41, true, [&] {
    if (!_bGetValue_CheckValidityForVM(&nIndice, pclErreur)) return false;
    if (m_pclAcces != nullptr) m_pclAcces->vxAutoRead();
    if (m_bMemo && m_pclItem->bMemoBinary() && !bVolatile()) {
      __xGetImageValue(pclValeur);
    } else {
      vxGetValue(pclValeur, nullptr, nIndice, 0);
    }
    const bool bNull = pclValeur->bEstNull();
    pclValeur->SetNull(false);
    if (bObjet && bNull) pclValeur->SetFlags(static_cast<u16>(pclValeur->nGetFlags() | 0x400));
    if (m_pclItem->m_nType == CItem::TYPE_TEXTE && eGetSpace() != 0) __SetSpace(pclValeur);
    m_byFlags |= kFLAG_LU;
    return true;
  });
}

bool CItemData::bGetValue(void* pBuffer, unsigned* pnTaille, int nIndice, CXError* pclErreur) {
  if (m_bMemo) return false;  // memos are not read raw
  return ItemDataB(pclErreur, 42, true, [&] {
    if (!_bGetValue_CheckValidityForVM(&nIndice, pclErreur)) return false;
    if (m_pclAcces != nullptr) m_pclAcces->vxAutoRead();
    m_pclItem->CopyValueTo(pBuffer, pnTaille, __pclRecordCourant(), nIndice);
    if (m_pclItem->m_nType == CItem::TYPE_TEXTE && eGetSpace() != 0 && pBuffer != nullptr) {
      char* psz = static_cast<char*>(pBuffer);
      const std::size_t nTaille = m_pclItem->nGetItemSize();
      std::size_t n = strnlen(psz, nTaille);
      if (eGetSpace() == 2) {
        while (n > 0 && psz[n - 1] == ' ') psz[--n] = 0;
      } else if (nTaille > 0) {
        while (n + 1 < nTaille) psz[n++] = ' ';
        psz[nTaille - 1] = 0;
      }
    }
    m_byFlags |= kFLAG_LU;
    return true;
  });
}

bool CItemData::bKL_GetValue(INiveauPile* piNiveau, int nIndice, CXError* pclErreur) {
  return ItemDataB(pclErreur, 43, true, [&] {
    if (!_bGetValue_CheckValidityForVM(&nIndice, pclErreur)) return false;
    if (m_pclAcces != nullptr) m_pclAcces->vxAutoRead();
    if (piNiveau == nullptr) return false;
    if (m_bMemo && m_pclItem->bMemoBinary() && !bVolatile()) {
      CKLMemoImage* pclImage = __xpclNouvelleImage();
      pclImage->dwAddRef();
      const bool bPoussee = piNiveau->bRemplitPile(&pclImage, kTYPE_IMAGE, 0, 0, pclErreur, nullptr);
      pclImage->dwRelease();
      if (!bPoussee) return false;
    } else if (m_pclItem->bComposedKey() || m_pclItem->bIsComputed() || m_bMemo) {
      CAny cl;
      vxGetValue(&cl, nullptr, nIndice, 0);
      cl.SetNull(false);
      if (!piNiveau->bEmpileCAny(&cl, pclErreur)) return false;
    } else {
      CRecord* pclRecord = __pclRecordCourant();
      u8* pPlace = pclRecord->pGetValue(m_pclItem, static_cast<u32>(nIndice < 0 ? 0 : nIndice));
      unsigned nOptions = 0;
      if (m_pclItem->m_nType == CItem::TYPE_TEXTE) nOptions = eGetSpace() == 1 ? 0x10000 : eGetSpace() == 2 ? 0x20000 : 0;
      const unsigned long nTaille = __nTaillePile(&nOptions);
      const ItemDataPlaceAlignee clPlace(pPlace, m_pclItem->nGetItemSize());
      if (!piNiveau->bRemplitPile(clPlace.p(), m_pclItem->wGetKLType(), nOptions, nTaille, pclErreur, nullptr)) {
        return false;
      }
    }
    m_byFlags |= kFLAG_LU;
    return true;
  });
}

// ---- Writing.

void CItemData::__xEcritOctetsItem(CRecord* pclRecord, const void* pData, u32 nTaille, u32 nElement, int eFormat) {
  pclRecord->vxSetItemValue(m_pclItem, eFormat, pData, nTaille, nElement);
}

void CItemData::vxSetValueSize(CRecord* pclRecord, int eFormat, const void* pData, unsigned nTaille, int nIndice) {
  CRecord* pcl = pclRecord != nullptr ? pclRecord : __pclRecordCourant();
  if (m_bMemo) {
    // An empty value leaves no memo behind.
    if (pData == nullptr || nTaille == 0) {
      if (m_nIndiceMemo != kPAS_DE_MEMO && m_nIndiceMemo < pcl->nGetMemoCount()) pcl->DestroyMemo(m_nIndiceMemo, false);
      pcl->vItemValueDefined(m_pclItem, true, m_nIndiceMemo);
      if (m_nIndiceMemo != kPAS_DE_MEMO) pcl->SetUserDataDefined(m_nIndiceMemo);
      pcl->vxUndefineKeyValue(m_pclItem);
      return;
    }
  }
  if (m_bMemo) {
    CMemo* pclMemo = xpclGetRecordMemo(pcl, true);
    if (pclMemo == nullptr) xThrowError(kITEMDATA_FICHIER, 34, kQB_ERREUR_GPF);
    if (m_pclItem->m_nType == CItem::TYPE_MEMO_UNICODE && eFormat == 0) {
      // Wide characters are kept as UTF-16.
      std::u16string s;
      const auto* pc = static_cast<const u8*>(pData);
      for (unsigned i = 0; i + sizeof(wchar_t) <= nTaille; i += sizeof(wchar_t)) {
        u32 c = 0;
        std::memcpy(&c, pc + i, sizeof(u32));
        if (c >= 0x10000 && c <= 0x10FFFF) {
          s.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
          s.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
          s.push_back(static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c));
        }
      }
      pclMemo->SetData(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size() * 2));
    } else {
      pclMemo->SetData(static_cast<const u8*>(pData), nTaille);
    }
    pclMemo->SetModified(true);
    pcl->vItemValueDefined(m_pclItem, true, m_nIndiceMemo);
    pcl->SetUserDataDefined(m_nIndiceMemo);
    pcl->vxUndefineKeyValue(m_pclItem);
    return;
  }
  __xEcritOctetsItem(pcl, pData, nTaille, static_cast<u32>(nIndice < 0 ? 0 : nIndice), eFormat);
}

void CItemData::xSetValue(CRecord* pclRecord, CAny* pclValeur, int nIndice, unsigned /*nMode*/) {
  CRecord* pcl = pclRecord != nullptr ? pclRecord : __pclRecordCourant();
  if (pclValeur->bEstNull()) {
    _xbCheckNullAllowedSupported(0);
    pcl->vItemValueDefined(m_pclItem, false, nGetItemMemoIndice());
    pcl->vxUndefineKeyValue(m_pclItem);
    return;
  }
  if (m_bMemo) {
    // An empty text or binary value leaves no memo.
    unsigned long nUtile = 0;
    const u16 nType = pclValeur->nGetTypeCode();
    if (m_pclItem->bMemoBinary() && nType == kTYPE_OBJET_IMAGE) {
      __xSetImageObjectValue(pcl, pclValeur);
      return;
    }
    const bool bVide = nType == 0 || (pclValeur->pclGetKind()->nGetUtilDataSize(&nUtile) == 0 && nUtile == 0);
    if (bVide) {
      vxSetValueSize(pcl, 0, nullptr, 0, nIndice);
      return;
    }
    if (m_pclItem->bMemoBinary() && nType == kTYPE_IMAGE) {
      __xSetImageValue(pcl, pclValeur);
      return;
    }
    if (m_pclItem->bMemoBinary()) {
      // A binary memo takes the value's bytes as they are; the number 0
      // clears it.
      long long n = 0;
      if (nType >= 2 && nType <= 15 && pclValeur->nGetINT_64(&n) == 0 && n == 0) {
        vxSetValueSize(pcl, 0, nullptr, 0, nIndice);
        return;
      }
      void* p = nullptr;
      if (pclValeur->pclGetKind()->nGetDataAdr(&p) != 0) xThrowError(kITEMDATA_FICHIER, 35, 71002, __pszNomAcces(), m_sNom.c_str());
      vxSetValueSize(pcl, 0, p, static_cast<unsigned>(nUtile), nIndice);
      return;
    }
  }
  // A number past a stored integer item's range is refused, nothing
  // written: the cast would keep its low bits (a text's saturated reading
  // for 8 bytes) as a success. So is one past a union's column or a
  // computed column of a query: the value of a member or of the
  // expression, another number there. A view's or a query's other items
  // (a fill's copies, a group's folds) keep the cast's value.
  const u16 wTypeKL = m_pclItem->wGetKLType();
  if (wTypeKL >= 2 && wTypeKL <= 9 && pclValeur->nGetTypeCode() != wTypeKL &&
      (m_pclAcces == nullptr || (!m_pclAcces->vbQuery() && !m_pclAcces->vbSnapShot()) ||
       m_piExpression != nullptr || m_pclAcces->eGetAccessType() == CQuery::kACCES_UNION)) {
    u64 n = 0;
    const EPlageEntier e = ePlageEntierItem(*pclValeur, wTypeKL, &n);
    if (e == EPlageEntier::kHORS_PLAGE) xThrowError(kITEMDATA_FICHIER, 35, 71002, __pszNomAcces(), m_sNom.c_str());
    if (e == EPlageEntier::kDANS_PLAGE && pclValeur->nGetTypeCode() == 13) {
      // A decimal's integer part as it is: the decimal's own reading
      // counts the least value of 8 (4) bytes an overflow.
      CAny clEntier;
      clEntier.bAffecteFixe(wTypeKL, n);
      *pclValeur = clEntier;
    }
  }
  const void* pData = nullptr;
  unsigned nTaille = 0;
  try {
    m_pclItem->xGetPtrAndSizeWithCast(&pData, &nTaille, pclValeur, m_pclAcces, m_pclProprietaire, 0);
  } catch (CXError& e) {
    if (e.nGetUserErrorCode() != 71002) throw;
    xThrowError(kITEMDATA_FICHIER, 35, 71002, __pszNomAcces(), m_sNom.c_str());
  }
  vxSetValueSize(pcl, 0, pData, nTaille, nIndice);
}

// ---- Image values of binary memos.

CKLMemoImage* CItemData::__xpclNouvelleImage() const {
  auto* pclImage = new CKLMemoImage();
  try {
    const CDataAccess* pclProprietaire = m_pclProprietaire != nullptr ? m_pclProprietaire : m_pclAcces;
    pclImage->SetNomRubrique(m_sNom.c_str());
    pclImage->SetNomTable(pclProprietaire != nullptr ? pclProprietaire->pszGetName() : L"");
    pclImage->SetContexteQB(pclProprietaire != nullptr ? pclProprietaire->vpclGetContext() : nullptr);
    CRecord* pclRecord = __pclRecordCourant();
    if (m_pclAcces != nullptr && m_pclAcces->vbHNumEnrSupported() && pclRecord != nullptr) {
      // Loaded on demand from the record.
      pclImage->SetNumEnr(pclRecord->vllGetRecnum());
      pclImage->SetNomRubriqueNumEnr(m_sNom.c_str());
      pclImage->SetNomTableNumEnr(m_pclAcces->pszGetName());
    } else {
      const CMemo* pclMemo = xpclGetMemoLu(pclRecord, false);
      const u8* p = pclMemo != nullptr ? pclMemo->xpbyGetBuf() : nullptr;
      const u32 n = p != nullptr ? pclMemo->xdwGetSize() : 0;
      pclImage->SetBinData(CKLBIN(p, static_cast<int>(n)));
      pclImage->MarqueDonneesDirectes();
    }
  } catch (...) {
    delete pclImage;  // never referenced
    throw;
  }
  return pclImage;
}

void CItemData::__xGetImageValue(CAny* pclValeur) const {
  CKLMemoImage* pclImage = __xpclNouvelleImage();
  pclValeur->__SetType(kTYPE_IMAGE);
  pclValeur->pclGetKind()->SetValue(static_cast<CVJUnknown*>(pclImage));  // its first reference
  pclValeur->SetFlags(0);
  const CRecord* pclRecord = __pclRecordCourant();
  if (pclRecord != nullptr && !pclRecord->vbItemValueDefined(m_pclItem)) pclValeur->SetNull(true);
}

void CItemData::__xSetImageValue(CRecord* pclRecord, const CAny* pclValeur) {
  void* p = nullptr;
  if (pclValeur->pclGetKind()->nGetAdr(&p) != 0 || p == nullptr) xThrowError(38, 2, kQB_ERREUR_GPF);
  auto* pclImage = dynamic_cast<CKLMemoImage*>(*static_cast<CVJUnknown**>(p));
  if (pclImage == nullptr) {
    vxSetValueSize(pclRecord, 1, nullptr, 0, -1);
    return;
  }
  const u32 dwEtat = pclImage->dwGetEtat();
  if ((dwEtat & CKLMemoImage::kETAT_LOADTYPE1) != 0) {
    // The image designates a file: the memo loads it.
    if (m_nIndiceMemo != kPAS_DE_MEMO && m_nIndiceMemo < pclRecord->nGetMemoCount()) {
      pclRecord->DestroyMemo(m_nIndiceMemo, false);
    }
    const wchar_t* pszFichier = pclImage->pszGetNomImage();
    if (pszFichier != nullptr && pszFichier[0] != 0) {
      auto* pclMemo = dynamic_cast<CMemoQBBinary*>(xpclGetRecordMemo(pclRecord, true));
      if (pclMemo == nullptr) xThrowError(38, 2, kQB_ERREUR_GPF);
      pclMemo->vxSetData(pszFichier, nullptr, nullptr);
      pclRecord->vItemValueDefined(m_pclItem, true, m_nIndiceMemo);
      pclRecord->vxUndefineKeyValue(m_pclItem);
    }
    if (m_nIndiceMemo != kPAS_DE_MEMO) pclRecord->SetUserDataDefined(m_nIndiceMemo);
    return;
  }
  if ((dwEtat & CKLMemoImage::kETAT_BINDATA) != 0) {
    const CKLBIN& clBin = pclImage->clGetBinData();
    vxSetValueSize(pclRecord, 0, clBin.pbyGet(), static_cast<unsigned>(clBin.nGetTaille()), -1);
    return;
  }
  if (CKLMemoImage::PFCALLBACKSAUVEKLBIN pf = pclImage->pfGetCallbackSauveKLBin(); pf != nullptr) {
    // The image's owner saves it: it is told where.
    const CDataAccess* pclProprietaire = m_pclProprietaire != nullptr ? m_pclProprietaire : m_pclAcces;
    const wchar_t* pszAcces = pclProprietaire != nullptr ? pclProprietaire->pszGetName() : L"";
    pclImage->SetNomRubrique(m_sNom.c_str());
    pclImage->SetNomTable(pszAcces);
    pclImage->SetContexteQB(pclProprietaire != nullptr ? pclProprietaire->vpclGetContext() : nullptr);
    pclImage->SetNumEnr(pclRecord->vllGetRecnum());
    pclImage->SetNomRubriqueNumEnr(m_sNom.c_str());
    pclImage->SetNomTableNumEnr(pszAcces);
    pf(pclImage);
    return;
  }
  if ((dwEtat & CKLMemoImage::kETAT_KLIMAGE) != 0) {
    __xSetImageObject(pclRecord, pclImage->piGetKLImage());
    return;
  }
  __xSetImageOfOtherMemo(pclRecord, pclImage);
}

void CItemData::__xSetImageOfOtherMemo(CRecord* pclRecord, const CKLMemoImage* pclImage) {
  // The memo of another item: its file and item (those of the record
  // number when the image has one), through the access of that file that
  // the image's context has opened; none: the memo cleared.
  const bool bNumero = pclImage->llGetNumEnr() != -1;
  const wchar_t* pszFichier = bNumero ? pclImage->pszGetNomTableNumEnr() : pclImage->pszGetNomTable();
  const wchar_t* pszItem = bNumero ? pclImage->pszGetNomRubriqueNumEnr() : pclImage->pszGetNomRubrique();
  auto* pclContexte = static_cast<CContext*>(pclImage->pGetContexteQB());
  CDataAccess* pclAutre = pclContexte != nullptr && pszFichier != nullptr && pszFichier[0] != 0
                              ? pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(pszFichier)
                              : nullptr;
  if (pclAutre == nullptr) {
    vxSetValueSize(pclRecord, 1, nullptr, 0, -1);
    return;
  }
  CItemData* pclSource = pclAutre->xpclGetItemData(pszItem);
  if (pclSource == this) return;
  CRecord* pclRecordSource = pclAutre->vpclGetCurrentRecord();
  if (bNumero && (pclRecordSource == nullptr || pclRecordSource->vllGetRecnum() != pclImage->llGetNumEnr())) {
    // Another record of that access: reading it there needs the access's
    // saved positions, to put it back afterwards.
    xThrowError(38, 2, kQB_ERREUR_GPF);
  }
  const CMemo* pclMemo = pclSource->xpclGetRecordMemo(pclRecordSource, false);
  const u8* p = pclMemo != nullptr ? pclMemo->xpbyGetBuf() : nullptr;
  vxSetValueSize(pclRecord, 0, p, p != nullptr ? pclMemo->xdwGetSize() : 0, -1);
  if (pclSource->m_pclItem != nullptr && pclSource->m_pclItem->bMemoBinary()) {
    vxSetInfoAsAttachedFile(pclSource, pclSource->vbAttachedFile(pclRecordSource),
                            pclSource->vbAttachedFileLoaded(pclRecordSource), pclRecordSource);
  }
}

void CItemData::__xSetImageObjectValue(CRecord* pclRecord, const CAny* pclValeur) {
  IObjetMachine* piMachine = nullptr;
  std::memcpy(&piMachine, pclValeur->pGetValeur(), sizeof piMachine);
  // The machine's objects are also language objects, which give their
  // picture.
  auto* piObjet = piMachine != nullptr ? dynamic_cast<IObjetBase*>(piMachine) : nullptr;
  IImageKL* piImage = piObjet != nullptr ? piObjet->vpiGetIImageKL() : nullptr;
  if (piImage == nullptr) {
    vxSetValueSize(pclRecord, 0, nullptr, 0, -1);
    return;
  }
  __xSetImageObject(pclRecord, piImage);
}

void CItemData::__xSetImageObject(CRecord* pclRecord, IImageKL* piImage) {
  CKLBIN clBin;
  if (piImage != nullptr) {
    if (piImage->nGetVersionInterface() < kVERSION_IMAGE_KLBIN || !piImage->bEcritKLBIN(clBin)) {
      xThrowError(38, 2, 71002, __pszNomAcces(), m_sNom.c_str());
    }
  }
  vxSetValueSize(pclRecord, 0, clBin.pbyGet(), static_cast<unsigned>(clBin.nGetTaille()), -1);
}

void CItemData::xSetValue(CAny* pclValeur, int nIndice, unsigned nMode) { xSetValue(nullptr, pclValeur, nIndice, nMode); }

bool CItemData::bSetValueEx(const CAny* pclValeur, int nIndice, ESETVALUEMODE eMode, CXError* pclErreur) {
  return ItemDataB(pclErreur, 13, true, [&] {
    if (!_bSetValue_CheckValidityForVM(&nIndice, eMode, pclErreur)) return false;
    CAny clCopie(*pclValeur);
    if (clCopie.bEstNull() || (clCopie.nGetFlags() & 0x400) != 0) {
      // A null written by the language is an empty text: only property 92
      // stores a null.
      ItemDataTexteVersAny(&clCopie, L"");
    }
    xSetValue(nullptr, &clCopie, nIndice, 0);
    return true;
  });
}

bool CItemData::bSetValue(const void* pValeur, int nTaille, int nIndice, CXError* pclErreur) {
  return ItemDataB(pclErreur, 12, true, [&] {
    if (!_bSetValue_CheckValidityForVM(&nIndice, SETVALUE_NORMAL, pclErreur)) return false;
    CRecord* pcl = __pclRecordCourant();
    if (nTaille < 0) {
      u32 n = m_pclItem->nGetDataSize(pValeur, -1, 0);
      const void* p = pValeur;
      if (m_pclItem->m_nType == CItem::TYPE_BINAIRE && !m_pclItem->bComposedKey() && p != nullptr) {
        u16 w = 0;
        std::memcpy(&w, p, 2);
        n = w;
        p = static_cast<const u8*>(p) + 2;
      }
      vxSetValueSize(pcl, 0, p, n, nIndice);
    } else {
      vxSetValueSize(pcl, 0, pValeur, static_cast<unsigned>(nTaille), nIndice);
    }
    return true;
  });
}

bool CItemData::bKL_SetValue(INiveauPile* piNiveau, int nIndice, CXError* pclErreur) {
  try {
    if (!_bSetValue_CheckValidityForVM(&nIndice, SETVALUE_NORMAL, pclErreur)) return false;
    if (nIndice == -1) nIndice = 0;
    CRecord* pclRecord = __pclRecordCourant();
    if (m_bMemo) {
      CAny cl;
      if (piNiveau != nullptr && !piNiveau->bRecupereAnyValeur(&cl, pclErreur)) return false;
      if (piNiveau == nullptr || cl.bEstNull()) ItemDataTexteVersAny(&cl, L"");
      if (m_pclItem->m_nType == CItem::TYPE_MEMO_TEXTE) {
        // A text memo takes the text as its own, an empty one included.
        const u16 nType = cl.nGetTypeCode();
        if (nType == 16 || nType == 110) {
          // Wide texts become 8-bit ones of the ANSI code page.
          const std::wstring s = ItemDataEnTexte(cl, m_sNom.c_str(), __pszNomAcces());
          if (cl.__nSetString(s.c_str(), static_cast<int>(s.size()), nullptr) >= 100) {
            xThrowError(38, 5, 71002, __pszNomAcces(), m_sNom.c_str());
          }
        } else if (nType != 19 && cl.__nCastTo(19, nullptr, 0) > 1) {
          xThrowError(38, 5, 71002, __pszNomAcces(), m_sNom.c_str());
        }
        const char* psz = nullptr;
        if (cl.pclGetKind()->nGetPCASTR(&psz) != 0 || psz == nullptr) psz = "";
        CMemo* pclMemo = xpclGetRecordMemo(pclRecord, true);
        if (pclMemo == nullptr) xThrowError(38, 6, kQB_ERREUR_GPF);
        pclMemo->SetData(reinterpret_cast<const u8*>(psz), static_cast<u32>(std::strlen(psz)));
        pclMemo->SetModified(true);
        pclRecord->vItemValueDefined(m_pclItem, true, m_nIndiceMemo);
        pclRecord->SetUserDataDefined(m_nIndiceMemo);
        if (m_pclItem->bIsKey()) pclRecord->vxUndefineKeyValue(m_pclItem);
        return true;
      }
      xSetValue(pclRecord, &cl, nIndice, 0);
      return true;
    }
    u8* pPlace = pclRecord->pGetValue(m_pclItem, static_cast<u32>(nIndice));
    if (piNiveau != nullptr) {
      unsigned nOptions = 0x40000;
      const unsigned long nTaille = __nTaillePile(&nOptions);
      const ItemDataPlaceAlignee clPlace(pPlace, m_pclItem->nGetItemSize());
      if (!piNiveau->bEcritVersBuffer(clPlace.p(), m_pclItem->wGetKLType(), nOptions, nTaille, pclErreur, nullptr)) {
        return false;
      }
      clPlace.Ecrit();
    } else {
      std::memset(pPlace, 0, m_pclItem->nGetItemSize());
    }
    if (m_pclItem->bIsKey()) pclRecord->vxUndefineKeyValue(m_pclItem);
    pclRecord->vItemValueDefined(m_pclItem, true, kPAS_DE_MEMO);
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  } catch (...) {
    return bSetGPFForKL_And_RetFALSE(kITEMDATA_FICHIER, 44, pclErreur);
  }
}

ILocale* CItemData::xpiGetCollator() { return m_pclItem != nullptr ? m_pclItem->xpiGetCollator() : nullptr; }

bool CItemData::vbSetValueFast(const CAny* pclValeur, int nIndice, CXError* pclErreur) {
  try {
    if (m_pclItem->bComposedKey()) xThrowError(kITEMDATA_FICHIER, 18, 71007, __pszNomAcces(), m_sNom.c_str());
    if (m_pclItem->bIsComputed()) xThrowError(kITEMDATA_FICHIER, 31, 71056, m_sNom.c_str());
    if (m_pclItem->vbIsTimestamp()) xThrowError(kITEMDATA_FICHIER, 60, 71060, m_sNom.c_str());
    // The copy keeps the caller's value from what the write does to it: a
    // cast to the item's machine type, a text patched for the space mode, a
    // decimal rescaled, an enumeration's or combination's code. A value of
    // fixed size already of the item's machine type, into an item of none
    // of those kinds and no memo, goes through none of these: its bytes are
    // written from where they lie, as xSetValue writes them (an INSERT's
    // literals, an UPDATE's constants).
    const u16 nKind = pclValeur->nGetTypeCode();
    if (nKind == m_pclItem->wGetKLType() && nTailleKindFixe(nKind) != 0 && !m_bMemo &&
        m_pclItem->m_nType != CItem::TYPE_ENUMERATION && m_pclItem->m_nType != CItem::TYPE_COMBINAISON &&
        m_pclItem->m_nType != CItem::TYPE_DECIMAL && m_pclItem->m_nType != CItem::TYPE_TEXTE) {
      if (pclValeur->bEstNull()) {
        xSetValue(nullptr, const_cast<CAny*>(pclValeur), nIndice, 0);
        return true;
      }
      // A fixed kind's data is its native form at the start of the value's
      // storage, of its fixed size (what QBMISC_DonneesValeur gives of it);
      // no memo on this road: the element's bytes, as vxSetValueSize
      // writes them.
      __xEcritOctetsItem(__pclRecordCourant(), pclValeur->pGetValeur(), static_cast<u32>(nTailleKindFixe(nKind)),
                         static_cast<u32>(nIndice < 0 ? 0 : nIndice), 0);
      return true;
    }
    CAny clCopie(*pclValeur);
    xSetValue(nullptr, &clCopie, nIndice, 0);
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  } catch (...) {
    return bSetGPFForKL_And_RetFALSE(kITEMDATA_FICHIER, 34, pclErreur);
  }
}

unsigned short CItemData::vnGenreParOctets() {
  // vbSetValueFast's refusals and its road of the value's bytes, told by
  // the item alone.
  if (m_pclItem == nullptr || m_pclItem->bComposedKey() || m_pclItem->bIsComputed() || m_pclItem->vbIsTimestamp() ||
      m_bMemo || m_pclItem->m_nType == CItem::TYPE_ENUMERATION || m_pclItem->m_nType == CItem::TYPE_COMBINAISON ||
      m_pclItem->m_nType == CItem::TYPE_DECIMAL || m_pclItem->m_nType == CItem::TYPE_TEXTE ||
      m_pclItem->m_nType == CItem::TYPE_UNICODE || m_pclItem->m_nType == CItem::TYPE_BINAIRE)
    return 0;
  // Those left: the record's own road of fixed items (CRecordQB::xEcritOctetsFixe).
  const u16 nKind = m_pclItem->wGetKLType();
  return nTailleKindFixe(nKind) != 0 ? nKind : 0;
}

bool CItemData::vbEcritParOctets(const void* pData, int nIndice, CXError* pclErreur) {
  return bEcritParOctetsDans(m_pclAcces != nullptr ? m_pclAcces->vpclGetCurrentRecord() : nullptr, pData, nIndice,
                             pclErreur);
}

bool CItemData::bEcritParOctetsDans(CRecord* pclRecord, const void* pData, int nIndice, CXError* pclErreur) {
  try {
    // __pclRecordCourant's refusal of no record.
    if (pclRecord == nullptr) xThrowError(kITEMDATA_FICHIER, 34, kQB_ERREUR_GPF);
    __xEcritOctetsItem(pclRecord, pData, static_cast<u32>(nTailleKindFixe(m_pclItem->wGetKLType())),
                       static_cast<u32>(nIndice < 0 ? 0 : nIndice), 0);
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  } catch (...) {
    return bSetGPFForKL_And_RetFALSE(kITEMDATA_FICHIER, 34, pclErreur);
  }
}

bool CItemData::bSetValue(const IItemData* piSource, CXError* pclErreur) {
  return ItemDataB(pclErreur, 52, false, [&] {
    // The engine hands its own holders to the SQL engine.
    const auto* pclSource = static_cast<const CItemData*>(piSource);
    if (pclSource == nullptr || pclSource->m_pclItem == nullptr) return false;
    CRecord* pclCible = __pclRecordCourant();
    CRecord* pclRecordSource = pclSource->__pclRecordCourant();
    const u32 n = std::min(m_pclItem->nGetDimension(), pclSource->m_pclItem->nGetDimension());
    for (u32 i = 0; i < n; ++i) {
      xCopyValueFrom(pclCible, pclSource, pclRecordSource, -1, static_cast<int>(i), static_cast<int>(i));
    }
    pclCible->vItemValueDefined(m_pclItem, pclRecordSource->vbItemValueDefined(pclSource->m_pclItem),
                                nGetItemMemoIndice());
    return true;
  });
}

bool CItemData::bGetValueRecord(IRecord* piRecord, CAny* pclValeur, int nIndice, CXError* pclErreur) {
  return ItemDataB(pclErreur, 53, false, [&] {
    auto* pclRecord = dynamic_cast<CRecord*>(piRecord);
    if (pclRecord == nullptr || pclValeur == nullptr || m_pclItem == nullptr) xThrowError(kITEMDATA_FICHIER, 53, kQB_ERREUR_GPF);
    vxGetValue(pclValeur, pclRecord, nIndice < 0 ? 0 : nIndice, 0);
    return true;
  });
}

bool CItemData::bSetValueRecord(IRecord* piRecord, CAny* pclValeur, int nIndice, unsigned nMode, CXError* pclErreur) {
  return ItemDataB(pclErreur, 54, false, [&] {
    auto* pclRecord = dynamic_cast<CRecord*>(piRecord);
    if (pclRecord == nullptr || pclValeur == nullptr || m_pclItem == nullptr) xThrowError(kITEMDATA_FICHIER, 54, kQB_ERREUR_GPF);
    xSetValue(pclRecord, pclValeur, nIndice < 0 ? 0 : nIndice, nMode);
    return true;
  });
}

// ---- Nulls and properties.

bool CItemData::_xbCheckNullAllowedSupported(int nMode) const {
  if (m_pclAcces != nullptr && m_pclAcces->vbQuery()) return true;
  if (m_pclAcces == nullptr || !m_pclAcces->bNullSupported()) {
    if (nMode < 0) return false;
    xThrowError(kITEMDATA_FICHIER, 33, 71039, __pszNomAcces());
  }
  if (m_pclItem->bComputedNullAllowed()) return true;
  if (nMode < 0) return false;
  xThrowError(kITEMDATA_FICHIER, 36, 71047, __pszNomAcces(), m_sNom.c_str());
}

bool CItemData::__bGetPropNull(CAny* pclValeur) const {
  bool b = false;
  if (m_pclAcces != nullptr && m_pclAcces->bNullSupported() && (m_pclAcces->vbQuery() || m_pclItem->bComputedNullAllowed())) {
    b = !__pclRecordCourant()->vbItemValueDefined(m_pclItem);
  }
  pclValeur->__SetType(1);
  const i32 by = b ? 1 : 0;  // a boolean holds 4 bytes
  pclValeur->pclGetKind()->SetValue(&by);
  pclValeur->SetFlags(0);
  return true;
}

void CItemData::__xSetPropNull(const CAny* pclValeur) {
  if (m_pclAcces == nullptr || !m_pclAcces->bNullSupported()) xThrowError(kITEMDATA_FICHIER, 37, 71039, __pszNomAcces());
  if (!m_pclItem->bComputedNullAllowed()) xThrowError(kITEMDATA_FICHIER, 38, 71043, m_sNom.c_str());
  bool b = false;
  const u16 nType = pclValeur->nGetTypeCode();
  if ((nType == 1 || nType == 4 || nType == 8) && !pclValeur->bEstNull()) {
    long long n = 0;
    b = pclValeur->nGetINT_64(&n) == 0 && n != 0;
  }
  __pclRecordCourant()->vItemValueDefined(m_pclItem, !b, nGetItemMemoIndice());
}

bool CItemData::bGetProperty(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) {
  return ItemDataB(pclErreur, 52, false, [&] {
    if (!_bCheckValidityForProperty(&nIndice, nPropriete, pclErreur)) return false;
    switch (nPropriete) {
      case kPROP_NULL:
        return __bGetPropNull(pclValeur);
      case kPROP_NULL_PERMIS: {
        const i32 by = m_pclAcces != nullptr && m_pclAcces->bNullSupported() && m_pclItem->bComputedNullAllowed() ? 1 : 0;
        pclValeur->__SetType(1);
        pclValeur->pclGetKind()->SetValue(&by);
        pclValeur->SetFlags(0);
        return true;
      }
      case kPROP_TAILLE:
        return m_pclItem->bGetPropSize(pclValeur);
      default:
        // The description's other properties answer through its own face.
        return m_pclItem->bGetPropertyOfAccess(nIndice, nPropriete, pclValeur, pclErreur);
    }
  });
}

bool CItemData::bSetProperty(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur) {
  return ItemDataB(pclErreur, 53, false, [&] {
    if (!_bCheckValidityForProperty(&nIndice, nPropriete, pclErreur)) return false;
    if (nPropriete == kPROP_NULL) {
      __xSetPropNull(pclValeur);
      return true;
    }
    return m_pclItem->bSetPropertyOfAccess(nIndice, nPropriete, pclValeur, pclErreur);
  });
}

int CItemData::nGetLogicalSize(int nIndice, CXError* pclErreur) {
  if (!_bCheckValidityForProperty(&nIndice, kPROP_TAILLE, pclErreur)) return 0;
  return static_cast<int>(m_pclItem->nGetLogicalSize(nIndice));
}

bool CItemData::vbCompareKey(CAny* pclA, CAny* pclB, int* pnResultat, CXError* pclErreur) {
  try {
    const void* pA = nullptr;
    const void* pB = nullptr;
    if (pclA->pclGetKind()->nGetDataAdr(const_cast<void**>(&pA)) != 0 ||
        pclB->pclGetKind()->nGetDataAdr(const_cast<void**>(&pB)) != 0) {
      return bSetGPFForKL_And_RetFALSE(kITEMDATA_FICHIER, 55, pclErreur);
    }
    unsigned long nA = 0;
    unsigned long nB = 0;
    pclA->pclGetKind()->nGetUtilDataSize(&nA);
    pclB->pclGetKind()->nGetUtilDataSize(&nB);
    CLastItem cl(0);
    cl.SetItem(m_pclItem);
    const unsigned long n = nA < nB ? nA : nB;
    int nRes = cl._xnCompareKey(static_cast<const u8*>(pA), static_cast<const u8*>(pB), static_cast<u32>(n));
    if (nRes == 0 && nA != nB) nRes = nA < nB ? -1 : 1;
    *pnResultat = nRes;
    return true;
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  } catch (...) {
    return bSetGPFForKL_And_RetFALSE(kITEMDATA_FICHIER, 55, pclErreur);
  }
}

// ---- The SQL engine's values.

CAny* CItemData::xpclGetCAny(int nIndice) {
  const std::size_t i = static_cast<std::size_t>(nIndice < 0 ? 0 : nIndice);
  if (i >= m_nTailleCache) xThrowError(kITEMDATA_FICHIER, 10, 71013, nIndice + 1, m_sNom.c_str());
  if (m_tabCache.size() < m_nTailleCache) m_tabCache.resize(m_nTailleCache, nullptr);
  if (m_tabCache[i] == nullptr) {
    auto* pcl = new CAny();
    pcl->__SetType(m_pclItem->wGetKLType());
    pcl->dwAddRef();
    m_tabCache[i] = pcl;
  }
  return m_tabCache[i];
}

void CItemData::xFillCAny(int nIndice) { vxGetValue(xpclGetCAny(nIndice), nullptr, nIndice < 0 ? 0 : nIndice, 0); }

void CItemData::xFillCAnyIndexedFormat(int nIndice) { xFillCAny(nIndice); }

namespace {

bool ItemDataTexteType(u16 n) { return (n >= 16 && n <= 23) || n == 81 || n == 110 || n == 134; }

void ItemDataCast(CAny* pcl, u16 nType, const wchar_t* pszItem, const wchar_t* pszAcces) {
  if (nType == 0 || pcl->nGetTypeCode() == nType) return;
  // The texts of the two widths stand for each other.
  const u16 nActuel = pcl->nGetTypeCode();
  if ((nType == 16 || nType == 110) && (nActuel == 16 || nActuel == 110)) return;
  if (pcl->__nCastTo(nType, nullptr, 0) > 1) xThrowError(kITEMDATA_FICHIER, 35, 71002, pszAcces, pszItem);
}

void ItemDataBinaire(CAny* pcl, const u8* p, u32 n) {
  // A binary value without flags whose buffer holds a block of its own
  // with the room (a join's bound made again at each outer record): the
  // bytes written over as the buffer's assignment writes them there, its
  // kind and flags already the ones set below.
  if (p != nullptr && n != 0 && pcl->nGetType() == 28) {
    auto* pclBin = static_cast<CKLBIN*>(pcl->pGetValeur());
    if (!pclBin->bEstVide() && pclBin->nGetCompteur() < 2 && pclBin->dwGetTailleMemoire() >= n) {
      std::memmove(pclBin->pbyGetBuffer(), p, n);
      pclBin->SetUtilSize(static_cast<int>(n));
      return;
    }
  }
  pcl->__SetType(28);
  // Copied into the room of the buffer the value holds when nobody shares
  // it (a key's value made again from the next record), else into a new
  // one; the buffer shared by others keeps its bytes.
  if (p == nullptr || n == 0 || pcl->pclGetKind()->SetValue(p, n) != 0) {
    const CKLBIN cl(p, static_cast<int>(n));
    pcl->pclGetKind()->SetValue(&cl);
  }
  pcl->SetFlags(0);
}

// A date-time given as text (YYYYMMDDHHMMSSmmm, as far as it goes) moved on
// by the unit of its last digit: the end of a generic search on it.
CDateTimeBase ItemDataFinDate(const std::wstring& s) {
  auto Chiffres = [&](std::size_t i, std::size_t n, int nDefaut) {
    if (s.size() < i + n) return nDefaut;
    int v = 0;
    for (std::size_t k = i; k < i + n; ++k) v = v * 10 + (s[k] >= L'0' && s[k] <= L'9' ? s[k] - L'0' : 0);
    return v;
  };
  // Digits not given count from the start of their unit.
  const std::size_t n = s.size();
  auto Partiel = [&](std::size_t i, std::size_t nLong, int nMin) {
    if (n >= i + nLong) return Chiffres(i, nLong, nMin);
    if (n <= i) return nMin;
    int v = Chiffres(i, n - i, 0);
    for (std::size_t k = n; k < i + nLong; ++k) v *= 10;
    return v < nMin ? nMin : v;
  };
  CDateTimeBase dt;
  dt.Set(Partiel(0, 4, 1), Partiel(4, 2, 1), Partiel(6, 2, 1), Partiel(8, 2, 0), Partiel(10, 2, 0),
         Partiel(12, 2, 0), Partiel(14, 3, 0));
  const int nMois = dt.nGetMois();
  const int nAnnee = dt.nGetAnnee();
  const int nJour = dt.nGetJour();
  switch (n) {
    case 1: dt.bDecaleAnnee(1000); break;
    case 2: dt.bDecaleAnnee(100); break;
    case 3: dt.bDecaleAnnee(10); break;
    case 4: dt.bDecaleAnnee(1); break;
    case 5:
      dt.bDecaleMois(10);
      if (dt.nGetAnnee() != nAnnee) dt.bModifieMois(1);
      break;
    case 6: dt.bDecaleMois(1); break;
    case 7:
      dt.bDecaleJour(10);
      if (dt.nGetMois() != nMois) dt.bModifieJour(1);
      break;
    case 8: dt.bDecaleJour(1); break;
    case 9:
      dt.bDecaleMilli(36000000);
      if (dt.nGetJour() != nJour) dt.bModifieHeure(0);
      break;
    case 10: dt.bDecaleMilli(3600000); break;
    case 11: dt.bDecaleMilli(600000); break;
    case 12: dt.bDecaleMilli(60000); break;
    case 13: dt.bDecaleMilli(10000); break;
    case 14: dt.bDecaleMilli(1000); break;
    case 15: dt.bDecaleMilli(100); break;
    case 16: dt.bDecaleMilli(10); break;
    case 17: dt.bDecaleMilli(1); break;
    default: break;
  }
  return dt;
}

}  // namespace

void CItemData::vxCalculateKeyValue(CAny* pclSortie, const CAny* pclValeur, unsigned nOptions) {
  const bool bCle = m_pclItem->bIsKey();
  const u16 nType = pclValeur->nGetTypeCode();
  // A plain whole number key given a value of its own search type (the
  // general road's cast does nothing to it), neither a search's end (0x01)
  // nor a value taken as it stands (0x20): its machine bytes written as
  // the key, without the working copy. Any other item, value or option
  // takes the general road below.
  if (bCle && (nOptions & 0x21u) == 0 && nType != 0 && !pclValeur->bEstNull() &&
      nType == CItem::s_wKLTypeOfAnalysisType(m_pclItem->eGetAnalysisType())) {
    void* p = nullptr;
    unsigned long n = 0;
    u8 aby[8];
    if (pclValeur->pclGetKind()->nGetUtilDataSize(&n) == 0 && n != 0 && n <= sizeof aby &&
        pclValeur->pclGetKind()->nGetDataAdr(&p) == 0 &&
        CTableGeneric::bIntegerKeyValue(m_pclItem, aby, p, static_cast<u32>(n), m_pclItem->wGetKeyType())) {
      ItemDataBinaire(pclSortie, aby, static_cast<u32>(n));
      return;
    }
  }
  CAny clTravail(*pclValeur);
  const bool bUnicodeLinguistique = (m_pclItem->m_nType == CItem::TYPE_UNICODE ||
                                     m_pclItem->m_nType == CItem::TYPE_MEMO_UNICODE) &&
                                    (m_pclItem->wGetKeyType() & (CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE)) == 0;
  if ((nOptions & 0x01) != 0 && bUnicodeLinguistique) {
    // The end of a generic search: the text followed by the last character.
    std::wstring s = ItemDataEnTexte(*pclValeur, m_sNom.c_str(), __pszNomAcces());
    s.push_back(static_cast<wchar_t>(0xFFFFFFFF));
    ItemDataTexteVersAny(&clTravail, s);
    nOptions &= ~0x01u;
  } else if ((nOptions & 0x01) != 0 && ItemDataTexteType(nType) && m_pclItem->eGetAnalysisType() == 34) {
    const std::wstring s = ItemDataEnTexte(*pclValeur, m_sNom.c_str(), __pszNomAcces());
    const CDateTimeBase dt = ItemDataFinDate(s);
    clTravail.__SetType(26);
    clTravail.pclGetKind()->SetValue(&dt);
    clTravail.SetFlags(0);
    nOptions &= ~0x01u;
  }
  const u16 nTypeRecherche = CItem::s_wKLTypeOfAnalysisType(m_pclItem->eGetAnalysisType());
  if (!bCle) {
    *pclSortie = clTravail;
    if ((nOptions & 0x20) == 0) ItemDataCast(pclSortie, nTypeRecherche, m_sNom.c_str(), __pszNomAcces());
    if ((nOptions & 0x01) != 0) {
      pclSortie->nUnshare();
      void* p = nullptr;
      unsigned long n = 0;
      if (pclSortie->pclGetKind()->nGetUtilDataSize(&n) == 0 && n != 0 && pclSortie->pclGetKind()->nGetDataAdr(&p) == 0) {
        QBMISC_bIncVal(static_cast<u8*>(p), static_cast<unsigned>(n));
      }
    }
    return;
  }
  // The bytes to convert: the value as it stands with option 0x20, else
  // the item's cast (an enumeration, combination or decimal taking its
  // stored form, a refusal being the access's cast error).
  const void* pData = nullptr;
  unsigned nTaille = 0;
  if (!clTravail.bEstNull() && clTravail.nGetTypeCode() != 0) {
    if ((nOptions & 0x20) != 0) {
      void* p = nullptr;
      unsigned long n = 0;
      if (clTravail.pclGetKind()->nGetUtilDataSize(&n) != 0) n = 0;
      if (n != 0 && clTravail.pclGetKind()->nGetDataAdr(&p) != 0) n = 0;
      pData = p;
      nTaille = static_cast<unsigned>(n);
    } else if (m_pclItem->m_nType == CItem::TYPE_ENUMERATION || m_pclItem->m_nType == CItem::TYPE_COMBINAISON ||
               m_pclItem->m_nType == CItem::TYPE_DECIMAL) {
      m_pclItem->xGetPtrAndSizeWithCast(&pData, &nTaille, &clTravail, m_pclAcces, m_pclProprietaire, 0);
    } else {
      ItemDataCast(&clTravail, nTypeRecherche, m_sNom.c_str(), __pszNomAcces());
      if (m_pclItem->m_nType == 19) ItemDataCast(&clTravail, 6, m_sNom.c_str(), __pszNomAcces());  // a boolean
      void* p = nullptr;
      unsigned long n = 0;
      if (clTravail.pclGetKind()->nGetUtilDataSize(&n) != 0) n = 0;
      if (n != 0 && clTravail.pclGetKind()->nGetDataAdr(&p) != 0) n = 0;
      pData = p;
      nTaille = static_cast<unsigned>(n);
    }
  }
  // The table kinds' key builder; short keys on the stack.
  const u32 nTailleCle = m_pclItem->nGetKeySize();
  u8 abyPile[80];
  u8* pby = nTailleCle < sizeof abyPile ? abyPile : nullptr;
  u32 n = nTaille;
  try {
    CTableGeneric::xCalculateGenericKeyValue(
        m_pclItem, &pby, pData, &n, m_pclItem->wGetKeyType(),
        nOptions & (CTableGeneric::kREMPLIR_COMPOSANTE | CTableGeneric::kREMPLIR_CLE), 0,
        m_pclItem->bComposedKey() ? CTableGeneric::kFORME_UTF16 : CTableGeneric::kFORME_WCHAR);
    if ((nOptions & 0x01) != 0 && n > 0) QBMISC_bIncVal(pby, n);
    ItemDataBinaire(pclSortie, pby, n);
  } catch (...) {
    if (pby != abyPile) delete[] pby;
    throw;
  }
  if (pby != abyPile) delete[] pby;
}

void CItemData::xGetValueWithCheck(CAny* pclValeur, int nIndice, const wchar_t* pszSeparateur) {
  __xCheckAccessValidity(&nIndice, true, false);
  if (nIndice == -1) {
    std::wstring s;
    xGetStringValue(&s, pszSeparateur);
    ItemDataTexteVersAny(pclValeur, s);
    return;
  }
  vxGetValue(pclValeur, nullptr, nIndice, 0);
}

void CItemData::xSetValueWithCheck(CAny* pclValeur, int nIndice, const wchar_t* pszSeparateur) {
  __xCheckAccessValidity(&nIndice, true, true);
  if (nIndice == -1) {
    __xSetStringValue(ItemDataEnTexte(*pclValeur, m_sNom.c_str(), __pszNomAcces()), pszSeparateur);
    return;
  }
  xSetValue(nullptr, pclValeur, nIndice, 0);
}

void CItemData::xGetStringValue(std::wstring* ps, const wchar_t* pszSeparateur, const CRecord* pclRecord) {
  ps->clear();
  bool bPrecedentTexte = false;
  const u32 n = m_pclItem->nGetDimension();
  for (u32 i = 0; i < n; ++i) {
    CAny cl;
    vxGetValue(&cl, pclRecord, static_cast<int>(i), 0);
    cl.SetNull(false);
    const std::wstring s = ItemDataEnTexte(cl, m_sNom.c_str(), __pszNomAcces());
    if (bPrecedentTexte && pszSeparateur != nullptr) ps->append(pszSeparateur);
    ps->append(s);
    bPrecedentTexte = !s.empty();
  }
}

void CItemData::__xSetStringValue(const std::wstring& s, const wchar_t* pszSeparateur) {
  const std::size_t nSep = pszSeparateur != nullptr ? std::wcslen(pszSeparateur) : 0;
  const u32 n = m_pclItem->nGetDimension();
  std::size_t nDebut = 0;
  for (u32 i = 0; i < n; ++i) {
    const std::size_t nFin = nSep != 0 ? s.find(pszSeparateur, nDebut) : std::wstring::npos;
    CAny cl;
    ItemDataTexteVersAny(&cl, s.substr(nDebut, nFin == std::wstring::npos ? std::wstring::npos : nFin - nDebut));
    xSetValue(nullptr, &cl, static_cast<int>(i), 0);
    if (nFin == std::wstring::npos) break;
    nDebut = nFin + nSep;
  }
}

void CItemData::vxRAZ(const CRecord* pclSource, CRecord* pclCible, bool bNull) {
  if (m_pclItem->bComposedKey()) xThrowError(kITEMDATA_FICHIER, 14, 71007, __pszNomAcces(), m_sNom.c_str());
  if (m_pclItem->bIsComputed() && !m_pclItem->bStocke()) return;
  CRecord* pcl = pclCible != nullptr ? pclCible : __pclRecordCourant();
  if (m_bMemo) {
    if (m_nIndiceMemo != kPAS_DE_MEMO && m_nIndiceMemo < pcl->nGetMemoCount()) pcl->DestroyMemo(m_nIndiceMemo, false);
    pcl->vItemValueDefined(m_pclItem, !bNull && (pclSource == nullptr || pclSource->vbItemValueDefined(m_pclItem)),
                           m_nIndiceMemo);
    return;
  }
  if (pclSource != nullptr) {
    // The item's bytes pass through the stack when they fit (a reset at
    // each row of an insert).
    const u32 nTaille = m_pclItem->nGetTailleDisque();
    alignas(16) u8 abyPile[128];
    std::vector<u8> tab;
    u8* pby = abyPile;
    if (nTaille > sizeof(abyPile)) {
      tab.resize(nTaille);
      pby = tab.data();
    } else {
      std::memset(abyPile, 0, nTaille);
    }
    u32 n = 0;
    pclSource->vxCopyValueTo(m_pclItem, pby, &n, -1);
    pcl->vxSetAllSubItemsValues(m_pclItem, pby);
  }
  pcl->vItemValueDefined(m_pclItem, !bNull && (pclSource == nullptr || pclSource->vbItemValueDefined(m_pclItem)),
                         kPAS_DE_MEMO);
  xRazExpression(pcl);
}

void CItemData::xRAZ(CRecord* pclCible) {
  const CTableDesc* pclDesc = m_pclAcces != nullptr ? m_pclAcces->pclGetTableDesc() : nullptr;
  vxRAZ(pclDesc != nullptr ? pclDesc->pclGetDefaultRecord() : nullptr, pclCible, false);
}

void CItemData::xCopyValueFrom(CRecord* pclCible, const CItemData* pclSource, CRecord* pclRecordSource, int nMode,
                               int nIndiceSource, int nIndiceCible) {
  CRecord* pclS = pclRecordSource != nullptr ? pclRecordSource : pclSource->__pclRecordCourant();
  CRecord* pclC = pclCible != nullptr ? pclCible : __pclRecordCourant();
  if (m_bMemo && pclSource->m_bMemo) {
    __xCopyMemoFrom(pclC, pclSource, pclS, nMode);
    return;
  }
  const u8 eCopie = eCopieDirecteDe(pclSource);
  if (eCopie != kCOPIE_VALEUR && pclS->vbItemValueDefined(pclSource->m_pclItem) &&
      xbCopieOctetsDe(pclC, pclSource, pclS, eCopie, nIndiceSource, nIndiceCible))
    return;
  CAny cl;
  const_cast<CItemData*>(pclSource)->vxGetValue(&cl, pclS, nIndiceSource, 0);
  if (cl.bEstNull() && !_xbCheckNullAllowedSupported(nMode)) cl.SetNull(false);
  const bool bNull = cl.bEstNull();
  if (!bNull) xSetValue(pclC, &cl, nIndiceCible, 0);
  pclC->vItemValueDefined(m_pclItem, !bNull, nGetItemMemoIndice());
}

bool CItemData::xbCopieOctetsDe(CRecord* pclCible, const CItemData* pclSource, const CRecord* pclRecordSource,
                                u8 eCopie, int nIndiceSource, int nIndiceCible) {
  CRecord* pclC = pclCible != nullptr ? pclCible : __pclRecordCourant();
  if (eCopie == kCOPIE_TEXTE && nIndiceSource <= 0 && nIndiceCible <= 0)
    return pclC->xbCopieTexteDe(m_pclItem, *pclRecordSource, pclSource->m_pclItem);
  if (eCopie == kCOPIE_TEXTE) {
    // The road reads the characters up to the first zero of the source's
    // element and writes them cut to the target's room, zeros after; an
    // empty text it completes by the target access's options.
    const u8* pby = nullptr;
    u32 n = 0;
    pclRecordSource->__GetItemPtrAndSize(pclSource->m_pclItem, nIndiceSource, &pby, &n);
    const u32 nLongueur = static_cast<u32>(strnlen(reinterpret_cast<const char*>(pby), n));
    // The target's element is cleared before it is written: characters of
    // the same record go through their own copy.
    if (nLongueur == 0 || pclC == pclRecordSource) return false;
    // Neither item is a memo (eCopieDirecteDe): the write is the record's
    // own, as vxSetValueSize would reach it.
    pclC->vxSetItemValue(m_pclItem, 0, pby, nLongueur, static_cast<u32>(nIndiceCible < 0 ? 0 : nIndiceCible));
  } else {
    // A number of the same kind and size on both sides: its bytes are the
    // value the road through a dynamic value would read and write back,
    // the places checked on both records as there. They are written from
    // their place in the source, but for a copy within one record, which
    // goes through a copy of its own.
    if (nIndiceSource <= 0 && nIndiceCible <= 0) {
      // Both items of dimension 1 (eCopieDirecteDe): the first element is
      // the only one, written straight from the source's place.
      pclC->xCopieNombreDe(m_pclItem, *pclRecordSource, pclSource->m_pclItem);
      return true;
    }
    const u8* pby = nullptr;
    u32 n = 0;
    pclRecordSource->__GetItemPtrAndSize(pclSource->m_pclItem, nIndiceSource, &pby, &n);
    alignas(16) u8 aby[16];
    if (pclC == pclRecordSource) {
      std::memcpy(aby, pby, n < sizeof aby ? n : sizeof aby);
      pby = aby;
    }
    pclC->vxSetItemValue(m_pclItem, 0, pby, m_pclItem->nGetItemSize(),
                         static_cast<u32>(nIndiceCible < 0 ? 0 : nIndiceCible));
  }
  // The write above marked the value defined (a memo takes no such copy).
  return true;
}

u8 CItemData::eCopieDirecteDe(const CItemData* pclSource) const {
  const CItem* pclC = m_pclItem;
  const CItem* pclI = pclSource->m_pclItem;
  if (pclC == nullptr || pclI == nullptr || m_bMemo || pclSource->m_bMemo || pclSource->bVolatile())
    return kCOPIE_VALEUR;
  if (pclI->nGetDimension() != 1 || pclC->nGetDimension() != 1 || pclI->bComposedKey() || pclC->bComposedKey())
    return kCOPIE_VALEUR;
  const u16 wType = pclI->wGetKLType();
  // An 8-bit text read as an owned string (kind 18) and written back into
  // an 8-bit text of the same kind.
  constexpr u16 kKL_TEXTE = 18;
  if (pclI->m_nType == CItem::TYPE_TEXTE && pclC->m_nType == CItem::TYPE_TEXTE && wType == kKL_TEXTE &&
      pclC->wGetKLType() == kKL_TEXTE && pclI->nGetItemSize() > 0 && pclC->nGetItemSize() > 0)
    return kCOPIE_TEXTE;
  // The integer, real and currency kinds alone: a kind whose value the
  // road converts, checks or completes (texts, binaries, decimals,
  // enumerations, combinations, dates) takes that road.
  switch (wType) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 14:
      break;
    default:
      return kCOPIE_VALEUR;
  }
  switch (pclI->m_nType) {
    case CItem::TYPE_TEXTE: case CItem::TYPE_BINAIRE: case CItem::TYPE_MEMO_TEXTE: case CItem::TYPE_MEMO_BINAIRE:
    case CItem::TYPE_UNICODE: case CItem::TYPE_MEMO_UNICODE: case CItem::TYPE_DECIMAL: case CItem::TYPE_ENUMERATION:
    case CItem::TYPE_COMBINAISON:
      return kCOPIE_VALEUR;
    default:
      break;
  }
  const u32 nTaille = pclI->nGetItemSize();
  const bool bNombre = pclC->wGetKLType() == wType && pclC->m_nType == pclI->m_nType &&
                       pclC->nGetItemSize() == nTaille && nTaille == nTailleKindFixe(wType) && nTaille <= 16;
  return bNombre ? kCOPIE_NOMBRE : kCOPIE_VALEUR;
}

void CItemData::__xCopyMemoFrom(CRecord* pclC, const CItemData* pclSource, CRecord* pclS, int nMode) {
  const u32 nOptions = static_cast<u32>(nMode);
  auto* pclQBC = dynamic_cast<CRecordQB*>(pclC);
  const auto* pclQBS = dynamic_cast<const CRecordQB*>(pclS);
  const i64 oSource = pclQBS != nullptr ? pclSource->m_pclItem->oGetMemoOffsetInRecord(pclQBS) : -1;
  if ((nOptions & kMEMO_COPIE_POSITION) != 0) {
    // The memo is read again from the source's blocks: its offset, negated.
    if (pclQBC != nullptr) m_pclItem->SetMemoOffsetInRecord(pclQBC, oSource == -1 ? -1 : -oSource);
    if (m_nIndiceMemo < pclC->nGetMemoCount()) {
      pclC->SetMemoDefine(m_nIndiceMemo,
                          static_cast<u8>(pclC->pstGetMemoDefine(m_nIndiceMemo)->byFlags & ~CRecord::kMEMO_LU_FICHIER));
    }
  } else if ((nOptions & kMEMO_SANS_CONTENU) == 0) {
    CAny cl;
    const_cast<CItemData*>(pclSource)->vxGetValue(&cl, pclS, -1, 0);
    if (!cl.bEstNull()) {
      if (cl.nGetTypeCode() != m_pclItem->wGetKLType()) {
        const u16 wVers = m_pclItem->wGetKLType() == 29 ? 28 : m_pclItem->wGetKLType();
        if (wVers != 0 && cl.nGetTypeCode() != wVers && !(cl.nGetTypeCode() == 29 && wVers == 28) &&
            cl.__nCastTo(wVers, nullptr, 0) > 1) {
          xThrowError(38, 4, 71002, __pszNomAcces(), m_sNom.c_str());
        }
      }
      void* p = nullptr;
      unsigned long n = 0;
      cl.pclGetKind()->nGetDataAdr(&p);
      cl.pclGetKind()->nGetUtilDataSize(&n);
      vxSetValueSize(pclC, 0, p, static_cast<unsigned>(n), -1);
    } else {
      vxSetValueSize(pclC, 0, nullptr, 0, -1);
    }
    if (m_pclItem->bMemoBinary() && pclSource->m_pclItem->bMemoBinary()) {
      const CMemoQBBinary* pclMemoS = pclSource->__xpclMemoBinaire(pclS, false);
      if (pclMemoS != nullptr) {
        CMemoQBBinary* pclMemoC = __xpclMemoBinaire(pclC, true);
        if (pclMemoC != nullptr) {
          pclMemoC->vxSetInfoAsAttachedFile(pclMemoS->vpszGetFileName(), pclMemoS->veGetUserType(),
                                            pclMemoS->vdwGetBinaryType(), pclMemoS->vxdwGetSizeInHeader(),
                                            pclMemoS->vlGetFileTime(), pclMemoS->vpszGetUserInfo());
          pclMemoC->SetAttachedFileLoaded(pclMemoS->bAttachedFile(), pclMemoS->bAttachedFileLoaded());
          if (pclSource->m_pclItem->nGetNumThumbnailType() > 0) pclMemoC->xCopyThumb(pclMemoS);
        }
      }
    }
    if ((nOptions & kMEMO_COPIE_OFFSET) != 0 && pclQBC != nullptr) m_pclItem->SetMemoOffsetInRecord(pclQBC, oSource);
    if ((nOptions & kMEMO_LU_DU_FICHIER) != 0 && m_nIndiceMemo != kPAS_DE_MEMO) {
      pclC->SetMemoDefine(m_nIndiceMemo, CRecord::kMEMO_LU_FICHIER);
    }
  }
  // A value the source holds is defined here; a null one stays null only
  // where the item may hold a null.
  bool bDefini = pclS->vbItemValueDefined(pclSource->m_pclItem);
  if (!bDefini && !_xbCheckNullAllowedSupported(-1)) bDefini = true;
  pclC->vItemValueDefined(m_pclItem, bDefini, m_nIndiceMemo);
}

// ---- Memo status.

void CItemData::xSetMemoStatus(int e) {
  if (!m_bMemo) return;
  const int eAncien = eSetMemoManagment(e);
  if (m_pclAcces == nullptr || m_nIndiceMemo == kPAS_DE_MEMO) return;
  CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
  if (pcl == nullptr) return;
  const bool bTexte = m_pclItem != nullptr && m_pclItem->m_nType != CItem::TYPE_MEMO_BINAIRE;
  const bool bLit = e == CItemManagment::kMEMO_LU || (e == CItemManagment::kMEMO_TEXTE_LU && bTexte);
  const bool bNonLu = eAncien == CItemManagment::kMEMO_NON_LU || eAncien == CItemManagment::kMEMO_AUTRE;
  const bool bLu = eAncien == CItemManagment::kMEMO_TEXTE_LU || eAncien == CItemManagment::kMEMO_LU ||
                   eAncien == CItemManagment::kMEMO_AUTRE;
  if (bNonLu && bLit) {
    // Read at once unless the record already holds the memo from its file.
    const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(m_nIndiceMemo);
    if (pst == nullptr || (pst->byFlags & CRecord::kMEMO_LU_FICHIER) == 0)
      m_pclAcces->vxReadItemMemo(pcl, m_pclItem, m_nIndiceMemo, false);
  } else if (bLu && e == CItemManagment::kMEMO_NON_LU && m_nIndiceMemo < pcl->nGetMemoCount()) {
    pcl->DestroyMemo(m_nIndiceMemo, true);
  }
}

// ---- Browse state.

CLastItem* CItemData::xpclNewLastItem() {
  if (m_pclAcces == nullptr || m_pclItem == nullptr) return nullptr;
  const u32 nValeur = m_pclItem->nGetDimension() * m_pclItem->nGetItemSize();
  CLastItem* pcl = nullptr;
  switch (m_pclAcces->eGetSourceType()) {
    case 1:
    case 2:
    case 6:
    case 16:
    case 18:
      pcl = m_pclItem->bIsKey() ? new CLastItemKeyBTree(m_pclItem->nGetKeySize() + 8) : new CLastItem(nValeur);
      break;
    case 13:
      pcl = m_pclItem->bIsKey() ? new CLastItemKeyBTree(m_pclItem->nGetKeySize()) : new CLastItem(nValeur);
      break;
    case 3:
    case 9:
    case 14:
      pcl = new CLastItem(nValeur);
      break;
    case 4:
    case 15:
      pcl = new CLastItemKeyMemory(m_pclItem->nGetKeySize());
      break;
    default:
      return nullptr;
  }
  pcl->SetItemAndDataAccess(this, 0);
  return pcl;
}

void CItemData::xInitLastItem(bool bOublieAncien) {
  CLastItem* pcl = xpclNewLastItem();
  if (m_pclEtat != nullptr && pcl != nullptr && !bOublieAncien) pcl->xInit(m_pclEtat, true, true);
  delete m_pclEtat;
  m_pclEtat = pcl;
}

CLastItemLight* CItemData::xpclNewLastItemLight() {
  if (m_pclAcces == nullptr || m_pclItem == nullptr) return nullptr;
  const u32 nValeur = m_pclItem->nGetDimension() * m_pclItem->nGetItemSize();
  switch (m_pclAcces->eGetSourceType()) {
    case 1:
    case 2:
    case 6:
    case 13:
    case 16:
    case 18:
      if (m_pclItem->bIsKey()) return new CLastItemKeyBTreeLight(m_pclItem->nGetKeySize() + 8);
      return new CLastItemLight(nValeur);
    case 3:
    case 14:
      return new CLastItemLight(nValeur);
    case 4:
    case 15:
      return new CLastItemKeyMemoryLight(m_pclItem->nGetKeySize());
    default:
      return nullptr;
  }
}

CLastItem* CItemData::xpclGetNewCurrentPosition(u32 nOptions) {
  if (m_pclEtat == nullptr) return nullptr;
  CLastItem* pcl = m_pclEtat->veGetType() == 7 ? new CLastItemKeyBTree(m_pclEtat->nGetKeySize())
                                               : new CLastItem(m_pclEtat->nGetKeySize());
  pcl->dwAddRef();
  try {
    pcl->SetItemAndDataAccess(this, 0);
    pcl->xInit(m_pclEtat, true, true);
    if ((nOptions & 0x40000000) == 0) {
      CRecord* pclRecord = m_pclAcces != nullptr ? m_pclAcces->vpclGetCurrentRecord() : nullptr;
      pcl->SetRecNum(pclRecord != nullptr ? pclRecord->vllGetRecnum() : -1);
    }
    if ((nOptions & 0x01) != 0) pcl->SaveItemValues();
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

void CItemData::xRestorePosition(const CLastItem* pclSauve, bool bBornes) {
  if (pclSauve == nullptr) return;
  if (m_pclEtat != nullptr) m_pclEtat->xInit(pclSauve, bBornes, true);
  CRecord* pclRecord = m_pclAcces != nullptr ? m_pclAcces->vpclGetCurrentRecord() : nullptr;
  if (pclRecord != nullptr) pclRecord->m_llNumero = pclSauve->llGetRecNum();
}

const u8* CItemData::__xpKeyOfRecord(CRecord* pclRecord, std::vector<u8>* pTab, u8* pbyEntier) const {
  // A plain stored whole number's key that the record does not keep (a
  // record just read keeps none) is its bytes reordered: written into
  // pbyEntier as the generic key computation writes it, without the key
  // table's entry made for one test.
  const CRecordQB* pclQB = pclCommeRecordQB(pclRecord);
  if ((pclQB == nullptr || !pclQB->bKeyValueKept(m_pclItem)) &&
      CTableGeneric::bIntegerKeyOfRecord(m_pclItem, pbyEntier, pclRecord))
    return pbyEntier;
  // The record's key value table holds the key bytes of its keys; a record
  // that keeps none has them computed by the generic key computation.
  const int nCharset = m_pclAcces != nullptr ? static_cast<int>(m_pclAcces->vxdwGetCharset()) : 0;
  if (const u8* p = pclRecord->vxpGetKeyValueEx(nCharset, m_pclAcces, m_pclItem)) return p;
  pTab->assign(m_pclItem->nGetKeySize() != 0 ? m_pclItem->nGetKeySize() : 1, 0);
  u8* pby = pTab->data();
  CTableGeneric::xCalculateGenericKeyValue(m_pclAcces, m_pclItem, &pby, pclRecord, nCharset);
  return pTab->data();
}

bool CItemData::xbTestSearchSuccess() {
  if (m_pclEtat == nullptr) return true;
  CRecord* pclRecord = __pclRecordCourant();
  if (m_pclItem->bIsKey() && !m_bMemo) {
    std::vector<u8> tab;
    u8 abyEntier[8];
    return m_pclEtat->xbTestSearchSuccess(__xpKeyOfRecord(pclRecord, &tab, abyEntier), CLastItem::kLONGUEUR_INCONNUE);
  }
  const u8* p = nullptr;
  u32 n = 0;
  pclRecord->__GetItemPtrAndSize(m_pclItem, 0, &p, &n);
  return m_pclEtat->xbTestSearchSuccess(p, ItemDataTailleUtile(m_pclItem, p, n));
}

void CItemData::xTestParseSuccess(bool* pbRechercheOk, bool* pbIntervalleOk) {
  *pbRechercheOk = true;
  *pbIntervalleOk = true;
  if (m_pclEtat == nullptr) return;
  CRecord* pclRecord = __pclRecordCourant();
  if (m_pclItem->bIsKey() && !m_bMemo) {
    std::vector<u8> tab;
    u8 abyEntier[8];
    const u8* p = __xpKeyOfRecord(pclRecord, &tab, abyEntier);
    m_pclEtat->xTestParseSuccess(p, CLastItem::kLONGUEUR_INCONNUE, pbRechercheOk, pbIntervalleOk);
    return;
  }
  const u8* p = nullptr;
  u32 n = 0;
  pclRecord->__GetItemPtrAndSize(m_pclItem, 0, &p, &n);
  m_pclEtat->xTestParseSuccess(p, ItemDataTailleUtile(m_pclItem, p, n), pbRechercheOk, pbIntervalleOk);
}

void CItemData::ActivateFilter() {
  if (m_pclEtat != nullptr) m_pclEtat->SetFilterFlag(true);
}
void CItemData::DeactivateFilter() {
  if (m_pclEtat != nullptr) m_pclEtat->SetFilterFlag(false);
}

// ---- Description changes.

std::atomic<u32> CItemData::s_nChangementsItem{0};

void CItemData::ChangeItem(CItem* pcl) {
  if (pcl != nullptr) pcl->AddRef();
  if (m_pclItem != nullptr) m_pclItem->dwRelease();
  m_pclItem = pcl;
  m_sNom = pcl != nullptr ? pcl->pszGetName() : L"";
  s_nChangementsItem.fetch_add(1, std::memory_order_acq_rel);
}

namespace {

bool ItemDataTypeNumerique(u16 n) { return n >= 1 && n <= 15; }
bool ItemDataTypeTexte(u16 n) { return (n >= 16 && n <= 25) || n == 81 || n == 110 || n == 128 || n == 129 || n == 134; }

// Whether a browse position on the old description means nothing on the
// new one: a key on one side only, a move between numbers and texts, or
// texts whose key options on case, accents or punctuation differ.
bool ItemDataParcoursInvalide(const CItem* pclAncien, const CItem* pclNouveau) {
  if (pclAncien->bIsKey() != pclNouveau->bIsKey()) return true;
  const u16 a = pclAncien->wGetKLType();
  const u16 b = pclNouveau->wGetKLType();
  if ((ItemDataTypeNumerique(a) && ItemDataTypeTexte(b)) || (ItemDataTypeTexte(a) && ItemDataTypeNumerique(b))) {
    return true;
  }
  auto bTexteCle = [](u16 n) { return n == 16 || n == 18 || n == 19 || n == 110; };
  const u16 wOptions = CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS | CItem::kCLE_IGNORE_PONCTUATION;
  return bTexteCle(a) && bTexteCle(b) && (pclAncien->wGetKeyType() & wOptions) != (pclNouveau->wGetKeyType() & wOptions);
}

}  // namespace

void CItemData::UpdateItemData(CItem* pcl) {
  if (pcl == nullptr) return;
  if (pcl == m_pclItem) return;  // the same description
  const bool bInvalide = m_pclItem != nullptr && ItemDataParcoursInvalide(m_pclItem, pcl);
  const bool bMemo = pcl->bMemo();
  if (bMemo != m_bMemo) {
    // The holder changes state in place: a new id, the cache refilled.
    RetireId();
    m_bMemo = bMemo;
    if (!bMemo) m_nIndiceMemo = kPAS_DE_MEMO;
  }
  ChangeItem(pcl);
  const std::size_t n = pcl->nGetDimension() == 0 ? 1 : pcl->nGetDimension();
  for (std::size_t i = n; i < m_tabCache.size(); ++i) {
    if (m_tabCache[i] != nullptr) m_tabCache[i]->dwRelease();
  }
  if (!m_tabCache.empty()) m_tabCache.resize(n, nullptr);
  m_nTailleCache = n;
  CLastItem* pclAncien = m_pclEtat;
  m_pclEtat = xpclNewLastItem();
  if (pclAncien != nullptr) {
    pclAncien->vUnvalidate();
    if (m_pclEtat != nullptr) {
      // The position and the client cache page move to the new state.
      m_pclEtat->xTransfert(pclAncien, bInvalide ? 1 : 0);
      if (bInvalide) m_pclEtat->vUnvalidate();
    }
    delete pclAncien;
  }
}

// ---- Client/server form.

bool CItemData::bSerialize(CVJBuffer* p, u32 nOptions) const {
  auto b = [this](u8 by) { return static_cast<u32>((m_byFlags & by) != 0 ? 1 : 0); };
  *p << kPRESENCE_CS << nOptions << b(kFLAG_CLE_PARCOURS) << b(kFLAG_FILTRE_BORNE) << b(kFLAG_COLONNE_REQUETE)
     << b(kFLAG_ACCESSIBLE);
  if ((nOptions & kCS_AVEC_ETAT) != 0) {
    if (m_pclEtat == nullptr) {
      *p << static_cast<u8>(0);
    } else if (!m_pclEtat->bSerialize(p)) {
      return false;
    }
  }
  return true;
}

bool CItemData::bDeserialize(CVJBuffer* p, u32 /*nOptions*/) {
  u32 nOptions = 0;
  u32 an[4] = {0, 0, 0, 0};
  if (!bLitBorne(p, &nOptions) || !bLitBorne(p, &an[0]) || !bLitBorne(p, &an[1]) || !bLitBorne(p, &an[2]) ||
      !bLitBorne(p, &an[3])) {
    return false;
  }
  if ((nOptions & kCS_AVEC_ETAT) != 0) {
    u8 by = 0;
    if (!bLitBorne(p, &by)) return false;
    if (by != 0) {
      // Only the local form's marker opens a browse state.
      if (by != CLastItem::kMARQUE_LOCALE || m_pclEtat == nullptr || !m_pclEtat->bDeserialize(p)) return false;
    }
  }
  const u8 aby[4] = {kFLAG_CLE_PARCOURS, kFLAG_FILTRE_BORNE, kFLAG_COLONNE_REQUETE, kFLAG_ACCESSIBLE};
  for (int i = 0; i < 4; ++i) __Flag(aby[i], (an[i] & 1) != 0);
  return true;
}

bool CItemData::bLinkedRecord() const {
  if (m_pclItem == nullptr) return false;
  for (int i = 0; i < m_pclItem->nGetNumReferentialConstraint(); ++i) {
    const CLink* pcl = m_pclItem->pclGetForeignLink(i);
    if (pcl == nullptr) continue;
    if (m_pclAcces == nullptr) return true;
    // Kind 2 is deletion, kind 3 modification; the item is the link's
    // primary side.
    if (m_pclAcces->vbLinkActif(pcl, 2, 1) || m_pclAcces->vbLinkActif(pcl, 3, 1)) return true;
  }
  return false;
}

}  // namespace vj

// A server access's reads: by record number (from the record cache when it
// can), and by key through the key's cache page (browse and search), with
// the parse state each keyed read starts from.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "include/IVM.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

// Serves a server-backed table access: it reads records by number or through an item, and keeps
// the access's current and original records and its found and out-of-file flags in step with the
// replies. A read by number tries the record cache first, then the server, whose reply is checked
// before anything is copied. Reads through an item pick the item, prepare its parse state and then
// hand over to that item's cache page. The parse item is remembered in m_pclItemParcours, so a
// later read can omit the name. The reading methods hold a CSection on the access while they work.
constexpr unsigned int kDAQBL_SOURCE = 95;
// The read reply's byte: the record asked is out of file.
constexpr u8 kDAQBL_EN_DEHORS = 0x01;
// Units of a converted search value kept on the stack.
constexpr int kDAQBL_UNITES_PILE = 511;
constexpr u64 kDAQBL_SAUTE_DOUBLONS = 0x800;
constexpr u64 kDAQBL_GARDE_FILTRE = 0x4000;
// The highest bit that survives the cast of the options to u32 made before each call to the cache
// page or the server. A new flag above it would be lost there.
constexpr u64 kDAQBL_ARRIERE = 0x80000000u;
constexpr u64 kDAQBL_SANS_SENS = 0x40000000u;
constexpr u64 kDAQBL_PREMIER = 0x2;
constexpr u64 kDAQBL_GENERIQUE = 0x1000;

// nPoint differs at each call here, so the number in the error tells which check failed.
[[noreturn]] void DAQBL_xReponseInvalide(unsigned int nPoint) { xThrowError(kDAQBL_SOURCE, nPoint, kQB_ERREUR_GPF); }

// Gives an empty string, not null, when there is no item, so the result can go straight into an
// error message or a std::wstring.
const wchar_t* DAQBL_pszNom(const CItemData* pcl) {
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  return pclItem != nullptr ? pclItem->pszGetName() : L"";
}

bool DAQBL_bUnicode(const CItem* pcl) {
  return pcl != nullptr && (pcl->m_nType == CItem::TYPE_UNICODE || pcl->m_nType == CItem::TYPE_MEMO_UNICODE);
}

}  // namespace

u32 CDataAccessQBClient::nGetIdContexteServeur() const {
  CContext* pcl = vpclGetContext();
  return pcl != nullptr ? pcl->pclGetTableManager()->nGetIdContexte() : 0;
}

// The clone comes from the default record of the table description. Null means there is no
// description, or its default record is not a CRecordQB; callers must test for it.
CRecord* CDataAccessQBClient::_pclAllocOneRecord() const {
  const CTableDesc* pclDesc = pclGetTableDesc();
  const auto* pclDefaut = pclDesc != nullptr ? dynamic_cast<const CRecordQB*>(pclDesc->pclGetDefaultRecord()) : nullptr;
  if (pclDefaut != nullptr) return pclDefaut->vxpclGetClone(7);
  return nullptr;
}

// Fills only the empty slots, so records already held keep their contents. Both slots are cloned
// from the same default record, so when one clone cannot be made the loop stops.
void CDataAccessQBClient::__AssureRecords() {
  for (int i = 0; i < 2; ++i) {
    if ((i == 0 ? vpclGetCurrentRecord() : vpclGetOriginalRecord()) != nullptr) continue;
    CRecord* pcl = _pclAllocOneRecord();
    if (pcl == nullptr) return;
    if (i == 0) {
      SetCurrentRecord(pcl);
    } else {
      SetOriginalRecord(pcl);
    }
  }
}

// Copies one source into both the current and the original record, so the two start out equal
// after a read. A source that is not a CRecordQB throws before either is touched.
void CDataAccessQBClient::xUpdateCurrentRecord(CRecord* pclRecord) {
  auto* pclSource = dynamic_cast<CRecordQB*>(pclRecord);
  if (pclSource == nullptr) DAQBL_xReponseInvalide(60);
  for (int i = 0; i < 2; ++i) {
    CRecord* pclCible = i == 0 ? vpclGetCurrentRecord() : vpclGetOriginalRecord();
    auto* pclQB = dynamic_cast<CRecordQB*>(pclCible);
    // Copying in place is kept for a record of the same data size, and the object then stays the
    // same for whoever points to it. With any other size, or an empty slot, the record is replaced
    // by a new clone.
    if (pclQB != nullptr && pclQB->nGetDataSize() == pclSource->nGetDataSize()) {
      pclQB->vxClone(pclSource, 7);
    } else {
      // A new clone has no holder yet: the access's reference is its first.
      CRecordQB* pclCopie = pclSource->vxpclGetClone(7);
      if (i == 0) {
        SetCurrentRecord(pclCopie);
      } else {
        SetOriginalRecord(pclCopie);
      }
      pclQB = pclCopie;
    }
    // Set on both paths, so the number always follows the source whichever way the contents were
    // copied.
    pclQB->m_llNumero = pclSource->vllGetRecnum();
  }
}

void CDataAccessQBClient::SetCurrentRecordNumber(i64 llNumero) {
  if (CRecord* pcl = vpclGetCurrentRecord()) pcl->m_llNumero = llNumero;
}

u64 CDataAccessQBClient::vnSizeOf() const {
  const CRecord* pcl = vpclGetCurrentRecord();
  return pcl != nullptr ? pcl->nGetDataSize() : 0;
}

u32 CDataAccessQBClient::s_dwGetCachePage(const CItemData* pclItem, int eStatus) {
  switch (eStatus) {
    case kSTATUS_PAGE_MIN:
      return pclItem->dwGetCachePageMinManagment();
    case kSTATUS_PAGE_MAX:
      return pclItem->dwGetCachePageMaxManagment();
    case kSTATUS_PAGE_TAILLE:
      return pclItem->dwGetCachePageSizeManagment();
    default:
      return 0;
  }
}

u32 CDataAccessQBClient::dwGetCachePage(const wchar_t* pszItem, int eStatus) const {
  // Filters the status before the parameters are asked, since nGetStatus would otherwise be passed
  // any status at all.
  if (eStatus != kSTATUS_PAGE_MIN && eStatus != kSTATUS_PAGE_MAX && eStatus != kSTATUS_PAGE_TAILLE) return 0;
  // Null, empty and "*" all mean the whole table, whose value comes from the access parameters
  // rather than from an item.
  if (pszItem == nullptr || pszItem[0] == 0 || std::wcscmp(pszItem, L"*") == 0) {
    const CDataAccessParameters* pcl = pclGetParameters();
    return pcl != nullptr ? static_cast<u32>(pcl->nGetStatus(nullptr, eStatus)) : 0;
  }
  const CItemData* pclItem = pclGetItemData(pszItem);
  return pclItem != nullptr ? s_dwGetCachePage(pclItem, eStatus) : 0;
}

// For null, empty or "*" the value is set on each item in turn; otherwise on the named item alone.
// A status other than the three page ones changes nothing.
void CDataAccessQBClient::_vxSetCachePage(const wchar_t* pszItem, int eStatus, u32 nValeur) {
  const auto Pose = [eStatus, nValeur](CItemData* pcl) {
    if (eStatus == kSTATUS_PAGE_MIN) (void)pcl->dwSetCachePageMinManagment(nValeur);
    if (eStatus == kSTATUS_PAGE_MAX) (void)pcl->dwSetCachePageMaxManagment(nValeur);
    if (eStatus == kSTATUS_PAGE_TAILLE) (void)pcl->dwSetCachePageSizeManagment(nValeur);
  };
  if (pszItem == nullptr || pszItem[0] == 0 || std::wcscmp(pszItem, L"*") == 0) {
    for (u32 i = 0; i < nGetNumItemData(); ++i) {
      if (CItemData* pcl = pclGetNItemData(i)) Pose(pcl);
    }
    return;
  }
  Pose(xpclGetItemData(pszItem));
}

void CDataAccessQBClient::xDeleteAllLocks(int /*eMode*/) {
  if (m_pclCacheEnreg != nullptr) m_pclCacheEnreg->xDeleteAllLocks(this);
}

// Creates the item's last-item state and its page when they do not exist yet. The record cache and
// the connection are set again at each call, so a page made earlier follows the ones the access
// holds now.
CCachePage* CDataAccessQBClient::xpclGetCachePage(CItemData* pclItem) {
  if (pclItem->pclGetLastItem() == nullptr) pclItem->xInitLastItem(true);
  CCachePage* pcl = pclItem->pclGetLastItem()->xpclGetCachePage(true);
  if (pcl == nullptr) DAQBL_xReponseInvalide(61);
  pcl->SetRecordCache(m_pclCacheEnreg);
  pcl->SetConnection(m_pclConnexionServeur);
  return pcl;
}

void CDataAccessQBClient::xHLit(i64 nNumero, u64 nOptions, int eLock, bool bFlag) {
  const CSection cs(this);
  // Number 0 stands for the current record, so it must be replaced before the lock check, the
  // cache lookup and the request, which all use the number.
  if (nNumero == 0) nNumero = xCurrentRecordMustBeDefined()->vllGetRecnum();
  CCacheClient::LimitCacheSize();
  if (m_pclCacheEnreg == nullptr || m_pclConnexionServeur == nullptr) DAQBL_xReponseInvalide(62);
  // Comes before the cache lookup, so a record found in the cache goes through the lock check too.
  m_pclCacheEnreg->xCheckLockForOperation(this, CCacheEnreg::OP_LIT, nNumero, eLock, true);
  __AssureRecords();
  // The cache can answer only a read without a lock: a lock has to be asked of the server. Both
  // records must exist because the cache writes into them.
  if (eLock == 0 && vpclGetCurrentRecord() != nullptr && vpclGetOriginalRecord() != nullptr &&
      m_pclCacheEnreg->bxUpdateRecordFromCache(nNumero, vpclGetCurrentRecord(), vpclGetOriginalRecord())) {
    SetHTrouve(true);
    SetHEnDehors(false);
    return;
  }
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 63);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwHLit(m_nIdServeur, nNumero, static_cast<u32>(nOptions), static_cast<u8>(eLock),
                                        bFlag ? 1 : 0, &clReponse, &clErreur);
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(clErreur, m_pclConnexionServeur, nStatus);
  // The peer handed to the deserialisation of the record in the reply.
  const CQBClient::CPair clPair(pclClient);
  u8 byEtat = 0;
  CObjetLu clLu;
  if (!s_bLitReponseLecture(&clPair, clReponse.pGetBuffer(), clReponse.dwGetSize(), nNumero, &byEtat, &clLu))
    DAQBL_xReponseInvalide(64);
  // A reply of this kind carries no record, so clLu is still empty and the return must come before
  // it is used.
  if ((byEtat & kDAQBL_EN_DEHORS) != 0) {
    // Nothing of the current record changes.
    SetHEnDehors(true);
    SetHTrouve(true);
    return;
  }
  // The cast cannot give null here: s_bLitReponseLecture has already refused a reply whose object
  // is not a CRecordQB.
  auto* pclRecord = dynamic_cast<CRecordQB*>(clLu.pclGetObject());
  // This reference is held while the record is copied and its lock noted. Both the normal exit and
  // the catch release it, so a new exit from the block must do the same.
  pclRecord->dwAddRef();
  try {
    // Memos come on demand.
    pclRecord->DestroyAllMemo(false);
    const u16 wBalise = pclRecord->vnGetVersion();
    xUpdateCurrentRecord(pclRecord);
    SetHEnDehors(false);
    SetHTrouve(true);
    // The lock is noted locally only once the server has answered and the record has been copied,
    // with the version read from that same reply.
    if (eLock != 0)
      m_pclCacheEnreg->xSetRecordLockedLocal(this, nNumero, wBalise, eLock, 6, nGetIdContexteServeur());
  } catch (...) {
    pclRecord->dwRelease();
    throw;
  }
  pclRecord->dwRelease();
}

// Part 0 of the reply holds the state byte and part 1 the record. With state 0x01 the result is
// true and pclRecord is left untouched, so callers must test the byte first. With state 0x00, a
// missing part 1 gives false, and so does record 13 when 12 was asked. The outputs are written
// only on success.
bool CDataAccessQBClient::s_bLitReponseLecture(const IFoncSupported* piPeer, const u8* p, u64 n, i64 llNumero,
                                               u8* pbyEtat, CObjetLu* pclRecord) {
  std::vector<CVJBuffer> tabParties;
  if (!s_bLitParties(p, n, &tabParties) || tabParties.empty()) return false;
  CVJBuffer& clEtat = tabParties[0];
  clEtat.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 by = 0;
  if (clEtat.dwGetReste() < 1 || !clEtat.Get(&by, 1)) return false;
  if ((by & kDAQBL_EN_DEHORS) != 0) {
    *pbyEtat = by;
    return true;
  }
  if (tabParties.size() < 2) return false;
  CVJBuffer& clEnreg = tabParties[1];
  clEnreg.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CObjetLu clLu = CSerialiseClientServeur::pclDeserializeObjectCS(&clEnreg, piPeer, 0, nullptr);
  // A record under another number would stand for the one asked.
  const auto* pcl = dynamic_cast<const CRecordQB*>(clLu.pclGetObject());
  if (pcl == nullptr || pcl->vllGetRecnum() != llNumero) return false;
  *pbyEtat = by;
  *pclRecord = std::move(clLu);
  return true;
}

// Directions 2, 3 and 4 continue a browse; the others start one. The options are changed in place,
// so the caller must pass on the value as it stands after the call.
bool CDataAccessQBClient::__xbBeforeParse(CItemData* pclItem, int eDirection, u64* pnOptions) {
  // Starts from not found and out of file, so a read that throws before reaching a record does not
  // leave the previous read's result showing.
  SetHTrouve(false);
  SetHEnDehors(true);
  u64& nOptions = *pnOptions;
  if (!pclItem->bKey() && (nOptions & kDAQBL_SAUTE_DOUBLONS) != 0)
    xThrowError(kDAQBL_SOURCE, 3, kERREUR_DOUBLONS_SANS_CLE, DAQBL_pszNom(pclItem), pszGetName());
  if (eDirection == 2 || eDirection == 3 || eDirection == 4) {
    // Continuing needs the browse flag on the item, otherwise there is no position to go on from
    // and the call throws.
    if ((pclItem->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) == 0)
      xThrowError(kDAQBL_SOURCE, 4, kERREUR_PARCOURS_NON_COMMENCE, DAQBL_pszNom(pclItem), pszGetName());
    m_pclItemParcours = pclItem;
    // Skipping duplicates is kept only when the query has no unique item or when that item is the
    // one browsed. The names are compared as well, because two different CItemData objects may
    // carry the same name.
    const CItemData* pclUnique = pclGetUniqueItemNameQuery();
    if (pclUnique != nullptr && pclUnique != pclItem &&
        std::wstring(DAQBL_pszNom(pclUnique)) != std::wstring(DAQBL_pszNom(pclItem))) {
      nOptions &= ~kDAQBL_SAUTE_DOUBLONS;
    }
  } else {
    SetFilterItems(pclGetFilterItem(), nullptr);
    m_pclItemParcours = pclItem;
    pclItem->SetKeyInUse(true);
    // At most one of the two marks is set, according to the direction. Options 0x4000 give (false,
    // true), 0x80004000 give (true, false), and 0x40004000 give (false, false) because the
    // no-direction bit cancels both.
    const bool bGarde = (nOptions & kDAQBL_GARDE_FILTRE) != 0 && (nOptions & kDAQBL_SANS_SENS) == 0;
    pclItem->SetBoundFilterMarks(bGarde && (nOptions & kDAQBL_ARRIERE) != 0, bGarde && (nOptions & kDAQBL_ARRIERE) == 0);
  }
  if (CLastItem* pcl = pclItem->pclGetLastItem()) pcl->RecordPosition();
  return true;
}

void CDataAccessQBClient::xHPositionne(const wchar_t* pszItem, u32 nPlace, int ePrecision, u64 nOptions) {
  CCacheClient::LimitCacheSize();
  const CSection cs(this);
  CItemData* pclItem = xpclGetAndSetLastItemData(pszItem);
  if (pclItem == nullptr) DAQBL_xReponseInvalide(73);
  m_pclItemParcours = pclItem;
  xpclGetCachePage(pclItem)->HPositionne(nPlace, ePrecision, static_cast<u32>(nOptions));
}

// The local search state is cleared before the server is told, so it is already gone if the server
// call fails and throws.
void CDataAccessQBClient::xHAnnuleRecherche(const wchar_t* pszItem) {
  const CSection cs(this);
  CDataAccess::xHAnnuleRecherche(pszItem);
  CItemData* pclItem = xpclGetAndSetLastItemData(pszItem);
  const CLastItem* pclEtat = pclItem != nullptr ? pclItem->pclGetLastItem() : nullptr;
  CCachePage* pclPage = pclEtat != nullptr ? pclEtat->pclGetCachePage() : nullptr;
  // The page is looked up without being created: with no page there is no search to cancel on the
  // server either.
  if (pclPage == nullptr) return;
  pclPage->Empty(false, true);
  pclPage->SetBrowseState(pclPage->nGetBrowseState() & ~CCachePage::kPARCOURS_RECHERCHE);
  pclPage->ForgetSearchOnAllPosition();
  if (m_pclConnexionServeur == nullptr) return;
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 72);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwHAnnuleRecherche(m_nIdServeur, pclPage->nGetId(), &clReponse, &clErreur);
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(clErreur, m_pclConnexionServeur, nStatus);
}

void CDataAccessQBClient::xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNombre, u64 nOptions) {
  CCacheClient::LimitCacheSize();
  const CSection cs(this);
  CItemData* pclItem = nullptr;
  if (pszItem != nullptr && pszItem[0] != 0) {
    pclItem = xpclGetAndSetLastItemData(pszItem);
  } else {
    // Without a name, the item is the last one parsed, then the filter item, then the default
    // parsing item.
    pclItem = m_pclItemParcours != nullptr ? m_pclItemParcours : pclGetFilterItem2();
    if (pclItem == nullptr) pclItem = pclGetDefaultParsingItem();
  }
  if (pclItem == nullptr) DAQBL_xReponseInvalide(68);
  m_pclItemParcours = pclItem;
  // The page is fetched before __xbBeforeParse because fetching it creates the last-item state,
  // whose position is recorded there.
  CCachePage* pclPage = xpclGetCachePage(pclItem);
  __xbBeforeParse(pclItem, eDirection, &nOptions);
  pclPage->HLitxxx(eDirection, nNombre, static_cast<u32>(nOptions));
}

void CDataAccessQBClient::xHRecherche(void* piMachine, const wchar_t* pszItem, const CAny* pclValeur,
                                      u64 nOptions) {
  CCacheClient::LimitCacheSize();
  const CSection cs(this);
  CItemData* pclItem = xpclGetAndSetLastItemData(pszItem);
  if (pclItem == nullptr || pclValeur == nullptr) DAQBL_xReponseInvalide(69);
  // A search on an item that is no key reads the whole table on the server.
  auto* piVM = static_cast<IVM*>(piMachine);
  if (piVM != nullptr && piVM->AppelMacro_bWarningPerformance() && !pclItem->bKey()) {
    _CXErrorModule7 clAvis;
    clAvis.SetUserError(&gstMyModuleInfo7, kWARNING_RECHERCHE_SANS_CLE, pszGetName(), DAQBL_pszNom(pclItem));
    piVM->SignaleWarningExecutionCodeCourant(&clAvis);
  }
  // The conversions below take a pointer they may write through, so they work on a copy and the
  // caller's value stays as it was.
  CAny clCopie(*pclValeur);
  // A number that no value of an integer key is (past its range, or with
  // a fraction) is found in no record: the cast's low bits or integer part
  // would ask the server for another value's records. Nothing is asked.
  if (const CItem* pclDescItem = pclItem->pclGetItem();
      pclDescItem != nullptr && pclDescItem->nEntierLePlusProche(&clCopie) != 0) {
    // The item still becomes the parse item, so a later read without a name uses it even though
    // the server was not asked.
    m_pclItemParcours = pclItem;
    SetHTrouve(false);
    SetHEnDehors(true);
    return;
  }
  const void* pData = nullptr;
  unsigned nTaille = 0;
  // pData may point into clCopie, which must therefore live until the search returns.
  pclItem->xGetPtrAndSizeWithCast(&pData, &nTaille, &clCopie);
  _xHRecherche(pclItem, pData, static_cast<int>(nTaille), nOptions, false);
}

void CDataAccessQBClient::xHRecherche(const wchar_t* pszItem, const void* pData, int nTaille, u64 nOptions,
                                      bool bLarge) {
  const CSection cs(this);
  CItemData* pclItem = xpclGetAndSetLastItemData(pszItem);
  if (pclItem == nullptr) DAQBL_xReponseInvalide(70);
  _xHRecherche(pclItem, pData, nTaille, nOptions, bLarge);
}

// nTaille is in bytes, and -1 asks for the value to be measured. bLarge says that a text value is
// already UTF-16. An item that is no key is searched by its value; a key also gets a computed key
// value.
void CDataAccessQBClient::_xHRecherche(CItemData* pclItem, const void* pData, int nTaille, u64 nOptions, bool bLarge) {
  _WarningGenericSearchOnLinguisticKey(pclItem, nOptions);
  CItem* pclDescItem = pclItem->pclGetItem();
  if (pclDescItem == nullptr) DAQBL_xReponseInvalide(71);
  if (pclItem->pclGetLastItem() == nullptr) pclItem->xInitLastItem(true);
  CLastItem* pclEtat = pclItem->pclGetLastItem();
  const bool bCle = pclItem->bKey();
  // The UTF-16 form of a text given in 4-byte characters.
  unsigned short anPile[kDAQBL_UNITES_PILE];
  // Declared at method level, like the stack buffer, because pValeur may point into either until
  // the page's search has run.
  std::vector<unsigned short> tabTas;
  m_bRechercheTas = false;
  const u8* pValeur = static_cast<const u8*>(pData);
  std::unique_ptr<u8[]> pCle;
  int nTailleCle = 0;
  if (!bCle) {
    if (!bLarge && DAQBL_bUnicode(pclDescItem)) {
      const auto* psz = static_cast<const wchar_t*>(pData);
      // A given size is in bytes, four to a character: 20 bytes make 5 characters.
      const int nCars = nTaille == -1 ? (psz != nullptr ? static_cast<int>(std::wcslen(psz)) : 0) : nTaille / 4;
      // A first call only counts the units, since a character beyond the 16-bit range takes two.
      // Five characters with one of those need 6 units, so nTaille becomes 12 bytes.
      const int nUnites = nCars > 0 ? WideCharToUTF16(psz, nCars, nullptr, 0) : 0;
      unsigned short* pUnites = anPile;
      // Up to 511 units stay on the stack; 512 or more go to the heap, and m_bRechercheTas records
      // it.
      if (nUnites > kDAQBL_UNITES_PILE) {
        tabTas.resize(static_cast<std::size_t>(nUnites));
        pUnites = tabTas.data();
        m_bRechercheTas = true;
      }
      if (nUnites > 0) WideCharToUTF16(psz, nCars, pUnites, nUnites);
      pValeur = reinterpret_cast<const u8*>(pUnites);
      nTaille = 2 * nUnites;
      bLarge = true;
    }
    // Reached with -1 only when no conversion took place, as the conversion sets the real size.
    // Text is measured up to its zero byte; other types take the item's fixed size.
    if (nTaille == -1) {
      nTaille = pclDescItem->m_nType == CItem::TYPE_TEXTE && pValeur != nullptr
                    ? static_cast<int>(std::strlen(reinterpret_cast<const char*>(pValeur)))
                    : static_cast<int>(pclDescItem->nGetItemSize());
    }
    pclEtat->xInitParsing(pValeur, static_cast<u32>(nTaille), false);
  } else {
    u8* pby = nullptr;
    u32 nLongueur = nTaille == -1 ? CTableGeneric::kTAILLE_A_MESURER : static_cast<u32>(nTaille);
    CTableGeneric::xCalculateGenericKeyValue(pclDescItem, &pby, pData, &nLongueur, pclDescItem->m_wCle, 0, 0,
                                            bLarge ? CTableGeneric::kFORME_UTF16 : CTableGeneric::kFORME_WCHAR);
    // Takes ownership of the computed key, so it is freed on each later exit, exceptions included.
    pCle.reset(pby);
    // A generic search compares only the length given back by the calculation, while any other
    // uses the whole key. If that length is 3 on a 20-byte key, the sizes are 3 and 20.
    nTailleCle = static_cast<int>((nOptions & kDAQBL_GENERIQUE) != 0 ? nLongueur : pclDescItem->nGetKeySize());
    pclEtat->xInitParsing(pCle.get(), static_cast<u32>(nTailleCle), false);
  }
  CCachePage* pclPage = xpclGetCachePage(pclItem);
  // Only the copy loses the skip-duplicates bit, so a search on an item that is no key does not
  // throw in __xbBeforeParse. The page still receives the options as the caller gave them.
  u64 nParse = nOptions & ~kDAQBL_SAUTE_DOUBLONS;
  // Both values, 0 and 1, take the branch that starts a browse, so a search never needs one
  // already begun.
  __xbBeforeParse(pclItem, (nOptions & kDAQBL_PREMIER) != 0 ? 0 : 1, &nParse);
  pclPage->HRecherche(pValeur, nTaille, pCle.get(), nTailleCle, static_cast<u32>(nOptions));
}

}  // namespace vj

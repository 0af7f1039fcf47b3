// A server access's writes and locks: add, modify, write, cross out,
// delete and delete all, the answer of each applied to the current record,
// the pages and the record cache, record and table locks booked in the
// record cache, the lock holder's text, the record state, and the records
// a modification conflict keeps.
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/SerialiseurEnregistrement.h"
#include "db/connection/CNAQBConnection.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// Raised errors pair this source number with a point number that differs for each failing check of
// the writes, so the pair tells which check refused.
constexpr unsigned int kDAQBE_SOURCE = 95;
// A modification refused because the record changed on the server: the
// number users see, and the engine's own that becomes it.
constexpr unsigned int kDAQBE_CONFLIT = 70700;
constexpr unsigned int kDAQBE_CONFLIT_MOTEUR = 70408;
// Memos the access does not manage keep their offsets.
constexpr int kDAQBE_MEMO_NON_GERE = 1000;
// Write answers carry the positions of the pages they name.
constexpr u64 kDAQBE_POSITIONS = 0x40;

// Besides unreadable answers this also reports a missing connection or record cache, through
// __xpclClientEcriture. Since it never returns, callers use the checked value right after it with
// no else branch.
[[noreturn]] void DAQBE_xReponseInvalide(unsigned int nPoint) { xThrowError(kDAQBE_SOURCE, nPoint, kQB_ERREUR_GPF); }

// Assembles the value byte by byte, lowest first, so the result does not depend on the machine's
// byte order: 2C 01 00 00 gives 300. On false, *pn keeps its former value.
bool DAQBE_bLit32(CVJBuffer* p, u32* pn) {
  u8 ab[4];
  if (p->dwGetReste() < 4 || !p->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}

// Same rules as DAQBE_bLit32 on two bytes: 05 01 gives 5 + 256 = 261.
bool DAQBE_bLit16(CVJBuffer* p, u16* pn) {
  u8 ab[2];
  if (p->dwGetReste() < 2 || !p->Get(ab, 2)) return false;
  *pn = static_cast<u16>(ab[0] | ab[1] << 8);
  return true;
}

}  // namespace

// The bits are tested from 0x8 upward and the first one found wins, so 0x18 gives 1 and 0x30 gives
// 2. Options holding none of the three give 0. Of the results, only 2 and 3 are booked in the
// record cache as locks.
int CDataAccessQBClient::s_eLockType(u64 nOptions) {
  if (nOptions == 0) return 0;
  if ((nOptions & 0x8) != 0) return 1;
  if ((nOptions & 0x10) != 0) return 2;
  if ((nOptions & 0x20) != 0) return 3;
  return 0;
}

// Zero stands for the current record. Callers resolve it before the lock check and the request,
// because locks, pages and the server's answer are all matched by the real number.
i64 CDataAccessQBClient::__xllNumero(i64 llNumero) const {
  return llNumero == 0 ? xCurrentRecordMustBeDefined()->vllGetRecnum() : llNumero;
}

// Both pointers are tested here because the writes go on to use m_pclCacheEnreg and
// m_pclConnexionServeur without testing them again. nPoint identifies the calling operation in the
// error.
CQBClient* CDataAccessQBClient::__xpclClientEcriture(unsigned int nPoint) const {
  if (m_pclConnexionServeur == nullptr || m_pclCacheEnreg == nullptr) DAQBE_xReponseInvalide(nPoint);
  return tmserveur::xpclClient(m_pclConnexionServeur, nPoint);
}

// Just two statuses count as failures. Any other one passes, so a caller that needs data in the
// answer has to compare with kSTATUT_DONNEES itself, as xeHEtat does. The filter requests go
// through this check too.
void CDataAccessQBClient::__xVerifieStatut(u32 nStatus, CXError& clErreur) const {
  if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE)
    tmserveur::xErreurServeur(clErreur, m_pclConnexionServeur, nStatus);
}

// The part holds one byte that is skipped, a 32-bit page count, then for each page its 32-bit id,
// followed by a serialized position when bPositions is set. *ptab is emptied first and filled only
// once the whole list has been read, so false leaves it empty.
bool CDataAccessQBClient::s_bLitPagesEcriture(const IFoncSupported* piPeer, const CVJBuffer& clSource,
                                              u32 nFlagsObjets, bool bPositions, std::vector<STPageEcrite>* ptab) {
  // Reading goes through a buffer of its own, so the read position of the caller's const buffer
  // does not move.
  CVJBuffer clPartie;
  if (clSource.dwGetSize() != 0) clPartie.Set(clSource.pGetBuffer(), clSource.dwGetSize());
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  ptab->clear();
  if (clPartie.dwGetReste() < 1) return false;
  clPartie.Seek(1, CVJBuffer::BUFFER_SEEK_COURANT);
  u32 n = 0;
  // Each page takes at least its id.
  if (!DAQBE_bLit32(&clPartie, &n) || n > clPartie.dwGetReste() / 4) return false;
  std::vector<STPageEcrite> tab;
  // The count was checked against the bytes left, which bounds this reservation: with 40 bytes
  // remaining, a count above 10 has already been refused.
  tab.reserve(n);
  for (u32 i = 0; i < n; ++i) {
    STPageEcrite st;
    if (!DAQBE_bLit32(&clPartie, &st.nId)) return false;
    if (bPositions) {
      st.clPosition = CSerialiseClientServeur::pclDeserializeObjectCS(&clPartie, piPeer, nFlagsObjets, nullptr);
      // __xUpdatePageAfterAddWriteModify casts this object again without testing the result, so an
      // object of another type has to be refused here.
      if (dynamic_cast<CRecordedPosition*>(st.clPosition.pclGetObject()) == nullptr) return false;
    }
    tab.push_back(std::move(st));
  }
  *ptab = std::move(tab);
  return true;
}

// Part 1 of the answer names the pages the write touched; an answer with fewer than two parts
// names none and changes nothing. The list is decoded completely before the first page is touched,
// so a damaged list raises with the pages still as they were.
void CDataAccessQBClient::__xUpdatePageAfterAddWriteModify(const std::vector<CVJBuffer>& tabParties,
                                                          bool bPositions) {
  if (tabParties.size() < 2) return;
  const CQBClient::CPair clPair(m_pclConnexionServeur->pclGetClient());
  std::vector<STPageEcrite> tab;
  if (!s_bLitPagesEcriture(&clPair, tabParties[1], m_nFlagsObjets, bPositions, &tab)) DAQBE_xReponseInvalide(80);
  for (STPageEcrite& st : tab) {
    // Without positions a page is merely invalidated. With them it also receives the position the
    // server sent for it, the type of which s_bLitPagesEcriture has verified.
    if (!bPositions) {
      CCacheClient::InvalidatePage(st.nId);
    } else {
      CCacheClient::InvalidatePageAndSetPosition(st.nId, dynamic_cast<CRecordedPosition*>(st.clPosition.pclGetObject()));
    }
  }
}

// Brings the client in line with an accepted add, write or modification: pages first, then the
// record, its original and its cached copy. Returns the record's version for the lock booking, or
// 0 when another record than the current one was modified and the server does not send versions.
u16 CDataAccessQBClient::__xAfterAddWriteModify(const CVJBuffer& clReponse, int eOperation, u64 nOptions,
                                               i64 llNumero) {
  std::vector<CVJBuffer> tabParties;
  if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties)) DAQBE_xReponseInvalide(83);
  // Pages come before the record part. Should that part turn out unreadable and raise, the pages
  // made stale by the accepted write have already been invalidated.
  __xUpdatePageAfterAddWriteModify(tabParties, (nOptions & kDAQBE_POSITIONS) != 0);
  CQBClient* pclClient = m_pclConnexionServeur->pclGetClient();
  const CQBClient::CPair clPair(pclClient);
  const bool bCS = pclClient->vbIsFoncSupported(CCacheEnreg::kFONC_ENREG_CS);
  const CRecord* pclOriginal = vpclGetOriginalRecord();
  // An add or a write concerns the current record in every case. A modification does so only if
  // its number is the original's: with an original numbered 12, modifying 12 updates the current
  // record, while modifying 15 leaves it alone and serves just to obtain the version.
  const bool bCourant = eOperation == CCacheEnreg::OP_AJOUTE || eOperation == CCacheEnreg::OP_ECRIT ||
                        (pclOriginal != nullptr && llNumero == pclOriginal->vllGetRecnum());
  if (!bCourant && !pclClient->vbIsFoncSupported(kFONC_VERSION_REPONSE)) return 0;
  if (tabParties.empty()) DAQBE_xReponseInvalide(84);
  CVJBuffer clPartie;
  if (tabParties[0].dwGetSize() != 0) clPartie.Set(tabParties[0].pGetBuffer(), tabParties[0].dwGetSize());
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (clPartie.dwGetReste() < 1) DAQBE_xReponseInvalide(85);
  clPartie.Seek(1, CVJBuffer::BUFFER_SEEK_COURANT);
  __AssureRecords();
  // The answer about another record is decoded into the work record, so that the current record's
  // data is not overwritten by it.
  CRecord* pclCible = bCourant ? vpclGetCurrentRecord() : __pclTravail();
  auto* pclQB = dynamic_cast<CRecordQB*>(pclCible);
  // Catches a target that is null as well as one of another class, since dynamic_cast gives null
  // for both.
  if (pclQB == nullptr) DAQBE_xReponseInvalide(86);
  // The list of written memos has to be taken now: the clone below replaces the record's content,
  // and __MemoUpdatedAfterModify needs the list after that.
  const std::vector<u32> tabMemos = bCourant ? __tabMemosEcrits(pclQB) : std::vector<u32>();
  // Read into a copy: a damaged answer leaves the record as it was.
  CRecordQB* pclLu = pclQB->vxpclGetClone(7);
  // This reference is given back on both ways out, before raising on a failed read and after the
  // copy on success.
  pclLu->dwAddRef();
  const bool bLu = bCS ? pclLu->bDeserializeCS(&clPartie, &clPair, 0, nullptr) : pclLu->bDeserialize(&clPartie, 0);
  if (!bLu) {
    pclLu->dwRelease();
    DAQBE_xReponseInvalide(87);
  }
  // The number is assigned separately after each clone, here and for the original, so both records
  // carry the number the server answered with. After an add, this is how the new record's number
  // becomes known.
  pclQB->vxClone(pclLu, 7);
  pclQB->m_llNumero = pclLu->vllGetRecnum();
  pclLu->dwRelease();
  const u16 wVersion = pclQB->vnGetVersion();
  if (bCourant) {
    __MemoUpdatedAfterModify(pclQB, tabMemos);
    // The original follows the server's answer too, because the next modification sends it as the
    // state it starts from. It is left alone when the data sizes differ, as the two records then
    // do not share a layout.
    auto* pclOrig = dynamic_cast<CRecordQB*>(vpclGetOriginalRecord());
    if (pclOrig != nullptr && pclOrig->nGetDataSize() == pclQB->nGetDataSize()) {
      pclOrig->vxClone(pclQB, 7);
      pclOrig->m_llNumero = pclQB->vllGetRecnum();
    }
    // The cached record of that number takes what the server holds now.
    if (CRecord* pclCache = m_pclCacheEnreg->pclGetRecordWithCacheRefAndUpdate(pclQB))
      m_pclCacheEnreg->RecordReleaseRef(pclCache);
  }
  return wVersion;
}

// Drops the work record and the records kept from a conflict. Each pointer is nulled after its
// release, so a second call does nothing and __pclTravail can allocate again.
void CDataAccessQBClient::__ReleaseWriteRecords() {
  if (m_pclTravail != nullptr) m_pclTravail->dwRelease();
  m_pclTravail = nullptr;
  for (CRecord*& pcl : m_apclConflits) {
    if (pcl != nullptr) pcl->dwRelease();
    pcl = nullptr;
  }
}

// Allocated on first use, then kept with a reference of its own until __ReleaseWriteRecords. The
// result is null when no record could be allocated, which the caller finds through its cast.
CRecord* CDataAccessQBClient::__pclTravail() {
  if (m_pclTravail == nullptr) {
    m_pclTravail = _pclAllocOneRecord();
    if (m_pclTravail != nullptr) m_pclTravail->dwAddRef();
  }
  return m_pclTravail;
}

// A record can appear in the page of each key that was browsed, so all items are visited. Those
// without a last item or a page are skipped.
void CDataAccessQBClient::__RemoveRecordFromPages(i64 llNumero) {
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    const CItemData* pcl = pclGetNItemData(i);
    const CLastItem* pclEtat = pcl != nullptr ? pcl->pclGetLastItem() : nullptr;
    if (pclEtat != nullptr && pclEtat->pclGetCachePage() != nullptr) pclEtat->pclGetCachePage()->DeleteRecord(llNumero);
  }
}

// Aligns the cache's lock booking with the lock type the write asked for. With a type below 2, a
// booked lock of type 2 or 3 is removed, and nothing is booked otherwise. With type 2 or 3, a
// missing lock or one of another type is booked anew: a record booked as 3 and written with type 2
// ends up booked as 2. Callers hold mutexVerrous, so the lookup and the change act on the same
// booking.
void CDataAccessQBClient::__BookAfterWrite(i64 llNumero, int eType, u16 wVersion, bool bModification) {
  CLockDescQBClient clVerrou;
  const bool bVerrou = m_pclCacheEnreg->bGetLockDesc(llNumero, &clVerrou);
  if (bVerrou && eType < 2 && (clVerrou.byType == 2 || clVerrou.byType == 3)) {
    m_pclCacheEnreg->xSetRecordUnlocked(llNumero);
    return;
  }
  if (eType != 2 && eType != 3) return;
  // An unchanged lock type keeps the flags and context it was booked with, rather than taking
  // those of a new booking.
  if (bVerrou && clVerrou.byType == eType) {
    // The same lock stays; a modification gives it the new version.
    if (bModification)
      m_pclCacheEnreg->xSetRecordLockedLocal(this, llNumero, wVersion, eType, clVerrou.byFlags, clVerrou.nIdContexte);
    return;
  }
  m_pclCacheEnreg->xSetRecordLockedLocal(this, llNumero, wVersion, eType, 6, nGetIdContexteServeur());
}

// The number is -1 in the lock check and the serialization because the server assigns it;
// __xAfterAddWriteModify then puts the real one in the current record. No original is serialized,
// as a new record has no earlier state.
void CDataAccessQBClient::vxHAjoute(u64 nOptions) {
  CCorpsClientServeur clCorps;
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientEcriture(90);
  const int eType = s_eLockType(nOptions);
  // The check stands before the request so that a refusal raised by it leaves the server and the
  // local records unchanged.
  m_pclCacheEnreg->xCheckLockForOperation(this, CCacheEnreg::OP_AJOUTE, -1, eType, true);
  __AssureRecords();
  clCorps.InitSerialisation();
  xRecordSerializer(pclClient, this, -1, vpclGetCurrentRecord(), nullptr, &clCorps);
  clCorps.bTermineSerialisation();
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwAjouteRecord(m_nIdServeur, static_cast<u32>(nOptions), clCorps.clGetCorps(),
                                                &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  const u16 wVersion = __xAfterAddWriteModify(clReponse, CCacheEnreg::OP_AJOUTE, nOptions, -1);
  // The booking must follow __xAfterAddWriteModify: the number it reads from the current record is
  // the one decoded from the answer.
  if (eType == 2 || eType == 3) {
    m_pclCacheEnreg->xSetRecordLockedLocal(this, vpclGetCurrentRecord()->vllGetRecnum(), wVersion, eType, 6,
                                           nGetIdContexteServeur());
  }
}

// Common body of vxHModifie and xHEcrit. bModification selects the operation checked against the
// locks, the request sent, whether the original record travels along, and whether a refusal can be
// kept as a conflict.
void CDataAccessQBClient::__xEcritOuModifie(i64 llNumero, u64 nOptions, bool bModification) {
  CCorpsClientServeur clCorps;
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientEcriture(91);
  llNumero = __xllNumero(llNumero);
  const int eType = s_eLockType(nOptions);
  m_pclCacheEnreg->xCheckLockForOperation(this, bModification ? CCacheEnreg::OP_MODIFIE : CCacheEnreg::OP_ECRIT,
                                          llNumero, eType, true);
  __AssureRecords();
  CRecord* pclCourant = vpclGetCurrentRecord();
  CRecord* pclOriginal = vpclGetOriginalRecord();
  clCorps.InitSerialisation();
  // Only a modification sends the original, which shows the server the state the change started
  // from. A write replaces the record without it.
  xRecordSerializer(pclClient, this, llNumero, pclCourant, bModification ? pclOriginal : nullptr, &clCorps);
  clCorps.bTermineSerialisation();
  // The current record takes the number only if the target is the record the original came from.
  // Modifying record 15 while the original is 12 leaves the current number as it is.
  if (bModification && pclOriginal != nullptr && llNumero == pclOriginal->vllGetRecnum())
    pclCourant->m_llNumero = llNumero;
  // The booking of the record is not changed by another access meanwhile.
  std::lock_guard<std::recursive_mutex> clVerrous(m_pclCacheEnreg->mutexVerrous());
  // The mutex taken above is held until the method returns, so it covers the request, the decoding
  // and the booking in __BookAfterWrite, not just the sending.
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus =
      bModification
          ? pclClient->dwModifieRecord(m_nIdServeur, llNumero, static_cast<u32>(nOptions), clCorps.clGetCorps(),
                                       &clReponse, &clErreur)
          : pclClient->dwEcritRecord(m_nIdServeur, llNumero, static_cast<u32>(nOptions), clCorps.clGetCorps(),
                                     &clReponse, &clErreur);
  // The conflict has to be kept before __xVerifieStatut, which raises for this status; after that,
  // the answer holding the server's record would be gone. Both numbers are accepted because either
  // one may arrive as the user error code.
  if (bModification && nStatus == CQBClient::kSTATUT_ERREUR &&
      (clErreur.nGetUserErrorCode() == kDAQBE_CONFLIT || clErreur.nGetUserErrorCode() == kDAQBE_CONFLIT_MOTEUR))
    __KeepConflict(clReponse);
  __xVerifieStatut(nStatus, clErreur);
  const u16 wVersion = __xAfterAddWriteModify(
      clReponse, bModification ? CCacheEnreg::OP_MODIFIE : CCacheEnreg::OP_ECRIT, nOptions, llNumero);
  __BookAfterWrite(llNumero, eType, wVersion, bModification);
}

// Part 1 of a conflict answer holds the record as the server has it. Three records are kept: the
// one first read, the server's, and the one that was to be written. The original then becomes the
// server's record, so a further modification starts from the present state.
void CDataAccessQBClient::__KeepConflict(const CVJBuffer& clReponse) {
  std::vector<CVJBuffer> tabParties;
  if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties) || tabParties.size() < 2) return;
  CVJBuffer& clPartie = tabParties[1];
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const CQBClient::CPair clPair(m_pclConnexionServeur->pclGetClient());
  CObjetLu clLu = CSerialiseClientServeur::pclDeserializeObjectCS(&clPartie, &clPair, 0, vpclGetContext());
  auto* pclServeur = dynamic_cast<CRecordQB*>(clLu.pclGetObject());
  const auto* pclCourant = dynamic_cast<const CRecordQB*>(vpclGetCurrentRecord());
  auto* pclOriginal = dynamic_cast<CRecordQB*>(vpclGetOriginalRecord());
  // All three records are verified before the previous conflict is released. An incomplete answer
  // therefore leaves the former conflict and the original untouched.
  if (pclServeur == nullptr || pclCourant == nullptr || pclOriginal == nullptr) return;
  for (CRecord*& pcl : m_apclConflits) {
    if (pcl != nullptr) pcl->dwRelease();
    pcl = nullptr;
  }
  // The array needs a reference of its own, since clLu ends with this method.
  pclServeur->dwAddRef();
  m_apclConflits[kCONFLIT_SERVEUR - kCONFLIT_LU] = pclServeur;
  m_apclConflits[kCONFLIT_A_ECRIRE - kCONFLIT_LU] = pclCourant->vxpclGetClone(7);
  m_apclConflits[kCONFLIT_A_ECRIRE - kCONFLIT_LU]->dwAddRef();
  // The clone must precede the overwriting of the original just below; taken later, it would hold
  // the server's data instead of what was first read.
  m_apclConflits[0] = pclOriginal->vxpclGetClone(7);
  m_apclConflits[0]->dwAddRef();
  if (pclOriginal->nGetDataSize() == pclServeur->nGetDataSize()) {
    pclOriginal->vxClone(pclServeur, 7);
    pclOriginal->m_llNumero = pclServeur->vllGetRecnum();
  }
}

// Null for a kind outside the range or when no conflict was kept. No reference is added for the
// caller: the pointer lasts until the next conflict is kept or __ReleaseWriteRecords runs.
CRecord* CDataAccessQBClient::pclGetConflictRecord(int eKind) const {
  if (eKind < kCONFLIT_LU || eKind > kCONFLIT_A_ECRIRE) return nullptr;
  return m_apclConflits[eKind - kCONFLIT_LU];
}

// Takes an item's value from the conflict record chosen by eKind. Without such a record pclSortie
// is left as the caller passed it, except for a binary memo, which is handled before the record is
// looked up.
void CDataAccessQBClient::vxErrModifiy_GetItemDataValue(CAny* pclSortie, const wchar_t* pszItem, int nIndice,
                                                       int eKind) {
  CItemData* pclItem = xpclGetItemData(pszItem);
  const CItem* pclDesc = pclItem->pclGetItem();
  if (pclDesc != nullptr && pclDesc->m_nType == CItem::TYPE_MEMO_BINAIRE) {
    // Binary memos have no value to show: an empty text.
    (void)pclSortie->__nSetString(L"", 0, nullptr);
    return;
  }
  CRecord* pcl = pclGetConflictRecord(eKind);
  if (pcl != nullptr) pclItem->vxGetValue(pclSortie, pcl, nIndice, 0);
}

// False means no conflict record of that kind; *peEtat is then not written.
bool CDataAccessQBClient::bErrStatusModifiy(int eKind, int* peEtat) const {
  const CRecord* pcl = pclGetConflictRecord(eKind);
  if (pcl == nullptr) return false;
  *peEtat = pcl->eGetState();
  return true;
}

void CDataAccessQBClient::vxHModifie(i64 llNumero, u64 nOptions) { __xEcritOuModifie(llNumero, nOptions, true); }

void CDataAccessQBClient::xHEcrit(i64 llNumero, u64 nOptions) { __xEcritOuModifie(llNumero, nOptions, false); }

// Only the number is sent, never the record's content. After the server accepts, the record leaves
// the key pages, its state changes locally if it is the current one, and the lock booking follows
// the options.
void CDataAccessQBClient::xHRaye(i64 llNumero, u64 nOptions) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientEcriture(92);
  llNumero = __xllNumero(llNumero);
  const int eType = s_eLockType(nOptions);
  m_pclCacheEnreg->xCheckLockForOperation(this, CCacheEnreg::OP_RAYE, llNumero, eType, true);
  std::lock_guard<std::recursive_mutex> clVerrous(m_pclCacheEnreg->mutexVerrous());
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwRayeRecord(m_nIdServeur, llNumero, static_cast<u32>(nOptions), &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  u16 wVersion = 0;
  // A server without this feature sends no version, and 0 is booked in its place.
  if (pclClient->vbIsFoncSupported(kFONC_VERSION_REPONSE)) {
    std::vector<CVJBuffer> tabParties;
    if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties) || tabParties.empty())
      DAQBE_xReponseInvalide(93);
    tabParties[0].Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    // In this answer the version stands at the very start of part 0, with no leading byte to skip,
    // unlike the answers of xeHBloqueFichier and xeHEtat.
    if (!DAQBE_bLit16(&tabParties[0], &wVersion)) DAQBE_xReponseInvalide(94);
  }
  __RemoveRecordFromPages(llNumero);
  if (llNumero == llHNumEnr()) {
    for (CRecord* pcl : {vpclGetCurrentRecord(), vpclGetOriginalRecord()}) {
      if (pcl == nullptr) continue;
      pcl->UnsetAsIndexed();
      pcl->SetAsCrossed();
    }
  }
  // With bModification false, a lock already booked with the same type keeps the version it had.
  __BookAfterWrite(llNumero, eType, wVersion, false);
}

void CDataAccessQBClient::vxHSupprime(i64 llNumero, u64 nOptions) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientEcriture(95);
  llNumero = __xllNumero(llNumero);
  const int eType = s_eLockType(nOptions);
  m_pclCacheEnreg->xCheckLockForOperation(this, CCacheEnreg::OP_SUPPRIME, llNumero, eType, true);
  std::lock_guard<std::recursive_mutex> clVerrous(m_pclCacheEnreg->mutexVerrous());
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus =
      pclClient->dwSupprimeRecord(m_nIdServeur, llNumero, static_cast<u32>(nOptions), &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  __RemoveRecordFromPages(llNumero);
  for (CRecord* pcl : {vpclGetCurrentRecord(), vpclGetOriginalRecord()}) {
    if (pcl != nullptr) pcl->SetAsDeleted();
  }
  // The booking goes whatever lock type the options asked for, as the record it protected no
  // longer exists. In this method eType serves only for the check before the request.
  CLockDescQBClient clVerrou;
  if (m_pclCacheEnreg->bGetLockDesc(llNumero, &clVerrou) && (clVerrou.byType == 2 || clVerrou.byType == 3))
    m_pclCacheEnreg->xSetRecordUnlocked(llNumero);
  // The memos the record named are gone with it.
  for (u32 i = 0; i < nGetNumItemDataMemo(); ++i) {
    if (veGetMemoStatusByMemoIndice(i) == kDAQBE_MEMO_NON_GERE) continue;
    const CItemData* pclMemo = pclGetItemDataMemo(i);
    const CItem* pclItem = pclMemo != nullptr ? pclMemo->pclGetItem() : nullptr;
    if (pclItem == nullptr || !pclItem->bStocke()) continue;
    for (CRecord* pcl : {vpclGetCurrentRecord(), vpclGetOriginalRecord()}) {
      // The fill is done only if the memo's bytes lie wholly inside the record: offset 40 with
      // size 8 fits a record of 48 bytes and is skipped for one of 47.
      if (pcl != nullptr && pclItem->m_nOffset + pclItem->m_nTaille <= pcl->nGetDataSize())
        std::memset((*pcl)[pclItem->m_nOffset], 0xFF, pclItem->m_nTaille);
    }
  }
}

// The server is emptied first; a refusal raises, and the cached pages then stay. They are dropped
// once the section has been left, which is why the key is copied into sCle while still inside it.
void CDataAccessQBClient::vxHSupprimeTout() {
  std::wstring sCle;
  {
    const CSection cs(this);
    sCle = m_sCle;
    CQBClient* pclClient = __xpclClientEcriture(96);
    // A server without this function is reported before any request is sent to it.
    if (!pclClient->vbIsFoncSupported(kFONC_SUPPRIME_TOUT))
      xThrowError(kDAQBE_SOURCE, 19, tmserveur::kERREUR_FONCTION, tmserveur::pszBase(m_pclConnexionServeur));
    CVJBuffer clReponse;
    _CXErrorModule7 clErreur;
    const u32 nStatus = pclClient->dwSupprimeTout(m_nIdServeur, &clReponse, &clErreur);
    __xVerifieStatut(nStatus, clErreur);
  }
  // Pages are filed under their access's table name, and under the cache
  // key once a reconnection's answer moved them there.
  if (!sCle.empty()) CCacheClient::EmptyPageOfTable(sCle.c_str());
  CCacheClient::EmptyPageOfTable(pszGetName());
}

// No local check comes first: the server decides, and the lock is booked only after it has
// accepted, together with the version it answered with, or 0 if it sends none.
void CDataAccessQBClient::xHBloqueNumEnr(i64 llNumero, int eType) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientEcriture(97);
  llNumero = __xllNumero(llNumero);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus =
      pclClient->nHBloqueNumEnr(m_nIdServeur, llNumero, static_cast<u32>(eType), &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  u16 wVersion = 0;
  if (pclClient->vbIsFoncSupported(kFONC_VERSION_REPONSE)) {
    std::vector<CVJBuffer> tabParties;
    if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties) || tabParties.empty())
      DAQBE_xReponseInvalide(98);
    tabParties[0].Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (!DAQBE_bLit16(&tabParties[0], &wVersion)) DAQBE_xReponseInvalide(99);
  }
  m_pclCacheEnreg->xSetRecordLockedLocal(this, llNumero, wVersion, eType, 6, nGetIdContexteServeur());
}

// The server goes first. If it refuses, the error is raised before the booking is removed, so the
// cache still shows the lock.
void CDataAccessQBClient::xHDebloqueNumEnr(i64 llNumero) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientEcriture(100);
  llNumero = __xllNumero(llNumero);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  __xVerifieStatut(pclClient->nHDebloqueNumEnr(m_nIdServeur, llNumero, &clReponse, &clErreur), clErreur);
  m_pclCacheEnreg->xSetRecordUnlocked(llNumero);
}

// The result is the second byte of part 0; the first one is skipped. Hence the demand for at least
// two bytes before reading.
u8 CDataAccessQBClient::xeHBloqueFichier(int eType, u64 /*nOptions*/) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientEcriture(101);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  __xVerifieStatut(pclClient->neHBloqueFichier(m_nIdServeur, static_cast<u32>(eType), &clReponse, &clErreur),
                   clErreur);
  std::vector<CVJBuffer> tabParties;
  u8 by = 0;
  if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties) || tabParties.empty())
    DAQBE_xReponseInvalide(102);
  CVJBuffer& cl = tabParties[0];
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (cl.dwGetReste() < 2) DAQBE_xReponseInvalide(103);
  cl.Seek(1, CVJBuffer::BUFFER_SEEK_COURANT);
  cl.Get(&by, 1);
  m_pclCacheEnreg->xSetFileLockedLocal(this, eType);
  return by;
}

// Also called by xHDebloqueFichierAndDeleteAllLocks for a server that cannot release everything in
// one request.
void CDataAccessQBClient::xHDebloqueFichier(u64 /*nOptions*/) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientEcriture(104);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  __xVerifieStatut(pclClient->nHDebloqueFichier(m_nIdServeur, &clReponse, &clErreur), clErreur);
  m_pclCacheEnreg->SetFileUnlocked();
}

// On success the caller owns the text and must free it with delete[]. The pointer is null when
// there is no connection, when the server fails or when it has nothing to say. The number is sent
// as given: 0 is not turned into the current record here.
void CDataAccessQBClient::xHInfoBlocage(wchar_t** ppszTexte, i64 llNumero) {
  if (ppszTexte == nullptr) return;
  *ppszTexte = nullptr;
  // Never raises: any failure leaves no text.
  try {
    if (m_pclConnexionServeur == nullptr || m_pclConnexionServeur->pclGetClient() == nullptr) return;
    std::wstring s;
    _CXErrorModule7 clErreur;
    const u32 nStatus = m_pclConnexionServeur->pclGetClient()->dwHInfoBlocage(nGetIdContexteServeur(), m_nIdServeur,
                                                                             nullptr, llNumero, &s, &clErreur);
    if (nStatus == CQBClient::kSTATUT_ERREUR || nStatus == CQBClient::kSTATUT_AUCUNE_REPONSE || s.empty()) return;
    auto* psz = new wchar_t[s.size() + 1];
    std::wmemcpy(psz, s.c_str(), s.size() + 1);
    *ppszTexte = psz;
  } catch (...) {
    if (*ppszTexte != nullptr) delete[] *ppszTexte;
    *ppszTexte = nullptr;
  }
}

// Looks in the nearest place first: the current record for number 0, then the record cache, and
// only then the server. The first two cost no request.
int CDataAccessQBClient::xeHEtat(i64 llNumero, u64 /*nOptions*/) {
  const CSection cs(this);
  if (llNumero == 0) {
    const CRecord* pcl = vpclGetCurrentRecord();
    return pcl != nullptr ? pcl->eGetState() : kETAT_INCONNU;
  }
  if (m_pclCacheEnreg != nullptr) {
    CRecord* pcl = m_pclCacheEnreg->pclGetRecordWithCacheRef(llNumero);
    if (pcl != nullptr) {
      int e = kETAT_INCONNU;
      {
        // A shared cached record is rewritten in place by other pages.
        const std::lock_guard<std::recursive_mutex> clEnregs(m_pclCacheEnreg->mutexEnregs());
        e = pcl->eGetState();
      }
      // The inner block has ended, so the records' mutex is released before the reference taken by
      // pclGetRecordWithCacheRef is given back.
      m_pclCacheEnreg->RecordReleaseRef(pcl);
      return e;
    }
  }
  CQBClient* pclClient = __xpclClientEcriture(105);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  const u32 nStatus = pclClient->dwHEtat(m_nIdServeur, llNumero, &clReponse, &clErreur);
  __xVerifieStatut(nStatus, clErreur);
  // A status that is neither a failure nor data yields the unknown state, not an error.
  if (nStatus != kSTATUT_DONNEES) return kETAT_INCONNU;
  std::vector<CVJBuffer> tabParties;
  if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties) || tabParties.empty())
    DAQBE_xReponseInvalide(106);
  CVJBuffer& cl = tabParties[0];
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 by = 0;
  if (cl.dwGetReste() < 2) DAQBE_xReponseInvalide(107);
  cl.Seek(1, CVJBuffer::BUFFER_SEEK_COURANT);
  cl.Get(&by, 1);
  return by;
}

void CDataAccessQBClient::xHDebloqueFichierAndDeleteAllLocks() {
  {
    const CSection cs(this);
    CQBClient* pclClient = __xpclClientEcriture(108);
    if (pclClient->vbIsFoncSupported(kFONC_DEBLOQUE_TOUT)) {
      CVJBuffer clReponse;
      _CXErrorModule7 clErreur;
      __xVerifieStatut(pclClient->dwHDebloqueFichierAndDeleteAllLocks(m_nIdServeur, &clReponse, &clErreur), clErreur);
      m_pclCacheEnreg->SetFileUnlocked();
    } else {
      // This call enters the section a second time on the same object, so it relies on the section
      // admitting its own thread again.
      xHDebloqueFichier(0);
    }
  }
  // Runs for both kinds of server, once the section has been left, and only if the unlocking above
  // did not raise.
  xDeleteAllLocks(1);
}

// Only the server is informed; no local record or booking changes. The feature is tested before
// the number is resolved, so an unsupported call fails the same way whether or not a record is
// current.
void CDataAccessQBClient::vxFreeTransactionRecord(i64 llNumero, u64 /*nOptions*/) {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientEcriture(109);
  if (!pclClient->vbIsFoncSupported(kFONC_LIBERE_TRANSACTION_NUMENR))
    xThrowError(kDAQBE_SOURCE, 11, tmserveur::kERREUR_FONCTION, tmserveur::pszBase(m_pclConnexionServeur));
  llNumero = __xllNumero(llNumero);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  __xVerifieStatut(pclClient->dwFreeTransactionRecnum(m_nIdServeur, llNumero, &clReponse, &clErreur), clErreur);
}

// Same steps as vxFreeTransactionRecord but for the whole transaction, so no record number is
// involved and a current record is not needed.
void CDataAccessQBClient::xHTransactionLibere() {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientEcriture(110);
  if (!pclClient->vbIsFoncSupported(kFONC_LIBERE_TRANSACTION))
    xThrowError(kDAQBE_SOURCE, 11, tmserveur::kERREUR_FONCTION, tmserveur::pszBase(m_pclConnexionServeur));
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  __xVerifieStatut(pclClient->dwFreeTransaction(m_nIdServeur, &clReponse, &clErreur), clErreur);
}

void CDataAccessQBClient::xHLibere() {
  const CSection cs(this);
  CQBClient* pclClient = __xpclClientEcriture(111);
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  __xVerifieStatut(pclClient->dwHLibere(m_nIdServeur, &clReponse, &clErreur), clErreur);
}

}  // namespace vj

// The lock bookkeeping of a remote file's record cache.
#include <string>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CLockDescQBClient.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/files/CLocks.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/values/CXTime.h"

namespace vj {

namespace {

// The family of the lock bookkeeping's internal references.
constexpr unsigned int kCEV_SOURCE = 45;
constexpr unsigned int kCEV_FICHIER_RW = 71304;
constexpr unsigned int kCEV_FICHIER_W = 71305;
constexpr unsigned int kCEV_ENREG = 71311;
constexpr unsigned int kCEV_RECONNEXION_FICHIER = 73264;
constexpr unsigned int kCEV_RECONNEXION_RW = 73265;

// Any other type counts as no lock, including LT_EXCLUSIF, LT_DIRECT and LT_PARTAGE. The setters
// below then remove a booked lock instead of adding one.
bool CEV_bVerrou(int e) { return e == CLocksE::LT_W || e == CLocksE::LT_RW; }

// The context id of an access's context (0 without one).
u32 CEV_nIdContexte(const CDataAccess* pcl) {
  CContext* pclContexte = pcl != nullptr ? pcl->vpclGetContext() : nullptr;
  return pclContexte != nullptr ? pclContexte->pclGetTableManager()->nGetIdContexte() : 0;
}

}  // namespace

// The test compares contexts, not accesses, so two accesses opened in one context do not block
// each other. A lock booked from a server's report has no local access and fails the first two
// conditions.
bool CLockDescQBClient::bSameLocalContext(const CDataAccess* pcl) const {
  return byServeur == 0 && pclAcces != nullptr && pcl != nullptr && pContexte == pcl->vpclGetContext();
}

// Appends one lock to the part that pclInfo keeps for this connection and object. FinPartie closes
// that part, so it is reached only once pclGetPartie has given one. A null pclInfo or part writes
// nothing.
void CLockDescQBClient::vxReconnect(CReconnectInfo* pclInfo, u32 nId, const CNAQBConnection* pclConnexion,
                                    const void* pObjet) const {
  if (pclInfo == nullptr) return;
  CVJBuffer* pcl = pclInfo->pclGetPartie(pclConnexion, pObjet);
  if (pcl == nullptr) return;
  *pcl << nId << llNumero << byType << wVersion;
  pclInfo->FinPartie();
}

// Builds the holder's text that lock errors later carry: eight fields separated by tabs, namely
// table, record number, database, computer, address, application, lock type, then date and time. A
// missing connection or client leaves its fields empty but still writes their tabs, so each field
// keeps its position. A file lock passes -1 as its record number. Record 12 locked LT_RW in a
// transaction gives "12" as the second field and "RW-T" as the seventh.
void CCacheEnreg::__xGetLockInfo(const CDataAccessQBClient* pclAcces, i64 llNumero, int eType, bool bTransaction,
                                 std::wstring* ps) {
  ps->clear();
  // An access not yet described goes by its name.
  CContext* pclContexte = pclAcces->vpclGetContext();
  if (pclContexte != nullptr && pclAcces->pclGetTableDesc() != nullptr)
    pclContexte->pclGetTableManager()->GetPhysicalNameCS(pclAcces->pszGetName(), pclAcces->pclGetTableDesc(), ps);
  else
    *ps = pclAcces->pszGetName();
  *ps += L'\t';
  *ps += std::to_wstring(llNumero);
  *ps += L'\t';
  const CNAQBConnection* pclConnexion = pclAcces->pclGetConnexionServeur();
  if (pclConnexion != nullptr && pclConnexion->pclGetDescription() != nullptr)
    *ps += pclConnexion->pclGetDescription()->pszGetConnectionDataBase();
  *ps += L'\t';
  const CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
  if (pclClient != nullptr) *ps += pclClient->vpszGetNomOrdinateurLocal();
  *ps += L'\t';
  if (pclClient != nullptr) *ps += pclClient->vpszGetAdresseLocale();
  *ps += L'\t';
  if (pclClient != nullptr) *ps += pclClient->sGetTexteApplication();
  *ps += L'\t';
  switch (eType) {
    case CLocksE::LT_RW:
    case CLocksE::LT_EXCLUSIF:
    case CLocksE::LT_DIRECT:
      *ps += L"RW";
      break;
    case CLocksE::LT_W:
    case CLocksE::LT_PARTAGE:
      *ps += L"W";
      break;
    default:
      *ps += L"?";
      break;
  }
  if (bTransaction) *ps += L"-T";
  *ps += L'\t';
  // Date and time are appended with nothing between them and no tab after them, so together they
  // form the last field.
  CXTime clMaintenant;
  clMaintenant.SetFromUTCTime();
  CTString clDate;
  CTString clHeure;
  clMaintenant.GetKLDate(clDate);
  clMaintenant.GetKLTimeHHMMSS(clHeure);
  *ps += clDate.pszGet();
  *ps += clHeure.pszGet();
}

// Books a file lock from either side. A null psQui means a local lock, and pclAcces must then be
// valid because its context and name are read; a non-null psQui means a server's report, and
// pclAcces is not used. At most one of the two file slots is filled on return, which
// SetFileUnlocked and the readers rely on.
void CCacheEnreg::__xSetFileLocked(CDataAccessQBClient* pclAcces, u32 nIdAcces, int eType,
                                   const std::wstring* psQui) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexVerrous);
  if (!CEV_bVerrou(eType)) {
    SetFileUnlocked();
    return;
  }
  // The holder's text comes from the server when it gave one and is built here otherwise. The -1
  // stands for the whole file.
  const auto Texte = [&](CLockDescQBClient* pcl) {
    if (psQui != nullptr)
      pcl->sQui = *psQui;
    else
      __xGetLockInfo(pclAcces, -1, eType, false, &pcl->sQui);
  };
  // The two references pick the slot for the requested type and the opposite one, so the code
  // below serves both directions of a conversion.
  std::unique_ptr<CLockDescQBClient>& pclMeme =
      eType == CLocksE::LT_W ? m_pclFichierEcriture : m_pclFichierLectureEcriture;
  std::unique_ptr<CLockDescQBClient>& pclAutre =
      eType == CLocksE::LT_W ? m_pclFichierLectureEcriture : m_pclFichierEcriture;
  // Booking the same type again only renews the holder's text. The owner recorded at the first
  // booking stays.
  if (pclMeme != nullptr) {
    Texte(pclMeme.get());
    return;
  }
  // Moving the descriptor out empties the opposite slot, which keeps the rule of one filled slot.
  // With LT_W booked and LT_RW requested, the LT_W descriptor is taken, retyped and stored in the
  // read-write slot.
  std::unique_ptr<CLockDescQBClient> pcl = pclAutre != nullptr ? std::move(pclAutre) : nullptr;
  if (pcl == nullptr) pcl = std::make_unique<CLockDescQBClient>();
  if (psQui != nullptr) {
    pcl->pclAcces = nullptr;
    pcl->pContexte = nullptr;
    pcl->nIdAccesServeur = nIdAcces;
    pcl->byServeur = 1;
  } else {
    pcl->pclAcces = pclAcces;
    pcl->pContexte = pclAcces->vpclGetContext();
    pcl->nIdAccesServeur = 0;
    pcl->byServeur = 0;
  }
  pcl->byType = static_cast<u8>(eType);
  pcl->llNumero = -1;
  Texte(pcl.get());
  pclMeme = std::move(pcl);
}

void CCacheEnreg::xSetFileLockedLocal(CDataAccessQBClient* pclAcces, int eType) {
  __xSetFileLocked(pclAcces, 0, eType, nullptr);
}

// The address of sQui is never null, so even an empty text marks the lock as the server's.
void CCacheEnreg::xSetFileLockedServer(u32 nIdAcces, int eType, const std::wstring& sQui) {
  __xSetFileLocked(nullptr, nIdAcces, eType, &sQui);
}

// Adds, changes or removes the lock of one record, with psQui choosing between local and server as
// for file locks. An entry already in the table is rewritten, or erased when eType is no lock; a
// new one is added only under the conditions further down. The table therefore holds at most one
// lock per record number.
void CCacheEnreg::__xSetRecordLocked(CDataAccessQBClient* pclAcces, u32 nIdAcces, i64 llNumero, u16 wVersion,
                                     int eType, const std::wstring* psQui, u8 byFlags, u32 nIdContexte) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexVerrous);
  // A file lock already covers the records, so nothing is booked per record while one is held.
  if (m_pclFichierEcriture != nullptr || m_pclFichierLectureEcriture != nullptr) return;
  // Shared by the update and the creation. A server's report carries no record version (its caller
  // passes 0), so that branch leaves wVersion as it was.
  const auto Remplit = [&](CLockDescQBClient* pcl) {
    pcl->byType = static_cast<u8>(eType);
    pcl->byFlags = byFlags;
    if (psQui != nullptr) {
      pcl->sQui = *psQui;
      pcl->pclAcces = nullptr;
      pcl->pContexte = nullptr;
      pcl->nIdAccesServeur = nIdAcces;
      pcl->byServeur = 1;
    } else {
      pcl->wVersion = wVersion;
      pcl->pclAcces = pclAcces;
      pcl->pContexte = pclAcces->vpclGetContext();
      pcl->nIdAccesServeur = 0;
      pcl->byServeur = 0;
      __xGetLockInfo(pclAcces, llNumero, eType, (byFlags & CLockDescQBClient::kFLAG_TRANSACTION) != 0, &pcl->sQui);
    }
  };
  const auto it = m_tabVerrous.find(llNumero);
  if (it != m_tabVerrous.end()) {
    if (!CEV_bVerrou(eType))
      m_tabVerrous.erase(it);
    else
      Remplit(it->second.get());
    return;
  }
  if (!CEV_bVerrou(eType)) return;
  // A record outside the cache gets an entry only when the lock is local and flagged
  // kFLAG_CONTEXTE. A server's report about an uncached record is dropped, whatever its flags.
  const bool bLocalAvecContexte = psQui == nullptr && (byFlags & CLockDescQBClient::kFLAG_CONTEXTE) != 0;
  if (!bRecordInCache(llNumero) && !bLocalAvecContexte) return;
  auto pcl = std::make_unique<CLockDescQBClient>();
  pcl->llNumero = llNumero;
  pcl->nIdContexte = nIdContexte;
  Remplit(pcl.get());
  m_tabVerrous.emplace(llNumero, std::move(pcl));
}

void CCacheEnreg::xSetRecordLockedLocal(CDataAccessQBClient* pclAcces, i64 llNumero, u16 wVersion, int eType,
                                        u8 byFlags, u32 nIdContexte) {
  __xSetRecordLocked(pclAcces, 0, llNumero, wVersion, eType, nullptr, byFlags, nIdContexte);
}

void CCacheEnreg::xSetRecordLockedServer(u32 nIdAcces, i64 llNumero, int eType, const std::wstring& sQui, u8 byFlags,
                                         u32 nIdContexte) {
  __xSetRecordLocked(nullptr, nIdAcces, llNumero, 0, eType, &sQui, byFlags, nIdContexte);
}

// Erasing a number that is not in the table does nothing, so callers need not check first.
void CCacheEnreg::xSetRecordUnlocked(i64 llNumero) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexVerrous);
  m_tabVerrous.erase(llNumero);
}

// Since only one slot can be filled, testing the write slot first is enough, and resetting an
// empty slot is harmless. Callers here already hold the mutex, which must therefore stay
// recursive.
void CCacheEnreg::SetFileUnlocked() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexVerrous);
  if (m_pclFichierEcriture != nullptr)
    m_pclFichierEcriture.reset();
  else
    m_pclFichierLectureEcriture.reset();
}

void CCacheEnreg::xDeleteAllLocks(const CDataAccessQBClient* pclAcces) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexVerrous);
  SetFileUnlocked();
  const u32 nId = pclAcces->nGetIdServeur();
  // The loop header does not advance: erase returns the next entry, and stepping past it as well
  // would skip a lock.
  for (auto it = m_tabVerrous.begin(); it != m_tabVerrous.end();) {
    const CLockDescQBClient& cl = *it->second;
    // An access's locks may be booked under its local address or under its server id, so both
    // forms are matched.
    if (cl.bSameLocalDataAccess(pclAcces) || cl.bSameServerDataAccess(nId))
      it = m_tabVerrous.erase(it);
    else
      ++it;
  }
}

void CCacheEnreg::RemoveAllLockFromAllClient() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexVerrous);
  SetFileUnlocked();
  m_tabVerrous.clear();
}

// Copies the descriptor while the mutex is held, so the caller's copy outlives any later change to
// the table. When false is returned, *pcl is left untouched.
bool CCacheEnreg::bGetLockDesc(i64 llNumero, CLockDescQBClient* pcl) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexVerrous);
  const auto it = m_tabVerrous.find(llNumero);
  if (it == m_tabVerrous.end()) return false;
  *pcl = *it->second;
  return true;
}

bool CCacheEnreg::bGetFileLockDesc(CLockDescQBClient* pcl) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexVerrous);
  const CLockDescQBClient* pclFichier =
      m_pclFichierEcriture != nullptr ? m_pclFichierEcriture.get() : m_pclFichierLectureEcriture.get();
  if (pclFichier == nullptr) return false;
  *pcl = *pclFichier;
  return true;
}

std::size_t CCacheEnreg::nGetNbRecordLocks() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexVerrous);
  return m_tabVerrous.size();
}

// A write lock on the file lets others read without locking but stops their changes and lock
// requests; a read-write lock stops everything. With LT_W held by one context, a plain OP_LIT from
// another passes, while OP_LIT asking for LT_W throws. The holder's text travels in the error.
void CCacheEnreg::__xChechFileLockedByOtherDataAccess(eOPERATION eOperation, int eVoulu,
                                                      const CDataAccessQBClient* pclAcces) const {
  if (m_pclFichierEcriture != nullptr && (eOperation != OP_LIT || CEV_bVerrou(eVoulu)) &&
      !m_pclFichierEcriture->bSameLocalContext(pclAcces))
    xThrowError(CXError::EIT_LOCKINFO, static_cast<const void*>(m_pclFichierEcriture->sQui.c_str()), kCEV_SOURCE, 3, kCEV_FICHIER_W);
  if (m_pclFichierLectureEcriture != nullptr && !m_pclFichierLectureEcriture->bSameLocalContext(pclAcces))
    xThrowError(CXError::EIT_LOCKINFO, static_cast<const void*>(m_pclFichierLectureEcriture->sQui.c_str()), kCEV_SOURCE, 4, kCEV_FICHIER_RW);
}

// One check without waiting: it returns when the operation may go on and throws a lock error
// otherwise. The file's locks are tested before the record's. The caller holds the mutex, since
// the table is read here without taking it.
void CCacheEnreg::__xCheckUneFois(const CDataAccessQBClient* pclAcces, eOPERATION eOperation, i64 llNumero,
                                  int eVoulu, bool bLitDonnees) const {
  __xChechFileLockedByOtherDataAccess(eOperation, eVoulu, pclAcces);
  // An addition is subject to the file's locks only; llNumero is not looked up for it.
  if (eOperation == OP_AJOUTE) return;
  const auto it = m_tabVerrous.find(llNumero);
  if (it == m_tabVerrous.end()) return;
  const CLockDescQBClient& cl = *it->second;
  constexpr u8 kCONTEXTE_LU = CLockDescQBClient::kFLAG_CONTEXTE | CLockDescQBClient::kFLAG_LECTURE;
  // The lock is the caller's own in three cases: same local context, same server id, or a matching
  // context id. The last one needs both flags, hence the comparison with the whole mask instead of
  // a test for any bit.
  if (cl.bSameLocalContext(pclAcces) || cl.bSameServerDataAccess(pclAcces->nGetIdServeur()) ||
      ((cl.byFlags & kCONTEXTE_LU) == kCONTEXTE_LU && cl.nIdContexte == CEV_nIdContexte(pclAcces)))
    return;
  if (eOperation != OP_LIT)
    xThrowError(CXError::EIT_LOCKINFO, static_cast<const void*>(cl.sQui.c_str()), kCEV_SOURCE, 2, kCEV_ENREG);
  // Only reads get this far. Another's LT_W lets the data be read but refuses a new lock;
  // another's LT_RW also refuses the data. A read that neither takes data nor asks for a lock
  // passes either way.
  if ((bLitDonnees && cl.byType == CLocksE::LT_RW) || CEV_bVerrou(eVoulu))
    xThrowError(CXError::EIT_LOCKINFO, static_cast<const void*>(cl.sQui.c_str()), kCEV_SOURCE, 1, kCEV_ENREG);
}

// Repeats the single check until it passes or the retries run out, then lets the last lock error
// through. Errors that are not about locks leave at once. A count of 2 gives three checks and two
// waits; a count of 0 gives one check.
void CCacheEnreg::xCheckLockForOperation(const CDataAccessQBClient* pclAcces, eOPERATION eOperation, i64 llNumero,
                                         int eVoulu, bool bLitDonnees) {
  int nEssais = CQBManager::kNB_ESSAIS_DEFAUT;
  if (gpclQBManager != nullptr)
    nEssais = eOperation == OP_LIT ? gpclQBManager->nGetHNbEssaisLecture() : gpclQBManager->nGetHNbEssais();
  // The loop gives up at zero or below, so a negative count has to be replaced before it starts.
  if (nEssais < 0) nEssais = CQBManager::kNB_ESSAIS_SANS_LIMITE;
  for (;;) {
    try {
      // The guard lives only inside the try block. The mutex is thus free during
      // WaitBeforeRetryLock, and another thread can book the unlock being waited for.
      std::lock_guard<std::recursive_mutex> verrou(m_mutexVerrous);
      __xCheckUneFois(pclAcces, eOperation, llNumero, eVoulu, bLitDonnees);
      return;
    } catch (const CXError& cl) {
      if (!bLockErrorCode(cl.nGetUserErrorCode()) || nEssais <= 0) throw;
    }
    WaitBeforeRetryLock();
    --nEssais;
  }
}

// Writes an access's record locks into the reconnection message so that the new session can take
// them again. Only LT_W record locks can be replayed: a local file lock or an LT_RW record lock of
// this access throws instead. Locks of other accesses are passed over.
void CCacheEnreg::xReconnectLock(CReconnectInfo* pclInfo, const CDataAccessQBClient* pclAcces) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexVerrous);
  const CLockDescQBClient* pclFichier =
      m_pclFichierEcriture != nullptr ? m_pclFichierEcriture.get() : m_pclFichierLectureEcriture.get();
  if (pclFichier != nullptr && pclFichier->byServeur == 0)
    xThrowError(kCEV_SOURCE, 5, kCEV_RECONNEXION_FICHIER, pclAcces->pszGetName());
  const u32 nId = pclAcces->nGetIdServeur();
  for (const auto& [llNumero, pcl] : m_tabVerrous) {
    // A lock the server reported as the access's own (its server id) is
    // its own as the local ones are: booked as local to that access, it
    // is replayed with them and stays the access's whatever id the new
    // session gives it.
    if (nId != 0 && pcl->bSameServerDataAccess(nId)) {
      pcl->byServeur = 0;
      pcl->pclAcces = const_cast<CDataAccessQBClient*>(pclAcces);
      pcl->pContexte = pclAcces->vpclGetContext();
      pcl->nIdAccesServeur = 0;
    }
    if (!pcl->bSameLocalDataAccess(pclAcces)) continue;
    if (pcl->byType == CLocksE::LT_RW) xThrowError(kCEV_SOURCE, 6, kCEV_RECONNEXION_RW, pclAcces->pszGetName());
    if (pcl->byType == CLocksE::LT_W)
      pcl->vxReconnect(pclInfo, pclAcces->nGetIdServeur(), pclAcces->pclGetConnexionServeur(), pclAcces);
  }
}

}  // namespace vj

/*
 * Keeps the engine's shared registries and services: tables, contexts, object ids, SQL connection
 * counts, server callbacks and the interfaces obtained from the component shop. bInit has to
 * succeed before a context can be created, and Term ends the contexts before it drops the block
 * cache and the drivers. Tables and contexts are reference-counted; the last release takes the
 * entry out under the registry's mutex, then waits or destroys with that mutex released. Each kind
 * of state has its own mutex, so a new path that takes two of them must keep the order already
 * used here.
 */
#include "db/manager/CQBManager.h"

#include "db/clientserver/CCacheClient.h"
#include "db/context/CContext.h"
#include "db/files/CVJCache.h"
#include "db/manager/AdresseServeur.h"
#include "db/manager/CThreadPool.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/manager/CQBUtil.h"
#include "db/manager/CSurAppelServer.h"
#include "db/manager/QBMiscDLL.h"
#include "include/ILibShop.h"
#include "include/IQBTransaction.h"
#include "include/IExpEvaluable.h"
#include "include/IManagerVMServeurQB.h"
#include "include/IRequeteManager.h"
#include "include/ISQLFilterManager.h"
#include "include/ISQLManager.h"
#include "include/ISqlAnalyse.h"
#include "include/ISqlSauve.h"
#include "include/IUnicodeManager.h"
#include "include/IMainPnt.h"
#include "include/IGestionnaireXML.h"
#include "include/IVMProjet.h"
#include "util/any/CAny.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/StringLocale.h"
#include "util/platform/WinSystemInfo.h"
#include "util/platform/WinTime.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <random>
#include <thread>

namespace vj {

namespace {

constexpr unsigned int kERREUR_MANAGER_NON_DEMARRE = 72330;
constexpr unsigned int kERREUR_ID_OBJET = 72357;
constexpr unsigned int kERREUR_UNICODE = 72353;
constexpr int kCOMPOSANTE_SQL = 28;
constexpr int kCOMPOSANTE_UNICODE = 59;
constexpr int kOBJET_UNICODE = 76;
constexpr int kVERSION_SQL = 74;
constexpr int kOBJET_VMPROJET = 3;

// The SQL library's query manager, installed when that library is loaded.
std::atomic<IRequeteManager*> g_piManagerSQLRequete{nullptr};

}  // namespace

// A manager installed by SetRequeteManager is handed out as it is; otherwise the SQL library is
// asked for one. Give the result back through FreeRequeteManager, which tells the two cases apart.
IRequeteManager* CQBManager::xpiGetRequeteManager() {
  if (IRequeteManager* pi = g_piManagerSQLRequete.load()) return pi;
  // The next statement uses gpclQBManager, so this call must not return.
  if (gpclQBManager == nullptr) xThrowError(15, 30, kQB_ERREUR_GPF);
  return static_cast<IRequeteManager*>(gpclQBManager->xpGetSQLInterface(kSQL_REQUETE_MANAGER));
}

void CQBManager::FreeRequeteManager(IRequeteManager* pi) {
  // The installed manager was handed out without a new reference and is left alone; only one
  // obtained from the SQL library is released.
  if (pi != nullptr && pi != g_piManagerSQLRequete.load()) FreeSQLInterface(kSQL_REQUETE_MANAGER, pi);
}

void CQBManager::SetRequeteManager(IRequeteManager* pi) { g_piManagerSQLRequete.store(pi); }

CQBManager::CQBManager() {
  m_clDrivers.SetServices(nullptr, this);
  // Hash and comparison must be set before the first entry is added, and must agree: two names
  // that compare equal have to hash alike.
  m_tabTables.SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
  m_tabTables.SetCmp(&CHashTableBounce::nStringLogiqueCompare);
  m_tabAnalyses.SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
  m_tabAnalyses.SetCmp(&CHashTableBounce::nStringLogiqueCompare);
}

namespace {

// The registry key is the identification when there is one, else the name. It is computed again
// when the entry is removed, so neither may change while the table is registered.
const wchar_t* pszCleTable(const CTable* pcl) {
  return pcl->pszGetIdentification() != nullptr ? pcl->pszGetIdentification() : pcl->pszGetName();
}

}  // namespace

bool CQBManager::xbFindTable(CTable** ppclTable, const wchar_t* pszIdentification, int eCacheMode) {
  return xbFindTable(ppclTable, pszIdentification, eCacheMode, nullptr);
}

bool CQBManager::xbFindTable(CTable** ppclTable, const wchar_t* pszIdentification, int eCacheMode,
                             STPlaceTable* pstPlace) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexTables);
  void* pValeur = nullptr;
  // Cleared first, so that a failed search leaves a place with a null table, which xbFindTableAt
  // refuses.
  if (pstPlace != nullptr) *pstPlace = STPlaceTable{};
  if (pszIdentification == nullptr || !m_tabTables.bGetElement(pszIdentification, &pValeur, nullptr)) {
    if (ppclTable != nullptr) *ppclTable = nullptr;
    return false;
  }
  auto* pcl = static_cast<CTable*>(pValeur);
  // The reference is taken under the same lock as the search; otherwise a last release could end
  // the table between the two.
  pcl->_AddRefQBManager(eCacheMode);
  if (ppclTable != nullptr) *ppclTable = pcl;
  if (pstPlace != nullptr) *pstPlace = STPlaceTable{pcl, this, m_nChangementsTables, &STR_InfoLocale()};
  return true;
}

// Repeats a search without hashing when the remembered place still holds, and otherwise does the
// full search. Like xbFindTable, it adds a reference that the caller gives back through
// bReleaseTable.
bool CQBManager::xbFindTableAt(CTable** ppclTable, const STPlaceTable& stPlace, const wchar_t* pszIdentification,
                               int eCacheMode) {
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexTables);
    // No entry added or removed since (the table then still registered,
    // the registry holding it), the entries' keys set before they are added
    // and never changed while there, the text the same and hashed and
    // compared under the same locale information: the same search would
    // meet the same entries in the same order.
    if (stPlace.pcl != nullptr && stPlace.pRegistre == this && stPlace.nChangements == m_nChangementsTables &&
        pszIdentification != nullptr && stPlace.pLocale == &STR_InfoLocale()) {
      auto* pcl = const_cast<CTable*>(stPlace.pcl);
      pcl->_AddRefQBManager(eCacheMode);
      if (ppclTable != nullptr) *ppclTable = pcl;
      return true;
    }
  }
  // The place is constant here and stays outdated after this search; only the four-argument
  // xbFindTable writes a new one.
  return xbFindTable(ppclTable, pszIdentification, eCacheMode, nullptr);
}

void CQBManager::xAddTable(CTable* pclTable) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexTables);
  // If adding throws, neither the change count nor the table's references have moved.
  m_tabTables.xAddElement(const_cast<wchar_t*>(pszCleTable(pclTable)), pclTable);
  ++m_nChangementsTables;
  // This is the registry's own reference. Because of it, a count of 1 means that no user is left.
  pclTable->_AddRefQBManager();
}

void CQBManager::AddRefQBManager(CTable* pclTable, int eCacheMode) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexTables);
  pclTable->_AddRefQBManager(eCacheMode);
}

// True only when this call took the table out of the registry and gave up the registry's
// reference. After true the caller must not touch the table again.
bool CQBManager::bReleaseTable(CTable* pclTable, int eCacheMode) {
  // A release that leaves more than the registry's reference and another
  // (a view's close beside the view's own, an access's beside its table
  // manager's): never the last, which alone takes the mutex's turn. The
  // count it leaves is 2 or more whatever the others do meanwhile, each
  // change being one atomic step: the one that leaves 1 is a release under
  // the mutex, which sees it and takes the entry out.
  if (pclTable->bRelacheAuDessusDuDernier(eCacheMode)) return false;
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexTables);
    const bool bJamaisEnregistree =
        pclTable->eGetDataType() == CTable::kDATATYPE_NON_ENREGISTRE || pclTable->bIsQueryNative();
    // Such a table has no registry reference, so a count of 1 would not mean that its last user
    // has gone.
    if (bJamaisEnregistree) {
      pclTable->dwReleaseQBManager(eCacheMode);
      return false;
    }
    // With the registry and one user the count is 2; the user's release leaves 1 and the entry
    // goes. Any other result means that the table is still used.
    if (pclTable->dwReleaseQBManager(eCacheMode) != 1) return false;
    // Only its own entry: another table of the same key is another's.
    if (!m_tabTables.bDeleteElementOf(pszCleTable(pclTable), pclTable)) return false;
    // Makes places remembered by earlier searches invalid before the table can end.
    ++m_nChangementsTables;
  }
  // The registry's own reference, out of the mutex: the table ends.
  pclTable->dwReleaseQBManager(CTable::kCACHE_PARTAGE);
  return true;
}

// Walks the registry one table per call. Start with position 0 and pass the same variable again: a
// table found in slot 4 leaves 5. Each table returned carries a reference that the caller must
// give back. The mutex is released between calls, so a caller that needs a steady walk holds it
// around the loop.
bool CQBManager::bParseTable(unsigned int* pnPosition, CTable** ppclTable, const wchar_t** ppszCle) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexTables);
  const CHashTableBounce::_stELEMENT* pElements = m_tabTables.pGetElements();
  for (unsigned int i = *pnPosition; i < m_tabTables.nGetNbSlots(); ++i) {
    if (pElements[i].nPrecedent == CHashTableBounce::kLibre) continue;
    auto* pcl = static_cast<CTable*>(pElements[i].pValue);
    pcl->_AddRefQBManager(CTable::kCACHE_PARTAGE);
    *pnPosition = i + 1;
    if (ppclTable != nullptr) *ppclTable = pcl;
    // This points to the key held by the entry, not to a copy, so it is only good while the entry
    // stays.
    if (ppszCle != nullptr) *ppszCle = static_cast<const wchar_t*>(pElements[i].pKey);
    return true;
  }
  *pnPosition = m_tabTables.nGetNbSlots();
  return false;
}

void CQBManager::xDeleteAllLocks(unsigned int nIdContexte) {
  // The tables are gathered first, each with a reference from bParseTable, so they stay alive once
  // the mutex is released.
  std::vector<CTable*> tab;
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexTables);
    unsigned int nPos = 0;
    CTable* pcl = nullptr;
    while (bParseTable(&nPos, &pcl, nullptr)) tab.push_back(pcl);
  }
  // No mutex while the tables drop their locks; every reference goes back,
  // also after a failure, and the first failure passes on.
  std::exception_ptr pErreur;
  for (CTable* pcl : tab) {
    // After a first failure the remaining tables are not asked to drop their locks; the loop goes
    // on only to return their references.
    if (pErreur == nullptr) {
      try {
        pcl->xDeleteAllLocks(nIdContexte);
      } catch (...) {
        pErreur = std::current_exception();
      }
    }
    std::lock_guard<std::recursive_mutex> verrou(m_mutexTables);
    pcl->dwReleaseQBManager(CTable::kCACHE_PARTAGE);
  }
  if (pErreur != nullptr) std::rethrow_exception(pErreur);
}

std::size_t CQBManager::nGetNbTables() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexTables);
  return m_tabTables.dwGetNumElement();
}

void CQBManager::SetVMData(IVMData* piVMData) {
  m_piVMData = piVMData;
  // The constructor gave the drivers a null VM data pointer; this replaces it and names the same
  // manager.
  m_clDrivers.SetServices(piVMData, this);
}

// Returns true as soon as the text gives an expression, even if that expression has no usable
// value: clValeur is then left empty. False means that no query manager was found or that the text
// gave no expression.
bool CQBManager::vbParseDefaultExpression(const CXYString<wchar_t>& sTexte, unsigned short nType, CAny& clValeur,
                                          CXError& clErreur) {
  clValeur = CAny();
  // The query manager put in place of the SQL library's, else this
  // manager's own binding of it.
  IRequeteManager* piRequetes = g_piManagerSQLRequete.load();
  if (piRequetes == nullptr) {
    piRequetes = static_cast<IRequeteManager*>(pGetSQLInterface(kSQL_REQUETE_MANAGER, &clErreur));
    if (piRequetes == nullptr) {
      // A reported error is kept; the internal error is set only when the failure came without a
      // code.
      if (clErreur.nGetUserErrorCode() == 0) bSetGPFForKL_And_RetFALSE(10, 11, &clErreur);
      return false;
    }
  }
  IExpEvaluable* piExpression = piRequetes->vpiGetExpression(sTexte, nullptr, nullptr, nullptr, 0, &clErreur);
  const bool bExpression = piExpression != nullptr;
  if (bExpression) {
    // Only a constant gives a value; a failed evaluation leaves it empty.
    CAny clResultat;
    if (piExpression->vbConstant(false) && piExpression->bEvalue(&clResultat)) {
      // A null result still takes the requested type, so the caller receives a typed null and not
      // an empty value.
      if (clResultat.bEstNull()) {
        clValeur.__SetType(nType);
        clValeur.SetNull(true);
      } else if (clResultat.__nCastTo(nType, nullptr, 1) < 100) {
        // A cast answer of 100 or more leaves clValeur empty.
        clValeur = clResultat;
      }
    }
    // The expression goes back before the query manager that made it.
    piExpression->dwRelease();
  }
  FreeRequeteManager(piRequetes);
  return bExpression;
}

CQBManager::~CQBManager() {
  Term();
  // Term does nothing on a manager that is not started, so the steps from here on do not rely on
  // it.
  __VideActions();
  __LibereContextes();
  // The registry's references of the tables still registered.
  std::vector<CTable*> tab;
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  while (m_tabTables.bParseTable(&nPos, true, &pValeur, nullptr)) tab.push_back(static_cast<CTable*>(pValeur));
  ++m_nChangementsTables;
  for (CTable* pcl : tab) pcl->dwReleaseQBManager(CTable::kCACHE_PARTAGE);
  __LibereAnalyses();
}

// May be called again: a started manager answers true at once. When memory runs out it answers
// false and stays not started, and contexts are refused until a later call succeeds.
bool CQBManager::bInit() {
  if (m_bDemarre) return true;
  try {
    // A block cache that already exists is kept, so a repeated attempt does not build a second
    // one.
    if (CVJCacheAccess::mg_pclCache == nullptr)
      CVJCacheAccess::mg_pclCache = new CVJCache(kTAILLE_CACHE_BLOCS, 1, 100, kTAILLE_MOYENNE_BLOC);
    tagMEMORYSTATUSEX stMemoire;
    GlobalMemoryStatusEx(&stMemoire);
    SetLimitesMemoire(stMemoire.ullTotalPhys);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_bDemarre = true;
  return true;
}

void CQBManager::SetLimitesMemoire(u64 nTotalPhys) {
  // A percentage of a 64-bit total, without overflow.
  const u64 nPourcent = static_cast<u64>(CTableMemory::mg_nMaxMemPercent);
  // The hundreds and the remainder are scaled apart. With a total of 1050 and 50 percent: 10 x 50
  // = 500, plus 50 x 50 / 100 = 25, gives 525.
  CTableMemory::mg_nMaxUsedMemory = nTotalPhys / 100 * nPourcent + nTotalPhys % 100 * nPourcent / 100;
  u64 nCache = kCACHE_CLIENT_MINIMUM;
  // Above the threshold the client cache gets a tenth of the memory beyond kMEMOIRE_HORS_CACHE,
  // capped at the maximum; at or below the threshold it gets the minimum.
  if (nTotalPhys > kMEMOIRE_SEUIL_CACHE) nCache = (nTotalPhys - kMEMOIRE_HORS_CACHE) / 10;
  CCacheClient::mg_nMaxCacheSize = nCache > kCACHE_CLIENT_MAXIMUM ? kCACHE_CLIENT_MAXIMUM : nCache;
}

std::atomic<unsigned int> CQBManager::m_snSQLIdRequete{1};

// Belongs after bInit, which builds the block cache whose zone is resized here; without a cache
// only the default mode is set.
void CQBManager::Init2() {
  ++m_nNbInit2;
  if (CInformationDLL::ms_nCodeProduitExecution == 30) {
    m_eModeDefaut.store(kMODE_DEFAUT_WEB);
    // A web run keeps no blocks: its zone is rebuilt with a size of 0.
    if (CVJCacheAccess::mg_pclCache != nullptr) {
      CVJCacheZone* pclZone = CVJCacheAccess::mg_pclCache->pclGetZone();
      pclZone->SetLimit(0);
      pclZone->__InitCacheZone();
    }
  } else {
    m_eModeDefaut.store(kMODE_DEFAUT);
  }
}


void CQBManager::Term() {
  if (!m_bDemarre) return;
  // Contexts end while the block cache and the drivers still exist.
  __LibereContextes();
  delete CVJCacheAccess::mg_pclCache;
  // The null pointer is what makes a later bInit build a new cache.
  CVJCacheAccess::mg_pclCache = nullptr;
  m_clDrivers.ForceReleaseAllDriver();
  // Cleared last; a second Term then returns at once and new contexts are refused.
  m_bDemarre = false;
}

// The first caller creates and starts the pool, later ones add a reference. Each call needs one
// ReleaseThreadPool.
void CQBManager::AddRefThreadPool() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  if (m_pclPool == nullptr) {
    auto* pcl = new CThreadPool();
    pcl->dwAddRef();
    try {
      pcl->xInit();
    } catch (...) {
      // Gives back the only reference. m_pclPool was not set yet, so the next caller starts again
      // with a new pool.
      pcl->dwRelease();
      throw;
    }
    m_pclPool = pcl;
    return;
  }
  m_pclPool->dwAddRef();
}

void CQBManager::ReleaseThreadPool() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  if (m_pclPool == nullptr) return;
  // At zero the pool is gone, and the pointer is cleared so that the next AddRefThreadPool creates
  // another.
  if (m_pclPool->dwRelease() == 0) m_pclPool = nullptr;
}

// The pointer comes without a reference: it is good only while someone, such as a living context,
// holds the pool.
CThreadPool* CQBManager::pclGetThreadPool() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  return m_pclPool;
}

unsigned int CQBManager::__xnNouveauNumeroContexte() {
  if (!m_bDemarre) throw _CXErrorModule7(kERREUR_MANAGER_NON_DEMARRE);
  std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
  const unsigned int nNumero = m_nProchainContexte;
  // After 0xFFFFFFFF the counter becomes 0 and is not advanced again, so every later request fails
  // too.
  if (nNumero == 0) {
    // The numbers have wrapped: none is given twice.
    _CXErrorModule7 cl(kERREUR_MANAGER_NON_DEMARRE);
    QBAddReferenceIE(&cl, 10, 1);
    throw cl;
  }
  ++m_nProchainContexte;
  return nNumero;
}

CContext* CQBManager::__xpclNouveauContexte(unsigned int nNumero) {
  // Each context holds the thread pool while it lives.
  AddRefThreadPool();
  try {
    return new CContext(nNumero, this);
  } catch (...) {
    // The reference taken above belongs to the context; without a context nobody else would return
    // it.
    ReleaseThreadPool();
    throw;
  }
}

void CQBManager::__xEnregistreContexte(CContext* pcl) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
  m_tabContextes.emplace(pcl->nGetNumero(), pcl);
}

// Takes a number, builds the context, then registers it. The object is complete before
// pclGetContextFromID can find it.
CContext* CQBManager::xpclGetContext() {
  CContext* pcl = __xpclNouveauContexte(__xnNouveauNumeroContexte());
  try {
    __xEnregistreContexte(pcl);
  } catch (...) {
    // Undoes the construction and the thread pool reference together, as registration can fail for
    // lack of memory.
    __DetruitContexte(pcl);
    throw;
  }
  return pcl;
}

void CQBManager::AddRefContext(CContext* pcl) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
  pcl->nAddRefManager();
}

// Drops one manager reference and returns the number left. At zero the context is removed, its
// running calls are awaited and it is destroyed, so the caller must not use it afterwards.
int CQBManager::nReleaseContext(CContext* pcl, IVM* piVM) {
  int nReste;
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
    nReste = pcl->nReleaseManager();
    if (nReste > 0) return nReste;
    // Set before the destruction, so the context has this machine at hand while it ends.
    pcl->SetVMLiberation(piVM);
    // Done under the same lock as the count, so no new call can find the context by its number
    // from here on.
    __RetireContexte(pcl);
  }
  // The wait is outside m_mutexContextes, because a call still running may need that mutex before
  // it can finish.
  __AttendAppelsContexte(pcl);
  __DetruitContexte(pcl);
  return nReste;
}

// Ends the context whatever its reference count.
void CQBManager::DestroyContext(CContext* pcl) {
  if (pcl == nullptr) return;
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
    // Whoever takes the entry out carries out the destruction; if the context is no longer
    // registered, nothing is done here.
    if (!__RetireContexte(pcl)) return;
  }
  __AttendAppelsContexte(pcl);
  __DetruitContexte(pcl);
}

// The pointer comes without any hold on the context. Use pclGetContextForCall when it must outlast
// a release made by another thread.
CContext* CQBManager::pclGetContextFromID(unsigned int nNumero) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
  const auto it = m_tabContextes.find(nNumero);
  return it != m_tabContextes.end() ? it->second : nullptr;
}

// Finds a context and marks a call as running on it, which delays its destruction until
// EndContextCall. Each non-null result needs exactly one EndContextCall.
CContext* CQBManager::pclGetContextForCall(unsigned int nNumero) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
  const auto it = m_tabContextes.find(nNumero);
  if (it == m_tabContextes.end()) return nullptr;
  // Taken while m_mutexContextes is still held: the context cannot be retired between the lookup
  // and the count. This sets the order of the two mutexes, contexts first.
  std::lock_guard<std::mutex> verrouAppels(m_mutexAppelsContextes);
  ++m_tabAppelsContextes[it->second];
  return it->second;
}

void CQBManager::EndContextCall(CContext* pcl) {
  if (pcl == nullptr) return;
  {
    std::lock_guard<std::mutex> verrou(m_mutexAppelsContextes);
    const auto it = m_tabAppelsContextes.find(pcl);
    if (it == m_tabAppelsContextes.end()) return;
    // The entry is erased at zero because the waiting side tests for its absence, not for its
    // value.
    if (--it->second == 0) m_tabAppelsContextes.erase(it);
  }
  // Wakes all waiters, since they may be waiting for different contexts; each one tests its own
  // again.
  m_cvAppelsContextes.notify_all();
}

int CQBManager::nGetContextCalls(const CContext* pcl) const {
  std::lock_guard<std::mutex> verrou(m_mutexAppelsContextes);
  const auto it = m_tabAppelsContextes.find(pcl);
  return it != m_tabAppelsContextes.end() ? it->second : 0;
}

// Blocks until no call is counted on the context. A thread must first end its own call on that
// context, or this wait does not finish.
void CQBManager::__AttendAppelsContexte(const CContext* pcl) {
  std::unique_lock<std::mutex> verrou(m_mutexAppelsContextes);
  m_cvAppelsContextes.wait(verrou, [&] { return m_tabAppelsContextes.find(pcl) == m_tabAppelsContextes.end(); });
}

// The caller holds m_mutexContextes. The pointer is compared as well as the number, so only the
// context's own entry is removed.
bool CQBManager::__RetireContexte(CContext* pcl) {
  const auto it = m_tabContextes.find(pcl->nGetNumero());
  if (it == m_tabContextes.end() || it->second != pcl) return false;
  m_tabContextes.erase(it);
  return true;
}

// The counter starts at 1 and the value before the increment is returned, so the first request
// gets 1 and the next 2.
unsigned int CQBManager::nGetNewSQLIdRequete() { return m_snSQLIdRequete.fetch_add(1); }

int CQBManager::xnAddSQLConnexionRef(int nSlot) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  // Slots count from 1 while the table counts from 0: index 4 is given out as slot 5. The value -1
  // asks for a new slot, which starts with one reference.
  if (nSlot == -1) return m_tabConnexionsSQL.xnAdd(1) + 1;
  if (int* pn = m_tabConnexionsSQL.pGet(nSlot - 1)) ++*pn;
  return nSlot;
}

void CQBManager::ReleaseSQLConnexionRef(int nSlot) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  int* pn = m_tabConnexionsSQL.pGet(nSlot - 1);
  if (pn == nullptr) return;
  // The last reference removes the entry, after which nGetSQLConnexionRef answers 0 for that slot.
  if (*pn <= 1)
    m_tabConnexionsSQL.Supprime(nSlot - 1);
  else
    --*pn;
}

int CQBManager::nGetSQLConnexionRef(int nSlot) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  const int* pn = m_tabConnexionsSQL.pGet(nSlot - 1);
  return pn != nullptr ? *pn : 0;
}

// Sets the callback for one number, replacing the previous one. Null for both the procedure and
// the window removes it; when both are given, the procedure is used and the window ignored.
void CQBManager::HSurAppelServeur(unsigned int nNumero, const wchar_t* pszFenetre, IAppelMethode* piProcedure,
                                  unsigned int nOptions) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexSurAppels);
  if (piProcedure == nullptr && pszFenetre == nullptr) {
    m_tabSurAppels.erase(nNumero);
    return;
  }
  std::unique_ptr<CSurAppelServer>& pcl = m_tabSurAppels[nNumero];
  if (pcl == nullptr) pcl = std::make_unique<CSurAppelServer>();
  if (piProcedure != nullptr)
    pcl->SetMethode(piProcedure);
  else
    pcl->SetWindow(pszFenetre);
  // Bit 0 of the options selects the thread setting, so 1 and 3 turn it on and 2 turns it off.
  pcl->SetThread((nOptions & 1u) != 0);
}

bool CQBManager::bGetSurAppel(unsigned int nNumero, IAppelMethode** ppiProcedure, std::wstring* psFenetre,
                              bool* pbThread) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexSurAppels);
  const auto it = m_tabSurAppels.find(nNumero);
  if (it == m_tabSurAppels.end()) return false;
  if (ppiProcedure != nullptr) *ppiProcedure = it->second->piGetMethode();
  // A callback set with a procedure may have no window, and the caller then gets an empty text.
  if (psFenetre != nullptr) *psFenetre = it->second->pszGetWindow() != nullptr ? it->second->pszGetWindow() : L"";
  if (pbThread != nullptr) *pbThread = it->second->bThread();
  return true;
}

bool CQBManager::bTimeToDispachWM() {
  std::lock_guard<std::mutex> verrou(m_mutexDispatch);
  const unsigned int nMaintenant = GetTickCount();
  // With the last dispatch at 5000, a call at 6000 gives false and one at 6001 gives true. The
  // first test covers the 32-bit millisecond counter starting again from 0. Each true answer
  // counts one pending dispatch, and answers stay true until WMDispatched moves the time forward.
  if (nMaintenant < m_nDernierDispatch || nMaintenant - m_nDernierDispatch > 1000) {
    ++m_nDispatchsEnAttente;
    return true;
  }
  return false;
}

void CQBManager::WMDispatched() {
  std::lock_guard<std::mutex> verrou(m_mutexDispatch);
  m_nDernierDispatch = GetTickCount();
  // The test keeps the count from going below zero when a dispatch is reported that was not
  // announced.
  if (m_nDispatchsEnAttente > 0) --m_nDispatchsEnAttente;
}

bool CQBManager::bDispatchUIMessage() {
  std::lock_guard<std::mutex> verrou(m_mutexDispatch);
  return m_nDispatchsEnAttente != 0;
}

void CQBManager::__DetruitContexte(CContext* pcl) {
  // The reverse order of the creation: the pool reference is held until the context has ended.
  delete pcl;
  ReleaseThreadPool();
}

std::size_t CQBManager::nGetNbContextes() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
  return m_tabContextes.size();
}

void CQBManager::__LibereContextes() {
  std::unordered_map<unsigned int, CContext*> tab;
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
    // Swapping empties the registry in one step: the contexts can no longer be found, and their
    // destruction may come back to the manager without disturbing the loop below.
    tab.swap(m_tabContextes);
  }
  for (const auto& [nNumero, pcl] : tab) {
    __AttendAppelsContexte(pcl);
    __DetruitContexte(pcl);
  }
}

IQBContextExtended* CQBManager::piGetCopyOfContext(IQBContext* piContexte, int nOptions, CXError* pclErreur) {
  // Only an engine context of this library is copied.
  auto* pclSource = dynamic_cast<CContext*>(piContexte);
  // A null piContexte also ends here, since dynamic_cast gives null for it.
  if (pclSource == nullptr) {
    bSetGPFForKL_And_RetFALSE(10, 9, pclErreur);
    return nullptr;
  }
  // The copy's creator reference is the caller's.
  return xpclGetCopyOfContext(pclSource, static_cast<unsigned int>(nOptions), pclErreur);
}

// Each call makes a new id, even for an object that already has one, so the caller keeps the id
// and removes it with RemoveId. The registry holds only the address: the id must go before the
// object does.
unsigned int CQBManager::dwGetIdFromObject(const void* p, unsigned char byKind) {
  if (p == nullptr) return 0;
  std::lock_guard<std::mutex> verrou(m_mutexIds);
  for (;;) {
    const unsigned int nId = m_nProchainId;
    // Wrapping to 1 skips 0, which stands for no object.
    m_nProchainId = m_nProchainId == 0xFFFFFFFFu ? 1 : m_nProchainId + 1;
    // After a wrap, old ids may still be in use; they are passed over until a free one is found.
    if (m_tabIds.find(nId) != m_tabIds.end()) continue;
    m_tabIds.emplace(nId, STObjetId{p, byKind});
    return nId;
  }
}

void* CQBManager::xpGetObjectFromId(unsigned int nId, unsigned char byKind) const {
  if (nId == 0) return nullptr;
  unsigned int nPoint;
  {
    std::lock_guard<std::mutex> verrou(m_mutexIds);
    const auto it = m_tabIds.find(nId);
    if (it != m_tabIds.end() && it->second.byKind == byKind) return const_cast<void*>(it->second.p);
    // The reference added to the error tells the two failures apart: 7 for an unknown id, 8 for an
    // id of another kind.
    nPoint = it == m_tabIds.end() ? 7 : 8;
  }
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kERREUR_ID_OBJET);
  QBAddReferenceIE(&cl, 10, nPoint);
  cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
  throw cl;
}

void CQBManager::RemoveId(unsigned int nId) {
  std::lock_guard<std::mutex> verrou(m_mutexIds);
  m_tabIds.erase(nId);
}

bool CQBManager::ParseURL(const wchar_t* pszTexte, int* pbFichier, wchar_t** ppszUser, wchar_t** ppszPassword,
                          wchar_t** ppszHost, unsigned short* pnPort, wchar_t** ppszBase, wchar_t** ppszFichier) {
  // The leading qualifier picks the namespace's function; without it the method would call itself.
  // The manager adds its own parameter cipher to the arguments.
  return ::vj::ParseURL(pszTexte, pbFichier, ppszUser, ppszPassword, ppszHost, pnPort, ppszBase, ppszFichier,
                        m_pclChiffreParametres);
}

void CQBManager::FreeMemory(void** pp) { ::vj::FreeMemory(pp); }

// Returns null on failure, with the details in pclErreur when the shop or the version check
// reported some. The first request that gets through also binds the SQL library, and the later
// ones go straight to the shop. The result goes back through FreeSQLInterface with the same kind.
void* CQBManager::pGetSQLInterface(int nType, CXError* pclErreur) {
  const wchar_t* pszNom = nullptr;
  int nVersion = -1;  // -1: the short request
  switch (nType) {
    case ISqlAnalyse::kOBJET: pszNom = L"SqlAnalyse"; break;
    case ISqlSauve::kOBJET: pszNom = L"SqlSauve"; break;
    case IRequeteManager::kOBJET: pszNom = L"RequeteManager"; nVersion = IRequeteManager::kVERSION; break;
    case ISQLFilterManager::kOBJET: pszNom = L"SQLFilterManager"; nVersion = ISQLFilterManager::kVERSION; break;
    case ISQLManager::kOBJET: pszNom = L"SQLManager"; nVersion = ISQLManager::kVERSION; break;
    default: return nullptr;
  }
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  if (piShop == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> verrou(m_mutexSQL);
  if (!m_bSQLLie) {
    HINSTANCE__* h = piShop->hGetDllInstance(kCOMPOSANTE_SQL, pclErreur);
    if (h == nullptr) return nullptr;
    try {
      // A version mismatch is thrown, but this method reports by null, so the error is copied out.
      xCheckDLL(h, L"vj210sql.dylib", kCOMPOSANTE_SQL, kVERSION_SQL, kVERSION_SQL);
    } catch (const CXError& e) {
      if (pclErreur != nullptr) pclErreur->Copy(e);
      return nullptr;
    }
    auto* piManager = static_cast<ISQLManager*>(piShop->pGetInterface4(
        ISQLManager::kOBJET, kCOMPOSANTE_SQL, ISQLManager::kVERSION, true, L"SQLManager", 7, pclErreur));
    if (piManager == nullptr) return nullptr;
    // The SQL library receives the engine's helper object before any of its interfaces is handed
    // out here.
    piManager->SetQBUtil(gpclQBUtil);
    piManager->Release();
    // Set only once every step has succeeded, so a failed binding is tried again by the next
    // request.
    m_bSQLLie = true;
  }
  if (nVersion < 0) return piShop->pGetInterface1(nType, kCOMPOSANTE_SQL, pszNom, pclErreur);
  return piShop->pGetInterface4(nType, kCOMPOSANTE_SQL, nVersion, true, pszNom, 7, pclErreur);
}

// The throwing form of pGetSQLInterface: the result is never null.
void* CQBManager::xpGetSQLInterface(int nType) {
  _CXErrorModule7 clErreur;
  void* p = pGetSQLInterface(nType, &clErreur);
  if (p != nullptr) return p;
  // An unknown kind, or a shop that reported nothing: an internal error.
  if (clErreur.nGetUserErrorCode() == 0)
    bSetGPFForKL_And_RetFALSE(10, 9, &clErreur);
  else
    QBAddReferenceIE(&clErreur, 10, 9);
  throw clErreur;
}

// The kind must be the one the pointer was asked for with, because it decides the type through
// which Release is called.
void CQBManager::FreeSQLInterface(int nType, void* p) {
  if (p == nullptr) return;
  switch (nType) {
    case ISqlAnalyse::kOBJET: static_cast<ISqlAnalyse*>(p)->Release(); break;
    case ISqlSauve::kOBJET: static_cast<ISqlSauve*>(p)->Release(); break;
    case IRequeteManager::kOBJET: static_cast<IRequeteManager*>(p)->Release(); break;
    case ISQLFilterManager::kOBJET: static_cast<ISQLFilterManager*>(p)->Release(); break;
    case ISQLManager::kOBJET: static_cast<ISQLManager*>(p)->Release(); break;
    default: break;
  }
}

bool CQBManager::bSQLLie() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexSQL);
  return m_bSQLLie;
}

// The services asked of the shop are asked with m_mutexServices released:
// the shop holds its call lock while it calls into this library, which may
// take m_mutexServices under it (a context created through the shop holds
// the thread pool), so holding m_mutexServices across a call into the shop
// would take the two in the other order. Two threads asking at once both
// ask the shop, which hands out the same object; the first answer is kept.

IUnicodeManager* CQBManager::xpiGetUnicodeManager() {
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
    if (m_piUnicodeManager != nullptr) return m_piUnicodeManager;
  }
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  _CXErrorModule7 clErreur;
  IUnicodeManager* pi = nullptr;
  if (piShop != nullptr) {
    pi = static_cast<IUnicodeManager*>(
        piShop->pGetInterface1(kOBJET_UNICODE, kCOMPOSANTE_UNICODE, L"UnicodeManager", &clErreur));
  }
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  if (m_piUnicodeManager == nullptr) m_piUnicodeManager = pi;
  // The shop's own error is dropped in favour of 72353; xpiGetVMManager, by contrast, throws what
  // the shop reported.
  if (m_piUnicodeManager == nullptr) throw _CXErrorModule7(kERREUR_UNICODE);
  return m_piUnicodeManager;
}

IUnicodeManager* CQBManager::vpiGetUnicodeManager() {
  try {
    return xpiGetUnicodeManager();
  } catch (const CXError&) {
    return nullptr;
  }
}

IManagerVMServeurQB* CQBManager::xpiGetVMManager() {
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
    if (m_piVMManager != nullptr) return m_piVMManager;
  }
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  _CXErrorModule7 clErreur;
  IManagerVMServeurQB* pi = nullptr;
  if (piShop != nullptr) {
    pi = static_cast<IManagerVMServeurQB*>(
        piShop->pGetInterface1(IManagerVMServeurQB::kOBJET, 0, L"ManagerVMServeurQB", &clErreur));
  }
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  if (m_piVMManager == nullptr) m_piVMManager = pi;
  if (m_piVMManager == nullptr) {
    // Gives the error a code when there was no shop or the shop reported nothing, so that what is
    // thrown is not empty.
    if (clErreur.nGetUserErrorCode() == 0) bSetGPFForKL_And_RetFALSE(10, 10, &clErreur);
    throw clErreur;
  }
  return m_piVMManager;
}

ICompilateur* CQBManager::xpiGetDynCompile() {
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
    if (m_piDynCompile != nullptr) return m_piDynCompile;
  }
  // One asker at a time, so that a second one waits for the compiler that
  // the first prepares instead of being refused meanwhile (recursive, as
  // the services lock was, for a request made again from inside the
  // preparation); this mutex is taken under no other lock of this
  // library's, and the machine's manager asks the shop under it,
  // m_mutexServices released.
  std::lock_guard<std::recursive_mutex> verrouCompilation(m_mutexDynCompile);
  {
    // Looks again because another thread may have stored the compiler while this one waited for
    // m_mutexDynCompile.
    std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
    if (m_piDynCompile != nullptr) return m_piDynCompile;
  }
  // Throws when the machine's manager cannot be had; the locks are then released and a later call
  // starts over.
  IManagerVMServeurQB* piVM = xpiGetVMManager();
  _CXErrorModule7 clErreur;
  auto* pi = static_cast<ICompilateur*>(piVM->piGetDynCompile(&clErreur));
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  if (m_piDynCompile == nullptr) m_piDynCompile = pi;
  if (m_piDynCompile == nullptr) {
    if (clErreur.nGetUserErrorCode() == 0) bSetGPFForKL_And_RetFALSE(10, 12, &clErreur);
    throw clErreur;
  }
  return m_piDynCompile;
}


// Only the XML manager's kind is served; any other kind gives null with pclErreur untouched.
void* CQBManager::pGetXMLInterface(int nType, CXError* pclErreur) {
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  if (piShop == nullptr || nType != IGestionnaireXML::kOBJET) return nullptr;
  return piShop->pGetInterface4(IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE, IGestionnaireXML::kVERSION,
                                true, IGestionnaireXML::kNOM, 7, pclErreur);
}

void CQBManager::FreeXMLInterface(int nType, void* p) {
  if (p != nullptr && nType == IGestionnaireXML::kOBJET) static_cast<IGestionnaireXML*>(p)->vRelease();
}

IVMProjet* CQBManager::pGetVMProjetInterface(int nType, CXError* pclErreur) {
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  if (piShop == nullptr || nType != kOBJET_VMPROJET) return nullptr;
  return static_cast<IVMProjet*>(piShop->pGetInterface1(kOBJET_VMPROJET, 0, L"VMProjet", pclErreur));
}

void CQBManager::FreeVMProjetInterface(IVMProjet* pi) {
  if (pi != nullptr) pi->Release();
}

// Nothing is kept here: each call asks the shop, and each result goes back through
// FreeTransaction.
IQBTransaction* CQBManager::xpiGetTransaction() {
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  _CXErrorModule7 clErreur;
  IQBTransaction* pi = nullptr;
  if (piShop != nullptr)
    pi = static_cast<IQBTransaction*>(
        piShop->pGetInterface1(IQBTransaction::kOBJET, IQBTransaction::kCOMPOSANTE, IQBTransaction::kNOM, &clErreur));
  if (pi != nullptr) return pi;
  // A shop that reported nothing: the engine's internal error.
  if (clErreur.nGetUserErrorCode() == 0) clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  QBAddReferenceIE(&clErreur, 10, 14);
  throw clErreur;
}

void CQBManager::FreeTransaction(IQBTransaction* pi) {
  if (pi != nullptr) pi->vRelease();
}

IMainPnt* CQBManager::piGetMainPNT() {
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  if (piShop == nullptr) return nullptr;
  // The error stays local: the caller only learns from null that the interface could not be had.
  _CXErrorModule7 clErreur;
  return static_cast<IMainPnt*>(
      piShop->pGetInterface1(IMainPnt::kINTERFACE, IMainPnt::kCOMPOSANTE, IMainPnt::kNOM, &clErreur));
}

// Works without a running manager, for which the default number of attempts applies.
int QBGetHNbEssais() {
  return gpclQBManager != nullptr ? gpclQBManager->nGetHNbEssais() : CQBManager::kNB_ESSAIS_DEFAUT;
}

int QBGetHNbEssaisLecture() {
  return gpclQBManager != nullptr ? gpclQBManager->nGetHNbEssaisLecture() : CQBManager::kNB_ESSAIS_DEFAUT;
}

std::wstring QBGetCleListeFichiers() {
  return gpclQBManager != nullptr ? gpclQBManager->sGetCleListeFichiers()
                                  : std::wstring(CQBManager::kCLE_LISTE_FICHIERS_DEFAUT);
}

void WaitBeforeRetryLock() {
  // (random value in 0..32767) / 32767 x 100 + 1 milliseconds, truncated.
  thread_local std::minstd_rand s_clHasard(static_cast<unsigned int>(
      std::hash<std::thread::id>{}(std::this_thread::get_id()) ^
      static_cast<std::size_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
  const unsigned int nAlea = static_cast<unsigned int>(s_clHasard() % 32768u);
  // The wait runs from 1 to 101 ms: 0 gives 1, 16384 gives 50 + 1 = 51 and 32767 gives 100 + 1 =
  // 101. The product stays below 3.3 million, well within 32 bits.
  const unsigned int nMs = nAlea * 100u / 32767u + 1u;
  std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

}  // namespace vj

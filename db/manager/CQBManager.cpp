#include "db/manager/CQBManager.h"

#include "db/files/CVJCache.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "include/ILibShop.h"
#include "include/IMainPnt.h"
#include "util/errors/ModuleInfo.h"

#include <chrono>
#include <new>
#include <random>
#include <thread>

namespace vj {

namespace {

constexpr unsigned int kERREUR_MANAGER_NON_DEMARRE = 72330;
constexpr unsigned int kERREUR_ID_OBJET = 72357;

}  // namespace

CQBManager::~CQBManager() { __LibereContextes(); }

bool CQBManager::bInit() {
  if (CVJCacheAccess::mg_pclCache == nullptr) {
    try {
      CVJCacheAccess::mg_pclCache = new CVJCache(kTAILLE_CACHE_BLOCS, 1, 100, kTAILLE_MOYENNE_BLOC);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  m_bDemarre = true;
  return true;
}

void CQBManager::Init2() { ++m_nNbInit2; }

void CQBManager::CharsetChanged() { ++m_nNbCharsetChanged; }

void CQBManager::DumpMemoire(IDumpMemoire* /*piDump*/) { ++m_nNbDumpMemoire; }

void CQBManager::Term() {
  if (!m_bDemarre) return;
  __LibereContextes();
  delete CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  m_bDemarre = false;
}

CContext* CQBManager::xpclGetContext() {
  if (!m_bDemarre) throw _CXErrorModule7(kERREUR_MANAGER_NON_DEMARRE);
  std::lock_guard<std::mutex> verrou(m_mutexContextes);
  auto* pcl = new CContext(m_nProchainContexte);
  try {
    m_tabContextes.push_back(pcl);
  } catch (...) {
    delete pcl;
    throw;
  }
  ++m_nProchainContexte;
  return pcl;
}

std::size_t CQBManager::nGetNbContextes() const {
  std::lock_guard<std::mutex> verrou(m_mutexContextes);
  return m_tabContextes.size();
}

void CQBManager::__LibereContextes() {
  std::lock_guard<std::mutex> verrou(m_mutexContextes);
  for (CContext* pcl : m_tabContextes) delete pcl;
  m_tabContextes.clear();
}

IQBContextExtended* CQBManager::piGetCopyOfContext(IQBContext* /*piContexte*/, int /*nOptions*/,
                                                   CXError* pclErreur) {
  bSetGPFForKL_And_RetFALSE(10, 9, pclErreur);
  return nullptr;
}

unsigned int CQBManager::dwGetIdFromObject(const void* p, unsigned char byKind) {
  if (p == nullptr) return 0;
  std::lock_guard<std::mutex> verrou(m_mutexIds);
  for (;;) {
    const unsigned int nId = m_nProchainId;
    m_nProchainId = m_nProchainId == 0xFFFFFFFFu ? 1 : m_nProchainId + 1;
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

IMainPnt* CQBManager::piGetMainPNT() {
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  if (piShop == nullptr) return nullptr;
  _CXErrorModule7 clErreur;
  return static_cast<IMainPnt*>(
      piShop->pGetInterface1(IMainPnt::kINTERFACE, IMainPnt::kCOMPOSANTE, IMainPnt::kNOM, &clErreur));
}

int QBGetHNbEssais() {
  return gpclQBManager != nullptr ? gpclQBManager->nGetHNbEssais() : CQBManager::kNB_ESSAIS_DEFAUT;
}

int QBGetHNbEssaisLecture() {
  return gpclQBManager != nullptr ? gpclQBManager->nGetHNbEssaisLecture() : CQBManager::kNB_ESSAIS_DEFAUT;
}

void WaitBeforeRetryLock() {
  // (random value in 0..32767) / 32767 x 100 + 1 milliseconds, truncated.
  thread_local std::minstd_rand s_clHasard(static_cast<unsigned int>(
      std::hash<std::thread::id>{}(std::this_thread::get_id()) ^
      static_cast<std::size_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
  const unsigned int nAlea = static_cast<unsigned int>(s_clHasard() % 32768u);
  const unsigned int nMs = nAlea * 100u / 32767u + 1u;
  std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

}  // namespace vj

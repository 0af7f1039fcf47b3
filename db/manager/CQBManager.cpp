#include "db/manager/CQBManager.h"

#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"

namespace vj {

namespace {

constexpr unsigned int kERREUR_MANAGER_NON_DEMARRE = 72330;

}  // namespace

CQBManager::~CQBManager() { __LibereContextes(); }

bool CQBManager::bInit() {
  m_bDemarre = true;
  return true;
}

void CQBManager::Init2() { ++m_nNbInit2; }

void CQBManager::CharsetChanged() { ++m_nNbCharsetChanged; }

void CQBManager::DumpMemoire(IDumpMemoire* /*piDump*/) { ++m_nNbDumpMemoire; }

void CQBManager::Term() {
  if (!m_bDemarre) return;
  __LibereContextes();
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

}  // namespace vj

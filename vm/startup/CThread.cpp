#include "vm/startup/CThread.h"

#include "vm/startup/CGlobalInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
thread_local CThread* tl_pclThreadCourant = nullptr;
}  // namespace

CThread::CThread(bool bTacheParallele)
    : m_idThread(std::this_thread::get_id()),
      m_bAllocationPileUnique(!bTacheParallele),
      m_bAutoriseIHM(!bTacheParallele),
      m_clErreur(&gstMyModuleInfo0) {}

CThread::~CThread() {
  VideReactivation();
  if (tl_pclThreadCourant == this) tl_pclThreadCourant = nullptr;
}

CThread* CThread::s_pclGetThreadCourant() { return tl_pclThreadCourant; }

void CThread::s_SetThreadCourant(CThread* pclThread) { tl_pclThreadCourant = pclThread; }

std::uintptr_t CThread::s_nGardePile(const void* pPremierCadre) {
  const auto n = reinterpret_cast<std::uintptr_t>(pPremierCadre);
  if (n < 2 * kECART_GARDE) return 0;
  return n - kECART_GARDE;
}

bool CThread::bThreadPrincipal() const {
  return gpclGlobalInfo != nullptr && gpclGlobalInfo->m_pclThreadPrincipal == this;
}

CExecContexteQB* CThread::vpclGetContexteQB(CVM*, CXError*) { return nullptr; }

void CThread::vArreteEtAttend() { m_bArret.store(true, std::memory_order_relaxed); }

}  // namespace vj

/*
 * Lends interpreter machines, each paired with its own thread object, to client threads and takes
 * them back for reuse. Attaching takes a machine from the pool or builds one, gives it a new
 * element context and makes its thread object the calling thread's current one. Detaching resets
 * the machine, returns it to the pool and clears the current thread object. Both must therefore
 * run on the client thread itself. One mutex guards the manager's creation and end, another its
 * pool and counters.
 */
#include "vm/startup/CManagerVMServeurQB.h"

#include "vm/Source/CVM.h"
#include "vm/context/CContexteElement.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

namespace {

CManagerVMServeurQB* gpclManagerVMServeurQB = nullptr;
std::mutex gclMutexManager;  // the making and the end of the process's manager

// The element context of a machine attached for a caller: a copy of the
// caller's, or the project's (null without a main machine or a project).
CContexteElement* pclNouveauContexte(CVM* pclAppelant) {
  if (pclAppelant != nullptr && pclAppelant->pGetContexteVM() != nullptr) {
    CContexteElement* pcl = CContexteElement::s_pclCopieThread(*pclAppelant->pGetContexteVM());
    // Set explicitly, so that the new context starts on the same running element as the caller's.
    pcl->m_pclElementExecution = pclAppelant->pGetContexteVM()->m_pclElementExecution;
    return pcl;
  }
  if (gpclMainVM == nullptr) return nullptr;
  CContexteElement* pcl = gpclMainVM->vpclCreeContexteElementProjet();
  if (pcl != nullptr) gpclMainVM->UtiliseContexte(pcl);
  return pcl;
}

}  // namespace

CManagerVMServeurQB* CManagerVMServeurQB::s_pclGetManager() {
  const std::lock_guard<std::mutex> clVerrou(gclMutexManager);
  if (gpclManagerVMServeurQB == nullptr) gpclManagerVMServeurQB = new CManagerVMServeurQB();
  return gpclManagerVMServeurQB;
}

void CManagerVMServeurQB::s_FreeManager() {
  const std::lock_guard<std::mutex> clVerrou(gclMutexManager);
  // The destructor empties the pool. A later s_pclGetManager builds a new manager with fresh
  // counters.
  delete gpclManagerVMServeurQB;
  gpclManagerVMServeurQB = nullptr;
}

CManagerVMServeurQB::~CManagerVMServeurQB() { __VidePoolVMThread(); }

IVM* CManagerVMServeurQB::piInitThreadClient(IVM* piAppelant, int) {
  // 1. A thread is attached once.
  if (CThread* pclCourant = CThread::s_pclGetThreadCourant(); pclCourant != nullptr) {
    // The existing machine is returned unchanged; piAppelant plays no part.
    return pclCourant->m_pclVMPropre;
  }
  // 2-3.
  CMainVM::s_InitThread();
  CVM* pclVM = pclGetVMThread();
  // 4. A new element context; the previous one goes.
  pclVM->RemplaceContexteElement(pclNouveauContexte(static_cast<CVM*>(piAppelant)));
  // 5.
  CThread* pclThread = pclVM->pclGetThread();
  CThread::s_SetThreadCourant(pclThread);
  pclThread->SetThreadSystemeCourant();
  return pclVM;
}

CVM* CManagerVMServeurQB::pclGetVMThread() {
  {
    const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
    // Counted before a machine is found or built. The peak only rises: going from 2 to 3 in use
    // with a peak of 2 makes it 3, and later returns leave it there.
    ++m_nUtilise;
    if (m_nUtilise > m_nPic) m_nPic = m_nUtilise;
    if (!m_tabPool.empty()) {
      CVM* pcl = m_tabPool.back();
      m_tabPool.pop_back();
      return pcl;
    }
  }
  auto* pclThread = new CThreadUtilisateur(L"", nullptr, CThread::TYPE_SERVEUR, 0);
  CVM* pclVM = CVM::s_pclCreeVM_ThreadQB(pclThread);
  // piInitThreadClient and piGetThreadCourantClient find the machine again through this field.
  pclThread->m_pclVMPropre = pclVM;
  pclThread->m_pclVMCourante = pclVM;
  return pclVM;
}

void CManagerVMServeurQB::TermThread(IVM* piVM) {
  auto* pclVM = static_cast<CVM*>(piVM);
  // Only machines made for server threads are accepted; a machine whose thread has another type is
  // left untouched.
  if (pclVM == nullptr || pclVM->pclGetThread() == nullptr ||
      pclVM->pclGetThread()->eGetType() != CThread::TYPE_SERVEUR) {
    return;
  }
  RecycleVMThread(pclVM);
  CMainVM::s_TermThread();
  CThread::s_SetThreadCourant(nullptr);
}

void CManagerVMServeurQB::RecycleVMThread(CVM* pclVM) {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  // Lowered before the reset, so the machine stops counting as in use even when the reset throws.
  --m_nUtilise;
  try {
    pclVM->RAZ();
    // Drops the element context now; the next piInitThreadClient supplies a new one.
    pclVM->RemplaceContexteElement(nullptr);
  } catch (...) {
    return;  // a machine that cannot be reset is not put back
  }
  m_tabPool.push_back(pclVM);
}

void CManagerVMServeurQB::__VidePoolVMThread() {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  // Covers idle machines only, since a machine in use has left the pool.
  while (!m_tabPool.empty()) {
    CVM* pcl = m_tabPool.back();
    m_tabPool.pop_back();
    __s_LibereVMThread(pcl);
  }
}

void CManagerVMServeurQB::__s_LibereVMThread(CVM* pclVM) {
  // Read before Release, after which the machine may no longer exist. The thread object goes last
  // because the machine refers to it.
  CThread* pclThread = pclVM->pclGetThread();
  pclVM->Release();
  delete pclThread;
}

void* CManagerVMServeurQB::piGetDynCompile(CXError* pclErreur) {
  if (gpclMainVM == nullptr) return nullptr;
  // Any result other than 1 means there is no compiler to hand out, and null is returned.
  if (gpclMainVM->nInitDynCompile(nullptr, pclErreur) != 1) return nullptr;
  return gpclMainVM->m_piCompilateur;
}

IVM* CManagerVMServeurQB::piGetThreadCourantClient() {
  CThread* pcl = CThread::s_pclGetThreadCourant();
  return pcl != nullptr ? pcl->m_pclVMPropre : nullptr;
}

void CManagerVMServeurQB::TermThreadCourantClient() {
  CThread* pcl = CThread::s_pclGetThreadCourant();
  // Does nothing on a thread that was never attached or has no machine of its own.
  if (pcl != nullptr && pcl->m_pclVMPropre != nullptr) TermThread(pcl->m_pclVMPropre);
}

int CManagerVMServeurQB::nGetNbUtilise() {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  return m_nUtilise;
}

int CManagerVMServeurQB::nGetPic() {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  return m_nPic;
}

// Idle machines only; those in use are counted by nGetNbUtilise.
int CManagerVMServeurQB::nGetNbPool() {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  return static_cast<int>(m_tabPool.size());
}

}  // namespace vj

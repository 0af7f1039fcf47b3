/*
 * Passes one piece of work to a waiting thread: the giver stores an executor and posts, the thread
 * waits, executes and resets.
 */
#include "db/manager/CThreadInfo.h"

namespace vj {

void CThreadInfo::SetFunction(IThreadExecutor* piExecuteur, std::int64_t nArgument) {
  SetFunctionSansReveil(piExecuteur, nArgument);
  Poste();
}

void CThreadInfo::SetFunctionSansReveil(IThreadExecutor* piExecuteur, std::int64_t nArgument) {
  m_piExecuteur = piExecuteur;
  m_nArgument = nArgument;
  if (piExecuteur != nullptr) piExecuteur->vAddRefExecutor();
}

void CThreadInfo::Execute() {
  if (m_piExecuteur != nullptr) m_piExecuteur->vExecuteThread(this, m_piExecuteur->vpclGetLoad());
}

void CThreadInfo::Reset() {
  // The fields are emptied before the release call, so the worker holds no work while
  // vReleaseExecutor handles it.
  IThreadExecutor* pi = m_piExecuteur;
  m_piExecuteur = nullptr;
  m_nArgument = 0;
  if (pi != nullptr) pi->vReleaseExecutor(this);
}

void CThreadInfo::Poste() {
  {
    std::lock_guard<std::mutex> verrou(m_mutexReveil);
    ++m_nReveils;
  }
  m_cvReveil.notify_one();
}

void CThreadInfo::Attend() {
  std::unique_lock<std::mutex> verrou(m_mutexReveil);
  // The count keeps a post made before the wait, so that wake is not lost.
  m_cvReveil.wait(verrou, [this] { return m_nReveils > 0; });
  --m_nReveils;
}

}  // namespace vj

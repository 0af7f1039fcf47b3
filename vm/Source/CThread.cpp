/*
 * Keeps one CThread pointer per thread, so access needs no lock.
 */
#include "vm/Source/CThread.h"

namespace vj {

namespace {
thread_local CThread* gpclThreadCourant = nullptr;
}  // namespace

CThread* CThread::s_pclGetThreadCourant() noexcept { return gpclThreadCourant; }

// Takes no ownership; null clears the slot.
void CThread::s_SetThreadCourant(CThread* pcl) noexcept { gpclThreadCourant = pcl; }

}  // namespace vj

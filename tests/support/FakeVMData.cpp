/*
 * Keeps the current data interface in one process-wide atomic pointer, which a plain function
 * hands to the thread objects while a CVMDataScope lives. Calls reaching the fake are logged under
 * its mutex, and readers get copies.
 */
#include "tests/support/FakeVMData.h"

#include <atomic>

namespace vj::test {

namespace {

std::atomic<IVMData*> gpiVMDataCourant{nullptr};

IVMData* piGetVMDataTest() { return gpiVMDataCourant.load(); }

}  // namespace

int CFakeVMData::nOperationThread(unsigned int nCode) {
  std::lock_guard<std::mutex> clVerrou(m_clMutex);
  m_tabAppels.push_back({nCode, std::this_thread::get_id()});
  return 0;
}

std::vector<CFakeVMData::STAppel> CFakeVMData::tabAppels() const {
  std::lock_guard<std::mutex> clVerrou(m_clMutex);
  return m_tabAppels;
}

std::vector<unsigned int> CFakeVMData::tabCodes() const {
  std::vector<unsigned int> tab;
  // tabAppels() locks and copies, so this loop runs without the mutex.
  for (const STAppel& st : tabAppels()) tab.push_back(st.nCode);
  return tab;
}

CVMDataScope::CVMDataScope(IVMData* piVMData) : m_pfnAvant(CVJThread::pfnGetGetVMData()) {
  gpiVMDataCourant.store(piVMData);
  CVJThread::SetGetVMData(&piGetVMDataTest);
}

CVMDataScope::~CVMDataScope() {
  // The previous supplier returns before the pointer is cleared.
  CVJThread::SetGetVMData(m_pfnAvant);
  gpiVMDataCourant.store(nullptr);
}

}  // namespace vj::test

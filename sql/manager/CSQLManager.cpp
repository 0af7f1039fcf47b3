#include "sql/manager/CSQLManager.h"

#include "sql/module/CFilterExt.h"
#include "sql/module/ErreurSQL.h"

namespace vj {

std::atomic<IQBUtil*> CSQLManager::ms_piQBUtil{nullptr};

int CSQLManager::Release() {
  delete this;
  return 0;
}

void CSQLManager::SetQBUtil(IQBUtil* piQBUtil) {
  if (piQBUtil == nullptr) return;
  IQBUtil* piAucun = nullptr;
  ms_piQBUtil.compare_exchange_strong(piAucun, piQBUtil, std::memory_order_acq_rel);
}

ISQLParserInformation* CSQLManager::piGetNewSQLParserInformation() {
  // Null when it cannot be made: no exception leaves the library.
  return pNouveauOuNul([]() -> ISQLParserInformation* {
    auto* pcl = new CFilterExt;
    pcl->dwAddRef();
    return pcl;
  });
}

}  // namespace vj

#include "sql/manager/CSQLFilterManager.h"

#include "sql/filters/CFilter.h"
#include "sql/module/CFilterExt.h"

namespace vj {

int CSQLFilterManager::Release() {
  delete this;
  return 0;
}

ISQLFilter* CSQLFilterManager::piGetNewSQLFilter(ITableManager* piGestionnaire, IDataAccess* piAcces) {
  auto* pcl = new CFilter(piGestionnaire, piAcces);
  pcl->AddRef();
  return pcl;
}

ISQLFilter* CSQLFilterManager::piGetNewSQLFilter() {
  auto* pcl = new CFilter();
  pcl->AddRef();
  return pcl;
}

ISQLParserInformation* CSQLFilterManager::pGetNewSQLParserInformation() { return new CFilterExt; }

}  // namespace vj

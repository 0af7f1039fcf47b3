#include "sql/manager/CSQLFilterManager.h"

#include "sql/filters/CFilter.h"
#include "sql/module/CFilterExt.h"
#include "sql/module/ErreurSQL.h"

namespace vj {

int CSQLFilterManager::Release() {
  delete this;
  return 0;
}

// A filter that cannot be made is the null that the engine refuses with its
// own error: no exception leaves the library.
ISQLFilter* CSQLFilterManager::piGetNewSQLFilter(ITableManager* piGestionnaire, IDataAccess* piAcces) {
  return pNouveauOuNul([&]() -> ISQLFilter* {
    auto* pcl = new CFilter(piGestionnaire, piAcces);
    pcl->AddRef();
    return pcl;
  });
}

ISQLFilter* CSQLFilterManager::piGetNewSQLFilter() {
  return pNouveauOuNul([]() -> ISQLFilter* {
    auto* pcl = new CFilter();
    pcl->AddRef();
    return pcl;
  });
}

ISQLParserInformation* CSQLFilterManager::pGetNewSQLParserInformation() {
  return pNouveauOuNul([]() -> ISQLParserInformation* { return new CFilterExt; });
}

}  // namespace vj

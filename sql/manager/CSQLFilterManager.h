// CSQLFilterManager: object 31 of the library, the factory of the key-range
// filters (CFilter) that the engine sets on its data accesses. It holds
// nothing of its own; a new one is made for every request and its Release
// destroys it.
#pragma once

#include "include/ISQLFilterManager.h"

namespace vj {

class CSQLFilterManager final : public ISQLFilterManager {
 public:
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 28; }
  int Release() override;
  int AddRef() override { return 1; }
  void* pQueryProxy(int /*nObjet*/) override { return nullptr; }
  int nVersion() override { return 1; }
  ISQLFilter* piGetNewSQLFilter(ITableManager* piGestionnaire, IDataAccess* piAcces) override;
  ISQLFilter* piGetNewSQLFilter() override;
  // A new empty filter information (CFilterExt), its count still 0.
  ISQLParserInformation* pGetNewSQLParserInformation() override;
};

}  // namespace vj

// STPlaceTable: where a find of the engine manager's registry of shared
// tables found its table (CQBManager::xbFindTable), for a later find of the
// same text to take it while the registry has not changed
// (CQBManager::xbFindTableAt). Holds no reference: the table is read only
// once the registry's count of changes says it is still registered.
#pragma once

namespace vj {

class CTable;

struct STPlaceTable {
  const CTable* pcl = nullptr;          // null: none found
  const void* pRegistre = nullptr;      // the manager whose registry found it
  unsigned long long nChangements = 0;  // that registry's count of adds and removals then
  const void* pLocale = nullptr;        // the locale information the search ran under
};

}  // namespace vj

// STCACHETABLEDESC: one value of the cache of table descriptions that the
// SQL library's run-time binder keeps by table name (case ignored) for one
// statement preparation, and lends to the engine's table manager with each
// description or item lookup (ITableManager::vpiSQLGetTableDesc,
// vbSQL_ItemInTable, vpiGetTableDescFromView) through the hash table's
// interface, ICacheTableDesc. A table manager that stores a description
// there adds it with one reference of its own, which the binder gives back
// when it dies; the engine's table manager accepts the cache and stores
// nothing in it. In memory, natively aligned:
//   pointer  the description (ITableDesc*)
//   u8       nonzero when the entry was stored under the table's physical
//            name
#pragma once

#include "util/containers/ITemplateHashTable.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class ITableDesc;

struct STCACHETABLEDESC {
  ITableDesc* piTableDesc = nullptr;
  u8 bPhysicalName = 0;
};

using ICacheTableDesc = ITemplateHashTable<CXYString<wchar_t>, STCACHETABLEDESC, const wchar_t*>;

}  // namespace vj

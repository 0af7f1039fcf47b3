// DataAccess_pclDe: the engine's data access behind its interface. The
// kinds every statement makes (a table's access, a query's, a view's) are
// known by their exact type, a comparison of type identities; any other
// kind goes through the dynamic cast, which across the interfaces walks
// the whole hierarchy (some 300 instructions, at four places a statement).
// Null for null and for an interface that no engine access implements.
#pragma once

#include <typeinfo>

#include "db/access/CDataAccess.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CSnapShot.h"
#include "db/tables/CTableAccess.h"
#include "include/IDataAccess.h"

namespace vj {

inline CDataAccess* DataAccess_pclDe(IDataAccess* pi) {
  if (pi == nullptr) return nullptr;
  const std::type_info& clType = typeid(*pi);
  if (clType == typeid(CTableAccess)) return static_cast<CTableAccess*>(pi);
  if (clType == typeid(CQueryAccess)) return static_cast<CQueryAccess*>(pi);
  if (clType == typeid(CSnapShot)) return static_cast<CSnapShot*>(pi);
  return dynamic_cast<CDataAccess*>(pi);
}

}  // namespace vj

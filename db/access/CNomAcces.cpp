// The name of a data access carried by an error copy.
#include "db/access/CNomAcces.h"

#include "db/access/CDataAccess.h"
#include "util/errors/CXError.h"

namespace vj {

CDataAccess* CNomAcces::s_pclAcces(const CXError& cl) {
  const void* p = nullptr;
  if (!cl.bGetInfo(CXError::EIT_DATAACCESS, &p) || p == nullptr) return nullptr;
  auto* pcl = static_cast<CVJUnknown*>(const_cast<void*>(p));
  if (const auto* pclNom = dynamic_cast<const CNomAcces*>(pcl)) return pclNom->pclAcces();
  return static_cast<CDataAccess*>(pcl);
}

}  // namespace vj

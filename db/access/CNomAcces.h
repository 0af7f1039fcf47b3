// CNomAcces: the name of a data access that an error copy carries
// (CXError::EIT_DATAACCESS) when it may outlive the access: a view's fill
// error handed to a caller, who may keep it past the view's close. The
// access cuts its name as it goes, so that the holder of the copy finds no
// access rather than a freed one. Reference counted (the access and every
// copy hold one).
#pragma once

#include <mutex>

#include "util/buffers/CVJUnknown.h"

namespace vj {

class CDataAccess;
class CXError;

class CNomAcces final : public CVJUnknown {
 public:
  explicit CNomAcces(CDataAccess* pcl) : m_pcl(pcl) {}
  // The access named (null: gone).
  CDataAccess* pclAcces() const {
    std::lock_guard<std::mutex> cl(m_mutex);
    return m_pcl;
  }
  void Coupe() {
    std::lock_guard<std::mutex> cl(m_mutex);
    m_pcl = nullptr;
  }
  // The access an error names: the access itself, or the one its name
  // still reaches (null: none, or gone).
  static CDataAccess* s_pclAcces(const CXError& cl);

 private:
  mutable std::mutex m_mutex;
  CDataAccess* m_pcl;
};

}  // namespace vj

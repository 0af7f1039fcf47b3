// CInfoEx: the critical-section record of a declaration carrying the
// critical-section attribute (36): a recursive mutex, owned by the variable
// manager that declared the variable; the variable holds it for each
// assignment, push, reset and section operation on it.
#pragma once

#include <mutex>

namespace vj {

class CInfoEx {
 public:
  void Entre() { m_clMutex.lock(); }
  void Sort() { m_clMutex.unlock(); }

 private:
  std::recursive_mutex m_clMutex;
};

// Holds a variable's own mutex for a scope (none: nothing).
class CVerrouInfoEx {
 public:
  explicit CVerrouInfoEx(CInfoEx* pcl) : m_pcl(pcl) {
    if (m_pcl != nullptr) m_pcl->Entre();
  }
  ~CVerrouInfoEx() {
    if (m_pcl != nullptr) m_pcl->Sort();
  }
  CVerrouInfoEx(const CVerrouInfoEx&) = delete;
  CVerrouInfoEx& operator=(const CVerrouInfoEx&) = delete;

 private:
  CInfoEx* m_pcl;
};

}  // namespace vj

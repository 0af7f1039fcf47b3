// CSectionCritique: a recursive mutex held by an object as a base, without
// virtual operations: the same thread may enter it again; every Entre is
// matched by one Sort.
#pragma once

#include <mutex>

namespace vj {

class CSectionCritique {
 public:
  CSectionCritique() = default;
  CSectionCritique(const CSectionCritique&) = delete;
  CSectionCritique& operator=(const CSectionCritique&) = delete;

  void Entre() { m_clMutex.lock(); }
  bool bEssaieEntrer() { return m_clMutex.try_lock(); }
  void Sort() { m_clMutex.unlock(); }

 private:
  std::recursive_mutex m_clMutex;
};

}  // namespace vj

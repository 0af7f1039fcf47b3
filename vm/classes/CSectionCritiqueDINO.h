// CSectionCritiqueDINO: a critical section guarding native objects; the
// same thread may enter it again. vRelease gives it up when its user is
// done with it; the base has nothing to give back.
// CSectionCritiqueDINODyn: one created on demand; no reference count: its
// vRelease destroys and frees it.
#pragma once

#include <mutex>

namespace vj {

class CSectionCritiqueDINO {
 public:
  CSectionCritiqueDINO() = default;
  CSectionCritiqueDINO(const CSectionCritiqueDINO&) = delete;
  CSectionCritiqueDINO& operator=(const CSectionCritiqueDINO&) = delete;
  virtual ~CSectionCritiqueDINO() = default;

  void Entre() { m_clMutex.lock(); }
  bool bEssaieEntrer() { return m_clMutex.try_lock(); }
  void Sort() { m_clMutex.unlock(); }
  virtual void vRelease() {}

 private:
  std::recursive_mutex m_clMutex;
};

class CSectionCritiqueDINODyn final : public CSectionCritiqueDINO {
 public:
  // REQUIRES: made with new; no thread is inside.
  void vRelease() override { delete this; }
};

}  // namespace vj

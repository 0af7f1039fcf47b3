// IRequeteManager: object 30 "RequeteManager" of the SQL library (component
// 28), the SQL query manager. Its operations after Release come with the
// SQL library.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

class IRequeteManager : public IStdVersion {
 public:
  static constexpr int kOBJET = 30;
  static constexpr int kVERSION = 2;

  virtual int Release() = 0;  // 6

 protected:
  ~IRequeteManager() = default;
};

}  // namespace vj

// ISQLFilterManager: object 31 "SQLFilterManager" of the SQL library
// (component 28). Its operations after Release come with the SQL library.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

class ISQLFilterManager : public IStdVersion {
 public:
  static constexpr int kOBJET = 31;
  static constexpr int kVERSION = 1;

  virtual int Release() = 0;  // 6

 protected:
  ~ISQLFilterManager() = default;
};

}  // namespace vj

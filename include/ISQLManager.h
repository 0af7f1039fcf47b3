// ISQLManager: object 32 "SQLManager" of the SQL library (component 28).
// The engine gives it its utility object once, when it binds the library.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

class IQBUtil;

class ISQLManager : public IStdVersion {
 public:
  static constexpr int kOBJET = 32;
  static constexpr int kCOMPOSANTE = 28;
  static constexpr int kVERSION = 2;

  virtual int Release() = 0;                        // 6
  virtual void SetQBUtil(IQBUtil* piQBUtil) = 0;    // 7

 protected:
  ~ISQLManager() = default;
};

}  // namespace vj

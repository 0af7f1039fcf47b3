// ISqlAnalyse: object 5 "SqlAnalyse" of the SQL library (component 28).
// Released by its first operation; the others come with the SQL library.
#pragma once

namespace vj {

class ISqlAnalyse {
 public:
  static constexpr int kOBJET = 5;

  virtual void Release() = 0;  // 0

 protected:
  ~ISqlAnalyse() = default;
};

}  // namespace vj

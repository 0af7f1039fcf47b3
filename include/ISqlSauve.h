// ISqlSauve: object 6 "SqlSauve" of the SQL library (component 28).
// Released by its first operation; the others come with the SQL library.
#pragma once

namespace vj {

class ISqlSauve {
 public:
  static constexpr int kOBJET = 6;

  virtual void Release() = 0;  // 0

 protected:
  ~ISqlSauve() = default;
};

}  // namespace vj

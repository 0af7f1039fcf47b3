// IInfoSaaS: the SaaS settings of the project (its mode). Owned by the
// project description; valid while the description lives.
#pragma once

namespace vj {

class IInfoSaaS {
 public:
  virtual int vnGetVersionIInfoSaaS() const = 0;  // 1
  virtual int veGetModeSaaS() const = 0;

 protected:
  ~IInfoSaaS() = default;
};

}  // namespace vj

// CLink: the description of a link between two tables. An empty one is
// object 77 of the engine's pQueryProxy. Its content comes with the data
// access and links of the engine.
#pragma once

namespace vj {

class CLink {
 public:
  CLink() = default;
  virtual ~CLink() = default;
};

}  // namespace vj

// CLink: the description of a link between two tables. An empty one is
// object 77 of the engine's pQueryProxy. Its content comes with the data
// access and links of the engine. Reference counted: the items that take
// part in a link hold it (CItem's primary and foreign links).
#pragma once

#include "util/buffers/CVJUnknown.h"

namespace vj {

class CLink : public CVJUnknown {
 public:
  CLink() = default;
  ~CLink() override = default;
};

}  // namespace vj

// CItem: the description of one item (column) of a table: name, type, size,
// options. An empty one is object 75 of the engine's pQueryProxy. Its
// content comes with the items and records of the engine.
#pragma once

namespace vj {

class CItem {
 public:
  CItem() = default;
  virtual ~CItem() = default;
};

}  // namespace vj

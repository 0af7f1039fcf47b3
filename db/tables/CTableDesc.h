// CTableDesc: the description of a table (its items, keys and links). An
// empty one is object 74 of the engine's pQueryProxy. Its content comes with
// the table descriptions of the engine.
#pragma once

namespace vj {

class CTableDesc {
 public:
  CTableDesc() = default;
  virtual ~CTableDesc() = default;
};

}  // namespace vj

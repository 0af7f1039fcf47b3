// ISQLInterval: one interval of a range of an SQL filter: its minimum and
// maximum key values (binary values in the key's form, empty: open) and
// whether each is included. Owned by its filter.
#pragma once

namespace vj {

class CAny;

class ISQLInterval {
 public:
  virtual CAny* pclGetValMin() = 0;  // 0
  virtual bool bIsMinIn() = 0;       // 1
  virtual CAny* pclGetValMax() = 0;  // 2
  virtual bool bIsMaxIn() = 0;       // 3

 protected:
  ~ISQLInterval() = default;
};

}  // namespace vj

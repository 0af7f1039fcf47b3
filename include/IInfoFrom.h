// IInfoFrom: one entry of a statement's FROM clause as the engine and the
// connectors read it: the table (or view) name, its alias (the name when
// none was given), where both stand in the statement text, and the
// statement of a sub-query entry. The entry counts its references; the
// strings stay valid as long as it lives. Positions are character offsets
// of the statement text: left start column, top start line, right end
// column, bottom end line (lines are 0); an entry without alias has the
// alias position 0, 0, 0, 0.
//
// The SQL library also exports these operations as C functions, each
// forwarding to the entry it is given (never null) through this table:
//   Export_IInfoFrom_pszGetNom, Export_IInfoFrom_pszGetAlias,
//   Export_IInfoFrom_stGetPosition(entry, tagRECT*),
//   Export_IInfoFrom_piGetSource, Export_IInfoFrom_stGetPositionAlias(entry, tagRECT*).
#pragma once

#include "util/platform/WinRect.h"

namespace vj {

class ICommandeSql;

class IInfoFrom {
 public:
  virtual int vAddRef() = 0;                              // 0
  virtual int vRelease() = 0;                             // 1
  virtual const wchar_t* pszGetNom() const = 0;           // 2
  virtual const wchar_t* pszGetAlias() const = 0;         // 3
  virtual tagRECT stGetPosition() const = 0;              // 4: of the name
  virtual ICommandeSql* piGetSource() const = 0;          // 5: null for a table
  virtual tagRECT stGetPositionAlias() const = 0;         // 6

 protected:
  ~IInfoFrom() = default;
};

}  // namespace vj

// IObjetAPCodeETA: the report form of an interface object (a report or one
// of its controls). Its properties are read and written by number through
// IObjetAPCode's property operations.
#pragma once

#include "include/IObjetAPCode.h"

namespace vj {

class IObjetAPCodeETA : public IObjetAPCode {
 protected:
  ~IObjetAPCodeETA() = default;
};

}  // namespace vj

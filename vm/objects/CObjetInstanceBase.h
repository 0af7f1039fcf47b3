// CObjetInstanceBase: a class instance (or structure) seen as a counted
// value object: the object is also the holder of what it designates.
// Destroying it first gives back the holder's reference on the instance,
// then ends the holder. Classes built on it say their kind and type.
//
// It is reached by components through the value object's own interface:
// the object-base interface (whose counting answers the count) cannot be a
// further direct base, its counting operations clashing with the value
// object's.
#pragma once

#include "vm/classes/CManipuleInstance.h"
#include "vm/objects/CObjetBase.h"

namespace vj {

class CObjetInstanceBase : public CObjetAddRefRelease, public CManipuleInstance {
 protected:
  CObjetInstanceBase() = default;
  ~CObjetInstanceBase() override;
};

}  // namespace vj

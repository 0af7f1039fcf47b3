// bKindExact<T>(cl): whether cl is of the very class T (not of a class
// derived from it), told by the place of its type's name: the test of a
// road one kind takes, at the cost of a few loads and one comparison, where
// comparing the two type_info objects compares their names' texts whenever
// the kinds differ. Every library keeps its symbols to itself, so that a
// class's name lies in one place of the library that defines it: an object
// whose class another library defines answers false, and takes the general
// road its caller keeps for any other kind.
#pragma once

#include <typeinfo>

namespace vj {

template <class T, class U>
inline bool bKindExact(const U& cl) noexcept {
  return typeid(cl).name() == typeid(T).name();
}

}  // namespace vj

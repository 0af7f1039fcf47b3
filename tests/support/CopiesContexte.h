// CCopiesContexte: the map of copies of a context copy, keyed by pointer,
// as the copies of the SQL trees and statements use it.
#pragma once

#include "util/containers/CHashTableBounce.h"

namespace vj::test {

class CCopiesContexte : public CHashTableBounce {
 public:
  explicit CCopiesContexte(unsigned n) : CHashTableBounce(n) {
    SetHashVal(CHashTableBounce::dwPtrHashVal);
    SetCmp(CHashTableBounce::nPtrCompare);
  }
};

}  // namespace vj::test

// The number of the engine error a call throws.
#pragma once

#include "util/errors/CXError.h"

namespace vj::test {

// The number of an engine error, 0 when it threw none.
template <typename F>
unsigned int nErreurDe(F&& f) {
  try {
    f();
  } catch (const CXError& cl) {
    return cl.nGetUserErrorCode();
  }
  return 0;
}

}  // namespace vj::test

// IQBContextExtended: the extension of the engine context interface that the
// machine, the SQL library and the Java bridge call, one operation per
// database function of the language, bound by position. The operations come
// with the engine context; so far the machine calls one of them: the
// context's current error (its level tells warnings, below 3, from errors).
#pragma once

#include "include/IQBContext.h"

namespace vj {

class CXError;

class IQBContextExtended : public IQBContext {
 public:
  // The engine context's current error object (owned by the context).
  virtual CXError* pclGetError() = 0;

 protected:
  ~IQBContextExtended() = default;
};

}  // namespace vj

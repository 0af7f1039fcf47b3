// IQBContext: the engine context interface, through which the machine and
// the other libraries reach one engine context (CContext in the engine).
// Its operations are declared with the engine context; until then it only
// names the type that crosses libraries.
#pragma once

namespace vj {

class IQBContext {
 protected:
  ~IQBContext() = default;
};

}  // namespace vj

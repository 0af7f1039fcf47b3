// INAConnectionDescription: the engine's description of a connection to a
// data source, as the machine holds it: an opaque object handed back to the
// engine context's connection operations, with counted references (the
// machine keeps one while a language value designates the connection).
#pragma once

namespace vj {

class INAConnectionDescription {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;

 protected:
  ~INAConnectionDescription() = default;
};

}  // namespace vj

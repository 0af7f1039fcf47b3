// CContexteExecution: the execution context a machine runs in, as the value
// model names it. The context itself comes with the compiled code.
#pragma once

namespace vj {

class CContexteExecution {
 public:
  // The full logical name of the context.
  virtual const wchar_t* vpszGetNomLogiqueComplet() = 0;

 protected:
  ~CContexteExecution() = default;
};

}  // namespace vj

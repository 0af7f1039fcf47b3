// IAppelant: who asked a machine to run a treatment from outside the
// instruction loop (a request of another thread, a component), recorded in
// the frame for the run. An exception that the frame leaves untaken is
// offered to it: when it takes exceptions, it receives the error instead of
// the treatment's own handling.
#pragma once

namespace vj {

class CXError;

class IAppelant {
 public:
  // Whether the caller takes the exceptions of the run.
  virtual bool vbTraiteException() = 0;
  // Receives an exception of the run (copied; the caller keeps its own).
  virtual void vSignaleException(CXError* pclErreur) = 0;

 protected:
  ~IAppelant() = default;
};

}  // namespace vj

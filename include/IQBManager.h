// IQBManager: the process-wide engine manager (object 76 of the database
// component), as far as the machine calls it: the copy of an engine context
// for another thread.
#pragma once

namespace vj {

class CXError;
class IQBContext;
class IQBContextExtended;

class IQBManager {
 public:
  // Copy options the machine passes.
  static constexpr int kCOPIE_MODE_2 = 32;  // copy mode 2 of a thread
  static constexpr int kCOPIE = 31;         // any other copy mode

  // A new engine context copied from the given one for another thread (one
  // external reference for the caller); null with the error filled.
  virtual IQBContextExtended* piGetCopyOfContext(IQBContext* piContexte, int nOptions, CXError* pclErreur) = 0;

 protected:
  ~IQBManager() = default;
};

}  // namespace vj

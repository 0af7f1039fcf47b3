// IVMRef: a statement's reference to the language machine that runs the
// language's procedures it calls (one per statement, the main query's for a
// sub-query): it gives the machine of the current thread, set up with the
// statement's context and ANSI/Unicode mode. Counted: each holder takes a
// reference with vAddRef and gives it back with vRelease.
#pragma once

namespace vj {

class CCompatAnsiUnicode;
class CXError;
class IVM;

class IVMRef {
 public:
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  // The machine of the current thread; null with the error filled.
  virtual IVM* piGetIVM(CXError* pclErreur, const CCompatAnsiUnicode& clCompat) = 0;

 protected:
  ~IVMRef() = default;
};

}  // namespace vj

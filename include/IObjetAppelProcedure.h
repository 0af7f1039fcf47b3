// IObjetAppelProcedure: what the accessor of kind 12 of a native class
// returns (through piGetInterfaceAccesseur, as an IObjetBase): the way into
// a component object for the methods that the language calls by name. The
// machine hands the interface the call's parameters as a procedure call
// (IAppelProcedure: parameter count, each parameter, the return value) and
// a call context whose return slot is the call's result slot; the failure,
// or the status the component asks for, comes back in the level of the
// given error object (1 success, 2 non-fatal, 3 fatal, 0x40000001 call
// again, 0x40000003 abandon, 0x40000004 and 0x40000008 end of program,
// 0x10001 to 0x10006 and 0x20001 warnings).
//
// Slots after those of IObjetBase, in this order.
#pragma once

#include "include/IObjetBase.h"

namespace vj {

class CCtxInfo;
class CXError;
class IAppelProcedure;

class IObjetAppelProcedure : public IObjetBase {
 public:
  static constexpr int kVERSION = 1;
  virtual int vnGetVersionIObjetAppelProcedure() { return kVERSION; }
  // Calls the object's method of that name.
  virtual void vAppelleMethode(const wchar_t* pszNom, IAppelProcedure* piAppel, CCtxInfo* pclCtx,
                               CXError* pclErreur) = 0;

 protected:
  ~IObjetAppelProcedure() = default;
};

}  // namespace vj

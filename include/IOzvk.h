// IOzvk: the interface of component 62 (object 19 "Ozvk"), outside the
// system, started on first need and stopped with a count, like the object
// gateway of the user-interface component. Its first operation releases it;
// its third gives its execution interface.
#pragma once

namespace vj {

struct HINSTANCE__;
class CXError;
class ILibShop;

class IOzvk {
 public:
  virtual void vRelease() = 0;
  virtual void vReserveOzvk() {}
  virtual void* vpGetExecution(int nOption) = 0;

  // Process-wide state, on the thread that runs the user-interface component.
  static IOzvk* ms_piOzvk;
  static HINSTANCE__* ms_hDLLOzvk;
  static int ms_nNbInit;

  // Starts one use: asks the shop for the interface on the first.
  static bool s_bInit(ILibShop* piShop, CXError& clErreur);
  // Starts one use with an interface and a module handle given by the caller.
  static bool s_bInit(ILibShop* piShop, IOzvk* piOzvk, HINSTANCE__* hDLL, CXError& clErreur);
  // Ends one use; the last releases the interface.
  static void s_Term();
  static void* s_piGetExeOzvk();

 protected:
  ~IOzvk() = default;
};

}  // namespace vj

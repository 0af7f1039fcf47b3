// CCtxInfo: the calling context of a component access, which carries the
// calling machine, an option word (32: a walk of a native object's members
// for a dump), for a method call the slot that receives its result
// (RetourMethodeComposante), and for a call of an object as a function
// that call's argument count and information.
#pragma once

namespace vj {

class CSLevel;
class IInfoKLAppel;
class IVM;

class CCtxInfo {
 public:
  explicit CCtxInfo(IVM* piVM = nullptr) : m_piVM(piVM) {}
  IVM* piGetVM() const { return m_piVM; }

  unsigned int m_nOptions = 0;
  CSLevel* m_pclRetour = nullptr;  // the return slot of a method call, or none
  // The call in progress when a component object is called as a function:
  // its argument count and the caller's call information.
  int m_nNbArgument = 0;
  IInfoKLAppel* m_piInfoAppel = nullptr;

 private:
  IVM* m_piVM;
};

}  // namespace vj

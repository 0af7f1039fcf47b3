// CCtxInfo: the calling context of a component access, which carries the
// calling machine, an option word (32: a walk of a native object's members
// for a dump) and, for a method call, the slot that receives its result
// (RetourMethodeComposante).
#pragma once

namespace vj {

class CSLevel;
class IVM;

class CCtxInfo {
 public:
  explicit CCtxInfo(IVM* piVM = nullptr) : m_piVM(piVM) {}
  IVM* piGetVM() const { return m_piVM; }

  unsigned int m_nOptions = 0;
  CSLevel* m_pclRetour = nullptr;  // the return slot of a method call, or none

 private:
  IVM* m_piVM;
};

}  // namespace vj

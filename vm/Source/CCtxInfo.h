// CCtxInfo: the calling context of a component access, which carries the
// calling machine and an option word (32: a walk of a native object's
// members for a dump).
#pragma once

namespace vj {

class IVM;

class CCtxInfo {
 public:
  explicit CCtxInfo(IVM* piVM = nullptr) : m_piVM(piVM) {}
  IVM* piGetVM() const { return m_piVM; }

  unsigned int m_nOptions = 0;

 private:
  IVM* m_piVM;
};

}  // namespace vj

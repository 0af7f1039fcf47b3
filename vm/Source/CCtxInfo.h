// CCtxInfo: the calling context of a component access, which carries the
// calling machine.
#pragma once

namespace vj {

class IVM;

class CCtxInfo {
 public:
  explicit CCtxInfo(IVM* piVM = nullptr) : m_piVM(piVM) {}
  IVM* piGetVM() const { return m_piVM; }

 private:
  IVM* m_piVM;
};

}  // namespace vj

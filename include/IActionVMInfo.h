// IActionVMInfo: what the caller of the engine manager's bGetAction (the
// component that runs the main thread's event loop) is handed for a server
// call it treats itself: the call's number, then its first parameter as
// text and its second as an integer when the call has them. What the
// component does with them is its own. Slots 0 to 8 are the component's.
#pragma once

namespace vj {

class IActionVMInfo {
 public:
  virtual void vReserveActionVMInfo0() {}
  virtual void vReserveActionVMInfo1() {}
  virtual void vReserveActionVMInfo2() {}
  virtual void vReserveActionVMInfo3() {}
  virtual void vReserveActionVMInfo4() {}
  virtual void vReserveActionVMInfo5() {}
  virtual void vReserveActionVMInfo6() {}
  virtual void vReserveActionVMInfo7() {}
  virtual void vReserveActionVMInfo8() {}
  virtual void SetNumero(unsigned int nNumero) = 0;   // 9
  virtual void SetTexte(const wchar_t* pszTexte) = 0; // 10
  virtual void SetEntier(int nEntier) = 0;            // 11

 protected:
  ~IActionVMInfo() = default;
};

}  // namespace vj

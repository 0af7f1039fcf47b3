// IJNISablier: a busy indicator that the engine shows while a long
// operation runs (a text, updated as it goes) and hides at its end; the Java
// bridge implements it over a Java object. Slots in this order.
#pragma once

namespace vj {

class IJNISablier {
 public:
  virtual void vShow(const wchar_t* pszTexte) = 0;
  virtual void vHide() = 0;
  virtual void vRepaint() = 0;

 protected:
  ~IJNISablier() = default;
};

}  // namespace vj

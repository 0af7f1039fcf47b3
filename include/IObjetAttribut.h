// IObjetAttribut: an object of a component whose attributes the language
// reaches by name (object..attribute). Slots in this order after the six of
// IInterfaceObjetBase.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CCtxInfo;
class CNomStandard;
class CXError;
class IObjetBase;

class IObjetAttribut : public IInterfaceObjetBase {
 public:
  // The attribute of that name, with one reference; null when there is none
  // (the error filled). nOption: bit 0 the lookup is made for a frame other
  // than the running one.
  virtual IObjetBase* vpiGetAttribut(const CNomStandard& clNom, unsigned int nOption, CCtxInfo* pclCtx,
                                     CXError* pclErreur) = 0;  // 6

 protected:
  ~IObjetAttribut() = default;
};

}  // namespace vj

// IObjetAttribut: the attributes of a component object by name (an
// accessor of kind 11). The attribute comes with one reference; null when
// there is none (the error filled when the mode asks for it).
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CCtxInfo;
class CNomStandard;
class CXError;
class IObjetBase;

class IObjetAttribut : public IInterfaceObjetBase {
 public:
  virtual int vnGetVersionIObjetAttribut() { return 1; }
  virtual IObjetBase* vpiGetAttribut(const CNomStandard& clNom, int nMode, CCtxInfo* pclCtx, CXError* pclErreur) = 0;

 protected:
  ~IObjetAttribut() = default;
};

}  // namespace vj

// IObjetTableauCle: an object of a component whose elements are reached by
// two keys (object[key1, key2]). Slots in this order after the six of
// IInterfaceObjetBase.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CAny;
class CCtxInfo;
class CXError;
class IObjetBase;

class IObjetTableauCle : public IInterfaceObjetBase {
 public:
  // The element at the two keys, with one reference; null when there is
  // none (the error filled).
  virtual IObjetBase* vpiGetElementTableauCle(const CAny& clCle1, const CAny& clCle2, CCtxInfo* pclCtx,
                                              CXError* pclErreur) = 0;  // 6

 protected:
  ~IObjetTableauCle() = default;
};

}  // namespace vj

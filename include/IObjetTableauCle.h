// IObjetTableauCle: a two-dimension array of objects whose rows and
// columns a component designates by keys (an accessor of kind 9 or 19).
// Its first operations are those of IObjetTableau (row count, column
// count, element by 0-based row and column, extensibility, the modifiable
// view in the same place); then the element of two keys. Elements come
// with one reference; null outside, the error filled by the component.
#pragma once

#include "include/IObjetTableau.h"

namespace vj {

class CAny;
class CCtxInfo;
class CXError;
class IObjetBase;

class IObjetTableauCle : public IObjetTableau {
 public:
  virtual IObjetBase* vpiGetElementTableauCle(const CAny& /*clLigne*/, const CAny& /*clColonne*/, CCtxInfo* /*pclCtx*/,
                                              CXError* /*pclErreur*/) {
    return nullptr;
  }

 protected:
  ~IObjetTableauCle() = default;
};

}  // namespace vj

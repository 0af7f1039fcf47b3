// IInfoCtxCollecteur: what a caller of the topology collector tells about
// its context: one operation that fills the context text of a record.
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

class IInfoCtxCollecteur {
 public:
  virtual void vRemplitContexte(CXYString<wchar_t>& strContexte) = 0;

 protected:
  ~IInfoCtxCollecteur() = default;
};

}  // namespace vj

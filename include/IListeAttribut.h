// IListeAttribut: the extension attributes of one declaration, as components
// see them. Version 1; slot order is the machine's.
#pragma once

#include "include/IAttributExtension.h"

namespace vj {

class IListeAttribut {
 public:
  // The first attribute of that kind, null when there is none.
  virtual IAttributExtension* vpiGetAttributType(IAttributExtension::ETypeAttribut eType) const = 0;

 protected:
  ~IListeAttribut() = default;
};

}  // namespace vj

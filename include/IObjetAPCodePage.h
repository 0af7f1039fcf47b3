// IObjetAPCodePage: the page form of an interface object; its IObjetAPCode
// part is the page as any interface object.
#pragma once

#include "include/IObjetAPCode.h"

namespace vj {

class IObjetAPCodePage : public IObjetAPCode {
 protected:
  ~IObjetAPCodePage() = default;
};

}  // namespace vj

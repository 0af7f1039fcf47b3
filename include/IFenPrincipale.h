// IFenPrincipale: the main-window form of an interface object; its
// IObjetAPCode part is the window as any interface object.
#pragma once

#include "include/IObjetAPCodeOBJ.h"

namespace vj {

class IFenPrincipale : public IObjetAPCodeOBJ {
 protected:
  ~IFenPrincipale() = default;
};

}  // namespace vj

// CComposanteQuillbase: the engine's language component object (object 60
// of its pQueryProxy), one per request, through which the machine calls the
// engine's language functions. The facade methods and the declaration
// tables come with the engine's language binding; so far it is the
// component library base bound to the engine's module.
#pragma once

#include "util/module/CKLLibrary.h"

namespace vj {

class CComposanteQuillbase : public CKLLibrary {
 public:
  CComposanteQuillbase();
};

}  // namespace vj

// CComposanteJava: the bridge's language component object (object 60, a new
// one per request). It serves no function of its own yet: the language's
// Java functions come with the start of a Java virtual machine from the
// language.
#pragma once

#include "util/module/CKLLibrary.h"

namespace vj {

class CComposanteJava : public CKLLibrary {
 public:
  CComposanteJava();
};

}  // namespace vj

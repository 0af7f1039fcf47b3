// CComposanteQuillbase: the engine's language component object (object 60
// of its pQueryProxy), one per request, through which the machine calls the
// engine's language functions. The facade methods and the declaration
// tables come with the engine's language binding; so far it is the
// component library base bound to the engine's module.
#pragma once

#include "util/module/CKLLibrary.h"
#include "util/strings/CXYString.h"

namespace vj {

class CComposanteQuillbase : public CKLLibrary {
 public:
  CComposanteQuillbase();

  // The four texts of the component that the engine context's variables 79
  // to 82 address (n from 0 to 3).
  static constexpr int kNB_TEXTES_VARIABLES = 4;
  CXYString<wchar_t>& sGetTexteVariable(int n) { return m_tabTextesVariables[n]; }

 private:
  CXYString<wchar_t> m_tabTextesVariables[kNB_TEXTES_VARIABLES];
};

}  // namespace vj

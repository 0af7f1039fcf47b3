// COnHErrorDelegateJava: the engine's error assistance answered by Java:
// the static method onErreurQB "(JIILjava/lang/String;)I" of
// talmor/vjjava/database/qb/VJQB_Manager receives the engine context (its
// handle as Java holds it, 0 for a context Java was not given), the error
// number, the assistance kind and the error's message; its int is the
// answer to the engine. Without the class or the method the answer is 0
// and no exception is left pending; an exception the method throws is
// cleared into the last error (java/callbacks/AppelJava.h) and the answer
// is 0.
//
// One delegate serves the process: the bridge owns it and installs it in
// the engine manager whenever Java loads the engine.
#pragma once

#include "include/IOnHErrorDelegate.h"

namespace vj {

class COnHErrorDelegateJava final : public IOnHErrorDelegate {
 public:
  unsigned int vnOnHError(IQBContextExtended* piContexte, bool bDoublonRequete, int eGenre,
                          const wchar_t* pszTable) override;
  // The process's delegate.
  static COnHErrorDelegateJava* s_pclGet();
};

}  // namespace vj

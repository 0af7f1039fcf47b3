// The end of a class instance for the language, as the two ways of letting
// go of an instance's reference run it: marked as in its destructor, the
// destructor walk of its class between the instance's before and after
// steps. The reference being given back still holds the instance's block.
// The result is the destructor's (the end is complete either way). The
// caller has taken the end (CInstanceClasse::bPrendFinLangage), so that of
// two threads letting go at once only one runs it.
#pragma once

#include "vm/classes/CKLClass.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

inline bool bFinInstanceLangage(CInstanceClasse* pclInstance, CKLClass* pclClasse, CVM* pclVM) {
  pclInstance->AvantDestructeur(pclVM);
  const bool b = pclClasse->vbTermineInstance(pclInstance, pclVM);
  pclInstance->ApresDestructeur(pclVM);
  return b;
}

}  // namespace vj

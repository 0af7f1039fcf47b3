// CManipuleInstanceClasse: the holder of a class instance that a frame is
// about to use (its object of code): it points at the instance unless the
// instance's destructor has started.
#pragma once

#include "vm/classes/CManipuleInstance.h"

namespace vj {

class CCodeExec;
class CInstanceClasse;
class CXError;

class CManipuleInstanceClasse final : public CManipuleInstance {
 public:
  // No instance: true, nothing designated. An instance whose destructor
  // has started: user error 2416 with the frame's treatment name, false.
  // Otherwise the holder designates the instance (no reference taken):
  // true.
  bool bPrepareInstance(CInstanceClasse* pclInstance, CCodeExec* pclFrame, CXError* pclErreur);
};

}  // namespace vj

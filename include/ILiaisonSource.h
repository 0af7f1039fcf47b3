// ILiaisonSource: the source side of data bindings, which the machine's
// global factory makes for a value that can be bound (IObjetSource).
// Counted. The targets bound to the value keep their source links in it;
// vSupprimeLiaison removes them (their targets forget them). Slot order is
// the machine's.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CLiaisonSource;
class CXError;
class IObjetBase;

class ILiaisonSource : public IInterfaceObjetBase {
 public:
  virtual int vnGetVersionILiaisonSource() = 0;
  // Notices of a change of the value: accepted and ignored (false).
  virtual bool vbNotifieModification(int n1, int n2, CXError* pclErreur) = 0;
  virtual bool vbNotifieModificationObjet(IObjetBase* pi, int n1, int n2, CXError* pclErreur) = 0;
  // The machine's own object behind the interface.
  virtual CLiaisonSource* vpclGetCLiaisonSource() = 0;
  virtual void vSupprimeLiaison() = 0;

 protected:
  ~ILiaisonSource() = default;
};

}  // namespace vj

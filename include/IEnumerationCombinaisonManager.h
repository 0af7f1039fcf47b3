// IEnumerationCombinaisonManager (version 1): a list of external
// enumeration and combination types that another library (the database
// engine) asks of the machine to carry the types of its items: it numbers
// the types from 0 in the order of addition or loading, and saves them as
// one block (in table descriptions and client/server exchanges) that the
// other side loads back. Types equal to one already alive in the process
// are shared, not copied. Slot order is the machine's; reserved slots
// follow.
//
// A list is used by one thread at a time; its count is atomic.
#pragma once

#include "include/CHash256.h"
#include "include/IInterfaceAddRefRelease.h"

namespace vj {

class CVJBufferMark;
class CXError;
class ICombinaisonVM;
class IEnumerationVM;

class IEnumerationCombinaisonManager : public IInterfaceAddRefRelease {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionIEnumerationCombinaisonManager() = 0;
  // Loads a block at the cursor and appends its types; false with the
  // error filled on a damaged block (types read before stay).
  virtual bool vbCharge(CVJBufferMark* pclBuffer, CXError* pclErreur) = 0;
  // The type at an index, with one reference for the caller; null when the
  // index lies outside the list or the type there is of the other kind.
  virtual IEnumerationVM* vpiGetEnumeration(int nIndice) = 0;
  virtual ICombinaisonVM* vpiGetCombinaison(int nIndice) = 0;
  // The index of the type (the existing one when the list holds it); -1
  // for a type the machine did not make.
  virtual int vnAjouteEnumeration(IEnumerationVM* pi) = 0;
  virtual int vnAjouteCombinaison(ICombinaisonVM* pi) = 0;
  // Appends the block at the cursor.
  virtual void vSauve(CVJBufferMark* pclBuffer) = 0;
  // The identity hash of the type at an index (not valid outside the list).
  virtual CHash256 vGetHash(int nIndice) = 0;
  virtual int vnGetNbType() = 0;
  virtual void vReserve1() {}
  virtual void vReserve2() {}
  virtual void vReserve3() {}
  virtual void vReserve4() {}

 protected:
  ~IEnumerationCombinaisonManager() = default;
};

}  // namespace vj

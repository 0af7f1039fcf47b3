// CObjetTableau: the language's array object, as far as the machine's other
// parts use it so far: its dimensions (first dimension first), the type of
// its elements, the access check that guards a modification, and the
// modifications the component view of a variable asks for (empty it,
// remove its rows, change its dimensions). The array proper (storage,
// elements, sorting and searching) implements these.
//
// The access check (mode 3: a modification) may take the array's critical
// section while several threads run; FinAcces leaves what the check took,
// on every path.
#pragma once

#include "vm/types/CTypeCommun.h"

namespace vj {

class CVM;
class CXError;

class CObjetTableau {
 public:
  static constexpr int kACCES_MODIFICATION = 3;
  static constexpr unsigned int kERREUR_PAS_TABLEAU = 2301;

  virtual int nGetNbDim() const = 0;
  // The size of each dimension, first dimension first.
  virtual const int* pnGetTabDim() const = 0;
  virtual const CTypeCommun& clGetTypeElement() const = 0;
  // False with the error filled when the array may not be accessed so.
  virtual bool bVerifieAcces(int nMode, CVM* pclVM, CXError* pclErreur) = 0;
  virtual void FinAcces() = 0;
  // Empties the array (bLignes: removes its rows, keeping the columns).
  virtual bool bSupprimeTout(bool bLignes, CVM* pclVM, CXError* pclErreur) = 0;
  // New dimensions (nNbDim sizes).
  virtual bool bRedimensionne(int nNbDim, const int* pnDim, CVM* pclVM, CXError* pclErreur) = 0;

 protected:
  CObjetTableau() = default;
  virtual ~CObjetTableau() = default;
};

}  // namespace vj

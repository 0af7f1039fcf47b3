// IVM: the virtual machine's interface, as the libraries reach it.
//
// The machine's interface is large; this header declares only what the
// utility library calls so far and grows as the libraries that call more of
// it are built. Slots are in the order the operations were declared: a new
// operation goes after the last one, never between two, so that a library
// built against an earlier form of this header still finds its slots.
#pragma once

#include "include/IInfoLangue.h"
#include "include/IKLTableau.h"
#include "include/eLANGUE.h"

namespace vj {

class CXError;
class IObjetComposante;

class IVM {
 public:
  // Growth mode of a dynamic language array (0, 1 or 2; stored in bits 1 and
  // 2 of the array's option word).
  enum EModeAgrandissement : int {};

  // A new, empty language array with the given growth mode, one reference
  // held by the caller; null when it cannot be made.
  virtual IKLTableau* piCreeTableau(EModeAgrandissement mode) = 0;

  // The information of a language of the running project (LANGUE_AUCUNE:
  // the project's current language), one reference held by the caller, who
  // gives it back with IInfoLangue::Release; null when the project has no
  // such language or when nReserve is not 0.
  virtual IInfoLangue* vpiGetInfoLangueOuNull(eLANGUE eLangue, unsigned int nReserve) = 0;

  // A generic request by action number. Action 13 asks about the code
  // treatment that is running: item 1 its caption, 2 its name (wide texts),
  // 3 its line; null or 0 when none.
  virtual unsigned long dwActionGenerique(unsigned int nAction, unsigned long nItem) = 0;

  // A new native object of the component class whose full type identifier
  // is given, made with its default constructor (its component loaded when
  // needed); its component object with one reference for the caller. Null
  // when the type is unknown or not such a class (the reason in the error
  // object, when one is given).
  virtual IObjetComposante* vpiCreeObjetComposanteParID(const wchar_t* pszIdType, CXError* pclErreur) = 0;

 protected:
  ~IVM() = default;
};

}  // namespace vj

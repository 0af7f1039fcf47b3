// IVM: the virtual machine's interface, as the libraries reach it.
//
// The machine's interface is large; this header declares only what the
// utility library calls so far and grows as the libraries that call more of
// it are built.
#pragma once

#include "include/IKLTableau.h"

namespace vj {

class IVM {
 public:
  // Growth mode of a dynamic language array (0, 1 or 2; stored in bits 1 and
  // 2 of the array's option word).
  enum EModeAgrandissement : int {};

  // A new, empty language array with the given growth mode, one reference
  // held by the caller; null when it cannot be made.
  virtual IKLTableau* piCreeTableau(EModeAgrandissement mode) = 0;

  // A generic request by action number. Action 13 asks about the code
  // treatment that is running: item 1 its caption, 2 its name (wide texts),
  // 3 its line; null or 0 when none.
  virtual unsigned long dwActionGenerique(unsigned int nAction, unsigned long nItem) = 0;

 protected:
  ~IVM() = default;
};

}  // namespace vj

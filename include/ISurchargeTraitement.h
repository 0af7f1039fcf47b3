// ISurchargeTraitement: the redefinitions of an element's treatments that an
// interface object carries (a control whose event runs a procedure value
// instead of the element's own code). The machine asks it, when it runs a
// treatment by identifier, for the procedure value that replaces that
// treatment number. Components hand it to the machine (a control's
// redefinitions), so that it crosses libraries.
#pragma once

namespace vj {

class CGeneriqueProcedure;

class ISurchargeTraitement {
 public:
  // The procedure value that redefines the treatment (borrowed), or null.
  virtual CGeneriqueProcedure* vpclGetTraitement(unsigned int nTraitement, signed char bOption) = 0;

 protected:
  ~ISurchargeTraitement() = default;
};

}  // namespace vj

// IVMExterne: the face of a machine that external code (components, other
// libraries) receives with values: stack slots outside the stack, arrays of
// the language, conversions of slots, the value factory, the string mode.
// Its slots, in order: pclCreeNiveauPileTemporaire, LibereNiveauPileTemporaire,
// vpclGetKLArray, nGetTailleElement, pbyGetAdresseElement,
// bConvertitNiveauPile, piGetVMFactory, vbCompatibleAnsi16; they are declared
// here as the machine that answers them is built. The machine is found back
// from this face (CVM::s_pclGetVM).
#pragma once

namespace vj {

class IVMExterne {
 protected:
  ~IVMExterne() = default;
};

}  // namespace vj

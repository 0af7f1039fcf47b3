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

class CSLevel;

class IVMExterne {
 public:
  // A slot of its own outside the machine's stack, empty; the caller gives
  // it back with LibereNiveauPileTemporaire, which ends what it holds.
  virtual CSLevel* pclCreeNiveauPileTemporaire() = 0;
  virtual void LibereNiveauPileTemporaire(CSLevel* pclNiveau) = 0;

 protected:
  ~IVMExterne() = default;
};

}  // namespace vj

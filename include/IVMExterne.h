// IVMExterne: the face of a machine that external code (components, other
// libraries) receives with values: stack slots outside the stack, arrays of
// the language, conversions of slots, the value factory, the string mode.
// Its slots, in order: pclCreeNiveauPileTemporaire, LibereNiveauPileTemporaire,
// vpclGetKLArray, nGetTailleElement, pbyGetAdresseElement,
// bConvertitNiveauPile, piGetVMFactory, vbCompatibleAnsi16. The machine is found back
// from this face (CVM::s_pclGetVM).
#pragma once

namespace vj {

class CKLCommunArray;
class CSLevel;
class CXError;
class IVMFactory;

class IVMExterne {
 public:
  // A slot of its own outside the machine's stack, empty; the caller gives
  // it back with LibereNiveauPileTemporaire, which ends what it holds.
  virtual CSLevel* pclCreeNiveauPileTemporaire() = 0;
  virtual void LibereNiveauPileTemporaire(CSLevel* pclNiveau) = 0;
  // A new dynamic array of elements of type nType (extra 0) and nNbDim
  // sizes, one reference for the caller; null when it cannot be made.
  virtual CKLCommunArray* vpclGetKLArray(unsigned short nType, int nNbDim, int* pnDim) = 0;
  virtual int nGetTailleElement(CKLCommunArray* pclTableau) = 0;
  // The element at the indexes (checked); null with the error.
  virtual unsigned char* pbyGetAdresseElement(CKLCommunArray* pclTableau, int nNbIndice, int* pnIndice,
                                              CXError* pclErreur) = 0;
  // Converts the slot in place to the type word; false when it cannot.
  virtual bool bConvertitNiveauPile(CSLevel* pclNiveau, unsigned short wType) = 0;
  // The value factory (object 102).
  virtual IVMFactory* piGetVMFactory() const = 0;
  // Whether texts follow the 16-bit ANSI compatibility.
  virtual bool vbCompatibleAnsi16() = 0;

 protected:
  ~IVMExterne() = default;
};

}  // namespace vj

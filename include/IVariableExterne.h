// IVariableExterne: the face of a value object of the machine that
// components see (a variable, a property, an element...). The fourteen
// operations are the first slots of every value object, in this order; only
// the interface version has a body. Values are read and written through
// stack slots; the machine is passed as the face components hold
// (IVMExterne). Reference counted: vAddRef / vRelease.
#pragma once

namespace vj {

class CSLevel;
class CTypeCommun;
class CVM;
class CXError;
class IVMExterne;
template <typename T>
class CXYString;

class IVariableExterne {
 public:
  // The kind code of the object's class (fixed per class).
  virtual int eGetType() = 0;
  // The 16-bit type word of the value.
  virtual unsigned short wGetFullType() = 0;
  // The value's own type descriptor (a variable's), or null.
  virtual const CTypeCommun* vpclGetTypeVariable() = 0;
  // The address of the value's memory, or null.
  virtual unsigned char* vpbyGetAdresseReelle() = 0;
  virtual bool vbChampActiveX() = 0;
  // Assigns the slot's value / pushes the value into the slot.
  virtual bool bAffecte(CSLevel* pclNiveau, IVMExterne* piVM, CXError* pclErreur) = 0;
  virtual bool bEmpile(CSLevel* pclNiveau, IVMExterne* piVM, CXError* pclErreur) = 0;
  virtual int vnGetVersionIVariableExterne() { return 1; }
  // The value's full name; false when it has none.
  virtual bool vbRemplitNomComplet(CXYString<wchar_t>* pclNom) = 0;
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  // 0 available, 1 not available (error recorded when one is given), 2 the
  // check failed.
  virtual int veVerifieDisponibilite(CVM* pclVM, CXError* pclErreur) = 0;
  virtual void vRemplitType(CTypeCommun& clType, CVM* pclVM) = 0;
  virtual unsigned short vwGetFullType(CVM* pclVM) = 0;

 protected:
  ~IVariableExterne() = default;
};

}  // namespace vj

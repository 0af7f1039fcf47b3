// IKLLibrary: the component library object through which the virtual
// machine talks to a language component (object 60 of the component's
// pQueryProxy).
//
// The machine calls it through this table, so the slot order is fixed: the
// version block of IStdVersion, then the operations below down to the two
// reserved ones at the end. Obsolete and deprecated operations stay in
// place for older callers. The object is destroyed by Release; it has no
// destructor in the interface.
//
// STKLAppel is the language call being served, the call record given to
// every native function of a component (and to the library's
// ChangeContexteAppel). Its first fields are the call as the machine
// builds it, in this order: the calling machine, the component, the
// function's number within it, the syntax, the number of parameters of
// the call (a stub reaches the return slot through it), the caller's call
// information (IInfoKLAppel, carried unchanged), whether the function needs
// the language's section and whether the machine holds it for this call.
// After them, what the variable hooks of a component read: the variable
// concerned, a second number handed to EcritVariable, and the call's flag
// word. It lives in memory only (native layout).
#pragma once

#include <cstddef>

#include "include/IStdVersion.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXError;
class ILibShop;
class IDumpMemoire;
class IVM;

struct STKLAppel {
  IVM* piVM = nullptr;      // the calling machine
  i32 nComposante = 0;      // component number
  i32 nFonction = 0;        // function number within the component
  i32 nSyntaxe = 0;         // syntax index
  i32 nNbParametre = 0;     // parameters of this call on the value stack
  void* piInfo = nullptr;   // the caller's IInfoKLAppel, carried unchanged
  u8 bSectionGlobale = 0;   // 1: the function needs the language's critical section
  u8 bSectionTenue = 0;     // 1: the machine entered the section for this call
  i32 nVariable = 0;        // the component variable concerned (variable hooks)
  i32 nSecond = 0;          // a second number handed to EcritVariable
  u32 nFlags = 0;           // bits 0-2: a machine made during the call gets option bit 6
};

// The call as a component's stub reads it: the machine, the component, the
// function, the syntax, the argument count (handed back unchanged with the
// result), the further word (64-bit here: the caller's call information),
// then the two section flags. For a variable reached through the record the
// machine also puts the variable's number in nFonction and the second
// number in nSyntaxe.
static_assert(offsetof(STKLAppel, nComposante) == 8 && offsetof(STKLAppel, nFonction) == 12 &&
              offsetof(STKLAppel, nSyntaxe) == 16 && offsetof(STKLAppel, nNbParametre) == 20 &&
              offsetof(STKLAppel, piInfo) == 24 && offsetof(STKLAppel, bSectionGlobale) == 32 &&
              offsetof(STKLAppel, bSectionTenue) == 33);

class IKLLibrary : public IStdVersion {
 public:
  // Destroys the object; 0.
  virtual int Release() = 0;
  virtual void* pQueryProxy(int nObjet) = 0;
  virtual void AssertValid_INTERNE_OBSOLETE() = 0;
  virtual int nGetLibraryId_OBSOLETE() = 0;
  virtual int nGetVersionKL_OBSOLETE() = 0;
  virtual int nGetVersionKLCompat_OBSOLETE() = 0;
  virtual void GetResume_DEPRECATED(wchar_t* pszBuffer, unsigned long nTaille) = 0;
  virtual void GetDescription_DEPRECATED(wchar_t* pszBuffer, unsigned long nTaille) = 0;
  virtual const wchar_t* pzGetHelpFile_DEPRECATED() = 0;
  // The library's error object, filled by the last failing call.
  virtual CXError* pclGetError() = 0;
  virtual void SetLibShop_OBSOLETE(ILibShop* piLibShop) = 0;
  virtual bool bFinInitKLL() = 0;
  virtual void TermKLL() = 0;
  virtual unsigned long dwActionGenerique(unsigned int nAction, unsigned long nValeur) = 0;
  virtual void* InfoComposante_OBSOLETE(unsigned int nCode, unsigned long nIndice) = 0;
  // Makes the call current; returns the previous one.
  virtual STKLAppel* ChangeContexteAppel(STKLAppel* pstAppel) = 0;
  // The address of the storage of the call's variable.
  virtual void* pRecupereAdresseVariable(STKLAppel* pstAppel) = 0;
  // The machine wrote the call's variable; true when the library accepted it.
  virtual bool bSignaleEcritureVariable(STKLAppel* pstAppel) = 0;
  virtual void DumpMemoireInstance(IDumpMemoire* piDump) = 0;
  virtual void m817EmptyMethodKLLibrary() const {}
  virtual void m818EmptyMethodKLLibrary() const {}

 protected:
  ~IKLLibrary() = default;
};

}  // namespace vj

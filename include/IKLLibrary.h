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
// STKLAppel is the language call being served (the call record given to
// every native function of a component): the machine that calls first; the
// variable hooks also read a variable number and a second number; the
// machine reads the call's flag word; a function stub reads the number of
// parameters of the call. It lives in memory only (native layout).
#pragma once

#include "include/IStdVersion.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXError;
class ILibShop;
class IDumpMemoire;
class IVM;

struct STKLAppel {
  IVM* piVM = nullptr;  // the calling machine
  i32 nVariable = 0;    // the component variable concerned (variable hooks)
  i32 nSecond = 0;      // a second number handed to EcritVariable
  u32 nFlags = 0;       // bits 0-2: a machine made during the call gets option bit 6
  // A function call: the component, the function's position in its table,
  // the syntax, the number of parameters on the value stack (what a stub
  // hands back replaces them), a further word of the call, and whether the
  // call runs under the language's section and holds it now.
  i32 nComposante = 0;
  i32 nFonction = 0;
  i32 nSyntaxe = 0;
  i32 nNbParametre = 0;
  i32 nMotAppel = 0;
  u8 bSectionGlobale = 0;
  u8 bSectionTenue = 0;
};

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

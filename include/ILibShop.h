// ILibShop: the machine's library shop as the other libraries see it: the
// run-time libraries known by number, loaded on first need, and the objects
// they serve.
//
// Libraries built apart call it through this table, so the slot order is
// fixed: the version block of IStdVersion (12, compatible since 3, library
// 0), three reserved slots, then the operations below. Obsolete operations
// stay in place and answer false. Every operation that takes an error object
// works without one and then reports by its result alone.
//
// Threads: every operation may be called from any thread (the shop
// serialises its tables).
#pragma once

#include "include/IStdVersion.h"

namespace vj {

struct HINSTANCE__;
class CXError;
class IKLLibrary;

class ILibShop : public IStdVersion {
 public:
  // Search options of piGetLib: 0 loads and reports every failure; 1 is
  // quiet (an unknown number is no error, a failed load leaves the error
  // cleared); 2 uses only language components already registered.
  enum eOPTIONRECHERCHE : int { RECHERCHE_NORMALE = 0, RECHERCHE_SILENCIEUSE = 1, RECHERCHE_ENREGISTREE = 2 };

  virtual void LibShop_EmptySlot_1() {}
  virtual void LibShop_EmptySlot_2() {}
  virtual void LibShop_EmptySlot_3() {}
  // Does nothing: the shop belongs to the machine.
  virtual void Release_DEPRECATED() = 0;
  // Object nObjet of library nLibrairie (loaded when needed); null, with
  // the error, when it cannot be had. pszNom names the object in messages.
  virtual void* pGetInterface1(int nObjet, int nLibrairie, const wchar_t* pszNom, CXError* pclErreur) = 0;
  virtual void* pGetInterface2(int nObjet, int nLibrairie, int n, bool b, const wchar_t* pszNom,
                               CXError* pclErreur) = 0;
  // Gives back its first argument.
  virtual void* pGetInterface3(void* pObjet, int nLibrairie, int n, bool b, const wchar_t* pszNom,
                               CXError* pclErreur) = 0;
  virtual bool bAddDllListFromReg_1_OBSOLETE() = 0;
  // The handle of library nLibrairie, loaded when needed; null on failure.
  virtual HINSTANCE__* hGetDllInstance(int nLibrairie, CXError* pclErreur) = 0;
  // The full path where library nLibrairie is looked for (pszBuffer: room
  // for 261 characters); true even when no such file exists.
  virtual bool bGetNomDLL(int nLibrairie, wchar_t* pszBuffer, CXError* pclErreur) = 0;
  virtual void* pGetInterface4(int nObjet, int nLibrairie, int n, bool b, const wchar_t* pszNom, int n2,
                               CXError* pclErreur) = 0;
  // The component object of language component nComposante (loaded when
  // needed); with bNouvelleInstance a further object for the caller.
  virtual IKLLibrary* piGetLib(int nComposante, bool bNouvelleInstance, int eOption, CXError* pclErreur) = 0;
  // True when library nLibrairie is loaded or its file can be loaded.
  virtual bool bDLLDisponible(int nLibrairie, unsigned int nFlags) = 0;
  virtual bool bAddDllListFromReg_2_OBSOLETE() = 0;
  // The handle of a loaded library, else null; never loads.
  virtual HINSTANCE__* hGetDllInstanceSansChargement(int nLibrairie) = 0;
  // The path the library was loaded from (empty when not loaded).
  virtual bool bGetEmplacementDLL(int nLibrairie, wchar_t* pszBuffer, CXError* pclErreur) = 0;
  virtual int veGetProduitVersionSpeciale() = 0;

 protected:
  ~ILibShop() = default;
};

}  // namespace vj

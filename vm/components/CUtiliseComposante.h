// CUtiliseComposante: a component user. It loads the component libraries
// that one thread (or one caller) uses, through the main machine, and keeps
// them with their function and variable tables until it is destroyed, when
// each library it loaded is given back to the shop.
//
// Not shared between threads: each thread has its own. The thread object
// (CThread) is one: a machine reaches its components through its thread's
// vpiGetComposante.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CExecContexteQB;
class CMainVM;
class CXError;
class IKLLibrary;
struct STInfoComposante;
struct STKLFonction;

class CUtiliseComposante {
 public:
  // The main machine that loads for it (null: gpclMainVM).
  explicit CUtiliseComposante(CMainVM* pclMainVM = nullptr) : m_pclMainVM(pclMainVM) {}
  CUtiliseComposante(const CUtiliseComposante&) = delete;
  CUtiliseComposante& operator=(const CUtiliseComposante&) = delete;
  // Gives back every library loaded through this user.
  virtual ~CUtiliseComposante();

  // The library of a component for this user (piGetComposante without a
  // database context); null with the error filled.
  virtual IKLLibrary* vpiGetComposante(int nComposante, CXError* pclErreur) {
    return piGetComposante(nComposante, nullptr, pclErreur);
  }
  // Prepares the call of a component's function: the component's library
  // (loaded when needed, through the machine's library shop) and the
  // function's entry. False with user error 3005 (the component's number)
  // when either is not available.
  virtual bool _bPrepareAppelFonctionInterne(int nComposante, int nFonction, IKLLibrary*& piLib,
                                             const STKLFonction*& pstFonction, CExecContexteQB* pclContexteQB,
                                             CXError* pclErreur);

  // The library of a component, loaded on the first request (the database
  // context given to the loading); null with the error filled when it does
  // not load or when there is no main machine.
  IKLLibrary* piGetComposante(int nComposante, CExecContexteQB* pclContexteQB, CXError* pclErreur);
  // The entry of a component already loaded, or null.
  const STInfoComposante* pstGetInfo(int nComposante) const;
  int nGetNbEntree() const { return m_nNbEntree; }

 private:
  CMainVM* __pclMainVM() const;
  CMainVM* m_pclMainVM;
  STInfoComposante* m_pstTable = nullptr;
  int m_nNbEntree = 0;
};

}  // namespace vj

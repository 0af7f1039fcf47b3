// CAppelAPI: one native call of a described function (an API description,
// CObjetAPI). It is built over the description, a parameter block or none,
// the index of the first argument of the call in progress, the argument
// count, the machine, the call information and the error object; the call
// itself (argument preparation from the description's parameter types, the
// library loader, the native call, the result's conversion) belongs to the
// native-call home, which the machine reaches through ms_piExecuteur. With
// no home installed a call fails with user error 5005 (the function, the
// library) and changes nothing.
//
// REQUIRES: the description outlives the call. One thread at a time.
#pragma once

#include "util/any/CAny.h"

namespace vj {

class CObjetAPI;
class CVM;
class CXError;
class IInfoKLAppel;

class CAppelAPI {
 public:
  // The native-call home: runs the call and leaves its result in the
  // call's result value; false with the error object filled.
  class IExecuteur {
   public:
    virtual bool vbAppelle(CAppelAPI& clAppel, int nFlag) = 0;

   protected:
    ~IExecuteur() = default;
  };
  static inline IExecuteur* ms_piExecuteur = nullptr;

  CAppelAPI(CObjetAPI& clDescription, void* pParametres, int nPremier, int nNbArgument, CVM* pclVM,
            IInfoKLAppel* piInfo, CXError* pclErreur)
      : m_clDescription(clDescription),
        m_pParametres(pParametres),
        m_nPremier(nPremier),
        m_nNbArgument(nNbArgument),
        m_pclVM(pclVM),
        m_piInfo(piInfo),
        m_pclErreur(pclErreur) {}
  CAppelAPI(const CAppelAPI&) = delete;
  CAppelAPI& operator=(const CAppelAPI&) = delete;

  // Runs the call (flag: bit 0 of the description's options for the
  // built-in call of a description, 0 for a functor call).
  bool bAppelleAPI(int nFlag);

  CObjetAPI& clGetDescription() const noexcept { return m_clDescription; }
  void* pGetParametres() const noexcept { return m_pParametres; }
  int nGetPremier() const noexcept { return m_nPremier; }
  int nGetNbArgument() const noexcept { return m_nNbArgument; }
  CVM* pclGetVM() const noexcept { return m_pclVM; }
  IInfoKLAppel* piGetInfo() const noexcept { return m_piInfo; }
  CXError* pclGetErreur() const noexcept { return m_pclErreur; }
  // The call's result (type base code and content).
  CAny& clGetResultat() noexcept { return m_clResultat; }

 private:
  CObjetAPI& m_clDescription;
  void* m_pParametres;
  int m_nPremier;
  int m_nNbArgument;
  CVM* m_pclVM;
  IInfoKLAppel* m_piInfo;
  CXError* m_pclErreur;
  CAny m_clResultat;
};

}  // namespace vj

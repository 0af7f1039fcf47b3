// IObjetEnumerateurDouble: a component's walk over the elements of one of
// its objects in both directions; IObjetEnumerateurDoubleID adds saved
// positions. Steps answer as a simple enumerator's (0 element with one
// reference for the caller, 1 end, 2 failure).
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CCtxInfo;
class CXError;
class IObjetBase;

class IObjetEnumerateurDouble : public IInterfaceObjetBase {
 public:
  virtual int vnGetVersionIObjetEnumerateurDouble() { return 1; }
  virtual int veGetPremier(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int veGetSuivant(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int veGetDernier(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int veGetPrecedent(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int veGetCourant(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual unsigned int vnGetFiltreAutorise() { return 0; }
  virtual IObjetBase* vpiPoseFiltre(unsigned int /*nFiltre*/, CCtxInfo* /*pclCtx*/, CXError* /*pclErreur*/) {
    return nullptr;
  }

 protected:
  ~IObjetEnumerateurDouble() = default;
};

class IObjetEnumerateurDoubleID : public IInterfaceObjetBase {
 public:
  virtual int vnGetVersionIObjetEnumerateurDoubleID() { return 2; }
  virtual int veGetPremier(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int veGetSuivant(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int veGetDernier(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int veGetPrecedent(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int veGetCourant(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  // The current position (-1 when none), a return to a saved one (0 an
  // element is there, 1 not), and its release.
  virtual int vnSauvePosition() = 0;
  virtual int veRetourPosition(int nPosition, IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual void vLiberePosition(int /*nPosition*/) {}
  virtual unsigned int vnGetFiltreAutorise() { return 0; }
  virtual IObjetBase* vpiPoseFiltre(unsigned int /*nFiltre*/, CCtxInfo* /*pclCtx*/, CXError* /*pclErreur*/) {
    return nullptr;
  }

 protected:
  ~IObjetEnumerateurDoubleID() = default;
};

}  // namespace vj

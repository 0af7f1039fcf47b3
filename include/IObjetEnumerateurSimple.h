// IObjetEnumerateurSimple: a component's forward walk over the elements of
// one of its objects. Every step answers 0 when an element is given (with
// one reference for the caller), 1 at the end, 2 on failure.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CCtxInfo;
class CXError;
class IObjetBase;

class IObjetEnumerateurSimple : public IInterfaceObjetBase {
 public:
  static constexpr int kELEMENT = 0;
  static constexpr int kFIN = 1;
  static constexpr int kECHEC = 2;

  virtual int vnGetVersionIObjetEnumerateurSimple() { return 1; }
  virtual int veGetPremier(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int veGetSuivant(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  virtual int veGetCourant(IObjetBase** ppiElement, CCtxInfo* pclCtx, CXError* pclErreur) = 0;
  // The filter bits the enumerator accepts, and the filtered object (one
  // reference; null when refused).
  virtual unsigned int vnGetFiltreAutorise() { return 0; }
  virtual IObjetBase* vpiPoseFiltre(unsigned int /*nFiltre*/, CCtxInfo* /*pclCtx*/, CXError* /*pclErreur*/) {
    return nullptr;
  }

 protected:
  ~IObjetEnumerateurSimple() = default;
};

}  // namespace vj

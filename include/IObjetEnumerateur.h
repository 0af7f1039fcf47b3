// IObjetEnumerateur: the enumerator a component's dictionary gives for a
// FOR EACH over its values (IObjetDictionnaire::vpiGetEnumerateur). The
// loop engine asks it to move (first, next: 0 a current element, 1 end, 2
// failure with the error filled), to push the current value or key into a
// stack level, and to assign the current element from a dynamic value (0
// success). Slot order after the six common ones: version, first, next,
// push value, push key, one reserved, assign.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CAny;
class CCtxInfo;
class CXError;
class INiveauPile;

class IObjetEnumerateur : public IInterfaceObjetBase {
 public:
  static constexpr int kELEMENT = 0;
  static constexpr int kFIN = 1;
  static constexpr int kECHEC = 2;
  static constexpr unsigned int kNON_OFFERT = 0x80000003u;

  virtual int vnGetVersionIObjetEnumerateur() { return 1; }                                    // 7
  virtual int vePremier(CCtxInfo* pclCtx, CXError* pclErreur) = 0;                              // 8
  virtual int veSuivant(CCtxInfo* pclCtx, CXError* pclErreur) = 0;                              // 9
  virtual unsigned int veEmpileValeur(INiveauPile* /*piNiveau*/, CCtxInfo*, CXError*) {         // 10
    return kNON_OFFERT;
  }
  virtual unsigned int veEmpileCle(INiveauPile* /*piNiveau*/, CCtxInfo*, CXError*) {            // 11
    return kNON_OFFERT;
  }
  virtual void vReserveEnumerateur1() {}                                                        // 12 reserved
  virtual unsigned int veAffecte(const CAny& /*clValeur*/, CCtxInfo*, CXError*) {              // 13
    return kNON_OFFERT;
  }

 protected:
  ~IObjetEnumerateur() = default;
};

}  // namespace vj

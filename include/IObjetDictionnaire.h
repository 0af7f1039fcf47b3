// IObjetDictionnaire: values of a component object reached by key (an
// accessor of kind 13, 14, 20 or 21). Slots after the six common ones, in
// order: version, key test, read of a key's value into a stack level, the
// enumerator used by FOR EACH, write of a key from a stack level, three
// reserved, then (twelfth to fourteenth) set (key, value), delete (key) and
// delete all. Every call takes the machine's call context and an error;
// operations answer 0 on success. Defaults: nothing offered (0x80000003).
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CAny;
class CCtxInfo;
class CXError;
class INiveauPile;
class IObjetBase;
class IObjetEnumerateur;

class IObjetDictionnaire : public IInterfaceObjetBase {
 public:
  static constexpr unsigned int kNON_OFFERT = 0x80000003u;

  virtual int vnGetVersionIObjetDictionnaire() { return 1; }                           // 7
  virtual unsigned int veExisteCle(const CAny& /*clCle*/, bool& bExiste, CCtxInfo*, CXError*) {  // 8
    bExiste = false;
    return kNON_OFFERT;
  }
  virtual unsigned int veLitCle(const CAny& /*clCle*/, INiveauPile* /*piNiveau*/, CCtxInfo*, CXError*) {  // 9
    return kNON_OFFERT;
  }
  // The enumerator of a FOR EACH, one reference for the caller; null for none.
  virtual IObjetEnumerateur* vpiGetEnumerateur(CCtxInfo*, CXError*) { return nullptr; }  // 10
  virtual unsigned int veEcritCle(const CAny& /*clCle*/, INiveauPile* /*piNiveau*/, CCtxInfo*, CXError*) {  // 11
    return kNON_OFFERT;
  }
  virtual void vReserveDictionnaire1() {}                                            // 12 - 14 reserved
  virtual void vReserveDictionnaire2() {}
  virtual void vReserveDictionnaire3() {}
  virtual unsigned int veFixeValeur(const CAny& /*clCle*/, const CAny& /*clValeur*/, CCtxInfo*, CXError*) {
    return kNON_OFFERT;
  }
  virtual unsigned int veSupprimeCle(const CAny& /*clCle*/, CCtxInfo*, CXError*) { return kNON_OFFERT; }
  virtual unsigned int veSupprimeTout(CCtxInfo*, CXError*) { return kNON_OFFERT; }

 protected:
  ~IObjetDictionnaire() = default;
};

}  // namespace vj

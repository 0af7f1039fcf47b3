// IObjetTableau: a two-dimension array of objects that a component offers
// (rows and columns counted from 0), reached through the object's base
// interface (IObjetBase::vpiGetIObjetTableau). Slots in this order after
// the six of IInterfaceObjetBase; the defaults are the answers of an array
// that offers nothing more: no rows or columns, not extensible, no
// modifiable view, the property operations and the reserved one not
// offered (0x80000003).
//
// The machine reads two slots for the native parameter types 0x20084 and
// 0x30084 (slots 11 and 12): the answer, when not zero, is what the native
// function receives.
#pragma once

#include <cstdint>

#include "include/IInterfaceObjetBase.h"

namespace vj {

class CAny;
class IObjetBase;

class IObjetTableau : public IInterfaceObjetBase {
 public:
  static constexpr unsigned int kVE_NON_OFFERT = 0x80000003u;

  // An array face that is not counted on its own answers 1.
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }

  virtual int vnGetVersionIObjetTableau() { return 1; }                 // 6
  virtual int vnGetNbLigneTableau() { return 0; }                       // 7
  virtual int vnGetNbColonneTableau() { return 0; }                     // 8
  // The element at (row, column), with one reference; null outside.
  virtual IObjetBase* vpiGetElementTableau(int /*nLigne*/, int /*nColonne*/) { return nullptr; }  // 9
  virtual bool vbLigneAutoExtensible() { return false; }               // 10
  virtual bool vbColonneAutoExtensible() { return false; }             // 11
  // The modifiable view, with one reference; null when read-only.
  virtual void* vpiGetIObjetTableauModifiable() { return nullptr; }     // 12
  virtual unsigned int __veOperationInutilise__() { return kVE_NON_OFFERT; }  // 13 (reserved)
  virtual bool vbRetourPositionTableau() { return false; }             // 14
  virtual bool vbReferenceElementTableau() { return true; }            // 15
  virtual unsigned int veGetProprieteElementTableau(int /*nLigne*/, int /*nColonne*/, int /*nPropriete*/,
                                                    CAny& /*clValeur*/) {
    return kVE_NON_OFFERT;
  }  // 16
  virtual unsigned int veSetProprieteElementTableau(int /*nLigne*/, int /*nColonne*/, int /*nPropriete*/,
                                                    const CAny& /*clValeur*/) {
    return kVE_NON_OFFERT;
  }  // 17

  // The value of slot 11 or 12 as a native function receives it (0: none).
  std::uintptr_t nValeurNative(unsigned int nSlot) {
    if (nSlot == 11) return vbColonneAutoExtensible() ? 1u : 0u;
    if (nSlot == 12) return reinterpret_cast<std::uintptr_t>(vpiGetIObjetTableauModifiable());
    return 0;
  }

 protected:
  ~IObjetTableau() = default;
};

}  // namespace vj

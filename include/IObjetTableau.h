// IObjetTableau: the array face of an object that components reach through
// IObjetBase::vpiGetIObjetTableau. Only the defaults that every array-like
// object shares are fixed here: an unused operation answers 0x80000003
// (not offered) and does nothing; columns do not grow by themselves.
#pragma once

namespace vj {

class IObjetTableau {
 public:
  static constexpr unsigned int kVE_NON_OFFERT = 0x80000003u;

  virtual unsigned int __veOperationInutilise__() { return kVE_NON_OFFERT; }
  virtual bool vbColonneAutoExtensible() { return false; }

 protected:
  ~IObjetTableau() = default;
};

}  // namespace vj

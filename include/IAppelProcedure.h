// IAppelProcedure: the view of a call's parameters that a native procedure
// gets from the machine: the machine, the number of parameters, each
// parameter as a dynamic value (its value or the object it designates, or
// its plain value), and the return value. Slots in this order.
#pragma once

namespace vj {

class CAny;
class CXError;
class IVM;

class IAppelProcedure {
 public:
  virtual int vnGetVersionIAppelProcedure() = 0;
  virtual IVM* vpiGetVM() = 0;
  virtual int vnGetNbParametre() = 0;
  // Parameter i (from 0); false for an index outside the call (the error
  // left empty) or a value that does not convert.
  virtual bool vbGetParametre_CAny(int i, CAny& clValeur, CXError* pclErreur) = 0;
  virtual bool vbSetRetour_CAny(const CAny& clValeur, CXError* pclErreur) = 0;
  virtual bool vbGetValeurParametre_CAny(int i, CAny& clValeur, CXError* pclErreur) = 0;

 protected:
  ~IAppelProcedure() = default;
};

}  // namespace vj

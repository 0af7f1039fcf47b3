// IExpEvaluable: an SQL expression compiled by the SQL library's query
// manager (IRequeteManager::vpiGetExpression), bound to a table and, for
// values, to a data access. Counted: the caller holds one reference and
// gives it back with dwRelease.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CAny;
class CHashTableBounce;
class CXError;
class ICopyContextInfo;
class ICombinaisonVM;
class IDataAccess;
class IEnumerationVM;

class IExpEvaluable {
 public:
  virtual u32 dwRelease() = 0;
  // Evaluates into the value; false with vpclGetEvaluationError filled.
  virtual bool bEvalue(CAny* pclResultat) = 0;
  virtual CXError* vpclGetEvaluationError() = 0;
  // The same inputs always give the same value.
  virtual bool vbDeterministic() = 0;
  // The value is exact (no floating-point rounding).
  virtual bool vbPrecise() = 0;
  // The engine type, digits and physical size of the result.
  virtual int eGetTypeQB() = 0;
  virtual int vnGetIntegerPart() = 0;
  virtual int vnGetDecimalPart() = 0;
  virtual int vnGetTaillePhysique() = 0;
  // The machine's description of an enumeration or combination result.
  virtual IEnumerationVM* vpiGetEnumerationVM() = 0;
  virtual ICombinaisonVM* vpiGetCombinaisonVM() = 0;
  // Whether the expression is a constant (it reads no column, parameter or
  // variable); bStrict false accepts what only the evaluation fixes.
  virtual bool vbConstant(bool bStrict) = 0;
  // Its SQL text; false when it has none.
  virtual bool vbGetSQL(CXYString<wchar_t>* psTexte) = 0;
  // Prepares the expression for its evaluations: alone, or reading the
  // columns of that data access (a union's branch). Raise the engine's
  // error on failure.
  virtual void xInit() = 0;
  virtual void xInit(IDataAccess* piAcces) = 0;
  // Its copy for another context, bound to the copies the map holds and
  // recorded there, with one reference for the caller.
  virtual IExpEvaluable* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) = 0;
  // The copy the map already holds of it (none: false, and null).
  virtual bool bGetInterfaceHashReference(IExpEvaluable** ppiCopie, CHashTableBounce* pclCopies, unsigned nFlags) = 0;
  // One more reference, given back with dwRelease.
  virtual u32 dwAddRef() = 0;

 protected:
  ~IExpEvaluable() = default;
};

}  // namespace vj

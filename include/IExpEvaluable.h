// IExpEvaluable: an SQL expression that the engine computes per record (a
// HAVING condition, a join filter, a computed item or select-list column,
// the argument of an aggregate), made by the SQL library and bound to a
// data access whose current record it reads.
//
// Counted (CVJUnknown): a new object has the count 0; the engine takes its
// references by adding to the count itself and gives them back with
// dwRelease, so the layout of the count is shared by both libraries.
#pragma once

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CAny;
class CHashTableBounce;
class CXError;
class ICopyContextInfo;
class ICombinaisonVM;
class IDataAccessSqlOp;
class IEnumerationVM;

class IExpEvaluable : public CVJUnknown {
 public:
  // Evaluates into the value; false with vpclGetEvaluationError filled.
  virtual bool bEvalue(CAny* pclResultat) = 0;
  // Binds the columns of the expression to its data access.
  virtual void xInit() = 0;
  // Its copy for another context, recorded in the map of copies.
  virtual IExpEvaluable* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) = 0;
  // The copy the map already holds of it (none: false, and null).
  virtual bool bGetInterfaceHashReference(IExpEvaluable** ppiCopie, CHashTableBounce* pclCopies, unsigned nFlags) = 0;
  // Takes that data access, then binds to it.
  virtual void xInit(IDataAccessSqlOp* piAcces) = 0;
  // Whether the expression is a constant.
  virtual bool vbConstant(signed char bNomUtilisateurConstant) const = 0;
  // The error of the last failed evaluation.
  virtual CXError* vpclGetEvaluationError() = 0;
  // The name of the full-text search of a MATCH expression; null otherwise.
  virtual const wchar_t* vpszGetNomFullText() = 0;
  // Its SQL text; false when it has none.
  virtual bool vbGetSQL(CXYString<wchar_t>* psTexte) = 0;
  // The same record always gives the same value.
  virtual bool vbDeterministic() const = 0;
  // The value is exact (no floating-point rounding).
  virtual bool vbPrecise() const = 0;
  // The engine type, digits (-1 unknown) and physical size of the result.
  virtual u32 eGetTypeQB() const = 0;
  virtual int vnGetIntegerPart() const = 0;
  virtual int vnGetDecimalPart() const = 0;
  virtual u32 vnGetTaillePhysique() const = 0;
  // The machine's description of an enumeration or combination result.
  virtual IEnumerationVM* vpiGetEnumerationVM() const = 0;
  virtual ICombinaisonVM* vpiGetCombinaisonVM() const = 0;
};

}  // namespace vj

// CInfoSelectPartiel: the part of a SELECT's result rows it keeps: the
// first rows (TOP), the last (BOTTOM), a percentage of them, or a window
// of a count and an offset (LIMIT). The count and the offset are each an
// integer of the statement or a parameter (one reference held) replaced
// by its value before execution; setting one form clears the other.
//
// Threads: it belongs to its statement's engine context.
#pragma once

#include "sql/expressions/COpExpression.h"
#include "util/strings/CXYString.h"

namespace vj {

class CGestionErreur;
class COpParametre;
class CParameterValueSet;
class IExpOpExpression;

// eOPTIONSELECTPARTIEL.
enum eOPTIONSELECTPARTIEL : int {
  kPARTIEL_AUCUN = 0,
  kPARTIEL_TOP = 1,
  kPARTIEL_BOTTOM = 2,
  kPARTIEL_LIMIT = 3,         // LIMIT count, LIMIT offset, count
  kPARTIEL_LIMIT_OFFSET = 4,  // LIMIT count OFFSET offset
};

class CInfoSelectPartiel {
 public:
  CInfoSelectPartiel() = default;
  CInfoSelectPartiel(const CInfoSelectPartiel&) = delete;
  CInfoSelectPartiel& operator=(const CInfoSelectPartiel&) = delete;
  virtual ~CInfoSelectPartiel();

  // The kind, each side an integer or a parameter, the percent flag.
  template <class N, class O>
  void SetSelectPartiel(eOPTIONSELECTPARTIEL e, N nombre, O offset, signed char bPourCent) {
    m_eKind = e;
    _SetNbEnreg(nombre);
    _SetOffset(offset);
    m_bPourCent = bPourCent != 0;
  }
  void _SetNbEnreg(int n);
  void _SetNbEnreg(COpExpression* pcl);
  void _SetOffset(int n);
  void _SetOffset(COpExpression* pcl);

  eOPTIONSELECTPARTIEL eGetKind() const { return m_eKind; }
  int nGetNbEnreg() const { return m_nNbEnreg; }
  int nGetOffset() const { return m_nOffset; }
  // The rows read before the offset is taken off: the count plus the
  // offset, as the view's unsigned number (each side may be the greatest
  // integer: the sum is carried past it, never overflowed).
  int nGetNbEnregEtOffset() const {
    return static_cast<int>(static_cast<u32>(m_nNbEnreg) + static_cast<u32>(m_nOffset));
  }
  bool bPourCent() const { return m_bPourCent; }
  COpExpression* pclGetNbEnreg() const { return m_pclNbEnreg; }
  COpExpression* pclGetOffset() const { return m_pclOffset; }

  // Kind, numbers and flag copied; each expression duplicated.
  void CopieSimple(const CInfoSelectPartiel& other);
  // An evaluable (one reference for the caller) on the count, resp. the
  // offset: its expression, else a literal of the integer.
  IExpOpExpression* piGetPartielNbElement() const;
  IExpOpExpression* piGetPartielOffset() const;
  // "TOP n [PERCENT] ", "BOTTOM ..." for those kinds; always true.
  bool bGetSQL_TopBottom(CXYString<wchar_t>* pclSortie) const;
  // "LIMIT offset,count " or "LIMIT count  OFFSET offset"; always true.
  bool bGetSQL_Limit(CXYString<wchar_t>* pclSortie) const;
  // The parameters replaced by their values, the count first. A missing
  // count cancels the selection, a missing offset becomes 0; a value that
  // is not a non-negative 32-bit integer is error 61 at the parameter.
  bool bRemplaceParametre(CParameterValueSet& clValeurs, CGestionErreur* pclErreur);

 private:
  bool _bRemplaceParametreNbEnreg(CParameterValueSet& clValeurs, CGestionErreur* pclErreur);
  bool _bRemplaceParametreOffset(CParameterValueSet& clValeurs, CGestionErreur* pclErreur);
  // 1 the integer read, 0 no usable value, -1 error 61 raised.
  static int s_nLitParametre(COpExpression* pclParametre, CParameterValueSet& clValeurs, CGestionErreur* pclErreur,
                             int* pn);
  static IExpOpExpression* s_piEvaluable(COpExpression* pcl, int n);

  eOPTIONSELECTPARTIEL m_eKind = kPARTIEL_AUCUN;
  int m_nNbEnreg = 0;
  int m_nOffset = 0;
  bool m_bPourCent = false;
  COpExpression* m_pclNbEnreg = nullptr;
  COpExpression* m_pclOffset = nullptr;
};

}  // namespace vj

// CSQLType: an SQL type as the parser reads it (CAST's target, the type of
// a column definition or of ALTER ... TYPE): the column item type
// (_eHITEMTYPE), the size (characters or bytes of a text, Unicode text or
// binary, total digits of a decimal, 0 when the SQL type gives none) and
// the scale (digits after the point of a decimal, 0 otherwise).
// A node of the parser's object list (CZList) until a column description,
// an ALTER type or the CAST function takes it; destruction unlinks it.
#pragma once

#include "vm/utilities/CZList.h"

namespace vj {

using _eHITEMTYPE = int;

class CSQLType : public CZList {
 public:
  CSQLType(_eHITEMTYPE eType, int nTaille, int nPrecision) : m_eType(eType), m_nTaille(nTaille), m_nPrecision(nPrecision) {}
  ~CSQLType() override = default;

  _eHITEMTYPE eGetType() const { return m_eType; }
  int nGetTaille() const { return m_nTaille; }
  // The scale.
  int nGetPrecision() const { return m_nPrecision; }

 private:
  _eHITEMTYPE m_eType;
  int m_nTaille;
  int m_nPrecision;
};

}  // namespace vj

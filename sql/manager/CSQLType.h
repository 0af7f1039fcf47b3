// CSQLType: an SQL type as the parser reads it (CAST's target, a column of
// a CREATE TABLE): the type code (_eHITEMTYPE), the size and the
// precision (the digits after the point of a decimal, 0 otherwise).
#pragma once

namespace vj {

using _eHITEMTYPE = int;

class CSQLType {
 public:
  CSQLType(_eHITEMTYPE eType, int nTaille, int nPrecision) : m_eType(eType), m_nTaille(nTaille), m_nPrecision(nPrecision) {}

  _eHITEMTYPE eGetType() const { return m_eType; }
  int nGetTaille() const { return m_nTaille; }
  int nGetPrecision() const { return m_nPrecision; }

 private:
  _eHITEMTYPE m_eType;
  int m_nTaille;
  int m_nPrecision;
};

}  // namespace vj

// CLitteral: a literal value read from SQL text (a string, a number, an
// ODBC date or time), as the parser's actions build it before an operand
// or a value list takes its value. A node of a ring list (CZList), so that
// the parser's object list holds it until then; destruction unlinks it.
#pragma once

#include "util/any/CAny.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CLitteral : public CZList {
 public:
  explicit CLitteral(const CAny& clValeur) : m_clValeur(clValeur) {}
  ~CLitteral() override = default;

  // The value, owned by the literal.
  CAny& clGetValeur() { return m_clValeur; }
  const CAny& clGetValeur() const { return m_clValeur; }

 private:
  CAny m_clValeur;
};

}  // namespace vj

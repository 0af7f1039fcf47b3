// COpParametre: the parameter node (kind 49) of a statement, named, with
// its kind for LIKE patterns (1 starts with, 2 contains, 3 ends with; 0 a
// plain value). It reads the negation flag itself. Its value comes from
// the statement's parameter set when parameters are replaced.
#pragma once

#include <string>

#include "sql/expressions/COpExpression.h"

namespace vj {

class COpParametre : public COpExpression {
 public:
  COpParametre(const wchar_t* pszNom, int nTypeParametre, ICommandeForOp* piCommande)
      : COpExpression(op::kPARAMETRE, nullptr, nullptr, piCommande), m_sNom(pszNom), m_nType(nTypeParametre) {}

  const wchar_t* pszGetNom() const { return m_sNom.c_str(); }
  int nGetTypeParametre() const { return m_nType; }
  // A parameter is not known before its value is given.
  bool vbConstant(signed char) const override { return false; }

 private:
  std::wstring m_sNom;
  int m_nType;
};

}  // namespace vj

// COpParametre: the parameter node (kind 49) of a statement, named, with
// its kind for LIKE patterns (1 starts with, 2 contains, 3 ends with; 0 a
// plain value). It reads the negation flag itself. Its value comes from
// the statement's parameter set when parameters are replaced; until then
// it is typed like what it is compared with (the binder's comparison
// context when it is checked).
#pragma once

#include <string>

#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/statements/CParameterValueSet.h"

namespace vj {

class COpParametre : public COpExpression {
 public:
  COpParametre(const wchar_t* pszNom, int nTypeParametre, ICommandeForOp* piCommande)
      : COpExpression(op::kPARAMETRE, nullptr, nullptr, piCommande), m_sNom(pszNom), m_nType(nTypeParametre) {}

  const wchar_t* pszGetNom() const { return m_sNom.c_str(); }
  int nGetTypeParametre() const { return m_nType; }
  // A parameter is not known before its value is given.
  bool vbConstant(signed char) const override { return false; }
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp*, IDataAccessSqlOp*) override {
    if (m_eTypeQB == 0 && pclCorrecteur != nullptr) m_eTypeQB = pclCorrecteur->stGetContexte().eTypeGauche;
    return m_eTypeQB;
  }
  // The value the set gives the parameter, or null.
  const CAny* pclGetValueParam(const CParameterValueSet& clParametres) const {
    return clParametres.pclGetValeur(m_sNom.c_str());
  }
  // A literal of the parameter's value; null, the drop noted in the set,
  // when the parameter was given none.
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur*, signed char) override {
    const CAny* pcl = pclGetValueParam(clParametres);
    if (pcl == nullptr) {
      clParametres.NoteAbandon(m_sNom.c_str());
      return nullptr;
    }
    auto* pclLitteral = new COpLitteral(*pcl, 0, 0);
    pclLitteral->SetRequete(m_piCommande);
    return pclLitteral;
  }
  // Takes the type of the left side of the comparison being checked.
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char) override {
    eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
    return true;
  }

 private:
  std::wstring m_sNom;
  int m_nType;
};

}  // namespace vj

// COpParametre: the parameter node (kind 49): a value the caller gives when
// the statement runs, named (braces kept when the text had them) or
// anonymous, numbered from 1 in the order of the text. Its kind tells how
// it is written: 0 plain, inside a LIKE pattern 1 followed by %, 2 between
// two %, 3 preceded by %, and 4 the anonymous "?".
//
// The binder gives it the type of what it is compared with; before the
// statement runs it is replaced by a literal of its value, converted to
// that type. Without a value it fails the statement with error 42 when
// values are required, and otherwise drops the condition around it.
#pragma once

#include <string>

#include "sql/expressions/COpExpression.h"

namespace vj {

enum ePARAMTYPE : int {
  kPARAM_SIMPLE = 0,
  kPARAM_LIKE_DEBUT = 1,   // "p%"
  kPARAM_LIKE_MILIEU = 2,  // "%p%"
  kPARAM_LIKE_FIN = 3,     // "%p"
  kPARAM_ANONYME = 4,      // "?"
};

class COpParametre : public COpExpression {
 public:
  // The token, when given, becomes the node's position.
  COpParametre(unsigned int nNumero, const wchar_t* pszNom, ePARAMTYPE eType, const CInfoToken* pclToken);
  // A parameter found by its name alone (number 0), of the statement.
  COpParametre(const wchar_t* pszNom, int nType, ICommandeForOp* piCommande);
  COpParametre(const COpParametre& other);

  const wchar_t* pszGetNom() const { return m_sNom.c_str(); }
  // The name without its braces.
  std::wstring sGetNomSansAccolade() const;
  unsigned int nGetNumero() const { return m_nNumero; }
  int nGetTypeParametre() const { return m_eType; }
  // The parameter closes the range that stands for LIKE {p}%: its literal
  // will be the LIKE upper bound of its value.
  void SetBorneSupLike(bool b) { m_bBorneSupLike = b; }
  bool bBorneSupLike() const { return m_bBorneSupLike; }

  bool bHasValeur() const override { return true; }
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  // Takes the binder's expected type when there is one; always true.
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  using COpExpression::eGetTypeQB;
  // The type given by the binder, else 2 (an ANSI string).
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bObligatoire) override;
  bool vbConstant(signed char) const override { return false; }
  bool vbTypeDynamique() const override { return m_eTypeQB == 0; }

  // The value the set gives: by number when it has values by number, else
  // by the name without braces; null when none.
  CAny* pclGetValueParam(CParameterValueSet& clParametres) const;
  // Converts a value in place to the type its place expects.
  void _TransformeQBTypeKLType(CAny* pclValeur) const;

  // A copy for another context: the node's part, then the name, number,
  // kind and LIKE bound mark.
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, COpExpression* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;

 private:
  COpParametre() : COpExpression(op::kPARAMETRE, nullptr, nullptr, nullptr), m_eType(kPARAM_SIMPLE), m_nNumero(0) {}
  void __Texte(CXYString<wchar_t>* pclSortie) const;

  ePARAMTYPE m_eType;
  std::wstring m_sNom;
  unsigned int m_nNumero;
  bool m_bBorneSupLike = false;
};

}  // namespace vj

// CFonctionChaine2: the string functions of up to three arguments: REPEAT
// (123: text, count), SPLIT_PART (126: text, delimiter, field number from
// 1) and CONVERT, which re-encodes a value into another code page named by
// the user: CONVERT(x USING name) (157: from the current code page, or from
// Unicode for Unicode text) and CONVERT(x, from, to) (158). CONVERT gives
// binary.
//
// Code-page names are found in a table of 79 names once normalised (only
// letters and digits, in lower case: "UTF-8", "utf_8" and "Utf8" name
// 65001). An unknown name given as a literal fails the check (error 79); a
// computed one fails the evaluation with 28000020.
//
// REPEAT counts its result in 64 bits: a count past the longest string is
// the allocation error (std::bad_alloc), never a wrapped, short result.
//
// Threads: evaluation writes the operand values; one node is evaluated by
// one thread at a time.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class CFonctionChaine2 : public COpExpression {
 public:
  CFonctionChaine2(eOPEXPRESSION eOp, COpExpression* pclOp1, COpExpression* pclOp2, COpExpression* pclOp3,
                   ICommandeForOp* piCommande)
      : COpExpression(eOp, pclOp1, pclOp2, piCommande), m_pclOp3(s_pclPrend(pclOp3)) {}
  CFonctionChaine2() = default;
  ~CFonctionChaine2() override;

  CAny* pclGetValeur() override;
  u16 vwGetKLType(CCorrecteurSql* pclCorrecteur) override;
  const COpExpression* vpclGetOperande(unsigned int& n) const override;
  COpExpression** vppclGetOperande(unsigned int& n) override;
  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  bool operator==(const COpExpression& other) const override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  bool bEvalue() override;
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bFlag) override;
  COpColonne* pclGetBestColonne(IDataAccess* piAcces) override;
  void vxAjouteBorneInfiniePourChaqueColonne(IDataAccess* piAcces, CPreFilter* pclFiltre,
                                             CHashTableBounce* pclDejaVus) override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using COpExpression::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CFonctionChaine2* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

  COpExpression* pclGetOperande3() const { return m_pclOp3; }

  // The code page a name stands for, 0 for an unknown name.
  static unsigned s_nCodePage(const char* pszNom);

 private:
  COpExpression** __ppclPlace(unsigned int n) const;
  void __EvalueRepeat(CAny* pclResultat, bool bLarge);
  void __EvalueSplitPart(CAny* pclResultat, bool bLarge);
  void __EvalueConvert(CAny* pclResultat);
  void __Texte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, CTabValParser* pclValeurs, bool bNormal) const;

  COpExpression* m_pclOp3 = nullptr;
};

}  // namespace vj

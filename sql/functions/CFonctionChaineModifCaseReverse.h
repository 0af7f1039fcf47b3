// CFonctionChaineModifCaseReverse: the functions that rewrite a text
// character by character: UPPER (45) and UCASE (118), LOWER (46) and LCASE
// (119), INITCAP (145: small letters, a capital at the start of each word,
// words separated by white space and punctuation) and REVERSE (122).
//
// Unicode text (item types 39, 40) is case-mapped by a locale of the
// Unicode library: the argument's (a Unicode column's), else the
// statement's; with neither the evaluation fails with 28000012. Its full
// mappings may lengthen the text (INITCAP of "ßa" is "SSa"). 8-bit text is
// mapped by the utility library's string mapping, one byte for one.
// REVERSE reverses 32-bit characters on Unicode text, bytes on 8-bit text.
//
// Threads: the node has no state of its own; the locale is asked for at
// every evaluation.
#pragma once

#include "sql/functions/CFonctionChaine.h"

namespace vj {

class CFonctionChaineModifCaseReverse : public CFonctionChaine {
 public:
  CFonctionChaineModifCaseReverse(eOPEXPRESSION eOp, COpExpression* pclTexte, ICommandeForOp* piCommande)
      : CFonctionChaine(eOp, pclTexte, piCommande) {}
  CFonctionChaineModifCaseReverse() = default;

  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using CFonctionChaine::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CFonctionChaineModifCaseReverse* pclSource,
                             CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags);

 protected:
  bool _vbGetEval(CXYString<char>* pcl) const override;
  bool _vbGetEval(CXYString<wchar_t>* pcl) const override;
};

}  // namespace vj

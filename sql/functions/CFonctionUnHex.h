// CFonctionUnHex: UNHEX (120), a text of hexadecimal digits turned into
// binary: each pair of digits one byte, high half first; with an odd count
// the first digit alone is the low half of the first byte, so n digits
// give (n + 1) / 2 bytes. An empty text or a character that is not a
// hexadecimal digit gives null.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class CFonctionUnHex : public COpExpression {
 public:
  CFonctionUnHex(eOPEXPRESSION eOp, COpExpression* pclTexte, ICommandeForOp* piCommande)
      : COpExpression(eOp, pclTexte, nullptr, piCommande) {}
  CFonctionUnHex() = default;

  // The bytes of n hexadecimal characters into pbySortie, room for
  // (n + 1) / 2; false at the first character that is not a digit.
  static bool s_bDecode(const char* psz, int n, unsigned char* pbySortie);

  CAny* pclGetValeur() override;
  u16 vwGetKLType(CCorrecteurSql*) override { return 28; }
  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  bool bEvalue() override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using COpExpression::vxCopyContext;
};

}  // namespace vj

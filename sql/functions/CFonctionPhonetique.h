// CFonctionPhonetique: SOUNDEX (95) and SOUNDEX2 (96), which compute the
// same four-character phonetic code of a text: its first letter in
// capitals, then the digits of the following consonants (B F P V 1,
// C G J K Q S X Z 2, D T 3, L 4, M N 5, R 6), a digit equal to the one
// before not written again, even across vowels, H, W and Y, which have no
// digit; "0" fills the code to four characters. Characters that are not
// letters are skipped; a text without a letter has the empty code. The
// result is never null. Both kinds are written back as SOUNDEX.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class CFonctionPhonetique : public COpExpression {
 public:
  CFonctionPhonetique(eOPEXPRESSION eOp, COpExpression* pclTexte, ICommandeForOp* piCommande)
      : COpExpression(eOp, pclTexte, nullptr, piCommande) {}
  CFonctionPhonetique() = default;

  // The code of an 8-bit text into a buffer of 5 bytes.
  static void s_SoundEx(const char* pszTexte, int nLongueur, char* pszCode);

  CAny* pclGetValeur() override;
  long nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char) const override {
    return 20;
  }
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  u16 wGetTypeCle() const override { return 0; }
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override { return m_eTypeQB = 2; }
  u16 vwGetKLType(CCorrecteurSql*) override { return 19; }
  bool bEvalue() override;
  bool vbTypeDynamique() const override { return false; }
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using COpExpression::vxCopyContext;
};

}  // namespace vj

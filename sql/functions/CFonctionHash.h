// CFonctionHash: MD5 (127), SHA (128) and SHA1 (129), the message digest of
// the argument's bytes as lower-case hexadecimal text (32 or 40 digits).
// Texts of 8 bits and byte buffers are hashed as stored, Unicode texts as
// UTF-16 little-endian, other values as their 8-bit text. A null argument
// gives null without asking for the digest.
//
// The digest object comes from component 10 through the library shop
// (objects 107 and 108, "MessageDigest"), asked at the node's first
// evaluation and kept; without it the shop's error is thrown.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class IMessageDigest;

class CFonctionHash : public COpExpression {
 public:
  CFonctionHash(eOPEXPRESSION eOp, COpExpression* pclArgument, ICommandeForOp* piCommande)
      : COpExpression(eOp, pclArgument, nullptr, piCommande) {}
  CFonctionHash() = default;
  ~CFonctionHash() override;

  CAny* pclGetValeur() override;
  u16 vwGetKLType(CCorrecteurSql*) override { return 19; }
  long nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*,
                          signed char bTerminateur) const override {
    return (m_eOp == 127 ? 32 : 40) + (bTerminateur ? 1 : 0);
  }
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override { return m_eTypeQB = 2; }
  bool bEvalue() override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using COpExpression::vxCopyContext;

 private:
  IMessageDigest* __xpiGetDigest();

  IMessageDigest* m_piDigest = nullptr;
};

}  // namespace vj

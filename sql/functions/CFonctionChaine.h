// CFonctionChaine: the node of the one-argument functions that turn a
// number into characters or digits and a string into a character code:
// ASCII (90), BIN (91), HEX (92), OCT (93), UNICODE (108), SPACE (121),
// CHAR (150) and CHR (151). It is also the base of the string families,
// which transform a string in place through _vbGetEval.
//
// Evaluation transforms the argument's value in place: Evalue into the
// caller's value, bEvalue into the node's kept value (left as it was when
// the argument has none). A null argument gives a null result of the
// result's type.
//
// SPACE's size and blanks are counted in 64 bits: a count past the longest
// string is the allocation error (std::bad_alloc), never a short string.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class CParameterList;

class CFonctionChaine : public COpExpression {
 public:
  // Bytes of the longest 8-bit string a function builds.
  static constexpr long long kTAILLE_MAX_CHAINE = 0x7FFFFFEF;

  CFonctionChaine(eOPEXPRESSION eOp, COpExpression* pclArgument, ICommandeForOp* piCommande)
      : COpExpression(eOp, pclArgument, nullptr, piCommande) {}
  CFonctionChaine(eOPEXPRESSION eOp, COpExpression* pclOp1, COpExpression* pclOp2, ICommandeForOp* piCommande)
      : COpExpression(eOp, pclOp1, pclOp2, piCommande) {}
  CFonctionChaine() = default;

  CAny* pclGetValeur() override;
  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  u16 wGetTypeCle() const override { return 0; }
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  bool bEvalue() override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;

  // ---- For the derived families.
  virtual CParameterList* pclGetParameterList() const { return nullptr; }
  // The numeric parameters of a string function, for external connectors;
  // -1 here.
  virtual int nGetVal1() { return -1; }
  virtual int nGetVal2() { return -1; }
  virtual void vxCopyContext(CContext* pclContexte, CFonctionChaine* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  using COpExpression::vxCopyContext;

  // The value type of a null result of that item type.
  static u16 s_wTypeNull(u32 eTypeQB);
  // Whether the current conversion character set is UTF-8.
  static bool s_bConversionUTF8();

 protected:
  // The in-place transformation of a string by a derived family; true when
  // the result is null. Here always true.
  virtual bool _vbGetEval(CXYString<char>*) const { return true; }
  virtual bool _vbGetEval(CXYString<wchar_t>*) const { return true; }
  // The argument's value v becomes the result.
  void _Transforme(CAny* v);
  // A copy of the node that fNouveau(pcl1) makes over pcl1, a copy of the
  // first operand (null for none) held here until the new node holds it,
  // so that a failed construction frees it once; then given what every
  // node copies.
  template <typename F>
  auto _pclDupliqueSurOp1(signed char b1, signed char b2, F&& fNouveau) const {
    COpExpression* pcl1 = s_pclPrend(m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr);
    decltype(fNouveau(pcl1)) pcl = nullptr;
    try {
      pcl = fNouveau(pcl1);
    } catch (...) {
      s_Libere(pcl1);
      throw;
    }
    s_Libere(pcl1);
    DuplicationVers(pcl);
    return pcl;
  }

 private:
  // Scratch value for the size of SPACE over a constant.
  mutable CAny m_clTravail;
};

}  // namespace vj

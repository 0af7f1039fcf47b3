// CFonctionMulti: the node of the functions whose arguments form a list:
// DECODE (94), COALESCE (103), the simple CASE (106: CASE x WHEN v THEN r
// ... ELSE e END), the searched CASE (107: CASE WHEN c THEN r ... ELSE e
// END), FIELD (124), ELT (125), LEAST (131) and GREATEST (132).
//
// Argument layouts (n arguments): DECODE and the simple CASE: 0 the
// expression, pairs (2i+1 value, 2i+2 result), the default last when n is
// even; the searched CASE: pairs (2i condition, 2i+1 result), the ELSE last
// when n is odd; FIELD: 0 the searched value, then the candidates; ELT: 0
// the position, then the values; COALESCE, LEAST, GREATEST: candidates.
//
// The check for execution folds every constant argument into a kept value
// (its slot of the list emptied), once; the edit-time binder and a
// statement on an external database fold nothing. Evaluation goes only as
// far as needed: CASE and DECODE stop at the first match, COALESCE at the
// first value that is not null.
//
// A folded value is written back through COpLitteral::LiteralVersSQL, so a
// value given from outside (a parameter's) cannot change the statement it
// is written into, and a Unicode text keeps its prefix.
//
// Threads: the scratch values and the comparison types change during
// evaluation; one node is evaluated by one thread at a time.
#pragma once

#include <vector>

#include "sql/expressions/COpExpression.h"

namespace vj {

class CParameterList;

class CFonctionMulti : public COpExpression {
 public:
  // Takes ownership of the list.
  CFonctionMulti(eOPEXPRESSION eOp, CParameterList* pclListe, ICommandeForOp* piCommande);
  // The copy of Duplique: the list duplicated with the flag, the entries,
  // comparison types and state copied.
  CFonctionMulti(const CFonctionMulti* pclSource, signed char bFlag, ICommandeForOp* piCommande);
  CFonctionMulti() = default;
  ~CFonctionMulti() override;

  CAny* pclGetValeur() override;
  const COpExpression* vpclGetOperande(unsigned int& n) const override;
  COpExpression** vppclGetOperande(unsigned int& n) override;
  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void InitializeIntegerAndDecimalPart(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                       IDataAccessSqlOp* piAcces) override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  bool operator==(const COpExpression& other) const override;
  u16 wGetTypeCle() const override { return 0; }
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  bool bEvalue() override;
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bFlag) override;
  bool vbTypeDynamique() const override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  virtual void vxCopyContext(CContext* pclContexte, CFonctionMulti* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  using COpExpression::vxCopyContext;

  // The common comparison type of two item types (DECODE, simple CASE).
  static u32 s_eTypeComparaison(u32 a, u32 b);

  CParameterList* pclGetListe() const { return m_pclListe; }
  // The number of argument entries made by the check (0 before it).
  int nGetNbEntrees() const { return static_cast<int>(m_tabEntrees.size()); }
  // The folded value of argument i; null when not folded.
  const CAny* pclGetValeurRepliee(int i) const {
    return i >= 0 && i < nGetNbEntrees() ? m_tabEntrees[static_cast<size_t>(i)].pclValeur : nullptr;
  }
  // Some argument is Unicode (state bit 1).
  bool bUnicode() const { return (m_byEtat & kETAT_UNICODE) != 0; }

 private:
  static constexpr u8 kETAT_TYPES_COMPARAISON = 0x01;
  static constexpr u8 kETAT_UNICODE = 0x02;

  struct stEntree {
    CAny* pclValeur = nullptr;  // owned; null when the argument is not folded
    u8 bUnicode = 0;
  };

  int __nNbArguments() const;
  COpExpression* __pclArgument(int i) const;
  bool __bArgumentResultat(int i) const;
  u32 __eTypeArgument(int i) const;
  void __Replie();
  void __AssureEntrees();
  void __LibereEntrees();
  void __Argument(int i, CAny* pclCible);
  bool __bArgumentNull(int i, CAny* pclCible);
  void __PrecalculeComparaisons();
  void __Convertit(CAny* pclValeur, u32 eType);
  bool __bCorrespond(int nPaire);
  void __EvalueCase(CAny* pclResultat);
  void __EvalueDecode(CAny* pclResultat);
  void __EvalueField(CAny* pclResultat);
  void __EvalueElt(CAny* pclResultat);
  void __EvalueExtreme(CAny* pclResultat);
  void __EvalueCoalesce(CAny* pclResultat);
  bool __bTexteArgument(int i, CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, bool bNormal,
                        CTabValParser* pclValeurs) const;
  long __nTailleArgument(int i, u32 eResultat, CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                         IDataAccessSqlOp* piAcces, signed char bTerminateur) const;

  CParameterList* m_pclListe = nullptr;
  std::vector<stEntree> m_tabEntrees;
  std::vector<u32> m_tabTypesComparaison;
  CAny m_clArgument;   // FIELD, LEAST, GREATEST: the current argument; DECODE: the expression
  CAny m_clRecherche;  // DECODE: the search value
  CAny m_clConversion;
  u8 m_byEtat = 0;
};

}  // namespace vj

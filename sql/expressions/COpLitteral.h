// COpLitteral: the literal node (kind 48), a constant value of the
// statement: a number, a string, a date, a binary value or NULL. It types
// itself against what it is compared with or assigned to (the binder's
// expected type, enumeration and combination), supplies its value
// converted for key comparisons, computes the upper value of a LIKE prefix
// range, and writes its SQL text and normal form.
//
// A literal compared with an enumeration or combination column (numeric-
// value flag, kA_VALEUR_ENUMEREE) stands for the member's numeric form,
// kept in its converted value beside the value it was written with. The
// literal that closes the range replacing LIKE 'prefix%' is marked as the
// LIKE upper bound; its upper value is the prefix followed by the largest
// character (Unicode) or byte 0xFF.
//
// The value, the converted value and the upper value belong to the node.
// The converted and upper values are computed once, on first demand, and
// not guarded: one thread uses a tree at a time.
//
// No class derives from it: a comparison tells its literal operand at each
// row by the node's exact type.
//
// Its blocks come from the library's recycler of literal nodes (at most
// kMAX_LITTERAUX_LIBRES kept): a VALUES list makes one node a value and
// frees them all at the statement's end, which otherwise goes through the
// heap's slow road for each.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpExpression.h"

namespace vj {

class COpLitteral final : public COpExpression {
 public:
  // Takes over the value (null: a NULL value); bBorneSup marks the LIKE
  // upper bound.
  COpLitteral(CAny* pclValeur, signed char bBorneSup);
  // A copy of the value.
  COpLitteral(const CAny& clValeur, signed char bBorneSup, signed char bType);
  ~COpLitteral() override;

  // The node as a literal, or null: the class has no derived class, so
  // that its own description answers what the cast's search of the class
  // tree would (a comparison's checks and simplifications ask it of both
  // operands).
  static COpLitteral* s_pclDe(COpExpression* pcl) {
    static_assert(std::is_final_v<COpLitteral>, "a derived class would need the cast");
    return pcl != nullptr && typeid(*pcl) == typeid(COpLitteral) ? static_cast<COpLitteral*>(pcl) : nullptr;
  }
  static const COpLitteral* s_pclDe(const COpExpression* pcl) { return s_pclDe(const_cast<COpExpression*>(pcl)); }

  static constexpr std::size_t kMAX_LITTERAUX_LIBRES = 1024;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p) noexcept;

  // The statement alone: a literal has no operand (an INSERT's values are
  // placed one by one, each walk of the operands a virtual call for none).
  void SetRequete(ICommandeForOp* piCommande) override {
    if (m_pclOp1 == nullptr && m_pclOp2 == nullptr) {
      CNoeud::SetRequete(piCommande);
      return;
    }
    COpExpression::SetRequete(piCommande);
  }
  // No column below a literal of no operand, without the walk of the
  // operands (a leaf's value is asked whether it holds a column several
  // times a condition).
  const COpColonne* vpclGetPremiereColonne() const override {
    if (m_pclOp1 == nullptr && m_pclOp2 == nullptr) return nullptr;
    return COpExpression::vpclGetPremiereColonne();
  }
  // Nor a "(+)" mark nor a column of the main query below a literal of no
  // operand (a planned condition's tree is asked both, through its value).
  bool bHasOuterJoinMark() const override {
    if (m_pclOp1 == nullptr && m_pclOp2 == nullptr) return false;
    return COpExpression::bHasOuterJoinMark();
  }
  bool vbFromMainQuery() const override {
    if (m_pclOp1 == nullptr && m_pclOp2 == nullptr) return false;
    return COpExpression::vbFromMainQuery();
  }
  CAny* pclGetValeur() override;
  CAny* pclEvalueAndGetValeur() override { return pclGetValeur(); }
  CAny* pclEvalueAndGetValeurSupLike() override { return pclGetValeurSupLike(); }
  CAny* pclGetValeurSupLike() override;
  u16 vwGetKLType(CCorrecteurSql*) override;
  bool vbIsBorneSupLike() const override { return m_bBorneSup != 0; }
  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void InitializeIntegerAndDecimalPart(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                       IDataAccessSqlOp* piAcces) override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  // The value in the SQL text's form (ending with one blank, "NULL " for a
  // NULL value). Always true.
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  bool operator==(const COpExpression& other) const override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void InitAnalyse(signed char, COpExpression*) override {}
  void Evalue(CAny* pclResultat) override;
  bool bEvalue() override { return true; }
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  COpExpression* pclRemplaceParametre(CParameterValueSet&, CGestionErreur*, signed char) override { return this; }
  bool vbConstant(signed char) const override { return true; }
  bool vbTypeDynamique() const override { return false; }
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, COpExpression* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;

  // Retypes from the value (after a conversion in place).
  void Retype();

  // Appends a value as SQL: a blank, then the value; texts, dates and the
  // other quoted types between apostrophes (inner apostrophes and
  // backslashes doubled), with the prefix L for Unicode unless the
  // statement reads every literal as Unicode, and "+hMaxVal" after a LIKE
  // upper bound; binary values as UNHEX('...'); a NULL value as NULL. When
  // asked, *pnPosition and *pnLongueur get the place of the value in the
  // text: its first character (a quote or the prefix included) and its
  // length ("+hMaxVal" excluded). A value no SQL text holds (an infinite
  // real, NaN, a text holding the character 0) or whose text cannot be
  // made (no conversion bound) throws the library's error 28000015; so do
  // the node's text and normal form.
  static void LiteralVersSQL(ICommandeForOp* piCommande, CAny* pclValeur, CXYString<wchar_t>* pclSortie,
                             int* pnPosition, unsigned* pnLongueur, signed char bBorneSup);
  static void __BinaireVersSQL(CAny* pclValeur, CXYString<wchar_t>* pclSortie, int* pnPosition, unsigned* pnLongueur);
  // The same value as SQL text of a node: without the leading blank, ending
  // with one.
  static void LiteralVersTexteSQL(ICommandeForOp* piCommande, CAny* pclValeur, CXYString<wchar_t>* pclSortie,
                                  signed char bBorneSup);

  // The value prepared for a comparison by pclComparaison (computed once):
  // converted to the value type to compare in, then its key form for the
  // item and key types unless plain values are compared.
  CAny* pclGetValeurConvert2(COpExpression* pclComparaison, u16 wTypeCle, signed char bGauche, signed char bDirect,
                             u16 wTypeKL, u32 eTypeQB);
  // The text names a member: the item type becomes 42 (43), and with the
  // numeric-value flag the converted value holds the member's number; false
  // after the enumeration's error, raised at the literal.
  bool bCastToEnumeration(CCorrecteurSql* pclCorrecteur, IEnumerationVM* piEnumeration);
  // Whether v is a real or decimal value with a fraction that the integer
  // value type t would truncate.
  static bool s_bFractionPerdue(const CAny& v, u16 t);
  // Where a numeric value v lies against the range of the integer value
  // type t (2 to 9): -1 below its least value, 1 above its greatest, 0
  // within it (or t not such a type, v not a number, v null).
  static int s_nHorsPlage(const CAny& v, u16 t);
  // The same, a text being the number it writes (s_bNombreDuTexte); one
  // that writes none lies above every number (1), as it follows every
  // number in a comparison: a key range's bound.
  static int s_nHorsPlageDuTexte(const CAny& v, u16 t);
  // Whether converting v to the integer value type t would change it: a
  // fraction dropped or a value past the range wrapped. Such a value is
  // compared as it is, in the wider type.
  static bool s_bValeurPerdue(const CAny& v, u16 t) { return s_bFractionPerdue(v, t) || s_nHorsPlage(v, t) != 0; }
  // A value kept wider than the item (s_bValeurPerdue) in a type every
  // comparison with an integer item widens to: an 8-byte unsigned value past
  // the signed range becomes a decimal (a signed 8-byte comparison would read
  // it negative, and a real rounds it onto the greatest signed value).
  static void s_GardeLargeur(CAny* pclValeur);
  // A text that reads wholly as a number (blanks around it, a sign, digits
  // with a point, an exponent) becomes that number, as it is: a decimal, or
  // an 8-byte real for an exponent or more than 38 digits; true then. Any
  // other value, a text of no number ('abc', '12abc', '') among them, is
  // left as it is: false.
  static bool s_bNombreDuTexte(CAny* pclValeur);
  // Whether the value met by the number value type t (an integer, a real,
  // a decimal) is compared as it is: a text that is no number stays a text
  // (compared as one, as the language compares a number with a text), a
  // text that is one becomes it (s_bNombreDuTexte); then s_bValeurPerdue.
  // The caller keeps such a value wide (s_GardeLargeur) or, in a list,
  // matches nothing with it.
  static bool s_bResteTelleQuelle(CAny* pclValeur, u16 t);
  // What a check converts a value to in the context st of a column that is
  // neither an enumeration nor a combination with its description: to the
  // column's value type, but for the exceptions of a value kept wider, of
  // texts and of a LIKE upper bound (bBorneSup); bExterne: the statement runs
  // on an external engine. A value held outside a node (an INSERT's bare
  // literal) is converted by the same steps as a node's.
  static void s_ConvertitPourContexte(CAny* pclValeur, const CCorrecteurSql::stContexteComparaison& st, bool bExterne,
                                      signed char bBorneSup);
  bool bCastToCombinaison(CCorrecteurSql* pclCorrecteur, ICombinaisonVM* piCombinaison);

 private:
  COpLitteral();
  void __InitializeIntegerAndDecimalPart();
  void __Convertit(CAny* pcl, u16 wType) const;

  signed char m_bBorneSup = 0;
  CAny m_clConvertie;
  signed char m_bGauche = 0;
  CAny* m_pclValeurSup = nullptr;
  // The value given by copy, held in the node (no allocation of its own).
  CAny m_clValeurPropre;
};

}  // namespace vj

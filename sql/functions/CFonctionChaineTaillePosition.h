// CFonctionChaineTaillePosition: the functions that measure a text or find
// something in it and give an unsigned 4-byte whole number: LENGTH (54),
// LEN (55), CHARACTER_LENGTH (77), CHAR_LENGTH (78), OCTET_LENGTH (79),
// INSTR (56), POSITION (89), PATINDEX (57) and FIND_IN_SET (148).
//
// Operand 1 is the text measured or searched (FIND_IN_SET's list); the
// second operand the sub-text, the pattern or the item. A constant second
// argument is evaluated once at construction (its operand stays, for the
// text and the comparisons); a constant start or occurrence that reads as
// a whole number is folded into the number and its operand released. A
// NULL first argument gives NULL; so does a NULL sub-text, pattern or item,
// and a start or occurrence that is NULL or does not read as a whole number
// (for that row only). 0 means that nothing was found.
//
// Lengths and positions count 32-bit characters on Unicode text (item
// types 39, 40), bytes on 8-bit text; PATINDEX matches on the text's UTF-8
// form when either side is Unicode and then counts characters.
//
// Threads: evaluation writes the second value, the start, the occurrence
// and the scratch value; one node is evaluated by one thread at a time.
// PATINDEX compiles its own expressions at every evaluation.
#pragma once

#include <string>

#include "sql/functions/CFonctionChaine.h"

namespace vj {

class CFonctionChaineTaillePosition : public CFonctionChaine {
 public:
  // The parser's form: absent arguments are null; constants folded.
  CFonctionChaineTaillePosition(eOPEXPRESSION eOp, COpExpression* pclOp1, COpExpression* pclSecond,
                                COpExpression* pclDebut, COpExpression* pclOccurrence, ICommandeForOp* piCommande);
  // Duplique's form: stored as given (a given second value is copied and
  // marked folded); nothing folded or clamped.
  CFonctionChaineTaillePosition(eOPEXPRESSION eOp, COpExpression* pclOp1, COpExpression* pclSecond,
                                const CAny* pclValeurSeconde, COpExpression* pclDebut, int nDebut,
                                COpExpression* pclOccurrence, int nOccurrence, ICommandeForOp* piCommande);
  CFonctionChaineTaillePosition() = default;
  ~CFonctionChaineTaillePosition() override;

  const COpExpression* vpclGetOperande(unsigned int& n) const override;
  COpExpression** vppclGetOperande(unsigned int& n) override;
  long nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char) const override {
    return 4;
  }
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  bool operator==(const COpExpression& other) const override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override {
    m_eTypeQB = 26;
    return m_eTypeQB;
  }
  bool bEvalue() override;
  void vxAjouteBorneInfiniePourChaqueColonne(IDataAccess* piAcces, CPreFilter* pclFiltre,
                                             CHashTableBounce* pclDejaVus) override;
  COpColonne* pclGetBestColonne(IDataAccess* piAcces) override;
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bFlag) override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;

  // The start and the occurrence, as last set.
  int nGetVal1() override { return m_nDebut; }
  int nGetVal2() override { return m_nOccurrence; }
  COpExpression* pclGetSecond() const { return m_pclSecond; }
  bool bSecondReplie() const { return m_bSecondReplie; }
  using CFonctionChaine::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CFonctionChaineTaillePosition* pclSource,
                             CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags);

  // PATINDEX's pattern as the regular expression that must match the whole
  // text (8-bit or UTF-8).
  static std::string s_sExpressionPatIndex(const std::string& sMotif);
  // The position (from 1) where the expression matches the subject, 1 for
  // an expression that does not begin with ".*", 0 for no match; on UTF-8
  // subjects positions count characters.
  static unsigned s_nPatIndex(const std::string& sSujet, const std::string& sExpression, bool bUTF8);

 private:
  COpExpression** __ppclPlace(unsigned int n) const;
  // Reads a kept start or occurrence; false: the result is NULL.
  bool __bNombre(COpExpression* pclOp, int* pn);
  // The second value for this evaluation.
  CAny* __pclSeconde();
  template <class T>
  unsigned __nCalcule(const std::basic_string<T>& s, bool* pbNull);
  unsigned __nPatIndex(const std::string& s8, const std::wstring* psLarge, bool* pbNull);
  void __Texte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, CTabValParser* pclValeurs, bool bNormal) const;

  CAny m_clSeconde;
  COpExpression* m_pclSecond = nullptr;
  bool m_bSecondReplie = false;
  int m_nDebut = 1;
  COpExpression* m_pclDebut = nullptr;
  int m_nOccurrence = 1;
  COpExpression* m_pclOccurrence = nullptr;
  CAny m_clNombre;
};

}  // namespace vj

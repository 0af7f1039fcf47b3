// CFonctionChaineExtraction: the functions that cut, trim, pad, replace,
// translate, overlay and join texts: LEFT (42), RIGHT (43), MID (44, 75
// with FROM), SUBSTR (50), SUBSTRING (51, 76 with FROM), LTRIM (52), RTRIM
// (53), BTRIM (146), TRIM (80; 81, 82, 83 with BOTH, LEADING, TRAILING),
// REPLACE (84), TRANSLATE (85), LPAD (86), RPAD (87), CONCAT (88), OVERLAY
// (147) and the concatenation operator || (149).
//
// Operands: 1 the text; 2 the count, start, set, trim text, searched text,
// characters to map, length, PLACING text or right operand; 3 the length,
// replacement or position; 4 OVERLAY's FOR length; CONCAT's further
// arguments in the list. A constant count, start, length or position that
// reads as a whole number is folded at construction into number 1 or 2 and
// its operand released; a NULL or unreadable constant is kept as an
// operand, so that the call gives NULL (not a count of -1) and is written
// back as it was given. A count, start or length read per row that is NULL
// or does not read as a whole number gives NULL for that row.
//
// Every routine is one template over the character type: Unicode results
// (item types 39, 40) count 32-bit characters, the others bytes. Room for
// a result is counted in 64 bits: a result past the longest string is the
// allocation error (std::bad_alloc), never a short string.
//
// Threads: evaluation writes the numbers read per row and the scratch
// values; one node is evaluated by one thread at a time.
#pragma once

#include <string>

#include "sql/functions/CFonctionChaine.h"

namespace vj {

class CFonctionChaineExtraction : public CFonctionChaine {
 public:
  // The parser's form: operands 3 and 4 may be null; constants folded.
  CFonctionChaineExtraction(eOPEXPRESSION eOp, COpExpression* pclOp1, COpExpression* pclOp2, COpExpression* pclOp3,
                            COpExpression* pclOp4, ICommandeForOp* piCommande);
  // CONCAT: the first text and the list of the others (owned).
  CFonctionChaineExtraction(eOPEXPRESSION eOp, COpExpression* pclOp1, CParameterList* pclListe,
                            ICommandeForOp* piCommande);
  // A node whose numbers are already folded (the rewriting's own tests).
  CFonctionChaineExtraction(eOPEXPRESSION eOp, COpExpression* pclTexte, int nVal1, int nVal2,
                            ICommandeForOp* piCommande)
      : CFonctionChaine(eOp, pclTexte, piCommande), m_nVal1(nVal1), m_nVal2(nVal2) {}
  // Duplique's form: the source's numbers and flag, its other operands and
  // list duplicated with the flag.
  CFonctionChaineExtraction(const CFonctionChaineExtraction* pclSource, signed char bFlag, COpExpression* pclOp1,
                            ICommandeForOp* piCommande);
  CFonctionChaineExtraction() = default;
  ~CFonctionChaineExtraction() override;

  const COpExpression* vpclGetOperande(unsigned int& n) const override;
  COpExpression** vppclGetOperande(unsigned int& n) override;
  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  bool operator==(const COpExpression& other) const override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  void vxAjouteBorneInfiniePourChaqueColonne(IDataAccess* piAcces, CPreFilter* pclFiltre,
                                             CHashTableBounce* pclDejaVus) override;
  COpColonne* pclGetBestColonne(IDataAccess* piAcces) override;
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bFlag) override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;

  CParameterList* pclGetParameterList() const override { return m_pclListe; }
  // Number 1: the count of LEFT, RIGHT, LPAD, RPAD, the start of the MID
  // family, the position of OVERLAY; number 2: the length of the MID family
  // and of OVERLAY. -1: none (or not read yet).
  int nGetVal1() override { return m_nVal1; }
  int nGetVal2() override { return m_nVal2; }
  COpExpression* pclGetOperande3() const { return m_pclOp3; }
  COpExpression* pclGetOperande4() const { return m_pclOp4; }
  using CFonctionChaine::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CFonctionChaineExtraction* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

 protected:
  bool _vbGetEval(CXYString<char>* pcl) const override;
  bool _vbGetEval(CXYString<wchar_t>* pcl) const override;

 private:
  COpExpression** __ppclPlace(unsigned int n) const;
  template <class T>
  bool __bGetEval(CXYString<T>* pcl) const;
  template <class T>
  bool __bTexte(COpExpression* pclOp, CAny* pclValeur, std::basic_string<T>* ps, bool bTesteNull) const;
  // Reads the number of a kept operand into *pn; false: the result is NULL.
  bool __bNombre(COpExpression* pclOp, int* pn) const;
  void __Replie();
  // The operands' texts for the SQL text (bNormal false) or the normal form.
  void __Texte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, CTabValParser* pclValeurs, bool bNormal) const;

  mutable int m_nVal1 = -1;
  mutable int m_nVal2 = -1;
  COpExpression* m_pclOp3 = nullptr;
  COpExpression* m_pclOp4 = nullptr;
  CParameterList* m_pclListe = nullptr;
  bool m_bLongueur = false;
  mutable CAny m_clNombre;  // numbers and CONCAT's or ||'s arguments
  mutable CAny m_clTexte2;  // operand 2 read as text
  mutable CAny m_clTexte3;  // operand 3 read as text
};

}  // namespace vj

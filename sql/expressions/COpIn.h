// COpIn: x IN (a, b, ...) and x NOT IN (a, b, ...) (kind 22). Operand 1 is
// the tested expression, operand 2 stays empty; the values are slots of
// their own (one reference each), given by the operand iteration after the
// tested expression in the order of the text until the key-range filters
// sort them (SortTabValeur, once). NOT IN is the negation bit.
//
// Evaluation: a NULL tested value gives the boolean NULL; otherwise the
// answer is whether a value of the list equals it (a NULL in the list never
// does), inverted for NOT IN. Values are compared in the form in which the
// tested expression compares:
// - Unicode text whose key type is neither case- nor accent-sensitive
//   (engine types 39 and 40, key bits 0x01 and 0x02 clear): through the
//   collator of the tested expression (else its statement's), as key forms
//   when the key type asks for them (bits 0x20, 0x40), else as wide texts;
// - other text-like types (texts, 10, 11, 12, 14, 23): as the engine's key
//   forms, trailing spaces first removed from both sides when the tested
//   column's item ignores them (a padded item);
// - everything else: as values converted to the tested expression's value
//   type; a decimal that the tested decimal's precision cannot hold is
//   left out, since no row can equal it.
// When every value is constant, the prepared values are kept in a hash set
// built by the first evaluation (duplicates once); a list holding a column
// or an outer reference is compared row by row instead, so that each row
// is answered by its own values.
//
// A list made of one parameter stands for the list its value holds (see
// _ExtraitListe); a parameter without a usable value drops the node from
// its parent and is noted as dropped in the parameter set.
//
// Literals compared with an enumeration or combination column are turned
// into members during verification; the column is marked as compared by
// member number only when every value is a literal.
//
// Threads: as every node; the set is built by the thread that evaluates.
//
// CCmpOp: the order in which the IN node sorts its values: the collation of
// an expression (its collator, else its statement's) for Unicode text, else
// the language's less-than; a NULL value never sorts before another, and
// every other value sorts before a NULL (a strict order for the sort).
#pragma once

#include <memory>
#include <vector>

#include "sql/expressions/COpExpression.h"
#include "util/any/CAny.h"
#include "util/buffers/CSimpleArray.h"
#include "util/containers/CTemplateHashTable.h"

namespace vj {

class CCmpOp {
 public:
  CCmpOp(COpExpression* pclCollation, bool bCollation) : m_pclCollation(pclCollation), m_bCollation(bCollation) {}
  // Whether the first expression's value sorts before the second's; with
  // the collation, a missing collator throws the library's error.
  bool operator()(COpExpression* const& a, COpExpression* const& b) const;

 private:
  COpExpression* m_pclCollation;
  bool m_bCollation;
};

class COpIn : public COpExpression {
 public:
  // Flags B of the node.
  static constexpr u8 kB_TRIE = 0x08;

  // Hash and equality of the set's entries for one node: the collator's
  // for Unicode comparison, else the stored bytes and the language's
  // equality.
  class CCmpAny {
   public:
    CCmpAny(COpIn* pclNoeud = nullptr, signed char bPrepare = 0) : m_pclNoeud(pclNoeud), m_bPrepare(bPrepare) {}
    u32 operator()(CAny* const& pcl) const;
    bool operator()(CAny* const& a, CAny* const& b) const;

   private:
    COpIn* m_pclNoeud;
    signed char m_bPrepare;
  };
  using CEnsemble = CTemplateHash<CAny*, CCmpAny, CAny*>;

  COpIn(COpExpression* pclTeste, signed char bNon, ICommandeForOp* piCommande);
  // Empty, for the context copy.
  COpIn();
  ~COpIn() override;

  // Appends a value (one reference taken); the parser's way of filling the
  // list.
  void AjouteValeur(COpExpression* pcl);
  unsigned int nGetNbValeur() const { return static_cast<unsigned int>(m_tabValeurs.size()); }
  COpExpression* pclGetValeurListe(unsigned int i) const { return i < m_tabValeurs.size() ? m_tabValeurs[i] : nullptr; }
  // The entries of the value set (0 before the first evaluation or when
  // the list is compared row by row).
  unsigned int nGetNbEntreesEnsemble() const { return m_pclEnsemble != nullptr ? m_pclEnsemble->nGetCount() : 0; }

  const COpExpression* vpclGetOperande(unsigned int& n) const override;
  COpExpression** vppclGetOperande(unsigned int& n) override;
  bool operator==(const COpExpression& other) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  bool bEvalue() override;
  int CalcProfondeur() const override;
  // Sorts the list by value, once (the sorted flag stays set).
  void SortTabValeur();
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bFlag) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using COpExpression::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, COpIn* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

  // Splits the text of one parameter into the values of a list. Items are
  // separated by ";", a tab, or a carriage return followed by a line feed
  // (a lone line feed does not separate). An item whose first character
  // past its leading blanks is an apostrophe is quoted: its text runs to
  // its closing apostrophe (separators inside it belong to it, a doubled
  // apostrophe stands for one), what follows the closing apostrophe up to
  // the separator is dropped, and a quoted item still open at the end is
  // dropped. Blanks before an item are skipped; an unquoted item keeps its
  // other blanks. An empty text gives one empty item.
  // Appends one new value per item: Unicode C strings (type 110) from the
  // wide form, ANSI C strings (type 18) from the 8-bit form. The caller
  // owns the array and the values.
  template <typename T>
  static void _ExtraitListe(const T* psz, CTSimpleArray<CAny*>* ptabValeurs);

 private:
  struct stMode {
    bool bUnicode = false;
    bool bPrepare = false;
    // The tested column's item completes its texts with spaces: a value's
    // trailing spaces are its padding, taken off on both sides.
    bool bRetireEspace = false;
  };
  stMode __stMode() const;
  // The value of one list expression prepared for comparison; null when it
  // can equal no tested value (a decimal beyond the precision).
  std::unique_ptr<CAny> __pclPrepareValeur(COpExpression* pcl, const stMode& st, u16 wConversion);
  void __PrepareValeurAvecEspace(CAny* pclValeur) const;
  void __PreCompute();
  bool __bVerifieEnum(CCorrecteurSql* pclCorrecteur);
  COpExpression* __pclRemplaceParamParListe(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                            signed char bFlag);
  void __LibereEnsemble();

  std::vector<COpExpression*> m_tabValeurs;
  std::unique_ptr<CEnsemble> m_pclEnsemble;
  // The mode the set was built in, and whether the list is compared row
  // by row (a value is not constant).
  stMode m_stMode;
  bool m_bParLigne = false;
  bool m_bPrepare = false;
  // The value type the values are converted to (0: none).
  u16 m_wConversion = 0;
};

}  // namespace vj

// CInfoSelect: one entry of a statement's select list, and the item
// information (IInfoRubrique) the engine reads of it: a plain column (kind
// 0, the reference owned), a computed expression (kind 1) or an aggregate
// (kind 2), the expression held by one reference, with its alias (none:
// empty) and a prepared bit set once its expression was prepared for the
// rule optimiser. A computed entry gives the engine an evaluable of its
// expression for each data access (CColonneCalcule).
//
// Counted (IInfoRubrique): the statement and the evaluables made of it
// hold it.
#pragma once

#include <atomic>
#include <cstddef>

#include "sql/expressions/CInfoRubrique.h"
#include "sql/parser/CInfoToken.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CNomCourt.h"
#include "util/strings/CXYString.h"

namespace vj {

class CGestionErreur;
class CParameterValueSet;

class CColonne;
class CCommandeSqlRub;
class CCorrecteurSql;
class COpExpression;
class ICommandeForOp;

class CInfoSelect : public CInfoRubrique {
 public:
  static constexpr int kCOLONNE = kRUBRIQUE_NORMALE;
  static constexpr int kCALCULE = kRUBRIQUE_VALUEE;
  static constexpr int kAGREGAT = kRUBRIQUE_AGREGAT;

  // A plain column entry, owning the reference.
  CInfoSelect(CColonne* pclColonne, const wchar_t* pszAlias, ICommandeForOp* piCommande);
  // A computed or aggregate entry over an expression (one reference).
  CInfoSelect(int eKind, COpExpression* pclExpression, const wchar_t* pszAlias, ICommandeForOp* piCommande);
  ~CInfoSelect() override;

  int eGetKind() const { return m_eKind; }
  bool bPrepare() const { return m_bPrepare; }
  void SetPrepare(bool b) { m_bPrepare = b; }
  COpExpression* pclGetExpression() const { return m_pclExpression; }
  // The expression with one more reference, for the caller.
  COpExpression* pclGetOpExpressionRef() const;
  // The parameters of the expression replaced by their values (each must
  // have one); true without an expression.
  bool bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur);
  // The expression becomes its pclInitAnalyse (which gives the node the
  // slot keeps).
  void PrepareExpression(signed char bFlag, COpExpression* pclRacine);
  CColonne* pclGetColonne() const { return m_pclColonne; }
  // The entry taken into the outer statement of a merge: its column, or
  // the columns of its expression, registered again there.
  void PatchAferMergeSubQueryInSubQuery(ICommandeForOp* piExterne);
  ICommandeForOp* piGetCommande() const { return m_piCommande; }
  void SetCommande(ICommandeForOp* pi) { m_piCommande = pi; }
  // An entry made by the default constructor filled as a copy of another
  // for the statement given: alias, kind, a duplicate of the expression
  // (attached to that statement), a copy of the column; the facts, flags
  // and spans are not carried over.
  static CInfoSelect* s_pclDuplique(const CInfoSelect* pclSource, ICommandeForOp* piCommande);
  // The expression becomes its analysis form and the columns it reads
  // join the statement's projection; a column entry adds its access.
  void Analyse(CCommandeSqlRub* pclRequete);
  // After a FROM sub-query was merged into the statement: the expression's
  // replacement, or the content of the sub-query's entry the column stands
  // for (its alias, flags and spans kept).
  void PatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete);
  // The place of the entry in the text (start and end columns, lines 0),
  // which stGetPosition then gives; the alias's token kept.
  void SetPosition(const CInfoToken& cl) {
    m_clPosition = CInfoToken();
    m_clPosition.nColonneDebut = cl.nColonneDebut;
    m_clPosition.nColonneFin = cl.nColonneFin;
    m_bPosition = true;
  }
  void SetTokenAlias(const CInfoToken& cl) { m_clTokenAlias = cl; }
  const CInfoToken& clGetTokenAlias() const { return m_clTokenAlias; }

  // ---- Naming and flags of the select list.
  void SetAlias(const wchar_t* pszAlias) {
    m_sAlias = pszAlias;
    s_AliasChange();
  }
  // A count that moves each time an entry's alias changes once the entry
  // is made (any entry, on any thread): whoever keeps the aliases of a
  // list between two calls sees by it whether they may have changed.
  static u64 s_nVersionAlias() { return s_nVersion.load(std::memory_order_relaxed); }
  bool bUsing() const { return m_bUsing; }
  void SetUsing(bool b) { m_bUsing = b; }
  void SetInvisible(bool b) { m_bInvisible = b; }
  // The column of the entry is "*", alone or after a table name.
  bool bEstEtoile() const;
  bool bEstEtoileSeule() const;
  // The expression (one reference) becomes the entry's content, the entry
  // a computed one; the column stays for the entry's names.
  void SetOpExpressionDontFreeCol(COpExpression* pclExpression);

  // ---- Check. Binds the expression or the column; where the statement
  // runs locally (not on the server, or the binder's client option), the
  // result's type, size, default and digits are stored. eTypeRequete is
  // the statement's kind (3, 4, 5 bind for a change).
  bool bVerifie(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete, int eTypeRequete, signed char bSelect);
  // What the grouping check asks: without an expression true, else the
  // expression's own check (an aggregate fails with error 32).
  bool bVerifieGroupBy(CCorrecteurSql* pclCorrecteur) const;
  // The expression is a constant (a user name counting as one); false
  // without an expression.
  bool bConstant() const;
  // The facts of a column the select list made itself, as the check
  // stores them.
  void StockeFaitsColonne(ICommandeForOp* piRequete);
  static bool s_bExecuteLocal(CCorrecteurSql* pclCorrecteur, const ICommandeForOp* piRequete);

  // The SQL text of the entry, with " AS alias" when asked, then " ".
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, bool bAvecAlias) const;

  // ---- IInfoRubrique.
  const wchar_t* pszGetNomFichier() const override;
  const wchar_t* pszGetNomRubrique() const override;
  const wchar_t* pszGetNomRubriqueOriginale() const override;
  int nGetIndice() const override;
  int nGetTaillePhysique(IDataAccess* piAcces) override;
  int eGetTypeQB(IDataAccess* piAcces) override;
  // Final: the library's own reads of an entry's alias and kind (the
  // walks among a select list's aliases, each column's check) are the
  // fields' read in line, without the dispatch.
  const wchar_t* vpszGetNomAlias() const final { return m_sAlias.c_str(); }
  int eGetTypeRubrique() const final { return m_eKind; }
  IInfoRubrique* piGetColonneAgregat() override;
  int eGetOpExpression() const override;
  int eGetOption() const override;
  bool vbIsInvisible() const override { return m_bInvisible; }
  CAny clGetValeurDefaut(IDataAccess* piAcces) const override;
  int nGetTaillePhysique() const override;
  int eGetTypeQB() const override;
  CAny clGetValeurDefaut() const override;
  const CAny* pclGetValeurDefaut() const override { return m_bFaits ? &m_clDefaut : nullptr; }
  // A computed entry: a new evaluable of the expression bound to the data
  // access; null for the other kinds.
  IExpEvaluable* piGetNewColonneCalcule(IDataAccess* piAcces) override;
  tagRECT stGetPosition() const override;
  const wchar_t* pszGetNomFichierOriginal() const override;
  void GetIntegerAndDecimalPart(IDataAccess* piAcces, int* pnEntiers, int* pnDecimales) const override;
  const wchar_t* pszGetUnicodeLocale(IDataAccess* piAcces) const override;
  IEnumerationVM* vpiGetDescriptionEnumeration(IDataAccess* piAcces) const override;
  ICombinaisonVM* vpiGetDescriptionCombinaison(IDataAccess* piAcces) const override;
  int vnGetIntegerPart() const override;
  int vnGetDecimalPart() const override;
  CInfoRubrique* vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) override;

  // A copy for the other context (count 0), null when it failed.
  CInfoSelect* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                unsigned nFlags);

  using CInfoRubrique::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CInfoSelect* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

  // A statement makes one a select entry, freed at its end: blocks of the
  // class's own size come from the library's recycler (at most
  // kMAX_ENTREES_LIBRES kept), a derived object's of another size from the
  // heap.
  static constexpr std::size_t kMAX_ENTREES_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

 protected:
  CInfoSelect() = default;  // context copies and duplicates fill it
  // Fills an empty entry as s_pclDuplique describes.
  void _xDupliqueDe(const CInfoSelect* pclSource, ICommandeForOp* piCommande);
  void _SetKind(int eKind) { m_eKind = eKind; }
  // The column the entry owns from now on (the one it had destroyed).
  void _SetColonne(CColonne* pclColonne);

 private:
  void __xTransfertWithoutAlias(const CInfoSelect* pclAutre);
  static void s_AliasChange() { s_nVersion.fetch_add(1, std::memory_order_relaxed); }
  static inline std::atomic<u64> s_nVersion{0};

  int m_eKind = kCOLONNE;
  bool m_bPrepare = false;
  COpExpression* m_pclExpression = nullptr;
  CColonne* m_pclColonne = nullptr;
  // In the entry itself up to 15 characters: nearly every entry's name
  // (its column's name when it has no alias) is that short, and a wide
  // string took a block of the machine's allocator for it at each entry
  // the parse made, given back at the statement's end.
  CNomCourt m_sAlias;
  ICommandeForOp* m_piCommande = nullptr;
  bool m_bUsing = false;
  bool m_bInvisible = false;
  bool m_bPosition = false;
  CInfoToken m_clPosition;
  CInfoToken m_clTokenAlias;
  // The facts a local check stored (m_bFaits), else asked of the content.
  bool m_bFaits = false;
  u32 m_eTypeQB = 0;
  int m_nTaille = 0;
  CAny m_clDefaut;
  int m_nEntiers = 0;
  int m_nDecimales = 0;
};

}  // namespace vj

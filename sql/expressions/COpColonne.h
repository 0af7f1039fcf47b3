// COpColonne: the column node (kind 47) of an expression tree. It owns one
// column reference (CColonne) and, once bound to a data access, the item it
// reads its value from in the access's current record (not owned). Its
// type comes from the bound item (normalised to the node types), else from
// the item access that binding registered.
//
// Threads: as every node, evaluated by one thread at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <typeinfo>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpExpression.h"

namespace vj {

class CInfoSelect;
class IItemData;

class COpColonne : public COpExpression {
 public:
  // A copy of the reference, respectively the reference itself (owned).
  COpColonne(const CColonne& clColonne, ICommandeForOp* piCommande);
  COpColonne(CColonne* pclColonne, ICommandeForOp* piCommande);
  // Empty: no reference, no item (the context copy fills it).
  COpColonne();
  ~COpColonne() override;

  // A statement makes a column node for each column it names (and the
  // optimizer a duplicate for each filter's), all freed at its end: more
  // blocks of this size than the heap's per-thread cache keeps, each freed
  // by the heap's slow road. Blocks of the class's own size come from the
  // library's recycler (at most kMAX_COLONNES_LIBRES kept), a derived
  // object's of another size from the heap.
  static constexpr std::size_t kMAX_COLONNES_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // The node as a column node, or null, as the cast answers it: a node of
  // this very class (every column node but a derived class's) told by its
  // own description, without the cast's search of the class tree (a
  // statement's checks and planner ask it of each column leaf several
  // times); any other class by the cast.
  static COpColonne* s_pclDe(COpExpression* pcl) {
    if (pcl != nullptr && typeid(*pcl) == typeid(COpColonne)) return static_cast<COpColonne*>(pcl);
    return dynamic_cast<COpColonne*>(pcl);
  }
  static const COpColonne* s_pclDe(const COpExpression* pcl) { return s_pclDe(const_cast<COpExpression*>(pcl)); }

  CColonne* pclGetColonne() const { return m_pclColonne; }
  // The column handed to the caller, the operand left without one.
  CColonne* pclPrendColonne() {
    CColonne* pcl = m_pclColonne;
    m_pclColonne = nullptr;
    return pcl;
  }
  IItemData* piGetItemData() const { return m_piItem; }
  void SetParamInterne(bool b) {
    if (b) ms_bParamInterneMarque.store(true, std::memory_order_relaxed);
    m_bParamInterne = b;
  }
  // Whether a column of the process was ever marked an internal parameter
  // (every marked column is one marked here or a copy of one): while none
  // was, no tree holds one, and a pre-filter need not walk its condition
  // to learn it.
  static bool s_bParamInterneMarque() { return ms_bParamInterneMarque.load(std::memory_order_relaxed); }
  // For the tests of the setter: forgotten, as in a process where no column
  // was marked yet. REQUIRES: no column of the process is marked.
  static void s_OublieParamInterneMarque() { ms_bParamInterneMarque.store(false, std::memory_order_relaxed); }

  // ---- Values.
  CAny* pclGetValeur() override;
  CAny* pclEvalueAndGetValeur() override { return pclGetValeur(); }
  CAny* pclEvalueAndGetValeurSupLike() override { return pclGetValeur(); }
  CAny* pclGetValeurFormat() override;
  // The key form of a value for the bound item.
  void GetConvertFormat(CAny* pclSortie, CAny* pclEntree);
  void Evalue(CAny* pclResultat) override;
  bool bEvalue() override { return m_piItem != nullptr; }
  CAny clGetValeurDefaut(CCorrecteurSql* pclCorrecteur) override;

  // ---- Typing.
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  // The node type of an item's analysis type.
  static u32 s_eTypeNoeud(u32 eTypeAnalyse);
  u16 wGetTypeCle() const override;
  u16 wGetTypeCle(CCorrecteurSql* pclCorrecteur) const;
  u16 vwGetTypeCleColonne(CCorrecteurSql* pclCorrecteur) const override { return wGetTypeCle(pclCorrecteur); }
  u16 vwGetKLType(CCorrecteurSql* pclCorrecteur) override;
  IEnumerationVM* piGetEnumerationVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  ICombinaisonVM* piGetCombinaisonVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void InitializeIntegerAndDecimalPart(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                       IDataAccessSqlOp* piAcces) override;
  const wchar_t* pszGetUnicodeLocale(IDataAccess* piAcces) override;
  ILocale* xpiGetCollator() override;
  bool vbTypeDynamique() const override;

  // ---- Binding.
  // Binds the name (aliases refused with bFlag) and types the node.
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  // An enclosing statement's alias of a computed entry, read by a
  // correlated sub-query, gives way to a copy of the entry's expression
  // bound there as the sub-query's columns of the enclosing statement.
  bool vbApresLiaison(CCorrecteurSql* pclCorrecteur, signed char bFlag, COpExpression** ppclRemplacant) override;
  // The same over a checked tree, for the nodes whose operands are checked
  // without their slot (a function's arguments).
  static bool s_bRemplaceAliasEnglobants(COpExpression** ppcl, CCorrecteurSql* pclCorrecteur);
  IDataAccess* xpiInitItemData(IDataAccess* piAcces) override;
  void vxMiseAJourCAnyColonne(CExpEvaluable* pclEvaluable, CConditionSimple* pclCondition) override;
  // The item a data access gives for the reference: query search (level
  // 2) when asked, else by name without a table, else through the alias
  // and then without it; HAVING's (bColonneDeLaVue) first the view's own
  // item of the table's column.
  IItemData* piChercheItem(IDataAccessSqlOp* piAcces, bool bRechercheRequete, bool bColonneDeLaVue) const;

  // ---- Identity.
  bool operator==(const COpExpression& other) const override;
  const wchar_t* pszGetFileName() const override;
  const COpColonne* vpclGetPremiereColonne() const override { return this; }
  COpAnalyse* Analyse() const override { return nullptr; }
  bool vbConstant(signed char) const override { return false; }
  bool bIsParamInterne() const override { return m_bParamInterne; }
  bool vbFromMainQuery() const override;
  bool bHasOuterJoinMark() const override;
  const wchar_t* vpszGetNomComplet() const override;

  // ---- Tables used.
  void InitAnalyse(signed char b1, COpExpression* pclRacine) override;
  COpExpression* pclInitAnalyse(signed char b1, COpExpression* pclRacine) override;
  bool vbUseOnlyTable(const CFixedBitSet<64u>& stTables, COpColonne** ppclColonne) override;
  bool vbJointureMultiFichier(const wchar_t** ppszFichier) override;
  bool vbMemeFichierDansArbre(CTablesVues* pclVues) override;
  // Marks the reference with the outer-join mark when its table (alias,
  // else name, in the owner statement) is that FROM entry, respectively
  // one of the set.
  void SetJoinPlus(CCommandeSqlRub* pclRequete, int nCote) override;
  void SetJoinPlus(CCommandeSqlRub* pclRequete, const CFixedBitSet<64u>& stTables) override;
  COpColonne* pclGetBestColonne(IDataAccess* piAcces) override;
  // Which of two columns drives a key search on the access: an automatic
  // identifier, then a key, never a memo over a non-memo.
  static COpColonne* sBestColonne(COpColonne* a, COpColonne* b, IDataAccess* piAcces);

  // ---- Text and copies.
  // With a data access other than the bound item's (an outer column of a
  // correlated sub-query sent for an inner access), the current value as
  // an SQL literal; otherwise the reference's text.
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  // " " and the full name (then "(+) " with the outer-join mark); the value
  // table gets the name, its place, the column and the table alias.
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  COpExpression* pclRemplaceParametre(CParameterValueSet&, CGestionErreur*, signed char) override { return this; }
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using COpExpression::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, COpColonne* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

  // See COpExpression; a reference to the merged sub-query's select-list
  // alias, or through the sub-query, takes the entry's column or gives a
  // duplicate, respectively the entry's expression.
  COpExpression* pclGetPatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete) override;
  void PatchAferMergeSubQueryInSubQuery(ICommandeForOp* piExterne) override {
    if (m_pclColonne != nullptr) m_pclColonne->PatchAferMergeSubQuery(piExterne);
  }
  void PatchTableName(const CRenommagesTables& clRenommages) override {
    if (m_pclColonne != nullptr) m_pclColonne->PatchTableName(clRenommages);
  }

  // A name of a select-list entry used as an expression term: a plain
  // column entry renames this node (returned); a computed one (bSimple) or
  // an aggregate one (bAgregat) gives a duplicate of its expression; null
  // otherwise.
  COpExpression* xpclDupliqueSelect(signed char bSimple, signed char bAgregat);

  // ---- Duplication. The copy shares the item unless bSansItem.
  COpExpression* Duplique(signed char b1, signed char bSansItem) const override;

 private:
  void __InitToken();
  // The select-list entry the reference names; null when none.
  CInfoSelect* __pclEntreeSelect() const;
  // The tables and columns used; the select-list entry of an unqualified
  // name (prepared once), null when none.
  CInfoSelect* __pclInitAnalyse(signed char b1, COpExpression* pclRacine);
  bool __bTableDansEnsemble(const CFixedBitSet<64u>& stTables, COpColonne** ppclColonne);
  // The reference becomes a copy of that column.
  void __RemplaceColonne(const CColonne& clColonne);
  void __LitValeur(CAny* pclValeur, unsigned nOptions);

  CColonne* m_pclColonne = nullptr;
  static inline std::atomic<bool> ms_bParamInterneMarque{false};
  bool m_bParamInterne = false;
  IItemData* m_piItem = nullptr;
  mutable CXYString<wchar_t> m_sNomComplet;
  // The value read of the column, held in the node: a reference is read at
  // every statement that folds or filters by it, and a block of its own
  // would be made and freed with each statement's tree.
  CAny m_clValeurLue;
};

}  // namespace vj

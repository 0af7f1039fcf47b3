// CConditionSimple and CCondition: one boolean expression (a restriction of
// a WHERE clause, a join condition, a filter's condition) as it reaches the
// engine for one data access: the expression in disjunctive normal form
// (and, when asked, as written), the engine's item data of every column it
// uses, bound by column-access number, the main-query columns still waiting
// for their query's data access, and the pre-filter of key ranges.
//
// CConditionSimple is the filters' plain condition; CCondition, which the
// planners build for each selection and join, adds a join flag, a flag
// telling that the expression refers to the main query, and a terminal data
// access on which the pre-filter searches instead.
//
// Ownership: counted (CVJUnknown). One reference on the expression and on
// the written one; the pre-filter, the column numbers and the pending list
// are owned; the data access and the item data are not counted. While main-
// query columns are pending, the statement and its main query each hold one
// more holder, given back when the columns bind or by the destructor.
//
// Threads: no lock; one thread uses a condition, other engine contexts get
// copies (vxpclCopyContext).
#pragma once

#include <cstddef>
#include <vector>

#include "util/buffers/CVJUnknown.h"
#include "util/containers/CTTableau.h"
#include "util/containers/CVecteurCourt.h"

namespace vj {

class CContext;
class CHashTableBounce;
class COpExpression;
class CPreFilter;
class ICommandeForOp;
class ICopyContextInfo;
class IDataAccess;
class IItemData;
struct STInfoFichier;

class CConditionSimple : public CVJUnknown {
 public:
  CConditionSimple() = default;
  explicit CConditionSimple(COpExpression* pclExpression);
  CConditionSimple(IDataAccess* piAcces, COpExpression* pclExpression);
  CConditionSimple(const CConditionSimple&) = delete;
  CConditionSimple& operator=(const CConditionSimple&) = delete;
  ~CConditionSimple() override;

  // ---- Virtual operations, in slot order.
  virtual bool bIsConditionSimple() const { return true; }
  virtual IDataAccess* pclGetDataAccessTerminal() const { return nullptr; }
  virtual bool vbIsJointure() const { return false; }
  virtual bool vbUseInitialisedMainQuery() const { return false; }
  // A new condition (count 0) with duplicates of the expressions and the
  // same data access, not bound.
  virtual CConditionSimple* Duplique() const;
  virtual void DupliqueVers(CConditionSimple* pclCible) const;
  virtual void vxCopyContext(CContext* pclContexte, CConditionSimple* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // A new copy (count 0); failures throw, the new object freed first.
  virtual CConditionSimple* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                             ICopyContextInfo* piInfo, unsigned nFlags);

  COpExpression* pclGetExpression() const { return m_pclExpression; }
  COpExpression* pclGetExpressionEcrite() const { return m_pclExpressionEcrite; }
  IDataAccess* piGetDataAccess() const { return m_piAcces; }
  // The access of the table the condition filters, when it is bound
  // through another (a join above it, for the columns of other tables):
  // its own table's columns are then looked up in it first, since the
  // node above may find them in another access of the same table (the
  // first member of a union). Not counted; the caller's.
  void SetOwnAccess(IDataAccess* pi) { m_piPropre = pi; }
  CPreFilter* pclGetPreFilter() const { return m_pclPreFilter; }
  int nGetNbItemData() const { return m_tabItemData.nGetNbElement(); }
  IItemData* piGetItemData(int i) const { return m_tabItemData[i]; }
  const std::vector<int>& tabGetColonnesEnAttente() const { return m_tabAttente; }

  // ---- Binding.
  // Keeps a duplicate of the expression as written (bGardeEcrite), puts the
  // expression in disjunctive normal form, keeps the access and binds the
  // columns (bLie).
  void xSetDataAccess(IDataAccess* piAcces, bool bLie, bool bGardeEcrite);
  // Binds the columns, then has the expressions' column nodes take their
  // item data from this condition.
  void xSetItemData();
  // Binds the pending main-query columns on the main query's data access.
  void xRemplitTabItemDataRestant();
  // The item data bound for a column-access number; null when none.
  IItemData* pclGetItemData(int nColonne) const;
  // The item index of the column access of the i-th bound item data; -1
  // when unknown.
  int nGetIndiceItemData(int i) const;
  // The item data of the column paired with the item in the join
  // expression; null when none.
  IItemData* piGetItemDataJointure(IItemData* piItem) const;

  // ---- Merging.
  // The expression becomes (expression AND a duplicate of pcl), or the
  // duplicate when there is none; in disjunctive form when bDisjonctive.
  COpExpression* Fusionne(COpExpression* pcl, bool bDisjonctive);
  // Merges the other's expression, and its bound and pending columns when
  // it brings new ones.
  void Fusionne(const CConditionSimple* pclAutre);

  // ---- Pre-filter.
  void xCreationPreFilter(bool bMode1, bool bMode2, CTTableau<STInfoFichier*>* ptabFichiers, const wchar_t* pszNom);
  void SupprimeFiltreInutile(const wchar_t* pszCle);
  bool bConditionJointureInverse(const CConditionSimple* pclAutre) const;

  // Each source condition in order: its copy from the map, else a new one,
  // with one reference when bAddRef, inserted at the same index.
  static void xCopyArrayCConditionSimple(CTTableau<CConditionSimple*>* ptabCible,
                                         CTTableau<CConditionSimple*>* ptabSource, CContext* pclContexte,
                                         CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags,
                                         bool bAddRef);

 protected:
  // Binds the columns of the expression (the column numbers and item data
  // made anew).
  void _xRemplitTabItemData();

 private:
  // Gives back the two holders taken for pending columns.
  void __LibereAttente();
  void __PrendAttente();
  // The item name of a column access: the select-list column an alias
  // names, else the name as written.
  static const wchar_t* __pszNomRubrique(ICommandeForOp* piCommande, const wchar_t* pszRubrique,
                                         const wchar_t* pszTable);
  void __xAjoute(IItemData* pi, int nColonne);
  void __MiseAJourColonnes();

  // Holds the statement of the expression for the condition's life: a
  // filter of an access the engine keeps reads the condition, and its
  // nodes their statement, after the query manager let the statement go.
  void __TientRequete();

  CPreFilter* m_pclPreFilter = nullptr;
  COpExpression* m_pclExpressionEcrite = nullptr;
  COpExpression* m_pclExpression = nullptr;
  ICommandeForOp* m_piRequeteTenue = nullptr;
  IDataAccess* m_piAcces = nullptr;
  IDataAccess* m_piPropre = nullptr;
  CTTableau<IItemData*> m_tabItemData{4, 0};
  // Slot i: the column-access number of item data i (a condition reads
  // a few columns: held in place).
  CVecteurCourt<int, 4> m_tabColonnes;
  std::vector<int> m_tabAttente;
  // The holders of the statement and its main query taken for the pending
  // columns.
  ICommandeForOp* m_piCommandeAttente = nullptr;
  ICommandeForOp* m_piPrincipaleAttente = nullptr;
};

class CCondition : public CConditionSimple {
 public:
  CCondition() = default;
  CCondition(COpExpression* pclExpression, bool bJointure);
  // A statement's planner makes one a condition it binds, freed at its end:
  // blocks of the class's own size come from the library's recycler (at most
  // kMAX_CONDITIONS_LIBRES kept), a derived object's of another size from the
  // heap.
  static constexpr std::size_t kMAX_CONDITIONS_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  bool bIsConditionSimple() const override { return false; }
  IDataAccess* pclGetDataAccessTerminal() const override { return m_piTerminal; }
  bool vbIsJointure() const override { return m_bJointure; }
  bool vbUseInitialisedMainQuery() const override { return m_bPrincipale && tabGetColonnesEnAttente().empty(); }
  CConditionSimple* Duplique() const override;
  void DupliqueVers(CConditionSimple* pclCible) const override;
  void vxCopyContext(CContext* pclContexte, CConditionSimple* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  CConditionSimple* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                     unsigned nFlags) override;

  void SetDataAccessTerminal(IDataAccess* pi) { m_piTerminal = pi; }

  // The trailing-space rule of the text items behind the expression:
  // bCompatible set (and *pnTaille raised to the item's size) for an item
  // of a table in the space-compatible mode, bStrict for another; the
  // functions that change the text hide the items behind them.
  static void s_RecupTypeRubriqueEspace(const COpExpression* pcl, bool* pbCompatible, bool* pbStrict, int* pnTaille);
  // Every text column of the expression reads a table of the same
  // character set as the first one (true when the statement asks for no
  // engine check).
  bool bVerifJointureMultilangue(IDataAccess* piAcces) const;

 private:
  IDataAccess* m_piTerminal = nullptr;
  bool m_bJointure = false;
  bool m_bPrincipale = false;
};

}  // namespace vj

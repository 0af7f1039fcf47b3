// CQueryCartesianNewQueryOptimizer: the cartesian product of two sources
// of a query tree, by nested loops. The left source is the outer loop, the
// right source the inner one, read again from its start (or, browsing
// backwards, its end) for each left record. The node is the base of the
// join node (CQueryJoin.h), which fills the two hooks left empty here:
// the reset of the right side's filters when the left record changes, and
// the null right row of an outer or anti-semi join.
//
// The node keeps no record of its own: its columns are its sources' item
// values, shared, and its found and out states are its sources'. The join
// option (0 inner, 1 full, 2 right, 3 left outer, 4 cross, 5 left
// anti-semi) tells which: with option 0 a pair needs both sides found,
// with any other the left side decides.
//
// Errors of the sources go on unchanged; the node does not put them back
// where they were. A search hands its errors to the caller too (a damaged
// index or a lock conflict is no "not found"); a plain miss leaves the
// node not found.
//
// Threads: as every node (CQuery.h).
#pragma once

#include "db/query/CQuery.h"

namespace vj {

class IEnumInfoRubrique;

class CQueryCartesianNewQueryOptimizer : public CQuery {
 public:
  static constexpr int kACCES_CARTESIEN = 11;
  // The join options.
  static constexpr int kJOINTURE_INTERNE = 0;
  static constexpr int kJOINTURE_GAUCHE = 3;
  static constexpr int kJOINTURE_ANTI_SEMI = 5;
  // The options a first or last read keeps, and those of a step.
  static constexpr u64 kOPTIONS_REPRISE = 0x1;
  static constexpr u64 kOPTIONS_PAS = 0x801;
  // A search reads the right side from its first record with this option,
  // else from its last.
  static constexpr u64 kRECHERCHE_DEPUIS_PREMIER = 0x2;
  // Return to a position inside a query position.
  static constexpr u32 kRETOUR_REQUETE = 0x40000000;

  CQueryCartesianNewQueryOptimizer(const wchar_t* pszNom, CDataAccessParameters* pclParametres,
                                   CContext* pclContexte);
  // The empty node a copy for another context fills.
  CQueryCartesianNewQueryOptimizer();
  ~CQueryCartesianNewQueryOptimizer() override;

  // The node's own termination, then both sources let go (their errors
  // ignored); once.
  void _vTerminate() override;

  // One reference on each source, the join option of the enumeration, then
  // the columns of the enumeration (its invisible and output ones) found in
  // the sources and shared.
  void xInit(CDataAccess* pclGauche, CDataAccess* pclDroite, IEnumInfoRubrique* piColonnes);
  // One reference on each source; no columns.
  void __xSetSource(CDataAccess* pclGauche, CDataAccess* pclDroite);
  // Hands both sources (their references) to the caller; the node has none.
  void FreeSource(CDataAccess** ppclGauche, CDataAccess** ppclDroite);
  CDataAccess* pclGetLeft() const { return m_pclGauche; }
  CDataAccess* pclGetRight() const { return m_pclDroite; }
  // The left side, then the right side: the conditions of their tables'
  // filters that wait for the main query's columns (a join's, the rules'
  // product's).
  void vRemplitTabItemDataRestant() override;
  int eGetJoinOption() const { return m_eOptionJointure; }

  int eGetAccessType() const override { return kACCES_CARTESIEN; }
  // Both sources open; the right is not asked when the left is not.
  virtual bool vbIsOpen();
  // Whether the program may write through the node: both sides allow it
  // (the right is not asked when the left does not).
  bool bQuery_CheckWriteAllowed() const;
  // Whether an access of any kind is open: a table's own answer, a node's
  // (a product's, a union's), a selection's source's; another kind counts
  // as open.
  static bool s_bIsOpen(CDataAccess* pcl);

  // ---- Found and out states: both sides with option 0, the left side
  // with any other.
  bool bGetHTrouve() const override;
  bool bGetHEnDehors() const override;
  void SetHTrouve(bool b) override;
  void SetHEnDehors(bool b) override;

  // ---- Browsing: one step of the nested loops (see the .cpp).
  void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation,
                             bool b) override;
  // The left side searches; when it finds, the right side's filters are
  // reset and it is read from its first record (option 0x2) or its last.
  // Errors go on to the caller.
  void xSearch(IItemData* piItem, const CAny* pclValeur, u64 nOptions) override;

  // ---- Column lookup: the node's own columns, then its sources: none at
  // level 1; at level 0 the left then the right at level 1; at level 2 the
  // left at level 3, the right at level 2, then the left at level 2; at
  // any other level both at that level, left first.
  CItemData* vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) const override;
  CItemData* vpclQuery_GetOneItemData() const override;

  // ---- Saved positions: one position per side, the left side first; a
  // failure saving the right side frees the left side's first. A return
  // puts the left side back, resets the right side's filters, then puts
  // the right side back.
  CRecordedPosition* xQueryMode_pclHSauvePosition(u32 nOptions) override;
  void xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) override;
  void xHLiberePosition(CRecordedPosition* pclPosition);
  // A saved position freed on an access of any kind that saves them.
  static void s_xLiberePosition(CDataAccess* pcl, CRecordedPosition* pclPosition);

  // ---- The SQL UPDATE and DELETE road, routing and records: the left
  // side, then the right side.
  void xQueryMode_StartOperation(u32 nFlags) override;
  void xQueryMode_KeepCurrentRecNum() override;
  void xQueryMode_ExecuteOperation(_stSQLOPERATION* pstOperation, u32 nFlags) override;
  void xQueryMode_EndOperation() override;
  void xInitRouting() override;
  void SerializeRouting(CRecord* pcl) override;
  void SerializeRoutingNewRecord(CRecord* pcl) override;
  void DeserializeRouting(const CRecord* pcl) override;
  // The sum of both sides' sizes; the left side's offset.
  u32 vnGetRecordRoutingSize() const override;
  u32 vnGetRecordRoutingOffset() const override { return s_nRoutingOffset(m_pclGauche); }
  // The left side at the offset, the right side just after it.
  void vSetRecordRoutingOffset(u32 nOffset) override;
  // Both sides modified (without replication).
  void xHModifie(i64 nNumero, u64 nOptions, const wchar_t* pszReplication) override;
  void vxHRAZ(const wchar_t* pszItem, u32 nOptions, CRecord* pclRecord) override;
  void vxSaveCurrentRecordAndPosition() override;
  void vxRestoreRecordAndPosition() override;

  // ---- What the sources answer for the node.
  u32 vxdwGetCharset() const override;
  IOpFullTextQB* piGetOpFullText(const wchar_t* pszTable, const wchar_t* pszIndex, const wchar_t* pszTexte,
                                 bool bAll) override;
  bool vbInitCommonDataAccess(std::vector<CDataAccess*>* ptab) override;
  void vGetTabCurrentRecId(const std::vector<CDataAccess*>& tabAcces, std::vector<u64>* ptabIds,
                           std::size_t nPremier) const override {
    if (m_pclGauche != nullptr) m_pclGauche->vGetTabCurrentRecId(tabAcces, ptabIds, nPremier);
    if (m_pclDroite != nullptr) m_pclDroite->vGetTabCurrentRecId(tabAcces, ptabIds, nPremier);
  }
  bool vEnumarateDataAccess(bool (*pfnRappel)(CDataAccess*, void*, void*), void* pPremier, void* pSecond) override;
  bool vbNeedOpen(int eAcces, bool b) const override;
  // The left side's answer for an inner or left outer join (options 0 and
  // 3); false for any other.
  bool bQueryParseItemSameOrder(const CItemData* pclItem, int* peOrdre) const override {
    if (m_pclGauche == nullptr || (m_eOptionJointure != 0 && m_eOptionJointure != 3)) return false;
    return m_pclGauche->bQueryParseItemSameOrder(pclItem, peOrdre);
  }
  bool vbUseDBOnServer() const override;
  i64 xnHVersion() override;

  // ---- Explanation: a plan of type "cartesian" holding both sides'.
  void vExplain(INoeudXML* piNoeud) override;

  // ---- Copies for another thread: a node of the same kind filled from
  // this one, or null (nothing half-made left) when the fill fails.
  IDataAccess* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) override;
  // The query part, the join option, then each source: its copy in the
  // map, else a new copy of its own; one reference on each.
  void vxCopyContext(CContext* pclContexte, const CQueryCartesianNewQueryOptimizer* pclModele,
                     CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nFlags);

 protected:
  // The kind's own empty node for a copy.
  virtual CQueryCartesianNewQueryOptimizer* _vpclNouveauVide() const { return new CQueryCartesianNewQueryOptimizer(); }
  // Fills this new node from the model with the kind's own copy.
  virtual void _vxRemplitCopie(const CQueryCartesianNewQueryOptimizer* pclModele, CHashTableBounce* pclCopies,
                               ICopyContextInfo* piInfo, u32 nFlags) {
    vxCopyContext(nullptr, pclModele, pclCopies, piInfo, nFlags);
  }
  // The hooks of a join: the right side's filters reset from the left
  // values, the right side made a null row. Nothing in the product.
  virtual void __xResetAllFilter() {}
  virtual void __xSetRightToNull() {}
  // One step of the product's nested loops.
  void _xParseProduit(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation);
  void _SetJoinOption(int e) { m_eOptionJointure = e; }
  // The next direction after a first (next) or last (previous) read.
  static int _eSuivante(int eDirection) { return eDirection == 0 ? 2 : eDirection == 1 ? 3 : eDirection; }

 private:
  void __LibereSources() noexcept;

  CDataAccess* m_pclGauche = nullptr;  // one holder's reference
  CDataAccess* m_pclDroite = nullptr;  // one holder's reference
  int m_eOptionJointure = kJOINTURE_INTERNE;
};

}  // namespace vj

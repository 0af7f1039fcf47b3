// CQueryAccess: the selection on one source of a query tree, the node the
// table manager makes for a query on one table. Its source is a table
// access or any other data access; the node browses, searches, saves
// positions and routes its records by forwarding to it, lets the program
// add, modify, delete and cross out the source's records through it, and
// gives the query a table description of its own.
//
// Its columns are copies of the source's item values: each copy reads its
// value in the record of the access it was copied from (the table's
// current record), so reading a row of the query copies nothing.
//
// After an error of a browse, a saved position or a modification, the
// source stands on the record and position it had before the call.
//
// Threads: as every node (CQuery.h); the character set is read inside the
// node's critical section, since a filling thread may use it meanwhile.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/query/CQuery.h"

namespace vj {

class IEnumInfoRubrique;
class CRecordedPositionQuery;

class CQueryAccess final : public CQuery {
 public:
  static constexpr int kACCES_SELECTION = 9;
  // Opening of a source for writing through the node.
  static constexpr int kOUVERTURE_ECRITURE = 2;
  static constexpr u64 kOUVERTURE_INTERNE = 0x40000000;
  // The modification of one group of the source.
  static constexpr u64 kMODIFICATION_SOURCE = 0x2000;
  // Return to a position inside a query position.
  static constexpr u32 kRETOUR_REQUETE = 0x40000000;
  // Flags of the query's table description.
  static constexpr u32 kDESC_ESPACES_55 = 0x8000000;
  static constexpr u32 kDESC_NULL = 0x1000000;

  // One reference on the source; the SQL text kept as the access's code.
  CQueryAccess(const wchar_t* pszNom, const wchar_t* pszSQL, CDataAccess* pclSource,
               CDataAccessParameters* pclParametres, CContext* pclContexte);
  // The empty node a copy for another context fills.
  CQueryAccess();
  ~CQueryAccess() override;

  // The node's own termination, then the source let go; once.
  void _vTerminate() override;

  int eGetAccessType() const override { return kACCES_SELECTION; }
  IDataAccess* viGetQueryAccess() override { return this; }
  CDataAccess* pclGetSource() const { return m_pclSource; }
  // The valued record; the record of a column is its own access's.
  CRecord* vpclGetCurrentRecord() const override { return pclGetValuedRecord(); }
  bool bMonoTable() const override;
  // Whether the source lets the program write through the query: a table
  // access does, a selection when its own source does, other nodes not.
  bool bSourceAllowsWriting() const;
  static bool s_bCheckWriteAllowed(const CDataAccess* pcl);
  static bool s_bMonoTable(const CDataAccess* pcl);
  bool vbUseDBOnServer() const override { return m_pclSource != nullptr && m_pclSource->vbUseDBOnServer(); }
  u32 vxdwGetCharset() const override;
  bool vbNeedOpen(int eAcces, bool b) const override {
    return m_pclSource != nullptr && m_pclSource->vbNeedOpen(eAcces, b);
  }
  void vExplain(INoeudXML* piNoeud) override {
    if (m_pclSource != nullptr) m_pclSource->vExplain(piNoeud);
  }

  // ---- What the source answers for the node.
  IOpFullTextQB* piGetOpFullText(const wchar_t* pszTable, const wchar_t* pszIndex, const wchar_t* pszTexte,
                                 bool bAll) override {
    return m_pclSource != nullptr ? m_pclSource->piGetOpFullText(pszTable, pszIndex, pszTexte, bAll) : nullptr;
  }
  void vxResetFilter(bool bFlag) override {
    if (m_pclSource != nullptr) m_pclSource->vxResetFilter(bFlag);
  }
  void vRemplitTabItemDataRestant() override {
    if (m_pclSource != nullptr) m_pclSource->vRemplitTabItemDataRestant();
  }
  i64 xnHVersion() override { return m_pclSource != nullptr ? m_pclSource->xnHVersion() : 0; }
  bool vEnumarateDataAccess(bool (*pfnRappel)(CDataAccess*, void*, void*), void* pPremier, void* pSecond) override {
    return m_pclSource != nullptr && m_pclSource->vEnumarateDataAccess(pfnRappel, pPremier, pSecond);
  }
  bool vbInitCommonDataAccess(std::vector<CDataAccess*>* ptab) override {
    return m_pclSource != nullptr && m_pclSource->vbInitCommonDataAccess(ptab);
  }
  void vGetTabCurrentRecId(const std::vector<CDataAccess*>& tabAcces, std::vector<u64>* ptabIds,
                           std::size_t nPremier) const override {
    if (m_pclSource != nullptr) m_pclSource->vGetTabCurrentRecId(tabAcces, ptabIds, nPremier);
  }
  void xHLit(i64 nNumero, u64 nOptions, int eLock, bool bGarderSupprime) override {
    if (m_pclSource != nullptr) m_pclSource->xHLit(nNumero, nOptions, eLock, bGarderSupprime);
  }
  // The reset of the record buffer resets the source's.
  void vxHRAZ(const wchar_t* pszItem, u32 nOptions, CRecord* pclRecord) override {
    if (m_pclSource != nullptr) m_pclSource->vxHRAZ(pszItem, nOptions, pclRecord);
  }
  void vxHFerme(bool bReset, bool bCache) override {
    if (m_pclSource != nullptr) m_pclSource->vxHFerme(bReset, bCache);
  }
  i64 xllStatNbRecord(const wchar_t* pszItem) override {
    return m_pclSource != nullptr ? m_pclSource->xllStatNbRecord(pszItem) : 0;
  }
  i64 xllStatNbDDuplicates(const wchar_t* pszItem) override {
    return m_pclSource != nullptr ? m_pclSource->xllStatNbDDuplicates(pszItem) : 0;
  }
  i64 vxllStatNbRecordRange(CItemData* pclItemData, const CAny* pclMin, const CAny* pclMax, bool bMinInclus,
                            bool bMaxInclus, bool bFlag1, bool bFlag2) override {
    return m_pclSource != nullptr ? m_pclSource->vxllStatNbRecordRange(pclItemData, pclMin, pclMax, bMinInclus,
                                                                      bMaxInclus, bFlag1, bFlag2)
                                  : 0;
  }
  i64 xllStatNbRecordRange(const wchar_t* pszItem, const CAny* pclMin, const CAny* pclMax, bool bMinInclus,
                           bool bMaxInclus, bool bFlag1, bool bFlag2) override {
    return m_pclSource != nullptr ? m_pclSource->xllStatNbRecordRange(pszItem, pclMin, pclMax, bMinInclus,
                                                                     bMaxInclus, bFlag1, bFlag2)
                                  : 0;
  }

  // ---- The columns and the description (run once by the table manager).
  // The columns of the enumeration exposed from the source, then the
  // table description.
  void vxQuery_InitItemData(IEnumInfoRubrique* piEnum, bool bTous);
  // A new description of source type 9: one item per column (a copy, laid
  // out in the query's own record), a default record, the source's space
  // and null flags. On error none is kept.
  void xQuery_InitTableDesc();
  // Without table name the node's own columns, else the data access's
  // lookup; what is not found there goes to the source at level 1 (from
  // level 0), stops (level 1), or goes on at the same level.
  CItemData* vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) const override;

  // ---- Browsing.
  // The source's answer for the node's column of the item's name (for the
  // item itself when the node has none); false without an item.
  bool bQueryParseItemSameOrder(const CItemData* pclItem, int* peOrdre) const override;
  // The source's browse, then found as the source, out when not found.
  void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation,
                             bool b) override;
  // A view's fill's step of this node, CQuery::s_xParseTable(this,
  // eDirection, 1, nOptions, nullptr, b) (b read by no step of a table
  // access), made without its dispatch when the source is a table access
  // of that very kind (a view of one table); false, nothing done, for any
  // other source.
  bool xbParseTableAccessDirect(int eDirection, u64 nOptions);
  // count records at a time from the direction given; the source put back
  // when nothing is found at the end, and on error.
  void xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNombre, u64 nOptions) override;
  void xHRecherche(void* piMachine, const wchar_t* pszItem, const CAny* pclValeur, u64 nOptions) override;
  void vxSaveCurrentRecordAndPosition() override;
  void vxRestoreRecordAndPosition() override;
  i64 xllHNbEnr(u64 /*nOptions*/, int /*eEtat*/) override { return 0; }

  // ---- The SQL UPDATE and DELETE road: the source's.
  void xQueryMode_StartOperation(u32 nFlags) override { s_xStartOperation(m_pclSource, nFlags); }
  void xQueryMode_KeepCurrentRecNum() override { s_xKeepCurrentRecNum(m_pclSource); }
  void xQueryMode_ExecuteOperation(_stSQLOPERATION* pst, u32 nFlags) override {
    s_xExecuteOperation(m_pclSource, pst, nFlags);
  }
  void xQueryMode_EndOperation() override { s_xEndOperation(m_pclSource); }

  // ---- Saved positions: a query position holding the source's (one
  // reference for the caller), which for a selection source is its own
  // query position; the source restores its record and position when
  // saving, returning or freeing fails. A parent saves the same.
  CRecordedPosition* xpclHSauvePosition(const wchar_t* pszItem, u32 nOptions);
  CRecordedPosition* xQueryMode_pclHSauvePosition(u32 nOptions) override {
    return xpclHSauvePosition(nullptr, nOptions);
  }
  void xHRetourPosition(CRecordedPosition* pclPosition, u32 nOptions);
  void xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) override;
  void xHLiberePosition(CRecordedPosition* pclPosition);

  // ---- Filters through the query: the item names a column of the node;
  // the filter goes to the access that owns the column's item value (the
  // table under it), under that item's own name, which it answers. The
  // language's forms are the node's query-mode ones; a condition alone
  // goes to the source as it stands. Activating a column's filter first
  // deactivates the one activated last. A name that is no column sets
  // nothing (empty answer).
  std::wstring xpzHFiltre(const wchar_t* pszCondition, int nOptions) override;
  std::wstring xpzHFiltre(const wchar_t* pszCle, const void* pMin, u32 nMin, bool bMinInclus, const void* pMax,
                          u32 nMax, bool bMaxInclus, const wchar_t* pszCondition, bool bValeurCle, int eFormat);
  std::wstring xpzHFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax,
                          bool bMaxInclus, const CXYString<wchar_t>& sCondition, int nOptions, bool bValeurCle);
  void xHActiveFiltre(const wchar_t* pszCle) { xQueryMode_HActiveFiltre(pszCle); }
  void xHDesactiveFiltre(const wchar_t* pszCle) { xQueryMode_HDesactiveFiltre(pszCle); }
  std::wstring xpzQueryMode_HFiltre(const wchar_t* pszCondition) override {
    return s_xpzHFiltre(m_pclSource, pszCondition);
  }
  std::wstring xpzQueryMode_HFiltre(const wchar_t* pszCle, const void* pMin, u32 nMin, bool bMinInclus,
                                    const void* pMax, u32 nMax, bool bMaxInclus, const wchar_t* pszCondition,
                                    bool bValeurCle, int eFormat) override;
  std::wstring xpzQueryMode_HFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus, const CAny* pclMax,
                                    bool bMaxInclus, const CXYString<wchar_t>& sCondition, int nOptions,
                                    bool bValeurCle) override;
  void xQueryMode_HActiveFiltre(const wchar_t* pszCle) override;
  void xQueryMode_HDesactiveFiltre(const wchar_t* pszCle) override;
  // The column whose filter was activated last through the node (none).
  CItemData* pclGetLastActivatedFilter() const { return m_pclDernierFiltre; }

  // ---- Copies for another thread: an empty selection filled from this
  // one, or null (nothing half-made left) when that fails. The fill: the
  // model entered in the map, its source's copy (taken from the map or
  // made; one reference), the node's part, then the copy of the column
  // whose filter was activated last.
  IDataAccess* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) override;
  void vxCopyContext(CContext* pclContexte, const CQueryAccess* pclModele, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nFlags);

  // ---- Routing: the source's, its zone at offset 0 once made.
  void xInitRouting() override;
  void SerializeRouting(CRecord* pcl) override;
  void SerializeRoutingNewRecord(CRecord* pcl) override;
  void DeserializeRouting(const CRecord* pcl) override;
  u32 vnGetRecordRoutingSize() const override { return s_nRoutingSize(m_pclSource); }
  u32 vnGetRecordRoutingOffset() const override { return s_nRoutingOffset(m_pclSource); }
  void vSetRecordRoutingOffset(u32 nOffset) override { s_SetRoutingOffset(m_pclSource, nOffset); }
  u32 nGetRecordRoutingSizeFromSource() const override { return s_nRoutingSize(m_pclSource); }
  u32 nGetRecordRoutingOffsetFromSource() const override { return s_nRoutingOffset(m_pclSource); }

  // ---- Writing through the query (CQueryAccessEcriture.cpp): the
  // source's record is written. Adds, deletes, writes and cross-outs check
  // that the node is on one table (71707), then that the source allows
  // writing (71705), open the source for writing when it needs it and run
  // on it without distinct hash and replication.
  void xHAjoute(u64 nOptions, CDistinctRecordHash* pclDistinct, const wchar_t* pszReplication) override;
  void xHSupprime(i64 nNumero, u64 nOptions, const wchar_t* pszReplication);
  void xHRaye(i64 nNumero, u64 nOptions, const wchar_t* pszReplication);
  void xHEcrit(i64 nNumero, u64 nOptions);
  // Only record 0 (the current one: else 71710); the source must allow
  // writing (71705); each source access whose columns changed (or that
  // has a memo column) is modified once; nothing when nothing changed.
  void xHModifie(i64 nNumero, u64 nOptions, const wchar_t* pszReplication) override;
  void vxHAjoute(u64 nOptions) override { xHAjoute(nOptions, nullptr, nullptr); }
  void vxHModifie(i64 n, u64 nOptions) override { xHModifie(n, nOptions, nullptr); }
  void vxHSupprime(i64 n, u64 nOptions) override { xHSupprime(n, nOptions, nullptr); }
  // The columns of one source access that a modification writes back:
  // entry j of both lists belong together (counted neither).
  struct stGROUPEMODIFIE {
    std::vector<CItemData*> tabSource;
    std::vector<CItemData*> tabColonnes;
    CDataAccess* pclSource = nullptr;
  };
  using TabGroupes = std::vector<std::unique_ptr<stGROUPEMODIFIE>>;
  // Refuses a modification of a snapshot of this query that changes a
  // computed column: 71709 with the column's item name and its access's
  // name when, for a pair of a group, the source's item or the column's
  // is computed.
  void xQuery_xModificationAllowed(const TabGroupes& tab) const;
  // Enters the column into the group of its source access (made when
  // missing); a column without source item value is not written.
  void xQuery_xFillModifiedItemData(TabGroupes* ptab, CItemData* pclColonne);
  // Modifies the group's source once when one of its items changed
  // between its current record and its record as read, or is a memo.
  void _xQuery_HModifySource(const stGROUPEMODIFIE& st, u64 nOptions);

  // ---- The flat transfer record of the older language interface: the
  // columns at their offsets, each dimension times item size bytes, as
  // many as fit in the transfer size; a text as wide characters (padded
  // or cut as its space mode says), a memo as its 4- or 8-byte reference.
  // 71801 (length, transfer size) for a buffer shorter than the transfer
  // size, unless status 18 allows it.
  void xUpdateRecordFromVJQB(void* pBuffer, u32 nLongueur);
  void xUpdateRecordToVJQB(void* pBuffer, u32 nLongueur);

 private:
  void __xOuvreSourcePourEcrire();
  void __xVerifieEcriture(unsigned int nPlaceTable, unsigned int nPlaceDroit) const;
  void __RestaureSource() noexcept;
  void __PrendEtatsSource();
  // The access that owns the named column's item value and the item's
  // name there; null when the node has no such column.
  CDataAccess* __pclProprietaireFiltre(const wchar_t* pszCle, CItemData** ppclColonne, std::wstring* psNom) const;
  // Deactivates the filter activated last (on its owner) and forgets it.
  void __xQueryMode_DeactiveLastFilter();

  CDataAccess* m_pclSource = nullptr;        // one holder's reference
  CItemData* m_pclDernierFiltre = nullptr;   // not counted
};

}  // namespace vj

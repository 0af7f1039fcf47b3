// CQuery: the common base of the inner nodes of a query tree. A node is a
// data access whose records combine those of its sources; a parent drives
// its sources through the query-mode operations (browse, the writes of an
// SQL UPDATE or DELETE, saved positions) and places, in the records a
// snapshot materialises, the zone where every table leaf below it writes
// its record number (the routing).
//
// The sources of a node are table accesses (the leaves) or other nodes;
// the static forms below reach either kind, so that a node never needs to
// know what stands under it. A kind of source that is neither answers as
// the base (nothing, null).
//
// Threads: a tree belongs to one engine context and runs on the thread
// that holds it, or on a snapshot's filling thread; the leaves guard their
// own state.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItemDataQuery.h"
#include "db/tablemanager/CHashItemDataQuery.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CRecordedPosition;
class IInfoRubrique;

class CQuery : public CDataAccess {
 public:
  // Kind of source of every node.
  static constexpr int kSOURCE_NOEUD = 9;
  // Flags of an SQL UPDATE or DELETE: keeping the statuses or the
  // integrity runs the writes in a transaction.
  static constexpr u32 kREQ_GARDE_STATUTS = 0x20000;
  static constexpr u32 kREQ_GARDE_INTEGRITE = 0x40000;
  static constexpr u32 kREQ_TRANSACTION = 0x200000;

  CQuery(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte);
  CQuery();
  ~CQuery() override;
  CQuery(const CQuery&) = delete;
  CQuery& operator=(const CQuery&) = delete;

  // Lets go of the name list and the valued record, then terminates the
  // access; once.
  void _vTerminate() override;

  bool vbQuery() const override { return true; }
  // Final: the node's mark (bEstNoeud) tells the same answer.
  CQuery* vpclCastToQuery() final { return this; }
  // A node's records are its sources': each kind asks them.
  void vGetTabCurrentRecId(const std::vector<CDataAccess*>& /*tabAcces*/, std::vector<u64>* /*ptabIds*/,
                           std::size_t /*nPremier*/) const override {}
  // Counting the records of a node needs a browse.
  bool bMonoTable() const override { return false; }
  bool bNbEnrNeedParse(const wchar_t* /*pszItem*/) const override { return true; }

  // ---- The record functions of the language a node does not support
  // (CQueryDefauts.cpp): reads, searches and writes do nothing, counts are
  // unknown (-1), a node has no record of its own.
  void xHLit(i64 nNumero, u64 nOptions, int eLock, bool bGarderSupprime) override;
  void xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNumero, u64 nOptions) override;
  void xHRecherche(void* piMachine, const wchar_t* pszItem, const CAny* pclValeur, u64 nOptions) override;
  void xHModifie(i64 nNumero, u64 nOptions, const wchar_t* pszReplication) override;
  void xHAjoute(u64 nOptions, CDistinctRecordHash* pclDistinct, const wchar_t* pszReplication) override;
  i64 xllHNbEnr(u64 nOptions, int eEtat) override;
  i64 xllStatNbRecord(const wchar_t* pszItem) override;
  i64 xllStatNbDDuplicates(const wchar_t* pszItem) override;
  i64 vxllStatNbRecordRange(CItemData* pclItemData, const CAny* pclMin, const CAny* pclMax, bool bMinInclus,
                            bool bMaxInclus, bool bFlag1, bool bFlag2) override;
  i64 xllStatNbRecordRange(const wchar_t* pszItem, const CAny* pclMin, const CAny* pclMax, bool bMinInclus,
                           bool bMaxInclus, bool bFlag1, bool bFlag2) override;
  CRecord* vpclGetCurrentRecord() const override { return nullptr; }
  CRecord* vpclGetOriginalRecord() const override { return nullptr; }
  void xSearch(IItemData* piItem, const CAny* pclValeur, u64 nOptions) override;
  std::wstring xpzHFiltre(const wchar_t* pszCondition, int nOptions) override;
  void _xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) override;
  void xHCreationSiInexistant(const CCreateParameters& stParametres) override;
  // A node holds no values of its own to reset: the reset only marks its
  // record new.
  void vxHRAZ(const wchar_t* pszItem, u32 nOptions, CRecord* pclRecord) override;

  // ---- Query-mode operations: what a parent calls on its sources. The
  // base does nothing (a save answers null).
  virtual void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation,
                                     bool b);
  virtual void xQueryMode_StartOperation(u32 nFlags);
  virtual void xQueryMode_KeepCurrentRecNum();
  virtual void xQueryMode_ExecuteOperation(_stSQLOPERATION* pstOperation, u32 nFlags);
  virtual void xQueryMode_EndOperation();
  virtual void xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions);
  virtual CRecordedPosition* xQueryMode_pclHSauvePosition(u32 nOptions);
  // The parent reads the node again from its first or last record
  // (s_xParseTable), a new browse of it: nothing here; a rule-based join
  // takes its initial option again.
  virtual void _vNouveauParcours() {}

  // ---- Routing of the subtree: its size and offset in the result record
  // (those of the node's own routing by default) and its placement
  // (nothing by default). The other routing operations are the data
  // access's, which a node overrides to reach its sources; the base does
  // nothing.
  void xInitRouting() override {}
  void SerializeRouting(CRecord* /*pclResultat*/) override {}
  void SerializeRoutingNewRecord(CRecord* /*pclResultat*/) override {}
  void DeserializeRouting(const CRecord* /*pclResultat*/) override {}
  virtual u32 vnGetRecordRoutingSize() const { return nGetRecordRoutingSize(); }
  virtual u32 vnGetRecordRoutingOffset() const { return nGetRecordRoutingOffset(); }
  virtual void vSetRecordRoutingOffset(u32 /*nOffset*/) {}

  // ---- The same operations on any source: a node by its own, a table
  // access by the table's, nothing for another kind.
  static void s_xParseTable(CDataAccess* pcl, int eDirection, i64 nNombre, u64 nOptions,
                            _stSQLOPERATION* pstOperation, bool b);
  static void s_xStartOperation(CDataAccess* pcl, u32 nFlags);
  static void s_xKeepCurrentRecNum(CDataAccess* pcl);
  static void s_xExecuteOperation(CDataAccess* pcl, _stSQLOPERATION* pstOperation, u32 nFlags);
  static void s_xEndOperation(CDataAccess* pcl);
  static void s_xRetourPosition(CDataAccess* pcl, CRecordedPosition* pclPosition, u32 nOptions);
  static CRecordedPosition* s_xpclSauvePosition(CDataAccess* pcl, u32 nOptions);
  static u32 s_nRoutingSize(const CDataAccess* pcl);
  static u32 s_nRoutingOffset(const CDataAccess* pcl);
  // REQUIRES: a table source has its routing (xInitRouting).
  static void s_SetRoutingOffset(CDataAccess* pcl, u32 nOffset);
  // The source as a node, as a table access (null when it is not one):
  // the two kinds every row of a statement passes through, a selection and
  // a table access, told by their type alone without a search of the class
  // tree; any other kind as dynamic_cast tells it.
  static CQuery* s_pclNoeud(CDataAccess* pcl) {
    return pcl != nullptr && pcl->bEstNoeud() ? static_cast<CQuery*>(pcl) : nullptr;
  }
  static const CQuery* s_pclNoeud(const CDataAccess* pcl) { return s_pclNoeud(const_cast<CDataAccess*>(pcl)); }
  static CTableAccess* s_pclTableAccess(CDataAccess* pcl);

  // ---- An SQL UPDATE or DELETE through a tree: the flags completed, the
  // leaves started, every record the browse of the root meets kept, the
  // operation run on them all, the leaves ended; in a transaction when the
  // flags ask for one. On any error the leaves are ended (their own errors
  // ignored) and the transaction cancelled before the error goes on. The
  // hooks: the transaction's start (with the completed flags), commit and
  // cancel; the count of records the leaves wrote (also in pstOperation,
  // where it stands when an error stops the run).
  struct stTRANSACTIONREQUETE {
    std::function<void(u32)> fnDebut;
    std::function<void()> fnValide;
    std::function<void()> fnAnnule;
  };
  static i64 xllExecuteUpdateDelete(CQuery* pclRacine, _stSQLOPERATION* pstOperation, u32 nFlags,
                                    const stTRANSACTIONREQUETE& stTransaction);

  // ---- The name list (CQueryListe.cpp): the node's columns by table name,
  // alias and item name, case and accents ignored.
  // A new entry for the column's item value (one reference): the column's
  // alias when not empty; as table name, the node's own name for a valued
  // column, else the table given (fixed), else the column's table.
  void __xAddItemDataToListQuery(IInfoRubrique* piColonne, CItemData* pclItemData, const wchar_t* pszTable);
  // By item name alone; none when absent.
  CItemData* pclGetItemDataOfListQuery(const wchar_t* pszNom) const;
  // A node's columns by name are its name list's (by item name alone); a
  // selection's are the data access's own, as its default browse item.
  using CDataAccess::pclGetItemData;
  CItemData* pclGetItemData(const wchar_t* pszNom) const override;
  // The item name of the first entry of the name list whose item is a key,
  // else of the first that is no memo, else of the first; empty without
  // entries.
  const wchar_t* pszGetDefaultParsingItemName() const override;
  // By item name and, when one is given (even empty), table name.
  CItemData* vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) const override;
  // The column of that name when the program may reach it (made
  // accessible and not hidden); else 71036 with the name and the node's.
  IItemData* xpiExternalGetItemData(const wchar_t* pszNom) const override;
  std::size_t nGetNbListQuery() const { return m_tabListeQuery.size(); }

  // ---- The columns (CQueryColonnes.cpp). Each column has the element of
  // its item it reads (-1: the whole item) and its offset in the flat
  // transfer record; the columns size is their running sum of dimension
  // times item size, frozen as the transfer size with the valued record.
  // A plain column: the source's item value found by table and item name
  // (the union's name and the column's name given; else the column's
  // table and original item name); nothing when the source has none.
  void _vxQuery_AddNormalItemData(CDataAccess* pclSource, IInfoRubrique* piColonne,
                                  const wchar_t* pszUnion) override;
  // The source's item value itself shared as the node's column.
  void _vxQuery_AddNormalItemData(CDataAccess* pclSource, CItemData* pclItemData,
                                  IInfoRubrique* piColonne) override;
  void _xAddItemData(IInfoRubrique* piColonne, CItemData* pclItemData, const wchar_t* pszTable);
  // An item value appended as it stands (element 0).
  void _vxAddItemData(CItemData* pclItemData) override;
  void _vxQuery_InitValuedRecord() override;
  i32 nGetColumnElement(std::size_t i) const { return i < m_tabIndices.size() ? m_tabIndices[i] : -1; }
  u32 nGetColumnOffset(std::size_t i) const { return i < m_tabOffsets.size() ? m_tabOffsets[i] : 0; }
  u32 nGetValuedSize() const { return m_nTailleValuee; }
  u32 nGetColumnsSize() const { return m_nTailleColonnes; }
  u32 nGetTransferSize() const { return m_nTailleTransfert; }
  CRecord* pclGetValuedRecord() const { return m_pclValuedRecord; }

  // ---- Valued columns and the selection's copies of its source's columns
  // (CQueryValeurs.cpp, CQueryColonnes.cpp). Kinds of node that change
  // how columns are made.
  static constexpr int kACCES_SELECTION = 9;
  static constexpr int kACCES_UNION = 12;
  // Remembers the access whose columns the node exposes while the columns
  // are set up (the selection's source), for the expressions of its valued
  // columns.
  void _vxQuery_InitItemData(CDataAccess* pclSource, IEnumInfoRubrique* piEnum, bool bTous) override;
  // A computed column: an item of the column's type and size placed at
  // the valued size in the valued record, computed by the column's
  // expression; the valued size grows by the item's size.
  void _vxQuery_AddValuedItemData(CDataAccess* pclSource, IInfoRubrique* piColonne) override;
  // Each column that has an expression prepares it: reading the source's
  // columns for a selection whose source is a union, alone otherwise.
  void _vxQuery_InitCalculateItem() override;
  // Each valued column computed by its expression into the valued record
  // (the sources standing on the row the node is on); a null result
  // leaves the column without value. Nothing without a valued record; an
  // evaluation that fails raises its own error.
  void _xQuery_EvaluateValuedItems();
  // A new item value (counts 0) of one column of a selection, copied from
  // the source's: the element the column names (the whole item for a
  // union's column or an index of -1), under the column's alias or item
  // name, reading the copied item value's access at the element's place;
  // owned by this node.
  CItemData* _xpclQuery_GetItemDataCopy(CItemData* pclItemData, IInfoRubrique* piColonne);

  // Lets go of the name list, the valued record and every item value, the
  // node staying usable.
  void _FreeItemAndRecord();

  // ---- Copies for another thread (CQueryCopie.cpp). Fills this new node
  // from the model (the node kinds' copies call it once their own sources
  // are copied): its data access part, the sizes, each column's element
  // and offset, the name list's entries and the valued record, every
  // object copied once through the map of copies (shared objects stay
  // shared in the copy). Errors go on unchanged.
  void vxCopyContext(CContext* pclContexte, const CQuery* pclModele, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nFlags);
  // The base makes no copy of itself.
  IDataAccess* vxpiCopyContext(CHashTableBounce* /*pclCopies*/, ICopyContextInfo* /*piInfo*/,
                               u32 /*nOptions*/) override {
    return nullptr;
  }
  // A new node of kind T copied from pclModele by T's own copy; null when
  // the copy fails, and then nothing half-made stays known as its copy.
  template <class T>
  static IDataAccess* s_xpiNouvelleCopie(const T* pclModele, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                         u32 nOptions) {
    auto* pcl = new T();
    try {
      pcl->vxCopyContext(nullptr, pclModele, pclCopies, piInfo, nOptions);
    } catch (...) {
      s_OublieCopies(pclModele, pclCopies);
      delete pcl;
      return nullptr;
    }
    return pcl;
  }
  // Forgets every copy the map knows for that node.
  static void s_OublieCopies(const CQuery* pclModele, CHashTableBounce* pclCopies);

  // ---- Filters through a node (CQueryFiltres.cpp): the filter goes to
  // the leaf that owns the named column, which answers the item it
  // filters. The base sets none (empty answer) and does nothing.
  virtual std::wstring xpzQueryMode_HFiltre(const wchar_t* pszCondition);
  virtual std::wstring xpzQueryMode_HFiltre(const wchar_t* pszCle, const void* pMin, u32 nMin, bool bMinInclus,
                                            const void* pMax, u32 nMax, bool bMaxInclus,
                                            const wchar_t* pszCondition, bool bValeurCle, int eFormat);
  virtual std::wstring xpzQueryMode_HFiltre(const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus,
                                            const CAny* pclMax, bool bMaxInclus,
                                            const CXYString<wchar_t>& sCondition, int nOptions, bool bValeurCle);
  virtual void xQueryMode_HActiveFiltre(const wchar_t* pszCle);
  virtual void xQueryMode_HDesactiveFiltre(const wchar_t* pszCle);
  // The same on any source: a node by its own, a table access by the
  // table's, nothing (empty) for another kind.
  static std::wstring s_xpzHFiltre(CDataAccess* pcl, const wchar_t* pszCondition);
  static std::wstring s_xpzHFiltre(CDataAccess* pcl, const wchar_t* pszCle, const void* pMin, u32 nMin,
                                   bool bMinInclus, const void* pMax, u32 nMax, bool bMaxInclus,
                                   const wchar_t* pszCondition, bool bValeurCle, int eFormat);
  static std::wstring s_xpzHFiltre(CDataAccess* pcl, const wchar_t* pszCle, const CAny* pclMin, bool bMinInclus,
                                   const CAny* pclMax, bool bMaxInclus, const CXYString<wchar_t>& sCondition,
                                   int nOptions, bool bValeurCle);
  static void s_xActiveFiltre(CDataAccess* pcl, const wchar_t* pszCle);
  static void s_xDesactiveFiltre(CDataAccess* pcl, const wchar_t* pszCle);

 protected:
  void _AddValuedSize(u32 n) { m_nTailleValuee += n; }

 private:
  void __xAddColumnPlace(CItemData* pclItemData, i32 nElement);

  // The entries' references given back, and the name table with them (a
  // node that lives on makes it again at its next use, from the entries it
  // holds then).
  void __ReleaseListQuery();
  // The name table, made at its first use from the entries in their order
  // (the very adds the columns made, so the very table), then given each
  // later entry at its add: a node's columns are added every statement and
  // seldom searched by name (a point SELECT's never), and the table made,
  // filled and freed for nothing was a block of the heap and a hash of
  // each column's name.
  CHashItemDataQuery& __xclListe() const;
  // The three lists of columns take, all empty and without room, the rooms
  // the thread's last ended node gave back; at the node's end they give
  // theirs back (CQueryListe.cpp).
  void __PrendSallesColonnes() noexcept {
    if (m_tabListeQuery.capacity() == 0 && m_tabIndices.capacity() == 0 && m_tabOffsets.capacity() == 0)
      __PrendSallesRendues();
  }
  void __PrendSallesRendues() noexcept;
  void __RendSallesColonnes() noexcept;
  CItemData* __pclCherche(const CItemDataQuery& clCle) const;

  CDataAccess* m_pclSourceColonnes = nullptr;  // while the columns are set up; not counted
  // Owned; borrows the entries below, every one of them in their order;
  // null: not made yet (a node terminated holds none). Two searches of one
  // node, each only reading as before, may make it at once: the first
  // table given is the one kept.
  mutable std::atomic<CHashItemDataQuery*> m_pclListeQuery{nullptr};
  std::vector<CItemDataQuery*> m_tabListeQuery;         // one reference each, order entered
  std::vector<i32> m_tabIndices;
  std::vector<u32> m_tabOffsets;
  u32 m_nTailleValuee = 0;
  u32 m_nTailleColonnes = 0;
  u32 m_nTailleTransfert = 0;
  CRecord* m_pclValuedRecord = nullptr;  // one reference
};

}  // namespace vj

// CQueryUnion: the union node of a query tree, an SQL UNION. It browses its
// members one after the other, in the order of the statement, and shows
// their records through columns of its own: unlike the product and join
// nodes, which share their sources' item values, the union owns a record
// (its routing zone first, then one value per column) into which it copies
// the current member's values, converted to the column's type. Each column
// takes a type and size that hold every member's (__xGetBestTypeAndSize);
// the type of two different kinds is the machine's type of their addition,
// asked through the calculation functions the machine bound in this library.
//
// Routing zone of the union record, from offset 0: the current member's
// index (u32 little-endian), then the current member's own zone; 4 plus the
// largest member zone long. The union is always the root of its zone.
//
// A UNION without ALL drops a row already produced: a row is told by the
// record ids (number, or a hash of the bytes) of the table accesses of the
// first member (the common accesses), read in the current member from the
// accesses of the same alias names. A member without an access of such a
// name writes the fixed id kID_ABSENT there, so that a row's key never
// holds unset memory. The ids of every row read stay until the node ends.
//
// Errors of the members go on unchanged; a failed return to a saved
// position puts the former current member back first. Incompatible
// enumeration or combination columns fail the set-up with 71713.
//
// Threads: as every node (CQuery.h).
#pragma once

#include <memory>
#include <vector>

#include "db/query/CQuery.h"
#include "util/containers/CHashBase.h"

namespace vj {

class CItem;
class CRecordGeneric;
class ICommandeSql;
class IEnumInfoRubrique;
class CQueryUnion;

// The key of a row of a distinct union: the node and where the row's ids
// begin in its record ids.
struct _stRECID {
  const CQueryUnion* pclUnion = nullptr;
  u32 nDebut = 0;
  // 0 without common accesses; else the sum, modulo 2^32, of the low 32
  // bits of t(k) over the row's ids id(k), t(0) = id(0) and t(k) = (id(k)
  // << k) | (id(k) << (64 - k)) on 64 bits.
  u32 dwGetHash() const;
  // The ids equal pairwise over the count of common accesses.
  bool bEgal(const _stRECID& st) const;
};

// The rows of a distinct union met so far, by their keys (the key word is
// the start of the row's ids; the node is the table's).
class CHashRecId : public CHashBase {
 public:
  explicit CHashRecId(const CQueryUnion* pclUnion) : CHashBase(kTAILLE_INITIALE), m_pclUnion(pclUnion) {}
  static constexpr int kTAILLE_INITIALE = 7;
  unsigned int dwVHashVal(void* pKey) const override;
  bool bCleEgales(void* pStoredKey, void* pKey) const override;
  // False when an equal row is there; else the row is added.
  bool bAjouteSiNouveau(u32 nDebut);

 private:
  _stRECID __st(void* pKey) const;
  const CQueryUnion* m_pclUnion;
};

class CQueryUnion : public CQuery {
 public:
  static constexpr int kACCES_UNION = 12;
  static constexpr int kACCES_SNAPSHOT_REQUETE = 6;
  // The routing descriptor's size: the member index.
  static constexpr u32 kTAILLE_ROUTAGE = 4;
  // The id a member writes for a common access it does not have.
  static constexpr u64 kID_ABSENT = ~0ull;
  // The options a first or last read keeps, and those of a step.
  static constexpr u64 kOPTIONS_REPRISE = 0x1;
  static constexpr u64 kOPTIONS_PAS = 0x801;
  // Return to a position inside a query position.
  static constexpr u32 kRETOUR_REQUETE = 0x40000000;

  CQueryUnion(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte);
  // The empty node a copy for another context fills.
  CQueryUnion();
  ~CQueryUnion() override;

  // The node's own termination, the union record and the routing let go,
  // every member released and the duplicate bookkeeping dropped; once,
  // errors ignored.
  void _vTerminate() override;

  // ---- Set-up. From a UNION statement: its members' data accesses (one
  // reference each), the routing, the columns of its enumeration, member
  // 0 current, and the duplicate bookkeeping for a UNION without ALL.
  void xInit(ICommandeSql* piCommande);
  // Two members and the columns given, all rows kept.
  void xInit(CDataAccess* pclPremier, CDataAccess* pclSecond, IEnumInfoRubrique* piColonnes);
  // One column per output column of the enumeration, numbered from 0,
  // typed to hold every member's values; then the union record.
  void vxQuery_InitItemData(IEnumInfoRubrique* piColonnes, bool bFlag);

  std::size_t nGetNbMembers() const { return m_tabMembres.size(); }
  CDataAccess* pclGetMember(std::size_t i) const { return i < m_tabMembres.size() ? m_tabMembres[i] : nullptr; }
  u32 nGetCurrentMember() const { return m_nCourant; }
  bool bDistinct() const { return m_bDistinct; }
  const std::vector<u64>& tabGetRecordIds() const { return m_tabIds; }
  std::size_t nGetNbCommonAccesses() const { return m_tabCommuns.size(); }

  // ---- What the node answers.
  int eGetAccessType() const override { return kACCES_UNION; }
  bool bMonoTable() const override { return false; }
  CTableAccess* pclGetTable() const { return nullptr; }
  bool bRepeatableReadSupported() const { return true; }
  bool bQuery_CheckWriteAllowed() const { return false; }
  // A member that supports nulls, or two consecutive members with
  // different column counts (the shorter one's rows have nulls).
  bool bNullSupported() const;
  // Every member open (a union of no member is not).
  bool vbIsOpen() const;
  // The union gives no order of its own: false, the order 1010.
  bool bQueryParseItemSameOrder(const CItemData* pclItem, int* peOrdre) const override;
  bool bGetHTrouve() const override;
  bool bGetHEnDehors() const override;
  CRecord* vpclGetCurrentRecord() const override;
  bool vbNeedOpen(int eAcces, bool b) const override;
  bool vbUseDBOnServer() const override;
  bool vEnumarateDataAccess(bool (*pfnRappel)(CDataAccess*, void*, void*), void* pPremier, void* pSecond) override;
  bool vbInitCommonDataAccess(std::vector<CDataAccess*>* ptab) override;
  void vGetTabCurrentRecId(const std::vector<CDataAccess*>& tabAcces, std::vector<u64>* ptabIds,
                           std::size_t nPremier) const override;
  i64 xnHVersion() override;
  u32 vxdwGetCharset() const override;
  void vxHRAZ(const wchar_t* pszItem, u32 nOptions, CRecord* pclRecord) override;
  void vxSaveCurrentRecordAndPosition() override;
  void vxRestoreRecordAndPosition() override;
  void xHModifie(i64 /*nNumero*/, u64 /*nOptions*/, const wchar_t* /*pszReplication*/) override {}

  // ---- Columns: the node's own, by name; a table name other than the
  // union's alias finds nothing, and the members are never searched.
  CItemData* vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) const override;
  CItemData* vpclQuery_GetOneItemData() const override;

  // ---- Browsing: the members one after the other (see the .cpp).
  void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation,
                             bool b) override;
  // The SQL UPDATE and DELETE road does not go through a union.
  void xQueryMode_StartOperation(u32 /*nFlags*/) override {}
  void xQueryMode_KeepCurrentRecNum() override {}
  void xQueryMode_ExecuteOperation(_stSQLOPERATION* /*pstOperation*/, u32 /*nFlags*/) override {}
  void xQueryMode_EndOperation() override {}

  // ---- Saved positions: the current member's index and its position.
  CRecordedPosition* xQueryMode_pclHSauvePosition(u32 nOptions) override;
  void xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) override;

  // ---- Routing.
  void xInitRouting() override {}
  void SerializeRouting(CRecord* pclResultat) override;
  void SerializeRoutingNewRecord(CRecord* /*pclResultat*/) override {}
  void DeserializeRouting(const CRecord* pclResultat) override;
  u32 vnGetRecordRoutingSize() const override { return m_nTailleRoutage; }
  u32 vnGetRecordRoutingOffset() const override { return nGetRecordRoutingOffset(); }
  // The zone starts at 0 whatever is asked; the members after the index.
  void vSetRecordRoutingOffset(u32 nOffset) override;

  // ---- Explanation: a plan of type "union" holding each member's.
  void vExplain(INoeudXML* piNoeud) override;

  // ---- Copies for another thread: the current member, the routing size,
  // the distinct flag, the members and the union record; no duplicate
  // bookkeeping, so that a copied distinct union keeps every row.
  IDataAccess* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) override;
  void vxCopyContext(CContext* pclContexte, const CQueryUnion* pclModele, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nFlags);

  // ---- The type rules of a column (public for their tests).
  struct STTypeColonne {
    u16 eType = 0;
    u32 nTaille = 0;
    int nEntiers = 0;
    int nDecimales = 0;
    std::wstring sLocale;
  };
  // The type, size, digits and Unicode locale of column i from every
  // member that has it, the first member's item given.
  STTypeColonne xstGetBestTypeAndSize(const CItemData* pclPremier, u32 nColonne) const;
  // The analysis type of a language type (5 for none); the other way is
  // CItem::s_wKLTypeOfAnalysisType.
  static u16 s_eTypeDeLangage(u16 wTypeKL);
  // The text width of an item (its logical size but for the numeric and
  // date kinds), and the largest over the members that have column i
  // (twice it when Unicode; 0 when none has it).
  static u32 s_nLargeurTexte(const CItem* pclItem);
  u32 __nGetBestSizeTexte(u32 nColonne, bool bUnicode) const;

 private:
  friend struct _stRECID;

  void __xInitRouting();
  CItemData* __xpclCreateUnionItemData(CItemData* pclPremier, u32 nColonne, u32* pnOffset);
  void __CopyRecordFromCurrentSourceToUnion();
  // Whether the current member's row is new (recorded then); a member
  // that is a snapshot of a query is never tested.
  bool __xbAddRecIdExist();
  CDataAccess* __pclCourant() const {
    return m_nCourant < m_tabMembres.size() ? m_tabMembres[m_nCourant] : nullptr;
  }
  // The item of column i of a member; null when it has fewer.
  static CItemData* s_pclColonne(const CDataAccess* pclMembre, u32 i);
  void __LibereMembres() noexcept;

  std::vector<CDataAccess*> m_tabMembres;  // one reference each
  u32 m_nCourant = 0;
  u32 m_nTailleRoutage = 0;
  CRecordGeneric* m_pclRecord = nullptr;  // one reference
  bool m_bDistinct = false;
  std::unique_ptr<CHashRecId> m_pclHash;
  std::vector<u64> m_tabIds;
  std::vector<CDataAccess*> m_tabCommuns;  // not counted: members' subtrees
};

}  // namespace vj

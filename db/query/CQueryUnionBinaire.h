// CQueryUnionBinaire: every record of a first member followed by every
// record of a second, duplicates kept. The cost-based planner runs a full
// outer join with it: a left outer join of the two sides, then the left
// anti-semi join of the swapped sides, so that both members read the same
// tables under the same alias names.
//
// The node has no record and no columns of its making: its columns are the
// first member's item values, and each table access of the first member
// shares its current record object with the access of the second member
// that has the same alias name (a table access reads each record into the
// record object it holds). While the second member is browsed, the shared
// records are filled by the second member's accesses and the columns show
// them, nothing copied. The sharing lasts from xInit to the termination,
// which gives each second access back the record it had.
//
// Routing zone from the node's offset: the member number (u32, 1 the first
// member, 2 the second), then the current member's zone.
//
// Errors of the members go on unchanged; a failed return to a saved
// position puts the former current member back first.
//
// Threads: as every node (CQuery.h).
#pragma once

#include <vector>

#include "db/query/CQuery.h"

namespace vj {

class IEnumInfoRubrique;

class CQueryUnionBinaire : public CQuery {
 public:
  static constexpr int kACCES_UNION_BINAIRE = 22;
  static constexpr const wchar_t* kNOM = L"UNION";
  static constexpr u32 kTAILLE_ROUTAGE = 4;
  static constexpr u32 kPREMIER = 1;
  static constexpr u32 kSECOND = 2;
  static constexpr u64 kOPTIONS_REPRISE = 0x1;
  static constexpr u64 kOPTIONS_PAS = 0x801;
  static constexpr u32 kRETOUR_REQUETE = 0x40000000;

  // A pair of table accesses that share a record (neither counted), and the
  // record the second had before (one reference), given back at the end.
  struct stCorrespondence {
    CDataAccess* pclPremier = nullptr;
    CDataAccess* pclSecond = nullptr;
    CRecord* pclAncien = nullptr;
  };

  CQueryUnionBinaire(CDataAccessParameters* pclParametres, CContext* pclContexte);
  // The empty node a copy for another context fills.
  CQueryUnionBinaire();
  ~CQueryUnionBinaire() override;

  // The sharing ended, the routing destroyed, the node's own termination,
  // both members released; once, errors ignored.
  void _vTerminate() override;

  // One reference on each member, the first current, its columns shared,
  // and the accesses of the same alias names paired.
  void xInit(CDataAccess* pclPremier, CDataAccess* pclSecond, IEnumInfoRubrique* piColonnes);
  CDataAccess* pclGetFirst() const { return m_pclPremier; }
  CDataAccess* pclGetSecond() const { return m_pclSecond; }
  CDataAccess* pclGetCurrent() const { return m_pclCourant; }
  const std::vector<stCorrespondence>& tabGetCorrespondences() const { return m_tabCorrespondances; }

  // ---- What the node answers.
  int eGetAccessType() const override { return kACCES_UNION_BINAIRE; }
  bool bMonoTable() const override { return false; }
  bool bRepeatableReadSupported() const { return true; }
  bool bQuery_CheckWriteAllowed() const { return false; }
  bool bNullSupported() const;
  // Both members open; the second is not asked when the first is not.
  bool vbIsOpen() const;
  bool bGetHTrouve() const override;
  bool bGetHEnDehors() const override;
  CRecord* vpclGetCurrentRecord() const override;
  bool vbNeedOpen(int eAcces, bool b) const override;
  bool vEnumarateDataAccess(bool (*pfnRappel)(CDataAccess*, void*, void*), void* pPremier, void* pSecond) override;
  bool vbInitCommonDataAccess(std::vector<CDataAccess*>* ptab) override;
  void vGetTabCurrentRecId(const std::vector<CDataAccess*>& tabAcces, std::vector<u64>* ptabIds,
                           std::size_t nPremier) const override;
  i64 xnHVersion() override;
  u32 vxdwGetCharset() const override;
  void vxHRAZ(const wchar_t* pszItem, u32 nOptions, CRecord* pclRecord) override;

  // ---- Columns: the node's own, then the first member (the second is
  // never searched): none at level 1, level 1 of the first at level 0,
  // the same level at any other.
  CItemData* vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) const override;
  CItemData* vpclQuery_GetOneItemData() const override;

  // ---- Browsing and the query-mode operations.
  void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation,
                             bool b) override;
  void xQueryMode_StartOperation(u32 nFlags) override;
  void xQueryMode_KeepCurrentRecNum() override;
  void xQueryMode_ExecuteOperation(_stSQLOPERATION* pstOperation, u32 nFlags) override;
  void xQueryMode_EndOperation() override;
  CRecordedPosition* xQueryMode_pclHSauvePosition(u32 nOptions) override;
  void xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) override;

  // ---- Routing.
  void xInitRouting() override;
  void SerializeRouting(CRecord* pclResultat) override;
  void SerializeRoutingNewRecord(CRecord* pclResultat) override;
  void DeserializeRouting(const CRecord* pclResultat) override;
  u32 vnGetRecordRoutingSize() const override { return s_nRoutingSize(m_pclPremier) + kTAILLE_ROUTAGE; }
  u32 vnGetRecordRoutingOffset() const override { return nGetRecordRoutingOffset(); }
  void vSetRecordRoutingOffset(u32 nOffset) override;

  void vExplain(INoeudXML* piNoeud) override;

  // ---- Copies for another thread: both members and which one is current;
  // the pairs are not copied (the copied accesses share the copy of the
  // shared record already).
  IDataAccess* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) override;
  void vxCopyContext(CContext* pclContexte, const CQueryUnionBinaire* pclModele, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nFlags);

 private:
  void __xApparie();
  void __FinPartage() noexcept;
  u32 __nMembre() const { return m_pclCourant == m_pclSecond && m_pclSecond != nullptr ? kSECOND : kPREMIER; }

  CDataAccess* m_pclPremier = nullptr;  // one reference
  CDataAccess* m_pclSecond = nullptr;   // one reference
  CDataAccess* m_pclCourant = nullptr;  // one of the two, not counted
  std::vector<stCorrespondence> m_tabCorrespondances;
};

}  // namespace vj

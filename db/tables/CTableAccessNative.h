// CTableAccessNative: a context's access to a table served by a native-
// access driver (CTableNative). It is a table access whose positions, key
// values, filters and counts go partly to the driver. On a connection of
// the XBase connector it always accepts the old space management.
#pragma once

#include "db/tables/CTableAccess.h"

namespace vj {

class CNAQBRecord;
class CRecordedPosition;
class CTableNative;

class CTableAccessNative : public CTableAccess {
 public:
  // An unbound access (the context copy makes its copies so).
  CTableAccessNative() = default;
  CTableAccessNative(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
                     int nCacheMode);
  ~CTableAccessNative() override;

  // A new native access bound to the table; a failure destroys it and
  // passes on.
  static CTableAccessNative* pclCreateTableAccessNative(const wchar_t* pszNom, CTable* pclTable,
                                                        CDataAccessParameters* pclParametres,
                                                        CContext* pclContexte, int nRecordKind, int nCacheMode);
  // The table access's binding, then the forced flag computed again.
  void vxConstructor(CTable* pclTable, int nRecordKind) override;

  int eGetAccessType() const override { return 2; }
  int eGetSourceType() const override { return CTableNativeSource(); }
  bool bRepeatableReadSupported() const { return false; }
  bool bNullSupported() const { return true; }
  bool bOldSpaceForced() const { return m_bEspaceForce; }
  // True when forced, else the description's answer.
  bool vbGetSpaceCompatible55() const;
  // Only a native table over the AS/400 connector numbers its records.
  bool vbHNumEnrSupported() const override;
  bool vbTableVirtualMoveSupported() const override;
  void _vInitUndefinedMemos() override {}

  // The table frees its cache for the access.
  void vxFreeNativeCache();
  // Instead of closing: the parameters put back, then the table's own
  // close-before-open for the access.
  void vxCloseBeforeOpen(bool bReset, bool bCache) override;
  // The table access's, then the original record's number -1.
  void _vxInitParameters(bool bReset) override;
  // The item value of the driver's designated key, else the description's
  // best key to browse.
  CItemData* vpclGetBestParseItem() const override;
  void vxTableVirtualMove(const wchar_t* pszCle, i64* pn, u32 eGenre, CRecordedPosition* pclPosition) override;
  // True on a table that is not native; else the key positions compared
  // pairwise while the answers are true.
  bool xbCompareTablePosition(CRecordedPosition* pclA, CRecordedPosition* pclB);
  bool bNbEnrNeedParse(const wchar_t* pszCle) const override;
  // Nothing while the position is kept by a restore.
  void xHLiberePosition(CRecordedPosition* pclPosition) override;
  void vxHConstruitValCleEx(CAny* pclSortie, CItemData* pclItemData, u32 nNombre, CAny** ppclValeurs, bool bFlag,
                            bool bFormeStockee) override;
  // The record takes the native record's values, number and state (flag
  // 0x80 deleted, else 0x40 crossed out, else active); its key values are
  // computed again; the current record is cloned into the original one.
  static constexpr u32 kNATIF_SUPPRIME = 0x80;
  static constexpr u32 kNATIF_BARRE = 0x40;
  void xUpdateRecordFromNative(const CNAQBRecord* pclNatif, CRecord* pclRecord, i64 llNumero, u32 nFlags);
  // Over the XBase connector the table access's; otherwise only the filter
  // items are concerned, and the SQL filter is deactivated.
  void xHDesactiveFiltre(const wchar_t* pszCle);

  // A native table journals nothing.
  void vxJournal(int /*eCode*/, i64 /*n*/) override {}
  bool vxbLockJournal(int /*eCode*/, i64 /*n*/) override { return false; }
  void vxUnLockJournal() override {}

  CTableAccessNative* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       u32 nOptions) const override;
  void vxCopyContext(CContext* pclContexte, const CTableAccessNative* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions);

 private:
  static constexpr int CTableNativeSource() { return 13; }
  // The native table bound, null when unbound or not native.
  CTableNative* __pclNative() const;
  CTableNative* __xpclNativeLiee() const;
  bool __bForce() const;

  bool m_bEspaceForce = false;
};

}  // namespace vj

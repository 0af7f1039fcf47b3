// CTableNative: a table served by a native-access driver. Positions, key
// values and counts are partly the driver's business: the table access of
// a native table (CTableAccessNative) hands them to these operations
// rather than running the generic ones.
#pragma once

#include "db/table/CTable.h"

namespace vj {

class CItem;
class CRecordedPosition;
class CTableAccess;

class CTableNative : public CTable {
 public:
  // The source type of the accesses to a native table.
  static constexpr int kSOURCE_NATIVE = 13;
  // Providers of the native connectors.
  static constexpr int kFOURNISSEUR_AS400 = 5;
  static constexpr int kFOURNISSEUR_XBASE = 6;

  using CTable::CTable;

  // Moves the access n records along the key (the count moved comes back
  // in *pn).
  virtual void xTableVirtualMove(CTableAccess* pclAccess, CItemData* pclCle, i64* pn, u32 eGenre,
                                 CRecordedPosition* pclPosition) = 0;
  virtual bool bTableVirtualMoveSupported() = 0;
  // Whether two positions of one key stand on the same place.
  virtual bool xbCompareTablePosition(CTableAccess* pclAccess, CRecordedPosition* pclA,
                                      CRecordedPosition* pclB) = 0;
  virtual bool xbNbEnrNeedParse(CTableAccess* pclAccess, const wchar_t* pszCle) = 0;
  // Completes a key position the access saved with what the driver keeps
  // of its place.
  virtual void xHSauvePosition(CTableAccess* /*pclAccess*/, CItemData* /*pclCle*/, CRecordedPosition* /*pclPosition*/,
                               u32 /*nOptions*/) {}
  // Frees what the driver keeps for one key position.
  virtual void xHLiberePosition(CTableAccess* pclAccess, CRecordedPosition* pclPosition) = 0;
  virtual void xHConstruitValCle(CTableAccess* pclAccess, CAny* pclSortie, CItemData* pclItem, u32 nNombre,
                                 CAny** ppclValeurs, bool bFlag) = 0;
  // The key the driver designates for browsing; null when none.
  virtual const CItem* pclGetDesignatedKey() const = 0;
  // The provider of the table's connection description.
  virtual int eGetProvider() const = 0;
};

}  // namespace vj

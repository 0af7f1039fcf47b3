// CDataAccessRoutingTable: the access that routes a query's result records
// to the records of one table: its slot holds the current record number
// (64 bits, the machine's byte order; -1 for a result record without
// source record). The table access and the client/server access stand on it.
#pragma once

#include "db/access/CDataAccess.h"

namespace vj {

class CDataAccessRoutingTable : public CDataAccess {
 public:
  using CDataAccess::CDataAccess;
  ~CDataAccessRoutingTable() override = default;

  // A table routing at offset 0 when the access has none; the first one
  // stays.
  void xInitRouting() override;
  // The current record number into the result record's slot.
  void SerializeRouting(CRecord* pclResultat) override;
  // -1 into the slot.
  void SerializeRoutingNewRecord(CRecord* pclResultat) override;
  // The slot's number becomes the current and original records' number;
  // the access is no longer out of file.
  void DeserializeRouting(const CRecord* pclResultat) override;
};

}  // namespace vj

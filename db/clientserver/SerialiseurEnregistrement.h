// The record a write sends to a server, into a request body of parts:
//   part   u32 count of the memos that go with the record
//   part   the record: its client/server form when the server supports
//          function 1, else its plain form
//   part   the record as it was before a modification (same form), when
//          given
// A write is "changes only" when the former record is given and the number
// is 0 or the former record's own. The memos themselves (their parts after
// these) do not travel from here yet: a record whose access has memos to
// send is refused (72326) before anything is written, so that no memo is
// lost on the server without the caller knowing.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CCorpsClientServeur;
class CDataAccess;
class CQBClient;
class CRecord;

void xRecordSerializer(const CQBClient* pclClient, const CDataAccess* pclAcces, i64 llNumero, const CRecord* pclRecord,
                       const CRecord* pclPrecedent, CCorpsClientServeur* pclCorps);

}  // namespace vj

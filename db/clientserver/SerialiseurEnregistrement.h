// The record a write sends to a server, into a request body of parts:
//   part   u32 count of the memos that go with the record
//   part   the record: its client/server form when the server supports
//          function 1, else its plain form
//   part   the record as it was before a modification (same form), when
//          given
// A write is "changes only" when the former record is given and the number
// is 0 or the former record's own. When the access has an active memo, the
// memos follow, one part each, in the order of their indexes:
//   new form (function 1), every memo the access manages:
//     u32 index, u8 the record's memo entry flags (0 past its entries),
//     u8 bit 1 a memo exists, bit 0 its content follows; the content (not
//     changes only, or the entry's flag 0x40): the memo's description
//     (client/server form without content), u32 total size, u32 inline
//     size, the first inline bytes, and when they are not all, u32 the
//     memo's id under which the server asks for the rest. Inline: min(total,
//     max(0, L - U)), L the client's memo block size, U the bytes the
//     request already uses (the body and the part so far) + 56 when the
//     body packs, + 32 when it enciphers, + 120. A binary memo whose
//     attached file is not loaded sends that file's size and first bytes.
//   old form, only the memos the count part counts: u32 index, then the
//     memo's old client/server form.
// A memo of a kind that has no such form is 72326; errors leave the body
// to be dropped (the request is not sent).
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

// CStatusTable: the numbered statuses of one table in one engine context,
// kept by the table's data access parameters, set by the context's
// management functions and read by the data accesses.
//
//   status  width  default  meaning
//   0       8      1        duplicates checked
//   1-3     8      1        link cardinalities, delete rules, update rules
//   4       -      -        1, 2 and 3 together (write only, reads 0)
//   5       32     1002     memo management (1000-1003)
//   6       8      1
//   7       8      1        the journal is written
//   8       8      0
//   9       8      1        transactions managed
//   10      8      1
//   11-14   32     20 20 10 10
//   15      32     0        significant spaces
//   16      32     0        security
//   17      32     0x80001  description check on opening
//   18      32     0        special setting
//   19-21   32     1 50 1000  cache: minimum pages, maximum pages, page size
//
// Client/server form: the nine 8-bit statuses 0, 1, 2, 3, 6, 7, 8, 9, 10 as
// u8, then 15, 5, 11, 12, 13, 14, 16, 17, 18 as i32 (little-endian). The
// cache statuses 19-21 do not travel: reading leaves them as they were.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class CHashTableBounce;
class CVJBuffer;
class IFoncSupported;

class CStatusTable {
 public:
  enum eSTATUS : int {
    STATUS_DOUBLONS = 0,
    STATUS_INTEGRITE_CARDINALITE = 1,
    STATUS_INTEGRITE_SUPPRESSION = 2,
    STATUS_INTEGRITE_MODIFICATION = 3,
    STATUS_INTEGRITE = 4,
    STATUS_MEMO = 5,
    STATUS_JOURNAL = 7,
    STATUS_TRANSACTION = 9,
    STATUS_ESPACES = 15,
    STATUS_SECURITE = 16,
    STATUS_VERIF_DESCRIPTION = 17,
    STATUS_REGLAGE = 18,
    STATUS_CACHE_MIN = 19,
    STATUS_CACHE_MAX = 20,
    STATUS_CACHE_PAGE = 21,
  };
  static constexpr int kNB_OCTETS = 9;
  static constexpr int kNB_ENTIERS = 12;
  // Bytes of the client/server form.
  static constexpr u32 kTAILLE_CS = kNB_OCTETS + 9 * 4;

  // Every status at its default.
  CStatusTable();

  // Statuses 0-3 and 5-21; 0 for 4 and any other number.
  int nGetStatus(int nStatus) const;
  // Stores the value and returns the previous one; status 4 stores it into
  // 1, 2 and 3 and returns their previous values or-ed together; another
  // number changes nothing (0).
  int nSetStatus(int nStatus, int nValeur);
  bool bEquals(const CStatusTable& cl) const;
  // Every status of the source.
  void Copy(const CStatusTable& cl) { *this = cl; }
  // The copy for another context: the pair recorded in the copy map when
  // the source is not in it yet, then every status.
  void vxCopyContext(CContext* pclContexte, const CStatusTable* pclSource, CHashTableBounce* pclCopies);

  // Appends the form at the cursor: true.
  bool bSerializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nFlags) const;
  // False, the set unchanged and the cursor where it was, when the buffer
  // holds less than the form.
  bool bDeserializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nFlags);

 private:
  // The slot of a status among the bytes (>= 0) or the integers (-1 - i);
  // kAUCUN for none.
  static constexpr int kAUCUN = 1000;
  static int nPlace(int nStatus);

  u8 m_abyStatus[kNB_OCTETS];    // 0, 1, 2, 3, 6, 7, 8, 9, 10
  i32 m_anStatus[kNB_ENTIERS];   // 15, 5, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21
};

}  // namespace vj

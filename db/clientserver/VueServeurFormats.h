// The bytes of a view that a database server builds, as the client reads
// them: the parts of the creation reply that describe the view, and the
// pages of records that the server pushes while it fills it. One reader
// per layout; every reader checks each width against what is left and
// refuses a short or damaged form without touching what it was given.
//
// Creation reply, part 0 (the routing of the view's records):
//   offset 0   u64  routing offset: where the routing value lies in a record
//   offset 8   u32  routing size: bytes of routing data at a record's start;
//                    never more than the largest frame the client accepts
//                    (every record of the view comes inside one), so that a
//                    damaged size does not size the view's records
//
// Creation reply, part 3 (the view's state after creation):
//   u32  sort direction
//   u8   bit 0: records arrive in sort order
//   u8   sort key kind: 0 none (nothing follows), 1 an existing key, 2 a key
//        composed for the view, any other value leaves the flag alone
//   str  when the kind is not 0: the sort item list (UTF-8, zero-terminated,
//        with server function 106; else the old 8-bit form, code page 1252)
//   u32  the view's id on the server
//   u32  the view's character set
//   str  with server function 127 only: the view's SQL code (protocol
//        string)
//
// Creation reply, part 2 (when not empty): the source's description in its
// client/server object form (kind byte 33, then the description).
//
// Execution reply, part 0: u8 reverse-order indicator; u8 whose bit 0 tells
// that records arrive in sort order.
//
// A page pushed by the server (server calls 1 and 1016):
//   u32 view id on the server, u32 body length, then the body: a message of
//   parts (CCorpsClientServeur) whose part 1 is the header
//     offset 0   u64  line count
//     offset 8   u8   last page: not 0 on the last page of the fill
//     offset 9   u32  page number, from 1 within a generation
//     offset 13  u8   fill generation
//   and whose part 0 holds the lines, one after the other:
//     new form (server functions 1 or 3): u32 line id, one byte the client
//       skips, the record in its client/server form
//     old form: one byte the client skips, the record in its plain form.
#pragma once

#include <cstddef>
#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class CRecord;
class CTableDesc;
class CVJBuffer;
class IFoncSupported;

namespace vueserveur {

// Server functions that change the forms.
constexpr int kFONC_PAGE_NOUVELLE = 1;     // pages in the new line form
constexpr int kFONC_MEMOS_PAGE = 3;        // new line form, memos read with 2048
constexpr int kFONC_SQL_VUE = 127;         // part 3 carries the SQL code
// Record options of page lines.
constexpr u32 kOPT_LIGNE_MEMOS = 2048;     // with function 3
constexpr u32 kOPT_LIGNE_PAGE = 0x400;     // lines read into the page's record

constexpr std::size_t kTAILLE_ROUTAGE = 12;
constexpr std::size_t kTAILLE_ENTETE_PAGE = 14;
constexpr std::size_t kOFFSET_PAGE_NUMERO = 9;
constexpr std::size_t kOFFSET_PAGE_GENERATION = 13;
constexpr std::size_t kTAILLE_ENVELOPPE_PAGE = 8;  // view id and body length

// Sort key kinds of part 3.
constexpr u8 kCLE_AUCUNE = 0;
constexpr u8 kCLE_EXISTANTE = 1;
constexpr u8 kCLE_COMPOSEE = 2;

struct STRoutage {
  i64 llOffset = 0;
  u32 nTaille = 0;
};

struct STEtatApresCreation {
  u32 nSens = 0;
  bool bOrdreTri = false;
  u8 byCle = kCLE_AUCUNE;
  std::wstring sTri;       // the sort item list when byCle is not 0
  u32 nIdServeur = 0;
  u32 nCharset = 0;
  bool bSQL = false;       // the SQL code came (function 127)
  std::wstring sSQL;
};

struct STExecution {
  bool bInverse = false;
  bool bOrdreTri = false;
};

struct STEntetePage {
  u64 nLignes = 0;
  bool bDerniere = false;
  u32 nPage = 0;
  u8 byGeneration = 0;
};

// Each reader reads from the buffer's cursor; false on a short or damaged
// form, *pst then untouched.
bool bLitRoutage(CVJBuffer* p, STRoutage* pst);
bool bLitEtatApresCreation(CVJBuffer* p, const IFoncSupported* piPeer, STEtatApresCreation* pst);
bool bLitExecution(CVJBuffer* p, STExecution* pst);
// Part 2: the description with one reference for the caller; null, the
// cursor put back, for anything but a whole table description.
CTableDesc* pclLitDescriptionSource(CVJBuffer* p, const IFoncSupported* piPeer);
bool bLitEntetePage(CVJBuffer* p, STEntetePage* pst);

// The envelope of a pushed page: the view id and the body (pointing into
// the data); false when the body length runs past the data.
bool bLitEnveloppePage(const u8* pby, std::size_t n, u32* pnIdVue, const u8** ppbyCorps, std::size_t* pnCorps);
// The page number and generation of a body, read from its header part;
// false when the body has no whole header.
bool bLitNumeroPage(const u8* pbyCorps, std::size_t nCorps, u32* pnPage, u8* pbyGeneration);

// A line whose memos do not fit in its page comes before it by server
// call 1005, each further block of a memo by call 1006 (this system's
// widths, little-endian):
//   1005  u32 view id, u32 line id, u32 memo index, u32 the memo's size,
//         u32 n, n bytes (its first block, at offset 0), then a message of
//         parts whose part 0 is the memo's description in its client/server
//         object form (kind tag first); the reply's part 0 is u32 the
//         memo's id
//   1006  u32 view id, u32 line id, u32 memo index, u32 the memo's size,
//         u32 offset, then the block's bytes (the rest of the body)
// A block must lie within the memo's size.
struct STAppelMemo {
  u32 nIdVue = 0;
  u32 nLigne = 0;
  u32 nMemo = 0;
  u32 nTotal = 0;
  u32 nOffset = 0;
  const u8* pbyBloc = nullptr;  // into the call's data
  u32 nBloc = 0;
  const u8* pbyDescription = nullptr;  // 1005: the message holding the description
  std::size_t nDescription = 0;
};
bool bLitAppelMemo(const u8* pby, std::size_t n, STAppelMemo* pst);
bool bLitAppelBlocMemo(const u8* pby, std::size_t n, STAppelMemo* pst);

// Where the lines of a page go.
class IDestinationPage {
 public:
  virtual ~IDestinationPage() = default;
  // The record prepared for a line whose memos came before its page; null
  // when the line has none.
  virtual CRecord* vpclGetLigneMemo(u32 nIdLigne) = 0;
  // Appends the line just read (the record stays the caller's).
  virtual void vxAjouteLigne(CRecord* pclRecord) = 0;
  // True once the view is stopped: the remaining lines are left.
  virtual bool vbArret() const = 0;
};

// Reads a page body: its header, then each line into the page's record (or
// the prepared record of a memo line) handed to the destination, in the
// form the server's functions choose. A damaged body (no header, or a
// line that does not read) is refused with false at the first line that
// fails: the lines before it were appended. *pstEntete gets the header
// (its last-page byte ends the fill). The destination's errors pass on.
bool xbLitPage(const u8* pbyCorps, std::size_t nCorps, const IFoncSupported* piPeer, CRecord* pclPage,
               IDestinationPage* piDestination, STEntetePage* pstEntete);

}  // namespace vueserveur
}  // namespace vj

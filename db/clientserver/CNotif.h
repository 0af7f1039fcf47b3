// CNotif: a notification of the server (frame code 0xFFFD, not answered):
// pages to empty, then lock states of files and records. Body
// (little-endian, texts in the protocol's simple-string form for the peer):
//   u32  n, then n x u32 page ids
//   u32  m, then m lock states:
//        text  the file's cache name
//        u32   the server id of the data access that holds the lock
//        i64   record number (-1 for the whole file)
//        u8    lock kind (2 write, 3 read-write, other: unlocked)
//        u8    1 for a whole-file lock, else 0
//        text  the holder's text
//        only when the peer supports function 10: u8 flags and, when
//        their bit 1 is set, u32 the context id
// and nothing after.
//
// Process empties each page (CCacheClient::InvalidatePage), then books each
// lock state in the record cache of its file when there is one: a
// whole-file lock with xSetFileLockedServer, a record lock with
// xSetRecordLockedServer and the flags sent plus bit 2 (flags and context
// id 0 without function 10).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class IFoncSupported;

class CNotif {
 public:
  static constexpr u32 kFONC_DRAPEAUX_BLOCAGE = 10;
  struct STBlocage {
    std::wstring sCache;
    u32 nIdAcces = 0;
    i64 llNumero = -1;
    u8 byType = 0;
    bool bFichier = false;
    std::wstring sQui;
    u8 byFlags = 0;
    u32 nIdContexte = 0;
  };

  // The notification of those bytes; false (this object then to be
  // dropped) when they are not one.
  bool bLit(const IFoncSupported* piPeer, const u8* pby, std::size_t n);
  // Applies it.
  void Process() const;

  const std::vector<u32>& tabGetPages() const { return m_tabPages; }
  const std::vector<STBlocage>& tabGetBlocages() const { return m_tabBlocages; }

 private:
  std::vector<u32> m_tabPages;
  std::vector<STBlocage> m_tabBlocages;
};

}  // namespace vj

// CLockDescQBClient: a lock booked in a remote file's record cache
// (CCacheEnreg): on the whole file (record number -1) or on one record,
// held by a data access of this process (server flag 0) or by a data
// access the server knows by its id (server flag 1), with the text that
// tells who holds it.
#pragma once

#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class CDataAccess;
class CNAQBConnection;
class CReconnectInfo;

class CLockDescQBClient {
 public:
  // Flags: the lock belongs to a transaction; a context id is given; it
  // was booked on a read with lock or reported by the server with flags.
  static constexpr u8 kFLAG_TRANSACTION = 0x01;
  static constexpr u8 kFLAG_CONTEXTE = 0x02;
  static constexpr u8 kFLAG_LECTURE = 0x04;

  i64 llNumero = -1;
  std::wstring sQui;
  CDataAccess* pclAcces = nullptr;  // server flag 0; compared, never followed
  const void* pContexte = nullptr;  // the context of that access when booked
  u32 nIdAccesServeur = 0;          // server flag 1
  u32 nIdContexte = 0;
  u16 wVersion = 0;
  u8 byType = 0;
  u8 byServeur = 0;
  u8 byFlags = 0;

  // A local lock of an access of the same context as that one (a lock the
  // server reported never is). The holder is known by the context it had
  // when the lock was booked: an access that ended leaves no pointer to
  // follow.
  bool bSameLocalContext(const CDataAccess* pcl) const;
  // A local lock of that very access.
  bool bSameLocalDataAccess(const CDataAccess* pcl) const { return byServeur == 0 && pclAcces == pcl; }
  // A server lock of the server's access of that id.
  bool bSameServerDataAccess(u32 nId) const { return byServeur == 1 && nIdAccesServeur == nId; }
  // A write lock's replay after a reconnection: u32 the access's server
  // id, i64 record number, u8 kind, u16 record version, into the
  // reconnection's part of the access's connection (nothing when it has
  // none).
  void vxReconnect(CReconnectInfo* pclInfo, u32 nIdAccesServeur, const CNAQBConnection* pclConnexion,
                   const void* pObjet) const;
};

}  // namespace vj

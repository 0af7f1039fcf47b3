// ICopyContextInfo: what the objects of an engine context report, while
// they copy themselves for another thread, of the objects that live on a
// database server and must be duplicated there too: plain pairs of a key
// and a value, objects to duplicate (counted, or not), the saved places of
// server filters that the copy uses, and the servers involved. Kinds of
// server objects: 0 data access, 1 filter, 2 record count, 3 item value,
// 4 any. Used by the one thread that copies the context.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CQBClient;

class ICopyContextInfo {
 public:
  virtual ~ICopyContextInfo() = default;
  virtual void AddInfo(CQBClient* pclClient, u32 nId, u32 nValeur, u32 eType) = 0;
  // One more reference on the duplicate of the object (1 the first time).
  virtual void AddRequestAndRef(CQBClient* pclClient, u32 nId, u32 eType) = 0;
  // The object is duplicated, without reference unless one is reported.
  virtual void AddRequestNoRef(CQBClient* pclClient, u32 nId, u32 eType) = 0;
  // One more use of a saved place of a server filter (negative: none).
  virtual void AddRefFilterPos(CQBClient* pclClient, u32 nIdFiltre, int nPosition) = 0;
  virtual bool bCopyReqInNoeud() const = 0;
  virtual void CopyReqInNoeud(bool b) = 0;
  virtual void AddSrv(CQBClient* pclClient) = 0;
};

}  // namespace vj

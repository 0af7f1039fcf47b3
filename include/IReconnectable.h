// IReconnectable: an object of the engine that takes part in the
// reconnection of its server sessions after a lost connection. Its own
// table of three operations, bound by position: it is the second base of
// the classes that implement it.
#pragma once

namespace vj {

class CReconnectInfo;
class CSimpleConstBufferConveyor;

class IReconnectable {
 public:
  // Writes the object's part of the reconnection record.
  virtual void vxReconnect(CReconnectInfo* pclInfo) = 0;
  // Applies the server's answer to the object's part.
  virtual void vxReconnectPatch(CReconnectInfo* pclInfo, CSimpleConstBufferConveyor* pclReponse) = 0;
  // The kind of the object in the record (0 for an engine context).
  virtual int veGetReconnectID() = 0;

 protected:
  ~IReconnectable() = default;
};

}  // namespace vj

// IStdVersion: the three version queries and three reserved operations that
// open every interface shared between libraries.
//
// A library built apart calls these through the table, so their order is
// fixed. A caller that needs an operation added after some version compares
// nGetVersion() before calling it; nGetCompatSince() is the oldest version
// the object still answers like; nGetDllNum() names the library (component
// number) that built the object. The reserved operations do nothing and
// stay in place so that later versions keep the table compatible.
#pragma once

namespace vj {

class IStdVersion {
 public:
  virtual int nGetVersion() = 0;
  virtual int nGetCompatSince() = 0;
  virtual int nGetDllNum() = 0;
  virtual void StdVersion_EmptySlot_1() {}
  virtual void StdVersion_EmptySlot_2() {}
  virtual void StdVersion_EmptySlot_3() {}

 protected:
  ~IStdVersion() = default;  // objects are destroyed through their own interface
};

}  // namespace vj

// ISQLManager: object 32 "SQLManager" of the SQL library (component 28).
// The engine gives it its utility object once, when it binds the library.
// A new object is made for every request; AddRef counts nothing and Release
// destroys it, so each request's object belongs to its caller alone.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

class IQBUtil;
class ISQLParserInformation;

class ISQLManager : public IStdVersion {
 public:
  static constexpr int kOBJET = 32;
  static constexpr int kCOMPOSANTE = 28;
  static constexpr int kVERSION = 2;

  virtual int Release() = 0;                                        // 6: destroys the object; 0
  virtual int AddRef() = 0;                                         // 7: 1
  virtual void* pQueryProxy(int nObjet) = 0;                        // 8: null
  virtual int nVersion() = 0;                                       // 9: 1
  // Keeps the engine's utility object when none is kept yet.
  virtual void SetQBUtil(IQBUtil* piQBUtil) = 0;                    // 10
  // A new empty parser-information object with one reference for the caller.
  virtual ISQLParserInformation* piGetNewSQLParserInformation() = 0;  // 11
  virtual void SetExceptionInstanceDataMgr(void* p) = 0;            // 12: nothing
  virtual ~ISQLManager() = default;                                 // 13, 14
};

}  // namespace vj

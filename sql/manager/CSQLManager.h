// CSQLManager: object 32 of the library. It holds nothing of its own; its
// one job is to keep, process-wide, the engine's utility object that the
// engine hands over when it binds the library (ms_piQBUtil), read by every
// part of the library that needs the engine's services.
//
// Threads: the engine calls SetQBUtil under its own lock of the SQL binding,
// before any other object of the library is asked for; the first interface
// stays for the life of the library (its end drops it: TermLibrary28), so
// later reads need no lock.
#pragma once

#include <atomic>

#include "include/ISQLManager.h"

namespace vj {

class CSQLManager final : public ISQLManager {
 public:
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return kCOMPOSANTE; }
  int Release() override;
  int AddRef() override { return 1; }
  void* pQueryProxy(int /*nObjet*/) override { return nullptr; }
  int nVersion() override { return 1; }
  // The first non-null interface wins; later calls do nothing.
  void SetQBUtil(IQBUtil* piQBUtil) override;
  // A new empty filter information (CFilterExt) with one reference.
  ISQLParserInformation* piGetNewSQLParserInformation() override;
  void SetExceptionInstanceDataMgr(void* /*p*/) override {}

  // The engine's utility object; null until the engine binds the library.
  static IQBUtil* s_piGetQBUtil() { return ms_piQBUtil.load(std::memory_order_acquire); }

  static std::atomic<IQBUtil*> ms_piQBUtil;
};

}  // namespace vj

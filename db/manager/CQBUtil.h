// CQBUtil: the engine's utility object, the interface (IQBUtil) through which
// the SQL library reaches the engine's helpers. Created by bInitLibrary,
// deleted by TermLibrary; it holds no state and forwards to the running
// engine manager (gpclQBManager). The slots whose engine parts are not
// there yet keep the interface's neutral answers.
#pragma once

#include "include/IQBUtil.h"

namespace vj {

class CQBUtil final : public IQBUtil {
 public:
  CQBUtil() = default;
  ~CQBUtil() = default;

  unsigned int dwGetIdFromObject(const void* p, unsigned char byKind) override;
  // The engine errors of the two below are copied into the argument, and
  // null is answered.
  ICompilateurDynamique* piGetDynCompile(CXError* pclErreur) override;
  // The machine of the current client thread, from the machine's server pool.
  IVM* piGetIVMCouranteClient(CXError* pclErreur) override;
  void ReleaseIVMCouranteCliente() override;
  IUnicodeManager* piGetUnicodeManager() override;
  IQBManager* piGetQBManager() override;
  // 0 is ignored.
  void RemoveId(unsigned int nId) override;
};

}  // namespace vj

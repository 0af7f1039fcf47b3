#include "db/manager/CQBUtil.h"

#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"

namespace vj {

unsigned int CQBUtil::dwGetIdFromObject(const void* p, unsigned char byKind) {
  return gpclQBManager != nullptr ? gpclQBManager->dwGetIdFromObject(p, byKind) : 0;
}

IUnicodeManager* CQBUtil::piGetUnicodeManager() {
  return gpclQBManager != nullptr ? gpclQBManager->vpiGetUnicodeManager() : nullptr;
}

IQBManager* CQBUtil::piGetQBManager() { return gpclQBManager; }

void CQBUtil::RemoveId(unsigned int nId) {
  if (nId != 0 && gpclQBManager != nullptr) gpclQBManager->RemoveId(nId);
}

}  // namespace vj

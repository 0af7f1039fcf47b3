#include "db/module/CExecutionQB.h"

#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"

namespace vj {

bool CExecutionQB::vbInitialiseDLL() {
  if (gpclQBManager != nullptr) gpclQBManager->Init2();
  return true;
}

void CExecutionQB::vChangeLangue() {
  if (gpclQBManager != nullptr) gpclQBManager->CharsetChanged();
}

bool CExecutionQB::vbDumpMemoire(IDumpMemoire* piDump) {
  if (gpclQBManager != nullptr) gpclQBManager->DumpMemoire(piDump);
  return true;
}

}  // namespace vj

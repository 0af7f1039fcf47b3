// CExecutionQB: the engine's execution object. The machine's start-up
// notification runs the engine manager's second-stage start, a language
// change re-adapts its registries, a memory dump writes its state; the
// other notifications keep the base's defaults. Every hook does nothing
// while the engine manager does not exist (bInitLibrary has not run).
#pragma once

#include "util/module/CBaseExecutionDLL.h"

namespace vj {

class CExecutionQB : public CBaseExecutionDLL {
 public:
  bool vbInitialiseDLL() override;
  void vChangeLangue() override;
  bool vbDumpMemoire(IDumpMemoire* piDump) override;
};

}  // namespace vj

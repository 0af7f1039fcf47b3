// CExecutionDLL_LoaderQB: the bridge's execution object (the receiver of the
// machine's notifications). When the machine announces its end, the engine
// loader lets go of what it took and forgets the shop before the machine
// goes away.
#pragma once

#include "util/module/CBaseExecutionDLL.h"

namespace vj {

class CExecutionDLL_LoaderQB : public CBaseExecutionDLL {
 public:
  void vTermineDLL() override;
};

}  // namespace vj

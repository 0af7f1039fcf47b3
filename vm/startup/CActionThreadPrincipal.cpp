/*
 * Hands the queued task to CParallelTask with the main machine's principal thread, or null without
 * a main machine.
 */
#include "vm/startup/CActionThreadPrincipal.h"

#include "vm/startup/CMainVM.h"
#include "vm/startup/CParallelTask.h"

namespace vj {

void CATP_TacheParalle::vExecute(CVM*) {
  CParallelTask::ExecuteProcedureThreadPrincipal(m_pclTache,
                                                 gpclMainVM != nullptr ? gpclMainVM->pclGetThreadPrincipal() : nullptr);
}

}  // namespace vj

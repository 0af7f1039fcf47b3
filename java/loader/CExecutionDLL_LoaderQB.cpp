/*
 * Passes the machine's end to the loader, holding the mutex while gpclQBLoad is used.
 */
#include "java/loader/CExecutionDLL_LoaderQB.h"

#include "java/loader/CQBLoad.h"
#include "java/module/CMainCommun11.h"

namespace vj {

void CExecutionDLL_LoaderQB::vTermineDLL() {
  CVerrou11 clVerrou;
  if (CQBLoad::gpclQBLoad != nullptr) CQBLoad::gpclQBLoad->CloseInterface();
}

}  // namespace vj

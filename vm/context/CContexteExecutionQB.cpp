// The execution context's own code block, given up.
#include "include/IInfoProjet.h"
#include "include/IQBContextExtended.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"

namespace vj {

void CContexteExecution::SupprimeBlocCode() { m_pclBlocCode.reset(); }

}  // namespace vj

// The project applied to a database context of an execution context: the
// project description and the engine's settings, then the data directory
// substituted for ".".
#include "include/IInfoProjet.h"
#include "include/IQBContextExtended.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CMainVM.h"

namespace vj {

bool CContexteExecution::_bOperationContexteQB(CInfoProjet* pclInfo, CExecContexteQB* pclContexte,
                                               const wchar_t* pszRepertoire, CXError* pclErreur) {
  if (pclContexte == nullptr) return false;
  IQBContextExtended* piContexte = pclContexte->piGetIQBContextExtended();
  if (pclInfo != nullptr) {
    if (piContexte != nullptr) piContexte->FixeInfo(pclInfo);
    if (gpclMainVM != nullptr && !gpclMainVM->bInitContexteQB(pclContexte, pclErreur)) return false;
  }
  if (pszRepertoire == nullptr || pszRepertoire[0] == 0 || gpclMainVM == nullptr) return true;
  wchar_t szRepertoire[CMainVM::kTAILLE_REPERTOIRE] = {};
  gpclMainVM->PrepareRepertoire(szRepertoire, pszRepertoire);
  return pclContexte->bHSubstRep(szRepertoire, pclErreur);
}

void CContexteExecution::SupprimeBlocCode() { m_pclBlocCode.reset(); }

}  // namespace vj

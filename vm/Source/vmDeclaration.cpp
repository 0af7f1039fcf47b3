// What the declaration instructions ask of the machine: a variable of the
// running element initialised by number, the instance a variable holds
// constructed, a declared array sized from the stack, and the exchange of
// two native objects.
#include <functional>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CGestVar.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CServicesValeur.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
// Internal place: a variable number outside the element's variables, or
// an array whose dimension count the stack does not hold (damaged code).
constexpr int kLIEU_VARIABLE_ABSENTE = 0x1A05;
}  // namespace

CVariable* CVM::__pclInitialiseVariable(int nIndice, unsigned int nOption, CSLevel* pclValeur) {
  // The variables of the running element: the machine's manager in use
  // (a project machine's are the project's).
  CGestVar* pclGestVar = m_pclGestVar;
  CGeneriqueObjet* pcl = pclGestVar != nullptr && nIndice >= 0 && nIndice < pclGestVar->nGetNbVariable()
                             ? pclGestVar->pclGetVariable(nIndice)
                             : nullptr;
  if (pcl == nullptr || pcl->eGetType() != CGeneriqueObjet::TYPE_VARIABLE) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_VARIABLE_ABSENTE);
    m_clErreur.AddDebugMessagePrintf(L"%d", nIndice);
    return nullptr;
  }
  auto* pclVariable = static_cast<CVariable*>(pcl);
  if (pclVariable->nInitVariable(nOption, pclValeur, this) == CVariable::INIT_ECHEC) return nullptr;
  return pclVariable;
}

void CVM::__ConstruitInstance(CVariable* pclVariable, unsigned int nSyntaxe) {
  // No variable: the lookup has filled the error.
  if (pclVariable == nullptr) {
    __bErreurExecution(&m_clErreur);
    return;
  }
  CManipuleInstance clInstance;
  if (!pclVariable->vbCreeInstance(clInstance, this, &m_clErreur)) {
    // A variable that holds no instance and says nothing: never an empty
    // report.
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, pclVariable->vpszGetName());
    }
    __bErreurExecution(&m_clErreur);
    return;
  }
  if (!__bAppelConstructeur(&clInstance, -1, nSyntaxe)) __bErreurExecution(&m_clErreur);
}

void CVM::__AlloueTableau(CVariable* pclVariable) {
  // The count is read on every path, so that the code goes on after it.
  const int k = instruction::nLitOctet(m_pclCodeExec);
  if (pclVariable == nullptr) {
    if (k <= nGetNbNiveaux()) bDepileNiveau(k);
    __bErreurExecution(&m_clErreur);
    return;
  }
  if (k > nGetNbNiveaux()) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_VARIABLE_ABSENTE);
    __bErreurExecution(&m_clErreur);
    return;
  }
  // The k dimension slots go whatever the result.
  const bool b = pclVariable->bAlloueTableau(m_pclSommetPile - k, k, this, &m_clErreur);
  bDepileNiveau(k);
  if (!b) __bErreurExecution(&m_clErreur);
}


}  // namespace vj

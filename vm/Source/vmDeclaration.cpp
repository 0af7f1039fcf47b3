// What the declaration instructions ask of the machine: a variable of the
// running element initialised by number, the instance a variable holds
// constructed, a declared array sized from the stack, and the exchange of
// two native objects.
#include <functional>
#include <utility>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "util/any/CAny.h"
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
constexpr u16 kTYPE_ENTIER = 8;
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

namespace {
// An operand of an associative array's declaration: an EMPTY slot keeps
// the declared value (false in bPresent); any other is read as an integer.
bool bLitOperandeAssociatif(CSLevel* pcl, i64& n, bool& bPresent, CVM* pclVM, CXError* pclErreur) {
  bPresent = pcl->wGetType() != 0;
  if (!bPresent) return true;
  int nValeur = 0;
  if (pcl->wGetTypeMasque() == kTYPE_ENTIER) {
    nValeur = pcl->Lit<i32>();
  } else if (pcl->ePrepareValeur(0, pclVM, pclErreur) == 0 || !pcl->bGetIntDirect(nValeur, 0, pclErreur)) {
    return false;
  }
  n = nValeur;
  return true;
}
}  // namespace

bool CVM::__bAlloueTableauAssociatif(CVariable* pclVariable, signed char bParametres) {
  const int nOperandes = bParametres ? 4 : 1;
  if (pclVariable == nullptr) {
    // The lookup has said why; the operands go all the same.
    if (nGetNbNiveaux() >= nOperandes) bDepileNiveau(nOperandes);
    return false;
  }
  if (nGetNbNiveaux() < nOperandes) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_VARIABLE_ABSENTE);
    return false;
  }
  // 1. The options on top (EMPTY: the declared ones).
  i64 nOptions = -1;
  bool bPresent = false;
  const bool bOptions = bLitOperandeAssociatif(m_pclSommetPile - 1, nOptions, bPresent, this, &m_clErreur);
  bDepileNiveau(1);
  if (!bOptions) {
    if (bParametres) bDepileNiveau(3);
    return false;
  }
  if (!bPresent) nOptions = -1;
  // 2. The array, in the variable's memory.
  // (Bit 0x40000000 of the options accepts duplicate keys; options other
  // than -1 replace the declared ones; the array is not initialised yet.)
  auto* pclTableau = static_cast<CObjetAssociatif*>(pclVariable->pclAlloueTableauAssociatif(static_cast<int>(nOptions)));
  if (pclTableau == nullptr) {
    if (bParametres) bDepileNiveau(3);
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION);
    }
    return false;
  }
  // 3. Default value, capacity, key type (each popped as it is read).
  if (bParametres) {
    CSLevel* pclDefaut = m_pclSommetPile - 1;
    if (pclDefaut->wGetType() != 0) {
      CAny clDefaut;
      if (!pclDefaut->bGetObjetOuValeurAny(clDefaut, 0, this, &m_clErreur)) {
        bDepileNiveau(3);
        return false;
      }
      pclTableau->clGetValeurDefaut() = std::move(clDefaut);
    }
    bDepileNiveau(1);
    i64 n = 0;
    if (!bLitOperandeAssociatif(m_pclSommetPile - 1, n, bPresent, this, &m_clErreur)) {
      bDepileNiveau(2);
      return false;
    }
    if (bPresent) pclTableau->SetCapacite(static_cast<u32>(n));
    bDepileNiveau(1);
    if (!bLitOperandeAssociatif(m_pclSommetPile - 1, n, bPresent, this, &m_clErreur)) {
      bDepileNiveau(1);
      return false;
    }
    if (bPresent) pclTableau->SetTypeCle(static_cast<u32>(n));
    bDepileNiveau(1);
  }
  // 4. Key type checked, table sized.
  return pclTableau->bInit(&m_clErreur);
}


}  // namespace vj

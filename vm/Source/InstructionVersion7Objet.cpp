// Instruction handlers of the oldest code (versions 102 and earlier) that
// make objects at run time: a class instance constructed with the
// parameters on the stack, and a dynamic array of given sizes. Their newer
// counterparts are the dynamic-instance instruction's forms (type words 37
// and 34, InstructionInstance.cpp). Failures are reported as the service
// filled them.
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr int kLIGNE_GARDE_PILE = 432;  // the line the stack guard names
}  // namespace

// Operand: the class name (address cell). The constructor runs over the
// call block on the stack (syntax chosen from it); the instance is pushed
// as a user object when it succeeds.
void CVM::Inst_C07_NewObj() {
  const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  CContexteExecution* pclContexte = pclGetContexteExecution();
  auto* pclClasse = dynamic_cast<CKLClass*>(
      pclContexte != nullptr ? pclContexte->pclGetClasse(pszNom != nullptr ? pszNom : L"", this, &m_clErreur) : nullptr);
  CInstanceClasse* pclInstance = pclClasse != nullptr ? pclAlloueInstanceClasse(pclClasse) : nullptr;
  if (pclInstance == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom != nullptr ? pszNom : L"");
    }
    __bErreurExecution(&m_clErreur);
    return;
  }
  CManipuleInstance clHolder;
  clHolder._SetInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(), CManipuleInstance::kREFERENCE_FORTE);
  const bool b = __bAppelConstructeur(&clHolder, -1, 0xFFFFFFFFu);
  clHolder.bLibereReferenceInstance(this);
  if (!b) {
    CKLClass::s_bLibereInstance(pclInstance, 0, this);
    __bErreurExecution(&m_clErreur);
    return;
  }
  CSLevel* pcl = m_pclSommetPile++;
  pcl->__Vide();
  pcl->EmpileObjetUtilisateur(pclInstance, pclClasse->pclGetManipulateur());
  // The creation's reference goes once the slot holds the instance.
  CKLClass::s_bLibereInstance(pclInstance, 0, this);
}

// Operands as the array form of the dynamic instance: u8 dimension count,
// the element type. After the push the stack guard applies.
void CVM::Inst_C07_AlloueTableauSeul() {
  __CreeInstanceDynamiqueTableau();
  if (m_pclSommetPile >= m_pclLimitePile) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    m_clErreur.AddDebugMessagePrintf(L"%s, %d", L"InstructionVersion7", kLIGNE_GARDE_PILE);
    __bErreurExecution(&m_clErreur);
  }
}

}  // namespace vj

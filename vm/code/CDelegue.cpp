#include "vm/code/CDelegue.h"

#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/startup/CThread.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

CDelegue::CDelegue(CInstanceElement* pclElement, u32 nFlags) : m_pclElement(pclElement), m_nFlags(nFlags) {}

CDelegue::~CDelegue() {
  if (m_pclInstance != nullptr) CKLClass::s_bLibereInstance(m_pclInstance, 0, nullptr);
}

const wchar_t* CDelegue::vpszGetNom() const {
  return m_pclInfo != nullptr && m_pclInfo->m_clNom.pszGet() != nullptr ? m_pclInfo->m_clNom.pszGet() : L"";
}

void CDelegue::Release() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void CDelegue::SetInstance(CInstanceClasse* pclInstance) {
  if (pclInstance != nullptr) pclInstance->AjouteReference();
  if (m_pclInstance != nullptr) CKLClass::s_bLibereInstance(m_pclInstance, 0, nullptr);
  m_pclInstance = pclInstance;
}

int CDelegue::vnPreparePile(CSLevel*) { return 0; }

CDelegueProcedureInterne::CDelegueProcedureInterne(CInstanceElement* pclElement, u32 nFlags, CCodeInfo* pclInfo,
                                                   CCodeExec* pclParent)
    : CDelegue(pclElement, nFlags), m_pclParent(pclParent) {
  m_pclInfo = pclInfo;
  if (pclInfo != nullptr) {
    m_nIdElement = pclInfo->m_qwIdObjet;
    m_nTraitement = pclInfo->m_dwIdCode;
  }
  if (m_pclParent != nullptr) m_pclParent->Capture();
}

CDelegueProcedureInterne::~CDelegueProcedureInterne() {
  if (m_pclParent != nullptr) {
    m_pclParent->LibereVariableLocale(m_pclParent->m_pclVM);
    m_pclParent->Release();
  }
}

int CDelegue::eGetVMExecution(CVM*& pclVM, CVM* pclAppelante, CThread* pclThread) const {
  pclVM = nullptr;
  if (m_pclElement == nullptr) return VME_AUCUNE;
  CVM* pclElementVM = m_pclElement->pclGetVM();
  if ((m_nFlags & kFLAG_CONTEXTE_GLOBAL) != 0 && pclAppelante != nullptr && pclElementVM != nullptr &&
      pclAppelante->pclGetContexteExecution() == pclElementVM->pclGetContexteExecution()) {
    if (pclAppelante->pclGetThread() != CThread::s_pclGetThreadCourant()) return VME_AUTRE_THREAD;
    pclVM = pclAppelante;
    return VME_TROUVEE;
  }
  return m_pclElement->eGetVMThread(pclVM, pclThread);
}

}  // namespace vj

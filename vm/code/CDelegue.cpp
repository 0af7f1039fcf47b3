#include "vm/code/CDelegue.h"

#include <cstdlib>
#include <new>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CContexteExecution.h"
#include "vm/startup/CMainVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/startup/CThread.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

CDelegue::CDelegue(CInstanceElement* pclElement, u32 nFlags) : m_pclElement(pclElement), m_nFlags(nFlags) {
  if (m_pclElement != nullptr) {
    const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
    m_pclElement->clGetListeDelegue().Ajoute(this);
  }
}

CDelegue::~CDelegue() {
  {
    const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
    CListeDelegue::Detache();
  }
  if (m_pclInstance != nullptr) CKLClass::s_bLibereInstance(m_pclInstance, 0, nullptr);
}

void CDelegue::vSignaleLiberationElement(CVM* pclVM) {
  CInstanceElement* pclProjet = nullptr;
  if ((m_nFlags & kFLAG_CONTEXTE_GLOBAL) != 0 && m_pclInfo != nullptr && m_pclInfo->bContexteGlobal(true) &&
      pclVM != nullptr && pclVM->pclGetContexteExecution() != nullptr) {
    CVM* pclVMProjet = pclVM->pclGetContexteExecution()->pclGetVMProjet();
    if (pclVMProjet != nullptr) pclProjet = pclVMProjet->pclGetInstanceElement();
  }
  if (m_pclInstance != nullptr) {
    CInstanceClasse* pcl = m_pclInstance;
    m_pclInstance = nullptr;
    CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  }
  const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
  CListeDelegue::Detache();
  if (pclProjet != nullptr && pclProjet != m_pclElement) {
    m_pclElement = pclProjet;
    pclProjet->clGetListeDelegue().Ajoute(this);
  } else {
    m_pclElement = nullptr;
  }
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

void CDelegue::LibereInstance() {
  if (m_pclInstance == nullptr) return;
  CInstanceClasse* pcl = m_pclInstance;
  m_pclInstance = nullptr;
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
}

int CDelegue::vnPreparePile(CSLevel*) { return 0; }

// ---- Saved parameters ------------------------------------------------------------

CDelegueTraitementParametre::~CDelegueTraitementParametre() = default;

bool CDelegueTraitementParametre::bSauveParametre(CSLevel* pclParam, int nNbParam, CVM* pclVM, CXError* pclErreur) {
  return m_clSauve.bRecupere(pclParam, nNbParam, pclVM, pclErreur);
}

int CDelegueTraitementParametre::vnPreparePile(CSLevel* pclDestination) { return m_clSauve.nEmpile(pclDestination); }

int CDelegueTraitementParametre::nCopiePile(CSLevel* pclDestination) const { return m_clSauve.nCopie(pclDestination); }

bool CDelegueTraitementDiffere::bExecutionDifferee(const CCodeInfo* pclInfo, u32 nRepetition, int nNbParam,
                                                   CSLevel* pclParam, CVM* pclVM, CXError* pclErreur) {
  if (!bSauveParametre(pclParam, nNbParam, pclVM, pclErreur)) return false;
  m_pclInfo = const_cast<CCodeInfo*>(pclInfo);
  if (pclInfo != nullptr) {
    m_nIdElement = pclInfo->m_qwIdObjet;
    m_nTraitement = pclInfo->m_dwIdCode;
  }
  m_nNbRepetition = nRepetition;
  return true;
}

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

void CDelegueProcedureInterne::vSignaleLiberationElement(CVM* pclVM) {
  if (m_pclParent != nullptr) {
    CCodeExec* pcl = m_pclParent;
    m_pclParent = nullptr;
    pcl->LibereVariableLocale(pcl->m_pclVM);
    pcl->Release();
  }
  CDelegue::vSignaleLiberationElement(pclVM);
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

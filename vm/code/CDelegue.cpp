/*
 * Ties a delegate to the element instance it runs in, to its description and to what it holds, and
 * finds the machine that must run it. The element's list and the description's list are both
 * changed here under one critical section, CMainVM::ms_stSectionCritiqueListeVM. _eGetVM does the
 * search behind veGetVM, vpiGetVM, vpiGetVM_OBSOLETE and LibereInstance; eGetVMExecution answers a
 * similar question without filling an error. The count drops through Release, the root-object face
 * or LibereReference; only the last passes a machine to _vLibere, so the destructors give back
 * whatever is still held.
 */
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

// The inner block ends the critical section before the instance is released, so that release does
// not run under the lists' lock.
CDelegue::~CDelegue() {
  {
    const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
    CListeDelegue::Detache();
    CListeDelegueInfo::Detache();
  }
  if (m_pclInstance != nullptr) CKLClass::s_bLibereInstance(m_pclInstance, 0, nullptr);
}

void CDelegue::SetInfo(CCodeInfo* pclInfo) {
  const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
  // A node sits in one list at a time, so the old description's list is left before the new one is
  // joined. With a null pclInfo the delegate just stays unlinked.
  CListeDelegueInfo::Detache();
  m_pclInfo = pclInfo;
  // The delegate has several list-node bases; the cast names the one that this list chains.
  if (pclInfo != nullptr) pclInfo->m_clListeDelegue.AjouteFin(static_cast<CListeDelegueInfo*>(this));
}

void CDelegue::vSignaleLiberationElement(CVM* pclVM) {
  // The project's element is looked up first, while the description and the machine are at hand;
  // it stays null when any link of the chain is missing, and the delegate then ends without
  // element.
  CInstanceElement* pclProjet = nullptr;
  if ((m_nFlags & kFLAG_CONTEXTE_GLOBAL) != 0 && m_pclInfo != nullptr && m_pclInfo->bContexteGlobal(true) &&
      pclVM != nullptr && pclVM->pclGetContexteExecution() != nullptr) {
    CVM* pclVMProjet = pclVM->pclGetContexteExecution()->pclGetVMProjet();
    if (pclVMProjet != nullptr) pclProjet = pclVMProjet->pclGetInstanceElement();
  }
  if (m_pclInstance != nullptr) {
    CInstanceClasse* pcl = m_pclInstance;
    // Cleared before the release, so that code reached from it finds no instance here and cannot
    // give it back twice.
    m_pclInstance = nullptr;
    CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  }
  const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
  CListeDelegue::Detache();
  // When the element being freed is the project's own there is nowhere to move: relinking would
  // attach the delegate to the dying element again.
  if (pclProjet != nullptr && pclProjet != m_pclElement) {
    m_pclElement = pclProjet;
    pclProjet->clGetListeDelegue().Ajoute(this);
  } else {
    m_pclElement = nullptr;
  }
}

const wchar_t* CDelegue::vpszGetNom() const {
  // Callers get an empty string, not null, when there is no description or no name.
  return m_pclInfo != nullptr && m_pclInfo->m_clNom.pszGet() != nullptr ? m_pclInfo->m_clNom.pszGet() : L"";
}

void CDelegue::Release() {
  // fetch_sub returns the count before the decrement, so 1 means this was the last reference. The
  // acquire-release order makes the other threads' earlier writes visible before the deletion.
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

int CDelegue::CFaceObjetBase::vAddRef() {
  return m_clDelegue.m_nRef.fetch_add(1, std::memory_order_relaxed) + 1;
}

int CDelegue::CFaceObjetBase::vRelease() {
  // The new count is kept in a local because this face is a member of the delegate and disappears
  // with it.
  const i32 n = m_clDelegue.m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) delete &m_clDelegue;
  return n;
}

CDelegue* CDelegue::s_pclDepuisIObjetBase(IObjetBase* pi) {
  // A null pointer or another implementation of IObjetBase fails the cast and gives null.
  auto* pclFace = dynamic_cast<CFaceObjetBase*>(pi);
  return pclFace != nullptr ? &pclFace->m_clDelegue : nullptr;
}

void CDelegue::SetInstance(CInstanceClasse* pclInstance) {
  // The new reference is taken before the old one is given back, so setting the instance already
  // held cannot free it in between.
  if (pclInstance != nullptr) pclInstance->AjouteReference();
  if (m_pclInstance != nullptr) CKLClass::s_bLibereInstance(m_pclInstance, 0, nullptr);
  m_pclInstance = pclInstance;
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
  // Saving comes first: on failure the description, identifiers and repetition count keep their
  // previous values.
  if (!bSauveParametre(pclParam, nNbParam, pclVM, pclErreur)) return false;
  // The const is cast away because linking changes the description's own list of delegates.
  SetInfo(const_cast<CCodeInfo*>(pclInfo));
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
  SetInfo(pclInfo);
  if (pclInfo != nullptr) {
    m_nIdElement = pclInfo->m_qwIdObjet;
    m_nTraitement = pclInfo->m_dwIdCode;
  }
  // This capture is balanced by LibereVariableLocale followed by Release, done once by whichever
  // comes first: the element's end, _vLibere or the destructor.
  if (m_pclParent != nullptr) m_pclParent->Capture();
}

void CDelegueProcedureInterne::vSignaleLiberationElement(CVM* pclVM) {
  if (m_pclParent != nullptr) {
    CCodeExec* pcl = m_pclParent;
    m_pclParent = nullptr;
    pcl->LibereVariableLocale(pcl->m_pclVM);
    pcl->Release();
  }
  // The base part runs last; by then the parent frame has been given back, even if the delegate
  // goes on to the project's element.
  CDelegue::vSignaleLiberationElement(pclVM);
}

// Gives the frame back when the delegate ends through Release, which does not call _vLibere; after
// LibereReference m_pclParent is already null.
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
    // Sharing the project is not enough: the caller's machine is used only from the thread it
    // belongs to.
    if (pclAppelante->pclGetThread() != CThread::s_pclGetThreadCourant()) return VME_AUTRE_THREAD;
    pclVM = pclAppelante;
    return VME_TROUVEE;
  }
  return m_pclElement->eGetVMThread(pclVM, pclThread);
}

// ---- The machine of a delegate -------------------------------------------------------------

namespace {
constexpr int kLIEU_SANS_ELEMENT = 174;
constexpr int kLIEU_THREAD_SANS_VM = 161;
constexpr int kLIEU_ELEMENT_SANS_VM = 162;
constexpr int kLIEU_AUTRE_THREAD = 163;

void ErreurRVME(CXError* pclErreur, int nLieu, int nValeur) {
  RemplitErreurInterne(pclErreur, nLieu, nValeur);
  if (pclErreur != nullptr) pclErreur->AddDebugMessagePrintf(L"RVME = %d", nValeur);
}
}  // namespace

int CDelegue::_eGetVM(CVM*& pclVM, CVM* pclAppelant, unsigned int nOption, CXError* pclErreur) {
  pclVM = nullptr;
  // 1.
  if (m_pclElement == nullptr) {
    if ((nOption & kOPTION_SANS_VM) != 0) return GETVM_INUTILE;
    RemplitErreurInterne(pclErreur, kLIEU_SANS_ELEMENT, 0);
    return GETVM_ECHEC;
  }
  // Chosen once for every successful exit: flags 0x3 give 3 (found, with code), flags 0x2 give 2.
  const int nTrouve = (m_nFlags & kFLAG_CODE) != 0 ? GETVM_TROUVEE_CODE : GETVM_TROUVEE;
  // 2.
  if (pclAppelant == nullptr) {
    CThread* pclCourant = CThread::s_pclGetThreadCourant();
    if (pclCourant == nullptr) {
      CThread* pclThread = nullptr;
      // The current thread has no CThread, so one is built for this delegate and its own machine
      // is the answer; the element's machine is not consulted on this path.
      if (CVM::__s_eConstruitThreadTraitementExterne(pclThread, this, nullptr, 0, pclErreur) != 0 ||
          pclThread == nullptr) {
        return GETVM_ECHEC;
      }
      pclVM = pclThread->m_pclVMPropre;
      if (pclVM == nullptr) {
        RemplitErreurInterne(pclErreur, kLIEU_THREAD_SANS_VM, 0);
        return GETVM_ECHEC;
      }
      pclVM->ActiveArretAutomatiqueThread();
      return nTrouve;
    }
    // From here on pclAppelant is not null, which the steps below rely on when they dereference
    // it.
    pclAppelant = pclCourant->m_pclVMCourante;
    if (pclAppelant == nullptr) {
      RemplitErreurInterne(pclErreur, kLIEU_THREAD_SANS_VM, 0);
      return GETVM_ECHEC;
    }
  }
  // 3.
  CVM* pclElementVM = m_pclElement->pclGetVM();
  if ((m_nFlags & kFLAG_CONTEXTE_GLOBAL) != 0 && pclElementVM != nullptr &&
      pclAppelant->pclGetContexteExecution() == pclElementVM->pclGetContexteExecution()) {
    if (pclAppelant->pclGetThread() != CThread::s_pclGetThreadCourant()) {
      ErreurRVME(pclErreur, kLIEU_AUTRE_THREAD, 1);
      return GETVM_ECHEC;
    }
    pclVM = pclAppelant;
    return nTrouve;
  }
  // 4.
  const int e = m_pclElement->eGetVMThread(pclVM, pclAppelant->pclGetThread());
  if (e == CInstanceElement::VMT_TROUVEE) return nTrouve;
  // Reset on failure because veGetVM and vpiGetVM decide whether to add a reference by testing
  // this pointer, not the returned code.
  pclVM = nullptr;
  if (e == CInstanceElement::VMT_DETRUITE) {
    if ((nOption & kOPTION_SANS_VM) != 0) return GETVM_INUTILE;
    RemplitErreurInterne(pclErreur, kLIEU_ELEMENT_SANS_VM, 0);
    return GETVM_ECHEC;
  }
  ErreurRVME(pclErreur, kLIEU_AUTRE_THREAD, e);
  return GETVM_ECHEC;
}

int CDelegue::veGetVM(CVM*& pclVM, IVM* piAppelant, unsigned int nOption, CXError* pclErreur) {
  // A null caller, or an IVM that is not a CVM, becomes null and is handled as a search without
  // caller.
  const int e = _eGetVM(pclVM, dynamic_cast<CVM*>(piAppelant), nOption, pclErreur);
  if (pclVM != nullptr) pclVM->AddRef();
  return e;
}

IVM* CDelegue::vpiGetVM(CXError* pclErreur) {
  CVM* pclVM = nullptr;
  _eGetVM(pclVM, nullptr, 0, pclErreur);
  if (pclVM != nullptr) pclVM->AddRef();
  return pclVM;
}

IVM* CDelegue::vpiGetVM_OBSOLETE() {
  CVM* pclVM = nullptr;
  _eGetVM(pclVM, nullptr, 0, nullptr);
  return pclVM;
}

IVM* CDelegue::vpiGetVMOrigine() { return m_pclElement != nullptr ? m_pclElement->pclGetVM() : nullptr; }

void CDelegue::LibereReference(CVM* pclVM) {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Called before the deletion because a virtual call made from the base destructor would no
  // longer reach the derived class's version.
  _vLibere(pclVM);
  delete this;
}

void CDelegue::LibereInstance() {
  if (m_pclInstance == nullptr) return;
  CVM* pclVM = nullptr;
  // Any answer but 3, including 2 for a treatment without the code flag, leaves the instance held;
  // the destructor then releases it without a machine.
  if (_eGetVM(pclVM, nullptr, kOPTION_SANS_VM, nullptr) != GETVM_TROUVEE_CODE) return;
  CInstanceClasse* pcl = m_pclInstance;
  m_pclInstance = nullptr;
  CKLClass::s_bLibereInstance(pcl, 0, pclVM);
}

CInstanceElement* CDelegueTraitementCommun::vpclGetElementOrigine() {
  CInstanceElement* pclElement = pclGetElement();
  if (m_pclInfo != nullptr && m_pclInfo->bContexteGlobal(true) && pclElement != nullptr &&
      pclElement->pclGetVM() != nullptr && pclElement->pclGetVM()->pclGetContexteExecution() != nullptr) {
    CVM* pclVMProjet = pclElement->pclGetVM()->pclGetContexteExecution()->pclGetVMProjet();
    if (pclVMProjet != nullptr) return pclVMProjet->pclGetInstanceElement();
  }
  // Also the answer when the context or the project's machine is missing; it may be null once the
  // element has been freed.
  return pclElement;
}

bool CDelegueTraitement::vbAutoriseAJAX() { return m_pclInfo != nullptr && (m_pclInfo->m_dwFlagsInfo & 0x1) != 0; }

void CDelegueProcedureInterne::_vLibere(CVM* pclVM) {
  if (m_pclParent == nullptr) return;
  CCodeExec* pcl = m_pclParent;
  m_pclParent = nullptr;
  // Without a machine from the caller, the one recorded in the frame is used. The locals go before
  // the reference, since Release may end the frame.
  pcl->LibereVariableLocale(pclVM != nullptr ? pclVM : pcl->m_pclVM);
  pcl->Release();
}

}  // namespace vj


// Threads and the global language critical section as components and the
// language see them on a machine: external threads and their machines,
// actions posted to the main thread, the automatic end of a thread's
// machine, and the section around native calls.

#include "include/CXPtrObjet.h"
#include "include/IKLLibrary.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CDelegue.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr int kDELEGUE_SIMPLE = 1;  // the plain delegate of a found procedure
}  // namespace

bool CVM::bThreadPrincipal() { return m_pclThread != nullptr && m_pclThread->bThreadPrincipal(); }

int CVM::nOperationThread(unsigned int nCode) {
  return gpclMainVM != nullptr ? gpclMainVM->nOperationThread(nCode) : 0;
}

bool CVM::bCreeThread(eCTE eGenre, CXError* pclErreur) {
  ActiveMTEnCours();
  return gpclMainVM != nullptr && gpclMainVM->bCreeThreadExterne(static_cast<int>(eGenre), pclErreur);
}

void CVM::DetruitThread(eCTE eGenre, CXError* pclErreur) {
  if (gpclMainVM != nullptr) gpclMainVM->bDetruitThreadExterne(static_cast<int>(eGenre), pclErreur);
}

IVM* CVM::vpiGetVMThread(eCTE eGenre, const wchar_t* pszProcedure, CXPtrObjet<IAppelMethode>* ppMethode,
                         CXError* pclErreur) {
  // 1.
  CContexteExecution* pclContexte = pclGetContexteExecution();
  CVM* pclDepart = pclContexte != nullptr ? pclContexte->pclGetMainVMThread(m_pclThread) : nullptr;
  if (pclDepart == nullptr) pclDepart = this;
  // 2.
  CChercheTraitementInterne clRecherche(this, pszProcedure != nullptr ? pszProcedure : L"");
  const bool bProcedure = pszProcedure != nullptr && pszProcedure[0] != 0;
  if (bProcedure) {
    CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
    const bool bTrouve = __bChercheTraitement(&clRecherche, pclErreur) && clRecherche.m_pclResultat != nullptr;
    m_pclContexteComposant = pclComposantAvant;
    if (!bTrouve) return nullptr;
    if (!clRecherche.m_pclResultat->bContexteGlobal(true)) pclDepart = this;
  }
  // 3.
  CVM* pclVM = pclDepart->__pclGetCTEVM(static_cast<int>(eGenre));
  if (pclVM == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
    return nullptr;
  }
  // 4.
  if (bProcedure && ppMethode != nullptr) {
    if (pclErreur != nullptr) pclErreur->RAZ();
    CDelegue* pclDelegue = pclVM->pclConstruitDelegue(clRecherche, kDELEGUE_SIMPLE);
    if (pclDelegue != nullptr) ppMethode->Set(static_cast<IAppelMethode*>(pclDelegue));
  }
  // 5.
  pclVM->AddRef();
  return pclVM;
}

IVM* CVM::piGetVMThread_OBSOLETE(eCTE eGenre, const wchar_t* pszProcedure, void** ppMethode, CXError* pclErreur) {
  CXPtrObjet<IAppelMethode> clMethode;
  IVM* pi = vpiGetVMThread(eGenre, pszProcedure, ppMethode != nullptr ? &clMethode : nullptr, pclErreur);
  // The delegate passes to the caller only with the machine.
  if (pi != nullptr && ppMethode != nullptr) *ppMethode = clMethode.Detache();
  return pi;
}

void CVM::ActiveArretAutomatiqueThread() { m_nNbReferenceArretAuto = m_nNbReference.load(); }

void CVM::ActionThreadPrincipal(unsigned int nAction, unsigned long nValeur) {
  // Action 4 hands this machine to the main thread's treatment; 3 and 5
  // are the process-wide ones (a cross-thread request, the interface
  // updates); the main machine's generic action 8 holds them all back.
  if (gpclMainVM != nullptr && gpclMainVM->dwActionGenerique(8, 0) != 0) return;
  if (nAction == static_cast<unsigned int>(CMainVM::kACTION_FILE)) {
    if (gpclMainVM != nullptr) gpclMainVM->TraiteActionThreadPrincipal(this);
    return;
  }
  s_ActionThreadPrincipal(static_cast<int>(nAction), reinterpret_cast<void*>(nValeur));
}

// ---- The language critical section -----------------------------------------------------------

void CVM::DebutSectionCritiqueSansVerification() {
  if (vj::bMTEnCours()) bDebutSectionCritiqueKL();
}

void CVM::FinSectionCritiqueSansVerification() {
  if (vj::bMTEnCours()) FinSectionCritiqueKL();
}

bool CVM::bDebutSectionCritiqueExSansVerification(unsigned int, unsigned int) {
  if (vj::bMTEnCours()) bDebutSectionCritiqueKL();
  return true;
}

// vPrendSectionCritique, vLibereSectionCritique, vReprendSectionCritique: vmThread.cpp.

}  // namespace vj

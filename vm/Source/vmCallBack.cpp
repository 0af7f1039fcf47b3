// Native callbacks: procedures of the language that native code calls
// through a function address (CCodeCallBack), on the machine's own thread
// or on a thread of its own.

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CParametrePile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeCallBack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CCopieContexteQB.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

// Turns a named procedure of the language into a function address and runs that procedure when
// native code comes back through it. __nCreeCallBack finds the procedure and its code, binds them
// to an instance if the search gave one, and stores the CCodeCallBack in the machine's
// m_tabCallBack; Inst_C07_GetFoncAdr pushes its address on the stack. nExecuteCallBack chooses the
// thread: the machine's own goes straight to __nExecuteCallBack, which uses the machine's stack,
// and another one gets a temporary thread object with a machine of its own. Both ways answer an
// integer, 0 when nothing could run.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_ENTIER_SYSTEME = 14;  // an unsigned pointer-sized integer

}  // namespace

// The delete stands here because CCodeCallBack is a complete type in this unit; deleting through a
// mere forward declaration could skip its destructor.
void CVM::SSupprimeCallBack::operator()(CCodeCallBack* pcl) const { delete pcl; }

CCodeCallBack* CVM::__nCreeCallBack(const wchar_t* pszNom) {
  CChercheTraitementInterne clRecherche(this, pszNom != nullptr ? pszNom : L"");
  // The component context is put back whether the search succeeds or not, before the result is
  // tested, so no exit leaves with a context set by the search.
  CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
  const bool bTrouve = __bChercheTraitement(&clRecherche, &m_clErreur) && clRecherche.m_pclResultat != nullptr;
  m_pclContexteComposant = pclComposantAvant;
  if (!bTrouve) {
    // A search can find nothing without filling the error. The general message is set only then,
    // so that a more precise one is kept.
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_INTROUVABLE, pszNom != nullptr ? pszNom : L"");
    }
    __bErreurExecution(&m_clErreur);
    return nullptr;
  }
  CContexteExecution* pclContexte = pclGetContexteExecution();
  CCodeTraitement* pclTraitement = nullptr;
  const int e = pclContexte != nullptr && pclContexte->pclGetBlocCode() != nullptr
                    ? pclContexte->pclGetBlocCode()->eGetCodeTraitement(clRecherche.m_pclResultat, pclTraitement,
                                                                         false, &m_clErreur)
                    : RESULTATCODE_ECHEC;
  if (e != RESULTATCODE_EXECUTE || pclTraitement == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
    __bErreurExecution(&m_clErreur);
    return nullptr;
  }
  // Only a search that ends on an instance binds one to the callback; in the other cases the
  // callback is built with a null instance.
  CInstanceClasse* pclInstance = clRecherche.m_clInstance.eGetGenre() == CManipuleInstance::GENRE_INSTANCE
                                     ? clRecherche.m_clInstance.pclGetInstance()
                                     : nullptr;
  auto* pclCallBack = new CCodeCallBack(pclInstance, pclTraitement, this);
  // The validity test comes before the registration: up to here this method alone holds the object
  // and must delete it, afterwards m_tabCallBack does.
  if (!pclCallBack->bValide()) {
    delete pclCallBack;
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
    __bErreurExecution(&m_clErreur);
    return nullptr;
  }
  m_tabCallBack.emplace_back(pclCallBack);
  return pclCallBack;
}

// ---- The version-7 instruction --------------------------------------------------------------

void CVM::Inst_C07_GetFoncAdr() {
  const auto* pszNom = static_cast<const wchar_t*>(instruction::pLitCellule(m_pclCodeExec));
  CCodeCallBack* pclCallBack = __nCreeCallBack(pszNom);
  // The address is pointer-sized here: an unsigned system integer.
  CSLevel* pcl = m_pclSommetPile++;
  pcl->SetTypeSimple(kTYPE_ENTIER_SYSTEME, false);
  // A failed creation still pushes a value, 0, so the instruction adds one level to the stack in
  // both cases.
  pcl->Ecrit<std::uintptr_t>(reinterpret_cast<std::uintptr_t>(pclCallBack != nullptr ? pclCallBack->pGetAdresse()
                                                                                     : nullptr));
}

int CVM::nExecuteCallBack(CVM* pclVM, CCodeTraitement* pclTraitement, CInstanceClasse* pclInstance,
                          unsigned char* pParam) {
  if (pclVM == nullptr || pclTraitement == nullptr) return 0;
  CParametreCallback clEmpile(pclTraitement, pParam);
  // 1.
  CThread* pclCourant = CThread::s_pclGetThreadCourant();
  // A machine with no thread, or one called on its own thread, can use its stack directly. On a
  // foreign thread that stack may be in use, hence the separate machine below.
  if (pclVM->m_pclThread == nullptr || pclCourant == pclVM->m_pclThread) {
    return pclVM->__nExecuteCallBack(pclTraitement, pclInstance, clEmpile);
  }
  // 2. Native code calling back from a thread of its own: a thread object
  // and a machine for this run.
  if (gpclMainVM == nullptr) return 0;
  // From here on each exit must go through s_TermThread(), including the one for a failed
  // allocation.
  CMainVM::s_InitThread();
  ActiveMTEnCours();
  CXError clErreur(&gstMyModuleInfo0);
  const CTString strNom = gpclMainVM->cszGetNomThreadAutomatique(nullptr);
  CThread* pclThread =
      gpclMainVM->pclAlloueThread(strNom.pszGet(), pclTraitement->pclGetDescription(), 0, pclVM->m_pclThread, &clErreur);
  if (pclThread == nullptr) {
    CMainVM::s_TermThread();
    return 0;
  }
  pclThread->SetThreadSystemeCourant();
  CThread::s_SetThreadCourant(pclThread);
  int e = RESULTATCODE_ECHEC;
  {
    // The lock covers the construction and the copy of the database context. It ends with this
    // block, before StartThread(), so a long procedure does not keep other threads from being
    // created.
    CSectionSiMT clCreation(CMainVM::ms_stSectionCritiqueCreationThread);
    CManipuleInstance clInstance;
    clInstance.SetInstanceClasse(pclInstance, CManipuleInstance::kREFERENCE_FORTE);
    CCodeAExecuter clCode;
    clCode.pclInfo = pclTraitement->pclGetDescription();
    CCopieContexteQB clCopie;
    e = gpclMainVM->eConstruitThread_SCCT(pclThread, pclVM, clInstance.bDesigne() ? &clInstance : nullptr, clCode,
                                          &clEmpile, 0, 0, clCopie, &clErreur);
    // The database context copied from the machine's: a failed copy is a
    // failure.
    if (e == RESULTATCODE_EXECUTE && !clCopie.bEffectueCopie(pclVM, &clErreur)) {
      // Clearing the pointer after the cancellation keeps the code below from deleting the same
      // thread object again.
      gpclMainVM->AnnuleThread_SCCT(pclThread);
      pclThread = nullptr;
      e = RESULTATCODE_ECHEC;
    }
  }
  int nResultat = 0;
  if (pclThread == nullptr) {
    // Undone with its registration.
  } else if (e == RESULTATCODE_EXECUTE && pclThread->m_pclVMPropre != nullptr) {
    CSLevel clResultat;
    pclThread->m_pclVMPropre->StartThread(&clResultat);
    // A result with no type means that the procedure returned nothing, and the answer stays 0.
    if (clResultat.wGetTypeMasque() != 0) nResultat = clResultat.Lit<i32>();
    clResultat.PurgeEtVide(nullptr);
  } else {
    delete pclThread;
  }
  CThread::s_SetThreadCourant(nullptr);
  CMainVM::s_TermThread();
  return nResultat;
}

int CVM::__nExecuteCallBack(CCodeTraitement* pclTraitement, CInstanceClasse* pclInstance,
                            IEmpileParametreAppel& clEmpile) {
  // 1.
  if (!__bSauveContexte(kSAUVE_CALLBACK, pclTraitement)) return 0;
  // This reference keeps the machine alive while the procedure runs. Release() comes last, after
  // RestaureContexte(), and only the local result is used after it.
  AddRef();
  int nResultat = 0;
  CManipuleInstance clInstance;
  clInstance.SetInstanceClasse(pclInstance, CManipuleInstance::kREFERENCE_FORTE);
  // 2. Room for the whole block first.
  const int nMax = pclTraitement->nGetNbParamMax();
  CCodeExec* pclFrame = nullptr;
  CCodeAExecuter clCode;
  clCode.pclInfo = pclTraitement->pclGetDescription();
  if (__bSansPlace(static_cast<std::ptrdiff_t>(nMax) + 2)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, kLIGNE_SAUVE_CONTEXTE);
    __ErreurHorsExecution(&m_clErreur);
  } else {
    // The parameters are written through a local top that the call moves by reference;
    // m_pclSommetPile takes the new top once all are in place.
    CSLevel* pclSommet = m_pclSommetPile;
    const int n = clEmpile.vnEmpileParametreAppel(pclSommet);
    m_pclSommetPile = pclSommet;
    const int e = __eGetExecTraitement(clCode, pclFrame, &m_clErreur);
    // 3.
    if (e == RESULTATCODE_EXECUTE && pclFrame != nullptr &&
        __bBeforeRun(clInstance.bDesigne() ? &clInstance : nullptr, pclFrame, n, 0)) {
      // The block holds n + 2 levels with the return slot at the bottom. With n = 2 the slot is at
      // top - 4; removing n + 1 = 3 levels after the run leaves it on top, where it is read, and
      // the last bDepileNiveau(1) removes it.
      CSLevel* pclRetour = m_pclSommetPile - (n + 2);
      m_pclValeurRetour = pclRetour;
      __MainRun(nullptr, m_piObjetAPCodeOrigine, nullptr);
      __AfterRun();
      bDepileNiveau(n + 1);
      CSLevel* pclSlot = m_pclSommetPile - 1;
      if (pclSlot->wGetTypeMasque() != 0) nResultat = pclSlot->Lit<i32>();
      bDepileNiveau(1);
    } else {
      __ErreurHorsExecution(&m_clErreur);
      // A frame obtained but not run must still be closed, and all n + 2 levels go at once since
      // there is no result to read.
      if (pclFrame != nullptr) __AfterRun();
      bDepileNiveau(n + 2);
    }
  }
  // 4.
  RestaureContexte();
  Release();
  return nResultat;
}

}  // namespace vj

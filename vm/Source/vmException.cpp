// Exceptions: a fatal error that the running code does not handle goes to
// whoever takes it: a local exception block or the exception handler of a
// frame, the frame's exception choices, a caller that receives the
// exceptions of code run on its behalf, the global exception handler a
// machine registered, or the same in the parent and caller machines. The
// decision is written into the thread's exception state; the chosen handler
// runs later in the machine that owns it. Also the language's exception
// functions (ExceptionPropage, ExceptionAffiche, ExceptionActive,
// ExceptionChangeParametre, ExceptionRestaureParametre).
//
// Thread exception states: 0 none; 2 taken by a handler of the handling
// machine; 3 taken by a local exception block; 4 an exception procedure
// runs; 5 the thread ended on an unhandled error; 6 an error is being shown.
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "vm/Source/CActionErreur.h"
#include "vm/Source/CDebogageErreur.h"
#include "vm/Source/CVM.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/IAppelant.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kETAT_AUCUNE = 0;
constexpr int kETAT_TRAITEMENT = 2;
constexpr int kETAT_LOCALE = 3;
constexpr int kETAT_PROCEDURE = 4;

// How the search ends a frame.
constexpr u32 kFIN_TRAITEMENT = 0;
constexpr u32 kFIN_TRAITEMENT_INTERIEUR = 2;
constexpr u32 kFIN_TRAITEMENT_VALEUR_EXCEPTION = 4;

// The save of the whole context around a handler's run.
constexpr int kSAUVE_TRAITEMENT_EXCEPTION = 6;

// Bit 2 of the machine's options: it does not run the exception handlers
// that other machines hand to it.
constexpr u32 kOPTIONVM_SANS_EXCEPTION_CEDEE = 0x4;

// The warning of ExceptionActive with nothing to arm again.
constexpr u32 kWARNING_REACTIVATION = 1179;

u32 nCode(u32 nAction) { return nAction & CActionErreur::kMASQUE_CODE; }

}  // namespace

// ---- Taking an exception ---------------------------------------------------------------

bool CVM::__bTraiteException(CXError* pclErreur, signed char bDejaStockee, CVM** ppclVMTraitement) {
  STGetActionErreur stAction;
  stAction.pclVMOrigine = this;
  stAction.pclVMTraitement = this;
  stAction.pclErreur = pclErreur;
  __GetActionException(&stAction, 1);
  if (ppclVMTraitement != nullptr) *ppclVMTraitement = stAction.pclVMTraitement;
  CThread* pclThread = m_pclThread;
  auto Stocke = [&]() {
    if (!bDejaStockee && pclThread != nullptr && pclErreur != &pclThread->m_clErreur) pclThread->m_clErreur.Copy(pclErreur);
  };
  auto SetEtat = [&](int nEtat, CVM* pclVM) {
    if (pclThread == nullptr) return;
    pclThread->m_nEtatException = nEtat;
    pclThread->m_pclVMException = pclVM;
  };
  u32 nAction = stAction.nAction;
  for (;;) {
    switch (nCode(nAction)) {
      case CActionErreur::kACTION_EXCEPTION_LOCALE:
        Stocke();
        SetEtat(kETAT_LOCALE, nullptr);
        return true;
      case CActionErreur::kACTION_EXCEPTION_TRAITEMENT:
      case CActionErreur::kACTION_CAS_ERREUR:
      case CActionErreur::kACTION_QUITTE:
      case CActionErreur::kACTION_QUITTE_VALEUR:
      case CActionErreur::kACTION_QUITTE_PROPAGE:
      case CActionErreur::kACTION_QUITTE_VALEUR_PROPAGE:
        Stocke();
        SetEtat(kETAT_TRAITEMENT, stAction.pclVMTraitement);
        return true;
      case CActionErreur::kACTION_EXCEPTION_RECEPTEUR:
        if (stAction.pclRecepteur != nullptr) {
          static_cast<IAppelant*>(stAction.pclRecepteur)->vSignaleException(pclErreur);
        }
        return true;
      case CActionErreur::kACTION_PROCEDURE: {
        Stocke();
        SetEtat(kETAT_PROCEDURE, nullptr);
        CCodeExec* pclFrame = m_pclCodeExec;
        if (pclFrame != nullptr) pclFrame->m_bProcedureErreur = 1;
        u32 nNouvelle = CActionErreur::kACTION_FIN_PROGRAMME;
        const bool bExecute = __bExecuteProcedureErreur(stAction.pclAction, &nNouvelle);
        if (pclFrame != nullptr) pclFrame->m_bProcedureErreur = 0;
        // The procedure raised an exception that was taken.
        if (pclThread != nullptr && pclThread->m_nEtatException == kETAT_TRAITEMENT) return true;
        if (pclThread != nullptr) pclThread->m_clErreur.RAZ();
        SetEtat(kETAT_AUCUNE, nullptr);
        if (!bExecute) return false;
        nAction = nNouvelle;
        continue;
      }
      case CActionErreur::kACTION_ABANDON:
        ChangeMode(MODEEXEC_ABANDON);
        return true;
      case CActionErreur::kACTION_FIN_PROGRAMME:
      case CActionErreur::kACTION_FIN_RELANCE:
        if (gpclMainVM != nullptr) {
          gpclMainVM->FinProgramme(nullptr, 0, 0, nCode(nAction) == CActionErreur::kACTION_FIN_RELANCE ? 1 : 0);
        }
        return true;
      default:
        // 2, 83, a retry (32769) and anything else take nothing.
        return false;
    }
  }
}

// ---- Searching -----------------------------------------------------------------------------

void CVM::__GetActionException(STGetActionErreur* pstAction, signed char bPile) {
  if (bPile) __GetActionExceptionPile(pstAction);
  if (nCode(pstAction->nAction) == CActionErreur::kACTION_DEFAUT && m_pclThread != nullptr &&
      m_pclThread->bThreadPrincipal()) {
    __GetActionExceptionContexte(pstAction);
  }
  if (nCode(pstAction->nAction) == CActionErreur::kACTION_DEFAUT) __GetActionExceptionContextePile(pstAction);
  if (nCode(pstAction->nAction) != CActionErreur::kACTION_DEFAUT && pstAction->pclVMTraitement != nullptr &&
      pstAction->pclVMTraitement != this) {
    SetModeExecution(MODEEXEC_EXCEPTION, false);
    m_pclVMTraitementException = pstAction->pclVMTraitement;
  }
}

void CVM::__GetActionExceptionPile(STGetActionErreur* pstAction) {
  std::vector<CCodeExec*> tabInterieur;  // the frames passed, innermost first
  CCodeExec* pclFrame = m_pclCodeExec;
  const void* pBloc = m_pSauveContexteLocal;
  for (;;) {
    if (pclFrame != nullptr) {
      bool bTrouve = false;
      pstAction->nAction = CActionErreur::kACTION_DEFAUT;
      // A frame running its error procedure or its handling code takes no
      // exception itself.
      if (!pclFrame->m_bProcedureErreur && !pclFrame->m_bExceptionEnAttente) {
        const u32 nLocal = pclFrame->nGotoTraitementExceptionLocal(this, m_pclVMAppelante, pstAction->pclErreur);
        if (nLocal != 0) {
          pstAction->nAction = nLocal;
          pstAction->pclAction = nullptr;
          bTrouve = true;
        } else {
          CActionErreur* pclAction = pclFrame->pclGetActionException();
          pstAction->pclAction = pclAction;
          pstAction->nAction = pclAction != nullptr ? pclAction->nGetAction() : CActionErreur::kACTION_DEFAUT;
          switch (nCode(pstAction->nAction)) {
            case CActionErreur::kACTION_DEFAUT:
            case CActionErreur::kACTION_APPELANT:
              pstAction->nAction = CActionErreur::kACTION_DEFAUT;
              break;
            case CActionErreur::kACTION_CAS_ERREUR:
              if (pclFrame->bGotoException()) {
                bTrouve = true;
              } else {
                pstAction->nAction = CActionErreur::kACTION_DEFAUT;
              }
              break;
            case CActionErreur::kACTION_QUITTE:
            case CActionErreur::kACTION_QUITTE_PROPAGE:
              pclFrame->TermineTraitementException(kFIN_TRAITEMENT);
              bTrouve = true;
              break;
            case CActionErreur::kACTION_QUITTE_VALEUR:
            case CActionErreur::kACTION_QUITTE_VALEUR_PROPAGE:
              pclFrame->TermineTraitementException(kFIN_TRAITEMENT_VALEUR_EXCEPTION);
              bTrouve = true;
              break;
            default:
              // The search stops with that choice; nothing is ended.
              pstAction->pclVMTraitement = this;
              return;
          }
        }
      }
      // Code run on behalf of a caller that receives its exceptions.
      if (!bTrouve && pstAction->nAction == CActionErreur::kACTION_DEFAUT && pclFrame->m_piAppelant != nullptr &&
          pclFrame->m_piAppelant->vbTraiteException()) {
        pstAction->nAction = CActionErreur::kACTION_EXCEPTION_RECEPTEUR;
        pstAction->pclRecepteur = pclFrame->m_piAppelant;
        pclFrame->TermineTraitementException(kFIN_TRAITEMENT_INTERIEUR);
        bTrouve = true;
      }
      if (bTrouve) {
        __TermineBouclesFrame(pclFrame);
        for (auto it = tabInterieur.rbegin(); it != tabInterieur.rend(); ++it) {
          (*it)->TermineTraitementException(kFIN_TRAITEMENT_INTERIEUR);
        }
        pstAction->pclVMTraitement = this;
        return;
      }
      tabInterieur.push_back(pclFrame);
    }
    if (pBloc == nullptr) break;
    const auto* pstBloc = static_cast<const STContexteLocalVM*>(pBloc);
    pclFrame = pstBloc->m_pclCodeExec;
    pBloc = pstBloc->m_pSauveContexteLocal;
  }
  CVM* pclAppelante = m_pclVMAppelante;
  if (pclAppelante != nullptr && pclAppelante != this && !m_bRechercheActionEnCours) {
    m_bRechercheActionEnCours = 1;
    pclAppelante->__GetActionExceptionPile(pstAction);
    m_bRechercheActionEnCours = 0;
    // The caller ends its treatment: this machine's window goes with it.
    if ((pstAction->nAction & CActionErreur::kBIT_FIN_TRAITEMENT) != 0) __FermeFenetreAssocie();
  }
}

void CVM::__GetActionExceptionContexte(STGetActionErreur* pstAction) {
  CCodeExec* pclFrame = m_pclCodeExecException;
  if (pclFrame != nullptr) {
    if (pclFrame->bTraitementExceptionGlobal(this, m_pclVMAppelante, pstAction->pclErreur)) {
      pstAction->nAction = CActionErreur::kACTION_EXCEPTION_TRAITEMENT;
      pstAction->pclAction = nullptr;
    } else {
      CActionErreur* pclAction = pclFrame->pclGetActionException();
      pstAction->pclAction = pclAction;
      pstAction->nAction = pclAction != nullptr ? pclAction->nGetAction() : CActionErreur::kACTION_DEFAUT;
      if (nCode(pstAction->nAction) == CActionErreur::kACTION_CAS_ERREUR &&
          (pclFrame->m_pclTraitement == nullptr || pclFrame->m_pclTraitement->nGetOffsetException() == 0)) {
        pstAction->nAction = CActionErreur::kACTION_DEFAUT;
      }
    }
    if (nCode(pstAction->nAction) >= CActionErreur::kACTION_CAS_ERREUR) {
      SetModeExecution(MODEEXEC_EXCEPTION, false);
      pstAction->pclVMTraitement = this;
      // The registration is consumed: the frame's handler is now pending.
      if (m_pclCodeExecExceptionEnAttente != nullptr) m_pclCodeExecExceptionEnAttente->Release();
      m_pclCodeExecExceptionEnAttente = pclFrame;
      m_pclCodeExecException = nullptr;
      return;
    }
  }
  if (m_pclVMParent != nullptr && m_pclVMParent != this) {
    m_pclVMParent->__GetActionExceptionContexte(pstAction);
    if ((pstAction->nAction & CActionErreur::kBIT_FIN_TRAITEMENT) != 0) {
      SetModeExecution(MODEEXEC_FERME, false);
      __FermeFenetreAssocie();
    }
  }
}

void CVM::__GetActionExceptionContextePile(STGetActionErreur* pstAction) {
  for (CVM* pcl = m_pclVMAppelante; pcl != nullptr && nCode(pstAction->nAction) == CActionErreur::kACTION_DEFAUT;
       pcl = pcl->m_pclVMAppelante) {
    if (pcl == m_pclVMParent || pcl == this || pcl->m_bRechercheActionEnCours) break;
    pcl->__GetActionExceptionContexte(pstAction);
  }
}

// ---- Registration and the run of a pending handler -----------------------------------------

void CVM::EnregistreTraitementException(CCodeExec* pclFrame) {
  if (pclFrame != nullptr) pclFrame->AddRef();
  if (m_pclCodeExecException != nullptr) m_pclCodeExecException->Release();
  m_pclCodeExecException = pclFrame;
  m_pclVMTraitementException = nullptr;
}

bool CVM::bExecuteTraitementException() {
  CVM* pclVM = this;
  while (pclVM != nullptr) {
    while (CCodeExec* pclFrame = pclVM->m_pclCodeExecExceptionEnAttente) {
      // The pending reference becomes ours.
      if (!pclVM->__bSauveContexte(kSAUVE_TRAITEMENT_EXCEPTION, nullptr)) return false;
      pclVM->m_pclCodeExecExceptionEnAttente = nullptr;
      pclVM->__bExecuteTraitementException(pclFrame);
      pclFrame->m_bProcedureErreur = 0;
      pclVM->RendModeApresAbandon();
      pclVM->__RestaureContexte();
      pclFrame->Release();
    }
    if (pclVM->eGetModeExecution() != MODEEXEC_EXCEPTION) break;
    CVM* pclSuivante = pclVM->m_pclVMTraitementException;
    if (pclSuivante == nullptr || (pclSuivante->m_nOptionVM & kOPTIONVM_SANS_EXCEPTION_CEDEE) != 0) break;
    pclVM = pclSuivante;
  }
  return true;
}

void CVM::__PrepareRunTraitement(CCodeExec* pclFrame) {
  SetModeExecution(MODEEXEC_EXECUTION, true);
  // The local context, as for any run; the frame keeps its variables.
  __CompleteSauvesPartielles();
  void* pBloc = __clGetBlocMemoire().pAlloue(sizeof(STContexteLocalVM));
  if (pBloc == nullptr) throw std::bad_alloc();
  ::new (pBloc) STContexteLocalVM(static_cast<const STContexteLocalVM&>(*this));
  m_pSauveContexteLocal = pBloc;
  m_pclCodeExecProcedure = nullptr;
  m_pclListeAny = nullptr;
  pclFrame->AddRef();  // given back by the end of the run
  m_pclCodeExec = pclFrame;
  pclFrame->m_pclVM = this;
  m_pclValeurRetour = nullptr;
}

bool CVM::__bExecuteTraitementException(CCodeExec* pclFrame) {
  m_bTraitementExceptionEnCours = 1;
  __PrepareRunTraitement(pclFrame);
  CActionErreur* pclAction = pclFrame->pclGetActionException();
  const bool bSaut = (pclAction != nullptr && pclAction->nGetCode() == CActionErreur::kACTION_CAS_ERREUR)
                         ? pclFrame->bGotoException()
                         : pclFrame->bGotoTraitementExceptionGlobal();
  if (bSaut) __MainRun(nullptr, nullptr, nullptr);
  m_bTraitementExceptionEnCours = 0;
  __AfterRun();
  return true;
}

void CVM::AcquitteException() { SetModeExecution(MODEEXEC_EXECUTION, true); }

// ---- The language's exception functions -----------------------------------------------------

bool CVM::bExceptionChangeParametre(int nAction, const CAny* pclValeur, CXError* pclErreur) {
  std::unique_ptr<CActionErreur> pclRecord = __pclCreeActionErreur(nAction, pclValeur, nullptr, pclErreur);
  if (pclRecord == nullptr) return false;
  m_pclCodeExec->SetActionException(pclRecord.release());
  return true;
}

void CVM::ExceptionRestaureParametre() {
  if (m_pclCodeExec != nullptr) m_pclCodeExec->RestaureActionException();
}

int CVM::ExceptionPropage(const wchar_t* pszMessage) {
  CThread* pclThread = m_pclThread;
  if (pclThread == nullptr) return 0;
  if (pszMessage != nullptr && pszMessage[0] != L'\0') pclThread->m_clErreur.AddUserMessageFirst(pszMessage);
  if (__bTraiteException(&pclThread->m_clErreur, 1, nullptr)) return 1;
  __nAfficheErreur(&pclThread->m_clErreur, 1, 1, 0);
  m_bExecutionInterdite = 0;
  if (gpclMainVM != nullptr) gpclMainVM->FinProgramme(nullptr, 0, 0, 0);
  return 0;
}

// A component reports an error that ends what it was doing: the language's
// handler that applies takes it (run on the machine it designates);
// otherwise the error is shown and the program ends. The machine is held
// for the whole treatment: the handler or the end may release it.
int CVM::nTraiteErreur(CXError* pclErreur, int) {
  if (pclErreur == nullptr) return 0;
  AddRef();
  CVM* pclVMTraitement = nullptr;
  if (__bTraiteException(pclErreur, 0, &pclVMTraitement)) {
    (pclVMTraitement != nullptr ? pclVMTraitement : this)->bExecuteTraitementException();
  } else {
    __nAfficheErreur(pclErreur, 0, 1, 0);
    if (gpclMainVM != nullptr) gpclMainVM->FinProgramme(nullptr, 0, 0, 0);
  }
  Release();
  return 0;
}

int CVM::nExceptionAffiche() {
  if (m_pclThread != nullptr) __nAfficheErreur(&m_pclThread->m_clErreur, 1, 1, 0);
  m_bExecutionInterdite = 0;
  return gpclMainVM != nullptr && gpclMainVM->m_bExceptionArret ? 2 : 1;
}

void CVM::SetDumpException(CDumpBuffer* pclDump) {
  if (pclDump == m_pclDumpException) return;
  delete m_pclDumpException;
  m_pclDumpException = pclDump;
}

// ---- The thread's record of the last handler entered ---------------------------------------

CExceptionManager::CExceptionManager() : m_clErreur(&gstMyModuleInfo0) {}

namespace {
// Guards every record's machine and every machine's record.
std::mutex& __clMutexReactivation() {
  static std::mutex s_clMutex;
  return s_clMutex;
}

// Takes the record out and unlinks its machine; the caller holds the lock
// and releases the frame once it is let go.
CCodeExec* __pclDetacheReactivation(CExceptionManager& clDetenteur) {
  CExceptionManager::STReactivation& st = clDetenteur.m_stReactivation;
  CCodeExec* pclFrame = st.pclFrame;
  if (st.pclVM != nullptr) st.pclVM->m_pclDetenteurReactivation.store(nullptr, std::memory_order_relaxed);
  st = CExceptionManager::STReactivation{};
  clDetenteur.m_bReactivation.store(false, std::memory_order_relaxed);
  return pclFrame;
}
}  // namespace

void CExceptionManager::EnregistreReactivation(CVM* pclVM, CCodeExec* pclFrame, u8* pbyAdresse) {
  if (pclFrame != nullptr) pclFrame->AddRef();
  CCodeExec* pclAncienne = nullptr;
  CCodeExec* pclAutre = nullptr;
  {
    const std::lock_guard<std::mutex> clVerrou(__clMutexReactivation());
    pclAncienne = __pclDetacheReactivation(*this);
    // A machine is named by one record: the one an earlier thread of it
    // kept forgets it.
    if (pclVM != nullptr) {
      if (CExceptionManager* pclDetenteur = pclVM->m_pclDetenteurReactivation.load(std::memory_order_relaxed)) {
        pclAutre = __pclDetacheReactivation(*pclDetenteur);
      }
      pclVM->m_pclDetenteurReactivation.store(this, std::memory_order_release);
    }
    m_stReactivation = STReactivation{pclVM, pclFrame, pbyAdresse};
    m_bReactivation.store(true, std::memory_order_relaxed);
  }
  if (pclAncienne != nullptr) pclAncienne->Release();
  if (pclAutre != nullptr) pclAutre->Release();
}

void CExceptionManager::VideReactivation() {
  // Nothing held: the usual case (a thread's end, a handler left twice).
  if (!m_bReactivation.load(std::memory_order_relaxed)) return;
  CCodeExec* pclFrame = nullptr;
  {
    const std::lock_guard<std::mutex> clVerrou(__clMutexReactivation());
    pclFrame = __pclDetacheReactivation(*this);
  }
  if (pclFrame != nullptr) pclFrame->Release();
}

void CExceptionManager::s_OublieReactivation(CVM* pclVM) {
  // Named by no record: the usual case, without the lock (a record names a
  // machine only from a thread that runs it, which is not the case while
  // the machine's run or its life ends).
  if (pclVM->m_pclDetenteurReactivation.load(std::memory_order_acquire) == nullptr) return;
  CCodeExec* pclFrame = nullptr;
  {
    const std::lock_guard<std::mutex> clVerrou(__clMutexReactivation());
    if (CExceptionManager* pclDetenteur = pclVM->m_pclDetenteurReactivation.load(std::memory_order_relaxed)) {
      pclFrame = __pclDetacheReactivation(*pclDetenteur);
    }
  }
  if (pclFrame != nullptr) pclFrame->Release();
}

void CExceptionManager::RemplitExceptionInfo(int nInfo, CAny* pclResultat, int nSousErreur, signed char bAnsi) const {
  CMainVM::s_RemplitInformationErreur(&m_clErreur, nInfo, pclResultat, nSousErreur, bAnsi);
}

void CExceptionManager::ReactiveTraitementException(CVM* pclVM) {
  const STReactivation st = m_stReactivation;
  if (st.pbyAdresse != nullptr && st.pclFrame != nullptr) {
    if (st.pclVM != nullptr && st.pclVM->m_bTraitementExceptionEnCours) {
      st.pclFrame->ArmeTraitementExceptionGlobal(st.pbyAdresse, false);
      st.pclVM->EnregistreTraitementException(st.pclFrame);
    } else {
      st.pclFrame->ArmeTraitementException(st.pbyAdresse, false);
    }
    VideReactivation();
    return;
  }
  VideReactivation();
  if (pclVM != nullptr && pclVM->AppelMacro_bWarningAnomalieUniqueCode(kWARNING_REACTIVATION)) {
    _CXErrorModule0 clWarning;
    clWarning.SetUserError(&gstMyModuleInfo0, ERR_VM_EXCEPTION_REACTIVATION);
    clWarning.SetErrorLevel(CXError::ERRORLEVEL_10001);
    pclVM->SignaleWarningExecutionCodeCourant(&clWarning);
  }
}

}  // namespace vj

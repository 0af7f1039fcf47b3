// Code run on a machine from outside the instruction loop: a treatment
// named by an element identifier and a treatment number (or given by its
// description), a delegate, a procedure named by a string, a resolved
// treatment with the parameters a pusher gives. Every entry saves the
// machine's registers before it changes them and restores them on every
// path that saved them; the parameters always leave the stack, also when
// nothing ran.
//
// Stack of a run: the n parameters topped by one count slot (an integer, n)
// that __bExecuteCodeTraitement pushes and pops; the entry point pops the
// parameters. A pusher (IEmpileParametreAppel) pushes a whole call block
// instead: an empty return slot, the parameters, the count slot.
#include "include/ICibleEvenement.h"
#include "include/IObjetAPCode.h"
#include "util/strings/CTString.h"
#include <cwchar>

#include "vm/Source/CParametrePile.h"
#include "vm/Source/ConstruitErreur.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CDemandeMiseAJourIHM.h"
#include "vm/Source/CVM.h"
#include "vm/types/CAlphabet.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CGeneriqueProcedure.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CThread.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/classes/ICDescriptionMethode.h"
#include "vm/Source/CExecuteCrossThread.h"
#include "vm/startup/CMainVM.h"
#include "vm/variables/CInstanceElement.h"
#include "vm/code/CInfoTimer.h"
#include "vm/code/CInfoTraitement.h"
#include "vm/code/IAppelant.h"
#include "include/ISurchargeTraitement.h"
#include "vm/context/CContexteQB.h"
#include "vm/types/CAttributCommun.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The description's flags of a treatment that may not be called directly.
constexpr u32 kFLAGS_APPEL_INTERDIT = 0x6;
constexpr int kUEL_APPEL_DIRECT_INTERDIT = 131;
// Option of the execute functions: the host's callback after the run.
constexpr unsigned int kOPTION_CALLBACK_EXTERNE = 0x8;
// The project's initialisation code.
constexpr u32 kTRAITEMENT_INIT_PROJET = 34;
// The attribute of a class whose instances have a database context.
constexpr int kATTRIBUT_CONTEXTE_QB = 4;
// The option of a procedure value run from a frame lent to it.
constexpr unsigned int kOPTION_PROCEDURE_FRAME = 18;
// The options of the calls made here.
constexpr unsigned int kOPTION_APPEL_DIRECT = 0x4;      // may run a treatment not callable directly
// This 0x4 and the 0x4 of the direct-call option above are read from different option words. This
// one is tested in __bExecuteDelegue_AddRefRelease and goes no further than
// bExecuteCodeTraitement_AddRefRelease, which leaves that parameter unnamed; the other is tested
// in __bExecuteTraitementInterne. Passing an option word from one route to the other would change
// its meaning.
constexpr int kOPTION_DELEGUE_EXCEPTION = 0x4;          // the caller's error receives an exception
// m_nOptionVM: a treatment entered through this file runs.
constexpr u32 kOPTIONVM_ENTREE = 0x4;
// The machine's external-call bits cleared for a delegate's run.
constexpr u32 kAPPEL_EXTERNE_DELEGUE = 0x3;
// How many descriptions that run another element's treatment are followed.
constexpr int kNB_REMPLACEMENT_MAX = 32;
// The run status of a thread being stopped: no call by identifier runs.
constexpr int kETAT_THREAD_ARRET = 2;
// The thread's exception states that end a run by identifier.
bool bEtatExceptionFin(const CThread* pclThread) { return pclThread != nullptr && pclThread->bEtatFinRun(); }

// The count slot of a run.
void EmpileCompte(CVM* pclVM, int n) {
  CSLevel* pcl = pclVM->pclEmpileNiveau();
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(n);
}

}  // namespace

// ---- The pending call information -----------------------------------------------------------

void CVM::__PrendInfoProchainAppel(CInfoProchainAppel& clInfo) {
  // The information serves one call. It is copied out and cleared before anything runs, so a call
  // that the treatment itself makes on this machine does not inherit the calling object, the flags
  // or the database context meant for the outer call.
  clInfo = m_clInfoProchainAppel;
  m_clInfoProchainAppel.Vide();
}

// The pointer is kept as an integer word, without a reference, until the next call takes it. The
// object must therefore still exist when bExecuteCodeInterne_AddRefRelease or
// __bExecuteTraitement_AddRefRelease reads the word back.
void CVM::SetCallingObject(IObjetAPCode* piObjet) {
  m_clInfoProchainAppel.SetMot(CInfoProchainAppel::kMOT_OBJET_APPELANT, reinterpret_cast<std::uintptr_t>(piObjet));
  // An executable of product 30 runs its code from the calling object.
  constexpr int kPRODUIT_OBJET_APPELANT = 30;
  if (gpclMainVM != nullptr && gpclMainVM->nGetCodeProduitReel() == kPRODUIT_OBJET_APPELANT) {
    // The partial saves are completed before the register is overwritten, as
    // __eExecuteCode_AddRefRelease does for its third object. After the write, the old value could
    // no longer be put into them.
    __CompleteSauvesPartielles();
    m_piObjetAPCodeOrigine = piObjet;
  }
}

void CVM::SetQBContext(IQBContextExtended* piContexte) {
  // The machine's side of the engine context, held until the next one is
  // named (the call uses it without a reference of its own).
  CExecContexteQB* pclContexte = CExecContexteQB::s_pclGetContexteQB(piContexte);
  // The new context was obtained before this release, so naming the same context twice does not
  // let go of it between the two steps.
  if (m_pclContexteQBAppel != nullptr) m_pclContexteQBAppel->LibereReference_PourMacro(this);
  m_pclContexteQBAppel = pclContexte;
  // __eExecuteCode_AddRefRelease reads this word in its step 6. A null context leaves the word at
  // zero, and the run then uses the timer's context if there is one, or else keeps the machine's
  // current one.
  m_clInfoProchainAppel.SetMot(CInfoProchainAppel::kMOT_CONTEXTE_QB, reinterpret_cast<std::uintptr_t>(pclContexte));
}

void CVM::PrepareAppelProcedure() {
  // The return slot of a call that a component builds.
  pclEmpileNiveau()->SetTypeSimple(0, false);
}

bool CVM::bAppelleProcedure(u64, unsigned int, int) {
  m_clInfoProchainAppel.Vide();
  return false;
}

void CVM::TermineAppelProcedure(int) {}

bool CVM::bExecuteTest(u64, unsigned int, CXError*, int, unsigned int) {
  m_clInfoProchainAppel.Vide();
  return false;
}

// ---- The core of a run by identifier -------------------------------------------------------

int CVM::__eExecuteCode_AddRefRelease(CInfoProchainAppel& clInfo, const CCodeAExecuter& clCode,
                                      CGeneriqueProcedure* pclProcedure, CInstanceClasse* pclInstance, CInfoTimer* pclTimer,
                                      IObjetAPCode* piObjet, IObjetAPCode* piOrigine, IObjetAPCode* piTroisieme,
                                      int nNbParam, int) {
  // 1. Nothing runs on a machine that refuses execution, whose thread is
  // being stopped, or that has stopped.
  if (m_bExecutionInterdite || eGetModeExecution() > MODEEXEC_EXECUTION ||
      (m_pclThread != nullptr && m_pclThread->m_nEtatExecution.load(std::memory_order_relaxed) == kETAT_THREAD_ARRET)) {
    // The count slot is not pushed yet at this point, so the parameters alone have to go. The
    // result counts as a success for __bRenduExecuteCode, with *pbExecute at 0: a machine that
    // refuses to run reports no error.
    bDepileNiveau(nNbParam);
    return RESULTATCODE_SANS_CODE;
  }
  // 2. The frame; a procedure value runs without one.
  CCodeExec* pclFrame = nullptr;
  const int eFrame = __eGetExecTraitement(clCode, pclFrame, &m_clErreur);
  // "No code" stops the call unless a procedure value can run in its place, and pclFrame then
  // stays null. The other results go back unchanged, since __bRenduExecuteCode treats them
  // differently: for RESULTATCODE_INDISPONIBLE, for instance, it builds the error itself.
  if (eFrame != RESULTATCODE_EXECUTE && !(eFrame == RESULTATCODE_SANS_CODE && pclProcedure != nullptr)) {
    bDepileNiveau(nNbParam);
    return eFrame;
  }
  // 3. An instance being destroyed runs nothing; a live one is handed to
  // the frame.
  CManipuleInstance clInstance;
  if (pclFrame != nullptr && pclInstance != nullptr) {
    if ((pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DESTRUCTEUR | CInstanceClasse::kETAT_DETRUIT)) != 0) {
      const CKLClass* pclClasse = pclInstance->pclGetClasse();
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE_REQUISE,
                              pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"");
      // Until the run takes the frame over, each exit after the lookup has to give back the
      // frame's reference itself. The exit below, for a failed save of the registers, does the
      // same.
      pclFrame->Release();
      bDepileNiveau(nNbParam);
      return RESULTATCODE_ECHEC;
    }
    // The strong reference lasts as long as the local clInstance, thus until this function
    // returns, so the run cannot lose the object it works on. Without a frame or an instance
    // clInstance stays empty, and null is passed to the run instead.
    clInstance._SetInstanceClasse(pclInstance, pclInstance->pclGetClasse() != nullptr
                                                   ? pclInstance->pclGetClasse()->pclGetManipulateur()
                                                   : nullptr,
                                  CManipuleInstance::kREFERENCE_FORTE);
  }
  // 4. The registers.
  if (!__bSauveContexte(4, pclFrame)) {
    if (pclFrame != nullptr) pclFrame->Release();
    bDepileNiveau(nNbParam);
    return RESULTATCODE_ECHEC;
  }
  // From here on registers are changed, which is why the save comes first: __RestaureContexte puts
  // the caller's values back after the run.
  SetRetourAny(reinterpret_cast<CAny*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_RETOUR_ANY)));
  // 5. The timer whose delegate runs (its repetition count goes to the
  // frame), and the third object of the run.
  m_pclInfoTimer = pclTimer;
  __CompleteSauvesPartielles();
  m_piObjetAPCodeTroisieme = piTroisieme;
  // The delegate's repetition count is copied only into a frame whose own count is still 0; a
  // count already present in the frame is kept.
  if (pclTimer != nullptr && pclFrame != nullptr && pclFrame->m_nNbRepetition == 0 &&
      pclTimer->pclGetDelegue() != nullptr) {
    pclFrame->m_nNbRepetition = pclTimer->pclGetDelegue()->vdwGetNbRepetition();
  }
  // 6. The call's database context, else the timer's (held for the run).
  CExecContexteQB* pclQBTimer = nullptr;
  if (auto* pclQB = reinterpret_cast<CExecContexteQB*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_CONTEXTE_QB))) {
    m_pclContexteQB = pclQB;
  } else if (pclTimer != nullptr && pclTimer->m_pclContexteQB != nullptr) {
    pclQBTimer = pclTimer->m_pclContexteQB;
    // The timer may drop its context while its delegate runs, hence this reference. It is given
    // back through the local pclQBTimer and not through m_pclContexteQB, which the run may have
    // changed in the meantime. The call's own context needs no such reference, as SetQBContext
    // holds it.
    pclQBTimer->vAddRef();
    m_pclContexteQB = pclQBTimer;
  }
  // 7.
  const u32 nEtatAvant = m_nEtatTraitement;
  // The high half of the treatment number is its kind, the low half its number. 0x170005 gives
  // kind 0x17 and sets the state bit, 0x1B0000 gives 0x1B and does not. The direct-treatment value
  // is excluded first, since it is not a number to be split this way. The whole state word is put
  // back after the run.
  const u32 nGenre = clCode.nTraitement >> 16;
  if (clCode.nTraitement != CCodeAExecuter::kTRAITEMENT_DIRECT && nGenre >= 0x17 && nGenre <= 0x1A) {
    m_nEtatTraitement |= 0x1;
  }
  // Only this one bit is remembered, so changes the run makes to the other options survive it. For
  // a nested entry the bit was already set and stays set at the end; for the outermost one it was
  // 0 and is cleared. The restoration comes after the pending handlers have run, so they still see
  // the bit.
  const u32 nOptionAvant = m_nOptionVM & kOPTIONVM_ENTREE;
  // bExecuteTraitementException tests the same bit, 0x4, before it moves on to the next machine
  // that should handle an exception. While a run entered here is in progress on that machine, the
  // loop stops there instead of running its handler in the middle of the run. The pending handler
  // stays registered on that machine.
  m_nOptionVM |= kOPTIONVM_ENTREE;
  // 8.
  unsigned int nDeclaration = static_cast<unsigned int>(clInfo.nGetMot(CInfoProchainAppel::kMOT_FLAGS));
  if (m_bVMSpeciale && (clCode.nTraitement == 0 || clCode.nTraitement == 0xD0000 || clCode.nTraitement == 0x140000)) {
    nDeclaration |= 0x1;
  }
  // 9.
  CSLevel* pclParam = m_pclSommetPile - nNbParam;
  auto* pclRetour = reinterpret_cast<CSLevel*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_VALEUR_RETOUR));
  // clInfo is passed a second time as the receiver of the frame: when an exception is searched,
  // __GetActionExceptionPile asks it through vbTraiteException whether it takes the error. A
  // successful run returns the result of the frame lookup, so a procedure value that ran without a
  // frame gives RESULTATCODE_SANS_CODE, which is a success with *pbExecute at 0.
  int e = __bExecuteCodeTraitement(pclFrame, pclProcedure, pclParam, nNbParam, pclRetour,
                                   clInstance.bDesigne() ? &clInstance : nullptr, piObjet, piOrigine, nDeclaration,
                                   &clInfo)
              ? eFrame
              : RESULTATCODE_ECHEC;
  // 10.
  if (e <= RESULTATCODE_SANS_CODE && !bExecuteTraitementDiffere(1)) e = RESULTATCODE_ECHEC;
  // 11., 12.
  m_nEtatTraitement = nEtatAvant;
  if (pclQBTimer != nullptr) pclQBTimer->vRelease();
  RendModeApresAbandon();
  // 13., 14.
  __RestaureContexte();
  // __bExecuteCodeTraitement has already removed its count slot, so the parameters are on top
  // again. They leave before any pending handler is started, which therefore finds the stack as it
  // was below this call.
  bDepileNiveau(nNbParam);
  // 15. A pending CASE ERROR block or exception handler runs now, on the
  // machine the error handling chose; its outcome is the result.
  if (eGetModeExecution() == MODEEXEC_ERREUR_APPELANT) {
    CVM* pclVM = m_pclVMTraitementErreur != nullptr ? m_pclVMTraitementErreur : this;
    // The handler's outcome replaces that of the run. If the treatment failed with
    // RESULTATCODE_ECHEC and the error block then ran properly, the caller gets
    // RESULTATCODE_EXECUTE, because the error has been dealt with. The exception branch below
    // works the same way.
    e = pclVM->bExecuteTraitementErreur() ? RESULTATCODE_EXECUTE : RESULTATCODE_ECHEC;
  } else if (eGetModeExecution() == MODEEXEC_EXCEPTION) {
    CVM* pclVM = m_pclVMTraitementException != nullptr ? m_pclVMTraitementException : this;
    e = pclVM->bExecuteTraitementException() ? RESULTATCODE_EXECUTE : RESULTATCODE_ECHEC;
  }
  // 16.
  m_nOptionVM = (m_nOptionVM & ~kOPTIONVM_ENTREE) | nOptionAvant;
  return e;
}

// Runs one treatment over parameters already on the stack, and takes over the caller's reference
// on pclFrame. pclFrame may be null only when pclProcedure is given, since the other branch uses
// it without a test. Whatever the outcome, the stack ends at the level it had on entry: the count
// slot is popped here and the parameters are left to the caller.
bool CVM::__bExecuteCodeTraitement(CCodeExec* pclFrame, CGeneriqueProcedure* pclProcedure, CSLevel* pclParam,
                                   int nNbParam, CSLevel* pclRetour, CManipuleInstance* pclInstance,
                                   IObjetAPCode* piObjet, IObjetAPCode* piOrigine, unsigned int nOption,
                                   IAppelant* piAppelant) {
  // 1.
  EmpileCompte(this, nNbParam);
  bool b;
  if (pclProcedure != nullptr) {
    // 2. The value runs with the frame lent to it.
    m_pclCodeExecProcedure = pclFrame;
    b = pclProcedure->veExecuteInterne(pclParam, nNbParam, pclRetour, piObjet, piOrigine, kOPTION_PROCEDURE_FRAME,
                                       this) < RESULTATCODE_ECHEC;
    __KLECallbackExterne();
    // The procedure value was only lent the frame, so the reference is given back here. In the
    // other branch the frame goes through __bBeforeRun and __AfterRun, and no release is made by
    // hand.
    if (pclFrame != nullptr) pclFrame->Release();
    m_pclCodeExecProcedure = nullptr;
  } else {
    // 3.
    pclFrame->m_piAppelant = piAppelant;
    // When this preparation fails, the main run and the external callback are skipped, but
    // __AfterRun still follows. It must not be moved inside the condition.
    b = __bBeforeRun(pclInstance, pclFrame, nNbParam, nOption);
    if (b) {
      m_pclValeurRetour = pclRetour;
      __MainRun(piObjet, piOrigine, nullptr);
      __KLECallbackExterne();
    }
    // The receiver is usually the call information, a local variable of an entry function further
    // up. The frame may outlive that function, so the pointer is cleared, and this is done before
    // __AfterRun, after which the frame may be gone.
    pclFrame->m_piAppelant = nullptr;
    __AfterRun();
  }
  // 4. The nation context the run may have set ends with it.
  bDepileNiveau(1);
  // The pointer is set to null right after the release, so that the next run on this machine does
  // not release the same nation context again.
  if (m_pclContexteNation != nullptr) m_pclContexteNation->vRelease();
  m_pclContexteNation = nullptr;
  return b;
}

bool CVM::bExecuteCodeInterne_AddRefRelease(CInfoProchainAppel& clInfo, const CCodeAExecuter& clCode,
                                            CGeneriqueProcedure* pclProcedure, CXError* pclErreur, int nNbParam,
                                            signed char* pbExecute) {
  auto* piAppelant = reinterpret_cast<IObjetAPCode*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_OBJET_APPELANT));
  // Without a calling object in the call information, the machine's own object is used. In either
  // case the same object then serves both as the object and as the origin of the run, unlike in
  // bExecuteCodeTraitement_AddRefRelease, which receives the two separately.
  if (piAppelant == nullptr) piAppelant = m_piObjetAPCode;
  auto* piFille = reinterpret_cast<IObjetAPCode*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_FENETRE_FILLE));
  m_nMarqueAppelInterne = kAPPEL_INTERNE_IDENTIFIANT;
  const int e = __eExecuteCode_AddRefRelease(clInfo, clCode, pclProcedure, nullptr, nullptr, piAppelant, piAppelant,
                                             piFille, nNbParam, 0);
  m_nMarqueAppelInterne = 0;
  // With false as second argument, the exception state of the thread is not examined: a run that
  // ended on an exception already handled still counts as executed on this route.
  const bool b = __bRenduExecuteCode(e, false, pclErreur, pbExecute);
  // The project's initialisation code has run.
  if (b && clCode.nTraitement == kTRAITEMENT_INIT_PROJET && gpclMainVM != nullptr) {
    // This is also reached when the project has no initialisation code, because
    // RESULTATCODE_SANS_CODE gives true as well. Only a failed initialisation leaves the project's
    // state as it was.
    gpclMainVM->m_nEtatProjet.store(CMainVM::kPROJET_INITIALISE);
  }
  return b;
}

bool CVM::bExecuteCodeTraitement_AddRefRelease(CInfoProchainAppel& clInfo, const CCodeAExecuter& clCode,
                                               CInstanceClasse* pclInstance, IObjetAPCode* piObjet,
                                               IObjetAPCode* piOrigine, int nNbParam, int, CXError* pclErreur,
                                               signed char* pbExecute) {
  auto* piFille = reinterpret_cast<IObjetAPCode*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_FENETRE_FILLE));
  const int e = __eExecuteCode_AddRefRelease(clInfo, clCode, nullptr, pclInstance, nullptr, piObjet, piOrigine,
                                             piFille, nNbParam, 0);
  return __bRenduExecuteCode(e, true, pclErreur, pbExecute);
}

// Turns a result code into the answer of the public entries. Having nothing to run is a success,
// and pbExecute is what tells it apart from a real run. For a failure the machine's error is
// copied to the caller or, if the caller gave no error object, reported by __ErreurHorsExecution.
// The default branch, for example a treatment not found, returns false without touching pclErreur.
bool CVM::__bRenduExecuteCode(int e, bool bExceptionFin, CXError* pclErreur, signed char* pbExecute) {
  if (pbExecute != nullptr) *pbExecute = e == RESULTATCODE_EXECUTE ? 1 : 0;
  switch (e) {
    case RESULTATCODE_EXECUTE:
      if (bExceptionFin && bEtatExceptionFin(m_pclThread)) {
        // The error comes from the thread and not from the machine, because __bTraiteException
        // stores the exception it takes in the thread's m_clErreur.
        if (pclErreur != nullptr) pclErreur->Copy(m_pclThread->m_clErreur);
        return false;
      }
      return true;
    case RESULTATCODE_SANS_CODE:
      return true;
    case RESULTATCODE_ECHEC:
      if (pclErreur != nullptr) pclErreur->Copy(m_clErreur);
      else __ErreurHorsExecution(&m_clErreur);
      return false;
    case RESULTATCODE_INDISPONIBLE:
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
      return false;
    default:
      return false;
  }
}

bool CVM::vbExecuteCode(u64 nId, u32 nTraitement, CXError* pclErreur, int nNbParam, signed char* pbExecute) {
  return vbExecuteCode(nId, nTraitement, nullptr, pclErreur, nNbParam, pbExecute);
}

bool CVM::vbExecuteCode(u64 nId, u32 nTraitement, ISurchargeTraitement* piSurcharge, CXError* pclErreur, int nNbParam,
                        signed char* pbExecute) {
  // 1.
  CInfoProchainAppel clInfo;
  __PrendInfoProchainAppel(clInfo);
  std::uintptr_t nFlags = clInfo.nGetMot(CInfoProchainAppel::kMOT_FLAGS);
  // The flags gathered here travel in the call information and become the option word of
  // __bBeforeRun. The new-machine option is cleared just below whatever the treatment number is,
  // so the first call by identifier uses it up, even if that call is not for treatment 0.
  if (nTraitement == 0 && (m_nOptionVM & kOPTIONVM_NOUVELLE_VM) == 0x20) nFlags |= 0x2;
  m_nOptionVM &= ~kOPTIONVM_NOUVELLE_VM;
  // Only the low half of the number has to be zero, so 0x140000 qualifies as well as 0, whereas
  // 0x140001 does not.
  if ((nTraitement & 0xFFFF) == 0 && (m_nOptionVM & kOPTIONVM_APPEL) != 0) nFlags |= 0x4;
  clInfo.SetMot(CInfoProchainAppel::kMOT_FLAGS, nFlags);
  // 2.
  struct STReference {
    // The destructor runs after the return value has been computed, so the machine outlives
    // everything the call does, even if the treatment drops the last other reference to it. No
    // member may be touched after that point. The delegate entries below use the same guard.
    CVM* p;
    ~STReference() { p->Release(); }
  } stReference{this};
  AddRef();
  // 3. A redefinition runs in the treatment's place.
  CGeneriqueProcedure* pclProcedure = piSurcharge != nullptr ? piSurcharge->vpclGetTraitement(nTraitement, 0) : nullptr;
  // 4.
  CCodeAExecuter clCode;
  clCode.nIdElement = nId;
  clCode.nTraitement = nTraitement;
  return bExecuteCodeInterne_AddRefRelease(clInfo, clCode, pclProcedure, pclErreur, nNbParam, pbExecute);
}

// ---- Class instances ------------------------------------------------------------------------

bool CVM::__bInitInstance(CManipuleInstance* pclInstance) {
  // Anything other than a real class instance has nothing to initialise, which is a success. The
  // same holds below for a class without attributes or without the database context attribute;
  // false is kept for a context that is refused or cannot be created.
  if (pclInstance == nullptr || pclInstance->eGetGenre() != CManipuleInstance::GENRE_INSTANCE ||
      pclInstance->pclGetInstance() == nullptr) {
    return true;
  }
  CInstanceClasse* pclObjet = pclInstance->pclGetInstance();
  const CKLClass* pclClasse = pclObjet->pclGetClasse();
  const CListeAttributCommun* pclAttributs = pclClasse != nullptr ? pclClasse->vpclGetAttributs() : nullptr;
  if (pclAttributs == nullptr) return true;
  CChercheAttributCommun clCherche(static_cast<IAttributExtension::ETypeAttribut>(kATTRIBUT_CONTEXTE_QB));
  pclAttributs->bParcours(clCherche);
  if (clCherche.m_pclTrouve == nullptr) return true;
  // The machine must be allowed a database context of its own.
  if (!__bVerifieContexteQB(1)) return false;
  CContexteQB* pclCourant = m_pclContexteQB != nullptr ? m_pclContexteQB->vpclGetContexteQB() : nullptr;
  // The attribute's value is used as the copy mode, which decides how the new context derives from
  // the current one. pclCourant may be null here, when the machine has no context at the moment.
  return pclObjet->bCreeContexteQB(pclCourant, static_cast<CopieContexteQB::EMode>(clCherche.m_pclTrouve->vnGetValeur()),
                                   this, &m_clErreur);
}

bool CVM::bFonctionExecuteMethode(CSLevel* pclObjet, const wchar_t* pszMethode, int nNbParam, CXError* pclErreur) {
  CXError* pclRapport = pclErreur != nullptr ? pclErreur : &m_clErreur;
  const wchar_t* pszNom = pszMethode != nullptr ? pszMethode : L"";
  // The object must be a class instance.
  CManipuleInstance clInstance;
  {
    // The detailed error of the conversion goes into this local object and is dropped. The caller
    // gets one error that names the requested method, whatever the reason for which the value is
    // not a usable instance.
    _CXErrorModule0 clErreurInstance;
    if (pclObjet == nullptr || !pclObjet->bCreeInstance(clInstance, this, &clErreurInstance, pszNom) ||
        clInstance.eGetGenre() != CManipuleInstance::GENRE_INSTANCE || clInstance.pclGetInstance() == nullptr) {
      pclRapport->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE, pszNom);
      return false;
    }
  }
  // The method of the instance's own class.
  const CKLCommunClass::STInfoMethode* pstMethode = clInstance.pclPrepareAppelMethodeGenerique(pszNom, pclRapport);
  if (pstMethode == nullptr) return false;
  // A component's context goes before that of the machine, so a method is resolved in the
  // component that is currently running. __pclGetInfoTraitementMono and __eFonctionExecuteCode
  // make the same choice.
  CContexteExecution* pclContexte = m_pclContexteComposant != nullptr ? m_pclContexteComposant : pclGetContexteExecution();
  CInfoProchainAppel clInfoAppel;
  CCodeInfo* pclInfo = pclContexte != nullptr ? pclContexte->vpclGetInfoTraitementMono(
                                                    pstMethode->nIdElement, pstMethode->nTraitement, clInfoAppel, this,
                                                    nullptr)
                                              : nullptr;
  if (pclInfo == nullptr) {
    const CKLClass* pclClasse = clInstance.pclGetInstance()->pclGetClasse();
    pclRapport->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_SANS_CODE,
                             pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"");
    return false;
  }
  CCodeAExecuter clCode;
  clCode.pclInfo = pclInfo;
  // The pusher keeps the address of the existing parameters, computed before anything is added to
  // the stack. The call block is built above them, and they stay in place as its source.
  CParametrePile clEmpile(m_pclSommetPile - nNbParam, nNbParam);
  if (s_bAutomatique(pclInfo)) {
    // Deferred: its call block is pushed here and handed over.
    CSLevel* pclSommet = m_pclSommetPile;
    const int n = clEmpile.vnEmpileParametreAppel(pclSommet);
    // The pusher only advances the local pointer it is given. Without this assignment the machine
    // would not know about the new block, and the next push would overwrite it.
    m_pclSommetPile = pclSommet;
    const int eDiffere = __nAppelProcedureDifferee(&clInstance, pclInfo, n, 0, this);
    // The answer has three values: 0 is a failure described in m_clErreur, 1 means that the
    // deferred calls took the block, and 2 hands the call back to be run at once.
    if (eDiffere != 2) {
      if (eDiffere == 0 && pclRapport != &m_clErreur) pclRapport->Copy(m_clErreur);
      return eDiffere == 1;
    }
    // The block has two slots more than its parameters, the return slot and the count slot: 3
    // parameters take 5 levels. It has to go because __eFonctionExecuteCode pushes a block of its
    // own.
    bDepileNiveau(n + 2);
  }
  // Passing this machine as the calling machine changes nothing there: __eFonctionExecuteCode
  // replaces m_pclVMAppelante only for a different machine.
  const int e = __eFonctionExecuteCode(clCode, clEmpile, pclGetNiveau(nNbParam + 3), &clInstance, m_piObjetAPCode,
                                       m_piObjetAPCodeOrigine, m_pclContexteQBElement, 0, this, nullptr, pclRapport);
  return e < RESULTATCODE_ECHEC;
}

bool CVM::bFonctionExecuteDescription(CSLevel* pclObjet, ICDescriptionMethode* piDescription, int nNbParam,
                                      CXError* pclErreur) {
  // The result goes to the level at depth nNbParam + 3, so that level must exist. With 2
  // parameters, a stack of 4 levels is refused and one of 5 is accepted. This is checked before
  // any address in the stack is computed.
  if (piDescription == nullptr || nNbParam < 0 || nGetNbNiveaux() < nNbParam + 3) return false;
  CSLevel* pclParam = m_pclSommetPile - nNbParam;
  return piDescription->vbExecute(pclObjet, pclParam, nNbParam, pclGetNiveau(nNbParam + 3), this,
                                  pclErreur != nullptr ? pclErreur : &m_clErreur);
}

// ---- Delegates ----------------------------------------------------------------------------

bool CVM::bExecuteTraitement(CDelegue* pclDelegue, int nNbParam, CXError* pclErreur, int nOption) {
  AddRef();
  struct STReference {
    CVM* p;
    ~STReference() { p->Release(); }
  } stReference{this};
  return __bExecuteDelegue_AddRefRelease(pclDelegue, nNbParam, nOption, nullptr, pclErreur);
}

bool CVM::bExecuteTraitement(IAppelMethode* piMethode, int nNbParam, CXError* pclErreur, int nOption) {
  CDelegue* pclDelegue = CDelegue::s_pclDepuisIAppelMethode(piMethode);
  return bExecuteTraitement(pclDelegue, nNbParam, pclErreur, nOption);
}

bool CVM::bExecuteMethode_OBSOLETE(void* pMethode, CXError* pclErreur, int nNbParam, signed char* pbExecute) {
  // The cast from void* makes no pointer adjustment, so the caller must have converted an
  // IAppelMethode* and not a CDelegue*. With several base classes the two addresses may differ.
  CDelegue* pclDelegue = CDelegue::s_pclDepuisIAppelMethode(static_cast<IAppelMethode*>(pMethode));
  AddRef();
  struct STReference {
    CVM* p;
    ~STReference() { p->Release(); }
  } stReference{this};
  return __bExecuteDelegue_AddRefRelease(pclDelegue, nNbParam, 0, pbExecute, pclErreur);
}

bool CVM::__bExecuteDelegue_AddRefRelease(CDelegue* pclDelegue, int nNbParam, int nOption, signed char* pbExecute,
                                          CXError* pclErreur) {
  if (pclDelegue == nullptr) {
    bDepileNiveau(nNbParam);
    return false;
  }
  // 1. A delegate of kind 1 runs through the element's call by identifier.
  if ((pclDelegue->m_nTraitement >> 16) == CDelegue::kGENRE_PAR_IDENTIFIANT) {
    // This return comes before the pending call information is taken, because vbExecuteCode takes
    // it itself. Taking it earlier would lose the calling object and the flags. nOption plays no
    // part on this route. The kind is the high half of the number, so 0x10005 is of kind 1.
    return vbExecuteCode(pclDelegue->m_nIdElement, pclDelegue->m_nTraitement, pclErreur, nNbParam, pbExecute);
  }
  // 2.
  CInfoProchainAppel clInfo;
  __PrendInfoProchainAppel(clInfo);
  if ((nOption & kOPTION_DELEGUE_EXCEPTION) != 0) {
    // The caller's error object becomes part of the information that the frame will know as its
    // receiver. An exception the delegate's code does not handle can then go to the caller instead
    // of continuing to the outer handlers.
    clInfo.SetMot(CInfoProchainAppel::kMOT_EXCEPTION, reinterpret_cast<std::uintptr_t>(pclErreur));
  }
  CVM* const pclAppelanteAvant = m_pclVMAppelante;
  CVM* pclCourante = m_pclThread != nullptr ? m_pclThread->m_pclVMCourante : nullptr;
  if (pclCourante != nullptr) pclCourante->AddRef();
  // The machine now running on the thread becomes the caller for the length of the run, with a
  // reference. It can be this very machine, so code that follows the chain of callers compares it
  // with this, as __GetActionExceptionPile and __pclGetTraitementAppelant do.
  m_pclVMAppelante = pclCourante;
  const u32 nAppelExterneAvant = m_nOptionAppelExterne & kAPPEL_EXTERNE_DELEGUE;
  m_nOptionAppelExterne &= ~kAPPEL_EXTERNE_DELEGUE;
  // 3., 4. The objects and the treatment of the delegate.
  const bool b = __bExecuteTraitement_AddRefRelease(clInfo, pclDelegue, nNbParam, nOption, pclErreur, pbExecute);
  // The two bits are combined back in rather than the whole word being restored, so what the run
  // changed elsewhere is kept. Starting from 0x7, the delegate runs with 0x4, and the word is 0x7
  // again afterwards.
  m_nOptionAppelExterne |= nAppelExterneAvant;
  if (m_pclVMAppelante != nullptr) m_pclVMAppelante->Release();
  m_pclVMAppelante = pclAppelanteAvant;
  return b;
}

bool CVM::__bExecuteTraitement_AddRefRelease(CInfoProchainAppel& clInfo, CDelegue* pclDelegue, int nNbParam,
                                             int nOption, CXError* pclErreur, signed char* pbExecute) {
  if (pclDelegue == nullptr) {
    bDepileNiveau(nNbParam);
    return false;
  }
  // The objects: the call information's calling object, else the
  // delegate's object as origin, else the machine's.
  IObjetAPCode* piObjet = m_piObjetAPCode;
  IObjetAPCode* piOrigine = m_piObjetAPCodeOrigine;
  // Three cases in order of priority. A calling object named for this call serves in both roles.
  // Otherwise the delegate's own object is the origin alone and there is no current object. If
  // neither exists, the machine's two registers apply as they stand.
  if (auto* pi = reinterpret_cast<IObjetAPCode*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_OBJET_APPELANT))) {
    piObjet = piOrigine = pi;
  } else if (pclDelegue->m_piObjet != nullptr) {
    piObjet = nullptr;
    piOrigine = pclDelegue->m_piObjet;
  }
  CCodeAExecuter clCode;
  clCode.nIdElement = pclDelegue->m_nIdElement;
  clCode.nTraitement = pclDelegue->m_nTraitement;
  clCode.pclInfo = pclDelegue->m_pclInfo;
  clCode.pclParent = pclDelegue->vpclGetTraitementParent();
  return bExecuteCodeTraitement_AddRefRelease(clInfo, clCode, pclDelegue->pclGetInstance(), piObjet, piOrigine,
                                              nNbParam, nOption, pclErreur, pbExecute);
}

// ---- Resolved treatments with a parameter pusher ------------------------------------------

int CVM::__eFonctionExecuteCode(const CCodeAExecuter& clCode, IEmpileParametreAppel& clEmpile, CSLevel* pclRetour,
                                CManipuleInstance* pclInstance, IObjetAPCode* piObjet, IObjetAPCode* piOrigine,
                                CExecContexteQB* pclContexteQB, unsigned int nOption, CVM* pclVMAppelante,
                                CGeneriqueProcedure* pclProcedure, CXError* pclErreur, IAppelant* piAppelant) {
  // 1.
  if (!__bSauveContexte(9, clCode.pclInfo)) {
    // Callers often pass this machine's own m_clErreur, hence the comparison before the copy. When
    // another machine runs the code, pclErreur is the error of the calling machine, and the copy
    // is what carries the message back to it.
    if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(m_clErreur);
    return RESULTATCODE_ECHEC;
  }
  // 2.
  AddRef();
  CSLevel* pclSommet = m_pclSommetPile;
  const int n = clEmpile.vnEmpileParametreAppel(pclSommet);
  m_pclSommetPile = pclSommet;
  // 3. The syntax that fits the pushed parameters; none: nothing runs and
  // the block is popped (the chooser filled the error).
  const CCodeInfo* pclInfo = clCode.pclInfo;
  // The flag is needed because pclInfo becomes null when no syntax fits, and
  // __bExecuteTraitementInterne takes a null description for a treatment without code: it pops the
  // block and answers true. The flag turns that answer into a failure afterwards.
  bool bEchecSyntaxe = false;
  if (pclInfo != nullptr && pclInfo->m_pclSyntaxeSuivante != nullptr) {
    CContexteExecution* pclContexte =
        m_pclContexteComposant != nullptr ? m_pclContexteComposant : pclGetContexteExecution();
    pclInfo = __pclDetermineSyntaxe(pclInfo, n, pclContexte != nullptr ? pclContexte->pclGetBlocCode() : nullptr);
    bEchecSyntaxe = pclInfo == nullptr;
  }
  // 4.
  CVM* const pclAppelanteAvant = m_pclVMAppelante;
  const bool bAutre = pclVMAppelante != nullptr && pclVMAppelante != this;
  if (bAutre) {
    pclVMAppelante->AddRef();
    m_pclVMAppelante = pclVMAppelante;
  }
  // 5.
  const bool b = __bExecuteTraitementInterne(pclInfo, pclProcedure, n, pclRetour, pclInstance, piObjet, piOrigine,
                                             pclContexteQB, nOption, piAppelant, clCode.pclParent);
  // The mode is read now because RendModeApresAbandon, a few lines further on, may change it. An
  // abandoned run gives 1, which is below RESULTATCODE_ECHEC, so callers that compare with that
  // value see no failure.
  int e = !b || bEchecSyntaxe ? RESULTATCODE_ECHEC : eGetModeExecution() == MODEEXEC_ABANDON ? 1 : 0;
  // 6.
  if (bAutre) {
    pclVMAppelante->Release();
    m_pclVMAppelante = pclAppelanteAvant;
  }
  RendModeApresAbandon();
  __RestaureContexte();
  Release();
  if (e == RESULTATCODE_ECHEC && pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(m_clErreur);
  return e;
}

int CVM::eExecuteProcedure(const CCodeAExecuter& clCode, IEmpileParametreAppel& clEmpile, CSLevel* pclRetour,
                           CManipuleInstance* pclInstance, IObjetAPCode* piObjet, IObjetAPCode* piOrigine,
                           CExecContexteQB* pclContexteQB, unsigned int nOption, CVM* pclVMAppelante,
                           CXError* pclErreur) {
  // An automatic procedure does not run now: its block goes on the
  // calling machine and the deferred calls take it.
  if (clCode.pclInfo != nullptr && s_bAutomatique(clCode.pclInfo)) {
    CVM* pclCible = pclVMAppelante != nullptr ? pclVMAppelante : this;
    CSLevel* pclSommet = pclCible->m_pclSommetPile;
    const int n = clEmpile.vnEmpileParametreAppel(pclSommet);
    pclCible->m_pclSommetPile = pclSommet;
    // The block is on the stack of the calling machine, while the last argument names this
    // machine, the one the procedure belongs to. The two differ when the name was found in another
    // machine.
    const int eDiffere = pclCible->__nAppelProcedureDifferee(pclInstance, clCode.pclInfo, n, 0, this);
    if (eDiffere == 1) return RESULTATCODE_EXECUTE;
    // The block goes before the error is reported or the procedure is run here. In the latter case
    // __eFonctionExecuteCode asks the same pusher for a second block, so a pusher must give the
    // same parameters when it is called twice.
    if (pclCible->nGetNbNiveaux() >= n + 2) pclCible->bDepileNiveau(n + 2);
    if (eDiffere == 0) {
      if (pclErreur != nullptr && pclErreur != &pclCible->m_clErreur) pclErreur->Copy(pclCible->m_clErreur);
      return RESULTATCODE_ECHEC;
    }
    // 2: the deferred calls hand the call back; it runs here.
  }
  return __eFonctionExecuteCode(clCode, clEmpile, pclRetour, pclInstance, piObjet, piOrigine, pclContexteQB, nOption,
                                pclVMAppelante, nullptr, pclErreur);
}

bool CVM::__bExecuteTraitementInterne(const CCodeInfo* pclInfo, CGeneriqueProcedure* pclProcedure, int nNbParam,
                                      CSLevel* pclRetour, CManipuleInstance* pclInstance, IObjetAPCode* piObjet,
                                      IObjetAPCode* piOrigine, CExecContexteQB* pclContexteQB, unsigned int nOption,
                                      IAppelant* piAppelant, CCodeExec* pclParent) {
  // 1.
  if (pclInfo != nullptr && (pclInfo->m_dwFlagsInfo & kFLAGS_APPEL_INTERDIT) != 0 &&
      (nOption & kOPTION_APPEL_DIRECT) == 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_INTROUVABLE, pclInfo->m_clNom.pszGet());
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kUEL_APPEL_DIRECT_INTERDIT);
    bDepileNiveau(nNbParam + 2);
    return false;
  }
  // 2.
  CCodeExec* pclFrame = nullptr;
  // This starting value covers a null description: without a procedure value, the block is popped
  // and the call succeeds with nothing run.
  int e = RESULTATCODE_SANS_CODE;
  if (pclInfo != nullptr) {
    CCodeAExecuter clCode;
    clCode.pclInfo = const_cast<CCodeInfo*>(pclInfo);
    clCode.pclParent = pclParent;
    e = __eGetExecTraitement(clCode, pclFrame, &m_clErreur);
  }
  if (e == RESULTATCODE_INDISPONIBLE) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
    bDepileNiveau(nNbParam + 2);
    return false;
  }
  // No error is built here because __eGetExecTraitement was given m_clErreur to fill. Only the
  // unavailable code above gets its message in this function.
  if (e == RESULTATCODE_ECHEC || e == RESULTATCODE_INTROUVABLE) {
    bDepileNiveau(nNbParam + 2);
    return false;
  }
  // The count slot is already on top of the parameters, hence the extra 1. With two parameters the
  // block is return, p1, p2, count, and the top points just past it, so the top minus 3 is p1.
  // __eExecuteCode_AddRefRelease subtracts only the number of parameters because its count slot is
  // pushed later.
  CSLevel* pclParam = m_pclSommetPile - nNbParam - 1;
  if (pclProcedure != nullptr) {
    // 4., 5. The value pops the block itself.
    m_pclCodeExecProcedure = pclFrame;
    const bool b = pclProcedure->veExecuteInterne(pclParam, nNbParam, pclRetour, piObjet, piOrigine,
                                                  nOption | CGeneriqueProcedure::kOPTION_BLOC_CONSERVE,
                                                  this) < RESULTATCODE_ECHEC;
    m_pclCodeExecProcedure = nullptr;
    if (pclFrame != nullptr) pclFrame->Release();
    if (e == RESULTATCODE_SANS_CODE) bDepileNiveau(nNbParam + 2);
    return b;
  }
  if (e == RESULTATCODE_SANS_CODE) {
    bDepileNiveau(nNbParam + 2);
    return true;
  }
  // 3.
  if (pclContexteQB != nullptr) m_pclContexteQB = pclContexteQB;
  pclFrame->m_piAppelant = piAppelant;
  const bool b = __bRunDepuisDehors(pclInstance, pclFrame, nNbParam, nOption, pclRetour, piObjet, piOrigine);
  bDepileNiveau(nNbParam + 2);
  return b;
}

// ---- By name ------------------------------------------------------------------------------

int CVM::__eExecuteProcedure(const wchar_t* pszNom, int nPortee, CSLevel* pclParam, int nNbParam, CSLevel* pclRetour,
                             unsigned int nOption) {
  // 1.
  CChercheTraitementInterne clRecherche(this, pszNom);
  clRecherche.m_nTypeRecherche = nPortee;
  CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
  const int eRecherche = __eChercheProcedure(clRecherche, &m_clErreur);
  // The lookup may select a component's context to resolve the name. It is put back at once,
  // before the result is even tested, so that neither a failed search nor the run keeps it.
  m_pclContexteComposant = pclComposantAvant;
  // The lookup's own code is returned and not a general failure, since bFonctionExecute55 tries
  // another reading of the name only when it receives RESULTATCODE_INTROUVABLE.
  if (eRecherche != 0) return eRecherche;
  // 2.
  CVM* pclVM = clRecherche.m_pclVMResultat != nullptr ? clRecherche.m_pclVMResultat : this;
  IObjetAPCode* piObjet = m_piObjetAPCode;
  IObjetAPCode* piOrigine = m_piObjetAPCodeOrigine;
  if (pclVM != this) piObjet = piOrigine = pclVM->piGetObjetElement();
  // 3. A machine of another thread never runs here: its procedure runs on
  // this machine when both share the execution context, with its global
  // variables borrowed.
  CGestVar* const pclGestVarAvant = m_pclGestVar;
  if (pclVM != this && pclVM->pclGetThread() != m_pclThread) {
    if (pclVM->pclGetContexteExecution() != pclGetContexteExecution()) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_AUTRE_THREAD);
      return RESULTATCODE_ECHEC;
    }
    // Only the global variables and the executing machine change here. piObjet and piOrigine were
    // taken above from the machine that was found and keep referring to its element. The machine's
    // own variables are put back after the run.
    m_pclGestVar = pclVM->pclGetGestVar();
    pclVM = this;
  }
  // 4., 5. An automatic procedure is handed to the deferred calls; any
  // other runs with the lookup's instance.
  CCodeAExecuter clCode;
  clCode.pclInfo = clRecherche.m_pclResultat;
  CParametrePile clEmpile(pclParam, nNbParam);
  // A procedure that is not a method leaves the lookup's instance empty, and null is then passed
  // so that the frame gets no object.
  CManipuleInstance* pclInstance =
      clRecherche.m_clInstance.eGetGenre() == CManipuleInstance::GENRE_INSTANCE ? &clRecherche.m_clInstance : nullptr;
  const int e = pclVM->eExecuteProcedure(clCode, clEmpile, pclRetour, pclInstance, piObjet, piOrigine,
                                         pclVM->m_pclContexteQBElement, nOption, this, &m_clErreur);
  // 6.
  m_pclGestVar = pclGestVarAvant;
  return e;
}

bool CVM::__bFonctionExecute(const wchar_t* pszNom, unsigned int nTraitement, CSLevel* pclParam, int nNbParam,
                             CSLevel* pclRetour, unsigned int nOption) {
  if (nTraitement == 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_ZERO);
    return false;
  }
  // Three numbers designate procedures and become the scope of the search: 8 gives 3, 9 gives 2
  // and 10 gives 1. For any other number the scope stays 0, and pszNom is then the name of a
  // control whose treatment is wanted.
  int nPortee = 0;
  if (nTraitement == 8) nPortee = 3;
  else if (nTraitement == 9) nPortee = 2;
  else if (nTraitement == 10) nPortee = 1;
  if (nPortee == 0) {
    // An event of a control.
    IObjetAPCode* piChamp = nullptr;
    // The control is searched first from the current object, then from the machine's element; the
    // second search is made only if the first found nothing. The reference obtained is given back
    // after the call.
    for (IObjetAPCode* piParent : {m_piObjetAPCode, m_piObjetElement}) {
      if (piChamp == nullptr && piParent != nullptr) piChamp = CAccesObjetIHM::s_piGetChamp(piParent, pszNom, 1);
    }
    if (piChamp == nullptr) {
      ConstruitErreur::ChampInconnuOuInaccessible(&m_clErreur, 0, pszNom);
      return false;
    }
    const bool b = __bFonctionExecute(piChamp, nTraitement, pclParam, nNbParam, pclRetour, nOption);
    piChamp->vRelease();
    return b;
  }
  const int e = __eExecuteProcedure(pszNom, nPortee, pclParam, nNbParam, pclRetour, nOption);
  return e < RESULTATCODE_ECHEC;
}

bool CVM::__bFonctionExecute(IObjetAPCode* piObjet, unsigned int nTraitement, CSLevel* pclParam, int nNbParam,
                             CSLevel* pclRetour, unsigned int nOption) {
  // A missing object is a success here, as is an object that has neither code nor a redefinition
  // for the treatment: an event that nobody handles is not an error.
  if (piObjet == nullptr) return true;
  const u32 nNumero = CAccesObjetIHM::s_dwAjusteIdTraitement(piObjet, nTraitement);
  CVM* pclVM = static_cast<CVM*>(piObjet->vpiGetVM());
  if (pclVM == nullptr) pclVM = this;
  CContexteExecution* pclContexte = pclVM->pclGetContexteExecution();
  CInfoProchainAppel clInfo;
  const u64 nIdElement = piObjet->vqwGetIdCode();
  CCodeInfo* pclInfo =
      pclContexte != nullptr ? pclContexte->vpclGetInfoTraitementMono(nIdElement, nNumero, clInfo, pclVM, nullptr) : nullptr;
  // A redefinition can exist without any compiled code, and the reverse. The call is made if
  // either is there, and the redefinition, when present, is what __eFonctionExecuteCode runs.
  ISurchargeTraitement* piSurcharge = piObjet->vpiGetSurchargeTraitement();
  CGeneriqueProcedure* pclProcedure = piSurcharge != nullptr ? piSurcharge->vpclGetTraitement(nNumero, 0) : nullptr;
  if (pclInfo == nullptr && pclProcedure == nullptr) return true;
  // A machine of another thread never runs here.
  CGestVar* const pclGestVarAvant = m_pclGestVar;
  if (pclVM != this && pclVM->m_pclThread != m_pclThread) {
    if (pclVM->pclGetContexteExecution() != pclGetContexteExecution()) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_AUTRE_THREAD);
      return false;
    }
    m_pclGestVar = pclVM->m_pclGestVar;
    pclVM = this;
  }
  CCodeAExecuter clCode;
  clCode.nIdElement = nIdElement;
  clCode.nTraitement = nNumero;
  clCode.pclInfo = pclInfo;
  CParametrePile clEmpile(pclParam, nNbParam);
  const int e = pclVM->__eFonctionExecuteCode(clCode, clEmpile, pclRetour, nullptr, piObjet, piObjet,
                                              pclVM->m_pclContexteQBElement, nOption, this, pclProcedure, &m_clErreur);
  m_pclGestVar = pclGestVarAvant;
  if (e >= RESULTATCODE_ECHEC) return false;
  // The option asks for the host's callback, which is reached only after a run that did not fail
  // and once the machine has its own global variables again.
  if ((nOption & kOPTION_CALLBACK_EXTERNE) != 0) __KLECallbackExterne();
  return true;
}

bool CVM::__bExecuteTraitementChamp(IObjetAPCode* piObjet, const wchar_t* pszTraitement, int nNbParam) {
  const u32 nNumero = CAccesObjetIHM::s_dwChercheIdTraitement(piObjet, pszTraitement);
  if (nNumero == static_cast<u32>(-1)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_CHAMP_INCONNU,
                            pszTraitement != nullptr ? pszTraitement : L"");
    return false;
  }
  return __bFonctionExecute(piObjet, nNumero, m_pclSommetPile - nNbParam, nNbParam, pclGetNiveau(nNbParam + 2), 0);
}

// Reads a name in several ways, in a fixed order: a name with two dots as element and procedure;
// the whole name as a procedure; then, split at its last dot, either the procedure named by the
// left part or the treatment of that control named by the right part.
bool CVM::bFonctionExecute55(const wchar_t* pszNom, int nNbParam) {
  const CTString strNom(pszNom != nullptr ? pszNom : L"");
  CSLevel* pclParam = m_pclSommetPile - nNbParam;
  CSLevel* pclRetour = pclGetNiveau(nNbParam + 2);
  CTString strElement;
  CTString strPartie;
  if (const wchar_t* pszDouble = std::wcsstr(strNom.pszGet(), L"..")) {
    // "Element..Procedure": the procedure of that element.
    CTString strProcedure(strNom.pszGet(), static_cast<long>(pszDouble - strNom.pszGet()));
    // The two dots become one: "Fiche..Calcul" is searched as "Fiche.Calcul". Here pszDouble + 2
    // skips both dots. No other reading is tried afterwards, even if this procedure is not found.
    strProcedure.Add(L".");
    strProcedure.Add(pszDouble + 2);
    return __eExecuteProcedure(strProcedure.pszGet(), 1, pclParam, nNbParam, pclRetour, 0) < RESULTATCODE_ECHEC;
  }
  // The whole name as a procedure first.
  const int e = __eExecuteProcedure(strNom.pszGet(), 1, pclParam, nNbParam, pclRetour, 0);
  // Only a name that was not found goes on to the next reading. A procedure that was found and
  // failed ends here with its own error, so it is not run a second time under another
  // interpretation.
  if (e != RESULTATCODE_INTROUVABLE) return e < RESULTATCODE_ECHEC;
  const wchar_t* pszPoint = std::wcsrchr(strNom.pszGet(), L'.');
  if (pszPoint == nullptr) return false;
  // The first search left a "not found" error. It is cleared so that it does not stay behind if
  // the next reading succeeds. A name without a dot returned just before, with that error still in
  // place.
  m_clErreur.RAZ();
  // The split is at the last dot, so "Fiche.Zone.Clic" gives the control "Fiche.Zone" and the
  // treatment "Clic".
  strElement.Set(strNom.pszGet(), static_cast<long>(pszPoint - strNom.pszGet()));
  strPartie.Set(pszPoint + 1);
  if (strPartie.bCommenceParI(L"PRO")) {
    // A procedure named like the element.
    return __eExecuteProcedure(strElement.pszGet(), 1, pclParam, nNbParam, pclRetour, 0) < RESULTATCODE_ECHEC;
  }
  // The named treatment of the control.
  IObjetAPCode* piChamp = nullptr;
  for (IObjetAPCode* piParent : {m_piObjetAPCode, m_piObjetElement}) {
    if (piChamp == nullptr && piParent != nullptr) piChamp = CAccesObjetIHM::s_piGetChamp(piParent, strElement.pszGet(), 1);
  }
  if (piChamp == nullptr) {
    ConstruitErreur::ChampInconnuOuInaccessible(&m_clErreur, 0, strElement.pszGet());
    return false;
  }
  const bool b = __bExecuteTraitementChamp(piChamp, strPartie.pszGet(), nNbParam);
  piChamp->vRelease();
  return b;
}

// ---- The main thread ----------------------------------------------------------------------

namespace {

// The places of the internal errors of a delegate's machine.
constexpr int kLIEU_VME_PRINCIPAL = 156;
constexpr int kLIEU_VME_AUTRE_THREAD = 157;
// A request to the main thread whose machine is no longer valid.
constexpr int kLIEU_VME_CIBLE_INVALIDE = 158;

// The machine that runs a delegate for a caller: 0 found, 2 nothing to
// run, another value refused (its answer).
int eVMDelegue(CDelegue* pclDelegue, CVM* pclAppelante, CVM*& pclVM) {
  const int e = pclDelegue->eGetVMExecution(pclVM, pclAppelante, CThread::s_pclGetThreadCourant());
  // A delegate that belongs to another thread is not refused here: the machine of its element is
  // reported as found, and the caller settles the thread question, by borrowing the variables on
  // the main thread or by sending a request from another one. Without such a machine the refusal
  // is returned unchanged.
  if (e == CDelegue::VME_AUTRE_THREAD) {
    // The machine of the delegate's element.
    CInstanceElement* pclElement = pclDelegue->pclGetElement();
    pclVM = pclElement != nullptr ? pclElement->pclGetVM() : nullptr;
    return pclVM != nullptr ? CDelegue::VME_TROUVEE : e;
  }
  return e;
}

}  // namespace

bool CVM::bExecuteThreadPrincipal(const wchar_t* pszNom, int nNbParam, CXError* pclErreur) {
  CXError* pclRapport = pclErreur != nullptr ? pclErreur : &m_clErreur;
  CSLevel* pclParam = m_pclSommetPile - nNbParam;
  CSLevel* pclRetour = pclGetNiveau(nNbParam + 2);
  // 1. A name, or a procedure value.
  CDelegue* pclDelegue = nullptr;
  const int eValeur = __eGetAppelMethodeUniqueParametre(pszNom, pclDelegue, pclRapport);
  if (eValeur == 2) return false;
  struct STDelegue {
    // The member refers to the variable itself and not to a copy, so it releases what pclDelegue
    // holds when the function ends, on each of the returns below. When the parameter was a plain
    // name the pointer is null and nothing is released.
    CDelegue*& p;
    ~STDelegue() {
      if (p != nullptr) p->Release();
    }
  } stDelegue{pclDelegue};
  CThread* pclCourant = CThread::s_pclGetThreadCourant();
  // A thread without a CThread record counts as a worker, so its call goes through a request to
  // the main thread.
  const bool bPrincipal = pclCourant != nullptr && pclCourant->bThreadPrincipal();
  // 2. On the main thread the call is made here.
  if (bPrincipal) {
    if (pclDelegue == nullptr) {
      // The number 10 is the one that __bFonctionExecute turns into search scope 1, the scope
      // bFonctionExecute55 uses directly.
      if (__bFonctionExecute(pszNom, 10, pclParam, nNbParam, pclRetour, 0)) return true;
      if (pclRapport != &m_clErreur) pclRapport->Copy(m_clErreur);
      return false;
    }
    CVM* pclVM = nullptr;
    const int e = eVMDelegue(pclDelegue, this, pclVM);
    if (e == CDelegue::VME_AUCUNE) return true;
    if (e != CDelegue::VME_TROUVEE) {
      RemplitErreurInterne(pclRapport, kLIEU_VME_PRINCIPAL, e);
      pclRapport->AddDebugMessagePrintf(L"RVME = %d", e);
      return false;
    }
    CGestVar* const pclGestVarAvant = m_pclGestVar;
    if (pclVM != this && pclVM->m_pclThread != m_pclThread) {
      if (pclVM->pclGetContexteExecution() != pclGetContexteExecution()) {
        pclRapport->SetUserError(&gstMyModuleInfo0, ERR_VM_AUTRE_THREAD);
        return false;
      }
      m_pclGestVar = pclVM->m_pclGestVar;
      pclVM = this;
    }
    CCodeAExecuter clCode;
    clCode.nIdElement = pclDelegue->m_nIdElement;
    clCode.nTraitement = pclDelegue->m_nTraitement;
    clCode.pclInfo = pclDelegue->m_pclInfo;
    clCode.pclParent = pclDelegue->vpclGetTraitementParent();
    CManipuleInstance clInstance;
    if (CInstanceClasse* pclInstance = pclDelegue->pclGetInstance()) {
      clInstance._SetInstanceClasse(pclInstance,
                                    pclInstance->pclGetClasse() != nullptr ? pclInstance->pclGetClasse()->pclGetManipulateur()
                                                                           : nullptr,
                                    CManipuleInstance::kREFERENCE_FORTE);
    }
    CParametrePile clEmpile(pclParam, nNbParam);
    bool b;
    if (clCode.pclInfo != nullptr && s_bAutomatique(clCode.pclInfo)) {
      CSLevel* pclSommet = m_pclSommetPile;
      const int n = clEmpile.vnEmpileParametreAppel(pclSommet);
      m_pclSommetPile = pclSommet;
      const int eDiffere = __nAppelProcedureDifferee(&clInstance, clCode.pclInfo, n, 0, pclVM);
      // The block is popped first because __eFonctionExecuteCode, called in the next statement for
      // the same answer, pushes its own from the same parameters.
      if (eDiffere == 2) bDepileNiveau(n + 2);
      b = eDiffere == 1 || (eDiffere == 2 && pclVM->__eFonctionExecuteCode(
                                                 clCode, clEmpile, pclRetour, clInstance.bDesigne() ? &clInstance : nullptr,
                                                 pclVM->m_piObjetAPCode, pclVM->m_piObjetAPCodeOrigine,
                                                 pclVM->m_pclContexteQBElement, 0, this, nullptr, pclRapport) < 2);
    } else {
      b = pclVM->__eFonctionExecuteCode(clCode, clEmpile, pclRetour, clInstance.bDesigne() ? &clInstance : nullptr,
                                        pclVM->m_piObjetAPCode, pclVM->m_piObjetAPCodeOrigine,
                                        pclVM->m_pclContexteQBElement, 0, this, nullptr, pclRapport) < 2;
    }
    m_pclGestVar = pclGestVarAvant;
    return b;
  }
  // 3. From another thread: a request to the main thread.
  CExecuteCrossThread clRequete(pclParam, nNbParam, pclRetour, pclRapport);
  CVM* pclCible = nullptr;
  if (pclDelegue == nullptr) {
    CChercheTraitementInterne clRecherche(this, pszNom);
    CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
    const int e = __eChercheProcedure(clRecherche, pclRapport);
    m_pclContexteComposant = pclComposantAvant;
    if (e != RESULTATCODE_EXECUTE) return false;
    clRequete.m_pclInfo = clRecherche.m_pclResultat;
    // The search is made on the calling thread and its result is copied into the request, so the
    // main thread has only the run left to do.
    clRequete.m_clInstance = clRecherche.m_clInstance;
    pclCible = clRecherche.m_pclVMResultat != nullptr ? clRecherche.m_pclVMResultat : this;
  } else {
    clRequete.m_pclInfo = pclDelegue->m_pclInfo;
    clRequete.m_pclParent = pclDelegue->vpclGetTraitementParent();
    clRequete.m_clInstance.SetInstanceClasse(pclDelegue->pclGetInstance(), CManipuleInstance::kREFERENCE_FORTE);
    const int e = eVMDelegue(pclDelegue, this, pclCible);
    if (e == CDelegue::VME_AUCUNE) return true;
    if (e != CDelegue::VME_TROUVEE) {
      RemplitErreurInterne(pclRapport, kLIEU_VME_AUTRE_THREAD, e);
      pclRapport->AddDebugMessagePrintf(L"RVME = %d", e);
      return false;
    }
  }
  // A target that the main thread does not run gives way to the machine of
  // its calling object, of its element, or to its context's main machine.
  if (pclCible->m_pclThread == nullptr || !pclCible->m_pclThread->bThreadPrincipal()) {
    CVM* pclAutre = nullptr;
    if (pclCible->m_piObjetAPCodeOrigine != nullptr) pclAutre = static_cast<CVM*>(pclCible->m_piObjetAPCodeOrigine->vpiGetVM());
    if (pclAutre == nullptr && pclCible->m_piObjetElement != nullptr) {
      pclAutre = static_cast<CVM*>(pclCible->m_piObjetElement->vpiGetVM());
    }
    if (pclAutre == nullptr && pclCible->pclGetContexteExecution() != nullptr && gpclGlobalInfo != nullptr) {
      pclAutre = pclCible->pclGetContexteExecution()->pclGetMainVMThread(gpclGlobalInfo->m_pclThreadPrincipal);
    }
    if (pclAutre != nullptr) pclCible = pclAutre;
  }
  clRequete.SetVMCible(pclCible);
  if (gpclMainVM != nullptr) gpclMainVM->DeclencheActionThreadPrincipal(CMainVM::kACTION_CROSS_THREAD, clRequete.pvPoste());
  // 4.
  clRequete.AttendFinExecution();
  return clRequete.bExecutionOK();
}

void CVM::__ExecuteCrossThread(CExecuteCrossThread* pclRequete) {
  // 1.
  const u8 bPropageAvant = m_bErreurPropagee;
  // The flag is lowered so that, after the run, it tells only about errors this request
  // propagated. The earlier value is put back at the end, since the main thread may have been in
  // the middle of other code on this machine.
  m_bErreurPropagee = 0;
  // 2.
  CCodeAExecuter clCode;
  clCode.pclInfo = pclRequete->m_pclInfo;
  clCode.pclParent = pclRequete->m_pclParent;
  CParametrePile clEmpile(pclRequete->m_pclParam, pclRequete->m_nNbParam);
  // The request is also the receiver of the frame, so an exception the procedure does not handle
  // goes back to the waiting thread and not to the handlers of the main one. Parameters and return
  // level are those of the worker's stack, reached through the request.
  __eFonctionExecuteCode(clCode, clEmpile, pclRequete->m_pclRetour,
                         pclRequete->m_clInstance.bDesigne() ? &pclRequete->m_clInstance : nullptr, nullptr,
                         m_piObjetElement, m_pclContexteQBElement, 0, this, nullptr, &m_clErreur, pclRequete);
  // 3.
  if (m_bErreurPropagee) pclRequete->SignaleErreurNonFatale(&m_clErreurNonFatale);
  // 4.
  m_bErreurPropagee = bPropageAvant;
}

void CVM::s_ActionThreadPrincipal(int nAction, void* pParametre) {
  // Nothing runs while the window of an uncaught error is open.
  if (gpclMainVM != nullptr && gpclMainVM->dwActionGenerique(8, 0) == 1) return;
  if (nAction == CMainVM::kACTION_FILE) {
    if (gpclMainVM != nullptr) gpclMainVM->TraiteActionThreadPrincipal(nullptr);
    return;
  }
  if (nAction == CMainVM::kACTION_MISE_A_JOUR_IHM) {
    CListeDemandeMiseAJourIHM::s_Execute();
    return;
  }
  if (nAction != CMainVM::kACTION_CROSS_THREAD || pParametre == nullptr) return;
  CExecuteCrossThread* pclRequete = CExecuteCrossThread::s_pclPrend(pParametre);
  if (pclRequete == nullptr) return;  // given up by its worker
  CVM* pclVM = pclRequete->pclGetVMCible();
  // The machine may have ended between the posting of the request and this moment, so it is
  // checked here, on the thread that will run it.
  if (pclVM != nullptr && pclVM->bValide()) {
    pclVM->__ExecuteCrossThread(pclRequete);
  } else {
    // Nothing ran: the worker must not take it for a success.
    _CXErrorModule0 clErreur;
    RemplitErreurInterne(&clErreur, kLIEU_VME_CIBLE_INVALIDE, CDelegue::VME_AUCUNE);
    clErreur.AddDebugMessagePrintf(L"RVME = %d", static_cast<int>(CDelegue::VME_AUCUNE));
    pclRequete->SignaleErreurNonFatale(&clErreur);
  }
  // This comes last, and pclRequete must not be used after it: the request lies on the stack of
  // the worker, which may leave its function once the wait is over.
  CExecuteCrossThread::s_Rend(pParametre);
}

// ---- By identifier ------------------------------------------------------------------------

CCodeInfo* CVM::__pclGetInfoTraitementMulti(u64 nId, u32 nTraitement, CInfoProchainAppel& clInfo, CXError* pclErreur) {
  CContexteExecution* pcl = m_pclContexteComposant != nullptr ? m_pclContexteComposant : pclGetContexteExecution();
  return pcl != nullptr ? pcl->vpclGetInfoTraitementMulti(nId, nTraitement, clInfo, this, pclErreur) : nullptr;
}

CCodeInfo* CVM::__pclGetInfoTraitementMono(u64 nId, u32 nTraitement, CInfoProchainAppel& clInfo, CXError* pclErreur) {
  CContexteExecution* pcl = m_pclContexteComposant != nullptr ? m_pclContexteComposant : pclGetContexteExecution();
  return pcl != nullptr ? pcl->vpclGetInfoTraitementMono(nId, nTraitement, clInfo, this, pclErreur) : nullptr;
}

bool CVM::vbPossedeCode(u64 nId, u32 nTraitement, ISurchargeTraitement* piSurcharge) {
  CContexteExecution* pclContexte = pclGetContexteExecution();
  if (pclContexte == nullptr) return false;
  // A description that names another element's treatment answers for it;
  // compiled code is not trusted to end such a chain, so it is followed a
  // bounded number of times.
  for (int nSaut = 0; nSaut <= kNB_REMPLACEMENT_MAX; ++nSaut) {
    CInfoProchainAppel clInfo;
    CCodeInfo* pclInfo = pclContexte->vpclGetInfoTraitementMono(nId, nTraitement, clInfo, this, nullptr);
    if (pclInfo == nullptr || pclInfo->m_dwTailleCode == 0) return false;
    CCodeBlocExec* pclBloc = pclContexte->pclGetBlocCode();
    if (pclBloc != nullptr) {
      CCodeTraitement* pclTraitement = nullptr;
      _CXErrorModule0 clErreur;
      // A description alone is not enough: its code must also be obtainable from the block. The
      // error goes to a local object, since this is only a question and must leave no trace in the
      // machine.
      if (pclBloc->eGetCodeTraitement(pclInfo, pclTraitement, false, &clErreur) != CCodeBlocExec::CODE_OK) return false;
    } else if (pclInfo->pclGetTraitement() == nullptr) {
      return false;
    }
    if (!pclInfo->bRemplace() || pclInfo->m_qwIdSurcharge == 0 || pclInfo->m_qwIdSurcharge == nId) return true;
    nId = pclInfo->m_qwIdSurcharge;
    (void)piSurcharge;  // the same redefinitions answer for the treatment that runs in its place
  }
  return false;
}

// Distinguishes two negative answers. A treatment without code gives an information object built
// on null, whereas a null result means that the code exists but could not be obtained. Each object
// returned is newly allocated for the caller.
IInfoTraitement* CVM::piGetInfoTraitement(u64 nId, u32 nTraitement, CXError* pclErreur) {
  CContexteExecution* pclContexte = pclGetContexteExecution();
  CInfoProchainAppel clInfo;
  CCodeInfo* pclInfo =
      pclContexte != nullptr ? pclContexte->vpclGetInfoTraitementMono(nId, nTraitement, clInfo, this, nullptr) : nullptr;
  CCodeBlocExec* pclBloc = pclContexte != nullptr ? pclContexte->pclGetBlocCode() : nullptr;
  if (pclInfo == nullptr || pclInfo->m_dwTailleCode == 0 || pclBloc == nullptr) return new CInfoTraitement(nullptr);
  CCodeTraitement* pclTraitement = nullptr;
  _CXErrorModule0 clErreur;
  switch (pclBloc->eGetCodeTraitement(pclInfo, pclTraitement, false, pclErreur != nullptr ? pclErreur : &clErreur)) {
    case CCodeBlocExec::CODE_OK:
      return new CInfoTraitement(pclTraitement);
    case CCodeBlocExec::CODE_AUCUN:
    case CCodeBlocExec::CODE_SANS_CODE:
      return new CInfoTraitement(nullptr);
    default:
      return nullptr;
  }
}

CCodeExec* CVM::__pclGetTraitementAppelant() {
  // If a local context has been saved, the current run was started from another one on this same
  // machine, and the saved frame is its caller. Otherwise the caller is the frame now running on
  // the calling machine, provided that this is a different machine.
  if (m_pSauveContexteLocal != nullptr) {
    return static_cast<const STContexteLocalVM*>(m_pSauveContexteLocal)->m_pclCodeExec;
  }
  if (m_pclVMAppelante != nullptr && m_pclVMAppelante != this) return m_pclVMAppelante->m_pclCodeExec;
  return nullptr;
}

void CVM::__ActiveCode(u64 nId, u32 nTraitement) {
  IObjetAPCode* piObjet = m_piObjetAPCode != nullptr ? m_piObjetAPCode : m_piObjetElement;
  ICibleEvenement* piCible = piObjet != nullptr ? piObjet->vpiGetCibleEvenement() : nullptr;
  if (piCible == nullptr) return;
  // The delegate keeps the whole treatment number; the target takes its own
  // reference.
  auto* pclDelegue = new CDelegue(pclGetInstanceElement(), 0);
  pclDelegue->m_nIdElement = nId;
  pclDelegue->m_nTraitement = nTraitement;
  // The target is told the low half of the number, while the delegate keeps all of it: for
  // 0x170005 the target receives 5. The release that follows gives back only the reference from
  // the creation.
  piCible->vActiveTraitement(nTraitement & 0xFFFFu, pclDelegue);
  pclDelegue->Release();
}

}  // namespace vj

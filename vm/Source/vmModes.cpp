// Modes of a machine and of its descendants, the generic actions that
// components send by number, the language and nation a machine runs in, and
// the end of a machine's code and variables.
#include "vm/startup/CParallelTaskScheduler.h"
#include <vector>

#include "include/IInfoLangue.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "util/strings/CListeLangue.h"
#include "vm/types/CAlphabet.h"
#include "include/IInterfaceObjetIHM.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CInstanceElement.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {
constexpr unsigned long kOPTION_TIMER_INACTIF = 0x2;  // bit 1 of the generic options

// The bit 0x0100 of the full type is cleared before the comparison, so it plays no part in the
// answer: two types that differ only by that bit are treated alike.
bool bInstanceClasse(CGeneriqueObjet* pclVariable, CVM* pclVM) {
  return (pclVariable->vwGetFullType(pclVM) & 0xFEFF) == CVM::kTYPE_INSTANCE_CLASSE;
}
}  // namespace

// ---- Modes -------------------------------------------------------------------

void CVM::ChangeMode(int nMode) {
  // The mode can only go up here. With the mode at 2, a request for 5 is taken; a later request
  // for 3 finds 5, skips the loop and changes nothing. A failed exchange reloads nCourant, so the
  // test is made again against what another thread has just written.
  int nCourant = m_eModeExecution.load(std::memory_order_relaxed);
  while (nCourant < nMode) {
    if (m_eModeExecution.compare_exchange_weak(nCourant, nMode, std::memory_order_relaxed)) {
      // Reached only by the thread whose exchange succeeded, so a refused request leaves the
      // running flag as it was.
      m_bExecution.store(nMode < MODEEXEC_QUITTE, std::memory_order_relaxed);
      return;
    }
  }
}

void CVM::QuitteRun() {
  ChangeMode(MODEEXEC_QUITTE);
  // Lowered even when ChangeMode did nothing because the mode was already at or above
  // MODEEXEC_QUITTE.
  m_bExecution.store(false, std::memory_order_relaxed);
}

void CVM::__DebutModeRunAutre() {
  // The outermost call sets the execution mode whatever the mode was. A nested call must not wake
  // a machine that is ending, hence the conditional exchange below.
  if (m_nNbAppelImbrique == 0) {
    SetModeExecution(MODEEXEC_EXECUTION, true);
    return;
  }
  m_bExecution.store(true, std::memory_order_relaxed);
  int n = m_eModeExecution.load(std::memory_order_relaxed);
  // A failed exchange, even a spurious one, puts the current mode in n and the bound is tested
  // again. On success n keeps the old mode, below MODEEXEC_FIN, so the line after the loop lowers
  // the flag only when the machine was found ending.
  while (n < MODEEXEC_FIN && !m_eModeExecution.compare_exchange_weak(n, MODEEXEC_EXECUTION)) {
  }
  if (n >= MODEEXEC_FIN) m_bExecution.store(false, std::memory_order_relaxed);
}

void CVM::RestaureModeSaufArret(eMODEEXEC eAvant) {
  int n = m_eModeExecution.load();
  // The caller's saved mode is not put back over an end that comes from the stop of the machine's
  // own thread. An end without such a stop is undone by the restoration.
  if (n >= MODEEXEC_FIN && m_pclThread != nullptr && m_pclThread->m_bArretEnCours.load()) return;
  m_bExecution.store(eAvant < MODEEXEC_QUITTE, std::memory_order_relaxed);
  // One attempt only. If another thread changed the mode since it was read, that newer mode stays,
  // eAvant is dropped, and the flag set just above is recomputed from the mode found, which the
  // failed exchange left in n.
  if (!m_eModeExecution.compare_exchange_strong(n, eAvant)) {
    m_bExecution.store(n < MODEEXEC_QUITTE, std::memory_order_relaxed);
  }
}

void CVM::ChangeModeTouteFille(eMODEEXEC eMode, CThread* pclThread) {
  // The recursive call takes this section again while it is held, so its thread must be able to
  // re-enter it. Holding it keeps the list of daughters stable during the walk.
  const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
  for (CListeVMFille* p = m_listeVMFille.pPremier(); p != nullptr; p = m_listeVMFille.pSuivant(p)) {
    CVM* pclFille = static_cast<CVM*>(p);
    // A daughter on another thread is skipped with its whole branch, even if one of her own
    // daughters runs on pclThread.
    if (pclThread != nullptr && pclFille->m_pclThread != pclThread) continue;
    pclFille->SetModeExecution(eMode, eMode < MODEEXEC_QUITTE);
    // The filter is not passed down: once a daughter is taken, her descendants change mode
    // whatever their thread.
    pclFille->ChangeModeTouteFille(eMode, nullptr);
  }
}

void CVM::__FermeFenetreAssocie() {
  if (m_pclFenetre == nullptr) return;
  // The descendants are put in closing mode before the window is closed; this machine's own mode
  // is left alone.
  ChangeModeTouteFille(MODEEXEC_FERME, nullptr);
  // The window itself goes through the user-interface component.
  if (gpclMainVM != nullptr && gpclMainVM->m_piObjetIHM != nullptr) gpclMainVM->m_piObjetIHM->vFermeFenetre(m_pclFenetre);
}

void CVM::InterditExecution() {
  // The project's machine can't be forbidden to run: the request is ignored without a word.
  if (gpclGlobalInfo != nullptr && gpclGlobalInfo->m_pclVMProjet == this) return;
  m_bExecutionInterdite = 1;
}

void CVM::AnnuleExecution(int n) {
  // What was prepared for the next call goes too, otherwise a later call would pick up settings
  // meant for the cancelled one.
  m_clInfoProchainAppel.Vide();
  bDepileNiveau(n);
}

void CVM::RAZ() {
  DepileVersNiveau(0);
  // ChangeMode could not do this, since it never lowers a mode; a reset machine has to come back
  // from a higher one.
  SetModeExecution(MODEEXEC_EXECUTION, true);
}

// ---- Generic actions --------------------------------------------------------


unsigned long CVM::dwActionGenerique(unsigned int nAction, unsigned long nValeur) {
  // Actions 7, 13, 18 and 19 are answered by this machine alone. 16 and 17 change its own options,
  // then go on to the main machine, whose answer is returned; other numbers go straight to it.
  // Without a main machine those forwarded actions give 0.
  switch (nAction) {
    case 7:
      return m_nEtatTraitement & 0x1;
    case 13:
      return m_pclCodeExec != nullptr ? m_pclCodeExec->dwGetInfoGenerique(nValeur) : 0;
    case 16:
      m_nOptionGenerique |= static_cast<u32>(nValeur);
      // The timer bit is also kept in its own flag. A value of 0x3 sets bits 0 and 1 of the
      // options and, as 0x3 & 0x2 is not zero, raises the flag; 0x1 leaves the flag alone.
      if ((nValeur & kOPTION_TIMER_INACTIF) != 0) ms_bTimerInactif.store(true, std::memory_order_relaxed);
      return gpclMainVM != nullptr ? gpclMainVM->dwActionGenerique(nAction, nValeur) : 0;
    case 17:
      // Only the bits given are removed: options 0x7 with a value of 0x2 become 0x5.
      m_nOptionGenerique &= ~static_cast<u32>(nValeur);
      if ((nValeur & kOPTION_TIMER_INACTIF) != 0) {
        ms_bTimerInactif.store(false, std::memory_order_relaxed);
        if (gpclMainVM != nullptr) gpclMainVM->vSetContexteQBObjetIHM(nullptr);
      }
      return gpclMainVM != nullptr ? gpclMainVM->dwActionGenerique(nAction, nValeur) : 0;
    case 18: {
      if (m_pclCodeExec == nullptr) return 0;
      // The question is put to a frame other than the current one: that of the saved local context
      // first, then that of m_pclVMTroisieme. A saved context without a frame falls through to the
      // second choice.
      const auto* pst = static_cast<const STContexteLocalVM*>(m_pSauveContexteLocal);
      if (pst != nullptr && pst->m_pclCodeExec != nullptr) return pst->m_pclCodeExec->dwGetInfoGenerique(nValeur);
      if (m_pclVMTroisieme != nullptr && m_pclVMTroisieme->m_pclCodeExec != nullptr) {
        return m_pclVMTroisieme->m_pclCodeExec->dwGetInfoGenerique(nValeur);
      }
      return 0;
    }
    case 19:
      // One common bit is enough: asking 0x6 of options 0x2 gives 1.
      return (m_nOptionGenerique & nValeur) != 0 ? 1 : 0;
    default:
      return gpclMainVM != nullptr ? gpclMainVM->dwActionGenerique(nAction, nValeur) : 0;
  }
}

// ---- Nations ----------------------------------------------------------------

eLANGUE CVM::eGetLangueCourante() const {
  CContexteGlobalClient* pcl = m_pclContexteElement != nullptr ? m_pclContexteElement->m_pclContexteGlobalClient
                                                               : nullptr;
  return pcl != nullptr ? pcl->eGetLangueCourante() : LANGUE_AUCUNE;
}

eLANGUE CVM::veGetNationContexte() const {
  // A nation set on the machine itself hides the client's language until ChangeNationGlobale drops
  // it.
  return m_pclContexteNation != nullptr ? m_pclContexteNation->eGetLangue() : eGetLangueCourante();
}

IInfoLangue* CVM::vpiGetInfoLangueOuNull(eLANGUE eLangue, unsigned int nOption) {
  if (nOption != 0) return nullptr;
  CContexteExecution* pcl = pclGetContexteExecution();
  if (pcl == nullptr) return nullptr;
  // LANGUE_AUCUNE stands for the current language here. ChangeNationContexte releases the result,
  // so callers own a reference.
  return pcl->vpiGetInfoLangue(eLangue == LANGUE_AUCUNE ? eGetLangueCourante() : eLangue);
}

IInfoLangue* CVM::vpiGetInfoLangueNationContexteOuNull() { return vpiGetInfoLangueOuNull(veGetNationContexte(), 0); }

IElementMultiple* CVM::piGetElementMultiple() {
  CContexteExecution* pcl = pclGetContexteExecution();
  return pcl != nullptr ? pcl->piCreeElementMultiple(eGetLangueCourante()) : nullptr;
}

IElementMultiple* CVM::vpiGetElementMultipleNationContexte() {
  CContexteExecution* pcl = pclGetContexteExecution();
  return pcl != nullptr ? pcl->piCreeElementMultiple(veGetNationContexte()) : nullptr;
}

bool CVM::ChangeNationGlobale(eLANGUE eLangue, CXError*) {
  // The machine's own nation is dropped first, or it would go on hiding the new global language.
  // It is lost even when the change then fails and false is returned.
  if (m_pclContexteNation != nullptr) m_pclContexteNation->vRelease();
  m_pclContexteNation = nullptr;
  CContexteGlobalClient* pcl = m_pclContexteElement != nullptr ? m_pclContexteElement->m_pclContexteGlobalClient
                                                               : nullptr;
  return pcl != nullptr && pcl->vbChangeLangue(eLangue);
}

void CVM::ChangeNationContexte(eLANGUE eLangue, CAlphabet* pclAlphabet) {
  // 1.
  if (m_pclContexteNation != nullptr) m_pclContexteNation->vRelease();
  m_pclContexteNation = nullptr;
  // 2.
  m_pclContexteNation = new CContexteAlphabet(eLangue);
  // 3.
  if (pclAlphabet != nullptr) {
    // An alphabet given by the caller settles the matter; neither the client context nor the
    // language's information is asked.
    m_pclContexteNation->SetAlphabet(*pclAlphabet);
    return;
  }
  // 4. The global client context's alphabet first, then the one the
  // language's information names; with neither, the language's own
  // character set and identifier.
  bool bAlphabet = false;
  CContexteGlobalClient* pclGlobal = m_pclContexteElement != nullptr ? m_pclContexteElement->m_pclContexteGlobalClient
                                                                     : nullptr;
  if (pclGlobal != nullptr && pclGlobal->bAlphabetChoisi()) {
    m_pclContexteNation->SetAlphabet(pclGlobal->nGetAlphabet(), 0);
    bAlphabet = true;
  }
  // Asked even when the client's alphabet has just been set: a nonzero alphabet found here is set
  // after it and so has the last word. Zero leaves the earlier choice in place.
  if (IInfoLangue* piInfo = vpiGetInfoLangueOuNull(eLangue, 0)) {
    if (piInfo->nGetAlphabet() != 0) {
      m_pclContexteNation->SetAlphabet(piInfo->nGetAlphabet(), CListeLangue::s_LCIDLangue(eLangue));
      bAlphabet = true;
    }
    piInfo->Release();
  }
  if (!bAlphabet) {
    m_pclContexteNation->SetAlphabet(CListeLangue::s_nLangueToCharSet(eLangue), CListeLangue::s_LCIDLangue(eLangue));
  }
}

void CVM::vSetContexteAlphabet(IContexteAlphabet* piContexte) {
  // The new reference is taken before the old one is released, so that passing the context already
  // held can't destroy it in between.
  if (piContexte != nullptr) piContexte->vAddRef();
  if (m_pclContexteNation != nullptr) m_pclContexteNation->vRelease();
  // The cast is unchecked: the context passed must really be a CContexteAlphabet.
  m_pclContexteNation = static_cast<CContexteAlphabet*>(piContexte);
}

IContexteAlphabet* CVM::vpiGetContexteAlphabet() {
  // The caller receives a reference to release, or null when the machine has no nation of its own.
  if (m_pclContexteNation != nullptr) m_pclContexteNation->vAddRef();
  return m_pclContexteNation;
}

// ---- Termination -------------------------------------------------------------

void CVM::TermineKL(ETermineKL eMode) {
  // 1. No longer valid for components.
  m_nMarqueValide.store(kMARQUE_TERMINEE, std::memory_order_seq_cst);
  // 2.
  __ArreteVMExterne();
  // 3.
  if (bMTEnCours()) ArreteToutThread();
  // 4. When the context ends, the running parallel tasks end first.
  if (eMode == TERMINE_CONTEXTE) {
    // The wait comes before the steps below take down the attached objects and the variables,
    // which a running task could still be using.
    if (CParallelTaskScheduler* pclScheduler = CParallelTaskScheduler::s_pclGet()) pclScheduler->AttendToutTache();
  }
  // 5.
  if (gpclMainVM != nullptr) gpclMainVM->ArreteListeTimer(&m_clListeTimer, this);
  // 6. The objects attached to the element, told in list order.
  if (m_pclInstanceElement != nullptr) {
    // The list is copied under the lock and the objects are told after it is let go, so vFinVM may
    // itself touch the list. The reference taken on each keeps it alive in between.
    std::vector<CObjetAttacheElement*> tabObjet;
    {
      const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
      CTZList<CObjetAttacheElement>& clListe = m_pclInstanceElement->clGetListeObjetAttache();
      for (CObjetAttacheElement* p = clListe.pPremier(); p != nullptr; p = clListe.pSuivant(p)) {
        p->vAddRef();
        tabObjet.push_back(p);
      }
    }
    for (CObjetAttacheElement* p : tabObjet) {
      p->vFinVM(this);
      p->vRelease();
    }
  }
  // 7. A machine whose thread is being stopped ends its variables running.
  const eMODEEXEC eModeAvant = eGetModeExecution();
  // The saved mode is put back by the last step, so the stop is suspended only while the variables
  // end.
  if (eModeAvant == MODEEXEC_ARRET_THREAD) SetModeExecution(MODEEXEC_EXECUTION, true);
  // 8.
  __CompleteSauvesPartielles();
  m_piObjetAPCode = m_piObjetElement;
  // From here on MySelf names the element, whichever object's code was running when the end began.
  m_piObjetAPCodeOrigine = m_piObjetElement;
  // 9.
  for (CCodeExec** pp : {&m_pclCodeExecErreur, &m_pclCodeExecErreurEnAttente, &m_pclCodeExecException,
                         &m_pclCodeExecExceptionEnAttente}) {
    if (*pp != nullptr) (*pp)->Release();
    *pp = nullptr;
  }
  // 10.
  TermineVariable(this);
  // 11.
  SetModeExecution(eModeAvant, eModeAvant < MODEEXEC_QUITTE);
}

void CVM::TermineVariable(CVM* pclVM) {
  // fetch_sub gives the count before the decrement: of two users the first gets 2 - 1 = 1 and
  // leaves, the last gets 1 - 1 = 0 and ends the variables.
  if (m_nNbUtilisateurGestVar.fetch_sub(1, std::memory_order_acq_rel) - 1 != 0) return;
  for (int i = 0; i < m_clGestVar.nGetNbVariable(); ++i) {
    CGeneriqueObjet* pclVariable = m_clGestVar.pclGetVariable(i);
    // Class instances are ended in a first pass, while the other variables still exist; the
    // manager ends as a whole only afterwards.
    if (bInstanceClasse(pclVariable, pclVM)) CVariable::s_TermVar(pclVariable, pclVM);
  }
  m_clGestVar.Termine(pclVM);
}

// The same first pass on a manager supplied by the caller, without counting users and without
// ending the manager itself. The result is true in every case.
bool CVM::bLibereVariable(CGestVar* pclGestVar) {
  for (int i = 0; i < pclGestVar->nGetNbVariable(); ++i) {
    CGeneriqueObjet* pclVariable = pclGestVar->pclGetVariable(i);
    if (bInstanceClasse(pclVariable, this)) CVariable::s_TermVar(pclVariable, this);
  }
  return true;
}

// The reference held from the first step to the last keeps the machine alive if a deferred
// treatment or the callback gives up the others.
void CVM::FinInitialisation() {
  // 1.
  AddRef();
  // 2.
  if (__bSauveContexte(1, nullptr)) {
    // The deferred treatments run inside the saved context, and the mode is put right before that
    // context is restored. If the saving fails, they are not run here.
    bExecuteTraitementDiffere(2);
    RendModeApresAbandon();
    __RestaureContexte();
  }
  // 3. The host's piloting callback, once the element's initialisation ends.
  const bool bPilotage = CMainVM::ms_clCallbackPilotage.bInstalle();
  // Bit 0 of the flags holds the callback back; bit 1 records that it was made. The value it
  // returns is kept, ready to be handed to it at a next call.
  if ((m_stCallbackExterne.nFlags & 0x1) == 0 && bPilotage && gpclMainVM != nullptr && m_pclThread != nullptr &&
      m_pclThread->bThreadPrincipal() && m_piObjetElement != nullptr) {
    m_nValeurPilotage = gpclMainVM->dwCallbackPilotage(this, m_piObjetElement, 1, m_nValeurPilotage);
    m_stCallbackExterne.nFlags |= 0x2;
  }
  // 4.
  Release();
}




void CVM::__ArreteVMExterne() {
  // The loop variable is a reference to the slot, so the null written at the end clears the table
  // itself. Each machine and its descendants get their ending mode before the table's reference is
  // given up.
  for (CVM*& pclVM : m_tabVMThreadExterne) {
    if (pclVM == nullptr) continue;
    pclVM->SetModeExecution(MODEEXEC_FIN, false);
    pclVM->ChangeModeTouteFille(MODEEXEC_FIN, nullptr);
    pclVM->Release();
    pclVM = nullptr;
  }
}

void CVM::ArreteToutThread() { ArreteToutThread(&m_tabThread); }


void CVM::TermineThread() {
  // This only posts a request: nothing waits for the thread. It is not the m_bArretEnCours flag
  // that RestaureModeSaufArret reads.
  if (m_pclThread != nullptr) m_pclThread->m_bArret.store(true, std::memory_order_relaxed);
}

}  // namespace vj

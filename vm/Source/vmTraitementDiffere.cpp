// Deferred procedures and timers: what a call of an automatic procedure
// does instead of running (queued, started on a timer or a thread, handed
// to the main thread), the drains of the deferred lists, the timers of the
// language and of automatic procedures, and the end of a procedure's
// automatic behaviour.
#include <new>

#include "include/IObjetAPCode.h"
#include "util/errors/CXError.h"
#include "vm/Source/CExecuteCrossThread.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CVM.h"
#include "vm/Source/ConstruitErreur.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CInfoTimer.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The internal error of a deferred call whose machine cannot be found.
constexpr int kLIEU_VME_DIFFERE = 159;
// The number of the newer-version error of an unknown automatic kind.
constexpr int kNUMERO_AUTOMATISME_INCONNU = 23;
// Thread run states in which no timer runs.
constexpr int kETAT_THREAD_TIMER_ARRET_1 = 2;
constexpr int kETAT_THREAD_TIMER_ARRET_2 = 3;

u32 nBitsAutomatisme(const CCodeInfo* pclInfo) {
  return pclInfo->m_dwFlags & static_cast<u32>(CVM::ms_nFiltreAutomatisme);
}

bool bInstanceDetruite(const CInstanceClasse* pclInstance) {
  return pclInstance != nullptr &&
         (pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DESTRUCTEUR | CInstanceClasse::kETAT_DETRUIT)) != 0;
}

// A deferred delegate for a description, to run on the target machine, with
// the class instance of the call.
CDelegueTraitementDiffere* pclNouveauDelegueDiffere(CVM* pclCible, const CCodeInfo* pclInfo,
                                                    const CManipuleInstance* pclInstance) {
  u32 nFlags = 0;
  if (pclInfo->m_dwTailleCode != 0 || pclInfo->pclGetTraitement() != nullptr) nFlags |= CDelegue::kFLAG_CODE;
  if (pclInfo->bContexteGlobal(true)) nFlags |= CDelegue::kFLAG_CONTEXTE_GLOBAL;
  auto* pclDelegue = new CDelegueTraitementDiffere(pclCible->pclGetInstanceElement(), nFlags);
  if (pclInstance != nullptr && pclInstance->eGetGenre() == CManipuleInstance::GENRE_INSTANCE) {
    pclDelegue->SetInstance(pclInstance->pclGetInstance());
  }
  return pclDelegue;
}

// Deletes the deferred calls of a list that run a treatment (all of them
// without one). A treatment may have several descriptions (the block's and
// the indexes'): its identifiers tell it.
void SupprimeDiffere(CTZList<CZList>* pclListe, const CCodeInfo* pclInfo) {
  if (pclListe == nullptr) return;
  CZList* p = pclListe->pPremier();
  while (p != nullptr) {
    CZList* pSuivant = pclListe->pSuivant(p);
    CDelegueTraitementDiffere* pclDelegue = CDelegueTraitementDiffere::s_pclDepuisListe(p);
    if (pclInfo == nullptr ||
        (pclDelegue->m_nIdElement == pclInfo->m_qwIdObjet && pclDelegue->m_nTraitement == pclInfo->m_dwIdCode)) {
      p->Detache();
      pclDelegue->Release();
    }
    p = pSuivant;
  }
}

}  // namespace

// ---- The deferred lists -----------------------------------------------------------------------

CTZList<CZList>* CVM::__pclGetListeTraitementDiffere(int nListe) {
  switch (nListe) {
    case 0:
      return m_pclCodeExec != nullptr ? m_pclCodeExec->pclGetListeTraitementDiffereAjout() : &m_listeTraitementDiffere;
    case 1:
      return &m_listeTraitementDiffere1;
    case 2:
      return &m_listeTraitementDiffere2;
    default:
      return nullptr;
  }
}

void CVM::__VideTraitementDiffere() {
  SupprimeDiffere(&m_listeTraitementDiffere, nullptr);
  SupprimeDiffere(&m_listeTraitementDiffere1, nullptr);
  SupprimeDiffere(&m_listeTraitementDiffere2, nullptr);
}

bool CVM::__AjouteTraitementDiffere(const CManipuleInstance* pclInstance, const CCodeInfo* pclInfo, int nNbParam,
                                    int nListe, signed char bDepile, CVM* pclVMCible) {
  CTZList<CZList>* pclListe = __pclGetListeTraitementDiffere(nListe);
  if (pclListe == nullptr || pclInfo == nullptr) return false;
  CVM* pclCible = pclVMCible != nullptr ? pclVMCible : this;
  CDelegueTraitementDiffere* pclDelegue = pclNouveauDelegueDiffere(pclCible, pclInfo, pclInstance);
  // The n parameters lie just below the count slot.
  CSLevel* pclParam = m_pclSommetPile - 1 - nNbParam;
  if (!pclDelegue->bExecutionDifferee(pclInfo, 0, nNbParam, pclParam, this, &m_clErreur)) {
    pclDelegue->Release();
    return false;
  }
  pclDelegue->m_piObjet = pclCible->m_piObjetAPCodeOrigine;
  pclListe->Ajoute(static_cast<CListeTraitementDiffere*>(pclDelegue));
  if (bDepile) bDepileNiveau(nNbParam + 2);
  return true;
}

bool CVM::bExecuteTraitementDiffere(int nListeMax) {
  // (Nothing queued: nothing to move or run, the common case after a call.)
  bool bVide = true;
  for (int k = 0; k <= nListeMax && k < kNB_LISTE_DIFFERE && bVide; ++k) {
    bVide = (k == 0 ? &m_listeTraitementDiffere : __pclGetListeTraitementDiffere(k))->pPremier() == nullptr;
  }
  return bVide || __bDraineTraitementDiffere(nListeMax);
}

// (Apart from the test: the common call, with nothing queued, does not pay
// for the frame of the drain.)
[[gnu::noinline]] bool CVM::__bDraineTraitementDiffere(int nListeMax) {
  // 1. Everything queued so far moves to a local list: what is queued while
  // it drains waits for the next drain.
  CTZList<CZList> clLocale;
  for (int k = 0; k <= nListeMax && k < kNB_LISTE_DIFFERE; ++k) {
    // The machine's own lists (a frame's list joins list 0 when its run ends).
    CTZList<CZList>* pclListe = k == 0 ? &m_listeTraitementDiffere : __pclGetListeTraitementDiffere(k);
    while (CZList* p = pclListe->pPremier()) {
      p->Detache();
      clLocale.Ajoute(p);
    }
  }
  // 2.
  bool b = true;
  while (CZList* p = clLocale.pPremier()) {
    p->Detache();
    CDelegueTraitementDiffere* pclDelegue = CDelegueTraitementDiffere::s_pclDepuisListe(p);
    if (b) b = __bExecuteTraitementDiffere(pclDelegue);
    // 3. Run or not, the call is gone.
    pclDelegue->Release();
  }
  return b;
}

bool CVM::__bExecuteTraitementDiffere(CDelegueTraitementParametre* pclDelegue) {
  CVM* pclVM = nullptr;
  const int e = pclDelegue->eGetVMExecution(pclVM, this, m_pclThread);
  if (e == CDelegue::VME_AUCUNE) return true;
  if (e != CDelegue::VME_TROUVEE || pclVM == nullptr) {
    RemplitErreurInterne(&m_clErreur, kLIEU_VME_DIFFERE, e);
    m_clErreur.AddDebugMessagePrintf(L"RVME = %d", e);
    return false;
  }
  return pclVM->__bExecuteTraitementDiffereEffectif(pclDelegue);
}

bool CVM::__bExecuteTraitementDiffereEffectif(CDelegueTraitementParametre* pclDelegue) {
  // 1. A call whose class instance is being destroyed does nothing.
  if (bInstanceDetruite(pclDelegue->pclGetInstance())) return true;
  CManipuleInstance clInstance;
  clInstance.SetInstanceClasse(pclDelegue->pclGetInstance(), CManipuleInstance::kREFERENCE_FORTE);
  const CCodeInfo* pclInfo = pclDelegue->m_pclInfo;
  if (pclInfo == nullptr) return true;
  // 2.
  __CompleteSauvesPartielles();
  m_piObjetAPCodeOrigine = pclDelegue->m_piObjet;
  // 3. The call block, once there is room for it.
  const int nSauve = pclDelegue->nGetNbParametre();
  if (__bAgranditPileNiveau(nSauve + 2)) return false;
  pclEmpileNiveau()->SetTypeSimple(0, false);
  const int n = pclDelegue->vnPreparePile(m_pclSommetPile);
  m_pclSommetPile += n;
  CSLevel* pclCompte = pclEmpileNiveau();
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(n);
  // 4.
  const u32 nBits = nBitsAutomatisme(pclInfo);
  if ((nBits & kAUTOMATISME_TIMER) != 0) {
    return __nLanceExecutionTimer(&clInstance, pclInfo, 0, n, pclInfo->m_tabReglage[0], this) != 0;
  }
  if ((nBits & kAUTOMATISME_THREAD) != 0) {
    bDepileNiveau(1);
    const bool b = __bThreadExecuteAnonyme(&clInstance, pclInfo, n, static_cast<int>(pclInfo->m_tabReglage[3]));
    bDepileNiveau(n + 1);
    return b;
  }
  CCodeAExecuter clCode;
  clCode.nIdElement = pclDelegue->m_nIdElement;
  clCode.nTraitement = pclDelegue->m_nTraitement;
  clCode.pclInfo = const_cast<CCodeInfo*>(pclInfo);
  clCode.pclParent = pclDelegue->vpclGetTraitementParent();
  return __eAppelEffectifProcedureUtilisateur(clInstance.bDesigne() ? &clInstance : nullptr, clCode, n, 0, 0) <
         RESULTATCODE_ECHEC;
}

// ---- The call of an automatic procedure ----------------------------------------------------------

int CVM::__nAppelProcedureDifferee(CManipuleInstance* pclInstance, const CCodeInfo* pclInfo, int nNbParam,
                                   signed char bExpression, CVM* pclVMCible) {
  // Every road below reads the block under the count and pops it: a count
  // the stack does not hold is damaged code, and nothing is touched.
  if (__bCompteHorsPile(nNbParam)) [[unlikely]] return 0;
  const u32 nBits = nBitsAutomatisme(pclInfo);
  CVM* pclCible = pclVMCible != nullptr ? pclVMCible : this;
  // 1.
  if (bExpression && (nBits & kAUTOMATISME_THREAD_PRINCIPAL) == 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_AUTOMATISME_EXPRESSION, pclInfo->m_clNom.pszGet());
    return 0;
  }
  // 2., 3.
  if ((nBits & kAUTOMATISME_FIN_TRAITEMENT) != 0) {
    return __AjouteTraitementDiffere(pclInstance, pclInfo, nNbParam, 0, 1, pclCible) ? 1 : 0;
  }
  if ((nBits & kAUTOMATISME_FIN_EVENEMENT) != 0) {
    return __AjouteTraitementDiffere(pclInstance, pclInfo, nNbParam, 1, 1, pclCible) ? 1 : 0;
  }
  // 4.
  if ((nBits & kAUTOMATISME_TIMER) != 0) {
    return __nLanceExecutionTimer(pclInstance, pclInfo, 0, nNbParam, pclInfo->m_tabReglage[0], pclCible);
  }
  // 5. The thread started for this very procedure runs it.
  if ((nBits & kAUTOMATISME_THREAD) != 0) {
    CThread* pclThread = CThread::s_pclGetThreadCourant();
    CVM* pclCourante = pclThread != nullptr && pclThread->m_pclVMCourante != nullptr ? pclThread->m_pclVMCourante : this;
    CCodeExec* pclFrame = pclCourante->m_pclCodeExec;
    if (pclFrame != nullptr && pclFrame->m_pclTraitement != nullptr &&
        pclFrame->m_pclTraitement == pclInfo->pclGetTraitement()) {
      return 2;
    }
    bDepileNiveau(1);
    const bool b =
        pclCible->__bThreadExecuteAnonyme(pclInstance, pclInfo, nNbParam, static_cast<int>(pclInfo->m_tabReglage[3]));
    bDepileNiveau(nNbParam + 1);
    return b ? 1 : 0;
  }
  // 6.
  if ((nBits & kAUTOMATISME_THREAD_PRINCIPAL) != 0) {
    CThread* pclThread = CThread::s_pclGetThreadCourant();
    if (pclThread == nullptr || pclThread->bThreadPrincipal()) return 2;
    CSLevel* pclParam = m_pclSommetPile - 1 - nNbParam;
    CExecuteCrossThread clRequete(pclParam, nNbParam, pclParam - 1, &m_clErreur);
    clRequete.m_pclInfo = const_cast<CCodeInfo*>(pclInfo);
    if (pclInstance != nullptr) clRequete.m_clInstance = *pclInstance;
    CVM* pclAutre = nullptr;
    if (m_piObjetAPCodeOrigine != nullptr) pclAutre = static_cast<CVM*>(m_piObjetAPCodeOrigine->vpiGetVM());
    if (pclAutre == nullptr && m_piObjetElement != nullptr) pclAutre = static_cast<CVM*>(m_piObjetElement->vpiGetVM());
    if (pclAutre == nullptr && pclGetContexteExecution() != nullptr && gpclGlobalInfo != nullptr) {
      pclAutre = pclGetContexteExecution()->pclGetMainVMThread(gpclGlobalInfo->m_pclThreadPrincipal);
    }
    clRequete.SetVMCible(pclAutre);
    if (gpclMainVM != nullptr) gpclMainVM->DeclencheActionThreadPrincipal(CMainVM::kACTION_CROSS_THREAD, clRequete.pvPoste());
    clRequete.AttendFinExecution();
    bDepileNiveau(nNbParam + 1);
    if (!bExpression) bDepileNiveau(1);
    return clRequete.bExecutionOK() ? 1 : 0;
  }
  // 7.
  CMainVM::RemplitErreurCPLRecente(&m_clErreur, static_cast<CMainVM::eRAISONCPL>(1), static_cast<int>(m_nVersionCode),
                                   kNUMERO_AUTOMATISME_INCONNU);
  return 0;
}

void CVM::__ChargeTraitement(CCodeInfo* pclInfo) {
  if (pclInfo->pclGetTraitement() != nullptr) return;
  CContexteExecution* pclContexte = pclGetContexteExecution();
  CCodeBlocExec* pclBloc = pclContexte != nullptr ? pclContexte->pclGetBlocCode() : nullptr;
  CCodeTraitement* pclTraitement = nullptr;
  if (pclBloc != nullptr) pclBloc->eGetCodeTraitement(pclInfo, pclTraitement, false, nullptr);
}

// ---- Timers ---------------------------------------------------------------------------------------

int CVM::__nLanceExecutionTimer(const CManipuleInstance* pclInstance, const CCodeInfo* pclInfo, unsigned int nExtra,
                                int nNbParam, unsigned int nPeriode, CVM* pclVMCible) {
  CVM* pclCible = pclVMCible != nullptr ? pclVMCible : this;
  // 1. Not from a timer, a procedure whose timer runs already runs now.
  if ((nBitsAutomatisme(pclInfo) & kAUTOMATISME_TIMER_IMMEDIAT) != 0 && pclInfo->nGetNumTimer() != -1 &&
      (m_pclInfoTimer == nullptr || (m_pclInfoTimer->nGetFlags() & CInfoTimer::kFLAG_ARRET_DECLENCHEMENT) != 0)) {
    return 2;
  }
  // 2.
  CDelegueTraitementDiffere* pclDelegue = pclNouveauDelegueDiffere(pclCible, pclInfo, pclInstance);
  const bool bSauve =
      pclDelegue->bExecutionDifferee(pclInfo, nExtra, nNbParam, m_pclSommetPile - 1 - nNbParam, this, &m_clErreur);
  bDepileNiveau(nNbParam + 2);
  if (!bSauve) {
    pclDelegue->Release();
    return 0;
  }
  // 3.
  int nTimer = 0;
  if (gpclMainVM != nullptr) {
    nTimer = gpclMainVM->nStartTimer(pclCible, &m_clListeTimer, static_cast<int>(nPeriode), pclDelegue,
                                     m_piObjetAPCode, m_pclContexteQB, CMainVM::kNUMERO_TIMER_LIBRE,
                                     kMODE_TIMER_AUTOMATISME, &m_clErreur);
  }
  // 4.
  if (nTimer != 0) {
    pclCible->__ChargeTraitement(const_cast<CCodeInfo*>(pclInfo));
    const_cast<CCodeInfo*>(pclInfo)->SetNumTimer(nTimer);
  }
  // 5.
  pclDelegue->Release();
  return nTimer != 0 ? 1 : 0;
}

int CVM::nSetTimer(const wchar_t* pszNom, int nPeriode, int nNumero, CXError* pclErreur, int nMode) {
  // 1.
  STChercheTraitement stRecherche;
  stRecherche.pszNom = pszNom;
  stRecherche.nPortee = 1;
  CDelegue* pclDelegue = pclChercheDelegue(&stRecherche, 3, pclErreur);
  if (pclDelegue == nullptr) return 0;
  // 2.
  int nTimer = 0;
  CVM* pclVM = nullptr;
  if (pclDelegue->eGetVMExecution(pclVM, this, m_pclThread) == CDelegue::VME_TROUVEE && pclVM != nullptr &&
      gpclMainVM != nullptr) {
    nTimer = gpclMainVM->nStartTimer(pclVM, &m_clListeTimer, nPeriode, pclDelegue, m_piObjetAPCode, m_pclContexteQB,
                                     nNumero, nMode, pclErreur);
  }
  // 3.
  pclDelegue->Release();
  return nTimer;
}

bool CVM::bExecuteTimer(void* pTimer, CXError* pclErreur, int nNbParam, signed char* pbExecute) {
  auto* pclTimer = static_cast<CInfoTimer*>(pTimer);
  if (pbExecute != nullptr) *pbExecute = 0;
  // 1.
  CInfoProchainAppel clInfo;
  __PrendInfoProchainAppel(clInfo);
  // 2. Timers switched off, or a thread that stops.
  const int nEtat = m_pclThread != nullptr ? m_pclThread->m_nEtatExecution.load(std::memory_order_relaxed) : 0;
  if (nEtat == kETAT_THREAD_TIMER_ARRET_1 || nEtat == kETAT_THREAD_TIMER_ARRET_2 || ms_bTimerInactif.load()) {
    bDepileNiveau(nNbParam);
    return true;
  }
  // 3. A timer whose window went, or a one-shot timer of a dying instance.
  CDelegue* pclDelegue = pclTimer != nullptr ? pclTimer->pclGetDelegue() : nullptr;
  const bool bUnique = pclTimer != nullptr && (pclTimer->nGetFlags() & CInfoTimer::kFLAG_ARRET_DECLENCHEMENT) != 0;
  if (pclDelegue == nullptr || !pclTimer->bValide() ||
      (bUnique && bInstanceDetruite(pclDelegue->pclGetInstance()))) {
    bDepileNiveau(nNbParam);
    if (pclTimer != nullptr && gpclMainVM != nullptr) gpclMainVM->bEndTimer(pclTimer->nGetNumero(), 1, this);
    return true;
  }
  // 4. The delegate's saved parameters (a copy for each firing), once
  // there is room for them.
  pclDelegue->AddRef();
  int m = 0;
  if (auto* pclParametre = dynamic_cast<CDelegueTraitementParametre*>(pclDelegue)) {
    m = pclParametre->nGetNbParametre();
    if (__bAgranditPileNiveau(m)) {
      pclDelegue->Release();
      bDepileNiveau(nNbParam);
      if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(m_clErreur);
      return false;
    }
    // The timer keeps its parameters for the next firings: copies go.
    m = pclParametre->nCopiePile(m_pclSommetPile);
    m_pclSommetPile += m;
  }
  if (bUnique && gpclMainVM != nullptr) gpclMainVM->bEndTimer(pclTimer->nGetNumero(), 0, this);
  // 5., 6.
  AddRef();
  CCodeAExecuter clCode;
  clCode.nIdElement = pclDelegue->m_nIdElement;
  clCode.nTraitement = pclDelegue->m_nTraitement;
  clCode.pclInfo = pclDelegue->m_pclInfo;
  clCode.pclParent = pclDelegue->vpclGetTraitementParent();
  // The execution log says the run starts from a timer.
  m_nRaisonExecutionLog = kRAISON_LOG_TIMER;
  const int e = __eExecuteCode_AddRefRelease(clInfo, clCode, nullptr, pclDelegue->pclGetInstance(), pclTimer, nullptr,
                                             pclDelegue->m_piObjet, nullptr, m + nNbParam, 0);
  pclDelegue->Release();
  // 7.
  bool b = false;
  switch (e) {
    case RESULTATCODE_EXECUTE:
      if (pbExecute != nullptr) *pbExecute = 1;
      b = true;
      break;
    case RESULTATCODE_SANS_CODE:
      b = true;
      break;
    case RESULTATCODE_ECHEC:
      if (pclErreur != nullptr) {
        if (pclErreur != &m_clErreur) pclErreur->Copy(m_clErreur);
      } else {
        __ErreurHorsExecution(&m_clErreur);
      }
      break;
    case RESULTATCODE_INDISPONIBLE:
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_INDISPONIBLE);
      break;
    default:
      break;
  }
  Release();
  return b;
}

// ---- End of the automatic behaviour -------------------------------------------------------------

bool CVM::bFinAutomatismeProcedure(const wchar_t* pszNom, CXError* pclErreur) {
  // 1.
  CChercheTraitementInterne clRecherche(this, pszNom != nullptr ? pszNom : L"");
  CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
  const bool bTrouve = __bChercheTraitement(&clRecherche, pclErreur) && clRecherche.m_pclResultat != nullptr;
  m_pclContexteComposant = pclComposantAvant;
  if (!bTrouve) return false;
  CCodeInfo* pclInfo = clRecherche.m_pclResultat;
  // 2.
  if (m_pclCodeExec != nullptr && m_pclCodeExec->m_pclTraitement != nullptr &&
      m_pclCodeExec->m_pclTraitement == pclInfo->pclGetTraitement()) {
    m_pclCodeExec->m_bProcedureAutomatique = 0;
  }
  // 3.
  for (int k = 0; k < kNB_LISTE_DIFFERE; ++k) SupprimeDiffere(__pclGetListeTraitementDiffere(k), pclInfo);
  // 4.
  if (gpclMainVM != nullptr) {
    gpclMainVM->ArreteTimer(pclInfo, this);
    gpclMainVM->FinAutomatismeProcedureThread(pclInfo);
  }
  __ChargeTraitement(pclInfo);
  pclInfo->SetNumTimer(-1);
  return true;
}

bool CVM::bFinAutomatismeProcedure(CXError*) {
  if (m_pclCodeExec != nullptr) m_pclCodeExec->m_bProcedureAutomatique = 0;
  return true;
}

}  // namespace vj

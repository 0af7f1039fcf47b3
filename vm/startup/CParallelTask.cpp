#include "vm/startup/CParallelTask.h"

#include <new>

#include "util/containers/CTLotBlocs.h"

#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CCtxInfo.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CObjetDINO.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CDelegue.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetAny.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CObjetTacheParallele.h"
#include "vm/startup/CParallelTaskScheduler.h"
#include "vm/startup/CThread.h"
#include "vm/startup/CThreadTache.h"
#include "vm/startup/CWaitableObject.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The machine's error for a wait on the calling thread itself.
constexpr unsigned int kERR_ATTENTE_SOI = 2908;

// The thread on whose behalf a machine acts (its own, else the caller's).
CThread* pclThreadDe(CVM* pclVM) {
  CThread* pcl = pclVM != nullptr ? pclVM->pclGetThread() : nullptr;
  return pcl != nullptr ? pcl : CThread::s_pclGetThreadCourant();
}

bool bThreadPrincipal(CThread* pclThread) { return pclThread != nullptr && pclThread->bThreadPrincipal(); }

}  // namespace

// ---- Parameters -------------------------------------------------------------------------------

int CConstruitParametrePile::vnConstruitParametreValeur(CSLevel*& pclTableau, CVM*, CXError*) {
  CSLevel* const pclPlace = pclTableau;
  pclTableau = nullptr;
  // Plain values that fit the room (a task's usual few numbers): copied
  // there in one pass. At the first other value, the copies made (plain:
  // nothing to give back) are written over by the general road below.
  if (pclPlace != nullptr && m_nNiveau > 0 && m_nNiveau <= kNB_NIVEAU_PLACE) {
    int i = 0;
    while (i < m_nNiveau && pclPlace[i].bCopieSimple(&m_tabNiveau[i])) ++i;
    if (i == m_nNiveau) {
      pclTableau = pclPlace;
      return i;
    }
  }
  const int n = CVM::s_nNbNiveauCopiePile(m_tabNiveau, m_nNiveau);
  if (n <= 0) return 0;
  pclTableau = pclPlace != nullptr && n <= kNB_NIVEAU_PLACE ? pclPlace : new CSLevel[static_cast<std::size_t>(n)];
  CSLevel* pcl = pclTableau;
  CVM::CopiePile(pcl, m_tabNiveau, m_nNiveau);
  return static_cast<int>(pcl - pclTableau);
}

int CParallelTask::vnEmpileParametreAppel(CSLevel*& pclSommet) {
  CSLevel* const pclDebut = pclSommet;
  pclSommet->SetTypeSimple(0, false);
  ++pclSommet;
  const i32 nNbParametre = m_nNbParametre;
  for (i32 i = 0; i < nNbParametre; ++i) {
    const CSLevel& cl = m_pclParametre[i];
    if ((cl.wGetType() & ~u16{0x0100}) != kTYPE_RESULTAT_PRECEDENTE) {
      // (A plain value, the most common parameter, copied in line, as the
      // stack's copy would copy it; any other by that copy. The marker
      // above is a plain type's word: it is told apart first.)
      if (pclSommet->bCopieSimple(&cl)) {
        ++pclSommet;
      } else {
        CVM::CopiePile(pclSommet, &cl, 1);
      }
      continue;
    }
    const i32 nMot = cl.Lit<i32>(0);
    const i32 nIndice = cl.Lit<i32>(4);
    const i32 nNb = static_cast<i32>(m_tabPrecedente.size());
    if (nMot == 0 && nIndice == -1) {
      for (CParallelTask* pcl : m_tabPrecedente) {
        if (pcl != nullptr) {
          CVM::CopiePile(pclSommet, &pcl->m_clValeurRetour, 1);
        } else {
          (pclSommet++)->SetTypeSimple(0, false);
        }
      }
    } else if (nMot == 0 && nIndice >= 0 && nIndice < nNb && m_tabPrecedente[nIndice] != nullptr) {
      CVM::CopiePile(pclSommet, &m_tabPrecedente[nIndice]->m_clValeurRetour, 1);
    } else {
      (pclSommet++)->SetTypeSimple(0, false);
    }
  }
  const int n = static_cast<int>(pclSommet - pclDebut) - 1;
  pclSommet->SetTypeSimple(8, false);
  pclSommet->Ecrit<i32>(n);
  ++pclSommet;
  return n;
}

// ---- Construction and release ----------------------------------------------------------------

namespace {
using CLotTache = CLotTacheParallele;
// Whatever the lot's start, a task's last byte and the next task's first
// are on lines of their own.
constexpr bool bTachesSurLignesAParts() {
  if (CLotTache::kPAS % 64 != 0) return false;
  for (std::size_t nDebut = 0; nDebut < 64; nDebut += 16) {
    if (((nDebut + sizeof(CParallelTask) - 1) / 64 + 1) * 64 > nDebut + CLotTache::kPAS) return false;
  }
  return true;
}
static_assert(bTachesSurLignesAParts(), "two tasks of a lot share no cache line");
}  // namespace

void* CParallelTask::operator new(std::size_t n) {
  return n == sizeof(CParallelTask) ? CLotTache::Allocate() : ::operator new(n);
}

void CParallelTask::operator delete(void* p, std::size_t n) noexcept {
  if (n == sizeof(CParallelTask)) {
    CLotTache::Free(p);
  } else {
    ::operator delete(p);
  }
}

void CParallelTask::s_VideReserveLots() noexcept { CLotTache::s_VideReserve(); }

CParallelTask::CParallelTask(CDelegue* pclProcedure, u32 nOptions)
    : m_nIdentifiant(ms_nIDSuivant.fetch_add(1, std::memory_order_seq_cst) + 1),
      m_pclProcedure(pclProcedure),
      m_nOptions(nOptions) {
  if (m_pclProcedure != nullptr) m_pclProcedure->AddRef();
}

void CParallelTask::__AjouteContinuation(i32 nIndice, CParallelTask* pclSuivante) {
  if (m_tabContinuation.capacity() == 0) m_tabContinuation.reserve(10);
  m_tabContinuation.push_back({nIndice, pclSuivante});
}

CParallelTask::~CParallelTask() {
  if (m_pclSignalFin != nullptr) m_pclSignalFin->Release();
  if (m_pclVMParent != nullptr) m_pclVMParent->Release();
  m_clValeurRetour.__Vide();
}

CParallelTask* CParallelTask::s_pclConstruit(CDelegue* pclProcedure, IConstruitParametreValeur& clParametres,
                                             u32 nOptions, CVM* pclAppelant, CXError* pclErreur) {
  // 1.
  if (pclProcedure == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_SANS_PROCEDURE);
    return nullptr;
  }
  // 2.
  auto* pclTache = new CParallelTask(pclProcedure, nOptions);
  pclTache->m_pclParametre = pclTache->m_tabParametreTenu;
  const int n = clParametres.vnConstruitParametreValeur(pclTache->m_pclParametre, pclAppelant, pclErreur);
  pclTache->m_nNbParametre = n > 0 ? n : 0;
  // 3.
  if (n >= 0 && pclTache->bPrepareTache(pclAppelant, pclErreur)) return pclTache;
  pclTache->LibereReference(pclAppelant);
  return nullptr;
}

bool CParallelTask::bPrepareTache(CVM* pclAppelant, CXError* pclErreur) {
  // 1. The machine of the procedure's element instance, which the task's
  // machine belongs to. That machine itself is made (or a worker's kept one
  // taken) by the thread that runs the task: nothing of it is needed
  // before, the task keeping its instance machine, parameters and engine
  // context copy itself.
  CInstanceElement* pclInstance = m_pclProcedure->pclGetElement();
  CVM* pclParent = pclInstance != nullptr ? pclInstance->pclGetVM() : nullptr;
  if (pclParent == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_SANS_PROCEDURE);
    return false;
  }
  pclParent->AddRef();
  m_pclVMParent = pclParent;
  // The element words go to the task's machine, whose copy of the element
  // context holds none: they are cleared here, on the starting thread, as
  // the making of that machine here cleared them.
  if (pclParent->pGetContexteVM() != nullptr && pclParent->nGetInfoElement() != 0) pclParent->SetInfoElement(0);
  // 2.
  pclParent->AjouteUtilisateurGestVar();
  m_bUtiliseVariable = true;
  // 3.
  if ((m_nOptions & (kOPTION_COPIE_QB_1 | kOPTION_COPIE_QB_2)) != 0) {
    CExecContexteQB* pclSource = pclAppelant != nullptr ? pclAppelant->pclCreeContexteQB(pclErreur) : nullptr;
    const CopieContexteQB::EMode eMode =
        (m_nOptions & kOPTION_COPIE_QB_1) != 0 ? CopieContexteQB::MODE_1 : CopieContexteQB::MODE_2;
    m_pclContexteQBCopie =
        pclSource != nullptr ? CMainVM::pclCopieContexteQB(pclSource, eMode, pclAppelant, pclErreur) : nullptr;
    if (m_pclContexteQBCopie == nullptr) {
      if (pclErreur != nullptr && pclErreur->nGetUserErrorCode() == 0) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CONTEXTE_QB);
      }
      return false;
    }
  }
  return true;
}

void CParallelTask::SetContexteQBCopie(CContexteQB* pclCopie, CVM* pclVM) {
  CContexteQB* pclAncien = m_pclContexteQBCopie;
  m_pclContexteQBCopie = pclCopie;
  if (pclAncien != nullptr && pclAncien != pclCopie) pclAncien->vLibere(pclVM);
}

void CParallelTask::__LibereApresExecution(CVM* pclVM) {
  if (m_pclContexteQBCopie != nullptr) {
    CContexteQB* pcl = m_pclContexteQBCopie;
    m_pclContexteQBCopie = nullptr;
    if (m_pclVM != nullptr && m_pclVM->pclGetContexteQB() == pcl->vpclGetContexteExec()) m_pclVM->SetContexteQB(nullptr);
    pcl->vLibere(pclVM);
  }
  if (m_pclParametre != nullptr) {
    // (A plain value's purge ends nothing: the slot is only emptied.)
    for (i32 i = 0; i < m_nNbParametre; ++i) {
      CSLevel& cl = m_pclParametre[i];
      if (cl.bValeurSimple()) {
        cl.VideSimple();
      } else {
        cl.PurgeEtVide(pclVM);
      }
    }
    if (m_pclParametre != m_tabParametreTenu) delete[] m_pclParametre;
    m_pclParametre = nullptr;
  }
  m_nNbParametre = 0;
  // The globals' use given back with the task's machine, or, for a task
  // that never ran, with the machine they belong to.
  if (m_bUtiliseVariable && m_pclVMParent != nullptr) {
    m_bUtiliseVariable = false;
    m_pclVMParent->TermineVariable(m_pclVM != nullptr ? m_pclVM : m_pclVMParent);
  }
  if (m_pclProcedure != nullptr) {
    CDelegue* pcl = m_pclProcedure;
    m_pclProcedure = nullptr;
    pcl->Release();
  }
}

void CParallelTask::LibereReference(CCtxInfo* pclCtx) {
  LibereReference(pclCtx != nullptr ? static_cast<CVM*>(pclCtx->piGetVM()) : nullptr);
}

void CParallelTask::LibereReference(CVM* pclVM) {
  if (nAjouteUtilisation(-1) == 0) {
    std::vector<STContinuation> tabSuite;
    CVM* pclMachine = nullptr;
    CVM* pclParent = nullptr;
    {
      // No mutex: the last user is alone with the contents. What every
      // other user did is seen through the count (each gave its unit back
      // with release, the last took it with acquire), and a holder of the
      // object count alone (a queue's stale entry) reads only the state,
      // which a task without users never has at 3 (a queued task's entry
      // holds a use) and which is not changed here.
      tabSuite.swap(m_tabContinuation);
      __LibereApresExecution(pclVM);
      if (m_clValeurRetour.bProprietaire()) m_clValeurRetour.Purge(pclVM);
      m_clValeurRetour.__Vide();
      pclMachine = m_pclVM;
      m_pclVM = nullptr;
      pclParent = m_pclVMParent;
      m_pclVMParent = nullptr;
    }
    for (const STContinuation& st : tabSuite) st.pclSuivante->LibereReference(pclVM);
    if (pclMachine != nullptr) pclMachine->Release();
    if (pclParent != nullptr) pclParent->Release();
  }
  LibereObjet();
}

void CParallelTask::LibereReferenceSansLiberation() {
  nAjouteUtilisation(-1);
  LibereObjet();
}

// ---- State ----------------------------------------------------------------------------------

i32 CParallelTask::nGetEtat() {
  std::lock_guard<CMutex> clVerrou(m_clMutex);
  return m_nEtat;
}

bool CParallelTask::bValidePourExecution() const {
  // The marker read without the full barrier of CVM::bVivante: the task
  // holds a reference on its instance machine while it names it, so only
  // that machine's end (TermineKL) can change the marker, and nothing the
  // barrier would order is read by it after its store. Its waiting end
  // looks at the busy workers under the scheduler mutex, which a worker
  // entered busy before it takes, runs and ends a task here: either the
  // end sees the worker and waits for it, or the worker's entry came
  // after, and the marker's store is then seen through that mutex. The
  // other readers (a state asked, an end decided) hold the task's mutex and
  // race with an end that waits for nothing, with or without a barrier.
  return m_pclVMParent == nullptr || m_pclVMParent->nGetMarqueValide() == CVM::kMARQUE_VALIDE;
}

i32 CParallelTask::GetEtatExterne() {
  std::lock_guard<CMutex> clVerrou(m_clMutex);
  if (m_nEtat == ETAT_EXECUTION && !bValidePourExecution()) return ETAT_ANNULATION;
  return m_nEtat;
}

void CParallelTask::GetValeurRetourDebogueur(CSLevel* pclResultat) {
  std::lock_guard<CMutex> clVerrou(m_clMutex);
  if (pclResultat == nullptr) return;
  pclResultat->PurgeEtVide(nullptr);
  CSLevel* pcl = pclResultat;
  CVM::CopiePile(pcl, &m_clValeurRetour, 1);
}

CWaitableRefEvent* CParallelTask::pclGetSignalFin() {
  if (m_pclSignalFin == nullptr) m_pclSignalFin = new CWaitableRefEvent(1, 0);
  return m_pclSignalFin;
}

void CParallelTask::__SignaleFin() {
  if (m_pclSignalFin != nullptr) m_pclSignalFin->Signal();
}

// ---- Start and chaining ---------------------------------------------------------------------

bool CParallelTask::bExecute(CVM* pclAppelant, CXError* pclErreur) {
  // The worker is woken once the task's lock below is released.
  CParallelTaskScheduler::CReveilApresSection clReveil;
  std::lock_guard<CMutex> clVerrou(m_clMutex);
  if (m_nEtat != ETAT_CREE) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ETAT);
    return false;
  }
  CThread* pclThread = pclThreadDe(pclAppelant);
  if ((m_nOptions & kOPTION_THREAD_PRINCIPAL) != 0 && bThreadPrincipal(pclThread)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_THREAD_PRINCIPAL);
    return false;
  }
  CParallelTaskScheduler::s_Demarre()->AjouteTache_DansSection(this, pclThread);
  return true;
}

bool CParallelTask::bInitialiseContinuation(CParallelTask* pclPrecedente, CVM* pclAppelant, CXError* pclErreur) {
  bool bRemet = false;
  {
    CTSectionCritiqueMultiple<CParallelTask> clSection(this, &pclPrecedente, 1);
    if (m_nEtat != ETAT_CREE) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ETAT);
      return false;
    }
    const i32 e = pclPrecedente->m_nEtat;
    if (e == ETAT_ANNULATION || e == ETAT_ANNULE) {
      m_nEtat = ETAT_ANNULE;
      return true;
    }
    if (e == ETAT_TERMINE) {
      pclPrecedente->AddRefDouble();
      m_tabPrecedente.push_back(pclPrecedente);
      m_eChainage = CHAINAGE_UNE;
      bRemet = true;
    } else if (e >= ETAT_CREE && e <= ETAT_EXECUTION) {
      m_eChainage = CHAINAGE_UNE;
      AddRefDouble();
      pclPrecedente->__AjouteContinuation(0, this);
      m_nEtat = ETAT_CHAINE;
      return true;
    } else {
      m_nEtat = ETAT_ANNULE;
      return false;
    }
    if (bRemet) CParallelTaskScheduler::s_Demarre()->AjouteTache_DansSection(this, pclThreadDe(pclAppelant));
  }
  return true;
}

bool CParallelTask::bInitialiseContinuationTous(CParallelTask** tabPrecedente, i32 n, CVM* pclAppelant,
                                                CXError* pclErreur) {
  CTSectionCritiqueMultiple<CParallelTask> clSection(this, tabPrecedente, n);
  if (m_nEtat != ETAT_CREE) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ETAT);
    return false;
  }
  for (i32 i = 0; i < n; ++i) {
    const i32 e = tabPrecedente[i]->m_nEtat;
    if (e < ETAT_CREE || e > ETAT_TERMINE) {
      m_nEtat = ETAT_ANNULE;
      return true;
    }
  }
  for (i32 i = 0; i < n; ++i) {
    CParallelTask* pcl = tabPrecedente[i];
    if (pcl->m_nEtat == ETAT_TERMINE) {
      pcl->AddRefDouble();
      m_tabPrecedente.push_back(pcl);
    } else {
      ++m_nAttente;
      m_tabPrecedente.push_back(nullptr);
      AddRefDouble();
      pcl->__AjouteContinuation(i, this);
    }
  }
  m_eChainage = CHAINAGE_TOUTES;
  m_nVivante = 1;
  m_nEtat = ETAT_CHAINE;
  if (m_nAttente == 0) CParallelTaskScheduler::s_Demarre()->AjouteTache_DansSection(this, pclThreadDe(pclAppelant));
  return true;
}

bool CParallelTask::bInitialiseContinuationTousVide(CVM* pclAppelant, CXError* pclErreur) {
  std::lock_guard<CMutex> clVerrou(m_clMutex);
  if (m_nEtat != ETAT_CREE) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ETAT);
    return false;
  }
  m_eChainage = CHAINAGE_TOUTES;
  m_nVivante = 1;
  m_nEtat = ETAT_CHAINE;
  CParallelTaskScheduler::s_Demarre()->AjouteTache_DansSection(this, pclThreadDe(pclAppelant));
  return true;
}

bool CParallelTask::bInitialiseContinuationPremier(CParallelTask** tabPrecedente, i32 n, CVM* pclAppelant,
                                                   CXError* pclErreur) {
  CTSectionCritiqueMultiple<CParallelTask> clSection(this, tabPrecedente, n);
  if (m_nEtat != ETAT_CREE) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ETAT);
    return false;
  }
  i32 nCompte = n;
  for (i32 i = 0; i < n; ++i) {
    CParallelTask* pcl = tabPrecedente[i];
    const i32 e = pcl->m_nEtat;
    if (e == ETAT_ANNULATION || e == ETAT_ANNULE) {
      if (--nCompte == 0) {
        m_nEtat = ETAT_ANNULE;
        return true;
      }
    } else if (e == ETAT_TERMINE) {
      pcl->AddRefDouble();
      m_tabPrecedente.push_back(pcl);
      m_eChainage = CHAINAGE_PREMIERE;
      m_nEtat = ETAT_CHAINE;
      CParallelTaskScheduler::s_Demarre()->AjouteTache_DansSection(this, pclThreadDe(pclAppelant));
      return true;
    } else if (e < ETAT_CREE || e > ETAT_ANNULE) {
      m_nEtat = ETAT_ANNULE;
      return false;
    }
  }
  for (i32 i = 0; i < n; ++i) {
    CParallelTask* pcl = tabPrecedente[i];
    if (pcl->m_nEtat >= ETAT_CREE && pcl->m_nEtat <= ETAT_EXECUTION) {
      ++m_nVivante;
      AddRefDouble();
      pcl->__AjouteContinuation(-1, this);
    }
  }
  m_eChainage = CHAINAGE_PREMIERE;
  m_nAttente = 1;
  m_nEtat = ETAT_CHAINE;
  return true;
}

void CParallelTask::PrepareContinuation(i32 nIndice, CParallelTask* pclPrecedente, CThread* pclThreadFin) {
  bool bRemet = false;
  {
    std::lock_guard<CMutex> clVerrou(m_clMutex);
    switch (m_eChainage) {
      case CHAINAGE_UNE:
        pclPrecedente->AddRefDouble();
        m_tabPrecedente.push_back(pclPrecedente);
        bRemet = true;
        break;
      case CHAINAGE_PREMIERE:
        if (--m_nAttente == 0) {
          pclPrecedente->AddRefDouble();
          m_tabPrecedente.push_back(pclPrecedente);
          bRemet = true;
        }
        break;
      case CHAINAGE_TOUTES:
        if (nIndice >= 0 && nIndice < static_cast<i32>(m_tabPrecedente.size())) {
          pclPrecedente->AddRefDouble();
          m_tabPrecedente[static_cast<std::size_t>(nIndice)] = pclPrecedente;
        }
        bRemet = --m_nAttente == 0;
        break;
      default:
        break;
    }
    bRemet = bRemet && m_nEtat == ETAT_CHAINE;
  }
  if (bRemet) {
    CParallelTaskScheduler::CReveilApresSection clReveil;
    std::lock_guard<CMutex> clVerrou(m_clMutex);
    CParallelTaskScheduler::s_Demarre()->AjouteTache_DansSection(this, pclThreadFin);
  }
  LibereReferenceSansLiberation();
}

void CParallelTask::AnnuleContinuation(i32, CVM* pclVM) {
  std::vector<STContinuation> tabSuite;
  {
    std::lock_guard<CMutex> clVerrou(m_clMutex);
    bool bAnnule = false;
    if (m_eChainage == CHAINAGE_PREMIERE || m_eChainage == CHAINAGE_TOUTES) {
      bAnnule = --m_nVivante == 0;
    } else if (m_eChainage == CHAINAGE_UNE) {
      bAnnule = true;
    }
    if (bAnnule) {
      m_eChainage = CHAINAGE_AUCUN;
      __AnnuleTache(tabSuite, pclVM);
    }
  }
  for (const STContinuation& st : tabSuite) st.pclSuivante->AnnuleContinuation(st.nIndice, pclVM);
  LibereReferenceSansLiberation();
}

// ---- Cancellation ---------------------------------------------------------------------------

void CParallelTask::__AnnuleTache(std::vector<STContinuation>& tabSuite, CVM* pclVM) {
  switch (m_nEtat) {
    case ETAT_EXECUTION:
      m_nEtat = ETAT_ANNULATION;
      return;
    case ETAT_TERMINE:
    case ETAT_ANNULATION:
    case ETAT_ANNULE:
      return;
    default:
      break;
  }
  m_nEtat = ETAT_ANNULE;
  __LibereAnnulee(tabSuite, pclVM);
}

void CParallelTask::__LibereAnnulee(std::vector<STContinuation>& tabSuite, CVM* pclVM) {
  for (CParallelTask*& pcl : m_tabPrecedente) {
    if (pcl != nullptr) pcl->LibereReference(pclVM);
    pcl = nullptr;
  }
  __LibereApresExecution(m_pclVM != nullptr ? m_pclVM : m_pclVMParent);
  tabSuite.insert(tabSuite.end(), m_tabContinuation.begin(), m_tabContinuation.end());
  m_tabContinuation.clear();
  m_eChainage = CHAINAGE_AUCUN;
  if (m_pclVM != nullptr) {
    CVM* pcl = m_pclVM;
    m_pclVM = nullptr;
    pcl->Release();
  }
  if (m_pclVMParent != nullptr) {
    CVM* pcl = m_pclVMParent;
    m_pclVMParent = nullptr;
    pcl->Release();
  }
  __SignaleFin();
}

[[gnu::cold]] [[gnu::noinline]] void CParallelTask::AbandonneEnFile() {
  // The instance machine names the releases; held until the successors are
  // cancelled, the task giving its own reference back here.
  std::vector<STContinuation> tabSuite;
  CVM* pclVM = nullptr;
  {
    std::lock_guard<CMutex> clVerrou(m_clMutex);
    pclVM = m_pclVMParent;
    if (pclVM != nullptr) pclVM->AddRef();
    __LibereAnnulee(tabSuite, pclVM);
  }
  for (const STContinuation& st : tabSuite) st.pclSuivante->AnnuleContinuation(st.nIndice, pclVM);
  if (pclVM != nullptr) pclVM->Release();
}

void CParallelTask::DemandeAnnulation(CVM* pclVM) {
  std::vector<STContinuation> tabSuite;
  {
    std::lock_guard<CMutex> clVerrou(m_clMutex);
    __AnnuleTache(tabSuite, pclVM);
  }
  for (const STContinuation& st : tabSuite) st.pclSuivante->AnnuleContinuation(st.nIndice, pclVM);
}

// ---- Waiting --------------------------------------------------------------------------------

bool CParallelTask::bAttendFin(CSLevel* pclResultat, i32 nLimite, CThread* pclThread, CXError* pclErreur) {
  // 1.
  if ((m_nOptions & kOPTION_THREAD_PRINCIPAL) != 0 && bThreadPrincipal(pclThread)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_THREAD_PRINCIPAL);
    return false;
  }
  // A run that ended normally, its section closed: the returned value no
  // longer changes while the caller holds the task, and a plain one is
  // copied by reading it alone (any other copy may change counts the
  // mutex orders, and takes it below).
  if (m_bFinNormalePubliee.load(std::memory_order_acquire)) {
    if (pclResultat == nullptr) return true;
    // (An empty slot without extra information has nothing to purge: the
    // plain copy sets all it holds.)
    if (pclResultat->wGetType() != 0 || pclResultat->clGetType().pGetExtra() != nullptr) {
      pclResultat->PurgeEtVide(nullptr);
    }
    if (pclResultat->bCopieSimple(&m_clValeurRetour)) return true;
  }
  std::unique_lock<CMutex> clVerrou(m_clMutex);
  // 2.
  bool bAttend = false;
  switch (m_nEtat) {
    case ETAT_EXECUTION:
      // Run by this very thread (its own procedure, or one run in place
      // below the wait): it ends only once the wait returns.
      if (nLimite == -1 && m_idThreadExecution.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ATTENTE_SOI);
        return false;
      }
      bAttend = true;
      break;
    case ETAT_CHAINE:
    case ETAT_FILE_PRINCIPAL:
      bAttend = true;
      break;
    case ETAT_FILE:
      if (nLimite == -1 && (m_nOptions & kOPTION_THREAD_PRINCIPAL) == 0 && pclThread != nullptr) {
        // Run in place by the waiter; the queue's entry is dropped later.
        m_nEtat = ETAT_EXECUTION;
        nAjouteObjet(1);
        clVerrou.unlock();
        pclThread->ExecuteTache(this);
        clVerrou.lock();
      } else {
        bAttend = true;
      }
      break;
    case ETAT_TERMINE:
    case ETAT_ANNULATION:
    case ETAT_ANNULE:
      break;
    default:
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_NON_LANCEE);
      return false;
  }
  // 3.
  if (bAttend) {
    CWaitableRefEvent* pclSignal = pclGetSignalFin();
    pclSignal->AddRef();
    clVerrou.unlock();
    int nObtenu = 0;
    if (pclThread != nullptr) {
      pclThread->vThreadAttend(pclSignal, nLimite, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
    } else {
      nObtenu = pclSignal->vWaitTimeout(nLimite < 0 ? -1 : nLimite * 10) == 0 ? 1 : 0;
    }
    pclSignal->Release();
    if (nObtenu == 0) return false;
    clVerrou.lock();
  }
  // 4.
  switch (m_nEtat) {
    case ETAT_ANNULATION:
    case ETAT_ANNULE:
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ANNULEE);
        if (pclResultat == nullptr) pclErreur->SetErrorLevel(CXError::ERRORLEVEL_2);
      }
      return false;
    case ETAT_TERMINE:
      if (pclResultat != nullptr) {
        pclResultat->PurgeEtVide(nullptr);
        CSLevel* pcl = pclResultat;
        CVM::CopiePile(pcl, &m_clValeurRetour, 1);
      }
      return true;
    default:
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_NON_LANCEE);
      return false;
  }
}

// ---- Running --------------------------------------------------------------------------------

namespace {
// A run in place by a thread that waits for the task (CThread::ExecuteTache
// lends its thread to the task through a record of kind 4). A main-thread
// task's run (kind 3) is not one: its machine is not kept.
bool bEnPlace(const CThread* pclThread) {
  return pclThread != nullptr && pclThread->eGetType() == CThread::TYPE_TACHE_AUTRE;
}
}  // namespace

void CParallelTask::__FinExecution(i32 nEtatFinal, CThread* pclThread) {
  // The task's machine, or for a run not made its instance machine: the
  // machine the releases below name.
  CVM* pclVM = m_pclVM != nullptr ? m_pclVM : m_pclVMParent;
  std::vector<STContinuation> tabSuite;
  CVM* pclMachine = nullptr;
  CVM* pclParent = nullptr;
  {
    std::lock_guard<CMutex> clVerrou(m_clMutex);
    // 6. Decided in the section that ends the run: a cancellation asked
    // once the run returned (state 7) still makes it end cancelled.
    if (nEtatFinal == ETAT_TERMINE && (m_nEtat != ETAT_EXECUTION || !bValidePourExecution())) nEtatFinal = ETAT_ANNULE;
    m_nEtat = nEtatFinal;
    for (CParallelTask*& pcl : m_tabPrecedente) {
      if (pcl != nullptr) pcl->LibereReference(pclVM);
      pcl = nullptr;
    }
    m_tabPrecedente.clear();
    __LibereApresExecution(pclVM);
    tabSuite.swap(m_tabContinuation);
    // The machine and the instance machine leave the task in the same
    // section: from the final state on, no other thread reads them (a
    // state look reads the instance machine in state 5 only, a cancel of a
    // final state touches nothing, and the last release cannot come while
    // this run holds its use), and the continuations below name the
    // machine they are given.
    pclMachine = m_pclVM;
    m_pclVM = nullptr;
    pclParent = m_pclVMParent;
    m_pclVMParent = nullptr;
    __SignaleFin();
    if (nEtatFinal == ETAT_TERMINE) m_bFinNormalePubliee.store(true, std::memory_order_release);
  }
  for (const STContinuation& st : tabSuite) {
    if (nEtatFinal == ETAT_ANNULE) {
      st.pclSuivante->AnnuleContinuation(st.nIndice, pclVM);
    } else {
      st.pclSuivante->PrepareContinuation(st.nIndice, this, pclThread);
    }
  }
  if (pclMachine != nullptr) pclMachine->Termine();
  // The thread's record that the run made in its machine's context (which
  // holds a reference on the machine and on the task's engine context
  // copy) ends with the run, before the machine's keep is decided: left to
  // the thread's end notice, which comes after, it made every machine look
  // held by another where the notice reaches that context (an
  // application's, the main machine), and outlived the task where it does
  // not. A record the thread had before the run (another machine's) stays.
  if (pclMachine != nullptr && pclThread != nullptr) {
    if (CContexteExecution* pclContexte = pclMachine->pclGetContexteExecution()) {
      pclContexte->LibereThreadTache(pclThread, pclMachine);
    }
  }
  LibereReference(pclMachine != nullptr ? pclMachine : pclParent);
  // A worker keeps the machine of a task that ended normally for its next
  // task, made as new (CVMTache::bRemetANeuf), and the scheduler keeps that
  // of a run in place for its system thread's next one; any other is ended
  // here.
  if (pclMachine != nullptr) {
    CThreadTacheWorker* pclWorker = CThreadTacheWorker::s_pclDe(pclThread);
    CParallelTaskScheduler* pclScheduler =
        pclWorker == nullptr && bEnPlace(pclThread) ? CParallelTaskScheduler::s_pclGet() : nullptr;
    auto* pclTache = static_cast<CVMTache*>(pclMachine);
    if ((pclWorker != nullptr || pclScheduler != nullptr) && nEtatFinal == ETAT_TERMINE && pclTache->bRemetANeuf()) {
      if (pclWorker != nullptr) {
        pclWorker->GardeVMTache(pclTache);
      } else if (!pclScheduler->bGardeVMEnPlace(pclTache)) {
        pclMachine->Release();
      }
    } else {
      pclMachine->Release();
    }
  }
  if (pclParent != nullptr) pclParent->Release();
}

CVM* CParallelTask::__pclPrendVM(CThread* pclThread) {
  if (m_pclVMParent == nullptr || m_pclProcedure == nullptr) return nullptr;
  CVM* pclVM = nullptr;
  if (CThreadTacheWorker* pclWorker = CThreadTacheWorker::s_pclDe(pclThread)) {
    pclVM = pclWorker->pclPrendVMTache(m_pclVMParent);
  } else if (bEnPlace(pclThread)) {
    if (CParallelTaskScheduler* pclScheduler = CParallelTaskScheduler::s_pclGet()) {
      pclVM = pclScheduler->pclPrendVMEnPlace(m_pclVMParent);
    }
  }
  if (pclVM == nullptr) {
    // A machine refused to memory: the run is not made and ends cancelled.
    try {
      pclVM = new CVMTache(m_pclVMParent);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  if (m_pclContexteQBCopie != nullptr) pclVM->SetContexteQB(m_pclContexteQBCopie->vpclGetContexteExec());
  // Written without the lock: only the running thread reads the machine
  // while the task runs (the others read it, under the lock, in states 1
  // to 4, where it is null, or once the run's end took it out under the
  // lock, which orders this write before them).
  m_pclVM = pclVM;
  return pclVM;
}

void CParallelTask::ExecuteProcedureDirect(CThread* pclThread) {
  bool bSucces = false;
  CVM* pclVMAvant = pclThread != nullptr ? pclThread->m_pclVMCourante : nullptr;
  CVM* pclVM = __pclPrendVM(pclThread);
  if (pclVM != nullptr) {
    // 1.
    pclVM->SetThread(pclThread);
    pclVM->InitialisePileExecution();
    if (pclThread != nullptr) pclThread->m_pclVMCourante = pclVM;
    // 2.
    if (CContexteExecution* pclContexte = pclVM->pclGetContexteExecution(); pclContexte != nullptr && pclThread != nullptr) {
      pclContexte->pstNouveauThreadTache(pclThread, pclVM);
    }
    // 3. The copy is the thread's context here too (its record holds a
    // reference); without the database component the procedure is not run.
    bool bPret = true;
    if (m_pclContexteQBCopie != nullptr) {
      CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueThread);
      CContexteExecution* pclContexte = pclVM->pclGetContexteExecution();
      CContexteExecution::CContexteThread* pst =
          pclContexte != nullptr && pclThread != nullptr ? pclContexte->pstNouveauThread_SansSC(pclThread, pclVM)
                                                         : nullptr;
      CExecContexteQB* pclExec = m_pclContexteQBCopie->vpclGetContexteExec();
      if (pst != nullptr && pst->pclContexteQB == nullptr && pclExec != nullptr) {
        pclExec->vAddRef();
        pst->pclContexteQB = m_pclContexteQBCopie;
      }
      bPret = pclVM->piGetComposante(kCOMPOSANTE_QB, pclVM->pclGetErreur()) != nullptr;
    }
    // 4.
    CManipuleInstance clInstance;
    clInstance.SetInstanceClasse(m_pclProcedure->pclGetInstance(), CManipuleInstance::kREFERENCE_FORTE);
    // A main-thread task runs with the code object of its element's machine.
    IObjetAPCode* piObjet = nullptr;
    if ((m_nOptions & kOPTION_THREAD_PRINCIPAL) != 0) {
      CInstanceElement* pclElement = m_pclProcedure->pclGetElement();
      if (pclElement == nullptr) {
        bPret = false;
      } else if (CVM* pclVMElement = pclElement->pclGetVM()) {
        piObjet = pclVMElement->piGetObjetElement();
      }
    }
    // 5.
    if (bPret) {
      CCodeAExecuter clCode;
      clCode.nIdElement = m_pclProcedure->m_nIdElement;
      clCode.nTraitement = m_pclProcedure->m_nTraitement;
      clCode.pclInfo = m_pclProcedure->m_pclInfo;
      clCode.pclParent = m_pclProcedure->vpclGetTraitementParent();
      CExecContexteQB* pclContexteQB =
          m_pclContexteQBCopie != nullptr ? m_pclContexteQBCopie->vpclGetContexteExec() : nullptr;
      const std::thread::id idAvant = m_idThreadExecution.exchange(std::this_thread::get_id(), std::memory_order_relaxed);
      const int e = pclVM->eExecuteProcedure(clCode, *this, &m_clValeurRetour,
                                             clInstance.bDesigne() ? &clInstance : nullptr, piObjet, piObjet,
                                             pclContexteQB, 0, pclVM, pclVM->pclGetErreur());
      m_idThreadExecution.store(idAvant, std::memory_order_relaxed);
      // A handler the task entered is not armed again from this worker's
      // next task: its record (and the frame it holds) goes with the run,
      // here, rather than at the machine's end on another thread.
      CExceptionManager::s_OublieReactivation(pclVM);
      if (e == RESULTATCODE_ECHEC) {
        pclVM->__ErreurHorsExecution(pclVM->pclGetErreur());
      } else {
        // An error nobody took (a limit of the runs among them) was
        // reported by the machine, kept as the thread's, and unwound the
        // runs to here with success: the run failed.
        bSucces = pclThread == nullptr || !pclThread->bEtatFinRun();
      }
      // The record forgets an error it ended on, here or in the report
      // above, for a worker's next task.
      if (pclThread != nullptr && pclThread->bEtatFinRun()) pclThread->OublieFinRun();
    }
  }
  // 6. to 8.
  __FinExecution(bSucces ? ETAT_TERMINE : ETAT_ANNULE, pclThread);
  if (pclThread != nullptr) pclThread->m_pclVMCourante = pclVMAvant;
  if (gpclMainVM != nullptr && pclThread != nullptr) gpclMainVM->pclTermineThread(pclThread);
}

void CParallelTask::ExecuteProcedureScheduler(CThread* pclThread) {
  std::unique_lock<CMutex> clVerrou(m_clMutex);
  if (m_nEtat == ETAT_EXECUTION) {
    clVerrou.unlock();
    ExecuteProcedureDirect(pclThread);
  } else if (m_nEtat == ETAT_ANNULATION) {
    clVerrou.unlock();
    __FinExecution(ETAT_ANNULE, pclThread);
  }
}

void CParallelTask::ExecuteProcedureThreadPrincipal(CThread* pclThread) {
  std::unique_lock<CMutex> clVerrou(m_clMutex);
  if (m_nEtat == ETAT_FILE_PRINCIPAL && pclThread != nullptr) {
    m_nEtat = ETAT_EXECUTION;
    clVerrou.unlock();
    pclThread->ExecuteTache(this);
    return;
  }
  SetEtat_DansSection(ETAT_ANNULE);
  __SignaleFin();
  clVerrou.unlock();
  LibereReferenceSansLiberation();
}

void CParallelTask::RemplitTableauPrecedente(CSLevel* pclNiveau) {
  if (pclNiveau == nullptr) return;
  std::vector<CParallelTask*> tab;
  {
    std::lock_guard<CMutex> clVerrou(m_clMutex);
    tab = m_tabPrecedente;
  }
  int nNb = static_cast<int>(tab.size());
  auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
  pclTableau->SetTypeElement(CTypeCommun(CObjetAny::kTYPE_DINO));
  pclTableau->bAllocDynamique(1, &nNb, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, m_pclVM, nullptr);
  for (int i = 0; i < nNb; ++i) {
    if (tab[static_cast<std::size_t>(i)] == nullptr) continue;
    // The value's language face takes its own reference; the creation
    // reference is dropped.
    CObjetTacheParallele* pclValeur = CObjetTacheParallele::s_pclCreeObjet(tab[static_cast<std::size_t>(i)]);
    IObjetDINO* piFace = IObjetDINO::s_pclGetKLObjetDINO(static_cast<IObjetComposante*>(pclValeur), 1);
    CMemoireKL::s_EcritPointeur(pclTableau->pbyGetAdresseStructure(i), static_cast<CObjetDINO*>(piFace));
    pclValeur->vRelease();
  }
  pclNiveau->SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, true);
  pclNiveau->SetPointeur(pclTableau);
  pclTableau->vAddRef();
}

}  // namespace vj

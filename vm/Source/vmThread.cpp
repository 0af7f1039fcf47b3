// The machine's side of the language's threads: the global language
// critical section, the procedures' sections, stopping, waiting for and
// signalling threads by name, and the stop of every thread of a set.
#include <vector>

#include "include/IKLLibrary.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeExec.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/Source/VMstack.h"
#include "vm/types/CompteMT.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr unsigned int kERR_SIGNAL_SOI = 2903;
constexpr unsigned int kERR_ATTENTE_SOI = 2908;
constexpr unsigned int kERR_ATTENTE_PRINCIPAL = 2909;
constexpr unsigned int kWARN_THREAD_ARRETE = 2931;
constexpr unsigned int kWARN_THREAD_ARRETE_ENSEMBLE = 2932;
constexpr int kATTENTE_FIN_ENSEMBLE = 1000;  // hundredths of a second per thread of a set

bool __bPrincipal(const wchar_t* pszNom) { return pszNom != nullptr && std::wcscmp(pszNom, L".") == 0; }
bool __bVide(const wchar_t* pszNom) { return pszNom == nullptr || pszNom[0] == 0; }

void __Warning(CVM* pclVM, unsigned int nWarning, const wchar_t* pszNom) {
  if (pclVM == nullptr || !pclVM->AppelMacro_bWarningAnomalie()) return;
  _CXErrorModule0 clWarning(nWarning, pszNom != nullptr ? pszNom : L"");
  pclVM->SignaleWarningExecutionCodeCourant(&clWarning);
}

// The database component's generic action that names a thread's system
// thread.
constexpr unsigned int kACTION_THREAD_QB = 1;

}  // namespace

// ---- The global language critical section ----------------------------------------------

bool CVM::bDebutSectionCritiqueKL() {
  CThread* pclThread = m_pclThread;
  if (pclThread == nullptr) return true;
  const bool bReentree = ms_pclThreadEnSectionCritique.load() == pclThread;
  if (ms_clFileSectionCritiqueKL.eEntre(pclThread) == CThreadQueue::ENTREE_ATTENTE) {
    pclThread->AttendSignalInterne();
  }
  const bool bProprietaire = pthread_equal(ms_clFileSectionCritiqueKL.nGetProprietaire(), pclThread->m_nThreadSysteme);
  if (pclThread->m_bArret.load() && !bReentree) {
    // A thread being stopped does not hold the section: one that was handed
    // it passes it on; one taken out of the queue owns nothing. One that
    // was stopped before it asked was queued and its wait ended at once:
    // it takes its place out, or the section would later be handed to a
    // thread that never leaves it.
    ms_clFileSectionCritiqueKL.Retire(pclThread);
    if (pthread_equal(ms_clFileSectionCritiqueKL.nGetProprietaire(), pclThread->m_nThreadSysteme)) {
      ms_clFileSectionCritiqueKL.Sort();
    }
    return false;
  }
  if (!bProprietaire) return false;
  if (ms_pclThreadEnSectionCritique.load() != nullptr) {
    ++ms_nNbReentranceSectionCritique;
  }
  ms_pclThreadEnSectionCritique.store(pclThread);
  pclThread->m_bEnSectionCritiqueKL.store(1);
  return true;
}

void CVM::FinSectionCritiqueKL() {
  CThread* pclThread = m_pclThread;
  if (pclThread == nullptr || pclThread->m_bEnSectionCritiqueKL.load() == 0) return;
  if (ms_nNbReentranceSectionCritique > 0) {
    --ms_nNbReentranceSectionCritique;
    return;
  }
  ms_pclThreadEnSectionCritique.store(nullptr);
  pclThread->m_bEnSectionCritiqueKL.store(0);
  ms_clFileSectionCritiqueKL.Sort();
}

// A component gives the section up around blocking work, and takes it back.
void CVM::vLibereSectionCritique(STKLAppel* pstAppel) {
  if (pstAppel == nullptr || pstAppel != m_pclAppelCourant || pstAppel->bSectionTenue == 0) return;
  FinSectionCritiqueKL();
  pstAppel->bSectionTenue = 0;
}

void CVM::vReprendSectionCritique(STKLAppel* pstAppel) {
  if (pstAppel == nullptr || pstAppel != m_pclAppelCourant || !bMTEnCours() || pstAppel->bSectionGlobale == 0 ||
      pstAppel->bSectionTenue != 0) {
    return;
  }
  // Marked held only once entered (a thread told to stop while it waits
  // does not get it).
  if (bDebutSectionCritiqueKL()) pstAppel->bSectionTenue = 1;
}

// Only for a call that neither requires the section nor holds it.
void CVM::vPrendSectionCritique(STKLAppel* pstAppel) {
  if (pstAppel == nullptr || pstAppel != m_pclAppelCourant || !bMTEnCours() || pstAppel->bSectionGlobale != 0 ||
      pstAppel->bSectionTenue != 0) {
    return;
  }
  if (bDebutSectionCritiqueKL()) pstAppel->bSectionTenue = 1;
}

// ---- Procedures' sections ----------------------------------------------------------------

bool CVM::bDebutSectionCritiqueTraitement(CCodeTraitement* pclTraitement, u8& nPris) {
  nPris = 0;
  if (pclTraitement == nullptr) return true;
  // A procedure that its code declares a critical section is one for every
  // run, whatever the thread mode.
  if (pclTraitement->bSectionCritique()) {
    pclTraitement->clGetSectionCritique().lock();
    nPris = kSECTION_CODE;
  }
  if (!bMTEnCours() || gpclMainVM == nullptr || m_pclThread == nullptr) return true;
  // (Free mode, the common one, read inline: nothing more to take.)
  if ((gpclMainVM->nGetModeThread() & CMainVM::kMODE_THREAD_LIBRE) != 0) return true;
  CXPtr_Release<CWaitableRefEvent> clReveil;
  if (!gpclMainVM->bDebutSectionCritiqueTraitement(pclTraitement, m_pclThread, clReveil)) return true;
  nPris |= kSECTION_FILE;
  CThreadQueue& clFile = pclTraitement->clGetFileThread();
  while (clReveil) {
    m_pclThread->vThreadAttend(clReveil.Get(), -1, 0, nullptr, CThread::kBLOCAGE_ATTENTE);
    clReveil->Reset();
    if (m_pclThread->m_bArret.load()) {
      // Stopped while it waited: asking again would queue it once more each
      // round (its wait ends at once now) and leave the section, once
      // handed to it, owned by a thread that has gone. It gives its place
      // up as the global section's entry does: out of the queue, and a
      // hand-off that reached it already is passed on.
      clFile.Retire(m_pclThread);
      if (pthread_equal(clFile.nGetProprietaire(), m_pclThread->m_nThreadSysteme)) clFile.Sort();
      if ((nPris & kSECTION_CODE) != 0) pclTraitement->clGetSectionCritique().unlock();
      nPris = 0;
      return false;
    }
    // Still in the queue, whatever the mode is now: the hand-off made it the
    // owner (its entry is granted at once), or it waits on.
    clReveil.Libere();
    if (clFile.eEntre(m_pclThread) == CThreadQueue::ENTREE_ATTENTE) clReveil.Prend(m_pclThread->pclGetSignalInterne());
  }
  return true;
}

void CVM::FinSectionCritiqueTraitement(CCodeTraitement* pclTraitement, u8 nPris) {
  if (pclTraitement == nullptr) return;
  if ((nPris & kSECTION_FILE) != 0) pclTraitement->clGetFileThread().Sort();
  if ((nPris & kSECTION_CODE) != 0) pclTraitement->clGetSectionCritique().unlock();
}

// ---- Stopping and waiting by name --------------------------------------------------------

bool CVM::bArreteThread(const wchar_t* pszNom, int nTimeout, bool& bFini, CXError* pclErreur) {
  bFini = true;
  if (__bVide(pszNom)) return bArreteThreadCourant(pclErreur);
  if (__bPrincipal(pszNom)) {
    if (gpclMainVM != nullptr) gpclMainVM->FinProgramme(L"", 0, 0, 0);
    return true;
  }
  CTString strRecherche;
  strRecherche.SetStandard(pszNom);
  if (m_pclThread != nullptr && std::wcscmp(m_pclThread->strGetNomRecherche().pszGet(), strRecherche.pszGet()) == 0) {
    return m_pclThread->vbArreteExecutionInterne(pclErreur);
  }
  return bStopThread(pszNom, strRecherche.pszGet(), 1, nTimeout, bFini, pclErreur);
}

bool CVM::bThreadAttend(const wchar_t* pszNom, int nTimeout, bool& bFini, CXError* pclErreur) {
  bFini = true;
  if (__bPrincipal(pszNom)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ATTENTE_PRINCIPAL);
    return false;
  }
  CTString strRecherche;
  if (!__bVide(pszNom)) strRecherche.SetStandard(pszNom);
  if (__bVide(pszNom) ||
      (m_pclThread != nullptr && std::wcscmp(m_pclThread->strGetNomRecherche().pszGet(), strRecherche.pszGet()) == 0)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ATTENTE_SOI);
    return false;
  }
  return bStopThread(pszNom, strRecherche.pszGet(), 2, nTimeout, bFini, pclErreur);
}

bool CVM::bStopThread(const wchar_t* pszNom, const wchar_t* pszNomRecherche, unsigned int nFlags, int nTimeout,
                      bool& bFini, CXError* pclErreur) {
  bFini = true;
  if (gpclMainVM == nullptr) return true;
  CXPtr_Release<CWaitableRefEvent> clSignalFin;
  const int e = gpclMainVM->eStopThreadExterne(pszNomRecherche, clSignalFin, (nFlags & 1) != 0, pclErreur);
  if (e == 0) return false;
  if (e == 1) return true;
  if (e == 3) __Warning(this, kWARN_THREAD_ARRETE, pszNom);
  if (clSignalFin && m_pclThread != nullptr) {
    int nObtenu = 0;
    m_pclThread->vThreadAttend(clSignalFin.Get(), nTimeout, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
    bFini = nObtenu != 0;
  }
  return true;
}

bool CVM::bArreteThreadCourant(CXError* pclErreur) {
  return m_pclThread == nullptr || m_pclThread->vbArreteExecutionExterne(pclErreur);
}

// ---- The per-thread signal ---------------------------------------------------------------

void CVM::ThreadEnvoieSignal(const wchar_t* pszNom, CXError* pclErreur) {
  if (gpclMainVM == nullptr) return;
  if (__bPrincipal(pszNom)) {
    gpclMainVM->ThreadEnvoieSignal(nullptr);
    return;
  }
  CTString strRecherche;
  if (!__bVide(pszNom)) strRecherche.SetStandard(pszNom);
  if (__bVide(pszNom) ||
      (m_pclThread != nullptr && std::wcscmp(m_pclThread->strGetNomRecherche().pszGet(), strRecherche.pszGet()) == 0)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_SIGNAL_SOI);
    return;
  }
  gpclMainVM->ThreadEnvoieSignal(strRecherche.pszGet());
}

bool CVM::bThreadAttendSignal(int nTimeout, bool& bRecu) {
  bRecu = true;
  if (m_pclThread == nullptr) return true;
  CXPtr_Release<CWaitableRefEvent> clSignal;
  {
    CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueThread);
    clSignal.Prend(m_pclThread->vpclGetSignalSynchro());
  }
  if (!clSignal) return true;
  int nObtenu = 0;
  m_pclThread->vThreadAttend(clSignal.Get(), nTimeout, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
  bRecu = nObtenu != 0;
  clSignal->Reset();
  return true;
}

void CVM::ThreadPause(int nDuree) { CThread::ThreadAttend(nDuree); }

// ---- Stop of a set -----------------------------------------------------------------------

void CVM::ArreteToutThread(CEnsembleThread* pclEnsemble) {
  if (pclEnsemble == nullptr) return;
  if (gpclMainVM == nullptr) {
    // No registry: each thread of the set is only asked to stop.
    _CXErrorModule0 clErreur;
    for (int i = 0; i < pclEnsemble->nGetNbElement(); ++i) {
      CThread* pcl = (*pclEnsemble)[i];
      if (pcl != nullptr && !pthread_equal(pcl->m_nThreadSysteme, pthread_self())) pcl->vbArreteExecutionInterne(&clErreur);
    }
    return;
  }
  CThread* pclCourant = CThread::s_pclGetThreadCourant();
  std::vector<CMainVM::STArreteThread> tabArret;
  {
    // The three locks in the one order every path takes them: thread
    // creation, the thread registry, the waiting queues (the stop of each
    // thread takes the last two again).
    CSectionSiMT clCreation(CMainVM::ms_stSectionCritiqueCreationThread);
    CSectionSiMT clRegistre(CMainVM::ms_stSectionCritiqueThread);
    CThreadQueue::s_BloqueFile();
    if (pclCourant != nullptr) pclCourant->vDebloqueSignalSynchro(0);
    gpclMainVM->StopToutThread(*pclEnsemble, tabArret);
    CThreadQueue::s_DebloqueFile();
  }
  CVM* pclVM = pclCourant != nullptr ? pclCourant->m_pclVMCourante : nullptr;
  for (CMainVM::STArreteThread& st : tabArret) {
    if (pclCourant != nullptr) {
      pclCourant->vThreadAttend(st.pclSignalFin, kATTENTE_FIN_ENSEMBLE, 0, nullptr, CThread::kBLOCAGE_ATTENTE);
    } else {
      st.pclSignalFin->vWaitTimeout(kATTENTE_FIN_ENSEMBLE * 10);
    }
    __Warning(pclVM, kWARN_THREAD_ARRETE_ENSEMBLE, st.strNom.pszGet());
    st.pclSignalFin->Release();
  }
}

// ---- The body and the end of a language thread ------------------------------------------

void CVM::StartThread(CSLevel* pclResultat) {
  CThread* pclThread = m_pclThread;
  const bool bRun = m_nNbParametreThread >= -1;
  if (pclThread != nullptr) pclThread->m_pclCodeEnCours = m_pclCodeExec;
  // The database component, when the thread has it already, learns the
  // system thread that now runs it.
  if (pclThread != nullptr) {
    if (const STInfoComposante* pst = pclThread->pstGetInfo(kCOMPOSANTE_QB); pst != nullptr && pst->piLibrairie != nullptr) {
      pst->piLibrairie->dwActionGenerique(kACTION_THREAD_QB, static_cast<unsigned long>(pclThread->m_nThreadSysteme));
    }
  }
  if (pclThread != nullptr) pclThread->vDebutExecution();
  if (bRun) __MainRun(m_piObjetAPCode, m_piObjetAPCodeOrigine, nullptr);
  if (pclThread != nullptr) pclThread->m_pclCodeEnCours = nullptr;
  CApresLiberationThread* pclAction = nullptr;
  {
    CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueCreationThread);
    // Out of the set of the instance whose method it ran; the instance's
    // reference goes.
    if (pclThread != nullptr) pclThread->DetacheInstance_SCCT(this);
    if (bRun) {
      __AfterRun();
      if (gpclMainVM != nullptr) gpclMainVM->ArreteListeTimer(&m_clListeTimer, this);
      if (m_nNbParametreThread >= 0) bDepileNiveau(m_nNbParametreThread + 1);
      CSLevel* pclRetour = pclGetNiveau(1);
      if (pclResultat != nullptr && pclRetour != nullptr) {
        pclResultat->Take(pclRetour);
      }
      bDepileNiveau(1);
    }
    m_nNbParametreThread = -2;
    // The machine may be gone after this.
    pclAction = __pclTermineThreadLangage();
  }
  if (pclAction != nullptr) pclAction->vExecuteEtLibere();
}

// ---- External threads --------------------------------------------------------------

CVM* CVM::__pclGetCTEVM(int eCTE) {
  if (eCTE < 0 || eCTE >= kNB_THREAD_EXTERNE || gpclMainVM == nullptr) return nullptr;
  CThread* pclThread = gpclMainVM->pclGetThreadExterne(eCTE);
  if (pclThread == nullptr) return nullptr;
  if (m_tabVMThreadExterne[eCTE] == nullptr) {
    CVM* pclVM = s_pclCreeVM_ThreadExterne(this, pclThread);
    pclVM->CopieContexte(this);
    m_tabVMThreadExterne[eCTE] = pclVM;
  }
  return m_tabVMThreadExterne[eCTE];
}

// 290
IVM* CVM::vpiInitialiseThreadExterne() {
  return gpclMainVM != nullptr ? gpclMainVM->vpiInitialiseThreadExterne_OBSOLETE(this) : nullptr;
}

// 291: on the machine that vpiInitialiseThreadExterne gave, on its thread.
void CVM::vTermineThreadExterne() {
  CThread* pclThread = m_pclThread;
  if (pclThread == nullptr) {
    Release();
    return;
  }
  if (gpclMainVM != nullptr) gpclMainVM->__LogFinThread(pclThread);
  if (CThread::s_pclGetThreadCourant() == pclThread) CThread::s_SetThreadCourant(nullptr);
  if (gpclMainVM != nullptr) gpclMainVM->__TransmetInformation(CMainVM::kINFORMATION_FIN_THREAD, pclThread);
  if (pclThread->m_pclVMPropre == this) pclThread->m_pclVMPropre = nullptr;
  if (pclThread->m_pclVMCourante == this) pclThread->m_pclVMCourante = nullptr;
  // The machine goes while its record still exists; `this` is not used
  // after.
  Release();
  // Nobody waits for such a thread by name, but an end signal taken all
  // the same is signalled and given back rather than left behind.
  if (CApresLiberationThread* pclAction = pclThread->vpclFinExecution()) pclAction->vExecuteEtLibere();
  CMainVM::s_TermThread();
}

CApresLiberationThread* CVM::__pclTermineThreadLangage() {
  CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueCreationThread);
  CThread* pclThread = m_pclThread;
  if (pclThread == nullptr) {
    Release();
    return nullptr;
  }
  if (pclThread->m_pclVMParent != nullptr) pclThread->m_pclVMParent->tabGetThread().SupprimeThread_SCCT(pclThread);
  // (A thread ended without its body, as for an external run, leaves its
  // instance's set here.)
  pclThread->DetacheInstance_SCCT(this);
  if (gpclMainVM != nullptr) gpclMainVM->StopThread(pclThread);
  if (pclThread->m_pclVMPropre == this) pclThread->m_pclVMPropre = nullptr;
  if (pclThread->m_pclVMCourante == this) pclThread->m_pclVMCourante = nullptr;
  // The context that registered the thread outlives this machine.
  CContexteExecution* pclContexte = pclGetContexteExecution();
  Release();
  if (pclContexte != nullptr) pclContexte->__LibereContexteThread(pclThread);
  if (gpclMainVM != nullptr) return gpclMainVM->pclTermineThread(pclThread);
  return pclThread->vpclFinExecution();
}

}  // namespace vj

// The main machine's registry of language threads: the table of threads,
// the thread mode, automatic names, stops, per-thread signals and external
// threads.
#include <sched.h>

#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/CVisiteurOperationContexte.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CompteMT.h"

namespace vj {

// Module description passed to each SetUserError call in the procedure checks below.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr unsigned int kERR_PROCEDURE_THREAD = 1027;
// Used by bVerifieProcedureThread when the thread already running the procedure has a name to
// report; the next constant serves when that name is empty.
constexpr unsigned int kERR_PROCEDURE_EN_COURS = 2918;
constexpr unsigned int kERR_PROCEDURE_EN_COURS_SANS_NOM = 2922;
constexpr unsigned int kUEL_PROCEDURE_REFUSEE = 133;
constexpr u32 kINFO_REFUS_THREAD = 0x6;  // flag bits 1 and 2 of the code information

}  // namespace

// ---- Table ---------------------------------------------------------------------------

void CMainVM::s_Sablier(bool bAffiche) {
  // The hook is read once into a local, so the pointer tested is the pointer called. With no hook
  // set the call does nothing.
  if (auto pfn = ms_pfnSablier) pfn(bAffiche);
}

// Number 0 is the main thread; table threads count from 1, so 1 reads index 0 and 3 reads index 2.
CThread* CMainVM::pclGetThread(int n) {
  if (n == 0) return m_pclThreadPrincipal;
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  return m_tabThread[n - 1];
}

// Counts table entries. nGetNbThread can differ, because external threads and
// __AjouteThread_DansSection raise m_nNbThread without adding an entry.
int CMainVM::nGetNbThreadTable() {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  return m_tabThread.nGetNbElement();
}

// Takes no section itself: the caller must hold ms_stSectionCritiqueThread while the table is
// walked. The text is compared exactly with each thread's search name, not its display name, so
// callers pass a name already in that form. The first match wins; null finds nothing.
CThread* CMainVM::__pclGetThread(const wchar_t* pszNomRecherche) {
  if (pszNomRecherche == nullptr) return nullptr;
  for (int i = 0; i < m_tabThread.nGetNbElement(); ++i) {
    CThread* pcl = m_tabThread[i];
    if (std::wcscmp(pcl->strGetNomRecherche().pszGet(), pszNomRecherche) == 0) return pcl;
  }
  return nullptr;
}

bool CMainVM::bThreadExiste(const wchar_t* pszNomRecherche) {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  return __pclGetThread(pszNomRecherche) != nullptr;
}

// Unlike bThreadExiste, this accepts a display name and converts it with SetStandard before the
// lookup. Null is looked up as an empty name, and -1 means that no thread in the table matched.
int CMainVM::nGetEtatThread(const wchar_t* pszNom) {
  CTString strNom;
  strNom.SetStandard(pszNom != nullptr ? pszNom : L"");
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  CThread* pcl = __pclGetThread(strNom.pszGet());
  return pcl != nullptr ? pcl->m_nEtat : -1;
}

// Returns the mode as it was before the change; -1 only reads it. In the request, bit 0 clears
// mode bit 0 and bit 1 sets it. As the clearing comes first, a request of 3 always leaves the bit
// set. Mode bit 1 is reported but not changed here.
int CMainVM::nModeThread(int nDemande) {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  const u32 nAvant = m_nModeThread.load(std::memory_order_relaxed);
  if (nDemande != -1) {
    u32 nMode = nAvant;
    if ((nDemande & 1) != 0 && (nMode & 1) != 0) nMode &= ~1u;
    if ((nDemande & 2) != 0 && (nMode & 1) == 0) nMode |= 1u;
    m_nModeThread.store(nMode, std::memory_order_release);
  }
  // The answer adds one value per bit, 1 or 2 for bit 0 and 4 or 8 for bit 1: mode 0 gives 5, mode
  // 1 gives 6, mode 2 gives 9 and mode 3 gives 10.
  return ((nAvant & 1) != 0 ? 2 : 1) + ((nAvant & 2) != 0 ? 8 : 4);
}

i32 CMainVM::nGetNbThread() {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  return m_nNbThread;
}

// ActiveMTEnCours comes first here, as on the other paths in this file that raise m_nNbThread. The
// entry and the count then change in one hold of the section, so no reader using the section sees
// one without the other.
void CMainVM::AjouteThread(CThread* pclThread, CCodeExec* pclCode) {
  ActiveMTEnCours();
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  m_tabThread.xAjoute(pclThread);
  ++m_nNbThread;
  __LogDebutThread(pclThread, pclCode);
}

// Stops the thread, then drops its entry and its count. The result of the stop is not consulted:
// the entry goes even if the stop fails, with the error left in m_clErreurArret. A thread not in
// the table is left alone, and the thread object is not deleted here.
void CMainVM::StopThread(CThread* pclThread) {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  for (int i = 0; i < m_tabThread.nGetNbElement(); ++i) {
    if (m_tabThread[i] != pclThread) continue;
    pclThread->vbArreteExecutionInterne(&m_clErreurArret);
    __LogFinThread(pclThread);
    m_tabThread.SupprimeCompacte(i);
    --m_nNbThread;
    return;
  }
}

// Removes the entry only: unlike StopThread, it neither stops the thread, nor logs its end, nor
// lowers m_nNbThread.
void CMainVM::SupprimeThreadArretService(CThread* pclThread) {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  for (int i = 0; i < m_tabThread.nGetNbElement(); ++i) {
    if (m_tabThread[i] == pclThread) {
      m_tabThread.SupprimeCompacte(i);
      return;
    }
  }
}

// Moves the count without touching the table and takes no section, so the caller must already be
// inside it. __SupprimeThread_DansSection is the counterpart.
void CMainVM::__AjouteThread_DansSection() {
  ActiveMTEnCours();
  ++m_nNbThread;
}

void CMainVM::__SupprimeThread_DansSection() { --m_nNbThread; }

// Only builds the thread object; AjouteThread is what puts a thread in the table. A null pclInfo
// skips the refusal test, and a null pclErreur still refuses, but silently.
CThread* CMainVM::pclAlloueThread(const wchar_t* pszNom, const CCodeInfo* pclInfo, int, CThread* pclParent,
                                  CXError* pclErreur) {
  // Either bit of the mask is enough to refuse: flags 0x4 are refused, while 0x1 passes.
  if (pclInfo != nullptr && (pclInfo->m_dwFlagsInfo & kINFO_REFUS_THREAD) != 0) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PROCEDURE_THREAD, pclInfo->m_clNom.pszGet());
      pclErreur->AddDebugMessagePrintf(L"UEL = %d", kUEL_PROCEDURE_REFUSEE);
    }
    return nullptr;
  }
  return new CThreadUtilisateur(pszNom, pclParent, CThread::TYPE_UTILISATEUR, 1);
}

// Draws numbers until the search form of the name belongs to no thread in the table. The name is
// not reserved there, but the shared counter has moved on, so the next call tries another number.
CTString CMainVM::cszGetNomThreadAutomatique(const wchar_t* pszPrefixe) {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  CTString strNom;
  CTString strRecherche;
  for (;;) {
    const i32 n = ms_nNumThreadAutomatique.fetch_add(1);
    strNom.Vide();
    if (pszPrefixe != nullptr && pszPrefixe[0] != 0) {
      // The number is padded to at least three digits: 7 gives "007" after the prefix, and 1234
      // stays "1234".
      strNom.AddPrintf(L"%s - %03d", pszPrefixe, n);
    } else {
      strNom.AddPrintf(L"Automatique - %03d", n);
    }
    strRecherche.SetStandard(strNom.pszGet());
    if (__pclGetThread(strRecherche.pszGet()) == nullptr) return strNom;
  }
}

// True when no table thread is running this very code information, compared by address. The main
// thread is not examined.
bool CMainVM::bVerifieProcedureThread(const wchar_t* pszNom, const CCodeInfo* pclInfo, CXError* pclErreur) {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  for (int i = 0; i < m_tabThread.nGetNbElement(); ++i) {
    CThread* pcl = m_tabThread[i];
    // Threads with no current procedure are passed over first, so a null pclInfo can never match
    // one of them and the check succeeds.
    if (pcl->m_pclInfoEnCours == nullptr || pcl->m_pclInfoEnCours != pclInfo) continue;
    if (pclErreur != nullptr) {
      const wchar_t* pszProcedure = pclInfo != nullptr ? pclInfo->m_clNom.pszGet() : L"";
      if (pcl->strGetNom().pszGet()[0] == 0) {
        pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PROCEDURE_EN_COURS_SANS_NOM, pszProcedure);
      } else {
        pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PROCEDURE_EN_COURS, pszNom != nullptr ? pszNom : L"",
                                pcl->strGetNom().pszGet(), pszProcedure);
      }
    }
    return false;
  }
  return true;
}

// The main thread is told separately, before the table threads. The section stays held across
// these calls, so the table cannot change under the loop.
void CMainVM::FinAutomatismeProcedureThread(const CCodeInfo* pclInfo) {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  if (m_pclThreadPrincipal != nullptr) m_pclThreadPrincipal->FinAutomatismeProcedure(pclInfo);
  for (int i = 0; i < m_tabThread.nGetNbElement(); ++i) m_tabThread[i]->FinAutomatismeProcedure(pclInfo);
}

// ---- Stops and signals ---------------------------------------------------------------

bool CMainVM::bStopThreadInterne(CThread* pclThread, CXPtr_Release<CWaitableRefEvent>& clSignalFin,
                                 CXError* pclErreur) {
  clSignalFin.Libere();
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  // The end signal is fetched before the stop is requested, so the caller has something to wait on
  // even if the thread ends at once. It is also handed over when the stop fails.
  clSignalFin.Prend(pclThread->vpclGetSignalFin());
  return pclThread->vbArreteExecutionInterne(pclErreur);
}

// Result codes: 1 no such thread, 2 found but no stop requested, 3 stop succeeded, 0 stop failed.
// With 1 the signal stays released; in the other cases it is taken from the thread.
int CMainVM::eStopThreadExterne(const wchar_t* pszNomRecherche, CXPtr_Release<CWaitableRefEvent>& clSignalFin,
                                bool bArret, CXError* pclErreur) {
  clSignalFin.Libere();
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  CThread* pcl = __pclGetThread(pszNomRecherche);
  if (pcl == nullptr) return 1;
  clSignalFin.Prend(pcl->vpclGetSignalFin());
  if (!bArret) return 2;
  return pcl->vbArreteExecutionInterne(pclErreur) ? 3 : 0;
}

// Requests the stops without waiting for the ends; tabArret gives the caller what it needs to
// wait. The creation section is held while bStopThreadInterne enters the thread section, so code
// needing both must take them in that order to avoid a deadlock.
void CMainVM::StopToutThread(CEnsembleThread& clEnsemble, std::vector<STArreteThread>& tabArret) {
  CSectionSiMT clSection(ms_stSectionCritiqueCreationThread);
  const pthread_t nAppelant = pthread_self();
  for (int i = 0; i < clEnsemble.nGetNbElement(); ++i) {
    CThread* pcl = clEnsemble[i];
    // The calling thread is skipped, otherwise it would stop itself and figure in the list of
    // threads to wait for.
    if (pcl == nullptr || pthread_equal(pcl->m_nThreadSysteme, nAppelant)) continue;
    CXPtr_Release<CWaitableRefEvent> clSignal;
    // Threads whose stop failed, or that gave no end signal, are left out of the list.
    if (!bStopThreadInterne(pcl, clSignal, &m_clErreurArret) || !clSignal) continue;
    STArreteThread st;
    st.pclSignalFin = clSignal.Get();
    // This reference belongs to the record: clSignal gives up its own at the end of the iteration.
    clSignal.Get()->AddRef();
    st.hThread = pcl->m_hThread;
    st.strNom = pcl->strGetNom();
    tabArret.push_back(std::move(st));
  }
}

void CMainVM::ThreadEnvoieSignal(const wchar_t* pszNomRecherche) {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  // A null name means the main thread; an unknown name sends nothing.
  CThread* pcl = pszNomRecherche == nullptr ? m_pclThreadPrincipal : __pclGetThread(pszNomRecherche);
  if (pcl != nullptr) pcl->vDebloqueSignalSynchro(1);
}

void CMainVM::StopThreadPrincipal() { FinProgramme(L"", 0, 0, 0); }

// ---- External threads ----------------------------------------------------------------

CMainVM::CThreadExterne* CMainVM::CThreadExterne::pclGetThread(void* pCleCherchee) {
  // The chain's head is embedded in m_tabThreadExterne and may be empty, which a null pclThread
  // marks. Without that test, a search for the null key, which bCreeThreadExterne uses, could
  // match an empty head.
  for (CThreadExterne* p = this; p != nullptr; p = p->pclSuivant) {
    if (p->pclThread != nullptr && p->pCle == pCleCherchee) return p;
  }
  return nullptr;
}

// Fills the head if it is empty, otherwise links a new node just behind it: A, B becomes A, C, B.
// The use count starts at 0 and the caller raises it.
CMainVM::CThreadExterne* CMainVM::CThreadExterne::pclAjoute(CThread* pcl, void* pCleAjoutee) {
  if (pclThread == nullptr) {
    pclThread = pcl;
    pCle = pCleAjoutee;
    nUtilisation = 0;
    return this;
  }
  auto* p = new CThreadExterne{pcl, pCleAjoutee, 0, pclSuivant};
  pclSuivant = p;
  return p;
}

void CMainVM::CThreadExterne::Supprime(CThreadExterne* pclEntree) {
  if (pclEntree == this) {
    // The head cannot be deleted, being part of the array, so the second entry is copied into it
    // and that node is freed. This keeps the rule that an empty head has no followers, but entry
    // pointers must not be kept across a removal. The thread object is left to the caller.
    if (CThreadExterne* p = pclSuivant) {
      *this = *p;
      delete p;
    } else {
      *this = CThreadExterne{};
    }
    return;
  }
  for (CThreadExterne* p = this; p->pclSuivant != nullptr; p = p->pclSuivant) {
    if (p->pclSuivant == pclEntree) {
      p->pclSuivant = pclEntree->pclSuivant;
      delete pclEntree;
      return;
    }
  }
}

// Must run on the external thread itself, as SetThreadSystemeCourant and the stack address below
// describe the calling thread. A known key returns the same object with one more use, and each use
// needs its own bDetruitThreadExterne.
CThread* CMainVM::pclCreeThreadExterne(int eCTE, void* pCle, CXError*) {
  if (eCTE < 0 || eCTE >= kNB_THREAD_EXTERNE) return nullptr;
  std::lock_guard<std::recursive_mutex> clVerrou(ms_stSectionCritiqueThreadExterne);
  CThreadExterne& clChaine = m_tabThreadExterne[eCTE];
  if (CThreadExterne* p = clChaine.pclGetThread(pCle)) {
    ++p->nUtilisation;
    return p->pclThread;
  }
  auto* pclThread = new CThreadUtilisateur(L"", m_pclThreadPrincipal, CThread::TYPE_EXTERNE, 1);
  pclThread->SetThreadSystemeCourant();
  int nPosition = 0;
  const auto n = reinterpret_cast<std::uintptr_t>(&nPosition);
  // The address of a local stands for the present stack position, and the guard lies 524304 bytes
  // (0x80010) below it: 0x7f0000100000 gives 0x7f000007fff0. An address of 524288 or less gives 0.
  pclThread->m_nGardePile = n <= 524288 ? 0 : n - 524304;
  ActiveMTEnCours();
  ++m_nNbThread;
  CThreadExterne* p = clChaine.pclAjoute(pclThread, pCle);
  ++p->nUtilisation;
  return pclThread;
}

// Returns the thread in the chain's head, whatever its key, or null for an empty chain or a kind
// out of range.
CThread* CMainVM::pclGetThreadExterne(int eCTE) {
  if (eCTE < 0 || eCTE >= kNB_THREAD_EXTERNE) return nullptr;
  std::lock_guard<std::recursive_mutex> clVerrou(ms_stSectionCritiqueThreadExterne);
  return m_tabThreadExterne[eCTE].pclThread;
}

int CMainVM::nGetUtilisationThreadExterne(int eCTE, void* pCle) {
  if (eCTE < 0 || eCTE >= kNB_THREAD_EXTERNE) return 0;
  std::lock_guard<std::recursive_mutex> clVerrou(ms_stSectionCritiqueThreadExterne);
  CThreadExterne* p = m_tabThreadExterne[eCTE].pclGetThread(pCle);
  return p != nullptr ? p->nUtilisation : 0;
}

// An unknown kind or key counts as already destroyed and returns true. If the thread refuses to
// stop, the result is false and its entry stays in the chain.
bool CMainVM::bDetruitThreadExterne(int eCTE, void* pCle, CXError* pclErreur) {
  if (eCTE < 0 || eCTE >= kNB_THREAD_EXTERNE) return true;
  CThread* pclFini = nullptr;
  {
    std::lock_guard<std::recursive_mutex> clVerrou(ms_stSectionCritiqueThreadExterne);
    CThreadExterne& clChaine = m_tabThreadExterne[eCTE];
    CThreadExterne* p = clChaine.pclGetThread(pCle);
    if (p == nullptr) return true;
    // Only the last use goes further: after two creations the first call takes 2 to 1 and returns,
    // the second reaches 0 and stops the thread.
    if (--p->nUtilisation > 0) return true;
    if (!p->pclThread->vbArreteExecutionInterne(pclErreur)) return false;
    // Kept for use after the block: the entry is unlinked under the mutex, so no lookup can find
    // the thread any more, while the notice and the deletion run with the mutex released.
    pclFini = p->pclThread;
    clChaine.Supprime(p);
    --m_nNbThread;
  }
  // Told while the record still exists, so that its identity cannot
  // already name another thread.
  __TransmetInformation(kINFORMATION_FIN_THREAD, pclFini);
  delete pclFini;
  return true;
}

CVM* CMainVM::pclCreeVMThreadExterne(CThread* pclThread) {
  CVM* pclProjet = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclVMProjet : nullptr;
  CVM* pclVM = CVM::s_pclCreeVM_ThreadExterne(pclProjet, pclThread);
  if (CContexteExecution* pclContexte = pclVM->pclGetContexteExecution()) {
    CSectionSiMT clSection(ms_stSectionCritiqueThread);
    // The new thread's record is added with the thread section held here on the context's behalf.
    pclContexte->pstNouveauThread_SansSC(pclThread, pclVM);
  }
  return pclVM;
}

void CMainVM::LibereVMThreadExterne(CVM* pclVM) {
  if (pclVM == nullptr) return;
  // Its context lets go of the record made with it.
  CContexteExecution* pclContexte = pclVM->pclGetContexteExecution();
  // The context is reached through the machine, so it must drop the thread's record before
  // Release, which may destroy the machine.
  if (pclContexte != nullptr && pclVM->pclGetThread() != nullptr) pclContexte->__LibereContexteThread(pclVM->pclGetThread());
  pclVM->Release();
}

// To be called on the thread being attached, since it records the calling system thread, its stack
// guard and its current thread object. The new thread gets an automatic name and no parent, and
// enters neither the table nor the external chains.
IVM* CMainVM::vpiInitialiseThreadExterne(IVM* piVM, unsigned int nFlags) {
  const CTString strNom = cszGetNomThreadAutomatique(nullptr);
  const CThread::EType eType =
      (nFlags & kFLAG_THREAD_EXTERNE_INIT) != 0 ? CThread::TYPE_EXTERNE_INIT : CThread::TYPE_EXTERNE;
  auto* pclThread = new CThreadUtilisateur(strNom.pszGet(), nullptr, eType, 1);
  __LogDebutThreadExterne(pclThread);
  CVM* pclVM = CVM::s_pclCreeVM_ThreadExterne(piVM != nullptr ? static_cast<CVM*>(piVM) : nullptr, pclThread);
  pclThread->SetThreadSystemeCourant();
  int nPosition = 0;
  pclThread->m_nGardePile = CThread::s_nGardePile(&nPosition);
  // The new machine is both the thread's own and its current one before the thread object becomes
  // current.
  pclThread->m_pclVMPropre = pclVM;
  pclThread->m_pclVMCourante = pclVM;
  s_InitThread();
  CThread::s_SetThreadCourant(pclThread);
  return pclVM;
}

CApresLiberationThread* CMainVM::pclTermineThread(CThread* pclThread) {
  if (pclThread == nullptr) return nullptr;
  // The notice goes out before the execution is ended, while the thread object still identifies
  // this thread.
  __TransmetInformation(kINFORMATION_FIN_THREAD, pclThread);
  return pclThread->vpclFinExecution();
}

// The notice goes to the global components' contexts, then to the
// project's (each passing it to its own sets first).
void CMainVM::__TransmetInformation(unsigned int nCode, CThread* pclThread) {
  if (pclThread == nullptr) return;
  // A thread's end reaches nothing but its records (the contexts pass any
  // other notice by): a thread without one of its own in any table, as
  // most tasks' runs leave theirs (their run's end took out the record it
  // made), is told nowhere. Its count is read as a context's is (see
  // CContexteExecution::__LibereContexteThread): a record of this thread
  // added by itself or by a thread it is ordered after was counted before
  // that order.
  if (nCode == kINFORMATION_FIN_THREAD && pclThread->nGetNbRecordContexte() == 0) return;
  TransmetInformationGlobal(nCode, reinterpret_cast<unsigned long>(pclThread));
  __TransmetInformationREC(nCode, pclThread, 1);
}

bool CMainVM::bCreeThreadExterne(int nGenre, CXError* pclErreur) {
  // The null key gives each kind one shared entry: repeated calls raise its use count, and the
  // two-argument bDetruitThreadExterne lowers it.
  return pclCreeThreadExterne(nGenre, nullptr, pclErreur) != nullptr;
}

bool CMainVM::bDetruitThreadExterne(int nGenre, CXError* pclErreur) {
  return bDetruitThreadExterne(nGenre, nullptr, pclErreur);
}

bool CMainVM::bSupprimeToutThreadExterne(CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> clVerrou(ms_stSectionCritiqueThreadExterne);
  for (CThreadExterne& clChaine : m_tabThreadExterne) {
    // Use counts are ignored here. Removing the head pulls the next entry into it, so the loop
    // always works on the head until it is empty. A refused stop leaves that thread and the
    // remaining ones in place.
    while (clChaine.pclThread != nullptr) {
      CThread* pcl = clChaine.pclThread;
      if (!pcl->vbArreteExecutionInterne(pclErreur)) return false;
      clChaine.Supprime(&clChaine);
      delete pcl;
    }
  }
  return true;
}

}  // namespace vj

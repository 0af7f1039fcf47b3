/*
 * Gives the language its parallel task values and the functions that start, chain, cancel and wait
 * for them. A CObjetTacheParallele is a counted holder of one reference on a CParallelTask, or of
 * none, and its section protects that pointer. The functions start the scheduler before building
 * or chaining a task, then work on the task inside the value. Functions that return a value give
 * the caller one reference on it, and null reports failure. Chaining keeps the sections of the
 * values involved locked, whereas waiting is done outside them.
 */
#include "vm/startup/CObjetTacheParallele.h"

#include <algorithm>

#include "util/platform/WinTime.h"
#include "util/strings/CXYString.h"
#include "include/CCtxInfo.h"
#include "vm/Source/CVM.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CParallelTask.h"
#include "vm/startup/CParallelTaskScheduler.h"
#include "vm/startup/CThread.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// A null context gives a null machine, which the callers pass on as it is.
CVM* pclVMDe(CCtxInfo* pclCtx) { return pclCtx != nullptr ? static_cast<CVM*>(pclCtx->piGetVM()) : nullptr; }

// The thread on whose behalf a machine waits.
CThread* pclThreadDe(CVM* pclVM) {
  // The machine's own thread comes first; the current thread serves when there is no machine or it
  // has no thread.
  CThread* pcl = pclVM != nullptr ? pclVM->pclGetThread() : nullptr;
  return pcl != nullptr ? pcl : CThread::s_pclGetThreadCourant();
}

void ErreurSansTache(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_VIDE);
}

// Locks the sections of several values (and one more when given) together,
// in ascending address order.
class CSectionsValeurs {
 public:
  // Null values are skipped here and left for the caller to report. A value present twice is
  // locked twice by the same thread, which the recursive mutex allows.
  CSectionsValeurs(const std::vector<CObjetTacheParallele*>& tab, const CObjetTacheParallele* pclAutre) {
    for (const CObjetTacheParallele* pcl : tab) {
      if (pcl != nullptr) m_tabMutex.push_back(&pcl->clGetSection());
    }
    if (pclAutre != nullptr) m_tabMutex.push_back(&pclAutre->clGetSection());
    // One common order for all callers: two threads locking the same values in opposite orders
    // would otherwise block each other.
    std::sort(m_tabMutex.begin(), m_tabMutex.end());
    for (std::recursive_mutex* p : m_tabMutex) p->lock();
  }
  ~CSectionsValeurs() {
    // Unlocks once per entry, duplicates included, so each recursive lock is balanced.
    for (std::size_t i = m_tabMutex.size(); i-- > 0;) m_tabMutex[i]->unlock();
  }
  CSectionsValeurs(const CSectionsValeurs&) = delete;
  CSectionsValeurs& operator=(const CSectionsValeurs&) = delete;

 private:
  std::vector<std::recursive_mutex*> m_tabMutex;
};

// A new task value for the procedure value's single treatment.
CObjetTacheParallele* pclNouvelleValeur(CVM* pclVM, CObjetProcedure* pclProcedure,
                                        IConstruitParametreValeur& clParametres, int nOptions, CXError* pclErreur) {
  CCtxInfo clCtx(pclVM);
  return CObjetTacheParallele::s_pclCreeObjet(&clCtx, pclErreur, pclProcedure, clParametres, nOptions);
}

// Uses the release that takes a context, so that the task reference is given back in the name of
// this machine.
void LibereValeur(CVM* pclVM, CObjetTacheParallele* pcl) {
  CCtxInfo clCtx(pclVM);
  if (pcl != nullptr) pcl->vReleaseContexte(&clCtx);
}

}  // namespace

// ---- The value ------------------------------------------------------------------------------

CObjetTacheParallele* CObjetTacheParallele::s_pclCreeObjet(CCtxInfo*, CXError*) {
  return new CObjetTacheParallele(nullptr);
}

// Builds the task before the value, so a failure leaves no value to free. The reference obtained
// from s_pclConstruit passes to the new value without another being added.
CObjetTacheParallele* CObjetTacheParallele::s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur,
                                                           CObjetProcedure* pclProcedure,
                                                           IConstruitParametreValeur& clParametres, int nOptions) {
  CDelegue* pclDelegue = nullptr;
  if (pclProcedure != nullptr) {
    pclDelegue = pclProcedure->pclGetTraitementUnique(pclErreur);
    // A procedure was given but yields no single delegate: creation stops. A null procedure, by
    // contrast, goes on with a null delegate.
    if (pclDelegue == nullptr) return nullptr;
  }
  CParallelTask* pclTache = CParallelTask::s_pclConstruit(pclDelegue, clParametres,
                                                          nOptions == -1 ? 0u : static_cast<u32>(nOptions),
                                                          pclVMDe(pclCtx), pclErreur);
  if (pclTache == nullptr) return nullptr;
  return new CObjetTacheParallele(pclTache);
}

CObjetTacheParallele* CObjetTacheParallele::s_pclCreeObjet(CParallelTask* pclTache) {
  // The caller keeps its own reference, so the value takes one more. A null task gives an empty
  // value.
  if (pclTache != nullptr) pclTache->AddRefDouble();
  return new CObjetTacheParallele(pclTache);
}

void CObjetTacheParallele::__LibereTache(CVM* pclVM) {
  CParallelTask* pcl = m_pclTache;
  // The pointer is cleared before the release, so code run by the release finds the value already
  // empty rather than holding a task it has given up.
  m_pclTache = nullptr;
  if (pcl != nullptr) pcl->LibereReference(pclVM);
}

int CObjetTacheParallele::vRelease() {
  // The count falls without deleting, because the task reference must be given back before the
  // object goes.
  const int n = nRetireSansDetruire();
  if (n == 0) {
    // The task reference goes too, in a context naming the main machine.
    __LibereTache(gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclVMProjet : nullptr);
    delete this;
  }
  return n;
}

// Same end of life as vRelease, but the task is released in the caller's machine instead of the
// main one. Nothing may touch the object after a call that removes the last reference.
void CObjetTacheParallele::vReleaseContexte(CCtxInfo* pclCtx) {
  if (nRetireSansDetruire() != 0) return;
  __LibereTache(pclVMDe(pclCtx));
  delete this;
}

void CObjetTacheParallele::vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) {
  // A source of another type becomes null in the cast, and CopieObjet then leaves the value as it
  // is.
  CopieObjet(pclCtx, pclErreur, this, dynamic_cast<CObjetTacheParallele*>(piSource));
}

// Copies share the task: only the reference is duplicated, never the task's work. An empty source
// empties the destination.
void CObjetTacheParallele::CopieObjet(CCtxInfo* pclCtx, CXError*, CObjetTacheParallele* pclValeur,
                                      const CObjetTacheParallele* pclSource) {
  if (pclValeur == nullptr || pclSource == nullptr || pclValeur == pclSource) return;
  CParallelTask* pclTache = nullptr;
  {
    // The source section is left before the destination section is taken. Copies running in
    // opposite directions between two values therefore never hold one while waiting for the other.
    std::lock_guard<std::recursive_mutex> clVerrou(pclSource->m_clSection);
    pclTache = pclSource->m_pclTache;
    // Taken before the destination lets go of its task: if both values share the same one, its
    // count cannot reach zero in between.
    if (pclTache != nullptr) pclTache->AddRefDouble();
  }
  std::lock_guard<std::recursive_mutex> clVerrou(pclValeur->m_clSection);
  pclValeur->__LibereTache(pclVMDe(pclCtx));
  pclValeur->m_pclTache = pclTache;
}

// Returns the pointer without adding a reference, so the caller has none to give back. An empty
// value sets the user error and returns null.
CParallelTask* CObjetTacheParallele::GetTache(CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clSection);
  if (m_pclTache == nullptr) ErreurSansTache(pclErreur);
  return m_pclTache;
}

// The section covers only the reading of the pointer and the taking of a reference. Waiting under
// it would block each thread that wants the state of this value until the task ends.
bool CObjetTacheParallele::GetValeurRenvoyee(CCtxInfo* pclCtx, bool bDebogueur, CSLevel* pclResultat,
                                             CXError* pclErreur) {
  CParallelTask* pclTache = nullptr;
  {
    std::lock_guard<std::recursive_mutex> clVerrou(m_clSection);
    pclTache = m_pclTache;
    if (pclTache == nullptr) {
      ErreurSansTache(pclErreur);
      return false;
    }
    // The task stays while the reader waits (the value may let go of it).
    pclTache->AddRefDouble();
  }
  bool b = true;
  CVM* pclVM = pclVMDe(pclCtx);
  if (bDebogueur) {
    // The debugger reads the return value without going through bAttendFin, and the function then
    // reports true.
    pclTache->GetValeurRetourDebogueur(pclResultat);
  } else {
    // -1 sets no time limit, and the result is written to pclResultat by the wait itself.
    b = pclTache->bAttendFin(pclResultat, -1, pclThreadDe(pclVM), pclErreur);
  }
  // Balances the reference taken above on both paths; the task must not be used after it.
  pclTache->LibereReference(pclVM);
  return b;
}

i32 CObjetTacheParallele::GetEtatInterne() {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clSection);
  // An empty value reports 0 and raises no error.
  return m_pclTache != nullptr ? m_pclTache->GetEtatExterne() : 0;
}

i32 CObjetTacheParallele::GetEtat() {
  const i32 n = GetEtatInterne();
  // gnTabEtat translates internal states 0 to 8. Anything outside gives 0 instead of reading past
  // the table.
  return n >= 0 && n <= 8 ? gnTabEtat[n] : 0;
}

bool CObjetTacheParallele::bTerminee() {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clSection);
  return m_pclTache != nullptr && m_pclTache->nGetEtat() == CParallelTask::ETAT_TERMINE;
}

bool CObjetTacheParallele::bAnnulee() {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clSection);
  if (m_pclTache == nullptr) return false;
  const i32 n = m_pclTache->nGetEtat();
  // A cancellation that is still under way counts as cancelled, just like a completed one.
  return n == CParallelTask::ETAT_ANNULATION || n == CParallelTask::ETAT_ANNULE;
}

// ---- The language functions -----------------------------------------------------------------

CObjetTacheParallele* CFonctionTacheParallele::TacheParalleleExecute(CVM* pclVM, CObjetProcedure* pclProcedure,
                                                                     IConstruitParametreValeur& clParametres,
                                                                     int nOptions, CXError* pclErreur) {
  CParallelTaskScheduler::s_Demarre();
  CObjetTacheParallele* pcl = pclNouvelleValeur(pclVM, pclProcedure, clParametres, nOptions, pclErreur);
  if (pcl == nullptr) return nullptr;
  // The section is not needed yet: the new value is known to this call alone.
  if (!pcl->pclGetTacheSansSection()->bExecute(pclVM, pclErreur)) {
    // The caller receives no value on failure, so the only reference is dropped here and the task
    // goes with it.
    LibereValeur(pclVM, pcl);
    return nullptr;
  }
  return pcl;
}

CObjetTacheParallele* CFonctionTacheParallele::TacheParalleleExecute(CVM* pclVM, CObjetTacheParallele* pclValeur,
                                                                     CXError* pclErreur) {
  CParallelTaskScheduler::s_Demarre();
  if (pclValeur == nullptr) return nullptr;
  CParallelTask* pclTache = pclValeur->GetTache(pclErreur);
  if (pclTache == nullptr) return nullptr;
  pclTache->bExecute(pclVM, pclErreur);
  // The value handed back is the caller's own, so it needs a second reference for the result.
  pclValeur->vAddRef();
  return pclValeur;
}

CObjetTacheParallele* CFonctionTacheParallele::TacheParalleleExecuteApres(CVM* pclVM,
                                                                          CObjetTacheParallele* pclPrecedente,
                                                                          CObjetProcedure* pclProcedure,
                                                                          IConstruitParametreValeur& clParametres,
                                                                          int nOptions, CXError* pclErreur) {
  CParallelTaskScheduler::s_Demarre();
  CObjetTacheParallele* pcl = pclNouvelleValeur(pclVM, pclProcedure, clParametres, nOptions, pclErreur);
  if (pcl == nullptr) return nullptr;
  bool b = false;
  if (pclPrecedente != nullptr) {
    // Held until the chaining is done, so that a copy into the preceding value cannot release its
    // task meanwhile. The new value needs no lock, as no other thread knows it.
    std::lock_guard<std::recursive_mutex> clVerrou(pclPrecedente->clGetSection());
    CParallelTask* pclTache = pclPrecedente->pclGetTacheSansSection();
    if (pclTache == nullptr) {
      ErreurSansTache(pclErreur);
    } else {
      b = pcl->pclGetTacheSansSection()->bInitialiseContinuation(pclTache, pclVM, pclErreur);
    }
  }
  // Also reached when pclPrecedente is null, in which case no user error is set here.
  if (!b) {
    LibereValeur(pclVM, pcl);
    return nullptr;
  }
  return pcl;
}

CObjetTacheParallele* CFonctionTacheParallele::TacheParalleleExecuteApres(CVM* pclVM,
                                                                          CObjetTacheParallele* pclPrecedente,
                                                                          CObjetTacheParallele* pclSuivante,
                                                                          CXError* pclErreur) {
  CParallelTaskScheduler::s_Demarre();
  if (pclPrecedente == nullptr || pclSuivante == nullptr) return nullptr;
  // Both tasks are read and chained under the same locks. Passing the same value twice does not
  // block, since its recursive section is simply entered twice.
  CSectionsValeurs clSections({pclPrecedente}, pclSuivante);
  CParallelTask* pclTacheSuivante = pclSuivante->pclGetTacheSansSection();
  CParallelTask* pclTachePrecedente = pclPrecedente->pclGetTacheSansSection();
  if (pclTacheSuivante == nullptr || pclTachePrecedente == nullptr) {
    ErreurSansTache(pclErreur);
    return nullptr;
  }
  // On failure pclSuivante gains no reference and stays with its caller.
  if (!pclTacheSuivante->bInitialiseContinuation(pclTachePrecedente, pclVM, pclErreur)) return nullptr;
  pclSuivante->vAddRef();
  return pclSuivante;
}

// REQUIRES: the sections of the values in tab held by the caller, since the tasks are read without
// locking. With bToutes the next task follows all of them, otherwise the first to finish.
bool CFonctionTacheParallele::__s_bChaineApresTab(CVM* pclVM, const TabTache& tab, bool bToutes,
                                                  CParallelTask* pclSuivante, CXError* pclErreur) {
  std::vector<CParallelTask*> tabTache;
  tabTache.reserve(tab.size());
  for (CObjetTacheParallele* pcl : tab) {
    CParallelTask* pclTache = pcl != nullptr ? pcl->pclGetTacheSansSection() : nullptr;
    if (pclTache == nullptr) {
      ErreurSansTache(pclErreur);
      // Every entry is checked before any chaining, so one null or empty value leaves pclSuivante
      // untouched.
      return false;
    }
    tabTache.push_back(pclTache);
  }
  if (bToutes) {
    // Waiting for all of nothing is a valid request and has its own initialisation.
    if (tabTache.empty()) return pclSuivante->bInitialiseContinuationTousVide(pclVM, pclErreur);
    return pclSuivante->bInitialiseContinuationTous(tabTache.data(), static_cast<i32>(tabTache.size()), pclVM,
                                                    pclErreur);
  }
  // No first task can ever finish in an empty list, so this is a user error rather than a
  // continuation that would never start.
  if (tabTache.empty()) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TACHE_ETAT);
    return false;
  }
  return pclSuivante->bInitialiseContinuationPremier(tabTache.data(), static_cast<i32>(tabTache.size()), pclVM,
                                                     pclErreur);
}

CObjetTacheParallele* CFonctionTacheParallele::TacheParalleleExecuteApresTab(CVM* pclVM, const TabTache& tab,
                                                                             bool bToutes,
                                                                             CObjetProcedure* pclProcedure,
                                                                             IConstruitParametreValeur& clParametres,
                                                                             int nOptions, CXError* pclErreur) {
  CParallelTaskScheduler::s_Demarre();
  CObjetTacheParallele* pcl = pclNouvelleValeur(pclVM, pclProcedure, clParametres, nOptions, pclErreur);
  if (pcl == nullptr) return nullptr;
  bool b = false;
  {
    // The block releases the sections before the failed value is freed below. The new value is not
    // among them, being still private to this call.
    CSectionsValeurs clSections(tab, nullptr);
    b = __s_bChaineApresTab(pclVM, tab, bToutes, pcl->pclGetTacheSansSection(), pclErreur);
  }
  if (!b) {
    LibereValeur(pclVM, pcl);
    return nullptr;
  }
  return pcl;
}

CObjetTacheParallele* CFonctionTacheParallele::TacheParalleleExecuteApresTab(CVM* pclVM, const TabTache& tab,
                                                                             bool bToutes,
                                                                             CObjetTacheParallele* pclSuivante,
                                                                             CXError* pclErreur) {
  CParallelTaskScheduler::s_Demarre();
  if (pclSuivante == nullptr) return nullptr;
  // The next value is locked in the same sorted pass as the list. Taking its section separately
  // would break the address order. It may also appear in tab.
  CSectionsValeurs clSections(tab, pclSuivante);
  CParallelTask* pclTache = pclSuivante->pclGetTacheSansSection();
  if (pclTache == nullptr) {
    ErreurSansTache(pclErreur);
    return nullptr;
  }
  if (!__s_bChaineApresTab(pclVM, tab, bToutes, pclTache, pclErreur)) return nullptr;
  // As the result is the caller's own value, it leaves with one more reference.
  pclSuivante->vAddRef();
  return pclSuivante;
}

void CFonctionTacheParallele::TacheParalleleDemandeAnnulation(CVM* pclVM, CObjetTacheParallele* pclValeur,
                                                              CXError* pclErreur) {
  // A null value is ignored without an error; an empty one sets the user error through GetTache.
  CParallelTask* pclTache = pclValeur != nullptr ? pclValeur->GetTache(pclErreur) : nullptr;
  if (pclTache != nullptr) pclTache->DemandeAnnulation(pclVM);
}

void CFonctionTacheParallele::TacheParalleleDemandeAnnulation(CVM* pclVM, const TabTache& tab, CXError* pclErreur) {
  // An entry without a task does not stop the loop, so the remaining tasks still receive their
  // request.
  for (CObjetTacheParallele* pcl : tab) {
    CParallelTask* pclTache = pcl != nullptr ? pcl->GetTache(pclErreur) : nullptr;
    if (pclTache != nullptr) pclTache->DemandeAnnulation(pclVM);
  }
}

bool CFonctionTacheParallele::TacheParalleleAttend(CVM* pclVM, CObjetTacheParallele* pclValeur, int nLimite,
                                                   CXError* pclErreur) {
  CParallelTask* pclTache = pclValeur != nullptr ? pclValeur->GetTache(pclErreur) : nullptr;
  if (pclTache == nullptr) return false;
  // No result is wanted here, hence the null level; false covers a missing task as well as a
  // failed wait.
  return pclTache->bAttendFin(nullptr, nLimite, pclThreadDe(pclVM), pclErreur);
}

// Waits for the tasks one after another with a single limit shared by all, so the total does not
// grow with the number of tasks. The first missing task or failed wait ends the call with false,
// and an empty list gives true at once.
bool CFonctionTacheParallele::TacheParalleleAttendToutes(CVM* pclVM, const TabTache& tab, int nLimite,
                                                         CXError* pclErreur) {
  u32 nAvant = GetTickCount();
  int nReste = nLimite;
  for (CObjetTacheParallele* pcl : tab) {
    CParallelTask* pclTache = pcl != nullptr ? pcl->GetTache(pclErreur) : nullptr;
    if (pclTache == nullptr) return false;
    if (!pclTache->bAttendFin(nullptr, nReste, pclThreadDe(pclVM), pclErreur)) return false;
    // A negative limit means unlimited and is passed unchanged to each wait.
    if (nReste >= 0) {
      const u32 nMaintenant = GetTickCount();
      // Ticks are milliseconds and the limit is in hundredths of a second: with 50 left, a wait of
      // 230 ms takes off 23 and leaves 27. The unsigned difference stays right when the tick
      // counter wraps.
      nReste -= static_cast<int>((nMaintenant - nAvant) / 10);
      nAvant = nMaintenant;
      // A remainder below zero would read as unlimited: 5 left and 80 ms spent gives -3, brought
      // back to 0 so that the next task is only checked.
      if (nReste < 0) nReste = 0;
    }
  }
  return true;
}

// Returns the former setting and, when a value is given, replaces it. Parameter 1 is the
// scheduler's maximum; other numbers change nothing and return the default string.
CAny CFonctionTacheParallele::TacheParalleleParametre(CVM* pclVM, int nParametre, const CAny* pclValeur) {
  CAny clResultat;
  // The default result follows the string mode of the machine: narrow characters in ANSI mode,
  // wide ones otherwise or without a machine.
  const bool bAnsi = pclVM != nullptr && pclVM->vbCompatibleAnsi16();
  if (bAnsi) {
    const CXYString<char> str;
    clResultat.__SetType(19);
    clResultat.pclGetKind()->SetValue(&str);
  } else {
    const CXYString<wchar_t> str;
    clResultat.__SetType(16);
    clResultat.pclGetKind()->SetValue(&str);
  }
  clResultat.SetFlags(0);
  CParallelTaskScheduler* pclScheduler = CParallelTaskScheduler::s_Demarre();
  if (nParametre != 1) return clResultat;
  // Read before the change below: with a maximum of 4 and a given value of 8, the call returns 4
  // and leaves 8.
  const i32 nMaximum = pclScheduler->nGetMaximum();
  clResultat.__SetType(8);
  clResultat.pclGetKind()->SetValue(&nMaximum);
  clResultat.SetFlags(0);
  int n = 0;
  // nGetINT returns 0 on success, so a value that does not convert leaves the maximum alone, as
  // does a null pointer.
  if (pclValeur != nullptr && pclValeur->nGetINT(&n) == 0) pclScheduler->SetMaximum(n);
  return clResultat;
}

}  // namespace vj

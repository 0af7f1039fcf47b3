// Thread built-ins: start, wait for, stop, signal and pause the language's
// threads, and read their state and the process-wide thread mode. The work
// is the calling machine's and the main machine's (vmThread.cpp,
// CMainVMThread.cpp); these methods check their time-outs, switch the
// process into multithread mode and give the global language critical
// section up before any wait, so that a thread never waits for another
// while it holds it.
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"

namespace vj {

namespace {

constexpr unsigned int kERR_TIMEOUT = 2920;
constexpr unsigned int kERR_PAUSE = 2921;

}  // namespace

// A time-out below -1 is refused before anything else happens.
bool CComposanteVM::__bVerifieTimeout(int nTimeout) {
  // For example, -1 and 0 pass, while -2 raises the error with -2 as its parameter. Callers return
  // at once on false, so a refused time-out neither switches the process into multithread mode nor
  // releases the section.
  if (nTimeout >= -1) return true;
  RaiseError(&gstMyModuleInfo0, kERR_TIMEOUT, nTimeout);
  return false;
}

// The global section goes for the rest of the call (the machine takes it
// back only if the call record asks it to).
void CComposanteVM::__LibereSectionCritiqueAppel() {
  // Without a calling machine nothing is released, and the caller goes on as it would otherwise.
  CVM* pclVM = __pclVMAppel();
  if (pclVM != nullptr) pclVM->vLibereSectionCritique(pstGetAppelCourant());
}

// The calling machine's own thread comes first. The current system thread's object is used only
// when there is no machine or the machine has no thread, and that answer may be null too, so
// callers must test it.
CThread* CComposanteVM::__pclThreadAppel() const {
  CVM* pclVM = __pclVMAppel();
  CThread* pcl = pclVM != nullptr ? pclVM->pclGetThread() : nullptr;
  return pcl != nullptr ? pcl : CThread::s_pclGetThreadCourant();
}

void CComposanteVM::ThreadExecute(const wchar_t* pszNom, int nMode, const wchar_t* pszProcedure) {
  CVM* pclVM = __pclVMAppel();
  STKLAppel* pst = pstGetAppelCourant();
  // Both the machine and the call record are needed, since the new thread's arguments are counted
  // from the record. Without either one the call ends silently, before the mode switch.
  if (pclVM == nullptr || pst == nullptr) return;
  ActiveMTEnCours();
  // The count is in the low 16 bits of the field, and the first three parameters are the name, the
  // mode and the procedure. A call with 5 parameters therefore passes 2 on to the procedure; one
  // with 2 gives -1, which is held to 0 below.
  const int nNbParametre = (pst->nNbParametre & 0xFFFF) - 3;
  if (!pclVM->bThreadExecute(pszNom, nMode, pszProcedure, nNbParametre < 0 ? 0 : nNbParametre, pst)) {
    // bThreadExecute receives no error object, so its error is read from the machine and copied to
    // this component.
    RaiseErrorCopy(pclVM->pclGetErreur());
  }
}

bool CComposanteVM::ThreadAttend(const wchar_t* pszNom, int nTimeout) {
  if (!__bVerifieTimeout(nTimeout)) return false;
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return false;
  ActiveMTEnCours();
  // The section must be given up before the wait: the awaited thread may need it to reach its end,
  // and both would then be stuck.
  __LibereSectionCritiqueAppel();
  // True is the answer when the machine succeeds without writing the flag. False covers two cases:
  // the wait failed, with the error already in pclGetError(), or it succeeded and the machine set
  // the flag to false.
  bool bFini = true;
  if (!pclVM->bThreadAttend(pszNom != nullptr ? pszNom : L"", nTimeout, bFini, pclGetError())) return false;
  return bFini;
}

// Follows the same steps as ThreadAttend, since stopping may also wait up to nTimeout for the
// thread to end.
bool CComposanteVM::ThreadArrete(const wchar_t* pszNom, int nTimeout) {
  if (!__bVerifieTimeout(nTimeout)) return false;
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return false;
  ActiveMTEnCours();
  __LibereSectionCritiqueAppel();
  bool bFini = true;
  if (!pclVM->bArreteThread(pszNom != nullptr ? pszNom : L"", nTimeout, bFini, pclGetError())) return false;
  return bFini;
}

bool CComposanteVM::ThreadAttendSignal(int nTimeout) {
  if (!__bVerifieTimeout(nTimeout)) return false;
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return false;
  ActiveMTEnCours();
  __LibereSectionCritiqueAppel();
  // Starts at false, unlike the flag of ThreadAttend: a signal counts as received only if the
  // machine says so.
  bool bRecu = false;
  if (!pclVM->bThreadAttendSignal(nTimeout, bRecu)) {
    // This wait takes no error object either, so a failure is copied from the machine. A wait that
    // ends without a signal raises nothing here and just answers false.
    RaiseErrorCopy(pclVM->pclGetErreur());
    return false;
  }
  return bRecu;
}

void CComposanteVM::ThreadEnvoieSignal(const wchar_t* pszNom) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return;
  ActiveMTEnCours();
  // A null name is passed on as the empty text. The section is not released here, since this
  // method takes no time-out and asks for no wait.
  pclVM->ThreadEnvoieSignal(pszNom != nullptr ? pszNom : L"", pclGetError());
}

void CComposanteVM::ThreadPause(int nDuree) {
  // Unlike the time-outs, a duration has no special negative value: -1 is refused here, and 0 is
  // accepted.
  if (nDuree < 0) {
    RaiseError(&gstMyModuleInfo0, kERR_PAUSE, nDuree);
    return;
  }
  ActiveMTEnCours();
  __LibereSectionCritiqueAppel();
  CVM* pclVM = __pclVMAppel();
  if (pclVM != nullptr) {
    pclVM->ThreadPause(nDuree);
  } else {
    // With no machine to carry the pause, the system thread itself waits for the same duration.
    CThread::ThreadAttend(nDuree);
  }
}

i32 CComposanteVM::ThreadEtat(const wchar_t* pszNom) {
  ActiveMTEnCours();
  // The state comes from the main machine, not the calling one, as the thread is looked up by
  // name. -1 is the answer when there is no main machine.
  return gpclMainVM != nullptr ? gpclMainVM->nGetEtatThread(pszNom != nullptr ? pszNom : L"") : -1;
}

// The form without argument is the other one called with -1, so a program that passes -1 itself
// gets exactly the same treatment.
i32 CComposanteVM::ThreadMode() { return ThreadMode(-1); }

i32 CComposanteVM::ThreadMode(int nMode) {
  ActiveMTEnCours();
  return gpclMainVM != nullptr ? gpclMainVM->nModeThread(nMode) : 0;
}

CXYString<wchar_t> CComposanteVM::ThreadCourant() {
  const CThread* pcl = __pclThreadAppel();
  // An unknown thread and a thread without a name both answer the default string, so the caller
  // cannot tell them apart.
  if (pcl == nullptr || pcl->strGetNom().pszGet() == nullptr) return CXYString<wchar_t>();
  return CXYString<wchar_t>(pcl->strGetNom().pszGet());
}

void CComposanteVM::ThreadFin() {
  CVM* pclVM = __pclVMAppel();
  // The Boolean result is dropped, so a failure shows only through the error object given to the
  // machine.
  if (pclVM != nullptr) pclVM->bArreteThreadCourant(pclGetError());
}

namespace {

// The functions whose syntaxes the stubs tell apart by the record.
const STMethodeIntegree gtabThread[] = {
    {"ThreadExecute",
     [](CAppelIntegre& cl) { cl.clComposante().ThreadExecute(cl.pszTexte(0), cl.nEntier(1), cl.pszTexte(2)); }},
    {"ThreadAttend",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().ThreadAttend(cl.pszTexte(0), cl.nEntier(1))); }},
    {"ThreadArrete",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().ThreadArrete(cl.pszTexte(0), cl.nEntier(1))); }},
    {"ThreadAttendSignal",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().ThreadAttendSignal(cl.nEntier(0))); }},
    {"ThreadEnvoieSignal", [](CAppelIntegre& cl) { cl.clComposante().ThreadEnvoieSignal(cl.pszTexte(0)); }},
    {"ThreadPause", [](CAppelIntegre& cl) { cl.clComposante().ThreadPause(cl.nEntier(0)); }},
    {"ThreadEtat", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().ThreadEtat(cl.pszTexte(0))); }},
    {"ThreadMode",
     [](CAppelIntegre& cl) {
       // The number of arguments in the record picks the overload: none calls ThreadMode(), one or
       // more calls ThreadMode(int) with the first.
       cl.SetEntier(cl.nNbArgument() >= 1 ? cl.clComposante().ThreadMode(cl.nEntier(0))
                                          : cl.clComposante().ThreadMode());
     }},
    {"ThreadCourant", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().ThreadCourant()); }},
    {"ThreadFin", [](CAppelIntegre& cl) { cl.clComposante().ThreadFin(); }},
    {"ThreadSuspend", [](CAppelIntegre& cl) { cl.clComposante().ThreadSuspend(cl.pszTexte(0)); }},
    {"ThreadReprend", [](CAppelIntegre& cl) { cl.clComposante().ThreadReprend(cl.pszTexte(0)); }},
    {"ThreadPriorite",
     [](CAppelIntegre& cl) {
       // The priority argument is read only when the call has at least two arguments; with the
       // name alone the shorter overload runs.
       cl.SetEntier(cl.nNbArgument() >= 2 ? cl.clComposante().ThreadPriorite(cl.pszTexte(0), cl.nEntier(1))
                                          : cl.clComposante().ThreadPriorite(cl.pszTexte(0)));
     }},
    {"ThreadDemandeArret", [](CAppelIntegre& cl) { cl.clComposante().ThreadDemandeArret(cl.pszTexte(0)); }},
    {"ThreadArretDemande", [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().ThreadArretDemande()); }},
    {"SignalAttendPlusieurs", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().SignalAttendPlusieurs()); }},
};

}  // namespace

// The span takes its length from the array, so a new entry needs no count updated. The table is
// static, so the span stays valid after the return.
std::span<const STMethodeIntegree> MethodesThread() { return gtabThread; }

}  // namespace vj

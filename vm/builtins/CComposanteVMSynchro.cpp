// Synchronisation built-ins: the named signals, mutexes, semaphores and
// critical sections of the main machine's registries (CMainVMSynchro.cpp),
// and the signal objects of the language. These methods check their
// time-outs and states, switch the process into multithread mode and give
// the global language critical section up before they wait on a signal, a
// mutex or a semaphore. The critical sections keep it: a thread that enters
// one waits for it like for any other, and leaving one never waits.
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CObjetSignal.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"

namespace vj {

namespace {

constexpr unsigned int kERR_ETAT_SIGNAL = 2927;
constexpr int kETAT_SIGNAL_INTERDIT = 2;
constexpr int kETAT_OUVERT = 0;
constexpr int kETAT_FERME = 1;

const wchar_t* pszNom(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

}  // namespace

// ---- Signals ------------------------------------------------------------------------------

void CComposanteVM::SignalCree(const wchar_t* psz, int nMode, int nEtat, int nOptions) {
  ActiveMTEnCours();
  if (gpclMainVM != nullptr) gpclMainVM->bSignalCree(pszNom(psz), nMode, nEtat, nOptions, pclGetError());
}

void CComposanteVM::SignalDetruit(const wchar_t* psz) {
  ActiveMTEnCours();
  if (gpclMainVM != nullptr) gpclMainVM->SignalDetruit(pszNom(psz));
}

void CComposanteVM::SignalModifie(const wchar_t* psz, int nEtat) {
  if (nEtat == kETAT_SIGNAL_INTERDIT) {
    RaiseError(&gstMyModuleInfo0, kERR_ETAT_SIGNAL, pszNom(psz));
    return;
  }
  ActiveMTEnCours();
  if (gpclMainVM != nullptr) gpclMainVM->bSignalModifie(pszNom(psz), nEtat, pclGetError());
}

void CComposanteVM::SignalOuvre(const wchar_t* psz) {
  ActiveMTEnCours();
  if (gpclMainVM != nullptr) gpclMainVM->bSignalModifie(pszNom(psz), kETAT_OUVERT, pclGetError());
}

void CComposanteVM::SignalFerme(const wchar_t* psz) {
  ActiveMTEnCours();
  if (gpclMainVM != nullptr) gpclMainVM->bSignalModifie(pszNom(psz), kETAT_FERME, pclGetError());
}

void CComposanteVM::SignalOuvre(CObjetSignal* pclSignal) {
  if (pclSignal != nullptr) pclSignal->Ouvre();
}

void CComposanteVM::SignalFerme(CObjetSignal* pclSignal) {
  if (pclSignal != nullptr) pclSignal->Ferme();
}

i32 CComposanteVM::SignalAttend(const wchar_t* psz, int nTimeout) {
  if (!__bVerifieTimeout(nTimeout)) return 0;
  ActiveMTEnCours();
  __LibereSectionCritiqueAppel();
  int nObtenu = 0;
  if (gpclMainVM == nullptr ||
      !gpclMainVM->bSignalAttend(pszNom(psz), nTimeout, 0, &nObtenu, __pclThreadAppel(), pclGetError())) {
    return 0;
  }
  return nObtenu != 0 ? 1 : 0;
}

bool CComposanteVM::SignalAttend(CObjetSignal* pclSignal, int nTimeout) {
  if (!__bVerifieTimeout(nTimeout)) return false;
  if (pclSignal == nullptr) return false;
  __LibereSectionCritiqueAppel();
  // The waiter's own reference: the language may let the signal go while
  // this thread still waits on it.
  pclSignal->CWaitableRefEvent::AddRef();
  int nObtenu = 0;
  CThread* pclThread = __pclThreadAppel();
  if (pclThread != nullptr) {
    pclThread->vThreadAttend(pclSignal->pclGetAttente(), nTimeout, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
  } else {
    nObtenu = pclSignal->vWaitTimeout(nTimeout < 0 ? -1 : nTimeout * 10) == CWaitableObject::ATTENTE_OBTENU ? 1 : 0;
  }
  pclSignal->CWaitableRefEvent::Release();
  return nObtenu != 0;
}

// ---- Mutexes ------------------------------------------------------------------------------

void CComposanteVM::MutexCree(const wchar_t* psz, signed char nGenre, int nOption) {
  ActiveMTEnCours();
  if (gpclMainVM != nullptr) gpclMainVM->bMutexCree(pszNom(psz), nGenre != 0, nOption, pclGetError());
}

bool CComposanteVM::MutexDebut(const wchar_t* psz, int nTimeout) {
  if (!__bVerifieTimeout(nTimeout)) return false;
  ActiveMTEnCours();
  __LibereSectionCritiqueAppel();
  bool bObtenu = false;
  if (gpclMainVM == nullptr ||
      !gpclMainVM->bMutexDebut(pszNom(psz), nTimeout, bObtenu, __pclThreadAppel(), pclGetError())) {
    return false;
  }
  return bObtenu;
}

void CComposanteVM::MutexFin(const wchar_t* psz) {
  ActiveMTEnCours();
  if (gpclMainVM != nullptr) gpclMainVM->bMutexFin(pszNom(psz), pclGetError());
}

void CComposanteVM::MutexDetruit(const wchar_t* psz) {
  ActiveMTEnCours();
  if (gpclMainVM != nullptr) gpclMainVM->MutexDetruit(pszNom(psz));
}

// ---- Semaphores ---------------------------------------------------------------------------

void CComposanteVM::SemaphoreCree(const wchar_t* psz, int nMaximum, int nPris, int nOptions) {
  ActiveMTEnCours();
  if (gpclMainVM != nullptr) gpclMainVM->bSemaphoreCree(pszNom(psz), nMaximum, nPris, nOptions, pclGetError());
}

bool CComposanteVM::SemaphoreDebut(const wchar_t* psz, int nTimeout) {
  if (!__bVerifieTimeout(nTimeout)) return false;
  ActiveMTEnCours();
  __LibereSectionCritiqueAppel();
  bool bObtenu = false;
  if (gpclMainVM == nullptr ||
      !gpclMainVM->bSemaphoreDebut(pszNom(psz), nTimeout, bObtenu, __pclThreadAppel(), pclGetError())) {
    return false;
  }
  return bObtenu;
}

i32 CComposanteVM::SemaphoreFin(const wchar_t* psz, int nNombre) {
  ActiveMTEnCours();
  int nPrecedent = 0;
  if (gpclMainVM == nullptr || !gpclMainVM->bSemaphoreFin(pszNom(psz), nNombre, &nPrecedent, pclGetError())) {
    return 0;  // a failed release answers 0
  }
  return nPrecedent;
}

void CComposanteVM::SemaphoreDetruit(const wchar_t* psz) {
  ActiveMTEnCours();
  if (gpclMainVM != nullptr) gpclMainVM->SemaphoreDetruit(pszNom(psz));
}

// ---- Critical sections --------------------------------------------------------------------

namespace {

// A section named by a text slot (16 Unicode, 19 Windows-1252) goes to the
// main machine with the calling thread; an object's own section and the
// refusal of other values (1208) are the slot's.
bool bOperationSection(int nOperation, void* pNiveau, CThread* pclThread, CVM* pclVM, CXError* pclErreur) {
  if (pNiveau == nullptr) {
    return nOperation == CMainVM::kOPERATION_SECTION_DEBUT
               ? gpclMainVM->__bDebutSectionCritiqueUtilisateur(pclThread, nullptr, pclErreur)
               : gpclMainVM->__bFinSectionCritiqueUtilisateur(pclThread, nullptr, pclErreur);
  }
  auto* pcl = static_cast<CSLevel*>(pNiveau);
  const u16 w = pcl->wGetTypeMasque();
  if (pcl->wGetType() != CSLevel::kTYPE_OBJET && w == 19) {
    return gpclMainVM->bOperationSectionCritiqueUtilisateur(nOperation, static_cast<const char*>(pcl->pGetPointeur()),
                                                            pclThread, pclErreur);
  }
  if (pcl->wGetType() != CSLevel::kTYPE_OBJET && w == 16) {
    const auto* psz = static_cast<const wchar_t*>(pcl->pGetPointeur());
    if (psz == nullptr) psz = L"";
    return nOperation == CMainVM::kOPERATION_SECTION_DEBUT
               ? gpclMainVM->__bDebutSectionCritiqueUtilisateur(pclThread, psz, pclErreur)
               : gpclMainVM->__bFinSectionCritiqueUtilisateur(pclThread, psz, pclErreur);
  }
  return pcl->bOperationSectionCritique(nOperation, pclVM, pclErreur);
}

}  // namespace

void CComposanteVM::SectionCritiqueDebut(void* pNiveau) {
  ActiveMTEnCours();
  CThread* pclThread = __pclThreadAppel();
  if (gpclMainVM == nullptr || pclThread == nullptr) return;
  bOperationSection(CMainVM::kOPERATION_SECTION_DEBUT, pNiveau, pclThread, __pclVMAppel(), pclGetError());
}

void CComposanteVM::SectionCritiqueFin(void* pNiveau) {
  ActiveMTEnCours();
  CThread* pclThread = __pclThreadAppel();
  if (gpclMainVM == nullptr) return;
  bOperationSection(CMainVM::kOPERATION_SECTION_DEBUT + 1, pNiveau, pclThread, __pclVMAppel(), pclGetError());
}

namespace {

// The signal object of syntaxes 1 and 2 (SignalOuvre, SignalFerme) and 2 to
// 5 (SignalAttend): the cell holds the object's pointer.
CObjetSignal* pclSignal(CAppelIntegre& cl, int i) { return static_cast<CObjetSignal*>(cl.pPointeur(i)); }

const STMethodeIntegree gtabSynchro[] = {
    {"SignalCree",
     [](CAppelIntegre& cl) {
       cl.clComposante().SignalCree(cl.pszTexte(0), cl.nEntier(1), cl.nEntier(2), cl.nEntier(3));
     }},
    {"SignalDetruit", [](CAppelIntegre& cl) { cl.clComposante().SignalDetruit(cl.pszTexte(0)); }},
    {"SignalModifie", [](CAppelIntegre& cl) { cl.clComposante().SignalModifie(cl.pszTexte(0), cl.nEntier(1)); }},
    {"SignalOuvre",
     [](CAppelIntegre& cl) {
       if (cl.nSyntaxe() == 0) {
         cl.clComposante().SignalOuvre(cl.pszTexte(0));
       } else {
         cl.clComposante().SignalOuvre(pclSignal(cl, 0));
       }
     }},
    {"SignalFerme",
     [](CAppelIntegre& cl) {
       if (cl.nSyntaxe() == 0) {
         cl.clComposante().SignalFerme(cl.pszTexte(0));
       } else {
         cl.clComposante().SignalFerme(pclSignal(cl, 0));
       }
     }},
    {"SignalAttend",
     [](CAppelIntegre& cl) {
       if (cl.nSyntaxe() <= 1) {
         cl.SetEntier(cl.clComposante().SignalAttend(cl.pszTexte(0), cl.nEntier(1)));
       } else {
         cl.SetBooleen(cl.clComposante().SignalAttend(pclSignal(cl, 0), cl.nEntier(1)));
       }
     }},
    {"MutexCree",
     [](CAppelIntegre& cl) {
       cl.clComposante().MutexCree(cl.pszTexte(0), static_cast<signed char>(cl.nEntier(1)), cl.nEntier(2));
     }},
    {"MutexDebut",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().MutexDebut(cl.pszTexte(0), cl.nEntier(1))); }},
    {"MutexFin", [](CAppelIntegre& cl) { cl.clComposante().MutexFin(cl.pszTexte(0)); }},
    {"MutexDetruit", [](CAppelIntegre& cl) { cl.clComposante().MutexDetruit(cl.pszTexte(0)); }},
    {"SemaphoreCree",
     [](CAppelIntegre& cl) {
       cl.clComposante().SemaphoreCree(cl.pszTexte(0), cl.nEntier(1), cl.nEntier(2), cl.nEntier(3));
     }},
    {"SemaphoreDebut",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().SemaphoreDebut(cl.pszTexte(0), cl.nEntier(1))); }},
    {"SemaphoreFin",
     [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().SemaphoreFin(cl.pszTexte(0), cl.nEntier(1))); }},
    {"SemaphoreDetruit", [](CAppelIntegre& cl) { cl.clComposante().SemaphoreDetruit(cl.pszTexte(0)); }},
    {"SectionCritiqueDebut", [](CAppelIntegre& cl) { cl.clComposante().SectionCritiqueDebut(cl.pElement(0)); }},
    {"SectionCritiqueFin", [](CAppelIntegre& cl) { cl.clComposante().SectionCritiqueFin(cl.pElement(0)); }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesSynchro() { return gtabSynchro; }

}  // namespace vj

// The main machine's registries of named signals, semaphores and mutexes,
// the user critical sections and the procedures' sections. Lookups,
// creations, changes, releases and destructions happen under the thread
// lock; waits happen outside it, holding one reference on the object.
#include <cstdlib>
#include <initializer_list>

#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr unsigned int kERR_ALLOCATION = 1063;
constexpr unsigned int kERR_SECTION_INCONNUE = 2911;
constexpr unsigned int kERR_SIGNAL_EXISTE = 2912;
constexpr unsigned int kERR_SEMAPHORE_EXISTE = 2915;
constexpr unsigned int kERR_MUTEX_EXISTE = 2923;
constexpr unsigned int kRES_SECTION_AUTOMATIQUE = 4563;
constexpr int kOPTION_SIGNAL_FERME_DESTRUCTION = 0x10000;

// Makes the form of the name used for lookups. Null and "" both give the empty key, so for
// signals, semaphores and mutexes they designate the same object.
CTString __strRecherche(const wchar_t* pszNom) {
  CTString str;
  if (pszNom != nullptr && pszNom[0] != 0) str.SetStandard(pszNom);
  return str;
}

const wchar_t* __pszNom(const wchar_t* pszNom) { return pszNom != nullptr ? pszNom : L""; }

// Linear search with an exact comparison: the caller must pass the result of __strRecherche, not
// the raw name, and hold the thread lock while the list is walked. The pointer returned carries no
// added reference.
template <class T>
T* __pclCherche(CTZList<T>& clListe, const wchar_t* pszNomRecherche) {
  for (T* p = clListe.pPremier(); p != nullptr; p = clListe.pSuivant(p)) {
    if (std::wcscmp(p->strGetNom().pszGet(), pszNomRecherche) == 0) return p;
  }
  return nullptr;
}

template <class T>
void __Detruit(CTZList<T>& clListe, const wchar_t* pszNom) {
  const CTString strRecherche = __strRecherche(pszNom);
  CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueThread);
  // The registry owns one reference. Detache comes first because Release may free the object, and
  // a freed object must not stay reachable in the list.
  if (T* p = __pclCherche(clListe, strRecherche.pszGet())) {
    p->Detache();  // the name is free at once
    p->Release();  // the last waiter frees the object
  }
}

// A named object just made (null: no memory, the allocation error) brought
// to its first state; the object goes when that fails.
template <class T, class... A>
T* pclCree(T* pcl, CXError* pclErreur, A... args) {
  if (pcl == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ALLOCATION);
    return nullptr;
  }
  // bCree receives the object's own arguments first and the error last, so the order of args at
  // the call sites must match each class. On failure, the Release gives back the reference from
  // construction and the caller receives null.
  if (!pcl->bCree(args..., pclErreur)) {
    pcl->Release();
    return nullptr;
  }
  return pcl;
}

}  // namespace

// ---- Signals -------------------------------------------------------------------------

CKLSignal* CMainVM::__pclCreeSignal(const wchar_t* pszNom, const wchar_t* pszNomRecherche, int nMode, int nEtat,
                                    int nOptions, CXError* pclErreur) {
  // The option bit is inverted into a flag: options 0 give bOuvert 1, options 0x10000 give 0.
  // SignalDetruit asks the object about this when its name goes.
  const signed char bOuvert = (nOptions & kOPTION_SIGNAL_FERME_DESTRUCTION) == 0 ? 1 : 0;
  return pclCree(new (std::nothrow) CKLSignal(pszNom, pszNomRecherche, &m_clListeSignal, bOuvert), pclErreur, nMode,
                 nEtat, nOptions);
}

CKLSignal* CMainVM::__pclGetSignal(const wchar_t* pszNom, const wchar_t* pszNomRecherche, bool bCree,
                                   CXError* pclErreur) {
  if (CKLSignal* p = __pclCherche(m_clListeSignal, pszNomRecherche)) return p;
  // A signal made on demand starts with mode 0, state 1 and no options. State 0 is the one
  // SignalDetruit uses to open a signal, so a wait on an unknown name doesn't start from that
  // state.
  return bCree ? __pclCreeSignal(pszNom, pszNomRecherche, 0, 1, 0, pclErreur) : nullptr;
}

bool CMainVM::bSignalCree(const wchar_t* pszNom, int nMode, int nEtat, int nOptions, CXError* pclErreur) {
  const CTString strRecherche = __strRecherche(pszNom);
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  // The search and the creation stay under one lock, so two threads can't both find the name free
  // and register it twice.
  if (__pclCherche(m_clListeSignal, strRecherche.pszGet()) != nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_SIGNAL_EXISTE, __pszNom(pszNom));
    return false;
  }
  return __pclCreeSignal(pszNom, strRecherche.pszGet(), nMode, nEtat, nOptions, pclErreur) != nullptr;
}

bool CMainVM::bSignalModifie(const wchar_t* pszNom, int nEtat, CXError* pclErreur) {
  const CTString strRecherche = __strRecherche(pszNom);
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  if (CKLSignal* p = __pclCherche(m_clListeSignal, strRecherche.pszGet())) return p->bModifie(nEtat, pclErreur);
  // An unknown signal is made in the state asked for.
  return __pclCreeSignal(pszNom, strRecherche.pszGet(), 0, nEtat, 0, pclErreur) != nullptr;
}

// Returns false just when the signal can't be made. A wait that ends without the signal still
// returns true: the outcome is in pnObtenu. The unnamed parameter is ignored, and pclThread must
// not be null.
bool CMainVM::bSignalAttend(const wchar_t* pszNom, int nTimeout, int, int* pnObtenu, CThread* pclThread,
                            CXError* pclErreur) {
  const CTString strRecherche = __strRecherche(pszNom);
  CKLSignal* pcl = nullptr;
  {
    CSectionSiMT clSection(ms_stSectionCritiqueThread);
    pcl = __pclGetSignal(pszNom, strRecherche.pszGet(), true, pclErreur);
    if (pcl == nullptr) return false;
    // Taken before the lock is left: SignalDetruit may run during the wait and give up the
    // registry's reference, and this one keeps the object alive.
    pcl->AddRef();
  }
  // The wait must stay outside the lock. bSignalModifie and SignalDetruit need that same lock to
  // open the signal, so waiting with it held would block the thread that is to wake this one.
  pclThread->vThreadAttend(pcl, nTimeout, 0, pnObtenu, CThread::kBLOCAGE_ATTENTE);
  // If the name was destroyed during the wait, this can be the last reference and free the object;
  // pcl must not be used afterwards.
  pcl->Release();
  return true;
}

void CMainVM::SignalDetruit(const wchar_t* pszNom) {
  const CTString strRecherche = __strRecherche(pszNom);
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  CKLSignal* p = __pclCherche(m_clListeSignal, strRecherche.pszGet());
  if (p == nullptr) return;
  // The registry's reference is still held after this, so the object stays valid for the opening
  // below and is given up at the end.
  p->Detache();
  // Waiters hold their own references, so the object itself outlives this
  // destruction: a signal that opens at destruction opens now, when its
  // name goes, so that no waiter stays blocked on a signal nobody can name.
  if (p->bOuvertDestruction()) p->bModifie(0, nullptr);
  p->Release();
}

// ---- Semaphores ----------------------------------------------------------------------

CKLSemaphore* CMainVM::__pclCreeSemaphore(const wchar_t* pszNom, const wchar_t* pszNomRecherche, int nMaximum,
                                          int nPris, int nOptions, CXError* pclErreur) {
  return pclCree(new (std::nothrow) CKLSemaphore(pszNom, pszNomRecherche, &m_clListeSemaphore), pclErreur, nMaximum,
                 nPris, nOptions);
}

CKLSemaphore* CMainVM::__pclGetSemaphore(const wchar_t* pszNom, const wchar_t* pszNomRecherche, bool bCree,
                                         CXError* pclErreur) {
  if (CKLSemaphore* p = __pclCherche(m_clListeSemaphore, pszNomRecherche)) return p;
  // A semaphore made on demand has a maximum of 1 and 0 taken: the first thread to ask for an
  // unknown name gets the single place and a second one waits.
  return bCree ? __pclCreeSemaphore(pszNom, pszNomRecherche, 1, 0, 0, pclErreur) : nullptr;
}

bool CMainVM::bSemaphoreCree(const wchar_t* pszNom, int nMaximum, int nPris, int nOptions, CXError* pclErreur) {
  const CTString strRecherche = __strRecherche(pszNom);
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  if (__pclCherche(m_clListeSemaphore, strRecherche.pszGet()) != nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_SEMAPHORE_EXISTE, __pszNom(pszNom));
    return false;
  }
  return __pclCreeSemaphore(pszNom, strRecherche.pszGet(), nMaximum, nPris, nOptions, pclErreur) != nullptr;
}

// The return value tells whether the wait took place, bObtenu whether a place was obtained. When
// false is returned, bObtenu keeps the caller's value.
bool CMainVM::bSemaphoreDebut(const wchar_t* pszNom, int nTimeout, bool& bObtenu, CThread* pclThread,
                              CXError* pclErreur) {
  const CTString strRecherche = __strRecherche(pszNom);
  CKLSemaphore* pcl = nullptr;
  {
    CSectionSiMT clSection(ms_stSectionCritiqueThread);
    pcl = __pclGetSemaphore(pszNom, strRecherche.pszGet(), true, pclErreur);
    if (pcl == nullptr) return false;
    pcl->AddRef();
  }
  int nObtenu = 0;
  pclThread->vThreadAttend(pcl, nTimeout, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
  bObtenu = nObtenu > 0;
  // Given back whether or not a place was obtained: unlike a mutex, a place taken keeps no
  // reference on the object. Destroying the name while places are taken therefore leaves the
  // object to the threads still waiting.
  pcl->Release();
  return true;
}

bool CMainVM::bSemaphoreFin(const wchar_t* pszNom, int nNombre, int* pnPrecedent, CXError* pclErreur) {
  const CTString strRecherche = __strRecherche(pszNom);
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  // Creates the semaphore when the name is unknown, so bSort can run on one that was just made
  // with nothing taken. The lock may be held throughout because this path doesn't wait through
  // vThreadAttend.
  CKLSemaphore* pcl = __pclGetSemaphore(pszNom, strRecherche.pszGet(), true, pclErreur);
  return pcl != nullptr && pcl->bSort(nNombre, pnPrecedent, pclErreur);
}

void CMainVM::SemaphoreDetruit(const wchar_t* pszNom) { __Detruit(m_clListeSemaphore, pszNom); }

// ---- Mutexes -------------------------------------------------------------------------

CKLMutex* CMainVM::__pclCreeMutex(const wchar_t* pszNom, const wchar_t* pszNomRecherche, bool bOption,
                                  CXError* pclErreur) {
  // The option becomes the first argument of bCree, 1 or 0; the second is always 0.
  return pclCree(new (std::nothrow) CKLMutex(pszNom, pszNomRecherche, &m_clListeMutex), pclErreur, bOption ? 1 : 0, 0);
}

CKLMutex* CMainVM::__pclGetMutex(const wchar_t* pszNom, const wchar_t* pszNomRecherche, bool bCree,
                                 CXError* pclErreur) {
  if (CKLMutex* p = __pclCherche(m_clListeMutex, pszNomRecherche)) return p;
  return bCree ? __pclCreeMutex(pszNom, pszNomRecherche, false, pclErreur) : nullptr;
}

bool CMainVM::bMutexCree(const wchar_t* pszNom, bool bOption, int, CXError* pclErreur) {
  const CTString strRecherche = __strRecherche(pszNom);
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  if (__pclCherche(m_clListeMutex, strRecherche.pszGet()) != nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_MUTEX_EXISTE, __pszNom(pszNom));
    return false;
  }
  return __pclCreeMutex(pszNom, strRecherche.pszGet(), bOption, pclErreur) != nullptr;
}

// Same path as bSemaphoreDebut up to the wait, but the reference may outlive the call. Example:
// the registry holds 1; a first entry makes it 2 and keeps it; a nested entry goes to 3 and back
// to 2; the last bMutexFin returns it to 1.
bool CMainVM::bMutexDebut(const wchar_t* pszNom, int nTimeout, bool& bObtenu, CThread* pclThread,
                          CXError* pclErreur) {
  const CTString strRecherche = __strRecherche(pszNom);
  CKLMutex* pcl = nullptr;
  {
    CSectionSiMT clSection(ms_stSectionCritiqueThread);
    pcl = __pclGetMutex(pszNom, strRecherche.pszGet(), true, pclErreur);
    if (pcl == nullptr) return false;
    pcl->AddRef();
  }
  int nObtenu = 0;
  pclThread->vThreadAttend(pcl, nTimeout, 0, &nObtenu, CThread::kBLOCAGE_ATTENTE);
  bObtenu = nObtenu > 0;
  // A first hold keeps its reference until the last release.
  if (!bObtenu || !pcl->bPremiereTenue()) pcl->Release();
  return true;
}

// Chooses which mutex of that name to release. The registered one wins if the current thread holds
// it; otherwise the destroyed ones are searched, since another thread may have made a new mutex
// under the same name while the old one was still held.
bool CMainVM::bMutexFin(const wchar_t* pszNom, CXError* pclErreur) {
  const CTString strRecherche = __strRecherche(pszNom);
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  // Creation is on, so an unknown name gets a mutex here even when the hold turns out to be on a
  // destroyed one.
  CKLMutex* pcl = __pclGetMutex(pszNom, strRecherche.pszGet(), true, pclErreur);
  // The caller may hold one of that name that was destroyed since.
  CKLMutex* pclDetruit = nullptr;
  if (pcl == nullptr || !pcl->bTenuParCourant()) {
    // Walked from the end of the list. Both tests are needed: several destroyed mutexes can share
    // a name, and the one to release is the one held by the current thread.
    for (CKLMutex* p = m_clListeMutexDetruits.pDernier(); p != nullptr; p = m_clListeMutexDetruits.pPrecedent(p)) {
      if (p->bTenuParCourant() && std::wcscmp(p->strGetNom().pszGet(), strRecherche.pszGet()) == 0) {
        pcl = pclDetruit = p;
        break;
      }
    }
  }
  // bRelache sets it when the outermost hold ends. For a nested hold it stays false and no
  // reference moves, because the nested entry already gave its own back.
  bool bDernier = false;
  if (pcl == nullptr || !pcl->bRelache(bDernier, pclErreur)) return false;
  if (bDernier) {
    // The holder's reference; a destroyed one also gives the registry's.
    if (pclDetruit != nullptr) {
      // pcl and pclDetruit are the same object here. MutexDetruit left it with the registry's
      // reference, so with its holder's there are at least 2: the Release below leaves 1, and the
      // object is still valid for the final one. Detache must come first so that
      // m_clListeMutexDetruits keeps no pointer to a freed object.
      pclDetruit->Detache();
      pclDetruit->Release();
    }
    pcl->Release();
  }
  return true;
}

void CMainVM::MutexDetruit(const wchar_t* pszNom) {
  const CTString strRecherche = __strRecherche(pszNom);
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  CKLMutex* p = __pclCherche(m_clListeMutex, strRecherche.pszGet());
  if (p == nullptr) return;
  p->Detache();  // the name is free at once
  // Held: it waits for its holder's last release; otherwise the last
  // waiter frees it.
  if (p->bTenu()) {
    // The registry's reference isn't given up but moves with the object to this list. bMutexFin
    // finds it there for the holder and gives that reference back at the last release.
    m_clListeMutexDetruits.Ajoute(p);
  } else {
    p->Release();
  }
}

// ---- User critical sections ----------------------------------------------------------

CKLSectionCritique* CMainVM::pclGetSectionCritique(const wchar_t* pszNom, bool bCree, CXError* pclErreur) {
  // Null selects the automatic section, which is made on first use even when bCree is false. An
  // empty name isn't null: it goes through the table like other names.
  if (pszNom == nullptr) {
    if (m_pclSectionCritiqueAutomatique == nullptr) {
      CTString strTexte;
      // The built-in text serves when the resource can't be loaded or is empty, so the section has
      // a name to show in either case.
      if (!DLLRES_bLoadString(&gstMyModuleInfo0, kRES_SECTION_AUTOMATIQUE, &strTexte) || strTexte.pszGet()[0] == 0) {
        strTexte = L"Section critique automatique";
      }
      m_pclSectionCritiqueAutomatique = new (std::nothrow) CKLSectionCritique(strTexte.pszGet(), L"");
      if (m_pclSectionCritiqueAutomatique == nullptr && pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ALLOCATION);
      }
    }
    return m_pclSectionCritiqueAutomatique;
  }
  // This method takes no lock itself: its callers here hold the thread lock, which protects the
  // table and the creation of the automatic section.
  const CTString strRecherche = __strRecherche(pszNom);
  for (CKLSectionCritique* p : m_tabSectionCritique) {
    if (std::wcscmp(p->strGetNom().pszGet(), strRecherche.pszGet()) == 0) return p;
  }
  if (!bCree) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_SECTION_INCONNUE, pszNom);
    return nullptr;
  }
  auto* pcl = new (std::nothrow) CKLSectionCritique(pszNom, strRecherche.pszGet());
  if (pcl == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ALLOCATION);
    return nullptr;
  }
  // The table owns the section's reference until __LibereSynchro. Callers receive a bare pointer
  // and must not release it.
  m_tabSectionCritique.push_back(pcl);
  return pcl;
}

bool CMainVM::__bDebutSectionCritiqueUtilisateur(CThread* pclThread, const wchar_t* pszNom, CXError* pclErreur) {
  CKLSectionCritique* pcl = nullptr;
  {
    // The lock covers the lookup and ends before the entry below. Leaving a section also needs
    // this lock, so a thread waiting to enter with it held would stop the occupant from leaving.
    CSectionSiMT clSection(ms_stSectionCritiqueThread);
    pcl = pclGetSectionCritique(pszNom, true, pclErreur);
    if (pcl == nullptr) return false;
  }
  // Sections live as long as the main machine: the thread counts its entry
  // and waits for the section itself.
  pclThread->SectionCritiqueDebut(pcl);
  return true;
}

bool CMainVM::__bFinSectionCritiqueUtilisateur(CThread* pclThread, const wchar_t* pszNom, CXError* pclErreur) {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  // No creation here: leaving a named section that was never made fails with the unknown-section
  // error.
  CKLSectionCritique* pcl = pclGetSectionCritique(pszNom, false, pclErreur);
  if (pcl == nullptr) return false;
  // With a thread, the exit goes through it so that its count of entries stays matched with
  // SectionCritiqueDebut; without one, the section is left directly.
  return pclThread != nullptr ? pclThread->bSectionCritiqueFin(pcl, pclErreur) : pcl->bSort_SC(pclErreur);
}

bool CMainVM::bOperationSectionCritiqueUtilisateur(int nOperation, const char* pszNom, CThread* pclThread,
                                                   CXError* pclErreur) {
  // Windows-1252 to wide text; a null name stays null (the automatic section).
  const CTString strNom(pszNom != nullptr ? pszNom : "");
  // This points into strNom, which must stay alive until the calls below return.
  const wchar_t* pszNomLarge = pszNom != nullptr ? strNom.pszGet() : nullptr;
  // Every operation other than kOPERATION_SECTION_DEBUT is treated as an exit.
  if (nOperation == kOPERATION_SECTION_DEBUT) return __bDebutSectionCritiqueUtilisateur(pclThread, pszNomLarge, pclErreur);
  return __bFinSectionCritiqueUtilisateur(pclThread, pszNomLarge, pclErreur);
}

// Empties the registries by taking the first element until none is left. Each loop advances just
// because Detache removes the element; without it, the next turn would read an object that may be
// gone.
void CMainVM::__LibereSynchro() {
  CSectionSiMT clSection(ms_stSectionCritiqueThread);
  while (CKLSignal* p = m_clListeSignal.pPremier()) {
    p->Detache();
    p->Release();
  }
  while (CKLSemaphore* p = m_clListeSemaphore.pPremier()) {
    p->Detache();
    p->Release();
  }
  // A mutex still held (its holder ended without giving it back, or holds
  // it still) gives up its holder's reference too: no name reaches it any
  // more, and a release by name after this finds none.
  for (CTZList<CKLMutex>* pclListe : {&m_clListeMutex, &m_clListeMutexDetruits}) {
    while (CKLMutex* p = pclListe->pPremier()) {
      // Read before any Release, since the object may be freed after them. A held mutex has two
      // references to give up, the holder's and the registry's, and the same holds for one in the
      // destroyed list, where MutexDetruit left both.
      const bool bTenu = p->bTenu();
      p->Detache();
      if (bTenu) p->Release();
      p->Release();
    }
  }
  for (CKLSectionCritique* p : m_tabSectionCritique) p->Release();
  m_tabSectionCritique.clear();
  if (m_pclSectionCritiqueAutomatique != nullptr) m_pclSectionCritiqueAutomatique->Release();
  // Cleared so that a later request makes a new section and doesn't return the released one.
  m_pclSectionCritiqueAutomatique = nullptr;
}

// ---- Procedures' sections ------------------------------------------------------------

bool CMainVM::bDebutSectionCritiqueTraitement(CCodeTraitement* pclTraitement, CThread* pclThread,
                                              CXPtr_Release<CWaitableRefEvent>& clReveil) {
  // Emptied first so that an event left from an earlier call can't be taken for a wait to make
  // now. This method doesn't wait: false means no section applies, true with clReveil empty means
  // the thread has entered, and true with clReveil set means the caller has to wait on that event.
  clReveil.Libere();
  if ((nGetModeThread() & kMODE_THREAD_LIBRE) != 0 || pclTraitement == nullptr || pclThread == nullptr) return false;
  // The section is a queue belonging to the procedure: eEntre either lets the thread in or reports
  // that it must wait its turn, and then the thread's own internal signal becomes the event handed
  // back.
  if (pclTraitement->clGetFileThread().eEntre(pclThread) == CThreadQueue::ENTREE_ATTENTE) {
    clReveil.Prend(pclThread->pclGetSignalInterne());
  }
  return true;
}

}  // namespace vj

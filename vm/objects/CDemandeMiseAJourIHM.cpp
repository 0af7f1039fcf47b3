/*
 * Lets code on one thread ask for an interface refresh that the main thread performs later. The
 * parameters go from the top of the machine's stack, through the elements associated with the
 * running instance, into one list guarded by a mutex, where they join a pending request or form a
 * new one with its own copies. The main thread is then signalled, and a drain detaches the list
 * and runs each request on its machine. A direct path, open to the main thread only, ends in the
 * same treatment without using the list.
 */
#include "vm/objects/CDemandeMiseAJourIHM.h"

#include <memory>

#include "util/errors/CXError.h"
#include "vm/Source/CDemandeMiseAJour.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_COMBINAISON = 136;

// The pending slot's combination joined with the new one's.
void Union(CSLevel& clEnAttente, const CSLevel& clNouveau) {
  CObjetCombinaison* pclAncien = CObjetCombinaison::s_pclLitMemoire(clEnAttente.pbyGetValeur());
  CObjetCombinaison* pclAutre = CObjetCombinaison::s_pclLitMemoire(clNouveau.pbyGetValeur());
  // Each manipulator gets a reference of its own, so the two slots keep theirs when clA and clB go
  // away.
  if (pclAncien != nullptr) pclAncien->vAddRef();
  if (pclAutre != nullptr) pclAutre->vAddRef();
  CManipuleCombinaison clA(pclAncien);
  CManipuleCombinaison clB(pclAutre);
  CXError clErreur(&gstMyModuleInfo0);
  if (!clA.bAjoute(clB, nullptr, &clErreur)) return;
  // The slot's reference on the old value goes; the union's comes in.
  CObjetCombinaison* pclNouveau = clA.pclDonne();
  CObjetCombinaison::s_EcritMemoire(clEnAttente.pbyGetValeur(), pclNouveau);
  if (pclAncien != nullptr) pclAncien->vRelease();
  // Types are compared without the null flag, so a null pending combination can arrive here.
  // Joined with a real one it now holds a value, and the flag must go or the slot would still read
  // as null.
  if (pclNouveau != nullptr) clEnAttente.clGetType().SetType(static_cast<u16>(clEnAttente.wGetType() & ~CTypeCommun::kFLAG_NULL));
}

}  // namespace

// ---- One request ---------------------------------------------------------------------------

CDemandeMiseAJourIHM::CDemandeMiseAJourIHM(CVM* pclVM, const CSLevel* tabParametres, int nNbParametre)
    : m_pclVM(pclVM), m_nNbParametre(nNbParametre > 0 && tabParametres != nullptr ? nNbParametre : 0) {
  if (m_pclVM != nullptr) m_pclVM->AddRef();
  // The count was set to 0 for a null array or a negative number, so a positive count here means
  // there are slots to copy.
  if (m_nNbParametre > 0) {
    m_tabParametres = new CSLevel[static_cast<std::size_t>(m_nNbParametre)];
    for (int i = 0; i < m_nNbParametre; ++i) m_tabParametres[i].Copie(&tabParametres[i]);
  }
}

CDemandeMiseAJourIHM::~CDemandeMiseAJourIHM() {
  // The slots go first: purging them uses the machine, which the next line may give up for good.
  __LibereParametres();
  if (m_pclVM != nullptr) m_pclVM->Release();
}

// Clearing the pointer and the count makes a second call harmless, which happens normally: Execute
// frees the slots and the destructor calls this again.
void CDemandeMiseAJourIHM::__LibereParametres() {
  if (m_tabParametres == nullptr) return;
  for (int i = 0; i < m_nNbParametre; ++i) m_tabParametres[i].PurgeEtVide(m_pclVM);
  delete[] m_tabParametres;
  m_tabParametres = nullptr;
  m_nNbParametre = 0;
}

bool CDemandeMiseAJourIHM::bFusionne(CVM* pclVM, const CSLevel* tabParametres, int nNbParametre) {
  // The same adjustment as in the constructor, so that a count of 3 with a null array compares as
  // 0 and can match a pending request without parameters.
  if (nNbParametre < 0 || tabParametres == nullptr) nNbParametre = 0;
  if (pclVM != m_pclVM || nNbParametre != m_nNbParametre) return false;
  // The positions of the combinations, joined only once every position
  // passed (no fixed table: any number of them).
  std::vector<int> tabCombinaisons;
  for (int i = 0; i < m_nNbParametre; ++i) {
    const CSLevel& clA = m_tabParametres[i];
    const CSLevel& clB = tabParametres[i];
    if (clA.wGetTypeMasque() != clB.wGetTypeMasque()) return false;
    if (clA.wGetTypeMasque() == kTYPE_COMBINAISON) {
      tabCombinaisons.push_back(i);
      continue;
    }
    // Values are compared by the machine's own equality, so without a machine only combinations,
    // or no parameters at all, can merge.
    if (m_pclVM == nullptr) return false;
    // The equality works on copies; its error is discarded.
    CSLevel clG;
    CSLevel clD;
    clG.Copie(&clA);
    clD.Copie(&clB);
    CXError clErreur(&gstMyModuleInfo0);
    signed char bEgal = 0;
    signed char bNull = 0;
    const bool bOk = m_pclVM->__bEgalite(&clG, &clD, &bEgal, L"=", &bNull, &clErreur);
    clG.PurgeEtVide(m_pclVM);
    clD.PurgeEtVide(m_pclVM);
    // An equality that could not be computed counts as a difference: the new request is then
    // queued separately rather than lost.
    if (!bOk || bEgal == 0) return false;
  }
  // Joining waits for this second pass. With ({A}, 5) pending and ({B}, 6) new, position 1 differs
  // and {A} must stay unchanged; with ({B}, 5) new, the pending request becomes ({A, B}, 5).
  for (int i : tabCombinaisons) Union(m_tabParametres[i], tabParametres[i]);
  return true;
}

// The reference held keeps the machine object in existence, but it may have stopped being valid
// while the request waited, hence the bValide test.
void CDemandeMiseAJourIHM::Execute() {
  if (m_pclVM != nullptr && m_pclVM->bValide()) m_pclVM->vbExecuteMiseAJourIHM(m_tabParametres, m_nNbParametre);
  __LibereParametres();
}

// ---- The queue -----------------------------------------------------------------------------

CTZListDelete<CDemandeMiseAJourIHM>* CListeDemandeMiseAJourIHM::ms_pclListeGlobale = nullptr;
// Merging runs the machine's equality with this mutex held. Being recursive, it lets the same
// thread enter the queue again without blocking on itself.
std::recursive_mutex CListeDemandeMiseAJourIHM::ms_stSectionCritique;

void CListeDemandeMiseAJourIHM::s_Init() {}

void CListeDemandeMiseAJourIHM::s_Term() {
  CTZListDelete<CDemandeMiseAJourIHM>* pcl = nullptr;
  {
    // The list is only detached under the lock. Deleting it purges slots and releases machines,
    // and that work is done once the mutex is free.
    std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritique);
    pcl = ms_pclListeGlobale;
    ms_pclListeGlobale = nullptr;
  }
  delete pcl;
}

bool CListeDemandeMiseAJourIHM::s_bAjoute(CVM* pclVM, const CSLevel* tabParametres, int nNbParametre) {
  // One lock covers both the search and the addition, so two threads with equal requests cannot
  // both find nothing and queue two. A merged request keeps the place of the one already waiting.
  std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritique);
  if (ms_pclListeGlobale == nullptr) ms_pclListeGlobale = new CTZListDelete<CDemandeMiseAJourIHM>();
  for (CDemandeMiseAJourIHM* p = ms_pclListeGlobale->pPremier(); p != nullptr; p = ms_pclListeGlobale->pSuivant(p)) {
    if (p->bFusionne(pclVM, tabParametres, nNbParametre)) return true;
  }
  ms_pclListeGlobale->Ajoute(new CDemandeMiseAJourIHM(pclVM, tabParametres, nNbParametre));
  return true;
}

void CListeDemandeMiseAJourIHM::s_Execute() {
  std::unique_ptr<CTZListDelete<CDemandeMiseAJourIHM>> pclPrise;
  {
    std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritique);
    // The pointer owns the detached list until the function ends, so the requests stay in place
    // while the loop moves from one to the next.
    pclPrise.reset(ms_pclListeGlobale);
    ms_pclListeGlobale = nullptr;
  }
  if (pclPrise == nullptr) return;
  for (CDemandeMiseAJourIHM* p = pclPrise->pPremier(); p != nullptr; p = pclPrise->pSuivant(p)) p->Execute();
}

int CListeDemandeMiseAJourIHM::s_nGetNbDemande() {
  std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritique);
  int n = 0;
  if (ms_pclListeGlobale != nullptr) {
    for (CDemandeMiseAJourIHM* p = ms_pclListeGlobale->pPremier(); p != nullptr; p = ms_pclListeGlobale->pSuivant(p)) ++n;
  }
  return n;
}

// ---- The operations ----------------------------------------------------------------------------

int CAjouteDemandeMiseAJour::__veOperationMiseAJour(CVM* pclVM) {
  // 3 is the failure answer that __bAppliqueMiseAJourIHM looks for.
  return CListeDemandeMiseAJourIHM::s_bAjoute(pclVM, m_pclParam, m_nNbParam) ? 1 : 3;
}

int CExecuteMiseAJour::__veOperationMiseAJour(CVM* pclVM) {
  if (pclVM == nullptr || pclVM->vbExecuteMiseAJourIHM(m_pclParam, m_nNbParam)) return 1;
  // The treatment leaves its error in the target machine, which may not be the caller's. It is
  // copied across unless both are the same object.
  if (m_pclErreur != nullptr && m_pclErreur != pclVM->pclGetErreur()) m_pclErreur->Copy(pclVM->pclGetErreur());
  return 3;
}

namespace {

// A request visiting the interface elements associated with an instance.
class CVisiteurDemande final : public CVisiteurElementAssocie {
 public:
  explicit CVisiteurDemande(CDemandeMiseAJour& clDemande) : m_clDemande(clDemande) {}
  int veVisiteElementIHM(CVM* pclElement) override { return m_clDemande.veElementIHM(pclElement); }
  int veVisiteObjet(CInstanceClasse* pclObjet) override { return m_clDemande.veObjetAssocie(pclObjet); }

 private:
  CDemandeMiseAJour& m_clDemande;
};

}  // namespace

// ---- The machine's side ----------------------------------------------------------------------

// The operation goes to the interface elements associated with the running
// frame's class instance; else to the machine of the element this machine
// runs for; else nowhere. False when it failed somewhere.
bool CVM::__bAppliqueMiseAJourIHM(CDemandeMiseAJour& clDemande) {
  // Without running code there is no instance, and the choice falls to the element of this
  // machine.
  CInstanceClasse* pclInstance = m_pclCodeExec != nullptr ? m_pclCodeExec->m_clInstance.pclGetInstance() : nullptr;
  if (pclInstance != nullptr) {
    CVisiteurDemande clVisiteur(clDemande);
    return pclInstance->eParcourtElementAssocie(clVisiteur) == CInstanceClasse::PARCOURS_FINI;
  }
  if (piGetObjetElement() != nullptr) return clDemande.veObjetAssocie(this) != 3;
  return true;
}

bool CVM::bDemandeMiseAJourIHM(int nNbParam, CXError* pclErreur) {
  if (nNbParam < 0 || nNbParam > nGetNbNiveaux()) return false;
  // The parameters are the topmost slots, the last one just below m_pclSommetPile: with 2 of them
  // the first is at m_pclSommetPile - 2. The test above keeps this from going under the bottom of
  // the stack.
  CSLevel* pclParam = m_pclSommetPile - nNbParam;
  // The queued copies outlive the call: every parameter becomes a value or
  // an object of its own.
  for (int i = 0; i < nNbParam; ++i) {
    if (!pclParam[i].bPrepareObjetOuValeur(this, pclErreur, 0, nullptr)) return false;
  }
  CAjouteDemandeMiseAJour clDemande(pclParam, nNbParam, pclErreur);
  if (!__bAppliqueMiseAJourIHM(clDemande)) return false;
  // The signal comes after the queueing, so the main thread finds the request when it acts on it.
  // With no main machine the request waits for the next s_Execute.
  if (gpclMainVM != nullptr) gpclMainVM->DeclencheActionThreadPrincipal(CMainVM::kACTION_MISE_A_JOUR_IHM, nullptr);
  return true;
}

bool CVM::bExecuteMiseAJourIHM(int nNbParam, CXError* pclErreur) {
  const CThread* pclThread = CThread::s_pclGetThreadCourant();
  if (pclThread == nullptr || !pclThread->bThreadPrincipal()) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MISE_A_JOUR_HORS_PRINCIPAL);
    return false;
  }
  if (nNbParam < 0 || nNbParam > nGetNbNiveaux()) return false;
  // The slots are used in place while they are still on the stack, so they need no preparation as
  // in bDemandeMiseAJourIHM.
  CExecuteMiseAJour clDemande(m_pclSommetPile - nNbParam, nNbParam, pclErreur);
  return __bAppliqueMiseAJourIHM(clDemande);
}

bool CVM::vbExecuteMiseAJourIHM(CSLevel* tabParametres, int nNbParametre) {
  IObjetAPCode* piObjet = piGetObjetElement();
  if (piObjet == nullptr) return true;
  if (__bFonctionExecute(piObjet, CDemandeMiseAJourIHM::kTRAITEMENT_MISE_A_JOUR, tabParametres, nNbParametre, nullptr,
                         0)) {
    return true;
  }
  // The error goes into this machine's own error object, where CExecuteMiseAJour fetches it for
  // its caller.
  __ErreurHorsExecution(pclGetErreur());
  return false;
}

}  // namespace vj

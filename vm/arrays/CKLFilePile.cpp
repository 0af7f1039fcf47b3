/*
 * Keeps queues and stacks as chains of counted nodes, shared between threads that add, threads
 * that take and may wait, and loops that walk the chain. An add builds its node outside the mutex,
 * then links it and signals the event; a take unlinks the head under the mutex and reads the value
 * after letting go. The event stands for "something to take, or closed", so it is reset when the
 * container empties. Reference counts, not the mutex, keep a node's memory alive once it has left
 * the chain, which lets a loop go on reading a taken element.
 */
#include "vm/arrays/CKLFilePile.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "util/errors/CXError.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CThread.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
// The longest single wait of a taker: a stop request is seen this soon.
constexpr long long kTRANCHE_ATTENTE_MS = 100;

// The 64-bit zero goes before the 32-bit value; written after it, it would wipe n.
void Empile32(CSLevel* pcl, u16 wType, i32 n) {
  pcl->SetTypeSimple(wType, false);
  pcl->Ecrit<u64>(0);
  pcl->Ecrit<i32>(n);
}

}  // namespace

CKLFilePile::~CKLFilePile() {
  // Drops the head pointer's single reference, and the chain follows node by node. Values are
  // finalised here with a null VM.
  if (m_pclTete != nullptr) LibereNoeud(m_pclTete, nullptr);
}

CKLNoeudFilePile* CKLFilePile::_pclNouveauNoeud() {
  // The value area is the element size plus 15, rounded down to a multiple of 8, so it exceeds the
  // element by 8 to 15 bytes: a 4-byte element gets 16 bytes, 32 with the header. calloc leaves
  // the value zeroed, but it still has to be initialised before LibereNoeud may finalise it.
  auto* pcl = static_cast<CKLNoeudFilePile*>(std::calloc(1, CKLNoeudFilePile::kENTETE + ((m_nTailleElement + 15u) & ~7u)));
  if (pcl == nullptr) return nullptr;
  ::new (&pcl->nRef) std::atomic<i32>(1);
  pcl->pclSuivant = nullptr;
  return pcl;
}

void CKLFilePile::LibereNoeud(CKLNoeudFilePile* pcl, CVM* pclVM) {
  // A loop instead of recursion, so a long chain does not deepen the call stack. It stops at the
  // first node somebody else still holds: with A(1), B(1), C(2), A and B are freed, C drops to 1
  // and everything after C stays.
  while (pcl != nullptr && pcl->nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // Read before the free; the reference this node held on its next one is what the following
    // turn gives up.
    CKLNoeudFilePile* pclSuivant = pcl->pclSuivant;
    if (m_nTailleElement > 0) CMemoireKL::TermMemoire(pcl->pbyValeur(), clGetTypeElement(), nullptr, 1, 0, pclVM);
    std::free(pcl);
    pcl = pclSuivant;
  }
}

void CKLFile::__vLie(CKLNoeudFilePile* pcl) {
  // The count of 1 a new node is made with becomes the reference of whatever points to it: the
  // head pointer in an empty queue, otherwise the old tail's next pointer. No count changes here.
  if (m_pclQueue == nullptr) m_pclTete = pcl;
  else m_pclQueue->pclSuivant = pcl;
  m_pclQueue = pcl;
}

void CKLPile::__vLie(CKLNoeudFilePile* pcl) {
  // The head pointer's reference on the old top passes to the new node's next pointer, and the new
  // node's own count of 1 serves the head pointer. Both counts stay as they are.
  pcl->pclSuivant = m_pclTete;
  m_pclTete = pcl;
}

u32 CKLFilePile::_eAjoute(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // A first test without the lock, which spares building an element for a closed container. The
  // one that decides is repeated under the mutex below.
  if (m_bFerme.load()) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CONTENEUR_FERME);
    return kVE_ECHEC;
  }
  CKLNoeudFilePile* pcl = _pclNouveauNoeud();
  if (pcl == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
    return kVE_ECHEC;
  }
  if (!_bInitElement(pcl->pbyValeur(), pclNiveau, pclVM, pclErreur)) {
    // Freed directly, not through LibereNoeud, which would finalise a value whose initialisation
    // failed.
    std::free(pcl);
    return kVE_ECHEC;
  }
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  // Closed meanwhile by another thread: the element goes.
  if (m_bFerme.load()) {
    // Here the value is initialised, so it must be finalised as well; the node was never linked
    // and its next pointer is null, so nothing else is released.
    LibereNoeud(pcl, pclVM);
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CONTENEUR_FERME);
    return kVE_ECHEC;
  }
  __vLie(pcl);
  ++m_nNbElement;
  // Signalled under the mutex, so it cannot cross the reset a taker makes when the count reaches
  // 0.
  m_clEvenement.Signal();
  return kVE_FAIT;
}

bool CKLFilePile::__vbAjouteElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return _eAjoute(pclNiveau, pclVM, pclErreur) == kVE_FAIT;
}

// Success does not mean an element was taken: an empty container, a time-out, a closure or a stop
// request returns kVE_FAIT with nTrouve at 0. Callers have to look at both results.
u32 CKLFilePile::_ePrend(CGeneriqueObjet* pclCible, int& nTrouve, int nFlags, int nDelai, CVM* pclVM,
                         CXError* pclErreur) {
  nTrouve = 0;
  // The time-out (hundredths of a second) is one deadline on the monotonic
  // clock, however often another taker wins the element a wake-up was for.
  using Horloge = std::chrono::steady_clock;
  // A delay of 25 gives a deadline 250 ms away, waited as slices of at most 100, 100 and 50 ms. A
  // delay of 0 is already due and returns without waiting.
  const Horloge::time_point tEcheance =
      nDelai < 0 ? Horloge::time_point::max() : Horloge::now() + std::chrono::milliseconds(10LL * nDelai);
  CThread* pclThread = pclVM != nullptr ? pclVM->pclGetThread() : CThread::s_pclGetThreadCourant();
  // Counted among the waiting threads from the first wait to the end of
  // the taking, not slice by slice.
  struct CAttente {
    std::atomic<int>& n;
    bool bCompte = false;
    void Compte() {
      if (!bCompte) n.fetch_add(1);
      bCompte = true;
    }
    ~CAttente() {
      if (bCompte) n.fetch_sub(1);
    }
  } clAttente{m_nAttente};
  std::unique_lock<std::recursive_mutex> clVerrou(m_clMutex);
  while (m_pclTete == nullptr) {
    // Closure is looked at only when the chain is empty, so elements left in a closed container
    // can still be taken.
    if ((nFlags & kATTENDRE) == 0 || m_bFerme.load()) return kVE_FAIT;
    // A stop asked of the waiting thread ends the wait with no element.
    if (pclThread != nullptr && pclThread->vbDemandeArret()) return kVE_FAIT;
    long long nMs = kTRANCHE_ATTENTE_MS;
    if (nDelai >= 0) {
      // Rounded up, so that a remainder under one millisecond still counts as 1 and does not end
      // the wait before the deadline.
      const auto nReste = std::chrono::ceil<std::chrono::milliseconds>(tEcheance - Horloge::now()).count();
      if (nReste <= 0) return kVE_FAIT;  // time-out: no element
      nMs = std::min<long long>(nReste, nMs);
    }
    clVerrou.unlock();
    // The event is a condition variable under its own lock: a signal given
    // between the unlock above and the wait is not lost (manual reset). The
    // wait is cut in slices only to see a stop request.
    clAttente.Compte();
    if (m_clEvenement.WaitTimeout(static_cast<unsigned int>(nMs)) == 2) return kVE_FAIT;
    clVerrou.lock();
    if (m_pclTete == nullptr && m_bFerme.load()) return kVE_FAIT;
  }
  CKLNoeudFilePile* pcl = m_pclTete;
  // The last node of a queue must clear the tail too, or the next __vLie would write into a
  // released node. A stack reports a null tail and takes the other branch, where the null next
  // pointer empties the head.
  if (pcl == __vpclGetQueue()) {
    m_pclTete = nullptr;
    __vSupprimeTout();
  } else {
    // The new head takes the head pointer's reference; the node taken keeps
    // its own on it until it is released.
    m_pclTete = pcl->pclSuivant;
    if (m_pclTete != nullptr) m_pclTete->nRef.fetch_add(1);
  }
  // With elements left, the event stays set for the other takers; at 0 it must be reset, or
  // waiting threads would spin through their slices.
  if (--m_nNbElement == 0) m_clEvenement.Reset();
  clVerrou.unlock();
  nTrouve = 1;
  // The node is out of the chain and the reference that belonged to the head pointer is now this
  // call's, so the value is read without the mutex. If the assignment fails, kVE_ECHEC comes back
  // with nTrouve at 1, and the element does not return to the container.
  CSLevel clNiveau;
  bool b = clNiveau.bFill(pcl->pbyValeur(), clGetTypeElement().wGetType(), &clGetTypeElement(), pclErreur);
  if (b) b = pclCible->vbAffecte(&clNiveau, pclVM, pclErreur, 0);
  clNiveau.Purge(pclVM);
  LibereNoeud(pcl, pclVM);
  return b ? kVE_FAIT : kVE_ECHEC;
}

bool CKLFilePile::_vbSupprimeTout(CVM* pclVM, CXError*) {
  // The chain is detached and head, tail, count and event are put in their empty state before the
  // values are finalised. No lock is taken here; veSupprimeTout_USC holds the mutex around the
  // call. Nodes held by a loop outlive the clearing, with those that follow them.
  CKLNoeudFilePile* pcl = m_pclTete;
  m_pclTete = nullptr;
  m_nNbElement = 0;
  m_clEvenement.Reset();
  __vSupprimeTout();
  if (pcl != nullptr) LibereNoeud(pcl, pclVM);
  return true;
}

u32 CKLFilePile::veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  return _vbSupprimeTout(pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CKLFilePile::veModifieContenuCompat12_USC(const STTabAny& tab, CVM* pclVM, CXError* pclErreur) {
  return vbCopieValeur(tab, true, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

bool CKLFilePile::vbCopieConteneur(CConteneurSynchronisation* pclSource, CVM* pclVM, CXError* pclErreur) {
  if (m_bFerme.load()) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CONTENEUR_FERME);
    return false;
  }
  auto* pclFilePile = static_cast<CKLFilePile*>(pclSource);
  // Starts at null, so the first copy becomes the head outright: the target is expected to be
  // empty, as the new container in __vpclClone is. Going through __vLie instead would turn a stack
  // A, B, C into C, B, A.
  CKLNoeudFilePile* pclDernier = nullptr;
  bool b = true;
  for (CKLNoeudFilePile* p = pclFilePile->m_pclTete; p != nullptr && b; p = p->pclSuivant) {
    CKLNoeudFilePile* pcl = _pclNouveauNoeud();
    if (pcl == nullptr) {
      b = false;
      break;
    }
    b = CMemoireKL::bInitMemoireTableau(pcl->pbyValeur(), clGetTypeElement(), nullptr,
                                        &pclGetDescription()->clGetAttributs(), 1, 1, 0, pclVM, pclErreur);
    if (!b) {
      std::free(pcl);
      break;
    }
    // Appended in the source's order, so a copied stack keeps its top.
    if (pclDernier == nullptr) m_pclTete = pcl;
    else pclDernier->pclSuivant = pcl;
    pclDernier = pcl;
    ++m_nNbElement;
    m_clEvenement.Signal();
    // The node is linked and counted before its value is copied, so after a failed copy the
    // container owns it and releases it with the rest.
    b = CMemoireKL::bCopieMemoire(pcl->pbyValeur(), p->pbyValeur(), clGetTypeElement(), nullptr, nullptr, pclVM,
                                  pclErreur);
  }
  if (pclDernier != nullptr) __vSetQueue(pclDernier);
  return b;
}

CObjetConteneur* CKLFilePile::__vpclClone(CVM* pclVM, CXError* pclErreur) {
  CKLFilePile* pcl = eGetGenre() == CConteneurCommun::CONTENEUR_FILE
                         ? static_cast<CKLFilePile*>(new CKLFile(*pclGetDescription()))
                         : static_cast<CKLFilePile*>(new CKLPile(*pclGetDescription()));
  // Both containers are locked for the copy, since vbCopieConteneur walks the source chain without
  // locking. The clone starts open and with no waiting threads, whatever the state of this
  // container.
  s_Verrouille(this, pcl);
  const bool b = vnGetNbElement() == 0 || pcl->vbCopieConteneur(this, pclVM, pclErreur);
  s_Deverrouille(this, pcl);
  if (!b) {
    pcl->vLibereReference(pclVM);
    return nullptr;
  }
  return pcl;
}

bool CKLFilePile::vbGetPropriete(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (nPropriete == kPROPRIETE_FERME) {
    Empile32(pclNiveau, 1, m_bFerme.load() ? 1 : 0);
    return true;
  }
  if (nPropriete == kPROPRIETE_ATTENTE) {
    Empile32(pclNiveau, 8, m_nAttente.load());
    return true;
  }
  return CConteneurSynchronisation::vbGetPropriete(nPropriete, pclNiveau, pclVM, pclErreur);
}

bool CKLFilePile::vbSetPropriete(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (nPropriete != kPROPRIETE_FERME) return CConteneurSynchronisation::vbSetPropriete(nPropriete, pclNiveau, pclVM, pclErreur);
  u32 bFerme = 0;
  // Converted before the lock is taken; a value that does not convert leaves the container as it
  // was.
  if (!pclNiveau->bGetBool(bFerme, pclVM, pclErreur)) return false;
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  // Stored under the mutex that _eAjoute holds for its second test, so no addition can be linked
  // once the closing is done.
  m_bFerme.store(bFerme != 0);
  // Closing wakes every taker (finding no element, each returns without
  // one); reopening an empty container makes them wait again.
  if (bFerme) m_clEvenement.Signal();
  else if (m_pclTete == nullptr) m_clEvenement.Reset();
  return true;
}

// ---- Serialisation ----------------------------------------------------------------------------

bool CKLFilePile::vbSerialiseElement(ISerialiseConteneur& clEcrivain) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (CKLNoeudFilePile* p = m_pclTete; p != nullptr; p = p->pclSuivant) {
    if (!clEcrivain.vbSerialiseElementConteneur(p->pbyValeur(), clGetTypeElement())) return false;
  }
  return true;
}

bool CKLFilePile::vbDeserialiseElement(IDeserialiseConteneur& clLecteur, CVM* pclVM, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  CKLNoeudFilePile* pclDernier = nullptr;
  // Elements read are added behind those already present. The end is found by walking, because a
  // stack keeps no tail pointer.
  for (CKLNoeudFilePile* p = m_pclTete; p != nullptr; p = p->pclSuivant) pclDernier = p;
  bool b = true;
  for (bool bElement = clLecteur.vbElementConteneurPremier(); b && bElement;
       bElement = b && clLecteur.vbElementConteneurSuivant()) {
    CKLNoeudFilePile* pcl = _pclNouveauNoeud();
    if (pcl == nullptr || !_bInitElement(pcl->pbyValeur(), nullptr, pclVM, pclErreur)) {
      // Covers both failures: free accepts the null of a failed allocation, and a value that was
      // not initialised must not be finalised.
      std::free(pcl);
      b = false;
      break;
    }
    // Linked at the end, in the order read.
    if (pclDernier == nullptr) m_pclTete = pcl;
    else pclDernier->pclSuivant = pcl;
    pclDernier = pcl;
    ++m_nNbElement;
    m_clEvenement.Signal();
    b = clLecteur.vbDeserialiseElementConteneur(pcl->pbyValeur(), clGetTypeElement());
  }
  // Done after a failure too, so that a queue's tail matches the nodes already linked.
  if (pclDernier != nullptr) __vSetQueue(pclDernier);
  return b;
}

// ---- FOR EACH --------------------------------------------------------------------------------

CGeneriquePourTout* CKLFilePile::vpclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError*) {
  return new CPourToutFilePile(pclVM, stInfo, this);
}

CPourToutFilePile::CPourToutFilePile(CVM* pclVM, const STInfoInitParcours& stInfo, CKLFilePile* pclConteneur)
    : CPourToutConteneurBase(pclVM, stInfo), m_pclConteneur(pclConteneur) {
  m_pclConteneur->vAddRef();
}

CPourToutFilePile::~CPourToutFilePile() {
  // Nodes go before the container's reference, because LibereNoeud needs the container for the
  // element type.
  _vbAvantLiberation(pclGetVM());
  m_pclConteneur->vLibereReference(pclGetVM());
}

// Gives up the loop's two possible references, on the current and on the validated node. The
// pointers are cleared as it goes, so a second call releases nothing twice.
bool CPourToutFilePile::_vbAvantLiberation(CVM* pclVM) {
  if (m_pclCourant != nullptr) m_pclConteneur->LibereNoeud(m_pclCourant, pclVM);
  m_pclCourant = nullptr;
  if (m_pclValideNoeud != nullptr) m_pclConteneur->LibereNoeud(m_pclValideNoeud, pclVM);
  m_pclValideNoeud = nullptr;
  m_pValide = nullptr;
  m_pclValide->SetMemoire(nullptr);
  Designe(nullptr);
  return true;
}

void CPourToutFilePile::vValideCondition() {
  // A node both current and validated carries two references from this loop, so moving on leaves
  // the validated one readable. Validating the same node again adds none.
  if (m_pclCourant != m_pclValideNoeud) {
    if (m_pclCourant != nullptr) m_pclCourant->nRef.fetch_add(1);
    if (m_pclValideNoeud != nullptr) m_pclConteneur->LibereNoeud(m_pclValideNoeud, pclGetVM());
    m_pclValideNoeud = m_pclCourant;
  }
  CPourToutConteneurBase::vValideCondition();
}

int CPourToutFilePile::vePremier(CVM*, CXError*) {
  SetTypeElement(m_pclConteneur->clGetTypeElement());
  // Reading the head and counting it must be one step under the mutex; otherwise a taker could
  // free the node in between.
  std::lock_guard<std::recursive_mutex> clVerrou(m_pclConteneur->clGetMutex());
  m_pclCourant = m_pclConteneur->m_pclTete;
  m_pclFin = m_pclConteneur->__vpclGetQueue();
  if (m_pclCourant == nullptr) return PARCOURS_FIN;
  m_pclCourant->nRef.fetch_add(1);
  Designe(m_pclCourant->pbyValeur());
  return PARCOURS_ELEMENT;
}

int CPourToutFilePile::veSuivant(CVM* pclVM, CXError*) {
  CKLNoeudFilePile* pclAncien = m_pclCourant;
  if (pclAncien == nullptr) return PARCOURS_FIN;
  // The held node keeps its reference on the next one, and so on down the chain, so m_pclFin stays
  // alive until the loop reaches it. For a stack it is null, and the loop ends at the bottom;
  // elements pushed after the start lie above and are not visited.
  CKLNoeudFilePile* pclSuivant = pclAncien == m_pclFin ? nullptr : pclAncien->pclSuivant;
  // Counted before the old node is released: if that one was taken meanwhile, its release frees it
  // and drops its reference on this node, which could otherwise be freed too.
  if (pclSuivant != nullptr) pclSuivant->nRef.fetch_add(1);
  m_pclCourant = pclSuivant;
  m_pclConteneur->LibereNoeud(pclAncien, pclVM);
  Designe(pclSuivant != nullptr ? pclSuivant->pbyValeur() : nullptr);
  return pclSuivant != nullptr ? PARCOURS_ELEMENT : PARCOURS_FIN;
}

}  // namespace vj

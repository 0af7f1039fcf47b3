/*
 * Keeps the list's values in a chain of counted nodes that may change while loops walk it.
 * Additions, copies and deserialisation build a node with __pclNouveauNoeud and link it through
 * __Insere; removals pass through __bSupprime or _vbSupprimeTout. These three find the running
 * loops in m_tabIterateur and adjust the links of the nodes they stand on, so that
 * CPourToutListe::veSuivant can simply follow them. LibereNoeud ends a value and frees its node
 * when the last reference goes, whether the list or a loop held it. The helpers that change links
 * take no lock themselves and rely on their caller for it.
 */
#include "vm/arrays/CKLListe.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CContexteBoucle.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
// Null is accepted because __vbAjouteElement adds an element without asking for the count.
void EcritEntier(CAny* pcl, i32 n) {
  if (pcl == nullptr) return;
  pcl->__SetType(8);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}
void Erreur(CXError* pclErreur, unsigned int n) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, n);
}
// A position read from a slot.
bool bLitPosition(CSLevel* pcl, u32& n, CXError* pclErreur) {
  int nValeur = 0;
  // Type 8 is read straight from the slot; another type goes through the slot's integer
  // conversion, whose failure leaves n untouched.
  if (pcl->wGetTypeMasque() == 8) {
    nValeur = pcl->Lit<i32>();
  } else if (!pcl->bGetIntDirect(nValeur, 0, pclErreur)) {
    return false;
  }
  // The special positions have their top bit set, so they arrive as negative integers: -2023406814
  // becomes 0x87654322, kPOSITION_FIN. The comparisons made by the callers rely on this unsigned
  // form.
  n = static_cast<u32>(nValeur);
  return true;
}
// The iterator of the machine's innermost loop when it walks the list.
CPourToutListe* pclIterateurCourant(CKLListe* pclListe, CVM* pclVM) {
  CContexteBoucle* pcl = pclVM != nullptr ? pclVM->pclGetContexteBoucle(pclListe) : nullptr;
  // Null also when the loop's iterator is of another class, so callers must test the result before
  // using it.
  return pcl != nullptr ? dynamic_cast<CPourToutListe*>(pcl->m_pclIterateur) : nullptr;
}
}  // namespace

CKLListe::~CKLListe() {
  // Iterators still registered lose their list.
  for (CPourToutListe* pcl : m_tabIterateur) pcl->m_bInscrit = false;
  for (CKLNoeudListe* pcl = m_pclTete; pcl != nullptr;) {
    // The next link is read first, since releasing the node may free it.
    CKLNoeudListe* pclSuivant = pcl->pclSuivant;
    LibereNoeud(pcl, nullptr);
    pcl = pclSuivant;
  }
}

void CKLListe::LibereNoeud(CKLNoeudListe* pcl, CVM* pclVM) {
  if (--pcl->nRef > 0) return;
  // The value is ended before its block goes; a type of size 0 has nothing to end. The destructor
  // passes no machine here.
  if (m_nTailleElement > 0) CMemoireKL::TermMemoire(pcl->pbyValeur(), clGetTypeElement(), nullptr, 1, 0, pclVM);
  std::free(pcl);
}

CKLNoeudListe* CKLListe::__pclNouveauNoeud(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur) {
  // The value's room is its size rounded up to 8 bytes, plus 8 more: a size of 4 gives (4 + 15) &
  // ~7 = 16, a block of 40 bytes with the header. The zero fill also gives null links and a clear
  // bSupprime.
  auto* pcl = static_cast<CKLNoeudListe*>(std::calloc(1, CKLNoeudListe::kENTETE + ((m_nTailleElement + 15u) & ~7u)));
  if (pcl == nullptr) {
    Erreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
    return nullptr;
  }
  // This first reference becomes the list's own once the node is linked; __Insere adds none.
  pcl->nRef = 1;
  // A null pclValeur is passed by the copy and the deserialisation, which fill the value
  // afterwards. On failure the block is freed directly, as no value is there to end.
  if (!_bInitElement(pcl->pbyValeur(), pclValeur, pclVM, pclErreur)) {
    std::free(pcl);
    return nullptr;
  }
  return pcl;
}

u32 CKLListe::__nRecupereElementInsertion(CSLevel* pclPosition, CPourToutListe*& pclIterateur, CVM* pclVM,
                                          CXError* pclErreur) {
  pclIterateur = nullptr;
  u32 nPosition = 0;
  if (!bLitPosition(pclPosition, nPosition, pclErreur)) return 0;
  // Of the ordinary numbers 1 alone is accepted: 2 falls through to the error below, even in a
  // list of five elements.
  if (nPosition == 1 || nPosition == kPOSITION_FIN) return nPosition;
  if (nPosition == kPOSITION_AVANT_COURANT || nPosition == kPOSITION_APRES_COURANT) {
    pclIterateur = pclIterateurCourant(this, pclVM);
    // __Insere reads the current node without testing it, so a loop that has no element must be
    // refused here.
    if (pclIterateur != nullptr && pclIterateur->m_pclCourant != nullptr) return nPosition;
    pclIterateur = nullptr;
    Erreur(pclErreur, ERR_VM_LISTE_INSERE_COURANT);
    return 0;
  }
  Erreur(pclErreur, ERR_VM_LISTE_POSITION_INSERTION);
  return 0;
}

void CKLListe::__Insere(CKLNoeudListe* pclPremier, CKLNoeudListe* pclDernier, int nNb, u32 nPosition,
                        CPourToutListe* pclIterateur) {
  // The node after which the chain goes (null: at the front).
  CKLNoeudListe* pclApres = nullptr;
  // In an empty list the chain becomes the whole list whatever the position, and the iterator is
  // not read.
  if (m_pclTete == nullptr) {
    pclApres = nullptr;
  } else if (nPosition == kPOSITION_FIN) {
    pclApres = m_pclQueue;
  } else if (nPosition == 1) {
    pclApres = nullptr;
  } else {
    CKLNoeudListe* pclCourant = pclIterateur->m_pclCourant;
    if (nPosition == kPOSITION_AVANT_COURANT) {
      // This holds for a deleted current node too: its links are kept up to date, so its
      // predecessor is a linked node, or null for the front.
      pclApres = pclCourant->pclPrecedent;
    } else if (!pclCourant->bSupprime) {
      pclApres = pclCourant;
    } else {
      // A deleted node can't be linked to, so its place is found from its successor. With A B C, B
      // deleted and a loop still on it, B's next is C and C's previous is A: X goes after A,
      // giving A X C.
      pclApres = pclCourant->pclSuivant != nullptr ? pclCourant->pclSuivant->pclPrecedent : m_pclQueue;
    }
  }
  // Both neighbours are settled before any link changes; a null pclAvant means the chain becomes
  // the end of the list.
  CKLNoeudListe* pclAvant = pclApres != nullptr ? pclApres->pclSuivant : m_pclTete;
  pclPremier->pclPrecedent = pclApres;
  pclDernier->pclSuivant = pclAvant;
  if (pclApres != nullptr) pclApres->pclSuivant = pclPremier;
  else m_pclTete = pclPremier;
  if (pclAvant != nullptr) pclAvant->pclPrecedent = pclDernier;
  else m_pclQueue = pclDernier;
  // A loop standing on a deleted node follows its repaired links.
  for (CPourToutListe* pcl : m_tabIterateur) {
    CKLNoeudListe* pclCourant = pcl->m_pclCourant;
    if (pclCourant == nullptr || !pclCourant->bSupprime) continue;
    // In the example A X C, B's next moves from C to X, so a forward loop visits X. The null tests
    // matter after a clear: links that were cut match no neighbour, so the loop still ends even if
    // elements are added later.
    if (pclCourant->pclSuivant == pclAvant && pclAvant != nullptr && pclAvant->pclPrecedent == pclDernier) {
      pclCourant->pclSuivant = pclPremier;
    }
    // The same for a backward loop: B's previous moves from A to the last node of the chain.
    if (pclCourant->pclPrecedent == pclApres && pclApres != nullptr && pclApres->pclSuivant == pclPremier) {
      pclCourant->pclPrecedent = pclDernier;
    }
  }
  m_nNbElement += nNb;
}

u32 CKLListe::veAjouteElement_USC(CSLevel* pclValeur, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  // The node is built before the lock is taken, so a value that is refused leaves the list
  // untouched.
  CKLNoeudListe* pcl = __pclNouveauNoeud(pclValeur, pclVM, pclErreur);
  if (pcl == nullptr) return kVE_ECHEC;
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  __Insere(pcl, pcl, 1, kPOSITION_FIN, nullptr);
  // Read under the same lock as the insertion, so the count is this element's position: 3 for an
  // element added after two others.
  EcritEntier(pclResultat, m_nNbElement);
  return kVE_FAIT;
}

bool CKLListe::__vbAjouteElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return veAjouteElement_USC(pclNiveau, nullptr, pclVM, pclErreur) == kVE_FAIT;
}

u32 CKLListe::veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  // The lock covers both the reading of the position and the splice: the loop's current node must
  // not change between the two.
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  CPourToutListe* pclIterateur = nullptr;
  const u32 nPosition = __nRecupereElementInsertion(pclPosition, pclIterateur, pclVM, pclErreur);
  if (nPosition == 0) return kVE_ECHEC;
  CKLNoeudListe* pcl = __pclNouveauNoeud(pclValeur, pclVM, pclErreur);
  if (pcl == nullptr) return kVE_ECHEC;
  __Insere(pcl, pcl, 1, nPosition, pclIterateur);
  return kVE_FAIT;
}

namespace {
// A temporary list filled from the container in the slot: 0 with the copy,
// kVE_NON_OFFERT no container, kVE_ECHEC failed or empty.
u32 eCopieSource(CKLListe* pclListe, CSLevel* pclSource, CKLListe*& pclCopie, CVM* pclVM, CXError* pclErreur) {
  const STObjetDerriere<CObjetConteneur> st = pclSource->pclAsCConteneurBase(pclVM, pclErreur);
  if (st.nStatut != 0 || st.pclObjet == nullptr) return CGeneriqueObjet::kVE_NON_OFFERT;
  // The elements are gathered in a list of their own before the target is touched. A copy that
  // fails half way leaves the target as it was, and a list A B appended to itself becomes A B A B.
  pclCopie = new CKLListe(*pclListe->pclGetDescription());
  if (!pclCopie->vbCopieElement(st.pclObjet, pclVM, pclErreur) || pclCopie->vnGetNbElement() == 0) {
    pclCopie->vLibereReference(pclVM);
    pclCopie = nullptr;
    return CGeneriqueObjet::kVE_ECHEC;
  }
  return CGeneriqueObjet::kVE_FAIT;
}
}  // namespace

u32 CKLListe::veAjouteConteneur_USC(CSLevel* pclSource, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  CKLListe* pclCopie = nullptr;
  const u32 e = eCopieSource(this, pclSource, pclCopie, pclVM, pclErreur);
  if (e != kVE_FAIT) return e;
  {
    std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
    // The copy's nodes are moved, not copied again: their references pass to this list with them.
    __Insere(pclCopie->m_pclTete, pclCopie->m_pclQueue, pclCopie->m_nNbElement, kPOSITION_FIN, nullptr);
    EcritEntier(pclResultat, m_nNbElement);
  }
  // The copy must forget the nodes before its release, or its destructor would release nodes that
  // now belong to this list.
  pclCopie->m_pclTete = pclCopie->m_pclQueue = nullptr;
  pclCopie->m_nNbElement = 0;
  pclCopie->vLibereReference(pclVM);
  return kVE_FAIT;
}

u32 CKLListe::veInsereConteneur_USC(CSLevel* pclSource, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  CKLListe* pclCopie = nullptr;
  const u32 e = eCopieSource(this, pclSource, pclCopie, pclVM, pclErreur);
  if (e != kVE_FAIT) return e;
  u32 eResultat = kVE_FAIT;
  {
    std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
    CPourToutListe* pclIterateur = nullptr;
    const u32 nPosition = __nRecupereElementInsertion(pclPosition, pclIterateur, pclVM, pclErreur);
    if (nPosition != 0) {
      __Insere(pclCopie->m_pclTete, pclCopie->m_pclQueue, pclCopie->m_nNbElement, nPosition, pclIterateur);
      pclCopie->m_pclTete = pclCopie->m_pclQueue = nullptr;
      pclCopie->m_nNbElement = 0;
    } else {
      // The copy keeps its nodes here, and its release below frees them.
      eResultat = kVE_ECHEC;
    }
  }
  pclCopie->vLibereReference(pclVM);
  return eResultat;
}

bool CKLListe::__bSupprime(CKLNoeudListe* pcl, CVM* pclVM) {
  // The flag tells __Insere and a second deletion that a node kept alive by a loop is no longer
  // linked.
  pcl->bSupprime = 1;
  if (pcl->pclPrecedent != nullptr) pcl->pclPrecedent->pclSuivant = pcl->pclSuivant;
  else m_pclTete = pcl->pclSuivant;
  if (pcl->pclSuivant != nullptr) pcl->pclSuivant->pclPrecedent = pcl->pclPrecedent;
  else m_pclQueue = pcl->pclPrecedent;
  --m_nNbElement;
  for (CPourToutListe* pclIterateur : m_tabIterateur) {
    CKLNoeudListe* pclCourant = pclIterateur->m_pclCourant;
    if (pclCourant == nullptr) continue;
    // Neighbours still linked were repaired above; these two tests serve loops standing on nodes
    // deleted earlier. In A B C D with a loop on the deleted B, deleting C moves B's next from C
    // to D.
    if (pclCourant->pclPrecedent == pcl) pclCourant->pclPrecedent = pcl->pclPrecedent;
    if (pclCourant->pclSuivant == pcl) pclCourant->pclSuivant = pcl->pclSuivant;
  }
  // Last, because the node may be freed here while the repairs above still read its links.
  LibereNoeud(pcl, pclVM);
  return true;
}

u32 CKLListe::veSupprimeElement_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur, int& nNb) {
  nNb = 1;
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  u32 nPosition = 0;
  if (!bLitPosition(pclPosition, nPosition, pclErreur)) return kVE_ECHEC;
  CKLNoeudListe* pcl = nullptr;
  if (nPosition == 1) {
    // Null when the list is empty: nothing is removed and the call succeeds.
    pcl = m_pclTete;
  } else if (nPosition == kPOSITION_FIN) {
    pcl = m_pclQueue;
  } else if (nPosition == kPOSITION_COURANT) {
    CPourToutListe* pclIterateur = pclIterateurCourant(this, pclVM);
    if (pclIterateur == nullptr) {
      Erreur(pclErreur, ERR_VM_LISTE_SUPPRIME_COURANT);
      return kVE_ECHEC;
    }
    pcl = pclIterateur->m_pclCourant;
    // Unlinking it a second time would lower the count again and write stale links into its
    // neighbours.
    if (pcl != nullptr && pcl->bSupprime) pcl = nullptr;  // deleted once already
  } else {
    Erreur(pclErreur, ERR_VM_LISTE_POSITION_SUPPRESSION);
    return kVE_ECHEC;
  }
  if (pcl != nullptr) __bSupprime(pcl, pclVM);
  return kVE_FAIT;
}

bool CKLListe::_vbSupprimeTout(CVM* pclVM, CXError*) {
  CKLNoeudListe* pcl = m_pclTete;
  // The list is already empty and consistent while the values are being ended.
  m_pclTete = m_pclQueue = nullptr;
  m_nNbElement = 0;
  // The chain is released first (the nodes the loops stand on stay), then
  // those nodes lose their links: each loop ends after its current element.
  while (pcl != nullptr) {
    CKLNoeudListe* pclSuivant = pcl->pclSuivant;
    // A loop may still hold this node. Once flagged, with its links cut, an insertion after it
    // goes to the end of the list and one before it to the front.
    pcl->bSupprime = 1;
    LibereNoeud(pcl, pclVM);
    pcl = pclSuivant;
  }
  for (CPourToutListe* pclIterateur : m_tabIterateur) {
    if (CKLNoeudListe* pclCourant = pclIterateur->m_pclCourant) {
      pclCourant->pclSuivant = nullptr;
      pclCourant->pclPrecedent = nullptr;
    }
  }
  return true;
}

u32 CKLListe::veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  return _vbSupprimeTout(pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CKLListe::veModifieContenuCompat12_USC(const STTabAny& tab, CVM* pclVM, CXError* pclErreur) {
  return vbCopieValeur(tab, true, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

bool CKLListe::vbCopieConteneur(CConteneurSynchronisation* pclSource, CVM* pclVM, CXError* pclErreur) {
  // The source must be another CKLListe, as the cast is not checked. No lock is taken here:
  // __vpclClone holds both lists' locks around the call.
  auto* pclListe = static_cast<CKLListe*>(pclSource);
  for (CKLNoeudListe* p = pclListe->m_pclTete; p != nullptr; p = p->pclSuivant) {
    CKLNoeudListe* pcl = __pclNouveauNoeud(nullptr, pclVM, pclErreur);
    if (pcl == nullptr) return false;
    // Linked before its value is copied, so the list owns the node even if the copy fails; the
    // elements copied so far then stay.
    __Insere(pcl, pcl, 1, kPOSITION_FIN, nullptr);
    if (!CMemoireKL::bCopieMemoire(pcl->pbyValeur(), p->pbyValeur(), clGetTypeElement(), nullptr, nullptr, pclVM,
                                   pclErreur)) {
      return false;
    }
  }
  return true;
}

CObjetConteneur* CKLListe::__vpclClone(CVM* pclVM, CXError* pclErreur) {
  auto* pcl = new CKLListe(*pclGetDescription());
  s_Verrouille(this, pcl);
  const bool b = pcl->vbCopieConteneur(this, pclVM, pclErreur);
  // Unlocked before the release below, which gives up a partial clone together with its mutex.
  s_Deverrouille(this, pcl);
  if (!b) {
    pcl->vLibereReference(pclVM);
    return nullptr;
  }
  return pcl;
}

// ---- Serialisation ----------------------------------------------------------------------------

bool CKLListe::vbSerialiseElement(ISerialiseConteneur& clEcrivain) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (CKLNoeudListe* p = m_pclTete; p != nullptr; p = p->pclSuivant) {
    if (!clEcrivain.vbSerialiseElementConteneur(p->pbyValeur(), clGetTypeElement())) return false;
  }
  return true;
}

bool CKLListe::vbDeserialiseElement(IDeserialiseConteneur& clLecteur, CVM* pclVM, CXError* pclErreur) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (bool bElement = clLecteur.vbElementConteneurPremier(); bElement;
       bElement = clLecteur.vbElementConteneurSuivant()) {
    CKLNoeudListe* pcl = __pclNouveauNoeud(nullptr, pclVM, pclErreur);
    if (pcl == nullptr) return false;
    // Elements are added after those already present. The node is linked before its value is read,
    // so a refused value leaves it to the list, which releases it later.
    __Insere(pcl, pcl, 1, kPOSITION_FIN, nullptr);
    if (!clLecteur.vbDeserialiseElementConteneur(pcl->pbyValeur(), clGetTypeElement())) return false;
  }
  return true;
}

// ---- FOR EACH --------------------------------------------------------------------------------

CGeneriquePourTout* CKLListe::vpclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError*) {
  return new CPourToutListe(pclVM, stInfo, this);
}

CPourToutListe::CPourToutListe(CVM* pclVM, const STInfoInitParcours& stInfo, CKLListe* pclListe)
    : CPourToutConteneurBase(pclVM, stInfo), m_pclListe(pclListe) {
  // The loop keeps the list alive until its destructor, since each step uses the list's mutex.
  m_pclListe->vAddRef();
  std::lock_guard<std::recursive_mutex> clVerrou(m_pclListe->m_clMutex);
  m_pclListe->m_tabIterateur.push_back(this);
}

CPourToutListe::~CPourToutListe() {
  // The nodes are given back before the reference on the list, and the lock taken inside is
  // released before the list and its mutex can go.
  _vbAvantLiberation(pclGetVM());
  m_pclListe->vLibereReference(pclGetVM());
}

bool CPourToutListe::_vbAvantLiberation(CVM* pclVM) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pclListe->m_clMutex);
  // The flag and the pointers set to null below make a second call harmless: the destructor runs
  // this again after an earlier release.
  if (m_bInscrit) {
    auto& tab = m_pclListe->m_tabIterateur;
    tab.erase(std::remove(tab.begin(), tab.end(), this), tab.end());
    m_bInscrit = false;
  }
  if (m_pclCourant != nullptr) m_pclListe->LibereNoeud(m_pclCourant, pclVM);
  m_pclCourant = nullptr;
  if (m_pclValideNoeud != nullptr) m_pclListe->LibereNoeud(m_pclValideNoeud, pclVM);
  m_pclValideNoeud = nullptr;
  m_pValide = nullptr;
  m_pclValide->SetMemoire(nullptr);
  Designe(nullptr);
  return true;
}

void CPourToutListe::vValideCondition() {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pclListe->m_clMutex);
  // When the same element is validated again, the reference already held is enough.
  if (m_pclCourant != m_pclValideNoeud) {
    if (m_pclCourant != nullptr) ++m_pclCourant->nRef;
    if (m_pclValideNoeud != nullptr) m_pclListe->LibereNoeud(m_pclValideNoeud, pclGetVM());
    m_pclValideNoeud = m_pclCourant;
  }
  CPourToutConteneurBase::vValideCondition();
}

int CPourToutListe::vePremier(CVM*, CXError*) {
  SetTypeElement(m_pclListe->clGetTypeElement());
  std::lock_guard<std::recursive_mutex> clVerrou(m_pclListe->m_clMutex);
  // Bit 0 of the options chooses the direction: set, from the head onward; clear, from the tail
  // back. veSuivant tests the same bit.
  m_pclCourant = (nGetOptions() & 0x1) != 0 ? m_pclListe->m_pclTete : m_pclListe->m_pclQueue;
  if (m_pclCourant == nullptr) return PARCOURS_FIN;
  ++m_pclCourant->nRef;
  Designe(m_pclCourant->pbyValeur());
  return PARCOURS_ELEMENT;
}

int CPourToutListe::veSuivant(CVM* pclVM, CXError*) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_pclListe->m_clMutex);
  CKLNoeudListe* pclAncien = m_pclCourant;
  if (pclAncien == nullptr) return PARCOURS_FIN;
  // The links of a deleted current node still lead to linked neighbours; after a clear they are
  // null and the loop ends.
  CKLNoeudListe* pclSuivant = (nGetOptions() & 0x1) != 0 ? pclAncien->pclSuivant : pclAncien->pclPrecedent;
  // The next node is held before the old one is released, and the old one's links are no longer
  // needed once it may be freed.
  if (pclSuivant != nullptr) ++pclSuivant->nRef;
  m_pclCourant = pclSuivant;
  m_pclListe->LibereNoeud(pclAncien, pclVM);
  Designe(pclSuivant != nullptr ? pclSuivant->pbyValeur() : nullptr);
  return pclSuivant != nullptr ? PARCOURS_ELEMENT : PARCOURS_FIN;
}

}  // namespace vj

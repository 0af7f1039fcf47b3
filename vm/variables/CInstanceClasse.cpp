/*
 * Manages class instances from allocation to release: header and members share one block, and a
 * global list, guarded by the general section, links the instances for marking, purging and
 * dumping. State bits and both reference counts are read and changed atomically, so they need no
 * section. The language destructor is framed by AvantDestructeur and ApresDestructeur, which run
 * the extensions' steps; the memory itself goes when the total count reaches zero. Extensions are
 * created on first need and put at the head of the instance's chain, which its destructor deletes.
 */
#include "vm/variables/CInstanceClasse.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/startup/CMainVM.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/module/ErrorDef0.h"
#include "vm/serialise/CSerialise.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CExtensionInstance.h"
#include "vm/variables/CInfoVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kUEL_ELEMENT_IHM = 143;
constexpr int kUEL_OBJET_ASSOCIE = 144;
// Returned as an int this is -2147483647, so a failure is negative while success is 0.
constexpr unsigned int kVE_ECHEC = 0x80000001u;

// Rounds up to a multiple of the alignment: 40 with 16 gives 55 / 16 * 16 = 48, and 48 stays 48.
std::size_t nArrondi(std::size_t n, std::size_t nAlignement) { return (n + nAlignement - 1) / nAlignement * nAlignement; }

// Returns false in every case, so that a caller can fill the error and fail in one statement. The
// place number goes only into the debug message.
bool bErreurAssociation(CXError* pclErreur, int nLieu) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ASSOCIATION);
    pclErreur->AddDebugMessagePrintf(L"UEL = %d", nLieu);
  }
  return false;
}

}  // namespace

// Head of the doubly linked list of instances, the newest first. Read and changed under the
// general section.
CInstanceClasse* CInstanceClasse::ms_pclListeInstance = nullptr;

CInstanceClasse::CInstanceClasse(CKLClass* pclClasse, int nCompte) noexcept
    : m_pclClasse(pclClasse), m_nRefTotal(nCompte), m_nRefLangage(nCompte) {}

CInstanceClasse::~CInstanceClasse() { delete m_pclExtension; }

// Allocates one zeroed block: the header rounded up to kALIGNEMENT, a zone of kTAILLE_ZONE_ENTETE
// bytes, then the members, whose size the caller passes with the new expression. A refused
// allocation throws and does not return null.
void* CInstanceClasse::operator new(std::size_t nTailleEntete, std::size_t nTailleMembres) {
  const std::size_t nEntete = nArrondi(nTailleEntete, kALIGNEMENT);
  void* p = std::calloc(1, nEntete + kTAILLE_ZONE_ENTETE + nTailleMembres);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// The block comes from calloc, so it must go back through free and not through the global operator
// delete.
void CInstanceClasse::operator delete(void* p) noexcept { std::free(p); }

void CInstanceClasse::operator delete(void* p, std::size_t) noexcept { std::free(p); }

// ---- Fields -----------------------------------------------------------------------------------

u32 CInstanceClasse::dwGetEtat() const noexcept {
  // The const_cast is there because atomic_ref wants a non-const object; nothing is written.
  return std::atomic_ref<u32>(const_cast<u32&>(m_dwEtat)).load(std::memory_order_acquire);
}

void CInstanceClasse::SetEtat(u32 dwFlags) noexcept {
  // Bits are only added, in one atomic step, so a bit set by another thread at the same moment is
  // not lost.
  std::atomic_ref<u32>(m_dwEtat).fetch_or(dwFlags, std::memory_order_acq_rel);
}

// Claims the right to run the language destructor. Of several threads that call it together one
// gets true, because the winner sets kETAT_DESTRUCTEUR in the same step that checks it was clear.
// An instance already destroyed or in error is refused as well.
bool CInstanceClasse::bPrendFinLangage() noexcept {
  std::atomic_ref<u32> a(m_dwEtat);
  u32 dw = a.load(std::memory_order_acquire);
  do {
    // Tested again on each turn: a failed exchange reloads dw, and the new state may hold one of
    // these bits.
    if ((dw & (kETAT_DESTRUCTEUR | kETAT_DETRUIT | kETAT_ERREUR)) != 0) return false;
  } while (!a.compare_exchange_weak(dw, dw | kETAT_DESTRUCTEUR, std::memory_order_acq_rel, std::memory_order_acquire));
  return true;
}

i32 CInstanceClasse::nGetCompteTotal() const noexcept {
  // A snapshot: other threads may change the count as soon as it is read.
  return std::atomic_ref<i32>(const_cast<i32&>(m_nRefTotal)).load(std::memory_order_acquire);
}

i32 CInstanceClasse::nGetCompteLangage() const noexcept {
  return std::atomic_ref<i32>(const_cast<i32&>(m_nRefLangage)).load(std::memory_order_acquire);
}

// ---- The global list ------------------------------------------------------------------------------

void CInstanceClasse::s_AddInstanceClasse(CInstanceClasse* pclInstance) {
  if (pclInstance == nullptr) return;
  const CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
  // The instance must not be in the list yet: adding the head a second time would make it its own
  // successor and the walks would not end.
  pclInstance->m_pclPrecedent = nullptr;
  pclInstance->m_pclSuivant = ms_pclListeInstance;
  if (ms_pclListeInstance != nullptr) ms_pclListeInstance->m_pclPrecedent = pclInstance;
  ms_pclListeInstance = pclInstance;
  // The class counts its listed instances; this increment is undone by __Delie or by the purge.
  if (pclInstance->m_pclClasse != nullptr) ++pclInstance->m_pclClasse->_nNbInstance();
}

// Unlinks the instance and lowers the count of its class. The caller holds the general section, as
// s_RemoveInstance does.
void CInstanceClasse::__Delie() noexcept {
  // An instance is listed when it has a predecessor or is the head. The test keeps a second call
  // from lowering the class count twice.
  const bool bDansListe = m_pclPrecedent != nullptr || ms_pclListeInstance == this;
  if (!bDansListe) return;
  if (m_pclPrecedent != nullptr) {
    m_pclPrecedent->m_pclSuivant = m_pclSuivant;
  } else {
    ms_pclListeInstance = m_pclSuivant;
  }
  if (m_pclSuivant != nullptr) m_pclSuivant->m_pclPrecedent = m_pclPrecedent;
  // With both links null and another head, the instance now reads as unlisted.
  m_pclSuivant = m_pclPrecedent = nullptr;
  if (m_pclClasse != nullptr) --m_pclClasse->_nNbInstance();
}

void CInstanceClasse::s_RemoveInstance(CInstanceClasse* pclInstance) {
  if (pclInstance == nullptr) return;
  const CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
  pclInstance->__Delie();
}

// The walks hold the general section while several threads run: other
// threads add and unlink instances meanwhile.
void CInstanceClasse::s_SetMarque(signed char bMarque) {
  const CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
  for (CInstanceClasse* p = ms_pclListeInstance; p != nullptr; p = p->m_pclSuivant) {
    // The mark is changed by an atomic or/and, because the other bits of the same word can be set
    // by threads that do not hold the section.
    if (bMarque) {
      std::atomic_ref<u32>(p->m_dwEtat).fetch_or(kETAT_MARQUE, std::memory_order_acq_rel);
    } else {
      std::atomic_ref<u32>(p->m_dwEtat).fetch_and(~kETAT_MARQUE, std::memory_order_acq_rel);
    }
  }
}

void CInstanceClasse::s_PurgeInstance() {
  // The list is taken whole under the section, then its instances are
  // destroyed outside it.
  CInstanceClasse* pclListe = nullptr;
  {
    const CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
    pclListe = ms_pclListeInstance;
    // From here new instances start a fresh list, and the ones taken can be destroyed without
    // holding the section.
    ms_pclListeInstance = nullptr;
    for (CInstanceClasse* p = pclListe; p != nullptr; p = p->m_pclSuivant) {
      // The instances leave the list here without __Delie, so the count of each class is lowered
      // by hand.
      if (p->m_pclClasse != nullptr) --p->m_pclClasse->_nNbInstance();
    }
  }
  while (pclListe != nullptr) {
    CInstanceClasse* p = pclListe;
    // The next instance is read before the delete, which frees the link with the block.
    pclListe = p->m_pclSuivant;
    p->m_pclSuivant = p->m_pclPrecedent = nullptr;
    // Destroys the instance whatever its reference counts say, and with it its chain of
    // extensions.
    delete p;
  }
}

void CInstanceClasse::s_DumpMemoire(CDumpMemoire& clDump) {
  const CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
  for (CInstanceClasse* p = ms_pclListeInstance; p != nullptr; p = p->m_pclSuivant) {
    // Destroyed instances, those in error and those without a class are left out: their members
    // are not to be read, or their size is unknown.
    if ((p->dwGetEtat() & (kETAT_DETRUIT | kETAT_ERREUR)) != 0 || p->m_pclClasse == nullptr) continue;
    clDump.pDeclareMemoire(p, kZONE_DUMP_INSTANCE, static_cast<int>(kTAILLE_ENTETE) + p->m_pclClasse->vnGetSize(),
                           p->m_pclClasse->clGetNom().pszGet(), 0);
    p->m_pclClasse->DumpMemoireMembre(clDump, p->pbyGetMembres(), p);
  }
}

void CInstanceClasse::s_ListeInstance(CXYString<wchar_t>& clTexte) {
  // Pairs of class and count, in the order the classes are met. Only the counting needs the
  // section; the text is built after it is left.
  std::vector<std::pair<CKLClass*, int>> tabClasses;
  {
    const CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
    for (CInstanceClasse* p = ms_pclListeInstance; p != nullptr; p = p->m_pclSuivant) {
      if (p->m_pclClasse == nullptr) continue;
      auto it = tabClasses.begin();
      while (it != tabClasses.end() && it->first != p->m_pclClasse) ++it;
      if (it == tabClasses.end()) {
        tabClasses.emplace_back(p->m_pclClasse, 1);
      } else {
        ++it->second;
      }
    }
  }
  for (const auto& [pclClasse, n] : tabClasses) {
    // The line break goes before each line except the first of an empty text, so whatever the
    // caller's text already holds is kept and no break ends it.
    if (clTexte.nGetLongueur() > 0) clTexte.nConcat(L"\r\n", 2);
    CXYString<wchar_t> clLigne;
    clLigne.nPrintf(L"%s : %d", pclClasse->clGetNom().pszGet(), n);
    clTexte.nConcat(clLigne);
  }
}

// ---- Validity ------------------------------------------------------------------------------------

CInstanceClasse::EEtat CInstanceClasse::s_eGetEtat(const CInstanceClasse* pclInstance) noexcept {
  if (pclInstance == nullptr) return ETAT_NULL;
  const u32 dw = pclInstance->dwGetEtat();
  // Tested before the error bit: an instance carrying both is reported as destroyed here, whereas
  // s_eVerifieValidite looks at the error first.
  if ((dw & kETAT_DETRUIT) != 0) return ETAT_DETRUIT;
  if ((dw & kETAT_ERREUR) != 0) return ETAT_INVALIDE;
  // kETAT_DESTRUCTEUR is not looked at, so an instance stays usable while its language destructor
  // runs and the destructor can reach its members.
  return ETAT_UTILISABLE;
}

CInstanceClasse::EEtat CInstanceClasse::s_eVerifieValidite(CInstanceClasse* pclInstance, signed char bSilencieux,
                                                            const CInfoVariable* pclVariable, CXError* pclErreur) {
  // In silent mode null and destroyed instances are answered by their own states and no error is
  // filled. Otherwise both give ETAT_INVALIDE, with an error naming the variable if the caller
  // passed somewhere to put it.
  if (pclInstance == nullptr) {
    if (bSilencieux) return ETAT_NULL;
    if (pclErreur != nullptr) {
      CTString clNom;
      CInfoVariable::s_ConstruitNomComplet(pclVariable, &clNom);
      CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_NON_ALLOUE, clNom.pszGet());
    }
    return ETAT_INVALIDE;
  }
  const u32 dw = pclInstance->dwGetEtat();
  // An instance in error is invalid in silent mode too, and the error kept in its extension is
  // copied to the caller.
  if ((dw & kETAT_ERREUR) != 0) {
    if (pclErreur != nullptr) {
      // Looked up directly and not through pclGetErreur, which would create an empty error
      // extension when there is none.
      CEIErreur* pcl = pclInstance->m_pclExtension != nullptr ? pclInstance->m_pclExtension->vpclGetExtensionErreur()
                                                              : nullptr;
      if (pcl != nullptr) pclErreur->Copy(*pcl);
    }
    return ETAT_INVALIDE;
  }
  if ((dw & kETAT_DETRUIT) == 0) return ETAT_UTILISABLE;
  if (bSilencieux) return ETAT_DETRUIT;
  if (pclErreur != nullptr) {
    CTString clNom;
    CInfoVariable::s_ConstruitNomComplet(pclVariable, &clNom);
    CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_LIBERE, clNom.pszGet());
    pclErreur->AddDebugMessageNoFormat(L"Classe:VerifieValidite");
  }
  return ETAT_INVALIDE;
}

unsigned char* CInstanceClasse::s_byOperateurAdresse(CInstanceClasse* pclInstance) noexcept {
  // Null for an absent, destroyed or invalid instance, so the caller must test the address before
  // using it.
  return s_eGetEtat(pclInstance) == ETAT_UTILISABLE ? pclInstance->pbyGetMembres() : nullptr;
}

// ---- Lifecycle -----------------------------------------------------------------------------------

void CInstanceClasse::AvantDestructeur(CVM* pclVM) {
  // Must come before the language destructor: the extensions stop their threads and give back the
  // associated objects here.
  if (m_pclExtension != nullptr) m_pclExtension->vAvantDestructeur(pclVM);
}

void CInstanceClasse::ApresDestructeur(CVM* pclVM) {
  if (m_pclExtension != nullptr) m_pclExtension->vApresDestructeur(pclVM);
  // Set after the extensions' last step, so that they still see an instance that is not marked as
  // destroyed.
  SetEtat(kETAT_DETRUIT);
}

// Gives back one total reference. At zero the instance is destroyed on the spot, so the caller
// must not touch it after this call.
void CInstanceClasse::LibereReferenceFaible() {
  if (nRetireCompteMT(m_nRefTotal) != 0) return;
  // Unlinked before the delete; otherwise a walk of the list could reach freed memory.
  if (m_pclClasse != nullptr) s_RemoveInstance(this);
  delete this;
}

// ---- Extensions ------------------------------------------------------------------------------------

void CInstanceClasse::__AjouteExtension(CExtensionInstance* pcl) noexcept { m_pclExtension = pcl; }

bool CInstanceClasse::bCopieExtensionInstance(const CInstanceClasse* pclSource, CVM* pclVM, CXError* pclErreur) {
  // Nothing to copy counts as success and leaves this instance's own extensions alone.
  if (pclSource == nullptr || pclSource->m_pclExtension == nullptr) return true;
  CExtensionInstance* pcl = pclSource->m_pclExtension->vpclCopieExtension(m_pclExtension, pclVM, pclErreur);
  if (pcl == nullptr) return false;
  // The copy may have put an extension in front, so the head is stored again; after a failure the
  // old head stays in place.
  m_pclExtension = pcl;
  return true;
}

CContexteQB* CInstanceClasse::pclGetContexteQB() const {
  return m_pclExtension != nullptr ? m_pclExtension->vpclGetContexteQB() : nullptr;
}

bool CInstanceClasse::bCreeContexteQB(CContexteQB* pclContexte, CopieContexteQB::EMode eMode, CVM* pclVM,
                                      CXError* pclErreur) {
  auto* pcl = new CEIContexteQB(m_pclExtension, eMode);
  // The chain owns the extension from here on. If the copy below fails it stays there without a
  // context, and pclGetContexteQB answers null.
  __AjouteExtension(pcl);
  CContexteQB* pclCopie = CMainVM::pclCopieContexteQB(pclContexte, eMode, pclVM, pclErreur);
  if (pclCopie == nullptr) return false;
  pcl->SetContexte(pclCopie);
  return true;
}

CXError* CInstanceClasse::pclGetErreur() {
  CEIErreur* pcl = m_pclExtension != nullptr ? m_pclExtension->vpclGetExtensionErreur() : nullptr;
  // The extension is created on first demand, so the result is not null. It belongs to the chain
  // and lives as long as the instance.
  if (pcl == nullptr) {
    pcl = new CEIErreur(m_pclExtension);
    __AjouteExtension(pcl);
  }
  return pcl;
}

CEnsembleThread* CInstanceClasse::pclGetEnsembleThread() {
  CEIThread* pcl = m_pclExtension != nullptr ? m_pclExtension->vpclGetExtensionThread() : nullptr;
  // Created on first demand, like the error: asking for the threads is enough to add the
  // extension.
  if (pcl == nullptr) {
    pcl = new CEIThread(m_pclExtension);
    __AjouteExtension(pcl);
  }
  return pcl;
}

CTableauObjetAssocie* CInstanceClasse::pclGetTableauObjetAssocie() {
  CEIObjetAssocie* pcl = m_pclExtension != nullptr ? m_pclExtension->vpclGetExtensionObjetAssocie() : nullptr;
  // Asking for the array adds an empty one when there is none, which is why removal and the walk
  // look the extension up themselves.
  if (pcl == nullptr) {
    pcl = new CEIObjetAssocie(m_pclExtension);
    __AjouteExtension(pcl);
  }
  return pcl;
}

CVM* CInstanceClasse::pclGetElementIHM() const {
  CEIElementIHM* pcl = m_pclExtension != nullptr ? m_pclExtension->vpclGetExtensionElementIHM() : nullptr;
  return pcl != nullptr ? pcl->pclGetElement() : nullptr;
}

// ---- Associations -------------------------------------------------------------------------------------

bool CInstanceClasse::bAssocieElementIHM(ISourceAssociation* piSource, CXError* pclErreur) {
  CVM* pclElement = piSource != nullptr ? piSource->vpclGetElementIHM() : nullptr;
  if (pclElement == nullptr) return bErreurAssociation(pclErreur, kUEL_ELEMENT_IHM);
  CEIElementIHM* pcl = m_pclExtension != nullptr ? m_pclExtension->vpclGetExtensionElementIHM() : nullptr;
  if (pcl == nullptr) {
    __AjouteExtension(new CEIElementIHM(m_pclExtension, pclElement));
    return true;
  }
  // An instance belongs to one element at a time. Associating the same element again succeeds; a
  // different one is refused until DissocieElementIHM has cleared the first.
  if (pcl->pclGetElement() != nullptr && pcl->pclGetElement() != pclElement) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_IHM_AUTRE);
    return false;
  }
  pcl->SetElement(pclElement);
  return true;
}

void CInstanceClasse::DissocieElementIHM(ISourceAssociation*) {
  CEIElementIHM* pcl = m_pclExtension != nullptr ? m_pclExtension->vpclGetExtensionElementIHM() : nullptr;
  // The extension stays in the chain with a null element, and the next association fills it again.
  if (pcl != nullptr) pcl->SetElement(nullptr);
}

bool CInstanceClasse::bAjouteObjetAssocie(ISourceAssociation* piSource, CXError* pclErreur) {
  CInstanceClasse* pclObjet = piSource != nullptr ? piSource->vpclGetObjet() : nullptr;
  if (pclObjet == nullptr) return bErreurAssociation(pclErreur, kUEL_OBJET_ASSOCIE);
  // The reference is taken before the object enters the array, so every entry holds one.
  // Duplicates are not looked for: an object added twice has two entries and two references, and
  // needs two removals.
  pclObjet->AjouteReferenceFaible();
  pclGetTableauObjetAssocie()->xAjoute(pclObjet);
  return true;
}

void CInstanceClasse::SupprimeObjetAssocie(ISourceAssociation* piSource) {
  CInstanceClasse* pclObjet = piSource != nullptr ? piSource->vpclGetObjet() : nullptr;
  CEIObjetAssocie* pcl = m_pclExtension != nullptr ? m_pclExtension->vpclGetExtensionObjetAssocie() : nullptr;
  if (pclObjet == nullptr || pcl == nullptr) return;
  // One entry removed gives back one reference; an object that was not found keeps its count. This
  // may be the last reference, so the object is not used afterwards.
  if (pcl->Supprime(pclObjet)) pclObjet->LibereReferenceFaible();
}

// Visits the interface element and the associated objects, depth first, as far as the visitor
// asks. The path starts empty and each level adds its own instance.
CInstanceClasse::EParcours CInstanceClasse::eParcourtElementAssocie(CVisiteurElementAssocie& clVisiteur) {
  if (m_pclExtension == nullptr) return PARCOURS_FINI;
  std::vector<const CInstanceClasse*> tabChemin;
  return __eParcourtElementAssocie(clVisiteur, tabChemin);
}

CInstanceClasse::EParcours CInstanceClasse::__eParcourtElementAssocie(CVisiteurElementAssocie& clVisiteur,
                                                                       std::vector<const CInstanceClasse*>& tabChemin) {
  if (m_pclExtension == nullptr) return PARCOURS_FINI;
  tabChemin.push_back(this);
  // The destructor takes this instance off the path on every way out, early returns included;
  // otherwise a later branch would wrongly take it for one still being walked.
  struct STSortie {
    std::vector<const CInstanceClasse*>& tab;
    ~STSortie() { tab.pop_back(); }
  } clSortie{tabChemin};
  if (CVM* pclElement = pclGetElementIHM()) {
    const int e = clVisiteur.veVisiteElementIHM(pclElement);
    // For an element, 1 and 2 both mean go on, 3 stops the whole walk and any other answer is a
    // failure.
    if (e == 3) return PARCOURS_ARRETE;
    if (e != 1 && e != 2) return PARCOURS_ECHEC;
  }
  CEIObjetAssocie* pcl = m_pclExtension->vpclGetExtensionObjetAssocie();
  for (int i = 0; pcl != nullptr && i < pcl->nGetNbElement(); ++i) {
    CInstanceClasse* pclObjet = (*pcl)[i];
    const int e = clVisiteur.veVisiteObjet(pclObjet);
    // For an object, 1 goes on without entering it, while 2 also walks what is associated with it.
    if (e == 1) continue;
    if (e == 3) return PARCOURS_ARRETE;
    if (e != 2) return PARCOURS_ECHEC;
    // An instance being walked above (or this one) is not walked again.
    if (pclObjet == nullptr || std::find(tabChemin.begin(), tabChemin.end(), pclObjet) != tabChemin.end()) continue;
    // The path breaks cycles: if A and B are associated with each other, a walk from A visits B,
    // then visits A from B but does not enter it again. An object reached by two separate branches
    // is visited twice, since it left the path in between.
    const EParcours eSous = pclObjet->__eParcourtElementAssocie(clVisiteur, tabChemin);
    if (eSous == PARCOURS_ARRETE) return PARCOURS_ARRETE;
    if (eSous == PARCOURS_ECHEC) return PARCOURS_ECHEC;
  }
  return PARCOURS_FINI;
}

// ---- Clone into a dynamic value ---------------------------------------------------------------------------

bool CInstanceClasse::s_bCloneVersVariant(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur, CAny& clValeur,
                                          signed char bReferenceSiSeul, CVM* pclVM, CXError* pclErreur) {
  if (pclInstance == nullptr) {
    // A null instance still gives a value of type 108, the same as for an object, with nothing in
    // it.
    clValeur.__SetType(108);
    clValeur.pclGetKind()->SetValue(nullptr);
    return true;
  }
  CObjetClasse* pclObjet = nullptr;
  // With a total count of 1 nobody else holds the instance, so the value can refer to it directly.
  // With 2 or more a copy is made, so that changes by another holder do not show in the value.
  if (bReferenceSiSeul && pclInstance->nGetCompteTotal() == 1) {
    pclObjet = new CObjetClasse();
    pclObjet->clGetInstance()._SetInstanceClasse(pclInstance, pclManipulateur, CManipuleInstance::kREFERENCE_FORTE);
  } else {
    CKLClass* pclClasse = pclInstance->m_pclClasse;
    // Without a machine no copy can be allocated: the answer is false and the error is left as it
    // was, since it would come from the machine.
    CInstanceClasse* pclCopie = pclVM != nullptr ? pclVM->pclAlloueInstanceClasse(pclClasse) : nullptr;
    if (pclCopie == nullptr) {
      if (pclErreur != nullptr && pclVM != nullptr) pclErreur->Copy(*pclVM->pclGetErreur());
      return false;
    }
    CKLManipClass* pclManipCopie = pclClasse->pclGetManipulateur();
    const bool bCopie = pclClasse->bCopieInstanceClasse(pclCopie, pclManipCopie, pclInstance, pclManipulateur, pclVM,
                                                        pclErreur);
    if (bCopie) {
      pclObjet = new CObjetClasse();
      // The new object takes its strong reference before the allocation's own is released below.
      // In the other order the copy would be gone before the object could hold it; when the copy
      // failed, that release is the one that frees it.
      pclObjet->clGetInstance()._SetInstanceClasse(pclCopie, pclManipCopie, CManipuleInstance::kREFERENCE_FORTE);
    }
    // The allocation's own reference goes in both cases.
    CKLClass::s_bLibereInstance(pclCopie, 0, pclVM);
    if (!bCopie) return false;
  }
  clValeur.__SetType(108);
  clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(pclObjet));
  clValeur.SetFlags(0);
  // Gives back the reference that came with the new object, after the value has been set; the
  // object is not used beyond this point.
  pclObjet->vRelease();
  return true;
}

// ---- Serialisation ----------------------------------------------------------------------------------------

int CInstanceClasse::veSerialise_USC(CSerialise* pclSerialise, int nOptions) {
  // An instance without a class cannot be written, since the class is what describes it to the
  // serialiser.
  if (m_pclClasse == nullptr || pclSerialise == nullptr) return static_cast<int>(kVE_ECHEC);
  CManipuleInstance* pcl = pclSerialise->pclSerialiseInstance(this, m_pclClasse, nOptions);
  if (pcl == nullptr) return static_cast<int>(kVE_ECHEC);
  // A holder that designates an instance already: written before (shared).
  if (pcl->pclGetInstance() == nullptr) {
    // A first writing makes the holder designate this instance with a strong reference, which is
    // how a later occurrence is recognised.
    pcl->_SetInstanceClasse(this, m_pclClasse->pclGetManipulateur(), CManipuleInstance::kREFERENCE_FORTE);
  }
  return 0;
}

int CInstanceClasse::veDeserialise_USC(CSerialise* pclSerialise) {
  if (m_pclClasse == nullptr || pclSerialise == nullptr) return static_cast<int>(kVE_ECHEC);
  CManipuleInstance* pcl = pclSerialise->pclDeserialiseInstance(0, CSerialise::kGENRE_CLASSE, m_pclClasse);
  if (pcl == nullptr) return static_cast<int>(kVE_ECHEC);
  // The holder is set before returning, so that it designates this instance, with a strong
  // reference, for the rest of the reading.
  pcl->_SetInstanceClasse(this, m_pclClasse->pclGetManipulateur(), CManipuleInstance::kREFERENCE_FORTE);
  return 0;
}

}  // namespace vj

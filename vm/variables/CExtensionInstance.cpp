/*
 * Passes lookups, destructor steps and copies along the chain of extensions of a class instance.
 * The base methods only hand the call to the next extension, and at the end of the chain give null
 * or, for a copy, the target head reached so far. A kind that overrides a destructor step or the
 * copy does its own part and then calls the base version, without which the extensions behind it
 * would be skipped. A copy may put a new extension at the head of the target, so the caller has to
 * store the head it gets back.
 */
#include "vm/variables/CExtensionInstance.h"

#include "vm/startup/CMainVM.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

// ---- The associated objects -------------------------------------------------------------

bool CTableauObjetAssocie::Supprime(CInstanceClasse* pclInstance) {
  for (int i = 0; i < nGetNbElement(); ++i) {
    if ((*this)[i] == pclInstance) {
      // Only this entry goes: an object associated twice stays once. The reference it held is not
      // given back here; the caller does that when the answer is true.
      CTableauDeBuffer::Supprime(i, 1);
      return true;
    }
  }
  return false;
}

// ---- The base: everything forwards --------------------------------------------------------

CContexteQB* CExtensionInstance::vpclGetContexteQB() {
  return m_pclSuivant != nullptr ? m_pclSuivant->vpclGetContexteQB() : nullptr;
}
CEIContexteQB* CExtensionInstance::vpclGetExtensionContexteQB() {
  return m_pclSuivant != nullptr ? m_pclSuivant->vpclGetExtensionContexteQB() : nullptr;
}
CEIErreur* CExtensionInstance::vpclGetExtensionErreur() {
  return m_pclSuivant != nullptr ? m_pclSuivant->vpclGetExtensionErreur() : nullptr;
}
CEIThread* CExtensionInstance::vpclGetExtensionThread() {
  return m_pclSuivant != nullptr ? m_pclSuivant->vpclGetExtensionThread() : nullptr;
}
CEIObjetAssocie* CExtensionInstance::vpclGetExtensionObjetAssocie() {
  return m_pclSuivant != nullptr ? m_pclSuivant->vpclGetExtensionObjetAssocie() : nullptr;
}
CEIElementIHM* CExtensionInstance::vpclGetExtensionElementIHM() {
  return m_pclSuivant != nullptr ? m_pclSuivant->vpclGetExtensionElementIHM() : nullptr;
}
void* CExtensionInstance::vpclGetExtensionDelegueNET() {
  return m_pclSuivant != nullptr ? m_pclSuivant->vpclGetExtensionDelegueNET() : nullptr;
}
void CExtensionInstance::vAvantDestructeur(CVM* pclVM) {
  if (m_pclSuivant != nullptr) m_pclSuivant->vAvantDestructeur(pclVM);
}
void CExtensionInstance::vApresDestructeur(CVM* pclVM) {
  if (m_pclSuivant != nullptr) m_pclSuivant->vApresDestructeur(pclVM);
}
CExtensionInstance* CExtensionInstance::vpclCopieExtension(CExtensionInstance* pclCible, CVM* pclVM,
                                                           CXError* pclErreur) {
  // A kind without its own version is passed over, so threads, associated objects, kept errors and
  // interface elements stay with the source.
  return m_pclSuivant != nullptr ? m_pclSuivant->vpclCopieExtension(pclCible, pclVM, pclErreur) : pclCible;
}
// Each extension deletes the next, so one that must go alone needs _DetacheSuivant first.
CExtensionInstance::~CExtensionInstance() { delete m_pclSuivant; }

// ---- The database context ---------------------------------------------------------------------

void CEIContexteQB::TermineContexteQB(CVM* pclVM) {
  // The pointer is cleared before the release, so a second call finds nothing: the destructor
  // calls this again after vApresDestructeur.
  CContexteQB* pcl = m_pclContexte;
  m_pclContexte = nullptr;
  if (pcl != nullptr) pcl->vLibere(pclVM);
}

void CEIContexteQB::vApresDestructeur(CVM* pclVM) {
  TermineContexteQB(pclVM);
  CExtensionInstance::vApresDestructeur(pclVM);
}

// No machine is at hand here, hence the null; after vApresDestructeur there is no context left to
// release.
CEIContexteQB::~CEIContexteQB() { TermineContexteQB(nullptr); }

CExtensionInstance* CEIContexteQB::vpclCopieExtension(CExtensionInstance* pclCible, CVM* pclVM,
                                                      CXError* pclErreur) {
  // The target's own database context is reused (its context released), or
  // a new one goes to the head of the target chain.
  CEIContexteQB* pclExtension = pclCible != nullptr ? pclCible->vpclGetExtensionContexteQB() : nullptr;
  CExtensionInstance* pclTete = pclCible;
  if (pclExtension != nullptr) {
    pclExtension->TermineContexteQB(pclVM);
  } else {
    // The new extension is linked in front of the target's chain, but the target does not know it
    // until the returned head is stored.
    pclExtension = new CEIContexteQB(pclCible, m_eMode);
    pclTete = pclExtension;
  }
  CContexteQB* pclCopie =
      m_pclContexte != nullptr ? CMainVM::pclCopieContexteQB(m_pclContexte, m_eMode, pclVM, pclErreur) : nullptr;
  if (pclCopie == nullptr) {
    // The target keeps its chain; an extension made here goes with the failure.
    if (pclTete != pclCible) {
      // Deleting an extension deletes what follows it, and here that is the chain the target still
      // holds; it has to be detached first.
      pclTete->_DetacheSuivant();
      delete pclTete;
    }
    return nullptr;
  }
  // SetContexte overwrites without releasing. Nothing is lost, since the context was released
  // above or the extension is new.
  pclExtension->SetContexte(pclCopie);
  // The rest of the source chain is copied onto the new head, not onto the old one.
  return CExtensionInstance::vpclCopieExtension(pclTete, pclVM, pclErreur);
}

// ---- Threads and associated objects ----------------------------------------------------------------

void CEIThread::vAvantDestructeur(CVM* pclVM) {
  CVM::ArreteToutThread(this);
  CExtensionInstance::vAvantDestructeur(pclVM);
}

void CEIObjetAssocie::vAvantDestructeur(CVM* pclVM) {
  // Gives back the total reference that bAjouteObjetAssocie took for each entry; emptying the
  // array afterwards keeps a second call from releasing them again.
  for (int i = 0; i < nGetNbElement(); ++i) {
    CKLClass::s_bLibereInstance((*this)[i], CKLClass::kLIBERE_TOTAL_SEUL, pclVM);
  }
  SupprimeDernier(nGetNbElement());
  CExtensionInstance::vAvantDestructeur(pclVM);
}

CEIErreur::CEIErreur(CExtensionInstance* pclSuivant) : CExtensionInstance(pclSuivant), CXError(&gstMyModuleInfo0) {}

}  // namespace vj

/*
 * Creates, releases and changes the named synchronisation objects by calling the platform
 * primitive each one inherits, and turns a primitive's failure code into a user error carrying the
 * object's name. bCree must succeed before the other operations have a primitive to work on.
 * Mutexes also track their holder and its depth, and sections an entry count, so that a release by
 * the wrong thread changes neither.
 */
#include "vm/startup/CObjetSynchroKL.h"

#include <sched.h>

#include <cerrno>

#include "util/errors/ModuleInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr unsigned int kERR_SIGNAL_CREATION = 2913;
constexpr unsigned int kERR_SEMAPHORE_CREATION = 2916;
constexpr unsigned int kERR_SEMAPHORE_FIN = 2917;
constexpr unsigned int kERR_SEMAPHORE_MAXIMUM = 2919;
constexpr unsigned int kERR_MUTEX_CREATION = 2924;
constexpr unsigned int kERR_MUTEX_FIN = 2925;
constexpr unsigned int kERR_SECTION_NON_COMMENCEE = 2910;

}  // namespace

// ---- Mutex -------------------------------------------------------------------------

CKLMutex::CKLMutex(const wchar_t*, const wchar_t* pszNomRecherche, CZList* pclListe)
    : CTObjetSynchro<CDBGMutex>(pszNomRecherche, pclListe) {}

bool CKLMutex::bCree(signed char, int, CXError* pclErreur) {
  const int nCode = CVJMutexNoInit::Init(0);
  if (nCode == 0) return true;
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, kERR_MUTEX_CREATION, strGetNom().pszGet());
    pclErreur->SetSystemErrorParam(static_cast<unsigned int>(nCode));
  }
  return false;
}

bool CKLMutex::bSort(CXError* pclErreur) {
  // Cleared first so that a value left by an earlier call is not reported as the cause of this
  // failure.
  errno = 0;
  if (CVJMutexNoInit::Leave() == 0) return true;
  // Saved at once, because building the user error may itself change errno.
  const int nErreur = errno;
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, kERR_MUTEX_FIN, strGetNom().pszGet());
    // A failed unlock that left errno at 0 is reported as EPERM, so the error always carries a
    // nonzero system code.
    pclErreur->SetSystemErrorParam(static_cast<unsigned int>(nErreur != 0 ? nErreur : EPERM));
  }
  return false;
}

// m_nTenues is a plain integer protected by the mutex itself, so the caller must already hold it.
// Two nested holds give count 1 and true, then count 2 and false.
bool CKLMutex::bPremiereTenue() {
  m_idTenant.store(std::this_thread::get_id(), std::memory_order_relaxed);
  return ++m_nTenues == 1;
}

bool CKLMutex::bRelache(bool& bDernier, CXError* pclErreur) {
  bDernier = false;
  // The identity is tested first, so a thread that is not the holder never reads the count.
  // Relaxed order is enough because a thread always sees its own last store.
  if (m_idTenant.load(std::memory_order_relaxed) != std::this_thread::get_id() || m_nTenues <= 0) {
    // Not held by this thread: the unlock fails and says so.
    return bSort(pclErreur);
  }
  // The count changes before the unlock: the next holder may change it
  // right after.
  bDernier = --m_nTenues == 0;
  // Cleared while the mutex is still held: after the unlock it could erase the identity stored by
  // the next holder.
  if (bDernier) m_idTenant.store(std::thread::id(), std::memory_order_relaxed);
  if (bSort(pclErreur)) return true;
  // The unlock failed, so identity and count go back to what they were and the caller keeps the
  // holder's reference.
  if (bDernier) m_idTenant.store(std::this_thread::get_id(), std::memory_order_relaxed);
  ++m_nTenues;
  bDernier = false;
  return false;
}

// ---- Semaphore ---------------------------------------------------------------------

CKLSemaphore::CKLSemaphore(const wchar_t*, const wchar_t* pszNomRecherche, CZList* pclListe)
    : CTObjetSynchro<CDBGSemaphore>(pszNomRecherche, pclListe) {}

bool CKLSemaphore::bCree(int nMaximum, int nPris, int, CXError* pclErreur) {
  // The primitive counts free places, not taken ones: a maximum of 5 with 2 taken starts at 3.
  const int nCode = CVJSemNoInit::Init(nMaximum - nPris, nMaximum);
  if (nCode == SEM_OK) return true;
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, kERR_SEMAPHORE_CREATION, strGetNom().pszGet());
    pclErreur->SetSystemErrorParam(static_cast<unsigned int>(nCode));
  }
  return false;
}

bool CKLSemaphore::bSort(int n, int* pnPrecedent, CXError* pclErreur) {
  const int nCode = CVJSemNoInit::__Post(n, pnPrecedent, 1);
  if (nCode == SEM_OK) return true;
  if (pclErreur != nullptr) {
    if (nCode == SEM_MAXIMUM) {
      pclErreur->SetUserError(&gstMyModuleInfo0, kERR_SEMAPHORE_MAXIMUM, strGetNom().pszGet());
    } else {
      pclErreur->SetUserError(&gstMyModuleInfo0, kERR_SEMAPHORE_FIN, strGetNom().pszGet());
      pclErreur->AddDebugMessagePrintf(L"Err = %d", nCode);
    }
  }
  return false;
}

// ---- Signal ------------------------------------------------------------------------

CKLSignal::CKLSignal(const wchar_t*, const wchar_t* pszNomRecherche, CZList* pclListe, signed char bOuvertDestruction)
    : CTObjetSynchro<CDBGSignal>(pszNomRecherche, pclListe), m_bOuvertDestruction(bOuvertDestruction) {}

CKLSignal::~CKLSignal() {
  // An event whose creation failed or was never tried is not signalled.
  if (m_bCree && m_bOuvertDestruction != 0) CVJEventNoInit::Signal();
}

bool CKLSignal::bCree(int nGenre, int nFerme, int, CXError* pclErreur) {
  const int nCode = CVJEventNoInit::Init(nGenre == 1 ? 1 : 0, nFerme == 0 ? 1 : 0);
  m_bCree = nCode == 0;
  if (m_bCree) return true;
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, kERR_SIGNAL_CREATION, strGetNom().pszGet());
    pclErreur->SetSystemErrorParam(static_cast<unsigned int>(nCode));
  }
  return false;
}

bool CKLSignal::bModifie(int nAction, CXError*) {
  // Without a created event the request is accepted and does nothing.
  if (!m_bCree) return true;
  if (nAction == 0 || nAction == 2) {
    CVJEventNoInit::Signal();
  } else if (nAction == 1) {
    CVJEventNoInit::Reset();
  }
  return true;
}

// ---- User critical section -----------------------------------------------------------

CKLSectionCritique::CKLSectionCritique(const wchar_t* pszNom, const wchar_t* pszNomRecherche)
    : m_strNom(pszNomRecherche), m_strNomAffiche(pszNom) {}

bool CKLSectionCritique::bSort_SC(CXError* pclErreur) {
  // The count holds the waiters too: a thread that does not hold the
  // section is refused by the section itself, and counts nothing off.
  if (m_nNbEntree == 0 || CVJMutexNoInit::Leave() != 0) {
    if (pclErreur != nullptr) {
      // The displayed name replaces a search form whose first character is the terminator.
      const CTString& strNom = m_strNom.pszGet()[0] != 0 ? m_strNom : m_strNomAffiche;
      pclErreur->SetUserError(&gstMyModuleInfo0, kERR_SECTION_NON_COMMENCEE, strNom.pszGet());
    }
    return false;
  }
  --m_nNbEntree;
  return true;
}

}  // namespace vj

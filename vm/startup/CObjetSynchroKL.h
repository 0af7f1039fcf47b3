// The named synchronisation objects of the language: mutexes, semaphores,
// signals and user critical sections. The main machine keeps them by name
// (CMainVMSynchro.cpp); each one pairs a reference count with one primitive
// of the platform layer, exposed as a CWaitableObject:
//
// | object             | primitive      | maps onto                                  |
// |--------------------|----------------|--------------------------------------------|
// | CKLMutex           | CVJMutexNoInit | a recursive pthread mutex                  |
// | CKLSemaphore       | CVJSemNoInit   | mutex, condition, count (free places), max |
// | CKLSignal          | CVJEventNoInit | mutex, condition, manual flag, state flag  |
// | CKLSectionCritique | CVJMutex       | a recursive mutex with an entry count      |
//
// Nothing is shared with other processes. Names are kept in their search
// form (upper case without accents); the constructors take the name as the
// program wrote it and the search form, and keep the search form.
//
// Mutexes, semaphores and signals are nodes of their registry's list
// (CTObjetSynchro): construction links the node at the tail of the list
// given, destruction unlinks it. The list and the entry counts of sections
// change only under the main machine's thread lock.
//
// Lifetime: the registry holds one reference; each waiting thread one more.
// An object whose creation step (bCree) fails is released by its creator.
#pragma once

#include <atomic>
#include <thread>

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/startup/CWaitableObject.h"
#include "vm/utilities/CZList.h"

namespace vj {

// Tags of the three registries.
struct CDBGMutex {};
struct CDBGSemaphore {};
struct CDBGSignal {};

template <class TTag>
class CTObjetSynchro : public CZList {
 public:
  CTObjetSynchro(const wchar_t* pszNomRecherche, CZList* pclListe) : m_strNom(pszNomRecherche) {
    if (pclListe != nullptr) pclListe->AjouteFin(this);
  }
  const CTString& strGetNom() const { return m_strNom; }

 private:
  CTString m_strNom;  // search form
};

class CKLMutex : public CTObjetSynchro<CDBGMutex>, public CWaitableRefMutexNoInit {
 public:
  CKLMutex(const wchar_t* pszNom, const wchar_t* pszNomRecherche, CZList* pclListe);
  // Initialises the recursive mutex (the flag and the integer are not
  // used); user error 2924 with the name and the system code on failure.
  bool bCree(signed char bOption, int nInutilise, CXError* pclErreur);
  // Unlocks; user error 2925 with the name and the system error when the
  // unlock fails (a thread that does not own it).
  bool bSort(CXError* pclErreur);
  // The holder's reference: a thread that holds the mutex keeps one
  // reference on it from its first hold to its last release, so that a
  // mutex destroyed while held is never freed locked. Called by the thread
  // that has just obtained it: true for its first hold (the caller keeps
  // its reference).
  bool bPremiereTenue();
  // Released by the calling thread: false (2925) when that thread does not
  // hold it; bDernier true when that was its last hold (the caller gives
  // the holder's reference back).
  bool bRelache(bool& bDernier, CXError* pclErreur);
  // Whether the calling thread / any thread holds it.
  bool bTenuParCourant() const { return m_idTenant.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  bool bTenu() const { return m_idTenant.load(std::memory_order_relaxed) != std::thread::id(); }

 private:
  std::atomic<std::thread::id> m_idTenant{};  // the holding thread, none when free
  int m_nTenues = 0;                          // its holds; changed by it alone
};

class CKLSemaphore : public CTObjetSynchro<CDBGSemaphore>, public CWaitableRefSemNoInit {
 public:
  CKLSemaphore(const wchar_t* pszNom, const wchar_t* pszNomRecherche, CZList* pclListe);
  // Maximum nMaximum, free places nMaximum - nPris.
  bool bCree(int nMaximum, int nPris, int nInutilise, CXError* pclErreur);
  // Gives back n places: user error 2919 (the name) when that would carry
  // the count past the maximum, which is then unchanged; otherwise the count
  // before goes to *pnPrecedent, one waiter wakes and the caller yields.
  bool bSort(int n, int* pnPrecedent, CXError* pclErreur);
};

class CKLSignal : public CTObjetSynchro<CDBGSignal>, public CWaitableRefEventNoInit {
 public:
  CKLSignal(const wchar_t* pszNom, const wchar_t* pszNomRecherche, CZList* pclListe, signed char bOuvertDestruction);
  // Signals first when the open-at-destruction byte is set, so that no
  // thread stays blocked on a signal that is gone.
  ~CKLSignal() override;
  // Manual reset when nGenre is 1 (else automatic); signalled when nFerme
  // is 0. User error 2913 with the name and the system code on failure.
  bool bCree(int nGenre, int nFerme, int nInutilise, CXError* pclErreur);
  // 0 and 2 open (signal), 1 closes (reset), others change nothing. True.
  bool bModifie(int nAction, CXError* pclErreur);
  bool bOuvertDestruction() const { return m_bOuvertDestruction != 0; }

 private:
  bool m_bCree = false;
  signed char m_bOuvertDestruction;
};

class CKLSectionCritique : public CWaitableRefMutex {
 public:
  CKLSectionCritique(const wchar_t* pszNom, const wchar_t* pszNomRecherche);
  // Leaves once: user error 2910 with the name when the entry count is 0.
  // REQUIRES: the thread lock held while several threads run.
  bool bSort_SC(CXError* pclErreur);
  const CTString& strGetNom() const { return m_strNom; }
  const CTString& strGetNomAffiche() const { return m_strNomAffiche; }
  u32 m_nNbEntree = 0;  // threads that began and did not end, waiting ones included

 private:
  CTString m_strNom;         // search form
  CTString m_strNomAffiche;  // as given: the automatic section has no search form but a text
};

}  // namespace vj

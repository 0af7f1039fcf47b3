// The main machine's timer service: every timer of the process by number,
// its platform timer started and stopped through the user-interface
// component.
#include <limits>
#include <mutex>

#include "include/IInterfaceObjetIHM.h"
#include "vm/Source/CListeTimer.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CInfoTimer.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"
#include "util/errors/CXError.h"

namespace vj {

// Returns the timer's number, or 0 on failure. The number is reserved in the table first, any
// timer replaced under it is ended, and only then is the platform timer started.
int CMainVM::nStartTimer(CVM* pclVM, CListeTimer* pclListe, int nPeriode, CDelegue* pclDelegue, IObjetAPCode* piObjet,
                         CExecContexteQB* pclContexteQB, int nNumero, int nMode, CXError* pclErreur) {
  if (pclVM == nullptr || pclDelegue == nullptr) return 0;
  // The single-shot mode bit is translated into its own flag, whereas the alternative start bit
  // has the same value in both and is copied as it is.
  const int nFlags = ((nMode & kMODE_TIMER_UNIQUE) != 0 ? CInfoTimer::kFLAG_ARRET_DECLENCHEMENT : 0) |
                     (nMode & CInfoTimer::kFLAG_DEMARRAGE_ALTERNATIF);
  std::shared_ptr<CInfoTimer> pclAncien;
  std::shared_ptr<CInfoTimer> pclTimer = std::make_shared<CInfoTimer>(nFlags);
  // A number outside 1 to kNUMERO_TIMER_MAX is accepted only if a timer already holds it. An
  // automatic number can thus be used to restart its timer, but not to create one by hand.
  if (nNumero != kNUMERO_TIMER_LIBRE && nNumero != kNUMERO_TIMER_SUIVANT && (nNumero < 1 || nNumero > kNUMERO_TIMER_MAX)) {
    const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
    if (m_tabTimer.count(nNumero) == 0) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_NUMERO_TIMER);
      return 0;
    }
  }
  // The user-interface objects make the platform timers.
  if (!bInitOBJVolee() || m_piObjetIHM == nullptr) return 0;
  {
    const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
    if (nNumero == kNUMERO_TIMER_LIBRE) {
      // The first automatic number that no running timer holds: a stopped
      // automatic timer gives its number back.
      nNumero = kNUMERO_TIMER_LIBRE + 1;
      // The map is sorted, so keys and candidate advance together until the first gap: with the
      // first automatic number F, and F, F+1 and F+3 held, the result is F+2.
      for (auto it = m_tabTimer.lower_bound(nNumero); it != m_tabTimer.end() && it->first == nNumero; ++it) ++nNumero;
    } else if (nNumero == kNUMERO_TIMER_SUIVANT) {
      // One above the highest number (1 with no timer).
      nNumero = m_tabTimer.empty() ? 1 : m_tabTimer.rbegin()->first + 1;
    } else {
      auto it = m_tabTimer.find(nNumero);
      if (it != m_tabTimer.end()) {
        // Keeps the old timer alive after its erasure, so that it can be ended once the mutex is
        // released.
        pclAncien = it->second;
        m_tabTimer.erase(it);
      }
    }
    // The number is chosen and taken in one hold of the mutex; otherwise two threads starting
    // timers could pick the same one.
    m_tabTimer[nNumero] = pclTimer;
  }
  // A timer started again under its number replaces the old one.
  if (pclAncien != nullptr) {
    // The old timer may belong to a list other than pclListe, so it is its own list that is told.
    if (pclAncien->m_pclListe != nullptr) pclAncien->m_pclListe->Retire(nNumero);
    __ObjEndTimer(pclAncien.get(), 0, pclVM);
  }
  pclTimer->SetInfo(pclDelegue, nNumero, nullptr, piObjet);
  pclTimer->m_pclVM = pclVM;
  pclTimer->m_pclListe = pclListe;
  pclTimer->m_pclContexteQB = pclContexteQB;
  // Hundredths into milliseconds, held to the platform's longest period: a
  // product past 32 bits would wrap to a short period (429,496,730
  // hundredths to 4 ms).
  const u64 nPeriodeLongue = static_cast<u64>(nPeriode > 0 ? nPeriode : 0) * kFACTEUR_PERIODE_TIMER;
  // A negative period has become 0 above; 250 hundredths give 2500 ms.
  const unsigned int nPeriodeMs = nPeriodeLongue > std::numeric_limits<unsigned int>::max()
                                      ? std::numeric_limits<unsigned int>::max()
                                      : static_cast<unsigned int>(nPeriodeLongue);
  // The timer is filled in before this call because it may fire as soon as it is started.
  // s_bDeclencheTimer recognises a timer by this same address.
  void* h = m_piObjetIHM->vhDemarreTimer(pclTimer.get(), nPeriodeMs, nFlags);
  if (h == nullptr) {
    const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
    // Gives the reserved number back. A timer replaced under that number has already ended and is
    // not restored.
    m_tabTimer.erase(nNumero);
    return 0;
  }
  pclTimer->m_hTimer = h;
  if (pclListe != nullptr && !pclListe->bContient(nNumero)) pclListe->Ajoute(nNumero);
  return nNumero;
}

// Common end of a timer, which its callers have already taken out of m_tabTimer. It runs without
// m_clMutexTimer, which is not recursive: anything called from here that came back to the timer
// methods would otherwise deadlock.
void CMainVM::__ObjEndTimer(CInfoTimer* pclTimer, signed char bOption, CVM* pclVM) {
  if (pclTimer == nullptr) return;
  CDelegue* pclDelegue = pclTimer->pclGetDelegue();
  // The code's timer number is cleared only if it still names this timer: ending timer 3 leaves a
  // recorded 7 alone.
  if (pclDelegue != nullptr && pclDelegue->m_pclInfo != nullptr &&
      pclDelegue->m_pclInfo->nGetNumTimer() == pclTimer->nGetNumero()) {
    pclDelegue->m_pclInfo->SetNumTimer(-1);
  }
  if (pclTimer->m_hTimer != nullptr && m_piObjetIHM != nullptr) {
    m_piObjetIHM->vArreteTimer(pclTimer->m_hTimer);
    // Cleared so that a second end does not stop the platform timer again.
    pclTimer->m_hTimer = nullptr;
  }
  pclTimer->DesactiveTimer(bOption != 0, pclVM);
}

// Finding and erasing happen in one hold of the mutex, so of two simultaneous calls only one ends
// the timer. An unknown number is a success.
bool CMainVM::bEndTimer(int nNumero, signed char bOption, CVM* pclVM) {
  std::shared_ptr<CInfoTimer> pclTimer;
  {
    const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
    auto it = m_tabTimer.find(nNumero);
    if (it == m_tabTimer.end()) return true;
    pclTimer = it->second;
    m_tabTimer.erase(it);
  }
  if (pclTimer->m_pclListe != nullptr) pclTimer->m_pclListe->Retire(nNumero);
  pclTimer->m_pclListe = nullptr;
  __ObjEndTimer(pclTimer.get(), bOption, pclVM);
  return true;
}

// Same as bEndTimer, except that the timer's list is not told and keeps the number, and the option
// is always 1.
bool CMainVM::bEndTimerInterne(int nNumero, CVM* pclVM) {
  std::shared_ptr<CInfoTimer> pclTimer;
  {
    const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
    auto it = m_tabTimer.find(nNumero);
    if (it == m_tabTimer.end()) return true;
    pclTimer = it->second;
    m_tabTimer.erase(it);
  }
  pclTimer->m_pclListe = nullptr;
  __ObjEndTimer(pclTimer.get(), 1, pclVM);
  return true;
}

void CMainVM::__VideTimer() {
  std::vector<int> tab;
  {
    const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
    // The numbers are copied first because bEndTimer locks the same mutex and erases from the map
    // being walked. A number that ends in between does no harm.
    for (const auto& [n, pcl] : m_tabTimer) tab.push_back(n);
  }
  for (int n : tab) bEndTimer(n, 1, nullptr);
}

void CMainVM::ArreteTimer(const CCodeInfo* pclInfo, CVM* pclVM) {
  std::vector<int> tab;
  {
    const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
    for (const auto& [n, pcl] : m_tabTimer) {
      const CDelegue* pclDelegue = pcl->pclGetDelegue();
      // Timers are matched by element and code identifiers, not by address; a null pclInfo matches
      // none.
      if (pclDelegue != nullptr && pclInfo != nullptr && pclDelegue->m_nIdElement == pclInfo->m_qwIdObjet &&
          pclDelegue->m_nTraitement == pclInfo->m_dwIdCode) {
        tab.push_back(n);
      }
    }
  }
  for (int n : tab) bEndTimer(n, 1, pclVM);
}

void CMainVM::ArreteListeTimer(CListeTimer* pclListe, CVM* pclVM) {
  if (pclListe == nullptr) return;
  while (pclListe->nGetNbTimer() > 0) {
    const int n = pclListe->nGetTimer(0);
    bEndTimer(n, 1, pclVM);
    // bEndTimer removes the number only if the timer is still in the table and tied to this list.
    // Without this line, a leftover number would stay first and the loop would never end.
    pclListe->Retire(n);
  }
}

// The result is a plain pointer; ownership stays with the table's shared pointer.
CInfoTimer* CMainVM::pclGetTimer(int nNumero) {
  const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
  auto it = m_tabTimer.find(nNumero);
  return it != m_tabTimer.end() ? it->second.get() : nullptr;
}

int CMainVM::nGetNbTimer() {
  const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
  return static_cast<int>(m_tabTimer.size());
}



bool CMainVM::s_bDeclencheTimer(void* pTimer, CXError* pclErreur, signed char* pbExecute) {
  if (pbExecute != nullptr) *pbExecute = 0;
  if (gpclMainVM == nullptr || pTimer == nullptr) return false;
  std::shared_ptr<CInfoTimer> pclTimer;
  {
    const std::lock_guard<std::mutex> clVerrou(gpclMainVM->m_clMutexTimer);
    for (const auto& [n, pcl] : gpclMainVM->m_tabTimer) {
      // pTimer is compared, never dereferenced, so a late tick for a timer already removed finds
      // nothing and returns false. The map is keyed by number, hence the full walk.
      if (pcl.get() == pTimer) {
        pclTimer = pcl;
        break;
      }
    }
  }
  if (pclTimer == nullptr || pclTimer->m_pclVM == nullptr) return false;
  signed char bExecute = 0;
  // Runs without the mutex, so the timer's code may start or end timers, its own included; the
  // local shared pointer keeps this one alive until the end.
  const bool b = pclTimer->m_pclVM->bExecuteTimer(pclTimer.get(), pclErreur, 0, &bExecute);
  if (pbExecute != nullptr) *pbExecute = bExecute;
  return b;
}

}  // namespace vj

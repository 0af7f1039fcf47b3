// The main machine's timer service: every timer of the process by number,
// its platform timer started and stopped through the user-interface
// component.
#include <mutex>

#include "include/IInterfaceObjetIHM.h"
#include "vm/Source/CListeTimer.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CInfoTimer.h"
#include "vm/startup/CMainVM.h"

namespace vj {

int CMainVM::nStartTimer(CVM* pclVM, CListeTimer* pclListe, int nPeriode, CDelegue* pclDelegue, IObjetAPCode* piObjet,
                         CExecContexteQB* pclContexteQB, int nNumero, int nMode, CXError*) {
  if (pclVM == nullptr || pclDelegue == nullptr || m_piObjetIHM == nullptr) return 0;
  const int nFlags = ((nMode & kMODE_TIMER_UNIQUE) != 0 ? CInfoTimer::kFLAG_ARRET_DECLENCHEMENT : 0) |
                     (nMode & CInfoTimer::kFLAG_DEMARRAGE_ALTERNATIF);
  std::shared_ptr<CInfoTimer> pclAncien;
  std::shared_ptr<CInfoTimer> pclTimer = std::make_shared<CInfoTimer>(nFlags);
  {
    const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
    if (nNumero == kNUMERO_TIMER_LIBRE || nNumero <= 0) {
      // The next number that no timer holds.
      do {
        m_nDernierTimer = m_nDernierTimer >= kNUMERO_TIMER_LIBRE - 1 ? 1 : m_nDernierTimer + 1;
      } while (m_tabTimer.count(m_nDernierTimer) != 0);
      nNumero = m_nDernierTimer;
    } else {
      auto it = m_tabTimer.find(nNumero);
      if (it != m_tabTimer.end()) {
        pclAncien = it->second;
        m_tabTimer.erase(it);
      }
    }
    m_tabTimer[nNumero] = pclTimer;
  }
  // A timer started again under its number replaces the old one.
  if (pclAncien != nullptr) {
    if (pclAncien->m_hTimer != nullptr) m_piObjetIHM->vArreteTimer(pclAncien->m_hTimer);
    if (pclAncien->m_pclListe != nullptr) pclAncien->m_pclListe->Retire(nNumero);
    pclAncien->DesactiveTimer(false, pclVM);
  }
  pclTimer->SetInfo(pclDelegue, nNumero, nullptr, piObjet);
  pclTimer->m_pclVM = pclVM;
  pclTimer->m_pclListe = pclListe;
  pclTimer->m_pclContexteQB = pclContexteQB;
  const unsigned int nPeriodeMs = static_cast<unsigned int>(nPeriode > 0 ? nPeriode : 0) * kFACTEUR_PERIODE_TIMER;
  void* h = m_piObjetIHM->vhDemarreTimer(pclTimer.get(), nPeriodeMs, nFlags);
  if (h == nullptr) {
    const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
    m_tabTimer.erase(nNumero);
    return 0;
  }
  pclTimer->m_hTimer = h;
  if (pclListe != nullptr && !pclListe->bContient(nNumero)) pclListe->Ajoute(nNumero);
  return nNumero;
}

bool CMainVM::bEndTimer(int nNumero, signed char bOption, CVM* pclVM) {
  std::shared_ptr<CInfoTimer> pclTimer;
  {
    const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
    auto it = m_tabTimer.find(nNumero);
    if (it == m_tabTimer.end()) return false;
    pclTimer = it->second;
    m_tabTimer.erase(it);
  }
  if (pclTimer->m_hTimer != nullptr && m_piObjetIHM != nullptr) m_piObjetIHM->vArreteTimer(pclTimer->m_hTimer);
  if (pclTimer->m_pclListe != nullptr) pclTimer->m_pclListe->Retire(nNumero);
  pclTimer->m_pclListe = nullptr;
  pclTimer->DesactiveTimer(bOption != 0, pclVM);
  return true;
}

void CMainVM::ArreteTimer(const CCodeInfo* pclInfo, CVM* pclVM) {
  std::vector<int> tab;
  {
    const std::lock_guard<std::mutex> clVerrou(m_clMutexTimer);
    for (const auto& [n, pcl] : m_tabTimer) {
      const CDelegue* pclDelegue = pcl->pclGetDelegue();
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
    if (!bEndTimer(n, 1, pclVM)) pclListe->Retire(n);
  }
}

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
      if (pcl.get() == pTimer) {
        pclTimer = pcl;
        break;
      }
    }
  }
  if (pclTimer == nullptr || pclTimer->m_pclVM == nullptr) return false;
  signed char bExecute = 0;
  const bool b = pclTimer->m_pclVM->bExecuteTimer(pclTimer.get(), pclErreur, 0, &bExecute);
  if (pbExecute != nullptr) *pbExecute = bExecute;
  return b;
}

}  // namespace vj

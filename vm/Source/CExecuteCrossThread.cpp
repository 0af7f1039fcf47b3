#include "vm/Source/CExecuteCrossThread.h"

#include <atomic>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

CExecuteCrossThread::CExecuteCrossThread(CSLevel* pclParam, int nNbParam, CSLevel* pclRetour, CXError* pclErreur)
    : m_pclParam(pclParam), m_nNbParam(nNbParam), m_pclRetour(pclRetour), m_pclErreur(pclErreur) {
  m_clSignal.Init(0, 1);
}

namespace {
constexpr int kETAT_POSTE = 0;
constexpr int kETAT_PRIS = 1;
constexpr int kETAT_ABANDONNE = 2;
}  // namespace

// The ticket: the state of the request (posted, taken, given up) and the
// request while its worker holds it; freed by the last of its two holders.
struct CExecuteCrossThread::STJeton {
  std::atomic<int> nReference{2};
  std::atomic<int> eEtat{kETAT_POSTE};
  CExecuteCrossThread* pclRequete;
  explicit STJeton(CExecuteCrossThread* pcl) : pclRequete(pcl) {}
  void Libere() {
    if (nReference.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
};

CExecuteCrossThread::~CExecuteCrossThread() {
  if (m_pstJeton != nullptr) m_pstJeton->Libere();
  if (m_pclVMCible != nullptr) m_pclVMCible->Release();
}

void* CExecuteCrossThread::pvPoste() {
  if (m_pstJeton == nullptr) m_pstJeton = new STJeton(this);
  return m_pstJeton;
}

CExecuteCrossThread* CExecuteCrossThread::s_pclPrend(void* pvJeton) {
  auto* pst = static_cast<STJeton*>(pvJeton);
  if (pst == nullptr) return nullptr;
  int e = kETAT_POSTE;
  if (pst->eEtat.compare_exchange_strong(e, kETAT_PRIS, std::memory_order_acq_rel)) return pst->pclRequete;
  pst->Libere();
  return nullptr;
}

void CExecuteCrossThread::s_Rend(void* pvJeton) {
  auto* pst = static_cast<STJeton*>(pvJeton);
  if (pst == nullptr) return;
  pst->pclRequete->FinExecution();
  pst->Libere();
}

void CExecuteCrossThread::SetVMCible(CVM* pclVM) {
  if (pclVM != nullptr) pclVM->AddRef();
  if (m_pclVMCible != nullptr) m_pclVMCible->Release();
  m_pclVMCible = pclVM;
}

void CExecuteCrossThread::FinExecution() { m_clSignal.__Post(1, nullptr, 0); }

void CExecuteCrossThread::AttendFinExecution() {
  bool bAbandonPossible = true;
  for (;;) {
    if (m_clSignal.WaitTimeout(kPAS_ATTENTE_MS) != CVJSemNoInit::SEM_TIMEOUT) return;
    if (!bAbandonPossible || gpclMainVM == nullptr || gpclMainVM->m_nEtatProjet.load() != CMainVM::kPROJET_FIN) {
      continue;
    }
    int e = kETAT_POSTE;
    if (m_pstJeton != nullptr &&
        !m_pstJeton->eEtat.compare_exchange_strong(e, kETAT_ABANDONNE, std::memory_order_acq_rel)) {
      // Taken: the run goes on, and posts the signal at its end.
      bAbandonPossible = false;
      continue;
    }
    if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_FIN_PROJET_ATTENTE);
    m_bResultat = false;
    return;
  }
}

void CExecuteCrossThread::SignaleErreurNonFatale(const CXError* pclErreur) {
  if (m_pclErreur != nullptr && pclErreur != nullptr && pclErreur != m_pclErreur) m_pclErreur->Copy(pclErreur);
  m_bResultat = false;
}

void CExecuteCrossThread::vSignaleException(CXError* pclErreur) {
  if (m_pclErreur != nullptr && pclErreur != nullptr && pclErreur != m_pclErreur) m_pclErreur->Copy(*pclErreur);
  m_bResultat = false;
}

}  // namespace vj

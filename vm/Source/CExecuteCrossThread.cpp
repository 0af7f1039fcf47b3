#include "vm/Source/CExecuteCrossThread.h"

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

CExecuteCrossThread::~CExecuteCrossThread() {
  if (m_pclVMCible != nullptr) m_pclVMCible->Release();
}

void CExecuteCrossThread::SetVMCible(CVM* pclVM) {
  if (pclVM != nullptr) pclVM->AddRef();
  if (m_pclVMCible != nullptr) m_pclVMCible->Release();
  m_pclVMCible = pclVM;
}

namespace {
constexpr int kETAT_POSTE = 0;
constexpr int kETAT_PRIS = 1;
constexpr int kETAT_ABANDONNE = 2;
}  // namespace

bool CExecuteCrossThread::bPrend() {
  int e = kETAT_POSTE;
  return m_eEtat.compare_exchange_strong(e, kETAT_PRIS, std::memory_order_acq_rel);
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
    if (!m_eEtat.compare_exchange_strong(e, kETAT_ABANDONNE, std::memory_order_acq_rel)) {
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

// The execution context's start and end code of a project: the
// initialisation treatment, the termination code (closing code, then
// collections and classes), and the end of collections and classes without
// application code.
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CGestPOO.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// Copies the machine's error into the caller's (when it is another object).
void CopieErreur(CVM* pclVM, CXError* pclErreur) {
  if (pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(pclVM->pclGetErreur());
}

}  // namespace

bool CContexteExecution::_bExecuteInitProjet(CXError* pclErreur) {
  CVM* pclVM = pclGetVMProjet();
  if (pclVM == nullptr) return true;
  if (!pclVM->vbExecuteCode(0, kTRAITEMENT_INITIALISATION, pclErreur, 0, nullptr)) return false;
  if (!pclVM->bExecuteTraitementDiffere(2)) {
    CopieErreur(pclVM, pclErreur);
    return false;
  }
  return true;
}

bool CContexteExecution::bExecuteFinInitContexte(CXError*) { return true; }

bool CContexteExecution::_vbExecuteFermetureProjet(CXError* pclErreur) {
  CVM* pclVM = pclGetVMProjet();
  if (pclVM == nullptr) return true;
  return pclVM->vbExecuteCode(0, kTRAITEMENT_FERMETURE, pclErreur, 0, nullptr);
}

bool CContexteExecution::bExecuteTerminaisonContexte(CXError* pclErreur) {
  if (m_bTerminaisonExecutee) return true;
  m_bTerminaisonExecutee = true;
  if (!_vbExecuteFermetureProjet(pclErreur)) return false;
  CVM* pclVM = pclGetVMProjet();
  if (pclVM == nullptr) return true;
  if (!bExecuteTerminaisonCollection(nullptr, pclVM, pclErreur)) return false;
  return m_pclGestPOO == nullptr || m_pclGestPOO->bExecuteTerminaisonClasse(nullptr, pclVM, pclErreur);
}

void CContexteExecution::TermineContexte() {
  if (m_bFinEnCours) return;
  m_bFinEnCours = true;
  m_clStockage.Supprime(static_cast<eINFOCONTEXTE>(0));
  TermineCollection(nullptr, pclGetVMProjet());
  if (m_pclGestPOO != nullptr) m_pclGestPOO->TermineClasse(nullptr);
  m_bFinEnCours = false;
}

void CContexteExecution::__DechargeToutVJL(CVM* pclVM) {
  for (int nSlot = nGetNbVJL() - 1; nSlot >= 0; --nSlot) {
    CFichierVJLContexte* p = pclGetVJL(nSlot);
    if (p == nullptr) continue;
    {
      CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
      __bDechargeVJL(p, pclVM, nullptr);  // the library goes even when its termination code fails
    }
    for (int i = nGetNbElementExecution() - 1; i >= 0; --i) {
      if (pclGetElementExecution(i)->m_pclFichierVJL == p) m_tabElementExecution.erase(m_tabElementExecution.begin() + i);
    }
    if (CChargeurFichierVJL::ms_pclChargeur != nullptr) {
      CChargeurFichierVJL::ms_pclChargeur->DechargeVJL(p->pclGetFichier());
    }
    m_tabVJL[static_cast<std::size_t>(nSlot)].reset();
  }
  m_tabVJL.clear();
  m_clStockage.SupprimeTout();
}

}  // namespace vj

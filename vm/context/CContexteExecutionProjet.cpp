// The execution context's start and end code of a project: the
// initialisation treatment, the termination code (closing code, then
// collections and classes), and the end of collections and classes without
// application code.
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CGestPOO.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/Source/CVisiteurOperationContexte.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CGestRessourceML.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// Copies the machine's error into the caller's (when it is another object).
void CopieErreur(CVM* pclVM, CXError* pclErreur) {
  // The machine's own error object may be the one the caller passed; it then already holds the
  // message and is left alone.
  if (pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(pclVM->pclGetErreur());
}

}  // namespace

// Runs the initialisation treatment, then the treatments the machine has deferred. A context
// without a machine has no code to run and succeeds.
bool CContexteExecution::_bExecuteInitProjet(CXError* pclErreur) {
  CVM* pclVM = pclGetVMProjet();
  if (pclVM == nullptr) return true;
  if (!pclVM->vbExecuteCode(0, kTRAITEMENT_INITIALISATION, pclErreur, 0, nullptr)) return false;
  // This call takes no error object, so its message has to be fetched from the machine;
  // vbExecuteCode above receives pclErreur directly.
  if (!pclVM->bExecuteTraitementDiffere(2)) {
    CopieErreur(pclVM, pclErreur);
    return false;
  }
  return true;
}

// The own sets finish first in table order, then their external components in reverse, and this
// project's own treatment runs last, once its components are ready.
bool CContexteExecution::bExecuteFinInitContexte(CXError* pclErreur) {
  for (std::size_t i = 0; i < m_tabEnsemblePropre.size(); ++i) {
    if (!m_tabEnsemblePropre[i]->vbExecuteFinInit(pclErreur)) return false;
  }
  if (!bExecuteFinInitComposantExterne(pclErreur)) return false;
  CVM* pclVM = pclGetVMProjet();
  if (pclVM == nullptr) return true;
  if (!pclVM->vbExecuteCode(0, kTRAITEMENT_FIN_INITIALISATION, pclErreur, 0, nullptr)) return false;
  if (!pclVM->bExecuteTraitementDiffere(2)) {
    CopieErreur(pclVM, pclErreur);
    return false;
  }
  return true;
}

bool CContexteExecution::bExecuteFinInitComposantExterne(CXError* pclErreur) {
  for (std::size_t i = m_tabEnsemblePropre.size(); i-- > 0;) {
    // Code run by a step may shorten the table. If 5 sets drop to 2 during step 4, steps 3 and 2
    // are skipped here and the walk resumes at 1.
    if (i >= m_tabEnsemblePropre.size()) continue;
    if (!m_tabEnsemblePropre[i]->vbExecuteFinInitComposantExterne(pclErreur)) return false;
  }
  return true;
}

bool CContexteExecution::bExecuteTerminaisonComposantExterne(CXError* pclErreur) {
  for (std::size_t i = m_tabEnsemblePropre.size(); i-- > 0;) {
    if (i >= m_tabEnsemblePropre.size()) continue;
    if (!m_tabEnsemblePropre[i]->vbTermineComposantExterne(pclGetVMProjet(), pclErreur)) return false;
  }
  return true;
}

bool CContexteExecution::_vbExecuteFermetureProjet(CXError* pclErreur) {
  CVM* pclVM = pclGetVMProjet();
  if (pclVM == nullptr) return true;
  return pclVM->vbExecuteCode(0, kTRAITEMENT_FERMETURE, pclErreur, 0, nullptr);
}

// Ends a context by stages: closing code, collections, classes, external components, then the
// analysis. Each stage covers the context and all its sets before the next begins, so no class
// ends while a collection of another set is still to be ended. The first failure leaves the later
// stages undone.
bool CContexteExecution::bExecuteTerminaisonContexte(CXError* pclErreur) {
  if (m_bTerminaisonExecutee) return true;
  // Set before any code runs, so a call made again from the closing code returns at once. It stays
  // set after a failure too: a later call returns true without retrying.
  m_bTerminaisonExecutee = true;
  if (!_vbExecuteFermetureProjet(pclErreur)) return false;
  CVM* pclVM = pclGetVMProjet();
  if (pclVM != nullptr) pclVM->TermineKL(CVM::TERMINE_CONTEXTE);
  if (!bExecuteTerminaisonCollection(nullptr, pclVM, pclErreur)) return false;
  // The closing code may unload components: every step reads the bound of
  // the own sets again rather than trust the count taken before.
  const auto bChaqueEnsemble = [this](auto fn) {
    for (std::size_t i = m_tabEnsemblePropre.size(); i-- > 0;) {
      if (i >= m_tabEnsemblePropre.size()) continue;
      if (!fn(m_tabEnsemblePropre[i].get())) return false;
    }
    return true;
  };
  if (!bChaqueEnsemble([&](CEnsembleBase* p) { return p->vbExecuteTerminaisonCollection(pclVM, pclErreur); })) {
    return false;
  }
  if (!__bExecuteTerminaisonClasse(nullptr, pclVM, pclErreur)) return false;
  if (!bChaqueEnsemble([&](CEnsembleBase* p) { return p->vbExecuteTerminaisonClasse(pclVM, pclErreur); })) {
    return false;
  }
  if (!bChaqueEnsemble([&](CEnsembleBase* p) { return p->vbTermineComposantExterne(pclVM, pclErreur); })) {
    return false;
  }
  if (!bChaqueEnsemble(
          [&](CEnsembleBase* p) { return p->vbExecuteTerminaisonComposantExterne(pclVM, pclErreur); })) {
    return false;
  }
  // 10. The analysis of the context's own database context closes.
  CExecContexteQB* pclQB = m_pclContexteQBPropre != nullptr ? m_pclContexteQBPropre->vpclGetContexteExec() : nullptr;
  if (pclQB != nullptr && !pclQB->bHFermeAnalyse(pclVM, pclErreur)) return false;
  return true;
}

// Recursion goes through __TermineComposant to the contexts of the sets. The flag stops a cycle:
// if A holds B and B holds A, the second entry into A returns. It is cleared at the end, so the
// method can run again later.
void CContexteExecution::TermineContexte() {
  if (m_bFinEnCours) return;
  m_bFinEnCours = true;
  m_clStockage.Supprime(static_cast<eINFOCONTEXTE>(0));
  TermineCollection(nullptr, pclGetVMProjet());
  __TermineClasse(nullptr);
  __TermineComposant();
  m_bFinEnCours = false;
}

void CContexteExecution::__TermineComposant() {
  for (std::size_t i = m_tabEnsemblePropre.size(); i-- > 0;) {
    if (i >= m_tabEnsemblePropre.size()) continue;
    CContexteExecution* p = m_tabEnsemblePropre[i]->pclGetContexte();
    // Sets that run in this context are left out, as it is the one already ending.
    if (p != nullptr && p != this) p->TermineContexte();
  }
}

void CContexteExecution::__PurgeGestionnaireRessource() {
  std::vector<std::unique_ptr<CGestRessourceML>> tabSortis;
  {
    CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
    // The table is emptied under the lock, but the managers are destroyed when tabSortis goes out
    // of scope, after the lock is released; their destructors therefore do not run inside the
    // general section.
    tabSortis.swap(m_tabGestRessource);
  }
}

void CContexteExecution::_TermContexteQB() { SetContexteQBPropre(nullptr); }

void CContexteExecution::LibereCommun() {
  _TermContexteQB();
  __PurgeComposant();
  __PurgeDescriptionCollection();
  __PurgeGestionnaireRessource();
  m_pclBlocCode.reset();
  __TermineClasse(nullptr);
}

// Sub-contexts change mode first, depth first, then this context's machine and its daughters.
void CContexteExecution::ChangeModeContexteRecursif(int nMode) {
  for (std::size_t i = 0; i < m_tabEnsemblePropre.size(); ++i) {
    CContexteExecution* p = m_tabEnsemblePropre[i]->pclGetContexte();
    if (p != nullptr && p != this) p->ChangeModeContexteRecursif(nMode);
  }
  if (CVM* pclVM = pclGetVMProjet()) {
    pclVM->ChangeModeTouteFille(static_cast<eMODEEXEC>(nMode), nullptr);
    // The second argument is true for modes up to 10 and false from 11 on.
    pclVM->SetModeExecution(static_cast<eMODEEXEC>(nMode), nMode < 11);
  }
}

void CContexteExecution::vExecuteOperation(CVisiteurOperationContexte* pclVisiteur) {
  if (pclVisiteur == nullptr) return;
  _ExecuteOperationVM(pclVisiteur);
  _nExecuteOperationSousElement(pclVisiteur);
}

void CContexteExecution::_nExecuteOperationSousElement(CVisiteurOperationContexte* pclVisiteur) {
  for (std::size_t i = 0; i < m_tabEnsemblePropre.size(); ++i) {
    CContexteExecution* p = m_tabEnsemblePropre[i]->pclGetContexte();
    if (p != nullptr && p != this) p->vExecuteOperation(pclVisiteur);
  }
}

void CContexteExecution::_ExecuteOperationVM(CVisiteurOperationContexte* pclVisiteur) {
  // A visitor may decline machines; that skips only this machine, as vExecuteOperation goes on to
  // the sub-contexts either way.
  if (pclVisiteur == nullptr || !pclVisiteur->vbExecuteOperationVM()) return;
  if (CVM* pclVM = pclGetVMProjet()) pclVM->ExecuteOperation(pclVisiteur);
}

void CContexteExecution::__DechargeToutVJL(CVM* pclVM) {
  // Takes libraries from the last slot down. Slots are only emptied in the loop, so slot numbers
  // keep their meaning until the table is cleared at the end.
  for (int nSlot = nGetNbVJL() - 1; nSlot >= 0; --nSlot) {
    CFichierVJLContexte* p = pclGetVJL(nSlot);
    if (p == nullptr) continue;
    {
      CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
      __bDechargeVJL(p, pclVM, nullptr);  // the library goes even when its termination code fails
    }
    const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
    // Walked backwards because erase shifts the later entries down; the indexes still to be
    // visited do not move.
    for (int i = nGetNbElementExecution() - 1; i >= 0; --i) {
      if (pclGetElementExecution(i)->m_pclFichierVJL == p) m_tabElementExecution.erase(m_tabElementExecution.begin() + i);
    }
    if (CChargeurFichierVJL::ms_pclChargeur != nullptr) {
      CChargeurFichierVJL::ms_pclChargeur->DechargeVJL(p->pclGetFichier());
    }
    // Last use of p is above: the elements and the loader are cleared through it before the slot
    // lets the library go.
    m_tabVJL[static_cast<std::size_t>(nSlot)].reset();
  }
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  m_tabVJL.clear();
  m_clStockage.SupprimeTout();
}

}  // namespace vj

// The main machine's end of an application: the end request, the
// termination and closing code of the project (the closing code's value is
// the host's exit code), the internal termination in its fixed order, the
// end of the library shop (every loaded library notified and unloaded) and
// the restart, which starts the executable again with the recorded command
// line split into its arguments (no shell sees it).
#include "vm/startup/CParallelTaskScheduler.h"
#include <cwchar>
#include <string>

#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinMessageBox.h"
#include "util/platform/WinProcess.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

namespace {
// The type of a 4-byte integer.
constexpr u16 kTYPE_I4 = 8;
}  // namespace

// ---- End requests ------------------------------------------------------------------------------

void CMainVM::FinProgramme(const wchar_t* pszMessage, signed char bExecuteFermeture, signed char,
                           signed char bRelance) {
  m_bRelance = bRelance != 0;
  if (m_pclThreadPrincipal != nullptr) m_pclThreadPrincipal->m_clErreur.Copy(m_pclErreurPrincipale.get());
  OBJ_FinProgramme(bExecuteFermeture, pszMessage);
  if (m_pfnFinProgramme != nullptr) m_pfnFinProgramme(pszMessage, bExecuteFermeture, m_pParametreFinProgramme);
}

void CMainVM::FinProgrammeErreur(CXError* pclErreur, signed char bRelance) {
  if (pclErreur != nullptr && pclErreur != m_pclErreurPrincipale.get()) m_pclErreurPrincipale->Copy(pclErreur);
  FinProgramme(nullptr, 0, 0, bRelance);
}

void CMainVM::OBJ_FinProgramme(signed char bExecuteFermeture, const wchar_t* pszMessage) {
  if (m_bFinDemandee) return;  // the first request's message and flag stay
  m_bFinDemandee = true;
  m_bExecuteFermeture = bExecuteFermeture != 0;
  if (pszMessage != nullptr) m_strMessageFin = pszMessage;
  m_nEtatProjet.store(kPROJET_FIN);
}

// ---- End of the project's run ---------------------------------------------------------------------

bool CMainVM::__bFinExecutionProjet(bool bSucces) {
  m_nEtapeFin = 2;
  m_nEtatProjet.store(kPROJET_FIN);
  if (!bSucces) return false;
  // The project's termination code, then that of the components loaded for
  // the whole application.
  return bExecuteTerminaisonContexte(m_pclErreurPrincipale.get()) &&
         bExecuteTerminaisonGlobal(m_pclErreurPrincipale.get());
}

bool CMainVM::_vbExecuteFermetureProjet(CXError* pclErreur) {
  if (!m_bExecuteFermeture) return true;
  CVM* pclVM = pclGetVMProjet();
  if (pclVM == nullptr) return true;
  // The closing code's return value lands in this slot.
  CSLevel clRetour;
  clRetour.SetTypeSimple(0, false);
  pclVM->clGetInfoProchainAppel().SetMot(CInfoProchainAppel::kMOT_VALEUR_RETOUR,
                                          reinterpret_cast<std::uintptr_t>(&clRetour));
  const bool b = CContexteExecution::_vbExecuteFermetureProjet(pclErreur);
  if (b && m_pnCodeSortie != nullptr && clRetour.wGetType() != 0) {
    _CXErrorModule0 clErreur;
    if (clRetour.bConvertit(kTYPE_I4, pclVM, &clErreur) && clRetour.wGetType() == kTYPE_I4) {
      *m_pnCodeSortie = clRetour.Lit<i32>();
    }
  }
  if (clRetour.bProprietaire()) clRetour.Purge(pclVM);
  return b;
}

// ---- Internal termination ----------------------------------------------------------------------------

void CMainVM::__DechargeToutVJL() { CContexteExecution::__DechargeToutVJL(pclGetVMProjet()); }

void CMainVM::TermMainThread() {
  if (m_pclThreadPrincipal == nullptr) return;
  if (CThread::s_pclGetThreadCourant() == m_pclThreadPrincipal) CThread::s_SetThreadCourant(nullptr);
  if (gpclGlobalInfo != nullptr && gpclGlobalInfo->m_pclThreadPrincipal == m_pclThreadPrincipal) {
    gpclGlobalInfo->m_pclThreadPrincipal = nullptr;
  }
  delete m_pclThreadPrincipal;
  m_pclThreadPrincipal = nullptr;
}

void CMainVM::TerminaisonInterne() {
  // Contexts end: no application code runs from here on.
  TermineContexte();
  TermineGlobal();
  // The components go: the project's, then those of the application.
  __PurgeComposant();
  LibereGlobal();
  // The project information.
  m_pclInfoProjet = nullptr;
  if (m_pclInfoProjetPossede != nullptr) {
    m_pclInfoProjetPossede->dwRelease();
    m_pclInfoProjetPossede = nullptr;
  }
  m_piTKX = nullptr;
  __DechargeToutVJL();
  // The project's machine goes with its element.
  // The project's machine, when start-up made it.
  CVM* pclVM = m_pclElementProjet != nullptr ? pclGetVMProjet() : nullptr;
  if (pclVM != nullptr) {
    if (m_pclThreadPrincipal != nullptr && m_pclThreadPrincipal->m_pclVMCourante == pclVM) {
      m_pclThreadPrincipal->m_pclVMCourante = nullptr;
    }
    if (gpclGlobalInfo != nullptr && gpclGlobalInfo->m_pclVMProjet == pclVM) gpclGlobalInfo->m_pclVMProjet = nullptr;
    SetVMProjet(nullptr);
    pclVM->Release();
    CVM::s_TermVM();
  }
  delete m_pclElementProjet;
  m_pclElementProjet = nullptr;
  // The workers of the parallel tasks end with the scheduler.
  CParallelTaskScheduler::s_Arrete();
  TermMainThread();
  TermCollecteurTopo();
}

void CMainVM::TermLibshop(bool bGarde) {
  if (m_pclLibShop == nullptr || !m_bLibShopPossede) return;
  if (m_pfnFinInit != nullptr) m_pfnFinInit(m_pParametreFinInit, 0, 0);
  CLibShop* pclShop = m_pclLibShop;
  if (!bGarde) pclShop->TermineDLL();
  m_pclLibShop = nullptr;
  m_bLibShopPossede = false;
  if (CInformationDLL::ms_piLibShop == pclShop) CInformationDLL::ms_piLibShop = nullptr;
  // Its destruction notifies every loaded library (4875) and unloads it.
  delete pclShop;
}

void CMainVM::__RelanceApplication() {
  if (!m_bRelance || m_strCheminExe.bEstVide()) return;
  m_bRelance = false;
  // The recorded line is split into its arguments and the executable
  // started with them directly.
  CreateProcess(m_strCheminExe.pszGet(), pclGetLigneCommande()->vpszGetLigneCommande(), nullptr, 0, nullptr, nullptr);
}

}  // namespace vj

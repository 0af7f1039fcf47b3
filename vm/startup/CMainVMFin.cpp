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
#include "vm/code/CDelegue.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/classes/CGestPOOExec.h"
#include "vm/module/CComposanteVM.h"
#include "vm/startup/CSourceClasseProjet.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/serialise/CSerialiseXML.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CInfoLocale.h"
#include "include/IQBManager.h"
#include "vm/startup/CPilotageFenetre.h"
#include "vm/utilities/PasserelleObjet.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace {
// The type of a 4-byte integer.
constexpr u16 kTYPE_I4 = 8;
}  // namespace

// ---- End requests ------------------------------------------------------------------------------

void CMainVM::FinProgramme(const wchar_t* pszMessage, signed char bExecuteFermeture, signed char,
                           signed char bRelance) {
  m_bRelance = bRelance != 0;
  // No code of the application runs any more, and a main thread that waits
  // stops waiting.
  ChangeModeContexteRecursif(kMODE_CONTEXTE_FIN);
  if (m_pclThreadPrincipal != nullptr) m_pclThreadPrincipal->bDebloque(m_pclErreurPrincipale.get());
  if (!m_bFinDemandee) {
    OBJ_FinProgramme(bExecuteFermeture, pszMessage);
    if (m_pclFenetreException != nullptr) static_cast<CPilotageFenetreException*>(m_pclFenetreException)->Ferme();
  }
  if (m_pfnFinProgramme != nullptr) m_pfnFinProgramme(pszMessage, bExecuteFermeture, m_pParametreFinProgramme);
  TermineETA();
  FermeTouteFenetre();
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
  FermeTouteFenetre();
  // The project's termination code, then that of the components loaded for
  // the whole application; none when the run failed.
  const bool b = bSucces && bTerminaisonExterne(m_pclErreurPrincipale.get());
  FermeTouteFenetre();
  // (The replication synchroniser, a component outside this system, is
  // never asked for: nothing more to end.)
  return b;
}

bool CMainVM::bTerminaisonExterne(CXError* pclErreur) {
  const bool bContexte = bExecuteTerminaisonContexte(pclErreur);
  const bool bGlobal = bContexte && bExecuteTerminaisonGlobal(pclErreur);
  return bContexte && bGlobal;
}

bool CMainVM::_vbExecuteFermetureProjet(CXError* pclErreur) {
  if (!m_bExecuteFermeture) return true;
  CVM* pclVM = pclGetVMProjet();
  if (pclVM == nullptr) return true;
  pclVM->SetModeExecution(MODEEXEC_EXECUTION, true);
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

void CMainVM::__DechargeVJL(const _stMyModuleInfo* pstModule, HINSTANCE__* hInstance, const wchar_t* pszTypeRessource,
                            unsigned int nRessource) {
  const int n = __nChercheVJLRessource(pstModule, hInstance, pszTypeRessource, nRessource);
  if (n >= 0) bDechargeVJL(n, pclGetVMProjet(), m_pclErreurPrincipale.get());
}

void CMainVM::TermMainThread() {
  if (m_pclThreadPrincipal == nullptr) return;
  if (CThread::s_pclGetThreadCourant() == m_pclThreadPrincipal) CThread::s_SetThreadCourant(nullptr);
  if (gpclGlobalInfo != nullptr && gpclGlobalInfo->m_pclThreadPrincipal == m_pclThreadPrincipal) {
    gpclGlobalInfo->m_pclThreadPrincipal = nullptr;
  }
  delete m_pclThreadPrincipal;
  m_pclThreadPrincipal = nullptr;
}

void CMainVM::TermProjet() {
  m_pclInfoProjet = nullptr;
  if (m_pclInfoProjetPossede != nullptr) {
    CInfoProjet* pcl = m_pclInfoProjetPossede;
    m_pclInfoProjetPossede = nullptr;
    pcl->Vide();
    pcl->dwRelease();
  }
}

void CMainVM::__TermContexte() {
  // The project's machine, when start-up made it.
  CVM* pclVM = m_pclElementProjet != nullptr ? pclGetVMProjet() : nullptr;
  if (m_pclThreadPrincipal != nullptr && (pclVM == nullptr || m_pclThreadPrincipal->m_pclVMCourante == pclVM)) {
    m_pclThreadPrincipal->m_pclVMCourante = nullptr;
  }
  _LibereContexteThread();
  if (pclVM != nullptr) {
    if (gpclGlobalInfo != nullptr && gpclGlobalInfo->m_pclVMProjet == pclVM) gpclGlobalInfo->m_pclVMProjet = nullptr;
    SetVMProjet(nullptr);
    pclVM->Release();
    CVM::s_TermVM();
  }
  // The project context's object manager ends, then goes.
  if (m_pclGestPOOProjet != nullptr) {
    if (pclGetGestPOO() == m_pclGestPOOProjet) SetGestPOO(nullptr);
    m_pclGestPOOProjet->Term();
    delete m_pclGestPOOProjet;
    m_pclGestPOOProjet = nullptr;
    delete m_pclSourceClasseProjet;
    m_pclSourceClasseProjet = nullptr;
  }
  delete m_pclElementProjet;
  m_pclElementProjet = nullptr;
}

void CMainVM::TermQB() {
  _TermContexteQB();
  if (m_piQBManager != nullptr) {
    IQBManager* pi = m_piQBManager;
    m_piQBManager = nullptr;
    pi->SetVMData(nullptr);
    pi->Release();
  }
}

void CMainVM::TermOBJ() {
  if (m_piObjetIHM != nullptr) {
    vSetContexteQBObjetIHM(nullptr);
    m_piObjetIHM = nullptr;
  }
  if (m_piPasserelleIHM != nullptr) {
    m_piPasserelleIHM = nullptr;
    OBJ_Term();
  }
}

void CMainVM::TermineContexteProjet() {
  TermineContexte();
  TermineGlobal();
  __TermineAppelMethode();
  CInstanceClasse::s_PurgeInstance();
}

void CMainVM::AjouteAppelMethode(CDelegue* pclDelegue) {
  if (pclDelegue == nullptr) return;
  CSectionGeneraleSiMT section(ms_stSectionCritiqueGenerale);
  CListeAppelMethode* p = pclDelegue;
  if (p->pSuivant() != p) return;  // listed already
  pclDelegue->AddRef();
  m_clListeAppelMethode.Ajoute(pclDelegue);
}

void CMainVM::__TermineAppelMethode() {
  CSectionGeneraleSiMT section(ms_stSectionCritiqueGenerale);
  CComposanteVM::s_RAZTraitementErreurTest();
  for (CListeAppelMethode* p = m_clListeAppelMethode.pPremier(); p != nullptr; p = m_clListeAppelMethode.pSuivant(p)) {
    CDelegue::s_pclDepuisListeAppelMethode(p)->LibereInstance();
  }
}

void CMainVM::__PurgeAppelMethode() {
  CSectionGeneraleSiMT section(ms_stSectionCritiqueGenerale);
  while (CListeAppelMethode* p = m_clListeAppelMethode.pPremier()) {
    p->Detache();
    CDelegue::s_pclDepuisListeAppelMethode(p)->Release();
  }
}

void CMainVM::TerminaisonInterne() {
  // 1. No parallel task runs from here on.
  CParallelTaskScheduler::s_Arrete();
  // 2. The contexts end: no application code runs from here on.
  TermineContexteProjet();
  __PurgeVJLExterne();
  // The components' contexts go with the project's.
  __PurgeComposant();
  // 3. and 4. The project information, the user rights.
  TermProjet();
  __LibereTKWUtilisateur();
  // 5. The language's random-number object.
  CComposanteVM::ReleaseHasard();
  // 6. Timers.
  __VideTimer();
  // 7. Library files.
  __DechargeToutVJL();
  // 8. Dynamic compilation.
  __TermDynCompile();
  // 9. The project's machine and the threads' contexts.
  __TermContexte();
  // 10. and 11. The database and user-interface sides.
  TermQB();
  TermOBJ();
  // 12. XML serialisation.
  CSerialiseXML::s_Term();
  // 13. External threads.
  {
    CSectionSiMT section(ms_stSectionCritiqueThreadExterne);
    bSupprimeToutThreadExterne(m_pclErreurPrincipale.get());
  }
  // 14. and 15. What the contexts share.
  TermProjet();
  LibereCommun();
  LibereGlobal();
  // 16. The procedures loaded on demand are forgotten.
  __PurgeChargeProcedure();
  // 17. Method calls, element contexts.
  __PurgeAppelMethode();
  __PurgeContexte();
  // 18. to 20. The main thread, the collector, the named objects.
  TermMainThread();
  TermCollecteurTopo();
  __LibereSynchro();
}

void CMainVM::__TerminaisonGenerale() {
  clGetLogAudit().Termine();
  TerminaisonInterne();
  TermLibshop(true);
  if (m_nNbDemarrage > 0) --m_nNbDemarrage;
}

// ---- Suspension and resumption ------------------------------------------------------------------

bool CMainVM::bExecuteSuspensionApplication() {
  CVM* pclVM = pclGetVMProjet();
  const bool b = pclVM == nullptr || pclVM->vbExecuteCode(0, kEVENEMENT_SUSPENSION, nullptr, m_pclErreurPrincipale.get(), 0, nullptr);
  if (m_pclLibShop != nullptr) m_pclLibShop->DesactiveApplication();
  CFichierVJLContexte* pclVJL = pclGetVJL(0);
  if (pclVJL != nullptr && pclVJL->pclGetFichier() != nullptr) pclVJL->pclGetFichier()->FermeVolee();
  return b;
}

bool CMainVM::bExecuteRepriseApplication() {
  CFichierVJLContexte* pclVJL = pclGetVJL(0);
  if (pclVJL != nullptr && pclVJL->pclGetFichier() != nullptr) pclVJL->pclGetFichier()->bReOuvreVolee();
  if (m_pclLibShop != nullptr) m_pclLibShop->ReactiveApplication();
  CVM* pclVM = pclGetVMProjet();
  return pclVM == nullptr || pclVM->vbExecuteCode(0, kEVENEMENT_REPRISE, nullptr, m_pclErreurPrincipale.get(), 0, nullptr);
}

void CMainVM::TermLibshop(bool bGarde) {
  if (m_pclLibShop == nullptr || !m_bLibShopPossede) return;
  // The locale information ends with the shop that started it (the machine
  // keeps the object until its own end).
  if (m_pclInfoLocalePropre != nullptr) m_pclInfoLocalePropre->TermInfoLocale();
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

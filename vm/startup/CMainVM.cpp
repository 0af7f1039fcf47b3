/*
 * Builds and tears down the process's main machine, keeps the list of context elements that no
 * machine has claimed yet, and fills the errors for compiled code that is too old or too new. The
 * constructor publishes pointers into the machine through static members of CInformationDLL; the
 * destructor ends a leftover run, withdraws those pointers, then frees what the machine still
 * owns. Creation functions register a new element, which then leaves the list by being claimed,
 * cancelled or purged. One mutex guards that list.
 */
#include "vm/startup/CMainVM.h"
#include "include/IInterfaceObjetIHM.h"
#include "include/IRplSynchro.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CUtiliseComposante.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/types/CInfoLocale.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/startup/CVMProjet.h"

#include "vm/Source/CDebogageErreur.h"
#include "util/errors/CVJMFile.h"
#include "vm/objects/CParametreExecution.h"

#include <algorithm>
#include <csignal>
#include <string>

#include "vm/Source/CListeTimer.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CContexteElement.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CLigneCommande.h"
#include "vm/classes/CManagerTypeExterne.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/types/CompteMT.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

// May be null when an error is filled: bNommeBibliotheques tests it, and the error then goes
// without library names.
CMainVM* gpclMainVM = nullptr;
CGlobalInfo* gpclGlobalInfo = nullptr;

CMainVM::CMainVM(HINSTANCE__* hInstance) : m_pclErreurPrincipale(std::make_unique<_CXErrorModule0>()) {
  // The project's set knows this machine as its context.
  m_pclEnsemblePrincipal = new CEnsemblePrincipal(L"", this);
  // A second pointer to the same set, not a second owner: the destructor deletes the set through
  // m_pclEnsemblePrincipal.
  m_pclEnsemble = m_pclEnsemblePrincipal;
  // The locale information of the process: owned, published, started by the
  // library shop (bInitLibshop) and ended with it (TermLibshop).
  m_pclInfoLocalePropre = CInfoLocale::s_pclCreeInfoLocale();
  // From here other code can reach this object through the static pointers, so they must not
  // outlive it. The destructor clears the collector, factory and component information pointers,
  // each after checking that it still holds the value set here.
  CInformationDLL::ms_piCollecteurTopo = &m_clCollecteurTopo;
  CInformationDLL::ms_piGlobalFactory = this;
  CInformationDLL::ms_nLangueInterne = s_nLangueInterneTampon(ms_pszTamponVersion);
  CInformationDLL::ms_piInformationComposante = CGestComposante::s_clGet().vpiGetIInformationComposante();
  m_hInstance = hInstance;
  m_setWarning.rehash(7);  // the warnings already shown: 7 buckets at start
  m_pclVMProjetMarqueur = new CVMProjet();
  // A peer that goes away must not end the process. A host that handles
  // SIGPIPE itself (a Java virtual machine, which checks that its handlers
  // stay in place) keeps its handler.
  struct sigaction stPipe {};
  // A null new action makes sigaction read the current one without changing it. The SA_SIGINFO
  // flag is tested first because sa_handler is meaningful only when that flag is clear. With the
  // signal ignored, a write to a closed connection fails with EPIPE instead of ending the process.
  if (sigaction(SIGPIPE, nullptr, &stPipe) == 0 && (stPipe.sa_flags & SA_SIGINFO) == 0 && stPipe.sa_handler == SIG_DFL) {
    std::signal(SIGPIPE, SIG_IGN);
  }
}

// The order matters: objects that may still refer to the sets, the shop or the locale information
// go before them. Base class destructors run after this body, so inherited pointers must not be
// left pointing at freed objects.
CMainVM::~CMainVM() {
  delete m_pclVMProjetMarqueur;
  m_pclVMProjetMarqueur = nullptr;
  // The components the main thread's user loaded go back to the shop first.
  m_pclUtiliseComposante.reset();
  // What a run left (a host that ends without running, or a run cut short)
  // ends here; a finished run left nothing.
  if (m_bLibShopPossede || m_pclThreadPrincipal != nullptr || m_pclElementProjet != nullptr) {
    // Any one of the three members shows that start-up got at least part of the way, so a
    // half-finished start is ended as well. The internal termination runs while the shop still
    // exists.
    TerminaisonInterne();
    TermLibshop(true);
  }
  if (m_pclLogAudit) m_pclLogAudit->Termine();
  // The dynamic structures still referenced take their copies with them.
  CObjetStructureDynamique::s_TermReferenceStructure();
  // Cleared before the collector is ended further down, so that nobody finds an ended collector
  // through the pointer. A collector published since by someone else is left in place.
  if (CInformationDLL::ms_piCollecteurTopo == &m_clCollecteurTopo) CInformationDLL::ms_piCollecteurTopo = nullptr;
  // The external threads and the named objects still registered.
  bSupprimeToutThreadExterne(&m_clErreurArret);
  __LibereSynchro();
  if (CInformationDLL::ms_piGlobalFactory == static_cast<IGlobalFactory*>(this)) CInformationDLL::ms_piGlobalFactory = nullptr;
  if (CInformationDLL::ms_piInformationComposante == CGestComposante::s_clGet().vpiGetIInformationComposante()) {
    CInformationDLL::ms_piInformationComposante = nullptr;
  }
  m_clCollecteurTopo.Term();
  if (m_pclLigneCommande != nullptr) m_pclLigneCommande->Release();
  // Unclaimed elements hold plain pointers to a set, its context and this machine, so they are
  // deleted while the principal set still exists.
  __PurgeContexte();
  __VideActionThreadPrincipal();
  __PurgeChargeProcedure();
  // Both members can name the same interface, but only this one holds a reference. It is released
  // once and both are cleared.
  if (m_piInterfaceCodeIHM != nullptr) m_piInterfaceCodeIHM->vRelease();
  m_piInterfaceCodeIHM = m_piInterfaceCodeExterne = nullptr;
  if (m_piRplSynchro != nullptr) m_piRplSynchro->Release();
  m_piRplSynchro = nullptr;
  // Drops the alias before the set is deleted. A different set stored there is not this
  // destructor's to clear.
  if (m_pclEnsemble == m_pclEnsemblePrincipal) m_pclEnsemble = nullptr;
  delete m_pclEnsemblePrincipal;
  m_pclEnsemblePrincipal = nullptr;
  if (m_pclInfoLocalePropre != nullptr) {
    m_pclInfoLocalePropre->TermInfoLocale();
    delete m_pclInfoLocalePropre;  // unpublished when it is the published one
    m_pclInfoLocalePropre = nullptr;
  }
}

// Ownership passes to the list. An element must be registered once only: claiming or cancelling
// removes a single entry, and a second one would be deleted again by the purge.
void CMainVM::EnregistreContexte(CContexteElement* pclContexte) {
  std::lock_guard<std::mutex> verrou(m_clMutexContexte);
  m_tabContexteAttente.push_back(pclContexte);
}

// An element that is not listed is ignored, so claiming twice does no harm.
void CMainVM::UtiliseContexte(CContexteElement* pclContexte) {
  std::lock_guard<std::mutex> verrou(m_clMutexContexte);
  auto it = std::find(m_tabContexteAttente.begin(), m_tabContexteAttente.end(), pclContexte);
  if (it != m_tabContexteAttente.end()) m_tabContexteAttente.erase(it);
}

// Deletes the element only if it was still listed; one already claimed belongs to its machine and
// is left alone. Search and removal share one lock, so when two threads cancel the same element,
// one deletes it and the other returns.
void CMainVM::AnnuleContexte(CContexteElement* pclContexte) {
  {
    std::lock_guard<std::mutex> verrou(m_clMutexContexte);
    auto it = std::find(m_tabContexteAttente.begin(), m_tabContexteAttente.end(), pclContexte);
    if (it == m_tabContexteAttente.end()) return;
    m_tabContexteAttente.erase(it);
  }
  // Done after the lock is released: the mutex is not recursive, and a destructor that came back
  // to this list would otherwise block.
  delete pclContexte;
}

void CMainVM::__PurgeContexte() {
  std::vector<CContexteElement*> tab;
  {
    std::lock_guard<std::mutex> verrou(m_clMutexContexte);
    // The swap empties the list under the lock and leaves the deletions for afterwards. A second
    // purge finds nothing to delete.
    tab.swap(m_tabContexteAttente);
  }
  for (CContexteElement* p : tab) delete p;
}

// The answer holds only for the moment of the call, since another thread may claim the element
// right after. The pointer is compared, never dereferenced.
bool CMainVM::bContexteEnAttente(const CContexteElement* pclContexte) const {
  std::lock_guard<std::mutex> verrou(m_clMutexContexte);
  return std::find(m_tabContexteAttente.begin(), m_tabContexteAttente.end(), pclContexte) !=
         m_tabContexteAttente.end();
}

// With a null set, the set, component and execution context fields keep their initial values; the
// global client context and the element are still filled. The caller must not delete the result
// directly, since the list owns it until UtiliseContexte.
CContexteElement* CMainVM::pclCreeNouveauContexteElement(CEnsembleBase* pclEnsemble, CElementExecution* pclElement) {
  auto* pcl = new CContexteElement();
  pcl->m_pclEnsemble = pclEnsemble;
  if (pclEnsemble != nullptr) {
    pcl->m_piComposant = pclEnsemble->vpiGetIComposant();
    pcl->m_pclContexteExecution = pclEnsemble->pclGetContexte();
    // The procedure collections that the element's code reaches.
    pcl->m_piContexteClient = pclEnsemble->pclGetContexte();
  }
  pcl->m_pclContexteGlobalClient = this;
  pcl->m_pclElementExecution = pclElement;
  EnregistreContexte(pcl);
  return pcl;
}

CContexteElement* CMainVM::vpclCreeContexteElementProjet() {
  // Null is an ordinary answer here, given before the project machine or its context exists;
  // nothing is registered then.
  CVM* pclProjet = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclVMProjet : nullptr;
  if (pclProjet == nullptr || pclProjet->pGetContexteVM() == nullptr) return nullptr;
  CContexteElement* pcl = CContexteElement::s_pclCopieThread(*pclProjet->pGetContexteVM());
  EnregistreContexte(pcl);
  return pcl;
}




void CMainVM::vSetContexteQBObjetIHM(IQBContextExtended* piContexte) {
  if (m_piObjetIHM != nullptr) m_piObjetIHM->vSetContexteQB(piContexte);
}

CContexteQB* CMainVM::pclCopieContexteQB(CContexteQB* pclContexte, CopieContexteQB::EMode eMode, CVM* pclVM,
                                         CXError* pclErreur) {
  // A null source is reported as an internal error; any other failure is left to the context's own
  // copy to report.
  if (pclContexte == nullptr) {
    RemplitErreurInterne(pclErreur, 155, 3);
    return nullptr;
  }
  return pclContexte->vpclCopie(eMode, pclVM, pclErreur);
}

namespace {

// The detailed errors name the compiler's library (component 26) and this
// one (0): in a test launch (launch bit 16), or when asked.
bool bNommeBibliotheques(std::wstring& s1, std::wstring& s2) {
  // On false both strings stay untouched and the callers choose the error without names.
  if (gpclMainVM == nullptr) return false;
  const bool bTest = (gpclMainVM->m_nModeLancement & CMainVM::kMODE_TEST) != 0;
  if (!bTest && !gpclMainVM->m_bNommeBibliotheques) return false;
  s1 = gpclMainVM->m_strBibliotheque1.pszGet();
  s2 = gpclMainVM->m_strBibliotheque2.pszGet();
  // In a test launch the shop's names replace the configured ones.
  if (bTest && gpclMainVM->m_pclLibShop != nullptr) {
    std::wstring sInconnu;
    // Number -1 is asked for only to learn what the shop writes for an unknown library, so that
    // such an answer can be recognised below.
    gpclMainVM->m_pclLibShop->GetNomDLL(-1, sInconnu);
    gpclMainVM->m_pclLibShop->GetNomDLL(26, s1);
    gpclMainVM->m_pclLibShop->GetNomDLL(0, s2);
    // A library the shop does not know gives the empty name.
    if (s1 == sInconnu) s1.clear();
    if (s2 == sInconnu) s2.clear();
  }
  return true;
}

}  // namespace

void CMainVM::RemplitErreurVMRecente(CXError* pclErreur, int nVersionCode) {
  if (pclErreur == nullptr) return;
  std::wstring s1, s2;
  if (bNommeBibliotheques(s1, s2)) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_TROP_ANCIEN_NOMME, s1.c_str(), s2.c_str());
  } else {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_TROP_ANCIEN);
  }
  pclErreur->AddDebugMessageNoFormat(L"Code trop ancien");
  pclErreur->AddDebugMessagePrintf(L" - version du code compile a executer : %d", nVersionCode);
  pclErreur->AddDebugMessagePrintf(L" - version actuelle du moteur d'execution : %d", static_cast<int>(kVERSION_CODE_MAX));
  pclErreur->AddDebugMessagePrintf(L" - version compatible du moteur d'execution : %d",
                                   static_cast<int>(kVERSION_CODE_COMPATIBLE));
}

// The meaning of nValeur follows the reason: a code version for reasons 0 and 1, a type for 2, a
// message for 3, unused for 4 and 5. Reason 1 with value 30 gives the compiled version 30 and both
// machine versions; reason 2 with value 31 gives "Nouveau type : 1f" and the machine versions
// only; reason 4 gives neither.
void CMainVM::RemplitErreurCPLRecente(CXError* pclErreur, eRAISONCPL eRaison, int nValeur, int nNumero, int nINS,
                                      int nCSI) {
  if (pclErreur == nullptr) return;
  std::wstring s1, s2;
  if (bNommeBibliotheques(s1, s2)) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_TROP_RECENT_NOMME, s1.c_str(), s2.c_str());
  } else {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_TROP_RECENT);
  }
  switch (eRaison) {
    case CPL_CODE_TROP_RECENT:
      pclErreur->AddDebugMessageNoFormat(L"Code trop recent");
      break;
    case CPL_NOUVELLE_FONCTIONNALITE:
      pclErreur->AddDebugMessageNoFormat(L"Nouvelle fonctionnalite");
      break;
    case CPL_NOUVEAU_TYPE:
      pclErreur->AddDebugMessagePrintf(L"Nouveau type : %x", nValeur);
      break;
    case CPL_NOUVEAU_MESSAGE_CS:
      pclErreur->AddDebugMessagePrintf(L"Nouveau message C/S QB : %x", nValeur);
      break;
    case CPL_NOUVELLE_PROPRIETE:
      pclErreur->AddDebugMessageNoFormat(L"Nouvelle propriete");
      break;
    case CPL_NOUVEL_ACCESSEUR:
      pclErreur->AddDebugMessageNoFormat(L"Nouvel accesseur");
      break;
  }
  // This test and the next rely on the numeric order of the enumeration: a reason inserted before
  // CPL_NOUVEAU_TYPE changes which version lines appear.
  if (eRaison <= CPL_NOUVELLE_FONCTIONNALITE) {
    pclErreur->AddDebugMessagePrintf(L" - version du code compile a executer : %d", nValeur);
  }
  if (eRaison <= CPL_NOUVEAU_TYPE) {
    pclErreur->AddDebugMessagePrintf(L" - version actuelle du moteur d'execution : %d",
                                     static_cast<int>(kVERSION_CODE_MAX));
    pclErreur->AddDebugMessagePrintf(L" - version compatible du moteur d'execution : %d",
                                     static_cast<int>(kVERSION_CODE_COMPATIBLE));
  }
  pclErreur->AddDebugMessagePrintf(L"UEL = %d", nNumero);
  // -1 means not given; 0 is a real value and is printed.
  if (nINS != -1) pclErreur->AddDebugMessagePrintf(L"INS = %d", nINS);
  if (nCSI != -1) pclErreur->AddDebugMessagePrintf(L"CSI = %d", nCSI);
}

void CMainVM::KLERemplitErreur(const CXError&) {}


}  // namespace vj

namespace vj {



}  // namespace vj

namespace vj {

// Nothing here keeps the new object, so the caller must give back its reference.
IEnumerationCombinaisonManager* CMainVM::vpiAlloueEnumerationCombinaisonManager() { return new CManagerTypeExterne(); }

}  // namespace vj

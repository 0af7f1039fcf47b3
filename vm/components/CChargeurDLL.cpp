/*
 * Wraps the exchange of numbered codes between the machine and its libraries: outgoing codes go
 * through an entry point found with dlsym, incoming ones are dispatched by s_nExecution. The
 * single instance supplies the machine's handle that goes into a start-up, so s_Init has to come
 * before any library is started. Thread operations and the end of the application pass through two
 * registered function pointers, which stay static and outlive the instance. A termination request
 * takes two steps: the dispatcher raises an atomic flag, and s_bTermineSiDemande later consumes
 * it.
 */
#include "vm/components/CChargeurDLL.h"

#include <dlfcn.h>

#include "util/module/CBaseExecutionDLL.h"
#include "vm/components/CLibShop.h"
#include "vm/module/ModuleBase0.h"

namespace vj {

CChargeurDLL* CChargeurDLL::ms_pclChargeurDLL = nullptr;
std::atomic<bool> CChargeurDLL::ms_bTerminaisonDemandee{false};
CChargeurDLL::PFN_Terminaison CChargeurDLL::ms_pfnTerminaison = nullptr;
CChargeurDLL::PFN_OperationThread CChargeurDLL::ms_pfnOperationThread = nullptr;

namespace {

constexpr int kOPERATION_THREAD_DEBUT = 1;
constexpr int kOPERATION_THREAD_FIN = 2;

// An answer of Execution 3053 that is a pointer, as the integer the call
// gives back.
template <typename T>
std::intptr_t nPointeur(T* p) {
  return reinterpret_cast<std::intptr_t>(p);
}

}  // namespace

void CChargeurDLL::s_Init(HINSTANCE__* hInstance) {
  // A repeated s_Init replaces the instance; on the first call the pointer is null and the delete
  // does nothing.
  delete ms_pclChargeurDLL;
  ms_pclChargeurDLL = new CChargeurDLL(hInstance);
}

void CChargeurDLL::s_Term() {
  delete ms_pclChargeurDLL;
  ms_pclChargeurDLL = nullptr;
}

HINSTANCE__* CChargeurDLL::s_hGetInstance() {
  return ms_pclChargeurDLL != nullptr ? ms_pclChargeurDLL->m_hInstance : nullptr;
}

PFN_Execution CChargeurDLL::s_pfnInitDLLExecution(HINSTANCE__* hDll) {
  // The null test matters: with glibc a null handle means the default search scope, so dlsym could
  // return an Execution belonging to some other library.
  return hDll != nullptr ? reinterpret_cast<PFN_Execution>(dlsym(static_cast<void*>(hDll), "Execution")) : nullptr;
}

bool CChargeurDLL::s_bInitDLLExecution(HINSTANCE__* hDll, PFN_Execution& pfnExecution, const CLibShop* pclLibShop) {
  // Stored before the start-up is attempted, so the caller holds the entry even when the result is
  // false.
  pfnExecution = s_pfnInitDLLExecution(hDll);
  if (pfnExecution == nullptr) return true;
  return s_bInitDLLExecution(pfnExecution, pclLibShop);
}

bool CChargeurDLL::s_bInitDLLExecution(PFN_Execution pfnExecution, const CLibShop* pclLibShop) {
  HINSTANCE__* const hVM = s_hGetInstance();
  // The record lives on this stack frame and is valid only during the call. Without a shop, the
  // start type and product code are 0 and the shop pointer is null.
  STInitDLL st{sizeof(STInitDLL), hVM,
               static_cast<u32>(pclLibShop != nullptr ? pclLibShop->nGetTypeDemarrage() : 0),
               static_cast<u32>(pclLibShop != nullptr ? pclLibShop->nGetCodeProduit() : 0),
               const_cast<ILibShop*>(static_cast<const ILibShop*>(pclLibShop))};
  // Here the whole answer counts, while the fallback looks at the low byte alone: 0x100 is a
  // success from EXEC_INIT but a failure from EXEC_INIT_ANCIEN.
  if (pfnExecution(EXEC_INIT, &st) != 0) return true;
  // An older library answers only the former start-up.
  return static_cast<u8>(pfnExecution(EXEC_INIT_ANCIEN, hVM)) != 0;
}

void CChargeurDLL::s_TermDLLExecution(PFN_Execution pfnExecution) {
  if (pfnExecution != nullptr) pfnExecution(EXEC_TERMINE, nullptr);
}

std::intptr_t CChargeurDLL::s_TermDLLExecution(HINSTANCE__* hDll) {
  const PFN_Execution pfn = s_pfnInitDLLExecution(hDll);
  return pfn != nullptr ? pfn(EXEC_TERMINE, nullptr) : 0;
}

bool CChargeurDLL::s_bDumpMemoire(PFN_Execution pfnExecution, IDumpMemoire* piDump) {
  return pfnExecution != nullptr && static_cast<u8>(pfnExecution(EXEC_DUMP_MEMOIRE, piDump)) != 0;
}

bool CChargeurDLL::s_bChangeInfoLocale(PFN_Execution pfnExecution, IInfoLocale* piInfoLocale) {
  return pfnExecution != nullptr && static_cast<u8>(pfnExecution(EXEC_INFO_LOCALE, piInfoLocale)) != 0;
}

bool CChargeurDLL::s_bRemplitPileC(int, wchar_t*, int, bool) { return false; }

// Pointers and numbers share one integer result, so 0 can mean an unknown sub-code, a null pointer
// or a real zero; the caller cannot tell them apart.
std::intptr_t CChargeurDLL::s_dwGetInformation(std::intptr_t nSousCode) {
  switch (nSousCode) {
    case INFOVM_CODE_PRODUIT: return CInformationDLL::ms_nCodeProduitExecution;
    case INFOVM_LANGUE_INTERNE: return CInformationDLL::ms_nLangueInterne;
    case INFOVM_NOM_PRODUIT: return nPointeur(CInformationDLL::ms_pszNomProduit);
    case INFOVM_OPTIONS: return CInformationDLL::ms_dwOptions;
    case INFOVM_CODE_PRODUIT_REEL: return CInformationDLL::ms_nCodeProduitReel;
    case INFOVM_DOTNET:
      return CLibShop::ms_pclLibShopExecution != nullptr && CLibShop::ms_pclLibShopExecution->bDotNet() ? 1 : 0;
    case INFOVM_LIBSHOP: return nPointeur(CInformationDLL::ms_piLibShop);
    case INFOVM_VERSION_ACTIVE: return CInformationDLL::ms_dwVersionActive;
    case INFOVM_GLOBAL_FACTORY: return nPointeur(CInformationDLL::ms_piGlobalFactory);
    case INFOVM_COLLECTEUR_TOPO: return nPointeur(CInformationDLL::ms_piCollecteurTopo);
    case INFOVM_SMARTPHONE: return 0;  // never a phone system here
    case INFOVM_INFO_LOCALE: return nPointeur(CInformationDLL::ms_piInfoLocale);
    case INFOVM_STR_MEM_ALLOC: return nInformationVM(INFOVM_STR_MEM_ALLOC);
    case INFOVM_MULTITHREAD: return nPointeur(CInformationDLL::ms_pbMultithread);
    case INFOVM_INFORMATION_COMPOSANTE: return nPointeur(CInformationDLL::ms_piInformationComposante);
    default: return 0;
  }
}

bool CChargeurDLL::s_bTerminaisonAnticipee(void* /*pParametre*/) {
  if (ms_pclChargeurDLL != nullptr && ms_pclChargeurDLL->m_bTerminaisonAutorisee) ms_bTerminaisonDemandee = true;
  return true;
}

bool CChargeurDLL::s_bTermineSiDemande() {
  // With no function registered the request stays pending instead of being lost.
  if (!ms_bTerminaisonDemandee.load() || ms_pfnTerminaison == nullptr) return false;
  // The exchange lets one thread win when several see the flag. It also clears the flag before the
  // call, so a nested s_bTermineSiDemande during the termination returns false.
  if (!ms_bTerminaisonDemandee.exchange(false)) return false;
  ms_pfnTerminaison();
  return true;
}

std::intptr_t CChargeurDLL::s_nExecution(int nCode, void* pParametre) {
  switch (nCode) {
    case EXEC_VM_FIN_DLL:
      // The caller's code is on the stack: the end waits until its call returns.
      return s_bTerminaisonAnticipee(pParametre) ? 1 : 0;
    case EXEC_VM_INFO:
      // The parameter is not an address here: the sub-code itself travels in the pointer.
      return s_dwGetInformation(reinterpret_cast<std::intptr_t>(pParametre));
    case EXEC_VM_DEBUT_THREAD:
      return ms_pfnOperationThread != nullptr ? ms_pfnOperationThread(kOPERATION_THREAD_DEBUT) : 0;
    case EXEC_VM_FIN_THREAD:
      return ms_pfnOperationThread != nullptr ? ms_pfnOperationThread(kOPERATION_THREAD_FIN) : 0;
    case EXEC_INIT:
    case EXEC_TERMINE:
      // Nothing to do, but the answer has to be non-zero, because 0 to a start-up code reads as a
      // failure.
      return 1;
    default:
      return 0;
  }
}

}  // namespace vj

#include "util/module/CBaseExecutionDLL.h"

#include <dlfcn.h>

#include <new>

#include "util/module/CRecycleurMemoire.h"
#include "util/module/ModuleBase.h"

namespace vj {

CBaseExecutionDLL* gpclExecutionDLL = nullptr;
int CBaseExecutionDLL::ms_nNbInitialisation = 0;

namespace {

// Sub-codes of the machine's Execution 3053 (eInfoMachine) as a parameter.
void* Sous(eInfoMachine e) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(e)); }

template <typename T>
T* Pointeur(std::intptr_t n) {
  return reinterpret_cast<T*>(n);
}

}  // namespace

PFN_Execution CInformationDLL::_s_InitialiseCommun(HINSTANCE__* hVM) {
  if (hVM == nullptr) return nullptr;
  auto pfn = reinterpret_cast<PFN_Execution>(dlsym(static_cast<void*>(hVM), "Execution"));
  if (pfn == nullptr) return nullptr;
  ms_piGlobalFactory = Pointeur<IGlobalFactory>(pfn(EXEC_VM_INFO, Sous(INFOVM_GLOBAL_FACTORY)));
  ms_piCollecteurTopo = Pointeur<ICollecteurTopo>(pfn(EXEC_VM_INFO, Sous(INFOVM_COLLECTEUR_TOPO)));
  ms_piInfoLocale = Pointeur<IInfoLocale>(pfn(EXEC_VM_INFO, Sous(INFOVM_INFO_LOCALE)));
  ms_piStrMemAlloc = Pointeur<IStrMemAlloc>(pfn(EXEC_VM_INFO, Sous(INFOVM_STR_MEM_ALLOC)));
  ms_piInformationComposante =
      Pointeur<IInformationComposante>(pfn(EXEC_VM_INFO, Sous(INFOVM_INFORMATION_COMPOSANTE)));
  return pfn;
}

CBaseExecutionDLL::~CBaseExecutionDLL() { CRecycleurMemoire::s_VideTout(); }

bool CBaseExecutionDLL::__bLie(HINSTANCE__* hVM) {
  m_hVM = hVM;
  m_pfnExecutionVM = _s_InitialiseCommun(hVM);
  return m_pfnExecutionVM != nullptr;
}

std::intptr_t CBaseExecutionDLL::_nExecutionVM(int nCode, void* pParametre) {
  return m_pfnExecutionVM != nullptr ? m_pfnExecutionVM(nCode, pParametre) : 0;
}

bool CBaseExecutionDLL::__bInitialiseInterne__INTERNE__(HINSTANCE__* hVM, ILibShop* piLibShop) {
  if (hVM != nullptr) {
    if (!__bLie(hVM)) return false;
    ms_piLibShop = piLibShop != nullptr ? piLibShop : Pointeur<ILibShop>(_nExecutionVM(EXEC_VM_INFO, Sous(INFOVM_LIBSHOP)));
    ms_nCodeProduitExecution = static_cast<int>(_nExecutionVM(EXEC_VM_INFO, Sous(INFOVM_CODE_PRODUIT)));
    ms_nCodeProduitReel = static_cast<int>(_nExecutionVM(EXEC_VM_INFO, Sous(INFOVM_CODE_PRODUIT_REEL)));
    ms_nLangueInterne = static_cast<int>(_nExecutionVM(EXEC_VM_INFO, Sous(INFOVM_LANGUE_INTERNE)));
    // A machine without a product name leaves ours: readers take the field as a text.
    if (const wchar_t* psz = Pointeur<const wchar_t>(_nExecutionVM(EXEC_VM_INFO, Sous(INFOVM_NOM_PRODUIT)))) {
      ms_pszNomProduit = psz;
    }
    ms_dwOptions = static_cast<u32>(_nExecutionVM(EXEC_VM_INFO, Sous(INFOVM_OPTIONS)));
    const u32 dwVersion = static_cast<u32>(_nExecutionVM(EXEC_VM_INFO, Sous(INFOVM_VERSION_ACTIVE)));
    if (dwVersion > ms_dwVersionActive) ms_dwVersionActive = dwVersion;
    ms_pbMultithread = Pointeur<signed char>(_nExecutionVM(EXEC_VM_INFO, Sous(INFOVM_MULTITHREAD)));
  }
  return vbInitialiseDLL();
}

bool CBaseExecutionDLL::__bInitialiseMoiMeme(HINSTANCE__* hVM) {
  if (hVM != nullptr && !__bLie(hVM)) return false;
  return vbInitialiseDLL();
}

void CBaseExecutionDLL::__TermineDLLInterne__INTERNE__() {
  m_bMoiMemeOuTermine = true;
  vTermineDLL();
}

void CBaseExecutionDLL::_InitLibShopMoiMeme() {
  if (ms_piLibShop == nullptr) ms_piLibShop = Pointeur<ILibShop>(_nExecutionVM(EXEC_VM_INFO, Sous(INFOVM_LIBSHOP)));
}

bool CBaseExecutionDLL::_bUtiliseNET() { return _nExecutionVM(EXEC_VM_INFO, Sous(INFOVM_DOTNET)) != 0; }

bool CBaseExecutionDLL::_bRemplitPileC(int n, wchar_t* pszBuffer, int nCapacite, signed char bFlag) {
  if (m_pfnExecutionVM == nullptr) return false;
  STRemplitPileC st{n, pszBuffer, nCapacite, bFlag};
  return m_pfnExecutionVM(EXEC_VM_PILE_C, &st) != 0;
}

eModeSmartphone CBaseExecutionDLL::_eGetModeSmartphone() {
  return static_cast<eModeSmartphone>(_nExecutionVM(EXEC_VM_INFO, Sous(INFOVM_SMARTPHONE)));
}

CBaseExecutionDLL* CBaseExecutionDLL::s_pclCree() {
  const STModuleBase* pst = CModuleBase::pstGet();
  if (pst != nullptr && pst->pfnCreeExecution != nullptr) return pst->pfnCreeExecution();
  return new (std::nothrow) CBaseExecutionDLL();
}

void CBaseExecutionDLL::s_Detruit() {
  CBaseExecutionDLL* p = gpclExecutionDLL;
  gpclExecutionDLL = nullptr;
  delete p;
}

bool CBaseExecutionDLL::s_bInitialiseMoiMeme(HINSTANCE__* hVM) {
  if (gpclExecutionDLL != nullptr) return true;
  gpclExecutionDLL = s_pclCree();
  if (gpclExecutionDLL == nullptr) return false;
  if (!gpclExecutionDLL->__bInitialiseMoiMeme(hVM)) {
    s_Detruit();
    return false;
  }
  gpclExecutionDLL->m_bMoiMemeOuTermine = true;
  return true;
}

void CBaseExecutionDLL::s_TermineDLL() {
  CBaseExecutionDLL* p = gpclExecutionDLL;
  if (p == nullptr || p->m_bMoiMemeOuTermine) return;
  // Without a bound machine there is no one to tell, but the object still
  // goes with the library.
  if (p->m_pfnExecutionVM != nullptr) p->m_pfnExecutionVM(EXEC_VM_FIN_DLL, nullptr);
  s_Detruit();
}

void CBaseExecutionDLL::s_TermineMoiMeme() { s_Detruit(); }

void CBaseExecutionDLL::s_InitLibShopMoiMeme() {
  if (gpclExecutionDLL != nullptr) gpclExecutionDLL->_InitLibShopMoiMeme();
}

std::intptr_t CBaseExecutionDLL::s_DebutThread() {
  return gpclExecutionDLL != nullptr ? gpclExecutionDLL->_nExecutionVM(EXEC_VM_DEBUT_THREAD, nullptr) : 0;
}

std::intptr_t CBaseExecutionDLL::s_FinThread() {
  return gpclExecutionDLL != nullptr ? gpclExecutionDLL->_nExecutionVM(EXEC_VM_FIN_THREAD, nullptr) : 0;
}

bool CBaseExecutionDLL::s_bRemplitPileC(int n, wchar_t* pszBuffer, int nCapacite, signed char bFlag) {
  return gpclExecutionDLL != nullptr && gpclExecutionDLL->_bRemplitPileC(n, pszBuffer, nCapacite, bFlag);
}

eModeSmartphone CBaseExecutionDLL::s_eGetModeSmartphone() {
  return gpclExecutionDLL != nullptr ? gpclExecutionDLL->_eGetModeSmartphone() : MODE_SMARTPHONE_AUCUN;
}

HINSTANCE__* CBaseExecutionDLL::s_hGetHinstanceVM() {
  return gpclExecutionDLL != nullptr ? gpclExecutionDLL->m_hVM : nullptr;
}

}  // namespace vj

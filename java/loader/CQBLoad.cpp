/*
 * Starts the machine on the first request for an interface and tears it down again, with
 * m_piLibShop as the one sign that it is loaded. The piGet methods go through __bLoad unless they
 * already hold their interface, then ask the shop for an object number within a component number.
 * Teardown goes the other way: CloseInterface drops the interfaces and the shop, and Term then
 * stops the machine and unloads it. The methods call each other with CVerrou11 held, which needs
 * its mutex to be recursive.
 */
#include "java/loader/CQBLoad.h"

#include <dlfcn.h>

#include <cwchar>
#include <string>

#include "include/ILibShop.h"
#include "include/IMainVM.h"
#include "include/IQBContextExtended.h"
#include "include/IQBManager.h"
#include "include/ISqlAnalyse.h"
#include "include/STVJExtern.h"
#include "java/module/CMainCommun11.h"
#include "util/any/LiaisonVM.h"
#include "util/module/CBaseExecutionDLL.h"
#include "util/platform/WinEnvironment.h"
#include "vm/startup/LiaisonVM.h"

namespace vj {

namespace {

constexpr wchar_t kFICHIER_VM[] = L"vj210vm.dylib";
constexpr wchar_t kFICHIER_PONT[] = L"vj210jav.dylib";
constexpr int kCOMPOSANTE_VM = 0;
constexpr int kCOMPOSANTE_QB = 7;
constexpr int kCOMPOSANTE_SQL = 28;
constexpr int kOBJET_VMDATA = 1;
constexpr int kOBJET_CONTEXTE = 72;
constexpr int kOBJET_MANAGER = 76;
constexpr int kOBJET_MAINVM = 100;
// The version and compatibility of the value operators bound from the machine.
constexpr int kVERSION_LIAISON = 2;
constexpr int kCOMPATIBILITE_LIAISON = 1;

using PFN_bDLLCompatible = bool (*)(int, unsigned int, int*);

// The path of the bridge's own file: the library its handle names (the
// program's without a handle), whatever its length: the directory taken
// from it is cut afterwards.
std::wstring sFichierPont(HINSTANCE__* hModule) {
  std::wstring s(kTAILLE_CHEMIN_DLL, L'\0');
  unsigned n = GetModuleFileNameW(hModule, s.data(), static_cast<unsigned>(s.size()));
  // An answer above the buffer's size is taken as the size needed, and the call is made once more:
  // with 260 characters and an answer of 300, the second buffer has 300.
  if (n > s.size()) {
    s.assign(n, L'\0');
    n = GetModuleFileNameW(hModule, s.data(), n);
  }
  if (n != s.size()) return std::wstring();
  s.resize(std::wcslen(s.c_str()));
  return s;
}

}  // namespace

CQBLoad* CQBLoad::gpclQBLoad = nullptr;

CQBLoad::CQBLoad(HINSTANCE__* hModule, unsigned int nComposante, unsigned int nVersion, unsigned int nVersionMinQB)
    : m_hModule(hModule), m_nComposante(nComposante), m_nVersion(nVersion), m_nVersionMinQB(nVersionMinQB) {}

CQBLoad::~CQBLoad() {
  CVerrou11 clVerrou;
  Term();
  // Term returns at once when CloseInterface has already forgotten the shop, so Unload is called
  // here for that case too.
  Unload();
}

void CQBLoad::s_InitQBLoad(HINSTANCE__* hModule, unsigned int nComposante, unsigned int nVersion,
                           unsigned int nVersionMinQB) {
  CVerrou11 clVerrou;
  delete gpclQBLoad;
  gpclQBLoad = new CQBLoad(hModule, nComposante, nVersion, nVersionMinQB);
}

void CQBLoad::s_TermQBLoad() {
  CVerrou11 clVerrou;
  CQBLoad* pcl = gpclQBLoad;
  // Cleared before the delete, so that an end notification arriving during the destruction finds
  // no loader to call.
  gpclQBLoad = nullptr;
  delete pcl;
}

void CQBLoad::SetDLLPath(const wchar_t* pszRepertoire) {
  CVerrou11 clVerrou;
  if (pszRepertoire == nullptr) pszRepertoire = L"";
  std::wcsncpy(m_szRepertoire, pszRepertoire, kTAILLE_CHEMIN_DLL);
  // wcsncpy writes no terminator when the path fills all kTAILLE_CHEMIN_DLL places; the array has
  // one more for it.
  m_szRepertoire[kTAILLE_CHEMIN_DLL] = L'\0';
}

// No interface is released here, because the manager and the analyser are taken only after __bLoad
// has succeeded.
void CQBLoad::__Abandonne() {
  m_piLibShop = nullptr;
  TermVM(0);
  Unload();
}

bool CQBLoad::__bLoad(CXError* pclErreur) {
  CVerrou11 clVerrou;
  if (m_piLibShop != nullptr) return true;
  if (m_szRepertoire[0] == L'\0') {
    // The bridge's own directory.
    const std::wstring s = sFichierPont(m_hModule);
    // /a/b/x.dylib gives /a/b. The result is kept in m_szRepertoire, so later starts reuse it;
    // without a slash it stays empty and is worked out again.
    const std::size_t n = s.rfind(L'/');
    SetDLLPath(n == std::wstring::npos ? L"" : s.substr(0, n).c_str());
  }
  if (!bLoad(kFICHIER_VM, pclErreur, m_szRepertoire, nullptr)) {
    // The machine is not bound yet, so TermVM is left out, unlike in the failures below.
    Unload();
    return false;
  }
  HINSTANCE__* hVM = hGetHandle();
  bInitVM(hVM);
  // The shop is stored before the check because __bQBCompatible reaches the engine through it; the
  // failure path clears it again.
  m_piLibShop = static_cast<ILibShop*>(piInitDLL(m_szRepertoire));
  if (m_piLibShop == nullptr || !__bQBCompatible(pclErreur)) {
    __Abandonne();
    return false;
  }
  if (!bInitKLConvFromVM(hVM, kVERSION_LIAISON, kCOMPATIBILITE_LIAISON) ||
      !bInitKLCalcFromVM(hVM, kVERSION_LIAISON, kCOMPATIBILITE_LIAISON) || !bInitFactory(hVM)) {
    __Abandonne();
    return false;
  }
  ghInstanceVMConversion = hVM;
  auto* piMain = static_cast<IMainVM*>(m_piLibShop->pGetInterface1(kOBJET_MAINVM, kCOMPOSANTE_VM, L"MainVM", pclErreur));
  // The start record of an external start: its size, then nothing.
  _STInitLE stInit{};
  stInit.nVersion = 32;
  if (piMain == nullptr || !piMain->vbInitExterne(&stInit, pclErreur)) {
    __Abandonne();
    return false;
  }
  CBaseExecutionDLL::s_bInitialiseMoiMeme(hVM);
  return piMain->vbAjouteModuleExterne(static_cast<int>(m_nComposante), kFICHIER_PONT, true, m_hModule, pclErreur);
}

bool CQBLoad::__bQBCompatible(CXError* pclErreur) {
  if (m_nComposante == 0) return true;
  HINSTANCE__* hQB = m_piLibShop->hGetDllInstance(kCOMPOSANTE_QB, pclErreur);
  if (hQB == nullptr) return false;
  auto pfn = reinterpret_cast<PFN_bDLLCompatible>(dlsym(hQB, "bDLLCompatible"));
  if (pfn == nullptr) return false;
  int nReponse = 0;
  if (!pfn(static_cast<int>(m_nComposante), m_nVersion, &nReponse)) return false;
  // Acceptance goes both ways: the engine has judged the bridge's version, and its own answer must
  // reach the bridge's minimum. With a minimum of 5, an answer of 5 passes and 4 is refused.
  return m_nVersionMinQB <= static_cast<unsigned int>(nReponse);
}

IQBContextExtended* CQBLoad::piGetQBContext(CXError* pclErreur) {
  CVerrou11 clVerrou;
  if (!__bLoad(pclErreur)) return nullptr;
  return static_cast<IQBContextExtended*>(
      m_piLibShop->pGetInterface1(kOBJET_CONTEXTE, kCOMPOSANTE_QB, L"QBContextExtended", pclErreur));
}

IQBManager* CQBLoad::piGetQBManager(CXError* pclErreur) {
  CVerrou11 clVerrou;
  // A failed request leaves the pointer null, so the next call tries again.
  if (m_piQBManager == nullptr && __bLoad(pclErreur)) {
    m_piQBManager =
        static_cast<IQBManager*>(m_piLibShop->pGetInterface1(kOBJET_MANAGER, kCOMPOSANTE_QB, L"QBManager", pclErreur));
    m_piVMData = static_cast<IVMData*>(m_piLibShop->pGetInterface1(kOBJET_VMDATA, kCOMPOSANTE_VM, L"VMData", pclErreur));
    if (m_piQBManager != nullptr && m_piVMData != nullptr) m_piQBManager->SetVMData(m_piVMData);
  }
  return m_piQBManager;
}

ISqlAnalyse* CQBLoad::piGetSQLAnalyse(CXError* pclErreur) {
  CVerrou11 clVerrou;
  if (m_piSqlAnalyse == nullptr && __bLoad(pclErreur)) {
    m_piSqlAnalyse = static_cast<ISqlAnalyse*>(
        m_piLibShop->pGetInterface1(ISqlAnalyse::kOBJET, kCOMPOSANTE_SQL, L"SqlAnalyse", pclErreur));
  }
  return m_piSqlAnalyse;
}

void CQBLoad::CloseInterface() {
  CVerrou11 clVerrou;
  if (m_piLibShop == nullptr) return;
  if (m_piSqlAnalyse != nullptr) m_piSqlAnalyse->Release();
  m_piSqlAnalyse = nullptr;
  if (m_piQBManager != nullptr) {
    // The error delegate is the bridge's: the manager forgets it with the bridge.
    m_piQBManager->SetOnHErrorDelegate(nullptr);
    m_piQBManager->SetVMData(nullptr);
    m_piQBManager->Release();
  }
  m_piQBManager = nullptr;
  m_piVMData = nullptr;
  m_piLibShop = nullptr;
}

void CQBLoad::Term() {
  CVerrou11 clVerrou;
  if (m_piLibShop == nullptr) return;
  // The interfaces came from the machine, so they are released before it is stopped.
  CloseInterface();
  CBaseExecutionDLL::s_TermineMoiMeme();
  TermVM(0);
  Unload();
}

}  // namespace vj

#include "db/manager/CHashNativeDriver.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cwchar>
#include <vector>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/ILibShop.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/CProxyDll.h"
#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

constexpr wchar_t kNOM_MOTEUR_DRIVER[] = L"vj210qb.dylib";
constexpr unsigned int kSLOTS_DRIVERS = 7;

using PFN_bInitLibraryDriver = bool (*)(void*);
using PFN_TermLibraryDriver = void (*)();
using PFN_bDLLCompatibleDriver = bool (*)(int, int, int*);
using PFN_piQueryInterfaceDriver = INADriver* (*)(int);

// The driver families that keep a version slot, in slot order: 16, 57, 67
// and 74 share the first.
constexpr int kFAMILLES_DRIVER[] = {16, 15, 17, 19, 32, 33, 34, 35, 38, 39, 47, 49, 50, 63, 76, 101};
constexpr int kNB_SLOTS_VERSION = sizeof(kFAMILLES_DRIVER) / sizeof(kFAMILLES_DRIVER[0]);
std::atomic<int> g_tabVersionsDriver[kNB_SLOTS_VERSION];

int nSlotVersionDriver(int nNumero) {
  if (nNumero == 57 || nNumero == 67 || nNumero == 74) nNumero = 16;
  for (int i = 0; i < kNB_SLOTS_VERSION; ++i) {
    if (kFAMILLES_DRIVER[i] == nNumero) return i;
  }
  return -1;
}

template <typename PFN>
PFN EntreeDriver(void* h, const char* pszNom) {
  return reinterpret_cast<PFN>(dlsym(h, pszNom));
}

[[noreturn]] void LeveIncompatible(const wchar_t* pszPremier, const wchar_t* pszSecond, unsigned int nPoint) {
  _CXErrorModule7 cl(CHashNativeDriver::kERREUR_INCOMPATIBLE, pszPremier, pszSecond);
  QBAddReferenceIE(&cl, 74, nPoint);
  throw cl;
}

}  // namespace

CHashNativeDriver::CHashNativeDriver() : CHashTableBounce(kSLOTS_DRIVERS) {
  SetCmp(&CHashTableBounce::nStringLogiqueCompare);
  SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
}

CHashNativeDriver::~CHashNativeDriver() { ForceReleaseAllDriver(); }

void CHashNativeDriver::SetVariante57(int nVariante) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  m_nVariante57 = nVariante > 3 || nVariante < 0 ? 1 : nVariante;
}

int CHashNativeDriver::nGetVariante57() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  return m_nVariante57;
}

void CHashNativeDriver::SetServices(IVMData* piVMData, IQBForNA* piQBForNA) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  m_piVMData = piVMData;
  m_piQBForNA = piQBForNA;
}

int CHashNativeDriver::nGetNumNativeDll(int eProvider) {
  switch (eProvider) {
    case 2: return 17;
    case 3: return 15;
    case 4: return 57;
    case 5: return 101;
    case 6: return 19;
    case 7: return 32;
    case 8: return 33;
    case 9: return 34;
    case 10: return 35;
    case 11: return 38;
    case 13: return 47;
    case 14: return 49;
    case 15: return 50;
    case 16: return 39;
    case 17: return 63;
    case 18: return 67;
    case 19: return 76;
    default: return -1;
  }
}

int CHashNativeDriver::nGetVersionDriver(int nNumero) {
  const int i = nSlotVersionDriver(nNumero);
  return i < 0 ? 0 : g_tabVersionsDriver[i].load();
}

void CHashNativeDriver::RAZVersions() {
  for (auto& n : g_tabVersionsDriver) n.store(0);
}

bool CHashNativeDriver::bCheminDriver(const wchar_t* pszFichier, std::wstring& sChemin) {
  if (pszFichier == nullptr) pszFichier = L"";
  if (pszFichier[0] == L'/') {
    sChemin = pszFichier;
    return sChemin.size() < static_cast<std::size_t>(kTAILLE_CHEMIN_DLL);
  }
  return CProxyDll::s_bCheminLibrairie(pszFichier, CProxyDll::ms_szCheminLib, sChemin);
}

INADriver* CHashNativeDriver::xpiGetDriver(int nNumero) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  std::vector<int> tabNumeros{nNumero};
  if (nNumero == 57) {
    switch (m_nVariante57) {
      case 1: tabNumeros = {16, 57, 74}; break;
      case 2: tabNumeros = {16}; break;
      case 3: tabNumeros = {74}; break;
      default: break;
    }
  }
  _stCOUNTONDRIVER* pst = nullptr;
  if (tabNumeros.size() == 1) {
    pst = __xpstObtient(tabNumeros[0]);
  } else {
    _CXErrorModule7 clEchecs(kERREUR_VARIANTES);
    for (int n : tabNumeros) {
      try {
        pst = __xpstObtient(n);
        break;
      } catch (CXError& e) {
        clEchecs.AddSubError(&e);
      }
    }
    if (pst == nullptr) throw clEchecs;
  }
  ++pst->nUtilisateurs;
  pst->piDriver->AddRef();
  return pst->piDriver;
}

CHashNativeDriver::_stCOUNTONDRIVER* CHashNativeDriver::__xpstObtient(int nNumero) {
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  wchar_t szFichier[kTAILLE_CHEMIN_DLL + 1] = {};
  if (piShop == nullptr) {
    _CXErrorModule7 cl(kERREUR_OUVERTURE, L"");
    QBAddReferenceIE(&cl, 74, 1);
    throw cl;
  }
  _CXErrorModule7 clShop;
  if (!piShop->bGetNomDLL(nNumero, szFichier, &clShop)) throw clShop;
  szFichier[kTAILLE_CHEMIN_DLL] = L'\0';
  void* pValeur = nullptr;
  if (bGetElement(szFichier, &pValeur, nullptr)) return static_cast<_stCOUNTONDRIVER*>(pValeur);
  return _xpstLoadDriver(nNumero, szFichier);
}

CHashNativeDriver::_stCOUNTONDRIVER* CHashNativeDriver::_xpstLoadDriver(int nNumero, const wchar_t* pszFichier) {
  std::wstring sChemin;
  std::string sUTF8;
  const bool bChemin = bCheminDriver(pszFichier, sChemin) && plateforme::bWideVersUTF8(sChemin.c_str(), sUTF8);
  void* h = bChemin ? dlopen(sUTF8.c_str(), RTLD_NOW) : nullptr;
  if (h == nullptr) {
    _CXErrorModule7 cl(kERREUR_OUVERTURE, pszFichier);
    QBAddReferenceIE(&cl, 74, 1);
    const char* pszMessage = bChemin ? dlerror() : "The library's path is unknown or too long";
    if (pszMessage != nullptr) cl.SetSystemErrorMessageA(pszMessage);
    throw cl;
  }
  auto* pst = new _stCOUNTONDRIVER();
  pst->hLibrairie = h;
  try {
    pst->sFichier = pszFichier;
    _xInitDriver(pst, nNumero);
    if (!bAddElement(const_cast<wchar_t*>(pst->sFichier.c_str()), pst)) throw std::bad_alloc();
  } catch (...) {
    _FreeDriver(pst);
    throw;
  }
  return pst;
}

void CHashNativeDriver::_xInitDriver(_stCOUNTONDRIVER* pst, int nNumero) {
  const wchar_t* pszFichier = pst->sFichier.c_str();
  if (auto pfnInit = EntreeDriver<PFN_bInitLibraryDriver>(pst->hLibrairie, "bInitLibrary")) {
    pfnInit(pst->hLibrairie);
  }
  _xCheckNativeAccessDLL(pszFichier, nNumero, pst->hLibrairie);
  bInitDLLFromVM(static_cast<HINSTANCE__*>(pst->hLibrairie), 1);
  auto pfnQuery = EntreeDriver<PFN_piQueryInterfaceDriver>(pst->hLibrairie, "piQueryInterface");
  if (pfnQuery == nullptr) {
    const int nErrno = errno;
    _CXErrorModule7 cl(kERREUR_POINT_ENTREE, L"piQueryInterface", pszFichier);
    QBAddReferenceIE(&cl, 74, 2);
    cl.SetSystemError(static_cast<unsigned int>(nErrno), nullptr);
    throw cl;
  }
  INADriver* pi = pfnQuery(1);
  if (pi == nullptr) {
    _CXErrorModule7 cl(kERREUR_POINT_ENTREE, L"piQueryInterface", pszFichier);
    QBAddReferenceIE(&cl, 74, 2);
    throw cl;
  }
  const int nVersion = pi->nGetVersion();
  if (nVersion >= 16) pi->SetQBForNA(m_piQBForNA);
  if (nVersion >= 10) pi->SetLibShop(CInformationDLL::ms_piLibShop, m_piVMData);
  pi->AddRef();
  pst->piDriver = pi;
  pst->nUtilisateurs = 1;
}

void CHashNativeDriver::_xCheckNativeAccessDLL(const wchar_t* pszFichier, int nNumero, void* hLibrairie) {
  auto pfnCompatible = EntreeDriver<PFN_bDLLCompatibleDriver>(hLibrairie, "bDLLCompatible");
  if (pfnCompatible == nullptr) {
    const int nErrno = errno;
    _CXErrorModule7 cl(kERREUR_INCOMPATIBLE, pszFichier, kNOM_MOTEUR_DRIVER);
    QBAddReferenceIE(&cl, 74, 3);
    cl.AddUserMessage(&gstMyModuleInfo7, kMESSAGE_POINT_ENTREE, L"bDLLCompatible", pszFichier);
    cl.SetSystemError(static_cast<unsigned int>(nErrno), nullptr);
    throw cl;
  }
  const int nSlot = nSlotVersionDriver(nNumero);
  if (nSlot < 0) LeveIncompatible(pszFichier, kNOM_MOTEUR_DRIVER, 4);
  int nVersion = 0;
  const bool bCompatible = pfnCompatible(7, 33, &nVersion);
  g_tabVersionsDriver[nSlot].store(nVersion);
  if (!bCompatible) LeveIncompatible(pszFichier, kNOM_MOTEUR_DRIVER, 4);
  if (nVersion < kVERSION_MINIMALE) LeveIncompatible(pszFichier, kNOM_MOTEUR_DRIVER, 4);
}

void CHashNativeDriver::__FermeLibrairie(_stCOUNTONDRIVER* pst) {
  if (pst->hLibrairie == nullptr) return;
  TermDLLFromVM(static_cast<HINSTANCE__*>(pst->hLibrairie));
  if (auto pfnTerm = EntreeDriver<PFN_TermLibraryDriver>(pst->hLibrairie, "TermLibrary")) pfnTerm();
  dlclose(pst->hLibrairie);
  pst->hLibrairie = nullptr;
}

void CHashNativeDriver::_FreeDriver(_stCOUNTONDRIVER* pst) {
  if (pst->piDriver != nullptr) {
    pst->piDriver->Release();
    pst->piDriver->Release();
    pst->piDriver = nullptr;
  }
  __FermeLibrairie(pst);
  delete pst;
}

CHashNativeDriver::_stCOUNTONDRIVER* CHashNativeDriver::__pstCherche(const INADriver* piDriver) {
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  while (bParseTable(&nPos, false, &pValeur, nullptr)) {
    auto* pst = static_cast<_stCOUNTONDRIVER*>(pValeur);
    if (pst->piDriver == piDriver) {
      StopParsing();
      return pst;
    }
  }
  return nullptr;
}

void CHashNativeDriver::s_xThrowDriverError(INADriver* piDriver, unsigned int nSource, unsigned int nPoint) {
  const INAError* piErreur = piDriver != nullptr ? piDriver->piGetLastError() : nullptr;
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  QBAddReferenceIE(&cl, nSource, nPoint);
  cl.AddDebugMessagePrintf(L"driver error %d: %ls", piErreur != nullptr ? piErreur->nGetCode() : 0,
                           piErreur != nullptr && piErreur->pszGetMessage() != nullptr ? piErreur->pszGetMessage()
                                                                                       : L"");
  throw cl;
}

bool CHashNativeDriver::bDLLNAPresente(int nNumero, const wchar_t* /*pszFichier*/) {
  try {
    ReleaseDriver(xpiGetDriver(nNumero));
    return true;
  } catch (...) {
    return false;
  }
}

void CHashNativeDriver::ReleaseDriver(INADriver* piDriver) {
  if (piDriver == nullptr) return;
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  _stCOUNTONDRIVER* pst = __pstCherche(piDriver);
  if (pst == nullptr || pst->nUtilisateurs <= 1) return;
  --pst->nUtilisateurs;
  piDriver->Release();
  if (pst->nUtilisateurs == 1) {
    bDeleteElement(pst->sFichier.c_str(), nullptr, nullptr);
    _FreeDriver(pst);
  }
}

void CHashNativeDriver::NotifyDriversForContextClose(unsigned int nIdContexte) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  const STNAContexte stContexte{nIdContexte};
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  while (bParseTable(&nPos, false, &pValeur, nullptr)) {
    try {
      static_cast<_stCOUNTONDRIVER*>(pValeur)->piDriver->ContextClosed(&stContexte);
    } catch (...) {
      // A driver's failure does not keep the context from ending.
    }
  }
}

void CHashNativeDriver::SetModeDrivers(bool bModeParticulier) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  try {
    while (bParseTable(&nPos, false, &pValeur, nullptr)) {
      INADriver* pi = static_cast<_stCOUNTONDRIVER*>(pValeur)->piDriver;
      if (pi->nGetVersion() > 4) pi->SetMode(bModeParticulier ? 1 : 0);
    }
  } catch (...) {
    StopParsing();
    throw;
  }
}

bool CHashNativeDriver::bDriverCharge() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  return dwGetNumElement() != 0;
}

void CHashNativeDriver::xCopyContextDrivers(INACopyCtx* piCopie, unsigned int nSource, unsigned int nCopie) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  const STNAContexte stSource{nSource};
  const STNAContexte stCopie{nCopie};
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  try {
    while (bParseTable(&nPos, false, &pValeur, nullptr)) {
      INADriver* pi = static_cast<_stCOUNTONDRIVER*>(pValeur)->piDriver;
      if (pi->nGetVersion() > 3) pi->bCopyContext(piCopie, &stSource, &stCopie);
    }
  } catch (...) {
    StopParsing();
    throw;
  }
}

void CHashNativeDriver::ForceReleaseAllDriver() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  std::vector<_stCOUNTONDRIVER*> tab;
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  while (bParseTable(&nPos, false, &pValeur, nullptr)) tab.push_back(static_cast<_stCOUNTONDRIVER*>(pValeur));
  DeleteAll(kSLOTS_DRIVERS);
  for (_stCOUNTONDRIVER* pst : tab) {
    for (int i = 0; i <= pst->nUtilisateurs; ++i) {
      try {
        pst->piDriver->Release();
      } catch (...) {
        // Ignored: the library is unloaded whatever its driver answers.
      }
    }
    pst->piDriver = nullptr;
    __FermeLibrairie(pst);
    delete pst;
  }
}

int CHashNativeDriver::nGetNbUtilisateurs(const wchar_t* pszFichier) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutex);
  void* pValeur = nullptr;
  if (pszFichier == nullptr || !bGetElement(pszFichier, &pValeur, nullptr)) return 0;
  return static_cast<const _stCOUNTONDRIVER*>(pValeur)->nUtilisateurs;
}

}  // namespace vj

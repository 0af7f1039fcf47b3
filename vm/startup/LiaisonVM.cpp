#include "vm/startup/LiaisonVM.h"

#include <dlfcn.h>

#include <cwchar>

#include "util/strings/CTString.h"
#include "vm/startup/CLigneCommande.h"

namespace vj {

namespace {

// The entries, as the machine library exports them.
using PFN_RUN = bool (*)(int, const wchar_t*, const wchar_t*, int*);
using PFN_RUN_CMD = bool (*)(int, const wchar_t*, const STLigneCommandeW*, int*);
using PFN_RUNSRV = bool (*)(const wchar_t*, const wchar_t*, void (*)(signed char), std::intptr_t);
using PFN_RUNSRV_CMD = bool (*)(const wchar_t*, const STLigneCommandeW*, void (*)(signed char), std::intptr_t);
using PFN_TERMSRV = bool (*)();
using PFN_DBG = bool (*)(int, const wchar_t*, void*);
using PFN_LISTE = bool (*)(const CSimpleBuffer*, const wchar_t*);
using PFN_CHEMIN = bool (*)(const wchar_t*);
using PFN_VJL = bool (*)(const wchar_t*, i64);
using PFN_REP = void (*)(const wchar_t*);
using PFN_TKX = void (*)(const wchar_t*, const wchar_t*);
using PFN_FININIT = void (*)(void (*)(void*, u32, u32), void*);
using PFN_GOQUERY = void (*)(void*);
using PFN_PARAM = std::intptr_t (*)(int, std::intptr_t);

// The binding table, one per library that carries this source.
void* ghDLLVM = nullptr;
PFN_RUN gpfnRUN = nullptr;
PFN_RUN_CMD gpfnRUN_CMD = nullptr;
PFN_RUNSRV gpfnRUNSRV = nullptr;
PFN_RUNSRV_CMD gpfnRUNSRV_CMD = nullptr;
PFN_TERMSRV gpfnTERMSRV = nullptr;
PFN_DBG gpfnDBG = nullptr;
PFN_LISTE gpfnDLL = nullptr;
PFN_CHEMIN gpfnCHEMINDLL = nullptr;
PFN_VJL gpfnVJL = nullptr;
PFN_REP gpfnREP = nullptr;
PFN_TKX gpfnTKX = nullptr;
PFN_FININIT gpfnFININT = nullptr;
PFN_GOQUERY gpfnGOQUERY = nullptr;
PFN_LISTE gpfnLVJL = nullptr;
PFN_PARAM gpfnPARAM = nullptr;

template <class T>
void Lie(T& pfn, void* h, const char* pszNom) {
  pfn = reinterpret_cast<T>(dlsym(h, pszNom));
}

std::intptr_t nParam(int n, std::intptr_t nValeur) {
  return gpfnPARAM != nullptr ? gpfnPARAM(n, nValeur) : 0;
}

// Every entry forgotten, the handle too.
void __Delie() {
  ghDLLVM = nullptr;
  gpfnRUN = nullptr;
  gpfnRUN_CMD = nullptr;
  gpfnRUNSRV = nullptr;
  gpfnRUNSRV_CMD = nullptr;
  gpfnTERMSRV = nullptr;
  gpfnDBG = nullptr;
  gpfnDLL = nullptr;
  gpfnCHEMINDLL = nullptr;
  gpfnVJL = nullptr;
  gpfnREP = nullptr;
  gpfnTKX = nullptr;
  gpfnFININT = nullptr;
  gpfnGOQUERY = nullptr;
  gpfnLVJL = nullptr;
  gpfnPARAM = nullptr;
}

}  // namespace

bool bInitVM(void* hDLL) {
  __Delie();
  ghDLLVM = hDLL;
  if (hDLL == nullptr) return true;
  Lie(gpfnRUN, hDLL, "KL_Run_Res_W");
  Lie(gpfnRUN_CMD, hDLL, "KL_Run_Res_Cmd_W");
  Lie(gpfnRUNSRV, hDLL, "KL_Run_Service_W");
  Lie(gpfnRUNSRV_CMD, hDLL, "KL_Run_Service_Cmd_W");
  Lie(gpfnTERMSRV, hDLL, "KL_Term_Service");
  Lie(gpfnDBG, hDLL, "KL_TestEx_W");
  Lie(gpfnDLL, hDLL, "KL_ListeDLL_W");
  Lie(gpfnCHEMINDLL, hDLL, "KL_CheminDLL_W");
  Lie(gpfnVJL, hDLL, "KL_DonneVJL_W");
  Lie(gpfnREP, hDLL, "KL_DonneREP_W");
  Lie(gpfnTKX, hDLL, "KL_DonneTKX_W");
  Lie(gpfnFININT, hDLL, "KL_DonneFinInit");
  Lie(gpfnGOQUERY, hDLL, "KL_InitGoRequete");
  Lie(gpfnLVJL, hDLL, "KL_ListeVJL_W");
  Lie(gpfnPARAM, hDLL, "KL_SetParam");
  return true;
}

void* piGetILibShop() { return reinterpret_cast<void*>(nParam(paramvm::kLIBSHOP, 0)); }
void* piGetIInfoLocale() { return reinterpret_cast<void*>(nParam(paramvm::kINFO_LOCALE, 0)); }

bool bCheminDLL(const wchar_t* pszRepertoire) {
  return gpfnCHEMINDLL != nullptr && gpfnCHEMINDLL(pszRepertoire);
}

void* piInitDLL(const wchar_t* pszRepertoire) { return bCheminDLL(pszRepertoire) ? piGetILibShop() : nullptr; }

bool bListeDLL(const CSimpleBuffer* pclListe, const wchar_t* pszRepertoire) {
  return gpfnDLL != nullptr && gpfnDLL(pclListe, pszRepertoire);
}

bool bListeVJL(const CSimpleBuffer* pclListe, const wchar_t* pszChemin) {
  return gpfnLVJL != nullptr && gpfnLVJL(pclListe, pszChemin);
}

bool bDonneVJL(const wchar_t* pszChemin, i64 nOffset) {
  return gpfnVJL != nullptr && gpfnVJL(pszChemin, nOffset);
}

bool bDonneVJLStream(IXStream* piFlux) {
  return nParam(paramvm::kVJL_FLUX, reinterpret_cast<std::intptr_t>(piFlux)) != 0;
}

void DonneRepQB(const wchar_t* pszRepertoire) {
  if (gpfnREP != nullptr) gpfnREP(pszRepertoire);
}

void DonneRepTKX(const wchar_t* pszRepertoire, const wchar_t* pszRepertoireDroit) {
  if (gpfnTKX != nullptr) gpfnTKX(pszRepertoire, pszRepertoireDroit);
}

void DonneFinInit(void (*pfn)(void*, u32, u32), void* pValeur) {
  if (gpfnFININT != nullptr) gpfnFININT(pfn, pValeur);
}

void InitGoRequete(void* p) {
  if (gpfnGOQUERY != nullptr) gpfnGOQUERY(p);
}

bool bRunTest(signed char nMode, const wchar_t* pszChemin) {
  return gpfnDBG != nullptr && gpfnDBG(nMode, pszChemin, nullptr);
}

bool bRunExec(signed char nMode, const wchar_t* pszNom, const STLigneCommandeW* pstLigne, int* pnCodeSortie) {
  if (gpfnRUN_CMD != nullptr) return gpfnRUN_CMD(nMode, pszNom, pstLigne, pnCodeSortie);
  if (gpfnRUN != nullptr) {
    return gpfnRUN(nMode, pszNom, pstLigne != nullptr ? pstLigne->pszLigne : nullptr, pnCodeSortie);
  }
  return false;
}

bool bRunService(const wchar_t* pszChemin, const STLigneCommandeW* pstLigne, void (*pfn)(signed char)) {
  if (gpfnRUNSRV_CMD != nullptr) return gpfnRUNSRV_CMD(pszChemin, pstLigne, pfn, 0);
  if (gpfnRUNSRV != nullptr) {
    return gpfnRUNSRV(pszChemin, pstLigne != nullptr ? pstLigne->pszLigne : nullptr, pfn, 0);
  }
  return false;
}

bool bTermService() { return gpfnTERMSRV != nullptr && gpfnTERMSRV(); }

std::intptr_t SetModeExecution(int n) { return nParam(paramvm::kMODE_EXECUTION, n); }
std::intptr_t dwGetInformationVM(int nCode) { return nParam(paramvm::kINFORMATION, nCode); }
std::intptr_t SetVersionActive(int nVersion) { return nParam(paramvm::kVERSION_ACTIVE, nVersion); }
std::intptr_t SetInfoLDAP(const wchar_t* pszTexte) {
  return nParam(paramvm::kINFO_LDAP, reinterpret_cast<std::intptr_t>(pszTexte));
}
std::intptr_t SetLogger(void* piLogger) { return nParam(paramvm::kLOGGER, reinterpret_cast<std::intptr_t>(piLogger)); }
std::intptr_t DonneHistoConnexion(signed char bHistorique) { return nParam(paramvm::kHISTO_CONNEXION, bHistorique); }

bool bInitRegistre(const wchar_t* pszCle1, const wchar_t* pszCle2) {
  CTString strCle;
  strCle.printf(L"%s\\%s", pszCle1 != nullptr ? pszCle1 : L"", pszCle2 != nullptr ? pszCle2 : L"");
  return nParam(paramvm::kREGISTRE, reinterpret_cast<std::intptr_t>(strCle.pszGet())) != 0;
}

void TermVM(signed char bDecharge) {
  if (ghDLLVM == nullptr) return;
  if (gpfnPARAM != nullptr) gpfnPARAM(paramvm::kFIN, 0);
  if (bDecharge != 0) {
    dlclose(ghDLLVM);
    __Delie();
  }
}

}  // namespace vj

#include "vm/utilities/PasserelleObjet.h"

#include <string>

#include "include/IChampTable.h"
#include "include/IFenCommun.h"
#include "include/ILibShop.h"
#include "include/IObjetAPCodeOBJ.h"
#include "include/IOzvk.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinEnvironment.h"
#include "util/strings/StringCompareNumeric.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

IOBJGate* gpIOBJGate = nullptr;
int gnNbInitOBJGate = 0;
HINSTANCE__* ghDllObj = nullptr;

IOzvk* IOzvk::ms_piOzvk = nullptr;
HINSTANCE__* IOzvk::ms_hDLLOzvk = nullptr;
int IOzvk::ms_nNbInit = 0;

namespace {

constexpr unsigned kMESSAGE_REFUS = 28117;
constexpr unsigned kMESSAGE_VERSION = 28567;
constexpr unsigned kTAILLE_CHEMIN_EXE = 1024;
constexpr unsigned kTAILLE_CHEMIN_DLL = 261;

bool bProduitAvecPasserelle() {
  const int n = CInformationDLL::ms_nCodeProduitExecution;
  return n == 0 || n == 6 || n == 20 || (CInformationDLL::ms_dwOptions & 1u) != 0;
}

// The message of a refusal, with the names, paths and versions it shows.
void Refus(IOBJGate* piGate, ILibShop* piShop, unsigned nMessage, CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  const wchar_t* pszModule = gstMyModuleInfo0.pszFileName;
  const wchar_t* pszInfo = piGate->vpszGetInfoModule(pszModule);
  wchar_t szExe[kTAILLE_CHEMIN_EXE] = {};
  GetModuleFileNameW(nullptr, szExe, kTAILLE_CHEMIN_EXE);
  wchar_t szDll[kTAILLE_CHEMIN_DLL] = {};
  if (piShop != nullptr) piShop->bGetEmplacementDLL(kCOMPOSANTE_IHM, szDll, nullptr);
  std::wstring sNomDll(szDll);
  const std::size_t nSlash = sNomDll.find_last_of(L'/');
  if (nSlash != std::wstring::npos) sNomDll.erase(0, nSlash + 1);
  pclErreur->AddUserMessage(&gstMyModuleInfo0, nMessage, pszModule, sNomDll.c_str(),
                            pszInfo != nullptr ? pszInfo : L"", szExe, szDll, kVERSION_OBJGATE_MINIMALE,
                            gstMyModuleInfo0.pszVersion);
  pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
}

}  // namespace

bool OBJ_bInit(ILibShop* piShop, CXError* pclErreur) {
  if (gnNbInitOBJGate > 0 && gpIOBJGate != nullptr) {
    ++gnNbInitOBJGate;
    return true;
  }
  if (!bProduitAvecPasserelle() || piShop == nullptr) return false;
  auto* piGate = static_cast<IOBJGate*>(piShop->pGetInterface1(kOBJET_OBJGATE, kCOMPOSANTE_IHM, L"ObjGate", pclErreur));
  if (piGate == nullptr) return false;
  ghDllObj = piShop->hGetDllInstance(kCOMPOSANTE_IHM, pclErreur);
  if (!piGate->vbAccepteModule(gstMyModuleInfo0.pszFileName, gstMyModuleInfo0.pszVersion)) {
    Refus(piGate, piShop, kMESSAGE_REFUS, pclErreur);
    piGate->vRelease();
    return false;
  }
  if (nCompareVersionModule(piGate->vpszGetVersion(), kVERSION_OBJGATE_MINIMALE) < 0) {
    Refus(piGate, piShop, kMESSAGE_VERSION, pclErreur);
    piGate->vRelease();
    return false;
  }
  piGate->vSetLibShop(piShop);
  gpIOBJGate = piGate;
  gnNbInitOBJGate = 1;
  return true;
}

void OBJ_Term() {
  --gnNbInitOBJGate;
  if (gnNbInitOBJGate > 0) return;
  gnNbInitOBJGate = 0;
  IOBJGate* pi = gpIOBJGate;
  gpIOBJGate = nullptr;
  if (pi != nullptr) pi->vRelease();
}

bool OBJ_bPCodeAvailable(ID_OBJET nId, eID_FEN_TRAITEMENT eEvenement) {
  if (gpIOBJGate == nullptr) return false;
  IObjetGate* pi = gpIOBJGate->vpiGetObjet(nId);
  if (pi == nullptr) return false;
  const bool b = pi->vbPCodeDisponible(eEvenement);
  gpIOBJGate->vLibereObjet(pi);
  return b;
}

bool bEstObjetOBJ(IObjetAPCode* pi) {
  if (pi == nullptr) return false;
  IObjetAPCodeOBJ* piOBJ = pi->vpiGetObjetOBJ();
  if (piOBJ == nullptr) return false;
  piOBJ->vRelease();
  return true;
}

IFenCommun* _pIGetFenCommun_NOREF(IObjetAPCode* pi) {
  if (pi == nullptr) return nullptr;
  IObjetAPCodeOBJ* piOBJ = pi->vpiGetObjetOBJ();
  if (piOBJ == nullptr) return nullptr;
  IFenCommun* piFen = piOBJ->vpiGetFenCommun();
  piOBJ->vRelease();
  // Valid while the object lives.
  if (piFen != nullptr) piFen->vRelease();
  return piFen;
}

IChampTable* _pIGetChampTable_NOREF(IObjetAPCode* pi) {
  if (pi == nullptr || pi->vnGetTypeChamp() != kGENRE_TABLE_CHAMP) return nullptr;
  IFenCommun* piFen = _pIGetFenCommun_NOREF(pi);
  if (piFen == nullptr) return nullptr;
  IChampTable* piTable = piFen->vpiGetChampTable();
  if (piTable != nullptr) piTable->vRelease();
  return piTable;
}

IColonneDeTable* _pIGetColonneDeTable_NOREF(IObjetAPCode* pi) {
  if (pi == nullptr) return nullptr;
  IObjetAPCodeOBJ* piOBJ = pi->vpiGetObjetOBJ();
  if (piOBJ == nullptr) return nullptr;
  IColonneDeTable* piColonne = piOBJ->vpiGetColonneDeTable();
  piOBJ->vRelease();
  return piColonne;
}

bool _bEstZoneRepeteeOBJ(IObjetAPCode* pi) { return pi != nullptr && pi->vnGetTypeChamp() == kGENRE_ZONE_REPETEE_ATTRIBUTS; }

bool IOzvk::s_bInit(ILibShop* piShop, CXError& clErreur) {
  if (ms_nNbInit > 0 && ms_piOzvk != nullptr) {
    ++ms_nNbInit;
    return true;
  }
  if (piShop == nullptr) return false;
  auto* pi = static_cast<IOzvk*>(piShop->pGetInterface1(kOBJET_OZVK, kCOMPOSANTE_OZVK, L"Ozvk", &clErreur));
  if (pi == nullptr) return false;
  ms_piOzvk = pi;
  ms_hDLLOzvk = piShop->hGetDllInstance(kCOMPOSANTE_OZVK, &clErreur);
  ms_nNbInit = 1;
  return true;
}

bool IOzvk::s_bInit(ILibShop* /*piShop*/, IOzvk* piOzvk, HINSTANCE__* hDLL, CXError& /*clErreur*/) {
  ms_piOzvk = piOzvk;
  ms_hDLLOzvk = hDLL;
  ++ms_nNbInit;
  return true;
}

void IOzvk::s_Term() {
  --ms_nNbInit;
  if (ms_nNbInit > 0) return;
  ms_nNbInit = 0;
  IOzvk* pi = ms_piOzvk;
  ms_piOzvk = nullptr;
  ms_hDLLOzvk = nullptr;
  if (pi != nullptr) pi->vRelease();
}

void* IOzvk::s_piGetExeOzvk() { return ms_piOzvk != nullptr ? ms_piOzvk->vpGetExecution(0) : nullptr; }

}  // namespace vj

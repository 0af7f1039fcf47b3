/*
 * Runs a library's start and end steps on the first and last of its counted starts, and turns the
 * machine's numbered notifications into calls on one execution object. Two counts live side by
 * side: gnNbRef for bInitLibrary and TermLibrary, ms_nNbInitialisation for EXEC_INIT and
 * EXEC_TERMINE. The first EXEC_INIT makes the object, and the EXEC_TERMINE that brings its count
 * to zero destroys it. What differs between libraries is read through CModuleBase::pstGet(),
 * tested for null at each use.
 */
#include "util/module/ModuleBase.h"

#include <cstdlib>
#include <ctime>

#include "include/IGlobalFactory.h"
#include "util/buffers/IMessageDigest.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/files/CopieProjetee.h"
#include "util/module/CBaseExecutionDLL.h"
#include "util/module/CKLLibrary.h"

namespace vj {

const STModuleBase* CModuleBase::ms_pstModule = nullptr;
int gnNbRef = 0;
HINSTANCE__* ghInstanceDll = nullptr;

namespace {

// Version of the global factory from which it knows the dynamic types.
constexpr int kVERSION_FACTORY_TYPES_DINO = 2;

// The count rises only once the object has accepted the start. After a refusal the object stays,
// to be tried again by the next EXEC_INIT or destroyed by an EXEC_TERMINE, which acts on a count
// of 0 too.
std::intptr_t nExecutionInit(STInitDLL* pst) {
  if (pst == nullptr) return 0;
  if (gpclExecutionDLL == nullptr) {
    gpclExecutionDLL = CBaseExecutionDLL::s_pclCree();
    if (gpclExecutionDLL == nullptr) return 0;
  }
  // An nTaille of 16 has piLibShop read; one of 15 passes null without touching the field.
  ILibShop* piLibShop = pst->nTaille > 15 ? pst->piLibShop : nullptr;
  if (!gpclExecutionDLL->__bInitialiseInterne__INTERNE__(pst->hVM, piLibShop)) return 0;
  gpclExecutionDLL->vSetUtilisation(pst->nUtilisation1, pst->nUtilisation2);
  ++CBaseExecutionDLL::ms_nNbInitialisation;
  return 1;
}

std::intptr_t nExecutionTermine() {
  // Two starts need two ends: 2 to 1 keeps the object, 1 to 0 ends it. The count stays at 0 on an
  // extra end.
  if (CBaseExecutionDLL::ms_nNbInitialisation > 0) --CBaseExecutionDLL::ms_nNbInitialisation;
  if (CBaseExecutionDLL::ms_nNbInitialisation == 0 && gpclExecutionDLL != nullptr) {
    gpclExecutionDLL->__TermineDLLInterne__INTERNE__();
    CBaseExecutionDLL::s_Detruit();
    // Its files closed, the library holds the signal of their mappings no
    // more: a host may keep it loaded, or unload it, after its end.
    fichiers::FinCopiesProjetees();
  }
  return 1;
}

// Answers 1 both when the types are set and when the factory is absent or below version 2; 2 when
// there is no object yet or it fails.
std::intptr_t nExecutionTypesDINO(CXError* pclErreur) {
  IGlobalFactory* pi = CInformationDLL::ms_piGlobalFactory;
  if (pi == nullptr || pi->vnGetVersionIGlobalFactory() < kVERSION_FACTORY_TYPES_DINO) return 1;
  if (gpclExecutionDLL == nullptr) return 2;
  return gpclExecutionDLL->vbInitialiseTypeDINO(pclErreur) ? 1 : 2;
}

}  // namespace

bool bInitLibrary(HINSTANCE__* hInstance) {
  if (++gnNbRef > 1) return true;
  if (void (*pfn)() = CModuleBase::pfnGetAvant()) pfn();
  std::srand(static_cast<unsigned int>(std::time(nullptr)));
  DLLRES_bInit(hInstance, 0);
  ghInstanceDll = hInstance;
  CKLLibrary::bInit(hInstance);
  if (const _stMyModuleInfo* pstInfo = CModuleCourant::pstGetModuleInfo()) {
    IMessageDigest::ms_nDllNum = static_cast<int>(pstInfo->nModule);
  }
  // The library's own start comes last, so it finds the handle, resources and component base
  // started.
  const STModuleBase* pst = CModuleBase::pstGet();
  if (pst != nullptr && pst->pfnInitLibrary != nullptr) return pst->pfnInitLibrary(hInstance);
  return true;
}

void TermLibrary() {
  // A TermLibrary without its bInitLibrary ends nothing.
  if (gnNbRef <= 0) return;
  // The execution object ends first, while the resources and the component base are still up;
  // pfnGetApres comes after everything.
  if (--gnNbRef > 0) return;
  CBaseExecutionDLL::s_TermineDLL();
  const STModuleBase* pst = CModuleBase::pstGet();
  if (pst != nullptr && pst->pfnTermLibrary != nullptr) pst->pfnTermLibrary();
  CKLLibrary::Term();
  DLLRES_Term();
  fichiers::FinCopiesProjetees();
  if (void (*pfn)() = CModuleBase::pfnGetApres()) pfn();
}

// nCode alone decides what pParametre is cast to, with no check. Without an execution object the
// language and activation codes still answer 1, but the memory dump answers 0.
std::intptr_t Execution(int nCode, void* pParametre) {
  switch (nCode) {
    case EXEC_INIT:
      return nExecutionInit(static_cast<STInitDLL*>(pParametre));
    case EXEC_TERMINE:
      return nExecutionTermine();
    case EXEC_INFO_LOCALE:
      CInformationDLL::ms_piInfoLocale = static_cast<IInfoLocale*>(pParametre);
      return 1;
    case EXEC_CHANGE_LANGUE:
      if (gpclExecutionDLL != nullptr) gpclExecutionDLL->vChangeLangue();
      return 1;
    case EXEC_TYPES_DINO:
      return nExecutionTypesDINO(static_cast<CXError*>(pParametre));
    case EXEC_DUMP_MEMOIRE:
      return gpclExecutionDLL != nullptr && gpclExecutionDLL->vbDumpMemoire(static_cast<IDumpMemoire*>(pParametre))
                 ? 1
                 : 0;
    case EXEC_DESACTIVE_APPLICATION:
      if (gpclExecutionDLL != nullptr) gpclExecutionDLL->vDesactiveApplication();
      return 1;
    case EXEC_REACTIVE_APPLICATION:
      if (gpclExecutionDLL != nullptr) gpclExecutionDLL->vReactiveApplication();
      return 1;
    default:
      return 0;
  }
}

void DeclareProxy(const STDeclareProxy** ppExports, u16* pnNbExports, const STDeclareProxy** ppImports,
                  u16* pnNbImports) {
  const STModuleBase* pst = CModuleBase::pstGet();
  // Without a declared module the tables are null and the counts 0, so a loop over the count reads
  // no entry.
  if (ppExports != nullptr) *ppExports = pst != nullptr ? pst->pstExports : nullptr;
  if (pnNbExports != nullptr) *pnNbExports = pst != nullptr ? pst->nNbExports : 0;
  if (ppImports != nullptr) *ppImports = pst != nullptr ? pst->pstImports : nullptr;
  if (pnNbImports != nullptr) *pnNbImports = pst != nullptr ? pst->nNbImports : 0;
}

bool Alloc_bMarque() { return false; }
bool Alloc_bDump(const wchar_t* /*pszFichier*/, signed char /*bFlag*/) { return false; }
bool Alloc_bDumpDescripteur(int /*nDescripteur*/, signed char /*bFlag*/) { return false; }
long Alloc_nTailleTotale() { return 0; }

}  // namespace vj

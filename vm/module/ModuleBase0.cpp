#include <iterator>
#include <new>

#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/startup/CManagerVMServeurQB.h"
#include "vm/arrays/CDefinitionTypeConteneur.h"
#include "vm/Source/CSubInt.h"
#include "vm/Source/CSubString.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/code/CCodeExec.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/module/LiaisonCalculMachine.h"
#include "vm/module/ModuleBase0.h"
#include "util/values/CVMFactory.h"
#include "vm/module/CComposanteVM.h"

#include "vm/types/CMemoireKL.h"
#include "vm/objects/CAccesEtat.h"
#include "vm/objects/CAccesFenetre.h"
#include "vm/objects/CElementGRF.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CRubrique.h"
#include "vm/context/CElementQB.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"
#include "vm/utilities/CMemPool.h"
#include "vm/utilities/CTauxDeChange.h"
#include "vm/utilities/PoolsRecyclage.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CKLListe.h"
#include "vm/arrays/CObjetElementAssociatif.h"
#include "vm/arrays/CPourToutTableau.h"
#include "vm/arrays/CPourToutTableauAssociatif.h"
#include "vm/classes/CManagerTypeExterne.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CConteneurElementKL.h"
#include "vm/objects/CFiltreOption.h"
#include "vm/Source/CVM.h"
#include "util/module/CRecycleurMemoire.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/variables/CObjetProprieteStandardInstance.h"
#include "vm/variables/CVariable.h"

namespace vj {

std::intptr_t nInformationVM(std::intptr_t nSousCode) {
  if (nSousCode == INFOVM_STR_MEM_ALLOC) {
    return reinterpret_cast<std::intptr_t>(static_cast<IStrMemAlloc*>(CStrMemAlloc::s_pclInit()));
  }
  return 0;
}

namespace {

// Objects the machine serves: {object, version, compatible since}: 1 the
// machine data, 2 the component object.
const STDeclareProxy gstProxyExport0[] = {
    {1, nVersionProxy(22, 0), nVersionProxy(19, 0)},
    {2, nVersionProxy(22, 116), nVersionProxy(19, 6)},
};
// Objects it needs: {component, object, version}: the engine context.
const STDeclareProxy gstProxyImport0[] = {
    {7, 72, nVersionProxy(94, 118)},
};

// The main machine and the global information that this library's start
// made (a test may have installed its own: it is left alone).
CMainVM* gpclMainVMPropre = nullptr;
CGlobalInfo gclGlobalInfoVM;

// The machine's own start, after the module base's (the string allocator
// and the memory pools before the resources, AvantInitLibrary0; then the
// resources and the component library base): the recycling of the loading
// thread (which serves the process while one language thread runs), the
// interpreter's statics, the main machine, the loaders, the conversion and
// calculation of this library's own dynamic values, then every pool slot
// registered.
bool bInitLibrary0(HINSTANCE__* hInstance) {
  CMainVM::s_dwRecyclageInitProcess();
  CThread::s_Initialise();
  CInformationDLL::ms_pbMultithread = &gbMTEnCours;
  CCodeBlocExec::s_Init();
  CVM::s_Init();
  CCodeExec::s_Init();
  gpclServicesValeur = &gclServicesValeurVM;
  if (gpclGlobalInfo == nullptr) gpclGlobalInfo = &gclGlobalInfoVM;
  if (gpclMainVM == nullptr) {
    gpclMainVMPropre = new CMainVM(hInstance);
    gpclMainVM = gpclMainVMPropre;
  }
  CChargeurDLL::s_Init(hInstance);
  CChargeurFichierVJL::s_Init();
  LieConversionMachine(hInstance);
  LieCalculMachine(hInstance);
  CMainVM::s_InitRecyclagePools();
  ghInstanceVM = hInstance;
  return true;
}

void TermLibrary0() {
  // The currency table, then each pool's list of the calling thread in
  // slot order.
  EURO_Term();
  CMainVM::s_TermRecyclagePools();
  // The pooled machines of a database server go before the main machine.
  CManagerVMServeurQB::s_FreeManager();
  // The machine goes before the loaders: what it still holds (library
  // files, component libraries) goes back to loaders that still exist.
  if (gpclMainVMPropre != nullptr) {
    if (gpclMainVM == gpclMainVMPropre) gpclMainVM = nullptr;
    delete gpclMainVMPropre;
    gpclMainVMPropre = nullptr;
  }
  if (gpclGlobalInfo == &gclGlobalInfoVM) gpclGlobalInfo = nullptr;
  CChargeurFichierVJL::s_Term();  // the library files still open are closed
  CChargeurDLL::s_Term();
  CCodeExec::s_Term();
  CVM::s_Term();
  CCodeBlocExec::s_Term();
  CMemoireKL::LibereTout();  // the cached native type definitions
  CDefinitionTypeConteneur::s_LibereTout();  // the cached container kind definitions
  CManagerTypeExterne::s_LibereTout();  // the shared table of external types
  CThread::s_Termine();
}

}  // namespace

HINSTANCE__* ghInstanceVM = nullptr;

void AvantInitLibrary0() {
  CStrMemAlloc* pclAllocateur = CStrMemAlloc::s_pclInit();
  if (CInformationModule::ms_piStrMemAlloc == nullptr) CInformationModule::ms_piStrMemAlloc = pclAllocateur;
  CGestionMemoire::s_Init();
}

void ApresTermLibrary0() {
  CMainVM::s_RecyclageTermProcess();
  CRecycleurMemoire::s_VideTout();
  CStrMemAlloc::s_Term();
}

namespace {
// The number of a library's component object.
constexpr int kOBJET_COMPOSANTE_VM = 60;
}  // namespace

void* pQueryProxy0(int nObjet) {
  if (nObjet == kOBJET_COMPOSANTE_VM) return static_cast<IKLLibrary*>(new (std::nothrow) CComposanteVM());
  return KLL_pQueryOtherProxy0(nObjet);
}

void* KLL_pQueryOtherProxy0(int nObjet) {
  switch (nObjet) {
    case 1:
      return gpclMainVM;
    case 100:
      return gpclMainVM != nullptr ? static_cast<IMainVM*>(gpclMainVM) : nullptr;
    case IVMFactory::kOBJET_FACTORY:
      return static_cast<IVMFactory*>(&gclVMFactory);
    case IManagerVMServeurQB::kOBJET:
      return static_cast<IManagerVMServeurQB*>(CManagerVMServeurQB::s_pclGetManager());
    default:
      return nullptr;
  }
}

extern const STModuleBase gstModuleBase0 = {
    nullptr,  // execution object: the module base's
    &bInitLibrary0,
    &TermLibrary0,
    gstProxyExport0,
    static_cast<u16>(std::size(gstProxyExport0)),
    gstProxyImport0,
    static_cast<u16>(std::size(gstProxyImport0)),
};

}  // namespace vj

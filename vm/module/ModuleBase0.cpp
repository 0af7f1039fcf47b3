#include <iterator>

#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/startup/CManagerVMServeurQB.h"
#include "vm/arrays/CDefinitionTypeConteneur.h"
#include "vm/Source/CSubInt.h"
#include "vm/Source/CSubString.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/code/CCodeExec.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/module/ModuleBase0.h"

#include "vm/types/CMemoireKL.h"
#include "vm/objects/CAccesEtat.h"
#include "vm/objects/CAccesFenetre.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CElementGRF.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CRubrique.h"
#include "vm/context/CElementQB.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CompteMT.h"
#include "vm/utilities/CMemPool.h"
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

// At most this many free blocks are kept per pool and thread.
constexpr int kMAX_RECYCLAGE = 10;

// The machine's own start: its string allocator becomes the library's (when
// none is installed yet), the value services of the homes built, and the
// recycling pools of the loading thread (which serve the process while one
// language thread runs), and the process-wide loader of library files.
// The main machine and the global information that this library's start
// made (a test may have installed its own: it is left alone).
CMainVM* gpclMainVMPropre = nullptr;
CGlobalInfo gclGlobalInfoVM;

bool bInitLibrary0(HINSTANCE__* hInstance) {
  CStrMemAlloc* pclAllocateur = CStrMemAlloc::s_pclInit();
  if (CInformationModule::ms_piStrMemAlloc == nullptr) CInformationModule::ms_piStrMemAlloc = pclAllocateur;
  CGestionMemoire::s_Init();
  CInformationDLL::ms_pbMultithread = &gbMTEnCours;
  CChargeurDLL::s_Init(hInstance);
  CChargeurFichierVJL::s_Init();
  gpclServicesValeur = &gclServicesValeurVM;
  CRecyclageThread::s_InitThread();
  const unsigned int nCle = CRecyclageThread::s_nGetCle();
  CVariable::InitRecyclage(CVariable::kPOOL, nCle, kMAX_RECYCLAGE);
  CVariableSpecial::InitRecyclage(CVariableSpecial::kPOOL, nCle, kMAX_RECYCLAGE);
  CVariableSpecialConst::InitRecyclage(CVariableSpecialConst::kPOOL, nCle, kMAX_RECYCLAGE);
  CVariableComposante::InitRecyclage(CVariableComposante::kPOOL, nCle, kMAX_RECYCLAGE);
  CAccesCommunFenetre::InitRecyclage(CAccesCommunFenetre::kPOOL, nCle, kMAX_RECYCLAGE);
  CAccesFenetre::InitRecyclage(CAccesFenetre::kPOOL, nCle, kMAX_RECYCLAGE);
  CAccesCommunEtat::InitRecyclage(CAccesCommunEtat::kPOOL, nCle, kMAX_RECYCLAGE);
  CCodeExec::InitRecyclage(CCodeExec::kPOOL, nCle, kMAX_RECYCLAGE);
  CSubString::InitRecyclage(CSubString::kPOOL, nCle, kMAX_RECYCLAGE);
  CSubInt::InitRecyclage(CSubInt::kPOOL, nCle, kMAX_RECYCLAGE);
  CObjetProprieteStandardInstance::InitRecyclage(CObjetProprieteStandardInstance::kPOOL, nCle, kMAX_RECYCLAGE);
  CParametreAny::InitRecyclage(CParametreAny::kPOOL, nCle, kMAX_RECYCLAGE);
  CValeurAny::InitRecyclage(CValeurAny::kPOOL, nCle, kMAX_RECYCLAGE);
  CParametreRequete::InitRecyclage(CParametreRequete::kPOOL, nCle, kMAX_RECYCLAGE);
  CRubrique::InitRecyclage(CRubrique::kPOOL, nCle, kMAX_RECYCLAGE);
  CRubriqueSDD::InitRecyclage(CRubriqueSDD::kPOOL, nCle, kMAX_RECYCLAGE);
  CRubriqueProcedure::InitRecyclage(CRubriqueProcedure::kPOOL, nCle, kMAX_RECYCLAGE);
  CElementGRF::InitRecyclage(CElementGRF::kPOOL, nCle, kMAX_RECYCLAGE);
  COngletPourCompat55::InitRecyclage(COngletPourCompat55::kPOOL, nCle, kMAX_RECYCLAGE);
  CElementQB::InitRecyclage(CElementQB::kPOOL, nCle, kMAX_RECYCLAGE);
  CMaSourceQB::InitRecyclage(CMaSourceQB::kPOOL, nCle, kMAX_RECYCLAGE);
  if (gpclGlobalInfo == nullptr) gpclGlobalInfo = &gclGlobalInfoVM;
  if (gpclMainVM == nullptr) {
    gpclMainVMPropre = new CMainVM();
    gpclMainVM = gpclMainVMPropre;
  }
  return true;
}

void TermLibrary0() {
  // The pooled machines of a database server go before the main machine.
  CManagerVMServeurQB::s_FreeManager();
  // The machine goes first: what it still holds goes back to the loaders.
  if (gpclMainVMPropre != nullptr) {
    if (gpclMainVM == gpclMainVMPropre) gpclMainVM = nullptr;
    delete gpclMainVMPropre;
    gpclMainVMPropre = nullptr;
  }
  if (gpclGlobalInfo == &gclGlobalInfoVM) gpclGlobalInfo = nullptr;
  CChargeurDLL::s_Term();
  CChargeurFichierVJL::s_Term();  // the library files still open are closed
  CVariable::TermRecyclage(0);
  CVariableSpecial::TermRecyclage(0);
  CVariableSpecialConst::TermRecyclage(0);
  CVariableComposante::TermRecyclage(0);
  CAccesCommunFenetre::TermRecyclage(0);
  CAccesFenetre::TermRecyclage(0);
  CAccesCommunEtat::TermRecyclage(0);
  CCodeExec::TermRecyclage(0);
  CSubString::TermRecyclage(0);
  CSubInt::TermRecyclage(0);
  CObjetProprieteStandardInstance::TermRecyclage(0);
  CParametreAny::TermRecyclage(0);
  CValeurAny::TermRecyclage(0);
  CParametreRequete::TermRecyclage(0);
  CRubrique::TermRecyclage(0);
  CRubriqueSDD::TermRecyclage(0);
  CRubriqueProcedure::TermRecyclage(0);
  CElementGRF::TermRecyclage(0);
  COngletPourCompat55::TermRecyclage(0);
  CElementQB::TermRecyclage(0);
  CMaSourceQB::TermRecyclage(0);
  CRecyclageThread::s_TermThread();
  CObjetStructureDynamique::s_TermReferenceStructure();
  CMemoireKL::LibereTout();  // the cached native type definitions
  CDefinitionTypeConteneur::s_LibereTout();  // the cached container kind definitions
  CStrMemAlloc::s_Term();
}

}  // namespace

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

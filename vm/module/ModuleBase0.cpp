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

// The pooled classes in slot order (PoolsRecyclage.h): each slot's
// registration with the thread key and its emptying at the end. Slots whose
// class this library does not make yet (array elements, native values and
// accessors, dictionary elements) are registered all the same and stay
// empty.
struct STPoolClasse {
  int nPool;
  void (*pfnInit)(unsigned int, unsigned int, int);
  void (*pfnTerm)(signed char);
};
template <class T>
constexpr STPoolClasse Pool() {
  return {T::kPOOL, &T::InitRecyclage, &T::TermRecyclage};
}
const STPoolClasse gtabPool[] = {
    Pool<CCodeExec>(),
    Pool<CVariable>(),
    Pool<CVariableSpecial>(),
    Pool<CVariableSpecialConst>(),
    Pool<CVariableComposante>(),
    Pool<CPourToutTableau>(),
    Pool<CPourToutTableauFixe>(),
    Pool<CPourToutTableauAssociatif>(),
    Pool<CPourToutListe>(),
    Pool<CPourToutFilePile>(),
    Pool<CObjetProprieteStandardInstance>(),
    Pool<CSubString>(),
    Pool<CSubInt>(),
    {recyclage::POOL_FILTRE_OPTION, &CFiltreOption::InitRecyclage, &CFiltreOption::TermRecyclage},
    Pool<CRubrique>(),
    Pool<CRubriqueSDD>(),
    Pool<CRubriqueProcedure>(),
    Pool<CElementQB>(),
    Pool<CMaSourceQB>(),
    Pool<CParametreRequete>(),
    Pool<CElementGRF>(),
    Pool<CValeurAny>(),
    Pool<CObjetElementAssociatif>(),
    Pool<CParametreAny>(),
    {recyclage::POOL_CONTENEUR_ELEMENT_KL, &CConteneurElementKL::InitRecyclage, &CConteneurElementKL::TermRecyclage},
    Pool<CObjetDINO>(),
    Pool<CAccesCommunEtat>(),
    Pool<CAccesCommunFenetre>(),
    Pool<CAccesFenetre>(),
    Pool<COngletPourCompat55>(),
};

// The main machine and the global information that this library's start
// made (a test may have installed its own: it is left alone).
CMainVM* gpclMainVMPropre = nullptr;
CGlobalInfo gclGlobalInfoVM;

// The machine's own start, after the module base's (the string allocator
// and the memory pools before the resources, AvantInitLibrary0; then the
// resources and the component library base): the recycling of the loading
// thread (which serves the process while one language thread runs), the
// interpreter's statics, the main machine, the loaders, then every pool
// slot registered.
bool bInitLibrary0(HINSTANCE__* hInstance) {
  CRecyclageThread::s_InitThread();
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
  const unsigned int nCle = CRecyclageThread::s_nGetCle();
  for (const STPoolClasse& st : gtabPool) st.pfnInit(static_cast<unsigned int>(st.nPool), nCle, recyclage::kMAX_PAR_THREAD);
  // The slots without a class here keep the same limit.
  for (int i = 0; i < recyclage::NB_POOLS; ++i) CRecyclageThread::s_SetMaximum(static_cast<unsigned int>(i), recyclage::kMAX_PAR_THREAD);
  ghInstanceVM = hInstance;
  return true;
}

void TermLibrary0() {
  // The currency table, then each pool's list of the calling thread in
  // slot order.
  EURO_Term();
  for (const STPoolClasse& st : gtabPool) st.pfnTerm(0);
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
  CRecyclageThread::s_TermThread();
  CRecycleurMemoire::s_VideTout();
  CStrMemAlloc::s_Term();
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

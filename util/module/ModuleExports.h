// The C entry points of the module protocol, as the deliverables export them.
//
// Each deliverable defines, in its <lib>/module/, the entries it exports
// (VJ_EXPORT, C linkage, so that dlsym finds them by these names) and
// nothing else. They live in vj::exports so that their names do not clash
// with the module base's C++ functions of the same names (ModuleBase.h,
// MessageResources.h), which most of them call. Declared here once, so that
// a library's module record can name its own entries.
//
//   every library     bInitLibrary, TermLibrary, Execution, CommandeComposante,
//                     pQueryProxy, DLLRES_pLoadResourceModule
//   all but vj210uni  DeclareProxy
//   vm, qb, jav       InfoComposante
//   qb, sql, jav      bInitKLCalcFromVM, bInitKLConvFromVM
//   qb, sql           bDLLCompatible
//   jav               JNI_OnLoad
#pragma once

#include <cstdint>

#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleBase.h"
#include "util/platform/VJTypes.h"

namespace vj::exports {

VJ_EXPORT bool bInitLibrary(HINSTANCE__* hInstance);
VJ_EXPORT void TermLibrary();
VJ_EXPORT std::intptr_t Execution(int nCode, void* pParametre);
VJ_EXPORT long CommandeComposante(long nCommande, long nParametre);
VJ_EXPORT void* pQueryProxy(int nObjet);
VJ_EXPORT void* DLLRES_pLoadResourceModule(const _stMyModuleInfo* pstModule, unsigned int n, const wchar_t* pszNom,
                                           unsigned int* pnTaille);
VJ_EXPORT void DeclareProxy(const STDeclareProxy** ppExports, u16* pnNbExports, const STDeclareProxy** ppImports,
                            u16* pnNbImports);
VJ_EXPORT void* InfoComposante(unsigned int nCode, int nIndice);
VJ_EXPORT bool bInitKLConvFromVM(void* hVM, int nVersion, int nCompatibilite);
VJ_EXPORT bool bInitKLCalcFromVM(void* hVM, int nVersion, int nCompatibilite);
VJ_EXPORT bool bDLLCompatible(int nComposante, unsigned int nVersion, int* pnReponse);
// The Java virtual machine's load hook: the JNI version the bridge needs.
VJ_EXPORT int JNI_OnLoad(void* pJavaVM, void* pReserve);

// JNI_VERSION_1_6.
inline constexpr int kVERSION_JNI = 0x00010006;

}  // namespace vj::exports

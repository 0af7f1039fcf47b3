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
//   jav               JNI_OnLoad (declared with the JNI types, java/jni/JNIEntree.h)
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

}  // namespace vj::exports

// The bodies that are the same in every library that exports the entry,
// written once. An Exports file uses them inside namespace vj::exports, next
// to the entries that are its own, so that it still names every entry it
// exports.

// bInitLibrary, TermLibrary, Execution, CommandeComposante and
// DLLRES_pLoadResourceModule: the module base's answers.
#define VJ_EXPORTS_MODULE_BASE()                                                                                      \
  bool bInitLibrary(HINSTANCE__* hInstance) { return vj::bInitLibrary(hInstance); }                                   \
  void TermLibrary() { vj::TermLibrary(); }                                                                           \
  std::intptr_t Execution(int nCode, void* pParametre) { return vj::Execution(nCode, pParametre); }                   \
  long CommandeComposante(long nCommande, long nParametre) { return vj::CommandeComposante(nCommande, nParametre); }  \
  void* DLLRES_pLoadResourceModule(const _stMyModuleInfo* pstModule, unsigned int n, const wchar_t* pszNom,           \
                                   unsigned int* pnTaille) {                                                          \
    return vj::DLLRES_pLoadResourceModule(pstModule, n, pszNom, pnTaille);                                            \
  }

// CommandeComposante of a library that reads every message from its own
// resource block: commands 3 (a text) and 4 (its character-set shift) as
// the module base answers them; neither a message file (1) nor the
// machine's string loader (2) is taken, and every other command answers 0.
// Needs MessageResources.h.
#define VJ_EXPORT_COMMANDE_RESSOURCES_PROPRES()                                                                       \
  long CommandeComposante(long nCommande, long nParametre) {                                                          \
    switch (nCommande) {                                                                                              \
      case kCOMMANDE_CHARGE_TEXTE:                                                                                    \
      case kCOMMANDE_UTILISATION:                                                                                     \
        return vj::CommandeComposante(nCommande, nParametre);                                                         \
      default:                                                                                                        \
        return 0;                                                                                                     \
    }                                                                                                                 \
  }

// DeclareProxy: the module base's answer.
#define VJ_EXPORT_DECLARE_PROXY()                                                                                     \
  void DeclareProxy(const STDeclareProxy** ppExports, u16* pnNbExports, const STDeclareProxy** ppImports,             \
                    u16* pnNbImports) {                                                                               \
    vj::DeclareProxy(ppExports, pnNbExports, ppImports, pnNbImports);                                                 \
  }

// bInitKLConvFromVM and bInitKLCalcFromVM: the machine binds its value
// conversions and calculations; once bound, its handle is also kept for the
// loader (InitDLL, TermDLL of loaded libraries). Needs LiaisonVM.h and
// CProxyDll.h.
#define VJ_EXPORTS_LIAISON_VM()                                                                                       \
  bool bInitKLConvFromVM(void* hVM, int nVersion, int nCompatibilite) {                                               \
    if (!vj::bInitKLConvFromVM(hVM, nVersion, nCompatibilite)) return false;                                          \
    ghInstanceVMConversion = static_cast<HINSTANCE__*>(hVM);                                                          \
    return true;                                                                                                      \
  }                                                                                                                   \
  bool bInitKLCalcFromVM(void* hVM, int nVersion, int nCompatibilite) {                                               \
    if (!vj::bInitKLCalcFromVM(hVM, nVersion, nCompatibilite)) return false;                                          \
    ghInstanceVMConversion = static_cast<HINSTANCE__*>(hVM);                                                          \
    return true;                                                                                                      \
  }

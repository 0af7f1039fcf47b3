// The vj210vm part of the module base: what the library gives the common
// entry points (util/module/ModuleBase.h), and the machine's answers to the
// other libraries' requests for its global information.
#pragma once

#include <cstdint>

#include "util/module/ModuleBase.h"

namespace vj {

class CStrMemAlloc;

extern const STModuleBase gstModuleBase0;
// The first steps of the first bInitLibrary, before the resources start:
// the string allocator, then the memory pools. The last steps of the last
// TermLibrary, after the resources end: the threads' recycling, the
// process's memory recyclers, then the string allocator.
void AvantInitLibrary0();
// The module handle of the first bInitLibrary, recorded last.
extern HINSTANCE__* ghInstanceVM;
void ApresTermLibrary0();

// The machine's string allocator (CStrMemAlloc::s_pclInit), the one every
// library's shared strings and byte blocks come from, is installed as this
// library's own by its first bInitLibrary (when none is installed yet) and
// handed to the others.

// The answer to Execution 3053 for a sub-code (ModuleInfo.h) that this
// library answers before the loader's own table is reached: the string
// allocator for INFOVM_STR_MEM_ALLOC; 0 for any other sub-code.
std::intptr_t nInformationVM(std::intptr_t nSousCode);

// The machine's objects by number, as its exported pQueryProxy serves them:
// 60 a new component object of the machine (the shop releases it); every
// other number the library's other objects (KLL_pQueryOtherProxy0).
void* pQueryProxy0(int nObjet);
// The library's objects other than its component object, by number: 1 the
// main machine, 100 its interface object (null before the main machine
// exists), 102 the value factory, 105 the machine pool of a database server
// (made on the first request); the other numbers come with their subsystems
// (null meanwhile).
void* KLL_pQueryOtherProxy0(int nObjet);

}  // namespace vj

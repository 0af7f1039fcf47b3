#include <iterator>

#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/module/ModuleBase0.h"

namespace vj {

CStrMemAlloc gclStrMemAllocVM;

std::intptr_t nInformationVM(std::intptr_t nSousCode) {
  if (nSousCode == INFOVM_STR_MEM_ALLOC) return reinterpret_cast<std::intptr_t>(static_cast<IStrMemAlloc*>(&gclStrMemAllocVM));
  return 0;
}

namespace {

// The machine's own start: its string allocator becomes the library's.
bool __bInitLibrary0(HINSTANCE__*) {
  if (CInformationModule::ms_piStrMemAlloc == nullptr) CInformationModule::ms_piStrMemAlloc = &gclStrMemAllocVM;
  return true;
}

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

}  // namespace

extern const STModuleBase gstModuleBase0 = {
    nullptr,  // execution object: the module base's
    __bInitLibrary0,  // own start: the string allocator
    nullptr,          // own end: none yet
    gstProxyExport0,
    static_cast<u16>(std::size(gstProxyExport0)),
    gstProxyImport0,
    static_cast<u16>(std::size(gstProxyImport0)),
};

}  // namespace vj

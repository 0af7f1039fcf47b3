#include <iterator>

#include "vm/module/ModuleBase0.h"

namespace vj {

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

}  // namespace

extern const STModuleBase gstModuleBase0 = {
    nullptr,  // execution object: the module base's
    nullptr,  // own start and end: none yet
    nullptr,
    gstProxyExport0,
    static_cast<u16>(std::size(gstProxyExport0)),
    gstProxyImport0,
    static_cast<u16>(std::size(gstProxyImport0)),
};

}  // namespace vj

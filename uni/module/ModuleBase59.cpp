#include "uni/module/ModuleBase59.h"

namespace vj {

extern const STModuleBase gstModuleBase59 = {
    nullptr,  // execution object: the module base's
    nullptr,  // own start and end: none yet
    nullptr,
    nullptr,  // proxy tables: none yet
    0,
    nullptr,
    0,
};

}  // namespace vj

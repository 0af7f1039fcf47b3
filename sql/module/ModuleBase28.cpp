#include "sql/module/ModuleBase28.h"

namespace vj {

extern const STModuleBase gstModuleBase28 = {
    nullptr,  // execution object: the module base's
    nullptr,  // own start and end: none yet
    nullptr,
    nullptr,  // proxy tables: none yet
    0,
    nullptr,
    0,
};

}  // namespace vj
